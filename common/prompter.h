#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The icon of a message box.
enum class MessageIcon { None, Information, Warning, Critical, Question };

// A file dialog request. `filter` is in the suite's form: pairs of caption and pattern joined by "|", as
// "option parm file(*.opa)|*.opa" or "Win Oxford (asc)|*.asc|All File|*.*"; `filterIndex` counts from 1.
struct FileDialogRequest {
  std::string title;
  std::string filter;
  int filterIndex = 1;
  std::string folder;         // where the dialog starts; empty: the current folder
  std::string suggestedName;  // save dialogs only
};

// One caption and pattern of a filter string ("Win Oxford (asc)" and "*.asc").
struct FileFilterEntry {
  std::string caption;
  std::string pattern;
};

// Splits a filter string into its entries; a caption without a pattern gets "*".
std::vector<FileFilterEntry> splitFileFilter(std::string_view filter);

// What the person chose in a file dialog.
struct FileDialogAnswer {
  std::string path;
  int filterIndex = 1;  // the filter in force when the dialog closed
};

// Everything the cores ask the person goes through this interface: the windows implement it with real dialogs,
// the command-line tools print or refuse, and tests script it. Texts may hold CR LF line breaks, shown as breaks.
class Prompter {
 public:
  virtual ~Prompter() = default;

  // A message box with an OK button.
  virtual void showMessage(const std::string& text, const std::string& title, MessageIcon icon) = 0;
  // A Yes/No box; true for Yes.
  virtual bool askYesNo(const std::string& text, const std::string& title, MessageIcon icon) = 0;
  // An OK/Cancel box; true for OK.
  virtual bool askOkCancel(const std::string& text, const std::string& title, MessageIcon icon) = 0;
  // An input box; the typed text, or empty when the person cancelled.
  virtual std::optional<std::string> askText(const std::string& prompt, const std::string& title,
                                             const std::string& initialText) = 0;
  // Open and save dialogs; empty when the person cancelled.
  virtual std::optional<FileDialogAnswer> askOpenFile(const FileDialogRequest& request) = 0;
  virtual std::optional<FileDialogAnswer> askSaveFile(const FileDialogRequest& request) = 0;
};

}  // namespace orvane
