#include "tools/specsim/calibration.h"

#include <cmath>

namespace orvane::specsim {

std::optional<double> EnergyCalibration::channelOf(double energyKeV) const {
  const double rise = energyKeV - e0;
  if (e2 == 0.0) {
    if (e1 <= 0.0) return std::nullopt;
    return rise / e1;
  }
  // Root of e2·x² + e1·x − rise = 0 where the slope e1 + 2·e2·x equals +sqrt(disc), i.e. the rising branch.
  const double disc = e1 * e1 + 4.0 * e2 * rise;
  if (disc < 0.0) return std::nullopt;
  const double root = std::sqrt(disc);
  if (e1 > 0.0) return 2.0 * rise / (e1 + root);  // the same root, written without cancellation
  if (root == 0.0) return std::nullopt;
  return (root - e1) / (2.0 * e2);
}

EnergyCalibration EnergyCalibration::asStored() const {
  return {static_cast<double>(static_cast<float>(e0)), static_cast<double>(static_cast<float>(e1)),
          static_cast<double>(static_cast<float>(e2))};
}

}  // namespace orvane::specsim
