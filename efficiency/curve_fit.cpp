#include "efficiency/curve_fit.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "common/picture_format.h"

namespace orvane::efficiency {
namespace {

// A point as the fit uses it.
struct FitPoint {
  double x = 0.0;  // log10(E)
  double y = 0.0;  // log10(eff)
  double w = 0.0;  // (eff / err)^2
};

using Matrix = std::array<std::array<double, 3>, 3>;

// Inverts a symmetric 3 x 3 matrix in place by Gauss-Jordan elimination on the diagonal; false when a pivot is not
// finite and above 0 (the matrix is singular or the sums overflowed).
bool invertInPlace(Matrix& a) {
  for (std::size_t k = 0; k < 3; ++k) {
    const double pivot = a[k][k];
    if (!(std::isfinite(pivot) && pivot > 0.0)) return false;
    a[k][k] = 1.0;
    for (std::size_t j = 0; j < 3; ++j) a[k][j] /= pivot;
    for (std::size_t i = 0; i < 3; ++i) {
      if (i == k) continue;
      const double f = a[i][k];
      a[i][k] = 0.0;
      for (std::size_t j = 0; j < 3; ++j) a[i][j] -= f * a[k][j];
    }
  }
  return true;
}

// The third basis function: x^2 below the boundary, its tangent at the boundary from there on.
double basisG(double x, double xb) {
  return x < xb ? x * x : (2.0 * x - xb) * xb;
}

std::string energyText(double e) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", e);
  return text;
}

}  // namespace

double EfficiencyCurve::logEfficiency(double x) const {
  const double xb = std::log10(boundary);
  if (x >= xb) return p[4] * x + p[3];
  return (p[2] * x + p[1]) * x + p[0];
}

std::optional<double> EfficiencyCurve::efficiencyAt(double energy) const {
  if (!exists() || !(energy >= 10.0) || !std::isfinite(energy)) return std::nullopt;
  return std::pow(10.0, logEfficiency(std::log10(energy)));
}

FitOutcome fitEfficiencyCurve(const std::vector<DataPoint>& points) {
  FitOutcome out;
  if (points.size() < 3) {
    out.message = "The fit needs at least 3 points; the table holds " + std::to_string(points.size()) + ".";
    return out;
  }

  std::vector<FitPoint> usable;
  std::set<float> energies;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const DataPoint& p = points[i];
    if (p.excluded()) continue;
    const std::string where = "point " + std::to_string(i + 1) + " (" + energyText(p.energy) + " keV)";
    if (!(std::isfinite(p.energy) && std::isfinite(p.efficiency) && p.efficiency > 0.0f)) {
      out.skippedPoints.push_back(where + ": its efficiency is not above 0");
      continue;
    }
    if (!(std::isfinite(p.error) && p.error > 0.0f)) {
      out.skippedPoints.push_back(where + ": its error is not above 0");
      continue;
    }
    const double eff = p.efficiency, err = p.error;
    usable.push_back({std::log10(static_cast<double>(p.energy)), std::log10(eff), (eff / err) * (eff / err)});
    energies.insert(p.energy);
  }
  out.usablePoints = static_cast<int>(usable.size());

  const bool distinctEnough = energies.size() >= 3;
  bool haveBest = false;
  Matrix bestInverse{};
  for (int eb = kFirstBoundary; eb <= kLastBoundary; ++eb) {
    CandidateFit candidate;
    candidate.boundary = eb;
    const double xb = std::log10(static_cast<double>(eb));
    bool below = false;
    for (const FitPoint& f : usable) below = below || f.x < xb;
    if (!distinctEnough) {
      candidate.skipped = "fewer than 3 distinct energies";
    } else if (!below) {
      candidate.skipped = "no point below the boundary";
    } else {
      Matrix m{};
      std::array<double, 3> rhs{};
      for (const FitPoint& f : usable) {
        const std::array<double, 3> basis{basisG(f.x, xb), f.x, 1.0};
        for (std::size_t i = 0; i < 3; ++i) {
          for (std::size_t j = 0; j < 3; ++j) m[i][j] += f.w * basis[i] * basis[j];
          rhs[i] += f.w * basis[i] * f.y;
        }
      }
      if (!invertInPlace(m)) {
        candidate.skipped = "the normal equations are singular";
      } else {
        std::array<double, 3> solution{};
        for (std::size_t i = 0; i < 3; ++i) {
          for (std::size_t j = 0; j < 3; ++j) solution[i] += m[i][j] * rhs[j];
        }
        const double c = solution[0], b = solution[1], a = solution[2];
        EfficiencyCurve curve;
        curve.boundary = eb;
        curve.p = {a, b, c, a - c * xb * xb, 2.0 * c * xb + b};
        double chi = 0.0;
        for (const FitPoint& f : usable) {
          const double d = curve.logEfficiency(f.x) - f.y;
          chi += f.w * d * d;
        }
        if (!std::isfinite(chi)) {
          candidate.skipped = "the chi-square is not finite";
        } else {
          candidate.used = true;
          candidate.chiSquare = chi;
          if (!haveBest || chi < out.curve.chiSquare) {
            haveBest = true;
            curve.chiSquare = chi;
            curve.points = static_cast<int>(usable.size());
            out.curve = curve;
            bestInverse = m;
          }
        }
      }
    }
    out.candidates.push_back(candidate);
  }

  if (!haveBest) {
    out.message = distinctEnough
                      ? "No boundary energy from 127 to 300 keV gives a fit: a usable point below the boundary is "
                        "needed."
                      : "No boundary energy from 127 to 300 keV gives a fit: the usable points need at least 3 "
                        "different energies.";
    return out;
  }

  EfficiencyCurve& best = out.curve;
  const int dof = best.points - 3;
  if (dof > 0) {
    const double scale = best.chiSquare / dof;
    const double xb = std::log10(best.boundary);
    const double s3 = std::sqrt(bestInverse[0][0] * scale);
    const double s2 = std::sqrt(bestInverse[1][1] * scale);
    const double s1 = std::sqrt(bestInverse[2][2] * scale);
    best.s = {s1, s2, s3, std::hypot(xb * xb * s3, s1), std::hypot(2.0 * xb * s3, s2)};
  } else {
    best.s = {0.0, 0.0, 0.0, 0.0, 0.0};
    out.notice =
        "The curve was fitted to exactly 3 points and passes through them: the errors of its parameters are not "
        "known and are given as 0.";
  }
  out.ok = true;
  return out;
}

std::optional<std::string> jumpText(const EfficiencyCurve& curve, double energy) {
  const auto eff = curve.efficiencyAt(energy);
  if (!eff) return std::nullopt;
  std::string e = formatPicture(energy, "####.00");
  if (e.size() < 7) e.insert(0, 7 - e.size(), ' ');
  return "Engy:" + e + "(keV)" + " Eff:" + formatPicture(*eff, "#.###e+00") + "(%)";
}

}  // namespace orvane::efficiency
