#pragma once

#include "engine/peak_fit_work.h"
#include "engine/run_context.h"
#include "engine/text_out.h"

namespace orvane::engine {

// Valley of a channel interval: the channel with the least smoothed noise; the later one on ties; an empty
// interval gives its first channel.
int valleyChannel(const SpectrumStore& store, int from, int to, bool fiveChannelSmoothing);

// Start of the step background: steepness S and factor K from the region's left and right levels and the sum of
// the start amplitudes. A right level at or above the left one gives no step (S = 0.1, K = 0).
struct StepStart {
  float steepness = 0.1f;
  float factor = 0.0f;
};
StepStart stepStartValues(double leftLevel, double rightLevel, double sumAmplitude, double bkgShape, double fwhm);

// Third search stage on the normalised residuals in work.residuals[1..] of the region work.first..work.last:
// appends runs of three or more residuals of 2.5 and above as new peaks (not within fwhm/4 of a listed peak).
// Returns true when peaks were added; sets work.repeatFlag when a candidate repeats the last search's.
bool searchResiduals(FitWork& work, double fwhm, bool verbose, TextOut& report, TextOut& console);

// Start of the analysis of one spectrum: counters back to zero.
void resetSpectrumCounters(FitWork& work);

// Fits the region whose peaks are in work.peaks (work.peakCount of them): region limits, start values,
// iterations, peak lines, residual search and refit passes. Writes peak and diagnostic lines to `report`.
void fitRegion(RunContext& context, FitWork& work, TextOut& report, TextOut& console);

// Start amplitudes of close neighbours (separation up to 1.2 FWHM) scaled down by the factors that an
// equal-width doublet of that separation and height ratio calls for. `separations` are in FWHM units.
void correctNeighbourAmplitudes(float* amplitudes, const float* separations, int peakCount, bool verbose,
                                TextOut& console);

}  // namespace orvane::engine
