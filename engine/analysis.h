#pragma once

#include "engine/run_context.h"
#include "engine/text_out.h"

namespace orvane::engine {

// Peak analysis of the loaded spectrum: the automatic search region by region, or the fit of the manual peak
// list, writing peak and diagnostic lines to `report`.
void analyseSpectrum(RunContext& context, TextOut& report, TextOut& console);

}  // namespace orvane::engine
