#pragma once

#include <string>
#include <vector>

#include "common/prompter.h"
#include "common/text_file.h"
#include "common/window_table.h"
#include "efficiency/standard_sources.h"

namespace orvane::efficiency {

// The settings file's name in the system directory.
inline constexpr const char* kSettingsFileName = "selkin.inf";

// Window slots of the position table.
inline constexpr int kMainWindowSlot = 1;
inline constexpr int kOptionWindowSlot = 2;
inline constexpr int kReportWindowSlot = 3;

// What selkin.inf keeps between runs.
struct SelkinSettings {
  std::string systemDir;    // the folder of selkin.inf
  std::string databaseDir;  // the folder of isodex.mdb, without a trailing "/"
  std::string reportDir;    // last folder of an opened peak report
  std::string saveAsDir;    // last folder of an efficiency file
  float tolerance = 1.0f;   // keV
  float cutoff = 1.0f;      // percent
  StandardSources sources;
  WindowTable windows;
};

// system directory + "/selkin.inf".
std::string settingsFilePath(const std::string& systemDir);

// The lines of the file: "[system dir]", "[orvane dir]", "[res dir]", "[save as dir]", "[TorEng cOFFbr]" (tolerance
// and cutoff as "1,1"), "[std nucl]" (one name a line), "[std label]" (one 64-character record a line) and
// "[form pos]" (17 rows of left, top, width and height).
std::vector<std::string> settingsFileLines(const SelkinSettings& settings);

// Reads the sections, each looked up from the start of the file; a missing section leaves its values as they were.
// Empty or missing nuclide and label sections give the default nuclides and no labels. `notes` tells about lines
// that could not be used (past the list capacities, not numbers).
void readSettingsLines(const std::vector<std::string>& lines, SelkinSettings& settings,
                       std::vector<std::string>& notes);

// Writes the file whole or not at all.
FileStatus saveSettingsFile(const std::string& path, const SelkinSettings& settings);

// Outcome of reading the settings file at start-up.
struct SettingsLoad {
  bool fileFound = false;
  FileStatus status;               // a file that exists but cannot be read
  std::vector<std::string> notes;  // lines that could not be used
};
SettingsLoad loadSettingsFile(const std::string& path, SelkinSettings& settings);

// The single-precision number as the settings file writes it: the shortest text that reads back to the same float.
std::string floatText(float value);

// When the database file is not in the database folder, asks for it with a file dialog ("OPEN NuclDB
// file(isodex.mdb)"); a chosen path that names isodex.mdb sets the folder, anything else empties it and shows "Set
// NuclDB file(isodex.mdb) Dir" / "on option of Main window(Selkin)." titled "ERROR: NuclDB". True when the dialog
// was shown.
bool locateDatabase(SelkinSettings& settings, Prompter& prompter);

// A folder text with one trailing "/" removed.
std::string withoutTrailingSlash(std::string folder);

}  // namespace orvane::efficiency
