// selkin.inf: defaults, layout, read-back, and the search for the nuclide database at start.
#include "efficiency/selkin_settings.h"

#include <gtest/gtest.h>

#include "common/scripted_prompter.h"
#include "efficiency/tests/test_support.h"

namespace orvane::efficiency {
namespace {

// Every field differs from its default. The tests expect addLabel to return false for both labels,
// and the second label's certificate time uses hour 24.
SelkinSettings sample() {
  SelkinSettings s;
  s.systemDir = "/home/lab/.config/orvane";
  s.databaseDir = "/opt/orvane/data";
  s.reportDir = "/data/reports";
  s.saveAsDir = "/data/curves";
  s.tolerance = 0.3f;
  s.cutoff = 2.5f;
  EXPECT_FALSE(s.sources.addLabel({"Eu-152 point source", "Eu-152g", "201711010000", "484000", "7000"}));
  EXPECT_FALSE(s.sources.addLabel({"Ba-133", "Ba-133g", "201711012400", "210900", "2100"}));
  s.windows[kMainWindowSlot] = WindowSlot{1500, 3000, 9000, 12000};
  s.windows[kReportWindowSlot] = WindowSlot{600, 900, 7000, 8000};
  return s;
}

TEST(SelkinSettings, WithoutAFileTheElevenDefaultNuclidesAndNoLabels) {
  const auto dir = testing::scratchFolder("settings-none");
  SelkinSettings s;
  // A missing file is not an error: status stays ok, fileFound is false and the settings keep
  // their defaults.
  const SettingsLoad load = loadSettingsFile(settingsFilePath(dir.string()), s);
  EXPECT_FALSE(load.fileFound);
  EXPECT_TRUE(load.status.ok);
  EXPECT_EQ(s.sources.nuclides(), defaultStandardNuclides());
  EXPECT_TRUE(s.sources.labels().empty());
  EXPECT_EQ(s.tolerance, 1.0f);
  EXPECT_EQ(s.cutoff, 1.0f);
}

// Each section is a bracketed header followed by its values; tolerance and cutoff share one
// comma-separated line.
TEST(SelkinSettings, FileLayout) {
  const auto lines = settingsFileLines(sample());
  const std::vector<std::string> head = {"[system dir]",    "/home/lab/.config/orvane",
                                         "[orvane dir]",    "/opt/orvane/data",
                                         "[res dir]",       "/data/reports",
                                         "[save as dir]",   "/data/curves",
                                         "[TorEng cOFFbr]", "0.3,2.5",
                                         "[std nucl]",      "Am-241g"};
  ASSERT_GT(lines.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 12), head);
  // The nuclide section runs from Am-241g at index 11 to "Y - 88g" at index 21, eleven default
  // names.
  EXPECT_EQ(lines[21], "Y - 88g");
  EXPECT_EQ(lines[22], "[std label]");
  // Label columns are fixed width: the name is padded to 24 characters, while the date and
  // activity are written with no separator between them.
  EXPECT_EQ(lines[23], "Eu-152 point source     Eu-152g 201711010000484000    7000      ");
  EXPECT_EQ(lines[25], "[form pos]");
  // The "[form pos]" header at index 25 is followed by 17 slot lines.
  ASSERT_EQ(lines.size(), 26u + 17u);
  // The file order is left, top, width, height, while the slot's fields are given in the sample as
  // {1500, 3000, 9000, 12000}, so the first two and last two values swap.
  EXPECT_EQ(lines[26 + kMainWindowSlot], "3000,1500,12000,9000");  // left, top, width, height
  EXPECT_EQ(lines[26], "0,0,0,0");
}

TEST(SelkinSettings, ReadsBackWhatItWrote) {
  const auto dir = testing::scratchFolder("settings-roundtrip");
  const SelkinSettings written = sample();
  const std::string path = settingsFilePath(dir.string());
  ASSERT_TRUE(saveSettingsFile(path, written).ok);
  SelkinSettings read;
  const SettingsLoad load = loadSettingsFile(path, read);
  EXPECT_TRUE(load.fileFound);
  EXPECT_TRUE(load.notes.empty());
  EXPECT_EQ(read.databaseDir, written.databaseDir);
  EXPECT_EQ(read.reportDir, written.reportDir);
  EXPECT_EQ(read.saveAsDir, written.saveAsDir);
  EXPECT_EQ(read.tolerance, written.tolerance);
  EXPECT_EQ(read.cutoff, written.cutoff);
  EXPECT_EQ(read.sources.nuclides(), written.sources.nuclides());
  EXPECT_EQ(read.sources.labels(), written.sources.labels());
  EXPECT_EQ(read.windows, written.windows);
}

// Covers a trailing slash, spaces around the comma, a blank line inside the nuclide list, a short
// label line and a malformed position row.
TEST(SelkinSettings, HandEditedSections) {
  const std::vector<std::string> lines = {"[orvane dir]",
                                          "/opt/nucdb/",
                                          "[TorEng cOFFbr]",
                                          "0.5 , 3",
                                          "[std nucl]",
                                          "Co- 60g",
                                          "Cs-137g",
                                          "",
                                          "Na- 22g",
                                          "[std label]",
                                          "Co-60 check source      Co- 60g 2010010112001000",
                                          "",
                                          "[form pos]",
                                          "1,2,3,4",
                                          "x,y"};
  SelkinSettings s;
  std::vector<std::string> notes;
  readSettingsLines(lines, s, notes);
  EXPECT_EQ(s.databaseDir, "/opt/nucdb");
  EXPECT_EQ(s.tolerance, 0.5f);
  EXPECT_EQ(s.cutoff, 3.0f);
  EXPECT_EQ(s.sources.nuclides(), (std::vector<std::string>{"Co- 60g", "Cs-137g"}));  // up to the empty line
  ASSERT_EQ(s.sources.labels().size(), 1u);
  // The label line has only 16 characters after the nuclide, and the activity field comes back
  // padded with spaces to its column width.
  EXPECT_EQ(s.sources.labels()[0].activity, "1000      ");
  // "1,2,3,4" fills slot 0 with the same swap as in FileLayout; the malformed "x,y" row yields the
  // single note.
  EXPECT_EQ(s.windows[0], (WindowSlot{2, 1, 4, 3}));
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("[form pos]: row 1"), std::string::npos) << notes[0];
}

