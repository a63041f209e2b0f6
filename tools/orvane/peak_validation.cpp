/*
 * Reads reference lists of "energy dE area dA [flag]" lines, estimates the energy-per-channel
 * slope of a report's calibration from its own peaks, and scores a peak report against a reference
 * list. validatePeaks makes one LineScore per reference line in energy order. It collects every
 * line–peak pair whose energy difference lies within its window, then assigns pairs greedily, best
 * ratio of difference to window first, so each line and each peak is used once at most. Peaks left
 * over become false peaks. The text and JSON writers only format a finished Validation, and
 * referenceListOf turns a report back into a reference list using the same slope.
 */
#include "tools/orvane/peak_validation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/number_parse.h"
#include "common/text_file.h"
#include "tools/orvane/json_writer.h"

namespace orvane::tools {
namespace {

// Splits on spaces and tabs only. Runs of separators yield no empty words, so "  1\t 2 " gives
// {"1", "2"}, and every returned word is non-empty.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// The pattern must consume exactly one double, and results longer than 63 characters are truncated
// by snprintf.
std::string format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

// Solves the 3×3 (or smaller) normal equations of a polynomial fit by Gaussian elimination.
bool solve(std::vector<std::vector<double>> a, std::vector<double> b, std::vector<double>& x) {
  // Uses partial pivoting: for column c it swaps up the row with the largest |a[r][c]|, eliminates
  // below it, then back-substitutes. a and b are taken by value, so the caller's matrices are left
  // untouched.
  const std::size_t n = b.size();
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t pivot = c;
    for (std::size_t r = c + 1; r < n; ++r) {
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    }
    // A near-zero pivot means a singular system; x is then left as the caller passed it.
    if (std::fabs(a[pivot][c]) < 1e-300) return false;
    std::swap(a[c], a[pivot]);
    std::swap(b[c], b[pivot]);
    for (std::size_t r = c + 1; r < n; ++r) {
      const double f = a[r][c] / a[c][c];
      for (std::size_t k = c; k < n; ++k) a[r][k] -= f * a[c][k];
      b[r] -= f * b[c];
    }
  }
  x.assign(n, 0.0);
  // The `c-- > 0` form runs c from n−1 down to 0 without testing an unsigned value below zero.
  for (std::size_t c = n; c-- > 0;) {
    double s = b[c];
    for (std::size_t k = c + 1; k < n; ++k) s -= a[c][k] * x[k];
    x[c] = s / a[c][c];
  }
  return true;
}

// meanZ holds a running sum here, and validatePeaks divides it by matched at the end. The
// thresholds are strict, so z = 2.0 counts in neither beyond2 nor beyond3.
void addMatch(GroupScore& g, double z) {
  ++g.matched;
  g.chiSquare += z * z;
  g.meanZ += z;
  if (std::fabs(z) > 2) ++g.beyond2;
  if (std::fabs(z) > 3) ++g.beyond3;
}

}  // namespace

