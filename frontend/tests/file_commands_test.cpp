/*
 * Exercises the menu commands that move settings between disk and the user. Each test scripts a
 * ScriptedPrompter with the answers a dialog would give, runs a command, then checks the returned
 * flag and the prompts the prompter recorded. Parameter files are checked by saving and then
 * reading into fresh settings. The runtime command is checked by reading its written file back
 * through loadStartupSettings.
 */
#include "frontend/file_commands.h"

#include <gtest/gtest.h>

#include "common/scripted_prompter.h"
#include "frontend/settings_file.h"
#include "frontend/tests/test_support.h"

namespace orvane::frontend {
namespace {

using Kind = ScriptedPrompter::Kind;

// Setting kCalAreaOption to 0 makes the from and to fields part of what is saved, so 222 and 3333
// must come back. The two manual peaks, one of them fractional, test that channel values keep
// their decimals through the file.
TEST(FileCommands, SaveParmThenReadParmRestoresTheOptions) {
  const auto dir = testing::scratchFolder("parm");
  const std::string path = (dir / "lab.opa").string();
  FrontEndSettings s;
  s.options[kSmoothingOption] = 1;
  s.options[kCalAreaOption] = 0;
  s.calAreaFrom = 222;
  s.calAreaTo = 3333;
  s.manualPeakCount = 2;
  s.manualPeaks[0] = 100;
  s.manualPeaks[1] = 110.5;

  ScriptedPrompter p;
  p.answerSaveFile(FileDialogAnswer{path, 1});
  ASSERT_TRUE(saveParmCommand(p, s));
  const auto dialogs = p.recordsOf(Kind::SaveFile);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].dialog.filter, "option parm file(*.opa)|*.opa");

  FrontEndSettings t;
  ScriptedPrompter q;
  q.answerOpenFile(FileDialogAnswer{path, 1});
  ASSERT_TRUE(readParmCommand(q, t));
  EXPECT_EQ(q.recordsOf(Kind::OpenFile)[0].dialog.filter, "option parm file(*.opa)|*.opa");
  EXPECT_EQ(t.options, s.options);
  EXPECT_EQ(t.calAreaFrom, 222);
  EXPECT_EQ(t.calAreaTo, 3333);
  EXPECT_EQ(t.manualPeakCount, 2);
  EXPECT_DOUBLE_EQ(t.manualPeaks[1], 110.5);
}

// Answers are used in order. The first read and the save both get a cancel, so they return false
// without any message. Only the third answer, a path that cannot be opened, produces a message,
// and that message names the path.
TEST(FileCommands, CancelledDialogsChangeNothingAndFailuresAreShown) {
  FrontEndSettings s;
  ScriptedPrompter p;
  p.answerOpenFile(std::nullopt).answerSaveFile(std::nullopt).answerOpenFile(FileDialogAnswer{"/nonexistent.opa", 1});
  EXPECT_FALSE(readParmCommand(p, s));
  EXPECT_FALSE(saveParmCommand(p, s));
  EXPECT_TRUE(p.recordsOf(Kind::Message).empty());
  EXPECT_FALSE(readParmCommand(p, s));
  const auto messages = p.recordsOf(Kind::Message);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].text.find("/nonexistent.opa"), std::string::npos);
}

// The answer has no trailing slash. The command adds one, and the same slash-ended value comes
// back from the file it wrote.
TEST(FileCommands, RunTimeAsksForTheEngineFolderAndWritesTheSettings) {
  const auto dir = testing::scratchFolder("runtime");
  const std::string path = (dir / "taddix.inf").string();
  FrontEndSettings s;
  ScriptedPrompter p;
  p.answerText("/opt/orvane/bin");
  ASSERT_TRUE(runTimeCommand(p, s, path));
  const auto asked = p.recordsOf(Kind::Text);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, "Taddix SETUP");
  EXPECT_EQ(asked[0].text, "\r\nInput fullpath of runtime(Quenbor.exe)\r\n          (ex. c:\\Orvane\\ )");
  EXPECT_EQ(s.runTimeDir, "/opt/orvane/bin/");
  FrontEndSettings back;
  loadStartupSettings(path, back);
  EXPECT_EQ(back.runTimeDir, "/opt/orvane/bin/");

  ScriptedPrompter cancel;
  cancel.answerText(std::nullopt);
  EXPECT_FALSE(runTimeCommand(cancel, s, path));
}

// A missing file is not treated as an error here: the defaults checked below survive the call.
TEST(FileCommands, MissingStartupSettingsLeaveTheDefaults) {
  FrontEndSettings s;
  loadStartupSettings("/nonexistent/taddix.inf", s);
  EXPECT_DOUBLE_EQ(s.bkgShape, 10.0);
  EXPECT_EQ(s.options[kRawDataOption], 1);
}

}  // namespace
}  // namespace orvane::frontend
