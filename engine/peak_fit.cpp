#include "engine/peak_fit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/peak_area.h"

namespace orvane::engine {
namespace {

enum class FitOutcome { Converged, Restart, End };

// A tail that starts closer to the centre than this many FWHM is no low-energy tail: its area,
// exp(-w T^2) / (2 w T), grows without bound as T shrinks and soon outweighs the Gaussian itself.
constexpr double kShortestTail = 0.25;

// Step control of the iteration. A Gauss-Newton step that raises the weighted sum of squares is tried again with
// Marquardt damping: the diagonal of the normal matrix scaled by (1 + lambda), lambda from kFirstDamping up by a
// factor 10 for each further try, at most kStepTries tries in all. A rise of kSumOfSquaresNoise relative is
// rounding, not a rise.
constexpr double kFirstDamping = 1e-2;
constexpr int kStepTries = 7;
constexpr double kSumOfSquaresNoise = 1e-6;
// Per iteration the width parameter and the tail distance change by at most this factor either way: far from the
// minimum the linearised step can shrink or blow up a width several times over, after which the amplitudes and
// the background follow it out of the region.
constexpr double kLargestScaleStep = 2.0;
// The tail distance is held while a peak position still moves by more than kSettledShift FWHM in a step, or the
// width parameter changes by more than kSettledWidthChange of itself: until the Gaussian core fits, the tail takes
// up what is only a misplaced or mis-sized peak.
constexpr double kSettledShift = 0.25;
constexpr double kSettledWidthChange = 0.2;
// Channels by which the search for a region's low end starts below the first peak's start position (see setLimits).
constexpr double kLowReachShift = 0.5;
// Peaks that a fit takes closer together than this many FWHM are merged (see mergeCoincidentPeaks). Measured on
// doublets of 0.8 to 1.2 FWHM: at half a FWHM a refit's spurious middle peak, about 0.55 FWHM from both members,
// still survived in 2 % of them.
constexpr double kClosestPeaks = 0.6;

// Neighbour correction polynomials in b = ln(separation / FWHM), coefficients from b^0 to b^6.
constexpr double kNeighbourPoly[5][7] = {
    {0.63925, 2.6679, 0.25739, 0.08356, -0.1544, 0.13654, -0.3116},
    {0.76134, -3.728, -0.5299, 0.03241, 0.12136, -0.1363, 0.67416},
    {-0.4584, 1.4566, 0.25039, -0.1278, 0.05304, -0.0182, -0.3547},
    {0.9617, -0.4316, -0.1278, -0.1486, 0.1869, -0.1531, 0.07905},
    {-0.0195, 0.82795, 0.10563, 0.13686, -0.167, 0.13524, -0.0711},
};

long double polynomial(const double* c, long double b) {
  long double sum = 0.0L;
  for (int i = 6; i >= 0; --i) sum = sum * b + c[i];
  return sum;
}

class RegionFit {
 public:
  RegionFit(RunContext& ctx, FitWork& w, TextOut& report, TextOut& console)
      : ctx_(ctx), s_(ctx.store), w_(w), report_(report), console_(console) {}

  void run();

 private:
  float& param(int i) { return w_.params[static_cast<size_t>(i)]; }
  int amplitudeIndex(int k) const { return w_.u + 2 * k - 1; }  // k from 1
  int positionIndex(int k) const { return w_.u + 2 * k; }
  bool verbose() const { return ctx_.params.verbose(); }

  void setLimits();
  bool startValues();
  FitOutcome iterate();
  double accumulate(FitWork::NormalSums& sums, double& chi);
  bool applyStep(bool* held, double* heldDelta);
  void solve(double damping, const bool* held, const double* heldDelta);
  double evaluate(double x, bool withGradient, double* background);
  template <bool WithGradient>
  double evaluateModel(double x, double* background);
  bool mergeCoincidentPeaks();
  bool results();
  void loopGuardAndResiduals(bool& done);
  void residualPlot();
  void dump();
  bool factorNormalMatrix();
  double areaVariance(int k, const AreaGradient& gradient, int freedom);

