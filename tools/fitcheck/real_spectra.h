#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/peak_report.h"
#include "tools/fitcheck/fit_lines.h"
#include "tools/fitcheck/known_lines.h"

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
  int regions = 0;  // fit regions the automatic search cuts
  FitLines fitLines;
  // Per final peak of `summary`: whether its line comes from a refit as simple Gaussians after a tail fallback.
  std::vector<bool> afterFallback;
  // The report of the same spectrum fitted as simple Gaussians (option #3 = 1), when one was given.
  bool haveGaussian = false;
  PeakReport gaussian;
};

// Reads the calibration out of the CHN bytes (as the engine takes it with option #6 = 1) and the known lines out of
// the report. An empty `report` with `haveReport` false means no report was written. `gaussianReport`, when not
// empty, is the report of a run with simple Gaussians, for the comparison of the areas.
RealSpectrum examineRealSpectrum(const std::string& name, const std::vector<std::uint8_t>& chn, bool haveReport,
                                 const std::string& report, const std::string& gaussianReport = {});

// Which peak lines of a report's final table come from a refit as simple Gaussians after a tail fallback ("Try
// simple Gauss", "Try again simple Gaussian"): one flag per peak of parsePeakReport(report).peaks.
std::vector<bool> fallbackPeaks(const std::string& report);

// Tail-fitted peaks against the same spectrum's simple-Gaussian fit: the peaks whose tail fit converged (no
// fallback), paired with the Gaussian run's peak nearest in position within half the FWHM.
struct AreaComparison {
  int tailPeaks = 0;  // final peaks of the tail run that were fitted with the tail
  int paired = 0;
  int withinOne = 0;  // |tail area − Gaussian area| at most the Gaussian fit's area error
  int withinTwo = 0;
  std::vector<double> differences;  // (tail area − Gaussian area) / Gaussian area error
};
AreaComparison compareWithGaussian(const RealSpectrum& s);

// Markdown: the spectra with their peak counts, their fit regions and fit-miss lines, the tail fits against the
// simple Gaussians (where given), then every known line found, then the lines by how often found.
std::string realSpectraTables(const std::vector<RealSpectrum>& spectra);

}  // namespace orvane::fitcheck
