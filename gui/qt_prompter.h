#pragma once

#include <QString>
#include <QStringList>

#include "common/prompter.h"

class QWidget;

namespace orvane::gui {

// The prompter on Qt's dialogs: message boxes with the given titles and icons, input boxes, file dialogs with the
// suite's filter strings. CR LF in a text shows as a line break.
class QtPrompter : public Prompter {
 public:
  explicit QtPrompter(QWidget* parent) : parent_(parent) {}
  // The window the dialogs belong to (centred over it, modal to it); a window made after its prompter sets it here.
  void setParentWidget(QWidget* parent) { parent_ = parent; }

  void showMessage(const std::string& text, const std::string& title, MessageIcon icon) override;
  bool askYesNo(const std::string& text, const std::string& title, MessageIcon icon) override;
  bool askOkCancel(const std::string& text, const std::string& title, MessageIcon icon) override;
  std::optional<std::string> askText(const std::string& prompt, const std::string& title,
                                     const std::string& initialText) override;
  std::optional<FileDialogAnswer> askOpenFile(const FileDialogRequest& request) override;
  std::optional<FileDialogAnswer> askSaveFile(const FileDialogRequest& request) override;

 private:
  QWidget* parent_;
};

// Qt's name filters for a filter string: "Win Oxford (asc)|*.asc|All File|*.*" gives
// "Win Oxford (asc) (*.asc)" and "All File (*.*)". A caption that already ends in its pattern in brackets
// ("option parm file(*.opa)") is kept as it is.
QStringList qtNameFilters(const std::string& filter);

// Text for a Qt label or dialog: CR LF and lone CR become line feeds.
QString displayText(const std::string& text);

}  // namespace orvane::gui
