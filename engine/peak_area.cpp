/*
 * Computes net peak areas, their derivatives and their errors for a Gaussian peak that may carry
 * an exponential low-energy tail. The tail's Gaussian part needs the standard normal distribution,
 * which is built from the regularised incomplete gamma functions of order 1/2. lowerGammaP and
 * upperGammaQ choose between a series and a continued fraction by whether z lies below a + 1. On
 * non-convergence each prints an error to the console and keeps its partial value.
 */
#include "engine/peak_area.h"

#include <cmath>

namespace orvane::engine {
namespace {

constexpr int kMaxTerms = 20;
constexpr double kTolerance = 1e-5;
constexpr double kLnGammaHalf = 0.5723649;  // ln Γ(1/2), the only order the normal distribution needs
constexpr double kTiny = 1e-30;

// Only an argument of exactly 0.5 takes the stored constant; every other order goes to
// std::lgamma.
double lnGamma(double a) { return a == 0.5 ? kLnGammaHalf : std::lgamma(a); }

double seriesP(double a, double z, TextOut& console) {
  if (z <= 0.0) return 0.0;
  double ap = a;
  double term = 1.0 / a;
  double sum = term;
  bool converged = false;
  for (int n = 1; n <= kMaxTerms; ++n) {
    ap += 1.0;
    term *= z / ap;
    sum += term;
    if (std::fabs(term) < std::fabs(sum) * kTolerance) {
      converged = true;
      break;
    }
  }
  if (!converged) console.printf("error : not convergent in p_gamma.\r\n");
  // The loop sums the series without its prefactor exp(-z) z^a / Γ(a), which is applied once here
  // to give P.
  return sum * std::exp(-z + a * std::log(z) - lnGamma(a));
}

double continuedFractionQ(double a, double z, TextOut& console) {
  // Modified Lentz evaluation: kTiny stands in for any denominator that comes near zero, so no
  // step divides by zero.
  double b = z + 1.0 - a;
  double c = 1.0 / kTiny;
  double d = 1.0 / b;
  double h = d;
  bool converged = false;
  for (int i = 1; i <= kMaxTerms; ++i) {
    const double an = -i * (i - a);
    b += 2.0;
    d = an * d + b;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = b + an / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1.0 / d;
    const double step = d * c;
    h *= step;
    if (std::fabs(step - 1.0) < kTolerance) {
      converged = true;
      break;
    }
  }
  if (!converged) console.printf("error : not convergent in q_gamma.\r\n");
  return std::exp(-z + a * std::log(z) - lnGamma(a)) * h;
}

}  // namespace

double lowerGammaP(double a, double z, TextOut& console) {
  if (z < a + 1.0) return seriesP(a, z, console);
  return 1.0 - continuedFractionQ(a, z, console);
}

double upperGammaQ(double a, double z, TextOut& console) {
  if (z >= a + 1.0) return continuedFractionQ(a, z, console);
  return 1.0 - seriesP(a, z, console);
}

double normalDistribution(double x, TextOut& console) {
  if (x >= 4.0) return 1.0;
  const double z = x * x / 2.0;
  // P(1/2, x²/2) is the normal mass between -x and x, so Φ(x) = (1 + P)/2; for x = 0, z = 0, P = 0
  // and Φ = 0.5.
  if (x >= 0.0) return (1.0 + lowerGammaP(0.5, z, console)) / 2.0;
  return upperGammaQ(0.5, z, console) / 2.0;
}

double peakArea(double amplitude, double w, bool tail, double t, TextOut& console) {
  // 1.77245 is sqrt(pi), since exp(-w d²) integrates to sqrt(pi / w).
  const double gaussian = 1.77245 / std::sqrt(w);
  if (!tail) return amplitude * gaussian;
  // The tail term divides by t, so t must be nonzero here.
  const double phi = normalDistribution(std::sqrt(2.0 * w) * t, console);
  return amplitude * (gaussian * phi + std::exp(-w * t * t) / (2.0 * w * t));
}

AreaGradient areaGradient(double amplitude, double w, bool tail, double t, TextOut& console) {
  AreaGradient g;
  const double gaussian = 1.77245 / std::sqrt(w);
  if (!tail) {
    g.amplitude = gaussian;
    g.width = -amplitude * gaussian / (2.0 * w);
    return g;
  }
  // f(w, T) = sqrt(pi / w) N(sqrt(2w) T) + exp(-w T^2) / (2 w T). The Gaussian's density term of df/dT cancels
  // the first part of the tail term's derivative, and that of df/dw the second.
  const double phi = normalDistribution(std::sqrt(2.0 * w) * t, console);
  const double edge = std::exp(-w * t * t);
  g.amplitude = gaussian * phi + edge / (2.0 * w * t);
  g.width = amplitude * (-gaussian * phi / (2.0 * w) - edge / (2.0 * w * w * t));
  g.tailDistance = amplitude * (-edge / (2.0 * w * t * t));
  return g;
}

AreaError areaError(double w, double widthError, double areaVariance) {
  AreaError e;
  // 1.665 is 2 sqrt(ln 2), the FWHM of exp(-w d²); for example, w = 0.2773 gives 1.665 / 0.5266 =
  // 3.16 channels.
  e.fwhm = 1.665 / std::sqrt(std::fabs(w));
  e.fwhmError = widthError / std::fabs(w) * e.fwhm;
  // Taking the magnitude first means a negative variance yields a real number rather than NaN.
  e.areaError = std::sqrt(std::fabs(areaVariance));
  return e;
}

}  // namespace orvane::engine
