#include "viewer/display_arrays.h"

#include <algorithm>
#include <cmath>

#include "common/rounding.h"

namespace orvane::viewer {
namespace {

// The counts with reads guarded: peak marks only read inside 0 .. N-1, but the helpers check anyway.
class Counts {
 public:
  explicit Counts(const std::vector<std::int32_t>& c) : c_(c), n_(static_cast<long>(c.size())) {}
  long size() const { return n_; }
  std::int64_t operator[](long i) const { return i >= 0 && i < n_ ? c_[static_cast<std::size_t>(i)] : 0; }

  double slope(long i) const {
    return static_cast<double>((*this)[i + 1] - (*this)[i - 1] + 2 * ((*this)[i + 2] - (*this)[i - 2])) / 10.0;
  }
  bool significant(long j) const {
    const std::int64_t outer = (*this)[j - 3] + (*this)[j + 3], inner = (*this)[j - 1] + (*this)[j + 1];
    const std::int64_t centre = (*this)[j];
    const double filter = static_cast<double>(5 * outer - 3 * inner - 4 * centre);
    const double variance = static_cast<double>(25 * outer + 9 * inner + 16 * centre);
    if (variance < 0.0) return false;  // negative counts: no statistics to judge by
    return filter < -2.5 * std::sqrt(variance);
  }

 private:
  const std::vector<std::int32_t>& c_;
  long n_;
};

}  // namespace

std::vector<std::int32_t> logHeights(const std::vector<std::int32_t>& counts) {
  std::vector<std::int32_t> h(counts.size());
  for (std::size_t i = 0; i < counts.size(); ++i) {
    h[i] = counts[i] >= 1 ? static_cast<std::int32_t>(roundHalfEven(200.0 * std::log(counts[i]) / std::log(10.0)))
                          : -15;
  }
  return h;
}

std::vector<double> peakMarks(const std::vector<std::int32_t>& countVector) {
  const Counts c(countVector);
  const long n = c.size();
  std::vector<double> mark(countVector.size(), peak_mark::kNone);
  auto at = [&mark](long i) -> double& { return mark[static_cast<std::size_t>(i)]; };

  // The scan for turns of the derivative within runs of significant channels.
  int run = 0;
  double largest = 0.0, smallest = 0.0;
  bool turn = false;
  for (long j = 10; j <= n - 7; ++j) {
    const bool significant = c.significant(j);
    const double d = c.slope(j), before = c.slope(j - 1);
    if (significant) {
      ++run;
      largest = std::max(largest, d);
      smallest = std::min(smallest, d);
      if (before * d < 0.1) turn = true;
    } else {
      run = 0;
      largest = smallest = 0.0;
      turn = false;
    }
    at(j) = peak_mark::kNone;
    if (largest - smallest > 4.5 && run >= 2 && significant && turn) {
      turn = false;
      const double denominator = d - before;
      if (denominator != 0.0) {
        double top = static_cast<double>(j - 1) + d / denominator;
        const double product = before * d;
        if (product == 0.0) top += 1.0;
        if (product > 0.0) top -= 1.0;
        at(j) = top;
      }
    }
  }

  // Flanks down to the valleys, and backgrounds beyond them as wide as the flank.
  for (long p = 10; p < n - 1; ++p) {
    if (at(p) <= peak_mark::kPeakAbove) continue;
    at(p - 1) = peak_mark::kLeftFlank;
    at(p + 1) = peak_mark::kRightFlank;
    long i = p - 1;
    while (i >= 2 && c[i - 1] < c[i] && at(i - 1) <= 1.0) {
      at(i - 1) = peak_mark::kLeftFlank;
      --i;
    }
    const long valley = i;
    for (long m = valley - 1; m >= 2 * valley - p && m >= 2 && at(m) <= 1.0; --m) at(m) = peak_mark::kLeftBackground;
    i = p + 1;
    while (i + 1 <= n - 1 && c[i + 1] < c[i] && at(i + 1) <= 1.0) {
      at(i + 1) = peak_mark::kRightFlank;
      ++i;
    }
    const long rightValley = i;
    for (long m = rightValley + 1; m <= 2 * rightValley - p && m <= n - 1 && at(m) <= 1.0; ++m) {
      at(m) = peak_mark::kRightBackground;
    }
  }
  return mark;
}

DisplayArrays prepareDisplay(const std::vector<std::int32_t>& counts) {
  DisplayArrays d;
  d.logHeight = logHeights(counts);
  d.colour.assign(counts.size(), 0);
  d.peakMark = peakMarks(counts);
  return d;
}

int lineColour(double intensity) {
  int colour = 0;
  if (intensity > 1.0) colour = 10;
  if (intensity > 10.0) colour = 14;
  if (intensity > 30.0) colour = 11;
  if (intensity > 70.0) colour = 13;
  if (intensity > 80.0) colour = 12;
  return colour;
}

void colourNuclideLines(std::vector<std::uint8_t>& colour, const std::vector<GammaLine>& lines,
                        const EnergyCalibration& calibration) {
  std::fill(colour.begin(), colour.end(), std::uint8_t{0});
  const long n = static_cast<long>(colour.size());
  for (const GammaLine& line : lines) {
    const auto k = calibration.channelOf(line.energy);
    if (!k || *k + 6 > n - 1) continue;
    const auto value = static_cast<std::uint8_t>(lineColour(line.intensity));
    for (long i = std::max(1L, static_cast<long>(*k) - 7); i <= *k + 6; ++i) colour[static_cast<std::size_t>(i)] = value;
  }
}

}  // namespace orvane::viewer
