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

// Area error from the amplitude error, the width error and the counting statistics.
struct AreaError {
  double fwhm = 0.0;
  double fwhmError = 0.0;
  double areaError = 0.0;
};
AreaError areaError(double area, double width, double widthError, double amplitudeError);

}  // namespace orvane::engine
