// `orvane decay`: the decay-curve fit of the decay program, headless: the points of one peak followed through a
// series of peak reports (or read from a workbook or a CSV file), the two-pass fit, the activities at the end of
// bombardment, and optionally the temp report and a decay file.
#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/civil_date.h"
#include "common/number_parse.h"
#include "common/settings_file.h"
#include "common/text_file.h"
#include "decay/data_set.h"
#include "decay/decay_fit.h"
#include "decay/half_life.h"
#include "decay/results.h"
#include "decay/workbook.h"
#include "tools/orvane/commands.h"

namespace orvane::tools {
namespace {

using namespace orvane::decay;

constexpr const char* kName = "orvane decay";

void usage(std::ostream& os) {
  os << "usage: orvane decay [--energy KEV --delta KEV] [--eob YYYYMMDDhhmmss] --comp HL [--comp HL ...]\n"
        "                    [--unknown N] [--eff PCT --br PCT] [--temp-report FILE|-]\n"
        "                    [--dcy FILE --comment TEXT] (REPORT.res... | --workbook FILE.xls | --points FILE.csv)\n"
        "\n"
        "Fits the decay curve of one peak as the decay program morvel does when its PLOT tab is shown, and prints\n"
        "the points, each pass of the fit, the rejected points and each component with full precision.\n"
        "\n"
        "  REPORT.res...     peak reports of the series, in this order; the points are their peaks with an energy\n"
        "                    strictly inside --energy +- --delta\n"
        "  --workbook FILE   an Excel 97-2003 workbook: row 1 the EOB date (column 4) and time (5); from row 2 the\n"
        "                    rate, its error, the live time in s, the date and the time of day of each count\n"
        "  --points FILE     a CSV file, one point a line: seconds from EOB, rate (cps), error (cps), live time (s)\n"
        "  --energy, --delta the peak energy and half width in keV (reports only)\n"
        "  --eob             end of bombardment (default: 00:00:00 of the earliest count's day for reports, row 1\n"
        "                    of a workbook)\n"
        "  --comp HL         a component's half-life, a number and its unit s, m, h, d or y (10h, 5d, 1.23e4y);\n"
        "                    1 to 5 components; the first N are refined when --unknown N is given (default 0)\n"
        "  --eff, --br       efficiency and branching ratio in percent, for the disintegration rates\n"
        "  --temp-report     write the temp report (morvel.tmp) to FILE, or to the standard output with -\n"
        "  --dcy, --comment  write the decay file with this comment\n"
        "\n"
        "Exit status 0 when the fit was made, 1 when the input was refused or the fit failed (the program's message\n"
        "on standard error), 2 for a usage error.\n";
}

// Every valued option is kept as raw text and converted later in decayCommand, which checks
// half-lives, dates and percentages. A repeated option replaces the earlier value, except --comp,
// which adds one component each time.
struct Arguments {
  std::optional<std::string> energy, delta, eob, tempReport, dcy, comment, workbook, points, eff, br;
  std::vector<std::string> components;
  int unknown = 0;
  std::vector<std::string> reports;
};

// Returns 0 to go on, -1 after the help text (decayCommand turns this into exit 0), or 2 after a
// usage message. Words that are not options are taken as peak reports in the order given. The
// cross checks run only after all words are read.
int parseArguments(const CommandArgs& args, Arguments& a, std::ostream& out, std::ostream& err) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& w = args[i];
    if (w == "--help" || w == "-h") {
      usage(out);
      return -1;
    }
    // Maps each option that holds one text to its field; nullptr means the word has no such field.
    std::optional<std::string>* target = w == "--energy"        ? &a.energy
                                         : w == "--delta"       ? &a.delta
                                         : w == "--eob"         ? &a.eob
                                         : w == "--temp-report" ? &a.tempReport
                                         : w == "--dcy"         ? &a.dcy
                                         : w == "--comment"     ? &a.comment
                                         : w == "--workbook"    ? &a.workbook
                                         : w == "--points"      ? &a.points
                                         : w == "--eff"         ? &a.eff
                                         : w == "--br"          ? &a.br
                                                                : nullptr;
    const bool valued = target != nullptr || w == "--comp" || w == "--unknown";
    if (valued) {
      if (i + 1 >= args.size()) {
        err << kName << ": " << w << " needs a value\n";
        return 2;
      }
      const std::string& v = args[++i];
      if (target) {
        *target = v;
      } else if (w == "--comp") {
        a.components.push_back(v);
      } else {
        const auto n = numberField(v);
        // Accepts only whole numbers from 0 to 5: "2.5" fails the floor test and "6" fails the
        // range test.
        if (!n || *n != std::floor(*n) || *n < 0 || *n > 5) {
          err << kName << ": --unknown takes a whole number 0 to 5, not \"" << v << "\"\n";
          return 2;
        }
        a.unknown = static_cast<int>(*n);
      }
    } else if (w.size() > 1 && w[0] == '-') {
      err << kName << ": unknown option " << w << "\n";
      usage(err);
      return 2;
    } else {
      a.reports.push_back(w);
    }
  }
  // Exactly one data source is allowed. For example, reports with --points count 2 and are
  // refused, and so does giving none at all.
  const int sources = (a.reports.empty() ? 0 : 1) + (a.workbook ? 1 : 0) + (a.points ? 1 : 0);
  if (sources != 1) {
    err << kName << ": give peak reports, or --workbook, or --points (one of them)\n";
    usage(err);
    return 2;
  }
  if (a.components.empty() || a.components.size() > 5) {
    err << kName << ": give 1 to 5 components with --comp\n";
    return 2;
  }
  if (a.unknown > static_cast<int>(a.components.size())) {
    err << kName << ": --unknown " << a.unknown << " is more than the " << a.components.size() << " components\n";
    return 2;
  }
  // --delta may be left out; decayCommand then uses 1 keV.
  if (!a.reports.empty() && !a.energy) {
    err << kName << ": peak reports need --energy (and --delta) to choose the peak\n";
    return 2;
  }
  // Both or neither: the decay file is written only together with its comment.
  if (a.dcy.has_value() != a.comment.has_value()) {
    err << kName << ": --dcy and --comment go together\n";
    return 2;
  }
  return 0;
}

