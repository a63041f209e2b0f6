// What the plot draws, asserted on a recording surface: axes and labels in both vertical modes, the trace with its
// grouping, the header lines, the cursor and its read-out, and the printed page with its energy axis.
#include "viewer/plot_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "common/recording_surface.h"

namespace orvane::viewer {
namespace {

using Kind = DrawCall::Kind;

// Draws plots for a fixture spectrum onto a RecordingSurface and checks the recorded calls. The
// first call sets the scale and the second clears; axes, labels, trace and header text follow. The
// Plot fixture fills a LoadedSpectrum, and setCounts rebuilds the display arrays and the view from
// new counts, so tests change counts through it before adjusting view fields and calling
// computeView again. In logarithmic mode a count c lies at y = 200·log10(c): 10 at 200, 1000 at
// 600, 100000 at 1000, with six decades up to 1200. hasText looks for an exact string among all
// drawn texts.
bool hasText(const RecordingSurface& s, const std::string& text) {
  const auto texts = s.texts();
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class Plot : public ::testing::Test {
 protected:
  void SetUp() override {
    spectrum.loaded = true;
    spectrum.path = "/data/CCI0501-I.Chn";
    spectrum.date = "06DEC051";
    spectrum.time = "134813";
    spectrum.comment = "charcoal filter";
    // 250001 ticks at 50 per second is 5000.02 s, the value the header shows.
    spectrum.liveTicks = 250001;
    spectrum.mcaNumber = 3;
    spectrum.segmentNumber = 1;
    calibration.reset();
    setCounts(std::vector<std::int32_t>(4096, 100));
  }
  void setCounts(std::vector<std::int32_t> counts) {
    spectrum.counts = std::move(counts);
    // The display arrays and the view both depend on the counts, so they are rebuilt whenever the
    // counts change.
    display = prepareDisplay(spectrum.counts);
    computeView(view, spectrum.channels());
  }
  PlotData data() const { return {spectrum, display, view, calibration}; }

  LoadedSpectrum spectrum;
  DisplayArrays display;
  ViewState view;
  EnergyCalibration calibration;
};

TEST_F(Plot, AxesLabelsAndHeaderInLogarithmicMode) {
  view.viewWidth = 1024;
  view.cursor = 2000;
  // With 1024 channels in view around cursor 2000, the view starts at 1536. The scale adds 64
  // units on the left for labels, and its y runs from 1200 at the top to -140 below the axis.
  computeView(view, 4096);
  ASSERT_EQ(view.viewLeft, 1536);
  RecordingSurface s(1600, 900);
  drawPlot(s, data());
  const auto& calls = s.calls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0].kind, Kind::Scale);
  EXPECT_DOUBLE_EQ(calls[0].x1, 1536 - 64.0);
  EXPECT_DOUBLE_EQ(calls[0].x2, 1536 + 1024.0);
  EXPECT_DOUBLE_EQ(calls[0].y1, 1200.0);
  EXPECT_DOUBLE_EQ(calls[0].y2, -140.0);
  EXPECT_EQ(calls[1].kind, Kind::Clear);
  EXPECT_EQ(calls[1].colour, 0);
  // Channel labels run every 256 from 1536 to 2560, and the decade labels 0..6 cover counts 1 to
  // 10^6.
  for (const char* label : {"1536", "1792", "2048", "2304", "2560", "0", "1", "2", "3", "4", "5", "6"}) {
    EXPECT_TRUE(hasText(s, label)) << label;
  }
  EXPECT_TRUE(hasText(s, "Date     : 2005/12/06-134813"));
  EXPECT_TRUE(hasText(s, "Comment  : charcoal filter"));
  EXPECT_TRUE(hasText(s, "Live: 5000.02sec"));
  // Every label lies inside the plot area.
  for (const auto& t : s.callsOf(Kind::Text)) {
    EXPECT_GE(t.x1, 1536 - 64.0) << t.text;
    EXPECT_LE(t.x1 + s.textWidth(t.text), 1536 + 1024.0) << t.text;
    EXPECT_LE(t.y1, 1200.0) << t.text;
  }
  // The channel axis and the decade grid, in the scale colour.
  const auto lines = s.callsOf(Kind::Line);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const DrawCall& c) {
    return c.x1 == 1536 && c.y1 == -30 && c.x2 == 2560 && c.y2 == -30 && c.colour == 12;
  }));
  // The top decade line at y = 1200 is drawn exactly once.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const DrawCall& c) { return c.y1 == c.y2 && c.y1 == 1200; }),
            1);
}

