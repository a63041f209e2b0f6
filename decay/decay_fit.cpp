/*
 * Fits count rates with a weighted least-squares sum of exponential decay components, each
 * averaged over its counting interval, and writes the fit's text report. runDecayFit builds a
 * DecayFit. Its run calls prepare, which turns half-lives into decay constants and points into
 * minutes after the first point with floored variances. It then runs a pass with every decay
 * constant held. When some half-lives are unknown, a second pass refines them by repeated
 * linearized corrections, seeded by the first pass's amplitudes and run on the points that pass
 * did not reject. A Failure thrown anywhere ends the fit and clears its passes.
 */
#include "decay/decay_fit.h"

#include <cmath>
#include <cstdlib>

#include "common/number_text.h"
#include "decay/matrix_inverse.h"
#include "decay/report_format.h"
#include "decay/report_text.h"

namespace orvane::decay {
namespace {

// Below this many mean lives past the first point a component no longer contributes (its design value is 0).
constexpr double kUnderflowExponent = 34.5;
// The damping of a correction halves nothing after this many steps; it only guards against a broken value.
constexpr int kMaxDampingSteps = 1000;

const char* const kIterationHeader =
    "              1st comp       2nd comp       3rd comp       4th comp       5th comp";
const char* const kComponentHeader = "             half life     sigma h     cps at eob     sigma     decay factor";
const char* const kPointHeader = "No.     t(i)          f(i)       fcalc(i)      v(i)       sigmaf(i)    ratio(i)";

// A point as the fit works on it: t is minutes after the first input point, f the rate, v its
// variance (floored in prepare) and live the live time in minutes. source names the input point in
// messages.
struct WorkPoint {
  int source = 0;
  double t = 0.0;
  double f = 0.0;
  double v = 0.0;
  double live = 0.0;
};

// Thrown by each check that ends the fit; run catches it and copies its reason into the result.
class Failure {
 public:
  explicit Failure(std::string reason) : reason_(std::move(reason)) {}
  const std::string& reason() const { return reason_; }

 private:
  std::string reason_;
};

std::string number(double v) {
  return generalNumberText(v, 15);
}

bool finite(double v) {
  return std::isfinite(v);
}

// The report block of a pass, written after its results.
void writePassReport(ReportText& out, const FitSetup& setup, const FitPass& pass, const std::vector<double>& lambda,
                     int pointsOfPass) {
  const int nc = static_cast<int>(setup.components.size());
  const FitConstants& k = setup.constants;
  // Prints lambda_ as it stands after the pass, so unknown components show their corrected values.
  for (int j = 0; j < nc; ++j) out.line(formatReport("  %7.5le\\n", {lambda[static_cast<std::size_t>(j)]}));
  out.emptyLines(2);
  out.line(formatReport("np=%d nc=%d nv=%d cnv=%5.2f ", {pointsOfPass, nc, pass.unknown, k.cnv}) +
           formatReport("bgd=%7.2lf sbgd=%5.2lf block=%4.1lf scoff=%4.1lf rjt=%5.1lf ",
                        {k.bgd, k.sbgd, k.block, k.scoff, k.rjt}) +
           formatReport("kcs=%d", {k.kcs}));
  if (pass.unknown > 0) {
    out.emptyLines(2);
    out.line("    iterations performed=" + number(pass.iterations) +
             (pass.convergent ? "  convergent" : "  non convergent"));
    out.emptyLines(2);
    out.line(kIterationHeader);
    for (int kk = 0; kk < pass.unknown; ++kk) {
      if (kk % 5 == 0) {
        out.endLine();
        out.print("    d     ");
      }
      out.print(formatReport(" %8.4le", {lambda[static_cast<std::size_t>(kk)]}));
    }
    out.endLine();
    for (std::size_t m = 0; m < pass.corrections.size(); ++m) {
      // Labels start at 2 because pass 0 always takes one iteration and iteration_ keeps counting,
      // so each label is that correction's iteration number.
      out.print(formatReport("  delta(%2d)", {static_cast<int>(m) + 2}));
      const auto& row = pass.corrections[m];
      for (std::size_t kk = 0; kk < row.size(); ++kk) {
        out.print(formatReport(" %8.4le", {row[kk]}));
        if ((kk + 1) % 5 == 0 || kk + 1 == row.size()) out.endLine();
      }
    }
    out.print("  sigma   ");
    for (int kk = 0; kk < pass.unknown; ++kk) {
      out.print(formatReport(" %8.4le", {pass.components[static_cast<std::size_t>(kk)].lambdaSigma}));
      // As the lab's older reports: the sigma line is ended only after every fifth value, so the next line end
      // closes it.
      if ((kk + 1) % 5 == 0) out.endLine();
    }
  }
  out.emptyLines(2);
  out.line(kComponentHeader);
  for (int j = 0; j < nc; ++j) {
    const ComponentResult& c = pass.components[static_cast<std::size_t>(j)];
    const std::string unit(1, c.halfLife.unit);
    // The half-life and its sigma are printed with the unit letter the component was typed with.
    out.line(formatReport(
        " comp(%2d)  %10.3lf %-4s  %6.3lf %-4s %7.4le %7.4le %7.4le\\n",
        {j + 1, c.halfLife.value, unit, c.halfLifeSigma, unit, c.rateAtEob, c.rateAtEobSigma, c.decayFactor}));
  }
  out.emptyLines(2);
  out.line(" fit=" + number(pass.fit));
  out.emptyLines(2);
  out.line(kPointHeader);
  for (std::size_t i = 0; i < pass.points.size(); ++i) {
    const FittedPoint& p = pass.points[i];
    out.line(formatReport(" %3d%8.4le%8.4le%8.4le%8.4le%8.4le %7.2lf\\n",
                          {static_cast<int>(i) + 1, p.t, p.f, p.fc, p.r, p.sigmaF, p.ratio}));
  }
}

class DecayFit {
 public:
  DecayFit(const FitSetup& setup, const std::vector<FitPoint>& points) : setup_(setup), input_(points) {}

