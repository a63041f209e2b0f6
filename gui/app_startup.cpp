/*
 * Sets the application and organisation names that Qt's default settings location uses, and makes
 * the program quit when its last window closes.
 */
#include "gui/app_startup.h"

#include <QApplication>
#include <QString>

namespace orvane::gui {

void initialiseApplication(QApplication& app, const char* programName) {
  QApplication::setApplicationName(QString::fromUtf8(programName));
  QApplication::setOrganizationName(QStringLiteral("orvane"));
  app.setQuitOnLastWindowClosed(true);
}

}  // namespace orvane::gui
