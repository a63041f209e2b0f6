#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/plot_surface.h"
#include "efficiency/curve_fit.h"
#include "efficiency/data_point.h"

namespace orvane::efficiency {

// The plot's axes in whole decades: 10^xmin to 10^xmax keV and 10^ymin to 10^ymax percent.
struct PlotAxes {
  int xmin = 0;
  int xmax = 4;
  int ymin = -4;
  int ymax = 1;
  bool operator==(const PlotAxes&) const = default;
};

// The y axis after data were read: one decade above the largest efficiency and one below the smallest (points whose
// efficiency is not above 0 take no part); unchanged when no point has an efficiency above 0.
PlotAxes rescaledAxes(const std::vector<DataPoint>& points, PlotAxes axes);

// Colour of a point's marker: by label (round(label / 5) modulo 5 gives 9, 10, 1, 2, 3), overridden by 12 for the
// selected point, 13 for the selected excluded point and 14 for an excluded point.
int markerColour(const DataPoint& point, bool selected);
// Shape of a point's marker: label modulo 5 (square, circle, triangle, diamond, upside-down triangle).
int markerShape(int label);

// The texts of a decade: "1", "10", "100", "0.1", "0.01", ...
std::string decadeText(int exponent);

// Everything the plot shows.
struct PlotContent {
  const std::vector<DataPoint>* points = nullptr;
  const EfficiencyCurve* curve = nullptr;
  PlotAxes axes;
  std::optional<std::size_t> selected;  // the point cursor
};

// Draws the plot on the whole surface: white background, decade grid, frame in colour 12 with every decade marked
// and labelled, the captions "%" and "Energy(keV)", each point with its error bar, and the curve (colour 4) where
// ymin + 1 < Y < ymax, from X = xmin + 1 to xmax in steps of 0.01.
void drawEfficiencyPlot(PlotSurface& surface, const PlotContent& content);

// Draws one point over an existing plot (the cursor moves redraw the old point and the new one); the surface must
// hold the plot's scale.
void drawPoint(PlotSurface& surface, const DataPoint& point, bool selected, const PlotAxes& axes);

}  // namespace orvane::efficiency
