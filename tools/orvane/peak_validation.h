#pragma once

// Scoring a peak report against a reference list of lines, the way the intercomparisons of gamma-ray spectrum
// analysis programs on test spectra scored them: peaks matched to reference lines by energy, a z-score per matched
// line with the reference area scaled by the counting-time factor, misses and false peaks counted, chi-square per
// group of lines (high-significance and small) and in total.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/peak_report.h"

namespace orvane::tools {

// One line of a reference list: "energy dE area dA [flag]" (keV, keV, counts, counts; flag 0 leaves the line out of
// the scores, any other number or none keeps it in).
struct ReferenceLine {
  double energy = 0.0;
  double energyError = 0.0;
  double area = 0.0;
  double areaError = 0.0;
  bool scored = true;
  int lineNumber = 0;  // in the list file
};

struct ReferenceList {
  bool ok = false;
  std::vector<ReferenceLine> lines;
  std::string message;  // names the file and line and what is wrong
};

// Reads a reference list. Blank lines and lines starting with '#' are skipped; every other line must hold four or
// five numbers, with energies above 0, errors not negative, and a whole-number flag.
ReferenceList parseReferenceList(std::string_view text, const std::string& path);
ReferenceList readReferenceList(const std::string& path);

// Energy per channel of the report's calibration at a channel, from the peaks' own channels and energies (a
// quadratic through them when there are three or more different channels, a line through two, the ratio for one).
class EnergySlope {
 public:
  explicit EnergySlope(const std::vector<PeakLine>& peaks);
  double at(double channel) const;

 private:
  double c1_ = 0.0, c2_ = 0.0;  // dE/dch = c1 + 2·c2·ch
};

// The reference list of a report: one line per peak of its last passes, "energy dE area dA 1", dE from the position
// error and the local slope of the energy calibration. This is how a long count becomes the reference for short ones.
std::string referenceListOf(const PeakReport& report);

struct ValidationOptions {
  double factor = 1.0;         // counting time of the report / counting time of the reference
  double sigmas = 3.0;         // a match lies within this many combined energy uncertainties ...
  double fwhmWindow = 0.5;     // ... or within this fraction of the peak's FWHM, whichever is wider
  double significance = 10.0;  // expected area / expected uncertainty at or above which a line is high-significance
};

enum class LineGroup { High, Small };
enum class LineResult { Matched, Missed, LeftOut };

// The outcome for one reference line, in reference energy order.
struct LineScore {
  ReferenceLine reference;
  double expectedArea = 0.0;          // factor · area
  double expectedAreaError = 0.0;     // factor · dA
  double expectedSignificance = 0.0;  // sqrt(factor) · area / dA: the line's significance in the analysed spectrum
  LineGroup group = LineGroup::High;
  LineResult result = LineResult::Missed;
  std::optional<PeakLine> peak;   // the matched peak
  double energyDifference = 0.0;  // peak − reference, keV
  double window = 0.0;            // the match window, keV
  double z = 0.0;                 // (A − F·Aref) / sqrt(dA² + (F·dAref)²)
};

struct GroupScore {
  int lines = 0;  // scored reference lines
  int matched = 0;
  int missed = 0;
  double chiSquare = 0.0;  // sum of z² over the matched lines
  double meanZ = 0.0;
  int beyond2 = 0;  // |z| > 2
  int beyond3 = 0;  // |z| > 3
  double reducedChiSquare() const { return matched > 0 ? chiSquare / matched : 0.0; }
};

struct Validation {
  ValidationOptions options;
  std::vector<LineScore> lines;
  std::vector<PeakLine> falsePeaks;  // report peaks matched to no reference line
  GroupScore high, small, total;
};

// Matches and scores. Each reference line takes at most one peak and each peak at most one line; the pairs within
// their windows are taken in the order of their energy difference relative to the window, smallest first.
Validation validatePeaks(const PeakReport& report, const std::vector<ReferenceLine>& reference,
                         const ValidationOptions& options);

// The table per line and the summary, as text.
std::string validationText(const Validation& v, const std::string& reportPath, const std::string& referencePath);
// The same as JSON.
std::string validationJson(const Validation& v, const std::string& reportPath, const std::string& referencePath);

const char* groupName(LineGroup g);
const char* resultName(LineResult r);

}  // namespace orvane::tools
