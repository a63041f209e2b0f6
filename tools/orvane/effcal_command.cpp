// `orvane effcal`: the efficiency calibration headless: points from a peak report of a standard source, the curve
// fit with its boundary search, and the curve's value at given energies, with every number in full precision.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/civil_date.h"
#include "common/nuclide_name.h"
#include "common/number_parse.h"
#include "common/peak_report.h"
#include "common/system_directory.h"
#include "efficiency/curve_fit.h"
#include "efficiency/eff_file.h"
#include "efficiency/efficiency_points.h"
#include "efficiency/points_csv.h"
#include "efficiency/selkin_settings.h"
#include "efficiency/standard_sources.h"
#include "nuclides/database.h"
#include "nuclides/reference_lines.h"
#include "tools/orvane/commands.h"

namespace orvane::tools {
namespace {

namespace fs = std::filesystem;
namespace eff = orvane::efficiency;

constexpr int kDone = 0;
constexpr int kRefused = 1;
constexpr int kUsage = 2;

// The exit statuses the handlers here return: kDone when the work finished, kRefused when the
// input was read but turned down (the reason goes to err), and kUsage when the command line itself
// is malformed.
void usage(std::ostream& os) {
  os << "usage: orvane effcal points REPORT.res --nuclide NAME --date YYYYMMDDhhmm --activity BQ --error BQ\n"
        "                            [--tolerance KEV] [--cutoff PCT] [--db FILE] [--label N] [--append OUT.eff]\n"
        "       orvane effcal fit (FILE.eff | --points FILE.csv) [--candidates] [--write OUT.eff [--comment TEXT]]\n"
        "       orvane effcal eval FILE.eff ENERGY...\n"
        "\n"
        "  points  efficiency points from the peak report of a standard source: each gamma line of NAME (Eu-152,\n"
        "          Co60, Ba-133g) with an emission probability above the cutoff is matched with every peak closer\n"
        "          than the tolerance; the certified activity (Bq at the date, hour 00 to 24) is decayed to the\n"
        "          report's measurement time. Prints '#' lines (measurement, decay factor, activity) and one line\n"
        "          per point: energy keV, efficiency %, relative error %, emission probability %, label number.\n"
        "          --tolerance KEV (default 1), --cutoff PCT (default 1), --label N (default 0) the label number\n"
        "          the points carry, --append OUT.eff adds the points to an efficiency file (made when missing;\n"
        "          its curve is cleared, since it no longer fits the points)\n"
        "  fit     fits the curve to the points of an efficiency file or of a CSV file (energy, efficiency %,\n"
        "          error % [, probability [, label]] per line; '#' lines skipped), trying every boundary from 127\n"
        "          to 300 keV. Prints points, boundary, chi_square, p1..p5 and s1..s5 as key=value lines;\n"
        "          --candidates first prints one line per boundary tried; --write saves the points and the curve\n"
        "  eval    prints the efficiency (%) of the curve of FILE.eff at each ENERGY (keV); none below 10 keV\n"
        "\n"
        "  --db FILE  the nuclide database (default: isodex.mdb in the folder of selkin.inf's \"[orvane dir]\",\n"
        "             else in the current folder)\n"
        "\n"
        "Exit status 0 when done, 1 when refused (the reason on standard error), 2 for a usage error.\n";
}

// "%.17g" writes 17 significant digits, which is enough for any double to read back as the same
// value; for example, 0.1 prints as 0.10000000000000001. The 64-byte buffer holds the longest such
// form: sign, 17 digits, point and exponent.
std::string full(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// The command line after the sub-command's verb: options with one value, flags and plain words.
struct Words {
  // Words that do not start with "--" plus at least one more character, in order. This means "-h",
  // "--" on its own and negative numbers such as "-5" all land here.
  std::vector<std::string> plain;
  std::vector<std::pair<std::string, std::string>> options;
  std::vector<std::string> flags;
  // The first problem found. Once it is set, splitWords stops scanning, so later words are not
  // examined.
  std::string error;

  // Scans every pair and keeps the last match, so a repeated option overrides earlier ones:
  // "--cutoff 1 --cutoff 2" yields "2".
  std::optional<std::string> option(const std::string& name) const {
    std::optional<std::string> value;
    for (const auto& [n, v] : options) {
      if (n == name) value = v;
    }
    return value;
  }
  bool flag(const std::string& name) const {
    for (const auto& f : flags) {
      if (f == name) return true;
    }
    return false;
  }
};

// Index 0 holds the verb and is skipped. A word counts as an option only when it is longer than
// two characters and starts with "--". It is matched against withValue first, where it takes the
// next word whatever that word looks like: "--comment --x" takes "--x" as the comment. It is then
// matched against the flags. A name in neither list sets the error.
Words splitWords(const CommandArgs& args, const std::vector<std::string>& withValue,
                 const std::vector<std::string>& flags) {
  Words w;
  for (std::size_t i = 1; i < args.size() && w.error.empty(); ++i) {
    const std::string& a = args[i];
    if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      bool known = false;
      for (const auto& name : withValue) {
        if (a == name) {
          known = true;
          // The option is the last word, so there is no value to take.
          if (i + 1 >= args.size()) {
            w.error = a + " needs a value";
          } else {
            w.options.emplace_back(a, args[++i]);
          }
        }
      }
      for (const auto& name : flags) {
        if (a == name) {
          known = true;
          w.flags.push_back(a);
        }
      }
      if (!known) w.error = "unknown option " + a;
    } else {
      w.plain.push_back(a);
    }
  }
  return w;
}

// Unlike refused, this prints the whole usage text after the problem.
int usageError(std::ostream& err, const std::string& what) {
  err << "orvane effcal: " << what << "\n";
  usage(err);
  return kUsage;
}

int refused(std::ostream& err, const std::string& why) {
  err << "orvane effcal: " << why << "\n";
  return kRefused;
}

// A number option; empty `fallback` means the option is required.
bool numberOption(const Words& w, const std::string& name, std::optional<double> fallback, double& value,
                  std::string& error) {
  // A missing option yields the fallback when one is given. A text that numberField cannot read,
  // or that reads as infinite or NaN, is refused, so the values returned here are always finite.
  const auto text = w.option(name);
  if (!text) {
    if (!fallback) {
      error = name + " is missing";
      return false;
    }
    value = *fallback;
    return true;
  }
  const auto v = numberField(*text);
  if (!v || !std::isfinite(*v)) {
    error = name + " '" + *text + "' is not a number";
    return false;
  }
  value = *v;
  return true;
}

std::string defaultDatabase() {
  const SystemDirectory system = systemDirectory();
  if (system.ok) {
    eff::SelkinSettings settings;
    const eff::SettingsLoad load = eff::loadSettingsFile(eff::settingsFilePath(system.path), settings);
    if (load.fileFound && load.status.ok && !settings.databaseDir.empty()) {
      return nuclides::NuclideDatabase::fileInDirectory(settings.databaseDir).string();
    }
  }
  return nuclides::kDatabaseFileName;
}

// The order of work is: parse and check the options, read the peak report, open the nuclide
// database, build the request, compute the points, print them, and then optionally append them to
// an efficiency file. The empty flag list means this verb takes no flags.
int pointsCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
  const Words w = splitWords(
      args, {"--nuclide", "--date", "--activity", "--error", "--tolerance", "--cutoff", "--db", "--label", "--append"},
      {});
  if (!w.error.empty()) return usageError(err, w.error);
  // The single plain word is the peak report path.
  if (w.plain.size() != 1) return usageError(err, "points takes one peak report");
  const auto nuclideText = w.option("--nuclide");
  const auto dateText = w.option("--date");
  if (!nuclideText) return usageError(err, "--nuclide is missing");
  if (!dateText) return usageError(err, "--date is missing");
  double activity = 0, activityError = 0, tolerance = 0, cutoff = 0, label = 0;
  std::string problem;
  // The || chain stops at the first failing option, so problem holds that option's message alone.
  if (!numberOption(w, "--activity", std::nullopt, activity, problem) ||
      !numberOption(w, "--error", std::nullopt, activityError, problem) ||
      !numberOption(w, "--tolerance", 1.0, tolerance, problem) || !numberOption(w, "--cutoff", 1.0, cutoff, problem) ||
      !numberOption(w, "--label", 0.0, label, problem)) {
    return usageError(err, problem);
  }
  // The label is later cast to int. Requiring a whole number between 0 and 1e6 keeps that cast
  // exact and in range: 2.5 and -1 are refused, 3 is accepted.
  if (label != std::floor(label) || label < 0 || label > 1e6) return usageError(err, "--label takes a whole number");

