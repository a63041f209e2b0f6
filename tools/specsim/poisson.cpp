/*
 * Draws Poisson counts that can be repeated from a seed, using a 64-bit Mersenne Twister.
 * samplePoisson chooses inversion for small means and transformed rejection for the rest, and both
 * take their uniforms from uniform01. sampleCounts seeds one engine and draws the channels in
 * order, so the same seed and expected vector always give the same counts. roundCounts gives a
 * noise-free spectrum without touching any engine.
 */
#include "tools/specsim/poisson.h"

#include <cmath>
#include <limits>

namespace orvane::specsim {

namespace {

// Means below this value use inversion: 9.99 goes to inversion, while 10 goes to rejection.
constexpr double kInversionLimit = 10.0;

// ln(k!) from a table for small k and Stirling's series above (error below 1e-15 relative for k ≥ 10).
double logFactorial(std::int64_t k) {
  static constexpr double kTable[10] = {0.0,
                                        0.0,
                                        0.69314718055994530942,
                                        1.79175946922805500081,
                                        3.17805383034794561965,
                                        4.78749174278204599425,
                                        6.57925121201010099506,
                                        8.52516136106541430017,
                                        10.60460290274525022842,
                                        12.80182748008146961121};
  // k from 0 to 9 comes straight from the table. The rejection path only calls this after
  // rejecting negative values.
  if (k < 10) return kTable[k];
  const double x = static_cast<double>(k) + 1.0;  // ln Γ(x) with x = k + 1
  const double r = 1.0 / (x * x);
  return (x - 0.5) * std::log(x) - x + 0.91893853320467274178 +
         (1.0 / x) * (1.0 / 12.0 - r * (1.0 / 360.0 - r * (1.0 / 1260.0 - r * (1.0 / 1680.0))));
}

std::int64_t poissonByInversion(double mean, std::mt19937_64& rng) {
  const double u = uniform01(rng);
  // Starts at P(0) = e^−mean and adds P(k) = P(k−1)·mean/k. For example, with mean 2 and u = 0.5:
  // the cdf is 0.135 at k=0, 0.406 at k=1 and 0.677 at k=2, so the result is 2.
  double p = std::exp(-mean);
  double cdf = p;
  std::int64_t k = 0;
  // The probabilities shrink fast beyond the mean; when they vanish in rounding the search stops there.
  while (u > cdf && p > 0.0) {
    ++k;
    p *= mean / static_cast<double>(k);
    cdf += p;
  }
  return k;
}

// W. Hörmann, "The transformed rejection method for generating Poisson random variables",
// Insurance: Mathematics and Economics 12 (1993) 39–45.
std::int64_t poissonByTransformedRejection(double mean, std::mt19937_64& rng) {
  const double sqrtMean = std::sqrt(mean);
  const double logMean = std::log(mean);
  const double b = 0.931 + 2.53 * sqrtMean;
  const double a = -0.059 + 0.02483 * b;
  const double invAlpha = 1.1239 + 1.1328 / (b - 3.4);
  const double vr = 0.9277 - 3.6224 / (b - 2.0);
  for (;;) {
    const double u = uniform01(rng) - 0.5;
    const double v = uniform01(rng);
    const double us = 0.5 - std::fabs(u);
    const double kReal = std::floor((2.0 * a / us + b) * u + mean + 0.43);
    // Fast acceptance for the central region, without computing any logarithms.
    if (us >= 0.07 && v <= vr) return static_cast<std::int64_t>(kReal);
    if (kReal < 0.0 || (us < 0.013 && v > us)) continue;
    if (kReal > 9.0e15) continue;  // far beyond any accepted value; keeps the conversion below defined
    const auto k = static_cast<std::int64_t>(kReal);
    // Full test: accepts k when the log of the scaled hat value lies below the log Poisson
    // probability of k.
    if (std::log(v) + std::log(invAlpha) - std::log(a / (us * us) + b) <= -mean + kReal * logMean - logFactorial(k)) {
      return k;
    }
  }
}

}  // namespace

double uniform01(std::mt19937_64& rng) {
  // Shifting 64 bits right by 11 leaves 53 bits, and scaling by 2^−53 gives a multiple of 2^−53 in
  // [0, 1), never 1.
  return static_cast<double>(rng() >> 11) * 0x1.0p-53;
}

std::int64_t samplePoisson(double mean, std::mt19937_64& rng) {
  // Zero, negative and NaN means all give 0 counts without using the engine.
  if (!(mean > 0.0)) return 0;
  if (mean < kInversionLimit) return poissonByInversion(mean, rng);
  return poissonByTransformedRejection(mean, rng);
}

std::vector<std::int32_t> sampleCounts(const std::vector<double>& expected, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<std::int32_t> counts;
  counts.reserve(expected.size());
  // Draws above the int32 maximum are clamped to it instead of wrapping.
  constexpr auto kMax = static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max());
  for (double mean : expected) {
    const std::int64_t k = samplePoisson(mean, rng);
    counts.push_back(static_cast<std::int32_t>(k < kMax ? k : kMax));
  }
  return counts;
}

std::vector<std::int32_t> roundCounts(const std::vector<double>& expected) {
  std::vector<std::int32_t> counts;
  counts.reserve(expected.size());
  // nearbyint rounds ties to even in the default rounding mode, so 2.5 becomes 2. Non-positive and
  // NaN means give 0.
  for (double mean : expected) counts.push_back(mean > 0.0 ? static_cast<std::int32_t>(std::nearbyint(mean)) : 0);
  return counts;
}

}  // namespace orvane::specsim
