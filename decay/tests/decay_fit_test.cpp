#include "decay/decay_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/text_file.h"
#include "decay/matrix_inverse.h"

namespace orvane::decay {
namespace {

// Gaussian noise from a fixed linear congruential generator, the same on every platform.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : state_(seed) {}
  double gaussian() {
    const double u1 = (static_cast<double>(next() >> 11) + 0.5) / 9007199254740992.0;
    const double u2 = (static_cast<double>(next() >> 11) + 0.5) / 9007199254740992.0;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
  }

 private:
  std::uint64_t next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return state_;
  }
  std::uint64_t state_;
};

struct TrueComponent {
  double rateAtEob;  // cps
  HalfLife halfLife;
  // Per second, with the program's own factor of the unit, so that noise-free data are fitted exactly.
  double lambdaPerSecond() const { return decayConstantFactor(halfLife.unit) / halfLife.value / 60.0; }
};

// The mean rate of a count that starts `start` seconds after the end of bombardment and lasts `live` seconds.
double meanRate(const std::vector<TrueComponent>& truth, double start, double live) {
  double sum = 0.0;
  for (const auto& c : truth) {
    const double lambda = c.lambdaPerSecond();
    sum += c.rateAtEob * std::exp(-lambda * start) * (-std::expm1(-lambda * live)) / (lambda * live);
  }
  return sum;
}

std::vector<FitPoint> makePoints(const std::vector<TrueComponent>& truth, const std::vector<double>& startsSeconds,
                                 double liveSeconds, double relativeError, std::uint64_t seed) {
  Noise noise(seed);
  std::vector<FitPoint> points;
  for (std::size_t i = 0; i < startsSeconds.size(); ++i) {
    FitPoint p;
    p.secondsFromEob = startsSeconds[i];
    const double mean = meanRate(truth, startsSeconds[i], liveSeconds);
    p.rateError = mean * relativeError;
    p.rate = seed == 0 ? mean : mean + p.rateError * noise.gaussian();
    p.liveMinutes = liveSeconds / 60.0;
    p.source = static_cast<int>(i) + 1;
    points.push_back(p);
  }
  return points;
}

std::vector<double> everyHours(double first, double step, int count) {
  std::vector<double> s;
  for (int i = 0; i < count; ++i) s.push_back((first + step * i) * 3600.0);
  return s;
}

// ---- An independent weighted least-squares solution: amplitudes by Householder QR for given decay constants, the
// unknown decay constant by a golden-section search on the chi-square, the covariance from the Jacobian by Cholesky.

struct Independent {
  std::vector<double> lambda;     // per minute
  std::vector<double> amplitude;  // rate at the first point's start
  std::vector<double> sigma;      // of the amplitudes, then of the unknown decay constants
  double chiSquare = 0.0;
};

// Mean of one component over a count, relative to its rate at time t (minutes from the first point).
double basis(double lambda, double t, double live) {
  return std::exp(-lambda * t) * (lambda * live == 0.0 ? 1.0 : -std::expm1(-lambda * live) / (lambda * live));
}

// Solves min |A x - b| by Householder reflections (A is m x n, by columns).
std::vector<double> leastSquares(std::vector<std::vector<double>> a, std::vector<double> b) {
  const std::size_t n = a.size(), m = b.size();
  for (std::size_t k = 0; k < n; ++k) {
    double norm = 0.0;
    for (std::size_t i = k; i < m; ++i) norm += a[k][i] * a[k][i];
    norm = std::sqrt(norm);
    const double alpha = a[k][k] > 0 ? -norm : norm;
    std::vector<double> v(m, 0.0);
    for (std::size_t i = k; i < m; ++i) v[i] = a[k][i];
    v[k] -= alpha;
    double vv = 0.0;
    for (std::size_t i = k; i < m; ++i) vv += v[i] * v[i];
    auto reflect = [&](std::vector<double>& col) {
      double dot = 0.0;
      for (std::size_t i = k; i < m; ++i) dot += v[i] * col[i];
      for (std::size_t i = k; i < m; ++i) col[i] -= 2.0 * dot / vv * v[i];
    };
    for (std::size_t j = k; j < n; ++j) reflect(a[j]);
    reflect(b);
  }
  std::vector<double> x(n, 0.0);
  for (std::size_t k = n; k-- > 0;) {
    double s = b[k];
    for (std::size_t j = k + 1; j < n; ++j) s -= a[j][k] * x[j];
    x[k] = s / a[k][k];
  }
  return x;
}

struct Prepared {
  std::vector<double> t, f, w, live;
};