  RunContext& ctx_;
  SpectrumStore& s_;
  FitWork& w_;
  TextOut& report_;
  TextOut& console_;
};

double RegionFit::evaluate(double x, bool withGradient, double* background) {
  return withGradient ? evaluateModel<true>(x, background) : evaluateModel<false>(x, background);
}

// The model at channel x and, with WithGradient, its derivatives by every parameter into work.gradient.
template <bool WithGradient>
double RegionFit::evaluateModel(double x, double* background) {
  const int n = w_.peakCount;
  double* g = w_.gradient.data();
  const float* p = w_.params.data();
  const int u = w_.u;
  const double stepFactor = p[2];
  const double width = p[u];
  const bool tail = w_.tail;
  const double tailDistance = tail ? static_cast<double>(p[3]) : 0.0;
  const double steep = w_.stepSteepness;
  double stepSum = 0.0;
  double peaks = 0.0;
  double byWidth = 0.0;
  double byTail = 0.0;
  for (int k = 1; k <= n; ++k) {
    const int ia = u + 2 * k - 1, ix = ia + 1;
    const double a = p[ia];
    const double d = x - static_cast<double>(p[ix]);
    const double arg = steep * width * d;
    const double at = std::atan(arg);
    stepSum += a * at;
    double shape = 0.0;
    double byPosition = 0.0;
    if (tail && d < -tailDistance) {
      shape = std::exp(width * tailDistance * (2.0 * d + tailDistance));
      if constexpr (WithGradient) {
        byWidth += a * shape * tailDistance * (2.0 * d + tailDistance);
        byTail += a * shape * 2.0 * width * (d + tailDistance);
        byPosition = a * shape * (-2.0 * width * tailDistance);
      }
    } else {
      const double q = width * d * d;
      if (q < 10.0) {
        shape = std::exp(-q);
        if constexpr (WithGradient) {
          byWidth += -a * shape * d * d;
          byPosition = a * shape * 2.0 * width * d;
        }
      }
    }
    peaks += a * shape;
    if constexpr (WithGradient) {
      const double dat = 1.0 / (1.0 + arg * arg);
      g[ia] = shape + stepFactor * at;
      byWidth += stepFactor * a * steep * d * dat;
      g[ix] = byPosition - stepFactor * a * steep * width * dat;
    }
  }
  const double bkg = p[1] + stepFactor * stepSum;
  if constexpr (WithGradient) {
    g[1] = 1.0;
    g[2] = stepSum;
    if (tail) g[3] = byTail;
    g[u] = byWidth;
  }
  if (background) *background = bkg;
  return bkg + peaks;
}

void RegionFit::setLimits() {
  const bool five = ctx_.params.options[1] == 1;
  const int n = w_.peakCount;
  const double f = w_.expectedFwhm;
  const double p1 = w_.peaks[0];
  const double pn = w_.peaks[static_cast<size_t>(n - 1)];
  const int lastAllowed = ctx_.range.last - 5;
  // The low end is sought from half a channel below the first start position. The start positions are the slopes'
  // zero crossings, on average half a channel above the centre estimate the region's reach was set for; from them a
  // region reaches half a channel less far down, and a weak line on the low flank of a strong one (79.6 keV beside
  // 81.0 keV of Ba-133, with a FWHM calibration narrower than the spectrum's) falls on the region's edge, where
  // neither the fit nor the residual search can see it.
  const double low = p1 - kLowReachShift;
  w_.first = valleyChannel(s_, static_cast<int>(low - 3.0 * f), static_cast<int>(low - 2.4 * f), five);
  const int a = static_cast<int>(2.0 * f + pn);
  int b = static_cast<int>(3.0 * f + pn);
  if (b - a < 3) b = a + 3;
  if (b > lastAllowed) b = lastAllowed;
  w_.last = std::min(valleyChannel(s_, a, b, five), lastAllowed);
  if (w_.last - w_.first < 2 * n + 5) {
    report_.printf("    data point deficient.\n");
    w_.last += 3;
    w_.first -= 1;
  }
  // Keep the region and its neighbour channels inside the spectrum, whatever the calibration or a hand-set
  // peak position asks for.
  w_.first = std::clamp(w_.first, 1, std::max(1, s_.channels - 2));
  w_.last = std::clamp(w_.last, 1, std::max(1, s_.channels - 2));
}

bool RegionFit::startValues() {
  const int n = w_.peakCount;
  const int ich = w_.first, fch = w_.last;
  const double ql = (2.0 * s_.value(ich) + s_.value(ich - 1) + s_.value(ich + 1)) / 4.0;
  const double qr = (2.0 * s_.value(fch) + s_.value(fch - 1) + s_.value(fch + 1)) / 4.0;
  if (n > FitWork::kMaxFitPeaks) {
    report_.printf("    peak number > 29 \n");
    for (int k = 0; k < n; ++k)
      report_.printf("      %2d:%10.2f\n", k + 1, static_cast<double>(w_.peaks[static_cast<size_t>(k)]));
    return false;
  }
  const double f = w_.expectedFwhm;
  const double bkgShape = ctx_.params.bkgShape;
  w_.u = w_.tail ? 4 : 3;
  w_.paramCount = 2 * n + w_.u;
  w_.stepSteepness = static_cast<float>(bkgShape);
  w_.referenceChannel = static_cast<int>(w_.peaks[0] + 0.5f);
  const double slope = (qr - ql) / (fch - ich);
  param(1) = static_cast<float>((ql + qr) / 2.0);
  param(3) = static_cast<float>(0.9 * f);  // tail distance; the width takes this slot without a tail
  param(w_.u) = static_cast<float>(2.773 / (f * f));
  double sumAmplitude = 0.0;
  float amplitudes[FitWork::kMaxFitPeaks];
  for (int k = 1; k <= n; ++k) {
    const float x = w_.peaks[static_cast<size_t>(k - 1)];
    const int nk = static_cast<int>(x + 0.5f);
    // Outside the recorded channels the store holds 0; the logarithms need positive values.
    const auto height = [&](int c) { return c >= 0 && c < s_.channels ? std::max(s_.value(c), 0.1f) : 0.1f; };
    const double ym = height(nk - 1);
    const double y0 = height(nk);
    const double yp = height(nk + 1);
    const double delta = static_cast<double>(x) - nk;
    const double h =
        std::exp(((std::log(ym * yp / (y0 * y0)) * delta + std::log(yp / ym)) * delta) / 2.0 + std::log(y0));
    const double a = h - param(1) - (nk - ich) * slope;
    amplitudes[k - 1] = static_cast<float>(a);
    param(positionIndex(k)) = x;
    sumAmplitude += a;
  }
  if (n == 1 && amplitudes[0] < 3.0f) {
    param(amplitudeIndex(1)) = amplitudes[0];
    dump();
    return false;
  }
  if (n > 1) {
    float separations[FitWork::kMaxFitPeaks];
    for (int k = 0; k + 1 < n; ++k) {
      separations[k] =
          static_cast<float>((w_.peaks[static_cast<size_t>(k + 1)] - w_.peaks[static_cast<size_t>(k)]) / f);
    }
    correctNeighbourAmplitudes(amplitudes, separations, n, verbose(), console_);
    sumAmplitude = 0.0;
    for (int k = 0; k < n; ++k) sumAmplitude += amplitudes[k];
  }
  for (int k = 1; k <= n; ++k) param(amplitudeIndex(k)) = amplitudes[k - 1];

  const StepStart step = stepStartValues(ql, qr, sumAmplitude, bkgShape, f);
  w_.stepSteepness = step.steepness;
  param(2) = step.factor;
  return true;
}

// Solves the symmetric normal equations by Cholesky factorisation over the parameters whose diagonal is not 0 (a
// parameter the channels do not constrain gets no correction), with the diagonal scaled by 1 + damping. The
// parameters marked in `held` take the corrections in `heldDelta`, and the others the best corrections that go
// with them. The corrections go to the right-hand column of the stored matrix, whose diagonal keeps the
// accumulated values for the parameter errors.
void RegionFit::solve(double damping, const bool* held, const double* heldDelta) {
  const int m = w_.paramCount;
  const double diagonalScale = 1.0 + damping;
  const size_t rhs = static_cast<size_t>(m + 1);
  const auto& sums = w_.sums;
  int index[FitWork::kMaxParams];
  int n = 0;
  for (int i = 1; i <= m; ++i) {
    if (sums[static_cast<size_t>(i)][static_cast<size_t>(i)] != 0.0 && !held[i]) index[n++] = i;
  }
  // The right-hand sides of the parameters solved for, less what the held corrections account for (only the upper
  // triangle holds the sums: (row, col) with row <= col).
  double rhsValue[FitWork::kMaxParams];
  for (int r = 0; r < n; ++r) {
    const int i = index[r];
    double value = sums[static_cast<size_t>(i)][rhs];
    for (int k = 1; k <= m; ++k) {
      if (!held[k]) continue;
      value -= sums[static_cast<size_t>(std::min(i, k))][static_cast<size_t>(std::max(i, k))] * heldDelta[k];
    }
    rhsValue[r] = value;
  }
  auto& l = w_.factor;
  double y[FitWork::kMaxParams];
  bool singular = false;
  for (int r = 0; r < n && !singular; ++r) {
    for (int c = 0; c <= r; ++c) {
      const int a = index[c], b = index[r];
      double sum = sums[static_cast<size_t>(a)][static_cast<size_t>(b)];
      if (c == r) sum *= diagonalScale;
      for (int k = 0; k < c; ++k)
        sum -= l[static_cast<size_t>(r)][static_cast<size_t>(k)] * l[static_cast<size_t>(c)][static_cast<size_t>(k)];
      if (c == r) {
        if (!(sum > 0.0)) {
          singular = true;
          break;
        }
        l[static_cast<size_t>(r)][static_cast<size_t>(r)] = std::sqrt(sum);
      } else {
        l[static_cast<size_t>(r)][static_cast<size_t>(c)] = sum / l[static_cast<size_t>(c)][static_cast<size_t>(c)];
      }
    }
  }
  for (int i = 1; i <= m; ++i)
    w_.matrix[static_cast<size_t>(i)][rhs] = held[i] ? static_cast<float>(heldDelta[i]) : 0.0f;
  if (singular) {
    // Numerically singular: fall back to the diagonal alone, one parameter at a time.
    for (int r = 0; r < n; ++r) {
      const int i = index[r];
      w_.matrix[static_cast<size_t>(i)][rhs] =
          static_cast<float>(rhsValue[r] / (diagonalScale * sums[static_cast<size_t>(i)][static_cast<size_t>(i)]));
    }
    return;
  }
  for (int r = 0; r < n; ++r) {
    double sum = rhsValue[r];
    for (int k = 0; k < r; ++k) sum -= l[static_cast<size_t>(r)][static_cast<size_t>(k)] * y[k];
    y[r] = sum / l[static_cast<size_t>(r)][static_cast<size_t>(r)];
  }
  for (int r = n - 1; r >= 0; --r) {
    double sum = y[r];
    for (int k = r + 1; k < n; ++k) sum -= l[static_cast<size_t>(k)][static_cast<size_t>(r)] * y[k];
    y[r] = sum / l[static_cast<size_t>(r)][static_cast<size_t>(r)];
    w_.matrix[static_cast<size_t>(index[r])][rhs] = static_cast<float>(y[r]);
  }
}

// The normal equations at the parameters in work.params: the upper triangle and the right-hand column of `sums`
// (rows and columns 1..M). Returns the weighted sum of squares sum v·r² and sets chi = sum v²·r².
double RegionFit::accumulate(FitWork::NormalSums& sums, double& chi) {
  const int m = w_.paramCount;
  const size_t rhs = static_cast<size_t>(m + 1);
  for (int i = 1; i <= m; ++i) {
    std::fill(sums[static_cast<size_t>(i)].begin(), sums[static_cast<size_t>(i)].begin() + m + 2, 0.0);
  }
  double squares = 0.0;
  chi = 0.0;
  const double* g = w_.gradient.data();
  for (int x = w_.first; x <= w_.last; ++x) {
    const double y = s_.value(x);
    double v = 1.0;
    if (y > 5.0) {
      v = 1.0 / y;
    } else {
      const double mean = (s_.value(x - 1) + 2.0 * y + s_.value(x + 1)) / 4.0;
      if (mean > 1.0) v = 1.0 / mean;
    }
    const double r = evaluate(x, true, nullptr) - y;
    for (int i = 1; i <= m; ++i) {
      const double vg = v * g[i];
      if (vg == 0.0) continue;
      double* row = sums[static_cast<size_t>(i)].data();
      for (int j = i; j <= m; ++j) row[j] += vg * g[j];
      row[rhs] += vg * r;
    }
    chi += v * v * r * r;
    squares += v * r * r;
  }
  return squares;
}

// The parameters after the step in the right-hand column of the matrix, from those in work.stepBase: the update
// rules of the fit. A width or tail distance that the step would change by more than kLargestScaleStep is held at
// that bound (a tail distance that would shrink that fast keeps its value), a peak that it would take out of the
// region keeps its position, and while the peaks or the width
// still move by more than kSettledShift or kSettledWidthChange the tail distance waits: each such parameter is marked
// in `held` with its correction in `heldDelta`, and the step is to be solved again. Returns true when it marked one.
bool RegionFit::applyStep(bool* held, double* heldDelta) {
  const int m = w_.paramCount;
  const int n = w_.peakCount;
  const size_t rhs = static_cast<size_t>(m + 1);
  const float* base = w_.stepBase.data();
  const auto delta = [&](int k) { return static_cast<double>(w_.matrix[static_cast<size_t>(k)][rhs]); };
  bool marked = false;
  const auto hold = [&](int k, double correction) {
    if (held[k]) return;
    held[k] = true;
    heldDelta[k] = correction;
    marked = true;
  };
  const auto bounded = [&](int k, double value) {
    const double before = base[k];
    const double kept = std::clamp(value, before / kLargestScaleStep, before * kLargestScaleStep);
    if (kept == value) return kept;
    if (w_.tail && k == 3 && value < before) {
      // A tail distance that the step would more than halve keeps its value: a tail that close to the centre
      // takes up background and neighbours, and one noisy step should not drive it into the shortest-tail limit.
      // One that would more than double goes to the bound: the data hold no tail, the tail shrinks step by step
      // and, past its limit, the region is fitted again as simple Gaussians.
      hold(k, 0.0);
      return before;
    }
    hold(k, before - kept);
    return kept;
  };
  for (int k = 1; k <= w_.u - 1; ++k) param(k) = static_cast<float>(base[k] - delta(k));
  if (w_.tail && base[3] > 0.0f) param(3) = static_cast<float>(bounded(3, param(3)));
  const double width = base[w_.u];
  const double dw = delta(w_.u);
  param(w_.u) = static_cast<float>(bounded(w_.u, dw <= width ? width - dw : 0.3 * width));
  bool settled = true;
  for (int k = 1; k <= n; ++k) {
    const int ia = amplitudeIndex(k), ix = positionIndex(k);
    param(ia) = delta(ia) <= base[ia] ? static_cast<float>(base[ia] - delta(ia)) : base[ia];
    param(ix) = static_cast<float>(base[ix] - delta(ix));
    if (!(param(ix) >= static_cast<float>(w_.first) && param(ix) <= static_cast<float>(w_.last))) {
      hold(ix, 0.0);
      param(ix) = base[ix];
    }
    if (std::fabs(param(ix) - base[ix]) > kSettledShift * w_.expectedFwhm) settled = false;
  }
  if (std::fabs(param(w_.u) / width - 1.0) > kSettledWidthChange) settled = false;
  if (w_.tail && !settled) {
    hold(3, 0.0);
    param(3) = base[3];
  }
  return marked;
}

FitOutcome RegionFit::iterate() {
  const int m = w_.paramCount;
  const int n = w_.peakCount;
  const double f = w_.expectedFwhm;
  double chi = 0.0;
  double squares = accumulate(w_.sums, chi);
  double chiPrevious = 1e10;
  w_.iterations = 10;
  for (int iteration = 1; iteration <= 10; ++iteration) {
    // The normal matrix itself is kept in single precision.
    for (int i = 1; i <= m; ++i) {
      for (int j = i; j <= m + 1; ++j) {
        w_.matrix[static_cast<size_t>(i)][static_cast<size_t>(j)] =
            static_cast<float>(w_.sums[static_cast<size_t>(i)][static_cast<size_t>(j)]);
      }
    }
    w_.chiSquare = squares;
    std::copy(w_.params.begin(), w_.params.begin() + m + 1, w_.stepBase.begin());

    // The step: the Gauss-Newton step when it does not raise the weighted sum of squares, else damped until it
    // does not. Parameters whose step goes too far (see applyStep) are held, and the others solved again with
    // them, before any channel is evaluated. A trial's normal equations are those of the next iteration when it
    // is taken.
    bool moved = false;
    double trialChi = 0.0, trialSquares = 0.0;
    double damping = 0.0;
    for (int attempt = 1; attempt <= kStepTries; ++attempt) {
      bool held[FitWork::kMaxParams + 1] = {};
      double heldDelta[FitWork::kMaxParams + 1] = {};
      solve(damping, held, heldDelta);
      for (int pass = 0; pass <= m && applyStep(held, heldDelta); ++pass) solve(damping, held, heldDelta);
      trialSquares = accumulate(w_.trialSums, trialChi);
      if (trialSquares <= squares * (1.0 + kSumOfSquaresNoise)) {
        moved = true;
        break;
      }
      damping = damping < kFirstDamping ? kFirstDamping : 10.0 * damping;
    }
    if (!moved) {
      // No step lowers the sum of squares: the parameters are at its minimum.
      std::copy(w_.stepBase.begin(), w_.stepBase.begin() + m + 1, w_.params.begin());
    }

    for (int k = 1; k <= n; ++k) {
      const float x = param(positionIndex(k));
      if (!(x >= static_cast<float>(w_.first) && x <= static_cast<float>(w_.last))) {
        if (w_.tail) {
          report_.printf("    Fit miss: by Gaussian + Exp. tail.  Try again simple Gaussian.\n");
          w_.tail = false;
          return FitOutcome::Restart;
        }
        report_.printf("    Fit miss: by simple Gaussian.\n");
        dump();
        return FitOutcome::End;
      }
    }
    for (int k = 1; k <= m; ++k) {
      if (!std::isfinite(param(k))) {
        report_.printf("    Fit miss: the fit diverged.\n");
        dump();
        return FitOutcome::End;
      }
    }
    if (n == 1 && param(amplitudeIndex(1)) < 2.0f) {
      dump();
      return FitOutcome::End;
    }
    const double fwhm = 1.665 / std::sqrt(std::fabs(static_cast<double>(param(w_.u))));
    if (fwhm > 7.0 * f) {
      report_.printf("     Fit miss: FWHM too wide\n");
      dump();
      return FitOutcome::End;
    }
    if (w_.tail) {
      if (iteration <= 2 && param(3) < 0.0f) param(3) = static_cast<float>(f / 2.0);
      if (param(3) >= 2.5 * f || param(3) < kShortestTail * f) {
        report_.printf("    Fit miss: tail miss of Gauss + exp. tail.  Try simple Gauss.\n");
        w_.tail = false;
        return FitOutcome::Restart;
      }
    }
    if (verbose()) console_.printf("%g / ", chi);
    if (std::fabs(chiPrevious - chi) / chiPrevious < 0.01 || !moved) {
      w_.iterations = iteration;
      break;
    }
    chiPrevious = chi;
    chi = trialChi;
    squares = trialSquares;
    for (int i = 1; i <= m; ++i) {
      std::copy(w_.trialSums[static_cast<size_t>(i)].begin() + i, w_.trialSums[static_cast<size_t>(i)].begin() + m + 2,
                w_.sums[static_cast<size_t>(i)].begin() + i);
    }
  }
  w_.errorSquares = squares;
  if (verbose()) console_.printf("\r\n");
  return FitOutcome::Converged;
}

// Two peaks of a multiplet that the fit has taken to within kClosestPeaks of the expected FWHM of each other are
// one peak shared out between two parameter sets: their sum is a single peak hardly wider than one, and the split
// between them is arbitrary. (A refit after the residual search often holds the wide peak of the pass before beside the
// new ones that stand for its members.) They become one peak at their amplitude-weighted position, and the region
// is fitted again from start values at the fitted positions. Returns false when no two peaks coincide.
bool RegionFit::mergeCoincidentPeaks() {
  const int n = w_.peakCount;
  if (n < 2) return false;
  const double closest = kClosestPeaks * w_.expectedFwhm;
  struct Fitted {
    double position;
    double amplitude;
  };
  Fitted fitted[FitWork::kMaxFitPeaks];
  for (int k = 1; k <= n; ++k)
    fitted[k - 1] = {param(positionIndex(k)), std::max<double>(param(amplitudeIndex(k)), 0.0)};
  std::sort(fitted, fitted + n, [](const Fitted& a, const Fitted& b) { return a.position < b.position; });
  int kept = 0;
  bool merged = false;
  for (int k = 0; k < n; ++k) {
    if (kept > 0 && fitted[k].position - fitted[kept - 1].position < closest) {
      Fitted& into = fitted[kept - 1];
      const double sum = into.amplitude + fitted[k].amplitude;
      if (sum > 0.0) into.position = (into.position * into.amplitude + fitted[k].position * fitted[k].amplitude) / sum;
      into.amplitude = sum;
      merged = true;
      continue;
    }
    fitted[kept++] = fitted[k];
  }
  if (!merged) return false;
  for (int k = 0; k < kept; ++k) w_.peaks[static_cast<size_t>(k)] = static_cast<float>(fitted[k].position);
  w_.peakCount = kept;
  return true;
}

bool RegionFit::results() {
  const int n = w_.peakCount;
  const int m = w_.paramCount;
  if (param(w_.u) <= 0.0f) {
    report_.printf("    Fit miss: FWHM negative.\n");
    dump();
    return false;
  }
  const int freedom = (w_.last - w_.first + 1) - 2 * n - w_.u;
  if (freedom <= 0) {
    report_.printf("    Fit miss: %d channels leave no degrees of freedom for %d peaks.\n", w_.last - w_.first + 1, n);
    dump();
    return false;
  }
  const bool covariance = factorNormalMatrix();
  for (int k = w_.u; k <= m; ++k) {
    const double diagonal = w_.matrix[static_cast<size_t>(k)][static_cast<size_t>(k)];
    w_.sigma[static_cast<size_t>(k)] =
        diagonal == 0.0 ? 0.0f : static_cast<float>(std::sqrt(std::fabs(w_.chiSquare / (freedom * diagonal))));
  }
  const double width = param(w_.u);
  const double tailDistance = w_.tail ? static_cast<double>(param(3)) : 0.0;
  const bool rates = s_.liveTime != 0.0f;
  for (int k = 1; k <= n; ++k) {
    ++w_.peakNumber;
    const double amplitude = param(amplitudeIndex(k));
    const float position = param(positionIndex(k));
    w_.peaks[static_cast<size_t>(k - 1)] = position;
    const double area = peakArea(amplitude, width, w_.tail, tailDistance, console_);
    const AreaGradient gradient = areaGradient(amplitude, width, w_.tail, tailDistance, console_);
    const double sigmaA = w_.sigma[static_cast<size_t>(amplitudeIndex(k))];
    const double variance = covariance ? areaVariance(k, gradient, freedom)
                                       : gradient.amplitude * gradient.amplitude * sigmaA * sigmaA;
    const AreaError e = areaError(width, w_.sigma[static_cast<size_t>(w_.u)], variance);
    const bool inside = position >= static_cast<float>(w_.first) && position <= static_cast<float>(w_.last);
    if (area > 0.0 && !inside) continue;
    if (verbose()) console_.printf("\a\r");
    report_.printf("%4d  %7.2f %5.2f  %7.2f  ", w_.peakNumber, static_cast<double>(position),
                   static_cast<double>(w_.sigma[static_cast<size_t>(positionIndex(k))]),
                   energyAt(position, s_.e0, s_.e1, s_.e2));
    report_.printf("%11.2f %10.2f  ", area, e.areaError);
    if (rates) {
      const float rate = static_cast<float>(area * s_.rateFactor / 60.0);
      const float rateError = static_cast<float>(e.areaError * s_.rateFactor / 60.0);
      if (rate > 0.02f) {
        report_.printf("%10.5f  %10.6f  ", static_cast<double>(rate), static_cast<double>(rateError));
      } else {
        report_.printf("%10.3e  %10.3e  ", static_cast<double>(rate), static_cast<double>(rateError));
      }
    } else {
      report_.printf("%10s  %10s  ", "---", "---");
    }
    const double relative = area != 0.0 ? e.areaError / area * 100.0 : 0.0;
    report_.printf("%7.2f %6.2f %4d %4d %2d\n", relative, e.fwhm, w_.first, w_.last, w_.iterations);
  }
  return true;
}

// Cholesky factor of the normal matrix of the final parameters (all that the channels constrain) into
// work.factor, for the covariance of the areas. False when it is not positive definite.
bool RegionFit::factorNormalMatrix() {
  const int m = w_.paramCount;
  const auto& sums = w_.sums;
  int* index = w_.covarianceIndex.data();
  int n = 0;
  for (int i = 1; i <= m; ++i) {
    if (sums[static_cast<size_t>(i)][static_cast<size_t>(i)] != 0.0) index[n++] = i;
  }
  w_.covarianceCount = n;
  auto& l = w_.factor;
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c <= r; ++c) {
      double sum = sums[static_cast<size_t>(index[c])][static_cast<size_t>(index[r])];
      for (int k = 0; k < c; ++k)
        sum -= l[static_cast<size_t>(r)][static_cast<size_t>(k)] * l[static_cast<size_t>(c)][static_cast<size_t>(k)];
      if (c == r) {
        if (!(sum > 0.0)) return false;
        l[static_cast<size_t>(r)][static_cast<size_t>(r)] = std::sqrt(sum);
      } else {
        l[static_cast<size_t>(r)][static_cast<size_t>(c)] = sum / l[static_cast<size_t>(c)][static_cast<size_t>(c)];
      }
    }
  }
  return true;
}

