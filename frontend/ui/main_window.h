#pragma once

#include <QMainWindow>
#include <QString>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/prompter.h"
#include "frontend/launch.h"
#include "frontend/settings.h"

class QAction;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace orvane::gui {
class FolderFileLists;
}

namespace orvane::frontend::ui {

// What the window needs from where it runs.
struct WindowSetup {
  std::string systemDir;      // folder of taddix.inf; the engine's one argument
  std::string defaultEngine;  // the engine program while no run-time directory is set (may be empty)
  // Pause between two looks for reports and at a running engine.
  std::chrono::milliseconds pollInterval = kReportPollInterval;
};

// The front end's main window: spectrum and output folders, the data file type, the analysis options, "SET Default",
// the run button and the File menu. It keeps the settings of taddix.inf for the life of the process, reads them at
// start-up and writes them at each run and after "run time". Every message and question goes through the prompter.
//
// A run converts, writes the settings and starts the engine at once; with the "no" conversion choice the window
// then looks for the reports from a timer, deleting each converted CHN file as its report comes, with a progress
// bar and a cancel, while it stays responsive (other commands wait until the wait is over). Started engines are
// polled until they end, so none is left as a zombie.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  MainWindow(Prompter& prompter, EngineStarter& starter, WindowSetup setup, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The settings as the window holds them (the number fields are taken in by the commands that write).
  const FrontEndSettings& settings() const { return settings_; }
  QString settingsPath() const;
  // The engine program a run would start.
  std::string engineProgram() const;

  bool waiting() const { return wait_ != nullptr; }
  int runningEngines() const;

  gui::FolderFileLists* spectrumLists() const { return spectra_; }
  gui::FolderFileLists* outputLists() const { return output_; }

 public slots:
  void runCommand();
  void setDefaultCommand();
  void readParmCommand();
  void saveParmCommand();
  void runTimeCommand();
  void cancelWait();

 signals:
  // A run is over: it stopped before the engine, or the engine has ended and any wait for reports is over.
  void runFinished();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  class Observer;
  struct NumberField {
    QLineEdit* edit;
    const char* name;
    bool keepPoint;  // shown with a decimal point ("10.0") even when whole
  };

  void buildMenu();
  QWidget* buildFilesColumn();
  QWidget* buildOptionsColumn(const std::vector<int>& fields);
  QGroupBox* buildOptionGroup(const OptionGroup& group);
  QWidget* buildBottomBar();
  void chainTabOrder();

  // Fields <-> settings.
  void showSettings();  // everything but the folders
  void showFolders();
  void showOptionValue(int field);
  void showManualPeaks();
  void applyRules();
  bool takeNumberFields();  // false after an "OPTION error" box naming the field that is not a number
  void takeFolders();       // the two folders shown become the chn and result directories
  void rememberWindowPlace();

  void optionClicked(int field, int value);
  void dataFileTypeChosen(int row);
  void updateTitle();
  void logLine(const QString& line);
  void setCommandsEnabled(bool enabled);

  void startWait(LaunchResult result);
  void waitTick();
  void finishWait(WaitEnd end);
  void reapEngines();
  void keepEngine(std::unique_ptr<EngineProcess> engine);
  void finishRunIfIdle();

  Prompter& prompter_;
  EngineStarter& starter_;
  WindowSetup setup_;
  FrontEndSettings settings_;
  std::unique_ptr<Observer> observer_;

  QComboBox* typeList_ = nullptr;
  gui::FolderFileLists* spectra_ = nullptr;
  gui::FolderFileLists* output_ = nullptr;
  std::map<int, QGroupBox*> optionBoxes_;
  std::map<int, QButtonGroup*> optionButtons_;
  QGroupBox* manualPeaksBox_ = nullptr;
  QPlainTextEdit* manualPeaksView_ = nullptr;
  QLineEdit* bkgShape_ = nullptr;
  QLineEdit* pkfSensitivity_ = nullptr;
  QLineEdit* calFrom_ = nullptr;
  QLineEdit* calTo_ = nullptr;
  QLineEdit* lowChannel_ = nullptr;
  QLineEdit* lowEnergy_ = nullptr;
  QLineEdit* lowFwhm_ = nullptr;
  QLineEdit* highChannel_ = nullptr;
  QLineEdit* highEnergy_ = nullptr;
  QLineEdit* highFwhm_ = nullptr;
  std::vector<NumberField> numberFields_;
  QPushButton* setDefaultButton_ = nullptr;
  QPushButton* runButton_ = nullptr;
  QPlainTextEdit* statusArea_ = nullptr;
  QWidget* waitPanel_ = nullptr;
  QLabel* waitLabel_ = nullptr;
  QProgressBar* waitProgress_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QWidget* fieldsArea_ = nullptr;
  QAction* readParmAction_ = nullptr;
  QAction* saveParmAction_ = nullptr;
  QAction* runTimeAction_ = nullptr;

  // The wait for reports of the last run ("no" conversion choice).
  std::unique_ptr<ReportWait> wait_;
  std::unique_ptr<LaunchResult> waitResult_;
  QTimer* waitTimer_ = nullptr;
  bool cancelRequested_ = false;
  // Started engines not yet ended (the one of a running wait is in waitResult_).
  std::vector<std::unique_ptr<EngineProcess>> engines_;
  QTimer* reapTimer_ = nullptr;
  bool runActive_ = false;
  bool inRunCommand_ = false;
};

}  // namespace orvane::frontend::ui