Prepared prepare(const std::vector<FitPoint>& points) {
  Prepared p;
  const double first = points.front().secondsFromEob / 60.0;
  for (const auto& q : points) {
    p.t.push_back(q.secondsFromEob / 60.0 - first);
    p.f.push_back(q.rate);
    const double v = std::max(q.rateError * q.rateError, std::pow(0.005 * q.rate, 2));
    p.w.push_back(1.0 / v);
    p.live.push_back(q.liveMinutes);
  }
  return p;
}

double chiSquareFor(const Prepared& p, const std::vector<double>& lambda, std::vector<double>* amplitudes) {
  std::vector<std::vector<double>> a(lambda.size(), std::vector<double>(p.t.size()));
  std::vector<double> b(p.t.size());
  for (std::size_t i = 0; i < p.t.size(); ++i) {
    const double s = std::sqrt(p.w[i]);
    for (std::size_t j = 0; j < lambda.size(); ++j) a[j][i] = s * basis(lambda[j], p.t[i], p.live[i]);
    b[i] = s * p.f[i];
  }
  const std::vector<double> x = leastSquares(a, b);
  double chi = 0.0;
  for (std::size_t i = 0; i < p.t.size(); ++i) {
    double model = 0.0;
    for (std::size_t j = 0; j < lambda.size(); ++j) model += x[j] * basis(lambda[j], p.t[i], p.live[i]);
    chi += p.w[i] * (p.f[i] - model) * (p.f[i] - model);
  }
  if (amplitudes) *amplitudes = x;
  return chi;
}

// One unknown decay constant (the first component), found between lo and hi.
Independent independentFit(const std::vector<FitPoint>& points, std::vector<double> lambda, bool refineFirst, double lo,
                           double hi) {
  const Prepared p = prepare(points);
  if (refineFirst) {
    auto chi = [&](double x) {
      std::vector<double> l = lambda;
      l[0] = std::exp(x);
      return chiSquareFor(p, l, nullptr);
    };
    double a = std::log(lo), b = std::log(hi);
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    double c = b - g * (b - a), d = a + g * (b - a);
    for (int i = 0; i < 200; ++i) {
      if (chi(c) < chi(d)) {
        b = d;
      } else {
        a = c;
      }
      c = b - g * (b - a);
      d = a + g * (b - a);
    }
    lambda[0] = std::exp((a + b) / 2.0);
  }
  Independent r;
  r.lambda = lambda;
  r.chiSquare = chiSquareFor(p, lambda, &r.amplitude);
  // Jacobian of the model in (amplitudes, unknown decay constant), numerically for the decay constant.
  const std::size_t nc = lambda.size(), np = refineFirst ? nc + 1 : nc;
  std::vector<std::vector<double>> jac(np, std::vector<double>(p.t.size()));
  for (std::size_t i = 0; i < p.t.size(); ++i) {
    for (std::size_t j = 0; j < nc; ++j) jac[j][i] = basis(lambda[j], p.t[i], p.live[i]);
    if (refineFirst) {
      const double h = lambda[0] * 1e-6;
      jac[nc][i] = r.amplitude[0] *
                   (basis(lambda[0] + h, p.t[i], p.live[i]) - basis(lambda[0] - h, p.t[i], p.live[i])) / (2.0 * h);
    }
  }
  // Normal matrix, Cholesky, inverse diagonal.
  std::vector<std::vector<double>> m(np, std::vector<double>(np, 0.0));
  for (std::size_t a = 0; a < np; ++a)
    for (std::size_t b = 0; b < np; ++b)
      for (std::size_t i = 0; i < p.t.size(); ++i) m[a][b] += jac[a][i] * jac[b][i] * p.w[i];
  std::vector<std::vector<double>> l(np, std::vector<double>(np, 0.0));
  for (std::size_t i = 0; i < np; ++i) {
    for (std::size_t j = 0; j <= i; ++j) {
      double s = m[i][j];
      for (std::size_t k = 0; k < j; ++k) s -= l[i][k] * l[j][k];
      l[i][j] = i == j ? std::sqrt(s) : s / l[j][j];
    }
  }
  for (std::size_t col = 0; col < np; ++col) {
    std::vector<double> e(np, 0.0), y(np, 0.0), x(np, 0.0);
    e[col] = 1.0;
    for (std::size_t i = 0; i < np; ++i) {
      double s = e[i];
      for (std::size_t k = 0; k < i; ++k) s -= l[i][k] * y[k];
      y[i] = s / l[i][i];
    }
    for (std::size_t i = np; i-- > 0;) {
      double s = y[i];
      for (std::size_t k = i + 1; k < np; ++k) s -= l[k][i] * x[k];
      x[i] = s / l[i][i];
    }
    r.sigma.push_back(std::sqrt(x[col]));
  }
  return r;
}

