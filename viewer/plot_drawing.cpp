/*
 * Draws the spectrum plot on a PlotSurface, for the screen and for the printed page, and builds
 * the texts that go with it: the cursor read-out, the vertical-scale labels, the energy-axis marks
 * and the print header. drawPlot and drawPagePlot follow the same steps. They set the surface's
 * scale from the view, clear it, draw the channel axis and a logarithmic or linear grid, hand the
 * trace to drawTrace, then place the header texts. The page version also adds an energy axis built
 * by energyAxisMarks. drawTrace reads every height through traceHeight. drawCursor sets the scale
 * itself, so it can be drawn separately over an earlier plot.
 */
#include "viewer/plot_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/number_text.h"
#include "common/picture_format.h"
#include "common/rounding.h"

namespace orvane::viewer {
namespace {

// The channel axis lies below height 0. Its ticks run from it up to 0, and their numbers sit lower
// still, at kChannelLabelY.
constexpr double kAxisY = -30.0;
constexpr double kChannelLabelY = -50.0;
// Heights beyond these lie outside every plot area; clipping them here keeps the painter's numbers small.
constexpr double kLowestHeight = -2000.0;
constexpr double kHighestHeight = 3200.0;

// Page layout below the channel axis.
constexpr double kEnergyAxisY = -170.0;
constexpr double kEnergyTickTop = -150.0;
constexpr double kEnergyLabelY = -185.0;
constexpr double kEnergyTitleY = -250.0;

// Header lines.
constexpr double kScreenDateY = 1160.0;
constexpr double kScreenCommentY = 1080.0;
constexpr double kScreenLiveY = 1000.0;

// Sets the surface's coordinate mapping and returns it, so the label helpers can clamp text to its
// edges. The screen passes kPlotBottom and the page passes kPageBottom, which leaves room for the
// energy axis under the channel axis.
PlotScale applyScale(PlotSurface& s, const ViewState& v, double bottom) {
  const PlotScale p = plotScale(v, bottom);
  s.setScale(p.left, p.top, p.right, p.bottom);
  return p;
}

// Pads on the left only. Text already at or over the width comes back whole, so a wide number
// widens its field in cursorReadout instead of losing digits.
std::string rightAligned(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// A label centred under x, kept inside the plot area.
void centredLabel(PlotSurface& s, const PlotScale& scale, double x, double y, const std::string& text) {
  const double w = s.textWidth(text);
  double left = x - w / 2.0;
  // The right-edge clamp comes first and the left-edge clamp second. A label wider than the area
  // therefore keeps its start visible and runs off the right side.
  left = std::min(left, scale.right - w - 2.0 * s.pixelWidth());
  left = std::max(left, scale.left + s.pixelWidth());
  s.text(left, y, text);
}

// A vertical-scale label ending just left of the axis, centred on its grid line and kept inside the plot area.
void scaleLabel(PlotSurface& s, const PlotScale& scale, const ViewState& v, double y, const std::string& text) {
  const double w = s.textWidth(text);
  // The label's right end sits 1 % of the view width left of viewLeft. When that would start it
  // left of the area, it starts one pixel inside the left edge instead.
  const double x = std::max(scale.left + s.pixelWidth(), v.viewLeft - 0.01 * v.viewWidth - w);
  // Text is placed by its top, so adding half a text height centres it on y. The clamps then keep
  // the whole label between one pixel under the top edge and one text height above the bottom
  // edge.
  double top = y + s.textHeight() / 2.0;
  top = std::min(top, scale.top - s.pixelHeight());
  top = std::max(top, scale.bottom + s.textHeight());
  s.text(x, top, text);
}

// Header texts starting at x one under the other, moved left together when the widest would pass the right edge
// of the plot area.
void headerTexts(PlotSurface& s, const PlotScale& scale, double x,
                 const std::vector<std::pair<double, std::string>>& texts) {
  double widest = 0.0;
  for (const auto& t : texts) widest = std::max(widest, s.textWidth(t.second));
  // All lines share one left edge, so they stay aligned. For example, with x = 700, a right edge
  // at 1000 and a widest text of 400, every line starts at 600 minus two pixels.
  const double left = std::max(scale.left + s.pixelWidth(), std::min(x, scale.right - widest - 2.0 * s.pixelWidth()));
  for (const auto& [y, text] : texts) s.text(left, y, text);
}

void drawChannelAxis(PlotSurface& s, const PlotScale& scale, const ViewState& v) {
  s.line(v.viewLeft, kAxisY, v.viewRight, kAxisY);
  // The tick step is a quarter of the view width, rounded half to even, and never below 1 so the
  // loop always advances. A width of 256 gives a step of 64, which yields five ticks when
  // viewRight - viewLeft is 256.
  const long step = std::max(1L, static_cast<long>(roundHalfEven(v.viewWidth / 4.0)));
  for (long x = v.viewLeft; x <= v.viewRight; x += step) {
    s.line(static_cast<double>(x), kAxisY, static_cast<double>(x), 0.0);
    centredLabel(s, scale, static_cast<double>(x), kChannelLabelY, std::to_string(x));
  }
}

// A count as a short text in counts, "K" (1024) or "M" (1024 K), with at most two decimals.
std::string countUnitText(double counts) {
  const char* suffix = "";
  // The test is "above 1023", so 1024 becomes "1K" while 1023 stays "1023". 1536 gives "1.5K" and
  // 3 x 1048576 gives "3M".
  if (counts > 1023.0) {
    counts /= 1024.0;
    suffix = "K";
    if (counts > 1023.0) {
      counts /= 1024.0;
      suffix = "M";
    }
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", counts);
  std::string out = text;
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  return out + suffix;
}

// Draws the left edge from kPlotTop down to the axis, then seven horizontal lines at 200 units per
// decade, from 0 to 1200.
void drawLogGrid(PlotSurface& s, const ViewState& v) {
  s.line(v.viewLeft, kPlotTop, v.viewLeft, kAxisY);
  for (int k = 0; k <= 6; ++k) s.line(v.viewLeft + static_cast<double>(v.viewWidth), 200.0 * k, v.viewLeft, 200.0 * k);
}

void drawLinearGrid(PlotSurface& s, const PlotScale& scale, const ViewState& v) {
  s.line(v.viewLeft, kPlotTop, v.viewLeft, kAxisY);
  // Five lines at 0, 300, ..., 1200 stand for 0, 1/4, 1/2, 3/4 and the full scale of 2^exponent,
  // and each gets its label.
  const auto labels = linearScaleLabels(v.yExponent);
  for (int k = 0; k <= 4; ++k) {
    const double y = 300.0 * k;
    s.line(v.viewLeft + static_cast<double>(v.viewWidth), y, v.viewLeft, y);
    scaleLabel(s, scale, v, y, labels[static_cast<std::size_t>(k)]);
  }
}

// The last channel is left out of the test. A spectrum whose only counts are in its last channel
// counts as empty here.
bool anyCountsBelowLast(const std::vector<std::int32_t>& counts) {
  for (std::size_t i = 0; i + 1 < counts.size(); ++i) {
    if (counts[i] > 0) return true;
  }
  return false;
}

std::string liveText(const LoadedSpectrum& spectrum) {
  return "Live: " + formatPicture(spectrum.exactLiveSeconds(), "0.00") + "sec";
}

std::string dateTimeText(const LoadedSpectrum& spectrum) {
  return formatDate(spectrum.date) + "-" + spectrum.time;
}

std::string energyText(double energy, double step) {
  if (std::fabs(energy) < step * 1e-6) energy = 0.0;  // no "-0" from a sum that lands just below zero
  // The number of decimals is just enough to resolve the step. A step of 0.5 gives 1 and 0.05
  // gives 2. For 0.1, log10 gives exactly -1, and the 1e-9 keeps ceil at 1 rather than letting
  // rounding push it to 2.
  const int decimals = step >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, energy);
  return text;
}

}  // namespace

// A channel outside the arrays (a negative one becomes a huge index) reads as height -15 in log
// mode or as count 0 in linear mode. The linear product is taken in float before it is widened.
double traceHeight(const PlotData& data, int channel) {
  const auto i = static_cast<std::size_t>(channel);
  double h = 0.0;
  if (data.view.logarithmic()) {
    h = i < data.display.logHeight.size() ? data.display.logHeight[i] : -15.0;
  } else {
    const float count = i < data.spectrum.counts.size() ? static_cast<float>(data.spectrum.counts[i]) : 0.0f;
    h = static_cast<double>(data.view.linearFactor * count);
  }
  return std::clamp(h, kLowestHeight, kHighestHeight);
}

void drawTrace(PlotSurface& s, const PlotData& data, int first, int last, std::optional<int> fixedColour) {
  const std::vector<std::int32_t>& counts = data.spectrum.counts;
  const int n = static_cast<int>(counts.size());
  // The range is clipped to the spectrum. At least two channels must remain, because the outline
  // is built from steps between neighbours.
  first = std::max(first, 0);
  last = std::min(last, n - 1);
  if (last <= first || !anyCountsBelowLast(counts)) return;
  const ViewState& v = data.view;
  const bool dots = v.dots();
  s.setLineWidth(dots ? 2 : 1);
  // The pen starts at channel 1 even when first is 0. Channel 0 then only supplies the level of
  // the first step.
  const int start = first == 0 ? 1 : first;
  s.moveTo(start, traceHeight(data, start));

  // The last colour set is cached, so setColour runs only on a change. -1 forces the first call. A
  // fixed colour wins; otherwise a non-zero display colour is used, and a zero or missing entry
  // falls back to kTrace.
  int current = -1;
  auto colourOf = [&](int x) {
    int c = plot_colour::kTrace;
    if (fixedColour) {
      c = *fixedColour;
    } else if (static_cast<std::size_t>(x) < data.display.colour.size() &&
               data.display.colour[static_cast<std::size_t>(x)]) {
      c = data.display.colour[static_cast<std::size_t>(x)];
    }
    if (c != current) {
      s.setColour(c);
      current = c;
    }
  };

  // g is half a group's width: (width + 4) / 4096, rounded half to even. A width of 2044 gives
  // 0.5, which rounds to 0, so every channel is drawn. 2045 gives 1, and 8188 gives 2.
  const int g = static_cast<int>(roundHalfEven((v.viewRight - v.viewLeft + 4) / 4096.0));
  if (g <= 0) {
    double before = traceHeight(data, first);
    // In line mode each channel draws a horizontal run at the previous height, then a vertical to
    // its own height. In dots mode it draws only a point.
    for (int x = first + 1; x <= last; ++x) {
      const double h = traceHeight(data, x);
      colourOf(x);
      if (dots) {
        s.point(x, h);
      } else {
        s.lineTo(x, before);
        s.lineTo(x, h);
      }
      before = h;
    }
    return;
  }
  // Groups of 2g + 1 channels, one shared with the next group: the lowest and the highest height of each, in the
  // order they come, so narrow peaks stay visible.
  for (long x = first + 1; x <= last; x += 2L * g) {
    // The group end is capped at the spectrum's last channel, not at `last`.
    const long end = std::min(x + 2L * g, static_cast<long>(n - 1));
    // largest starts at 0, so it never drops below 0. smallest starts above kHighestHeight, so the
    // first height always replaces it.
    double largest = 0.0, smallest = 10000000.0;
    long largestAt = x, smallestAt = x;
    for (long i = x; i <= end; ++i) {
      const double h = traceHeight(data, static_cast<int>(i));
      if (h > largest) {
        largest = h;
        largestAt = i;
      }
      if (h < smallest) {
        smallest = h;
        smallestAt = i;
      }
    }
    // Whichever extreme comes first in channel order is drawn first. A flat group, with both
    // extremes at x, draws the low value first. Example: for heights 5, 9, 2 the maximum (at index
    // 1) comes before the minimum (at index 2), so a = 9 and b = 2.
    const double a = largestAt >= smallestAt ? smallest : largest;
    const double b = largestAt >= smallestAt ? largest : smallest;
    colourOf(static_cast<int>(x));
    const auto xd = static_cast<double>(x);
    if (dots) {
      s.point(xd, a);
      s.point(xd + g, b);
    } else {
      s.lineTo(xd, a);
      s.lineTo(xd, b);
      s.lineTo(xd + g, b);
    }
  }
}

void drawPlot(PlotSurface& s, const PlotData& data) {
  const ViewState& v = data.view;
  const PlotScale scale = applyScale(s, v, kPlotBottom);
  s.clear(plot_colour::kBackground);
  s.setLineWidth(1);
  s.setColour(plot_colour::kScale);
  drawChannelAxis(s, scale, v);
  if (v.logarithmic()) {
    drawLogGrid(s, v);
    for (int k = 0; k <= 6; ++k) scaleLabel(s, scale, v, 200.0 * k, std::to_string(k));
  } else {
    drawLinearGrid(s, scale, v);
  }
  drawTrace(s, data, v.viewLeft, v.viewRight, std::nullopt);

  // drawTrace leaves its own line width and colour behind, so the scale style is set again before
  // the header.
  s.setLineWidth(1);
  s.setColour(plot_colour::kScale);
  // The two header columns start at the quarter and three-quarter points of the view.
  const double x1 = v.viewLeft + (v.viewRight - v.viewLeft) / 4.0;
  const double x3 = v.viewLeft + 3.0 * (v.viewRight - v.viewLeft) / 4.0;
  headerTexts(s, scale, x1,
              {{kScreenDateY, "Date     : " + dateTimeText(data.spectrum)},
               {kScreenCommentY, "Comment  : " + data.spectrum.comment}});
  headerTexts(s, scale, x3, {{kScreenLiveY, liveText(data.spectrum)}});
}

void drawCursor(PlotSurface& s, const ViewState& v) {
  applyScale(s, v, kPlotBottom);
  // The scale is set even when the cursor is out of view and nothing is drawn.
  if (v.cursor < v.viewLeft || v.cursor > v.viewRight) return;
  s.setLineWidth(v.dots() ? 2 : 1);
  s.setColour(plot_colour::kCursor);
  // The +0.5 puts the line in the middle of the cursor's channel.
  s.line(v.cursor + 0.5, 10.0, v.cursor + 0.5, kPlotTop);
}

std::string cursorReadout(const PlotData& data) {
  const int c = data.view.cursor;
  const auto i = static_cast<std::size_t>(c);
  const double mark = i < data.display.peakMark.size() ? data.display.peakMark[i] : 0.0;
  // Example: a mark of 12 gives '*', 7 gives '-', 3 gives '_', and 1 or less gives a blank.
  const char markChar = mark > 10.0 ? '*' : mark > 5.0 ? '-' : mark > 1.0 ? '_' : ' ';
  const std::int32_t count = i < data.spectrum.counts.size() ? data.spectrum.counts[i] : 0;
  return std::string("ch:") + markChar + rightAligned(formatPicture(c, "####0"), 5) + "(" +
         rightAligned(formatPicture(data.calibration.energyOf(c), "####0.0"), 6) + "keV)" +
         " c:" + rightAligned(formatPicture(count, "#####0"), 8);
}

std::vector<std::string> linearScaleLabels(int exponent) {
  // Exponent 12 gives a full scale of 4096, and the labels "0", "1K", "2K", "3K", "4K".
  const double full = std::ldexp(1.0, exponent);
  std::vector<std::string> labels;
  for (int k = 0; k <= 4; ++k) labels.push_back(countUnitText(full * k / 4.0));
  return labels;
}

std::vector<EnergyMark> energyAxisMarks(const EnergyCalibration& calibration, int viewLeft, int viewRight) {
  std::vector<EnergyMark> marks;
  const double low = calibration.energyOf(viewLeft), high = calibration.energyOf(viewRight);
  const double span = high - low;
  // Written as !(span > 0) so that a NaN span also returns no marks.
  if (!std::isfinite(low) || !std::isfinite(high) || !std::isfinite(span) || !(span > 0.0)) return marks;
  const double raw = span / 6.0;
  // Example: a span of 780 gives raw 130 and magnitude 100. A step of 100 is below raw and 200 is
  // not, so the step is 200. A factor of 10 always reaches raw, so the loop ends inside the list.
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  double step = magnitude;
  for (const double f : {1.0, 2.0, 5.0, 10.0}) {
    step = f * magnitude;
    if (step >= raw) break;
  }
  if (!(step > 0.0) || !std::isfinite(step)) return marks;
  // Starts at the first multiple of step at or above low. It stops past high, with a tiny
  // tolerance for rounding, or at 40 marks. Energies with no channel, or with a channel outside
  // the view, are skipped.
  for (double k = std::ceil(low / step); marks.size() < 40; k += 1.0) {
    const double e = k * step;
    if (e > high + span * 1e-9) break;
    const auto channel = calibration.channelOf(e);
    if (channel && *channel >= viewLeft && *channel <= viewRight) marks.push_back({e, *channel});
  }
  return marks;
}

void drawPagePlot(PlotSurface& s, const PlotData& data) {
  constexpr int kInk = 0;
  const ViewState& v = data.view;
  const PlotScale scale = applyScale(s, v, kPageBottom);
  s.clear(15);
  s.setLineWidth(1);
  s.setColour(kInk);
  drawChannelAxis(s, scale, v);
  if (v.logarithmic()) {
    drawLogGrid(s, v);
    // Each decade label is "10" in the normal font, followed by the decade number in a 6-point
    // font. The number is raised by 35 % of the normal text height, which is read before the font
    // shrinks.
    for (int k = 0; k <= 6; ++k) {
      // "10" with the decade as a raised exponent.
      const double base = s.textWidth("10");
      const double gap = 0.01 * v.viewWidth;
      const double x = std::max(scale.left + s.pixelWidth(), v.viewLeft - gap - base - s.textWidth("0") * 0.8);
      const double top = std::min(200.0 * k + s.textHeight() / 2.0, scale.top - s.pixelHeight());
      s.text(x, top, "10");
      const double height = s.textHeight();
      s.setFontSize(6.0);
      s.text(x + base, top + height * 0.35, std::to_string(k));
      s.setFontSize(0.0);
    }
  } else {
    drawLinearGrid(s, scale, v);
  }
  drawTrace(s, data, v.viewLeft, v.viewRight, kInk);

  s.setLineWidth(1);
  s.setColour(kInk);
  const double x1 = v.viewLeft + (v.viewRight - v.viewLeft) / 4.0;
  const double x3 = v.viewLeft + 3.0 * (v.viewRight - v.viewLeft) / 4.0;
  headerTexts(s, scale, x1,
              {{1120.0, "Date     : " + dateTimeText(data.spectrum)}, {1080.0, "Comment  : " + data.spectrum.comment}});
  headerTexts(s, scale, x3,
              {{1040.0, liveText(data.spectrum)},
               {1000.0, "Mca : " + std::to_string(data.spectrum.mcaNumber)},
               {960.0, "Seg : " + std::to_string(data.spectrum.segmentNumber)}});

  const auto marks = energyAxisMarks(data.calibration, v.viewLeft, v.viewRight);
  if (marks.empty()) return;
  // The step is taken back from the first two marks, to choose the decimals of the labels. A
  // single mark uses 1.0, which shows no decimals.
  double step = marks.size() > 1 ? marks[1].energy - marks[0].energy : 1.0;
  if (!(step > 0.0)) step = 1.0;
  s.line(v.viewLeft, kEnergyAxisY, v.viewRight, kEnergyAxisY);
  for (const EnergyMark& m : marks) {
    s.line(m.channel, kEnergyAxisY, m.channel, kEnergyTickTop);
    centredLabel(s, scale, m.channel, kEnergyLabelY, energyText(m.energy, step));
  }
  centredLabel(s, scale, (v.viewLeft + v.viewRight) / 2.0, kEnergyTitleY, "ENERGY(keV)");
}

std::vector<std::string> printHeaderLines(const LoadedSpectrum& spectrum, std::size_t columns) {
  const std::string date = "Date: " + dateTimeText(spectrum);
  // The printed header uses the whole-second liveSeconds, while the screen header uses
  // exactLiveSeconds with two decimals.
  const std::string live = "Live: " + generalNumberText(static_cast<double>(spectrum.liveSeconds)) + "sec";
  PrintLine line;
  line.item("Lumeck ").item("File Name: " + spectrum.path).item(date).item(live);
  // When the single line is wider than `columns`, the date and live time move to a second line.
  if (line.text().size() <= columns) return {line.text()};
  PrintLine first, second;
  first.item("Lumeck ").item("File Name: " + spectrum.path);
  second.skipZone().item(date).item(live);
  return {first.text(), second.text()};
}

}  // namespace orvane::viewer
