#pragma once

#include "engine/run_context.h"
#include "engine/text_out.h"

namespace orvane::engine {

// Valley of a channel interval: the channel with the least smoothed noise; the later one on ties; an empty
// interval gives its first channel.
int valleyChannel(const SpectrumStore& store, int from, int to, bool fiveChannelSmoothing);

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
