#pragma once

#include <QDialog>
#include <functional>

#include "common/prompter.h"
#include "efficiency/selkin_settings.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace orvane::nuclides {
class NuclideDatabase;
}

namespace orvane::efficiency::ui {

// The "Option" window: the standard-source labels, the standard nuclides, and the tolerance, cutoff and database
// folder. Labels and nuclides change the registry at once; the three settings are taken when the tab changes and
// when the window closes.
class OptionWindow : public QDialog {
  Q_OBJECT

 public:
  // `database` gives the database of the current folder (the folder may change on the settings tab).
  OptionWindow(SelkinSettings& settings, std::function<nuclides::NuclideDatabase&()> database, Prompter& prompter,
               QWidget* parent = nullptr);

  QTabWidget* tabs() const { return tabs_; }
  QTableWidget* labelGrid() const { return labelGrid_; }
  QListWidget* nuclideList() const { return nuclideList_; }
  QComboBox* nuclideChoice() const { return nuclideChoice_; }
  QLineEdit* labelBox() const { return labelBox_; }
  QLineEdit* dateBox() const { return dateBox_; }
  QLineEdit* activityBox() const { return activityBox_; }
  QLineEdit* errorBox() const { return errorBox_; }
  QLineEdit* elementBox() const { return elementBox_; }
  QLineEdit* massBox() const { return massBox_; }
  QLineEdit* toleranceBox() const { return toleranceBox_; }
  QLineEdit* cutoffBox() const { return cutoffBox_; }
  QLineEdit* directoryBox() const { return directoryBox_; }

 public slots:
  void addLabel();
  void deleteLabels();
  void addNuclide();
  void deleteNuclide();
  // Takes the tolerance, cutoff and database folder from their boxes.
  void takeSettings();

 protected:
  void done(int result) override;

 private:
  QWidget* buildLabelPage();
  QWidget* buildNuclidePage();
  QWidget* buildSettingPage();
  void fillLabelGrid();
  void fillNuclides();
  void showNotice(const Notice& notice);

  SelkinSettings& settings_;
  std::function<nuclides::NuclideDatabase&()> database_;
  Prompter& prompter_;
  QTabWidget* tabs_ = nullptr;
  QTableWidget* labelGrid_ = nullptr;
  QLineEdit* labelBox_ = nullptr;
  QComboBox* nuclideChoice_ = nullptr;
  QLineEdit* dateBox_ = nullptr;
  QLineEdit* activityBox_ = nullptr;
  QLineEdit* errorBox_ = nullptr;
  QListWidget* nuclideList_ = nullptr;
  QLineEdit* elementBox_ = nullptr;
  QLineEdit* massBox_ = nullptr;
  QLineEdit* toleranceBox_ = nullptr;
  QLineEdit* cutoffBox_ = nullptr;
  QLineEdit* directoryBox_ = nullptr;
};

}  // namespace orvane::efficiency::ui
