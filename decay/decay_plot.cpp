/*
 * Draws the semi-log decay plot of measured points and fitted curves. plotAxesFor takes the time
 * unit and both axis ranges from the points, decayPlotOf gathers the points and one curve per
 * component of the last fit pass, and drawDecayPlot lays out margins in pixels and then sets a
 * user scale where x is time in the axis unit and y is log10 of the rate. It draws in order: the
 * frame and ticks, then the curves, then the points, then the key. The curves use the rate at EOB
 * and a decay constant per minute, so every sample time is turned from the axis unit into minutes
 * from EOB.
 */
#include "decay/decay_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/picture_format.h"
#include "decay/report_format.h"

namespace orvane::decay {
namespace {

// Number of straight pieces per curve, sampled at 101 evenly spaced times across the frame.
constexpr int kSegments = 100;

// Rounds span / wanted up to 1, 2, 5 or 10 times the power of ten at or below it: span 47 with 8
// wanted gives raw 5.875, so 10; span 4 gives raw 0.5, so 0.5. The span is above 0 here because
// timeEnd is always positive and timeStart never positive.
double niceStep(double span, int wanted) {
  const double raw = span / wanted;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    if (m * magnitude >= raw) return m * magnitude;
  }
  return 10.0 * magnitude;
}

std::string tickText(double value, double step) {
  char buffer[64];
  // Enough decimals for the step: 0.5 gives 1, 0.05 gives 2. The 1e-9 keeps an exact power such as
  // 0.1 at 1 decimal when log10 rounds slightly above it.
  const int decimals = step >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
  // A tick reached by repeated sums lands near, not on, 0; printing it as 0.0 avoids a "-0" label.
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::fabs(value) < step * 1e-9 ? 0.0 : value);
  return buffer;
}

// The drawing area in user units with room for the labels around it.
struct Frame {
  double x0, x1, y0, y1;  // data range: time, log10 rate
};

}  // namespace

int componentColour(int component) {
  static constexpr int kColours[] = {10, 11, 13, 9, 6};
  // Component 1 takes the first colour; the list repeats every 5 components.
  return kColours[(component - 1 + 5) % 5];
}

PlotAxes plotAxesFor(const std::vector<DecayPoint>& points) {
  PlotAxes a;
  // Starts above any usable rate; if no rate is positive, largest stays 0 and the default decades
  // -2 to 1 are kept.
  double smallest = 1e10;
  double largest = 0.0;
  double latest = 0.0;
  double earliest = 0.0;
  for (const DecayPoint& p : points) {
    if (p.rate > 0.0 && std::isfinite(p.rate)) {
      smallest = std::min(smallest, p.rate);
      largest = std::max(largest, p.rate);
    }
    // latest and earliest start at 0, so EOB is always inside the time range.
    latest = std::max(latest, p.secondsFromEob);
    earliest = std::min(earliest, p.secondsFromEob);
  }
  if (largest > 0.0) {
    // Smallest 3.2 and largest 450 give decades -2 to 3.
    a.lowestDecade = static_cast<int>(std::floor(std::log10(smallest))) - 2;
    a.highestDecade = static_cast<int>(std::floor(std::log10(largest))) + 1;
  }
  a.unit = timeUnitFor(latest);
  const double x = latest / a.unit.seconds;
  if (x > 0.0) {
    const double k = std::pow(10.0, std::floor(std::log10(x)));
    a.timeEnd = x >= 1.0 ? std::floor(x) + k : (std::floor(x / k) + 1.0) * k;
  } else {
    a.timeEnd = 1.0;
  }
  if (earliest < 0.0) {
    const double e = -earliest / a.unit.seconds;
    const double k = std::pow(10.0, std::floor(std::log10(e)));
    // Before EOB the start is rounded outward in the first significant digit: 37 units before EOB
    // gives -40, 0.37 gives -0.4.
    a.timeStart = -(std::floor(e / k) + 1.0) * k;
  }
  return a;
}

// With a record, the record's points are shown and the points argument is not used. The record's
// result must hold at least one pass, since last() reads the final one.
DecayPlot decayPlotOf(const std::vector<DecayPoint>& points, const FitRecord* record) {
  DecayPlot plot;
  if (record) {
    plot.points = record->points;
    for (const ComponentResult& c : record->result.last().components) {
      PlotComponent pc;
      pc.rateAtEob = c.rateAtEob;
      pc.lambdaPerMinute = c.lambda;
      char buffer[96];
      // Labels are numbered 1 upward in the order of the last pass's components.
      std::snprintf(buffer, sizeof buffer, "comp %d  %.4g %c", static_cast<int>(plot.components.size()) + 1,
                    c.halfLife.value, c.halfLife.unit);
      pc.label = buffer;
      plot.components.push_back(pc);
    }
  } else {
    plot.points = points;
  }
  return plot;
}

