#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orvane::gui {
class FolderFileLists;
}

namespace orvane::viewer::ui {

// The directory window: the drive and folder lists and a text field with the chosen folder's full path. Choosing a
// folder puts its path into the field; OK accepts the field's text.
class DirectoryDialog : public QDialog {
  Q_OBJECT

 public:
  DirectoryDialog(const QString& caption, const QString& label, const QString& startFolder, QWidget* parent = nullptr);

  QString text() const;
  QLineEdit* textField() const { return text_; }
  gui::FolderFileLists* lists() const { return lists_; }
  QPushButton* okButton() const { return ok_; }

 private:
  gui::FolderFileLists* lists_;
  QLineEdit* text_;
  QPushButton* ok_;
};

}  // namespace orvane::viewer::ui
