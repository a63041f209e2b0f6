/*
 * Tests the settings file format. settingsFileLines turns FrontEndSettings into a fixed order of
 * bracketed sections with fixed number widths. readSettingsLines parses such lines back, searching
 * for sections in that same order and only forward from the last one found. Saving adds CR LF line
 * ends, while loading also accepts LF-only files. The defaults and the option-group table are
 * checked at the end.
 */
#include "frontend/settings_file.h"

#include <gtest/gtest.h>

#include "common/text_file.h"
#include "frontend/tests/test_support.h"

namespace orvane::frontend {
namespace {

// Settings with a value in every field that differs from the defaults.
FrontEndSettings everyFieldSet() {
  // Every value differs from the defaults, so a round trip cannot pass by leaving a field
  // untouched.
  FrontEndSettings s;
  s.systemDir = "/home/lab/.config/orvane";
  s.chnDir = "/data/chn/";
  s.resDir = "/data/res/";
  s.runTimeDir = "/opt/orvane/bin/";
  s.options = {1, 1, 2, 1, 4, 0, 0, 2, 6, 7};
  s.bkgShape = 2.5;
  s.pkfSensitivity = 4.25;
  s.calAreaFrom = 150;
  s.calAreaTo = 3900;
  s.low = {210.5, 121.78, 2.45};
  s.high = {3950.25, 1408.01, 3.75};
  s.manualPeakCount = 3;
  s.manualPeaks[0] = 1000.25;
  s.manualPeaks[1] = 1012.5;
  s.manualPeaks[2] = 1020.75;
  // Each form row gets distinct numbers, so rows read back into the wrong place would fail the
  // comparison.
  for (int r = 0; r < kFormRows; ++r) s.formPos[r] = {r * 15, r * 30 + 1, 4000 + r, 6000 - r};
  s.fileNames = {"abc", "sample_2", "x"};
  return s;
}

// Options print as two-digit fields and the Cal area as five digits, each followed by a blank. Eng
// cal has one line per point: channel and energy are 8 characters with two decimals, and FWHM is
// 5. Manual cal gives the count, a blank line, then one line per slot, with 00000.00 past the
// count.
TEST(SettingsFile, WritesTheSectionsInOrderWithTheirFormats) {
  const auto lines = settingsFileLines(everyFieldSet());
  std::vector<std::string> expected = {"[system dir]",
                                       "/home/lab/.config/orvane",
                                       "[chn dir]",
                                       "/data/chn/",
                                       "[res dir]",
                                       "/data/res/",
                                       "[run time dir]",
                                       "/opt/orvane/bin/",
                                       "[CNTL option]",
                                       "01 01 02 01 04 00 00 02 06 07 ",
                                       "[BKG shape]",
                                       "2.5",
                                       "[PKF sens]",
                                       "4.25",
                                       "[Cal area]",
                                       "00150 03900 ",
                                       "[Eng cal]",
                                       "00210.50 00121.78 02.45 ",
                                       "03950.25 01408.01 03.75 ",
                                       "[Manual cal]",
                                       "3",
                                       "",
                                       "01000.25 ",
                                       "01012.50 ",
                                       "01020.75 "};
  for (int k = 3; k < kManualPeakSlots; ++k) expected.push_back("00000.00 ");
  expected.push_back("[form pos]");
  for (int r = 0; r < kFormRows; ++r) {
    expected.push_back(std::to_string(r * 15) + "," + std::to_string(r * 30 + 1) + "," + std::to_string(4000 + r) +
                       "," + std::to_string(6000 - r));
  }
  expected.insert(expected.end(), {"[file name]", "abc", "sample_2", "x"});
  EXPECT_EQ(lines, expected);
}

TEST(SettingsFile, DefaultsAreWrittenAsTheEngineExpects) {
  FrontEndSettings s;
  const auto lines = settingsFileLines(s);
  auto after = [&](const std::string& header) {
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      if (lines[i] == header) return lines[i + 1];
    }
    return std::string("(missing)");
  };
  // Whole doubles are still written with one decimal, as 10.0 and 6.0 show.
  EXPECT_EQ(after("[CNTL option]"), "00 00 00 00 01 01 01 01 01 00 ");
  EXPECT_EQ(after("[BKG shape]"), "10.0");
  EXPECT_EQ(after("[PKF sens]"), "6.0");
  EXPECT_EQ(after("[Cal area]"), "00000 00000 ") << "with \"All CH\" the stored range (none yet) is written";
  EXPECT_EQ(after("[Eng cal]"), "00200.00 00100.00 02.60 ");
  EXPECT_EQ(after("[Manual cal]"), "0");
}

// With the Cal area option at its default of 1, the stored range is written, which is zero at
// first. With 0, the from and to fields are written. rememberCalArea stores them, so switching
// back to 1 writes 300 and 2000 even after calAreaFrom changes.
TEST(SettingsFile, CalAreaUsesTheFieldsOnlyWithManualSetting) {
  FrontEndSettings s;
  s.calAreaFrom = 300;
  s.calAreaTo = 2000;
  EXPECT_EQ(writtenCalArea(s), (std::array<int, 2>{0, 0}));
  s.options[kCalAreaOption] = 0;
  EXPECT_EQ(writtenCalArea(s), (std::array<int, 2>{300, 2000}));
  rememberCalArea(s);
  s.options[kCalAreaOption] = 1;
  s.calAreaFrom = 1;
  EXPECT_EQ(writtenCalArea(s), (std::array<int, 2>{300, 2000})) << "the range last used stays written";
}

// Reading also copies the Cal area into the stored pair, as 150 and 3900 show.
TEST(SettingsFile, AnOptionFileRoundTripsEveryField) {
  const auto dir = testing::scratchFolder("settings-roundtrip");
  const FrontEndSettings written = everyFieldSet();
  const std::string path = (dir / "lab.opa").string();
  ASSERT_TRUE(saveSettingsFile(path, written).ok);
  EXPECT_NE(testing::readFile(path).find("[CNTL option]\r\n01 01 02 "), std::string::npos) << "CR LF line ends";

  FrontEndSettings read;  // defaults
  ASSERT_TRUE(loadSettingsFile(path, read).ok);
  EXPECT_EQ(read.systemDir, written.systemDir);
  EXPECT_EQ(read.chnDir, written.chnDir);
  EXPECT_EQ(read.resDir, written.resDir);
  EXPECT_EQ(read.runTimeDir, written.runTimeDir);
  EXPECT_EQ(read.options, written.options);
  EXPECT_EQ(read.bkgShape, written.bkgShape);
  EXPECT_EQ(read.pkfSensitivity, written.pkfSensitivity);
  EXPECT_EQ(read.calAreaFrom, written.calAreaFrom);
  EXPECT_EQ(read.calAreaTo, written.calAreaTo);
  EXPECT_EQ(read.storedCalAreaFirst, 150);
  EXPECT_EQ(read.storedCalAreaLast, 3900);
  for (const auto& [r, w] : {std::pair{read.low, written.low}, std::pair{read.high, written.high}}) {
    EXPECT_DOUBLE_EQ(r.channel, w.channel);
    EXPECT_DOUBLE_EQ(r.energy, w.energy);
    EXPECT_DOUBLE_EQ(r.fwhm, w.fwhm);
  }
  EXPECT_EQ(read.manualPeakCount, written.manualPeakCount);
  EXPECT_EQ(read.manualPeaks, written.manualPeaks);
  EXPECT_EQ(read.formPos, written.formPos);
  EXPECT_EQ(read.fileNames, written.fileNames);
}

// The reader looks for system dir before chn dir, and for BKG shape before PKF sens. Each search
// starts after the last section found, so a section standing earlier in the file is passed over.
TEST(SettingsFile, SectionsBeforeOneAlreadyReadAreNotFound) {
  // "[PKF sens]" stands before "[BKG shape]", and "[system dir]" after "[chn dir]".
  const std::vector<std::string> lines = {"[chn dir]", "/c/",         "[system dir]", "/s",         "[PKF sens]",
                                          "7.5",       "[BKG shape]", "3.5",          "[Cal area]", "00010 00020 "};
  FrontEndSettings s;
  readSettingsLines(lines, s);
  EXPECT_EQ(s.chnDir, "");
  EXPECT_EQ(s.systemDir, "/s");
  EXPECT_DOUBLE_EQ(s.bkgShape, 3.5);
  EXPECT_DOUBLE_EQ(s.pkfSensitivity, 6.0) << "[PKF sens] comes before [BKG shape], which was read first";
  EXPECT_EQ(s.storedCalAreaFirst, 10);
  EXPECT_EQ(s.storedCalAreaLast, 20);
}

TEST(SettingsFile, AMissingSectionDoesNotHideTheLaterOnes) {
  // The writer never writes "[save as dir]"; the reader looks for it and must still find what follows.
  FrontEndSettings s;
  // The writer's output has no [save as dir], yet the file names at its very end are still found.
  // A failed search therefore leaves the position where it was.
  readSettingsLines(settingsFileLines(everyFieldSet()), s);
  EXPECT_EQ(s.saveAsDir, "");
  EXPECT_EQ(s.fileNames, everyFieldSet().fileNames);

  FrontEndSettings t;
  // Here [save as dir] stands first and is read, and the unparsable BKG shape does not stop PKF
  // sens from being found.
  readSettingsLines({"[save as dir]", "/keep/", "[BKG shape]", "x", "[PKF sens]", "5.0"}, t);
  EXPECT_EQ(t.saveAsDir, "/keep/");
  EXPECT_DOUBLE_EQ(t.bkgShape, 10.0) << "a value that is no number leaves the old one";
  EXPECT_DOUBLE_EQ(t.pkfSensitivity, 5.0);
}

// In this LF-only file the option line holds two fields and Eng cal has only the low line. Manual
// cal claims 12 peaks but gives one, and the empty line between file names is dropped.
TEST(SettingsFile, ReadsLfOnlyFilesAndShortSections) {
  const auto dir = testing::scratchFolder("settings-lf");
  testing::writeFile(dir / "taddix.inf",
                     "[chn dir]\n/x/\n[CNTL option]\n01 00\n[Eng cal]\n00100.00 00050.00 03.00\n[Manual cal]\n"
                     "12\n\n00500.00\n[file name]\na\n\nb");
  FrontEndSettings s;
  ASSERT_TRUE(loadSettingsFile((dir / "taddix.inf").string(), s).ok);
  EXPECT_EQ(s.chnDir, "/x/");
  EXPECT_EQ(s.options[0], 1);
  EXPECT_EQ(s.options[4], 1) << "fields the line does not hold keep their values";
  EXPECT_DOUBLE_EQ(s.low.channel, 100.0);
  EXPECT_DOUBLE_EQ(s.high.channel, 4000.0) << "a missing second line keeps the high point";
  EXPECT_EQ(s.manualPeakCount, 12);
  EXPECT_DOUBLE_EQ(s.manualPeaks[0], 500.0);
  EXPECT_EQ(s.fileNames, (std::vector<std::string>{"a", "b"}));
}

// A file that cannot be opened gives a status naming the path and leaves every field unchanged,
// file names included.
TEST(SettingsFile, UnreadableFileLeavesTheSettings) {
  FrontEndSettings s = everyFieldSet();
  const FileStatus status = loadSettingsFile("/nonexistent/taddix.inf", s);
  EXPECT_FALSE(status.ok);
  EXPECT_NE(status.message.find("/nonexistent/taddix.inf"), std::string::npos);
  EXPECT_EQ(s.fileNames, everyFieldSet().fileNames);
}

// setDefaults resets the first eight options, both shaping values, the Cal area fields and both
// calibration points. The last two options, the folders and the manual peaks keep their values.
TEST(SettingsDefaults, SetDefaultResetsOptionsAndValuesOnly) {
  FrontEndSettings s = everyFieldSet();
  setDefaults(s);
  EXPECT_EQ(s.options, (std::array<int, kOptionFields>{0, 0, 0, 0, 1, 1, 1, 1, 6, 7}));
  EXPECT_DOUBLE_EQ(s.bkgShape, 10.0);
  EXPECT_DOUBLE_EQ(s.pkfSensitivity, 6.0);
  EXPECT_EQ(s.calAreaFrom, 100);
  EXPECT_EQ(s.calAreaTo, 4095);
  EXPECT_DOUBLE_EQ(s.low.channel, 200);
  EXPECT_DOUBLE_EQ(s.high.channel, 4000);
  EXPECT_DOUBLE_EQ(s.low.energy, 100);
  EXPECT_DOUBLE_EQ(s.high.energy, 2000);
  EXPECT_DOUBLE_EQ(s.low.fwhm, 2.6);
  EXPECT_DOUBLE_EQ(s.high.fwhm, 3.5);
  EXPECT_EQ(s.chnDir, "/data/chn/");
  EXPECT_EQ(s.manualPeakCount, 3);
}

// The stored conversion value maps to a choice and back. The default of 1 and any unknown value,
// such as 9, both give MakeChn. The option table has eight groups, and "no" is choice 1 of the
// last group, stored as 0.
TEST(SettingsDefaults, ConversionChoiceFollowsTheStoredValue) {
  FrontEndSettings s;
  EXPECT_EQ(conversionChoice(s), ConversionChoice::MakeChn) << "the first choice is stored as 1";
  for (ConversionChoice c :
       {ConversionChoice::MakeChn, ConversionChoice::DeleteAfterAnalysis, ConversionChoice::OnlyConversion}) {
    s.options[kChnConversionOption] = conversionFieldValue(c);
    EXPECT_EQ(conversionChoice(s), c);
  }
  s.options[kChnConversionOption] = 9;
  EXPECT_EQ(conversionChoice(s), ConversionChoice::MakeChn) << "an unknown value keeps the files";
  const auto& groups = optionGroups();
  ASSERT_EQ(groups.size(), 8u);
  EXPECT_STREQ(groups[7].choices[1].caption, "no");
  EXPECT_EQ(groups[7].choices[1].value, 0);
  EXPECT_STREQ(groups[5].choices[1].caption, "Manual setting        (Set CH, Energy, FWHM) ");
}

}  // namespace
}  // namespace orvane::frontend
