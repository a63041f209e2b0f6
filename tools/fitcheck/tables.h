#pragma once

#include <string>
#include <vector>

#include "tools/fitcheck/scenarios.h"
#include "tools/fitcheck/tally.h"

namespace orvane::fitcheck {

struct ScenarioOutcome {
  Scenario scenario;
  ScenarioTally tally;
};

// Markdown tables of the measurement, each with its own heading line.
std::string summaryTable(const std::vector<ScenarioOutcome>& outcomes);
std::string siteTable(const std::vector<ScenarioOutcome>& outcomes);    // isolated peaks, per position
std::string memberTable(const std::vector<ScenarioOutcome>& outcomes);  // doublets, per member
std::string diagnosticsTable(const std::vector<ScenarioOutcome>& outcomes);
// Strong peaks lost from the table, and the fit-miss lines by kind, per scenario with a total.
std::string lostPeaksTable(const std::vector<ScenarioOutcome>& outcomes);
// Where the search puts the start centres of the true peaks, and how many iterations the fits take.
std::string startCentreTable(const std::vector<ScenarioOutcome>& outcomes);
std::string splitTable(const std::vector<ScenarioOutcome>& outcomes);         // split peaks per scenario and site
std::string splitByWidthTable(const std::vector<ScenarioOutcome>& outcomes);  // isolated peaks, by width

// A number for a table cell: fixed decimals, "n/a" for NaN.
std::string cell(double value, int decimals);

// Whether a pull sample meets the goal |mean| < 0.3 and 0.9 ≤ SD ≤ 1.2: "yes", "no", or "n/a" below 20 values.
std::string goalText(const Sample& pulls);

}  // namespace orvane::fitcheck
