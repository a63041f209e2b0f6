#pragma once

#include <string>
#include <vector>

#include "common/text_file.h"
#include "common/window_table.h"

namespace orvane::decay {

inline constexpr const char* kSettingsFileName = "morvel.inf";
inline constexpr const char* kTempReportName = "morvel.tmp";

// Rows of the window-position table that the decay program uses.
inline constexpr int kMainWindowRow = 1;
inline constexpr int kDataSetDialogRow = 2;
inline constexpr int kConsoleWindowRow = 3;

// What morvel.inf remembers between runs.
struct MorvelSettings {
  std::string systemDir;      // folder of morvel.inf and morvel.tmp (not read back: always this computer's)
  std::string orvaneDir;      // kept and written back
  std::string reportDir;      // "[res dir]": where the report browser starts
  std::string efficiencyDir;  // "[eff dir]": where the efficiency browser starts
  std::string saveAsDir;      // "[save as dir]": where the decay-file dialog starts
  WindowTable windows;        // "[form pos]", rows Top, Left, Height, Width in twips
};

std::string settingsFilePath(const std::string& systemDir);

// The file's lines: the five directory sections, then "[form pos]" and its 17 rows.
std::vector<std::string> settingsFileLines(const MorvelSettings& settings);

// Reads the lines into `settings`: each directory section by the exact-line rule, the last pair in the file
// winning; "[form pos]" from its first occurrence. Sections that are absent leave their values; "[system dir]" is
// not read back.
void readSettingsLines(const std::vector<std::string>& lines, MorvelSettings& settings);

// Start-up: reads the file when it can be read; otherwise the settings stay as they are.
void loadSettingsFile(const std::string& path, MorvelSettings& settings);
// Writes the whole file, or nothing.
FileStatus saveSettingsFile(const std::string& path, const MorvelSettings& settings);

// A browser's start folder from the settings: only a text of at least 3 characters is taken.
bool usableStartFolder(const std::string& folder);

}  // namespace orvane::decay
