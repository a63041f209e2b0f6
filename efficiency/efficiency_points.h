#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/civil_date.h"
#include "common/peak_report.h"
#include "efficiency/data_point.h"
#include "efficiency/standard_sources.h"
#include "nuclides/reference_lines.h"

namespace orvane::efficiency {

// One peak of a report as the efficiency computation takes it: single precision, as the lab's tables keep them.
struct ReportPeak {
  int number = 0;
  float energy = 0.0f;             // keV
  std::optional<float> rate;       // counts per second; absent when the report shows "---"
  std::optional<float> rateError;  // counts per second
};

// The final line of each peak number of a report, by rising peak number (a refitted region counts with its last
// pass). Only the thirteen-field peak lines count: a channel listing of the report is no peak.
std::vector<ReportPeak> reportPeaks(const PeakReport& report);

// What the computation needs besides the peaks.
struct PointsRequest {
  Certificate certificate;
  CivilDateTime measured;                      // start of the measurement, from the report header
  double halfLifeSeconds = 0.0;                // of the standard nuclide
  std::vector<nuclides::ReferenceLine> lines;  // its gamma lines in database order
  float tolerance = 1.0f;                      // keV: a peak matches a line when strictly closer than this
  float cutoff = 1.0f;                         // percent: lines with an emission probability strictly above it are used
  int label = 0;                               // label number (position counted from 0) the points carry
};

// The points of one report, or why there are none.
struct PointsOutcome {
  bool ok = false;
  std::string message;               // the refusal (bad activity, half-life or decay factor)
  std::vector<DataPoint> points;     // in line order, then peak order
  std::vector<std::string> skipped;  // matches that gave no point, each saying why
  std::int64_t elapsedSeconds = 0;   // measurement time - calibration time (negative: measured before it)
  double decayFactor = 0.0;
  double activity = 0.0;  // Bq at the measurement
  double activityError = 0.0;
  int linesUsed = 0;  // lines above the cutoff
};

// Matches every line above the cutoff with every peak closer than the tolerance and turns each match into a point:
// efficiency (%) = rate / (BR / 100) / A x 100 with A the certified activity decayed to the measurement, error (%)
// = 100 sqrt((rate error / rate)^2 + (sA / A)^2). The activity, the half-life and the decay factor must be finite and
// above 0, else nothing is computed; a match whose rate is missing or whose efficiency or error is not above 0 gives
// no point and is listed in `skipped`.
PointsOutcome computePoints(const std::vector<ReportPeak>& peaks, const PointsRequest& request);

// The grid row of a point: energy "####0.00" padded to 8, efficiency and error "#.000E+##", BR "###0.00" padded to
// 6.
struct PointRow {
  std::string energy;
  std::string efficiency;
  std::string error;
  std::string probability;
};
PointRow pointRow(const DataPoint& point);

// The grid's header texts over columns 1 to 4.
inline constexpr const char* kPointColumns[4] = {"Energy(keV)", " eff(%)", " err(%)", "BR(%)"};

}  // namespace orvane::efficiency
