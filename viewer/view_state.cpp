/*
 * Works out which channels the plot shows. computeView centres a window of viewWidth channels on
 * the cursor, snaps its left edge to quarter widths and pulls it inside the spectrum; plotScale
 * turns that range into the plot's user coordinates.
 */
#include "viewer/view_state.h"

#include <algorithm>
#include <cmath>

#include "common/rounding.h"

namespace orvane::viewer {

float linearFactorFor(int exponent) {
  return static_cast<float>(1200.0 / std::ldexp(1.0, exponent));
}

void computeView(ViewState& v, int channels) {
  const int n = std::max(channels, 1);
  v.viewWidth = std::clamp(v.viewWidth, 1, n);
  v.cursor = std::clamp(v.cursor, 0, n - 1);
  const double width = v.viewWidth;
  double left = std::max(0.0, roundHalfEven(v.cursor - width / 2.0));
  const double quarter = width / 4.0;
  // Example: cursor 1000 and width 512 give a left edge of 744; the quarter is 128, and 744 / 128
  // = 5.8125 rounds to 6, so viewLeft becomes 768.
  left = roundHalfEven(quarter * roundHalfEven(left / quarter));
  v.viewLeft = static_cast<int>(left);
  v.viewRight = v.viewLeft + v.viewWidth;
  if (v.viewRight > n - 1) {
    v.viewRight = n - 1;
    v.viewLeft = n - 1 - v.viewWidth;
  }
  if (v.viewLeft < 0) v.viewLeft = 0;
}

PlotScale plotScale(const ViewState& v, double bottom) {
  PlotScale s;
  s.left = v.viewLeft - v.viewWidth / 16.0;
  s.right = v.viewLeft + static_cast<double>(v.viewWidth);
  s.top = kPlotTop;
  s.bottom = bottom;
  return s;
}

}  // namespace orvane::viewer
