#pragma once

#include <string>
#include <vector>

#include "common/plot_surface.h"
#include "decay/data_set.h"
#include "decay/results.h"

namespace orvane::decay {

// The axes of the decay plot, from the measured points.
struct PlotAxes {
  TimeUnit unit;
  double timeStart = 0.0;  // in the unit: EOB, or the earliest count when one started before EOB
  double timeEnd = 1.0;
  int lowestDecade = -2;  // the count-rate axis runs from 10^lowestDecade to 10^highestDecade
  int highestDecade = 1;
};

// Count-rate axis: whole decades from two below the smallest rate's to one above the largest rate's (rates at or
// below 0 have no place on it and are left out). Time axis: from EOB to x_max = floor(x) + 10^floor(log10 x) for
// the latest count x in the unit (47 for 37, 4 for 3.7; below 1 the same in the first significant digit: 0.4 for
// 0.37).
PlotAxes plotAxesFor(const std::vector<DecayPoint>& points);

// One curve of the plot: a component's rate at EOB and decay constant, or their sum.
struct PlotComponent {
  double rateAtEob = 0.0;
  double lambdaPerMinute = 0.0;
  std::string label;  // "comp 1  9.98 h"
};

struct DecayPlot {
  std::vector<DecayPoint> points;
  std::vector<PlotComponent> components;  // empty before a fit
};

// The plot of the points and, after a fit, each component's curve in its own colour and their sum in bright white.
DecayPlot decayPlotOf(const std::vector<DecayPoint>& points, const FitRecord* record);

// Draws the plot filling the surface: black background, frame and axes in light red, decade and time labels, the
// points with their error bars, the curves in 100 segments each, and a key of the curves.
void drawDecayPlot(PlotSurface& surface, const DecayPlot& plot);

// Palette colours of the curves of components 1 to 5 and of the points.
int componentColour(int component);
inline constexpr int kPointColour = 14;
inline constexpr int kAxisColour = 12;
inline constexpr int kSumColour = 15;

}  // namespace orvane::decay