// Stops at the first bad line, leaving ok false, message set and lines holding whatever was parsed
// before it. Line numbers in messages and in lineNumber are 1-based.
ReferenceList parseReferenceList(std::string_view text, const std::string& path) {
  ReferenceList out;
  const auto lines = splitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto w = words(lines[i]);
    // Any line whose first word starts with '#' is a comment, even when indented.
    if (w.empty() || w[0][0] == '#') continue;
    const std::string where = path + ", line " + std::to_string(i + 1) + ": ";
    if (w.size() < 4 || w.size() > 5) {
      out.message = where + "expected \"energy dE area dA [flag]\", found " + std::to_string(w.size()) + " words";
      return out;
    }
    // The flag slot defaults to 1, so a four-word line is scored.
    double v[5] = {0, 0, 0, 0, 1};
    for (std::size_t k = 0; k < w.size(); ++k) {
      const auto n = numberField(w[k]);
      // Rejects text that is not a number and also non-finite values such as an infinity.
      if (!n || !std::isfinite(*n)) {
        out.message = where + "\"" + std::string(w[k]) + "\" is not a number";
        return out;
      }
      v[k] = *n;
    }
    if (v[0] <= 0) {
      out.message = where + "the energy must be above 0 keV";
      return out;
    }
    // Only the two uncertainties are checked; the area itself may be zero or negative.
    if (v[1] < 0 || v[3] < 0) {
      out.message = where + "an uncertainty is negative";
      return out;
    }
    // Any whole number is accepted: 0 leaves the line out, while 2 or −1 keep it scored. A value
    // such as 1.5 is rejected.
    if (v[4] != std::floor(v[4])) {
      out.message = where + "the flag must be a whole number (0 leaves the line out)";
      return out;
    }
    out.lines.push_back({v[0], v[1], v[2], v[3], v[4] != 0, static_cast<int>(i + 1)});
  }
  // A file holding only blank and comment lines is an error, not an empty list.
  if (out.lines.empty()) {
    out.message = path + ": holds no reference line";
    return out;
  }
  out.ok = true;
  return out;
}

// A read failure passes the file reader's message through unchanged with ok false.
ReferenceList readReferenceList(const std::string& path) {
  const FileBytes file = readWholeFile(path);
  if (!file.ok) {
    ReferenceList out;
    out.message = file.message;
    return out;
  }
  return parseReferenceList(file.bytes, path);
}

// Distinct channels are found by exact equality, and up to three polynomial terms are fitted. With
// one distinct channel the slope is simply E/ch of the first peak. With no peaks terms is 0, and
// short-circuiting keeps peaks.front() from being reached.
EnergySlope::EnergySlope(const std::vector<PeakLine>& peaks) {
  std::vector<double> channels;
  for (const auto& p : peaks) {
    if (std::find(channels.begin(), channels.end(), p.channel) == channels.end()) channels.push_back(p.channel);
  }
  const std::size_t terms = std::min<std::size_t>(channels.size(), 3);
  if (terms == 1 && peaks.front().channel > 0) {
    c1_ = peaks.front().energy / peaks.front().channel;
    return;
  }
  // Also covers one distinct channel at or below 0; the slope then stays 0.
  if (terms < 2) return;
  // Least squares of E = a0 + a1·x + a2·x² with x in thousands of channels, for a well-conditioned system.
  std::vector<std::vector<double>> a(terms, std::vector<double>(terms, 0.0));
  std::vector<double> b(terms, 0.0);
  for (const auto& p : peaks) {
    // Every peak enters the sums, so repeated channels weigh more. Example: peaks on E = 0.5·ch
    // give x = ch/1000 and E = 500·x, so a1 = 500.
    const double x = p.channel / 1000.0;
    double pi = 1.0;
    for (std::size_t i = 0; i < terms; ++i, pi *= x) {
      double pj = 1.0;
      for (std::size_t j = 0; j < terms; ++j, pj *= x) a[i][j] += pi * pj;
      b[i] += pi * p.energy;
    }
  }
  std::vector<double> x;
  if (!solve(a, b, x)) return;
  // Converts the coefficients back to per-channel units: a1 = 500 gives c1 = 0.5 keV/ch, and a2 is
  // divided by 1000² for the same reason.
  c1_ = x[1] / 1000.0;
  c2_ = terms == 3 ? x[2] / 1.0e6 : 0.0;
}

// The derivative of a0 + c1·ch + c2·ch². Example: c1 = 0.5, c2 = 1e-7, ch = 2000 gives 0.5 +
// 0.0004 = 0.5004 keV/ch. It is 0 everywhere when the constructor could not fit.
double EnergySlope::at(double channel) const {
  return c1_ + 2.0 * c2_ * channel;
}

