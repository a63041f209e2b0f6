// Efficiency points from the peaks of a report: matching, decay correction, errors, refusals and skipped matches.
#include "efficiency/efficiency_points.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/testing/report_builder.h"

namespace orvane::efficiency {
namespace {

using nuclides::ReferenceLine;

ReportPeak peak(int number, float energy, std::optional<float> rate, std::optional<float> rateError) {
  return ReportPeak{number, energy, rate, rateError};
}

PointsRequest request(std::vector<ReferenceLine> lines) {
  PointsRequest r;
  r.certificate = Certificate{CivilDateTime{2020, 1, 1, 0, 0, 0}, 1000.0, 10.0};
  r.measured = CivilDateTime{2020, 1, 1, 0, 0, 0};
  r.halfLifeSeconds = 86400.0;
  r.lines = std::move(lines);
  r.tolerance = 1.0f;
  r.cutoff = 1.0f;
  r.label = 3;
  return r;
}

TEST(EfficiencyPoints, EfficiencyAndErrorFromRateProbabilityAndActivity) {
  const auto out = computePoints({peak(1, 100.25f, 10.0f, 0.1f)}, request({{100.0f, 50.0f}}));
  ASSERT_TRUE(out.ok) << out.message;
  ASSERT_EQ(out.points.size(), 1u);
  const DataPoint& p = out.points[0];
  EXPECT_EQ(p.energy, 100.0f);          // the line's energy, not the peak's
  EXPECT_FLOAT_EQ(p.efficiency, 2.0f);  // 10 / 0.5 / 1000 x 100
  EXPECT_FLOAT_EQ(p.error, static_cast<float>(100.0 * std::sqrt(2e-4)));
  EXPECT_EQ(p.probability, 50.0f);
  EXPECT_EQ(p.label, 3);
}

TEST(EfficiencyPoints, DecayFromTheCertificateToTheMeasurement) {
  struct Case {
    CivilDateTime measured;
    double factor;
  };
  const Case cases[] = {
      {{2020, 1, 2, 0, 0, 0}, 0.5},    // one half-life later
      {{2020, 1, 3, 0, 0, 0}, 0.25},   // two
      {{2019, 12, 31, 0, 0, 0}, 2.0},  // measured before the certificate: the factor exceeds 1
  };
  for (const auto& c : cases) {
    PointsRequest r = request({{100.0f, 50.0f}});
    r.measured = c.measured;
    const auto out = computePoints({peak(1, 100.0f, 10.0f, 0.1f)}, r);
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_DOUBLE_EQ(out.decayFactor, c.factor);
    EXPECT_DOUBLE_EQ(out.activity, 1000.0 * c.factor);
    ASSERT_EQ(out.points.size(), 1u);
    EXPECT_FLOAT_EQ(out.points[0].efficiency, static_cast<float>(2.0 / c.factor));
  }
}

TEST(EfficiencyPoints, CertificateAtMidnightIsNotADayEarly) {
  // Mn-56 (2.5789 h): a certificate at 24:00 of 1 November is 00:00 of 2 November; read as 00:00 of 1 November
  // the activity would be off by a factor of about 630.
  const auto date = parseCertificateDate("201711012400");
  ASSERT_TRUE(date.value);
  PointsRequest r = request({{846.754f, 98.87f}});
  r.halfLifeSeconds = 2.5789 * 3600.0;
  r.certificate.date = *date.value;
  r.measured = CivilDateTime{2017, 11, 2, 2, 34, 44};  // about one half-life after 00:00 of 2 November
  const auto out = computePoints({peak(1, 846.8f, 10.0f, 0.1f)}, r);
  ASSERT_TRUE(out.ok);
  EXPECT_NEAR(out.decayFactor, 0.5, 0.001);
}

TEST(EfficiencyPoints, MatchingIsStrictAtTheToleranceAndTheCutoff) {
  const auto out =
      computePoints({peak(1, 101.0f, 10.0f, 0.1f), peak(2, 299.5f, 10.0f, 0.1f), peak(4, 400.0f, 10.0f, 0.1f)},
                    request({{100.0f, 50.0f},     // peak 1 lies exactly at the tolerance: no match
                             {300.0f, 1.0f},      // probability equal to the cutoff: skipped
                             {400.5f, 5.0f},      // peak 4 matches
                             {400.25f, 2.0f}}));  // and matches this line too: one peak, two points
  ASSERT_TRUE(out.ok);
  EXPECT_EQ(out.linesUsed, 3);
  ASSERT_EQ(out.points.size(), 2u);
  EXPECT_EQ(out.points[0].energy, 400.5f);
  EXPECT_EQ(out.points[1].energy, 400.25f);
}

TEST(EfficiencyPoints, AWideToleranceKeepsEveryMatch) {
  std::vector<ReportPeak> peaks;
  for (int k = 1; k <= 300; ++k) peaks.push_back(peak(k, static_cast<float>(k), 10.0f, 0.1f));
  PointsRequest r = request({{150.0f, 50.0f}, {151.0f, 50.0f}});
  r.tolerance = 150.0f;
  const auto out = computePoints(peaks, r);
  ASSERT_TRUE(out.ok);
  EXPECT_EQ(out.points.size(), 299u + 299u);  // no cap on the points of one report
}

TEST(EfficiencyPoints, MatchesWithoutAUsableRateOrErrorAreSkippedAndReported) {
  PointsRequest r = request({{100.0f, 50.0f}, {200.0f, 50.0f}, {300.0f, 50.0f}, {400.0f, 50.0f}});
  r.certificate.activityError = 0.0;
  const auto out = computePoints({peak(1, 100.0f, std::nullopt, std::nullopt), peak(2, 200.0f, 0.0f, 0.1f),
                                  peak(3, 300.0f, 10.0f, 0.0f), peak(4, 400.0f, 10.0f, 0.1f)},
                                 r);
  ASSERT_TRUE(out.ok);
  ASSERT_EQ(out.points.size(), 1u);
  EXPECT_EQ(out.points[0].energy, 400.0f);
  ASSERT_EQ(out.skipped.size(), 3u);
  EXPECT_NE(out.skipped[0].find("no count rate"), std::string::npos);
  EXPECT_NE(out.skipped[1].find("count rate is not above 0"), std::string::npos);
  EXPECT_NE(out.skipped[2].find("error of the efficiency is not above 0"), std::string::npos);
}

TEST(EfficiencyPoints, NoDivisionByZeroOrOverflowingDecay) {
  struct Case {
    const char* what;
    void (*change)(PointsRequest&);
    const char* says;
  };
  const Case cases[] = {
      {"activity 0", [](PointsRequest& r) { r.certificate.activity = 0.0; }, "activity"},
      {"infinite activity", [](PointsRequest& r) { r.certificate.activity = INFINITY; }, "activity"},
      {"half-life 0", [](PointsRequest& r) { r.halfLifeSeconds = 0.0; }, "half-life"},
      {"decayed to nothing", [](PointsRequest& r) { r.measured = CivilDateTime{2025, 1, 1, 0, 0, 0}; }, "is 0"},
      {"measured long before", [](PointsRequest& r) { r.measured = CivilDateTime{2015, 1, 1, 0, 0, 0}; }, "too large"},
  };
  for (const auto& c : cases) {
    PointsRequest r = request({{100.0f, 50.0f}});
    c.change(r);
    const auto out = computePoints({peak(1, 100.0f, 10.0f, 0.1f)}, r);
    EXPECT_FALSE(out.ok) << c.what;
    EXPECT_TRUE(out.points.empty()) << c.what;
    EXPECT_NE(out.message.find(c.says), std::string::npos) << c.what << ": " << out.message;
  }
}

TEST(ReportPeaks, OnlyPeakTableLinesWithTheLastPassOfARefit) {
  orvane::testing::ReportBuilder b;
  b.header("/data/eu.chn", "Eu-152", "18AUG16", "13:04:05", 615.1)
      .listing(74, 500, [](int a) { return 1000 + a; })  // a mode-0 report lists the channels first
      .header("/data/eu.chn", "Eu-152", "18AUG16", "13:04:05", 615.1)
      .tableHeader()
      .peak(1, 487.1, 50000, 470, 500)
      .peak(2, 977.0, 20000, 960, 1000)
      .peak(3, 990.0, 900, 960, 1000)
      .line("    Fit miss")
      .peak(2, 977.2, 21000, 960, 1000)  // the refit of the region replaces peaks 2 and 3
      .peak(5, 1376.0, 10000, 1360, 1390);
  const auto peaks = reportPeaks(parsePeakReport(b.text()));
  ASSERT_EQ(peaks.size(), 3u);
  EXPECT_EQ(peaks[0].number, 1);
  EXPECT_EQ(peaks[1].number, 2);
  EXPECT_FLOAT_EQ(peaks[1].energy, static_cast<float>(977.2 * 0.25));
  EXPECT_EQ(peaks[2].number, 5);  // the gap of peaks 3 and 4 stays a gap
}

TEST(PointRows, GridTextsUseTheWindowsPictures) {
  const PointRow row = pointRow(DataPoint{121.7817f, 0.5123456f, 1.46f, 28.67f, 0});
  EXPECT_EQ(row.energy, "  121.78");
  EXPECT_EQ(row.efficiency, "5.123E-1");
  EXPECT_EQ(row.error, "1.460E+0");
  EXPECT_EQ(row.probability, " 28.67");
}

}  // namespace
}  // namespace orvane::efficiency

