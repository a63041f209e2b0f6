#pragma once

#include <QRect>
#include <array>

#include "common/window_table.h"

class QWidget;

namespace orvane::gui {

// Window positions are kept in the settings files in twips: 15 twips per pixel at 96 dots per inch.
inline constexpr int kTwipsPerPixel = 15;

// One stored window slot: top, left, height and width in twips, a row of the programs' window-position tables.
using TwipsRect = orvane::WindowSlot;

TwipsRect toTwips(const QRect& pixels);
QRect toPixels(const TwipsRect& twips);

// Puts a window where a stored slot says, when the slot holds a usable size; the window is kept on an available
// screen (a slot saved on a larger or second screen would otherwise open out of reach). Returns false and
// leaves the window as it is for an empty or unusable slot.
bool placeWindow(QWidget& window, const TwipsRect& slot);

// The slot for a window's current frame position and size.
TwipsRect windowSlot(const QWidget& window);

}  // namespace orvane::gui
