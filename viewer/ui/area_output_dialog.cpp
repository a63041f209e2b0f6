/*
 * Shows the area list for the loaded spectrum as a dialog. buildAreaList fills a multi-select list
 * once, at construction. All three commands then read back from the list widget, so lines removed
 * by Delete drop out of both saving and printing. Save as marks the save-as folder through
 * directory_choice, lets DirectoryDialog fill it, and writes a .pkm file named after the spectrum
 * into that folder; the dialog closes only when that write succeeds. Printer turns the chosen
 * lines into the pages of a PrintDocument and hands them to the print dialog. Buttons are found
 * again by their caption text.
 */
#include "viewer/ui/area_output_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/folder_file_lists.h"
#include "gui/painter_surface.h"
#include "viewer/ui/directory_dialog.h"

namespace orvane::viewer::ui {
namespace {

// Title of the error boxes shown for a failed save or print.
constexpr const char* kProgramTitle = "Lumeck";
// Font size of the printed pages; it also decides how many lines fit on each page.
constexpr double kPrintPoints = 9.0;
constexpr int kPrintColumn = 10;

QString qt(const std::string& text) {
  return gui::qtText(text);
}

}  // namespace

AreaOutputDialog::AreaOutputDialog(ViewerSettings& settings, const LoadedSpectrum& spectrum,
                                   const EnergyCalibration& calibration, Prompter& prompter, QWidget* parent)
    : QDialog(parent), settings_(settings), spectrum_(spectrum), prompter_(prompter) {
  setWindowTitle(QStringLiteral("Lumeck  area Output"));
  auto* heading = new QLabel(qt(areaListHeading()));
  heading->setFont(gui::fixedPitchFont(9));
  list_ = new QListWidget;
  list_->setFont(gui::fixedPitchFont(9));
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Filled only here, so later changes to the area sets do not reach a dialog that is already
  // open.
  for (const AreaListLine& line : buildAreaList(settings_, spectrum_, calibration)) list_->addItem(qt(line.text));
  // Room for the whole line and the heading: 94 characters and the list's frame and scroll bar.
  const int width =
      QFontMetrics(list_->font()).horizontalAdvance(QString(static_cast<int>(kAreaLineWidth), QChar('0')));
  list_->setMinimumWidth(width + 40);
  // Indenting the heading by the list's frame width plus 2 lines its columns up with the items'
  // text.
  heading->setIndent(list_->frameWidth() + 2);

  auto* commands = new QHBoxLayout;
  for (const QString& caption :
       {QStringLiteral("Save as..."), QStringLiteral("Printer"), QStringLiteral("Delete"), QStringLiteral("Cancel")}) {
    auto* b = new QPushButton(caption);
    // Without this, a push button inside a QDialog takes Enter as a click.
    b->setAutoDefault(false);
    commands->addWidget(b);
    buttons_.push_back(b);
  }
  // These captions must match the ones created above, since button() finds the buttons by their
  // text.
  connect(button(QStringLiteral("Save as...")), &QPushButton::clicked, this, &AreaOutputDialog::saveAsCommand);
  connect(button(QStringLiteral("Printer")), &QPushButton::clicked, this, &AreaOutputDialog::printCommand);
  connect(button(QStringLiteral("Delete")), &QPushButton::clicked, this, &AreaOutputDialog::deleteCommand);
  connect(button(QStringLiteral("Cancel")), &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addWidget(list_, 1);
  layout->addLayout(commands);
  resize(width + 70, 420);
}

// Linear search by caption; returns nullptr when no button matches.
QPushButton* AreaOutputDialog::button(const QString& caption) const {
  for (QPushButton* b : buttons_) {
    if (b->text() == caption) return b;
  }
  return nullptr;
}

// Reads the widget rather than the area sets, so deleted lines are gone and the lines keep list
// order, not the order they were selected in.
std::vector<std::string> AreaOutputDialog::chosenLines() const {
  std::vector<std::string> all, selected;
  for (int i = 0; i < list_->count(); ++i) {
    const std::string text = list_->item(i)->text().toStdString();
    all.push_back(text);
    if (list_->item(i)->isSelected()) selected.push_back(text);
  }
  return selected.empty() ? all : selected;
}

void AreaOutputDialog::deleteCommand() {
  // Deleting a QListWidgetItem removes it from its list; the area sets in the settings are left as
  // they are.
  for (QListWidgetItem* item : list_->selectedItems()) delete item;
}

std::string AreaOutputDialog::pkmFileIn(const std::string& folder) const {
  return pkmPath(folder, spectrum_.path);
}

void AreaOutputDialog::saveAsCommand() {
  // Marks the save-as folder so that store() below fills that setting; old is kept so that a
  // cancel can restore it.
  const std::string old = directory_choice::beginSaveAsDir(settings_);
  {
    DirectoryDialog dialog(QStringLiteral("Output file Dir"),
                           QStringLiteral("Save as...") + qt(spectrumBaseName(spectrum_.path)) + QStringLiteral(".pkm"),
                           qt(directory_choice::startFolder(settings_)), this);
    dialog.lists()->setNamePatterns({QStringLiteral("*.pkm")});
    // Both placement hooks are optional and are called only when set.
    if (placeDirectoryWindow) placeDirectoryWindow(dialog);
    if (dialog.exec() == QDialog::Accepted) directory_choice::store(settings_, dialog.text().toStdString());
    if (storeDirectoryWindow) storeDirectoryWindow(dialog);
  }
  // False means no folder was stored, so nothing is written and the dialog stays open.
  if (!directory_choice::finishSaveAsDir(settings_, old)) return;
  const std::string path = pkmFileIn(settings_.saveAsDir);
  const FileStatus saved = savePkmFile(path, spectrum_, chosenLines());
  if (!saved.ok) {
    // The list stays open, so another folder can be chosen.
    prompter_.showMessage("The area list was not saved.\r\n" + saved.message, kProgramTitle, MessageIcon::Critical);
    return;
  }
  accept();
}

gui::PrintDocument AreaOutputDialog::printDocument() const {
  gui::PrintDocument document;
  document.name = QStringLiteral("Lumeck area list");
  // Each printed list carries the current local time.
  const auto lines = areaPrintLines(spectrum_, chosenLines(), localNow());
  for (auto& pageLines : gui::splitIntoPages(lines, gui::linesPerPage(kPrintPoints))) {
    gui::PrintPage page;
    page.fontPoints = kPrintPoints;
    page.textColumn = kPrintColumn;
    page.lines = std::move(pageLines);
    document.pages.push_back(std::move(page));
  }
  return document;
}

void AreaOutputDialog::printCommand() {
  QString error;
  // A false result with an empty error text shows no message.
  if (!gui::printWithDialog(printDocument(), this, &error) && !error.isEmpty()) {
    prompter_.showMessage("The area list was not printed.\r\n" + error.toStdString(), kProgramTitle,
                          MessageIcon::Critical);
  }
}

}  // namespace orvane::viewer::ui
