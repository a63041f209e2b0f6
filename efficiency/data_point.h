#pragma once

#include <cstddef>

namespace orvane::efficiency {

// The main data table holds at most this many points (positions 0 to 1024).
inline constexpr std::size_t kMaxDataPoints = 1025;

// One efficiency point of the main data table, in single precision as the efficiency file stores it. A point whose
// energy is 0 or below is excluded from the fit ("Del" turns the sign of its energy).
struct DataPoint {
  float energy = 0.0f;       // keV of the reference line
  float efficiency = 0.0f;   // percent
  float error = 0.0f;        // relative error of the efficiency, percent
  float probability = 0.0f;  // emission probability of the line, percent
  int label = 0;             // the standard-source label it was computed with, counted from 0

  bool excluded() const { return !(energy > 0.0f); }
  bool operator==(const DataPoint&) const = default;
};

}  // namespace orvane::efficiency
