/*
 * Shows Qt's wait cursor from construction until destruction, using the application's
 * override-cursor stack.
 */
#include "gui/busy_cursor.h"

#include <QApplication>
#include <QCursor>

namespace orvane::gui {

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

}  // namespace orvane::gui