namespace orvane::efficiency {
namespace {

// The measurement time of a report is its date field, read by the suite's one rule; a date that does not exist is
// no measurement time (no substitute date).
TEST(ReportDates, TheDateFieldReadAsTheMeasurementTime) {
  struct Case {
    const char* date;
    const char* time;
    std::optional<CivilDateTime> start;
  };
  const Case cases[] = {
      {"18AUG16", "13:04:05", CivilDateTime{2018, 8, 16, 13, 4, 5}},
      {"18aug16", "13:04:05", CivilDateTime{2018, 8, 16, 13, 4, 5}},  // month in any case
      {"69DEC31", "23:59:59", CivilDateTime{2069, 12, 31, 23, 59, 59}},
      {"70JAN01", "00:00:00", CivilDateTime{1970, 1, 1, 0, 0, 0}},
      {"18FEB30", "12:00:00", std::nullopt},
      {"18AUG16", "24:00:00", std::nullopt},
  };
  for (const auto& c : cases) {
    orvane::testing::ReportBuilder b;
    b.header("/data/x.chn", "x", c.date, c.time, 100.0).tableHeader().peak(1, 400.0, 1000, 390, 410);
    const PeakReport report = parsePeakReport(b.text());
    EXPECT_EQ(report.header.start, c.start) << c.date << " " << c.time;
    if (!c.start) {
      EXPECT_FALSE(report.header.dateProblem.empty()) << c.date << " " << c.time;
    }
  }
}

}  // namespace
}  // namespace orvane::efficiency
