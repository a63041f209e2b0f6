/*
 * Turns decay points and a stored fit into the grid texts, report lines and decay-file lines that
 * the windows show and save. The last pass of a FitRecord supplies the component results and
 * fitted points. componentRows adds disintegration rates when both efficiency and branching are
 * given, and resultsGrid formats those rows. reportLines then reuses the results grid's dps
 * columns. Without a record, pointsGrid lists the raw decay points in hours, followed by an EOB
 * row.
 */
#include "decay/results.h"

#include <algorithm>
#include <cmath>

#include "common/number_parse.h"
#include "common/number_text.h"
#include "decay/report_format.h"

namespace orvane::decay {
namespace {

std::string eNumber(double v) {
  return formatReport(" %7.4le", {v});
}

std::string pointsHeader(char unit) {
  return ">No  |<Date     & Time     |>fromEOB (" + std::string(1, unit) +
         ") |>CPS (raw)   |>err (raw)   |>fcal (cps)  |>sigmaf      ";
}

}  // namespace

// Blanks around the text are trimmed, and an empty field means "not given" (-1) rather than an
// error. Examples: "50" gives 0.5, "0" or "-3" gives -1, and a text that numberField does not read
// gives nullopt.
std::optional<double> storedPercent(std::string_view text) {
  std::string_view t = text;
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  if (t.empty()) return -1.0;
  const auto v = numberField(t);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return *v > 0.0 ? *v / 100.0 : -1.0;
}

TimeUnit timeUnitFor(double largest) {
  // Adding 1 s moves an exact boundary up: a largest time of 3599 s gives a span of 3600, which
  // stays in seconds, while 3600 s gives 3601, which is hours.
  const double span = largest + 1.0;
  TimeUnit u;
  // The checks run in rising order and each later one overrides, so 100000 s gives days.
  if (span > 3600.0) u = {'h', 3600.0};
  if (span > 86400.0) u = {'d', 86400.0};
  if (span > 3.15576e7) u = {'y', 3.15576e7};
  return u;
}

TimeUnit timeUnitOf(const std::vector<DecayPoint>& points) {
  double largest = 0.0;
  // Starting at 0 means an empty list, or one with only negative times, gives seconds.
  for (const auto& p : points) largest = std::max(largest, p.secondsFromEob);
  return timeUnitFor(largest);
}

std::vector<FitPoint> fitPointsOf(const std::vector<DecayPoint>& points) {
  std::vector<FitPoint> out;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const DecayPoint& d = points[i];
    // Sources are numbered from 1; pointsGrid maps a fitted point back with source - 1.
    out.push_back(FitPoint{d.secondsFromEob, d.rate, d.rateError, d.liveMinutes, static_cast<int>(i) + 1});
  }
  return out;
}

std::vector<ComponentRow> componentRows(const FitRecord& record) {
  std::vector<ComponentRow> rows;
  const FitPass& pass = record.result.last();
  for (std::size_t j = 0; j < pass.components.size(); ++j) {
    ComponentRow row;
    row.component = static_cast<int>(j) + 1;
    row.result = pass.components[j];
    if (record.efficiency.given()) {
      // Example: 100 cps at EOB with efficiency 0.25 and branching 0.5 gives 800 dps. Without both
      // values the optionals stay empty.
      row.dps = row.result.rateAtEob / record.efficiency.efficiency / record.efficiency.branching;
      row.dpsSigma = row.result.rateAtEobSigma / record.efficiency.efficiency / record.efficiency.branching;
    }
    rows.push_back(row);
  }
  return rows;
}

std::vector<GridColumn> gridColumns(std::string_view header) {
  std::vector<GridColumn> out;
  std::size_t start = 0;
  // Using <= yields a column after the last '|', so "a|" gives two columns (the last empty) and an
  // empty header gives one. A '^' prefix is stripped like '<' and leaves the column left-aligned.
  while (start <= header.size()) {
    std::size_t end = header.find('|', start);
    if (end == std::string_view::npos) end = header.size();
    std::string_view part = header.substr(start, end - start);
    GridColumn c;
    if (!part.empty() && (part.front() == '>' || part.front() == '<' || part.front() == '^')) {
      c.rightAligned = part.front() == '>';
      part.remove_prefix(1);
    }
    c.caption = std::string(part);
    out.push_back(c);
    start = end + 1;
  }
  return out;
}

