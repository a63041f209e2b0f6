/*
 * Builds the viewer window: menus, a plot widget and a read-only read-out line over a row of view
 * buttons, all acting on one ViewerSession that is built over the window's own ViewerSettings.
 * start() has to run once after construction; it loads the settings file, resets the session and
 * applies the remembered placement. Menu commands, keys and clicks go to session methods, which
 * return a Redraw value, and apply() turns that value into a cursor-only or a full repaint.
 * Opening a spectrum ends in afterLoad. Placements live only in settings_ until File "Exit" writes
 * them out. The protected virtual hooks are left empty for a derived window to fill.
 */
#include "viewer/ui/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/busy_cursor.h"
#include "gui/painter_surface.h"
#include "gui/window_placement.h"
#include "viewer/ui/calibration_dialog.h"
#include "viewer/ui/data_information_window.h"
#include "viewer/ui/directory_dialog.h"
#include "viewer/ui/plot_output.h"
#include "viewer/ui/plot_widget.h"

namespace orvane::viewer::ui {
namespace {

constexpr const char* kProgramTitle = "Lumeck";

// Converts text to a QString through gui::qtText.
QString qt(const std::string& text) {
  return gui::qtText(text);
}

// TwipsRect and WindowSlot both list top, left, height and width in that order, so the two
// conversions copy the fields straight across.
gui::TwipsRect toTwips(const WindowSlot& slot) {
  return {slot.top, slot.left, slot.height, slot.width};
}

WindowSlot toSlot(const gui::TwipsRect& twips) {
  return {twips.top, twips.left, twips.height, twips.width};
}

}  // namespace

// Members initialise in declaration order: setup_ is moved in before session_ reads its version
// numbers, and settings_ already exists when session_ is built over it. The settings file is not
// read here but in start().
MainWindow::MainWindow(Prompter& prompter, WindowSetup setup, QWidget* parent)
    : QMainWindow(parent),
      prompter_(prompter),
      setup_(std::move(setup)),
      session_(settings_, versionCaption(setup_.versionMajor, setup_.versionMinor, setup_.versionRevision)) {
  setWindowTitle(qt(session_.versionCaption()));
  session_.setSettingsFolder(setup_.settingsDir);
  buildMenus();
  setCentralWidget(buildCentre());
  // The information window is a child of this window. Whenever it closes, its placement is stored
  // in the kDataInformation row.
  dataInformation_ = new DataInformationWindow(this);
  connect(dataInformation_, &DataInformationWindow::closing, this,
          [this] { storePlacement(*dataInformation_, window_row::kDataInformation); });
  // This starting size holds only until start() applies a usable remembered placement.
  resize(1100, 680);
}

MainWindow::~MainWindow() = default;

std::string MainWindow::settingsPath() const {
  return settingsFilePath(setup_.settingsDir);
}

// Each action is also registered in actions_ under its text, so action(text) can find it. A second
// command with the same text would replace the first in the map.
QAction* MainWindow::addCommand(QMenu* menu, const QString& text, void (MainWindow::*slot)()) {
  QAction* a = menu->addAction(text);
  connect(a, &QAction::triggered, this, slot);
  actions_[text] = a;
  return a;
}

void MainWindow::buildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
  addCommand(file, QStringLiteral("Open File..."), &MainWindow::openCommand);
  addCommand(file, QStringLiteral("Data Inform"), &MainWindow::dataInformCommand);
  addCommand(file, QStringLiteral("Save as CSV"), &MainWindow::saveCsvCommand);
  addCommand(file, QStringLiteral("Print"), &MainWindow::printCommand);
  file->addSeparator();
  addCommand(file, QStringLiteral("Exit"), &MainWindow::exitCommand);

  // "Taddix" is a bare menu-bar action with no submenu, so menu("Taddix") returns null. It calls
  // the virtual hook through a lambda, so a derived window's override runs.
  QAction* area = menuBar()->addAction(QStringLiteral("Taddix"));
  connect(area, &QAction::triggered, this, [this] { areaWindowCommand(); });
  actions_[QStringLiteral("Taddix")] = area;

