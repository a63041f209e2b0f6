/*
 * Shows one nuclide from the shared database: three fixed list lines, a status box with a
 * "Nuclide" button, and a grid of its lines. Both activation and the Nuclide command go through
 * lookUpSelected. It reads the selected name and the database from the host and asks
 * NuclideLookupState for a result, which may be empty; the window is then left unchanged.
 * showLookup fills the list, status and grid, passes the found lines to the host for the plot, and
 * raises message boxes through the host's prompter. unservedName_ stops the no-database message
 * from being repeated each time the box's closing reactivates the window.
 */
#include "nuclides/ui/nuclide_data_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "common/nuclide_name.h"
#include "gui/busy_cursor.h"
#include "gui/painter_surface.h"
#include "nuclides/energy_search.h"
#include "nuclides/ui/nuclide_browser_host.h"
#include "nuclides/ui/nuclide_grid_model.h"

namespace orvane::nuclides::ui {
namespace {

constexpr const char* kGridFormat = "> |>Energy   |>Int.(%)   |<Rad#/dMode/Def ";
constexpr const char* kPrompt = "Input Nuclide (ex.Eu-152m)";
constexpr const char* kTitle = "Nuclide";
constexpr const char* kErrorTitle = "ERROR";
constexpr int kTextColour = 15;
constexpr int kErrorColour = 12;

QString qt(const std::string& text) {
  return gui::qtText(text);
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  // Only spaces and tabs are trimmed, at both ends; text that is all blanks gives an empty string.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

NuclideDataWindow::NuclideDataWindow(NuclideBrowserHost& host, QWidget* parent)
    : QWidget(parent, Qt::Window), host_(host) {
  setWindowTitle(QStringLiteral("Lumeck - NuclData"));
  list_ = new QListWidget;
  list_->setFont(gui::fixedPitchFont(10));
  // showLookup writes items 0 to 2, so exactly these three items must exist. The height fits three
  // rows plus 16 pixels.
  for (const char* line : {"Nuclide    : ", "Half Life  : ", "Decay Mode : "})
    list_->addItem(QString::fromLatin1(line));
  list_->setFixedHeight(QFontMetrics(list_->font()).height() * 3 + 16);
  status_ = new QLineEdit(QStringLiteral("Update:"));
  status_->setReadOnly(true);
  status_->setFocusPolicy(Qt::NoFocus);
  nuclideButton_ = new QPushButton(QStringLiteral("Nuclide"));
  nuclideButton_->setAutoDefault(false);
  connect(nuclideButton_, &QPushButton::clicked, this, &NuclideDataWindow::nuclideCommand);

  model_ = new NuclideGridModel(QString::fromLatin1(kGridFormat), this);
  grid_ = new QTableView;
  grid_->setModel(model_);
  grid_->setFont(gui::fixedPitchFont(9));
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setWordWrap(false);
  grid_->verticalHeader()->setDefaultSectionSize(QFontMetrics(grid_->font()).height() + 4);
  grid_->verticalHeader()->setFixedWidth(12);
  grid_->horizontalHeader()->setStretchLastSection(true);
  const QFontMetrics metrics(grid_->font());
  grid_->setColumnWidth(0, metrics.horizontalAdvance(QStringLiteral("00000000.00")) + 10);
  grid_->setColumnWidth(1, metrics.horizontalAdvance(QStringLiteral("0000.000")) + 10);
  grid_->installEventFilter(this);

  auto* top = new QHBoxLayout;
  top->addWidget(status_, 1);
  top->addWidget(nuclideButton_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(list_);
  layout->addLayout(top);
  layout->addWidget(grid_, 1);
  resize(440, 460);
}

void NuclideDataWindow::lookUpSelected() {
  const std::string name = host_.selectedNuclide();
  NuclideDatabase* db = host_.nuclideDatabase();
  if (db == nullptr) {
    // Said once per name: the box's closing activates this window again, which must not ask again.
    if (name.size() < 7 || name == unservedName_) return;
    unservedName_ = name;
    host_.prompter().showMessage(kNoDatabaseError, kErrorTitle, MessageIcon::Critical);
    return;
  }
  // With a database present, the memory is cleared, so losing the database again brings the
  // message back for the same name.
  unservedName_.clear();
  std::optional<NuclideLookup> found;
  {
    gui::BusyCursor busy;
    found = state_.lookup(*db, name);
  }
  if (found) showLookup(*found);
}

void NuclideDataWindow::showLookup(const NuclideLookup& lookup) {
  const auto lines = lookup.listLines();
  // listLines gives at least three texts, one per fixed list item.
  for (int i = 0; i < 3; ++i) list_->item(i)->setText(qt(lines[static_cast<std::size_t>(i)]));
  status_->setText(qt(lookup.status()));
  grid_->clearSpans();
  std::vector<std::vector<GridCell>> rows;
  if (!lookup.error.empty()) {
    // The database failed: an error, never "does not exist". The name stays remembered, so that the activation
    // after the message box does not ask again; "Nuclide" or another database tries again.
    rows.push_back({GridCell{qt(lookup.error), kErrorColour}});
    model_->setRows(std::move(rows));
    grid_->setSpan(0, 0, 1, model_->columnCount());
    // An empty set clears the plot's colouring of the previous nuclide.
    host_.nuclideLinesFound({});
    host_.prompter().showMessage(lookup.error, kErrorTitle, MessageIcon::Critical);
    return;
  }
  if (!lookup.message.empty()) {
    // No lines of the last nuclide stay under the name of this one.
    model_->setRows({});
    host_.nuclideLinesFound({});
    host_.prompter().showMessage(lookup.message, kErrorTitle, MessageIcon::Warning);
    return;
  }
  // A no-data result shows a single text row, but lookup.lines is still passed on at the end.
  if (lookup.noData) {
    rows.push_back({GridCell{QStringLiteral("No data"), kTextColour}});
  } else {
    rows.reserve(lookup.lines.size());
    for (const LookupLine& l : lookup.lines) {
      rows.push_back(
          {{qt(l.energy), kTextColour}, {qt(l.probability), l.probabilityColour}, {qt(l.definition), kTextColour}});
    }
  }
  model_->setRows(std::move(rows));
  // Puts the current cell on the first row's definition column.
  grid_->setCurrentIndex(model_->index(0, 2));
  host_.nuclideLinesFound(lookup.lines);
}

void NuclideDataWindow::nuclideCommand() {
  // A cancelled prompt gives no answer; that case and a blank answer both return quietly.
  const auto answer = host_.prompter().askText(kPrompt, kTitle, "");
  if (!answer || trimmed(*answer).empty()) return;
  // The trimmed text is turned into its canonical name; text that cannot be a name is reported
  // with the trimmed text as it was typed.
  const auto name = canonicalNuclideName(trimmed(*answer));
  if (!name) {
    host_.prompter().showMessage("\"" + trimmed(*answer) + "\" is not a nuclide name (ex.Eu-152m).", kTitle,
                                 MessageIcon::Warning);
    return;
  }
  host_.setSelectedNuclide(*name);
  state_.forget();  // a name typed again is looked up again
  // A typed name shows the no-database message again even if the same name was refused before.
  unservedName_.clear();
  lookUpSelected();
}

bool NuclideDataWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Here N/F11 brings the energy list forward, the opposite of the energy window, where these
    // keys open this one.
    if (key == Qt::Key_N || key == Qt::Key_F11) {
      host_.showEnergyList();
      return true;
    }
    if (key == Qt::Key_X || key == Qt::Key_F10) {
      host_.showMainWindow();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void NuclideDataWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) lookUpSelected();
}

void NuclideDataWindow::closeEvent(QCloseEvent* event) {
  // Unlike the energy list, closing this window leaves the shared database connection open.
  emit closing();
  QWidget::closeEvent(event);
}

}  // namespace orvane::nuclides::ui
