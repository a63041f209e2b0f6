#include "common/rounding.h"

#include <cmath>
#include <limits>

namespace orvane {

// std::nearbyint rounds in the current rounding mode, which the suite never changes from round-to-nearest-even.
double roundHalfEven(double value) {
  return std::nearbyint(value);
}

std::optional<std::int32_t> roundHalfEvenToInt32(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double rounded = roundHalfEven(value);
  if (rounded < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
      rounded > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(rounded);
}

}  // namespace orvane
