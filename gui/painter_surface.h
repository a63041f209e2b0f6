#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>

#include "common/plot_surface.h"

namespace orvane::gui {

// The palette colour of an index as a QColor.
QColor qtPaletteColour(int index);

// The system's fixed-pitch font at a size in points: it stands in for the fixed fonts the programs name.
QFont fixedPitchFont(double points);

// The plot surface on a QPainter: draws into `area` (in the painter's coordinates) of whatever device the painter
// is open on (a widget in its paint event, a QImage, a QPrinter page). The painter's state is saved on construction
// and restored on destruction.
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
  QPointF toDevice(double x, double y) const;
  void applyPen();

  QPainter& painter_;
  QRectF area_;
  UserScale scale_;
  QColor colour_;
  int lineWidth_ = 1;
  QFont font_;
  double x_ = 0.0;
  double y_ = 0.0;
};

}  // namespace orvane::gui
