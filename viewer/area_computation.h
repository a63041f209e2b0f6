#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/area_set.h"

namespace orvane::viewer {

// The three channel windows of a hand-set peak as whole numbers, before they are checked: the fields may hold
// anything, so the values are wider than a stored channel.
struct AreaWindows {
  long bkg1Low = 0;
  long bkg1High = 0;
  long peakLow = 0;
  long peakHigh = 0;
  long bkg2Low = 0;
  long bkg2High = 0;

  bool allZero() const;
  // Every channel at least 1: all six fields have been filled with channels of the spectrum.
  bool eachAtLeastOne() const;
  bool operator==(const AreaWindows&) const = default;
};

// A channel field's text as a channel: its leading number rounded to the nearest whole number (halves to even);
// text that is no number reads as 0. Values beyond +-1e9 (and infinities) are held at +-1e9, which the range check
// then refuses, so no text can wrap around into a channel of the spectrum.
long channelFieldValue(std::string_view text);

AreaWindows windowsOf(const AreaDataSet& set);
// Stores checked windows into a set (every channel of a checked window fits a stored channel).
void storeWindows(AreaDataSet& set, const AreaWindows& windows);

// The heading of the channel error message; the message is this, a carriage return, and the condition.
inline constexpr const char* kChannelErrorHeading = "Ch Error";

// The first check that fails, as its condition text, or empty when the windows can be summed on a spectrum of
// `channels` channels. In this order: "BKG1(low) >= BKG1(high)", "BKG1(high) >= PK(low)", "PK(low) >= PK(high)",
// "PK(high) >= BKG2(low)", "BKG2(low) >= BKG2(high)"; then, the windows being in order, the range of the spectrum:
// "BKG1(low) < 0" and "BKG2(high) > last ch (N - 1)".
std::optional<std::string> areaWindowsProblem(const AreaWindows& windows, int channels);

// Gross counts of the three windows, in 64 bits.
struct AreaSums {
  std::int64_t bkg1 = 0;
  std::int64_t peak = 0;
  std::int64_t bkg2 = 0;
  bool negativeCounts = false;  // some channel of a window holds a negative count
};

// Sum of the counts of channels low .. high (inclusive), or empty when the window is not inside the spectrum or
// low > high.
std::optional<std::int64_t> windowSum(const std::vector<std::int32_t>& counts, long low, long high);

// The result of one area computation.
struct AreaResult {
  bool computed = false;  // false: a check failed and `problem` names it
  std::string problem;
  AreaSums sums;
  double net = 0.0;
  double error = 0.0;
  double cps = 0.0;
  double cpsError = 0.0;
  bool errorKnown = false;  // false with negative counts: a counting error means nothing there
  bool rateKnown = false;   // false when the live time is not above 0
  // Why a field stays blank ("Live time is 0 sec: no count rate.", ...).
  std::vector<std::string> notes;
};

// Net area of a peak between two background windows: SP - f1 S1 - f2 S2 with f1 = WP / (2 W1), f2 = WP / (2 W2)
// (the peak window's share of the mean of the two background densities), its error sqrt(SP + f1^2 S1 + f2^2 S2),
// the count rate and its error per second of live time. The windows are checked first (areaWindowsProblem).
AreaResult computeArea(const std::vector<std::int32_t>& counts, double liveSeconds, const AreaWindows& windows);

// Stores a result into a set: the results and their known-flags; a failed check marks the results unknown.
void storeResult(AreaDataSet& set, const AreaResult& result);

// The texts the area data set window shows for results.
struct AreaResultTexts {
  std::string net;            // "0.0000E+00 +- 0.000E+00"; the net alone when its error is unknown
  std::string rate;           // the same for the count rate; empty when the rate is unknown
  std::string relativeError;  // error / net x 100 as "###0.000" when net > 0, else six blanks
};
// `zeroWhenNotPositive`: the right-click form, where the relative error of a net area not above 0 reads "   0.0".
AreaResultTexts resultTexts(const AreaDataSet& set, bool zeroWhenNotPositive = false);

// A gross sum as the window shows it: "#######0" right-aligned in 8 characters; blanks for no sum.
std::string grossSumText(const std::optional<std::int64_t>& sum);

}  // namespace orvane::viewer
