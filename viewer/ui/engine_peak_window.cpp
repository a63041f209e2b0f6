/*
 * Shows the peak table from a peak report and turns a double click on a row into that peak's
 * channel. setPeaks rebuilds the table and the channels_ vector together, one channel per row in
 * row order, so the row index of a double click picks the matching peak. When there are no peaks,
 * the label shows the reason and the table stays empty.
 */
#include "viewer/ui/engine_peak_window.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "gui/painter_surface.h"

namespace orvane::viewer::ui {

EnginePeakWindow::EnginePeakWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(QStringLiteral("Engine Peaks"));
  source_ = new QLabel;
  source_->setWordWrap(true);
  source_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  table_ = new QTableWidget(0, static_cast<int>(kEnginePeakColumns.size()));
  QStringList headers;
  for (const char* h : kEnginePeakColumns) headers << QString::fromLatin1(h);
  table_->setHorizontalHeaderLabels(headers);
  table_->verticalHeader()->hide();
  table_->setFont(gui::fixedPitchFont(9));
  // Row height is the font height plus 4 pixels, so rows stay tight with the small fixed-pitch
  // font.
  table_->verticalHeader()->setDefaultSectionSize(QFontMetrics(table_->font()).height() + 4);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->horizontalHeader()->setStretchLastSection(true);
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
    // Rows without a stored channel are ignored, so a double click never reads past channels_.
    if (row >= 0 && static_cast<std::size_t>(row) < channels_.size())
      emit peakChosen(channels_[static_cast<std::size_t>(row)]);
  });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(source_);
  layout->addWidget(table_, 1);
  resize(780, 360);
}

void EnginePeakWindow::setPeaks(const std::optional<EnginePeaks>& peaks, const std::string& message) {
  // Table and channels are cleared together first, so no row from an earlier report is left mapped
  // to a channel.
  table_->setRowCount(0);
  channels_.clear();
  if (!peaks) {
    QString text = gui::qtText(message);
    // CRLF line ends become plain newlines before the message goes into the label.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    source_->setText(text);
    return;
  }
  source_->setText(QStringLiteral("Peak report: ") + gui::qtText(peaks->reportPath));
  const auto rows = enginePeakRows(peaks->peaks);
  table_->setRowCount(static_cast<int>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      auto* item = new QTableWidgetItem(gui::qtText(rows[r][c]));
      // Only the tenth column, index 9, is left-aligned; every other column holds numbers and is
      // right-aligned.
      item->setTextAlignment(c == 9 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
      table_->setItem(static_cast<int>(r), static_cast<int>(c), item);
    }
    // peaks->peaks[r] is read with the table row index, so enginePeakRows must return one row per
    // peak, in the same order.
    channels_.push_back(peaks->peaks[r].channel);
  }
  table_->resizeColumnsToContents();
}

void EnginePeakWindow::closeEvent(QCloseEvent* event) {
  emit closing();
  QWidget::closeEvent(event);
}

}  // namespace orvane::viewer::ui
