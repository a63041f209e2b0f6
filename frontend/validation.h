#pragma once

#include <string>

#include "frontend/settings.h"

namespace orvane::frontend {

// Title of the box that shows a validation message.
inline constexpr const char* kOptionErrorTitle = "OPTION error";

struct ValidationResult {
  bool ok = true;
  std::string message;  // the message of the last failing check
};

// Puts the BKG shape into 0.1 to 10.0 and the PK find sensitivity into 3.0 to 8.0, silently.
void clampRunValues(FrontEndSettings& settings);

// The run command's checks, after clampRunValues. Every check is made; when several fail, the message of the last
// one in this order is given: manual peak search without a manual peak channel; no engine program in the run-time
// directory (`engineFound` false); a manual analysis area whose first channel is not below its last; calibration
// channels, energies or FWHM values whose low value is not below the high one.
ValidationResult validateOptions(FrontEndSettings& settings, bool engineFound);

}  // namespace orvane::frontend
