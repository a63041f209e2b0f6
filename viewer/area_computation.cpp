/*
 * Turns the window fields of a hand-set peak into checked channels, sums them over a spectrum and
 * computes the net area, its error and its count rate. A caller converts field text with
 * channelFieldValue, then computeArea runs areaWindowsProblem, windowSum and the arithmetic;
 * storeResult narrows the result into an AreaDataSet's float fields and known-flags, and
 * resultTexts and grossSumText turn stored values into the window's texts.
 */
#include "viewer/area_computation.h"

#include <algorithm>
#include <cmath>

#include "common/number_parse.h"
#include "common/picture_format.h"
#include "common/rounding.h"

namespace orvane::viewer {
namespace {

// Well inside a 32-bit long (about 2.1e9), so the cast in channelFieldValue never overflows.
constexpr double kFieldLimit = 1e9;

std::string rightAligned(std::string text, std::size_t width) {
  // Pads on the left only; a text already as wide or wider is returned unchanged.
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace

bool AreaWindows::allZero() const {
  return bkg1Low == 0 && bkg1High == 0 && peakLow == 0 && peakHigh == 0 && bkg2Low == 0 && bkg2High == 0;
}

bool AreaWindows::eachAtLeastOne() const {
  return std::min({bkg1Low, bkg1High, peakLow, peakHigh, bkg2Low, bkg2High}) >= 1;
}

long channelFieldValue(std::string_view text) {
  const double value = leadingNumber(text).value_or(0.0);
  // std::clamp passes NaN through, and casting NaN to long is undefined, so NaN is caught first.
  if (std::isnan(value)) return 0;
  // For example "12.5" gives 12, "13.5" gives 14 and "1e12" gives 1000000000.
  return static_cast<long>(roundHalfEven(std::clamp(value, -kFieldLimit, kFieldLimit)));
}

AreaWindows windowsOf(const AreaDataSet& set) {
  return {set.bkg1Low, set.bkg1High, set.peakLow, set.peakHigh, set.bkg2Low, set.bkg2High};
}

void storeWindows(AreaDataSet& set, const AreaWindows& w) {
  // Checked windows already fit in 16 bits; the clamp keeps unchecked values from wrapping, so
  // 40000 is stored as 32767.
  auto channel = [](long c) { return static_cast<std::int16_t>(std::clamp(c, -32768L, 32767L)); };
  set.bkg1Low = channel(w.bkg1Low);
  set.bkg1High = channel(w.bkg1High);
  set.peakLow = channel(w.peakLow);
  set.peakHigh = channel(w.peakHigh);
  set.bkg2Low = channel(w.bkg2Low);
  set.bkg2High = channel(w.bkg2High);
}

std::optional<std::string> areaWindowsProblem(const AreaWindows& w, int channels) {
  // The five strict comparisons require three non-empty windows in rising order that do not touch:
  // 10-20, 21-30, 31-40 passes, while 10-20, 20-30 fails at "BKG1(high) >= PK(low)".
  if (w.bkg1Low >= w.bkg1High) return "BKG1(low) >= BKG1(high)";
  if (w.bkg1High >= w.peakLow) return "BKG1(high) >= PK(low)";
  if (w.peakLow >= w.peakHigh) return "PK(low) >= PK(high)";
  if (w.peakHigh >= w.bkg2Low) return "PK(high) >= BKG2(low)";
  if (w.bkg2Low >= w.bkg2High) return "BKG2(low) >= BKG2(high)";
  // In order, so BKG1 low is the lowest channel and BKG2 high the highest.
  if (w.bkg1Low < 0) return "BKG1(low) < 0";
  // With 1024 channels the message reads "BKG2(high) > last ch (1023)".
  if (w.bkg2High > channels - 1) return "BKG2(high) > last ch (" + std::to_string(channels - 1) + ")";
  return std::nullopt;
}

std::optional<std::int64_t> windowSum(const std::vector<std::int32_t>& counts, long low, long high) {
  // Unlike computeArea this takes unchecked windows, so showGross can pass raw field values and
  // get empty for any window outside the spectrum.
  if (low < 0 || low > high || high >= static_cast<long>(counts.size())) return std::nullopt;
  std::int64_t sum = 0;
  // 64-bit sum, so even 32768 channels of INT32_MAX cannot overflow.
  for (long i = low; i <= high; ++i) sum += counts[static_cast<std::size_t>(i)];
  return sum;
}

AreaResult computeArea(const std::vector<std::int32_t>& counts, double liveSeconds, const AreaWindows& w) {
  AreaResult r;
  if (auto problem = areaWindowsProblem(w, static_cast<int>(counts.size()))) {
    r.problem = std::move(*problem);
    return r;
  }
  auto negative = [&](long low, long high) {
    for (long i = low; i <= high; ++i)
      if (counts[static_cast<std::size_t>(i)] < 0) return true;
    return false;
  };
  // The check above proves every window lies inside `counts`, so none of these three calls can
  // return empty.
  r.sums.bkg1 = *windowSum(counts, w.bkg1Low, w.bkg1High);
  r.sums.peak = *windowSum(counts, w.peakLow, w.peakHigh);
  r.sums.bkg2 = *windowSum(counts, w.bkg2Low, w.bkg2High);
  r.sums.negativeCounts =
      negative(w.bkg1Low, w.bkg1High) || negative(w.peakLow, w.peakHigh) || negative(w.bkg2Low, w.bkg2High);

  const auto s1 = static_cast<double>(r.sums.bkg1);
  const auto sp = static_cast<double>(r.sums.peak);
  const auto s2 = static_cast<double>(r.sums.bkg2);
  // Widths are inclusive: channels 10..19 give 10.
  const auto w1 = static_cast<double>(w.bkg1High - w.bkg1Low + 1);
  const auto wp = static_cast<double>(w.peakHigh - w.peakLow + 1);
  const auto w2 = static_cast<double>(w.bkg2High - w.bkg2Low + 1);
  // f1 S1 with f1 = WP / (2 W1), taken as WP S1 / (2 W1): whole numbers stay exact, so a flat spectrum gives a net
  // area of exactly 0 rather than a rounding remainder.
  const double b1 = wp * s1 / (2.0 * w1);
  // Flat example: 10 counts per channel, W1 = W2 = 10, WP = 20, so S1 = S2 = 100 and SP = 200; b1
  // = 20 x 100 / 20 = 100, b2 = 100, net = 0.
  const double b2 = wp * s2 / (2.0 * w2);
  r.computed = true;
  r.net = sp - b1 - b2;
  if (r.sums.negativeCounts) {
    r.notes.push_back("Negative counts in the windows: no counting error.");
  } else {
    // Same example: sqrt(200 + 400 x 100 / 400 + 400 x 100 / 400) = sqrt(400) = 20.
    r.error = std::sqrt(sp + wp * wp * s1 / (4.0 * w1 * w1) + wp * wp * s2 / (4.0 * w2 * w2));
    r.errorKnown = true;
  }
  if (liveSeconds > 0.0 && std::isfinite(liveSeconds)) {
    r.cps = r.net / liveSeconds;
    // This is computed even when the error is unknown (error 0); storeResult only keeps it when
    // both the rate and the error are known.
    r.cpsError = r.error / liveSeconds;
    r.rateKnown = true;
  } else {
    // The same note covers a negative or non-finite live time.
    r.notes.push_back("Live time is 0 sec: no count rate.");
  }
  return r;
}

void storeResult(AreaDataSet& set, const AreaResult& r) {
  set.resultKnown = r.computed;
  // Each flag is combined with `computed`, so a failed check leaves no flag set and every value
  // stored as 0.
  set.errorKnown = r.computed && r.errorKnown;
  set.rateKnown = r.computed && r.rateKnown;
  set.net = r.computed ? static_cast<float>(r.net) : 0.0f;
  set.error = set.errorKnown ? static_cast<float>(r.error) : 0.0f;
  set.cps = set.rateKnown ? static_cast<float>(r.cps) : 0.0f;
  set.cpsError = set.rateKnown && set.errorKnown ? static_cast<float>(r.cpsError) : 0.0f;
}

AreaResultTexts resultTexts(const AreaDataSet& set, bool zeroWhenNotPositive) {
  AreaResultTexts t;
  t.relativeError = std::string(6, ' ');
  // An unknown result leaves net and rate empty and the relative error as six blanks.
  if (!set.resultKnown) return t;
  t.net = formatPicture(set.net, "0.0000E+00");
  if (set.errorKnown) t.net += " +- " + formatPicture(set.error, "0.000E+00");
  if (set.rateKnown) {
    t.rate = formatPicture(set.cps, "0.0000E+00");
    if (set.errorKnown) t.rate += " +- " + formatPicture(set.cpsError, "0.000E+00");
  }
  if (set.net > 0.0f && set.errorKnown) {
    // Example: net 400 with error 20 gives 5.000.
    t.relativeError = formatPicture(static_cast<double>(set.error) / static_cast<double>(set.net) * 100.0, "###0.000");
  } else if (zeroWhenNotPositive && !(set.net > 0.0f)) {
    t.relativeError = "   0.0";
  }
  return t;
}

std::string grossSumText(const std::optional<std::int64_t>& sum) {
  if (!sum) return std::string(8, ' ');
  // Padded to 8 characters, so the three gross columns line up.
  return rightAligned(formatPicture(static_cast<double>(*sum), "#######0"), 8);
}

}  // namespace orvane::viewer
