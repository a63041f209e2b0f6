// Log heights, the automatic peak marks and the nuclide colouring of the plot.
#include "viewer/display_arrays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvane::viewer {
namespace {

// A flat background with Gaussian peaks (centre, height, sigma).
std::vector<std::int32_t> spectrumWith(int n, double background, std::vector<std::array<double, 3>> peaks) {
  std::vector<std::int32_t> c(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    double v = background;
    for (const auto& p : peaks) v += p[1] * std::exp(-0.5 * std::pow((i - p[0]) / p[2], 2));
    c[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(std::lround(v));
  }
  return c;
}

// The smoothed derivative, for checking a fixture.
struct Slopes {
  const std::vector<std::int32_t>& c;
  double slope(std::size_t i) const { return (c[i + 1] - c[i - 1] + 2.0 * (c[i + 2] - c[i - 2])) / 10.0; }
};

std::vector<int> peakChannels(const std::vector<double>& marks) {
  std::vector<int> out;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    if (marks[i] > peak_mark::kPeakAbove) out.push_back(static_cast<int>(i));
  }
  return out;
}

TEST(LogHeights, TableOfCounts) {
  const std::vector<std::int32_t> counts = {0, -5, 1, 10, 1000000, std::numeric_limits<std::int32_t>::max(), 2};
  const std::vector<std::int32_t> expected = {-15, -15, 0, 200, 1200, 1866, 60};
  EXPECT_EQ(logHeights(counts), expected);
  // The table of small counts gives what the logarithm gives, on both sides of its end.
  std::vector<std::int32_t> range(6000);
  for (std::size_t i = 0; i < range.size(); ++i) range[i] = static_cast<std::int32_t>(i);
  const auto heights = logHeights(range);
  for (std::size_t i = 1; i < range.size(); ++i) {
    ASSERT_EQ(heights[i], static_cast<std::int32_t>(std::nearbyint(200.0 * std::log10(static_cast<double>(i))))) << i;
  }
}

TEST(PeakMarks, ASyntheticPeakWithFlanksAndBackgrounds) {
  const auto counts = spectrumWith(1024, 50.0, {{500.3, 4000.0, 2.0}});
  const auto marks = peakMarks(counts);
  ASSERT_EQ(marks.size(), counts.size());
  const auto peaks = peakChannels(marks);
  ASSERT_EQ(peaks.size(), 1u);
  EXPECT_NEAR(peaks[0], 500, 1);
  EXPECT_NEAR(marks[static_cast<std::size_t>(peaks[0])], 500.3, 0.6);
  const auto p = static_cast<std::size_t>(peaks[0]);
  EXPECT_EQ(marks[p - 1], peak_mark::kLeftFlank);
  EXPECT_EQ(marks[p + 1], peak_mark::kRightFlank);
  // Flank, then as wide a background beyond the valley, on both sides; nothing far away.
  std::size_t leftFlank = p - 1, rightFlank = p + 1;
  while (marks[leftFlank - 1] == peak_mark::kLeftFlank) --leftFlank;
  while (marks[rightFlank + 1] == peak_mark::kRightFlank) ++rightFlank;
  EXPECT_EQ(marks[leftFlank - 1], peak_mark::kLeftBackground);
  EXPECT_EQ(marks[rightFlank + 1], peak_mark::kRightBackground);
  EXPECT_EQ(marks[100], peak_mark::kNone);
  EXPECT_EQ(marks[900], peak_mark::kNone);
}

TEST(PeakMarks, EqualSlopesAtATurnSetNoMark) {
  // At channel 22 the run's turn comes with D(21) = D(22): the interpolation's denominator is 0. No mark is set there
  // (instead of an infinite or undefined one), and every mark is a finite number.
  std::vector<std::int32_t> counts(40, 100);
  const std::int32_t shape[] = {3300, 6500, 300, 1700, 100, 1700, 1700};
  for (std::size_t k = 0; k < std::size(shape); ++k) counts[16 + k] = shape[k];
  const Slopes check{counts};
  ASSERT_EQ(check.slope(21), check.slope(22));
  const auto marks = peakMarks(counts);
  for (std::size_t i = 0; i < marks.size(); ++i) ASSERT_TRUE(std::isfinite(marks[i])) << i;
  EXPECT_LE(marks[22], peak_mark::kPeakAbove);
}

TEST(PeakMarks, APeakNearTheLastChannelStaysInside) {
  // A peak on a background falling to the very end: the right flank walk ends on the last channel.
  const int n = 64;
  auto counts = spectrumWith(n, 0.0, {{52.0, 30000.0, 1.5}});
  for (int i = 0; i < n; ++i) counts[static_cast<std::size_t>(i)] += 200 * (n - i);
  const auto marks = peakMarks(counts);
  ASSERT_EQ(marks.size(), static_cast<std::size_t>(n));
  ASSERT_EQ(peakChannels(marks), std::vector<int>{52});
  for (int i = 53; i < n; ++i) EXPECT_EQ(marks[static_cast<std::size_t>(i)], peak_mark::kRightFlank) << i;
}

TEST(PeakMarks, CountsNear32BitLimitsGiveTheSamePeak) {
  const auto small = spectrumWith(512, 1000.0, {{200.0, 20000.0, 2.5}});
  std::vector<std::int32_t> large(small.size());
  for (std::size_t i = 0; i < small.size(); ++i) large[i] = small[i] * 100000;  // peak top 2.1e9
  EXPECT_EQ(peakChannels(peakMarks(large)), peakChannels(peakMarks(small)));
  EXPECT_EQ(peakChannels(peakMarks(small)), std::vector<int>{200});
}

TEST(PeakMarks, ShortAndEmptySpectra) {
  EXPECT_TRUE(peakMarks({}).empty());
  EXPECT_EQ(peakMarks(std::vector<std::int32_t>(5, 7)), std::vector<double>(5, 0.0));
  const auto zeros = peakMarks(std::vector<std::int32_t>(16384, 0));
  EXPECT_TRUE(peakChannels(zeros).empty());
  std::vector<std::int32_t> negative(64, -1000);
  negative[30] = -10;
  EXPECT_TRUE(peakChannels(peakMarks(negative)).empty());
}

TEST(NuclideColouring, IntensityThresholds) {
  const std::pair<double, int> cases[] = {{0.5, 0},   {1.0, 0},   {1.5, 10},  {10.0, 10}, {10.5, 14},
                                          {30.5, 11}, {70.0, 11}, {70.5, 13}, {80.5, 12}, {100.0, 12}};
  for (const auto& [intensity, colour] : cases) EXPECT_EQ(lineColour(intensity), colour) << intensity;
}

TEST(NuclideColouring, RangesStayInsideTheSpectrum) {
  EnergyCalibration cal;
  cal.reset();
  cal.useManualLine({0.0, 1.0, 0.0});
  std::vector<std::uint8_t> colour(100, 9);
  colourNuclideLines(colour, {{3.0, 50.0}, {50.0, 5.0}, {93.0, 90.0}, {94.0, 90.0}, {-40.0, 90.0}, {1e9, 90.0}}, cal);
  for (int i = 0; i < 100; ++i) {
    int expected = 0;
    if (i >= 1 && i <= 9) expected = 11;    // channel 3: from channel 1 (not 0) to 9
    if (i >= 43 && i <= 56) expected = 10;  // channel 50
    if (i >= 86 && i <= 99) expected = 12;  // channel 93 reaches the last channel; 94 would pass it
    EXPECT_EQ(colour[static_cast<std::size_t>(i)], expected) << i;
  }
}

}  // namespace
}  // namespace orvane::viewer