FitSetup setupOf(std::vector<HalfLife> components, int unknown) {
  FitSetup s;
  s.components = std::move(components);
  s.unknown = unknown;
  return s;
}

TEST(DecayFit, AgreesWithAnIndependentLeastSquaresSolutionOnThePointsPassOneKeeps) {
  // A 10 h and a 5 d component, 16 counts of 30 min from 2 h to 62 h; one point is spoilt by 20 sigma.
  const std::vector<TrueComponent> truth = {{400.0, {10.0, 'h'}}, {50.0, {5.0, 'd'}}};
  std::vector<FitPoint> points = makePoints(truth, everyHours(2, 4, 16), 1800.0, 0.01, 7);
  points[5].rate += 20.0 * points[5].rateError;

  // Pass 1 keeps the half-lives as typed, so the guess is near the truth (a far guess rejects good points there).
  const FitResult fit = runDecayFit(setupOf({{9.8, 'h'}, {5.0, 'd'}}, 1), points);
  ASSERT_TRUE(fit.ok) << fit.reason;
  ASSERT_EQ(fit.passes.size(), 2u);
  ASSERT_EQ(fit.passes[0].rejected.size(), 1u);
  EXPECT_EQ(fit.passes[0].rejected[0].source, 6);
  EXPECT_EQ(fit.passes[1].points.size(), 15u);
  EXPECT_TRUE(fit.passes[1].convergent);

  std::vector<FitPoint> kept = points;
  kept.erase(kept.begin() + 5);
  const double lambda2 = 0.000481352 / 5.0;
  const Independent ref = independentFit(kept, {0.0115525 / 12.0, lambda2}, true, 1e-4, 1e-2);

  const FitPass& last = fit.last();
  const ComponentResult& unknown = last.components[0];
  EXPECT_NEAR(unknown.lambda, ref.lambda[0], 0.05 * ref.sigma[2]);
  EXPECT_NEAR(unknown.lambdaSigma, ref.sigma[2], 0.01 * ref.sigma[2]);
  for (int j = 0; j < 2; ++j) {
    EXPECT_NEAR(last.components[j].amplitude, ref.amplitude[j], 0.05 * ref.sigma[j]) << j;
    EXPECT_NEAR(last.components[j].amplitudeSigma, ref.sigma[j], 0.01 * ref.sigma[j]) << j;
  }
  EXPECT_NEAR(last.chiSquare, ref.chiSquare, 1e-3 * ref.chiSquare);
  // And both lie near the truth: the decay during each count is accounted for.
  EXPECT_NEAR(unknown.halfLife.value, 10.0, 3.0 * unknown.halfLifeSigma);
  EXPECT_NEAR(last.components[0].rateAtEob, 400.0, 3.0 * last.components[0].rateAtEobSigma);
  EXPECT_NEAR(last.components[1].rateAtEob, 50.0, 3.0 * last.components[1].rateAtEobSigma);
}

TEST(DecayFit, FixedHalfLivesAreOneLinearPassThatMatchesTheIndependentSolution) {
  const std::vector<TrueComponent> truth = {{400.0, {10.0, 'h'}}, {50.0, {5.0, 'd'}}};
  const std::vector<FitPoint> points = makePoints(truth, everyHours(1, 3, 12), 1800.0, 0.003, 11);
  const FitResult fit = runDecayFit(setupOf({{10.0, 'h'}, {5.0, 'd'}}, 0), points);
  ASSERT_TRUE(fit.ok) << fit.reason;
  ASSERT_EQ(fit.passes.size(), 1u);
  const FitPass& pass = fit.last();
  EXPECT_EQ(pass.iterations, 1);
  EXPECT_TRUE(pass.rejected.empty());
  EXPECT_EQ(pass.components[0].halfLifeSigma, 0.0);
  EXPECT_EQ(pass.components[1].lambdaSigma, 0.0);
  const Independent ref = independentFit(points, {0.0115525 / 10.0, 0.000481352 / 5.0}, false, 0, 0);
  for (int j = 0; j < 2; ++j) {
    EXPECT_NEAR(pass.components[j].amplitude, ref.amplitude[j], 1e-9 * ref.amplitude[j]);
    EXPECT_NEAR(pass.components[j].amplitudeSigma, ref.sigma[j], 1e-6 * ref.sigma[j]);
  }
  // The report says so and has no iteration lines.
  bool ok = false, iterations = false;
  for (const auto& line : fit.report) {
    ok = ok || line == " all data points ok.";
    iterations = iterations || line.find("iterations performed") != std::string::npos;
  }
  EXPECT_TRUE(ok);
  EXPECT_FALSE(iterations);
}

