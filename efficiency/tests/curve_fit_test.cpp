// The boundary search and the weighted log-log fit of the efficiency curve.
#include "efficiency/curve_fit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane::efficiency {
namespace {

// A detector-like curve: maximum near 150 keV, slope about -0.9 above the boundary.
EfficiencyCurve knownCurve(double boundary) {
  EfficiencyCurve c;
  c.boundary = boundary;
  const double p1 = -10.0, p2 = 9.6, p3 = -2.2, xb = std::log10(boundary);
  // The line part is the tangent of the parabola at xb = log10(boundary), because p4 = p1 - p3·xb²
  // and p5 = p2 + 2·p3·xb make the value and the slope agree there. For a boundary of 200 keV, xb
  // ≈ 2.301, so p5 ≈ 9.6 - 10.12 ≈ -0.52 and p4 ≈ 1.65.
  c.p = {p1, p2, p3, p1 - p3 * xb * xb, p2 + 2.0 * p3 * xb};
  return c;
}

// Each point lies exactly on the curve, with the same error, probability 10 and label 0. The
// dereference relies on every energy being at least 10 keV, where efficiencyAt gives a value.
std::vector<DataPoint> pointsOn(const EfficiencyCurve& c, const std::vector<float>& energies, float error = 2.0f) {
  std::vector<DataPoint> points;
  for (float e : energies) {
    points.push_back(DataPoint{e, static_cast<float>(*c.efficiencyAt(e)), error, 10.0f, 0});
  }
  return points;
}

// 30 keV to 3 MeV, 4 % apart, and close on both sides of the boundaries tried below.
std::vector<float> energies() {
  std::vector<float> e;
  // Rounding to whole keV makes the first energies 30, 31, 32, 34, 35 and 36 keV. The
  // skipped-point messages below refer to these by position.
  for (double x = 30.0; x < 3000.0; x *= 1.04) e.push_back(static_cast<float>(std::round(x)));
  // Half-keV points on both sides of 150, 200 and 263 keV change the chi-square as the boundary
  // passes between them, so those boundaries can be found exactly.
  for (float b : {149.5f, 150.5f, 199.5f, 200.5f, 262.5f, 263.5f}) e.push_back(b);
  return e;
}
const std::vector<float> kEnergies = energies();

TEST(CurveFit, ExactPointsGiveBackTheBoundaryAndTheParameters) {
  for (double boundary : {150.0, 200.0, 263.0}) {
    const EfficiencyCurve truth = knownCurve(boundary);
    const FitOutcome fit = fitEfficiencyCurve(pointsOn(truth, kEnergies));
    ASSERT_TRUE(fit.ok) << fit.message;
    // Exact equality: the winner must be the true boundary, not a neighbouring candidate.
    EXPECT_EQ(fit.curve.boundary, boundary);
    for (std::size_t k = 0; k < 5; ++k) EXPECT_NEAR(fit.curve.p[k], truth.p[k], 1e-7) << "p" << k + 1;
    EXPECT_EQ(fit.curve.points, static_cast<int>(kEnergies.size()));
    // The fit tries 174 candidate boundaries whatever the points, the lowest being 127 keV (see
    // the parabola-only test).
    EXPECT_EQ(fit.candidates.size(), 174u);
    EXPECT_TRUE(fit.notice.empty());
  }
}

TEST(CurveFit, TheLineIsTheTangentOfTheParabolaAtTheBoundary) {
  // Scattered points: the identities hold for any fit.
  std::vector<DataPoint> points = pointsOn(knownCurve(180.0), kEnergies);
  // Multiplying by 1 + 0.03·sin(3i) gives a repeatable scatter of up to 3 %. This makes the
  // chi-square and the parameter errors nonzero.
  for (std::size_t i = 0; i < points.size(); ++i)
    points[i].efficiency *= static_cast<float>(1.0 + 0.03 * std::sin(3.0 * static_cast<double>(i)));
  const FitOutcome fit = fitEfficiencyCurve(points);
  ASSERT_TRUE(fit.ok);
  const auto& p = fit.curve.p;
  const double xb = std::log10(fit.curve.boundary);
  // Continuity and equal slope hold to 1e-12 on scattered data, so they come from how p4 and p5
  // are derived, not from the data.
  EXPECT_NEAR(p[3] + p[4] * xb, p[0] + p[1] * xb + p[2] * xb * xb, 1e-12);
  EXPECT_NEAR(p[4], p[1] + 2.0 * p[2] * xb, 1e-12);
  EXPECT_GT(fit.curve.chiSquare, 0.0);
  for (double s : fit.curve.s) EXPECT_GT(s, 0.0);
  // The winner has the lowest chi-square of the candidates.
  for (const auto& c : fit.candidates) {
    // Points lie on both sides of every candidate boundary, so no candidate is skipped.
    ASSERT_TRUE(c.used);
    EXPECT_GE(c.chiSquare, fit.curve.chiSquare);
  }
}

TEST(CurveFit, AllPointsBelowTheFirstBoundaryFitTheParabolaAtTheLowestBoundary) {
  // Points from 30 to 120 keV lie below every candidate boundary, so only the parabola is
  // constrained.
  const EfficiencyCurve truth = knownCurve(400.0);  // a plain parabola over these energies
  const FitOutcome fit = fitEfficiencyCurve(pointsOn(truth, {30, 45, 60, 80, 100, 120}));
  ASSERT_TRUE(fit.ok) << fit.message;
  EXPECT_EQ(fit.curve.boundary, 127.0);  // equal chi-square everywhere: the lowest boundary stays
  // Only p1 to p3 are compared. p4 and p5 follow from the chosen boundary of 127 keV, not from the
  // 400 keV the points came from.
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(fit.curve.p[k], truth.p[k], 1e-6);
}

TEST(CurveFit, AllPointsAt300KeVAndAboveAreRefused) {
  const FitOutcome fit = fitEfficiencyCurve(pointsOn(knownCurve(200.0), {300, 400, 662, 1173, 1332}));
  EXPECT_FALSE(fit.ok);
  EXPECT_NE(fit.message.find("below the boundary"), std::string::npos) << fit.message;
  // No point lies below any candidate, so every candidate is skipped with the same reason and the
  // fit fails as a whole.
  for (const auto& c : fit.candidates) {
    EXPECT_FALSE(c.used);
    EXPECT_EQ(c.skipped, "no point below the boundary");
  }
}

TEST(CurveFit, ExactlyThreePointsGiveTheCurveThroughThemWithErrorsZeroAndANotice) {
  const EfficiencyCurve truth = knownCurve(200.0);
  // Tying the line to the parabola leaves three free parameters. Three points therefore fix the
  // curve through each of them, leave nothing to estimate the errors from (they come out 0), and
  // raise a notice.
  const FitOutcome fit = fitEfficiencyCurve(pointsOn(truth, {60, 122, 1332}));
  ASSERT_TRUE(fit.ok) << fit.message;
  EXPECT_FALSE(fit.notice.empty());
  for (double s : fit.curve.s) EXPECT_EQ(s, 0.0);
  for (float e : {60.0f, 122.0f, 1332.0f}) {
    EXPECT_NEAR(*fit.curve.efficiencyAt(e) / *truth.efficiencyAt(e), 1.0, 1e-6) << e;
  }
}

TEST(CurveFit, TooFewPointsOrEnergiesGiveAMessageAndNoCurve) {
  const EfficiencyCurve truth = knownCurve(200.0);
  struct Case {
    const char* what;
    std::vector<DataPoint> points;
    const char* says;
  };
  // Four points, but only two distinct energies.
  std::vector<DataPoint> twoEnergies = pointsOn(truth, {60, 60, 1332, 1332});
  std::vector<DataPoint> oneExcluded = pointsOn(truth, {60, 122, 1332});
  oneExcluded[1].energy = -oneExcluded[1].energy;  // "Del": counts toward the three, but takes no part
  std::vector<DataPoint> zeroEfficiency = pointsOn(truth, {60, 122, 1332});
  // A zero efficiency makes the point unusable, which leaves only two energies.
  zeroEfficiency[2].efficiency = 0.0f;
  const Case cases[] = {
      {"two points", pointsOn(truth, {60, 1332}), "at least 3 points"},
      {"two energies", twoEnergies, "3 different energies"},
      {"one point excluded", oneExcluded, "3 different energies"},
      {"efficiency 0", zeroEfficiency, "3 different energies"},
  };
  for (const auto& c : cases) {
    const FitOutcome fit = fitEfficiencyCurve(c.points);
    EXPECT_FALSE(fit.ok) << c.what;
    EXPECT_NE(fit.message.find(c.says), std::string::npos) << c.what << ": " << fit.message;
  }
}

TEST(CurveFit, PointsWithoutAUsableEfficiencyOrErrorAreSkippedAndListed) {
  std::vector<DataPoint> points = pointsOn(knownCurve(200.0), kEnergies);
  points[3].efficiency = -1.0f;
  points[5].error = 0.0f;
  // Messages count from 1: index 3 is "point 4" at 34 keV and index 5 is "point 6" at 36 keV.
  // usablePoints drops all three points, but only the two with bad values are listed.
  points[7].energy = -points[7].energy;  // excluded: not listed
  const FitOutcome fit = fitEfficiencyCurve(points);
  ASSERT_TRUE(fit.ok);
  EXPECT_EQ(fit.usablePoints, static_cast<int>(kEnergies.size()) - 3);
  ASSERT_EQ(fit.skippedPoints.size(), 2u);
  EXPECT_EQ(fit.skippedPoints[0], "point 4 (34.00 keV): its efficiency is not above 0");
  EXPECT_EQ(fit.skippedPoints[1], "point 6 (36.00 keV): its error is not above 0");
  for (double p : fit.curve.p) EXPECT_TRUE(std::isfinite(p));
  for (double s : fit.curve.s) EXPECT_TRUE(std::isfinite(s));
}

TEST(CurveEvaluation, NoValueWithoutACurveOrBelowTenKeV) {
  const EfficiencyCurve c = knownCurve(200.0);
  // A default curve gives no value. 9.99 keV gives none while 10.0 keV gives one, so the lower
  // limit is inclusive.
  EXPECT_FALSE(EfficiencyCurve{}.efficiencyAt(500.0));
  EXPECT_FALSE(c.efficiencyAt(9.99));
  ASSERT_TRUE(c.efficiencyAt(10.0));
  // Below the boundary the parabola, at and above it the line.
  const double xb = std::log10(200.0);
  // Exactly at the boundary, the line is used.
  EXPECT_DOUBLE_EQ(std::log10(*c.efficiencyAt(200.0)), c.p[3] + c.p[4] * xb);
  // logEfficiency takes log10 of the energy: 2.0 is 100 keV, below the 200 keV boundary, so the
  // parabola applies.
  EXPECT_DOUBLE_EQ(c.logEfficiency(2.0), c.p[0] + c.p[1] * 2.0 + c.p[2] * 4.0);
}

TEST(JumpText, EnergyAndEfficiencyInTheBoxForm) {
  EfficiencyCurve flat;
  flat.boundary = 200.0;
  // Both parts are constant, so the efficiency is 0.1234 at every energy.
  flat.p = {std::log10(0.1234), 0.0, 0.0, std::log10(0.1234), 0.0};
  // The energy field is seven wide with two decimals: " 661.66" is padded and "1332.50" fills it.
  // The efficiency takes three decimals in exponent form.
  EXPECT_EQ(jumpText(flat, 661.66), "Engy: 661.66(keV) Eff:1.234e-01(%)");
  EXPECT_EQ(jumpText(flat, 1332.5), "Engy:1332.50(keV) Eff:1.234e-01(%)");
  EXPECT_FALSE(jumpText(flat, 5.0));
  EXPECT_FALSE(jumpText(EfficiencyCurve{}, 661.66));
}

}  // namespace
}  // namespace orvane::efficiency
