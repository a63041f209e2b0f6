/*
 * Serves a test's queued answers, in order, to the questions the code under test asks, and records
 * every question first. The answer*() methods append to the queue and return the prompter for
 * chaining. Each ask method records the question, then take() pops the front answer only if its
 * kind matches. An empty queue or a mismatch leaves the queue untouched and adds a problem text,
 * and the ask method then returns No, Cancel or an empty optional.
 */
#include "common/scripted_prompter.h"

namespace orvane {
namespace {

// Gives the words used in problem texts. The return after the switch covers a value outside the
// enumerators.
const char* kindName(ScriptedPrompter::Kind kind) {
  switch (kind) {
    case ScriptedPrompter::Kind::Message:
      return "message";
    case ScriptedPrompter::Kind::YesNo:
      return "yes/no question";
    case ScriptedPrompter::Kind::OkCancel:
      return "OK/Cancel question";
    case ScriptedPrompter::Kind::Text:
      return "input box";
    case ScriptedPrompter::Kind::OpenFile:
      return "open dialog";
    case ScriptedPrompter::Kind::SaveFile:
      return "save dialog";
  }
  return "question";
}

}  // namespace

ScriptedPrompter& ScriptedPrompter::answerYesNo(bool yes) {
  answers_.push_back({Kind::YesNo, yes, std::nullopt, std::nullopt});
  return *this;
}

ScriptedPrompter& ScriptedPrompter::answerOkCancel(bool ok) {
  answers_.push_back({Kind::OkCancel, ok, std::nullopt, std::nullopt});
  return *this;
}

ScriptedPrompter& ScriptedPrompter::answerText(std::optional<std::string> text) {
  // The yes flag means nothing for text answers. An empty optional scripts a cancelled input box.
  answers_.push_back({Kind::Text, false, std::move(text), std::nullopt});
  return *this;
}

ScriptedPrompter& ScriptedPrompter::answerOpenFile(std::optional<FileDialogAnswer> answer) {
  answers_.push_back({Kind::OpenFile, false, std::nullopt, std::move(answer)});
  return *this;
}

ScriptedPrompter& ScriptedPrompter::answerSaveFile(std::optional<FileDialogAnswer> answer) {
  answers_.push_back({Kind::SaveFile, false, std::nullopt, std::move(answer)});
  return *this;
}

std::optional<ScriptedPrompter::Answer> ScriptedPrompter::take(Kind kind, const std::string& question) {
  if (answers_.empty()) {
    problems_.push_back(std::string("no answer queued for the ") + kindName(kind) + " \"" + question + "\"");
    return std::nullopt;
  }
  // A mismatch does not consume the front answer. After one missing answer, each later question
  // mismatches until a question of the front answer's kind comes.
  if (answers_.front().kind != kind) {
    problems_.push_back(std::string("the ") + kindName(kind) + " \"" + question + "\" came where a " +
                        kindName(answers_.front().kind) + " was expected");
    return std::nullopt;
  }
  Answer answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

// Messages need no answer and never touch the queue.
void ScriptedPrompter::showMessage(const std::string& text, const std::string& title, MessageIcon icon) {
  records_.push_back({Kind::Message, text, title, icon, {}});
}

bool ScriptedPrompter::askYesNo(const std::string& text, const std::string& title, MessageIcon icon) {
  records_.push_back({Kind::YesNo, text, title, icon, {}});
  const auto answer = take(Kind::YesNo, text);
  return answer && answer->yes;
}

bool ScriptedPrompter::askOkCancel(const std::string& text, const std::string& title, MessageIcon icon) {
  records_.push_back({Kind::OkCancel, text, title, icon, {}});
  const auto answer = take(Kind::OkCancel, text);
  return answer && answer->yes;
}

// The initial text is ignored, so only the queued answer decides the result.
std::optional<std::string> ScriptedPrompter::askText(const std::string& prompt, const std::string& title,
                                                     const std::string&) {
  records_.push_back({Kind::Text, prompt, title, MessageIcon::None, {}});
  auto answer = take(Kind::Text, prompt);
  if (!answer) return std::nullopt;
  return std::move(answer->text);
}

std::optional<FileDialogAnswer> ScriptedPrompter::askOpenFile(const FileDialogRequest& request) {
  // The dialog title serves as both the question text and the title. The whole request is kept so
  // a test can check the filter, folder or suggested name.
  records_.push_back({Kind::OpenFile, request.title, request.title, MessageIcon::None, request});
  auto answer = take(Kind::OpenFile, request.title);
  if (!answer) return std::nullopt;
  return std::move(answer->file);
}

std::optional<FileDialogAnswer> ScriptedPrompter::askSaveFile(const FileDialogRequest& request) {
  records_.push_back({Kind::SaveFile, request.title, request.title, MessageIcon::None, request});
  auto answer = take(Kind::SaveFile, request.title);
  if (!answer) return std::nullopt;
  return std::move(answer->file);
}

std::vector<ScriptedPrompter::Record> ScriptedPrompter::recordsOf(Kind kind) const {
  std::vector<Record> out;
  for (const auto& r : records_) {
    if (r.kind == kind) out.push_back(r);
  }
  return out;
}

}  // namespace orvane
