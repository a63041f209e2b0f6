#include "viewer/ui/plot_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "gui/painter_surface.h"
#include "viewer/viewer_session.h"

namespace orvane::viewer::ui {

PlotWidget::PlotWidget(ViewerSession& session, QWidget* parent) : QWidget(parent), session_(session) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlotWidget::redrawPlot() {
  imageValid_ = false;
  update();
}

void PlotWidget::drawImage() {
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = size() * ratio;
  if (image_.size() != pixels) image_ = QImage(pixels, QImage::Format_RGB32);
  image_.setDevicePixelRatio(ratio);
  QPainter painter(&image_);
  {
    gui::PainterSurface surface(painter, QRectF(QPointF(0, 0), QSizeF(size())));
    session_.drawPlot(surface);
    if (overlay_) overlay_(surface);
  }
  imageValid_ = true;
  ++plotDrawings_;
}

void PlotWidget::paintEvent(QPaintEvent*) {
  if (!imageValid_ || image_.size() != size() * devicePixelRatioF()) drawImage();
  QPainter painter(this);
  painter.drawImage(QPointF(0, 0), image_);
  gui::PainterSurface surface(painter, QRectF(rect()));
  session_.drawCursor(surface);
}

double PlotWidget::channelAt(double pixelX) const {
  const PlotScale s = plotScale(session_.view());
  const double w = width() > 0 ? width() : 1;
  return s.left + pixelX / w * (s.right - s.left);
}

void PlotWidget::keyPressEvent(QKeyEvent* event) {
  emit keyPressed(event->key(), event->modifiers());
}

void PlotWidget::mousePressEvent(QMouseEvent* event) {
  setFocus();
  emit clicked(channelAt(event->position().x()), event->button());
}

void PlotWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  imageValid_ = false;
}

}  // namespace orvane::viewer::ui
