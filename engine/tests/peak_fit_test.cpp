#include "engine/peak_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <regex>
#include <sstream>

#include "engine/analysis.h"
#include "engine/peak_area.h"
#include "engine/peak_marks.h"
#include "engine/tests/chn_builder.h"

namespace orvane::engine {
namespace {

using testing::ChnBuilder;

struct TruePeak {
  double channel;
  double area;
  double fwhm;
};

// Counts of Gaussian peaks on a flat continuum; Poisson noise when a seed is given.
std::vector<int32_t> spectrum(int n, double level, const std::vector<TruePeak>& peaks, int seed = -1) {
  std::mt19937_64 rng(static_cast<uint64_t>(seed));
  std::vector<int32_t> c(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    double mean = level;
    for (const auto& p : peaks) {
      const double sigma = p.fwhm / 2.35482;
      mean += p.area / (sigma * std::sqrt(2 * M_PI)) * std::exp(-0.5 * std::pow((i - p.channel) / sigma, 2));
    }
    if (seed < 0) {
      c[static_cast<size_t>(i)] = static_cast<int32_t>(std::lround(mean));
    } else {
      std::poisson_distribution<int32_t> poisson(mean);
      c[static_cast<size_t>(i)] = poisson(rng);
    }
  }
  return c;
}

// One parsed peak line of a report.
struct PeakLine {
  int number;
  double channel, channelError, energy, area, areaError, rate, rateError, relative, fwhm;
  int first, last, iterations;
};

std::vector<PeakLine> peakLines(const std::string& report) {
  std::vector<PeakLine> lines;
  std::istringstream in(report);
  std::string line;
  while (std::getline(in, line)) {
    PeakLine p{};
    if (std::sscanf(line.c_str(), "%d %lf %lf %lf %lf %lf %lf %lf %lf %lf %d %d %d", &p.number, &p.channel,
                    &p.channelError, &p.energy, &p.area, &p.areaError, &p.rate, &p.rateError, &p.relative, &p.fwhm,
                    &p.first, &p.last, &p.iterations) == 13) {
      lines.push_back(p);
    }
  }
  return lines;
}

// Loads counts into a fresh context and runs the analysis; returns the report text.
std::string analyse(const std::vector<int32_t>& counts, RunParameters p, std::string* console = nullptr) {
  auto ctx = std::make_unique<RunContext>();
  ctx->params = std::move(p);
  ctx->calibration = deriveCalibration(ctx->params);
  ctx->range = {ctx->params.firstChannel, ctx->params.lastChannel};
  StringOut con, report;
  EXPECT_TRUE(parseChn(ChnBuilder(counts).ticks(50 * 1000, 50 * 1000).bytes(), "/x/s.chn", ctx->params,
                       ctx->calibration, ctx->range, ctx->store, con));
  analyseSpectrum(*ctx, report, con);
  if (console) *console = con.text();
  return report.text();
}

RunParameters gaussianOnly() {
  RunParameters p;
  p.options[2] = 1;
  return p;
}

// The analysis limited to channels 950..1100 around a test peak, so noise elsewhere plays no part.
RunParameters around1000(RunParameters p) {
  p.calAreaFirst = p.firstChannel = 950;
  p.calAreaLast = p.lastChannel = 1100;
  return p;
}

TEST(NeighbourCorrection, EqualHeightsOneFwhmApart) {
  float amplitudes[2] = {1000.0f, 1000.0f};
  const float separations[1] = {1.0f};
  StringOut console;
  correctNeighbourAmplitudes(amplitudes, separations, 2, false, console);
  EXPECT_NEAR(amplitudes[0], 1000.0 * 0.9422, 0.01);   // the left peak gets r
  EXPECT_NEAR(amplitudes[1], 1000.0 * 0.94219, 0.01);  // the right peak gets q
}

TEST(NeighbourCorrection, FarApartOrOppositeSignsUntouched) {
  StringOut console;
  float a[2] = {500.0f, 200.0f};
  const float far[1] = {1.3f};
  correctNeighbourAmplitudes(a, far, 2, false, console);
  EXPECT_FLOAT_EQ(a[0], 500.0f);
  float b[2] = {500.0f, -20.0f};
  const float near[1] = {0.9f};
  correctNeighbourAmplitudes(b, near, 2, true, console);
  EXPECT_FLOAT_EQ(b[0], 500.0f);
  EXPECT_NE(console.text().find("\t\t\t sepn  1- 2\t 0.9000(x fwhm)\r\n"), std::string::npos);
}

TEST(StepStart, Cases) {
  // Right level above the left: no step.
  StepStart s = stepStartValues(100, 120, 1000, 10, 3);
  EXPECT_FLOAT_EQ(s.steepness, 0.1f);
  EXPECT_FLOAT_EQ(s.factor, 0.0f);
  // A small drop: S = B * 0.02 * Z^-0.66 and K = (-Z/2) / atan(8 S / f).
  s = stepStartValues(120, 100, 1000, 10, 3);
  const double z = 0.02, steep = 10 * 0.02 * std::pow(z, -0.66);
  EXPECT_NEAR(s.steepness, steep, 1e-4);
  EXPECT_NEAR(s.factor, (-z / 2) / std::atan(8 * steep / 3), 1e-6);
  // A drop so large that S would exceed B: S = B.
  s = stepStartValues(100.1, 100, 1000, 10, 3);
  EXPECT_FLOAT_EQ(s.steepness, 10.0f);
}

TEST(PeakArea, NormalDistributionAndTail) {
  StringOut console;
  EXPECT_NEAR(normalDistribution(0.0, console), 0.5, 1e-6);
  EXPECT_NEAR(normalDistribution(1.0, console), 0.841345, 2e-5);
  EXPECT_NEAR(normalDistribution(-1.0, console), 0.158655, 2e-5);
  EXPECT_NEAR(normalDistribution(2.5, console), 0.99379, 2e-5);
  EXPECT_EQ(normalDistribution(4.0, console), 1.0);
  EXPECT_EQ(console.text(), "");
  // sqrt(2w) T >= 4: the Gaussian part is whole.
  const double w = 0.3, t = 6.0, a = 100.0;
  EXPECT_DOUBLE_EQ(peakArea(a, w, true, t, console), a * (1.77245 / std::sqrt(w) + std::exp(-w * t * t) / (2 * w * t)));
  EXPECT_DOUBLE_EQ(peakArea(a, w, false, 0.0, console), a * 1.77245 / std::sqrt(w));
}

// The area's derivatives against central differences of the area itself, with and without a tail, for tails inside
// and beyond the normal distribution's cut at sqrt(2w) T = 4.
TEST(PeakArea, GradientMatchesDifferences) {
  StringOut console;
  struct Case {
    double w, t;
    bool tail;
  };
  for (const Case c : {Case{0.23, 0.0, false}, Case{0.23, 1.5, true}, Case{0.23, 3.5, true}, Case{0.08, 2.0, true},
                       Case{0.6, 0.9, true}}) {
    const double a = 1000.0;
    const AreaGradient g = areaGradient(a, c.w, c.tail, c.t, console);
    const auto area = [&](double aa, double w, double t) { return peakArea(aa, w, c.tail, t, console); };
    const double hw = 1e-3 * c.w, ht = 1e-3 * std::max(c.t, 1.0);
    EXPECT_NEAR(g.amplitude, area(a, c.w, c.t) / a, 1e-9 * area(a, c.w, c.t)) << c.w << " " << c.t;
    const double dw = (area(a, c.w + hw, c.t) - area(a, c.w - hw, c.t)) / (2 * hw);
    EXPECT_NEAR(g.width, dw, 0.01 * std::fabs(dw)) << c.w << " " << c.t;
    if (c.tail) {
      const double dt = (area(a, c.w, c.t + ht) - area(a, c.w, c.t - ht)) / (2 * ht);
      EXPECT_NEAR(g.tailDistance, dt, 0.01 * std::fabs(dt) + 1e-6 * a) << c.w << " " << c.t;
    } else {
      EXPECT_EQ(g.tailDistance, 0.0);
    }
  }
}

TEST(PeakMarks, AdjacentCentresKeepOnlyTheLowerOne) {
  SpectrumStore s;
  s.channels = 100;
  for (int i = 0; i < 100; ++i) s.value(i) = 10.0f;
  s.mark(50) = 50.2f;
  s.mark(51) = 51.1f;
  markFlanks(s);
  EXPECT_FLOAT_EQ(s.mark(50), 50.2f);
  EXPECT_FLOAT_EQ(s.mark(51), 8.0f);
  EXPECT_FLOAT_EQ(s.mark(49), 4.0f);
}

// A wide peak gets one centre mark, near its position; a doublet 1.5 FWHM apart gets two.
TEST(PeakMarks, OneCentrePerPeakAtAnyWidth) {
  struct Case {
    double fwhm;
    std::vector<TruePeak> peaks;
  };
  for (const Case& c : {Case{3, {{1000.3, 20000, 3}}}, Case{6, {{1000.3, 20000, 6}}}, Case{12, {{1000.3, 20000, 12}}},
                        Case{5, {{1000.3, 20000, 5}, {1007.8, 7000, 5}}}}) {
    RunParameters p;
    const Calibration cal = deriveCalibration(p);
    AnalysisRange range;
    auto store = std::make_unique<SpectrumStore>();
    StringOut console;
    ASSERT_TRUE(parseChn(ChnBuilder(spectrum(2000, 50, c.peaks)).bytes(), "/x/s.chn", p, cal, range, *store, console));
    std::vector<double> centres;
    for (int i = 0; i < 2000; ++i) {
      if (store->mark(i) > 10.0f) centres.push_back(store->mark(i));
    }
    ASSERT_EQ(centres.size(), c.peaks.size()) << "FWHM " << c.fwhm;
    for (size_t k = 0; k < centres.size(); ++k) EXPECT_NEAR(centres[k], c.peaks[k].channel, 1.0) << c.fwhm;
  }
}

TEST(PeakFit, IsolatedPeakConvergesInAFewIterationsWithOneLine) {
  const auto counts = spectrum(4096, 50, {{1000.3, 20000, 3.4615}}, 11);
  const std::string report = analyse(counts, around1000(gaussianOnly()));
  const auto lines = peakLines(report);
  ASSERT_EQ(lines.size(), 1u) << report;
  EXPECT_EQ(lines[0].number, 1);
  EXPECT_NEAR(lines[0].channel, 1000.3, 0.05);
  EXPECT_NEAR(lines[0].area, 20000, 3 * lines[0].areaError);
  EXPECT_NEAR(lines[0].fwhm, 3.46, 0.05);
  EXPECT_LE(lines[0].iterations, 6);
  EXPECT_NEAR(lines[0].energy, 500.15, 0.05);
  EXPECT_EQ(report.find("New peak"), std::string::npos) << report;
}

// The reported area errors describe the scatter of the areas over noise draws, for a strong isolated peak and for
// both members of a doublet one FWHM apart, whose split is far less certain than either member's counts.
TEST(PeakFit, AreaErrorsMatchTheScatterOverNoiseDraws) {
  struct Pulls {
    double sum = 0.0, squares = 0.0;
    int n = 0;
    void add(double pull) { sum += pull, squares += pull * pull, ++n; }
    double mean() const { return sum / n; }
    double sd() const { return std::sqrt(squares / n - mean() * mean()); }
  };
  Pulls single, doublet;
  double doubletError = 0.0;
  const std::vector<TruePeak> truth = {{985.3, 20000, 3.46}, {988.76, 20000, 3.46}, {1060.4, 50000, 3.5}};
  for (int seed = 1; seed <= 60; ++seed) {
    const std::string report = analyse(spectrum(4096, 40, truth, seed), around1000(gaussianOnly()));
    for (const TruePeak& t : truth) {
      const PeakLine* best = nullptr;
      for (const PeakLine& l : peakLines(report)) {
        if (std::fabs(l.channel - t.channel) < 1.2 && (!best || std::fabs(l.channel - t.channel) <
                                                                    std::fabs(best->channel - t.channel))) {
          best = &l;
        }
      }
      if (!best) continue;  // a doublet fitted as one peak now and then; the pulls of the others still count
      const double pull = (best->area - t.area) / best->areaError;
      if (t.area == 50000) {
        single.add(pull);
      } else {
        doublet.add(pull);
        doubletError += best->areaError;
      }
    }
  }
  ASSERT_EQ(single.n, 60);
  ASSERT_GE(doublet.n, 100);
  EXPECT_LT(std::fabs(single.mean()), 0.4);
  EXPECT_GT(single.sd(), 0.7);
  EXPECT_LT(single.sd(), 1.3);
  EXPECT_LT(std::fabs(doublet.mean()), 0.4);
  EXPECT_GT(doublet.sd(), 0.7);
  EXPECT_LT(doublet.sd(), 1.3);
  // A member's error is well above its own counting error sqrt(20000) = 141.
  EXPECT_GT(doubletError / doublet.n, 180.0);
}

// Counts of one peak with a low-energy tail (Gaussian A exp(-w d^2), and A exp(w T (2d + T)) below d = -T) on a
// flat continuum, integrated over each channel, with Poisson noise.
std::vector<int32_t> tailedPeak(double channel, double area, double fwhm, double tail, uint64_t seed) {
  const double w = 2.773 / (fwhm * fwhm);
  const auto shape = [&](double d) { return tail > 0 && d < -tail ? std::exp(w * tail * (2 * d + tail)) : std::exp(-w * d * d); };
  double unit = 0.0;
  for (double d = -60; d < 60; d += 0.01) unit += shape(d) * 0.01;
  std::mt19937_64 rng(seed);
  std::vector<int32_t> c(4096);
  for (int i = 0; i < 4096; ++i) {
    double mean = 30.0;
    for (double d = i - 0.495 - channel; d < i + 0.5 - channel; d += 0.01) mean += area / unit * shape(d) * 0.01;
    std::poisson_distribution<int32_t> poisson(mean);
    c[static_cast<size_t>(i)] = poisson(rng);
  }
  return c;
}

// Over many noise draws a tailed peak fitted with the tail is reported once, with an area near the truth.
TEST(PeakFit, TailFitsKeepOnePeakAndAnHonestArea) {
  RunParameters p;  // Gaussian with tail
  p.calAreaFirst = p.firstChannel = 2300;
  p.calAreaLast = p.lastChannel = 2500;
  for (const double tail : {3.55}) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
      const std::string report = analyse(tailedPeak(2400.3, 1e5, 4.18, tail, seed), p);
      const auto lines = peakLines(report);
      int near = 0;
      for (const auto& l : lines) {
        if (std::fabs(l.channel - 2400.3) < 4.18) {
          ++near;
          EXPECT_LT(std::fabs(l.area - 1e5) / l.areaError, 5.0) << "tail " << tail << " seed " << seed << "\n" << report;
        }
      }
      EXPECT_EQ(near, 1) << "tail " << tail << " seed " << seed << "\n" << report;
    }
  }
}

