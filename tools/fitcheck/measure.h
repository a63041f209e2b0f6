#pragma once

#include <string>

#include "tools/fitcheck/scenarios.h"
#include "tools/fitcheck/tables.h"

namespace orvane::fitcheck {

struct MeasureResult {
  ScenarioOutcome outcome;
  std::string error;  // a scenario that could not be simulated, or the first spectrum the engine refused
  // With showBad: the seed and report of every spectrum that lost or split a strong peak or gave a wild pull.
  std::string badReports;
};

// Simulates `seeds` noise realisations of the scenario, analyses each with the engine and tallies the result.
MeasureResult measureScenario(const Measurement& m, const Scenario& scenario, int seeds, bool showBad = false);

// The paragraph above the tables: how the spectra were made and analysed, and what the columns mean.
std::string measurementPreamble(const Measurement& m, int seeds, int scenarios);

}  // namespace orvane::fitcheck
