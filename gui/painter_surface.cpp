/*
 * Puts the plot surface on a QPainter. User coordinates become device coordinates through a linear
 * map built from the user scale and the area. Each drawing call drops non-finite points and keeps
 * huge device coordinates away from the painter. setColour and setLineWidth rebuild the pen only
 * when the value changes. The font and its metrics are made when first needed and dropped by
 * setFontSize. The constructor saves the painter's state and the destructor restores it, so the
 * painter must outlive the surface. The file also holds the helpers for palette colours, the
 * fixed-pitch font and text decoding.
 */
#include "gui/painter_surface.h"

#include <QFontDatabase>
#include <QPaintDevice>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>

#include "common/palette.h"

namespace orvane::gui {
namespace {

constexpr double kDefaultPoints = 9.0;
// Devices of at least this resolution (printers) get drawing pixels of 1/96 inch.
constexpr double kScreenDpi = 96.0;
// At 600 dpi a drawing pixel becomes 600 / 96 = 6.25 device pixels; below 144 dpi it stays 1.
constexpr double kHighResolutionDpi = 144.0;
// Device coordinates beyond this are cut in double precision before they reach the rasteriser, whose fixed-point
// arithmetic misbehaves on huge values (a log scale near zero counts, a zoom far outside the data).
constexpr double kSafeCoordinate = 1.0e6;

bool finite(double a, double b) {
  return std::isfinite(a) && std::isfinite(b);
}

// Cuts the segment p-q to the rectangle r; false when nothing of it is inside. Each cut puts the coordinate that
// meets the edge exactly on it and interpolates the other from the nearer end, so a horizontal or vertical line
// stays exact even from an end at 1e300.
int outCode(const QPointF& p, const QRectF& r) {
  // Bit 1 is left of the rectangle, 2 right, 4 above, 8 below (y grows downwards); a point beyond
  // a corner has two bits.
  return (p.x() < r.left() ? 1 : 0) | (p.x() > r.right() ? 2 : 0) | (p.y() < r.top() ? 4 : 0) |
         (p.y() > r.bottom() ? 8 : 0);
}

// Both codes 0 means inside; a shared bit means both ends lie beyond the same edge. Each pass
// moves one outside end onto an edge line, and eight passes is the cap. Example: p = (-1e300, 50),
// q = (100, 50) and left edge 0 give p = (0, 50 + (0 - 100) * 0) = (0, 50).
bool clipSegment(QPointF& p, QPointF& q, const QRectF& r) {
  int codeP = outCode(p, r);
  int codeQ = outCode(q, r);
  for (int pass = 0; pass < 8; ++pass) {
    if ((codeP | codeQ) == 0) return true;
    if ((codeP & codeQ) != 0) return false;
    QPointF& end = codeP != 0 ? p : q;
    const QPointF& other = codeP != 0 ? q : p;
    const int code = codeP != 0 ? codeP : codeQ;
    const double dx = other.x() - end.x();
    const double dy = other.y() - end.y();
    if (code & 3) {
      const double x = (code & 1) ? r.left() : r.right();
      end = QPointF(x, other.y() + (x - other.x()) * (dy / dx));
    } else {
      const double y = (code & 4) ? r.top() : r.bottom();
      end = QPointF(other.x() + (y - other.y()) * (dx / dy), y);
    }
    if (codeP != 0) {
      codeP = outCode(p, r);
    } else {
      codeQ = outCode(q, r);
    }
  }
  return false;
}

// Only a point with both coordinates under 1e6 in size skips clipping.
bool safe(const QPointF& p) {
  return std::fabs(p.x()) < kSafeCoordinate && std::fabs(p.y()) < kSafeCoordinate;
}

}  // namespace

QColor qtPaletteColour(int index) {
  const PaletteColour c = paletteColour(index);
  return QColor(c.red, c.green, c.blue);
}

QFont fixedPitchFont(double points) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setPointSizeF(points > 0.0 ? points : kDefaultPoints);
  return font;
}

QString qtText(std::string_view text) {
  // Pure ASCII reads the same as Latin-1 and UTF-8, so the decoder is skipped. Any invalid
  // sequence sets the decoder's error, and then every byte is taken as one Latin-1 character; e.g.
  // a lone byte 0xE9 becomes "é".
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  const auto size = static_cast<qsizetype>(text.size());
  if (ascii) return QString::fromLatin1(text.data(), size);
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString decoded = decoder(QByteArrayView(text.data(), size));
  if (decoder.hasError()) return QString::fromLatin1(text.data(), size);
  return decoded;
}