// Variance of peak k's area: g' C g with g the area's gradient by the parameters and C the covariance of the
// parameters, N^-1 (N the normal matrix) times chi2 / freedom when that is above 1; g' N^-1 g is |z|^2 where L z = g
// (L the Cholesky factor of N). The correlations of amplitude, width, tail, background and the neighbours'
// parameters all enter: a member of a close doublet carries the uncertainty of the split. The channels are weighted
// by their counting variances, so N^-1 alone is the covariance of a model that fits; a chi2 above its degrees of
// freedom says the model fits worse and widens the errors, one below them is chance and does not narrow them below
// what counting statistics allow.
double RegionFit::areaVariance(int k, const AreaGradient& gradient, int freedom) {
  const int n = w_.covarianceCount;
  const int* index = w_.covarianceIndex.data();
  const auto& l = w_.factor;
  double z[FitWork::kMaxParams];
  double sum = 0.0;
  for (int r = 0; r < n; ++r) {
    const int i = index[r];
    double g = 0.0;
    if (i == amplitudeIndex(k)) g = gradient.amplitude;
    else if (i == w_.u) g = gradient.width;
    else if (w_.tail && i == 3) g = gradient.tailDistance;
    for (int c = 0; c < r; ++c) g -= l[static_cast<size_t>(r)][static_cast<size_t>(c)] * z[c];
    z[r] = g / l[static_cast<size_t>(r)][static_cast<size_t>(r)];
    sum += z[r] * z[r];
  }
  return std::max(1.0, w_.errorSquares / freedom) * sum;
}

