#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/run_context.h"
#include "engine/text_out.h"
#include "tools/fitcheck/scenarios.h"

namespace orvane::fitcheck {

// The engine's settings for the synthetic spectra: automatic search, peak table only, energy calibration from the
// file, the simulator's FWHM calibration; option #3 = 0 (Gaussian with tail) or 1 (simple Gaussian).
engine::RunParameters engineSettings(const Measurement& m, bool tail);

// Runs the engine in this process, one spectrum at a time, on one preallocated run context.
class EngineRunner {
 public:
  explicit EngineRunner(const engine::RunParameters& params);

  // Where a fit is to start: the centre mark nearest `channel` (within `reach` channels) is given the value
  // `start`, so the fit of that peak starts there instead of at the search's own estimate.
  struct StartPosition {
    double channel = 0.0;
    double start = 0.0;
    double reach = 3.0;
  };

  // Loads the CHN bytes and analyses them. Returns false, with the engine's console text in `error`, when the
  // bytes are not taken as a spectrum. `report` receives the peak table part of the report (fit and peak lines).
  bool analyse(const std::vector<std::uint8_t>& bytes, std::string& report, std::string& error,
               const std::vector<StartPosition>& starts = {});

  // The centre marks of the last spectrum as the search set them (fractional channels, ascending), before any
  // start position replaced one.
  const std::vector<double>& centreMarks() const { return marks_; }

 private:
  std::unique_ptr<engine::RunContext> context_;
  engine::StringOut report_;
  engine::StringOut console_;
  std::vector<double> marks_;
};

}  // namespace orvane::fitcheck
