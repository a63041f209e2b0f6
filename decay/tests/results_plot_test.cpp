/*
 * Tests the decay results code from three sides. plotAxesFor picks a time unit and axis ends from
 * the points' seconds after EOB, and a decade range from the positive rates only. storedPercent
 * and resultsGrid turn efficiency text and fit records into grid text, and gridColumns splits a
 * header into captions and alignments. drawDecayPlot draws into a RecordingSurface that keeps
 * every call, so the test can check that all coordinates are finite and count lines and filled
 * boxes by colour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/recording_surface.h"
#include "decay/decay_plot.h"
#include "decay/results.h"

namespace orvane::decay {
namespace {

// Builds a point the given seconds after EOB, with its start at a fixed base time plus those
// seconds, cut to whole seconds by the cast. Every point gets a live time of 10 minutes, and the
// error defaults to 1.
DecayPoint pointAt(double seconds, double rate, double error = 1.0) {
  DecayPoint p;
  p.secondsFromEob = seconds;
  p.rate = rate;
  p.rateError = error;
  p.liveMinutes = 10.0;
  p.start = addSeconds(CivilDateTime{2024, 1, 15, 8, 0, 0}, static_cast<std::int64_t>(seconds));
  return p;
}

TEST(Results, TimeUnitsAndTimeAxis) {
  struct Case {
    double latestSeconds;
    char unit;
    double timeEnd;
  } cases[] = {
      {1799.0, 's', 2799.0},      // up to 30 min: seconds (1799 -> 1799 + 1000)
      {7200.0, 'h', 3.0},         // up to 2 h: hours (x = 2 -> 3)
      {37 * 3600.0, 'd', 2.0},    // 37 h are 1.54 d -> 2
      {3.7 * 86400.0, 'd', 4.0},  // 3.7 -> 4
      {37 * 86400.0, 'd', 47.0},  // 37 -> 47
      {0.37 * 3600.0, 's', 2332.0}, {3.2e7 * 2, 'y', 3.0},
  };
  // Each case has a first point at 60 s, and the later point decides the unit and the axis end.
  // For example, 7200 s is 2 h, which stays in hours and ends at 3. The axis always starts at 0
  // while no point lies before EOB.
  for (const auto& c : cases) {
    const PlotAxes a = plotAxesFor({pointAt(60.0, 10.0), pointAt(c.latestSeconds, 5.0)});
    EXPECT_EQ(a.unit.letter, c.unit) << c.latestSeconds;
    EXPECT_NEAR(a.timeEnd, c.timeEnd, 1e-9) << c.latestSeconds;
    EXPECT_EQ(a.timeStart, 0.0);
  }
  // Below one unit (3599.5 s are 0.99986 h) the end still lies past the latest point: 1, not 0 + 0.1.
  const PlotAxes hour = plotAxesFor({pointAt(0.0, 1.0), pointAt(3599.5, 1.0)});
  EXPECT_EQ(hour.unit.letter, 'h');
  EXPECT_NEAR(hour.timeEnd, 1.0, 1e-9);
  // A point 1800 s before EOB is -0.5 h on this hour axis. The start must lie strictly below it,
  // so that point stays inside the frame.
  const PlotAxes before = plotAxesFor({pointAt(-1800.0, 10.0), pointAt(7200.0, 5.0)});
  EXPECT_LT(before.timeStart, -0.5);
}

TEST(Results, RateAxisLeavesOutRatesAtOrBelowZero) {
  // The rates 0 and -2 take no part in the decade range, so only 0.012 and 345 set its ends.
  const PlotAxes a = plotAxesFor({pointAt(3600, 0.0), pointAt(7200, 345.0), pointAt(9000, -2.0), pointAt(9600, 0.012)});
  EXPECT_EQ(a.lowestDecade, -4);  // 0.012: decade -2, two below
  EXPECT_EQ(a.highestDecade, 3);  // 345: decade 2, one above
  // With no positive rate at all, the range must still be a non-empty span rather than collapse or
  // invert.
  const PlotAxes none = plotAxesFor({pointAt(3600, 0.0)});
  EXPECT_LT(none.lowestDecade, none.highestDecade);
}

TEST(Results, EfficiencyFieldsAndGridCells) {
  // A percentage is stored as a fraction: 50 becomes 0.5. Empty, zero and negative entries become
  // -1, and text that is not a number gives no value at all.
  EXPECT_DOUBLE_EQ(*storedPercent("50"), 0.5);
  EXPECT_DOUBLE_EQ(*storedPercent(""), -1.0);
  EXPECT_DOUBLE_EQ(*storedPercent("0"), -1.0);
  EXPECT_DOUBLE_EQ(*storedPercent("-3"), -1.0);
  EXPECT_FALSE(storedPercent("5o"));

  // One component with no efficiency data. Its grid row shows the half-life padded, the rate at
  // EOB with 4 digits and a three-digit exponent (123.456 gives 1.2346e+002), the no-data message
  // in column 5 and an empty column 6.
  FitRecord record;
  record.setup.components = {{10.0, 'h'}};
  record.result.ok = true;
  FitPass pass;
  ComponentResult c;
  c.halfLife = {10.0, 'h'};
  c.rateAtEob = 123.456;
  c.rateAtEobSigma = 1.5;
  c.lambda = 0.00115525;
  pass.components = {c};
  record.result.passes = {pass};
  const GridText none = resultsGrid(&record);
  ASSERT_EQ(none.rows.size(), 1u);
  EXPECT_EQ(none.rows[0][1], "     10.000 h ");
  EXPECT_EQ(none.rows[0][3], "  1.2346e+002");
  EXPECT_EQ(none.rows[0][5], " No eff and/or B.R. data ");
  EXPECT_EQ(none.rows[0][6], "");

  const auto columns = gridColumns(kResultsHeader);
  ASSERT_EQ(columns.size(), 7u);
  EXPECT_EQ(columns[0].caption, " Comp");
  EXPECT_TRUE(columns[0].rightAligned);
  // In this header the column after '|' begins with '<', and it comes out left-aligned.
  EXPECT_EQ(gridColumns(">No  |<Date")[1].rightAligned, false);
}

TEST(Plot, DrawsPointsCurvesAndAxesWithoutLogsOfNonPositiveValues) {
  FitRecord record;
  // The points lie at 2, 10, 20 and 30 h. The one at 72000 s has rate 0, and the one at 108000 s
  // has an error larger than its rate.
  record.points = {pointAt(7200, 300.0, 3.0), pointAt(36000, 150.0, 2.0), pointAt(72000, 0.0, 1.0),
                   pointAt(108000, 40.0, 80.0)};
  record.result.ok = true;
  FitPass pass;
  ComponentResult a, b;
  a.rateAtEob = 400.0;
  a.lambda = 0.00115525;
  a.halfLife = {10.0, 'h'};
  b.rateAtEob = -5.0;  // a fit may give a negative amplitude
  b.lambda = 0.0001;
  b.halfLife = {5.0, 'd'};
  pass.components = {a, b};
  record.result.passes = {pass};

  RecordingSurface surface(800, 500);
  drawDecayPlot(surface, decayPlotOf({}, &record));
  const auto scale = surface.scale();
  // Any log of the zero rate or of the negative amplitude would show up here as a non-finite
  // coordinate.
  for (const auto& call : surface.calls()) {
    for (double v : {call.x1, call.y1, call.x2, call.y2}) EXPECT_TRUE(std::isfinite(v));
  }
  // Axes in light red, the labels, and the curve of component 1 (green) in 100 segments within the frame.
  const auto texts = surface.texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "cps"), texts.end());
  // The latest point is 108000 s, that is 30 h, and the axis label is expected in days.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "cooling time (d)"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "1E+02"), texts.end());
  int green = 0, negative = 0, boxes = 0;
  for (const auto& call : surface.callsOf(DrawCall::Kind::Line)) {
    // Lines are told apart only by colour: component 1 draws its curve and its key line, component
    // 2 only its key line.
    if (call.colour == componentColour(1)) ++green;
    if (call.colour == componentColour(2)) ++negative;
  }
  // Only the three points with a positive rate get a box; the rate-0 point is dropped.
  for (const auto& call : surface.callsOf(DrawCall::Kind::FilledBox)) boxes += call.colour == kPointColour;
  EXPECT_EQ(green, 100 + 1);  // the curve and its key
  EXPECT_EQ(negative, 1);     // only the key: no curve of a negative rate
  EXPECT_EQ(boxes, 3);        // the point of rate 0 has no place on a log scale
  EXPECT_GT(scale.top, scale.bottom);
}

}  // namespace
}  // namespace orvane::decay