  FitResult run() {
    FitResult result;
    try {
      prepare(result);
      const int nv = setup_.unknown;
      // Pass 0 holds every half-life at its typed value. Its amplitudes start the corrections of
      // the pass with unknowns, so the two cannot be swapped.
      const std::vector<int> passes = nv > 0 ? std::vector<int>{0, nv} : std::vector<int>{0};
      for (std::size_t p = 0; p < passes.size(); ++p) {
        FitPass pass = runPass(passes[p]);
        // The count is taken before reject, so the report shows the points this pass actually
        // used.
        const int pointsOfPass = static_cast<int>(points_.size());
        writePassReport(out_, setup_, pass, lambda_, pointsOfPass);
        // Only the fixed pass rejects: points whose |ratio| exceeds rjt leave points_ before the
        // next pass. An rjt of 0 turns rejection off.
        if (passes[p] == 0 && setup_.constants.rjt != 0.0) reject(pass);
        if (p + 1 < passes.size()) out_.emptyLines(2);
        result.passes.push_back(std::move(pass));
      }
      result.ok = true;
    } catch (const Failure& failure) {
      result.ok = false;
      result.message = kFitFailedMessage;
      result.reason = failure.reason();
      result.passes.clear();  // a failed fit has no results to show
    }
    // These are set even after a failure, so the report lines written up to the failing check are
    // returned.
    result.t0 = t0_;
    result.report = out_.lines();
    return result;
  }

 private:
  void prepare(FitResult&) {
    const int nc = static_cast<int>(setup_.components.size());
    if (nc < 1 || nc > kMaxComponents) throw Failure("the number of components must be 1 to 5");
    if (setup_.unknown < 0 || setup_.unknown > nc)
      throw Failure("the number of unknown half-lives must be 0 to the number of components");
    if (static_cast<int>(input_.size()) > kMaxFitPoints) throw Failure("more than 52 points");
    lambda_.assign(static_cast<std::size_t>(nc), 0.0);
    for (int j = 0; j < nc; ++j) {
      const HalfLife& h = setup_.components[static_cast<std::size_t>(j)];
      // The half-life is checked after the division, so a value of 0 (infinite lambda) or a
      // negative one is refused here.
      const double lambda = decayConstantFactor(h.unit) / h.value;
      if (!(h.value > 0.0) || !finite(lambda) || !(lambda > 0.0))
        throw Failure("comp #" + std::to_string(j + 1) + " has no usable half-life");
      lambda_[static_cast<std::size_t>(j)] = lambda;
    }

    out_.emptyLines(5);
    // Times are shifted so the first input point sits at 0. The first point in input order is
    // used, not the earliest.
    const double first = input_.empty() ? 0.0 : input_.front().secondsFromEob / 60.0;
    for (const FitPoint& in : input_) {
      WorkPoint w;
      w.source = in.source;
      w.t = in.secondsFromEob / 60.0 - first;
      w.f = in.rate;
      w.v = in.rateError * in.rateError;
      w.live = in.liveMinutes;
      if (!finite(w.t) || !finite(w.f) || !finite(w.v) || !finite(w.live) || w.live < 0.0)
        throw Failure("point " + std::to_string(in.source) + " holds a value that is not a finite number");
      points_.push_back(w);
    }
    // t0 is the EOB on the shifted axis: a first point with secondsFromEob 7200 gives first = 120
    // and t0 = -120.
    t0_ = -first;
    out_.line("to=" + number(t0_));
    out_.emptyLines(2);
    // scoff is a percentage of the rate that floors the error. With scoff 1, rate 200 and error 1,
    // v = max(1, 4) = 4.
    const double floor = setup_.constants.scoff / 100.0;
    for (std::size_t i = 0; i < points_.size(); ++i) {
      WorkPoint& w = points_[i];
      w.v = std::max(w.v, (floor * w.f) * (floor * w.f));
      // A zero variance would divide by zero in the weights below.
      if (!(w.v > 0.0))
        throw Failure("point " + std::to_string(w.source) + " has a rate of 0 with an error of 0 (a variance of 0)");
    }
  }

