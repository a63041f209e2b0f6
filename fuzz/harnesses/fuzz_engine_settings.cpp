// The engine's reading of taddix.inf, the review of its values and the calibration derived from them.
#include <cmath>

#include "engine/calibration.h"
#include "engine/run_parameters.h"
#include "fuzz/harnesses/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvane;
  engine::RunParameters p;
  engine::StringOut console;
  engine::parseSettings(fuzz::asText(data, size), p, console);
  const engine::SettingsReview review = engine::reviewSettings(p);
  const engine::Calibration c = engine::deriveCalibration(p);
  for (const auto& name : p.names) {
    const std::string base = name.substr(0, name.find(' '));
    if (engine::nameProblem(base).empty()) {
      const std::string file = engine::spectrumFileFor(p.chnDir, base);
      if (base.find('/') != std::string::npos) fuzz::broken("a name with a slash passed: " + base);
      if (file.compare(0, p.chnDir.size(), p.chnDir) != 0) fuzz::broken("a spectrum outside its folder: " + file);
    }
  }
  if (!review.errors.empty()) return 0;
  // Settings that pass the review give a finite calibration over every channel a spectrum can have.
  for (const double channel : {0.0, 32767.0}) {
    if (!std::isfinite(c.fwhmAt(channel))) fuzz::broken("FWHM at channel " + std::to_string(channel));
    if (!std::isfinite(engine::energyAt(channel, c.energyOffset, c.energySlope, 0.0f))) {
      fuzz::broken("energy at channel " + std::to_string(channel));
    }
  }
  if (p.outputMode() < 0 || p.outputMode() > 4) fuzz::broken("output mode " + std::to_string(p.outputMode()));
  if (p.calAreaFirst < 0 || p.calAreaLast < 0) fuzz::broken("negative analysis range passed");
  if (!p.resultDir.empty() && p.resultDir.back() != '/') fuzz::broken("result folder without its slash");
  return 0;
}
