#pragma once

#include <QWidget>
#include <functional>

#include "efficiency/efficiency_plot.h"

namespace orvane::efficiency::ui {

// The efficiency plot on the screen: each paint asks for the current content and draws it with the core's drawing
// on a QPainter surface.
class PlotWidget : public QWidget {
  Q_OBJECT

 public:
  explicit PlotWidget(std::function<PlotContent()> content, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<PlotContent()> content_;
};

}  // namespace orvane::efficiency::ui
