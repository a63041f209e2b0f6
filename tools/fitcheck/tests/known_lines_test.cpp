/*
 * Tests findKnownLines, which pairs reported peaks with known gamma lines by energy. A peak counts
 * only with a positive area and a small enough relative error. It must also lie inside a window
 * around the line, and when several qualify the nearer one is taken. The peak's channel FWHM times
 * the scale's keV per channel gives fwhmKeV, which sets the window. EnergyScale's two numbers act
 * as the linear and quadratic terms of the calibration.
 */
#include "tools/fitcheck/known_lines.h"

#include <gtest/gtest.h>

namespace orvane::fitcheck {
namespace {

PeakLine peak(double energy, double channel, double fwhm, double area, double relativeError) {
  PeakLine p;
  p.energy = energy;
  p.channel = channel;
  p.fwhm = fwhm;
  p.area = area;
  p.relativeError = relativeError;
  return p;
}

// Cs-137 at 661.66 keV and K-40 at 1460.82 keV serve both of the first two tests.
const std::vector<KnownLine> kLines = {{"Cs-137", 661.66}, {"K-40", 1460.82}};

TEST(KnownLines, TakesTheNearestStrongPeakInsideTheWindow) {
  // With 0.5 keV per channel, a 4-channel FWHM is 2 keV, which is the fwhmKeV checked below.
  const EnergyScale scale{0.5, 0.0};  // 0.5 keV per channel
  const std::vector<PeakLine> peaks = {
      peak(660.20, 1320.4, 4.0, 5000, 2.0),  // 1.46 keV off, window 2 keV
      peak(661.00, 1322.0, 4.0, 100, 21.0),  // nearer but too weak
      peak(1463.50, 2927.0, 4.0, 800, 5.0),  // 2.68 keV off: outside the 2 keV window
  };
  // 660.20 is 1.46 keV from Cs-137 and inside the window, so it is taken. 661.00 is nearer but
  // fails on its 21 % error, and 1463.50 lies 2.68 keV from K-40.
  const auto hits = findKnownLines(peaks, scale, kLines);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].line.source, "Cs-137");
  EXPECT_DOUBLE_EQ(hits[0].peak.energy, 660.20);
  EXPECT_DOUBLE_EQ(hits[0].fwhmKeV, 2.0);
}

TEST(KnownLines, WideDetectorPeaksGetHalfTheirWidthAsWindow) {
  const EnergyScale scale{3.0, 0.0};  // a scintillator: 3 keV per channel, peaks of 15 channels
  // 15 channels × 3 keV gives 45 keV, so the window is 22.5 keV and the peak at 1440 (20.82 keV
  // from K-40) falls inside it.
  const std::vector<PeakLine> peaks = {peak(1440.0, 480.0, 15.0, 9000, 3.0), peak(640.0, 213.0, 15.0, -50, 3.0)};
  const auto hits = findKnownLines(peaks, scale, kLines);
  ASSERT_EQ(hits.size(), 1u);  // the Cs-137 candidate has no positive area
  EXPECT_EQ(hits[0].line.source, "K-40");
  EXPECT_DOUBLE_EQ(hits[0].fwhmKeV, 45.0);
}

TEST(KnownLines, APeakInTheWindowsOfTwoLinesNamesTheNearerOnly) {
  const EnergyScale scale{3.0, 0.0};
  const std::vector<KnownLine> lines = {{"Pb-214", 351.93}, {"Ba-133", 356.01}, {"I-131", 364.49}};
  // 351.68 lies 0.25 keV from Pb-214 and 4.33 from Ba-133, so both windows hold it and the nearer
  // wins. 364.77 lies 0.28 from I-131 and 8.76 from Ba-133, which is outside.
  const std::vector<PeakLine> peaks = {peak(351.68, 117.0, 5.0, 20000, 1.2), peak(364.77, 121.3, 5.0, 40000, 1.0)};
  const auto hits = findKnownLines(peaks, scale, lines);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].line.source, "Pb-214");
  EXPECT_EQ(hits[1].line.source, "I-131");
}

TEST(KnownLines, TheWidthUsesTheLocalSlopeOfAQuadraticCalibration) {
  // The slope is a + 2·b·ch: 0.2 + 2 × 1e-5 × 1000 = 0.22 keV per channel.
  const EnergyScale scale{0.2, 1e-5};
  EXPECT_DOUBLE_EQ(scale.kevPerChannel(1000.0), 0.22);
}

}  // namespace
}  // namespace orvane::fitcheck
