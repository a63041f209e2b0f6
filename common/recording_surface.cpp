/*
 * Records each PlotSurface call as a DrawCall and tracks the state the calls change: scale,
 * colour, font size and current position. Each method updates that state before add() appends the
 * call, so the state keeps changing while recording is off. Text metrics come from fixed 8 x 16
 * pixel cells, scaled by the font size and converted to user units through the current scale.
 */
#include "common/recording_surface.h"

#include <cmath>

namespace orvane {
namespace {

constexpr double kCharWidthPixels = 8.0;
constexpr double kCharHeightPixels = 16.0;
constexpr double kDefaultPoints = 9.0;

}  // namespace

// A non-positive size becomes 1 pixel, so the pixel sizes do not collapse to 0. The starting scale
// makes one user unit one pixel, with y growing downwards.
RecordingSurface::RecordingSurface(int widthPixels, int heightPixels)
    : width_(widthPixels > 0 ? widthPixels : 1), height_(heightPixels > 0 ? heightPixels : 1) {
  scale_ = UserScale{0.0, 0.0, static_cast<double>(width_), static_cast<double>(height_)};
}

void RecordingSurface::add(DrawCall call) {
  if (!recording_) return;
  // Every call except Clear is stamped with the colour in force. Clear keeps the background colour
  // its caller put there.
  call.colour = call.kind == DrawCall::Kind::Clear ? call.colour : colour_;
  calls_.push_back(std::move(call));
}

void RecordingSurface::setScale(double left, double top, double right, double bottom) {
  scale_ = UserScale{left, top, right, bottom};
  add({DrawCall::Kind::Scale, left, top, right, bottom, 0, {}});
}

void RecordingSurface::clear(int backgroundColour) {
  x_ = 0.0;
  y_ = 0.0;
  add({DrawCall::Kind::Clear, static_cast<double>(backgroundColour), 0.0, 0.0, 0.0, backgroundColour, {}});
}

void RecordingSurface::moveTo(double x, double y) {
  x_ = x;
  y_ = y;
  add({DrawCall::Kind::MoveTo, x, y, 0.0, 0.0, 0, {}});
}

void RecordingSurface::line(double x1, double y1, double x2, double y2) {
  x_ = x2;
  y_ = y2;
  add({DrawCall::Kind::Line, x1, y1, x2, y2, 0, {}});
}

void RecordingSurface::lineTo(double x, double y) {
  // The start is read before the position moves, so the record holds both ends.
  const double fromX = x_;
  const double fromY = y_;
  x_ = x;
  y_ = y;
  add({DrawCall::Kind::LineTo, fromX, fromY, x, y, 0, {}});
}

void RecordingSurface::point(double x, double y) {
  x_ = x;
  y_ = y;
  add({DrawCall::Kind::Point, x, y, 0.0, 0.0, 0, {}});
}

void RecordingSurface::text(double x, double y, std::string_view text) {
  x_ = x;
  y_ = y;
  add({DrawCall::Kind::Text, x, y, 0.0, 0.0, 0, std::string(text)});
}

void RecordingSurface::setLineWidth(int pixels) {
  add({DrawCall::Kind::LineWidth, static_cast<double>(pixels), 0.0, 0.0, 0.0, 0, {}});
}

void RecordingSurface::setColour(int paletteIndex) {
  // The double modulo keeps negative indices in range: -1 becomes 15 and 17 becomes 1.
  colour_ = ((paletteIndex % 16) + 16) % 16;
  add({DrawCall::Kind::Colour, static_cast<double>(colour_), 0.0, 0.0, 0.0, 0, {}});
}

void RecordingSurface::filledBox(double x1, double y1, double x2, double y2) {
  add({DrawCall::Kind::FilledBox, x1, y1, x2, y2, 0, {}});
}

void RecordingSurface::setFontSize(double points) {
  fontPoints_ = points;
  add({DrawCall::Kind::FontSize, points, 0.0, 0.0, 0.0, 0, {}});
}

double RecordingSurface::textWidth(std::string_view text) const {
  const double factor = fontPoints_ > 0.0 ? fontPoints_ / kDefaultPoints : 1.0;
  // Example: 5 characters at 18 points, on an 800-pixel-wide area scaled 0..800, give 5 x 8 x 2 x
  // 1 = 80 units.
  return static_cast<double>(text.size()) * kCharWidthPixels * factor * pixelWidth();
}

double RecordingSurface::textHeight() const {
  const double factor = fontPoints_ > 0.0 ? fontPoints_ / kDefaultPoints : 1.0;
  return kCharHeightPixels * factor * pixelHeight();
}

// fabs keeps sizes positive when the scale runs backwards, as with top > bottom.
double RecordingSurface::pixelWidth() const { return std::fabs(scale_.unitsPerPixelX(width_)); }
double RecordingSurface::pixelHeight() const { return std::fabs(scale_.unitsPerPixelY(height_)); }

std::vector<DrawCall> RecordingSurface::callsOf(DrawCall::Kind kind) const {
  std::vector<DrawCall> out;
  for (const auto& c : calls_) {
    if (c.kind == kind) out.push_back(c);
  }
  return out;
}

std::vector<std::string> RecordingSurface::texts() const {
  std::vector<std::string> out;
  for (const auto& c : calls_) {
    if (c.kind == DrawCall::Kind::Text) out.push_back(c.text);
  }
  return out;
}

}  // namespace orvane