  const auto nuclide = canonicalNuclideName(*nuclideText);
  if (!nuclide) return refused(err, "--nuclide '" + *nuclideText + "' is no nuclide name (as Eu-152 or Co60)");
  const DateParse date = eff::parseCertificateDate(*dateText);
  if (!date.value) return refused(err, "--date: " + date.message);
  // An activity of 0 Bq is refused, while an error of 0 Bq is accepted.
  if (!(activity > 0.0)) return refused(err, "--activity must be above 0 Bq");
  if (!(activityError >= 0.0)) return refused(err, "--error must be 0 Bq or more");

  const PeakReportFile report = readPeakReport(w.plain[0]);
  if (!report.ok) return refused(err, report.message);
  const ReportHeader& header = report.report.header;
  // The certified activity is decayed to the measurement start. Without header.start there is no
  // elapsed time, so the message says whether the date line is absent or present but unreadable.
  if (!header.start) {
    return refused(err,
                   w.plain[0] + ": the measurement time is not known: " +
                       (header.dateText ? "its date \"" + *header.dateText + "\" does not read: " + header.dateProblem
                                        : std::string("it has no \"Date      : \" line")));
  }

  const std::string dbFile = w.option("--db").value_or(defaultDatabase());
  std::error_code ec;
  // A path that does not exist or is not a regular file is refused here, before the database
  // object is constructed. An error from the filesystem query counts as "not there".
  if (!fs::is_regular_file(dbFile, ec)) return refused(err, dbFile + ": the nuclide database is not there");
  nuclides::NuclideDatabase database(dbFile);
  const nuclides::ReferenceData reference = nuclides::referenceLines(database, *nuclide);
  // A non-empty error means the lookup itself failed. A clean lookup with found false means the
  // nuclide is absent, and the database's own message is preferred when there is one.
  if (!reference.error.empty()) return refused(err, reference.error);
  if (!reference.found) {
    return refused(err, *nuclide + ": " + (reference.message.empty() ? "no such nuclide" : reference.message) + " (" +
                            dbFile + ")");
  }

