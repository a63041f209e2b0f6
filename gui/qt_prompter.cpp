/*
 * Implements the Prompter interface on Qt's modal dialogs. Each message-box method goes through
 * ask(), which builds a QMessageBox over parent_ and returns the button that closed it. The open
 * and save methods share fileDialog(), which differs only in accept mode and file mode. Text
 * passes through displayText(), so CR LF and lone CR both become line feeds. Filter strings pass
 * through qtNameFilters(), so a request's 1-based filter index maps onto Qt's list of name
 * filters.
 */
#include "gui/qt_prompter.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace orvane::gui {
namespace {

// Maps the prompter's icon to Qt's; None and any value not listed fall through to NoIcon.
QMessageBox::Icon qtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Warning:
      return QMessageBox::Warning;
    case MessageIcon::Critical:
      return QMessageBox::Critical;
    case MessageIcon::Question:
      return QMessageBox::Question;
    case MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// Runs a modal box and returns exec()'s result, the standard button that closed it; the callers
// compare that with one button, so any other result reads as no.
int ask(QWidget* parent, const std::string& text, const std::string& title, MessageIcon icon,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
  QMessageBox box(qtIcon(icon), QString::fromStdString(title), displayText(text), buttons, parent);
  // The default button is the one Enter presses: Yes or Ok in the callers here.
  box.setDefaultButton(defaultButton);
  return box.exec();
}

// Shared body of the open and save dialogs. The request's filterIndex is 1-based, and 0, a
// negative value or one beyond the filter count leaves Qt's own choice. The answer's filterIndex
// is also 1-based: choosing the second of "A (*.a)" and "B (*.b)" gives 2.
std::optional<FileDialogAnswer> fileDialog(QWidget* parent, const FileDialogRequest& request, bool save) {
  QFileDialog dialog(parent, QString::fromStdString(request.title), QString::fromStdString(request.folder));
  const QStringList filters = qtNameFilters(request.filter);
  dialog.setNameFilters(filters);
  if (request.filterIndex >= 1 && request.filterIndex <= filters.size()) {
    dialog.selectNameFilter(filters[request.filterIndex - 1]);
  }
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Opening accepts only an existing file, while saving allows a new name.
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // A suggested name is applied only when saving.
  if (save && !request.suggestedName.empty()) dialog.selectFile(QString::fromStdString(request.suggestedName));
  // Cancel, or an accept with no file, gives nullopt; only the first selected file is returned.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  FileDialogAnswer answer;
  answer.path = dialog.selectedFiles().front().toStdString();
  answer.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  // indexOf gives -1 when the selected filter is not in the list, which the +1 turns into 0; that
  // is raised to 1, the first filter.
  if (answer.filterIndex < 1) answer.filterIndex = 1;
  return answer;
}

}  // namespace

QString displayText(const std::string& text) {
  QString s = QString::fromStdString(text);
  // CR LF must be replaced before lone CR, or each CR LF would become two line feeds.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

// Each caption|pattern entry becomes "caption (pattern)". Semicolons in a pattern become spaces,
// Qt's separator between patterns, so "*.asc;*.txt" becomes "*.asc *.txt".
QStringList qtNameFilters(const std::string& filter) {
  QStringList out;
  for (const FileFilterEntry& e : splitFileFilter(filter)) {
    const QString caption = QString::fromStdString(e.caption);
    const QString pattern = QString::fromStdString(e.pattern).replace(QLatin1Char(';'), QLatin1Char(' '));
    if (caption.endsWith(QStringLiteral("(") + pattern + QStringLiteral(")"))) {
      out << caption;
    } else {
      out << caption + QStringLiteral(" (") + pattern + QStringLiteral(")");
    }
  }
  // A filter string that yields no entries still gives one filter matching every file, so the
  // dialog's filter list is never empty.
  if (out.isEmpty()) out << QStringLiteral("All files (*)");
  return out;
}

void QtPrompter::showMessage(const std::string& text, const std::string& title, MessageIcon icon) {
  ask(parent_, text, title, icon, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtPrompter::askYesNo(const std::string& text, const std::string& title, MessageIcon icon) {
  return ask(parent_, text, title, icon, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

bool QtPrompter::askOkCancel(const std::string& text, const std::string& title, MessageIcon icon) {
  return ask(parent_, text, title, icon, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) == QMessageBox::Ok;
}

// ok stays false when the dialog is cancelled, which gives nullopt; an accepted empty field gives
// an empty string.
std::optional<std::string> QtPrompter::askText(const std::string& prompt, const std::string& title,
                                               const std::string& initialText) {
  bool ok = false;
  const QString text = QInputDialog::getText(parent_, QString::fromStdString(title), displayText(prompt),
                                             QLineEdit::Normal, QString::fromStdString(initialText), &ok);
  if (!ok) return std::nullopt;
  return text.toStdString();
}

std::optional<FileDialogAnswer> QtPrompter::askOpenFile(const FileDialogRequest& request) {
  return fileDialog(parent_, request, false);
}

std::optional<FileDialogAnswer> QtPrompter::askSaveFile(const FileDialogRequest& request) {
  return fileDialog(parent_, request, true);
}

}  // namespace orvane::gui