TEST(DecayFit, CountsOfDifferentLengthsGiveTheRateAtTheEndOfBombardment) {
  // Exact mean rates of counts from 10 min to 4 h long: the fit gives back the true rate at EOB and half-life.
  const std::vector<TrueComponent> truth = {{1000.0, {90.0, 'm'}}};
  std::vector<FitPoint> points;
  const double lives[] = {600, 1800, 3600, 7200, 14400, 900, 2400, 5000};
  for (int i = 0; i < 8; ++i) {
    const double start = 1800.0 + 3000.0 * i;
    const double mean = meanRate(truth, start, lives[i]);
    points.push_back({start, mean, mean * 0.01, lives[i] / 60.0, i + 1});
  }
  FitSetup setup = setupOf({{60.0, 'm'}}, 1);
  setup.constants.rjt = 0.0;  // no rejection: the first pass with 60 min would reject everything
  const FitResult fit = runDecayFit(setup, points);
  ASSERT_TRUE(fit.ok) << fit.reason;
  EXPECT_NEAR(fit.last().components[0].halfLife.value, 90.0, 1e-6);
  EXPECT_NEAR(fit.last().components[0].rateAtEob, 1000.0, 1e-6);
  for (const auto& p : fit.last().points) EXPECT_NEAR(p.r, 0.0, 1e-9 * p.f);
}

TEST(DecayFit, FailuresStopWithTheMessageAndAReason) {
  const std::vector<TrueComponent> truth = {{100.0, {10.0, 'h'}}};
  const std::vector<FitPoint> good = makePoints(truth, everyHours(1, 2, 6), 1800.0, 0.01, 3);
  struct Case {
    const char* name;
    std::function<void(std::vector<FitPoint>&, FitSetup&)> spoil;
    const char* reason;
  } cases[] = {
      {"degrees of freedom",
       [](auto& p, auto& s) {
         p.resize(4);
         s.unknown = 1;
       },
       "fewer than 3 degrees of freedom"},
      {"zero variance",
       [](auto& p, auto&) {
         p[2].rate = 0.0;
         p[2].rateError = 0.0;
       },
       "variance of 0"},
      {"not a number", [](auto& p, auto&) { p[1].rate = std::nan(""); }, "not a finite number"},
      {"infinite error", [](auto& p, auto&) { p[3].rateError = INFINITY; }, "not a finite number"},
      {"exp overflow",
       [](auto& p, auto& s) {
         p[0].secondsFromEob = 1e9;
         s.components[0] = {1.0, 's'};
       },
       "overflow"},
      {"identical components",
       [](auto&, auto& s) {
         s.components = {{10.0, 'h'}, {10.0, 'h'}};
       },
       "cannot be inverted"},
  };
  for (const auto& c : cases) {
    std::vector<FitPoint> points = good;
    FitSetup setup = setupOf({{10.0, 'h'}}, 0);
    c.spoil(points, setup);
    const FitResult fit = runDecayFit(setup, points);
    EXPECT_FALSE(fit.ok) << c.name;
    EXPECT_EQ(fit.message, kFitFailedMessage) << c.name;
    EXPECT_NE(fit.reason.find(c.reason), std::string::npos) << c.name << ": " << fit.reason;
    EXPECT_TRUE(fit.passes.empty()) << c.name;
  }
}

TEST(DecayFit, LargeCorrectionsAreDampedBelowHalfTheDecayConstant) {
  // Started at 4 h for a 10 h truth: the first correction would take away more than half of the decay constant.
  const std::vector<TrueComponent> truth = {{200.0, {10.0, 'h'}}};
  const std::vector<FitPoint> points = makePoints(truth, everyHours(1, 3, 12), 1800.0, 0.002, 0);
  FitSetup setup = setupOf({{4.0, 'h'}}, 1);
  setup.constants.rjt = 0.0;
  const FitResult fit = runDecayFit(setup, points);
  ASSERT_TRUE(fit.ok) << fit.reason;
  EXPECT_TRUE(fit.last().convergent);
  double lambda = 0.0115525 / 4.0;
  EXPECT_GT(0.0115525 / 4.0 - 0.0115525 / 10.0, lambda / 2.0);  // the undamped first step
  for (const auto& row : fit.last().corrections) {
    EXPECT_LT(2.0 * std::fabs(row[0]), lambda);
    lambda += row[0];
  }
  EXPECT_NEAR(lambda, fit.last().components[0].lambda, 1e-15);
  EXPECT_NEAR(fit.last().components[0].halfLife.value, 10.0, 1e-3);
}

