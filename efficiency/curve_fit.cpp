/*
 * Fits the two-branch log-log efficiency curve by trying each whole boundary energy in turn and
 * keeping the fit with the lowest weighted chi-square; it also formats the "Jump" box text from a
 * curve. fitEfficiencyCurve turns table points into weighted log points and sorts them by log
 * energy. It builds prefix and suffix weighted sums once, then, for every boundary, assembles a 3
 * x 3 normal matrix from those sums, inverts it with invertInPlace, solves it and scores the
 * result. The inverse matrix of the winning boundary gives the parameter errors, while
 * efficiencyAt and jumpText read any curve through logEfficiency.
 */
#include "efficiency/curve_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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

// Weighted sums of powers of x and of y over a set of points.
struct Sums {
  double w = 0.0, wx = 0.0, wx2 = 0.0, wx3 = 0.0, wx4 = 0.0, wy = 0.0, wxy = 0.0, wx2y = 0.0;

  // One point's contributions to the sums; for example w = 2, x = 2, y = 1 gives wx 4, wx2 8, wx3
  // 16, wx4 32, wy 2, wxy 4, wx2y 8.
  static Sums of(const FitPoint& f) {
    const double wx = f.w * f.x, wx2 = wx * f.x;
    return {f.w, wx, wx2, wx2 * f.x, wx2 * f.x * f.x, f.w * f.y, wx * f.y, wx2 * f.y};
  }
  Sums operator+(const Sums& o) const {
    return {w + o.w, wx + o.wx, wx2 + o.wx2, wx3 + o.wx3, wx4 + o.wx4, wy + o.wy, wxy + o.wxy, wx2y + o.wx2y};
  }
};

// Inverts a symmetric 3 x 3 matrix in place by Gauss-Jordan elimination on the diagonal; false when a pivot is not
// finite and above 0 (the matrix is singular or the sums overflowed).
bool invertInPlace(Matrix& a) {
  // Pivots only on the diagonal, with no row exchange, which the positive diagonal of a weighted
  // normal matrix allows; a zero or negative pivot ends the inversion.
  for (std::size_t k = 0; k < 3; ++k) {
    const double pivot = a[k][k];
    if (!(std::isfinite(pivot) && pivot > 0.0)) return false;
    // Setting the pivot cell to 1 before the row is divided leaves 1/pivot there, the inverse's
    // entry; a 1 x 1 matrix holding 4 ends as 0.25.
    a[k][k] = 1.0;
    for (std::size_t j = 0; j < 3; ++j) a[k][j] /= pivot;
    for (std::size_t i = 0; i < 3; ++i) {
      if (i == k) continue;
      const double f = a[i][k];
      // Zeroing the cell first makes the subtraction below leave -f/pivot in it, again the
      // inverse's entry rather than an eliminated 0.
      a[i][k] = 0.0;
      for (std::size_t j = 0; j < 3; ++j) a[i][j] -= f * a[k][j];
    }
  }
  return true;
}

// Two decimals for the skipped-point messages; 121.7817 keV reads "121.78".
std::string energyText(double e) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", e);
  return text;
}

}  // namespace

double EfficiencyCurve::logEfficiency(double x) const {
  const double xb = std::log10(boundary);
  // A point exactly at the boundary falls on the line, matching the split the fit uses, where
  // lower_bound puts x equal to Xb above.
  if (x >= xb) return p[4] * x + p[3];
  return (p[2] * x + p[1]) * x + p[0];
}

std::optional<double> EfficiencyCurve::efficiencyAt(double energy) const {
  // The negated comparison also turns away NaN, and isfinite turns away infinity, so log10 only
  // ever sees an energy of 10 keV or more.
  if (!exists() || !(energy >= 10.0) || !std::isfinite(energy)) return std::nullopt;
  return std::pow(10.0, logEfficiency(std::log10(energy)));
}

