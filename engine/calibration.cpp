/*
 * Turns the two calibration points into a linear energy and FWHM calibration, or into a flat one
 * when both points share a channel.
 */
#include "engine/calibration.h"

namespace orvane::engine {

Calibration deriveCalibration(const RunParameters& p) {
  Calibration c;
  c.low = p.low;
  c.high = p.high;
  const int span = p.high.channel - p.low.channel;
  if (span == 0) {
    c.degenerate = true;
    c.energyOffset = p.low.energyKeV;
    return c;
  }
  // Points at channel 100 with FWHM 2.0 and channel 1100 with FWHM 3.0 give 1.0 / 1000 = 0.001.
  c.fwhmSlope = (p.high.fwhmChannels - p.low.fwhmChannels) / static_cast<float>(span);
  c.energySlope = (p.high.energyKeV - p.low.energyKeV) / static_cast<float>(span);
  c.energyOffset = p.low.energyKeV - static_cast<float>(p.low.channel) * c.energySlope;
  return c;
}

}  // namespace orvane::engine