  FitPass runPass(int nv) {
    const int nc = static_cast<int>(lambda_.size());
    const int parameters = nc + nv;
    const int np = static_cast<int>(points_.size());
    FitPass pass;
    pass.unknown = nv;
    pass.parameters = parameters;
    // Example: 2 components with 2 unknown half-lives make 4 parameters and need at least 7
    // points.
    if (np - parameters < 3) {
      throw Failure(std::to_string(np) + (np == 1 ? " point leaves" : " points leave") +
                    " fewer than 3 degrees of freedom for " + std::to_string(parameters) +
                    (parameters == 1 ? " parameter" : " parameters"));
    }
    std::vector<std::vector<double>> design;
    SquareMatrix inverse;
    std::vector<double> c;
    std::vector<double> undampedPrevious;
    std::vector<double> lambdaSigma(static_cast<std::size_t>(nv), 0.0);
    bool nonConvergent = false;
    while (true) {
      // iteration_ is not reset between passes, so the second pass starts at 2 and its growth test
      // first runs on its second iteration.
      ++iteration_;
      design = designValues(parameters, nv);
      // Normal equations of the weighted least squares.
      std::vector<double> y(static_cast<std::size_t>(parameters), 0.0);
      SquareMatrix m(parameters);
      for (int p = 0; p < parameters; ++p) {
        const auto& dp = design[static_cast<std::size_t>(p)];
        for (int i = 0; i < np; ++i) {
          const WorkPoint& w = points_[static_cast<std::size_t>(i)];
          // The weight is d_p/v, so m sums d_p·d_q/v and y sums d_p·f/v. The inverse of m also
          // serves as the covariance for the sigmas below.
          const double weight = dp[static_cast<std::size_t>(i)] / w.v;
          y[static_cast<std::size_t>(p)] += weight * w.f;
          for (int q = 0; q < parameters; ++q)
            m(p, q) += weight * design[static_cast<std::size_t>(q)][static_cast<std::size_t>(i)];
        }
        if (!finite(y[static_cast<std::size_t>(p)])) throw Failure("the normal equations overflow");
      }
      if (!invertGaussJordan(m))
        throw Failure("the normal matrix cannot be inverted (the components cannot be told apart)");
      inverse = m;
      c.assign(static_cast<std::size_t>(parameters), 0.0);
      for (int p = 0; p < parameters; ++p) {
        for (int q = 0; q < parameters; ++q)
          c[static_cast<std::size_t>(p)] += inverse(p, q) * y[static_cast<std::size_t>(q)];
        if (!finite(c[static_cast<std::size_t>(p)])) throw Failure("the solution is not finite");
      }
      // With no unknowns the linear solution is final; its amplitudes are kept to start the next
      // pass's corrections.
      if (nv == 0) {
        previousAmplitudes_ = c;
        break;
      }
      // Corrections of the unknown decay constants from the coefficient of their slope columns.
      std::vector<double> applied(static_cast<std::size_t>(nv), 0.0);
      std::vector<double> undamped(static_cast<std::size_t>(nv), 0.0);
      for (int k = 0; k < nv; ++k) {
        const double previous = previousAmplitudes_[static_cast<std::size_t>(k)];
        // The slope column is minus the derivative of the design value with respect to lambda, so
        // its coefficient b is about -a·dλ for amplitude a. That gives dλ = -b/a, with a taken
        // from the previous iteration.
        double delta = -c[static_cast<std::size_t>(nc + k)] / previous;
        if (!finite(delta)) throw Failure("the correction of comp #" + std::to_string(k + 1) + " is not finite");
        undamped[static_cast<std::size_t>(k)] = delta;
        double& lambda = lambda_[static_cast<std::size_t>(k)];
        int steps = 0;
        // Shrinks the step until it is under half of |lambda|, which keeps lambda positive.
        // Example: lambda 0.01 and delta -0.008 shrink to -0.0045, giving 0.0055.
        while (std::fabs(lambda) <= 2.0 * std::fabs(delta)) {
          delta *= 0.75;
          if (++steps > kMaxDampingSteps)
            throw Failure("the correction of comp #" + std::to_string(k + 1) + " cannot be damped");
        }
        lambda += delta;
        applied[static_cast<std::size_t>(k)] = delta;
      }
      pass.corrections.push_back(applied);
      previousAmplitudes_ = c;
      nonConvergent = true;
      // The first correction of the pass has no earlier undamped correction to compare with.
      if (iteration_ <= 2) {
        undampedPrevious = undamped;
        continue;
      }
      bool grown = false;
      // If any undamped correction grew in size, nonConvergent stays true and the loop stops with
      // the pass marked non-convergent; the flag reflects only this growth.
      for (int k = 0; k < nv; ++k) {
        if (std::fabs(undamped[static_cast<std::size_t>(k)]) > std::fabs(undampedPrevious[static_cast<std::size_t>(k)]))
          grown = true;
      }
      if (!grown) nonConvergent = false;
      undampedPrevious = undamped;
      bool converged = true;
      for (int k = 0; k < nv; ++k) {
        // The sigma of the slope coefficient over the current amplitude gives the sigma of lambda.
        const double s = std::sqrt(inverse(nc + k, nc + k)) / std::fabs(c[static_cast<std::size_t>(k)]);
        if (!finite(s))
          throw Failure("the sigma of the decay constant of comp #" + std::to_string(k + 1) + " is not finite");
        lambdaSigma[static_cast<std::size_t>(k)] = s;
        // Converged when every applied correction is within cnv sigmas; cnv 0.1 and sigma 1e-4
        // allow at most 1e-5.
        if (std::fabs(applied[static_cast<std::size_t>(k)]) > setup_.constants.cnv * s) converged = false;
      }
      // The iteration limit counts iterations of both passes.
      if (nonConvergent || iteration_ >= kMaxIterations) break;
      if (converged) break;
    }
    pass.iterations = iteration_;
    pass.convergent = !nonConvergent;

    // Results of the pass: the design and solution of its last iteration, the decay constants after its last
    // correction.
    for (int i = 0; i < np; ++i) {
      const WorkPoint& w = points_[static_cast<std::size_t>(i)];
      FittedPoint fp;
      fp.source = w.source;
      fp.t = w.t;
      fp.f = w.f;
      fp.v = w.v;
      for (int p = 0; p < parameters; ++p)
        fp.fc += design[static_cast<std::size_t>(p)][static_cast<std::size_t>(i)] * c[static_cast<std::size_t>(p)];
      fp.r = fp.f - fp.fc;
      fp.sigmaF = std::sqrt(w.v);
      fp.ratio = fp.r / fp.sigmaF;
      pass.chiSquare += fp.r * fp.r / w.v;
      pass.points.push_back(fp);
    }
    pass.degreesOfFreedom = np - parameters;
    // The divisor is at least 3 because of the degrees-of-freedom check at the start of the pass.
    pass.fit = std::sqrt(pass.chiSquare / pass.degreesOfFreedom);
    if (!finite(pass.fit)) throw Failure("the fit value is not finite");
    for (int j = 0; j < nc; ++j) {
      ComponentResult r;
      r.unknown = j < nv;
      r.lambda = lambda_[static_cast<std::size_t>(j)];
      r.amplitude = c[static_cast<std::size_t>(j)];
      r.amplitudeSigma = std::sqrt(inverse(j, j));
      // The decay factor carries the amplitude at the first point back to EOB: t0 = -120 and
      // lambda 0.01 give e^1.2, about 3.32.
      r.decayFactor = std::exp(-t0_ * r.lambda);
      r.rateAtEob = r.amplitude * r.decayFactor;
      r.rateAtEobSigma = r.amplitudeSigma * r.decayFactor;
      const HalfLife& typed = setup_.components[static_cast<std::size_t>(j)];
      r.halfLife = typed;
      if (r.unknown) {
        r.lambdaSigma = lambdaSigma[static_cast<std::size_t>(j)];
        // The fitted half-life uses the typed unit's factor, so it comes out in the unit that was
        // typed.
        r.halfLife.value = decayConstantFactor(typed.unit) / r.lambda;
        // The half-life's relative sigma equals lambda's relative sigma.
        r.halfLifeSigma = r.halfLife.value * r.lambdaSigma / r.lambda;
      }
      if (!finite(r.rateAtEob) || !finite(r.rateAtEobSigma) || !finite(r.halfLife.value) || !finite(r.halfLifeSigma) ||
          !(r.lambda > 0.0)) {
        throw Failure("the result of comp #" + std::to_string(j + 1) +
                      " overflows (points far from the end of bombardment?)");
      }
      pass.components.push_back(r);
    }
    return pass;
  }

