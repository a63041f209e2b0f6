// End to end on measured spectra: the irrad HPGe point sources Eu-152, Ba-133 and Na-22 converted to CHN with
// their calibration, analysed by the real engine, turned into efficiency points with the certified activities and
// the full nuclide database, and fitted. The curve must look like an HPGe detector's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "common/peak_report.h"
#include "efficiency/curve_fit.h"
#include "efficiency/eff_file.h"
#include "efficiency/efficiency_points.h"
#include "efficiency/tests/irrad_reports.h"
#include "nuclides/database.h"
#include "nuclides/reference_lines.h"
#include "nuclides/tests/test_database.h"

namespace orvane::efficiency {
namespace {

using testing::IrradSource;

struct SourcePoints {
  IrradSource source;
  std::vector<DataPoint> points;
  double decayFactor = 0.0;
};

// The points of one report with the default tolerance (1 keV) and cutoff (1 %).
SourcePoints pointsOf(const IrradSource& s, int label, const std::filesystem::path& report,
                      nuclides::NuclideDatabase& db) {
  SourcePoints out{s, {}, 0.0};
  const PeakReportFile file = readPeakReport(report);
  EXPECT_TRUE(file.ok) << file.message;
  EXPECT_TRUE(file.report.header.start) << report;
  if (!file.ok || !file.report.header.start) return out;
  const nuclides::ReferenceData lines = nuclides::referenceLines(db, s.nuclide);
  EXPECT_TRUE(lines.found) << s.nuclide << " " << lines.message << lines.error;
  const DateParse certificate = parseCertificateDate(s.certificateDigits());
  EXPECT_TRUE(certificate.value) << certificate.message;
  if (!lines.found || !certificate.value) return out;
  PointsRequest request;
  request.certificate = Certificate{*certificate.value, s.activity, s.activityError};
  request.measured = *file.report.header.start;
  request.halfLifeSeconds = lines.halfLifeSeconds;
  request.lines = lines.lines;
  request.label = label;
  const PointsOutcome outcome = computePoints(reportPeaks(file.report), request);
  EXPECT_TRUE(outcome.ok) << outcome.message;
  out.points = outcome.points;
  out.decayFactor = outcome.decayFactor;
  return out;
}

class IrradEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef ORVANE_QUENBOR_PATH
    GTEST_SKIP() << "the engine quenbor is not part of this build";
#else
    database_ = nuclides::testing::fullDatabase();
    if (!database_) GTEST_SKIP() << "the shared decay data for the full nuclide database are not there";
    if (testing::irradSources().empty()) GTEST_SKIP() << "the shared irrad spectra are not there";
    reports_ = &testing::irradReports(ORVANE_QUENBOR_PATH, "irrad");
    ASSERT_TRUE(reports_->ok) << reports_->message;
#endif
  }
  std::optional<std::filesystem::path> database_;
  const testing::IrradReports* reports_ = nullptr;
};

TEST_F(IrradEndToEnd, ModeZeroAndModeOneReportsGiveTheSamePoints) {
  nuclides::NuclideDatabase db(*database_);
  const IrradSource eu = testing::irradSources()[0];
  const SourcePoints mode1 = pointsOf(eu, 0, reports_->reports.at(eu.spectrum), db);
  const SourcePoints mode0 = pointsOf(eu, 0, reports_->euMode0, db);
  ASSERT_GE(mode1.points.size(), 10u);
  EXPECT_EQ(mode0.points, mode1.points);
  // The mode-0 report lists 8192 channels before its peak table; none of that listing is a peak.
  const PeakReportFile file = readPeakReport(reports_->euMode0);
  ASSERT_TRUE(file.ok);
  EXPECT_EQ(reportPeaks(file.report).size(),
            reportPeaks(readPeakReport(reports_->reports.at(eu.spectrum)).report).size());
}

