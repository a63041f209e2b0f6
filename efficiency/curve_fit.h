#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "efficiency/data_point.h"

namespace orvane::efficiency {

// The boundary energies tried, whole keV.
inline constexpr int kFirstBoundary = 127;
inline constexpr int kLastBoundary = 300;

// The efficiency curve in log-log space, X = log10(E / keV), Y = log10(efficiency in %):
// Y = p1 + p2 X + p3 X^2 below the boundary Xb = log10(Eb), Y = p4 + p5 X at and above it, the line being the
// parabola's tangent at Xb. A boundary below 10 keV marks that no curve exists.
struct EfficiencyCurve {
  double boundary = 0.0;      // Eb, keV
  std::array<double, 5> p{};  // p1 .. p5
  std::array<double, 5> s{};  // their standard errors
  double chiSquare = 0.0;     // weighted chi-square of the fit that made the curve (not stored in files)
  int points = 0;             // points it was fitted to (not stored in files)

  bool exists() const { return boundary >= 10.0; }
  // Efficiency in percent at an energy in keV; no value without a curve or below 10 keV.
  std::optional<double> efficiencyAt(double energy) const;
  // Y at X, on the branch the boundary selects.
  double logEfficiency(double x) const;
};

// One boundary tried by the fit.
struct CandidateFit {
  int boundary = 0;
  bool used = false;  // the candidate gave a fit; else `skipped` says why
  double chiSquare = 0.0;
  std::string skipped;
};

struct FitOutcome {
  bool ok = false;        // a curve was fitted
  EfficiencyCurve curve;  // the winner (valid when ok)
  std::string message;    // why there is no curve
  std::string notice;     // something the person should know about a fitted curve
  std::vector<CandidateFit> candidates;
  std::vector<std::string> skippedPoints;  // included points that take no part (efficiency or error not above 0)
  int usablePoints = 0;
};

// Tries every whole boundary from 127 to 300 keV: for each, the weighted linear least-squares fit of Y on the basis
// (g, X, 1) with g = X^2 below the boundary and its tangent (2X - Xb) Xb above, weight (eff / err)^2, solved by
// Gauss-Jordan inversion of the 3 x 3 normal matrix without row exchange. The lowest chi-square wins (the lower
// boundary on a tie). Points with energy 0 or below are excluded; included points whose efficiency or error is not
// above 0 are skipped and listed. A candidate is skipped unless it has a usable point below its boundary, the points
// have three distinct energies, and every pivot is finite and above 0. With exactly three usable points the curve
// passes through them: its parameter errors are unknown and given as 0, with a notice. Fewer than 3 points in the
// table, or no candidate left, give a message and no curve.
FitOutcome fitEfficiencyCurve(const std::vector<DataPoint>& points);

// The text of the "Jump" box: "Engy:" + the energy "####.00" right-aligned in 7 places + "(keV)" + " Eff:" + the
// efficiency "#.###e+00" + "(%)"; empty when the curve has no value there.
std::optional<std::string> jumpText(const EfficiencyCurve& curve, double energy);
// What the box shows before any evaluation.
inline constexpr const char* kJumpTextBlank = "Engy:    .  (keV) Eff: .   e   (%)";

}  // namespace orvane::efficiency
