/*
 * Checks the expected-count model from which spectra are built. expectedCounts turns a
 * SpectrumModel (channel count, peaks, continuum and energy calibration) into expected counts per
 * channel, or into an error. peakCountsBetween and stepCountsBetween integrate one peak's line
 * shape, or its step, over an interval given in channels. The line shape is a Gaussian with w =
 * 2.773/FWHM² that turns into an exponential below centre − T when a tail T is set. Each Peak is
 * listed as channel, energy, area, FWHM, tail and step.
 */
#include "tools/specsim/spectrum_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tools/specsim/calibration.h"
#include "tools/specsim/line_shape.h"
#include "tools/specsim/poisson.h"
#include "tools/specsim/truth_csv.h"

namespace orvane::specsim {
namespace {

double sumOf(const std::vector<double>& v) {
  double s = 0.0;
  for (double x : v) s += x;
  return s;
}

// Sets only the channels and peaks; the tests that sum to the area rely on the default continuum
// adding nothing.
SpectrumModel oneChannelBlock(int channels, std::vector<Peak> peaks) {
  SpectrumModel m;
  m.channels = channels;
  m.peaks = std::move(peaks);
  return m;
}

// The line shape written out point by point, with its height taken from the analysis model's area formula
// (A·(sqrt(π/w)·Φ(sqrt(2w)·T) + exp(−w·T²)/(2·w·T))), integrated over a channel with a fine midpoint rule.
double referenceChannelCounts(const Peak& p, int channel) {
  const double w = 2.773 / (p.fwhm * p.fwhm);
  // Area under a Gaussian of unit height.
  double unit = std::sqrt(std::numbers::pi / w);
  // With a tail, only the Gaussian above centre − T counts, a fraction Φ(sqrt(2w)·T) written with
  // erfc. The tail exp(w·T·(2d + T)), integrated from −∞ to −T, adds exp(−w·T²)/(2·w·T).
  if (p.tail > 0.0) {
    const double phi = 0.5 * std::erfc(-std::sqrt(2.0 * w) * p.tail / std::numbers::sqrt2);
    unit = unit * phi + std::exp(-w * p.tail * p.tail) / (2.0 * w * p.tail);
  }
  const double height = p.area / unit;
  // Uses 4000 midpoints per channel, evenly spaced from channel − 0.5 to channel + 0.5.
  const int steps = 4000;
  double sum = 0.0;
  for (int i = 0; i < steps; ++i) {
    const double d = channel - 0.5 + (i + 0.5) / steps - p.channel;
    // At d = −T the tail exponent equals −w·T², the same as the Gaussian's, so the two parts meet.
    const bool inTail = p.tail > 0.0 && d < -p.tail;
    sum += inTail ? std::exp(w * p.tail * (2.0 * d + p.tail)) : std::exp(-w * d * d);
  }
  return height * sum / steps;
}

struct ShapeCase {
  const char* what;
  Peak peak;
};

// Cases cover a FWHM under one channel, a centre between channels, a wide peak, and tails shorter
// and longer than the FWHM.
const ShapeCase kShapes[] = {
    {"narrow Gaussian", {500.0, 0.0, 1.0e5, 0.8, 0.0, 0.0}},
    {"Gaussian between channels", {500.37, 0.0, 1.0e5, 3.0, 0.0, 0.0}},
    {"wide Gaussian", {1000.5, 0.0, 2.5e4, 12.0, 0.0, 0.0}},
    {"short tail", {700.2, 0.0, 5.0e4, 3.4, 2.7, 0.0}},
    {"tail close to the centre", {700.7, 0.0, 5.0e4, 4.0, 0.6, 0.0}},
    {"long tail", {1500.0, 0.0, 3.0e4, 5.0, 8.0, 0.0}},
};

TEST(LineShape, ChannelCountsAddUpToTheArea) {
  for (const auto& c : kShapes) {
    const auto expected = expectedCounts(oneChannelBlock(4096, {c.peak}));
    ASSERT_TRUE(expected.ok()) << c.what;
    EXPECT_NEAR(sumOf(expected.value()), c.peak.area, 1e-9 * c.peak.area) << c.what;
    // Every peak lies far inside 4096 channels, so both the full model and the in-range count must
    // return the whole area.
    EXPECT_NEAR(peakCountsInSpectrum(c.peak, 4096), c.peak.area, 1e-9 * c.peak.area) << c.what;
  }
}

TEST(LineShape, ChannelCountsFollowThePointwiseShape) {
  for (const auto& c : kShapes) {
    const int centre = static_cast<int>(std::lround(c.peak.channel));
    // The window reaches further below the centre than above it because the tail lies on the low
    // side.
    for (int ch = centre - 25; ch <= centre + 10; ++ch) {
      const double reference = referenceChannelCounts(c.peak, ch);
      const double got = peakCountsBetween(c.peak, ch - 0.5, ch + 0.5);
      EXPECT_NEAR(got, reference, 1e-6 * c.peak.area + 1e-6 * reference) << c.what << ", channel " << ch;
    }
  }
}

TEST(LineShape, HalfMaximumLiesHalfAFwhmFromTheCentre) {
  const Peak p{2000.0, 0.0, 1.0e6, 6.0, 0.0, 0.0};
  const double narrow = 1e-4;
  // Counts in a window 1e-4 wide, divided by its width, stand in for the density at x.
  const auto density = [&](double x) { return peakCountsBetween(p, x - narrow / 2, x + narrow / 2) / narrow; };
  const double top = density(2000.0);
  EXPECT_NEAR(top, peakHeight(p), 1e-6 * top);
  // With FWHM 6, the half-maximum points lie 3 channels either side of 2000.
  EXPECT_NEAR(density(2003.0) / top, 0.5, 1e-3);
  EXPECT_NEAR(density(1997.0) / top, 0.5, 1e-3);
}

TEST(LineShape, TailJoinsTheGaussianWithoutAJump) {
  const Peak p{800.0, 0.0, 1.0e5, 4.0, 2.0, 0.0};
  const double narrow = 1e-6;
  const auto density = [&](double x) { return peakCountsBetween(p, x - narrow / 2, x + narrow / 2) / narrow; };
  // The Gaussian hands over to the tail at centre − T = 798.
  const double joint = 800.0 - 2.0;
  EXPECT_NEAR(density(joint - 1e-4), density(joint + 1e-4), 1e-3 * density(joint));
  // Far below, the tail falls by exp(2·w·T) per channel, much slower than the Gaussian.
  const double w = widthParameter(4.0);
  // From 780 to 781 the tail exponent w·T·(2d + T) changes by 2·w·T, with T = 2.
  EXPECT_NEAR(density(780.0) / density(781.0), std::exp(-2.0 * w * 2.0), 1e-6);
}

TEST(LineShape, StepRisesToItsFractionOfTheHeightBelowThePeak) {
  Peak p{3000.0, 0.0, 2.0e5, 5.0, 0.0, 0.01};
  const double height = peakHeight(p);
  // Far below the peak the step adds 0.01 of the height per channel, half of that at the centre,
  // and almost nothing 30 channels (six FWHM) above.
  EXPECT_NEAR(stepCountsBetween(p, 100 - 0.5, 100 + 0.5), 0.01 * height, 1e-9 * height);
  EXPECT_NEAR(stepCountsBetween(p, 2999.5, 3000.5), 0.005 * height, 1e-5 * height);
  EXPECT_LT(stepCountsBetween(p, 3029.5, 3030.5), 1e-12 * height);
  // The step is background: the peak's own counts (the truth area) leave it out.
  EXPECT_NEAR(peakCountsInSpectrum(p, 8192), p.area, 1e-9 * p.area);
  const auto expected = expectedCounts(oneChannelBlock(8192, {p}));
  ASSERT_TRUE(expected.ok());
  // Taken at its full level, the step fills the 3000.5 channels from −0.5 up to the centre, as a
  // rise symmetric about the centre gives.
  EXPECT_NEAR(sumOf(expected.value()) - p.area, 0.01 * height * 3000.5, 1e-6 * p.area);
}

TEST(LineShape, PeakCutByTheSpectrumEndCountsOnlyWhatIsInside) {
  const Peak p{0.0, 0.0, 1.0e4, 3.0, 0.0, 0.0};
  // Channel 0 starts half a channel below the centre; what lies further down is not in the spectrum.
  const double inside = peakCountsInSpectrum(p, 64);
  // A Gaussian with FWHM 3 keeps only what lies above −0.5, which is 0.5·erfc(−0.5·sqrt(w)) of the
  // area.
  EXPECT_NEAR(inside, p.area * 0.5 * std::erfc(-std::sqrt(widthParameter(3.0)) * 0.5), 1e-6 * p.area);
}

TEST(Continuum, ExponentialAndConstantPerChannel) {
  SpectrumModel m = oneChannelBlock(1024, {});
  // The exponential starts at 500 counts per channel at channel 0 and decays with length 300
  // channels; the constant adds 7 per channel.
  m.continuum.expAmplitude = 500.0;
  m.continuum.expLength = 300.0;
  m.continuum.constant = 7.0;
  const auto expected = expectedCounts(m);
  ASSERT_TRUE(expected.ok());
  for (int ch : {0, 1, 300, 1023}) {
    // Integral over the channel of 500·exp(−x/300): the value at the centre times sinh(1/600)·600.
    const double value = 500.0 * std::exp(-ch / 300.0) * 600.0 * std::sinh(1.0 / 600.0) + 7.0;
    EXPECT_NEAR(expected.value()[static_cast<std::size_t>(ch)], value, 1e-9 * value) << "channel " << ch;
  }
}

TEST(Continuum, ComptonShelfHoldsItsShareBelowTheEdge) {
  SpectrumModel m = oneChannelBlock(8192, {});
  // At 0.25 keV per channel, the 661.66 keV line sits at channel 2646.64 and its Compton edge near
  // channel 1909.3.
  m.calibration = {0.0, 0.25, 0.0};
  Peak cs{2646.64, 661.66, 1.0e5, 4.3, 0.0, 0.0};
  m.peaks = {cs};
  // The shelf holds twice the peak area, 2e5 counts, spread from −0.5 up to the edge, hence the
  // level 2e5/(1909.3 + 0.5).
  m.continuum.comptonRatio = 2.0;
  const auto expected = expectedCounts(m);
  ASSERT_TRUE(expected.ok());
  const double edgeKeV = comptonEdgeEnergy(661.66);
  EXPECT_NEAR(edgeKeV, 477.33, 0.01);
  const auto edge = static_cast<std::size_t>(edgeKeV / 0.25);

  double shelf = 0.0;
  for (int ch = 0; ch < 2500; ++ch)
    shelf += expected.value()[static_cast<std::size_t>(ch)] - peakCountsBetween(cs, ch - 0.5, ch + 0.5);
  EXPECT_NEAR(shelf, 2.0e5, 1.0);
  const double level = 2.0e5 / (edgeKeV / 0.25 + 0.5);
  EXPECT_NEAR(expected.value()[100], level, 1e-9 * level);
  EXPECT_NEAR(expected.value()[edge - 60], level, 1e-6 * level);
  // Sixty channels below the edge the shelf is still flat, and sixty channels above it it has
  // fallen to nothing.
  EXPECT_LT(expected.value()[edge + 60], 1e-6 * level);
}

TEST(Continuum, ComptonShelfNeedsARisingCalibration) {
  SpectrumModel m = oneChannelBlock(1024, {{500.0, 0.0, 1.0e4, 3.0, 0.0, 0.0}});
  // A flat calibration gives no channel for the edge energy, so the model fails with a message
  // about the Compton shelf.
  m.calibration = {0.0, 0.0, 0.0};
  m.continuum.comptonRatio = 1.0;
  const auto expected = expectedCounts(m);
  ASSERT_FALSE(expected.ok());
  EXPECT_NE(expected.error().find("Compton"), std::string::npos) << expected.error();
}

TEST(Continuum, CountsBeyondTheChannelRangeAreRefused) {
  // An area of 1e10 within FWHM 1 puts billions of counts in channel 30, more than a 32-bit count
  // can hold; the error names that channel.
  SpectrumModel m = oneChannelBlock(64, {{30.0, 0.0, 1.0e10, 1.0, 0.0, 0.0}});
  const auto expected = expectedCounts(m);
  ASSERT_FALSE(expected.ok());
  EXPECT_NE(expected.error().find("channel 30"), std::string::npos) << expected.error();
}

TEST(NoNoise, RoundedCountsKeepTheAreaWithinRounding) {
  for (const auto& c : kShapes) {
    const auto expected = expectedCounts(oneChannelBlock(4096, {c.peak}));
    ASSERT_TRUE(expected.ok());
    const auto counts = roundCounts(expected.value());
    double total = 0.0;
    double bound = 0.0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
      total += counts[i];
      const double e = expected.value()[i];
      bound += e >= 0.5 ? 0.5 : e;  // a channel moves by at most half a count, or loses what it had below that
    }
    EXPECT_LE(std::fabs(total - c.peak.area), bound + 1e-6) << c.what;
  }
}

struct ChannelOfCase {
  const char* what;
  EnergyCalibration cal;
  double channel;
};

TEST(EnergyCalibration, EnergyToChannelInvertsTheCalibration) {
  // The fourth case has a negative slope at channel 0 that rises later; the last case inverts
  // channel 0 itself.
  const ChannelOfCase cases[] = {
      {"linear", {0.35, 0.2497, 0.0}, 2648.36},
      {"rising quadratic", {0.35, 0.2497, 2e-9}, 7351.23},
      {"bending quadratic", {-1.2, 0.5, -2.0e-5}, 4000.0},
      {"negative slope at channel 0, rising later", {10.0, -0.5, 1.0e-4}, 6000.0},
      {"offset only", {661.66, 0.25, 0.0}, 0.0},
  };
  for (const auto& c : cases) {
    const auto ch = c.cal.channelOf(c.cal.energyAt(c.channel));
    ASSERT_TRUE(ch.has_value()) << c.what;
    EXPECT_NEAR(*ch, c.channel, 1e-7) << c.what;
  }
}

TEST(EnergyCalibration, UnreachableEnergiesHaveNoChannel) {
  EXPECT_FALSE((EnergyCalibration{0.0, 0.0, 0.0}.channelOf(100.0)));       // flat
  EXPECT_FALSE((EnergyCalibration{0.0, -0.25, 0.0}.channelOf(100.0)));     // falling
  // The curve 0.5·ch − 2e-5·ch² peaks at channel 12500 with 3125 keV, so 3200 keV is never
  // reached.
  EXPECT_FALSE((EnergyCalibration{0.0, 0.5, -2.0e-5}.channelOf(3200.0)));  // above the top of the bend
  const auto below = EnergyCalibration{10.0, 0.5, 0.0}.channelOf(5.0);
  ASSERT_TRUE(below.has_value());
  EXPECT_DOUBLE_EQ(*below, -10.0);  // below the first channel: the caller decides
}

TEST(EnergyCalibration, StoredCoefficientsAreFloats) {
  const EnergyCalibration cal{0.1, 0.2497, 2e-9};
  // asStored rounds each coefficient to float and back.
  const auto stored = cal.asStored();
  EXPECT_EQ(stored.e0, static_cast<double>(0.1f));
  EXPECT_EQ(stored.e1, static_cast<double>(0.2497f));
  EXPECT_EQ(stored.e2, static_cast<double>(2e-9f));
}

TEST(FwhmCalibration, DefaultsGiveTheAnalysisWidths) {
  const FwhmCalibration f;
  // The default line runs from 3 channels at channel 100 to 5 at channel 4000, so channel 1000
  // gets 3 + 900·2/3900 ≈ 3.4615. f0 and f1 are the intercept and slope of that line.
  EXPECT_NEAR(f.fwhmAt(1000.0), 3.4615, 5e-5);
  EXPECT_DOUBLE_EQ(f.fwhmAt(100.0), 3.0);
  EXPECT_DOUBLE_EQ(f.fwhmAt(4000.0), 5.0);
  EXPECT_NEAR(f.f0() + f.f1() * 1000.0, f.fwhmAt(1000.0), 1e-12);
}

TEST(TruthCsv, OneRowPerPeakAfterTheHeader) {
  const std::vector<Peak> peaks = {{1000.5, 250.125, 5000.0, 3.25, 0.0, 0.0}, {2000.0, 500.0, 1.0e4, 4.0, 3.5, 0.002}};
  // Rows end in CR LF and count from 1. Channel, energy, width and tail have four decimals, area
  // has three, and the step is printed as a plain number.
  EXPECT_EQ(truthCsv(peaks, 4096),
            "index,channel,energy_keV,area,fwhm_ch,tail_ch,step\r\n"
            "1,1000.5000,250.1250,5000.000,3.2500,0.0000,0\r\n"
            "2,2000.0000,500.0000,10000.000,4.0000,3.5000,0.002\r\n");
}

}  // namespace
}  // namespace orvane::specsim
