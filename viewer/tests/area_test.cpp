// Hand-set peak areas: the computation with its checks, and the area data set window's commands on the list of sets
// (previous, next, clear, show, the right click), without widgets.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "common/scripted_prompter.h"
#include "viewer/area_computation.h"
#include "viewer/area_editor.h"

namespace orvane::viewer {
namespace {

using Kind = ScriptedPrompter::Kind;

std::vector<std::int32_t> flat(int channels, std::int32_t value) {
  return std::vector<std::int32_t>(static_cast<std::size_t>(channels), value);
}

TEST(AreaComputation, FlatSpectrumHasNoNetArea) {
  const AreaResult r = computeArea(flat(1024, 10), 100.0, {100, 104, 105, 114, 115, 119});
  ASSERT_TRUE(r.computed);
  EXPECT_EQ(r.sums.bkg1, 50);
  EXPECT_EQ(r.sums.peak, 100);
  EXPECT_EQ(r.sums.bkg2, 50);
  EXPECT_DOUBLE_EQ(r.net, 0.0);
  EXPECT_NEAR(r.error, 14.142, 0.0005);
  EXPECT_NEAR(r.cpsError, 0.14142, 0.000005);
  EXPECT_TRUE(r.errorKnown && r.rateKnown);
  EXPECT_TRUE(r.notes.empty());
}

TEST(AreaComputation, SyntheticPeakOfKnownAreaWithinThreeSigma) {
  // A Gaussian of 20000 counts (sigma 3 channels) at channel 500 on a sloping background, Poisson noise.
  constexpr double kArea = 20000.0, kSigma = 3.0, kCentre = 500.0;
  std::mt19937 random(20240601);
  std::vector<std::int32_t> counts(1024);
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const double x = static_cast<double>(i);
    const double mean =
        200.0 - 0.05 * x +
        kArea / (kSigma * std::sqrt(2.0 * std::numbers::pi)) * std::exp(-0.5 * std::pow((x - kCentre) / kSigma, 2));
    counts[i] = std::poisson_distribution<std::int32_t>(mean)(random);
  }
  // Peak window +-4 sigma; background windows of 10 channels on either side.
  const AreaResult r = computeArea(counts, 3600.0, {478, 487, 488, 512, 513, 522});
  ASSERT_TRUE(r.computed);
  EXPECT_NEAR(r.net, kArea, 3.0 * r.error) << "net " << r.net << " +- " << r.error;
  EXPECT_GT(r.error, std::sqrt(kArea));  // the background under the peak adds to the error
  EXPECT_NEAR(r.cps, r.net / 3600.0, 1e-9);
}

TEST(AreaComputation, TheFirstFailingCheckIsReported) {
  struct Case {
    AreaWindows windows;
    const char* problem;  // nullptr: accepted
  };
  const Case cases[] = {
      {{10, 10, 5, 4, 3, 2}, "BKG1(low) >= BKG1(high)"},    // every check fails: the first wins
      {{10, 20, 20, 30, 40, 50}, "BKG1(high) >= PK(low)"},  // adjacent windows may not share a channel
      {{10, 20, 30, 30, 40, 50}, "PK(low) >= PK(high)"},    // a peak window of one channel
      {{10, 20, 30, 45, 40, 50}, "PK(high) >= BKG2(low)"},
      {{10, 20, 30, 35, 40, 40}, "BKG2(low) >= BKG2(high)"},
      {{-5, 20, 30, 35, 40, 50}, "BKG1(low) < 0"},
      {{10, 20, 30, 35, 40, 1024}, "BKG2(high) > last ch (1023)"},
      {{5000, 5010, 5020, 5030, 5040, 5050}, "BKG2(high) > last ch (1023)"},  // a set made on 8192 channels
      {{0, 20, 30, 35, 40, 1023}, nullptr},
  };
  for (const Case& c : cases) {
    const auto problem = areaWindowsProblem(c.windows, 1024);
    const AreaResult r = computeArea(flat(1024, 7), 10.0, c.windows);
    if (c.problem == nullptr) {
      EXPECT_FALSE(problem.has_value()) << *problem;
      EXPECT_TRUE(r.computed);
    } else {
      EXPECT_EQ(problem.value_or("accepted"), c.problem);
      EXPECT_FALSE(r.computed);
      EXPECT_EQ(r.problem, c.problem);
    }
  }
}

TEST(AreaComputation, SumsDoNotOverflow) {
  // Ten channels of two thousand million counts each: the sums pass the 32-bit range.
  std::vector<std::int32_t> counts = flat(100, 2'000'000'000);
  const AreaResult r = computeArea(counts, 1.0, {0, 9, 10, 29, 30, 39});
  ASSERT_TRUE(r.computed);
  EXPECT_EQ(r.sums.bkg1, 20'000'000'000LL);
  EXPECT_EQ(r.sums.peak, 40'000'000'000LL);
  EXPECT_DOUBLE_EQ(r.net, 0.0);
  EXPECT_TRUE(std::isfinite(r.error));
}

TEST(AreaComputation, NoLiveTimeOrNegativeCountsLeaveFieldsBlank) {
  const AreaResult noLive = computeArea(flat(200, 10), 0.0, {100, 104, 105, 114, 115, 119});
  ASSERT_TRUE(noLive.computed);
  EXPECT_FALSE(noLive.rateKnown);
  EXPECT_TRUE(noLive.errorKnown);
  ASSERT_EQ(noLive.notes.size(), 1u);
  EXPECT_EQ(noLive.notes[0], "Live time is 0 sec: no count rate.");

  std::vector<std::int32_t> counts = flat(200, 10);
  counts[110] = -500;
  const AreaResult negative = computeArea(counts, 100.0, {100, 104, 105, 114, 115, 119});
  ASSERT_TRUE(negative.computed);
  EXPECT_FALSE(negative.errorKnown);
  EXPECT_TRUE(negative.rateKnown);
  EXPECT_DOUBLE_EQ(negative.net, -510.0);

  AreaDataSet set;
  storeResult(set, noLive);
  const AreaResultTexts noRate = resultTexts(set);
  EXPECT_EQ(noRate.net, "0.0000E+00 +- 1.414E+01");
  EXPECT_EQ(noRate.rate, "");
  storeResult(set, negative);
  const AreaResultTexts noError = resultTexts(set);
  EXPECT_EQ(noError.net, "-5.1000E+02");
  EXPECT_EQ(noError.rate, "-5.1000E+00");
  EXPECT_EQ(noError.relativeError, "      ");
}

TEST(AreaComputation, ChannelFieldsAsChannels) {
  struct Case {
    const char* text;
    long channel;
  };
  const Case cases[] = {{"105", 105},
                        {" 12.5", 12},
                        {"13.5", 14},
                        {"abc", 0},
                        {"", 0},
                        {"-3", -3},
                        {"1e12", 1'000'000'000},
                        {"-1e40", -1'000'000'000},
                        {"77x", 77}};
  for (const Case& c : cases) EXPECT_EQ(channelFieldValue(c.text), c.channel) << c.text;
}

// The area data set window's commands on a spectrum of 1024 channels holding 10 counts each, live time 100 s.
class AreaWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    spectrum.loaded = true;
    spectrum.counts = flat(1024, 10);
    spectrum.liveTicks = 5000;
    editor.setSpectrum(spectrum);
  }
  void type(const AreaWindows& w, const std::string& note = {}) {
    editor.fields = {std::to_string(w.bkg1Low),  std::to_string(w.bkg1High), std::to_string(w.peakLow),
                     std::to_string(w.peakHigh), std::to_string(w.bkg2Low),  std::to_string(w.bkg2High)};
    editor.remark = note;
  }
  // A valid set whose peak window starts at `peak`.
  void typeSet(long peak) { type({peak - 10, peak - 6, peak, peak + 9, peak + 10, peak + 14}); }

  ViewerSettings settings;
  LoadedSpectrum spectrum;
  AreaEditor editor{settings};
  ScriptedPrompter prompter;
};

TEST_F(AreaWindow, AnEmptyWindowMovingOnCreatesSetZero) {
  editor.open(prompter);
  EXPECT_EQ(editor.fields[0], "0");
  editor.next(prompter);
  EXPECT_EQ(editor.count(), 1);
  EXPECT_EQ(editor.index(), 1);
  EXPECT_TRUE(prompter.records().empty());
}

TEST_F(AreaWindow, NextAndPreviousBuildTheList) {
  editor.open(prompter);
  typeSet(100);
  editor.remark = "Cs-137";
  editor.next(prompter);
  ASSERT_EQ(editor.count(), 1);
  ASSERT_EQ(editor.index(), 1);
  EXPECT_EQ(editor.focus, 1);
  EXPECT_EQ(settings.areaSets[0].peakLow, 100);
  EXPECT_EQ(settings.areaSets[0].remark, "Cs-137                  ");
  typeSet(200);
  editor.next(prompter);
  ASSERT_EQ(editor.count(), 2);
  ASSERT_EQ(editor.index(), 2);
  // Back to set 1 from the new, empty set (which asks first): its fields and recomputed results are shown.
  prompter.answerOkCancel(true);
  editor.previous(prompter);
  ASSERT_EQ(editor.index(), 1);
  EXPECT_EQ(prompter.recordsOf(Kind::OkCancel).size(), 1u);
  EXPECT_EQ(editor.fields[2], "200");
  EXPECT_EQ(editor.results.net, "0.0000E+00 +- 1.414E+01");
  EXPECT_EQ(editor.gross[1], "     100");
  // A new set typed at the end joins the list when moving back from it with a valid computation.
  editor.next(prompter);
  EXPECT_EQ(editor.index(), 2);
  typeSet(300);
  editor.previous(prompter);
  EXPECT_EQ(editor.count(), 3);
  EXPECT_EQ(editor.index(), 1);
  EXPECT_EQ(prompter.recordsOf(Kind::OkCancel).size(), 1u);
}

TEST_F(AreaWindow, AnIncompleteSetAsksBeforeItIsLeft) {
  editor.open(prompter);
  typeSet(100);
  editor.next(prompter);
  type({50, 40, 0, 0, 0, 0});
  // Next refuses with the channel error; Previous asks, Cancel stays, OK leaves the set out.
  editor.next(prompter);
  EXPECT_EQ(editor.index(), 1);
  prompter.answerOkCancel(false).answerOkCancel(true);
  editor.previous(prompter);
  EXPECT_EQ(editor.index(), 1);
  editor.previous(prompter);
  EXPECT_EQ(editor.index(), 0);
  EXPECT_EQ(editor.count(), 1);
  const auto messages = prompter.recordsOf(Kind::Message);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].text, "Ch Error\rBKG1(low) >= BKG1(high)");
  EXPECT_EQ(messages[0].title, "Error...");
  EXPECT_EQ(messages[0].icon, MessageIcon::Question);
  const auto questions = prompter.recordsOf(Kind::OkCancel);
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[0].text, "This data setting is not complete.\rYou miss this data.");
  EXPECT_EQ(questions[0].title, "Check...");
  EXPECT_EQ(questions[0].icon, MessageIcon::Warning);
}

TEST_F(AreaWindow, TheListHoldsAtMost128Sets) {
  editor.open(prompter);
  for (int i = 0; i < 127; ++i) {
    typeSet(20 + 6 * i);
    editor.next(prompter);
  }
  ASSERT_EQ(editor.index(), 127);
  ASSERT_EQ(editor.count(), 127);
  typeSet(900);
  editor.next(prompter);
  EXPECT_EQ(editor.count(), 128);  // the 128th set joins the list
  EXPECT_EQ(editor.index(), 127);  // but there is no 129th to move to
  const auto messages = prompter.recordsOf(Kind::Message);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Area data sets exceed 128");
  EXPECT_EQ(messages[0].icon, MessageIcon::Warning);
  editor.next(prompter);
  EXPECT_EQ(editor.count(), 128);
}

TEST_F(AreaWindow, ClearRemovesACountedSetButOnlyEmptiesTheNewOne) {
  editor.open(prompter);
  for (const long peak : {100, 200, 300}) {
    typeSet(peak);
    editor.next(prompter);
  }
  ASSERT_EQ(editor.count(), 3);
  // On the new set (index 3 = count): only its fields; the three counted sets stay.
  typeSet(400);
  prompter.answerOkCancel(true);
  editor.clear(prompter);
  EXPECT_EQ(editor.count(), 3);
  EXPECT_EQ(editor.index(), 3);
  EXPECT_EQ(editor.fields[2], "0");
  EXPECT_EQ(settings.areaSets[2].peakLow, 300);
  // On set 1: the later sets move down.
  prompter.answerOkCancel(true);
  editor.previous(prompter);  // leaving the new, empty set asks
  editor.previous(prompter);
  ASSERT_EQ(editor.index(), 1);
  prompter.answerOkCancel(false);
  editor.clear(prompter);  // Cancel does nothing
  EXPECT_EQ(editor.count(), 3);
  prompter.answerOkCancel(true);
  editor.clear(prompter);
  EXPECT_EQ(editor.count(), 2);
  EXPECT_EQ(editor.fields[2], "300");
  EXPECT_EQ(settings.areaSets[1].peakLow, 300);
  // Clearing the last set leaves the window on a new, empty set.
  prompter.answerOkCancel(true);
  editor.clear(prompter);
  EXPECT_EQ(editor.count(), 1);
  EXPECT_EQ(editor.index(), 1);
  EXPECT_EQ(editor.fields[2], "0");
  EXPECT_EQ(settings.areaSets[0].peakLow, 100);
}

TEST_F(AreaWindow, RightClicksFillTheFieldsInScreenOrder) {
  editor.open(prompter);
  editor.focus = 1;
  const int channels[] = {1000, 1004, 1005, 1014, 1015, 1019};
  for (int i = 0; i < 6; ++i) {
    editor.rightClick(channels[i], prompter);
    if (i < 5) {
      EXPECT_EQ(editor.results.net, "") << "computed before every field held a channel";
    }
  }
  EXPECT_EQ(editor.focus, 6);  // stays on the sixth field
  EXPECT_EQ(editor.fields[3], "1014");
  // The product of six such channels would overflow a 32-bit number; each is at least 1, so the set is computed.
  EXPECT_EQ(editor.results.net, "0.0000E+00 +- 1.414E+01");
  EXPECT_EQ(editor.results.relativeError, "   0.0");
  EXPECT_EQ(settings.areaSets[0].peakHigh, 1014);
  // Refilling the sixth field with a channel below the fifth: the channel error.
  editor.rightClick(1012, prompter);
  ASSERT_EQ(prompter.recordsOf(Kind::Message).size(), 1u);
  EXPECT_EQ(prompter.recordsOf(Kind::Message)[0].text, "Ch Error\rBKG2(low) >= BKG2(high)");
  EXPECT_EQ(editor.results.net, "");
}

TEST_F(AreaWindow, SetsBeyondTheSpectrumAreRefusedNotRead) {
  // Sets made on an 8192-channel spectrum, shown on this one of 1024.
  settings.areaSetCount = 1;
  settings.areaSets[0].setStoredChannels({5000, 5004, 5015, 5019, 5005, 5014});
  editor.open(prompter);
  ASSERT_EQ(prompter.recordsOf(Kind::Message).size(), 1u);
  EXPECT_EQ(prompter.recordsOf(Kind::Message)[0].text, "Ch Error\rBKG2(high) > last ch (1023)");
  EXPECT_EQ(editor.fields[0], "5000");
  EXPECT_EQ(editor.results.net, "");
  EXPECT_EQ(editor.gross[0], "        ");
}

TEST_F(AreaWindow, ShowComputesTheFieldsAsTyped) {
  spectrum.liveTicks = 0;
  editor.open(prompter);
  type({100, 104, 105, 114, 115, 119});
  editor.showCommand(prompter);
  EXPECT_EQ(editor.results.net, "0.0000E+00 +- 1.414E+01");
  EXPECT_EQ(editor.results.rate, "");
  ASSERT_EQ(editor.notes.size(), 1u);
  EXPECT_EQ(editor.gross, (std::array<std::string, 3>{"      50", "     100", "      50"}));
  EXPECT_EQ(editor.count(), 0);  // Show alone adds nothing to the list
}

}  // namespace
}  // namespace orvane::viewer
