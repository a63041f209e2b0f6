#pragma once

#include <string_view>

namespace orvane {

// What a program draws: plots, axes, marks and text in user coordinates, the way the windows and the printed pages
// of the suite draw them. A window, an image and a printer page implement it on QPainter (gui/painter_surface.h);
// tests record the primitives (common/recording_surface.h).
//
// The user scale maps the drawing area's left edge to `left`, its right edge to `right`, its top edge to `top` and
// its bottom edge to `bottom` (so `top` > `bottom` gives a y axis that grows upwards). Every coordinate below is in
// user units. The current position is set by moveTo(), point(), lineTo(), line() (its end) and text() (its start).
class PlotSurface {
 public:
  virtual ~PlotSurface() = default;

  virtual void setScale(double left, double top, double right, double bottom) = 0;
  // Fills the whole area with the background colour (a palette index) and puts the current position at (0, 0).
  virtual void clear(int backgroundColour) = 0;
  // Moves the current position without drawing anything.
  virtual void moveTo(double x, double y) = 0;
  virtual void line(double x1, double y1, double x2, double y2) = 0;
  // A line from the current position to (x, y), which becomes the current position.
  virtual void lineTo(double x, double y) = 0;
  // One dot of the line width in the current colour.
  virtual void point(double x, double y) = 0;
  // Text in the current colour with its top-left corner at (x, y).
  virtual void text(double x, double y, std::string_view text) = 0;
  virtual void setLineWidth(int pixels) = 0;
  // A colour of the 16-colour palette (common/palette.h); other values are taken modulo 16.
  virtual void setColour(int paletteIndex) = 0;
  // A rectangle filled with the current colour between two opposite corners.
  virtual void filledBox(double x1, double y1, double x2, double y2) = 0;
  // Text size in points; 0 selects the surface's default size.
  virtual void setFontSize(double points) = 0;

  // Extent of a text and size of one pixel, in user units (positive), for laying out labels.
  virtual double textWidth(std::string_view text) const = 0;
  virtual double textHeight() const = 0;
  virtual double pixelWidth() const = 0;
  virtual double pixelHeight() const = 0;
};

// The user scale as plain arithmetic, shared by every adapter: pixel positions of an area `width` x `height`.
struct UserScale {
  double left = 0.0;
  double top = 0.0;
  double right = 1.0;
  double bottom = 1.0;

  // Pixel x (0 at the left edge) of a user x; a degenerate scale maps everything to 0.
  double toPixelX(double x, double width) const {
    return right == left ? 0.0 : (x - left) / (right - left) * width;
  }
  double toPixelY(double y, double height) const {
    return bottom == top ? 0.0 : (y - top) / (bottom - top) * height;
  }
  double unitsPerPixelX(double width) const { return width > 0.0 ? (right - left) / width : 0.0; }
  double unitsPerPixelY(double height) const { return height > 0.0 ? (bottom - top) / height : 0.0; }
};

}  // namespace orvane