  QMenu* jump = menuBar()->addMenu(QStringLiteral("Jump"));
  addCommand(jump, QStringLiteral("jump_ch"), &MainWindow::jumpChannelCommand);
  addCommand(jump, QStringLiteral("jump_engy"), &MainWindow::jumpEnergyCommand);

  QMenu* option = menuBar()->addMenu(QStringLiteral("Option"));
  addCommand(option, QStringLiteral("Energy Calib"), &MainWindow::energyCalibrationCommand);
  addCommand(option, QStringLiteral("NuclDB Dir"), &MainWindow::nuclideDirectoryCommand);
  QMenu* plotMode = option->addMenu(QStringLiteral("Plot Mode"));
  // The action group makes Line and Dots exclusive, and Line starts checked. Each choice hands the
  // Redraw returned by setPlotMode to apply().
  auto* modes = new QActionGroup(this);
  for (const auto& [text, mode] :
       {std::pair{QStringLiteral("Line"), ViewState::kLine}, std::pair{QStringLiteral("Dots"), ViewState::kDots}}) {
    QAction* a = plotMode->addAction(text);
    a->setCheckable(true);
    a->setChecked(mode == ViewState::kLine);
    modes->addAction(a);
    connect(a, &QAction::triggered, this, [this, m = mode] { apply(session_.setPlotMode(m)); });
    actions_[text] = a;
  }
  addCommand(option, QStringLiteral("NuclROI(ON/OFF)"), &MainWindow::nuclideRoiCommand);

  QMenu* window = menuBar()->addMenu(QStringLiteral("Window"));
  QAction* energyList = window->addAction(QStringLiteral("Open EnergyList"));
  connect(energyList, &QAction::triggered, this, [this] { energyListCommand(); });
  actions_[QStringLiteral("Open EnergyList")] = energyList;
  QAction* nuclideData = window->addAction(QStringLiteral("Open NuclData"));
  connect(nuclideData, &QAction::triggered, this, [this] { nuclideDataCommand(); });
  actions_[QStringLiteral("Open NuclData")] = nuclideData;

  // The hand-set area window and the two nuclide windows are not part of this window: their commands stay disabled
  // here, and the window that serves them (LumeckWindow) enables them.
  for (QAction* a : {area, energyList, nuclideData}) a->setEnabled(false);
}

// Returns null both for an unknown title and for a menu-bar entry that has no submenu.
QMenu* MainWindow::menu(const QString& title) const {
  for (QAction* a : menuBar()->actions()) {
    if (a->text() == title && a->menu()) return a->menu();
  }
  return nullptr;
}

// The plot draws from session_. Its key presses and clicks are routed to keyPressed and
// plotClicked, which turn them into session commands.
QWidget* MainWindow::buildCentre() {
  auto* centre = new QWidget;
  plot_ = new PlotWidget(session_);
  connect(plot_, &PlotWidget::keyPressed, this, &MainWindow::keyPressed);
  connect(plot_, &PlotWidget::clicked, this, &MainWindow::plotClicked);

  commandLine_ = new QLineEdit;
  commandLine_->setReadOnly(true);
  commandLine_->setFocusPolicy(Qt::ClickFocus);
  commandLine_->setFont(gui::fixedPitchFont(10));
  // The read-out is at least 36 fixed-pitch digits wide, so the cursor read-out fits.
  commandLine_->setMinimumWidth(QFontMetrics(commandLine_->font()).horizontalAdvance(QString(36, QChar('0'))));

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(commandLine_, 1);
  const std::pair<QString, ViewCommand> buttons[] = {
      {QStringLiteral("<>"), ViewCommand::Zoom},        {QStringLiteral("><"), ViewCommand::Unzoom},
      {QStringLiteral("Lin/Log"), ViewCommand::LinLog}, {QStringLiteral("Yexp"), ViewCommand::ExponentDown},
      {QStringLiteral("Ycnt"), ViewCommand::Ycnt},      {QStringLiteral("<-"), ViewCommand::StepLeft},
      {QStringLiteral("->"), ViewCommand::StepRight},
  };
  for (const auto& [name, command] : buttons) {
    // "Lin/Log" starts out captioned "Lin". buttons_ is keyed by the table name, not the shown
    // caption, so the button can still be found after showScaleButtons relabels it.
    auto* b = new QPushButton(name == QStringLiteral("Lin/Log") ? QStringLiteral("Lin") : name);
    b->setFocusPolicy(Qt::NoFocus);  // the plot keeps the keyboard
    b->setAutoDefault(false);
    // Narrow buttons, so that a small window keeps its plot.
    b->setFixedWidth(std::max(44, b->fontMetrics().horizontalAdvance(QStringLiteral("Ycnt")) + 20));
    connect(b, &QPushButton::clicked, this, [this, c = command] { viewCommand(c); });
    bottom->addWidget(b);
    buttons_[name] = b;
  }

  auto* layout = new QVBoxLayout(centre);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(plot_, 1);
  layout->addLayout(bottom);
  return centre;
}

