#pragma once

#include <string_view>
#include <vector>

namespace orvane::fitcheck {

// The fit's diagnostic lines of one report, by kind.
struct FitLines {
  struct Region {
    int first = 0;
    int last = 0;
  };
  int tailMiss = 0;                 // "tail miss of Gauss + exp. tail.  Try simple Gauss."
  int tailPositionMiss = 0;         // "by Gaussian + Exp. tail.  Try again simple Gaussian."
  int simpleMiss = 0;               // "by simple Gaussian."
  int tooWide = 0;                  // "FWHM too wide"
  int otherMiss = 0;                // any other "Fit miss: ..." line
  int rawDumps = 0;                 // "Fit miss <a-bch> raw data"
  std::vector<Region> dumpRegions;  // the channels of every raw-data dump
};

// Reads the fit's diagnostic lines out of a report's text.
FitLines countFitLines(std::string_view report);

}  // namespace orvane::fitcheck
