#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/prompter.h"
#include "common/text_file.h"
#include "common/window_table.h"
#include "viewer/area_set.h"
#include "viewer/energy_calibration.h"

namespace orvane::viewer {

inline constexpr const char* kSettingsFileName = "lumeck.inf";

// Rows of the window position table used by the viewer's windows.
namespace window_row {
inline constexpr int kMain = 2;
inline constexpr int kEnergyCalibration = 5;
inline constexpr int kDirectory = 6;
inline constexpr int kAreaDataSet = 7;
inline constexpr int kPrint = 8;
inline constexpr int kEnergyList = 9;
inline constexpr int kDataInformation = 10;
inline constexpr int kAreaOutput = 11;
inline constexpr int kNuclideData = 12;
}  // namespace window_row

// The viewer's settings for the whole run, as lumeck.inf keeps them.
struct ViewerSettings {
  std::string systemDir;  // the "[system dir]" value, carried through the file
  std::string orvaneDir;  // folder of isodex.mdb; no trailing "/"
  std::string chnDir;     // folder of the last opened spectrum
  std::string saveAsDir;  // folder offered for area lists
  Coefficients storedCalibration = EnergyCalibration::kStartManual;  // "[ene cal]" A, B, C
  int storedCalibrationMode = EnergyCalibration::kAutomatic;
  WindowTable windows;
  int areaSetCount = 0;  // 0 to 128
  std::array<AreaDataSet, kAreaSetRecords> areaSets{};
};

// lumeck.inf in a settings folder.
std::string settingsFilePath(const std::string& settingsDir);

// The lines of lumeck.inf: the seven sections in their order, each section line and text value quoted, numbers in
// plain decimal, the 17 window rows (top, left, height, width) and the area data sets (count, then BKG1 low,
// BKG1 high, BKG2 low, BKG2 high, PK low, PK high and the quoted 24-character remark).
std::vector<std::string> settingsFileLines(const ViewerSettings& settings);

// Reads the sections of lumeck.inf by key: each is looked up from the start of the file, so their order does not
// matter, and a section that is missing leaves its values as they were. A section whose values cannot be read keeps
// what was read of it before the fault, and the fault is described in the returned problems (empty when all is
// well). The area data set count is taken as the number of records actually read, at most 128.
std::vector<std::string> readSettingsLines(const std::vector<std::string>& lines, ViewerSettings& settings);

// Writes lumeck.inf whole or not at all.
FileStatus saveSettingsFile(const std::string& path, const ViewerSettings& settings);

// What start-up found in the settings file.
struct SettingsLoad {
  bool fileFound = false;
  std::vector<std::string> problems;  // each names the file and what is wrong
};

// Reads lumeck.inf when it exists; a missing file (the first run) leaves the settings as they are.
SettingsLoad loadSettingsFile(const std::string& path, ViewerSettings& settings);

// The version caption: "Lumeck  Ver: " major ". " minor " Rev: " revision.
std::string versionCaption(int major, int minor, int revision);

// The nuclide database check of start-up: when no isodex.mdb lies in the orvane directory the person is asked for
// it; when none is chosen, the "ERROR: NuclDB" message is shown. True when a database file is known at the end.
bool checkNuclideDatabase(ViewerSettings& settings, Prompter& prompter);

// The open dialog for isodex.mdb. A chosen file named isodex.mdb makes its folder the orvane directory (true);
// another file or a cancelled dialog empties the orvane directory (false).
bool chooseDatabaseFile(ViewerSettings& settings, Prompter& prompter);

// True when the orvane directory holds a file isodex.mdb.
bool databaseFilePresent(const ViewerSettings& settings);

// The directory window shared by "NuclDB Dir" (and the area list's save-as folder): whichever of the orvane and
// save-as directories begins with "?" is being chosen, and the text after the "?" is the folder it starts from.
namespace directory_choice {
// Starts the choice of the orvane directory ("?" + the old value); returns the old value to put back.
std::string beginOrvaneDir(ViewerSettings& settings);
// The folder the window shows first: the text after the "?" of the directory being chosen; empty when that text is
// empty (the window then starts in the current folder).
std::string startFolder(const ViewerSettings& settings);
// OK: the text goes into whichever directory begins with "?" (the orvane directory first).
void store(ViewerSettings& settings, const std::string& text);
// After the window closed: an orvane directory still marked "?" gets its old value back.
void finishOrvaneDir(ViewerSettings& settings, const std::string& oldValue);
}  // namespace directory_choice

}  // namespace orvane::viewer
