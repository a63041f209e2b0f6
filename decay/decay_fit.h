#pragma once

#include <string>
#include <vector>

#include "decay/half_life.h"

namespace orvane::decay {

// The message of a fit that cannot be computed.
inline constexpr const char* kFitFailedMessage = "Initial Half Life set error!!";

// Fixed constants of the fit, printed in the temp report.
struct FitConstants {
  double cnv = 0.05;   // a correction below cnv x its sigma counts as converged
  double bgd = 0.0;    // constant background rate (none subtracted)
  double sbgd = 0.0;   // its sigma
  double block = 0.0;  // blocking time (no correction)
  double scoff = 0.5;  // minimum relative error of a rate, percent
  double rjt = 6.0;    // rejection threshold, sigmas
  int kcs = 0;         // components of known rate
};

inline constexpr int kMaxComponents = 5;
inline constexpr int kMaxFitPoints = 52;
inline constexpr int kMaxIterations = 10;

// What the fit is asked to explain: the components (the first `unknown` of them get their half-lives refined) and
// the measured points.
struct FitSetup {
  std::vector<HalfLife> components;  // 1 to 5
  int unknown = 0;                   // 0 to the number of components
  FitConstants constants;
};

// One measured point: when its count started, relative to the end of bombardment, and what it measured.
struct FitPoint {
  double secondsFromEob = 0.0;  // start of the count; negative before the end of bombardment
  double rate = 0.0;            // counts per second, averaged over the count
  double rateError = 0.0;
  double liveMinutes = 0.0;
  int source = 0;  // the caller's number for the point (its row in the data set)
};

// A point as one pass of the fit saw it.
struct FittedPoint {
  int source = 0;
  double t = 0.0;       // minutes from the start of the first point
  double f = 0.0;       // measured rate
  double v = 0.0;       // variance after the minimum error was applied
  double fc = 0.0;      // fitted rate (averaged over the count, like f)
  double r = 0.0;       // f - fc
  double sigmaF = 0.0;  // sqrt(v)
  double ratio = 0.0;   // r / sigmaF
};

struct ComponentResult {
  bool unknown = false;      // refined in this pass
  double lambda = 0.0;       // per minute
  double lambdaSigma = 0.0;  // 0 for a fixed half-life
  HalfLife halfLife;         // in the unit typed for the component
  double halfLifeSigma = 0.0;
  double amplitude = 0.0;  // rate at the start of the first point
  double amplitudeSigma = 0.0;
  double decayFactor = 0.0;  // exp(-t0 lambda): from the first point back to the end of bombardment
  double rateAtEob = 0.0;    // counts per second at the end of bombardment
  double rateAtEobSigma = 0.0;
};

struct FitPass {
  int unknown = 0;     // components refined in this pass
  int parameters = 0;  // components + unknown
  int iterations = 0;  // the iteration counter when the pass ended (it runs on across passes)
  bool convergent = true;
  double chiSquare = 0.0;
  int degreesOfFreedom = 0;
  double fit = 0.0;  // sqrt(chi-square / degrees of freedom)
  std::vector<ComponentResult> components;
  std::vector<FittedPoint> points;
  std::vector<FittedPoint> rejected;  // points beyond rjt sigmas, removed after this pass
  // Per iteration m = 2..n of a refining pass: the corrections of the unknown decay constants as applied.
  std::vector<std::vector<double>> corrections;
};

struct FitResult {
  bool ok = false;
  std::string message;  // kFitFailedMessage when the fit failed
  std::string reason;   // what made it fail, for a person
  double t0 = 0.0;      // minutes from the first point back to the end of bombardment (negative when after)
  std::vector<FitPass> passes;
  // The temp report: complete after a fit, as far as it was written after a failure.
  std::vector<std::string> report;

  const FitPass& last() const { return passes.back(); }
};

// Fits the rates as a sum of exponentially decaying components. A point's rate is the mean over its count, so
// each component is taken as its rate at the start of the count times the mean of exp(-lambda s) over the live
// time. Times are counted from the first point. With unknown components the fit runs twice: first with every
// half-life fixed (which rejects outliers beyond rjt sigmas), then refining the unknown decay constants on the
// points kept, with damped Gauss-Newton corrections until they are below cnv sigma, they grow, or 10 iterations.
// Refuses (kFitFailedMessage and a reason) fewer than 3 degrees of freedom, a variance of 0, values that are not
// finite, exponent overflow and a singular normal matrix.
FitResult runDecayFit(const FitSetup& setup, const std::vector<FitPoint>& points);

// The mean over a count of live time `live` of exp(-lambda s), s from its start, and the shift in time that the
// averaging adds to the slope in lambda: d/dlambda ln(mean) = -shift.
double countingMean(double lambda, double live);
double countingShift(double lambda, double live);

}  // namespace orvane::decay
