// The view around the cursor, and the plot's key and button commands on it.
#include <gtest/gtest.h>

#include <cmath>

#include "common/scripted_prompter.h"
#include "viewer/view_state.h"
#include "viewer/viewer_session.h"

namespace orvane::viewer {
namespace {

// Each case sets a cursor and a width, runs computeView for a channel count, and checks the
// resulting view and adjusted width.
TEST(ComputeView, TableOfCases) {
  struct Case {
    const char* name;
    int channels, cursor, width;
    int left, right, widthAfter;
  };
  // The table shows the pattern: the start is the cursor minus half the width, moved to the
  // nearest multiple of a quarter width, with halves going to the even multiple (1000 − 256 = 744
  // goes to 6 × 128 = 768; 576 − 256 = 320 = 2.5 × 128 goes to 256). A view that would pass the
  // last channel ends there instead, and a width beyond the channel count becomes the count.
  const Case cases[] = {
      {"start: cursor 0 of 16384", 16384, 0, 8192, 0, 8192, 8192},
      {"cursor near 0", 4096, 5, 512, 0, 512, 512},
      {"snapped to quarter widths", 4096, 1000, 512, 768, 1280, 512},
      {"halves go to even", 4096, 576, 512, 256, 768, 512},
      {"cursor near the last channel", 4096, 4090, 512, 3583, 4095, 512},
      {"cursor on the last channel", 1024, 1023, 256, 767, 1023, 256},
      {"17001 channels at the end", 17001, 17000, 8192, 8808, 17000, 8192},
      {"a view wider than the spectrum fills it", 1024, 10, 8192, 0, 1023, 1024},
      {"17001 channels, whole width", 17001, 9000, 17001, 0, 17000, 17001},
      {"cursor beyond the spectrum moves onto it", 1024, 16000, 256, 767, 1023, 256},
      {"quarter of an odd width", 4096, 2000, 127, 1937, 2064, 127},
  };
  for (const Case& c : cases) {
    ViewState v;
    v.cursor = c.cursor;
    v.viewWidth = c.width;
    computeView(v, c.channels);
    EXPECT_EQ(v.viewLeft, c.left) << c.name;
    EXPECT_EQ(v.viewRight, c.right) << c.name;
    EXPECT_EQ(v.viewWidth, c.widthAfter) << c.name;
    // Whatever the input cursor, it ends on a channel of the spectrum.
    EXPECT_GE(v.cursor, 0) << c.name;
    EXPECT_LE(v.cursor, c.channels - 1) << c.name;
  }
}

TEST(ComputeView, PlotScaleLeavesRoomForLabels) {
  ViewState v;
  v.cursor = 1000;
  v.viewWidth = 512;
  computeView(v, 4096);
  // Horizontally the plot starts 32 channels left of the view, to leave room for axis labels, and
  // ends at viewLeft + width; vertically it runs from 1200 down to −140, below zero, for labels
  // under the axis.
  const PlotScale s = plotScale(v);
  EXPECT_DOUBLE_EQ(s.left, 768 - 32.0);
  EXPECT_DOUBLE_EQ(s.right, 768 + 512.0);
  EXPECT_DOUBLE_EQ(s.top, 1200.0);
  EXPECT_DOUBLE_EQ(s.bottom, -140.0);
}

// A session on a spectrum of `n` channels with peaks at the given channels.
class Commands : public ::testing::Test {
 protected:
  // Every channel holds 100 counts. Each peak adds 20000 × exp(−d²/4.5) for d = −6..6, so a peak
  // channel holds 20100 and its neighbours fall off fast; the bump is clipped at the spectrum's
  // ends.
  void load(int n, std::vector<int> peaks = {}) {
    LoadedSpectrum s;
    s.loaded = true;
    s.counts.assign(static_cast<std::size_t>(n), 100);
    for (int p : peaks) {
      for (int d = -6; d <= 6; ++d) {
        const int i = p + d;
        if (i >= 0 && i < n) s.counts[static_cast<std::size_t>(i)] += static_cast<int>(20000 * std::exp(-d * d / 4.5));
      }
    }
    session.adoptSpectrum(std::move(s));
  }
  // Declared before session so that it is constructed first, since session is built on it.
  ViewerSettings settings;
  ViewerSession session{settings, "Lumeck"};
};

TEST_F(Commands, CursorKeysStayInsideTheSpectrum) {
  load(1024);
  ViewState& v = session.view();
  v.cursor = 3;
  // A fast step from channel 3 stops at 0 instead of going negative.
  EXPECT_EQ(session.command(ViewCommand::FastLeft), Redraw::Plot);
  EXPECT_EQ(v.cursor, 0);
  EXPECT_EQ(session.command(ViewCommand::Left), Redraw::Plot);
  EXPECT_EQ(v.cursor, 0);
  session.moveCursorTo(1020);
  EXPECT_EQ(session.command(ViewCommand::FastRight), Redraw::Plot);
  EXPECT_EQ(v.cursor, 1023);
  EXPECT_EQ(session.command(ViewCommand::Right), Redraw::Plot);
  EXPECT_EQ(v.cursor, 1023);
  EXPECT_EQ(session.command(ViewCommand::StepRight), Redraw::Plot);
  EXPECT_EQ(v.cursor, 1023);
  // The readout shows the flat count of 100 at the last channel.
  EXPECT_NE(session.cursorReadout().find("c:     100"), std::string::npos);

  // In the middle of the view a step only moves the cursor.
  v.viewWidth = 512;
  session.moveCursorTo(500);
  EXPECT_EQ(session.command(ViewCommand::Left), Redraw::Cursor);
  EXPECT_EQ(session.command(ViewCommand::StepLeft), Redraw::Cursor);
  EXPECT_EQ(session.command(ViewCommand::StepRight), Redraw::Cursor);
  EXPECT_EQ(session.command(ViewCommand::FastRight), Redraw::Cursor);
  EXPECT_EQ(v.cursor, 531);
}

TEST_F(Commands, PeakJumps) {
  load(2048, {300, 900});
  ViewState& v = session.view();
  session.moveCursorTo(600);
  // The search starts above the cursor, so from 600 it finds the peak at 900 and skips the one at
  // 300.
  EXPECT_EQ(session.command(ViewCommand::PeakAbove), Redraw::Plot);
  EXPECT_EQ(v.cursor, 900);
  EXPECT_EQ(session.command(ViewCommand::PeakAbove), Redraw::Plot);
  EXPECT_EQ(v.cursor, 2047);  // none above: the last channel
  EXPECT_EQ(session.command(ViewCommand::PeakBelow), Redraw::Plot);
  EXPECT_EQ(v.cursor, 900);
  session.command(ViewCommand::PeakBelow);
  EXPECT_EQ(v.cursor, 300);
  session.command(ViewCommand::PeakBelow);
  EXPECT_EQ(v.cursor, 0);  // none below
  // The readout marks with '*' a cursor that stands on a found peak.
  EXPECT_EQ(session.cursorReadout().substr(0, 4), "ch: ");
  session.moveCursorTo(900);
  EXPECT_EQ(session.cursorReadout().substr(0, 4), "ch:*");
}

TEST_F(Commands, ZoomStopsAtBothEnds) {
  load(17001);
  ViewState& v = session.view();
  v.viewWidth = 8192;
  int presses = 0;
  while (session.command(ViewCommand::Unzoom) == Redraw::Plot) ASSERT_LT(++presses, 20);
  EXPECT_EQ(v.viewWidth, 17001);
  EXPECT_EQ(v.viewLeft, 0);
  EXPECT_EQ(v.viewRight, 17000);
  presses = 0;
  while (session.command(ViewCommand::Zoom) == Redraw::Plot) ASSERT_LT(++presses, 20);
  // Halves go to the even integer: 8500.5 becomes 8500, 1062.5 becomes 1062, 265.5 becomes 266 and
  // 66.5 becomes 66.
  EXPECT_EQ(v.viewWidth, 66);  // 17001 8500 4250 2125 1062 531 266 133 66: 127 or less is not halved
}

TEST_F(Commands, VerticalScale) {
  load(1024);
  ViewState& v = session.view();
  // The view starts logarithmic, at exponent 10.
  EXPECT_EQ(session.command(ViewCommand::ExponentDown), Redraw::None);  // logarithmic: arrows do nothing
  EXPECT_EQ(v.yExponent, 10);
  EXPECT_EQ(session.command(ViewCommand::LinLog), Redraw::Plot);
  EXPECT_FALSE(v.logarithmic());
  for (int i = 0; i < 30; ++i) session.command(ViewCommand::ExponentDown);
  EXPECT_EQ(v.yExponent, 2);
  // In linear mode the factor is 1200 / 2^exponent, so at the floor of 2 it is 1200 / 4 = 300.
  EXPECT_FLOAT_EQ(v.linearFactor, 300.0f);
  for (int i = 0; i < 30; ++i) session.command(ViewCommand::ExponentUp);
  // 21 is the ceiling, where the factor is 1200 / 2^21 = 1200 / 2097152.
  EXPECT_EQ(v.yExponent, 21);
  session.command(ViewCommand::Ycnt);
  EXPECT_EQ(v.yExponent, 21);
  EXPECT_FLOAT_EQ(v.linearFactor, static_cast<float>(1200.0 / 2097152.0));
}

TEST_F(Commands, ClicksAndJumpsAreClamped) {
  load(1024);
  ViewState& v = session.view();
  v.viewWidth = 256;
  session.moveCursorTo(600);
  // 600 − 128 = 472 lies nearest 7 × 64, so the 256-wide view starts at 448 and ends at 704.
  ASSERT_EQ(v.viewLeft, 448);
  // Position 430 lies in the 32-channel label margin to the left of the view.
  EXPECT_EQ(session.click(430.0), Redraw::Cursor);  // in the left margin: the first channel of the view
  EXPECT_EQ(v.cursor, 448);
  // A fractional position gives a whole channel.
  session.click(600.4);
  EXPECT_EQ(v.cursor, 600);
  // A point far to the right clamps to the view's right end, 704, not to the spectrum's end.
  session.click(1e12);
  EXPECT_EQ(v.cursor, 704);
  // A NaN position changes nothing.
  EXPECT_EQ(session.click(std::nan("")), Redraw::None);

  ScriptedPrompter p;
  // The answers in order: too large, too small, fractional, not a number, and empty.
  p.answerText("1e30").answerText("-99999999999").answerText("512.5").answerText("abc").answerText("");
  EXPECT_EQ(session.jumpToChannel(p), Redraw::Plot);
  EXPECT_EQ(v.cursor, 1023);
  session.jumpToChannel(p);
  EXPECT_EQ(v.cursor, 0);
  session.jumpToChannel(p);
  EXPECT_EQ(v.cursor, 512);
  // "abc" gives a message and no move; the empty answer gives neither, so only one message is
  // recorded.
  EXPECT_EQ(session.jumpToChannel(p), Redraw::None);
  EXPECT_EQ(session.jumpToChannel(p), Redraw::None);
  EXPECT_EQ(v.cursor, 512);
  const auto asked = p.recordsOf(ScriptedPrompter::Kind::Text);
  ASSERT_EQ(asked.size(), 5u);
  EXPECT_EQ(asked[0].title, "Jump Cursol");
  EXPECT_EQ(asked[0].text, "Input channel");
  EXPECT_EQ(p.recordsOf(ScriptedPrompter::Kind::Message).size(), 1u);  // "abc"
}

TEST_F(Commands, JumpToEnergy) {
  load(4096);
  session.calibration().useManualLine({0.0, 0.5, 0.0});
  ScriptedPrompter p;
  p.answerText("330.5").answerText("1e9").answerText("-7");
  session.jumpToEnergy(p);
  // At 0.5 keV per channel, 330.5 keV lies at channel 661.
  EXPECT_EQ(session.view().cursor, 661);
  EXPECT_NE(session.cursorReadout().find("( 330.5keV)"), std::string::npos);
  EXPECT_EQ(session.jumpToEnergy(p), Redraw::None);  // no channel: a message, the cursor stays
  EXPECT_EQ(session.view().cursor, 661);
  // −7 keV is channel −14, which is clamped to 0 rather than rejected.
  EXPECT_EQ(session.jumpToEnergy(p), Redraw::Plot);  // a channel below 0 is clamped
  EXPECT_EQ(session.view().cursor, 0);
  const auto messages = p.recordsOf(ScriptedPrompter::Kind::Message);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "Jump Cursol");
  EXPECT_EQ(p.recordsOf(ScriptedPrompter::Kind::Text)[0].text, "Input energy");

