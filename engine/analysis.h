#pragma once

#include "engine/run_context.h"
#include "engine/text_out.h"

namespace orvane::engine {

// Peak analysis of the loaded spectrum: the automatic search region by region, or the fit of the manual peak
// list, writing peak and diagnostic lines to `report`.
void analyseSpectrum(RunContext& context, TextOut& report, TextOut& console);

// The automatic search's fit regions of the loaded spectrum: runs of consecutive marked channels (mark at least 1)
// between the first channel of the analysis range + 1 and its last channel − 5.
struct MarkedRun {
  int first = 0;  // first channel of the run
  int next = 0;   // the channel after it
};
// The first run that starts at or after `from`; next = 0 when none starts before `end` (inclusive).
MarkedRun nextMarkedRun(const SpectrumStore& store, int from, int end);
int automaticRegionCount(const RunContext& context);

}  // namespace orvane::engine
