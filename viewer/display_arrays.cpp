#include "viewer/display_arrays.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/rounding.h"

namespace orvane::viewer {
namespace {

// Reads of the counts for the peak marks, as 64-bit numbers; a channel outside the spectrum reads as 0 (the scan
// never asks for one, but the flank walks are checked against the ends anyway).
class Counts {
 public:
  explicit Counts(const std::vector<std::int32_t>& c) : c_(c.data()), n_(static_cast<long>(c.size())) {}
  long size() const { return n_; }
  std::int64_t operator[](long i) const { return i >= 0 && i < n_ ? c_[i] : 0; }

  // D(i) for i in 2 .. N - 3.
  double slope(long i) const {
    return static_cast<double>(std::int64_t{c_[i + 1]} - c_[i - 1] + 2 * (std::int64_t{c_[i + 2]} - c_[i - 2])) / 10.0;
  }
  // The filter test for j in 3 .. N - 4.
  bool significant(long j) const {
    const std::int64_t outer = std::int64_t{c_[j - 3]} + c_[j + 3], inner = std::int64_t{c_[j - 1]} + c_[j + 1];
    const std::int64_t centre = c_[j];
    const double filter = static_cast<double>(5 * outer - 3 * inner - 4 * centre);
    if (filter >= 0.0) return false;
    const double variance = static_cast<double>(25 * outer + 9 * inner + 16 * centre);
    if (variance < 0.0) return false;  // negative counts: no statistics to judge by
    return filter < -2.5 * std::sqrt(variance);
  }

 private:
  const std::int32_t* c_;
  long n_;
};

}  // namespace

std::int32_t logHeightOf(std::int32_t count) {
  return count >= 1 ? static_cast<std::int32_t>(roundHalfEven(200.0 * std::log(count) / std::log(10.0))) : -15;
}

std::vector<std::int32_t> logHeights(const std::vector<std::int32_t>& counts) {
  // Most channels hold few counts: their heights come from a table made once, the logarithm is taken for the rest.
  static const std::array<std::int32_t, 4096> kSmall = [] {
    std::array<std::int32_t, 4096> table{};
    for (std::size_t c = 0; c < table.size(); ++c) table[c] = logHeightOf(static_cast<std::int32_t>(c));
    return table;
  }();
  std::vector<std::int32_t> h(counts.size());
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const std::int32_t c = counts[i];
    h[i] = c <= 0 ? -15 : c < 4096 ? kSmall[static_cast<std::size_t>(c)] : logHeightOf(c);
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
  double d = n >= 17 ? c.slope(9) : 0.0;
  for (long j = 10; j <= n - 7; ++j) {
    const bool significant = c.significant(j);
    const double before = d;
    d = c.slope(j);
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
    for (long i = std::max(1L, static_cast<long>(*k) - 7); i <= *k + 6; ++i)
      colour[static_cast<std::size_t>(i)] = value;
  }
}

}  // namespace orvane::viewer