TEST_F(Plot, LinearScaleLabels) {
  // The argument n gives a top of 2^n split into quarters, with K = 1024 and M = 1024 K. So 10
  // gives 1K, 11 gives 2K and 21 gives 2M.
  EXPECT_EQ(linearScaleLabels(10), (std::vector<std::string>{"0", "256", "512", "768", "1K"}));
  EXPECT_EQ(linearScaleLabels(11), (std::vector<std::string>{"0", "512", "1K", "1.5K", "2K"}));
  EXPECT_EQ(linearScaleLabels(2), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
  EXPECT_EQ(linearScaleLabels(19), (std::vector<std::string>{"0", "128K", "256K", "384K", "512K"}));
  EXPECT_EQ(linearScaleLabels(21), (std::vector<std::string>{"0", "512K", "1M", "1.5M", "2M"}));

  view.yMode = ViewState::kLinear;
  RecordingSurface s;
  drawPlot(s, data());
  EXPECT_TRUE(hasText(s, "1K"));
  // In linear mode the decade labels are not drawn.
  EXPECT_FALSE(hasText(s, "6"));
}

TEST_F(Plot, StepOutlineWhenFewChannelsAreInView) {
  std::vector<std::int32_t> counts(4096, 10);
  counts[1001] = 1000;
  setCounts(counts);
  view.viewWidth = 256;
  view.cursor = 1000;
  computeView(view, 4096);
  RecordingSurface s;
  drawTrace(s, data(), view.viewLeft, view.viewRight, std::nullopt);
  const auto steps = s.callsOf(Kind::LineTo);
  // With few channels in view, each channel draws two segments: a vertical step to its level and a
  // horizontal run across its width.
  ASSERT_EQ(steps.size(), 2u * static_cast<std::size_t>(view.viewRight - view.viewLeft));
  // Channel 1001 rises at x = 1001 and falls at x = 1002: its level spans 1001 .. 1002.
  const auto rise =
      std::find_if(steps.begin(), steps.end(), [](const DrawCall& c) { return c.x2 == 1001 && c.y2 == 600; });
  ASSERT_NE(rise, steps.end());
  EXPECT_EQ(rise->y1, 200);
  EXPECT_EQ((rise + 1)->x2, 1002);
  EXPECT_EQ((rise + 1)->y2, 600);
  EXPECT_EQ((rise + 2)->y2, 200);
  EXPECT_EQ(rise->colour, 15);
}

TEST_F(Plot, GroupsKeepANarrowPeakAndStayInsideTheSpectrum) {
  std::vector<std::int32_t> counts(16384, 10);
  counts[16380] = 100000;  // one channel near the end
  counts[7777] = 1000;
  setCounts(counts);
  view.viewWidth = 16384;
  computeView(view, 16384);
  ASSERT_EQ(view.viewRight, 16383);
  RecordingSurface s;
  drawTrace(s, data(), view.viewLeft, view.viewRight, std::nullopt);
  const auto lines = s.callsOf(Kind::LineTo);
  const int g = 4;  // round((16383 + 4) / 4096)
  ASSERT_EQ(lines.size() % 3, 0u);
  // Three segments are drawn per group, and there are (16383 − 1)/8 + 1 = 2048 groups, none
  // reaching past 16383 + g. A highest y of 1000 shows that channel 16380 keeps its 100000 counts
  // inside its group.
  EXPECT_EQ(lines.size() / 3, static_cast<std::size_t>((16383 - 1) / (2 * g) + 1));
  double highest = 0.0, top7777 = 0.0;
  for (const auto& c : lines) {
    EXPECT_LE(c.x2, 16383 + g);
    highest = std::max(highest, c.y2);
    if (c.x2 >= 7770 && c.x2 <= 7785) top7777 = std::max(top7777, c.y2);
  }
  EXPECT_EQ(highest, 1000);  // round(200 log10(100000))
  EXPECT_EQ(top7777, 600);
}

TEST_F(Plot, DotsAndColouring) {
  std::vector<std::int32_t> counts(1024, 10);
  setCounts(counts);
  display.colour[500] = 13;
  view.plotMode = ViewState::kDots;
  view.viewWidth = 128;
  view.cursor = 500;
  computeView(view, 1024);
  RecordingSurface s;
  drawTrace(s, data(), view.viewLeft, view.viewRight, std::nullopt);
  EXPECT_TRUE(s.callsOf(Kind::LineTo).empty());
  const auto points = s.callsOf(Kind::Point);
  ASSERT_EQ(points.size(), static_cast<std::size_t>(view.viewRight - view.viewLeft));
  // Each dot takes its channel's display colour: 13 for channel 500, set above, and 15 elsewhere.
  // Dots are drawn with line width 2.
  for (const auto& p : points) EXPECT_EQ(p.colour, p.x1 == 500 ? 13 : 15) << p.x1;
  const auto widths = s.callsOf(Kind::LineWidth);
  ASSERT_FALSE(widths.empty());
  EXPECT_EQ(widths[0].x1, 2);
}

TEST_F(Plot, EmptySpectrumShowsAxesButNoTrace) {
  std::vector<std::int32_t> counts(16384, 0);
  counts[16383] = 50;  // the last channel alone does not count
  setCounts(counts);
  RecordingSurface s;
  drawPlot(s, data());
  // With only the last channel holding counts, there are no segments or points, yet axes and
  // header still appear.
  EXPECT_TRUE(s.callsOf(Kind::LineTo).empty());
  EXPECT_TRUE(s.callsOf(Kind::Point).empty());
  EXPECT_FALSE(s.callsOf(Kind::Line).empty());
  EXPECT_TRUE(hasText(s, "Comment  : charcoal filter"));
}

TEST_F(Plot, CursorLineAndReadout) {
  std::vector<std::int32_t> counts(4096, 0);
  counts[1000] = 1234567;
  setCounts(counts);
  // Peak marks choose the readout symbol: 1000.2 gives '*', 8 gives '-', 2 gives '_', and 0 a
  // blank.
  display.peakMark[1000] = 1000.2;
  display.peakMark[1001] = 8;
  display.peakMark[1003] = 2;
  calibration.useManualLine({0.0, 0.5, 0.0});
  view.cursor = 1000;
  view.viewWidth = 512;
  computeView(view, 4096);
  RecordingSurface s;
  drawCursor(s, view);
  ASSERT_EQ(s.calls().size(), 4u);  // scale, width, colour, line
  const auto line = s.callsOf(Kind::Line).at(0);
  // The cursor line sits in the middle of its channel at cursor + 0.5, from y 10 up to the top at
  // 1200.
  EXPECT_EQ(line.x1, 1000.5);
  EXPECT_EQ(line.x2, 1000.5);
  EXPECT_EQ(line.y1, 10);
  EXPECT_EQ(line.y2, 1200);
  EXPECT_EQ(line.colour, 2);
  // The readout is the mark, the channel in five characters, and the energy with one decimal from
  // the manual line (1000 × 0.5 = 500.0). The count follows in eight characters.
  EXPECT_EQ(cursorReadout(data()), "ch:* 1000( 500.0keV) c: 1234567");
  const std::pair<int, const char*> readouts[] = {
      {1001, "ch:- 1001( 500.5keV) c:       0"},
      {1003, "ch:_ 1003( 501.5keV) c:       0"},
      {3, "ch:     3(   1.5keV) c:       0"},
  };
  for (const auto& [channel, text] : readouts) {
    view.cursor = channel;
    EXPECT_EQ(cursorReadout(data()), text);
  }
  // Channel 3 lies outside the view, so no line is drawn, although the readout above still works
  // for it.
  view.cursor = 3;  // outside the view: no line
  RecordingSurface none;
  drawCursor(none, view);
  EXPECT_TRUE(none.callsOf(Kind::Line).empty());
}

TEST_F(Plot, EnergyAxisMarks) {
  calibration.useManualLine({0.0, 0.5, 0.0});
  // At 0.5 keV per channel, channels 0..4095 span 0 to 2047.5 keV. Marks fall every 500 keV from 0
  // to 2000, with 500 keV at channel 1000.
  const auto marks = energyAxisMarks(calibration, 0, 4095);
  ASSERT_FALSE(marks.empty());
  EXPECT_EQ(marks.front().energy, 0.0);
  EXPECT_EQ(marks[1].energy - marks[0].energy, 500.0);
  EXPECT_EQ(marks.back().energy, 2000.0);
  EXPECT_EQ(marks[1].channel, 1000);

  EnergyCalibration zero;
  zero.reset();  // before any spectrum: every energy is 0
  // A zero, falling, overflowing or NaN calibration yields no marks at all.
  EXPECT_TRUE(energyAxisMarks(zero, 0, 4095).empty());
  EnergyCalibration falling;
  falling.useManualLine({1000.0, -0.25, 0.0});
  EXPECT_TRUE(energyAxisMarks(falling, 0, 4095).empty());
  EnergyCalibration huge;
  huge.useManualLine({0.0, 1e308, 0.0});
  EXPECT_TRUE(energyAxisMarks(huge, 0, 4095).empty());
  EnergyCalibration nan;
  nan.useManualLine({std::nan(""), 1.0, 0.0});
  EXPECT_TRUE(energyAxisMarks(nan, 0, 4095).empty());
}

TEST_F(Plot, PrintedPage) {
  calibration.useManualLine({0.0, 0.5, 0.0});
  view.viewWidth = 4096;
  computeView(view, 4096);
  RecordingSurface s(2000, 1400);
  drawPagePlot(s, data());
  const auto& calls = s.calls();
  EXPECT_EQ(calls[0].kind, Kind::Scale);
  // The page plot scales to kPageBottom, clears in colour 15 and draws every line, segment and
  // text in colour 0.
  EXPECT_DOUBLE_EQ(calls[0].y2, kPageBottom);
  EXPECT_EQ(calls[1].kind, Kind::Clear);
  EXPECT_EQ(calls[1].colour, 15);
  for (const auto& c : calls) {
    if (c.kind == Kind::Line || c.kind == Kind::LineTo || c.kind == Kind::Text) {
      EXPECT_EQ(c.colour, 0);
    }
  }
  for (const char* text : {"Date     : 2005/12/06-134813", "Comment  : charcoal filter", "Live: 5000.02sec", "Mca : 3",
                           "Seg : 1", "ENERGY(keV)", "10", "500", "1500"}) {
    EXPECT_TRUE(hasText(s, text)) << text;
  }
  EXPECT_FALSE(s.callsOf(Kind::LineTo).empty());

  // On a narrow page the long comment moves left rather than running off the plot.
  spectrum.comment = std::string(63, 'x');
  RecordingSurface narrow(700, 900);
  drawPagePlot(narrow, data());
  const double right = narrow.calls()[0].x2;
  for (const auto& t : narrow.callsOf(Kind::Text)) {
    EXPECT_LE(t.x1 + narrow.textWidth(t.text), right) << t.text;
    EXPECT_NE(t.text, "-0");
  }

  calibration.reset();  // no energies: no energy axis
  RecordingSurface plain(2000, 1400);
  drawPagePlot(plain, data());
  EXPECT_FALSE(hasText(plain, "ENERGY(keV)"));
}

TEST_F(Plot, PrintHeaderInPrintZones) {
  spectrum.path = "/d/a.chn";
  spectrum.liveSeconds = 5000;
  // At 88 characters a short path fits on one line. A long path splits after the file name, and
  // the second line is indented by the 14-character width of the first column.
  EXPECT_EQ(printHeaderLines(spectrum, 88),
            std::vector<std::string>{
                "Lumeck        File Name: /d/a.chn         Date: 2005/12/06-134813     Live:  5000 sec"});
  spectrum.path = "/work/shared/spectra/ograyspy/CCI0501-I.Chn";
  EXPECT_EQ(printHeaderLines(spectrum, 88),
            (std::vector<std::string>{"Lumeck        File Name: /work/shared/spectra/ograyspy/CCI0501-I.Chn",
                                      "              Date: 2005/12/06-134813     Live:  5000 sec"}));
}

}  // namespace
}  // namespace orvane::viewer