  eff::PointsRequest request;
  request.certificate = eff::Certificate{*date.value, activity, activityError};
  request.measured = *header.start;
  request.halfLifeSeconds = reference.halfLifeSeconds;
  request.lines = reference.lines;
  // The tolerance and cutoff are narrowed to float for the request. Because the header printout
  // uses request.cutoff, it shows the float value: a cutoff of 0.1 prints as 0.10000000149011612.
  request.tolerance = static_cast<float>(tolerance);
  request.cutoff = static_cast<float>(cutoff);
  request.label = static_cast<int>(label);
  const eff::PointsOutcome points = eff::computePoints(eff::reportPeaks(report.report), request);
  if (!points.ok) return refused(err, points.message);
  // Notes about skipped items go to err, so out carries only the '#' header lines and the point
  // lines.
  for (const auto& s : points.skipped) err << "orvane effcal: note: " << s << "\n";

  // Each header line starts with '#', which the CSV reading used by "fit --points" skips according
  // to the usage text. The last header line names the columns of the point lines that follow.
  out << "# report: " << w.plain[0] << "\n"
      << "# nuclide: " << *nuclide << ", half-life " << full(reference.halfLifeSeconds) << " s, "
      << reference.lines.size() << " gamma lines, " << points.linesUsed << " above " << full(request.cutoff) << " %\n"
      << "# certificate: " << toDisplayText(*date.value) << ", " << full(activity) << " +- " << full(activityError)
      << " Bq\n"
      << "# measured: " << toDisplayText(*header.start) << ", " << points.elapsedSeconds << " s later\n"
      << "# decay factor: " << full(points.decayFactor) << "\n"
      << "# activity at the measurement: " << full(points.activity) << " +- " << full(points.activityError) << " Bq\n"
      << "# energy_keV,efficiency_pct,error_pct,probability_pct,label\n";
  for (const auto& p : points.points) out << eff::pointsCsvLine(p) << "\n";
  // The points are printed before this check, so an empty result still shows the header lines and
  // then exits with kRefused.
  if (points.points.empty()) {
    return refused(err, "no peak of the report lies within " + full(request.tolerance) + " keV of a line of " +
                            *nuclide + " above " + full(request.cutoff) + " %");
  }