// The first case finds the database file without prompting and returns false. The second prompts
// once and takes the chosen file's folder. The third picks /tmp/other.mdb, returns true and clears
// databaseDir with one error message.
TEST(LocateDatabase, AsksOnceWhenTheFileIsMissing) {
  const auto withDb = testing::starterDatabaseFolder("locate-db");
  const auto empty = testing::scratchFolder("locate-empty");
  {
    SelkinSettings s;
    s.databaseDir = withDb.string();
    ScriptedPrompter p;
    EXPECT_FALSE(locateDatabase(s, p));
    EXPECT_TRUE(p.records().empty());
  }
  {
    SelkinSettings s;
    s.databaseDir = empty.string();
    ScriptedPrompter p;
    p.answerOpenFile(FileDialogAnswer{(withDb / "isodex.mdb").string(), 1});
    EXPECT_TRUE(locateDatabase(s, p));
    ASSERT_EQ(p.records().size(), 1u);
    EXPECT_EQ(p.records()[0].dialog.title, "OPEN NuclDB file(isodex.mdb)");
    EXPECT_EQ(p.records()[0].dialog.filter, "NuclDB file(isodex.mdb)|*.mdb");
    EXPECT_EQ(s.databaseDir, withDb.string());
  }
  {
    SelkinSettings s;
    s.databaseDir = empty.string();
    ScriptedPrompter p;
    p.answerOpenFile(FileDialogAnswer{"/tmp/other.mdb", 1});
    EXPECT_TRUE(locateDatabase(s, p));
    EXPECT_EQ(s.databaseDir, "");
    const auto messages = p.recordsOf(ScriptedPrompter::Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Set NuclDB file(isodex.mdb) Dir\r\non option of Main window(Selkin).");
    EXPECT_EQ(messages[0].title, "ERROR: NuclDB");
  }
}

}  // namespace
}  // namespace orvane::efficiency
