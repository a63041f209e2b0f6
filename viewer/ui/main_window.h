#pragma once

#include <QMainWindow>
#include <QString>
#include <map>
#include <string>

#include "common/prompter.h"
#include "viewer/energy_calibration.h"
#include "viewer/viewer_session.h"
#include "viewer/viewer_settings.h"

class QAction;
class QLineEdit;
class QPushButton;

namespace orvane::viewer::ui {

class DataInformationWindow;
class PlotWidget;

// What the window needs from where it runs.
struct WindowSetup {
  std::string settingsDir;  // folder of lumeck.inf (the settings directory)
  int versionMajor = 0;
  int versionMinor = 0;
  int versionRevision = 0;
};

// The viewer's main window: the plot with its cursor, the command line with the cursor read-out, the seven plot
// buttons and the menus File, "Taddix", "Jump", "Option" and "Window". It owns the settings of the run and the
// session; File "Exit" writes lumeck.inf, closing the window any other way does not.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  MainWindow(Prompter& prompter, WindowSetup setup, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Start-up: version caption, settings read from lumeck.inf (problems reported), the nuclide database check, the
  // start state of view and calibration, the main window's remembered placement, labels of the buttons.
  void start();
  // Opens a spectrum file with the reader of a filter entry, as File "Open File..." does after its dialog.
  bool openFile(const std::string& path, int filterIndex);

  ViewerSession& session() { return session_; }
  const ViewerSettings& settings() const { return settings_; }
  std::string settingsPath() const;
  PlotWidget* plot() const { return plot_; }
  QLineEdit* commandLine() const { return commandLine_; }
  // The plot buttons by caption ("<>", "><", "Lin/Log", "Yexp", "Ycnt", "<-", "->").
  QPushButton* button(const QString& name) const { return buttons_.at(name); }
  // Menu commands by their text ("Open File...", "jump_ch", "Line", ...).
  QAction* action(const QString& text) const { return actions_.at(text); }
  DataInformationWindow* dataInformation() const { return dataInformation_; }
  const CalibrationTexts& calibrationTexts() const { return calibrationTexts_; }

  // Redraws the whole plot and sets the scale buttons (after a change made to the session from outside).
  void redrawAll();

 public slots:
  void openCommand();
  void dataInformCommand();
  void saveCsvCommand();
  void printCommand();
  void exitCommand();
  void jumpChannelCommand();
  void jumpEnergyCommand();
  void energyCalibrationCommand();
  void nuclideDirectoryCommand();
  void nuclideRoiCommand();
  void viewCommand(ViewCommand command);

 signals:
  // A spectrum was opened and drawn.
  void spectrumOpened();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

  // Places for the windows of hand-set areas and nuclide data (the "Taddix" menu, "Open EnergyList",
  // "Open NuclData", keys E, F5 and N, and the right click while the area window is open).
  virtual void areaWindowCommand() {}
  virtual void energyListCommand() {}
  virtual void nuclideDataCommand() {}
  virtual void rightClick() {}
  // Closes the windows that close with the main window, each storing its placement.
  virtual void closeOtherWindows();

 private:
  void buildMenus();
  QWidget* buildCentre();
  QAction* addCommand(QMenu* menu, const QString& text, void (MainWindow::*slot)());
  void keyPressed(int key, Qt::KeyboardModifiers modifiers);
  void plotClicked(double channel, Qt::MouseButton button);
  void apply(Redraw redraw);
  void showReadout();
  void showScaleButtons();
  void activated();
  void afterLoad();
  void placeFromRow(QWidget& window, int row, bool anyNonZeroHeight);
  void storePlacement(const QWidget& window, int row);

  Prompter& prompter_;
  WindowSetup setup_;
  ViewerSettings settings_;
  ViewerSession session_;
  CalibrationTexts calibrationTexts_;
  PlotWidget* plot_ = nullptr;
  QLineEdit* commandLine_ = nullptr;
  std::map<QString, QPushButton*> buttons_;
  std::map<QString, QAction*> actions_;
  DataInformationWindow* dataInformation_ = nullptr;
  bool exiting_ = false;
};

}  // namespace orvane::viewer::ui