void RegionFit::dump() {
  if (w_.regionPasses >= 1) {
    w_.peakNumber = w_.rememberedNumber;
    return;
  }
  if (w_.first == w_.lastDumpFirst) return;
  report_.printf("    Fit miss <%d-%dch> raw data\n", w_.first, w_.last);
  for (int k = 0; k < w_.peakCount; ++k) {
    report_.printf("        peak ch %2d:%10.2f\n", k + 1, static_cast<double>(w_.peaks[static_cast<size_t>(k)]));
  }
  report_.printf("       %4d ch", w_.first);
  for (int k = 0; k < w_.first % 10; ++k) report_.put("       ");
  for (int x = w_.first; x <= w_.last; ++x) {
    report_.printf("%7.0f", static_cast<double>(s_.value(x)));
    if (x % 10 == 9) report_.printf("\n       %4d ch", x + 1);
  }
  report_.put("\n");
  w_.lastDumpFirst = w_.first;
}

void RegionFit::residualPlot() {
  static const char kPeakChars[] = " 123456789ABCDEF0123456789ABCDEF";
  report_.printf("      ch    meas.  calcd.   dif.   bkg.    %s\n", std::string(40, '.').c_str());
  double lo = s_.value(w_.first), hi = lo;
  for (int x = w_.first; x <= w_.last; ++x) {
    lo = std::min<double>(lo, s_.value(x));
    hi = std::max<double>(hi, s_.value(x));
  }
  const double span = hi > 0.0 && lo > 0.0 ? std::log(std::fabs(hi / lo)) : 0.0;
  const auto column = [&](double v) {
    if (span <= 0.0 || lo <= 0.0 || v == 0.0) return 1;
    const double c = std::log(std::fabs(v / lo)) * 34.0 / span + 2.5;
    if (!(c >= 1.0)) return 1;
    if (c > 38.0) return 38;
    return static_cast<int>(c);
  };
  const int n = w_.peakCount;
  for (int x = w_.first; x <= w_.last; ++x) {
    const double y = s_.value(x) + 0.1;
    double bkg = 0.0;
    const double total = evaluate(x, false, &bkg);
    char line[41];
    std::fill(line, line + 40, ' ');
    line[0] = line[39] = '.';
    line[40] = 0;
    for (int k = 1; k <= n && k < 32; ++k) {
      // One peak alone on the background.
      const double a = param(amplitudeIndex(k));
      const double d = x - static_cast<double>(param(positionIndex(k)));
      const double wdt = param(w_.u);
      const double t = w_.tail ? static_cast<double>(param(3)) : 0.0;
      double shape = 0.0;
      if (w_.tail && d < -t) {
        shape = std::exp(wdt * t * (2.0 * d + t));
      } else if (wdt * d * d < 10.0) {
        shape = std::exp(-wdt * d * d);
      }
      line[column(std::max(bkg + a * shape, 1.0))] = kPeakChars[k];
    }
    line[column(bkg)] = 'I';
    line[column(y)] = '+';
    line[column(total)] = '*';
    report_.printf("    %5d %7ld %7ld %6ld %6ld    %s\n", x, static_cast<long>(y), static_cast<long>(total),
                   static_cast<long>(y - total), static_cast<long>(bkg), line);
  }
  report_.printf("%s%s\n\n", std::string(43, ' ').c_str(), std::string(40, '.').c_str());
}