TEST(DecayFit, MinimumErrorAndUnderflowingComponents) {
  // Errors of 0.1 % are raised to 0.5 %; a 1 min component is 0 in the design from 34.5 mean lives on.
  const std::vector<TrueComponent> truth = {{100.0, {10.0, 'h'}}};
  std::vector<FitPoint> points = makePoints(truth, everyHours(1, 1, 8), 600.0, 0.001, 0);
  const FitResult fit = runDecayFit(setupOf({{10.0, 'h'}, {1.0, 'm'}}, 0), points);
  ASSERT_TRUE(fit.ok) << fit.reason;
  for (const auto& p : fit.last().points) EXPECT_DOUBLE_EQ(p.v, std::pow(0.005 * p.f, 2));
  EXPECT_NEAR(fit.last().components[0].rateAtEob, 100.0, 1e-9);
  EXPECT_NEAR(fit.last().components[1].amplitude, 0.0, 1e-9);
}

TEST(DecayFit, OnlyPassRejectsButKeepsItsResults) {
  const std::vector<TrueComponent> truth = {{100.0, {10.0, 'h'}}};
  std::vector<FitPoint> points = makePoints(truth, everyHours(1, 2, 10), 1800.0, 0.01, 5);
  points[3].rate *= 1.1;
  const FitResult fit = runDecayFit(setupOf({{10.0, 'h'}}, 0), points);
  ASSERT_TRUE(fit.ok);
  ASSERT_EQ(fit.passes.size(), 1u);
  EXPECT_EQ(fit.last().rejected.size(), 1u);
  EXPECT_EQ(fit.last().points.size(), 10u);  // the results stand as computed, before the removal
  EXPECT_EQ(fit.report.back(), " repeat calculation without these points.");
}

// The whole temp report of a two-pass fit, line by line.
TEST(DecayFit, GoldenTwoPassReport) {
  const std::vector<TrueComponent> truth = {{400.0, {10.0, 'h'}}, {50.0, {5.0, 'd'}}};
  std::vector<FitPoint> points = makePoints(truth, everyHours(2, 4, 10), 1800.0, 0.01, 21);
  points[4].rate *= 1.1;
  const FitResult fit = runDecayFit(setupOf({{9.9, 'h'}, {5.0, 'd'}}, 1), points);
  ASSERT_TRUE(fit.ok) << fit.reason;
  const std::string path = std::string(ORVANE_SOURCE_DIR) + "/decay/tests/data/two_pass_report.txt";
  const TextLines golden = readTextFile(path);
  ASSERT_TRUE(golden.ok) << golden.message;
  if (golden.lines != fit.report) {
    std::ostringstream got;
    for (const auto& l : fit.report) got << l << "\n";
    ADD_FAILURE() << "the temp report differs from " << path << "; it reads:\n" << got.str();
  }
}

}  // namespace
}  // namespace orvane::decay

namespace orvane::decay {
namespace {

TEST(GaussJordan, InvertsWithFullPivotingAndRefusesWhatIsNoNormalMatrix) {
  // A symmetric positive definite matrix whose largest element is off the first diagonal place.
  SquareMatrix m(3);
  const double values[3][3] = {{2.0, 1.0, 0.5}, {1.0, 9.0, 2.0}, {0.5, 2.0, 4.0}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m(r, c) = values[r][c];
  SquareMatrix inverse = m;
  ASSERT_TRUE(invertGaussJordan(inverse));
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      double product = 0.0;
      for (int k = 0; k < 3; ++k) product += values[r][k] * inverse(k, c);
      EXPECT_NEAR(product, r == c ? 1.0 : 0.0, 1e-14) << r << "," << c;
    }
  }
  struct Case {
    const char* name;
    double a, b, c, d;
  } bad[] = {{"singular", 1, 2, 2, 4},
             {"negative pivot", -3, 1, 1, 2},
             {"zero", 0, 0, 0, 0},
             {"not a number", std::nan(""), 1, 1, 2},
             {"only not a number", std::nan(""), std::nan(""), std::nan(""), std::nan("")}};
  for (const auto& c : bad) {
    SquareMatrix s(2);
    s(0, 0) = c.a;
    s(0, 1) = c.b;
    s(1, 0) = c.c;
    s(1, 1) = c.d;
    EXPECT_FALSE(invertGaussJordan(s)) << c.name;
  }
}

}  // namespace
}  // namespace orvane::decay