  // Design values: per component its mean decay over each count, per unknown component the slope column
  // (the same times the time of the point plus the shift of the averaging).
  std::vector<std::vector<double>> designValues(int parameters, int nv) const {
    const int nc = static_cast<int>(lambda_.size());
    std::vector<std::vector<double>> d(static_cast<std::size_t>(parameters), std::vector<double>(points_.size(), 0.0));
    for (int j = 0; j < nc; ++j) {
      const double lambda = lambda_[static_cast<std::size_t>(j)];
      for (std::size_t i = 0; i < points_.size(); ++i) {
        const WorkPoint& w = points_[i];
        const double x = -lambda * w.t;
        double value = 0.0;
        // Leaves the value at 0 when -lambda·t is at or below -34.5, about 1e-15 of the value at t
        // = 0, so exp is not called there.
        if (x + kUnderflowExponent > 0.0) {
          value = std::exp(x) * countingMean(lambda, w.live);
          if (!finite(value))
            throw Failure("exp overflows for point " + std::to_string(w.source) + " (long before the first point)");
        }
        d[static_cast<std::size_t>(j)][i] = value;
        // (t + shift) is minus the logarithmic derivative of the design value with respect to
        // lambda (see countingShift).
        if (j < nv) d[static_cast<std::size_t>(nc + j)][i] = value * (w.t + countingShift(lambda, w.live));
      }
    }
    return d;
  }

