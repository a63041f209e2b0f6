#pragma once

#include <QMainWindow>
#include <array>
#include <string>

#include "common/prompter.h"
#include "decay/morvel_state.h"

class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace orvane::decay::ui {

class PlotWidget;

// The tabs of the main window, in order.
enum Tab { kPlotTab = 0, kOptionTab = 1, kDataTab = 2, kReportTab = 3 };

// Morvel's main window: the File menu (open a data set of reports or a workbook, save the decay file, print, exit),
// the "Cal" and "Option" menus, and the tabs "PLOT" (the plot and the status line; showing it runs the fit),
// "Cal Option" (peak, EOB, decay type, components, efficiency), " Raw and Fit data" (the two grids) and the report.
// The state and the commands live in MorvelState; the window passes its fields to it and shows what comes back.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  MainWindow(Prompter& prompter, std::string systemDir, QWidget* parent = nullptr);

  MorvelState& state() { return state_; }

  QTabWidget* tabs() const { return tabs_; }
  QLineEdit* energyEdit() const { return energy_; }
  QLineEdit* deltaEdit() const { return delta_; }
  QLineEdit* eobEdit() const { return eob_; }
  QRadioButton* decayButton() const { return decay_; }
  QRadioButton* growthButton() const { return growth_; }
  QAbstractButton* componentButton(int k) const;  // "Comp #" 1..5
  QAbstractButton* unknownButton(int k) const;    // "Unknown HL Comp #" 1..5
  QLineEdit* halfLifeEdit(int k) const { return halfLives_[static_cast<std::size_t>(k - 1)]; }
  QLineEdit* efficiencyEdit() const { return efficiency_; }
  QLineEdit* branchingEdit() const { return branching_; }
  QLabel* statusLabel() const { return status_; }
  QTableWidget* pointsTable() const { return points_; }
  QTableWidget* resultsTable() const { return results_; }
  QPlainTextEdit* reportView() const { return report_; }
  PlotWidget* plotWidget() const { return plot_; }
  QGroupBox* growthBox() const { return growthBox_; }

  // Takes a data set as the dialog's OK does (for the unattended run and tests).
  void takeDataSet(DataSet set);
  // Shows the state's fields in the entry fields (after they were set on the state directly).
  void showFields();

 public slots:
  void openReportsCommand();
  void openWorkbookCommand();
  void saveDecayFileCommand();
  void exitCommand();
  // "Comp #" = k.
  void chooseComponents(int k);

 signals:
  // The PLOT tab was shown and its set-up (and fit, when "Decay" is marked) is done.
  void plotShown();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* buildPlotTab();
  QWidget* buildOptionTab();
  QWidget* buildDataTab();
  void buildMenu();
  void tabChanged(int index);
  void readFields();
  void refreshViews();
  void rememberPlace();

  Prompter& prompter_;
  MorvelState state_;
  QTabWidget* tabs_ = nullptr;
  PlotWidget* plot_ = nullptr;
  QLabel* status_ = nullptr;
  QLineEdit* energy_ = nullptr;
  QLineEdit* delta_ = nullptr;
  QLineEdit* eob_ = nullptr;
  QRadioButton* decay_ = nullptr;
  QRadioButton* growth_ = nullptr;
  QButtonGroup* components_ = nullptr;
  QButtonGroup* unknown_ = nullptr;
  std::array<QLineEdit*, 5> halfLives_{};
  std::array<QLabel*, 5> halfLifeLabels_{};
  QGroupBox* growthBox_ = nullptr;
  QLineEdit* efficiency_ = nullptr;
  QLineEdit* branching_ = nullptr;
  QTableWidget* points_ = nullptr;
  QTableWidget* results_ = nullptr;
  QLabel* pointsCaption_ = nullptr;
  QPlainTextEdit* report_ = nullptr;
  bool exiting_ = false;
};

// "Morvel Ver:1.1, Rev:" and the build revision.
QString windowCaption();

}  // namespace orvane::decay::ui