// The header starts with '#', so parseReferenceList skips it. Every peak gets flag 1 and dE =
// |channelError × slope|; for example, 0.2 ch at 0.5 keV/ch gives 0.100 keV.
std::string referenceListOf(const PeakReport& report) {
  const EnergySlope slope(report.peaks);
  std::string out = "# energy(keV) dE(keV) area dA flag";
  if (report.header.fileName) out += "  (" + *report.header.fileName + ")";
  if (report.header.liveTime) out += "  live time " + format("%.2f", *report.header.liveTime) + " s";
  out += "\n";
  for (const auto& p : report.peaks) {
    char line[160];
    std::snprintf(line, sizeof line, "%10.3f %7.3f %12.2f %10.2f 1\n", p.energy,
                  std::fabs(p.channelError * slope.at(p.channel)), p.area, p.areaError);
    out += line;
  }
  return out;
}

// Any value other than High maps to "small".
const char* groupName(LineGroup g) {
  return g == LineGroup::High ? "high" : "small";
}

const char* resultName(LineResult r) {
  switch (r) {
    case LineResult::Matched:
      return "matched";
    case LineResult::Missed:
      return "missed";
    case LineResult::LeftOut:
      return "left out";
  }
  // Reached only for values outside the three enumerators.
  return "";
}

Validation validatePeaks(const PeakReport& report, const std::vector<ReferenceLine>& reference,
                         const ValidationOptions& options) {
  Validation v;
  v.options = options;
  const double f = options.factor;
  // A stable sort, so lines of equal energy keep their list order and v.lines follows reference
  // energy order.
  std::vector<ReferenceLine> sorted = reference;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const ReferenceLine& a, const ReferenceLine& b) { return a.energy < b.energy; });
  for (const auto& r : sorted) {
    LineScore s;
    s.reference = r;
    s.expectedArea = f * r.area;
    s.expectedAreaError = f * r.areaError;
    // Example: A = 10000, dA = 500, f = 0.25 gives √0.25 × 20 = 10, which is High at the default
    // threshold of 10 because the test is >=. With dA = 0 the significance is infinite, so the
    // line is High.
    s.expectedSignificance = r.areaError > 0 ? std::sqrt(f) * r.area / r.areaError : INFINITY;
    s.group = s.expectedSignificance >= options.significance ? LineGroup::High : LineGroup::Small;
    // Left-out lines still take part in matching and keep their peak and z. They stay LeftOut, but
    // the peak they take is no longer a false peak.
    s.result = r.scored ? LineResult::Missed : LineResult::LeftOut;
    v.lines.push_back(s);
  }

  // Candidate pairs within their windows.
  const EnergySlope slope(report.peaks);
  struct Pair {
    std::size_t line, peak;
    double difference, window;
  };
  std::vector<Pair> pairs;
  for (std::size_t i = 0; i < v.lines.size(); ++i) {
    const ReferenceLine& r = v.lines[i].reference;
    for (std::size_t k = 0; k < report.peaks.size(); ++k) {
      const PeakLine& p = report.peaks[k];
      const double perChannel = std::fabs(slope.at(p.channel));
      const double combined = std::hypot(p.channelError * perChannel, r.energyError);
      // Example: channelError 0.1 ch at 0.5 keV/ch is 0.05 keV, and with energyError 0.12 the
      // hypot is 0.13, so 3σ = 0.39 keV. FWHM 4 ch gives 0.5·4·0.5 = 1.0 keV, so the window is 1.0
      // keV.
      const double window = std::max(options.sigmas * combined, options.fwhmWindow * p.fwhm * perChannel);
      const double difference = p.energy - r.energy;
      // The boundary is inclusive: a difference exactly equal to the window still counts.
      if (std::fabs(difference) <= window) pairs.push_back({i, k, difference, window});
    }
  }
  // Being stable, ties keep their order of line energy first, then report peak order.
  std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
    return std::fabs(a.difference) / a.window < std::fabs(b.difference) / b.window;
  });
  std::vector<bool> lineTaken(v.lines.size(), false), peakTaken(report.peaks.size(), false);
  // Greedy assignment: a pair is skipped once either its line or its peak was taken by a
  // better-ranked pair.
  for (const Pair& pair : pairs) {
    if (lineTaken[pair.line] || peakTaken[pair.peak]) continue;
    lineTaken[pair.line] = peakTaken[pair.peak] = true;
    LineScore& s = v.lines[pair.line];
    const PeakLine& p = report.peaks[pair.peak];
    s.peak = p;
    s.energyDifference = pair.difference;
    s.window = pair.window;
    const double spread = std::hypot(p.areaError, s.expectedAreaError);
    // Example: A = 2600 against expected 2500, with dA = 60 and F·dA = 80, gives spread 100 and z
    // = 1.0. A zero spread gives z = 0.
    s.z = spread > 0 ? (p.area - s.expectedArea) / spread : 0.0;
    if (s.reference.scored) s.result = LineResult::Matched;
  }
  // False peaks are listed in report order.
  for (std::size_t k = 0; k < report.peaks.size(); ++k) {
    if (!peakTaken[k]) v.falsePeaks.push_back(report.peaks[k]);
  }

  // Only scored lines are counted, each in its own group and again in total.
  for (const LineScore& s : v.lines) {
    if (!s.reference.scored) continue;
    GroupScore& g = s.group == LineGroup::High ? v.high : v.small;
    ++g.lines;
    ++v.total.lines;
    if (s.result == LineResult::Matched) {
      addMatch(g, s.z);
      addMatch(v.total, s.z);
    } else {
      ++g.missed;
      ++v.total.missed;
    }
  }
  // Turns the z sums into means; groups without matches keep 0.
  for (GroupScore* g : {&v.high, &v.small, &v.total}) {
    if (g->matched > 0) g->meanZ /= g->matched;
  }
  return v;
}