// Settings are reset to their defaults before the file is read, so values missing from the file
// keep those start values. Problems reading the file are reported, but start-up continues.
void MainWindow::start() {
  setWindowTitle(qt(session_.versionCaption()));
  settings_ = ViewerSettings{};
  settings_.systemDir = setup_.settingsDir;
  settings_.areaSetCount = 0;
  const SettingsLoad load = loadSettingsFile(settingsPath(), settings_);
  if (!load.problems.empty()) {
    std::string text = "The settings file could not be read completely; the rest keeps its start values.";
    for (const auto& problem : load.problems) text += "\r\n" + problem;
    prompter_.showMessage(text, kProgramTitle, MessageIcon::Warning);
  }
  checkNuclideDatabase(settings_, prompter_);
  session_.reset();
  placeFromRow(*this, window_row::kMain, false);
  commandLine_->clear();
  showScaleButtons();
  redrawAll();
  plot_->setFocus();
}

// If the stored row is not usable, the window keeps its current geometry.
void MainWindow::placeFromRow(QWidget& window, int row, bool anyNonZeroHeight) {
  if (settings_.windows.usable(row, anyNonZeroHeight)) gui::placeWindow(window, toTwips(settings_.windows[row]));
}

// Only settings_ in memory changes here; the file is written only by exitCommand.
void MainWindow::storePlacement(const QWidget& window, int row) {
  settings_.windows[row] = toSlot(gui::windowSlot(window));
}

void MainWindow::redrawAll() {
  showScaleButtons();
  plot_->redrawPlot();
  showReadout();
}

void MainWindow::showReadout() {
  commandLine_->setText(qt(session_.cursorReadout()));
}

// The caption shows the mode the button switches to: "Log" while the scale is linear. Yexp and
// Ycnt are shown only on a linear scale.
void MainWindow::showScaleButtons() {
  const bool linear = !session_.view().logarithmic();
  buttons_.at(QStringLiteral("Lin/Log"))->setText(linear ? QStringLiteral("Log") : QStringLiteral("Lin"));
  buttons_.at(QStringLiteral("Yexp"))->setVisible(linear);
  buttons_.at(QStringLiteral("Ycnt"))->setVisible(linear);
}

// Cursor repaints only the cursor strips and the read-out. Plot redraws everything, including the
// scale buttons.
void MainWindow::apply(Redraw redraw) {
  switch (redraw) {
    case Redraw::None:
      break;
    case Redraw::Cursor:
      plot_->redrawCursor();
      showReadout();
      break;
    case Redraw::Plot:
      redrawAll();
      break;
  }
}

// After LinLog the buttons are updated even when the session asks only for a cursor redraw or
// none. Focus goes back to the plot so the keys keep working.
void MainWindow::viewCommand(ViewCommand command) {
  apply(session_.command(command));
  if (command == ViewCommand::LinLog) showScaleButtons();
  plot_->setFocus();
}

