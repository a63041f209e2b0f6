/*
 * Lets the user pick a folder through the shared folder and file lists. Only .mdb files are
 * listed, and they cannot be selected, so the folder is all that counts. The text field follows
 * each folder change but can also be typed into, and text() returns it trimmed.
 */
#include "viewer/ui/directory_dialog.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/folder_file_lists.h"

namespace orvane::viewer::ui {

DirectoryDialog::DirectoryDialog(const QString& caption, const QString& label, const QString& startFolder,
                                 QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(caption);
  lists_ = new gui::FolderFileLists;
  lists_->setNamePatterns({QStringLiteral("*.mdb")});
  lists_->setFileSelectionMode(QAbstractItemView::NoSelection);
  text_ = new QLineEdit;
  // An empty start folder means the current directory; if the lists refuse the start folder, they
  // fall back to the current directory.
  const QString start = startFolder.isEmpty() ? QDir::currentPath() : startFolder;
  if (!lists_->setFolder(start)) lists_->setFolder(QDir::currentPath());
  text_->setText(start);
  connect(lists_, &gui::FolderFileLists::folderChanged, text_, &QLineEdit::setText);

  ok_ = new QPushButton(QStringLiteral("OK"));
  auto* cancel = new QPushButton(QStringLiteral("CANCEL"));
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lists_, 1);
  layout->addWidget(new QLabel(label));
  layout->addWidget(text_);
  layout->addLayout(buttons);
  resize(560, 480);
}

QString DirectoryDialog::text() const {
  return text_->text().trimmed();
}

}  // namespace orvane::viewer::ui
