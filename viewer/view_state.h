#pragma once

namespace orvane::viewer {

// How the plot shows the spectrum, for the life of the main window (not saved).
struct ViewState {
  static constexpr int kLogarithmic = 1;
  static constexpr int kLinear = -1;
  static constexpr int kLine = 1;
  static constexpr int kDots = -1;
  static constexpr int kMinExponent = 2;
  static constexpr int kMaxExponent = 21;

  int cursor = 0;
  int viewLeft = 0;
  int viewRight = 16384;
  int viewWidth = 8192;
  int yMode = kLogarithmic;
  int yExponent = 10;                      // linear full scale is 2 to this power counts
  float linearFactor = 1200.0f / 1024.0f;  // plot units per count in linear mode
  int plotMode = kLine;
  int nuclideRoi = -1;  // -1 off, 1 on
  bool areaWindowOpen = false;

  bool logarithmic() const { return yMode == kLogarithmic; }
  bool dots() const { return plotMode == kDots; }
};

// The user scale of the plot: x in channels, y from 1200 (top of the data area) to the bottom edge.
struct PlotScale {
  double left = 0.0;
  double top = 1200.0;
  double right = 1.0;
  double bottom = -140.0;
};

inline constexpr double kPlotTop = 1200.0;
inline constexpr double kPlotBottom = -140.0;

// 1200 / 2^exponent in single precision.
float linearFactorFor(int exponent);

// Places the view around the cursor: view left = round(cursor - width / 2), snapped to the grid of quarter widths,
// kept within 0 .. N - 1 (all roundings halves to even). A view wider than the spectrum is narrowed to N channels, so
// a short spectrum fills the plot; a cursor beyond the last channel moves onto it.
void computeView(ViewState& view, int channels);

// The plot scale of the view: x from view left - width / 16 (room for the scale labels) to view left + width.
PlotScale plotScale(const ViewState& view, double bottom = kPlotBottom);

// What a command needs redrawn.
enum class Redraw { None, Cursor, Plot };

// Commands of the plot's keys and buttons that act on the view alone.
enum class ViewCommand {
  PeakBelow,     // "<": the nearest peak below the cursor
  PeakAbove,     // ">": the nearest peak above the cursor
  Left,          // left arrow
  FastLeft,      // Shift + left arrow: 32 channels
  Right,         // right arrow
  FastRight,     // Shift + right arrow
  ExponentDown,  // up arrow, "Yexp": full scale halved (linear mode)
  ExponentUp,    // down arrow: full scale doubled (linear mode)
  Zoom,          // "<>": half as many channels
  Unzoom,        // "><": twice as many channels, up to N
  LinLog,        // "Lin" / "Log"
  Ycnt,          // "Ycnt": full scale doubled
  StepLeft,      // "<-"
  StepRight,     // "->"
};

}  // namespace orvane::viewer
