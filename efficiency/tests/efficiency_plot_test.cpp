// The efficiency plot as drawn on a recording surface.
#include "efficiency/efficiency_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "common/palette.h"
#include "common/recording_surface.h"

namespace orvane::efficiency {
namespace {

using Kind = DrawCall::Kind;

EfficiencyCurve curve() {
  EfficiencyCurve c;
  c.boundary = 160.0;
  const double p1 = -10.0, p2 = 9.6, p3 = -2.2, xb = std::log10(160.0);
  // The same tangent construction as in the fit tests, with a boundary of 160 keV.
  c.p = {p1, p2, p3, p1 - p3 * xb * xb, p2 + 2.0 * p3 * xb};
  return c;
}

TEST(PlotAxes, OneDecadeAboveTheLargestAndBelowTheSmallestEfficiency) {
  const std::vector<DataPoint> points = {{100, 2.3f, 1, 1, 0}, {1000, 0.05f, 1, 1, 0}, {50, 0.0f, 1, 1, 0}};
  // log10 2.3 ≈ 0.36 gives ymax 1 and log10 0.05 ≈ -1.30 gives ymin -3. The zero efficiency has no
  // logarithm and is passed over, and the x range stays from 0 to 4.
  const PlotAxes a = rescaledAxes(points, PlotAxes{});
  EXPECT_EQ(a.ymax, 1);
  EXPECT_EQ(a.ymin, -3);
  EXPECT_EQ(a.xmin, 0);
  EXPECT_EQ(a.xmax, 4);
  // With no positive efficiency, the given axes {xmin, xmax, ymin, ymax} come back unchanged.
  EXPECT_EQ(rescaledAxes({{100, 0.0f, 1, 1, 0}}, PlotAxes{0, 4, -2, 2}), (PlotAxes{0, 4, -2, 2}));
}

TEST(PlotMarkers, ColourByLabelGroupAndState) {
  struct Case {
    int label;
    bool excluded;
    bool selected;
    int colour;
  };
  // Labels 0 and 2 are blue, 3 lime, 12 navy, 17 green, 22 teal and 25 blue again. Selection and
  // exclusion colours take precedence over the label's.
  const Case cases[] = {
      {0, false, false, colour::kBlue},  {2, false, false, colour::kBlue},   {3, false, false, colour::kLime},
      {12, false, false, colour::kNavy}, {17, false, false, colour::kGreen}, {22, false, false, colour::kTeal},
      {25, false, false, colour::kBlue}, {0, false, true, colour::kRed},     {0, true, true, colour::kFuchsia},
      {4, true, false, colour::kYellow},
  };
  for (const auto& c : cases) {
    // Exclusion is expressed by a negative energy.
    const DataPoint p{c.excluded ? -100.0f : 100.0f, 1.0f, 1.0f, 1.0f, c.label};
    EXPECT_EQ(markerColour(p, c.selected), c.colour) << c.label;
  }
  EXPECT_EQ(markerShape(7), 2);
}

TEST(EfficiencyPlot, EmptyAxesWithFrameDecadesAndCaptions) {
  RecordingSurface s(800, 500);
  const std::vector<DataPoint> none;
  // Default axes, checked below as 0 to 4 by -4 to 1, with no curve and no selection.
  drawEfficiencyPlot(s, PlotContent{&none, nullptr, PlotAxes{}, std::nullopt});
  const auto texts = s.texts();
  for (const char* t : {"1", "10", "100", "1000", "10000", "0.0001", "0.001", "0.01", "0.1", "%", "Energy(keV)"}) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
  }
  // The frame: four sides in colour 12 around the axes' box.
  int frame = 0;
  for (const auto& c : s.callsOf(Kind::LineTo)) {
    // Counts red segments lying on the box edges: horizontal ones at y -4 or 1 and vertical ones
    // at x 0 or 4.
    if (c.colour == colour::kRed && std::min(c.x1, c.x2) >= 0.0 && std::max(c.x1, c.x2) <= 4.0 &&
        (c.y1 == c.y2 ? (c.y1 == -4.0 || c.y1 == 1.0) : (c.x1 == 0.0 || c.x1 == 4.0))) {
      ++frame;
    }
  }
  EXPECT_EQ(frame, 4);
  // Everything of the box lies inside the surface, with room for the labels.
  const UserScale& scale = s.scale();
  // The user scale reaches past the box on every side, leaving room for the labels.
  EXPECT_LT(scale.left, 0.0);
  EXPECT_GT(scale.right, 4.0);
  EXPECT_GT(scale.top, 1.0);
  EXPECT_LT(scale.bottom, -4.0);
}

TEST(EfficiencyPlot, PointsWithErrorBarsAndTheCurveWithinItsRange) {
  const std::vector<DataPoint> points = {{121.78f, 0.5f, 10.0f, 28.0f, 0}, {-1408.0f, 0.05f, 150.0f, 21.0f, 1}};
  const EfficiencyCurve c = curve();
  RecordingSurface s(800, 500);
  const PlotAxes axes{0, 4, -3, 1};
  drawEfficiencyPlot(s, PlotContent{&points, &c, axes, 0});

  std::vector<DrawCall> bars;
  for (const auto& call : s.callsOf(Kind::Line)) {
    // Vertical lines between x 2 and 3.2 catch the bars of both points: log10 121.78 ≈ 2.09 and
    // log10 1408 ≈ 3.15.
    if (call.x1 == call.x2 && (call.colour == colour::kBlue || call.colour == colour::kYellow) && call.x1 > 2.0 &&
        call.x1 < 3.2) {
      bars.push_back(call);
    }
  }
  ASSERT_EQ(bars.size(), 2u);
  std::sort(bars.begin(), bars.end(), [](const DrawCall& a, const DrawCall& b) { return a.x1 < b.x1; });
  // The error is a percentage of the efficiency: 10 % of 0.5 gives a bar from 0.55 to 0.45.
  EXPECT_DOUBLE_EQ(bars[0].y1, std::log10(0.55));
  EXPECT_DOUBLE_EQ(bars[0].y2, std::log10(0.45));
  EXPECT_EQ(bars[0].colour, colour::kBlue);
  EXPECT_DOUBLE_EQ(bars[1].x1, std::log10(1408.0));  // excluded: drawn at |E|
  EXPECT_DOUBLE_EQ(bars[1].y2, -3.0);                // eff - s below 0: down to ymin
  EXPECT_EQ(bars[1].colour, colour::kYellow);

  int curveSegments = 0;
  for (const auto& call : s.callsOf(Kind::LineTo)) {
    // Maroon segments are the curve. They must stay within x 1 to 4 and strictly between ymin + 1
    // and ymax.
    if (call.colour != colour::kMaroon) continue;
    ++curveSegments;
    EXPECT_GE(call.x1, 1.0 - 1e-12);
    EXPECT_LE(call.x2, 4.0 + 1e-12);
    EXPECT_GT(call.y2, axes.ymin + 1);
    EXPECT_LT(call.y2, axes.ymax);
  }
  EXPECT_GT(curveSegments, 200);
  // The selected point (position 0) is drawn last among the markers, in colour 12.
  bool selectedSeen = false;
  for (const auto& call : s.callsOf(Kind::LineTo)) {
    // A red segment ending within 0.03 decade of the selected point's energy counts as its marker.
    selectedSeen = selectedSeen || (call.colour == colour::kRed && std::fabs(call.x2 - std::log10(121.78)) < 0.03);
  }
  EXPECT_TRUE(selectedSeen);
}

TEST(DecadeText, PlainNumbersForTheUsualDecades) {
  // Decades 0 to 4 and -1 to -4 are written plainly; -8 takes the exponent form.
  EXPECT_EQ(decadeText(0), "1");
  EXPECT_EQ(decadeText(4), "10000");
  EXPECT_EQ(decadeText(-1), "0.1");
  EXPECT_EQ(decadeText(-4), "0.0001");
  EXPECT_EQ(decadeText(-8), "1E-8");
}

}  // namespace
}  // namespace orvane::efficiency
