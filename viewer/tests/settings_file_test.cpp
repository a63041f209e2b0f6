// lumeck.inf: the lines written, reading by key in any order, the area data sets with their counts and remarks, the
// database check at start-up and the directory window's "?" mark.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/scripted_prompter.h"
#include "common/testing/scratch_files.h"
#include "common/text_file.h"
#include "viewer/viewer_settings.h"

namespace orvane::viewer {
namespace {

namespace fs = std::filesystem;

// Fills every section with values that probe the edges: a calibration term small enough to need
// many decimals, two window rows out of seventeen, a remark holding double quotes, a remark longer
// than the stored 24 characters, and channels at -1 and at the 16-bit maximum 32767.
ViewerSettings sample() {
  ViewerSettings s;
  s.systemDir = "/home/lab/.config/orvane";
  s.orvaneDir = "/data/orvane";
  s.chnDir = "/data/spectra";
  s.saveAsDir = "/data/areas";
  s.storedCalibration = {0.25, 0.5, -1e-7};
  s.storedCalibrationMode = 0;
  s.windows[2] = {1200, 600, 7200, 9600};
  s.windows[5] = {15, 30, 45, 60};
  s.areaSetCount = 2;
  s.areaSets[0].setStoredChannels({100, 104, 115, 119, 105, 114});
  s.areaSets[0].remark = areaRemark("Cs-137, \"main\" line");
  s.areaSets[1].setStoredChannels({-1, 2, 3, 4, 5, 32767});
  s.areaSets[1].remark = areaRemark("a remark longer than twenty-four characters");
  return s;
}

TEST(SettingsFile, WritesTheSevenSectionsInOrder) {
  const auto lines = settingsFileLines(sample());
  // Four directory sections at two lines each, the calibration header and its line, the window
  // header and its seventeen rows, the area header and its count, then one line per area set: 8 +
  // 2 + 18 + 2 + 2 = 32.
  ASSERT_EQ(lines.size(), 2u * 4 + 2 + 18 + 2 + 2);
  EXPECT_EQ(lines[0], "\"[system dir]\"");
  EXPECT_EQ(lines[1], "\"/home/lab/.config/orvane\"");
  EXPECT_EQ(lines[2], "\"[orvane dir]\"");
  EXPECT_EQ(lines[4], "\"[chn dir]\"");
  EXPECT_EQ(lines[6], "\"[save as dir]\"");
  EXPECT_EQ(lines[8], "\"[ene cal]\"");
  // Three coefficients followed by the mode; -1e-7 is written in plain decimals, not in exponent
  // form.
  EXPECT_EQ(lines[9], "0.25,0.5,-0.0000001,0");
  EXPECT_EQ(lines[10], "\"[form pos]\"");
  // Row 0 was never set, so it is written as zeros; row 2 lands on index 13 because the rows start
  // at index 11.
  EXPECT_EQ(lines[11], "0,0,0,0");
  EXPECT_EQ(lines[13], "1200,600,7200,9600");
  // The window header at 10 plus seventeen rows puts the area header at 28 and its count at 29.
  EXPECT_EQ(lines[28], "\"[pk pos]\"");
  EXPECT_EQ(lines[29], "2");
  // The peak window last; a double quote cannot be stored and becomes a single one; the remark is 24 characters.
  EXPECT_EQ(lines[30], "100,104,115,119,105,114,\"Cs-137, 'main' line     \"");
  // Channels keep their sign and the full 16-bit range; only the remark is cut.
  EXPECT_EQ(lines[31], "-1,2,3,4,5,32767,\"a remark longer than twe\"");
}

TEST(SettingsFile, ReadsBackWhatItWrote) {
  const ViewerSettings written = sample();
  ViewerSettings read;
  // An empty problem list is how a clean read shows itself; the calibration below compares
  // exactly, so the decimal text for -1e-7 parses back to the same double.
  EXPECT_TRUE(readSettingsLines(settingsFileLines(written), read).empty());
  EXPECT_EQ(read.systemDir, written.systemDir);
  EXPECT_EQ(read.orvaneDir, written.orvaneDir);
  EXPECT_EQ(read.chnDir, written.chnDir);
  EXPECT_EQ(read.saveAsDir, written.saveAsDir);
  EXPECT_EQ(read.storedCalibration, written.storedCalibration);
  EXPECT_EQ(read.storedCalibrationMode, 0);
  // Every row is compared, including the fifteen all-zero ones.
  for (int row = 0; row < WindowTable::kRows; ++row) EXPECT_EQ(read.windows[row], written.windows[row]) << row;
  ASSERT_EQ(read.areaSetCount, 2);
  EXPECT_EQ(read.areaSets[0].storedChannels(), written.areaSets[0].storedChannels());
  // The remark comes back as it was stored, with the quote replaced and padding to 24, not as it
  // was first assigned.
  EXPECT_EQ(read.areaSets[0].remark, "Cs-137, 'main' line     ");
  EXPECT_EQ(read.areaSets[1].storedChannels(), written.areaSets[1].storedChannels());
  EXPECT_EQ(read.areaSets[1].remark, "a remark longer than twe");
}

TEST(SettingsFile, SectionsOutOfOrderAndOldNumberFormsAreRead) {
  // Sections in another order, numbers as an older writer put them (".5", blanks), a remark shorter than 24.
  const std::vector<std::string> lines = {"\"[pk pos]\"",
                                          "1",
                                          "10 , 20,40,50,25,35,\"Co-60, 1173\"",
                                          "\"[ene cal]\"",
                                          ".5,1.25,0,1",
                                          "\"[chn dir]\"",
                                          "\"/spectra, old\"",
                                          "\"[form pos]\"",
                                          "1,2,3,4",
                                          "5,6,7,8",
                                          "0,0,0,0",
                                          "0,0,0,0",
                                          "0,0,0,0",
                                          "0,0,0,0",
                                          "0,0,0,0",
                                          "0,0,0,0",
                                          "0,0,0,0",
                                          "0,0,0,0",
                                          "0,0,0,0",
                                          "0,0,0,0",
                                          "0,0,0,0",
                                          "0,0,0,0",
                                          "0,0,0,0",
                                          "0,0,0,0",
                                          "9,10,11,12",
                                          "\"[system dir]\"",
                                          "\"/etc/lab\""};
  ViewerSettings s;
  s.orvaneDir = "kept";
  // The older number forms, a leading dot and blanks around commas, raise no problem.
  EXPECT_TRUE(readSettingsLines(lines, s).empty());
  EXPECT_EQ(s.systemDir, "/etc/lab");
  EXPECT_EQ(s.orvaneDir, "kept");  // a missing section leaves its value
  EXPECT_EQ(s.chnDir, "/spectra, old");
  // ".5" reads as 0.5; the fourth value on the line is the mode, not a coefficient.
  EXPECT_EQ(s.storedCalibration, (Coefficients{0.5, 1.25, 0.0}));
  EXPECT_EQ(s.windows[1], (WindowSlot{5, 6, 7, 8}));
  // The seventeenth row lands in index 16, so rows are counted by their position within the
  // section.
  EXPECT_EQ(s.windows[16], (WindowSlot{9, 10, 11, 12}));
  ASSERT_EQ(s.areaSetCount, 1);
  EXPECT_EQ(s.areaSets[0].storedChannels(), (std::array<std::int16_t, 6>{10, 20, 40, 50, 25, 35}));
  // A remark shorter than 24 characters is padded with blanks to that length.
  EXPECT_EQ(s.areaSets[0].remark, "Co-60, 1173             ");
}

// The "[pk pos]" count is clamped to the records actually read and to the list's 128 sets.
TEST(SettingsFile, AreaSetCountFollowsTheRecordsRead) {
  // Each record's first channel is its index, so the last set taken can be recognised by its BKG1
  // low channel.
  auto record = [](int i) { return std::to_string(i) + ",1,2,3,4,5,\"set " + std::to_string(i) + "\""; };
  struct Case {
    const char* name;
    std::vector<std::string> values;  // the lines after "[pk pos]"
    int count;
    bool problem;
  };
  // More records than the 128 the list holds, under a count that overstates even those.
  std::vector<std::string> many = {"200"};
  for (int i = 0; i < 140; ++i) many.push_back(record(i));
  // One more record than the list holds, all of them present: the count is still clamped and a
  // problem is still reported.
  std::vector<std::string> exactly129 = {"129"};
  for (int i = 0; i < 129; ++i) exactly129.push_back(record(i));
  const Case cases[] = {
      {"zero", {"0"}, 0, false},
      {"three of three", {"3", record(0), record(1), record(2)}, 3, false},
      {"five announced, two there", {"5", record(0), record(1)}, 2, true},
      {"negative", {"-4", record(0)}, 0, true},
      {"not a number", {"lots", record(0)}, 0, true},
      {"a record cut short", {"2", record(0), "7,8,9"}, 1, true},
      {"a channel beyond 16 bits", {"2", record(0), "70000,1,2,3,4,5,\"x\""}, 1, true},
      {"200 announced, 140 there", many, 128, true},
      {"129 announced and there", exactly129, 128, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = {"\"[pk pos]\""};
    lines.insert(lines.end(), c.values.begin(), c.values.end());
    ViewerSettings s;
    // A non-zero start value shows that every case overwrites the count, down to 0 when nothing is
    // taken.
    s.areaSetCount = 7;
    const auto problems = readSettingsLines(lines, s);
    EXPECT_EQ(s.areaSetCount, c.count) << c.name;
    EXPECT_EQ(!problems.empty(), c.problem) << c.name;
    // Set 0 and the last set taken are checked to hold their records in file order.
    if (c.count > 0) {
      EXPECT_EQ(s.areaSets[0].remark, areaRemark("set 0")) << c.name;
      EXPECT_EQ(s.areaSets[static_cast<std::size_t>(c.count - 1)].bkg1Low, c.count - 1) << c.name;
    }
    // What is written back holds exactly the sets taken.
    const auto written = settingsFileLines(s);
    // The count line sits at index 29 whatever the other sections hold, since every section is
    // written.
    EXPECT_EQ(written[29], std::to_string(c.count)) << c.name;
    // 30 fixed lines (8 + 2 + 18 + 2) plus one per set; the cut-short case, for example, writes
    // 31.
    EXPECT_EQ(written.size(), 30u + static_cast<std::size_t>(c.count)) << c.name;
  }
}

TEST(SettingsFile, AFaultySectionIsReportedAndTheOthersAreStillRead) {
  const std::vector<std::string> lines = {"\"[ene cal]\"", "1,x,3,1",          "\"[form pos]\"", "1,2,3,4",
                                          "5,6,seven,8",   "\"[orvane dir]\"", "\"/db\""};
  ViewerSettings s;
  const auto problems = readSettingsLines(lines, s);
  // One problem per faulty section, and the section after them is still reached.
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("[ene cal]"), std::string::npos);
  // Rows are counted from 0 in the message, so "row 1" is the second row, "5,6,seven,8".
  EXPECT_NE(problems[1].find("[form pos] row 1"), std::string::npos);
  // The calibration line holding "x" changes nothing.
  EXPECT_EQ(s.storedCalibration, EnergyCalibration::kStartManual);
  EXPECT_EQ(s.windows[0], (WindowSlot{1, 2, 3, 4}));
  // The faulty row stays empty, while the row before it was taken.
  EXPECT_EQ(s.windows[1], WindowSlot{});
  EXPECT_EQ(s.orvaneDir, "/db");
}

TEST(SettingsFile, SavedWholeAndLoadedWithTheFileNamedInProblems) {
  const fs::path dir = testing::scratchFolder("viewer", "settings-save");
  // settingsFilePath joins the folder and the fixed file name.
  const std::string path = settingsFilePath(dir.string());
  EXPECT_EQ(fs::path(path).filename(), "lumeck.inf");

  ViewerSettings s;
  const SettingsLoad first = loadSettingsFile(path, s);
  // A missing file is not a problem; it shows only through fileFound.
  EXPECT_FALSE(first.fileFound);
  EXPECT_TRUE(first.problems.empty());

  ASSERT_TRUE(saveSettingsFile(path, sample()).ok);
  const std::string bytes = testing::readFile(path);
  // Lines end in CR LF: the 14-character header plus those two bytes make up the first 16.
  EXPECT_EQ(bytes.substr(0, 16), "\"[system dir]\"\r\n");
  ViewerSettings back;
  const SettingsLoad load = loadSettingsFile(path, back);
  EXPECT_TRUE(load.fileFound);
  EXPECT_TRUE(load.problems.empty());
  EXPECT_EQ(back.chnDir, "/data/spectra");

  // A count of 3 with no records behind it.
  testing::writeFile(path, "\"[pk pos]\"\r\n3\r\n");
  const SettingsLoad bad = loadSettingsFile(path, back);
  ASSERT_EQ(bad.problems.size(), 1u);
  // rfind at position 0 checks that the message starts with the path followed by ": ".
  EXPECT_EQ(bad.problems[0].rfind(path + ": ", 0), 0u);

  // A folder that cannot take the file: the old file is not touched.
  EXPECT_FALSE(saveSettingsFile((dir / "missing" / "lumeck.inf").string(), sample()).ok);
}

TEST(SettingsFile, VersionCaption) {
  // The minor number appears as " 1" after the dot.
  EXPECT_EQ(versionCaption(0, 1, 0), "Lumeck  Ver: 0. 1 Rev: 0");
}

TEST(DatabaseCheck, FoundChosenOrReported) {
  const fs::path dir = testing::scratchFolder("viewer", "database-check");
  fs::create_directories(dir / "db");
  // Only the file names matter to these checks; the content "x" plays no part.
  testing::writeFile(dir / "db" / "isodex.mdb", "x");
  testing::writeFile(dir / "db" / "other.mdb", "x");

  {  // present: no question
    ViewerSettings s;
    s.orvaneDir = (dir / "db").string();
    ScriptedPrompter p;
    // When the folder holds isodex.mdb, the check passes without asking anything.
    EXPECT_TRUE(checkNuclideDatabase(s, p));
    EXPECT_TRUE(p.records().empty());
  }
  {  // absent: the dialog, and a chosen isodex.mdb gives its folder
    ViewerSettings s;
    ScriptedPrompter p;
    // The chosen file's folder becomes the orvane directory.
    p.answerOpenFile(FileDialogAnswer{(dir / "db" / "isodex.mdb").string(), 1});
    EXPECT_TRUE(checkNuclideDatabase(s, p));
    EXPECT_EQ(s.orvaneDir, (dir / "db").string());
    ASSERT_EQ(p.records().size(), 1u);
    EXPECT_EQ(p.records()[0].title, "OPEN NuclDB file(isodex.mdb)");
    EXPECT_EQ(p.records()[0].dialog.filter, "NuclDB file(isodex.mdb)|*.mdb");
  }
  // Both outcomes fail the check, empty the setting and give the same single error message.
  for (const bool cancel : {true, false}) {  // cancelled, or another file: the orvane directory is emptied
    ViewerSettings s;
    s.orvaneDir = (dir / "nowhere").string();
    ScriptedPrompter p;
    p.answerOpenFile(cancel ? std::nullopt : std::optional(FileDialogAnswer{(dir / "db" / "other.mdb").string(), 1}));
    EXPECT_FALSE(checkNuclideDatabase(s, p));
    EXPECT_EQ(s.orvaneDir, "");
    const auto messages = p.recordsOf(ScriptedPrompter::Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Set NuclDB file(isodex.mdb) Dir\r\non option of Main window(Lumeck).");
    EXPECT_EQ(messages[0].title, "ERROR: NuclDB");
  }
}

TEST(DirectoryChoice, TheQuestionMarkedDirectoryIsChosen) {
  ViewerSettings s;
  s.orvaneDir = "/db";
  s.saveAsDir = "/areas";
  // beginOrvaneDir returns the old value and puts a "?" in front of the setting, marking it as the
  // one the directory window fills.
  const std::string old = directory_choice::beginOrvaneDir(s);
  EXPECT_EQ(s.orvaneDir, "?/db");
  // startFolder gives the marked value without its mark.
  EXPECT_EQ(directory_choice::startFolder(s), "/db");
  // store writes into whichever setting carries the mark, so saveAsDir is left as it was.
  directory_choice::store(s, "/new/db");
  // After a store the mark is gone and the new value stays; the old value is passed so that a
  // cancelled choice can be restored.
  directory_choice::finishOrvaneDir(s, old);
  EXPECT_EQ(s.orvaneDir, "/new/db");
  EXPECT_EQ(s.saveAsDir, "/areas");

  // Cancelled: the old value comes back.
  const std::string kept = directory_choice::beginOrvaneDir(s);
  // Nothing was stored, so the setting still carries the mark and finish puts back the value begin
  // returned.
  directory_choice::finishOrvaneDir(s, kept);
  EXPECT_EQ(s.orvaneDir, "/new/db");

  // The save-as folder when it carries the mark.
  s.saveAsDir = "?";
  // A bare "?" marks the save-as folder and gives an empty start folder.
  EXPECT_EQ(directory_choice::startFolder(s), "");
  directory_choice::store(s, "/out");
  // The mark now sits on saveAsDir, so store fills that setting and leaves orvaneDir alone.
  EXPECT_EQ(s.saveAsDir, "/out");
  EXPECT_EQ(s.orvaneDir, "/new/db");
}

}  // namespace
}  // namespace orvane::viewer