TEST_F(IrradEndToEnd, ThreeSourcesGiveAnHpgeCurve) {
  nuclides::NuclideDatabase db(*database_);
  std::vector<SourcePoints> sources;
  std::vector<DataPoint> all;
  int label = 0;
  for (const IrradSource& s : testing::irradSources()) {
    sources.push_back(pointsOf(s, label++, reports_->reports.at(s.spectrum), db));
    all.insert(all.end(), sources.back().points.begin(), sources.back().points.end());
  }
  ASSERT_GE(sources[0].points.size(), 10u) << "Eu-152";
  ASSERT_GE(sources[1].points.size(), 4u) << "Ba-133";
  ASSERT_EQ(sources[2].points.size(), 1u) << "Na-22: its 1274.5 keV line (the 511 keV annihilation is no gamma line)";

  // The 79.6 keV line (2.6 %) is the weak member of the 79.6 / 81.0 keV doublet; the engine's split gives it about
  // 9 % too much area, so it is left out ("Del") as the lab would. It stays in the table, excluded.
  for (auto& p : all) {
    if (std::fabs(p.energy - 79.6139f) < 0.01f) p.energy = -p.energy;
  }
  const FitOutcome fit = fitEfficiencyCurve(all);
  ASSERT_TRUE(fit.ok) << fit.message;
  const EfficiencyCurve& c = fit.curve;

  std::printf("efficiency curve of the irrad HPGe detector (%d points)\n", c.points);
  std::printf("  boundary %.0f keV, chi-square %.6g\n", c.boundary, c.chiSquare);
  for (std::size_t k = 0; k < 5; ++k) std::printf("  p%zu = %+.6f +- %.6f\n", k + 1, c.p[k], c.s[k]);
  std::printf("  %-8s %10s %10s %8s %8s %8s\n", "source", "E keV", "eff %", "err %", "curve %", "resid %");
  for (const auto& p : all) {
    const double curve = *c.efficiencyAt(std::fabs(p.energy));
    std::printf("  %-8s %10.3f %10.5f %8.3f %8.5f %+8.2f%s\n",
                sources[static_cast<std::size_t>(p.label)].source.nuclide.c_str(), std::fabs(p.energy), p.efficiency,
                p.error, curve, (p.efficiency / curve - 1.0) * 100.0, p.excluded() ? "  (excluded)" : "");
  }

  // Every point of the fit close to the curve. The Eu-152 and Ba-133 certificates disagree by about 7 % near
  // 350 keV (the engine's areas there match plain ROI sums within 1 %), which puts the Eu-152 points of 244 to
  // 779 keV 4 to 6 % below the curve and the Ba-133 points 0 to 4 % above it.
  for (const auto& p : all) {
    if (p.excluded()) continue;
    EXPECT_NEAR(p.efficiency / *c.efficiencyAt(p.energy), 1.0, 0.06) << p.label << " " << p.energy;
  }
  // A flat maximum between about 120 and 200 keV.
  double bestEnergy = 0.0, best = 0.0;
  for (double e = 40.0; e <= 600.0; e += 1.0) {
    if (*c.efficiencyAt(e) > best) {
      best = *c.efficiencyAt(e);
      bestEnergy = e;
    }
  }
  std::printf("  maximum %.5f %% at %.0f keV; slope above the boundary %.4f\n", best, bestEnergy, c.p[4]);
  EXPECT_GE(bestEnergy, 120.0);
  EXPECT_LE(bestEnergy, 200.0);
  EXPECT_GT(*c.efficiencyAt(120.0), 0.9 * best);
  EXPECT_GT(*c.efficiencyAt(200.0), 0.9 * best);
  // Above it a log-log slope near -1.
  EXPECT_GT(c.p[4], -1.15);
  EXPECT_LT(c.p[4], -0.85);
  // Where the sources' energies meet (within 10 %), their points agree once the curve's slope is taken out: Na-22
  // with Eu-152 within 6 % (5.1 % at 1213/1275 keV), Ba-133 with Eu-152 within 8 % (the certificates' disagreement
  // above).
  int meetings = 0;
  for (std::size_t a = 0; a < sources.size(); ++a) {
    for (std::size_t b = a + 1; b < sources.size(); ++b) {
      for (const auto& pa : sources[a].points) {
        for (const auto& pb : sources[b].points) {
          if (std::fabs(pa.energy / pb.energy - 1.0f) > 0.10f || pa.energy < 100.0f || pb.energy < 100.0f) continue;
          ++meetings;
          const double ra = pa.efficiency / *c.efficiencyAt(pa.energy);
          const double rb = pb.efficiency / *c.efficiencyAt(pb.energy);
          std::printf("  %s %.1f keV / %s %.1f keV: %+.2f %%\n", sources[a].source.nuclide.c_str(), pa.energy,
                      sources[b].source.nuclide.c_str(), pb.energy, (ra / rb - 1.0) * 100.0);
          EXPECT_NEAR(ra / rb, 1.0, b == 2 ? 0.06 : 0.08)
              << sources[a].source.nuclide << " " << pa.energy << " keV and " << sources[b].source.nuclide << " "
              << pb.energy << " keV";
        }
      }
    }
  }
  EXPECT_GE(meetings, 3);

  // The curve and its points as a file beside the reports, for the window's run and for a look.
  EfficiencyFile file;
  file.dateText = fileDateText(localNow());
  file.comment = "irrad HPGe point sources Eu-152 Ba-133 Na-22";
  file.curve = c;
  file.points = all;
  ASSERT_TRUE(saveEfficiencyFile(reports_->folder / "irrad.eff", file).ok);
}

// Ag-97 has 602 gamma lines in the full database: all of them are kept, and peaks numbered past 256 match as well.
TEST(FullDatabase, AStandardWithSixHundredGammaLinesKeepsThemAll) {
  const auto database = nuclides::testing::fullDatabase();
  if (!database) GTEST_SKIP() << "the shared decay data for the full nuclide database are not there";
  nuclides::NuclideDatabase db(*database);
  const nuclides::ReferenceData lines = nuclides::referenceLines(db, "Ag- 97g");
  ASSERT_TRUE(lines.found) << lines.message << lines.error;
  ASSERT_EQ(lines.lines.size(), 602u);
  std::vector<ReportPeak> peaks;
  std::size_t withProbability = 0;
  for (const auto& l : lines.lines) {
    peaks.push_back(ReportPeak{static_cast<int>(peaks.size()) + 1, l.energy, 10.0f, 0.1f});
    withProbability += l.probability > 0.0f ? 1 : 0;
  }
  PointsRequest r;
  r.certificate = Certificate{CivilDateTime{2020, 1, 1, 0, 0, 0}, 1.0e6, 1.0e4};
  r.measured = r.certificate.date;
  r.halfLifeSeconds = lines.halfLifeSeconds;
  r.lines = lines.lines;
  r.tolerance = 0.001f;
  r.cutoff = 0.0f;
  const PointsOutcome out = computePoints(peaks, r);
  ASSERT_TRUE(out.ok) << out.message;
  EXPECT_GE(out.points.size(), withProbability);
}

}  // namespace
}  // namespace orvane::efficiency