  void reject(FitPass& pass) {
    std::vector<WorkPoint> kept;
    for (std::size_t i = 0; i < points_.size(); ++i) {
      // pass.points was built from points_ in the same order, so index i names the same point in
      // both.
      if (std::fabs(pass.points[i].ratio) > setup_.constants.rjt) {
        pass.rejected.push_back(pass.points[i]);
      } else {
        kept.push_back(points_[i]);
      }
    }
    if (pass.rejected.empty()) {
      out_.line(" all data points ok.");
      return;
    }
    out_.line(" diagnostic " + number(static_cast<double>(pass.rejected.size())) +
              " data points rejected are given below.");
    out_.line("    bad t       bad f");
    for (const FittedPoint& p : pass.rejected) out_.line(formatReport("  %7.5le  %7.5le\\n", {p.t, p.f}));
    out_.line(" repeat calculation without these points.");
    // The next pass fits only the kept points and may then fail its degrees-of-freedom check.
    points_ = std::move(kept);
  }

  const FitSetup& setup_;
  const std::vector<FitPoint>& input_;
  std::vector<WorkPoint> points_;
  std::vector<double> lambda_;
  std::vector<double> previousAmplitudes_;
  double t0_ = 0.0;
  int iteration_ = 0;
  ReportText out_;
};

}  // namespace

// Returns the mean of exp(-lambda·s) over a count of length live, relative to its start:
// (1-e^-x)/x with x = lambda·live. expm1 keeps precision, and below 1e-8 the series 1 - x/2 is
// used. Example: x = 1 gives 0.632.
double countingMean(double lambda, double live) {
  const double x = lambda * live;
  if (x == 0.0) return 1.0;
  if (std::fabs(x) < 1e-8) return 1.0 - x / 2.0;
  return -std::expm1(-x) / x;
}

// Returns the offset into the count at which the decay is averaged, 1/lambda - live/(e^x - 1). It
// tends to live/2 as lambda goes to 0, and below 1e-4 the series live/2 - lambda·live²/12 is used.
// Example: live 10 with lambda 0 gives 5.
double countingShift(double lambda, double live) {
  const double x = lambda * live;
  if (x == 0.0) return live / 2.0;
  if (std::fabs(x) < 1e-4) return live / 2.0 - lambda * live * live / 12.0;
  return 1.0 / lambda - live / std::expm1(x);
}

// DecayFit keeps references to setup and points, so it is used only as this temporary.
FitResult runDecayFit(const FitSetup& setup, const std::vector<FitPoint>& points) {
  return DecayFit(setup, points).run();
}

}  // namespace orvane::decay
