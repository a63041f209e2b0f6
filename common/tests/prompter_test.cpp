/*
 * Tests the file-filter splitter and the scripted prompter. The prompter answers dialog questions
 * from a queue of prepared answers and records every question and message it sees. The first test
 * checks that "caption|pattern" pairs split into entries and that a caption with no pattern gets
 * "*". The others check that answers are taken in order, and that a missing answer or one of the
 * wrong kind is logged as a problem and gives a cancel result.
 */
#include "common/prompter.h"

#include <gtest/gtest.h>

#include "common/scripted_prompter.h"

namespace orvane {
namespace {

TEST(FileFilter, SplitsCaptionsAndPatterns) {
  const auto entries = splitFileFilter("Win Oxford (asc)|*.asc|All File|*.*");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].caption, "Win Oxford (asc)");
  EXPECT_EQ(entries[0].pattern, "*.asc");
  EXPECT_EQ(entries[1].caption, "All File");
  EXPECT_EQ(entries[1].pattern, "*.*");

  const auto lone = splitFileFilter("option parm file(*.opa)");
  ASSERT_EQ(lone.size(), 1u);
  EXPECT_EQ(lone[0].pattern, "*");
  EXPECT_TRUE(splitFileFilter("").empty());
}

TEST(ScriptedPrompter, AnswersInOrderAndRecordsEveryQuestion) {
  ScriptedPrompter p;
  // Answers are queued in the order the questions will come. The chained calls all go to the same
  // prompter.
  p.answerYesNo(true).answerText("12").answerOpenFile(FileDialogAnswer{"/x/a.opa", 1});
  p.showMessage("Hello", "Title", MessageIcon::Warning);
  EXPECT_TRUE(p.askYesNo("Sure?", "Q", MessageIcon::Question));
  EXPECT_EQ(p.askText("How many?", "Input", ""), "12");
  const auto file = p.askOpenFile({"open", "option parm file(*.opa)|*.opa", 1, "", ""});
  ASSERT_TRUE(file);
  EXPECT_EQ(file->path, "/x/a.opa");
  EXPECT_TRUE(p.problems().empty());
  EXPECT_EQ(p.unusedAnswers(), 0u);
  // Four records: the message box takes no answer but is recorded alongside the three questions.
  ASSERT_EQ(p.records().size(), 4u);
  EXPECT_EQ(p.records()[0].title, "Title");
  EXPECT_EQ(p.records()[0].icon, MessageIcon::Warning);
  EXPECT_EQ(p.records()[3].dialog.filter, "option parm file(*.opa)|*.opa");
  EXPECT_EQ(p.recordsOf(ScriptedPrompter::Kind::Text).size(), 1u);
}

TEST(ScriptedPrompter, MissingOrMismatchedAnswersAreProblemsAndCancel) {
  ScriptedPrompter p;
  p.answerText("5");
  // The mismatched text answer is not used up here, so the next text question still receives it.
  EXPECT_FALSE(p.askYesNo("Sure?", "Q", MessageIcon::None)) << "a text answer does not answer a yes/no box";
  EXPECT_EQ(p.askText("n?", "I", ""), "5");
  EXPECT_EQ(p.askText("again?", "I", ""), std::nullopt);
  EXPECT_FALSE(p.askOkCancel("go?", "I", MessageIcon::None));
  // Three problems: the yes/no box met a text answer, and both the second text question and the
  // ok/cancel box found the queue empty.
  EXPECT_EQ(p.problems().size(), 3u);
}

}  // namespace
}  // namespace orvane
