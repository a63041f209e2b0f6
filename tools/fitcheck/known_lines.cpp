/*
 * Names reported peaks after a fixed table of common gamma lines. Each line first takes its
 * nearest usable peak within its window. Where several lines took the same peak, only the nearest
 * of them keeps it.
 */
#include "tools/fitcheck/known_lines.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace orvane::fitcheck {

const std::vector<KnownLine>& wellKnownLines() {
  // Built once, on first use; a source can appear several times with different energies.
  static const std::vector<KnownLine> lines = {
      {"Pb-210", 46.54},        {"Am-241", 59.54},  {"Th-234", 63.29},   {"Ba-133", 81.00},
      {"Tc-99m", 140.51},       {"I-123", 158.97},  {"Ra-226", 186.21},  {"Pb-212", 238.63},
      {"Pb-214", 242.00},       {"Pb-214", 295.22}, {"Ba-133", 302.85},  {"Ac-228", 338.32},
      {"Pb-214", 351.93},       {"Ba-133", 356.01}, {"I-131", 364.49},   {"Be-7", 477.60},
      {"annihilation", 511.00}, {"I-123", 528.96},  {"Tl-208", 583.19},  {"Bi-214", 609.31},
      {"Cs-137", 661.66},       {"Bi-214", 768.36}, {"Mn-54", 834.85},   {"Tl-208", 860.56},
      {"Ac-228", 911.20},       {"Ac-228", 968.97}, {"Bi-214", 1120.29}, {"Co-60", 1173.23},
      {"Bi-214", 1238.11},      {"Na-22", 1274.54}, {"Ar-41", 1293.59},  {"Co-60", 1332.49},
      {"Na-24", 1368.63},       {"K-40", 1460.82},  {"Bi-214", 1764.49}, {"H-1 n-capture", 2223.25},
      {"Tl-208", 2614.51},      {"Na-24", 2754.01},
  };
  return lines;
}

std::vector<LineHit> findKnownLines(const std::vector<PeakLine>& peaks, const EnergyScale& scale,
                                    const std::vector<KnownLine>& lines) {
  struct Candidate {
    size_t line;
    size_t peak;
    double distance;
    double widthKeV;
  };
  std::vector<Candidate> best;
  for (size_t l = 0; l < lines.size(); ++l) {
    std::optional<Candidate> pick;
    for (size_t i = 0; i < peaks.size(); ++i) {
      const PeakLine& p = peaks[i];
      // Written as negated tests, so a NaN area or NaN error also rejects the peak.
      if (!(p.area > 0.0) || !(p.relativeError <= kLargestRelativeError)) continue;
      const double widthKeV = p.fwhm * std::fabs(scale.kevPerChannel(p.channel));
      const double distance = std::fabs(p.energy - lines[l].energy);
      // The window is half the FWHM in keV, and at least 2 keV. For example, a 3-channel FWHM at
      // 0.5 keV per channel is 1.5 keV wide, so the window stays 2 keV.
      if (distance > std::max(kMinimumWindowKeV, widthKeV / 2.0)) continue;
      if (!pick || distance < pick->distance) pick = Candidate{l, i, distance, widthKeV};
    }
    if (pick) best.push_back(*pick);
  }
  // A peak names one line only: the nearest of those that took it.
  std::vector<LineHit> hits;
  for (const Candidate& c : best) {
    bool nearer = false;
    for (const Candidate& o : best) {
      // Ties go to the line listed first. A line that loses its peak here gets no hit, even if
      // another peak lay in its window.
      if (o.peak == c.peak && (o.distance < c.distance || (o.distance == c.distance && o.line < c.line))) nearer = true;
    }
    if (!nearer) hits.push_back({lines[c.line], peaks[c.peak], c.widthKeV});
  }
  return hits;
}

}  // namespace orvane::fitcheck
