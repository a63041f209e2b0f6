#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/peak_report.h"
#include "common/plot_surface.h"
#include "viewer/area_computation.h"
#include "viewer/plot_drawing.h"

namespace orvane::viewer {

// Colours of the hand-set windows on the plot.
namespace area_colour {
inline constexpr int kBackground = 10;  // light green: BKG1 and BKG2
inline constexpr int kPeak = 12;        // light red: PK
}  // namespace area_colour

// The hand-set windows over the plot: the trace drawn again over BKG1 and BKG2 in light green and over PK in light
// red, in the current vertical scale and plot mode, as far as each window lies in the view. A window whose low
// channel is not below its high channel is not drawn.
void drawAreaWindows(PlotSurface& surface, const PlotData& data, const AreaWindows& windows);

// The engine's peaks of the shown spectrum, read from its peak report.
struct EnginePeaks {
  std::string reportPath;
  std::vector<PeakLine> peaks;
};

// The "[res dir]" of the front end's taddix.inf in a settings folder (where its runs put the reports); empty when
// that file or section is missing.
std::string frontEndResultDir(const std::string& settingsDir);

// Where a report of a spectrum may lie: <base>.res (or .RES) in the front end's result folder, then beside the
// spectrum. The base is the spectrum's name without its extension, as the front end names reports.
std::vector<std::string> reportCandidates(const std::string& spectrumPath, const std::string& resultDir);

// Outcome of looking for the report of a spectrum.
struct EngineReportSearch {
  std::optional<EnginePeaks> found;
  std::string message;  // why none was taken: the places looked at, or what is wrong with the report found
};

// The first candidate that exists, reads as a peak report, names a spectrum of the same base name in its
// "FILE NAME" (when it has one) and whose peaks lie within the spectrum's channels.
EngineReportSearch findEngineReport(const std::string& spectrumPath, int channels, const std::string& settingsDir);

// Colours of the engine's peaks: on the black screen plot light magenta, which neither the hand-set windows (light
// green, light red) nor a nuclide's lines below 70 % use; blue in print.
struct EnginePeakColours {
  int shape = 13;      // the peak curve
  int background = 5;  // the straight background under it
  int label = 13;      // the peak number
};
inline constexpr EnginePeakColours kScreenPeakColours{13, 5, 13};
inline constexpr EnginePeakColours kPagePeakColours{9, 9, 9};

// Each peak in view as the engine fitted it: a Gaussian of the fitted width and net area above a straight
// background taken from the spectrum at the edges of its fit region (Ich, Fch), over +-1.5 FWHM around the
// position, the background drawn as a straight line under it, and the peak number above its top (left out where it
// would overlap the number of the peak before it).
void drawEnginePeaks(PlotSurface& surface, const PlotData& data, const std::vector<PeakLine>& peaks,
                     const EnginePeakColours& colours);

// The straight background under a peak at a channel, in counts: the mean counts of three channels around each edge
// of the peak's fit region, joined by a straight line (the region around the peak +-2 FWHM when the report's edges
// do not lie in the spectrum).
double engineBackgroundAt(const std::vector<std::int32_t>& counts, const PeakLine& peak, double channel);

// The columns of the engine's peak list and one row of texts per peak.
inline constexpr std::array<const char*, 10> kEnginePeakColumns = {
    "No", "PEAK(ch)", "E(keV)", "NET AREA", "+-", "AREA(cps)", "+-", "(%)", "FWHM", "Ich-Fch"};
std::vector<std::array<std::string, 10>> enginePeakRows(const std::vector<PeakLine>& peaks);

}  // namespace orvane::viewer
