#pragma once

#include "engine/run_parameters.h"

namespace orvane::engine {

// Linear energy and FWHM calibration derived once per run from the two calibration points.
struct Calibration {
  CalibrationPoint low;
  CalibrationPoint high;
  float fwhmSlope = 0.0f;    // channels of FWHM per channel
  float energySlope = 0.0f;  // keV per channel
  float energyOffset = 0.0f; // keV
  bool degenerate = false;   // both points on one channel: no slopes can be derived

  // Expected FWHM in channels at a channel position.
  double fwhmAt(double channel) const {
    return (channel - low.channel) * static_cast<double>(fwhmSlope) + static_cast<double>(low.fwhmChannels);
  }
};

// Derives the slopes and offset. Two points on the same channel give zero slopes (constant width, no energy
// slope) instead of infinities, and `degenerate` is set so the driver can say so.
Calibration deriveCalibration(const RunParameters& params);

// Energy in keV at a channel position for the coefficients E0, E1, E2.
inline double energyAt(double channel, float e0, float e1, float e2) {
  return (static_cast<double>(e2) * channel + e1) * channel + e0;
}

}  // namespace orvane::engine