TEST(PeakFit, SmoothingOptionOneEndsBeforeTheFirstFit) {
  RunParameters p = gaussianOnly();
  p.options[1] = 1;
  const std::string report = analyse(spectrum(4096, 50, {{1000.3, 20000, 3.4615}}), p);
  EXPECT_EQ(report, "");
}

TEST(PeakFit, SpectrumWithoutPeaksWritesNothing) {
  EXPECT_EQ(analyse(spectrum(4096, 50, {}), gaussianOnly()), "");
}

// Areas of a noisy synthetic spectrum agree with the truth within three reported sigmas.
TEST(PeakFit, NoisySpectrumAreasAgreeWithTheTruth) {
  const std::vector<TruePeak> truth = {{300.4, 5000, 3.1}, {900.7, 40000, 3.4}, {1500.2, 12000, 3.8},
                                       {2500.6, 3000, 4.3}, {3500.1, 80000, 4.8}};
  const std::string report = analyse(spectrum(4096, 30, truth, 7), gaussianOnly());
  const auto lines = peakLines(report);
  for (const auto& t : truth) {
    const PeakLine* best = nullptr;
    for (const auto& l : lines) {
      if (std::fabs(l.channel - t.channel) < 1.0) best = &l;
    }
    ASSERT_NE(best, nullptr) << "no peak near " << t.channel << "\n" << report;
    EXPECT_NEAR(best->area, t.area, 3 * best->areaError) << t.channel;
    EXPECT_NEAR(best->channel, t.channel, 3 * best->channelError + 0.02) << t.channel;
  }
}

