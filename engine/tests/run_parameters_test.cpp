/*
 * Tests the reading of the settings text (parseSettings and readSettings), the review that sorts
 * the values read into errors and warnings, and the calibration derived from the parameters. The
 * helper parse() starts from a default RunParameters and can hand back what was written to the
 * console. Edge cases run as a parameterized suite. Each case pairs a settings text with a
 * captureless checking lambda, and its name becomes the test name.
 */
#include "engine/run_parameters.h"

#include <gtest/gtest.h>

#include "engine/calibration.h"

namespace orvane::engine {
namespace {

// Every call starts from a fresh default RunParameters, so any value a test does not set shows the
// default.
RunParameters parse(const std::string& text, std::string* console = nullptr) {
  RunParameters p;
  StringOut out;
  parseSettings(text, p, out);
  if (console) *console = out.text();
  return p;
}

TEST(RunParameters, DefaultsWithoutAnySection) {
  std::string console;
  const RunParameters p = parse("", &console);
  // Even with no names, the console gets the count line ending in CR LF.
  EXPECT_EQ(console, "Read file(s) = #0 in this run.  \r\n");
  EXPECT_EQ(p.chnDir, "c:");
  EXPECT_EQ(p.resultDir, "c:");
  EXPECT_EQ(p.options, (std::array<int, 6>{0, 0, 0, 0, 1, 0}));
  EXPECT_FLOAT_EQ(p.bkgShape, 10.0f);
  EXPECT_FLOAT_EQ(p.peakFindSensitivity, 6.0f);
  EXPECT_EQ(p.firstChannel, 175);
  EXPECT_EQ(p.lastChannel, 4095);
  EXPECT_TRUE(p.autoFirstChannel());
  EXPECT_TRUE(p.autoLastChannel());
  EXPECT_EQ(p.low.channel, 100);
  EXPECT_EQ(p.high.channel, 4000);
  EXPECT_TRUE(p.names.empty());
}

TEST(RunParameters, FullFileAsTheFrontEndWritesIt) {
  const std::string text =
      "[file name]\r\nspec1\r\nspec2\r\n"
      "[system dir]\r\n/home/lab/.config/orvane\r\n"
      "[chn dir]\r\n/data/chn/\r\n"
      "[res dir]\r\n/data/res/\r\n"
      "[CNTL option]\r\n01 00 01 02 00 01 00 00 00 00 \r\n"
      "[BKG shape]\r\n12.5\r\n"
      "[PKF sens]\r\n4.0\r\n"
      "[Cal area]\r\n200 3000\r\n"
      "[Eng cal]\r\n120.7 60.0 2.5\r\n3900 1950.0 4.5\r\n"
      "[Manual cal]\r\n3\r\n\r\n00100.50 \r\n00200.00 \r\n00300.25 \r\n00000.00 \r\n"
      "[run time dir]\r\n/usr/bin/\r\n";
  std::string console;
  const RunParameters p = parse(text, &console);
  EXPECT_EQ(console, "Read file(s) = #2 in this run.  \r\n");
  // Each listed name is kept with one blank appended.
  EXPECT_EQ(p.names, (std::vector<std::string>{"spec1 ", "spec2 "}));
  EXPECT_EQ(p.systemDir, "/home/lab/.config/orvane");
  EXPECT_EQ(p.chnDir, "/data/chn/");
  EXPECT_EQ(p.resultDir, "/data/res/");
  EXPECT_EQ(p.options, (std::array<int, 6>{1, 0, 1, 2, 0, 1}));
  EXPECT_FLOAT_EQ(p.bkgShape, 12.5f);
  EXPECT_FLOAT_EQ(p.peakFindSensitivity, 4.0f);
  EXPECT_EQ(p.firstChannel, 200);
  EXPECT_EQ(p.lastChannel, 3000);
  // 120.7 becomes 120. The energy and FWHM on the same line stay floats.
  EXPECT_EQ(p.low.channel, 120);  // truncated toward zero
  EXPECT_FLOAT_EQ(p.low.energyKeV, 60.0f);
  EXPECT_FLOAT_EQ(p.high.fwhmChannels, 4.5f);
  // The count says 3, but all four values after the blank line are kept, including the trailing
  // 00000.00.
  EXPECT_EQ(p.manualPeakCount, 3);
  ASSERT_EQ(p.manualPeaks.size(), 4u);
  EXPECT_FLOAT_EQ(p.manualPeaks[2], 300.25f);
}

struct SettingsCase {
  const char* name;
  const char* text;
  // A plain function pointer, so only captureless lambdas fit here.
  void (*check)(const RunParameters&);
};

class SettingsEdgeCases : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsEdgeCases, Parse) {
  // Each case parses its own text and runs its own checks on the result.
  GetParam().check(parse(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    RunParameters, SettingsEdgeCases,
    ::testing::Values(SettingsCase{"SlashCommentsOutAHeader", "/[PKF sens]\n3.5\n",
                                   [](const RunParameters& p) { EXPECT_FLOAT_EQ(p.peakFindSensitivity, 6.0f); }},
                      SettingsCase{
                          "SlashLineInsideASectionIsAValue", "[file name]\n/abc\n",
                          [](const RunParameters& p) { EXPECT_EQ(p.names, std::vector<std::string>{"/abc "}); }},
                      SettingsCase{"OnlyTheFirstOccurrenceCounts", "[BKG shape]\n3\n[BKG shape]\n4\n",
                                   [](const RunParameters& p) { EXPECT_FLOAT_EQ(p.bkgShape, 3.0f); }},
                      SettingsCase{"HeaderFoundAnywhereInALine", "xx [BKG shape] yy\n7.5\n",
                                   [](const RunParameters& p) { EXPECT_FLOAT_EQ(p.bkgShape, 7.5f); }},
                      SettingsCase{"LastLineWithoutLineEndKeepsItsLastCharacter", "[chn dir]\n/data/chn/",
                                   [](const RunParameters& p) { EXPECT_EQ(p.chnDir, "/data/chn/"); }},
                      SettingsCase{"SeveralDirectoryLinesLastWins", "[res dir]\n/a/\n/b/\n",
                                   [](const RunParameters& p) { EXPECT_EQ(p.resultDir, "/b/"); }},
                      SettingsCase{"MissingOptionFieldsKeepTheirValues", "[CNTL option]\n11 1\n",
                                   [](const RunParameters& p) {
                                     // Only the first two fields are given. The other four keep
                                     // their defaults 0, 0, 1, 0. A first option of 11 gives both
                                     // verbose() and peak search mode 1.
                                     EXPECT_EQ(p.options, (std::array<int, 6>{11, 1, 0, 0, 1, 0}));
                                     EXPECT_TRUE(p.verbose());
                                     EXPECT_EQ(p.peakSearchMode(), 1);
                                   }},
                      SettingsCase{"CalAreaBothZeroIsAutomatic", "[Cal area]\n0 0\n",
                                   [](const RunParameters& p) {
                                     EXPECT_TRUE(p.autoFirstChannel());
                                     EXPECT_TRUE(p.autoLastChannel());
                                   }},
                      SettingsCase{"CalAreaFirstOnlyKeepsDefaultFirstAndAutoLast", "[Cal area]\n200 0\n",
                                   [](const RunParameters& p) {
                                     // A first channel of 200 alone clears the automatic first
                                     // channel, yet firstChannel stays at its default 175, and the
                                     // last channel stays automatic.
                                     EXPECT_FALSE(p.autoFirstChannel());
                                     EXPECT_EQ(p.firstChannel, 175);
                                     EXPECT_TRUE(p.autoLastChannel());
                                   }},
                      SettingsCase{"EngCalOneLineKeepsTheHighDefault", "[Eng cal]\n150 75.0 3.2\n",
                                   [](const RunParameters& p) {
                                     EXPECT_EQ(p.low.channel, 150);
                                     // A single calibration line sets only the low point; the high
                                     // point keeps 4000 ch, 2000 keV and 5.0 FWHM.
                                     EXPECT_EQ(p.high.channel, 4000);
                                     EXPECT_FLOAT_EQ(p.high.energyKeV, 2000.0f);
                                     EXPECT_FLOAT_EQ(p.high.fwhmChannels, 5.0f);
                                   }},
                      SettingsCase{"LongFileNameIsOneEntry",
                                   "[file name]\n"
                                   "a_very_long_spectrum_name_that_goes_on_and_on_well_past_sixty_three_chars_0001\n",
                                   [](const RunParameters& p) {
                                     ASSERT_EQ(p.names.size(), 1u);
                                     // A name longer than 63 characters is neither cut nor split
                                     // into several entries.
                                     EXPECT_EQ(p.names[0].size(), 79u);
                                   }},
                      SettingsCase{"ValuesThatDoNotScanKeepDefaults", "[PKF sens]\nabc\n[BKG shape]\n\n",
                                   [](const RunParameters& p) {
                                     // "abc" does not scan and the empty line gives nothing, so
                                     // both values keep their defaults.
                                     EXPECT_FLOAT_EQ(p.peakFindSensitivity, 6.0f);
                                     EXPECT_FLOAT_EQ(p.bkgShape, 10.0f);
                                   }},
                      SettingsCase{"SectionsInAnyOrder", "[PKF sens]\n5\n[file name]\nx\n[chn dir]\n/c/\n",
                                   [](const RunParameters& p) {
                                     EXPECT_FLOAT_EQ(p.peakFindSensitivity, 5.0f);
                                     EXPECT_EQ(p.names, std::vector<std::string>{"x "});
                                     EXPECT_EQ(p.chnDir, "/c/");
                                   }}),
    [](const ::testing::TestParamInfo<SettingsCase>& c) { return std::string(c.param.name); });

TEST(RunParameters, EveryListedNameIsKept) {
  std::string text = "[file name]\r\n";
  // 1100 names are listed, and the test checks that none is dropped and that the console count
  // says 1100.
  for (int i = 0; i < 1100; ++i) text += "s" + std::to_string(i) + "\r\n";
  std::string console;
  const RunParameters p = parse(text, &console);
  EXPECT_EQ(p.names.size(), 1100u);
  EXPECT_EQ(p.names.back(), "s1099 ");
  EXPECT_EQ(console, "Read file(s) = #1100 in this run.  \r\n");
}

// What the review finds in values that were read: errors stop a run, warnings are told.
TEST(RunParameters, ReviewOfTheValues) {
  // Appended to each case, so a name and both folders are always present and only the value under
  // test can produce a finding.
  const std::string usual = "[file name]\nx\n[chn dir]\n/c/\n[res dir]\n/r/\n";
  struct Case {
    const char* text;
    const char* error;    // empty: none
    const char* warning;  // empty: none
  };
  const std::vector<Case> cases = {
      {"", "", ""},
      {"[Cal area]\n0 3000\n", "",
       "[Cal area] 0 3000: a range needs both channels; channels from the first peak found to 4095 are analysed"},
      {"[Cal area]\n20000 30000\n", "[Cal area] 20000 30000: the first channel lies beyond the largest spectrum", ""},
      {"[CNTL option]\n01 00 00 00 01 00\n[Manual cal]\n3\n\n100\n", "",
       "[Manual cal]: the count says 3 peaks, but 1 positions are given; 1 are fitted"},
      {"[CNTL option]\n01 00 00 00 01 00\n[Manual cal]\n-2\n", "[Manual cal]: the peak count -2 is negative", ""},
      // A hand-set list that a run does not use is not judged.
      {"[CNTL option]\n00 00 00 00 01 00\n[Manual cal]\n1\n\nnan\n", "", ""},
      {"[CNTL option]\n-3 00 00 00 01 00\n", "", "option #1 is -3, which selects no peak search"},
      {"[CNTL option]\n00 00 00 00 -1 00\n", "output option #5 is -1", ""},
      {"[Eng cal]\n100 50 3\n4000 2000 2000\n", "[Eng cal] line 2: FWHM 2000 is no peak width", ""},
  };
  for (const Case& c : cases) {
    const SettingsReview r = reviewSettings(parse(c.text + usual));
    // Both lists are printed to text, so an expected message can be found as a substring and the
    // whole list shows on failure.
    const std::string errors = ::testing::PrintToString(r.errors), warnings = ::testing::PrintToString(r.warnings);
    // An empty expected message means the list must be empty. Otherwise the message only has to
    // appear somewhere in the printed list.
    if (*c.error == 0) {
      EXPECT_TRUE(r.errors.empty()) << c.text << errors;
    } else {
      EXPECT_NE(errors.find(c.error), std::string::npos) << c.text << errors;
    }
    if (*c.warning == 0) {
      EXPECT_TRUE(r.warnings.empty()) << c.text << warnings;
    } else {
      EXPECT_NE(warnings.find(c.warning), std::string::npos) << c.text << warnings;
    }
  }
}

TEST(RunParameters, FoldersGetTheirFinalSlash) {
  // A folder without a final "/" gets one. The Given flags record that the section was present.
  const RunParameters p = parse("[chn dir]\n/data/chn\n[res dir]\n/data/res/\n");
  EXPECT_EQ(p.chnDir, "/data/chn/");
  EXPECT_EQ(p.resultDir, "/data/res/");
  EXPECT_TRUE(p.chnDirGiven && p.resultDirGiven);
  EXPECT_FALSE(parse("").resultDirGiven);
}

TEST(RunParameters, MissingFileWarnsAndKeepsDefaults) {
  RunParameters p;
  StringOut out;
  // A missing folder leads to a warning naming the file inside it; the parameters are left at
  // their defaults.
  readSettings("/nonexistent/dir", p, out);
  EXPECT_EQ(out.text(), "warning : /nonexistent/dir/taddix.inf can not open.  Default parm set.\n");
  EXPECT_TRUE(p.names.empty());
}

// Energy slope = (2000 - 50) / (4000 - 100) = 0.5 keV per channel, and offset = 50 - 100 * 0.5 =
// 0. FWHM at channel 1000 = 3 + (1000 - 100) * 2 / 3900 ≈ 3.4615.
TEST(Calibration, DefaultsGiveHalfAKeVPerChannel) {
  const Calibration c = deriveCalibration(RunParameters{});
  EXPECT_NEAR(c.fwhmSlope, 2.0 / 3900, 1e-9);
  EXPECT_FLOAT_EQ(c.energySlope, 0.5f);
  EXPECT_FLOAT_EQ(c.energyOffset, 0.0f);
  EXPECT_NEAR(c.fwhmAt(1000), 3.4615, 1e-4);
  EXPECT_FALSE(c.degenerate);
}

// With both points on the same channel no slope can be divided out. The result is flagged
// degenerate, the FWHM slope is 0, and fwhmAt returns the low FWHM of 3.0.
TEST(Calibration, EqualChannelsGiveNoInfinities) {
  RunParameters p;
  p.high.channel = p.low.channel;
  const Calibration c = deriveCalibration(p);
  EXPECT_TRUE(c.degenerate);
  EXPECT_FLOAT_EQ(c.fwhmSlope, 0.0f);
  EXPECT_DOUBLE_EQ(c.fwhmAt(1000), 3.0);
}

}  // namespace
}  // namespace orvane::engine
