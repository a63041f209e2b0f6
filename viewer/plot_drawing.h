#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/plot_surface.h"
#include "viewer/display_arrays.h"
#include "viewer/energy_calibration.h"
#include "viewer/loaded_spectrum.h"
#include "viewer/view_state.h"

namespace orvane::viewer {

// Everything a drawing of the plot reads.
struct PlotData {
  const LoadedSpectrum& spectrum;
  const DisplayArrays& display;
  const ViewState& view;
  const EnergyCalibration& calibration;
};

// Colours of the screen plot (palette indices).
namespace plot_colour {
inline constexpr int kBackground = 0;  // black
inline constexpr int kScale = 12;      // light red: axes, grid, labels, header lines
inline constexpr int kTrace = 15;      // white, where no nuclide colouring is set
inline constexpr int kCursor = 2;      // green
}  // namespace plot_colour

// The full redraw of the screen plot, without the cursor: black background, channel axis with a label every quarter
// of the view, the vertical scale (decades 0 to 6 of the log heights, or the linear full scale 2^exponent with its
// quarters), the trace, and the three header lines (date and time, comment, live time).
void drawPlot(PlotSurface& surface, const PlotData& data);

// The cursor line alone, over a plot drawn before: a green line at x = cursor + 0.5 from y = 10 to 1200, when the
// cursor lies in the view. Sets the plot's scale first, so it can be drawn on a fresh surface over a kept image.
void drawCursor(PlotSurface& surface, const ViewState& view);

// The read-out of the command line: "ch:" + mark + channel (5) + "(" + energy (6, one decimal) + "keV)" + " c:" +
// count (8). The mark is "*" on a peak, "-" on a flank, "_" on a background, else a blank.
std::string cursorReadout(const PlotData& data);

// Height of a channel in plot units in the current vertical mode (log height, or linear factor x count).
double traceHeight(const PlotData& data, int channel);

// The trace over channels first .. last (inside the view and the spectrum) as the plot draws it: a step outline
// ("Line") or points ("Dots"); above about 2044 channels in view, the lowest and highest height of each group of
// channels. Colours come from the nuclide colouring (white where none) unless `fixedColour` is given. Nothing is
// drawn when no channel below the last has a count above 0.
void drawTrace(PlotSurface& surface, const PlotData& data, int first, int last, std::optional<int> fixedColour);

// The printed page: the same plot on white in black, the header texts with MCA and segment numbers, the vertical
// scale with powers of ten in logarithmic mode, and an energy axis "ENERGY(keV)" under the channel axis (left out
// when the energies of the view do not rise).
void drawPagePlot(PlotSurface& surface, const PlotData& data);
inline constexpr double kPageBottom = -330.0;

// The header of the printed page, in print zones: "Lumeck ", "File Name: " path, "Date: " date "-" time,
// "Live: " seconds "sec". One line when it fits `columns` characters, else the date and live time go on a second
// line, so a long path does not push them off the page.
std::vector<std::string> printHeaderLines(const LoadedSpectrum& spectrum, std::size_t columns);

// Energy-axis marks for a view: a round step (1, 2 or 5 times a power of ten) giving about six marks, each mark's
// energy and its channel. Empty when the energies of the view are not finite or do not rise from left to right.
struct EnergyMark {
  double energy = 0.0;
  int channel = 0;
};
std::vector<EnergyMark> energyAxisMarks(const EnergyCalibration& calibration, int viewLeft, int viewRight);

// Labels of the vertical scale: the text at each grid line.
std::vector<std::string> linearScaleLabels(int exponent);

}  // namespace orvane::viewer