TEST(PeakFit, ManualModeWritesItsListAndFitsIt) {
  RunParameters p = gaussianOnly();
  p.options[0] = 1;
  p.manualPeakCount = 2;
  p.manualPeaks = {1000.0f, 1003.5f, 0.0f};
  const std::string report = analyse(spectrum(4096, 50, {{1000.0, 20000, 3.46}, {1003.5, 10000, 3.46}}), p);
  EXPECT_EQ(report.rfind("    np 2 \n    pk 1 1000.000000\n    pk 2 1003.500000\n", 0), 0u) << report;
  const auto lines = peakLines(report);
  ASSERT_GE(lines.size(), 2u) << report;
  EXPECT_NEAR(lines[0].area, 20000, 3 * lines[0].areaError);
  EXPECT_NEAR(lines[1].area, 10000, 3 * lines[1].areaError);
}

// A noisy Gaussian without tail fitted with the tail: the tail distance grows until the tail no longer matters and
// the fit converges (seeds 6 and 7), or it grows past its limit and the region is fitted again as a simple Gaussian
// after the fallback line (seeds 16 and 19). Either way one peak line with the right area, and no raw data.
TEST(PeakFit, GaussianFittedWithTheTailFallsBackOrConvergesWithItsArea) {
  int fallbacks = 0;
  for (const int seed : {6, 7, 16, 19}) {
    const std::string report = analyse(spectrum(4096, 50, {{1000.3, 3000, 3.46}}, seed), around1000(RunParameters{}));
    std::vector<PeakLine> near;
    for (const auto& l : peakLines(report)) {
      if (std::fabs(l.channel - 1000.3) < 3.46) near.push_back(l);
    }
    ASSERT_EQ(near.size(), 1u) << "seed " << seed << "\n" << report;
    EXPECT_NEAR(near[0].area, 3000, 3 * near[0].areaError) << "seed " << seed << "\n" << report;
    const std::string fallbackLine = "    Fit miss: tail miss of Gauss + exp. tail.  Try simple Gauss.\n";
    const size_t fallback = report.find(fallbackLine);
    if (fallback != std::string::npos) ++fallbacks;
    const size_t after = fallback == std::string::npos ? 0 : fallback + fallbackLine.size();
    EXPECT_EQ(report.find("Fit miss", after), std::string::npos) << "seed " << seed << "\n" << report;
  }
  EXPECT_EQ(fallbacks, 2);
}