void drawDecayPlot(PlotSurface& s, const DecayPlot& plot) {
  const PlotAxes axes = plotAxesFor(plot.points);

  // Pixel size of the surface and of the texts, from a unit scale.
  s.setScale(0.0, 0.0, 1.0, 1.0);
  // Under the unit scale, one over the size of a pixel gives the surface size in pixels, and the
  // margins below are in pixels too: 7 digits plus 8 pixels on the left for the decade labels.
  s.setFontSize(0.0);
  const double width = 1.0 / s.pixelWidth();
  const double height = 1.0 / s.pixelHeight();
  const double charWidth = s.textWidth("0") * width;
  const double lineHeight = s.textHeight() * height;
  const double left = charWidth * 7.0 + 8.0;
  const double right = charWidth * 3.0;
  const double top = lineHeight * 2.0;
  const double bottom = lineHeight * 2.5 + 8.0;
  // A surface with no more than 20 pixels left inside the margins is only cleared.
  if (width <= left + right + 20.0 || height <= top + bottom + 20.0) {
    s.clear(0);
    return;
  }

  const Frame f{axes.timeStart, axes.timeEnd, static_cast<double>(axes.lowestDecade),
                static_cast<double>(axes.highestDecade)};
  const double perPixelX = (f.x1 - f.x0) / (width - left - right);
  const double perPixelY = (f.y1 - f.y0) / (height - top - bottom);
  // Scales so that the frame fills the area inside the margins, with the larger log rate at the
  // top.
  s.setScale(f.x0 - left * perPixelX, f.y1 + top * perPixelY, f.x1 + right * perPixelX, f.y0 - bottom * perPixelY);
  s.clear(0);

  const double px = s.pixelWidth();
  const double py = s.pixelHeight();
  const double textH = s.textHeight();

  // Frame, decades and time ticks in light red.
  s.setLineWidth(1);
  s.setColour(kAxisColour);
  s.moveTo(f.x0, f.y0);
  s.lineTo(f.x1, f.y0);
  s.lineTo(f.x1, f.y1);
  s.lineTo(f.x0, f.y1);
  s.lineTo(f.x0, f.y0);
  // Each decade gets 6-pixel ticks on both sides; all but the top decade also get 3-pixel ticks at
  // log10 of 2 to 9 on the left.
  for (int d = axes.lowestDecade; d <= axes.highestDecade; ++d) {
    s.line(f.x0, d, f.x0 + 6.0 * px, d);
    s.line(f.x1, d, f.x1 - 6.0 * px, d);
    if (d < axes.highestDecade) {
      for (int m = 2; m <= 9; ++m) {
        const double y = d + std::log10(static_cast<double>(m));
        s.line(f.x0, y, f.x0 + 3.0 * px, y);
      }
    }
    const std::string label = formatPicture(std::pow(10.0, d), "0E+00");
    s.text(f.x0 - s.textWidth(label) - 5.0 * px, d + textH / 2.0, label);
  }
  const double step = niceStep(f.x1 - f.x0, 8);
  // Starts at the first multiple of the step at or after the frame start; both tolerances keep
  // ticks that rounding puts just outside the range.
  for (double x = std::ceil(f.x0 / step - 1e-9) * step; x <= f.x1 + step * 1e-9; x += step) {
    s.line(x, f.y0, x, f.y0 + 6.0 * py);
    const std::string label = tickText(x, step);
    s.text(x - s.textWidth(label) / 2.0, f.y0 - 4.0 * py, label);
  }
  // Sits above the column of decade labels, aligned with the width of a typical label.
  s.text(f.x0 - s.textWidth("1E+00") - 5.0 * px, f.y1 + 1.5 * textH + 2.0 * py, "cps");
  const std::string timeLabel = "cooling time (" + std::string(1, axes.unit.letter) + ")";
  s.text((f.x0 + f.x1) / 2.0 - s.textWidth(timeLabel) / 2.0, f.y0 - textH - 8.0 * py, timeLabel);

  // Curves: each component, then their sum, clipped to the frame.
  auto drawCurve = [&](auto&& rateAt) {
    bool penDown = false;
    double prevX = 0.0, prevY = 0.0;
    bool prevInside = false;
    for (int i = 0; i <= kSegments; ++i) {
      const double x = f.x0 + (f.x1 - f.x0) * i / kSegments;
      // Lambda is per minute and the curves are rates from EOB, so the axis time is turned into
      // minutes from EOB.
      const double minutes = x * axes.unit.seconds / 60.0;
      const double rate = rateAt(minutes);
      const bool valid = rate > 0.0 && std::isfinite(rate);
      const double y = valid ? std::log10(rate) : 0.0;
      const bool inside = valid && y >= f.y0 && y <= f.y1;
      // A rate at or below 0, or one that is not finite, lifts the pen. A piece is drawn only when
      // both ends are valid and at least one lies inside the rate range.
      if (i > 0 && (prevInside || inside) && valid && penDown) {
        // Clip the segment to the frame's rate range.
        double ax = prevX, ay = prevY, bx = x, by = y;
        auto clip = [&](double& cx, double& cy, double ox, double oy) {
          // Moves the outside end along the line to the edge it crosses, so the rate 10^(y1+1)
          // meets the top edge at the x where the line reaches y1.
          const double limit = cy > f.y1 ? f.y1 : f.y0;
          cx = ox + (cx - ox) * (limit - oy) / (cy - oy);
          cy = limit;
        };
        if (ay < f.y0 || ay > f.y1) clip(ax, ay, bx, by);
        if (by < f.y0 || by > f.y1) clip(bx, by, ax, ay);
        // The small tolerance accepts ends that clipping placed exactly on an edge.
        if (ay >= f.y0 - 1e-12 && ay <= f.y1 + 1e-12 && by >= f.y0 - 1e-12 && by <= f.y1 + 1e-12)
          s.line(ax, ay, bx, by);
      }
      penDown = valid;
      prevX = x;
      prevY = y;
      prevInside = inside;
    }
  };
  // The sum first, so that a single component's curve (which the sum covers) stays in sight.
  s.setLineWidth(2);
  if (!plot.components.empty()) {
    s.setColour(kSumColour);
    drawCurve([&](double minutes) {
      double sum = 0.0;
      for (const auto& c : plot.components) sum += c.rateAtEob * std::exp(-c.lambdaPerMinute * minutes);
      return sum;
    });
  }
  for (std::size_t j = 0; j < plot.components.size(); ++j) {
    const PlotComponent& c = plot.components[j];
    s.setColour(componentColour(static_cast<int>(j) + 1));
    drawCurve([&](double minutes) { return c.rateAtEob * std::exp(-c.lambdaPerMinute * minutes); });
  }

  // Points with their error bars.
  s.setLineWidth(1);
  s.setColour(kPointColour);
  for (const DecayPoint& p : plot.points) {
    // Points whose rate cannot go on a log axis, or lies outside the decades, are skipped. Every
    // point's time lies inside the axis because the axes come from these same points.
    if (!(p.rate > 0.0) || !std::isfinite(p.rate)) continue;
    const double x = p.secondsFromEob / axes.unit.seconds;
    const double y = std::log10(p.rate);
    if (y < f.y0 || y > f.y1) continue;
    const double low = p.rate - p.rateError;
    // When the error reaches down to 0 or below, the bar runs to the bottom of the frame.
    const double yLow = low > 0.0 ? std::max(std::log10(low), f.y0) : f.y0;
    const double yHigh = std::min(std::log10(p.rate + p.rateError), f.y1);
    s.line(x, yLow, x, yHigh);
    s.filledBox(x - 3.0 * px, y - 3.0 * py, x + 3.0 * px, y + 3.0 * py);
  }

  // Key of the curves at the top right, inside the frame.
  if (!plot.components.empty()) {
    double widest = s.textWidth("sum");
    for (const auto& c : plot.components) widest = std::max(widest, s.textWidth(c.label));
    // Keeps 30 pixels between the widest label and the right edge of the frame; each sample line
    // runs from 24 to 6 pixels left of the text, at mid height.
    const double kx = f.x1 - widest - 30.0 * px;
    double ky = f.y1 - 6.0 * py;
    // One entry more than there are components: the components in order, then "sum" last.
    for (std::size_t j = 0; j <= plot.components.size(); ++j) {
      const bool sum = j == plot.components.size();
      s.setColour(sum ? kSumColour : componentColour(static_cast<int>(j) + 1));
      s.setLineWidth(2);
      s.line(kx - 24.0 * px, ky - textH / 2.0, kx - 6.0 * px, ky - textH / 2.0);
      s.text(kx, ky, sum ? std::string("sum") : plot.components[j].label);
      ky -= textH;
    }
  }
}

}  // namespace orvane::decay