// The area is normalized, so a rectangle given with negative width or height still clips and maps
// as expected.
PainterSurface::PainterSurface(QPainter& painter, const QRectF& area)
    : painter_(painter), area_(area.normalized()), colour_(qtPaletteColour(colour::kBlack)) {
  painter_.save();
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  // An existing clip of the caller is intersected rather than replaced; the destructor's restore
  // undoes this.
  painter_.setClipRect(area_, painter_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  painter_.setBrush(Qt::NoBrush);
  // A painter that is not open gives no device, and the drawing pixel stays 1.
  if (const QPaintDevice* device = painter_.device()) {
    const double dpi = device->logicalDpiX();
    if (dpi >= kHighResolutionDpi) devicePixels_ = dpi / kScreenDpi;
  }
  // The starting scale equals the area's size, so both factors are 1 and user (0, 0) is the area's
  // top-left.
  scale_ = UserScale{0.0, 0.0, area_.width(), area_.height()};
  updateTransform();
  applyPen();
}

PainterSurface::~PainterSurface() {
  painter_.restore();
}

// Example: an area 200 wide at left 50 with scale 0..1000 gives factor 0.2 and origin 50, so x =
// 500 maps to 150. A scale with left == right gives factor 0, which maps every x to the left edge.
// Measurements then return 0 instead of dividing by it. A reversed scale gives a negative factor.
void PainterSurface::updateTransform() {
  const double width = area_.width();
  const double height = area_.height();
  factorX_ = scale_.right == scale_.left ? 0.0 : width / (scale_.right - scale_.left);
  factorY_ = scale_.bottom == scale_.top ? 0.0 : height / (scale_.bottom - scale_.top);
  originX_ = area_.left() - scale_.left * factorX_;
  originY_ = area_.top() - scale_.top * factorY_;
}

void PainterSurface::applyPen() {
  // The width is scaled by devicePixels_, so a one-pixel line is 6.25 device pixels at 600 dpi.
  pen_ = QPen(colour_, lineWidth_ * devicePixels_, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  painter_.setPen(pen_);
}

// The metrics are taken on the painter's device, so they are in that device's pixels. font_ is
// made along with them so that text() can set it on the painter.
const QFontMetricsF& PainterSurface::metrics() const {
  if (!metrics_) {
    font_ = fixedPitchFont(fontPoints_);
    metrics_.emplace(*font_, painter_.device());
  }
  return *metrics_;
}

void PainterSurface::setScale(double left, double top, double right, double bottom) {
  scale_ = UserScale{left, top, right, bottom};
  updateTransform();
}

// Also puts the current position back to user (0, 0).
void PainterSurface::clear(int backgroundColour) {
  painter_.fillRect(area_, qtPaletteColour(backgroundColour));
  x_ = 0.0;
  y_ = 0.0;
}

void PainterSurface::moveTo(double x, double y) {
  x_ = x;
  y_ = y;
}

// The current position moves to the second end even when nothing is drawn, so a following lineTo
// continues from there. The clipping rectangle is larger than the area by the pen width plus 2, so
// a cut end falls outside the visible clip.
void PainterSurface::line(double x1, double y1, double x2, double y2) {
  x_ = x2;
  y_ = y2;
  if (!finite(x1, y1) || !finite(x2, y2)) return;
  QPointF p = toDevice(x1, y1);
  QPointF q = toDevice(x2, y2);
  if (!safe(p) || !safe(q)) {
    const double margin = lineWidth_ * devicePixels_ + 2.0;
    if (!clipSegment(p, q, area_.adjusted(-margin, -margin, margin, margin))) return;
  }
  painter_.drawLine(p, q);
}

void PainterSurface::lineTo(double x, double y) {
  line(x_, y_, x, y);
}

// drawPoint uses the current pen, so the point's size follows the line width.
void PainterSurface::point(double x, double y) {
  x_ = x;
  y_ = y;
  if (!finite(x, y)) return;
  const QPointF p = toDevice(x, y);
  if (!safe(p)) return;
  painter_.drawPoint(p);
}

// (x, y) is the text's top-left; the baseline lies one ascent below it. The font goes onto the
// painter once after each font change.
void PainterSurface::text(double x, double y, std::string_view text) {
  x_ = x;
  y_ = y;
  if (!finite(x, y) || text.empty()) return;
  const QPointF topLeft = toDevice(x, y);
  if (!safe(topLeft)) return;
  const QFontMetricsF& fm = metrics();
  if (!fontOnPainter_) {
    painter_.setFont(*font_);
    fontOnPainter_ = true;
  }
  painter_.drawText(QPointF(topLeft.x(), topLeft.y() + fm.ascent()), qtText(text));
}

void PainterSurface::setLineWidth(int pixels) {
  const int width = std::max(pixels, 1);
  if (width == lineWidth_) return;
  lineWidth_ = width;
  applyPen();
}

void PainterSurface::setColour(int paletteIndex) {
  const QColor colour = qtPaletteColour(paletteIndex);
  if (colour == colour_) return;
  colour_ = colour;
  applyPen();
}

void PainterSurface::filledBox(double x1, double y1, double x2, double y2) {
  if (!finite(x1, y1) || !finite(x2, y2)) return;
  QPointF p = toDevice(x1, y1);
  QPointF q = toDevice(x2, y2);
  // The corners may come in any order. Cutting the box to the area keeps huge coordinates away
  // from fillRect without a safe() test.
  const QRectF box = QRectF(p, q).normalized().intersected(area_);
  if (box.isEmpty()) return;
  painter_.fillRect(box, colour_);
}

// Sizes of 0 or less are stored as 0, which fixedPitchFont turns into 9 points. Any change drops
// the font and metrics; the next text or measurement rebuilds them.
void PainterSurface::setFontSize(double points) {
  const double size = points > 0.0 ? points : 0.0;
  if (size == fontPoints_ && metrics_) return;
  fontPoints_ = size;
  font_.reset();
  metrics_.reset();
  fontOnPainter_ = false;
}

// Device pixels become user units through |factor|, so a reversed scale still gives a positive
// width; e.g. 60 pixels at factor 0.2 give 300 units.
double PainterSurface::textWidth(std::string_view text) const {
  if (factorX_ == 0.0) return 0.0;
  return metrics().horizontalAdvance(qtText(text)) / std::fabs(factorX_);
}

double PainterSurface::textHeight() const {
  if (factorY_ == 0.0) return 0.0;
  return metrics().height() / std::fabs(factorY_);
}

// One drawing pixel in user units; e.g. 6.25 device pixels at factor 12.5 give 0.5.
double PainterSurface::pixelWidth() const {
  return factorX_ == 0.0 ? 0.0 : devicePixels_ / std::fabs(factorX_);
}

double PainterSurface::pixelHeight() const {
  return factorY_ == 0.0 ? 0.0 : devicePixels_ / std::fabs(factorY_);
}

}  // namespace orvane::gui
