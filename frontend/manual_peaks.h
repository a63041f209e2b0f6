#pragma once

#include <string>
#include <vector>

#include "common/prompter.h"
#include "frontend/settings.h"

namespace orvane::frontend {

// How a manual peak entry ended.
enum class ManualEntryOutcome {
  KeptExisting,  // the person confirmed the list there was
  Entered,       // a new list was entered
  Ended,         // the entry was ended by an answer of -1 or a too wide channel step: no list is kept
  Cancelled,     // the person cancelled an input box: no list is kept
};

// Channels of one manual multiplet must lie closer than this to the previous one.
inline constexpr double kMaxManualStep = 25.0;

// Asks for the peak channels of a manual fit through the prompter: when a list exists, "PK ch is OK ?" (yes keeps
// it); then the number of peaks (at most 10; -1 ends the entry; 0, an empty or other non-positive answer asks
// again) and each channel, refusing a channel 25 or more channels from the previous one. An entry that does not
// finish leaves no list (count 0).
ManualEntryOutcome enterManualPeaks(Prompter& prompter, FrontEndSettings& settings);

// The lines of the "Manual PK search ch(s)" field: "PK" + number + " =" + channel formatted " ####0.00".
std::vector<std::string> manualPeakLines(const FrontEndSettings& settings);

}  // namespace orvane::frontend
