#pragma once

#include <cstdint>
#include <vector>

#include "viewer/energy_calibration.h"

namespace orvane::viewer {

// Peak mark values: a value above 10 marks a peak (it is the interpolated top position).
namespace peak_mark {
inline constexpr double kNone = 0.0;
inline constexpr double kLeftBackground = 2.0;
inline constexpr double kLeftFlank = 4.0;
inline constexpr double kRightBackground = 6.0;
inline constexpr double kRightFlank = 8.0;
inline constexpr double kPeakAbove = 10.0;
}  // namespace peak_mark

// Per-channel arrays of the plot, one entry per channel of the loaded spectrum.
struct DisplayArrays {
  std::vector<std::int32_t> logHeight;  // round(200 log10(c)) for c >= 1, -15 otherwise
  std::vector<std::uint8_t> colour;     // nuclide colouring; 0 = none (drawn white)
  std::vector<double> peakMark;
};

// log heights and peak marks of the counts; no colouring.
DisplayArrays prepareDisplay(const std::vector<std::int32_t>& counts);

std::vector<std::int32_t> logHeights(const std::vector<std::int32_t>& counts);
std::int32_t logHeightOf(std::int32_t count);

// The automatic peak marks: a smoothed first derivative D(i) = (c[i+1] - c[i-1] + 2 (c[i+2] - c[i-2])) / 10 and a
// second-difference filter f(j) = 5 (c[j-3] + c[j+3]) - 3 (c[j-1] + c[j+1]) - 4 c[j] that is significant below
// -2.5 of its standard deviation. A run of significant channels in which D turns marks a peak at the turn, with the
// interpolated top position as its value; then the flanks down to the valleys on either side and as wide a
// background beyond each valley are marked. Every walk stays inside the spectrum; two equal slopes at a turn set no
// mark; sums are taken in 64 bits.
std::vector<double> peakMarks(const std::vector<std::int32_t>& counts);

// One gamma line of the selected nuclide: energy in keV and intensity in %.
struct GammaLine {
  double energy = 0.0;
  double intensity = 0.0;
};

// Colour index of a line by its intensity: 0 up to 1 %, 10 above 1, 14 above 10, 11 above 30, 13 above 70, 12
// above 80.
int lineColour(double intensity);

// Clears the colouring, then colours channels k - 7 .. k + 6 (from channel 1 on) around the channel k of each line
// in the calibration; a line without a channel, or whose range passes the last channel, is skipped.
void colourNuclideLines(std::vector<std::uint8_t>& colour, const std::vector<GammaLine>& lines,
                        const EnergyCalibration& calibration);

}  // namespace orvane::viewer