TEST(ResidualSearch, Cases) {
  FitWork w;
  StringOut report, console;
  const auto setup = [&](std::vector<double> residuals) {
    w.first = 101;
    w.last = 100 + static_cast<int>(residuals.size());
    w.peakCount = 1;
    w.peaks[0] = 103.0f;
    w.residualMemory.fill(0);
    for (size_t j = 0; j < residuals.size(); ++j) w.residuals[j + 1] = residuals[j];
    report.clear();
  };
  // A run of three at positions 8..10: a candidate at its weighted centre.
  setup({0, 0, 0, 0, 0, 0, 0, 3, 4, 3, 0, 0});
  EXPECT_TRUE(searchResiduals(w, 3.0, false, report, console));
  ASSERT_EQ(w.peakCount, 2);
  EXPECT_FLOAT_EQ(w.peaks[1], 109.0f);
  EXPECT_EQ(report.text(), "    New peak at 109.0 ch\n");
  EXPECT_EQ(w.residualMemory[0], 109);

  // The same candidate again: the repeat flag, nothing written.
  const auto memory = w.residualMemory;
  setup({0, 0, 0, 0, 0, 0, 0, 3, 4, 3, 0, 0});
  w.residualMemory = memory;
  EXPECT_FALSE(searchResiduals(w, 3.0, false, report, console));
  EXPECT_TRUE(w.repeatFlag);
  EXPECT_EQ(report.text(), "");

  // A run touching the region's last channel, a run of two, and one near a listed peak: nothing.
  setup({0, 3, 3, 0, 0, 0, 0, 0, 0, 3, 3, 3});
  EXPECT_FALSE(searchResiduals(w, 3.0, false, report, console));
  EXPECT_FALSE(w.repeatFlag);
  setup({0, 3, 3, 3, 0, 0});
  EXPECT_FALSE(searchResiduals(w, 3.0, false, report, console));  // 103.0 is listed

  // A full list takes no more peaks.
  setup(std::vector<double>(40, 0.0));
  for (int j = 5; j < 40; j += 4) w.residuals[static_cast<size_t>(j)] = w.residuals[static_cast<size_t>(j + 1)] =
      w.residuals[static_cast<size_t>(j + 2)] = 5.0;
  w.peakCount = FitWork::kMaxListPeaks - 2;
  for (int k = 0; k < w.peakCount; ++k) w.peaks[static_cast<size_t>(k)] = 10.0f + static_cast<float>(k) * 0.01f;
  EXPECT_TRUE(searchResiduals(w, 3.0, false, report, console));
  EXPECT_EQ(w.peakCount, FitWork::kMaxListPeaks);
}