void RegionFit::run() {
  const bool tailWanted = ctx_.params.options[2] == 0;
  while (w_.peakCount > 0) {
    w_.expectedFwhm = ctx_.calibration.fwhmAt(w_.peaks[0]);
    if (w_.residualPasses > 0) {
      w_.peakNumber = w_.passStartNumber;
      if (w_.residualPasses > 5) {
        report_.printf("    above peaks (from no.%d to here) can not be fitted. check raw data!!\n", w_.peakNumber);
        w_.residualPasses = 0;
        dump();
        return;
      }
    }
    w_.passStartNumber = w_.peakNumber;
    w_.tail = tailWanted;
    setLimits();
    FitOutcome outcome = FitOutcome::Restart;
    while (outcome == FitOutcome::Restart) {
      if (!startValues()) return;
      outcome = iterate();
      if (outcome == FitOutcome::Converged && mergeCoincidentPeaks()) outcome = FitOutcome::Restart;
    }
    if (outcome == FitOutcome::End) return;
    if (!results()) return;

    ++w_.regionPasses;
    w_.rememberedNumber = w_.peakNumber;
    const double midpoint = (w_.last + w_.first) / 2.0;
    if (w_.lastMidpoint < w_.first) {
      w_.lastMidpoint = midpoint;
      w_.guardCount = 0;
    } else if (w_.lastMidpoint > w_.first && w_.lastMidpoint < w_.last) {
      if (++w_.guardCount > 15) {
        w_.guardCount = 0;
        dump();
        return;
      }
    }

    for (int x = w_.first, j = 1; x <= w_.last && j <= FitWork::kMaxResiduals; ++x, ++j) {
      const double y = s_.value(x) + 0.1;
      double total = evaluate(x, false, nullptr);
      if (!(total > 0.0)) total = 1.0;
      // Only a damaged file (negative counts) gives y <= 0; such a channel shows no residual.
      w_.residuals[static_cast<size_t>(j)] = y > 0.0 ? (y - total) / std::sqrt(y) : 0.0;
    }
    if (ctx_.params.options[3] > 0) residualPlot();
    if (!searchResiduals(w_, w_.expectedFwhm, verbose(), report_, console_)) {
      if (w_.repeatFlag) dump();
      return;
    }
    std::sort(w_.peaks.begin(), w_.peaks.begin() + w_.peakCount);
  }
}

}  // namespace

