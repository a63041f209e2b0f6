/*
 * Implements the fitcheck command. A bad command line returns 2, and help prints the usage. A
 * known-lines list switches to the real-spectra mode, which reads each listed CHN and report and
 * prints their tables. Otherwise the scenarios built from one default measurement are selected and
 * each is measured with the requested seed count. Progress and timings go to the error stream, and
 * all tables go to the output stream in a fixed order.
 */
#include "tools/fitcheck/fitcheck_app.h"

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/fitcheck/measure.h"
#include "tools/fitcheck/options.h"
#include "tools/fitcheck/real_spectra.h"
#include "tools/fitcheck/scenarios.h"
#include "tools/fitcheck/tables.h"

namespace orvane::fitcheck {
namespace {

bool readFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // A file that opens but fails mid-read gives false; an empty file gives true with empty text.
  return !in.bad();
}

std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t tab = line.find('\t', start);
    // Empty fields are kept: "a\t\tb" gives three parts, and a line without a tab gives one part.
    parts.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return parts;
}

int knownLines(const std::string& listPath, std::ostream& out, std::ostream& err) {
  std::string list;
  if (!readFile(listPath, list)) {
    err << "fitcheck: " << listPath << ": cannot be read\n";
    return 1;
  }
  std::vector<RealSpectrum> spectra;
  std::istringstream lines(list);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Counted before blank lines are skipped, so the number in an error message matches the line
    // in the file.
    ++number;
    // Drops the carriage return of files with CRLF line ends.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const auto parts = splitTabs(line);
    if (parts.size() < 3 || parts.size() > 4 || parts[0].empty() || parts[1].empty() || parts[2].empty()) {
      err << "fitcheck: " << listPath << ", line " << number
          << ": expected 'name<TAB>chn file<TAB>report file[<TAB>simple-Gaussian report file]'\n";
      return 1;
    }
    std::string chn, report;
    if (!readFile(parts[1], chn)) {
      err << "fitcheck: " << parts[1] << ": cannot be read\n";
      return 1;
    }
    // A missing report is not an error; the spectrum is still examined, with haveReport false.
    const bool haveReport = readFile(parts[2], report);
    std::string gaussian;
    // An unreadable simple-Gaussian report is treated as absent.
    if (parts.size() == 4 && !parts[3].empty() && !readFile(parts[3], gaussian)) gaussian.clear();
    spectra.push_back(
        examineRealSpectrum(parts[0], std::vector<std::uint8_t>(chn.begin(), chn.end()), haveReport, report, gaussian));
  }
  // Any bad line returns 1 before this point, so nothing is printed for a partly read list.
  out << realSpectraTables(spectra);
  return 0;
}

}  // namespace

int runFitcheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const ParsedOptions parsed = parseOptions(args);
  if (!parsed.error.empty()) {
    err << "fitcheck: " << parsed.error << "\n" << usageText();
    return 2;
  }
  const Options& o = parsed.options;
  if (o.help) {
    out << usageText();
    return 0;
  }
  if (!o.knownLinesList.empty()) return knownLines(o.knownLinesList, out, err);

  const Measurement m;
  const std::vector<Scenario> all = allScenarios(m);
  if (o.list) {
    for (const Scenario& s : all) out << s.name << "\n";
    return 0;
  }
  const Selection selection = selectScenarios(all, o.scenarios);
  if (!selection.unknownName.empty()) {
    err << "fitcheck: no scenario is called '" << selection.unknownName << "' or begins with it (see --list)\n";
    return 2;
  }

  std::vector<Scenario> chosen = selection.scenarios;
  if (o.firstSeed != 0) {
    // --first-seed replaces the own first seed of every chosen scenario.
    for (Scenario& s : chosen) s.firstSeed = o.firstSeed;
  }
  std::vector<ScenarioOutcome> outcomes;
  int status = 0;
  const auto started = std::chrono::steady_clock::now();
  for (const Scenario& s : chosen) {
    const auto t0 = std::chrono::steady_clock::now();
    MeasureResult r = measureScenario(m, s, o.seeds, o.showBad);
    err << r.badReports;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!r.error.empty()) {
      err << "fitcheck: " << r.error << "\n";
      // A failing scenario still gets its outcome tabulated; only the exit status records the
      // failure.
      status = 1;
    }
    err << s.name << ": " << r.outcome.tally.spectra << " spectra in " << seconds << " s\n";
    outcomes.push_back(std::move(r.outcome));
  }
  const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  err << "all scenarios: " << total << " s\n";

  out << measurementPreamble(m, o.seeds, static_cast<int>(outcomes.size()));
  out << summaryTable(outcomes) << "\n";
  out << siteTable(outcomes) << "\n";
  out << memberTable(outcomes) << "\n";
  out << splitTable(outcomes) << "\n";
  out << splitByWidthTable(outcomes) << "\n";
  out << diagnosticsTable(outcomes) << "\n";
  out << lostPeaksTable(outcomes) << "\n";
  out << startCentreTable(outcomes);
  return status;
}

}  // namespace orvane::fitcheck
