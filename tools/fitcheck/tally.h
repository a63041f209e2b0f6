#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/peak_report.h"
#include "tools/fitcheck/fit_lines.h"
#include "tools/fitcheck/matching.h"
#include "tools/fitcheck/scenarios.h"
#include "tools/fitcheck/statistics.h"

namespace orvane::fitcheck {

// A true peak is strong when its true area is at least this many reported sigmas.
inline constexpr double kStrongSigmas = 10.0;
// A true peak counts for the lost-peak figures when its area is at least this many counting errors (taken from the
// expected spectrum, since a lost peak has no reported error).
inline constexpr double kLostCheckSigmas = 20.0;
// Position errors are printed with two decimals; below this they are too coarse to divide by.
inline constexpr double kSmallestPositionError = 0.05;

// What the found peaks of one group (a scenario, a site, a doublet member) look like.
struct PeakStats {
  long truePeaks = 0;
  long found = 0;
  long split = 0;           // found together with further pieces within the peak's FWHM
  long zeroSigma = 0;       // found with a reported area error of 0: no pull
  Sample pullAll;           // (fitted − true area) / reported error
  Sample pullStrong;        // the same for the strong peaks
  Sample pullSummedStrong;  // strong peaks, with the areas of a split peak's pieces added (errors in quadrature)
  Sample position;          // fitted − true channel
  Sample positionPull;      // (fitted − true channel) / reported position error, where that error is not too coarse
};

// One true peak reported as two or more peaks.
struct SplitCase {
  std::string site;
  double trueFwhm = 0.0;  // channels
  int pieces = 0;
  double spread = 0.0;       // distance of the outermost pieces, channels
  double pieceFwhm = 0.0;    // mean reported FWHM of the pieces, channels
  double sumRatio = 0.0;     // sum of the pieces' areas / true area
  double sumPull = 0.0;      // (sum − true) / errors added in quadrature
  double matchedPull = 0.0;  // pull of the piece nearest the true position alone
};

template <class T>
using Groups = std::vector<std::pair<std::string, T>>;

struct ScenarioTally {
  long spectra = 0;
  long failedLoads = 0;
  long doublets = 0;
  long resolved = 0;  // doublets whose members were both found as separate peaks
  long falsePeaks = 0;
  long reportedPeaks = 0;
  long allPeakLines = 0;
  ReportDiagnostics diagnostics;  // sums over the spectra
  PeakStats all;
  Groups<PeakStats> bySite;
  Groups<PeakStats> byRole;
  std::vector<SplitCase> splits;
  // True peaks above kLostCheckSigmas counting errors, those of them that no reported peak stands for, and those
  // lost peaks that lie inside a region whose fit ended in a raw-data dump.
  long strongPeaks = 0;
  long strongLost = 0;
  long strongLostInDump = 0;
  FitLines fitLines;        // sums over the spectra (no dump regions kept)
  long iterationLimit = 0;  // reported peaks whose fit stopped at the iteration limit (ITR 10) without converging
  Sample iterations;        // ITR of every reported peak
  // Start centres: per true peak whose fit starts where the search put it, the centre mark nearest to it within
  // half its FWHM, less the true position; and how many such peaks had no mark that near.
  Sample startOffset;
  long startsMissing = 0;
};

// Adds one analysed spectrum of `scenario`: `truth` holds its true peaks in the scenario's order, `lines` the fit's
// diagnostic lines of the same report, `marks` the centre marks of the search (ascending).
void tallySpectrum(ScenarioTally& tally, const Scenario& scenario, const std::vector<TruePeak>& truth,
                   const PeakReport& report, const FitLines& lines = {}, const std::vector<double>& marks = {});

// The group of that name, appended when new.
PeakStats& groupFor(Groups<PeakStats>& groups, const std::string& name);

}  // namespace orvane::fitcheck
