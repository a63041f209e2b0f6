#pragma once

#include <QString>
#include <string>

namespace orvane::frontend::ui {

// Where the engine is when no run-time directory is set: `quenbor` beside this program (installed side by side in
// bin/), else in the engine folder of the build tree this program was built in (<build>/engine/quenbor, looked for
// up to three folders above the program's). Empty when neither holds an executable engine.
std::string defaultEnginePath(const std::string& programDir);

// The engine program's file date and time for the window title ("2026/01/15 09:30:00"); empty when there is no
// such file.
QString engineUpdateText(const std::string& program);

// "Taddix " + " Ver: " + major + ". " + minor + " Rev: " + revision + "  /Quenbor update:" + the engine's date.
QString windowTitleFor(const QString& engineUpdate);

}  // namespace orvane::frontend::ui
