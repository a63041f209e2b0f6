#include "tools/specsim/poisson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace orvane::specsim {
namespace {

struct Moments {
  double mean;
  double variance;
};

Moments drawMoments(double mean, int n, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  double sum = 0.0;
  double sumSquares = 0.0;
  for (int i = 0; i < n; ++i) {
    const auto k = static_cast<double>(samplePoisson(mean, rng));
    sum += k;
    sumSquares += k * k;
  }
  const double m = sum / n;
  return {m, (sumSquares - n * m * m) / (n - 1)};
}

TEST(Poisson, MeanAndVarianceMatchTheMean) {
  // Both draw methods (inversion below 10, transformed rejection above) and a large mean. Bounds are six standard
  // errors; the seed is fixed, so the outcome does not vary between runs.
  const int n = 200000;
  for (double mean : {0.5, 20.0, 1.0e5}) {
    const Moments m = drawMoments(mean, n, 20260101);
    const double meanError = std::sqrt(mean / n);
    const double varianceError = std::sqrt((mean + 2.0 * mean * mean) / n);
    EXPECT_NEAR(m.mean, mean, 6.0 * meanError) << "mean " << mean;
    EXPECT_NEAR(m.variance, mean, 6.0 * varianceError) << "mean " << mean;
  }
}

// Frequencies of the values against the probability function; catches a sampler whose first two moments are right
// but whose shape is not.
void expectShape(double mean, int n, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::map<std::int64_t, int> seen;
  for (int i = 0; i < n; ++i) ++seen[samplePoisson(mean, rng)];
  for (std::int64_t k = 0; k < static_cast<std::int64_t>(3 * mean + 10); ++k) {
    const double p =
        std::exp(-mean + static_cast<double>(k) * std::log(mean) - std::lgamma(static_cast<double>(k) + 1));
    const double expected = p * n;
    if (expected < 50.0) continue;
    const double error = std::sqrt(expected * (1.0 - p));
    EXPECT_NEAR(seen[k], expected, 6.0 * error) << "mean " << mean << ", value " << k;
  }
}

TEST(Poisson, FrequenciesFollowTheDistribution) {
  expectShape(0.5, 200000, 7);
  expectShape(9.5, 200000, 8);   // last mean drawn by inversion
  expectShape(10.0, 200000, 9);  // first mean drawn by rejection
  expectShape(20.0, 200000, 10);
}

TEST(Poisson, ZeroAndNegativeMeansGiveZero) {
  std::mt19937_64 rng(1);
  EXPECT_EQ(samplePoisson(0.0, rng), 0);
  EXPECT_EQ(samplePoisson(-3.0, rng), 0);
  EXPECT_EQ(samplePoisson(std::nan(""), rng), 0);
}

TEST(Poisson, UniformStaysBelowOne) {
  std::mt19937_64 rng(3);
  for (int i = 0; i < 100000; ++i) {
    const double u = uniform01(rng);
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
  }
}

TEST(Poisson, SameSeedSameCountsOtherSeedOtherCounts) {
  const std::vector<double> expected(2000, 35.0);
  const auto a = sampleCounts(expected, 42);
  EXPECT_EQ(a, sampleCounts(expected, 42));
  EXPECT_NE(a, sampleCounts(expected, 43));
}

TEST(Poisson, FirstDrawsOfAFixedSeedStayTheSame) {
  // The generator is std::mt19937_64 (fully specified) with hand-written uniform and Poisson steps, so these values
  // are the same with every compiler and library. A change here changes the spectrum of every recorded seed.
  const auto counts = sampleCounts({0.5, 3.0, 20.0, 1000.0, 1.0e5, 0.0, 7.0, 1.0e8}, 12345);
  EXPECT_EQ(counts, (std::vector<std::int32_t>{0, 2, 23, 1007, 99973, 0, 1, 100003320}));
  std::mt19937_64 rng(12345);
  EXPECT_DOUBLE_EQ(uniform01(rng), 0.35762972288842587);
}

TEST(Poisson, RoundingGivesNearestCounts) {
  EXPECT_EQ(roundCounts({0.0, 0.49, 0.51, 2.5, 3.5, 1234.4}), (std::vector<std::int32_t>{0, 0, 1, 2, 4, 1234}));
}

}  // namespace
}  // namespace orvane::specsim
