/*
 * Runs enterManualPeaks against scripted answers. The count question comes first, then one channel
 * question per peak, each showing the peaks already given. The outcome tells whether a new list
 * was entered, the old one kept, the entry ended or cancelled. The tests check the stored count
 * and channels, the recorded prompts and any error message.
 */
#include "frontend/manual_peaks.h"

#include <gtest/gtest.h>

#include "common/scripted_prompter.h"

namespace orvane::frontend {
namespace {

using Kind = ScriptedPrompter::Kind;

// 12 is cut to 10 without any error, so ten channel answers follow the count, making 11 text
// prompts in all.
TEST(ManualPeaks, CountAboveTenIsTakenAsTen) {
  ScriptedPrompter p;
  p.answerText("12");
  for (int k = 0; k < 10; ++k) p.answerText(std::to_string(1000 + 2 * k));
  FrontEndSettings s;
  EXPECT_EQ(enterManualPeaks(p, s), ManualEntryOutcome::Entered);
  EXPECT_TRUE(p.problems().empty());
  EXPECT_EQ(s.manualPeakCount, 10);
  EXPECT_DOUBLE_EQ(s.manualPeaks[9], 1018.0);
  EXPECT_EQ(p.recordsOf(Kind::Text).size(), 11u);
}

// 1020 to 1046 is a step of 26. The whole entry ends, and the channels already given are dropped
// along with it.
TEST(ManualPeaks, AStepOf26ChannelsIsRefused) {
  ScriptedPrompter p;
  p.answerText("3").answerText("1000").answerText("1020").answerText("1046");
  FrontEndSettings s;
  EXPECT_EQ(enterManualPeaks(p, s), ManualEntryOutcome::Ended);
  EXPECT_TRUE(p.problems().empty());
  const auto messages = p.recordsOf(Kind::Message);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Too wide ch span !!");
  EXPECT_EQ(messages[0].title, "CH INPUT error");
  EXPECT_EQ(s.manualPeakCount, 0) << "no partial list is kept";
  EXPECT_DOUBLE_EQ(s.manualPeaks[0], 0.0);
}

// Steps of 24 pass, while the next test's step down from 1000 to 975, a step of 25, is refused.
// The widest whole step allowed is therefore 24 channels.
TEST(ManualPeaks, StepsOf24ChannelsPass) {
  ScriptedPrompter p;
  p.answerText("3").answerText("1000").answerText("1024").answerText("1048");
  FrontEndSettings s;
  EXPECT_EQ(enterManualPeaks(p, s), ManualEntryOutcome::Entered);
  EXPECT_EQ(s.manualPeakCount, 3);
  EXPECT_DOUBLE_EQ(s.manualPeaks[2], 1048.0);
  EXPECT_EQ(manualPeakLines(s), (std::vector<std::string>{"PK1 = 1000.00", "PK2 = 1024.00", "PK3 = 1048.00"}));

  const auto inputs = p.recordsOf(Kind::Text);
  ASSERT_EQ(inputs.size(), 4u);
  EXPECT_EQ(inputs[0].text, "How many peak(s)? max=10");
  EXPECT_EQ(inputs[0].title, "Manual PK ch Input");
  EXPECT_EQ(inputs[1].text, "\r\nInput PK ch");
  // The fourth prompt lists the two peaks already entered, one per line, then a blank line and the
  // question.
  EXPECT_EQ(inputs[3].text, "PK1 = 1000.00\r\nPK2 = 1024.00\r\n\r\nInput PK ch");
  EXPECT_EQ(inputs[3].title, "Manual PK ch Input");
}

TEST(ManualPeaks, AStepDownIsMeasuredTheSameWay) {
  ScriptedPrompter p;
  p.answerText("2").answerText("1000").answerText("975");
  FrontEndSettings s;
  EXPECT_EQ(enterManualPeaks(p, s), ManualEntryOutcome::Ended);
}

// A yes to "PK ch is OK ?" keeps the stored list without any text prompt. A no starts a fresh
// entry that also zeroes the slots past the new count, as manualPeaks[1] returning to 0 shows.
TEST(ManualPeaks, AnExistingListCanBeKept) {
  ScriptedPrompter p;
  p.answerYesNo(true);
  FrontEndSettings s;
  s.manualPeakCount = 2;
  s.manualPeaks[0] = 500;
  s.manualPeaks[1] = 510;
  EXPECT_EQ(enterManualPeaks(p, s), ManualEntryOutcome::KeptExisting);
  const auto asked = p.recordsOf(Kind::YesNo);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "PK ch is OK ?");
  EXPECT_EQ(asked[0].title, "Manual PK search");
  EXPECT_EQ(s.manualPeakCount, 2);

  ScriptedPrompter q;
  q.answerYesNo(false).answerText("1").answerText("777.5");
  EXPECT_EQ(enterManualPeaks(q, s), ManualEntryOutcome::Entered);
  EXPECT_EQ(s.manualPeakCount, 1);
  EXPECT_DOUBLE_EQ(s.manualPeaks[0], 777.5);
  EXPECT_DOUBLE_EQ(s.manualPeaks[1], 0.0);
}

// The answers 0, empty, -5 and abc each get the question again, and -1 ends the entry. The earlier
// one-peak list is cleared, and one error message appears.
TEST(ManualPeaks, MinusOneEndsTheEntryAndOtherAnswersAskAgain) {
  FrontEndSettings s;
  s.manualPeakCount = 1;
  s.manualPeaks[0] = 42;
  ScriptedPrompter q;
  q.answerYesNo(false).answerText("0").answerText("").answerText("-5").answerText("abc").answerText("-1");
  EXPECT_EQ(enterManualPeaks(q, s), ManualEntryOutcome::Ended);
  EXPECT_TRUE(q.problems().empty());
  EXPECT_EQ(q.recordsOf(Kind::Text).size(), 5u);
  const auto messages = q.recordsOf(Kind::Message);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "PK ch cannot set. \r\nTry again !");
  EXPECT_EQ(messages[0].title, "CH INPUT error");
  EXPECT_EQ(s.manualPeakCount, 0);
}

// A cancel at either the count or a channel question leaves no list and shows no message.
TEST(ManualPeaks, CancelLeavesNoList) {
  ScriptedPrompter p;
  p.answerText("2").answerText("100").answerText(std::nullopt);
  FrontEndSettings s;
  EXPECT_EQ(enterManualPeaks(p, s), ManualEntryOutcome::Cancelled);
  EXPECT_EQ(s.manualPeakCount, 0);
  EXPECT_TRUE(p.recordsOf(Kind::Message).empty());

  ScriptedPrompter q;
  q.answerText(std::nullopt);
  EXPECT_EQ(enterManualPeaks(q, s), ManualEntryOutcome::Cancelled);
}

TEST(ManualPeaks, AChannelThatIsNoNumberIsAskedAgain) {
  ScriptedPrompter p;
  // 2000.125 is stored exactly but shown with two decimals as 2000.13.
  p.answerText("1").answerText("").answerText("x").answerText("2000.125");
  FrontEndSettings s;
  EXPECT_EQ(enterManualPeaks(p, s), ManualEntryOutcome::Entered);
  EXPECT_DOUBLE_EQ(s.manualPeaks[0], 2000.125);
  EXPECT_EQ(manualPeakLines(s), (std::vector<std::string>{"PK1 = 2000.13"}));
}

}  // namespace
}  // namespace orvane::frontend
