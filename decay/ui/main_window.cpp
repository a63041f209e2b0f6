/*
 * Builds the morvel main window, a File menu and four tabs, and keeps every value in MorvelState.
 * Before a command or a tab change, readFields copies the entry widgets into the state's fields.
 * After the state changes them, showFields writes them back, and refreshViews redraws the status
 * line, both grids, the plot and, on its tab, the report. Selecting the PLOT tab runs the state's
 * set-up and fit under a busy cursor and then emits plotShown. The window's place is loaded from
 * the settings at construction and stored back at Exit or close.
 */
#include "decay/ui/main_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "decay/ui/data_set_dialog.h"
#include "decay/ui/grid_view.h"
#include "decay/ui/plot_widget.h"
#include "gui/busy_cursor.h"
#include "gui/painter_surface.h"
#include "gui/window_placement.h"

#ifndef MORVEL_REVISION
// With no revision defined by the build, the caption reads "Rev:1".
#define MORVEL_REVISION 1
#endif

namespace orvane::decay::ui {
namespace {

// Used when no stored place exists or it cannot be applied; it is then shrunk to fit the screen.
constexpr int kDefaultWidth = 1100;
constexpr int kDefaultHeight = 720;

// Makes a line edit owned by parent, with an object name that tests and lookups use and a capped
// width.
QLineEdit* field(const char* objectName, int width, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromUtf8(objectName));
  edit->setMaximumWidth(width);
  return edit;
}

QString q(const std::string& s) {
  return QString::fromStdString(s);
}

// Sets the checked button of a group, or none (an exclusive group cannot be emptied while it is exclusive).
void checkButton(QButtonGroup* group, int id) {
  // Button ids are 1..5, so id 0 matches none and leaves every button unchecked.
  group->setExclusive(false);
  for (QAbstractButton* b : group->buttons()) b->setChecked(group->id(b) == id);
  group->setExclusive(true);
}

}  // namespace

QString windowCaption() {
  return QStringLiteral("Morvel Ver:1.1, Rev:%1").arg(MORVEL_REVISION);
}

MainWindow::MainWindow(Prompter& prompter, std::string systemDir, QWidget* parent)
    : QMainWindow(parent), prompter_(prompter), state_(prompter, std::move(systemDir)) {
  setObjectName(QStringLiteral("morvelMainWindow"));
  setWindowTitle(windowCaption());
  // The settings must be loaded before the stored window place is read below and before any dialog
  // uses them.
  state_.loadSettings();

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("tabs"));
  // The tabs are added in the order of the Tab enum, whose values are used as indexes.
  tabs_->addTab(buildPlotTab(), QStringLiteral("PLOT"));
  tabs_->addTab(buildOptionTab(), QStringLiteral("Cal Option"));
  tabs_->addTab(buildDataTab(), QStringLiteral(" Raw and Fit data"));
  report_ = new QPlainTextEdit(this);
  report_->setObjectName(QStringLiteral("reportView"));
  report_->setReadOnly(true);
  report_->setLineWrapMode(QPlainTextEdit::NoWrap);
  report_->setFont(gui::fixedPitchFont(9.0));
  tabs_->addTab(report_, QStringLiteral("Report (text)"));
  setCentralWidget(tabs_);
  // This is connected only after every tab exists, so the currentChanged from adding the first tab
  // never reaches tabChanged, whose readFields needs every field widget.
  connect(tabs_, &QTabWidget::currentChanged, this, &MainWindow::tabChanged);
  buildMenu();

  // Start-up: empty fields, the decay types unmarked with "Growth-Decay" out of reach, the grid headers.
  showFields();
  // Refreshing at start-up gives the grids their headers before any data is loaded.
  refreshViews();

  const WindowSlot& slot = state_.settings().windows[kMainWindowRow];
  // A stored height of 0 means no saved place. Otherwise the default is bounded by the available
  // screen less 16×40: with 1366×728 available, the limit is 1350×688, so the window becomes
  // 1100×688.
  if (slot.height == 0 || !gui::placeWindow(*this, gui::TwipsRect{slot.top, slot.left, slot.height, slot.width})) {
    QSize size(kDefaultWidth, kDefaultHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      size = size.boundedTo(screen->availableGeometry().size() - QSize(16, 40));
    }
    resize(size);
  }
}