  // An existing target is read and extended. When the target is missing, or the existence check
  // errors, the points go into a fresh EfficiencyFile instead.
  if (const auto target = w.option("--append")) {
    eff::EfficiencyFile file;
    if (fs::exists(*target, ec)) {
      const eff::EfficiencyFileRead read = eff::readEfficiencyFile(*target);
      if (!read.ok) return refused(err, read.message);
      file = read.file;
      if (file.curve.exists()) {
        err << "orvane effcal: note: " << *target << ": its curve no longer fits the points and is cleared\n";
      }
    }
    // The capacity is checked before anything is written: a file holding kMaxDataPoints - 2 points
    // plus 3 new ones is refused, and the file is left as it was.
    if (file.points.size() + points.points.size() > eff::kMaxDataPoints) {
      return refused(err, *target + ": it holds " + std::to_string(file.points.size()) + " points; " +
                              std::to_string(points.points.size()) + " more would pass the " +
                              std::to_string(eff::kMaxDataPoints) + " an efficiency file takes");
    }
    file.points.insert(file.points.end(), points.points.begin(), points.points.end());
    // The old curve was fitted to the old set of points, so it is reset. The file's date is set to
    // the local time of this save.
    file.curve = eff::EfficiencyCurve{};
    file.dateText = eff::fileDateText(localNow());
    const FileStatus saved = eff::saveEfficiencyFile(*target, file);
    if (!saved.ok) return refused(err, saved.message);
    err << "orvane effcal: " << points.points.size() << (points.points.size() == 1 ? " point" : " points")
        << " appended to " << *target << " (" << file.points.size() << " in all)\n";
  }
  return kDone;
}

int fitCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
  const Words w = splitWords(args, {"--points", "--write", "--comment"}, {"--candidates"});
  if (!w.error.empty()) return usageError(err, w.error);
  const auto csv = w.option("--points");
  // The input is exactly one of these: a plain .eff path, or --points with no plain word. Giving
  // both, or giving neither, is a usage error.
  if ((csv && !w.plain.empty()) || (!csv && w.plain.size() != 1)) {
    return usageError(err, "fit takes one efficiency file or --points FILE.csv");
  }
  if (w.option("--comment") && !w.option("--write")) return usageError(err, "--comment goes with --write");

  // When reading from a CSV, only the points are filled in, so --write writes those points
  // together with the new curve. When reading from an .eff file, its other fields are carried
  // over.
  eff::EfficiencyFile file;
  if (csv) {
    const eff::PointsCsv read = eff::readPointsCsv(*csv);
    if (!read.ok) return refused(err, read.message);
    file.points = read.points;
  } else {
    const eff::EfficiencyFileRead read = eff::readEfficiencyFile(w.plain[0]);
    if (!read.ok) return refused(err, read.message);
    file = read.file;
  }

