#include "engine/peak_marks.h"

#include <algorithm>
#include <cmath>

namespace orvane::engine {

void scanChannel(SpectrumStore& s, int h, float sensitivity, MarkScan& scan, bool autoFirstChannel,
                 int& firstChannel) {
  const double cm3 = s.count(h - 3), cm2 = s.count(h - 2), cm1 = s.count(h - 1), c0 = s.count(h);
  const double cp1 = s.count(h + 1), cp2 = s.count(h + 2), cp3 = s.count(h + 3);

  const double second = 5.0 * (cm3 + cp3) - 3.0 * (cm1 + cp1) - 4.0 * c0;
  const double variance = 25.0 * (cm3 + cp3) + 9.0 * (cm1 + cp1) + 16.0 * c0;
  const double slope = ((cp1 - cm1) + 2.0 * (cp2 - cm2)) / 10.0;
  const double slopeBefore = ((c0 - cm2) + 2.0 * (cp1 - cm3)) / 10.0;

  const double sens = sensitivity;
  const bool flagged = second < -std::sqrt(std::fabs(sens * variance));

  if (flagged && autoFirstChannel && firstChannel < 50) firstChannel = std::max(h - 20, 0);

  const double product = slope * scan.previousSlope;
  if (flagged) {
    scan.minSlope = std::min(scan.minSlope, slope);
    scan.maxSlope = std::max(scan.maxSlope, slope);
    ++scan.runLength;
    if (product < 0.1) scan.signChange = true;
  } else {
    scan.minSlope = 0.0;
    scan.maxSlope = 0.0;
    scan.runLength = 0;
    scan.signChange = false;
  }

  // The slope, taken as linear between the channel before and this one, crosses zero from rising to falling.
  if ((slopeBefore > 0.0 && slope <= 0.0) || (slopeBefore >= 0.0 && slope < 0.0)) {
    scan.lastCrossing = (h - 1) + slopeBefore / (slopeBefore - slope);
  }

  if (scan.runLength > 1 && (flagged || scan.previousFlagged) && scan.signChange &&
      scan.maxSlope - scan.minSlope > 1.8 * std::sqrt(std::fabs(sens))) {
    const double denominator = slope - slopeBefore;
    if (denominator != 0.0) {
      double centre = (h - 1) + slope / denominator;
      if (product == 0.0) {
        centre += 1.0;
      } else if (product > 0.0) {
        centre -= 1.0;
      }
      // One centre per change of slope sign, and only one that lies beside the channel that carries it: the
      // channels after the crossing of a wide peak would otherwise add centres where no peak is (their slope
      // ratio grows without bound as the slopes level out).
      if (centre >= h - 2 && centre <= h + 1) {
        // The value is the start position of the fit: the slope's zero crossing in this run of flagged channels
        // (or just before it). The estimate above, (h - 1) + D / (D - Dm) with a channel added or taken away by
        // the sign of D·Dm, is that crossing mirrored about the channel midpoint and lies half a channel off on
        // average; it still decides whether a centre is marked, and stands where no crossing was seen.
        if (scan.lastCrossing >= h - scan.runLength - 1 && scan.lastCrossing <= h) centre = scan.lastCrossing;
        s.mark(h) = static_cast<float>(centre);
        scan.signChange = false;
      }
    }
  }

  scan.previousSlope = slope;
  scan.previousFlagged = flagged;
}

void markFlanks(SpectrumStore& s) {
  const int n = s.channels;
  for (int i = 10; i < n - 11; ++i) {
    if (!(s.mark(i) > 10.0f)) continue;
    s.mark(i - 1) = 4.0f;
    s.mark(i + 1) = 8.0f;

    int c = i - 1;
    while (c >= 2 && s.value(c - 1) < s.value(c) && s.mark(c - 1) <= 1.0f) {
      s.mark(c - 1) = 4.0f;
      --c;
    }
    for (int j = c - 1; j >= 2 * c - i && j >= 2; --j) {
      if (s.mark(j) > 1.0f) break;
      s.mark(j) = 2.0f;
    }

    int k = i + 1;
    while (k < n - 1 && k <= n - 6 && s.value(k + 1) < s.value(k) && s.mark(k + 1) <= 1.0f) {
      s.mark(k + 1) = 8.0f;
      ++k;
    }
    for (int j = k + 1; j <= 2 * k - i && j <= n - 6; ++j) {
      if (s.mark(j) > 1.0f) break;
      s.mark(j) = 6.0f;
    }
  }
}

}  // namespace orvane::engine