bool searchResiduals(FitWork& w, double f, bool verbose, TextOut& report, TextOut& console) {
  w.repeatFlag = false;
  const int n = std::min(w.last - w.first + 1, FitWork::kMaxResiduals);
  const auto r = [&](int j) { return w.residuals[static_cast<size_t>(j)]; };  // position j from 1
  const int before = w.peakCount;
  int count = before;
  int j = 2;
  while (j <= n) {
    if (!(r(j) >= 2.5)) {  // also steps over a residual that is not a number
      ++j;
      continue;
    }
    const int start = j;
    while (j <= n && r(j) >= 2.5) ++j;
    const int end = j - 1;
    if (end >= n) break;  // a run touching the region's end is not a peak
    if (end - start + 1 < 3) continue;
    double sum = 0.0, moment = 0.0;
    for (int q = start; q <= end; ++q) {
      sum += r(q);
      moment += q * r(q);
    }
    const float candidate = static_cast<float>((w.first - 1) + moment / sum);
    bool near = false;
    for (int q = 0; q < count; ++q) {
      if (std::fabs(w.peaks[static_cast<size_t>(q)] - candidate) < f / 4.0) near = true;
    }
    if (near) continue;
    if (count >= FitWork::kMaxListPeaks) break;  // the list is full
    w.peaks[static_cast<size_t>(count++)] = candidate;
  }
  if (count == before) return false;
  for (int q = before; q < count; ++q) {
    const int whole = static_cast<int>(w.peaks[static_cast<size_t>(q)]);
    for (int k = 0; k < FitWork::kMaxMemory && w.residualMemory[static_cast<size_t>(k)] != 0; ++k) {
      if (w.residualMemory[static_cast<size_t>(k)] == whole) {
        w.repeatFlag = true;
        return false;
      }
    }
  }
  int stored = 0;
  for (int q = before; q < count; ++q) {
    const double position = w.peaks[static_cast<size_t>(q)];
    report.printf("    New peak at %5.1f ch\n", position);
    if (verbose) console.printf("    New peak at %5.1f ch\r\n", position);
    if (stored < FitWork::kMaxMemory) w.residualMemory[static_cast<size_t>(stored++)] = static_cast<int>(position);
  }
  w.residualMemory[static_cast<size_t>(stored)] = 0;
  ++w.residualPasses;
  w.peakCount = count;
  return true;
}

