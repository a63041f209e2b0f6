/*
 * Drives the modal report dialog. The constructor reads the report into a ReportPoints under a
 * busy cursor, then fills the text pane, the label choice and the tolerance and cutoff boxes from
 * the session settings. "SET Efficiency" hands the chosen label and the raw box texts to
 * ReportPoints, refreshes the text pane when its text changed length, and fills the grid and decay
 * line only when a result was computed. OK appends the points to the session and closes only if
 * the session takes them; done stores the window placement whichever way the dialog closes.
 */
#include "efficiency/ui/report_window.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cstdio>

#include "gui/busy_cursor.h"
#include "gui/painter_surface.h"
#include "gui/window_placement.h"

namespace orvane::efficiency::ui {
namespace {

// Converts through QString::fromStdString, which reads the bytes as UTF-8.
QString q(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

ReportWindow::ReportWindow(const std::string& reportPath, CalibrationSession& session, Prompter& prompter,
                           QWidget* parent)
    : QDialog(parent), session_(session) {
  setWindowTitle(QStringLiteral("Open res file...  Set Efficiency"));
  {
    // The block scopes the busy cursor to the load, and points_ must exist before any widget below
    // reads its text or labels.
    gui::BusyCursor busy;
    points_ = std::make_unique<ReportPoints>(reportPath, session.settings(), session.database(), prompter);
  }

  auto* textBox = new QGroupBox(QStringLiteral("File Header and Raw Data"), this);
  text_ = new QPlainTextEdit(textBox);
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setFont(gui::fixedPitchFont(9.0));
  text_->setPlainText(q(points_->text()));
  (new QVBoxLayout(textBox))->addWidget(text_);

  labelChoice_ = new QComboBox(this);
  for (const auto& label : points_->labelChoices()) labelChoice_->addItem(q(label));
  // Index -1 leaves no label chosen, so setEfficiency passes nullopt until the user picks one.
  labelChoice_->setCurrentIndex(-1);
  labelChoice_->setFont(gui::fixedPitchFont(9.0));
  // The boxes only show the settings' values; whatever is typed is passed as text, unparsed, to
  // ReportPoints.
  toleranceBox_ = new QLineEdit(q(floatText(session.settings().tolerance)), this);
  cutoffBox_ = new QLineEdit(q(floatText(session.settings().cutoff)), this);
  auto* set = new QPushButton(QStringLiteral("SET Efficiency"), this);
  connect(set, &QPushButton::clicked, this, &ReportWindow::setEfficiency);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Std. Source Label"), labelChoice_);
  form->addRow(QStringLiteral("Tolerance Energy(keV)"), toleranceBox_);
  form->addRow(QStringLiteral("Cutoff B.R.(%)"), cutoffBox_);

  auto* dataBox = new QGroupBox(QStringLiteral("Data"), this);
  grid_ = new QTableWidget(0, 4, dataBox);
  grid_->setHorizontalHeaderLabels(
      {QStringLiteral("Energy(keV)"), QStringLiteral(" eff(%)"), QStringLiteral(" err(%)"), QStringLiteral("BR(%)")});
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setFont(gui::fixedPitchFont(9.0));
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  decayLine_ = new QLabel(dataBox);
  // Reserves room for the two-line decay text, so the layout does not jump when showPoints first
  // fills it.
  decayLine_->setMinimumHeight(2 * decayLine_->fontMetrics().lineSpacing() + 4);
  auto* dataLayout = new QVBoxLayout(dataBox);
  dataLayout->addWidget(grid_);
  dataLayout->addWidget(decayLine_);

  auto* okButton = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  connect(okButton, &QPushButton::clicked, this, &ReportWindow::ok);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(okButton);
  buttons->addWidget(cancel);

  auto* right = new QVBoxLayout;
  right->addLayout(form);
  right->addWidget(set);
  right->addWidget(dataBox, 1);
  right->addLayout(buttons);
  auto* layout = new QHBoxLayout(this);
  // Stretch 3 to 2 gives the report text the larger share of the width.
  layout->addWidget(textBox, 3);
  layout->addLayout(right, 2);

  resize(1100, 640);
  // A saved width of 0 means no placement was stored, so the 1100 by 640 default stays.
  const WindowSlot& slot = session.settings().windows[kReportWindowSlot];
  if (slot.width != 0) gui::placeWindow(*this, slot);
}

void ReportWindow::setEfficiency() {
  const int index = labelChoice_->currentIndex();
  // The combo index is used directly as the label index, since the items were added in
  // labelChoices order.
  const std::optional<int> label = index >= 0 ? std::optional<int>(index) : std::nullopt;
  bool computed = false;
  {
    gui::BusyCursor busy;
    computed = points_->setEfficiency(label, toleranceBox_->text().toStdString(), cutoffBox_->text().toStdString());
  }
  // "No data" may have been added to the text.
  if (text_->toPlainText().size() != static_cast<int>(points_->text().size())) text_->setPlainText(q(points_->text()));
  // When nothing was computed, the grid and decay line keep what they showed before.
  if (computed) showPoints();
}

void ReportWindow::showPoints() {
  const auto rows = points_->rows();
  grid_->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const PointRow& row = rows[static_cast<std::size_t>(r)];
    // Same order as the header columns: energy, efficiency, error, branching ratio.
    const std::string cells[] = {row.energy, row.efficiency, row.error, row.probability};
    for (int c = 0; c < 4; ++c) {
      auto* item = new QTableWidgetItem(q(cells[c]));
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      grid_->setItem(r, c, item);
    }
  }
  const PointsOutcome& o = points_->outcome();
  char text[256];
  // Seconds are divided by 86400 to give days, e.g. 2592000 s prints "30.00 d"; snprintf cuts the
  // text at 255 characters.
  std::snprintf(text, sizeof text, "Decay factor %.6f over %.2f d\nActivity at the measurement %.0f +- %.0f Bq",
                o.decayFactor, static_cast<double>(o.elapsedSeconds) / 86400.0, o.activity, o.activityError);
  decayLine_->setText(QString::fromUtf8(text));
}

void ReportWindow::ok() {
  // If the session refuses the points, the dialog stays open.
  if (!session_.appendPoints(points_->points())) return;
  accept();
}

void ReportWindow::done(int result) {
  // done runs for OK, Cancel and closing alike, so the placement is saved on every path.
  session_.settings().windows[kReportWindowSlot] = gui::windowSlot(*this);
  QDialog::done(result);
}

}  // namespace orvane::efficiency::ui
