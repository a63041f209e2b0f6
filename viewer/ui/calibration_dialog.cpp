/*
 * Edits the two calibration points and the calibration mode on an EnergyCalibration and a
 * CalibrationTexts that the caller owns and that outlive the dialog. The four fields start from
 * the kept texts, and ticking the box switches the mode on the calibration at once, before OK or
 * CANCEL is pressed. OK passes the four texts and the box state to acceptCalibration, and the
 * dialog closes only when that accepts; otherwise the returned message is shown and the fields
 * stay open for correction. Enter is handled here to step through the fields rather than press a
 * default button.
 */
#include "viewer/ui/calibration_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/painter_surface.h"

namespace orvane::viewer::ui {

CalibrationDialog::CalibrationDialog(EnergyCalibration& calibration, CalibrationTexts& kept, Prompter& prompter,
                                     QWidget* parent)
    : QDialog(parent), calibration_(calibration), kept_(kept), prompter_(prompter) {
  setWindowTitle(QStringLiteral("Option...Energy Calib."));
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Channel")), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Energy(keV)")), 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Low")), 1, 0);
  grid->addWidget(new QLabel(QStringLiteral("High")), 2, 0);
  // The order of this array fixes what each field index means: 0 channel low, 1 energy low, 2
  // channel high, 3 energy high.
  const std::string* texts[4] = {&kept.channelLow, &kept.energyLow, &kept.channelHigh, &kept.energyHigh};
  for (int i = 0; i < 4; ++i) {
    fields_[i] = new QLineEdit(QString::fromStdString(*texts[i]));
    fields_[i]->setObjectName(QStringLiteral("calibrationField%1").arg(i));
    // Two fields per row: for example, i = 2 gives row 1 + 2/2 = 2 and column 1 + 2%2 = 1, so
    // channel high sits under channel low.
    grid->addWidget(fields_[i], 1 + i / 2, 1 + i % 2);
  }
  automatic_ = new QCheckBox(QStringLiteral("Automatic Calib."));
  automatic_->setChecked(calibration.mode() == EnergyCalibration::kAutomatic);
  // The mode is written to the shared calibration on every toggle, so a later CANCEL does not undo
  // it.
  connect(automatic_, &QCheckBox::toggled, this, [this](bool on) {
    calibration_.setMode(on ? EnergyCalibration::kAutomatic : EnergyCalibration::kManual);
    showMode();
  });
  ok_ = new QPushButton(QStringLiteral("OK"));
  cancel_ = new QPushButton(QStringLiteral("CANCEL"));
  // Without a default button, Enter reaches keyPressEvent instead of clicking OK or CANCEL.
  ok_->setAutoDefault(false);
  cancel_->setAutoDefault(false);
  connect(ok_, &QPushButton::clicked, this, &CalibrationDialog::okCommand);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(automatic_);
  layout->addLayout(buttons);
  // Runs once here so the field colours match the box's starting state.
  showMode();
}

void CalibrationDialog::showMode() {
  // Grey fields while the file's calibration is used, light grey while the two points count.
  const QColor background = gui::qtPaletteColour(automatic_->isChecked() ? 8 : 7);
  for (QLineEdit* f : fields_) {
    QPalette p = f->palette();
    p.setColor(QPalette::Base, background);
    f->setPalette(p);
  }
}

void CalibrationDialog::okCommand() {
  CalibrationTexts texts{fields_[0]->text().toStdString(), fields_[1]->text().toStdString(),
                         fields_[2]->text().toStdString(), fields_[3]->text().toStdString()};
  // kept_ is passed by reference, so the stored texts can change only through acceptCalibration.
  const CalibrationOk ok = acceptCalibration(calibration_, automatic_->isChecked(), texts, kept_);
  if (!ok.accepted) {
    prompter_.showMessage(ok.message, ok.title, MessageIcon::Question);
    return;
  }
  accept();
}

void CalibrationDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Enter moves from field to field, and from the last one to OK.
    for (int i = 0; i < 4; ++i) {
      if (fields_[i]->hasFocus()) {
        if (i < 3) {
          fields_[i + 1]->setFocus();
        } else {
          ok_->setFocus();
        }
        return;
      }
    }
    // Enter on OK runs the same check as a click; Enter while the box has focus is swallowed and
    // does nothing.
    if (ok_->hasFocus()) okCommand();
    if (cancel_->hasFocus()) reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace orvane::viewer::ui
