#pragma once

#include <QDialog>

#include "common/prompter.h"
#include "viewer/energy_calibration.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace orvane::viewer::ui {

// The energy calibration window ("Option...Energy Calib."): channel and energy of a low and a high point, the
// "Automatic Calib." box, OK and "CANCEL". Ticking the box sets the mode at once and greys the fields; OK takes
// the file's calibration, or checks the two points and makes their line the manual one. The kept texts are shown
// on opening and replaced by OK with an accepted line.
class CalibrationDialog : public QDialog {
  Q_OBJECT

 public:
  CalibrationDialog(EnergyCalibration& calibration, CalibrationTexts& kept, Prompter& prompter,
                    QWidget* parent = nullptr);

  QLineEdit* field(int index) const { return fields_[index]; }  // channel low, energy low, channel high, energy high
  QCheckBox* automaticBox() const { return automatic_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

 public slots:
  void okCommand();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void showMode();

  EnergyCalibration& calibration_;
  CalibrationTexts& kept_;
  Prompter& prompter_;
  QLineEdit* fields_[4] = {};
  QCheckBox* automatic_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace orvane::viewer::ui