StepStart stepStartValues(double ql, double qr, double sumAmplitude, double bkgShape, double fwhm) {
  StepStart step;
  const double z = (ql - qr) / sumAmplitude;
  if (z > 0.0) {
    double steep = bkgShape * 0.02 * std::pow(z, -0.66);
    if (steep > bkgShape) steep = bkgShape;
    step.steepness = static_cast<float>(steep);
    step.factor = static_cast<float>((-z / 2.0) / std::atan(8.0 * steep / fwhm));
  }
  return step;
}

int valleyChannel(const SpectrumStore& s, int from, int to, bool five) {
  // Hand-set peak positions can lie anywhere: the window never reaches past the recorded channels.
  const int lowest = 2, highest = std::max(lowest, s.channels - 3);
  from = std::clamp(from, lowest, highest);
  to = std::min(to, highest);
  int best = from;
  double bestNoise = 0.0;
  bool any = false;
  for (int i = from; i <= to; ++i) {
    double b;
    if (five) {
      b = (17.0 * s.value(i) + 12.0 * (s.value(i - 1) + s.value(i + 1)) - 3.0 * (s.value(i - 2) + s.value(i + 2))) *
          0.02857;
    } else {
      b = (s.value(i - 1) + s.value(i + 1) + 2.0 * s.value(i)) * 0.25;
    }
    const double root = std::sqrt(std::fabs(b));
    const double noise = (five ? 0.7 : 0.8) * root * (1.0 + 0.001 * root);
    if (!any || noise <= bestNoise) {
      best = i;
      bestNoise = noise;
      any = true;
    }
  }
  return best;
}

