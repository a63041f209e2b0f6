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
  static constexpr int kMaxNames = 1024;
  static constexpr int kMaxManualPeaks = 31;

  std::string systemDir;
  std::string chnDir = "c:";
  std::string resultDir = "c:";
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

  int peakSearchMode() const { return options[0] % 10; }
  bool verbose() const { return options[0] > 9; }
  int outputMode() const { return options[4]; }
  bool energyFromFile() const { return options[5] == 1; }
  bool autoFirstChannel() const { return calAreaFirst == 0; }
  bool autoLastChannel() const { return calAreaLast == 0; }
};

// Parses the contents of a settings file into `params`, which must hold the defaults (or earlier values) on
// entry. Prints the "Read file(s)" count line to `console`.
void parseSettings(std::string_view text, RunParameters& params, TextOut& console);

// Reads <dir>/taddix.inf. A missing file leaves the defaults and prints the warning line.
void readSettings(const std::string& dir, RunParameters& params, TextOut& console);

// The settings file path for a system directory.
std::string settingsPath(const std::string& dir);

}  // namespace orvane::engine
