#pragma once

#include <QRect>
#include <array>

class QWidget;

namespace orvane::gui {

// Window positions are kept in the settings files in twips: 15 twips per pixel at 96 dots per inch.
inline constexpr int kTwipsPerPixel = 15;

// One stored window slot: top, left, height and width in twips, the order the settings rows use.
struct TwipsRect {
  int top = 0;
  int left = 0;
  int height = 0;
  int width = 0;
};

TwipsRect toTwips(const QRect& pixels);
QRect toPixels(const TwipsRect& twips);

// Puts a window where a stored slot says, when the slot holds a usable size; the window is kept on an available
// screen (a slot saved on a larger or second screen would otherwise open out of reach). Returns false and
// leaves the window as it is for an empty or unusable slot.
bool placeWindow(QWidget& window, const TwipsRect& slot);

// The slot for a window's current frame position and size.
TwipsRect windowSlot(const QWidget& window);

}  // namespace orvane::gui
