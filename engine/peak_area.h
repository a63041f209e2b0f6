#pragma once

#include "engine/text_out.h"

namespace orvane::engine {

// Regularised lower incomplete gamma function P(a, z): series below a + 1, else 1 - Q. At most 20 terms; when
// they do not converge the console gets "error : not convergent in p_gamma." and the partial value is used.
double lowerGammaP(double a, double z, TextOut& console);
// Regularised upper incomplete gamma function Q(a, z): continued fraction from a + 1 up, else 1 - P.
double upperGammaQ(double a, double z, TextOut& console);

// Standard normal distribution function through the incomplete gamma functions; 1 from x = 4 up.
double normalDistribution(double x, TextOut& console);

// Net area of a fitted peak of amplitude A and width parameter w (FWHM = 1.665 / sqrt(w)); with a tail,
// T is the tail distance in channels and the tail's area is added.
double peakArea(double amplitude, double width, bool tail, double tailDistance, TextOut& console);

// Derivatives of the net area of peakArea by the amplitude, the width parameter and the tail distance (0 without
// a tail).
struct AreaGradient {
  double amplitude = 0.0;
  double width = 0.0;
  double tailDistance = 0.0;
};
AreaGradient areaGradient(double amplitude, double width, bool tail, double tailDistance, TextOut& console);

// FWHM and its error from the width parameter and its error; the area error is the square root of the area's
// variance, propagated through the fit's covariance (see the fit's results).
struct AreaError {
  double fwhm = 0.0;
  double fwhmError = 0.0;
  double areaError = 0.0;
};
AreaError areaError(double width, double widthError, double areaVariance);

}  // namespace orvane::engine
