#pragma once

#include <string>
#include <vector>

#include "common/peak_report.h"

namespace orvane::fitcheck {

// A gamma line that labs meet every day, with its published energy.
struct KnownLine {
  std::string source;   // nuclide or process
  double energy = 0.0;  // keV
};

const std::vector<KnownLine>& wellKnownLines();

// A reported peak taken as a known line.
struct LineHit {
  KnownLine line;
  PeakLine peak;
  double fwhmKeV = 0.0;
};

// Energy calibration of a spectrum, for peak widths in keV: E(x) = e0 + e1·x + e2·x².
struct EnergyScale {
  double e1 = 0.0;
  double e2 = 0.0;
  double kevPerChannel(double x) const { return e1 + 2.0 * e2 * x; }
};

// Window around a published energy in which a reported peak counts as that line: half the peak's FWHM, at least
// `kMinimumWindowKeV`.
inline constexpr double kMinimumWindowKeV = 2.0;
// Peaks with a larger relative area error (percent) are too weak to name.
inline constexpr double kLargestRelativeError = 20.0;

// For each known line, the reported peak of positive area nearest to it within its window; lines without such a
// peak are left out, and a peak that lies in the windows of several lines names only the nearest of them. Names go
// by energy alone: a hit says a peak lies where the line is expected, not that the nuclide is there.
std::vector<LineHit> findKnownLines(const std::vector<PeakLine>& peaks, const EnergyScale& scale,
                                    const std::vector<KnownLine>& lines = wellKnownLines());

}  // namespace orvane::fitcheck
