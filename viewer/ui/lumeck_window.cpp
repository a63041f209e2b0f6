/*
 * Lumeck's main window builds on the shared main window and owns four more windows: the area data
 * set window, the energy list, the nuclide data window and the engine peak list. The session holds
 * the common state; commands read the spectrum, cursor and calibration from it, change it, then
 * redraw the plot or refresh windows. The area windows reach the plot through an overlay callback
 * that draws only while the session marks the area window open. The nuclide windows call back
 * through the host methods for the database, the cursor's energy and the selected nuclide.
 */
#include "viewer/ui/lumeck_window.h"

#include <QAction>
#include <QMenu>

#include "nuclides/ui/energy_list_window.h"
#include "nuclides/ui/nuclide_data_window.h"
#include "viewer/ui/area_output_dialog.h"
#include "viewer/ui/area_window.h"
#include "viewer/ui/engine_peak_window.h"
#include "viewer/ui/plot_widget.h"

namespace orvane::viewer::ui {
namespace {

constexpr const char* kProgramTitle = "Lumeck";
// These captions are both the menu texts and the keys under which the actions are registered and
// later found with action().
const QString kEnginePeaks = QStringLiteral("Engine Peaks(ON/OFF)");
const QString kEnginePeakList = QStringLiteral("Engine Peak List");

}  // namespace

LumeckWindow::LumeckWindow(Prompter& prompter, WindowSetup setup, QWidget* parent)
    : MainWindow(prompter, std::move(setup), parent) {
  for (const QString& text :
       {QStringLiteral("Taddix"), QStringLiteral("Open EnergyList"), QStringLiteral("Open NuclData")}) {
    action(text)->setEnabled(true);
  }
  QAction* peaks = menu(QStringLiteral("Option"))->addAction(kEnginePeaks);
  // The check mark is not left to the click: start() and enginePeaksCommand set it from the
  // session.
  peaks->setCheckable(true);
  connect(peaks, &QAction::triggered, this, &LumeckWindow::enginePeaksCommand);
  registerAction(kEnginePeaks, peaks);
  QAction* list = menu(QStringLiteral("Window"))->addAction(kEnginePeakList);
  connect(list, &QAction::triggered, this, &LumeckWindow::enginePeakListCommand);
  registerAction(kEnginePeakList, list);

  // The area window starts hidden; the overlay tests the session's areaWindowOpen flag, not the
  // window's visibility.
  areaWindow_ = new AreaWindow(session().settings(), MainWindow::prompter(), this);
  connect(areaWindow_, &AreaWindow::areasChanged, this, [this] { plot()->redrawPlot(); });
  connect(areaWindow_, &AreaWindow::outputRequested, this, &LumeckWindow::outputCommand);
  // The placement is stored and the flag cleared before the redraw, so the area windows disappear
  // from the plot.
  connect(areaWindow_, &AreaWindow::closing, this, [this] {
    storePlacement(*areaWindow_, window_row::kAreaDataSet);
    session().view().areaWindowOpen = false;
    plot()->redrawPlot();
  });
  // Runs on every plot redraw and reads the six fields as they stand, so edits not yet run through
  // a command are drawn too.
  plot()->setOverlay([this](PlotSurface& surface) {
    if (session().view().areaWindowOpen) drawAreaWindows(surface, session().plotData(), areaWindow_->fieldWindows());
  });

  energyList_ = new nuclides::ui::EnergyListWindow(*this, this);
  connect(energyList_, &nuclides::ui::EnergyListWindow::closing, this,
          [this] { storePlacement(*energyList_, window_row::kEnergyList); });
  nuclideData_ = new nuclides::ui::NuclideDataWindow(*this, this);
  connect(nuclideData_, &nuclides::ui::NuclideDataWindow::closing, this,
          [this] { storePlacement(*nuclideData_, window_row::kNuclideData); });

  enginePeakList_ = new EnginePeakWindow(this);
  // The session moves the cursor and apply takes its result; then the main window takes focus so
  // keys go to the plot again.
  connect(enginePeakList_, &EnginePeakWindow::peakChosen, this, [this](double channel) {
    apply(session().moveCursorTo(channel));
    showMainWindow();
  });
  // Every opened spectrum reloads the engine peak list and refreshes the energy list.
  connect(this, &MainWindow::spectrumOpened, this, &LumeckWindow::spectrumChanged);
}

LumeckWindow::~LumeckWindow() = default;

void LumeckWindow::start() {
  MainWindow::start();
  // Set after the base start-up so the mark matches the session state.
  action(kEnginePeaks)->setChecked(session().enginePeaksShown());
  // The nuclide windows open with the program, behind the main window.
  showWindow(*nuclideData_, window_row::kNuclideData);
  // Both are raised in turn, so the energy list ends up above the nuclide data window.
  showWindow(*energyList_, window_row::kEnergyList);
}

void LumeckWindow::showWindow(QWidget& window, int row) {
  // Only a hidden window is placed from its stored row; an open one keeps its position and is just
  // brought forward.
  if (!window.isVisible()) placeFromRow(window, row, false);
  window.show();
  window.raise();
}

void LumeckWindow::spectrumChanged() {
  // Each spectrum has its own report, so the list is reloaded on every open.
  enginePeakList_->setPeaks(session().enginePeaks(), session().engineReportMessage());
  // The same cursor channel has another energy now.
  energyList_->forceRefresh();
}

// --- Hand-set areas ---

void LumeckWindow::areaWindowCommand() {
  if (!session().spectrum().loaded) {
    MainWindow::prompter().showMessage("No spectrum is open: open one with File \"Open File...\" first.", kProgramTitle,
                                       MessageIcon::None);
    return;
  }
  if (!areaWindow_->isVisible()) placeFromRow(*areaWindow_, window_row::kAreaDataSet, false);
  // The flag is set before openOn and redrawAll, so the first redraw already draws the new set's
  // windows.
  session().view().areaWindowOpen = true;
  areaWindow_->openOn(session().spectrum());
  areaWindow_->show();
  areaWindow_->raise();
  areaWindow_->activateWindow();
  redrawAll();
}

void LumeckWindow::rightClick() {
  // Right clicks reach the area window only while it is visible; otherwise they are ignored.
  if (!areaWindow_->isVisible()) return;
  areaWindow_->rightClick(session().view().cursor);
}

void LumeckWindow::outputCommand() {
  // Parented to the area window so the modal dialog opens over it; the two callbacks let the
  // dialog's own directory window use the directory row.
  AreaOutputDialog dialog(session().settings(), session().spectrum(), session().calibration(), MainWindow::prompter(),
                          areaWindow_);
  dialog.placeDirectoryWindow = [this](QWidget& w) { placeFromRow(w, window_row::kDirectory, true); };
  dialog.storeDirectoryWindow = [this](const QWidget& w) { storePlacement(w, window_row::kDirectory); };
  placeFromRow(dialog, window_row::kAreaOutput, true);
  dialog.exec();
  // Stored after exec returns, whichever button closed the dialog.
  storePlacement(dialog, window_row::kAreaOutput);
}

// --- The engine's peaks ---

void LumeckWindow::enginePeaksCommand() {
  // The mark is read back from the session, not flipped, so it shows the state the session ends up
  // in.
  apply(session().toggleEnginePeaks(MainWindow::prompter()));
  action(kEnginePeaks)->setChecked(session().enginePeaksShown());
  enginePeakList_->setPeaks(session().enginePeaks(), session().engineReportMessage());
  plot()->setFocus();
}

void LumeckWindow::enginePeakListCommand() {
  // The report is read again each time the list is opened; the plot is redrawn only when the peaks
  // are drawn on it.
  session().refreshEngineReport();
  enginePeakList_->setPeaks(session().enginePeaks(), session().engineReportMessage());
  enginePeakList_->show();
  enginePeakList_->raise();
  if (session().enginePeaksShown()) redrawAll();
}

// --- The nuclide windows' host ---

nuclides::NuclideDatabase* LumeckWindow::nuclideDatabase() {
  const std::string& dir = session().settings().orvaneDir;
  // An empty directory or one starting with '?' means there is no database: the cached one is
  // dropped and null returned, so every caller must handle null.
  if (dir.empty() || dir[0] == '?') {
    database_.reset();
    databaseDir_.clear();
    return nullptr;
  }
  // The database is reopened only on first use or when orvaneDir changes, for example from A to B.
  // databaseDir_ is set before the windows are told, so any call back from them finds the cache
  // current and does not reopen it.
  if (!database_ || dir != databaseDir_) {
    database_ = std::make_unique<nuclides::NuclideDatabase>(nuclides::NuclideDatabase::fileInDirectory(dir));
    databaseDir_ = dir;
    nuclideData_->forget();
    energyList_->forceRefresh();
  }
  return database_.get();
}

int LumeckWindow::cursorChannel() const {
  return session().view().cursor;
}

// Uses the session's calibration in whatever mode it is set to, manual or automatic.
double LumeckWindow::energyOfChannel(int channel) const {
  return session().calibration().energyOf(channel);
}

std::string LumeckWindow::selectedNuclide() const {
  return session().selectedNuclide();
}

void LumeckWindow::setSelectedNuclide(const std::string& name) {
  session().setSelectedNuclide(name);
}

void LumeckWindow::showNuclideData() {
  showWindow(*nuclideData_, window_row::kNuclideData);
  nuclideData_->activateWindow();
  nuclideData_->lookUpSelected();
}

void LumeckWindow::showEnergyList() {
  showWindow(*energyList_, window_row::kEnergyList);
  energyList_->activateWindow();
  energyList_->search();
}

void LumeckWindow::showMainWindow() {
  raise();
  activateWindow();
  plot()->setFocus();
}

void LumeckWindow::nuclideLinesFound(const std::vector<nuclides::LookupLine>& lines) {
  // Only photons show in a gamma spectrum: beta end points, alpha and electron energies are not marked.
  std::vector<GammaLine> photons;
  for (const auto& l : lines) {
    // Each kept line keeps only its energy in keV and its probability in percent.
    if (l.photon()) photons.push_back({l.energyKeV, l.probabilityPercent});
  }
  session().setNuclideLines(std::move(photons));
  redrawAll();
}

void LumeckWindow::closeOtherWindows() {
  MainWindow::closeOtherWindows();
  // The base class closes its own windows first; only the visible ones among these four are
  // closed.
  for (QWidget* w : std::initializer_list<QWidget*>{areaWindow_, energyList_, nuclideData_, enginePeakList_}) {
    if (w->isVisible()) w->close();
  }
}

}  // namespace orvane::viewer::ui