TEST(PeakFit, SixResidualPassesEndTheRegion) {
  auto ctx = std::make_unique<RunContext>();
  ctx->params = gaussianOnly();
  ctx->calibration = deriveCalibration(ctx->params);
  StringOut console, report;
  ASSERT_TRUE(parseChn(ChnBuilder(spectrum(4096, 50, {{1000.3, 20000, 3.46}})).bytes(), "/x/s.chn", ctx->params,
                       ctx->calibration, ctx->range, ctx->store, console));
  resetSpectrumCounters(ctx->fit);
  ctx->fit.peakCount = 1;
  ctx->fit.peaks[0] = 1000.3f;
  ctx->fit.peakNumber = 4;
  ctx->fit.passStartNumber = 3;
  ctx->fit.residualPasses = 6;
  fitRegion(*ctx, ctx->fit, report, console);
  EXPECT_EQ(report.text().rfind("    above peaks (from no.3 to here) can not be fitted. check raw data!!\n"
                                "    Fit miss <",
                                0),
            0u)
      << report.text();
  EXPECT_EQ(ctx->fit.residualPasses, 0);
}

TEST(PeakFit, RawDataDumpLayout) {
  // A single start amplitude below 3 ends the region with the dump of its counts.
  RunParameters p = gaussianOnly();
  p.options[0] = 1;
  p.manualPeakCount = 1;
  p.manualPeaks = {1000.0f};
  const std::string report = analyse(spectrum(4096, 20, {}), p);
  const std::regex dump(
      "    np 1 \n    pk 1 1000.000000\n    Fit miss <(\\d+)-(\\d+)ch> raw data\n        peak ch  1:   1000.00\n"
      " {7} *\\d+ ch( {7})*( +\\d+){1,10}\n( {7} *\\d+ ch( +\\d+){0,10}\n)+");
  EXPECT_TRUE(std::regex_match(report, dump)) << report;
}