// Each row prints the reference part, then the peak columns or blank padding, then the result.
// Rows longer than the 256-byte buffer are truncated.
std::string validationText(const Validation& v, const std::string& reportPath, const std::string& referencePath) {
  std::string out;
  char line[256];
  int leftOut = 0;
  for (const auto& s : v.lines) leftOut += s.reference.scored ? 0 : 1;
  out += "Report:     " + reportPath + "\n";
  out += "Reference:  " + referencePath + " (" + std::to_string(v.lines.size()) + " lines, " + std::to_string(leftOut) +
         " left out)\n";
  std::snprintf(line, sizeof line,
                "Factor:     %.6g (reference areas times this); match within %.3g combined sigma or %.3g FWHM;\n"
                "            high significance from %.3g (expected area / expected uncertainty)\n\n",
                v.options.factor, v.options.sigmas, v.options.fwhmWindow, v.options.significance);
  out += line;
  out += "   E ref    F*A ref        +-  group   peak     E rep      A rep        +-   dE(keV)        z  result\n";
  for (const auto& s : v.lines) {
    std::snprintf(line, sizeof line, "%8.2f %10.1f %9.1f  %-5s ", s.reference.energy, s.expectedArea,
                  s.expectedAreaError, groupName(s.group));
    out += line;
    if (s.peak) {
      std::snprintf(line, sizeof line, "%6d %9.2f %10.1f %9.1f %9.3f %8.2f  ", s.peak->number, s.peak->energy,
                    s.peak->area, s.peak->areaError, s.energyDifference, s.z);
      out += line;
    } else {
      out += std::string(65, ' ');
    }
    out += resultName(s.result);
    out += "\n";
  }
  if (!v.falsePeaks.empty()) {
    out += "\nFalse peaks (no reference line):\n";
    for (const auto& p : v.falsePeaks) {
      std::snprintf(line, sizeof line, "%6d %9.2f keV %10.1f +- %.1f\n", p.number, p.energy, p.area, p.areaError);
      out += line;
    }
  }
  out += "\nSummary        lines  matched  missed  |z|>2  |z|>3   mean z   chi^2   chi^2/n\n";
  const std::pair<const char*, const GroupScore*> groups[] = {
      {"high", &v.high}, {"small", &v.small}, {"total", &v.total}};
  for (const auto& [name, g] : groups) {
    std::snprintf(line, sizeof line, "%-13s %6d %8d %7d %6d %6d %8.2f %7.2f %9.2f\n", name, g->lines, g->matched,
                  g->missed, g->beyond2, g->beyond3, g->meanZ, g->chiSquare, g->reducedChiSquare());
    out += line;
  }
  // The count goes through a double so the shared one-double formatter can print it.
  out += "false peaks  " + format("%7.0f", static_cast<double>(v.falsePeaks.size())) + "\n";
  return out;
}

