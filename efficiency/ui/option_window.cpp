/*
 * Edits the settings a caller passes in, in a dialog with three tabs: standard-source labels,
 * standard nuclides, and the numeric and folder settings. Labels and nuclides are changed at once
 * through settings_.sources, each refusal shown through the prompter, and the grid, list and
 * choice box are then refilled or updated to match. The three Setting boxes reach the settings
 * only through takeSettings, which runs on every tab change and again in done, so their text is
 * kept however the dialog is closed. done also stores the dialog's place for its next opening.
 */
#include "efficiency/ui/option_window.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "common/number_parse.h"
#include "gui/busy_cursor.h"
#include "gui/painter_surface.h"
#include "gui/window_placement.h"

namespace orvane::efficiency::ui {
namespace {

QString q(const std::string& text) {
  return QString::fromStdString(text);
}

std::string s(const QString& text) {
  return text.toStdString();
}

}  // namespace

OptionWindow::OptionWindow(SelkinSettings& settings, std::function<nuclides::NuclideDatabase&()> database,
                           Prompter& prompter, QWidget* parent)
    : QDialog(parent), settings_(settings), database_(std::move(database)), prompter_(prompter) {
  setWindowTitle(QStringLiteral("Option"));
  tabs_ = new QTabWidget(this);
  tabs_->addTab(buildLabelPage(), QStringLiteral("Std Source Label"));
  tabs_->addTab(buildNuclidePage(), QStringLiteral("Std Nuclide"));
  tabs_->addTab(buildSettingPage(), QStringLiteral("Setting"));
  // Each tab change copies the Setting boxes into the settings.
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { takeSettings(); });

  auto* close = new QPushButton(QStringLiteral("Close"), this);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addLayout(bottom);

  fillLabelGrid();
  fillNuclides();
  toleranceBox_->setText(q(floatText(settings_.tolerance)));
  cutoffBox_->setText(q(floatText(settings_.cutoff)));
  directoryBox_->setText(q(settings_.databaseDir));
  resize(780, 520);
  // Without a saved place (width 0) the dialog keeps the 780×520 size set above.
  if (settings_.windows[kOptionWindowSlot].width != 0) gui::placeWindow(*this, settings_.windows[kOptionWindowSlot]);
}

QWidget* OptionWindow::buildLabelPage() {
  auto* page = new QWidget;
  // Cells cannot be edited, and rows are selected in one contiguous block, which is what
  // deleteLabels reads.
  labelGrid_ = new QTableWidget(0, 5, page);
  labelGrid_->setHorizontalHeaderLabels({QStringLiteral("Label"), QStringLiteral("Nuclide"),
                                         QStringLiteral("Calib Date"), QStringLiteral("Bq"),
                                         QStringLiteral("Bq(Error)")});
  labelGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  labelGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  labelGrid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  labelGrid_->setFont(gui::fixedPitchFont(9.0));
  labelGrid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int c = 1; c < 5; ++c) labelGrid_->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);

  labelBox_ = new QLineEdit(page);
  labelBox_->setMaxLength(static_cast<int>(kLabelWidth));
  nuclideChoice_ = new QComboBox(page);
  dateBox_ = new QLineEdit(page);
  dateBox_->setPlaceholderText(QStringLiteral("YYYYMMDDHHMM"));
  activityBox_ = new QLineEdit(page);
  errorBox_ = new QLineEdit(page);
  auto* add = new QPushButton(QStringLiteral("Add"), page);
  auto* remove = new QPushButton(QStringLiteral("Delete"), page);
  connect(add, &QPushButton::clicked, this, &OptionWindow::addLabel);
  connect(remove, &QPushButton::clicked, this, &OptionWindow::deleteLabels);

  auto* boxes = new QGridLayout;
  const QString captions[] = {QStringLiteral("Label (max24)"), QStringLiteral("Std Nucl"),
                              QStringLiteral("Calib Date (YYYYMMDDHHMM)"), QStringLiteral("Bq"),
                              QStringLiteral("Bq(Error)")};
  // Fields line up with captions by index: caption in row 0 and box in row 1 of the same column.
  QWidget* fields[] = {labelBox_, nuclideChoice_, dateBox_, activityBox_, errorBox_};
  for (int c = 0; c < 5; ++c) {
    boxes->addWidget(new QLabel(captions[c], page), 0, c);
    boxes->addWidget(fields[c], 1, c);
  }
  boxes->setColumnStretch(0, 3);
  boxes->setColumnStretch(2, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(add);
  buttons->addWidget(remove);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(labelGrid_);
  layout->addLayout(boxes);
  layout->addLayout(buttons);
  return page;
}

QWidget* OptionWindow::buildNuclidePage() {
  auto* page = new QWidget;
  nuclideList_ = new QListWidget(page);
  nuclideList_->setFont(gui::fixedPitchFont(10.0));
  elementBox_ = new QLineEdit(page);
  // The element takes two letters and the mass up to five characters, as in "60m" or "137".
  elementBox_->setMaxLength(2);
  massBox_ = new QLineEdit(page);
  massBox_->setMaxLength(5);
  auto* add = new QPushButton(QStringLiteral("Add"), page);
  auto* remove = new QPushButton(QStringLiteral("Delete"), page);
  connect(add, &QPushButton::clicked, this, &OptionWindow::addNuclide);
  connect(remove, &QPushButton::clicked, this, &OptionWindow::deleteNuclide);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Element (ex. Co)"), elementBox_);
  form->addRow(QStringLiteral("Mass (ex. 60, 60g, 60m)"), massBox_);
  auto* right = new QVBoxLayout;
  right->addLayout(form);
  right->addWidget(add);
  right->addWidget(remove);
  right->addStretch();
  auto* layout = new QHBoxLayout(page);
  layout->addWidget(nuclideList_, 1);
  layout->addLayout(right, 1);
  return page;
}