// Runs each time the window becomes active. It recomputes the view, recolours the nuclide lines
// and redraws, so changes made in other windows show up.
void MainWindow::activated() {
  computeView(session_.view(), session_.spectrum().channels());
  session_.colourNuclideLines();
  showScaleButtons();
  redrawAll();
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Only activation triggers this; losing activation does nothing.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) activated();
}

void MainWindow::keyPressed(int key, Qt::KeyboardModifiers modifiers) {
  const bool shift = modifiers & Qt::ShiftModifier;
  switch (key) {
    // Both the '<' and '>' keys and shifted comma and period step between peaks, covering
    // keyboards that report the base key together with Shift. Unshifted comma and period do
    // nothing.
    case Qt::Key_Less:
      viewCommand(ViewCommand::PeakBelow);
      return;
    case Qt::Key_Greater:
      viewCommand(ViewCommand::PeakAbove);
      return;
    case Qt::Key_Comma:
      if (shift) viewCommand(ViewCommand::PeakBelow);
      return;
    case Qt::Key_Period:
      if (shift) viewCommand(ViewCommand::PeakAbove);
      return;
    case Qt::Key_Left:
      viewCommand(shift ? ViewCommand::FastLeft : ViewCommand::Left);
      return;
    case Qt::Key_Right:
      viewCommand(shift ? ViewCommand::FastRight : ViewCommand::Right);
      return;
    case Qt::Key_Up:
      viewCommand(ViewCommand::ExponentDown);
      return;
    case Qt::Key_Down:
      viewCommand(ViewCommand::ExponentUp);
      return;
    case Qt::Key_PageUp:
    case Qt::Key_Question:
      viewCommand(ViewCommand::Zoom);
      return;
    case Qt::Key_PageDown:
    case Qt::Key_At:
      viewCommand(ViewCommand::Unzoom);
      return;
    case Qt::Key_L:
      viewCommand(ViewCommand::LinLog);
      return;
    case Qt::Key_A:
    case Qt::Key_F1:
      jumpChannelCommand();
      return;
    case Qt::Key_Z:
      jumpEnergyCommand();
      return;
    case Qt::Key_G:
    case Qt::Key_F7:
      openCommand();
      return;
    case Qt::Key_E:
    case Qt::Key_F5:
      energyListCommand();
      return;
    case Qt::Key_I:
      energyCalibrationCommand();
      return;
    case Qt::Key_B:
      nuclideRoiCommand();
      return;
    case Qt::Key_N:
      // The key N works only when a derived window has enabled "Open NuclData" and the user has
      // chosen a nuclide.
      if (actions_.at(QStringLiteral("Open NuclData"))->isEnabled() && session_.askNuclide(prompter_)) {
        nuclideDataCommand();
      }
      return;
    default:
      return;
  }
}

void MainWindow::plotClicked(double channel, Qt::MouseButton button) {
  // A right click goes to the hook only while the area window is open; otherwise it is ignored. A
  // left click moves the cursor through session_.click.
  if (button == Qt::RightButton && session_.view().areaWindowOpen) {
    rightClick();
    return;
  }
  if (button == Qt::LeftButton) apply(session_.click(channel));
}

void MainWindow::openCommand() {
  bool loaded = false;
  {
    // The busy cursor lasts only for the read, so it is gone before afterLoad redraws the window.
    gui::BusyCursor busy;
    loaded = session_.openSpectrum(prompter_);
  }
  if (loaded) afterLoad();
  plot_->setFocus();
}

bool MainWindow::openFile(const std::string& path, int filterIndex) {
  bool loaded = false;
  {
    gui::BusyCursor busy;
    loaded = session_.readSpectrum(filterIndex, path, prompter_);
  }
  // On failure the window is left unchanged. The filter index is recorded only after a successful
  // read.
  if (!loaded) return false;
  session_.setFilterIndex(filterIndex);
  afterLoad();
  return true;
}