TEST(PeakFit, TooFewChannelsForThePeaksSayWhy) {
  RunParameters p = gaussianOnly();
  p.options[0] = 1;
  p.manualPeakCount = 6;
  p.manualPeaks = {1000.0f, 1000.2f, 1000.4f, 1000.6f, 1000.8f, 1001.0f};
  const std::string report = analyse(spectrum(4096, 50, {{1000.5, 20000, 1.0}}), p);
  EXPECT_EQ(report.find("nan"), std::string::npos) << report;
  EXPECT_EQ(report.find("inf"), std::string::npos) << report;
}

// Damaged input must end in report lines, never in a crash, a hang or a non-number: hand-set positions outside
// the spectrum, and negative counts (which once made a residual that is not a number stall the search).
TEST(PeakFit, DamagedInputEndsSafely) {
  RunParameters manual = gaussianOnly();
  manual.options[0] = 1;
  manual.manualPeakCount = 3;
  manual.manualPeaks = {-500.0f, 1000.0f, 20000.0f};
  std::string report = analyse(spectrum(4096, 50, {{1000.3, 20000, 3.46}}), manual);
  EXPECT_EQ(report.find("nan"), std::string::npos) << report;
  EXPECT_EQ(report.find("inf"), std::string::npos) << report;

  auto counts = spectrum(4096, 50, {{1000.3, 20000, 3.46}, {2000.5, 8000, 4.0}}, 3);
  for (int i = 1005; i < 1025; i += 2) counts[static_cast<size_t>(i)] = -30;
  std::string console;
  report = analyse(counts, gaussianOnly(), &console);
  EXPECT_NE(console.find("holds 10 negative counts"), std::string::npos) << console;
  EXPECT_EQ(report.find("nan"), std::string::npos) << report;
  EXPECT_FALSE(peakLines(report).empty());
}

TEST(PeakFit, LiveTimeZeroLeavesTheRatesOut) {
  auto ctx = std::make_unique<RunContext>();
  ctx->params = gaussianOnly();
  ctx->calibration = deriveCalibration(ctx->params);
  StringOut console, report;
  ASSERT_TRUE(parseChn(ChnBuilder(spectrum(4096, 50, {{1000.3, 20000, 3.46}})).ticks(100, 0).bytes(), "/x/s.chn",
                       ctx->params, ctx->calibration, ctx->range, ctx->store, console));
  analyseSpectrum(*ctx, report, console);
  EXPECT_EQ(report.text().find("inf"), std::string::npos) << report.text();
  EXPECT_NE(report.text().find("        ---         ---  "), std::string::npos) << report.text();
}

}  // namespace
}  // namespace orvane::engine