QWidget* OptionWindow::buildSettingPage() {
  auto* page = new QWidget;
  toleranceBox_ = new QLineEdit(page);
  cutoffBox_ = new QLineEdit(page);
  directoryBox_ = new QLineEdit(page);
  auto* form = new QFormLayout(page);
  form->addRow(QStringLiteral("Tolerance Energy (keV)"), toleranceBox_);
  form->addRow(QStringLiteral("Cutoff Branching Ratio (%)"), cutoffBox_);
  form->addRow(QStringLiteral("Full Path of isodex.mdb (ex. drv:\\xxxx)"), directoryBox_);
  return page;
}

void OptionWindow::fillLabelGrid() {
  const auto& labels = settings_.sources.labels();
  labelGrid_->setRowCount(static_cast<int>(labels.size()));
  for (int r = 0; r < static_cast<int>(labels.size()); ++r) {
    const SourceLabel& l = labels[static_cast<std::size_t>(r)];
    const std::string cells[] = {l.label, l.nuclide, l.date, l.activity, l.activityError};
    // Cells show the stored fields with their padding trimmed.
    for (int c = 0; c < 5; ++c) labelGrid_->setItem(r, c, new QTableWidgetItem(q(trimmedText(cells[c]))));
  }
}

void OptionWindow::fillNuclides() {
  nuclideList_->clear();
  nuclideChoice_->clear();
  for (const auto& name : settings_.sources.nuclides()) {
    nuclideList_->addItem(q(name));
    nuclideChoice_->addItem(q(name));
  }
  // No nuclide is chosen after a refill, so the choice's text stays empty until one is picked, and
  // an Add without one is refused.
  nuclideChoice_->setCurrentIndex(-1);
}

void OptionWindow::showNotice(const Notice& notice) {
  prompter_.showMessage(notice.text, notice.title, notice.icon);
}

void OptionWindow::addLabel() {
  LabelInput in{s(labelBox_->text()), s(nuclideChoice_->currentText()), s(dateBox_->text()), s(activityBox_->text()),
                s(errorBox_->text())};
  // On refusal the boxes keep what was typed so it can be corrected; on success every box but the
  // nuclide choice is cleared and the grid is rebuilt from the list.
  if (const auto refusal = settings_.sources.addLabel(in)) {
    showNotice(*refusal);
    return;
  }
  for (QLineEdit* box : {labelBox_, dateBox_, activityBox_, errorBox_}) box->clear();
  fillLabelGrid();
  labelGrid_->scrollToBottom();
}

void OptionWindow::deleteLabels() {
  const auto ranges = labelGrid_->selectedRanges();
  if (ranges.isEmpty()) return;
  // Only the first selected range is used, its 0-based rows turned into the 1-based, inclusive
  // numbers deleteLabels takes: grid rows 1 and 2 delete labels 2 to 3.
  if (settings_.sources.deleteLabels(ranges.first().topRow() + 1, ranges.first().bottomRow() + 1)) fillLabelGrid();
}

void OptionWindow::addNuclide() {
  StandardSources::NuclideAdd result;
  {
    gui::BusyCursor busy;
    result = settings_.sources.addNuclide(database_(), s(elementBox_->text()), s(massBox_->text()));
  }
  // The database is fetched and searched under the busy cursor; the boxes are then set from the
  // result, refused or not, so a refused element shows capitalised and an added nuclide leaves
  // both boxes empty.
  elementBox_->setText(q(result.elementBox));
  massBox_->setText(q(result.massBox));
  if (result.refusal) {
    showNotice(*result.refusal);
    return;
  }
  // A new nuclide goes last, so only its name is appended to the list and the choice box instead
  // of refilling them.
  const QString name = q(settings_.sources.nuclides().back());
  nuclideList_->addItem(name);
  nuclideChoice_->addItem(name);
}

void OptionWindow::deleteNuclide() {
  // With no row selected currentRow gives -1, which deleteNuclide refuses, as it does row 0.
  const int row = nuclideList_->currentRow();
  if (!settings_.sources.deleteNuclide(row)) return;
  // The list and the choice box were filled in the same order, so the same row is removed from
  // both.
  delete nuclideList_->takeItem(row);
  nuclideChoice_->removeItem(row);
}

void OptionWindow::takeSettings() {
  // When leadingNumber gives no value, or the value is not finite once narrowed to float (1e39
  // overflows to infinity), the old setting stays.
  const auto tolerance = leadingNumber(s(toleranceBox_->text()));
  if (tolerance && std::isfinite(static_cast<float>(*tolerance))) settings_.tolerance = static_cast<float>(*tolerance);
  const auto cutoff = leadingNumber(s(cutoffBox_->text()));
  if (cutoff && std::isfinite(static_cast<float>(*cutoff))) settings_.cutoff = static_cast<float>(*cutoff);
  settings_.databaseDir = withoutTrailingSlash(trimmedText(s(directoryBox_->text())));
}

void OptionWindow::done(int result) {
  // done runs however the dialog ends, the Close button and Escape alike, so the Setting boxes are
  // taken and the place is stored each time.
  takeSettings();
  settings_.windows[kOptionWindowSlot] = gui::windowSlot(*this);
  QDialog::done(result);
}

}  // namespace orvane::efficiency::ui
