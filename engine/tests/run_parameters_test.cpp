#include "engine/run_parameters.h"

#include <gtest/gtest.h>

#include "engine/calibration.h"

namespace orvane::engine {
namespace {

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
  EXPECT_EQ(p.names, (std::vector<std::string>{"spec1 ", "spec2 "}));
  EXPECT_EQ(p.systemDir, "/home/lab/.config/orvane");
  EXPECT_EQ(p.chnDir, "/data/chn/");
  EXPECT_EQ(p.resultDir, "/data/res/");
  EXPECT_EQ(p.options, (std::array<int, 6>{1, 0, 1, 2, 0, 1}));
  EXPECT_FLOAT_EQ(p.bkgShape, 12.5f);
  EXPECT_FLOAT_EQ(p.peakFindSensitivity, 4.0f);
  EXPECT_EQ(p.firstChannel, 200);
  EXPECT_EQ(p.lastChannel, 3000);
  EXPECT_EQ(p.low.channel, 120);  // truncated toward zero
  EXPECT_FLOAT_EQ(p.low.energyKeV, 60.0f);
  EXPECT_FLOAT_EQ(p.high.fwhmChannels, 4.5f);
  EXPECT_EQ(p.manualPeakCount, 3);
  ASSERT_EQ(p.manualPeaks.size(), 4u);
  EXPECT_FLOAT_EQ(p.manualPeaks[2], 300.25f);
}

struct SettingsCase {
  const char* name;
  const char* text;
  void (*check)(const RunParameters&);
};

class SettingsEdgeCases : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsEdgeCases, Parse) { GetParam().check(parse(GetParam().text)); }

INSTANTIATE_TEST_SUITE_P(
    RunParameters, SettingsEdgeCases,
    ::testing::Values(
        SettingsCase{"SlashCommentsOutAHeader", "/[PKF sens]\n3.5\n",
                     [](const RunParameters& p) { EXPECT_FLOAT_EQ(p.peakFindSensitivity, 6.0f); }},
        SettingsCase{"SlashLineInsideASectionIsAValue", "[file name]\n/abc\n",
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
                       EXPECT_FALSE(p.autoFirstChannel());
                       EXPECT_EQ(p.firstChannel, 175);
                       EXPECT_TRUE(p.autoLastChannel());
                     }},
        SettingsCase{"EngCalOneLineKeepsTheHighDefault", "[Eng cal]\n150 75.0 3.2\n",
                     [](const RunParameters& p) {
                       EXPECT_EQ(p.low.channel, 150);
                       EXPECT_EQ(p.high.channel, 4000);
                       EXPECT_FLOAT_EQ(p.high.energyKeV, 2000.0f);
                       EXPECT_FLOAT_EQ(p.high.fwhmChannels, 5.0f);
                     }},
        SettingsCase{"LongFileNameIsOneEntry",
                     "[file name]\n"
                     "a_very_long_spectrum_name_that_goes_on_and_on_well_past_sixty_three_chars_0001\n",
                     [](const RunParameters& p) {
                       ASSERT_EQ(p.names.size(), 1u);
                       EXPECT_EQ(p.names[0].size(), 79u);
                     }},
        SettingsCase{"ValuesThatDoNotScanKeepDefaults", "[PKF sens]\nabc\n[BKG shape]\n\n",
                     [](const RunParameters& p) {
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

TEST(RunParameters, MissingFileWarnsAndKeepsDefaults) {
  RunParameters p;
  StringOut out;
  readSettings("/nonexistent/dir", p, out);
  EXPECT_EQ(out.text(), "warning : /nonexistent/dir/taddix.inf can not open.  Default parm set.\n");
  EXPECT_TRUE(p.names.empty());
}

TEST(Calibration, DefaultsGiveHalfAKeVPerChannel) {
  const Calibration c = deriveCalibration(RunParameters{});
  EXPECT_NEAR(c.fwhmSlope, 2.0 / 3900, 1e-9);
  EXPECT_FLOAT_EQ(c.energySlope, 0.5f);
  EXPECT_FLOAT_EQ(c.energyOffset, 0.0f);
  EXPECT_NEAR(c.fwhmAt(1000), 3.4615, 1e-4);
  EXPECT_FALSE(c.degenerate);
}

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
