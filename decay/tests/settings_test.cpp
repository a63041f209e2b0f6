/*
 * Tests the settings file. A missing file leaves the defaults, and saving writes each bracketed
 * header followed by its value, then "[form pos]" and one line of four comma-separated numbers per
 * window row, with CRLF line ends. readSettingsLines reads the lines back, where a header counts
 * only in its exact case and the last pair for a header wins.
 */
#include "decay/settings.h"

#include <gtest/gtest.h>

#include "common/testing/scratch_files.h"
#include "common/text_file.h"

namespace orvane::decay {
namespace {

TEST(MorvelSettings, FirstStartThenAWholeFile) {
  const auto dir = orvane::testing::scratchFolder("decay", "settings-first");
  MorvelSettings s;
  s.systemDir = dir.string();
  // No file exists yet in the fresh scratch folder, so loading must change nothing.
  loadSettingsFile(settingsFilePath(dir.string()), s);  // no file: the defaults stay
  EXPECT_TRUE(s.reportDir.empty());
  s.windows[kMainWindowRow] = {1200, 1500, 7200, 9600};
  ASSERT_TRUE(saveSettingsFile(settingsFilePath(dir.string()), s).ok);
  const TextLines lines = readTextFile(dir / "morvel.inf");
  ASSERT_TRUE(lines.ok);
  // Five header and value pairs plus "[form pos]" make 11 lines, followed by 17 window lines.
  ASSERT_EQ(lines.lines.size(), 11u + 17u);
  EXPECT_EQ(lines.lines[0], "[system dir]");
  EXPECT_EQ(lines.lines[1], dir.string());
  EXPECT_EQ(lines.lines[2], "[orvane dir]");
  EXPECT_EQ(lines.lines[4], "[res dir]");
  EXPECT_EQ(lines.lines[6], "[eff dir]");
  EXPECT_EQ(lines.lines[8], "[save as dir]");
  EXPECT_EQ(lines.lines[10], "[form pos]");
  EXPECT_EQ(lines.lines[11], "0,0,0,0");
  EXPECT_EQ(lines.lines[12], "1200,1500,7200,9600");
  // Reading the raw bytes shows that lines end in CRLF and not a lone newline.
  EXPECT_EQ(orvane::testing::readFile(dir / "morvel.inf").substr(0, 14), "[system dir]\r\n");
}

TEST(MorvelSettings, ReadingRules) {
  // The "[form pos]" block fills window slots in order from slot 0. "10, 20, 30, 40" shows that
  // blanks after the commas are accepted, and the seventeenth line, "9,9,9,9", lands in slot 16.
  const std::vector<std::string> lines = {
      "[system dir]", "/elsewhere", "[res dir]",  "/first/", "[Res dir]",      "/wrong case/", "[eff dir]", "/eff/",
      "[res dir]",    "/last/",     "[form pos]", "0,0,0,0", "10, 20, 30, 40", "1,2,3,4",      "0,0,0,0",   "0,0,0,0",
      "0,0,0,0",      "0,0,0,0",    "0,0,0,0",    "0,0,0,0", "0,0,0,0",        "0,0,0,0",      "0,0,0,0",   "0,0,0,0",
      "0,0,0,0",      "0,0,0,0",    "0,0,0,0",    "9,9,9,9", "[form pos]",     "5,5,5,5"};
  MorvelSettings s;
  s.systemDir = "/config/orvane";
  s.saveAsDir = "/kept/";
  readSettingsLines(lines, s);
  EXPECT_EQ(s.systemDir, "/config/orvane");  // never read back
  EXPECT_EQ(s.reportDir, "/last/");          // the last pair wins; a header in another case is no header
  EXPECT_EQ(s.efficiencyDir, "/eff/");
  EXPECT_EQ(s.saveAsDir, "/kept/");  // absent: unchanged
  EXPECT_EQ(s.windows[1], (WindowSlot{10, 20, 30, 40}));
  EXPECT_EQ(s.windows[2], (WindowSlot{1, 2, 3, 4}));
  EXPECT_EQ(s.windows[16], (WindowSlot{9, 9, 9, 9}));
  // "/a" is refused as a start folder while "/ab" is accepted.
  EXPECT_FALSE(usableStartFolder("/a"));
  EXPECT_TRUE(usableStartFolder("/ab"));
}

}  // namespace
}  // namespace orvane::decay
