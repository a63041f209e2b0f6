#pragma once

#include <QWidget>
#include <functional>

#include "decay/decay_plot.h"

namespace orvane::decay::ui {

// The picture area of the "PLOT" tab: draws the decay plot that the provider gives, anew at each paint (so a
// resize redraws it).
class PlotWidget : public QWidget {
  Q_OBJECT

 public:
  explicit PlotWidget(std::function<DecayPlot()> provider, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<DecayPlot()> provider_;
};

}  // namespace orvane::decay::ui
