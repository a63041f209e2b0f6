#pragma once

#include <vector>

#include "common/peak_report.h"

namespace orvane::fitcheck {

// A peak put into a synthetic spectrum.
struct TruePeak {
  double channel = 0.0;
  double area = 0.0;  // counts inside the spectrum, tail included
  double fwhm = 0.0;  // channels: the matching window
  // Error of the area that counting alone leaves, from the expected spectrum: sqrt(N + B), N the expected counts
  // within 1.5 FWHM of the peak, B the part of N that is not this peak (its background must be estimated too).
  // 0 when not known.
  double countingError = 0.0;
};

// How the reported peaks of one spectrum relate to the true peaks.
struct Matching {
  // Per true peak: index of its reported peak, or −1 when none was found.
  std::vector<int> matchOf;
  // Per true peak: further reported peaks within its window that no true peak took (pieces of a split peak).
  std::vector<std::vector<int>> extrasOf;
  // Reported peaks that lie within the window of no true peak.
  std::vector<int> falsePeaks;
};

// Pairs true and reported peaks one to one, a pair only when the reported position lies within one FWHM of the true
// one: as many pairs as possible, and among those the least total distance, so an isolated peak takes the nearest
// report and both members of a doublet are found when two reports allow it. A reported peak left over is a piece of
// the nearest true peak whose window holds it, or a false peak when no window does.
Matching matchPeaks(const std::vector<TruePeak>& truth, const std::vector<PeakLine>& reported);

}  // namespace orvane::fitcheck
