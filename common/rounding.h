#pragma once

#include <cstdint>
#include <optional>

namespace orvane {

// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), the rule the
// suite's stored times and counts follow.
double roundHalfEven(double value);

// The same rounding into a 32-bit integer; empty for a value that is not a number or does not fit.
std::optional<std::int32_t> roundHalfEvenToInt32(double value);

}  // namespace orvane
