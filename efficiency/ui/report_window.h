#pragma once

#include <QDialog>
#include <memory>

#include "common/prompter.h"
#include "efficiency/calibration_session.h"
#include "efficiency/report_points.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace orvane::efficiency::ui {

// The modal window "Open res file...  Set Efficiency": the report's text, the label choice, tolerance and cutoff,
// "SET Efficiency" with its grid of points, and "OK" (the points go to the main table) or "Cancel".
class ReportWindow : public QDialog {
  Q_OBJECT

 public:
  ReportWindow(const std::string& reportPath, CalibrationSession& session, Prompter& prompter,
               QWidget* parent = nullptr);

  // False when the report could not be read (a message was shown; the window need not open).
  bool loaded() const { return points_->loaded(); }

  QPlainTextEdit* reportText() const { return text_; }
  QComboBox* labelChoice() const { return labelChoice_; }
  QLineEdit* toleranceBox() const { return toleranceBox_; }
  QLineEdit* cutoffBox() const { return cutoffBox_; }
  QTableWidget* grid() const { return grid_; }
  QLabel* decayLine() const { return decayLine_; }
  const ReportPoints& points() const { return *points_; }

 public slots:
  void setEfficiency();
  void ok();

 protected:
  void done(int result) override;

 private:
  void showPoints();

  CalibrationSession& session_;
  std::unique_ptr<ReportPoints> points_;
  QPlainTextEdit* text_ = nullptr;
  QComboBox* labelChoice_ = nullptr;
  QLineEdit* toleranceBox_ = nullptr;
  QLineEdit* cutoffBox_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QLabel* decayLine_ = nullptr;
};

}  // namespace orvane::efficiency::ui
