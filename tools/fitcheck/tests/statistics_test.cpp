/*
 * Tests Sample, which gathers numbers and reports their mean, sample standard deviation, median
 * and a robust standard deviation (1.4826 × the median absolute deviation). Any figure that needs
 * more values than the sample holds comes out as NaN. Also tests percent, which gives part over
 * whole in percent and NaN for a zero whole.
 */
#include "tools/fitcheck/statistics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane::fitcheck {
namespace {

// Builds a Sample by adding the values in the order given.
Sample of(std::initializer_list<double> values) {
  Sample s;
  for (double v : values) s.add(v);
  return s;
}

TEST(Sample, MeanAndSampleStandardDeviation) {
  const Sample s = of({2, 4, 4, 4, 5, 5, 7, 9});
  EXPECT_DOUBLE_EQ(s.mean(), 5.0);
  // The squared deviations from 5 are 9, 1, 1, 1, 0, 0, 4 and 16, which sum to 32, so the variance
  // is 32 / 7. The median 4.5 is the mean of the middle pair, 4 and 5.
  EXPECT_NEAR(s.standardDeviation(), std::sqrt(32.0 / 7.0), 1e-12);  // n − 1 in the denominator
  EXPECT_DOUBLE_EQ(s.median(), 4.5);
}

TEST(Sample, FiguresThatNeedMoreValuesAreNaN) {
  const Sample empty;
  EXPECT_TRUE(std::isnan(empty.mean()));
  EXPECT_TRUE(std::isnan(empty.median()));
  EXPECT_TRUE(std::isnan(empty.standardDeviation()));
  const Sample one = of({3.0});
  EXPECT_DOUBLE_EQ(one.mean(), 3.0);
  EXPECT_DOUBLE_EQ(one.median(), 3.0);
  EXPECT_TRUE(std::isnan(one.standardDeviation()));
  EXPECT_TRUE(std::isnan(one.robustStandardDeviation()));
}

TEST(Sample, RobustStandardDeviationIgnoresAWildValue) {
  const Sample s = of({1, 2, 3, 4, 1000});
  EXPECT_DOUBLE_EQ(s.median(), 3.0);
  EXPECT_DOUBLE_EQ(s.robustStandardDeviation(), 1.4826);  // deviations 2 1 0 1 997: median 1
  EXPECT_GT(s.standardDeviation(), 400.0);
}

TEST(Sample, MedianOfUnsortedValuesAndAddAll) {
  Sample a = of({9, 1, 5});
  EXPECT_DOUBLE_EQ(a.median(), 5.0);
  a.addAll(of({2, 3, 4}));
  EXPECT_EQ(a.count(), 6);
  // After addAll the sample holds 9 1 5 2 3 4, which sorts to 1 2 3 4 5 9, so the median is (3 +
  // 4) / 2.
  EXPECT_DOUBLE_EQ(a.median(), 3.5);
}

TEST(Percent, ShareAndEmptyWhole) {
  EXPECT_DOUBLE_EQ(percent(1, 4), 25.0);
  EXPECT_DOUBLE_EQ(percent(0, 7), 0.0);
  EXPECT_TRUE(std::isnan(percent(0, 0)));
}

}  // namespace
}  // namespace orvane::fitcheck
