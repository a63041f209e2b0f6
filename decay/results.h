#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/civil_date.h"
#include "decay/data_set.h"
#include "decay/decay_fit.h"

namespace orvane::decay {

inline constexpr const char* kNoEfficiencyCell = " No eff and/or B.R. data ";
inline constexpr const char* kNoEfficiencyFile = "not use eff data";
inline constexpr const char* kResultsCaption = "Results of each comp at EOB";
inline constexpr const char* kPointsCaption = "Raw and Fit data";
inline constexpr const char* kResultsHeader =
    "> Comp|>  half life|> sigma h |>  cps at eob |>sigma at eob|>  dps at eob|>sigma at eob";

// Efficiency and branching ratio as fractions, or -1 when not given (a field that is empty or not above 0).
struct Efficiency {
  double efficiency = -1.0;
  double branching = -1.0;
  bool given() const { return efficiency > 0.0 && branching > 0.0; }
};

// A percent field as stored: value / 100 when above 0, else -1. Empty for a text that is no number.
std::optional<double> storedPercent(std::string_view text);

// The time unit of the plot and of the points grid.
struct TimeUnit {
  char letter = 's';
  double seconds = 1.0;
};
// s, then h past 3600 s, d past 86400 s, y past 3.15576e7 s of the span (largest time from EOB + 1 s).
TimeUnit timeUnitFor(double largestSecondsFromEob);
TimeUnit timeUnitOf(const std::vector<DecayPoint>& points);

// Everything the grids, the plot, the report and the decay file show of one fit, kept whole from one successful fit
// to the next data set or failed fit, so that they never mix two fits.
struct FitRecord {
  FitSetup setup;
  FitResult result;                // a successful fit
  std::vector<DecayPoint> points;  // the points the fit was given; FitPoint::source is the index + 1
  std::vector<DataFile> files;     // the data files of the data set
  std::string energyText;          // the "Pk energy" text of the fit
  std::string efficiencyText;      // "Eff(%)"
  std::string branchingText;       // "B.R(%)"
  Efficiency efficiency;
};

// The fit's input points from the decay points.
std::vector<FitPoint> fitPointsOf(const std::vector<DecayPoint>& points);

// One row of the results grid.
struct ComponentRow {
  int component = 0;
  ComponentResult result;
  std::optional<double> dps;  // disintegrations per second at EOB
  std::optional<double> dpsSigma;
};
std::vector<ComponentRow> componentRows(const FitRecord& record);

// A grid as the windows show it: the column format ("<" left, ">" right aligned captions, "|" between columns) and
// the text of each cell.
struct GridText {
  std::string caption;
  std::string header;
  std::vector<std::vector<std::string>> rows;
};
struct GridColumn {
  std::string caption;
  bool rightAligned = false;
};
std::vector<GridColumn> gridColumns(std::string_view header);

GridText resultsGrid(const FitRecord* record);
// The points of the last fit with their fitted rates, or, without one, the decay points of the data set and the
// EOB row.
GridText pointsGrid(const FitRecord* record, const std::vector<DecayPoint>& points, const CivilDateTime& eob);

// The status line: PkE text, "keV, comp=", nc, " unknownComp=", nv.
std::string statusLine(const std::string& energyText, int components, int unknown);

// The report tab's text. Without a fit, the lines before the results.
std::vector<std::string> reportLines(const FitRecord& record);

// The decay file: "[Morvel fitting results]", the date and time of saving (time at the next print zone),
// "[comments]", the comment, two lines of one blank, the report.
std::vector<std::string> decayFileLines(const CivilDateTime& saved, const std::string& comment,
                                        const std::vector<std::string>& report);

}  // namespace orvane::decay
