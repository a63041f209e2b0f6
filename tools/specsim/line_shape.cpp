/*
 * Computes the expected counts of a synthetic photopeak: a Gaussian with an optional exponential
 * tail on its low side plus an optional smoothed step below it. widthParameter turns the FWHM into
 * the Gaussian's w, unitShapeArea gives the area of the shape at height 1, and peakHeight divides
 * the wanted area by it. peakCountsBetween and stepCountsBetween scale closed-form integrals by
 * that height over a channel interval, so the counts of adjacent channels add up exactly.
 */
#include "tools/specsim/line_shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvane::specsim {

namespace {

// erf(v) − erf(u) for u ≤ v, taken from the tails where both arguments lie on one side so that far from the centre
// the difference does not vanish in rounding.
double erfDifference(double u, double v) {
  if (u >= 0.0) return std::erfc(u) - std::erfc(v);
  if (v <= 0.0) return std::erfc(-v) - std::erfc(-u);
  return std::erf(v) - std::erf(u);
}

// ∫ exp(−k²·d²) dd over [a, b].
double gaussianIntegral(double k, double a, double b) {
  if (b <= a) return 0.0;
  // ∫ exp(−k²d²) dd = √π/(2k)·(erf(k·b) − erf(k·a)).
  return std::sqrt(std::numbers::pi) / (2.0 * k) * erfDifference(k * a, k * b);
}

// Antiderivative of erfc(k·d)/2.
double halfErfcAntiderivative(double k, double d) {
  return 0.5 * (d * std::erfc(k * d) - std::exp(-k * k * d * d) / (k * std::sqrt(std::numbers::pi)));
}

}  // namespace

// For FWHM 3 channels, w = 2.773 / 9 ≈ 0.308.
double widthParameter(double fwhm) {
  return kWidthConstant / (fwhm * fwhm);
}

double unitShapeArea(double w, double tail) {
  const double k = std::sqrt(w);
  if (tail <= 0.0) return std::sqrt(std::numbers::pi / w);
  // The Gaussian over d ≥ −T gives √(π/w)·erfc(−k·T)/2; the exponential over d < −T integrates to
  // exp(−w·T²)/(2·w·T).
  const double gaussianPart = std::sqrt(std::numbers::pi / w) * 0.5 * std::erfc(-k * tail);
  const double tailPart = std::exp(-w * tail * tail) / (2.0 * w * tail);
  return gaussianPart + tailPart;
}

double peakHeight(const Peak& peak) {
  return peak.area / unitShapeArea(widthParameter(peak.fwhm), peak.tail);
}

double peakCountsBetween(const Peak& peak, double lo, double hi) {
  if (hi <= lo) return 0.0;
  const double w = widthParameter(peak.fwhm);
  const double k = std::sqrt(w);
  const double height = peakHeight(peak);
  const double a = lo - peak.channel;
  const double b = hi - peak.channel;
  if (peak.tail <= 0.0) return height * gaussianIntegral(k, a, b);

  const double t = peak.tail;
  double sum = 0.0;
  // [a, b] is split at d = −T: the Gaussian applies above it and the exponential tail below.
  if (b > -t) sum += gaussianIntegral(k, std::max(a, -t), b);
  if (a < -t) {
    // ∫ exp(w·T·(2d + T)) dd = exp(w·T·(2d + T)) / (2·w·T)
    const double upper = std::min(b, -t);
    const double rate = 2.0 * w * t;
    sum += (std::exp(w * t * (2.0 * upper + t)) - std::exp(w * t * (2.0 * a + t))) / rate;
  }
  return height * sum;
}

double stepCountsBetween(const Peak& peak, double lo, double hi) {
  if (peak.step <= 0.0 || hi <= lo) return 0.0;
  const double k = std::sqrt(widthParameter(peak.fwhm));
  return smoothShelfBetween(peak.step * peakHeight(peak), peak.channel, k, lo, hi);
}

double smoothShelfBetween(double level, double edge, double k, double lo, double hi) {
  if (hi <= lo || level == 0.0) return 0.0;
  const double value = halfErfcAntiderivative(k, hi - edge) - halfErfcAntiderivative(k, lo - edge);
  // The integrand is never negative, so the clamp only removes a negative result left by rounding.
  return level * std::max(value, 0.0);
}

}  // namespace orvane::specsim
