/*
 * Paints the efficiency plot on demand. Each paint event calls the stored content function for
 * fresh PlotContent, then hands it to drawEfficiencyPlot along with a QPainter-backed surface that
 * spans the widget's whole rect.
 */
#include "efficiency/ui/plot_widget.h"

#include <QPainter>

#include "gui/painter_surface.h"

namespace orvane::efficiency::ui {

PlotWidget::PlotWidget(std::function<PlotContent()> content, QWidget* parent)
    : QWidget(parent), content_(std::move(content)) {
  // With this attribute Qt does not clear the background before painting, so the plot drawing is
  // relied on to cover the rect.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize PlotWidget::sizeHint() const {
  return {760, 520};
}

QSize PlotWidget::minimumSizeHint() const {
  return {320, 240};
}

void PlotWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  gui::PainterSurface surface(painter, QRectF(rect()));
  drawEfficiencyPlot(surface, content_());
}

}  // namespace orvane::efficiency::ui