void MainWindow::buildMenu() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  QMenu* open = file->addMenu(QStringLiteral("Open File..."));
  open->setObjectName(QStringLiteral("openMenu"));
  QAction* res = open->addAction(QStringLiteral("res"), this, &MainWindow::openReportsCommand);
  res->setObjectName(QStringLiteral("openReportsAction"));
  QAction* xls = open->addAction(QStringLiteral("xls"), this, &MainWindow::openWorkbookCommand);
  xls->setObjectName(QStringLiteral("openWorkbookAction"));
  QAction* save = file->addAction(QStringLiteral("Save dcy"), this, &MainWindow::saveDecayFileCommand);
  save->setObjectName(QStringLiteral("saveAction"));
  // The action is created with an object name so it can be found by name.
  QAction* print = file->addAction(QStringLiteral("Print"));
  print->setObjectName(QStringLiteral("printAction"));
  file->addSeparator();
  QAction* exit = file->addAction(QStringLiteral("Exit"), this, &MainWindow::exitCommand);
  exit->setObjectName(QStringLiteral("exitAction"));
  menuBar()->addMenu(QStringLiteral("Cal"));
  menuBar()->addMenu(QStringLiteral("Option"));
}

QWidget* MainWindow::buildPlotTab() {
  auto* page = new QWidget(this);
  // The provider reads the state at every paint, so the plot always shows the current fit. The
  // widget belongs to the window, so the captured this outlives it.
  plot_ = new PlotWidget([this] { return state_.plot(); }, page);
  status_ = new QLabel(page);
  status_->setObjectName(QStringLiteral("statusLine"));
  status_->setFrameShape(QFrame::StyledPanel);
  // The 8 extra pixels keep the empty status line from collapsing.
  status_->setMinimumHeight(status_->fontMetrics().height() + 8);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(plot_, 1);
  layout->addWidget(status_);
  return page;
}

