#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/fitcheck/known_lines.h"
#include "common/peak_report.h"

namespace orvane::fitcheck {

// One real spectrum and the engine's report on it.
struct RealSpectrum {
  std::string name;       // as shown in the tables
  bool loaded = false;    // the CHN bytes were taken as a spectrum
  bool reported = false;  // a report was there
  std::string problem;    // why not, when either is false
  int channels = 0;
  EnergyScale scale;
  double e0 = 0.0;
  PeakReport summary;
  std::vector<LineHit> hits;
};

// Reads the calibration out of the CHN bytes (as the engine takes it with option #6 = 1) and the known lines out of
// the report. An empty `report` with `haveReport` false means no report was written.
RealSpectrum examineRealSpectrum(const std::string& name, const std::vector<std::uint8_t>& chn, bool haveReport,
                                 const std::string& report);

// Markdown: the spectra with their peak counts, then every known line found, then the lines by how often found.
std::string realSpectraTables(const std::vector<RealSpectrum>& spectra);

}  // namespace orvane::fitcheck
