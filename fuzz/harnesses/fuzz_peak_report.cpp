// The shared peak-report reader (efficiency and decay programs, fitcheck).
#include <cmath>

#include "common/peak_report.h"
#include "fuzz/harnesses/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvane;
  const PeakReport report = parsePeakReport(fuzz::asText(data, size));
  // Every field of a peak line is a finite number (the rate fields may be absent).
  for (const PeakLine& p : report.peaks) {
    for (const double v : {p.channel, p.channelError, p.energy, p.area, p.areaError, p.relativeError, p.fwhm}) {
      if (!std::isfinite(v)) fuzz::broken("a peak line with a field that is not finite");
    }
    if ((p.rate && !std::isfinite(*p.rate)) || (p.rateError && !std::isfinite(*p.rateError))) {
      fuzz::broken("a rate that is not finite");
    }
  }
  if (report.header.start && !isValidDateTime(*report.header.start)) fuzz::broken("a report date that is no date");
  (void)report.highestPeakNumber();
  return 0;
}
