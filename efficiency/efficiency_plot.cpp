/*
 * Draws the efficiency plot on a PlotSurface in log-log coordinates, where one unit is a decade.
 * setPlotScale sets a user scale that leaves pixel margins around the axes box for the labels.
 * drawEfficiencyPlot then draws the grid, frame, ticks and labels, the points through drawPoint
 * and marker, and the curve sampled every 0.01 decade. rescaledAxes picks the y decades from the
 * efficiencies, and markerColour and markerShape derive a point's look from its label, its
 * exclusion and whether it is selected.
 */
#include "efficiency/efficiency_plot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/palette.h"
#include "common/rounding.h"

namespace orvane::efficiency {
namespace {

// The marker width is in x decades; marker converts its height so that the marker keeps the same
// size in pixels on both axes.
constexpr double kMarkerWidth = 0.05;  // decades
constexpr int kFrameColour = colour::kRed;
constexpr int kCurveColour = colour::kMaroon;
constexpr int kGridColour = colour::kSilver;
constexpr int kTextColour = colour::kBlack;
constexpr int kBackground = colour::kWhite;

bool drawable(const DataPoint& p) {
  // A negative energy, that of an excluded point, still draws, at its absolute value; only zero
  // and non-finite values are left out.
  return std::isfinite(p.energy) && p.energy != 0.0f && std::isfinite(p.efficiency) && p.efficiency > 0.0f;
}

// Sets the user scale so that the axes' box lies inside the surface with room for the labels around it.
void setPlotScale(PlotSurface& s, const PlotAxes& a) {
  // A unit scale first, so that the pixel and text sizes read next turn the margins into pixel
  // counts.
  s.setScale(0.0, 1.0, 1.0, 0.0);
  const double widthPx = 1.0 / s.pixelWidth(), heightPx = 1.0 / s.pixelHeight();
  const double textPx = s.textHeight() / s.pixelHeight();
  // The left margin fits the wider of the labels for ymin and for 0.1, plus 12 pixels.
  const double left = s.textWidth(decadeText(std::min(a.ymin, -1))) / s.pixelWidth() + 12.0;
  const double right = s.textWidth(decadeText(a.xmax)) / s.pixelWidth() / 2.0 + 8.0;
  const double top = textPx * 1.6;
  const double bottom = textPx * 2.8;
  const double spanX = a.xmax - a.xmin, spanY = a.ymax - a.ymin;
  // With fewer than 40 pixels left on either axis, the axes fill the whole surface with no
  // margins.
  if (widthPx - left - right < 40.0 || heightPx - top - bottom < 40.0) {
    s.setScale(a.xmin, a.ymax, a.xmax, a.ymin);
    return;
  }
  const double ux = spanX / (widthPx - left - right), uy = spanY / (heightPx - top - bottom);
  // For example, a width of 600 px with margins of 50 and 20 leaves 530 px for 3 decades, so ux =
  // 3/530 and the left edge sits 50 ux below xmin.
  s.setScale(a.xmin - left * ux, a.ymax + top * uy, a.xmax + right * ux, a.ymin - bottom * uy);
}

void marker(PlotSurface& s, double x, double y, int shape) {
  const double hw = kMarkerWidth / 2.0;
  const double hh = hw / s.pixelWidth() * s.pixelHeight();
  switch (shape) {
    case 0:  // square
      s.moveTo(x - hw, y - hh);
      s.lineTo(x + hw, y - hh);
      s.lineTo(x + hw, y + hh);
      s.lineTo(x - hw, y + hh);
      s.lineTo(x - hw, y - hh);
      break;
    case 1: {  // circle
      constexpr int kSides = 16;
      s.moveTo(x + hw, y);
      // Sixteen straight sides stand in for the circle.
      for (int k = 1; k <= kSides; ++k) {
        const double t = 2.0 * std::numbers::pi * k / kSides;
        s.lineTo(x + hw * std::cos(t), y + hh * std::sin(t));
      }
      break;
    }
    case 2:  // triangle, point up
      s.moveTo(x - hw, y - hh);
      s.lineTo(x + hw, y - hh);
      s.lineTo(x, y + hh);
      s.lineTo(x - hw, y - hh);
      break;
    case 3:  // diamond
      s.moveTo(x, y - hh);
      s.lineTo(x + hw, y);
      s.lineTo(x, y + hh);
      s.lineTo(x - hw, y);
      s.lineTo(x, y - hh);
      break;
    default:  // triangle, point down
      s.moveTo(x - hw, y + hh);
      s.lineTo(x + hw, y + hh);
      s.lineTo(x, y - hh);
      s.lineTo(x - hw, y + hh);
      break;
  }
}

}  // namespace

PlotAxes rescaledAxes(const std::vector<DataPoint>& points, PlotAxes axes) {
  bool any = false;
  float low = 0.0f, high = 0.0f;
  for (const DataPoint& p : points) {
    if (!(std::isfinite(p.efficiency) && p.efficiency > 0.0f)) continue;
    // The first positive efficiency seeds both the low and the high value.
    low = any ? std::min(low, p.efficiency) : p.efficiency;
    high = any ? std::max(high, p.efficiency) : p.efficiency;
    any = true;
  }
  // With no positive efficiency the axes come back unchanged.
  if (!any) return axes;
  axes.ymax = static_cast<int>(std::floor(std::log10(static_cast<double>(high)))) + 1;
  // Efficiencies from 0.05 to 3 give ymax = floor(0.477) + 1 = 1 and ymin = floor(-1.30) - 1 = -3:
  // at least one decade of room at each end.
  axes.ymin = static_cast<int>(std::floor(std::log10(static_cast<double>(low)))) - 1;
  return axes;
}

int markerColour(const DataPoint& point, bool selected) {
  const bool excluded = point.excluded();
  if (selected) return excluded ? colour::kFuchsia : colour::kRed;
  if (excluded) return colour::kYellow;
  static constexpr int kByGroup[5] = {colour::kBlue, colour::kLime, colour::kNavy, colour::kGreen, colour::kTeal};
  // Labels 0 to 2 form group 0, 3 to 7 group 1 and 8 to 12 group 2; a whole label over 5 never
  // lands on a .5 tie. The double modulo keeps negative groups within 0 to 4.
  const int group = static_cast<int>(roundHalfEven(point.label / 5.0));
  return kByGroup[((group % 5) + 5) % 5];
}

int markerShape(int label) {
  // Keeps negative labels in range: -1 gives shape 4.
  return ((label % 5) + 5) % 5;
}

std::string decadeText(int exponent) {
  // 2 gives "100", -3 gives "0.001" and 7 gives "1E+7".
  if (exponent >= 0 && exponent <= 6) return "1" + std::string(static_cast<std::size_t>(exponent), '0');
  if (exponent < 0 && exponent >= -6) return "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + "1";
  return (exponent < 0 ? "1E-" : "1E+") + std::to_string(std::abs(exponent));
}

void drawPoint(PlotSurface& s, const DataPoint& point, bool selected, const PlotAxes& axes) {
  if (!drawable(point)) return;
  const double x = std::log10(std::fabs(static_cast<double>(point.energy)));
  const double eff = point.efficiency;
  const double y = std::log10(eff);
  // The error is a percentage of the efficiency: an efficiency of 2 with an error of 5 spreads
  // 0.1, so the bar runs from log10(1.9) to log10(2.1).
  const double spread = eff * static_cast<double>(point.error) / 100.0;
  // Yellow (an excluded point) would vanish on the white background: it is drawn over a grey edge.
  const bool excluded = point.excluded();
  if (std::isfinite(spread) && spread > 0.0) {
    const double upper = std::log10(eff + spread);
    // When the spread reaches the efficiency, the lower end has no logarithm and the bar runs down
    // to ymin.
    const double lower = eff - spread > 0.0 ? std::log10(eff - spread) : axes.ymin;
    if (excluded) {
      s.setColour(colour::kGrey);
      s.setLineWidth(3);
      s.line(x, upper, x, lower);
    }
    s.setLineWidth(1);
    s.setColour(excluded ? colour::kYellow : colour::kBlue);
    s.line(x, upper, x, lower);
  }
  const int colour = markerColour(point, selected);
  if (colour == colour::kYellow) {
    s.setColour(colour::kGrey);
    s.setLineWidth(3);
    marker(s, x, y, markerShape(point.label));
  }
  s.setColour(colour);
  // A selected marker is drawn thicker; the width goes back to 1 afterwards for the next drawing.
  s.setLineWidth(selected ? 2 : 1);
  marker(s, x, y, markerShape(point.label));
  s.setLineWidth(1);
}

void drawEfficiencyPlot(PlotSurface& s, const PlotContent& c) {
  const PlotAxes& a = c.axes;
  setPlotScale(s, a);
  s.clear(kBackground);
  s.setFontSize(0);
  const double px = s.pixelWidth(), py = s.pixelHeight();
  const double th = s.textHeight();

  // Decade grid, then the frame over it.
  s.setLineWidth(1);
  s.setColour(kGridColour);
  // Only the inner decades get grid lines; the frame drawn next covers the edges.
  for (int d = a.xmin + 1; d < a.xmax; ++d) s.line(d, a.ymin, d, a.ymax);
  for (int d = a.ymin + 1; d < a.ymax; ++d) s.line(a.xmin, d, a.xmax, d);
  s.setColour(kFrameColour);
  s.moveTo(a.xmin, a.ymin);
  s.lineTo(a.xmax, a.ymin);
  s.lineTo(a.xmax, a.ymax);
  s.lineTo(a.xmin, a.ymax);
  s.lineTo(a.xmin, a.ymin);

  // Ticks inside the frame: long at the decades, short at 2 to 9 times a decade.
  for (int d = a.xmin; d <= a.xmax; ++d) {
    // At the last decade only the decade tick itself is drawn, so the minor ticks never pass the
    // frame.
    for (int m = 1; m <= 9 && (m == 1 || d < a.xmax); ++m) {
      const double x = d + std::log10(static_cast<double>(m));
      const double len = (m == 1 ? 8.0 : 4.0) * py;
      s.line(x, a.ymin, x, a.ymin + len);
      s.line(x, a.ymax, x, a.ymax - len);
    }
  }
  for (int d = a.ymin; d <= a.ymax; ++d) {
    for (int m = 1; m <= 9 && (m == 1 || d < a.ymax); ++m) {
      const double y = d + std::log10(static_cast<double>(m));
      const double len = (m == 1 ? 8.0 : 4.0) * px;
      s.line(a.xmin, y, a.xmin + len, y);
      s.line(a.xmax, y, a.xmax - len, y);
    }
  }

  // Decade labels and captions.
  s.setColour(kTextColour);
  for (int d = a.xmin; d <= a.xmax; ++d) {
    const std::string t = decadeText(d);
    // x labels are centred on their decade, 4 pixels below the frame; y labels end 6 pixels left
    // of it, shifted by half a text height to centre them on the line.
    s.text(d - s.textWidth(t) / 2.0, a.ymin - 4.0 * py, t);
  }
  for (int d = a.ymin; d <= a.ymax; ++d) {
    const std::string t = decadeText(d);
    s.text(a.xmin - s.textWidth(t) - 6.0 * px, d + th / 2.0, t);
  }
  const std::string energyCaption = "Energy(keV)";
  s.text((a.xmin + a.xmax) / 2.0 - s.textWidth(energyCaption) / 2.0, a.ymin - 4.0 * py - th * 1.2, energyCaption);
  s.text(a.xmin - s.textWidth("%") / 2.0, a.ymax + th * 1.4, "%");

  if (c.points != nullptr) {
    const auto& points = *c.points;
    for (std::size_t i = 0; i < points.size(); ++i) {
      // The selected point is skipped here and drawn last, so it lies on top of the others.
      if (c.selected && *c.selected == i) continue;
      drawPoint(s, points[i], false, a);
    }
    if (c.selected && *c.selected < points.size()) drawPoint(s, points[*c.selected], true, a);
  }

  if (c.curve != nullptr && c.curve->exists()) {
    s.setColour(kCurveColour);
    s.setLineWidth(2);
    bool drawing = false;
    // The curve starts one decade above xmin: with xmin 1 and xmax 4, (4 - 2) / 0.01 gives 200
    // steps, from x = 2 to x = 4.
    const int steps = static_cast<int>(std::lround((a.xmax - (a.xmin + 1)) / 0.01));
    for (int k = 0; k <= steps; ++k) {
      const double x = a.xmin + 1 + k * 0.01;
      const double y = c.curve->logEfficiency(x);
      // Samples outside the band between ymin + 1 and ymax break the line, and the next sample
      // inside the band starts a new stroke with moveTo.
      if (std::isfinite(y) && y > a.ymin + 1 && y < a.ymax) {
        if (drawing) {
          s.lineTo(x, y);
        } else {
          s.moveTo(x, y);
        }
        drawing = true;
      } else {
        drawing = false;
      }
    }
    s.setLineWidth(1);
  }
}

}  // namespace orvane::efficiency
