#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "common/prompter.h"

namespace orvane {

// A prompter for tests: answers come from a queue set up in advance, and every question is recorded so a test
// can check texts, titles and icons. A question whose queued answer is missing or of another kind is noted as a
// problem and answered as if the person had cancelled (No, Cancel, no text, no file).
class ScriptedPrompter : public Prompter {
 public:
  enum class Kind { Message, YesNo, OkCancel, Text, OpenFile, SaveFile };

  struct Record {
    Kind kind = Kind::Message;
    std::string text;  // message, question or prompt
    std::string title;
    MessageIcon icon = MessageIcon::None;
    FileDialogRequest dialog;  // file dialogs only
  };

  ScriptedPrompter& answerYesNo(bool yes);
  ScriptedPrompter& answerOkCancel(bool ok);
  ScriptedPrompter& answerText(std::optional<std::string> text);
  ScriptedPrompter& answerOpenFile(std::optional<FileDialogAnswer> answer);
  ScriptedPrompter& answerSaveFile(std::optional<FileDialogAnswer> answer);

  void showMessage(const std::string& text, const std::string& title, MessageIcon icon) override;
  bool askYesNo(const std::string& text, const std::string& title, MessageIcon icon) override;
  bool askOkCancel(const std::string& text, const std::string& title, MessageIcon icon) override;
  std::optional<std::string> askText(const std::string& prompt, const std::string& title,
                                     const std::string& initialText) override;
  std::optional<FileDialogAnswer> askOpenFile(const FileDialogRequest& request) override;
  std::optional<FileDialogAnswer> askSaveFile(const FileDialogRequest& request) override;

  const std::vector<Record>& records() const { return records_; }
  // Records of one kind only, in order.
  std::vector<Record> recordsOf(Kind kind) const;
  // Questions that found no fitting answer in the queue.
  const std::vector<std::string>& problems() const { return problems_; }
  // Answers still waiting in the queue.
  std::size_t unusedAnswers() const { return answers_.size(); }

 private:
  struct Answer {
    Kind kind;
    bool yes = false;
    std::optional<std::string> text;
    std::optional<FileDialogAnswer> file;
  };

  std::optional<Answer> take(Kind kind, const std::string& question);

  std::deque<Answer> answers_;
  std::vector<Record> records_;
  std::vector<std::string> problems_;
};

}  // namespace orvane