QWidget* MainWindow::buildOptionTab() {
  auto* page = new QWidget(this);

  auto* pk = new QGroupBox(QStringLiteral("PK data"), page);
  energy_ = field("pkEnergy", 120, pk);
  delta_ = field("deltaE", 120, pk);
  auto* pkLayout = new QGridLayout(pk);
  pkLayout->addWidget(new QLabel(QStringLiteral("Pk energy"), pk), 0, 0);
  pkLayout->addWidget(energy_, 0, 1);
  pkLayout->addWidget(new QLabel(QStringLiteral("keV"), pk), 0, 2);
  pkLayout->addWidget(new QLabel(QStringLiteral("delta E"), pk), 1, 0);
  pkLayout->addWidget(delta_, 1, 1);
  pkLayout->addWidget(new QLabel(QStringLiteral("keV"), pk), 1, 2);

  auto* bomb = new QGroupBox(QStringLiteral("Bomb data"), page);
  eob_ = field("eob", 170, bomb);
  eob_->setPlaceholderText(QStringLiteral("YYYYMMDDhhmmss"));
  auto* bombLayout = new QVBoxLayout(bomb);
  bombLayout->addWidget(new QLabel(QStringLiteral("EOB data/time"), bomb));
  bombLayout->addWidget(eob_);
  bombLayout->addWidget(new QLabel(QStringLiteral("YYYYMMDDhhmmss"), bomb));

  auto* type = new QGroupBox(QStringLiteral("Decay type"), page);
  decay_ = new QRadioButton(QStringLiteral("Decay"), type);
  decay_->setObjectName(QStringLiteral("decayType"));
  growth_ = new QRadioButton(QStringLiteral("Growth-Decay"), type);
  growth_->setObjectName(QStringLiteral("growthDecayType"));
  growth_->setEnabled(false);
  auto* typeLayout = new QVBoxLayout(type);
  typeLayout->addWidget(decay_);
  typeLayout->addWidget(growth_);
  // Only turning Decay on has an effect here: it hides the growth box and lets the "Comp #"
  // buttons be used.
  connect(decay_, &QRadioButton::toggled, this, [this](bool on) {
    if (!on) return;
    growthBox_->hide();
    for (QAbstractButton* b : components_->buttons()) b->setEnabled(true);
  });

  auto* comp = new QGroupBox(QStringLiteral("Decay Comp"), page);
  // The ids equal the number on each button, so checkedId() gives the count directly, or -1 when
  // nothing is checked.
  components_ = new QButtonGroup(this);
  unknown_ = new QButtonGroup(this);
  auto* compLayout = new QGridLayout(comp);
  compLayout->addWidget(new QLabel(QStringLiteral("Comp #"), comp), 0, 0);
  compLayout->addWidget(new QLabel(QStringLiteral("Unknown HL Comp #"), comp), 1, 0);
  for (int k = 1; k <= 5; ++k) {
    auto* c = new QRadioButton(QString::number(k), comp);
    c->setObjectName(QStringLiteral("comp%1").arg(k));
    // Both rows start disabled; "Comp #" is enabled by marking Decay, and "Unknown HL Comp #" by
    // choosing a count in chooseComponents.
    c->setEnabled(false);
    components_->addButton(c, k);
    compLayout->addWidget(c, 0, k);
    auto* u = new QRadioButton(QString::number(k), comp);
    u->setObjectName(QStringLiteral("unknown%1").arg(k));
    u->setEnabled(false);
    unknown_->addButton(u, k);
    compLayout->addWidget(u, 1, k);
  }
  // idClicked fires only on a click, not on setChecked, so showFields calls chooseComponents
  // itself.
  connect(components_, &QButtonGroup::idClicked, this, &MainWindow::chooseComponents);
  for (int k = 1; k <= 5; ++k) {
    halfLifeLabels_[static_cast<std::size_t>(k - 1)] = new QLabel(QStringLiteral("comp #%1 HL").arg(k), comp);
    halfLives_[static_cast<std::size_t>(k - 1)] = field(("halfLife" + std::to_string(k)).c_str(), 140, comp);
    // The half-life rows sit in grid rows 2..6, under the two button rows, and each edit spans
    // four button columns.
    compLayout->addWidget(halfLifeLabels_[static_cast<std::size_t>(k - 1)], 1 + k, 0);
    compLayout->addWidget(halfLives_[static_cast<std::size_t>(k - 1)], 1 + k, 1, 1, 4);
  }

  growthBox_ = new QGroupBox(QStringLiteral("Groth-Decay comp"), page);
  auto* growthLayout = new QGridLayout(growthBox_);
  growthLayout->addWidget(new QLabel(QStringLiteral("Parent HL"), growthBox_), 0, 0);
  growthLayout->addWidget(field("parentHalfLife", 140, growthBox_), 0, 1);
  growthLayout->addWidget(new QLabel(QStringLiteral("Daughter HL"), growthBox_), 1, 0);
  growthLayout->addWidget(field("daughterHalfLife", 140, growthBox_), 1, 1);
  growthBox_->hide();

  auto* unit = new QGroupBox(QStringLiteral("Unit of HL"), page);
  auto* unitLayout = new QVBoxLayout(unit);
  for (const char* t : {"s: sec", "m: min", "h: hour", "d: day", "y: year", "HL ex.1 1.23d", "HL ex.2 1.23e4y"}) {
    unitLayout->addWidget(new QLabel(QString::fromUtf8(t), unit));
  }

  auto* eff = new QGroupBox(QStringLiteral("Eff and B.R."), page);
  efficiency_ = field("efficiency", 120, eff);
  branching_ = field("branching", 120, eff);
  auto* effLayout = new QGridLayout(eff);
  effLayout->addWidget(new QLabel(QStringLiteral("Eff(%)"), eff), 0, 0);
  effLayout->addWidget(efficiency_, 0, 1);
  effLayout->addWidget(new QLabel(QStringLiteral("B.R(%)"), eff), 1, 0);
  effLayout->addWidget(branching_, 1, 1);

  auto* left = new QVBoxLayout;
  left->addWidget(pk);
  left->addWidget(bomb);
  left->addWidget(eff);
  left->addStretch(1);
  auto* middle = new QVBoxLayout;
  middle->addWidget(type);
  middle->addWidget(comp);
  middle->addWidget(growthBox_);
  middle->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(unit);
  right->addStretch(1);
  auto* layout = new QHBoxLayout(page);
  layout->addLayout(left);
  layout->addLayout(middle);
  layout->addLayout(right);
  layout->addStretch(1);
  return page;
}

QWidget* MainWindow::buildDataTab() {
  auto* page = new QWidget(this);
  pointsCaption_ = new QLabel(QString::fromUtf8(kPointsCaption), page);
  points_ = new QTableWidget(page);
  points_->setObjectName(QStringLiteral("pointsGrid"));
  auto* resultsCaption = new QLabel(QString::fromUtf8(kResultsCaption), page);
  results_ = new QTableWidget(page);
  results_->setObjectName(QStringLiteral("resultsGrid"));
  // Both grids are read-only and use the fixed-pitch font.
  for (QTableWidget* t : {points_, results_}) {
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setFont(gui::fixedPitchFont(9.0));
  }
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(pointsCaption_);
  layout->addWidget(points_, 3);
  layout->addWidget(resultsCaption);
  // The points grid gets three times the stretch of the results grid.
  layout->addWidget(results_, 1);
  return page;
}

QAbstractButton* MainWindow::componentButton(int k) const {
  // Returns null for any k outside 1..5.
  return components_->button(k);
}
QAbstractButton* MainWindow::unknownButton(int k) const {
  return unknown_->button(k);
}