void resetSpectrumCounters(FitWork& w) {
  w.peakCount = 0;
  w.peakNumber = 0;
  w.passStartNumber = 0;
  w.rememberedNumber = 0;
  w.regionPasses = 0;
  w.residualPasses = 0;
  w.repeatFlag = false;
  w.lastDumpFirst = -1;
  w.lastMidpoint = -1.0;
  w.guardCount = 0;
  w.residualMemory.fill(0);
}

void correctNeighbourAmplitudes(float* amplitudes, const float* separations, int n, bool verbose, TextOut& console) {
  float factor[FitWork::kMaxListPeaks];
  std::fill(factor, factor + n, 1.0f);
  if (verbose) {
    for (int k = 0; k + 1 < n; ++k) {
      console.printf("\t\t\t sepn %2d-%2d\t", k + 1, k + 2);
      console.printf("%7.4f", static_cast<double>(separations[k]));
      console.printf("(x fwhm)\r\n");
    }
  }
  for (int k = 0; k + 1 < n; ++k) {
    if (!(separations[k] <= 1.2f)) continue;
    const long double ratio = static_cast<long double>(amplitudes[k + 1]) / amplitudes[k];
    if (ratio < 0.0L) continue;
    const long double c = ratio > 1.0L ? 1.0L / ratio : ratio;
    const long double b = std::log(static_cast<long double>(separations[k]));
    const long double q = std::clamp(polynomial(kNeighbourPoly[0], b) + polynomial(kNeighbourPoly[1], b) * c +
                                         polynomial(kNeighbourPoly[2], b) * c * c,
                                     0.2L, 1.0L);
    const long double r =
        std::clamp(polynomial(kNeighbourPoly[3], b) + polynomial(kNeighbourPoly[4], b) * c, 0.55L, 1.0L);
    if (ratio > 1.0L) {
      factor[k] = std::min(factor[k], static_cast<float>(q));
      factor[k + 1] = static_cast<float>(r);
    } else {
      factor[k] = std::min(factor[k], static_cast<float>(r));
      factor[k + 1] = static_cast<float>(q);
    }
  }
  for (int k = 0; k < n; ++k) {
    if (factor[k] == 1.0f) continue;
    const float corrected = amplitudes[k] * factor[k];
    if (verbose) {
      console.printf("\t\t\t pk-%2d %g\t%6.0f\tcorrd=%6.0f\r\n", k + 1, static_cast<double>(factor[k]),
                     static_cast<double>(amplitudes[k]), static_cast<double>(corrected));
    }
    amplitudes[k] = corrected;
  }
}

void fitRegion(RunContext& context, FitWork& work, TextOut& report, TextOut& console) {
  RegionFit(context, work, report, console).run();
}

}  // namespace orvane::engine
