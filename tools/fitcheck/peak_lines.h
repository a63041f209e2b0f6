#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace orvane::fitcheck {

// One line of the peak table of a peak report: thirteen blank-separated fields.
struct PeakLine {
  int number = 0;
  double channel = 0.0;       // fitted position
  double channelError = 0.0;  // its error
  double energy = 0.0;        // keV
  double area = 0.0;          // net area, counts
  double areaError = 0.0;
  double rate = 0.0;  // counts per second; NaN when the report shows "---" (live time 0)
  double rateError = 0.0;
  double relativeError = 0.0;  // percent
  double fwhm = 0.0;           // channels
  int first = 0;               // Ich of the fit region
  int last = 0;                // Fch of the fit region
  int iterations = 0;
};

// The line as a peak line, or nothing when it is not one (a header, a diagnostic line, a dump row ...).
// Integer fields must be whole numbers; every field must be a number, except that the two rate fields may read
// "---".
std::optional<PeakLine> parsePeakLine(std::string_view line);

// Counts of the fit's diagnostic lines in one report.
struct ReportDiagnostics {
  int newPeakLines = 0;   // "New peak at" (peaks added by the residual search)
  int tailFallbacks = 0;  // refits as simple Gaussians after a tail fit missed
  int fitMisses = 0;      // other "Fit miss" lines (the region, or its refit, was given up)
  int rawDumps = 0;       // "Fit miss <..ch> raw data" dumps
  int deficient = 0;      // "data point deficient."
  int tooManyPasses = 0;  // "above peaks (...) can not be fitted"
};

// The peak lines that stand for a report's final result, and what the fit said on the way.
struct ReportSummary {
  std::vector<PeakLine> peaks;
  ReportDiagnostics diagnostics;
  int allPeakLines = 0;  // every peak line, refit passes included
};

// Reads a peak report. A refitted region repeats its lines with the same peak numbers; only the lines of the last
// pass of each region are kept. A pass is a run of consecutive peak lines with the same region limits and rising
// numbers; a pass whose first number does not lie above every number printed before it is a refit of the region in
// work and replaces that region's lines. Accepts LF and CR LF line ends.
ReportSummary summarizeReport(std::string_view text);

}  // namespace orvane::fitcheck
