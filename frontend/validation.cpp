/*
 * Keeps the run settings' two tuning values in range and gathers the run command's checks into one
 * result. validateOptions clamps first, then passes each check through a lambda that overwrites
 * the message on failure, so the last failing check in order supplies the message.
 */
#include "frontend/validation.h"

#include <algorithm>
#include <cmath>

namespace orvane::frontend {

void clampRunValues(FrontEndSettings& s) {
  // A value that is no number at all takes the lower bound.
  s.bkgShape = std::isnan(s.bkgShape) ? 0.1 : std::clamp(s.bkgShape, 0.1, 10.0);
  s.pkfSensitivity = std::isnan(s.pkfSensitivity) ? 3.0 : std::clamp(s.pkfSensitivity, 3.0, 8.0);
}

ValidationResult validateOptions(FrontEndSettings& s, bool engineFound) {
  clampRunValues(s);
  ValidationResult result;
  // A failure only ever sets ok to false; no later check turns it back to true.
  auto check = [&result](bool failed, const char* message) {
    if (failed) {
      result.ok = false;
      result.message = message;
    }
  };
  check(manualPeakSearch(s) && s.manualPeakCount < 1, "Manual PK ch is not set.");
  check(!engineFound, "Set fullpath of runtime by MenuBar->File->runtime.");
  check(manualCalArea(s) && !(s.calAreaFrom < s.calAreaTo), "Cal area. is not suitable on manual setting.");
  // These three calibration checks run whether or not the other settings are manual.
  check(!(s.low.channel < s.high.channel), "Energy calib.of CH is not suitable on manual setting.");
  check(!(s.low.energy < s.high.energy), "Energy calib. of Energy is not suitable on manual setting.");
  check(!(s.low.fwhm < s.high.fwhm), "Energy calib. of FWHM is not suitable on manual setting.");
  return result;
}

}  // namespace orvane::frontend
