#include "tools/fitcheck/scenarios.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "tools/fitcheck/measure.h"
#include "tools/fitcheck/synthetic_spectrum.h"

namespace orvane::fitcheck {
namespace {

TEST(Scenarios, NamesAndSeedsAreDistinct) {
  const auto all = allScenarios(Measurement{});
  std::set<std::string> names;
  std::set<std::uint64_t> seeds;
  for (const auto& s : all) {
    names.insert(s.name);
    seeds.insert(s.firstSeed);
    EXPECT_EQ(s.firstSeed, seedForName(s.name));
  }
  EXPECT_EQ(names.size(), all.size());
  EXPECT_EQ(seeds.size(), all.size());
}

TEST(Scenarios, DoubletMembersLieTheGivenFwhmApartWithTheGivenRatio) {
  const Measurement m;
  for (const auto& s : allScenarios(m)) {
    if (s.kind != ScenarioKind::Doublet) continue;
    ASSERT_EQ(s.peaks.size(), 2u * static_cast<size_t>(s.doublets)) << s.name;
    for (size_t k = 0; k + 1 < s.peaks.size(); k += 2) {
      const ScenarioPeak& a = s.peaks[k];
      const ScenarioPeak& b = s.peaks[k + 1];
      const double centre = (a.truth.channel + b.truth.channel) / 2.0;
      EXPECT_NEAR(b.truth.channel - a.truth.channel, s.separation * m.fwhmAt(centre), 1e-9) << s.name;
      EXPECT_NEAR(std::max(a.area, b.area) / std::min(a.area, b.area), s.ratio, 1e-9) << s.name;
      EXPECT_DOUBLE_EQ(std::max(a.area, b.area), s.area) << s.name;
      EXPECT_EQ(a.tail > 0.0, s.tailedTruth) << s.name;
    }
  }
}

// The stepped scenario: strong single peaks started off their centre, sitting on the steps of the big peaks above
// them, and strong enough to count for the lost-peak figures.
TEST(Scenarios, SteppedSinglePeaksStartOffCentreOnAHighContinuum) {
  const Measurement m;
  const auto sel = selectScenarios(allScenarios(m), {"step-3.6e4-gauss"});
  ASSERT_EQ(sel.scenarios.size(), 1u);
  const Scenario& s = sel.scenarios[0];
  EXPECT_EQ(s.kind, ScenarioKind::Stepped);
  const Preparation p = prepareSpectrum(m, s);
  ASSERT_TRUE(p.error.empty()) << p.error;
  int singles = 0;
  for (size_t k = 0; k < s.peaks.size(); ++k) {
    const ScenarioPeak& peak = s.peaks[k];
    EXPECT_GT(peak.step, 0.0);
    const TruePeak& t = p.spectrum.truth[k];
    EXPECT_GT(t.area, kLostCheckSigmas * t.countingError) << peak.site;
    if (peak.role != "single") continue;
    ++singles;
    EXPECT_NEAR(std::fabs(peak.startOffset), 0.4 * peak.truth.fwhm, 1e-9);
    // The steps of the big peaks raise the continuum to thousands of counts per channel.
    const double below = p.spectrum.expected[static_cast<size_t>(peak.truth.channel - 10.0)];
    EXPECT_GT(below, 3000.0) << peak.site;
  }
  EXPECT_EQ(singles, 5);
}

TEST(Scenarios, SelectionByNameOrBeginning) {
  const auto all = allScenarios(Measurement{});
  EXPECT_EQ(selectScenarios(all, {}).scenarios.size(), all.size());
  const auto exact = selectScenarios(all, {"iso-1e4-tail"});
  ASSERT_EQ(exact.scenarios.size(), 1u);  // not also iso-1e4-tail-gaussfit
  EXPECT_EQ(exact.scenarios[0].name, "iso-1e4-tail");
  const auto prefix = selectScenarios(all, {"iso-1e4"});
  EXPECT_EQ(prefix.scenarios.size(), 4u);
  const auto unknown = selectScenarios(all, {"iso-1e4", "triplet"});
  EXPECT_EQ(unknown.unknownName, "triplet");
}

TEST(Simulation, TheTruthIsTheAreaInsideTheSpectrumAndNoiseFollowsTheSeed) {
  const Measurement m;
  const auto all = allScenarios(m);
  const auto sel = selectScenarios(all, {"iso-1e5-tail"});
  ASSERT_EQ(sel.scenarios.size(), 1u);
  const Preparation p = prepareSpectrum(m, sel.scenarios[0]);
  ASSERT_TRUE(p.error.empty()) << p.error;
  for (const TruePeak& t : p.spectrum.truth) EXPECT_NEAR(t.area, 1e5, 1e5 * 1e-9);
  EXPECT_EQ(spectrumBytes(p.spectrum, 5), spectrumBytes(p.spectrum, 5));
  EXPECT_NE(spectrumBytes(p.spectrum, 5), spectrumBytes(p.spectrum, 6));
}

// The whole chain on strong isolated Gaussian peaks: every peak found near its place, areas within a few errors.
TEST(Measure, StrongIsolatedPeaksAreFoundWithHonestAreas) {
  const Measurement m;
  const auto sel = selectScenarios(allScenarios(m), {"iso-1e5-gauss"});
  ASSERT_EQ(sel.scenarios.size(), 1u);
  const MeasureResult r = measureScenario(m, sel.scenarios[0], 5);
  ASSERT_TRUE(r.error.empty()) << r.error;
  const ScenarioTally& t = r.outcome.tally;
  EXPECT_EQ(t.spectra, 5);
  EXPECT_EQ(t.all.truePeaks, 20);
  EXPECT_EQ(t.all.found, 20);
  EXPECT_EQ(t.all.pullStrong.count(), 20);
  for (double pull : t.all.pullStrong.values()) EXPECT_LT(std::fabs(pull), 4.0);
  for (double offset : t.all.position.values()) EXPECT_LT(std::fabs(offset), 0.1);
}

// Tailed peaks fitted with the tail come out as one peak each with an honest area; and a Gaussian peak fitted
// with a tail no longer lets the tail distance collapse (the fourth noise draw of this scenario once gave the peak
// at channel 4800 an area 4.7 times the truth, a pull of +101).
TEST(Measure, TailFitsNeitherSplitNorBlowUp) {
  const Measurement m;
  for (const char* name : {"iso-1e5-tail", "iso-1e4-gauss-tailfit"}) {
    const auto sel = selectScenarios(allScenarios(m), {name});
    ASSERT_EQ(sel.scenarios.size(), 1u);
    const MeasureResult r = measureScenario(m, sel.scenarios[0], 12);
    ASSERT_TRUE(r.error.empty()) << r.error;
    const ScenarioTally& t = r.outcome.tally;
    // A noise centre beside a strong peak can still end a region in a fit miss with its raw data dump.
    EXPECT_GE(t.all.found, t.all.truePeaks - 2) << name;
    EXPECT_EQ(t.all.split, 0) << name;
    for (double pull : t.all.pullStrong.values()) EXPECT_LT(std::fabs(pull), 6.0) << name;
  }
}

}  // namespace
}  // namespace orvane::fitcheck