namespace {

// Writes a subset of the peak's columns, the same shape for matched and false peaks.
void writePeak(JsonWriter& j, const PeakLine& p) {
  j.beginObject()
      .field("number", p.number)
      .field("energy", p.energy)
      .field("channel", p.channel)
      .field("area", p.area)
      .field("areaError", p.areaError)
      .field("fwhm", p.fwhm)
      .endObject();
}

// reducedChiSquare is computed at write time, so it is 0 for a group without matches.
void writeGroup(JsonWriter& j, const char* name, const GroupScore& g) {
  j.key(name)
      .beginObject()
      .field("lines", g.lines)
      .field("matched", g.matched)
      .field("missed", g.missed)
      .field("beyond2", g.beyond2)
      .field("beyond3", g.beyond3)
      .field("meanZ", g.meanZ)
      .field("chiSquare", g.chiSquare)
      .field("reducedChiSquare", g.reducedChiSquare())
      .endObject();
}

}  // namespace

// Keys and nesting follow the JsonWriter's begin/end calls, and every begin here has its matching
// end.
std::string validationJson(const Validation& v, const std::string& reportPath, const std::string& referencePath) {
  JsonWriter j;
  j.beginObject().field("report", reportPath).field("reference", referencePath);
  j.key("options")
      .beginObject()
      .field("factor", v.options.factor)
      .field("sigmas", v.options.sigmas)
      .field("fwhmWindow", v.options.fwhmWindow)
      .field("significance", v.options.significance)
      .endObject();
  j.key("lines").beginArray();
  for (const auto& s : v.lines) {
    j.beginObject()
        .field("energy", s.reference.energy)
        .field("energyError", s.reference.energyError)
        .field("area", s.reference.area)
        .field("areaError", s.reference.areaError)
        .field("scored", s.reference.scored)
        .field("listLine", s.reference.lineNumber)
        .field("expectedArea", s.expectedArea)
        .field("expectedAreaError", s.expectedAreaError)
        .field("expectedSignificance", s.expectedSignificance)
        .field("group", groupName(s.group))
        .field("result", resultName(s.result));
    j.key("peak");
    if (s.peak) {
      writePeak(j, *s.peak);
      // These three fields go into the line object after the peak object has closed, not inside
      // it.
      j.field("energyDifference", s.energyDifference).field("window", s.window).field("z", s.z);
    } else {
      // An unmatched line gets null for the peak and for all three match values, so every line
      // object has the same keys.
      j.null().key("energyDifference").null().key("window").null().key("z").null();
    }
    j.endObject();
  }
  j.endArray();
  j.key("falsePeaks").beginArray();
  for (const auto& p : v.falsePeaks) writePeak(j, p);
  j.endArray();
  j.key("summary").beginObject();
  writeGroup(j, "high", v.high);
  writeGroup(j, "small", v.small);
  writeGroup(j, "total", v.total);
  // The false-peak count is written inside the summary object, next to the three groups.
  j.field("falsePeaks", static_cast<int>(v.falsePeaks.size())).endObject();
  j.endObject();
  return j.text();
}

}  // namespace orvane::tools
