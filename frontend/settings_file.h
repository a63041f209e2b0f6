#pragma once

#include <string>
#include <vector>

#include "common/text_file.h"
#include "frontend/settings.h"

namespace orvane::frontend {

// The settings file name in the system directory.
inline constexpr const char* kSettingsFileName = "taddix.inf";

// system directory + "/taddix.inf".
std::string settingsFilePath(const std::string& systemDir);

// The lines of a settings file or option parameter file, in the order the engine and the front end expect:
// directories, "[CNTL option]" (ten fields "00 "), "[BKG shape]", "[PKF sens]", "[Cal area]" ("00000 " each),
// "[Eng cal]" (channel and energy "00000.00 ", FWHM "00.00 "), "[Manual cal]" (count, an empty line, 17 channels
// "00000.00 "), "[form pos]" (17 rows of four numbers) and "[file name]" (one base name per line).
std::vector<std::string> settingsFileLines(const FrontEndSettings& settings);

// Reads the sections of a settings file in file order: each header is looked for from where the previous section
// found ended, so a section that stands before one already read is not found; a section not found leaves its values
// unchanged. Values that are not numbers leave theirs unchanged too.
void readSettingsLines(const std::vector<std::string>& lines, FrontEndSettings& settings);

// Writes the settings (taddix.inf or an .opa file) whole or not at all.
FileStatus saveSettingsFile(const std::string& path, const FrontEndSettings& settings);

// Reads a settings file; a file that cannot be read leaves the settings as they were and reports why.
FileStatus loadSettingsFile(const std::string& path, FrontEndSettings& settings);

}  // namespace orvane::frontend
