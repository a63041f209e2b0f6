#pragma once

#include <vector>

#include "tools/specsim/calibration.h"
#include "tools/specsim/line_shape.h"
#include "tools/specsim/result.h"

namespace orvane::specsim {

// Smooth continuum under the peaks, in counts per channel:
//   expAmplitude · exp(−x / expLength) + constant,
// plus, when comptonRatio > 0, a Compton-like shelf below every peak: flat from channel 0 up to the Compton edge of
// the peak's energy, holding comptonRatio times the peak's area, its edge smeared over twice the peak's FWHM.
struct Continuum {
  double expAmplitude = 0.0;
  double expLength = 1000.0;
  double constant = 0.0;
  double comptonRatio = 0.0;
};

struct SpectrumModel {
  int channels = 8192;
  std::vector<Peak> peaks;
  Continuum continuum;
  EnergyCalibration calibration;  // as stored in the file (float coefficients)
};

// Energy of the Compton edge of a gamma line: the largest energy a single scatter leaves in the detector.
double comptonEdgeEnergy(double gammaKeV);

// Expected counts in every channel of the spectrum (peaks, steps, continuum, shelves). Fails when a value does not
// fit a CHN count.
Result<std::vector<double>> expectedCounts(const SpectrumModel& model);

// Expected counts of one peak (Gaussian and tail, without the step) inside channels 0 to channels − 1: the truth
// area. It equals the requested area unless part of the peak falls outside the spectrum.
double peakCountsInSpectrum(const Peak& peak, int channels);

}  // namespace orvane::specsim