// %.17g prints enough digits for a double to be read back as the same value, so printed results
// can be compared exactly.
std::string full(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}

// The CSV points: seconds from EOB, rate, error, live seconds; blank lines and lines starting with "#" are
// skipped, and so is a first line that holds no number (a header).
bool readPointsCsv(const std::string& path, const CivilDateTime& eob, DataSet& set, std::ostream& err) {
  // Each point becomes one DataFile, named by path and line number and starting at eob plus its
  // seconds, and one PeakEntry that points to that file by index and carries the rate and error.
  // Any bad line refuses the whole file and reports the line number. A file with no point is
  // refused too.
  const TextLines file = readTextFile(path);
  if (!file.ok) {
    err << kName << ": " << file.message << "\n";
    return false;
  }
  set.fromWorkbook = false;
  for (std::size_t n = 0; n < file.lines.size(); ++n) {
    const std::string& line = file.lines[n];
    const auto fields = splitFreeFields(line);
    if (fields.empty() || (fields.size() == 1 && fields[0].text.empty()) ||
        line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#')
      continue;
    std::vector<double> v;
    for (const auto& f : fields) {
      const auto x = numberField(f.text);
      // Stops at the first field that is not a finite number, so a line whose third field is not a
      // number keeps two values and fails the four-value check below.
      if (!x || !std::isfinite(*x)) break;
      v.push_back(*x);
    }
    // Only the first line may be a header: at n = 0, with no leading number, it is skipped. A
    // later line like that is an error.
    if (v.empty() && set.files.empty() && n == 0) continue;  // a header line
    // Both counts must be four, so a fifth field is refused even when the first four are numbers.
    if (v.size() != 4 || fields.size() != 4) {
      err << kName << ": " << path << ", line " << n + 1
          << ": a point is four numbers: seconds from EOB, rate, error, live time in seconds\n";
      return false;
    }
    if (v[2] < 0 || v[3] < 0) {
      err << kName << ": " << path << ", line " << n + 1 << ": the error and the live time must not be negative\n";
      return false;
    }
    // Requires whole seconds no larger than 1e12 in size, which keeps the cast to a 64-bit count
    // exact.
    if (v[0] != std::floor(v[0]) || std::fabs(v[0]) > 1e12) {
      err << kName << ": " << path << ", line " << n + 1 << ": the time from EOB is a whole number of seconds\n";
      return false;
    }
    DataFile f;
    f.path = path + " line " + std::to_string(n + 1);
    f.start = addSeconds(eob, static_cast<std::int64_t>(v[0]));
    // The live time is narrowed to float to fit DataFile.
    f.liveTime = static_cast<float>(v[3]);
    const int index = static_cast<int>(set.files.size());
    set.files.push_back(f);
    set.peaks.push_back(PeakEntry{index, 0, 0.0, v[1], v[2]});
  }
  if (set.files.empty()) {
    err << kName << ": " << path << ": holds no point\n";
    return false;
  }
  return true;
}

// Prints one line per fit pass with its rejected points under it, then one line per component from
// componentRows. A pass with no unknown shows status "linear". The disintegration-rate fields
// appear only when the row carries them.
void printResult(std::ostream& out, const FitRecord& record) {
  const FitResult& fit = record.result;
  for (std::size_t p = 0; p < fit.passes.size(); ++p) {
    const FitPass& pass = fit.passes[p];
    out << "pass " << p + 1 << " points=" << pass.points.size() << " parameters=" << pass.parameters
        << " unknown=" << pass.unknown << " iterations=" << pass.iterations << " status="
        << (pass.unknown == 0 ? "linear"
            : pass.convergent ? "convergent"
                              : "non_convergent")
        << " chi_square=" << full(pass.chiSquare) << " dof=" << pass.degreesOfFreedom << " fit=" << full(pass.fit)
        << "\n";
    for (const FittedPoint& r : pass.rejected) {
      out << "rejected pass=" << p + 1 << " point=" << r.source << " t_min=" << full(r.t) << " rate=" << full(r.f)
          << " ratio=" << full(r.ratio) << "\n";
    }
  }
  for (const ComponentRow& row : componentRows(record)) {
    const ComponentResult& c = row.result;
    out << "component " << row.component << " unknown=" << (c.unknown ? 1 : 0) << " lambda_per_min=" << full(c.lambda)
        << " lambda_sigma=" << full(c.lambdaSigma) << " half_life=" << full(c.halfLife.value)
        << " unit=" << c.halfLife.unit << " half_life_sigma=" << full(c.halfLifeSigma)
        << " cps_at_eob=" << full(c.rateAtEob) << " cps_sigma=" << full(c.rateAtEobSigma)
        << " decay_factor=" << full(c.decayFactor);
    if (row.dps) out << " dps_at_eob=" << full(*row.dps) << " dps_sigma=" << full(*row.dpsSigma);
    out << "\n";
  }
}

}  // namespace

