/*
 * Draws the decay plot: each paint asks the provider for a fresh DecayPlot and draws it through a
 * painter surface covering the whole widget.
 */
#include "decay/ui/plot_widget.h"

#include <QPainter>

#include "gui/painter_surface.h"

namespace orvane::decay::ui {

PlotWidget::PlotWidget(std::function<DecayPlot()> provider, QWidget* parent)
    : QWidget(parent), provider_(std::move(provider)) {
  setObjectName(QStringLiteral("decayPlot"));
  setMinimumSize(400, 260);
  // Qt then skips erasing the background, so each paint has to cover the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlotWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  gui::PainterSurface surface(painter, QRectF(rect()));
  drawDecayPlot(surface, provider_());
}

}  // namespace orvane::decay::ui