// For k = 3, half-life fields 1..3 are shown and "Unknown HL Comp #" 1..3 are enabled. The first
// field stays shown even for k = 0, while no unknown button is enabled. The unknown choice is
// always cleared, so no unknown larger than the new count can remain checked.
void MainWindow::chooseComponents(int k) {
  checkButton(components_, k);
  for (int i = 1; i <= 5; ++i) {
    const bool shown = i <= std::max(k, 1);
    halfLives_[static_cast<std::size_t>(i - 1)]->setVisible(shown);
    halfLifeLabels_[static_cast<std::size_t>(i - 1)]->setVisible(shown);
    unknown_->button(i)->setEnabled(i <= k);
  }
  checkButton(unknown_, 0);
}

void MainWindow::readFields() {
  WindowFields& f = state_.fields();
  f.energy = energy_->text().toStdString();
  f.delta = delta_->text().toStdString();
  f.eob = eob_->text().toStdString();
  f.decay = decay_->isChecked();
  // With nothing checked, checkedId() gives -1, which is stored as 0.
  f.components = std::max(components_->checkedId(), 0);
  f.unknown = std::max(unknown_->checkedId(), 0);
  for (std::size_t i = 0; i < 5; ++i) f.halfLives[i] = halfLives_[i]->text().toStdString();
  f.efficiency = efficiency_->text().toStdString();
  f.branching = branching_->text().toStdString();
}

void MainWindow::showFields() {
  const WindowFields& f = state_.fields();
  energy_->setText(q(f.energy));
  delta_->setText(q(f.delta));
  eob_->setText(q(f.eob));
  // This only turns Decay on; a false field leaves the button as it is. Checking it fires toggled,
  // which enables the component buttons.
  if (f.decay && !decay_->isChecked()) decay_->setChecked(true);
  if (f.components > 0) {
    chooseComponents(f.components);
    // The unknown is checked after chooseComponents, because chooseComponents clears it.
    if (f.unknown > 0) checkButton(unknown_, f.unknown);
  } else {
    chooseComponents(0);
  }
  for (std::size_t i = 0; i < 5; ++i) halfLives_[i]->setText(q(f.halfLives[i]));
  efficiency_->setText(q(f.efficiency));
  branching_->setText(q(f.branching));
}

void MainWindow::refreshViews() {
  status_->setText(q(state_.status()));
  showGrid(*points_, state_.pointsGridText());
  showGrid(*results_, state_.resultsGridText());
  plot_->update();
  // The report text is built only while its tab is current; tabChanged calls this on arriving
  // there, so it is filled on entry.
  if (tabs_->currentIndex() == kReportTab) {
    QStringList lines;
    for (const auto& line : state_.reportText()) lines << q(line);
    report_->setPlainText(lines.join(QLatin1Char('\n')));
  }
}

void MainWindow::tabChanged(int index) {
  // The state must see the current entries before the fit or any view uses them.
  readFields();
  if (index == kPlotTab) {
    {
      // The busy cursor is scoped, so it is restored before the views are redrawn and plotShown is
      // emitted.
      gui::BusyCursor busy;
      state_.plotTabSelected();
    }
    refreshViews();
    emit plotShown();
    return;
  }
  refreshViews();
}

void MainWindow::takeDataSet(DataSet set) {
  // Entries typed before the data set arrives are kept. The state may then change fields, such as
  // the EOB, so they are shown again.
  readFields();
  state_.takeDataSet(std::move(set));
  showFields();
  refreshViews();
}

void MainWindow::openReportsCommand() {
  readFields();
  DataSetDialog dialog(prompter_, state_.settings(), this);
  // A cancelled dialog leaves the data set, fields and views unchanged.
  if (dialog.exec() != QDialog::Accepted) return;
  takeDataSet(dialog.list().takeDataSet());
}

void MainWindow::openWorkbookCommand() {
  readFields();
  state_.openWorkbookCommand();
  showFields();
  refreshViews();
}

void MainWindow::saveDecayFileCommand() {
  state_.saveDecayFileCommand();
}

void MainWindow::rememberPlace() {
  const gui::TwipsRect t = gui::windowSlot(*this);
  // The window's geometry is stored, in twips, in the main window's row of the settings.
  state_.settings().windows[kMainWindowRow] = WindowSlot{t.top, t.left, t.height, t.width};
}

void MainWindow::exitCommand() {
  // The flag is set before close() so closeEvent does not store the place and save the settings a
  // second time.
  exiting_ = true;
  rememberPlace();
  state_.saveSettings();
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Closing the window keeps the folders and window places as "Exit" does.
  if (!exiting_) {
    rememberPlace();
    state_.saveSettings();
  }
  event->accept();
}

}  // namespace orvane::decay::ui