FitOutcome fitEfficiencyCurve(const std::vector<DataPoint>& points) {
  FitOutcome out;
  // This count includes excluded points, so a table of three points with one excluded passes here
  // and fails later for want of distinct energies or a point below.
  if (points.size() < 3) {
    out.message = "The fit needs at least 3 points; the table holds " + std::to_string(points.size()) + ".";
    return out;
  }

  std::vector<FitPoint> usable;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const DataPoint& p = points[i];
    if (p.excluded()) continue;
    auto where = [&] { return "point " + std::to_string(i + 1) + " (" + energyText(p.energy) + " keV)"; };
    if (!(std::isfinite(p.energy) && std::isfinite(p.efficiency) && p.efficiency > 0.0f)) {
      out.skippedPoints.push_back(where() + ": its efficiency is not above 0");
      continue;
    }
    if (!(std::isfinite(p.error) && p.error > 0.0f)) {
      out.skippedPoints.push_back(where() + ": its error is not above 0");
      continue;
    }
    const double eff = p.efficiency, err = p.error;
    // The weight squares eff/err; an efficiency of 2 with an error of 0.5 weighs 16.
    usable.push_back({std::log10(static_cast<double>(p.energy)), std::log10(eff), (eff / err) * (eff / err)});
  }
  out.usablePoints = static_cast<int>(usable.size());

  // The points by rising x: the points below a boundary are then the first k. The sums the normal equations need
  // are kept for every k, over the points below (prefix) and over those at or above (suffix, summed from the end),
  // so that each boundary takes its sums without a pass over the points and without subtracting large sums.
  std::vector<FitPoint> sorted = usable;
  // The stable sort keeps table order among equal energies; lower_bound below needs this ascending
  // order.
  std::stable_sort(sorted.begin(), sorted.end(), [](const FitPoint& a, const FitPoint& b) { return a.x < b.x; });
  const std::size_t n = sorted.size();
  std::size_t distinct = n > 0 ? 1 : 0;
  // Counting stops at 3 since only "at least 3" matters.
  for (std::size_t i = 1; i < n && distinct < 3; ++i) distinct += sorted[i].x != sorted[i - 1].x ? 1 : 0;
  const bool distinctEnough = distinct >= 3;
  // below[k] sums sorted[0..k-1] and above[k] sums sorted[k..n-1]; below[0] and above[n] are all
  // zeros.
  std::vector<Sums> below(n + 1), above(n + 1);
  for (std::size_t i = 0; i < n; ++i) below[i + 1] = below[i] + Sums::of(sorted[i]);
  for (std::size_t i = n; i-- > 0;) above[i] = above[i + 1] + Sums::of(sorted[i]);
  const Sums& all = below[n];

  bool haveBest = false;
  Matrix bestInverse{};
  for (int eb = kFirstBoundary; eb <= kLastBoundary; ++eb) {
    CandidateFit candidate;
    candidate.boundary = eb;
    const double xb = std::log10(static_cast<double>(eb));
    // k counts the points with x below Xb; every boundary reuses the same sorted vector.
    const std::size_t k = static_cast<std::size_t>(
        std::lower_bound(sorted.begin(), sorted.end(), xb, [](const FitPoint& f, double v) { return f.x < v; }) -
        sorted.begin());
    if (!distinctEnough) {
      candidate.skipped = "fewer than 3 distinct energies";
    } else if (k == 0) {
      candidate.skipped = "no point below the boundary";
    } else {
      // Normal matrix over the basis (g, x, 1) and the right-hand side: g = x^2 below the boundary, and its
      // tangent (2x - Xb) Xb at or above it.
      const Sums& lo = below[k];
      const Sums& hi = above[k];
      const double xb2 = xb * xb;
      // Above the boundary g = (2x - Xb) Xb, so g^2 = Xb^2 (4x^2 - 4x Xb + Xb^2), g x = Xb (2x^2 -
      // Xb x), g = Xb (2x - Xb) and g y = Xb (2xy - Xb y); each term is assembled from the suffix
      // sums.
      const double swgg = lo.wx4 + xb2 * (4.0 * hi.wx2 - 4.0 * xb * hi.wx + xb2 * hi.w);
      const double swgx = lo.wx3 + xb * (2.0 * hi.wx2 - xb * hi.wx);
      const double swg = lo.wx2 + xb * (2.0 * hi.wx - xb * hi.w);
      const double swgy = lo.wx2y + xb * (2.0 * hi.wxy - xb * hi.wy);
      // Rows and columns run g, x, 1, so the solution comes out as c, b, a in that order.
      Matrix m{{{swgg, swgx, swg}, {swgx, all.wx2, all.wx}, {swg, all.wx, all.w}}};
      const std::array<double, 3> rhs{swgy, all.wxy, all.wy};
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
        // The tangent c (2x - Xb) Xb + bx + a expands to p5 = 2c Xb + b and p4 = a - c Xb^2. With
        // a = 1, b = 0, c = 1 and Xb = 2, p4 = -3 and p5 = 4, and both branches give 5 at x = 2.
        curve.p = {a, b, c, a - c * xb * xb, 2.0 * c * xb + b};
        double chi = 0.0;
        for (std::size_t i = 0; i < k; ++i) {
          const FitPoint& f = sorted[i];
          const double d = (c * f.x + b) * f.x + a - f.y;
          chi += f.w * d * d;
        }
        for (std::size_t i = k; i < n; ++i) {
          const FitPoint& f = sorted[i];
          const double d = curve.p[4] * f.x + curve.p[3] - f.y;
          chi += f.w * d * d;
        }
        if (!std::isfinite(chi)) {
          candidate.skipped = "the chi-square is not finite";
        } else {
          candidate.used = true;
          candidate.chiSquare = chi;
          // Boundaries rise and the test is strict, so on equal chi-squares the first, lower
          // boundary stays.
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
    // The diagonal of the inverse times the reduced chi-square gives each variance; [0][0] belongs
    // to c, hence s3.
    const double scale = best.chiSquare / dof;
    const double xb = std::log10(best.boundary);
    const double s3 = std::sqrt(bestInverse[0][0] * scale);
    const double s2 = std::sqrt(bestInverse[1][1] * scale);
    const double s1 = std::sqrt(bestInverse[2][2] * scale);
    // s4 and s5 combine s1 with Xb^2 s3, and s2 with 2 Xb s3, in quadrature, following the
    // formulas for p4 and p5.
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
  // A formatted energy shorter than 7 characters gets leading blanks, so the box keeps its width.
  if (e.size() < 7) e.insert(0, 7 - e.size(), ' ');
  return "Engy:" + e + "(keV)" + " Eff:" + formatPicture(*eff, "#.###e+00") + "(%)";
}

}  // namespace orvane::efficiency
