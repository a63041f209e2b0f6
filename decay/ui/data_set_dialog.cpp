/*
 * Builds the dialog for choosing a data set. It has a multi-select browser for *.res files, a
 * single-select browser for *.eff files, a read-only table and buttons. Each button hands its work
 * to the DataSetList and then redraws the table from the list's grid, so the table only shows
 * list_ and never holds state of its own. Folders that were used are written back into the
 * settings, and done stores the dialog's geometry in its window-table row on both OK and Cancel.
 */
#include "decay/ui/data_set_dialog.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <set>

#include "decay/ui/grid_view.h"
#include "gui/busy_cursor.h"
#include "gui/folder_file_lists.h"
#include "gui/window_placement.h"

namespace orvane::decay::ui {
namespace {

// Wraps a pair of folder lists in a titled group box; the layout reparents the lists into the box.
QGroupBox* browser(const QString& title, gui::FolderFileLists* lists, QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  auto* layout = new QVBoxLayout(box);
  layout->addWidget(lists);
  return box;
}

}  // namespace

DataSetDialog::DataSetDialog(Prompter& prompter, MorvelSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings), list_(prompter) {
  setObjectName(QStringLiteral("dataSetDialog"));
  setWindowTitle(QString::fromUtf8(kDataSetDialogCaption));

  reports_ = new gui::FolderFileLists(this);
  reports_->setObjectName(QStringLiteral("reportLists"));
  reports_->setNamePatterns({QStringLiteral("*.res")});
  reports_->setFileSelectionMode(QAbstractItemView::ExtendedSelection);
  efficiency_ = new gui::FolderFileLists(this);
  efficiency_->setObjectName(QStringLiteral("efficiencyLists"));
  efficiency_->setNamePatterns({QStringLiteral("*.eff")});
  efficiency_->setFileSelectionMode(QAbstractItemView::SingleSelection);
  const QString home = QDir::homePath();
  // Starts in the saved folder when it is usable, otherwise in home. The || tries home only when
  // the first setFolder returns false.
  reports_->setFolder(usableStartFolder(settings_.reportDir) ? QString::fromStdString(settings_.reportDir) : home) ||
      reports_->setFolder(home);
  efficiency_->setFolder(usableStartFolder(settings_.efficiencyDir) ? QString::fromStdString(settings_.efficiencyDir)
                                                                    : home) ||
      efficiency_->setFolder(home);

  table_ = new QTableWidget(this);
  table_->setObjectName(QStringLiteral("dataSetTable"));
  // Whole rows are selected and nothing can be edited, because refreshTable rewrites every cell
  // from the list.
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);

  auto* ddfButton = new QPushButton(QStringLiteral("Set ddf"), this);
  ddfButton->setObjectName(QStringLiteral("setDdfButton"));
  auto* effButton = new QPushButton(QStringLiteral("Set eff"), this);
  effButton->setObjectName(QStringLiteral("setEffButton"));
  auto* remove = new QPushButton(QStringLiteral("Delete"), this);
  remove->setObjectName(QStringLiteral("deleteButton"));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("okButton"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("cancelButton"));
  // Enter triggers OK, so it also goes through the list's confirm.
  ok->setDefault(true);
  connect(ddfButton, &QPushButton::clicked, this, &DataSetDialog::setDdf);
  connect(effButton, &QPushButton::clicked, this, &DataSetDialog::setEff);
  connect(remove, &QPushButton::clicked, this, &DataSetDialog::deleteRows);
  connect(ok, &QPushButton::clicked, this, &DataSetDialog::okPressed);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // A double-click on a report file adds the current selection, just as the Set ddf button does.
  connect(reports_->fileList(), &QAbstractItemView::doubleClicked, this, [this] { setDdf(); });

  auto* browsers = new QHBoxLayout;
  // The browsers share the width 3 to 2, and below, the browsers and the table share the height 3
  // to 2.
  browsers->addWidget(browser(QStringLiteral("Decay Data File"), reports_, this), 3);
  browsers->addWidget(browser(QStringLiteral("Efficiency File"), efficiency_, this), 2);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {ddfButton, effButton, remove}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(browsers, 3);
  layout->addWidget(table_, 2);
  layout->addLayout(buttons);

  refreshTable();
  const WindowSlot& slot = settings_.windows[kDataSetDialogRow];
  // A height of 0 means no saved place; the first start writes 0,0,0,0. The fixed size is also
  // used when the saved rectangle cannot be applied.
  if (slot.height == 0 || !gui::placeWindow(*this, gui::TwipsRect{slot.top, slot.left, slot.height, slot.width})) {
    resize(980, 640);
  }
}

void DataSetDialog::setDdf() {
  // The names are relative to the browser's folder, so the folder is passed along with them.
  QStringList names = reports_->selectedFileNames();
  if (names.isEmpty()) return;
  std::vector<std::string> files;
  for (const QString& n : names) files.push_back(n.toStdString());
  {
    // The busy cursor lasts only for this block, and it is restored before the settings and the
    // table are updated.
    gui::BusyCursor busy;
    list_.addReports(reports_->folder().toStdString(), files);
  }
  // The report folder is taken from the list, not from the browser.
  settings_.reportDir = list_.reportFolder();
  refreshTable();
}

void DataSetDialog::setEff() {
  const QStringList names = efficiency_->selectedFileNames();
  if (names.isEmpty()) return;
  // Only the first selected name is used, which matches the browser's single selection.
  const std::string path = QDir(efficiency_->folder()).filePath(names.front()).toStdString();
  // The efficiency file is paired with the rows selected in the table, and its folder is saved
  // with a trailing "/" only when pairing succeeds. The table is refreshed either way.
  if (list_.pairEfficiency(path, selectedRows())) {
    settings_.efficiencyDir = efficiency_->folder().toStdString() + "/";
  }
  refreshTable();
}

void DataSetDialog::deleteRows() {
  list_.removeRows(selectedRows());
  refreshTable();
}

void DataSetDialog::okPressed() {
  // When confirm refuses, the dialog stays open with its list as it was.
  if (list_.confirm()) accept();
}

void DataSetDialog::done(int result) {
  // done runs for both accept and reject, so the geometry is saved however the dialog closes.
  const gui::TwipsRect twips = gui::windowSlot(*this);
  settings_.windows[kDataSetDialogRow] = WindowSlot{twips.top, twips.left, twips.height, twips.width};
  QDialog::done(result);
}

std::vector<int> DataSetDialog::selectedRows() const {
  std::set<int> rows;
  // The selection model gives one index per fully selected row. The set removes duplicates and
  // sorts the rows in ascending order.
  for (const QModelIndex& index : table_->selectionModel()->selectedRows()) rows.insert(index.row());
  return {rows.begin(), rows.end()};
}

void DataSetDialog::refreshTable() {
  showGrid(*table_, list_.grid());
}

}  // namespace orvane::decay::ui
