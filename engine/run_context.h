#pragma once

#include "engine/calibration.h"
#include "engine/peak_fit_work.h"
#include "engine/chn_loader.h"
#include "engine/run_parameters.h"
#include "engine/spectrum_store.h"
#include "engine/text_out.h"

namespace orvane::engine {

// All state of one engine run: the settings, the derived calibration, the spectrum in work and its range.
// The fit keeps its own preallocated work state beside it.
struct RunContext {
  RunParameters params;
  Calibration calibration;
  AnalysisRange range;
  SpectrumStore store;
  FitWork fit;
  // The report or CSV listing in the making; reused from spectrum to spectrum.
  CrLfOut output;
};

}  // namespace orvane::engine
