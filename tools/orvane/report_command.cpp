// `orvane report`: a peak report of the engine as JSON, or as the reference list of its peaks.
#include <cstdio>
#include <ostream>
#include <string>

#include "common/peak_report.h"
#include "tools/orvane/commands.h"
#include "tools/orvane/peak_validation.h"
#include "tools/orvane/report_json.h"

namespace orvane::tools {
namespace {

// Printed to the output stream for --help and to the error stream after a usage error.
void usage(std::ostream& os) {
  os << "usage: orvane report FILE.res [--json | --reference-list]\n"
        "\n"
        "Reads a peak report of the engine quenbor and writes it again in another form on standard output:\n"
        "\n"
        "  (no option)       the header and the peaks of the last pass of every region, as a short table\n"
        "  --json            the whole report as JSON: header fields, every peak with all its columns (\"---\" as\n"
        "                    null), the regions with the fit's messages and raw-data dumps, the footer; the layout\n"
        "                    is described by peak_report.schema.json (installed in share/orvane; tools/orvane in\n"
        "                    the sources)\n"
        "  --reference-list  one line \"energy dE area dA 1\" per peak, the reference list that `orvane validate`\n"
        "                    reads; dE is the position error times the energy per channel\n"
        "\n"
        "Exit status 0 when the report was read, 1 when it could not be read, 2 for a usage error.\n";
}

// A missing file name or start prints "(none)", a missing comment prints empty, and the live-time
// line appears only when it is present.
std::string table(const PeakReport& r) {
  const ReportHeader& h = r.header;
  std::string out;
  char line[200];
  out += "file:       " + h.fileName.value_or("(none)") + "\n";
  out += "comment:    " + h.comment.value_or("") + "\n";
  out += "start:      " + h.dateText.value_or("(none)") + "\n";
  if (h.liveTime) {
    std::snprintf(line, sizeof line, "live time:  %.2f s\n", *h.liveTime);
    out += line;
  }
  out += "\n  No   PEAK(ch)   E(keV)    NET AREA        +-   FWHM(ch)\n";
  for (const PeakLine& p : r.peaks) {
    std::snprintf(line, sizeof line, "%4d %10.2f %8.2f %11.2f %9.2f %8.2f\n", p.number, p.channel, p.energy, p.area,
                  p.areaError, p.fwhm);
    out += line;
  }
  return out;
}

}  // namespace

// Arguments are scanned once from left to right, so --help after an error returns 2, while --help
// before it returns 0. Exit codes: 0 when written, 1 when the report or its reference list fails,
// 2 for usage.
int reportCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
  std::string file, form;
  for (const auto& a : args) {
    if (a == "--help" || a == "-h") {
      usage(out);
      return 0;
    }
    if (a == "--json" || a == "--reference-list") {
      // Repeating the same form option is accepted; only mixing the two is an error.
      if (!form.empty() && form != a) {
        err << "orvane report: give --json or --reference-list, not both\n";
        return 2;
      }
      form = a;
    } else if (a.size() > 1 && a[0] == '-') {
      err << "orvane report: unknown option " << a << "\n";
      usage(err);
      return 2;
    } else if (file.empty()) {
      file = a;
    } else {
      err << "orvane report: one report at a time (" << file << ", " << a << ")\n";
      return 2;
    }
  }
  if (file.empty()) {
    err << "orvane report: no report file given\n";
    usage(err);
    return 2;
  }
  const PeakReportFile read = readPeakReport(file);
  if (!read.ok) {
    err << "orvane report: " << read.message << "\n";
    return 1;
  }
  if (form == "--json") {
    out << peakReportJson(read.report, file);
  } else if (form == "--reference-list") {
    // An empty report would produce a list with no reference line, which parseReferenceList
    // rejects, so it fails here with 1.
    if (read.report.peaks.empty()) {
      err << "orvane report: " << file << ": holds no peak, so no reference list\n";
      return 1;
    }
    out << referenceListOf(read.report);
  } else {
    // With no form option, the short table is written.
    out << table(read.report);
  }
  return 0;
}

}  // namespace orvane::tools
