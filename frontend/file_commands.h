#pragma once

#include <string>

#include "common/prompter.h"
#include "frontend/settings.h"

namespace orvane::frontend {

// The filter of the option parameter file dialogs.
inline constexpr const char* kOptionFileFilter = "option parm file(*.opa)|*.opa";

// "read parm": an open dialog for an option parameter file, then reads it into the settings. False when the person
// cancelled or the file could not be read (a message says why).
bool readParmCommand(Prompter& prompter, FrontEndSettings& settings);

// "save parm": a save dialog, then writes the settings as an option parameter file. False when cancelled or when
// the file could not be written (a message says why).
bool saveParmCommand(Prompter& prompter, FrontEndSettings& settings);

// "run time": asks for the folder of the engine program (input box "Taddix SETUP"), keeps it as the run-time
// directory with a trailing "/", and writes the settings file at `settingsPath`. False when cancelled or when the
// settings file could not be written.
bool runTimeCommand(Prompter& prompter, FrontEndSettings& settings, const std::string& settingsPath);

// Start-up: reads the settings file when there is one; a missing file leaves the settings as they are.
void loadStartupSettings(const std::string& settingsPath, FrontEndSettings& settings);

}  // namespace orvane::frontend
