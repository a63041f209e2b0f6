// `orvane validate`: a peak report scored against a reference list of lines.
#include <cmath>
#include <ostream>
#include <string>

#include "common/number_parse.h"
#include "common/peak_report.h"
#include "tools/orvane/commands.h"
#include "tools/orvane/peak_validation.h"

namespace orvane::tools {
namespace {

void usage(std::ostream& os) {
  os << "usage: orvane validate REPORT.res REFERENCE [--factor F | --reference-live SECONDS] [OPTIONS] [--json]\n"
        "\n"
        "Scores the peaks of REPORT.res against REFERENCE, a list of lines \"energy dE area dA [flag]\" (keV, keV,\n"
        "counts, counts; flag 0 leaves a line out of the scores; '#' starts a comment line), as intercomparisons\n"
        "of spectrum analysis programs scored them. Each peak is matched to at most one line by energy; a matched\n"
        "line gets z = (A - F*Aref) / sqrt(dA^2 + (F*dAref)^2). Lines are high-significance or small by the\n"
        "significance they are expected to have in the report's spectrum, sqrt(F)*Aref/dAref. The table per line is\n"
        "followed by the counts of matches, misses (lines without a peak) and false peaks (peaks without a line)\n"
        "and by chi^2 = sum z^2 of each group and in total; chi^2/n near 1 means areas and uncertainties agree.\n"
        "\n"
        "  --factor F               counting-time factor: report's counting time / reference's (default 1)\n"
        "  --reference-live SECONDS the reference's live time; F is then the report's live time / SECONDS\n"
        "  --sigmas K               a match lies within K combined energy uncertainties (default 3) ...\n"
        "  --window W               ... or within W times the peak's FWHM, whichever is wider (default 0.5)\n"
        "  --significance S         high significance from S (default 10, an expected uncertainty of 10 %)\n"
        "  --json                   the same results as JSON\n"
        "\n"
        "Exit status 0 when both files were read and scored, 1 when a file could not be read, 2 for a usage error.\n";
}

// Accepts only finite numbers above 0; value is written only on success.
bool positive(const std::string& text, double& value) {
  const auto v = numberField(text);
  if (!v || !std::isfinite(*v) || *v <= 0) return false;
  value = *v;
  return true;
}

}  // namespace

// Parses all arguments in one pass, reads the report and then the reference list, derives the
// counting-time factor and prints the scores. It returns 2 on usage errors, 1 when a file cannot
// be read or the report lacks a live time needed for --reference-live, and 0 otherwise.
int validateCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> files;
  ValidationOptions options;
  bool json = false, factorGiven = false;
  double referenceLive = 0.0;
  // Options and file names may come in any order; --help returns as soon as it is reached, but a
  // bad argument before it returns 2 first.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      usage(out);
      return 0;
    }
    if (a == "--json") {
      json = true;
      continue;
    }
    // Maps each value option to the double it fills; nullptr means the argument takes no number.
    double* target = a == "--factor"           ? &options.factor
                     : a == "--reference-live" ? &referenceLive
                     : a == "--sigmas"         ? &options.sigmas
                     : a == "--window"         ? &options.fwhmWindow
                     : a == "--significance"   ? &options.significance
                                               : nullptr;
    if (target != nullptr) {
      // The next argument is always used as the value, so "--factor -3" fails here instead of
      // reading -3 as an option.
      if (i + 1 >= args.size() || !positive(args[i + 1], *target)) {
        err << "orvane validate: " << a << " takes a number above 0"
            << (i + 1 < args.size() ? ", not \"" + args[i + 1] + "\"" : std::string()) << "\n";
        return 2;
      }
      // options.factor starts at 1, so its value cannot show whether --factor was given;
      // referenceLive needs no flag, since positive accepts only values above 0.
      factorGiven = factorGiven || a == "--factor";
      ++i;
    } else if (a.size() > 1 && a[0] == '-') {
      err << "orvane validate: unknown option " << a << "\n";
      usage(err);
      return 2;
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) {
    err << "orvane validate: give a peak report and a reference list\n";
    usage(err);
    return 2;
  }
  // Checked after the loop, so the conflict is caught in either order.
  if (factorGiven && referenceLive > 0) {
    err << "orvane validate: give --factor or --reference-live, not both\n";
    return 2;
  }

  // Only the first failing file is reported; the reference is not read when the report fails.
  const PeakReportFile report = readPeakReport(files[0]);
  if (!report.ok) {
    err << "orvane validate: " << report.message << "\n";
    return 1;
  }
  const ReferenceList reference = readReferenceList(files[1]);
  if (!reference.ok) {
    err << "orvane validate: " << reference.message << "\n";
    return 1;
  }
  // Report live 2000 s with --reference-live 500 gives factor 4.
  if (referenceLive > 0) {
    const auto live = report.report.header.liveTime;
    if (!live || *live <= 0) {
      err << "orvane validate: " << files[0] << ": the report states no live time; give --factor F\n";
      return 1;
    }
    options.factor = *live / referenceLive;
  }
  const Validation v = validatePeaks(report.report, reference.lines, options);
  // Both forms get the two file names for their headings.
  out << (json ? validationJson(v, files[0], files[1]) : validationText(v, files[0], files[1]));
  return 0;
}

}  // namespace orvane::tools
