#pragma once

#include <QWidget>
#include <optional>

#include "viewer/plot_overlays.h"

class QLabel;
class QTableWidget;

namespace orvane::viewer::ui {

// "Engine Peaks": the peaks of the shown spectrum's peak report as the engine wrote them (number, position, energy,
// net area, count rate, relative error, width, fit region); a double click on a row puts the cursor on that peak.
class EnginePeakWindow : public QWidget {
  Q_OBJECT

 public:
  explicit EnginePeakWindow(QWidget* parent = nullptr);

  // The report's peaks, or the reason there are none.
  void setPeaks(const std::optional<EnginePeaks>& peaks, const std::string& message);
  QTableWidget* table() const { return table_; }
  QLabel* source() const { return source_; }

 signals:
  void peakChosen(double channel);
  void closing();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* source_;
  QTableWidget* table_;
  std::vector<double> channels_;
};

}  // namespace orvane::viewer::ui
