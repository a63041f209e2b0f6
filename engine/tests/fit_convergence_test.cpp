// The fit on synthetic spectra with known truth, made by the spectrum simulator with fixed seeds: strong peaks
// started off their centre, tailed peaks fitted with the tail, close doublets and a stray start beside a strong
// peak. Each case once ended in a fit miss with a raw-data dump, or in an area far from the truth.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/analysis.h"
#include "engine/calibration.h"
#include "engine/chn_loader.h"
#include "tools/specsim/chn_writer.h"
#include "tools/specsim/poisson.h"
#include "tools/specsim/spectrum_model.h"

namespace orvane::engine {
namespace {

struct Line {
  int number = 0;
  double channel = 0.0, channelError = 0.0, energy = 0.0, area = 0.0, areaError = 0.0, rate = 0.0, rateError = 0.0,
         relative = 0.0, fwhm = 0.0;
  int first = 0, last = 0, iterations = 0;
};

std::vector<Line> peakLines(const std::string& report) {
  std::vector<Line> lines;
  std::istringstream in(report);
  std::string text;
  while (std::getline(in, text)) {
    Line l;
    if (std::sscanf(text.c_str(), "%d %lf %lf %lf %lf %lf %lf %lf %lf %lf %d %d %d", &l.number, &l.channel,
                    &l.channelError, &l.energy, &l.area, &l.areaError, &l.rate, &l.rateError, &l.relative, &l.fwhm,
                    &l.first, &l.last, &l.iterations) == 13) {
      lines.push_back(l);
    }
  }
  return lines;
}

// The lines of the last pass of the region whose peaks lie around `channel`: a refit after the residual search
// repeats the region's lines, numbered from the same start.
std::vector<Line> lastPassNear(const std::vector<Line>& lines, double channel, double reach) {
  std::vector<Line> pass;
  for (const Line& l : lines) {
    if (std::fabs(l.channel - channel) > reach) continue;
    if (!pass.empty() && l.number <= pass.back().number) pass.clear();
    pass.push_back(l);
  }
  return pass;
}

// 4096 channels of 0.5 keV, one hour, the given peaks on a flat continuum.
specsim::SpectrumModel model(double continuum, const std::vector<specsim::Peak>& peaks) {
  specsim::SpectrumModel m;
  m.channels = 4096;
  m.calibration = {0.0, 0.5, 0.0};
  m.continuum.constant = continuum;
  for (specsim::Peak p : peaks) {
    p.energy = m.calibration.energyAt(p.channel);
    m.peaks.push_back(p);
  }
  return m;
}

double truthOf(const specsim::SpectrumModel& m, size_t k) {
  return specsim::peakCountsInSpectrum(m.peaks[k], m.channels);
}

// Settings: automatic search with the given peak shape (option #3: 0 with tail, 1 Gaussian), energy calibration
// from the file, the expected FWHM from `fwhmLow` at channel 100 to `fwhmHigh` at channel 4000.
RunParameters settings(int shape, float fwhmLow, float fwhmHigh) {
  RunParameters p;
  p.options = {0, 0, shape, 0, 1, 1};
  p.calAreaFirst = 0;
  p.calAreaLast = 0;
  p.low = {100, 50.0f, fwhmLow};
  p.high = {4000, 2000.0f, fwhmHigh};
  return p;
}

// The same settings with hand-set start positions (manual mode).
RunParameters startingAt(RunParameters p, const std::vector<float>& starts) {
  p.options[0] = 1;
  p.manualPeakCount = static_cast<int>(starts.size());
  p.manualPeaks = starts;
  return p;
}

std::string analyse(const specsim::SpectrumModel& m, std::uint64_t seed, const RunParameters& params) {
  specsim::ChnRecord record;
  record.liveSeconds = 3600.0;
  record.realSeconds = 3610.0;
  record.energyCalibration = {0.0f, 0.5f, 0.0f};
  record.comment = "fit test";
  record.counts = specsim::sampleCounts(specsim::expectedCounts(m).value(), seed);
  auto ctx = std::make_unique<RunContext>();
  ctx->params = params;
  ctx->calibration = deriveCalibration(ctx->params);
  ctx->range = {ctx->params.firstChannel, ctx->params.lastChannel};
  StringOut console, report;
  EXPECT_TRUE(parseChn(specsim::chnBytes(record), "/x/fit.chn", ctx->params, ctx->calibration, ctx->range, ctx->store,
                       console));
  analyseSpectrum(*ctx, report, console);
  return report.text();
}

// A strong single peak (36,000 counts, FWHM 2.6 channels) on about 3,300 counts per channel that the background
// step of a big peak above it raises, its fit started a channel to either side: the first full Gauss-Newton step
// once took the width from 0.41 to 0.05, the position ran out of the region and the region ended in "Fit miss: by
// simple Gaussian." with its raw data, about every other noise draw.
TEST(FitConvergence, StrongSinglePeakStartedAChannelOffIsFitted) {
  const auto m = model(600.0, {{1000.3, 0, 36000.0, 2.6, 0.0, 0.01}, {1400.0, 0, 2.0e6, 3.0, 0.0, 0.004}});
  const double truth = truthOf(m, 0);
  for (std::uint64_t seed = 1; seed <= 8; ++seed) {
    for (const float start : {999.3f, 1001.3f}) {
      const std::string report = analyse(m, seed, startingAt(settings(1, 2.5f, 3.0f), {start}));
      const std::string where = "seed " + std::to_string(seed) + ", start " + std::to_string(start) + "\n" + report;
      EXPECT_EQ(report.find("Fit miss"), std::string::npos) << where;
      const auto lines = lastPassNear(peakLines(report), 1000.3, 2.6);
      ASSERT_EQ(lines.size(), 1u) << where;
      EXPECT_NEAR(lines[0].channel, 1000.3, 0.05) << where;
      EXPECT_NEAR(lines[0].area, truth, 3.0 * lines[0].areaError) << where;
      EXPECT_LT(lines[0].iterations, 10) << where;
    }
  }
}

// A tailed peak (tail distance 0.85 FWHM) fitted with the tail: the tail fit converges, with no fallback to the
// simple Gaussian, and the area (tail included) agrees with the truth. The tail distance once ran off to thousands
// of FWHM within a few iterations and ended in "tail miss" for most peaks of real detectors.
TEST(FitConvergence, TailedPeakTailFitConverges) {
  const auto m = model(30.0, {{2400.3, 0, 1.0e5, 4.18, 3.55, 0.0}});
  const double truth = truthOf(m, 0);
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    const std::string report = analyse(m, seed, settings(0, 3.0f, 5.0f));
    const std::string where = "seed " + std::to_string(seed) + "\n" + report;
    EXPECT_EQ(report.find("Fit miss"), std::string::npos) << where;
    const auto lines = lastPassNear(peakLines(report), 2400.3, 4.18);
    ASSERT_EQ(lines.size(), 1u) << where;
    EXPECT_NEAR(lines[0].area, truth, 3.0 * lines[0].areaError) << where;
  }
}

// A doublet one FWHM apart with equal members: the first pass fits one wide peak, the residual search adds a peak
// on either side, and the refit (whose middle peak then coincides with one of them) ends with the two members.
// Such refits used to run out of the region, which left the one wide peak of the first pass.
TEST(FitConvergence, DoubletOneFwhmApartEndsAsItsTwoMembers) {
  const auto m = model(30.0, {{1198.2, 0, 1.0e5, 3.63, 0.0, 0.0}, {1201.83, 0, 1.0e5, 3.63, 0.0, 0.0}});
  const double truth = truthOf(m, 0) + truthOf(m, 1);
  for (std::uint64_t seed = 1; seed <= 4; ++seed) {
    const std::string report = analyse(m, seed, settings(1, 3.0f, 5.0f));
    const std::string where = "seed " + std::to_string(seed) + "\n" + report;
    const auto lines = lastPassNear(peakLines(report), 1200.0, 5.0);
    ASSERT_EQ(lines.size(), 2u) << where;
    EXPECT_NEAR(lines[0].channel, 1198.2, 0.3) << where;
    EXPECT_NEAR(lines[1].channel, 1201.83, 0.3) << where;
    const double sum = lines[0].area + lines[1].area;
    EXPECT_NEAR(sum, truth, 3.0 * std::hypot(lines[0].areaError, lines[1].areaError)) << where;
  }
}

// A start where no peak is, a few FWHM below a strong peak in the same region (as a noise centre mark can be):
// the stray peak's position is hardly constrained, and one step that took it out of the region used to end the
// whole region in a fit miss and lose the strong peak.
TEST(FitConvergence, StrayStartBesideAStrongPeakDoesNotLoseIt) {
  const auto m = model(200.0, {{1000.3, 0, 2.0e5, 3.46, 0.0, 0.0}});
  const double truth = truthOf(m, 0);
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    const std::string report = analyse(m, seed, startingAt(settings(1, 3.0f, 5.0f), {989.0f, 1000.3f}));
    const std::string where = "seed " + std::to_string(seed) + "\n" + report;
    EXPECT_EQ(report.find("raw data"), std::string::npos) << where;
    const auto lines = lastPassNear(peakLines(report), 1000.3, 1.0);
    ASSERT_EQ(lines.size(), 1u) << where;
    EXPECT_NEAR(lines[0].area, truth, 3.0 * lines[0].areaError) << where;
  }
}

}  // namespace
}  // namespace orvane::engine
