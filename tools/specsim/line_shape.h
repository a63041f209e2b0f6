#pragma once

namespace orvane::specsim {

// Width constant of the analysis fit model: w = kWidthConstant / FWHM² for the Gaussian A·exp(−w·d²).
inline constexpr double kWidthConstant = 2.773;

// One photopeak with everything resolved: position in channels, its energy, the area in counts (Gaussian and tail
// together), FWHM in channels, low-energy tail distance T in channels (0: no tail) and the step height as a fraction
// of the peak height (0: no step).
struct Peak {
  double channel = 0.0;
  double energy = 0.0;
  double area = 0.0;
  double fwhm = 0.0;
  double tail = 0.0;
  double step = 0.0;
};

double widthParameter(double fwhm);

// Area of the line shape of unit height: the Gaussian exp(−w·d²) for d ≥ −T and the exponential exp(w·T·(2d + T))
// below, which meets the Gaussian at d = −T with the same value and slope. T = 0 means a pure Gaussian.
double unitShapeArea(double w, double tail);

// Peak height H that gives the peak its area.
double peakHeight(const Peak& peak);

// Expected counts of the peak itself (Gaussian and tail, no step) in the channel interval [lo, hi], with channel c
// covering [c − 0.5, c + 0.5]. Counts are the line shape integrated over the channel, so they add up to the area.
double peakCountsBetween(const Peak& peak, double lo, double hi);

// Expected counts of the peak's step in [lo, hi]: height step·H far below the peak, falling to zero above it with
// the complementary error function of the peak's own width (half height at the peak position).
double stepCountsBetween(const Peak& peak, double lo, double hi);

// Integral over [lo, hi] of level·erfc(k·(x − edge))/2: a shelf of the given level that ends at `edge` with an edge
// smeared by a Gaussian of width parameter k².
double smoothShelfBetween(double level, double edge, double k, double lo, double hi);

}  // namespace orvane::specsim
