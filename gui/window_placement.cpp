/*
 * Converts rectangles between Qt pixels and stored twips slots, and places a widget from a slot
 * while keeping it inside one screen's available area.
 */
#include "gui/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace orvane::gui {

TwipsRect toTwips(const QRect& r) {
  // Fields are filled as top, left, height, width, not QRect's order: QRect(10, 20, 300, 200)
  // becomes {300, 150, 3000, 4500}.
  return {r.top() * kTwipsPerPixel, r.left() * kTwipsPerPixel, r.height() * kTwipsPerPixel, r.width() * kTwipsPerPixel};
}

QRect toPixels(const TwipsRect& t) {
  // Integer division truncates, so 29 twips gives 1 pixel.
  return {t.left / kTwipsPerPixel, t.top / kTwipsPerPixel, t.width / kTwipsPerPixel, t.height / kTwipsPerPixel};
}

bool placeWindow(QWidget& window, const TwipsRect& slot) {
  QRect r = toPixels(slot);
  if (r.width() < 50 || r.height() < 50) return false;
  const QScreen* screen = QGuiApplication::screenAt(r.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (screen) {
    const QRect area = screen->availableGeometry();
    // The size is capped first so each clamp's upper bound stays at or above its lower bound; in
    // an area 1920 wide, a 300-pixel window at left 5000 moves to 1919 − 300 + 1 = 1620.
    r.setWidth(std::min(r.width(), area.width()));
    r.setHeight(std::min(r.height(), area.height()));
    r.moveLeft(std::clamp(r.left(), area.left(), area.right() - r.width() + 1));
    r.moveTop(std::clamp(r.top(), area.top(), area.bottom() - r.height() + 1));
  }
  window.move(r.topLeft());
  window.resize(r.size());
  return true;
}

TwipsRect windowSlot(const QWidget& window) { return toTwips(QRect(window.pos(), window.size())); }

}  // namespace orvane::gui
