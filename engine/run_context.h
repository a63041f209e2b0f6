#pragma once

#include "engine/calibration.h"
#include "engine/peak_fit_work.h"
#include "engine/chn_loader.h"
#include "engine/run_parameters.h"
#include "engine/spectrum_store.h"

namespace orvane::engine {

// All state of one engine run: the settings, the derived calibration, the spectrum in work and its range.
// The fit keeps its own preallocated work state beside it.
struct RunContext {
  RunParameters params;
  Calibration calibration;
  AnalysisRange range;
  SpectrumStore store;
  FitWork fit;
};

}  // namespace orvane::engine
