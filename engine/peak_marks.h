#pragma once

#include "engine/spectrum_store.h"

namespace orvane::engine {

// State of the first search stage as it walks up the channels during a load.
struct MarkScan {
  double previousSlope = 1.0;
  double minSlope = 0.0;
  double maxSlope = 0.0;
  int runLength = 0;
  bool signChange = false;
  bool previousFlagged = false;
  // Where the slope last went from rising to falling (its zero crossing, interpolated between channels); below 0
  // while there has been none.
  double lastCrossing = -1.0;
};

// First stage, one channel h (3 <= h <= N-4): flags a channel whose 7-point second difference is significantly
// negative, tracks runs of flagged channels and marks a peak centre where the first derivative changes sign. The
// mark's value, the fit's start position, is the zero crossing of the first derivative.
// With an automatic first channel, the first flagged channel at 70 or above fixes it at h - 20.
void scanChannel(SpectrumStore& store, int h, float sensitivity, MarkScan& scan, bool autoFirstChannel,
                 int& firstChannel);

// Second stage, after the load: around every centre, marks the flanks (4 left, 8 right) down to the valley and
// the background beyond them (2 left, 6 right) over as many channels again.
void markFlanks(SpectrumStore& store);

}  // namespace orvane::engine
