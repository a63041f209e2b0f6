#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QString>
#include <optional>
#include <string_view>

#include "common/plot_surface.h"

namespace orvane::gui {

// The palette colour of an index as a QColor.
QColor qtPaletteColour(int index);

// The system's fixed-pitch font at a size in points (0 or less: the default size, 9 points): it stands in for the
// fixed fonts the programs name.
QFont fixedPitchFont(double points);

// A text of the programs as Qt text: UTF-8, or Latin-1 when the bytes are not valid UTF-8 (comments and names
// read from old files).
QString qtText(std::string_view text);

// The plot surface on a QPainter: draws into `area` (in the painter's coordinates) of whatever device the painter
// is open on (a widget in its paint event, a QImage, a QPrinter page). The painter's state is saved on construction
// and restored on destruction; nothing is drawn outside `area`. The user scale starts as the area's size in pixels,
// y growing downwards.
//
// Lines are drawn without antialiasing (sharp one-pixel traces, and fast). A "pixel" of the line width, of a point
// and of pixelWidth()/pixelHeight() is one device pixel on a screen or an image; on a high-resolution device (a
// printer) it is 1/96 inch, so that a drawing looks on paper as it does on the screen. Text sizes are points on
// every device.
class PainterSurface : public PlotSurface {
 public:
  PainterSurface(QPainter& painter, const QRectF& area);
  ~PainterSurface() override;
  PainterSurface(const PainterSurface&) = delete;
  PainterSurface& operator=(const PainterSurface&) = delete;

  void setScale(double left, double top, double right, double bottom) override;
  void clear(int backgroundColour) override;
  void moveTo(double x, double y) override;
  void line(double x1, double y1, double x2, double y2) override;
  void lineTo(double x, double y) override;
  void point(double x, double y) override;
  void text(double x, double y, std::string_view text) override;
  void setLineWidth(int pixels) override;
  void setColour(int paletteIndex) override;
  void filledBox(double x1, double y1, double x2, double y2) override;
  void setFontSize(double points) override;
  double textWidth(std::string_view text) const override;
  double textHeight() const override;
  double pixelWidth() const override;
  double pixelHeight() const override;

 private:
  QPointF toDevice(double x, double y) const { return {originX_ + x * factorX_, originY_ + y * factorY_}; }
  void applyPen();
  void updateTransform();
  // The font and its metrics on this device, made on first use (a plot without text never pays for them).
  const QFontMetricsF& metrics() const;

  QPainter& painter_;
  QRectF area_;
  UserScale scale_;
  QColor colour_;
  int lineWidth_ = 1;
  double fontPoints_ = 0.0;
  double x_ = 0.0;
  double y_ = 0.0;
  // Device pixels of one drawing pixel (1 on screens and images).
  double devicePixels_ = 1.0;
  // device = origin + user * factor, from the user scale and the area.
  double originX_ = 0.0;
  double originY_ = 0.0;
  double factorX_ = 1.0;
  double factorY_ = 1.0;
  QPen pen_;
  mutable std::optional<QFont> font_;
  mutable std::optional<QFontMetricsF> metrics_;
  bool fontOnPainter_ = false;
};

}  // namespace orvane::gui
