#pragma once

#include <QMainWindow>
#include <QString>
#include <string>

#include "common/prompter.h"
#include "efficiency/calibration_session.h"
#include "gui/printing.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvane::efficiency::ui {

class PlotWidget;

// Selkin's main window: the efficiency plot with its point cursor, the File and Erase menus, and the "Cal",
// "Option", "Jump", "Del", "<-" and "->" commands. The state lives in the session; the window shows it. Closing the
// window saves the settings as "Exit" does.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // `revision` is the program's revision number shown in the caption.
  MainWindow(CalibrationSession& session, Prompter& prompter, int revision, QWidget* parent = nullptr);

  CalibrationSession& session() { return session_; }
  PlotWidget* plot() const { return plot_; }
  QLineEdit* energyBox() const { return energyBox_; }
  QLineEdit* resultBox() const { return resultBox_; }
  QLabel* pointLine() const { return pointLine_; }
  QLabel* curveLine() const { return curveLine_; }

  // The printed page: the result lines and the plot (the preview, the printer and PDF files show the same).
  gui::PrintDocument printDocument() const;
  bool printToPdf(const QString& path, QString* error) const;

  // Adds the points of a report with a label as "SET Efficiency" and "OK" would, without the window (unattended
  // runs); false after a message.
  bool addReportPoints(const std::string& reportPath, int label);

 public slots:
  void openReport();
  void openEfficiencyFile();
  void saveEfficiencyFile();
  void print();
  void exitProgram();
  void cal();
  void eraseAll();
  void option();
  void jump();
  void deletePoint();
  void previousPoint();
  void nextPoint();
  // Redraws the plot and the lines that describe the selected point and the curve.
  void refresh();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildMenus();
  void rememberPlace();

  CalibrationSession& session_;
  Prompter& prompter_;
  PlotWidget* plot_ = nullptr;
  QLineEdit* energyBox_ = nullptr;
  QLineEdit* resultBox_ = nullptr;
  QLabel* pointLine_ = nullptr;
  QLabel* curveLine_ = nullptr;
  bool settingsSaved_ = false;
};

}  // namespace orvane::efficiency::ui
