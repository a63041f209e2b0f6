#pragma once

class QApplication;

namespace orvane::gui {

// Common start of the window programs: application name (which also names the settings folder's program),
// organisation, and the fixed-pitch font the suite's listings use when the system has no better one.
void initialiseApplication(QApplication& app, const char* programName);

}  // namespace orvane::gui
