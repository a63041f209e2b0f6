#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/specsim/calibration.h"
#include "tools/specsim/result.h"
#include "tools/specsim/spectrum_model.h"

namespace orvane::specsim {

inline constexpr int kMinChannels = 8;

// What the command line asks for, checked for form and range.
struct Options {
  bool help = false;
  std::string peakFile;                // empty: no peak list file
  std::vector<std::string> peakTexts;  // --peak values, in order

  int channels = 8192;
  double liveSeconds = 1000.0;
  std::optional<double> realSeconds;  // nothing: equal to the live time
  std::uint64_t seed = 1;
  EnergyCalibration calibration;
  FwhmCalibration fwhmCalibration;
  std::string date = "01JAN26";
  std::string time = "000000";
  std::optional<std::string> comment;  // nothing: "specsim seed <seed>"
  Continuum continuum;
  bool noNoise = false;

  std::string outFile;
  std::string outDir;
  std::string prefix = "sim";
  int count = 1;
  std::string truthFile;
};

// Reads the words after the program name. Accepts "--name value" and "--name=value".
Result<Options> parseCommandLine(const std::vector<std::string>& args);

// The --help text.
std::string usageText();

}  // namespace orvane::specsim