// Work goes in this order: arguments, half-lives, the EOB text, the data set from its one source,
// the points (which are printed), the fit, the temp report, then the results and the decay file. A
// failed check returns at once, so nothing after it is printed or written.
int decayCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
  Arguments a;
  // A status of -1 (help shown) becomes exit 0; 2 is passed through.
  if (const int status = parseArguments(args, a, out, err)) return status < 0 ? 0 : status;

  // Components first: a bad half-life is told before any file is read.
  FitSetup setup;
  for (std::size_t i = 0; i < a.components.size(); ++i) {
    const HalfLifeParse h = parseHalfLife(a.components[i], static_cast<int>(i) + 1);
    if (!h.value) {
      err << kName << ": " << h.message << "\n";
      return 1;
    }
    setup.components.push_back(*h.value);
  }
  setup.unknown = a.unknown;

  // A given --eob overrides each source's own default below.
  std::optional<CivilDateTime> eob;
  if (a.eob) {
    const DateParse d = parseEobText(*a.eob);
    if (!d.value) {
      err << kName << ": " << d.message << "\n";
      return 1;
    }
    eob = d.value;
  }

  DataSet set;
  EnergyWindow window;
  // The energy text kept with the fit is the --energy text for reports, and "0" for a workbook or
  // a CSV file.
  std::string energyText = a.energy.value_or("0");
  if (!a.reports.empty()) {
    const auto e = numberField(*a.energy);
    // parseArguments already required --energy for reports; --delta defaults to 1 keV.
    const auto d = numberField(a.delta.value_or("1"));
    if (!e || !d) {
      err << kName << ": --energy and --delta are numbers in keV\n";
      return 2;
    }
    window = {static_cast<float>(*e), static_cast<float>(*d)};
    // Reports are added in the order given; the first one that cannot be read or added ends the
    // command with 1.
    for (const std::string& path : a.reports) {
      const ReportReading r = readDecayReport(path);
      if (!r.ok) {
        err << kName << ": " << r.message << "\n";
        return 1;
      }
      const AddOutcome added = addReport(set, r);
      if (!added.added) {
        err << kName << ": " << added.message << "\n";
        return 1;
      }
    }
    // Without --eob, the EOB is derived from the reports just added, so it can only be taken after
    // the loop.
    if (!eob) eob = parseDigitsDateTime(defaultEobText(set)).value;
  } else if (a.workbook) {
    WorkbookReading w = readWorkbook(*a.workbook);
    if (!w.ok) {
      err << kName << ": " << w.message << "\n";
      return 1;
    }
    set = std::move(w.set);
    if (!eob) eob = w.eob;
    // Workbook data gets a fixed window of 0 and 1 keV in place of --energy and --delta.
    window = {0.0f, 1.0f};
    energyText = "0";
  } else {
    // The CSV starts are computed from this EOB, and the same EOB is passed to buildDecayPoints
    // below.
    if (!eob) eob = CivilDateTime{2000, 1, 1, 0, 0, 0};
    if (!readPointsCsv(*a.points, *eob, set, err)) return 1;
    window = {0.0f, 1.0f};
    energyText = "0";
  }

  const DecayPoints built = buildDecayPoints(set, window, *eob);
  if (!built.ok) {
    err << kName << ": " << built.message << "\n";
    return 1;
  }
  out << "eob " << toDisplayText(*eob) << "\n";
  for (std::size_t i = 0; i < built.points.size(); ++i) {
    const DecayPoint& p = built.points[i];
    // p.file indexes set.files, which names the report, workbook or CSV line each point came from.
    out << "point " << i + 1 << " start=" << toDigits(p.start) << " seconds_from_eob=" << full(p.secondsFromEob)
        << " rate=" << full(p.rate) << " error=" << full(p.rateError) << " live_min=" << full(p.liveMinutes)
        << " file=" << set.files[static_cast<std::size_t>(p.file)].path << " peak=" << p.peak << "\n";
  }

  FitRecord record;
  record.setup = setup;
  record.points = built.points;
  record.files = set.files;
  record.energyText = energyText;
  record.efficiencyText = a.eff.value_or("");
  record.branchingText = a.br.value_or("");
  // These checks run after the points were printed, so a bad --eff or --br still leaves the point
  // lines on the standard output before exit 2.
  const auto eff = storedPercent(record.efficiencyText);
  const auto br = storedPercent(record.branchingText);
  if (!eff || !br) {
    err << kName << ": --eff and --br are numbers in percent\n";
    return 2;
  }
  record.efficiency = Efficiency{*eff, *br};
  record.result = runDecayFit(setup, fitPointsOf(built.points));

  // The temp report is written before the fit's success is checked, so a failed fit still produces
  // it. A value of "-" sends it to the standard output.
  if (a.tempReport) {
    if (*a.tempReport == "-") {
      for (const auto& line : record.result.report) out << line << "\n";
    } else {
      const FileStatus s = writeTextFile(*a.tempReport, record.result.report);
      if (!s.ok) {
        err << kName << ": " << s.message << "\n";
        return 1;
      }
    }
  }
  // A failed fit reports its message and reason, and prints no pass or component lines.
  if (!record.result.ok) {
    err << kName << ": " << record.result.message << " " << record.result.reason << "\n";
    return 1;
  }
  printResult(out, record);
  if (a.dcy) {
    // The decay file is built from localNow(), the time of this run, along with the comment and
    // the fit's report lines.
    const FileStatus s = writeTextFile(*a.dcy, decayFileLines(localNow(), *a.comment, reportLines(record)));
    if (!s.ok) {
      err << kName << ": " << s.message << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace orvane::tools