  const eff::FitOutcome fit = eff::fitEfficiencyCurve(file.points);
  // The candidates, and then the notes on skipped points, are printed before fit.ok is checked, so
  // they appear even when the fit is refused.
  if (w.flag("--candidates")) {
    for (const auto& c : fit.candidates) {
      out << "candidate=" << c.boundary << (c.used ? " chi_square=" + full(c.chiSquare) : " skipped=" + c.skipped)
          << "\n";
    }
  }
  for (const auto& s : fit.skippedPoints) err << "orvane effcal: note: " << s << "\n";
  if (!fit.ok) return refused(err, fit.message);
  if (!fit.notice.empty()) err << "orvane effcal: note: " << fit.notice << "\n";

  const eff::EfficiencyCurve& c = fit.curve;
  out << "points=" << c.points << "\n"
      << "boundary=" << full(c.boundary) << "\n"
      << "chi_square=" << full(c.chiSquare) << "\n";
  // Exactly five coefficients p1..p5 and five values s1..s5 are printed, read from c.p[0..4] and
  // c.s[0..4].
  for (std::size_t k = 0; k < 5; ++k) out << "p" << k + 1 << "=" << full(c.p[k]) << "\n";
  for (std::size_t k = 0; k < 5; ++k) out << "s" << k + 1 << "=" << full(c.s[k]) << "\n";

  if (const auto target = w.option("--write")) {
    file.curve = c;
    // Without --comment, the written file gets an empty comment, replacing any comment the .eff
    // input held.
    file.comment = w.option("--comment").value_or("");
    file.dateText = eff::fileDateText(localNow());
    const FileStatus saved = eff::saveEfficiencyFile(*target, file);
    if (!saved.ok) return refused(err, saved.message);
  }
  return kDone;
}

int evalCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
  // Both option lists are empty, so any word such as "--x" is an unknown option. Single-dash words
  // such as "-5" stay plain and are parsed as energies.
  const Words w = splitWords(args, {}, {});
  if (!w.error.empty()) return usageError(err, w.error);
  if (w.plain.size() < 2) return usageError(err, "eval takes an efficiency file and at least one energy");
  std::vector<double> energies;
  // Every energy is parsed before the file is read, so a bad number is a usage error and the file
  // is never opened.
  for (std::size_t i = 1; i < w.plain.size(); ++i) {
    const auto e = numberField(w.plain[i]);
    if (!e || !std::isfinite(*e)) return usageError(err, "the energy '" + w.plain[i] + "' is not a number");
    energies.push_back(*e);
  }
  const eff::EfficiencyFileRead read = eff::readEfficiencyFile(w.plain[0]);
  if (!read.ok) return refused(err, read.message);
  if (!read.file.curve.exists()) {
    return refused(err, w.plain[0] + ": the file holds no efficiency curve (its boundary is below 10 keV)");
  }
  for (double e : energies) {
    // efficiencyAt returns an empty optional for energies where the curve gives no value; those
    // print as "none".
    const auto value = read.file.curve.efficiencyAt(e);
    out << "energy=" << full(e) << " efficiency=" << (value ? full(*value) : std::string("none")) << "\n";
  }
  return kDone;
}

}  // namespace

// args[0] is the verb. Each handler receives the whole of args, and splitWords skips index 0. Help
// goes to out with status 0; an empty command line or an unknown verb goes to err as a usage
// error.
int effcalCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return usageError(err, "give points, fit or eval");
  const std::string& verb = args[0];
  if (verb == "--help" || verb == "-h" || verb == "help") {
    usage(out);
    return kDone;
  }
  if (verb == "points") return pointsCommand(args, out, err);
  if (verb == "fit") return fitCommand(args, out, err);
  if (verb == "eval") return evalCommand(args, out, err);
  return usageError(err, "unknown verb '" + verb + "'");
}

}  // namespace orvane::tools