GridText resultsGrid(const FitRecord* record) {
  GridText g;
  g.caption = kResultsCaption;
  g.header = kResultsHeader;
  if (!record) return g;
  for (const ComponentRow& row : componentRows(*record)) {
    const ComponentResult& c = row.result;
    const std::string unit(1, c.halfLife.unit);
    std::vector<std::string> cells = {
        formatReport(" (%2d)", {row.component}), formatReport(" %10.3lf %-2s", {c.halfLife.value, unit}),
        formatReport(" %10.3lf %-2s", {c.halfLifeSigma, unit}), eNumber(c.rateAtEob), eNumber(c.rateAtEobSigma)};
    // Either branch adds two cells, so each row has 7 cells; reportLines relies on this when it
    // reads row[5] and row[6].
    if (row.dps) {
      cells.push_back(eNumber(*row.dps));
      cells.push_back(eNumber(*row.dpsSigma));
    } else {
      cells.push_back(kNoEfficiencyCell);
      cells.push_back("");
    }
    g.rows.push_back(cells);
  }
  return g;
}

GridText pointsGrid(const FitRecord* record, const std::vector<DecayPoint>& points, const CivilDateTime& eob) {
  GridText g;
  g.caption = kPointsCaption;
  if (record) {
    // The unit comes from the points stored with the fit, not the current points, so the grid
    // stays consistent with that fit.
    const TimeUnit unit = timeUnitOf(record->points);
    g.header = pointsHeader(unit.letter);
    const FitPass& pass = record->result.last();
    for (std::size_t i = 0; i < pass.points.size(); ++i) {
      const FittedPoint& p = pass.points[i];
      // Rows are numbered by position in the pass, while the date and raw error come from the
      // decay point that the fitted point's source names.
      const DecayPoint& d = record->points[static_cast<std::size_t>(p.source - 1)];
      g.rows.push_back({std::to_string(i + 1), toDisplayText(d.start), eNumber(d.secondsFromEob / unit.seconds),
                        eNumber(p.f), eNumber(d.rateError), eNumber(p.fc), eNumber(p.sigmaF)});
    }
    return g;
  }
  // Without a fit the times are always shown in hours, and the EOB row is added only when there
  // are points.
  g.header = pointsHeader('h');
  for (std::size_t i = 0; i < points.size(); ++i) {
    const DecayPoint& d = points[i];
    g.rows.push_back({std::to_string(i + 1), toDisplayText(d.start), eNumber(d.secondsFromEob / 3600.0),
                      eNumber(d.rate), eNumber(d.rateError), "", ""});
  }
  if (!points.empty()) g.rows.push_back({"EOB", toDisplayText(eob), eNumber(0.0), "", "", "", ""});
  return g;
}

std::string statusLine(const std::string& energyText, int components, int unknown) {
  return energyText + "keV, comp=" + std::to_string(components) + " unknownComp=" + std::to_string(unknown);
}

std::vector<std::string> reportLines(const FitRecord& record) {
  std::vector<std::string> lines = {"Morvel", ""};
  for (const DataFile& f : record.files) {
    lines.push_back(f.path + " <--- " + (f.efficiencyPath.empty() ? std::string(kNoEfficiencyFile) : f.efficiencyPath));
  }
  lines.push_back("");
  lines.push_back(statusLine("Energy=" + record.energyText, static_cast<int>(record.setup.components.size()),
                             record.setup.unknown));
  lines.push_back("");
  lines.push_back("DPS at eob eff=" + record.efficiencyText + "(%)   B.R.=" + record.branchingText + "(%)");
  lines.push_back(" Comp  dps at eob  sigma at eob");
  // The header lines are always present; result rows and the fit's report follow only for an ok
  // result that has passes.
  if (!record.result.ok || record.result.passes.empty()) return lines;
  const GridText results = resultsGrid(&record);
  // Column 0 is the component number; columns 5 and 6 are dps and its sigma, or the no-efficiency
  // text and a blank.
  for (const auto& row : results.rows) lines.push_back(" " + row[0] + " " + row[5] + " " + row[6]);
  for (const auto& line : record.result.report) lines.push_back(line);
  return lines;
}

std::vector<std::string> decayFileLines(const CivilDateTime& saved, const std::string& comment,
                                        const std::vector<std::string>& report) {
  std::vector<std::string> lines = {"[Morvel fitting results]",
                                    PrintLine().item(toDateText(saved)).item(toTimeText(saved)).text(),
                                    "[comments]",
                                    comment,
                                    " ",
                                    " "};
  lines.insert(lines.end(), report.begin(), report.end());
  return lines;
}

}  // namespace orvane::decay
