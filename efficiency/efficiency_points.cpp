/*
 * Turns a parsed peak report into efficiency calibration points. reportPeaks narrows the report's
 * peak lines to single-precision peaks, keeping one entry per peak number, and computePoints takes
 * that list with a request. It first decays the certified activity to the measurement time, then
 * pairs each sufficiently probable reference line with every nearby peak and turns each usable
 * pair into a DataPoint, recording why the others were dropped. pointRow turns a finished point
 * into the grid's four texts.
 */
#include "efficiency/efficiency_points.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "common/picture_format.h"

namespace orvane::efficiency {
namespace {

// Rounds to exactly `decimals` places, e.g. fixed(661.657, 2) gives "661.66" and a 0 gives a whole
// number.
std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Right-aligns within `width`: padLeft("12.50", 8) gives "   12.50"; text already that long or
// longer comes back unchanged.
std::string padLeft(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// NaN fails both tests and infinity fails the first, so only real numbers above 0 pass.
bool finitePositive(double value) {
  return std::isfinite(value) && value > 0.0;
}

}  // namespace

std::vector<ReportPeak> reportPeaks(const PeakReport& report) {
  std::vector<ReportPeak> peaks;
  peaks.reserve(report.peaks.size());
  for (const PeakLine& line : report.peaks) {
    ReportPeak p;
    p.number = line.number;
    p.energy = static_cast<float>(line.energy);
    // Rate and rate error are copied only when present, so a "---" in the report stays an absent
    // value rather than becoming 0.
    if (line.rate) p.rate = static_cast<float>(*line.rate);
    if (line.rateError) p.rateError = static_cast<float>(*line.rateError);
    peaks.push_back(p);
  }
  // By rising number; of lines with the same number the last one stands (stable sort keeps report order).
  std::stable_sort(peaks.begin(), peaks.end(),
                   [](const ReportPeak& a, const ReportPeak& b) { return a.number < b.number; });
  // After the stable sort, equal numbers sit together in report order, so overwriting the back
  // keeps the last one: numbers 3, 1, 3 sort to 1, 3(first), 3(second) and leave 1 and the second
  // 3.
  std::vector<ReportPeak> unique;
  unique.reserve(peaks.size());
  for (const ReportPeak& p : peaks) {
    if (!unique.empty() && unique.back().number == p.number) {
      unique.back() = p;
    } else {
      unique.push_back(p);
    }
  }
  return unique;
}

PointsOutcome computePoints(const std::vector<ReportPeak>& peaks, const PointsRequest& request) {
  PointsOutcome out;
  const Certificate& c = request.certificate;
  if (!finitePositive(c.activity)) {
    out.message = "The certified activity is not a number above 0 Bq.";
    return out;
  }
  // Written as a negated test so that NaN is refused along with negative values.
  if (!(std::isfinite(c.activityError) && c.activityError >= 0.0)) {
    out.message = "The activity error is not a number of 0 Bq or more.";
    return out;
  }
  if (!finitePositive(request.halfLifeSeconds)) {
    out.message = "The half-life of the standard nuclide in the nuclide database is not above 0 s.";
    return out;
  }
  // Negative when measured before the calibration date, which makes the exponent positive and the
  // factor above 1.
  out.elapsedSeconds = secondsBetween(c.date, request.measured);
  // One half-life elapsed gives exp(-ln2) = 0.5, two give 0.25.
  out.decayFactor = std::exp(-std::numbers::ln2 * static_cast<double>(out.elapsedSeconds) / request.halfLifeSeconds);
  // Many half-lives after the date underflow the factor to 0, and many before it overflow it to
  // infinity; the message picks "too large" only for a factor above 0, and gives the distance
  // rounded to whole half-lives.
  if (!finitePositive(out.decayFactor)) {
    out.message =
        "The decay factor from the calibration date (" + toDisplayText(c.date) + ") to the measurement (" +
        toDisplayText(request.measured) + ") is " + (out.decayFactor > 0.0 ? "too large" : "0") + ": the times are " +
        fixed(std::fabs(static_cast<double>(out.elapsedSeconds)) / request.halfLifeSeconds, 0) + " half-lives apart.";
    return out;
  }
  out.activity = out.decayFactor * c.activity;
  // Both values are scaled by the same factor, so the relative activity error equals the
  // certificate's.
  out.activityError = out.decayFactor * c.activityError;
  if (!finitePositive(out.activity)) {
    out.message = "The activity at the measurement is not above 0 Bq.";
    return out;
  }
  const double relativeActivityError = out.activityError / out.activity;

  for (const nuclides::ReferenceLine& line : request.lines) {
    // The negated comparison also skips a NaN probability; linesUsed counts every line past the
    // cutoff, whether or not a peak matches it.
    if (!(line.probability > request.cutoff)) continue;
    ++out.linesUsed;
    // Every peak inside the tolerance matches, so one line can give several points and one peak
    // can serve several lines.
    for (const ReportPeak& peak : peaks) {
      if (!(std::fabs(static_cast<double>(line.energy) - static_cast<double>(peak.energy)) <
            static_cast<double>(request.tolerance))) {
        continue;
      }
      const std::string match = "line " + fixed(line.energy, 2) + " keV, peak " + std::to_string(peak.number) + " at " +
                                fixed(peak.energy, 2) + " keV: ";
      if (!peak.rate || !peak.rateError) {
        out.skipped.push_back(match + "the report gives no count rate");
        continue;
      }
      const double rate = *peak.rate, rateError = *peak.rateError;
      if (!finitePositive(rate)) {
        out.skipped.push_back(match + "the count rate is not above 0");
        continue;
      }
      // Rate 10 cps, probability 85 % and activity 1000 Bq give 10 / 0.85 / 1000 x 100 ≈ 1.176 %.
      const double efficiency = rate / (static_cast<double>(line.probability) / 100.0) / out.activity * 100.0;
      const double relative = rateError / rate;
      // A rate error of 2 % and an activity error of 1.5 % give 100 x sqrt(0.0004 + 0.000225) =
      // 2.5 %.
      const double error = 100.0 * std::sqrt(relative * relative + relativeActivityError * relativeActivityError);
      DataPoint p;
      p.energy = line.energy;
      p.efficiency = static_cast<float>(efficiency);
      p.error = static_cast<float>(error);
      p.probability = line.probability;
      p.label = request.label;
      // Tested after narrowing to float, so a value that overflows or underflows float is skipped
      // here.
      if (!finitePositive(p.efficiency)) {
        out.skipped.push_back(match + "the efficiency is not above 0");
        continue;
      }
      if (!finitePositive(p.error)) {
        out.skipped.push_back(match + "the error of the efficiency is not above 0");
        continue;
      }
      out.points.push_back(p);
    }
  }
  // Set even when no point came out; an empty list is not a refusal.
  out.ok = true;
  return out;
}

PointRow pointRow(const DataPoint& point) {
  return PointRow{padLeft(formatPicture(point.energy, "####0.00"), 8), formatPicture(point.efficiency, "#.000E+##"),
                  formatPicture(point.error, "#.000E+##"), padLeft(formatPicture(point.probability, "###0.00"), 6)};
}

}  // namespace orvane::efficiency
