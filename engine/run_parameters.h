#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text_out.h"

namespace orvane::engine {

// One calibration point of the run settings: a channel, its energy and the expected peak width there.
struct CalibrationPoint {
  int channel = 0;
  float energyKeV = 0.0f;
  float fwhmChannels = 0.0f;
};

// Everything that steers one engine run, read from taddix.inf.
struct RunParameters {
  static constexpr int kMaxManualPeaks = 31;
  // Channel numbers in the settings (calibration points, hand-set peaks) lie in 0..kMaxChannelNumber: a CHN file
  // counts its channels in a 16-bit field.
  static constexpr int kMaxChannelNumber = 32767;

  std::string systemDir;
  std::string chnDir = "c:";
  std::string resultDir = "c:";
  // Whether the file named the folders; the defaults above are drive names of the lab's old platform and no
  // folder here.
  bool chnDirGiven = false;
  bool resultDirGiven = false;
  bool fileNameSectionFound = false;
  // Control options #1..#6: peak search (mod 10: 0 auto, 1 manual; >9 verbose), smoothing, peak shape,
  // residual plot, output mode, energy calibration source.
  std::array<int, 6> options{0, 0, 0, 0, 1, 0};
  float bkgShape = 10.0f;
  float peakFindSensitivity = 6.0f;
  // The "[Cal area]" values as read; 0 means automatic.
  int calAreaFirst = 0;
  int calAreaLast = 0;
  // The analysis range in force before a spectrum is loaded.
  int firstChannel = 175;
  int lastChannel = 4095;
  CalibrationPoint low{100, 50.0f, 3.0f};
  CalibrationPoint high{4000, 2000.0f, 5.0f};
  int manualPeakCount = 0;
  std::vector<float> manualPeaks;
  // Spectrum names as listed, each with one blank appended.
  std::vector<std::string> names;
  // Values that stand in the file but cannot be used (not a number, infinite, beyond what the field holds), each
  // naming its section and the text; the value keeps its default, and the run does not start.
  std::vector<std::string> problems;

  int peakSearchMode() const { return options[0] % 10; }
  bool verbose() const { return options[0] > 9; }
  int outputMode() const { return options[4]; }
  bool energyFromFile() const { return options[5] == 1; }
  bool autoFirstChannel() const { return calAreaFirst == 0; }
  bool autoLastChannel() const { return calAreaLast == 0; }
};

// Parses the contents of a settings file into `params`, which must hold the defaults (or earlier values) on
// entry. Prints the "Read file(s)" count line to `console`. Values that cannot be used are listed in
// params.problems.
void parseSettings(std::string_view text, RunParameters& params, TextOut& console);

// Reads <dir>/taddix.inf. Returns false when no settings could be taken from it, after a console line saying
// why: a missing file gives the classic "can not open" warning and leaves the defaults; a folder, a FIFO or a
// device, a file too large to be a settings file and one holding binary data are refused.
bool readSettings(const std::string& dir, RunParameters& params, TextOut& console);

// The settings file path for a system directory.
std::string settingsPath(const std::string& dir);

// What a review of the settings found: errors stop the run before any spectrum is touched, warnings are told on
// the console and the run goes on.
struct SettingsReview {
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
};

// Checks the values read against what the analysis can use: the output mode, the analysis range, the calibration
// points, the background and sensitivity parameters, the hand-set peaks of a manual run, the folders. Parse
// problems (params.problems) come first among the errors.
SettingsReview reviewSettings(const RunParameters& params);

// Why a listed spectrum name cannot be used (empty, a leading blank, a path leaving the chn or result folder), or
// an empty text when it can.
std::string nameProblem(const std::string& baseName);

}  // namespace orvane::engine
