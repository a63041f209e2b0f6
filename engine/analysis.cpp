#include "engine/analysis.h"

namespace orvane::engine {

void analyseSpectrum(RunContext&, TextOut&, TextOut&) {}

}  // namespace orvane::engine
