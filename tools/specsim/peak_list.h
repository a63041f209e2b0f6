#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/specsim/calibration.h"
#include "tools/specsim/line_shape.h"
#include "tools/specsim/result.h"

namespace orvane::specsim {

// One peak as the user wrote it, before the calibrations turn it into a Peak.
//
// Text form, one peak per line (blank-separated words, '#' starts a comment):
//   ch <channel> | keV <energy>   <area> <fwhm in channels | auto>   [tail <T>] [step <fraction>]
struct PeakRequest {
  enum class Unit { Channel, Energy };
  Unit unit = Unit::Channel;
  double position = 0.0;
  double area = 0.0;
  std::optional<double> fwhm;  // nothing: from the FWHM calibration
  double tail = 0.0;           // 0: no tail
  double step = 0.0;           // 0: no step
  std::string origin;          // where it was written, for messages ("peaks.txt, line 4")
};

// Reads one peak from the words of `line`. Returns nothing for a blank or comment line. `origin` starts every message.
Result<std::optional<PeakRequest>> parsePeakLine(std::string_view line, const std::string& origin);

// Reads a whole peak list; `sourceName` (the file's name) and the line number start every message.
Result<std::vector<PeakRequest>> parsePeakList(std::string_view text, const std::string& sourceName);

// Turns requests into peaks: energies into channels with the energy calibration, "auto" widths from the FWHM
// calibration, and checks that every peak lies in channels 0 to channels − 1.
Result<std::vector<Peak>> resolvePeaks(const std::vector<PeakRequest>& requests, const EnergyCalibration& calibration,
                                       const FwhmCalibration& fwhmCalibration, int channels);

}  // namespace orvane::specsim