  // An energy far beyond the channels has none either.
  session.calibration().useManualLine({0.0, 1.0, 0.0});
  session.calibration().spectrumLoaded(std::nullopt);
  ScriptedPrompter q;
  q.answerText("1e300");
  EXPECT_EQ(session.jumpToEnergy(q), Redraw::None);
}

TEST_F(Commands, NuclideNameAndRoi) {
  load(1024);
  ScriptedPrompter p;
  p.answerText("eu152m").answerText("60Co").answerText("");
  EXPECT_TRUE(session.askNuclide(p));
  // "eu152m" is accepted and stored as "Eu-152m".
  EXPECT_EQ(session.selectedNuclide(), "Eu-152m");
  // "60Co" is refused, and so is the empty answer; the earlier choice stays.
  EXPECT_FALSE(session.askNuclide(p));
  EXPECT_FALSE(session.askNuclide(p));
  EXPECT_EQ(session.selectedNuclide(), "Eu-152m");
  ASSERT_EQ(p.recordsOf(ScriptedPrompter::Kind::Text)[0].text, "Input Nuclide (ex.Eu-152m)");
  EXPECT_EQ(p.recordsOf(ScriptedPrompter::Kind::Text)[0].title, "Nuclide");

  session.calibration().useManualLine({0.0, 1.0, 0.0});
  // At 1 keV per channel the 500 keV line falls on channel 500.
  session.setNuclideLines({{500.0, 90.0}});
  EXPECT_EQ(session.display().colour[500], 0);  // colouring off
  session.toggleNuclideRoi();
  // Once turned on, the line's channel is coloured 12.
  EXPECT_EQ(session.display().colour[500], 12);
  session.toggleNuclideRoi();
  EXPECT_EQ(session.display().colour[500], 0);
}

}  // namespace
}  // namespace orvane::viewer
