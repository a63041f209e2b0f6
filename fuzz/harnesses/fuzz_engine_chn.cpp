// The engine's CHN loader (with the first two stages of the peak search it runs over the channels) and the report
// header and channel listing written from what it loaded. The CSV listing formats the same values as the listing.
#include <algorithm>
#include <cmath>

#include "engine/report.h"
#include "fuzz/harnesses/fuzz_support.h"

namespace {

using namespace orvane;

void loadAndReport(const std::vector<uint8_t>& bytes, int energyOption, bool autoRange) {
  engine::RunParameters p;
  p.options[5] = energyOption;
  if (!autoRange) {
    p.calAreaFirst = p.firstChannel = 100;
    p.calAreaLast = p.lastChannel = 3000;
  }
  const engine::Calibration cal = engine::deriveCalibration(p);
  engine::AnalysisRange range{p.firstChannel, p.lastChannel};
  engine::SpectrumStore& s = fuzz::sharedStore();
  engine::StringOut console;
  if (!engine::parseChn(bytes, "fuzz.chn", p, cal, range, s, console)) return;

  // What a report shows must be finite, and the range must lie in the spectrum.
  if (!std::isfinite(s.liveTime) || !std::isfinite(s.realTime) || s.liveTime < 0 || s.realTime < 0) {
    fuzz::broken("times " + std::to_string(s.liveTime) + " / " + std::to_string(s.realTime));
  }
  const double top = engine::energyAt(s.channels - 1, s.e0, s.e1, s.e2);
  if (!std::isfinite(engine::energyAt(0, s.e0, s.e1, s.e2)) || !std::isfinite(top)) fuzz::broken("energies");
  if (range.first < 0 || range.last > s.channels - 1 || range.first > range.last) {
    fuzz::broken("range " + std::to_string(range.first) + " to " + std::to_string(range.last));
  }
  engine::CrLfOut report;
  engine::writeHeader(report, {"fuzz.chn", "Sat Dec 12 13:43:06 2026\n"}, s, p, range, cal);
  // The listing formats every channel the same way; a stretch of it keeps the runs fast.
  engine::AnalysisRange stretch = range;
  stretch.last = std::min(range.last, range.first + 255);
  engine::writeListing(report, s, stretch);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  // One of three settings per input, chosen by its length: the settings' calibration with the automatic range,
  // the file's calibration with it, and the file's with a given range.
  const int variant = static_cast<int>(size % 3);
  loadAndReport(bytes, variant == 0 ? 0 : 1, variant != 2);
  return 0;
}
