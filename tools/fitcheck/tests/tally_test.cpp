#include "tools/fitcheck/tally.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/testing/report_builder.h"

namespace orvane::fitcheck {
namespace {

using orvane::testing::ReportBuilder;

// Two doublets of 1000 + 300 counts at channels 100/104 and 300/304.
Scenario twoDoublets() {
  Scenario s;
  s.name = "two doublets";
  s.kind = ScenarioKind::Doublet;
  s.doublets = 2;
  const double channels[] = {100, 104, 300, 304};
  for (int k = 0; k < 4; ++k) {
    ScenarioPeak p;
    p.truth = {channels[k], k % 2 == 0 ? 1000.0 : 300.0, 3.0};
    p.area = p.truth.area;
    p.doublet = k / 2;
    p.site = k < 2 ? "ch 102" : "ch 302";
    p.role = k % 2 == 0 ? "larger" : "smaller";
    s.peaks.push_back(p);
  }
  return s;
}

std::vector<TruePeak> truthOf(const Scenario& s) {
  std::vector<TruePeak> t;
  for (const auto& p : s.peaks) t.push_back(p.truth);
  return t;
}

// A strong true peak that no reported peak stands for is lost; inside a raw-data dump it is lost to a fit miss.
TEST(Tally, StrongPeaksLostAndWhereTheyWentMissing) {
  Scenario s = twoDoublets();
  std::vector<TruePeak> truth = truthOf(s);
  truth[0].countingError = 40.0;  // 25 sigma: counts
  truth[1].countingError = 20.0;  // 15 sigma: too weak to count
  truth[2].countingError = 45.0;  // 22 sigma
  truth[3].countingError = 0.0;   // unknown: left out
  ReportBuilder r;
  r.peak(1, 100.2, 1000, 95, 110);
  r.line("    Fit miss <295-310ch> raw data");
  ScenarioTally t;
  tallySpectrum(t, s, truth, parsePeakReport(r.text()), countFitLines(r.text()));
  EXPECT_EQ(t.strongPeaks, 2);
  EXPECT_EQ(t.strongLost, 1);
  EXPECT_EQ(t.strongLostInDump, 1);
  EXPECT_EQ(t.fitLines.rawDumps, 1);
}

// Start centres: the centre mark nearest each true peak within half its FWHM (1.5 channels here); a peak without
// one is counted apart.
TEST(Tally, StartCentresAndIterations) {
  const Scenario s = twoDoublets();
  ReportBuilder r;
  r.peak(1, 100.1, 1000, 95, 110).peak(2, 104.0, 300, 95, 110);
  ScenarioTally t;
  tallySpectrum(t, s, truthOf(s), parsePeakReport(r.text()), {}, {99.2, 100.4, 104.9, 299.1, 500.0});
  const std::vector<double> expected = {0.4, 0.9, -0.9};  // peaks at 100, 104, 300; none near 304
  ASSERT_EQ(t.startOffset.count(), 3);
  for (size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(t.startOffset.values()[k], expected[k], 1e-9);
  EXPECT_EQ(t.startsMissing, 1);
  EXPECT_EQ(t.iterations.count(), 2);
}

TEST(Tally, ResolvedDoubletsSplitPeaksAndFalsePeaks) {
  const Scenario s = twoDoublets();
  ReportBuilder r;
  // First doublet: both members, the larger in two pieces. Second doublet: one peak for both. One false peak.
  r.peak(1, 99.2, 400, 95, 110, 30).peak(2, 100.3, 650, 95, 110, 40).peak(3, 104.1, 310, 95, 110, 20);
  r.peak(4, 301.0, 1250, 295, 310, 40);
  r.peak(5, 500.0, 90, 495, 505, 30);
  ScenarioTally t;
  tallySpectrum(t, s, truthOf(s), parsePeakReport(r.text()));
  EXPECT_EQ(t.spectra, 1);
  EXPECT_EQ(t.doublets, 2);
  EXPECT_EQ(t.resolved, 1);
  EXPECT_EQ(t.falsePeaks, 1);
  EXPECT_EQ(t.reportedPeaks, 5);
  EXPECT_EQ(t.all.truePeaks, 4);
  EXPECT_EQ(t.all.found, 3);
  EXPECT_EQ(t.all.split, 1);
  ASSERT_EQ(t.splits.size(), 1u);
  const SplitCase& c = t.splits[0];
  EXPECT_EQ(c.site, "ch 102");
  EXPECT_EQ(c.pieces, 2);
  EXPECT_NEAR(c.spread, 1.1, 1e-9);
  EXPECT_NEAR(c.sumRatio, 1.05, 1e-9);
  EXPECT_NEAR(c.sumPull, 50.0 / 50.0, 1e-9);        // (1050 − 1000) / sqrt(30² + 40²)
  EXPECT_NEAR(c.matchedPull, -350.0 / 40.0, 1e-9);  // the piece at 100.3 alone
  const PeakStats& larger = groupFor(t.byRole, "larger");
  EXPECT_EQ(larger.truePeaks, 2);
  EXPECT_EQ(larger.found, 2);
  ASSERT_EQ(larger.pullSummedStrong.count(), 2);
  EXPECT_NEAR(larger.pullSummedStrong.values()[0], 1.0, 1e-9);
  EXPECT_NEAR(larger.pullSummedStrong.values()[1], 250.0 / 40.0, 1e-9);
}

TEST(Tally, PeaksBelowTenErrorsCountOnlyInTheOverallPull) {
  Scenario s;
  s.name = "one weak";
  ScenarioPeak p;
  p.truth = {100.0, 100.0, 3.0};
  p.site = "ch 100";
  p.role = "single";
  s.peaks.push_back(p);
  ReportBuilder r;
  r.peak(1, 100.1, 130, 95, 105, 15);  // 100 / 15 < 10 errors
  ScenarioTally t;
  tallySpectrum(t, s, truthOf(s), parsePeakReport(r.text()));
  EXPECT_EQ(t.all.pullAll.count(), 1);
  EXPECT_NEAR(t.all.pullAll.values()[0], 2.0, 1e-9);
  EXPECT_EQ(t.all.pullStrong.count(), 0);
}

}  // namespace
}  // namespace orvane::fitcheck
