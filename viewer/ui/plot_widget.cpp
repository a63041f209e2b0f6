/*
 * Shows the session's plot in a widget that keeps a rendered image of the plot, plus an optional
 * overlay, and paints the cursor over that image on every paint. redrawPlot and resizing
 * invalidate the image. redrawCursor repaints only the old and new cursor strips when it can. Key
 * presses and mouse clicks leave as signals, with a click's x position turned into a channel.
 */
#include "viewer/ui/plot_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "gui/painter_surface.h"
#include "viewer/viewer_session.h"

namespace orvane::viewer::ui {

// Strong focus lets the arrow keys reach the plot. Each paint covers the repainted area with the
// kept image, so Qt need not clear the background first.
PlotWidget::PlotWidget(ViewerSession& session, QWidget* parent) : QWidget(parent), session_(session) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlotWidget::redrawPlot() {
  imageValid_ = false;
  update();
}

// The image is sized in device pixels: an 800x400 widget at ratio 2 gets a 1600x800 image, while
// the surface still works in 800x400 logical units. The image is reallocated only when its size
// changes.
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

// Returns a 7-pixel strip centred on the middle of the cursor channel, or an empty rectangle when
// the cursor is out of view. For example, with a scale of 0..1024 over a width of 1024, cursor 100
// gives x = 100.5 and a strip from 97 to 103.
QRect PlotWidget::cursorStrip() const {
  const ViewState& v = session_.view();
  if (v.cursor < v.viewLeft || v.cursor > v.viewRight) return {};
  const PlotScale s = plotScale(v);
  const double x = (v.cursor + 0.5 - s.left) / (s.right - s.left) * width();
  return QRect(static_cast<int>(x) - 3, 0, 7, height());
}

void PlotWidget::redrawCursor() {
  const QRect now = cursorStrip();
  // A full repaint is used when there is no kept image, no earlier strip, or no cursor in view.
  if (!imageValid_ || drawnCursor_.isEmpty() || now.isEmpty()) {
    update();
    return;
  }
  update(drawnCursor_);
  update(now);
}

void PlotWidget::paintEvent(QPaintEvent* event) {
  // The image is redrawn when it was invalidated or the pixel ratio changed. Only the requested
  // area is copied, but the cursor is painted over every time.
  if (!imageValid_ || image_.size() != size() * devicePixelRatioF()) drawImage();
  QPainter painter(this);
  // Only the part asked for: a cursor move repaints two narrow strips of the kept image.
  const QRect area = event->rect();
  const qreal ratio = image_.devicePixelRatio();
  painter.drawImage(QRectF(area), image_,
                    QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio));
  gui::PainterSurface surface(painter, QRectF(rect()));
  session_.drawCursor(surface);
  drawnCursor_ = cursorStrip();
}

double PlotWidget::channelAt(double pixelX) const {
  const PlotScale s = plotScale(session_.view());
  // This is the inverse of the cursorStrip mapping; a zero width is treated as 1 to avoid dividing
  // by zero.
  const double w = width() > 0 ? width() : 1;
  return s.left + pixelX / w * (s.right - s.left);
}

void PlotWidget::keyPressEvent(QKeyEvent* event) {
  emit keyPressed(event->key(), event->modifiers());
}

void PlotWidget::mousePressEvent(QMouseEvent* event) {
  // A click takes the keyboard focus, so the keys that follow reach the plot.
  setFocus();
  emit clicked(channelAt(event->position().x()), event->button());
}

void PlotWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  imageValid_ = false;
}

}  // namespace orvane::viewer::ui