// Refreshes the caption and the information lines, rebuilds an open area window for the new
// spectrum, redraws and then announces the new spectrum.
void MainWindow::afterLoad() {
  setWindowTitle(qt(session_.caption()));
  dataInformation_->setLines(session_.informationLines());
  if (session_.view().areaWindowOpen) {
    // The area window shows set 0 again, computed on the new spectrum.
    areaWindowCommand();
  }
  redrawAll();
  plot_->setFocus();
  emit spectrumOpened();
}

void MainWindow::dataInformCommand() {
  if (!dataInformation_->isVisible()) placeFromRow(*dataInformation_, window_row::kDataInformation, false);
  dataInformation_->show();
  dataInformation_->raise();
}

void MainWindow::saveCsvCommand() {
  session_.saveCsv(prompter_);
  plot_->setFocus();
}

void MainWindow::printCommand() {
  // The print preview's placement is taken from, and stored back to, the kPrint row.
  if (!session_.spectrum().loaded) return;  // nothing to print before a spectrum is opened
  gui::PreviewPlacement placement;
  placement.place = [this](QWidget& w) { placeFromRow(w, window_row::kPrint, false); };
  placement.remember = [this](const QWidget& w) { storePlacement(w, window_row::kPrint); };
  gui::showPrintPreview(plotPrintDocument(session_), this, QStringLiteral("Print Image"), placement);
  plot_->setFocus();
}

void MainWindow::jumpChannelCommand() {
  apply(session_.jumpToChannel(prompter_));
  plot_->setFocus();
}

void MainWindow::jumpEnergyCommand() {
  apply(session_.jumpToEnergy(prompter_));
  plot_->setFocus();
}

// The dialog is modal. Its placement is stored whatever button closed it, and activated() then
// recomputes and redraws the view with the current calibration.
void MainWindow::energyCalibrationCommand() {
  CalibrationDialog dialog(session_.calibration(), calibrationTexts_, prompter_, this);
  placeFromRow(dialog, window_row::kEnergyCalibration, true);
  dialog.exec();
  storePlacement(dialog, window_row::kEnergyCalibration);
  activated();
}

void MainWindow::nuclideDirectoryCommand() {
  // The dialog's result is stored only on Accept. The placement is stored either way, and
  // finishOrvaneDir is given the directory saved before the dialog opened.
  const std::string old = directory_choice::beginOrvaneDir(settings_);
  DirectoryDialog dialog(QStringLiteral("Option NuclDB Dir"), QStringLiteral("Full Path of isodex.mdb"),
                         qt(directory_choice::startFolder(settings_)), this);
  placeFromRow(dialog, window_row::kDirectory, true);
  if (dialog.exec() == QDialog::Accepted) directory_choice::store(settings_, dialog.text().toStdString());
  storePlacement(dialog, window_row::kDirectory);
  directory_choice::finishOrvaneDir(settings_, old);
}

void MainWindow::nuclideRoiCommand() {
  apply(session_.toggleNuclideRoi());
  plot_->setFocus();
}

void MainWindow::closeOtherWindows() {
  // Closing the information window emits its closing signal, which stores that window's placement.
  if (dataInformation_->isVisible()) dataInformation_->close();
}

// The order matters: the main placement, the placements of the other windows and the calibration
// must all be in settings_ before saveSettingsFile writes it. A failed save is reported, but the
// window still closes. exiting_ keeps closeEvent from storing the placements again.
void MainWindow::exitCommand() {
  storePlacement(*this, window_row::kMain);
  closeOtherWindows();
  session_.storeCalibration();
  const FileStatus saved = saveSettingsFile(settingsPath(), settings_);
  if (!saved.ok) {
    prompter_.showMessage("The settings were not saved.\r\n" + saved.message, kProgramTitle, MessageIcon::Critical);
  }
  exiting_ = true;
  close();
}

// The close is always accepted.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (!exiting_) {
    // Closed without "Exit": placements are kept for this run only, nothing is written.
    storePlacement(*this, window_row::kMain);
    closeOtherWindows();
  }
  event->accept();
}

}  // namespace orvane::viewer::ui
