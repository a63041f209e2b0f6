/*
 * Runs the manual peak entry dialogue through the Prompter and turns the stored list into display
 * lines. enterManualPeaks may first offer to keep the existing list. It then asks for a peak count
 * and for each channel in turn, filling a local array that reaches the settings only when every
 * channel is accepted. Every early exit empties the stored list through clearList. manualPeakLines
 * reads the same count and array back for the form field.
 */
#include "frontend/manual_peaks.h"

#include <cmath>
#include <optional>

#include "common/number_parse.h"
#include "common/picture_format.h"
#include "common/rounding.h"

namespace orvane::frontend {
namespace {

constexpr const char* kConfirmTitle = "Manual PK search";
constexpr const char* kInputTitle = "Manual PK ch Input";
constexpr const char* kErrorTitle = "CH INPUT error";

// The peak number is 1-based, as the callers pass k + 1 or k.
std::string peakLine(int number, double channel) {
  return "PK" + std::to_string(number) + " =" + formatPicture(channel, " ####0.00");
}

// Zeroes the count and all kManualPeakSlots channels, so no stale channel is left behind.
void clearList(FrontEndSettings& s) {
  s.manualPeakCount = 0;
  s.manualPeaks.fill(0.0);
}

}  // namespace

std::vector<std::string> manualPeakLines(const FrontEndSettings& s) {
  std::vector<std::string> lines;
  // Bounded by the array size as well, so a count larger than the array cannot index past it.
  for (int k = 0; k < s.manualPeakCount && k < kManualPeakSlots; ++k) {
    lines.push_back(peakLine(k + 1, s.manualPeaks[static_cast<std::size_t>(k)]));
  }
  return lines;
}

ManualEntryOutcome enterManualPeaks(Prompter& prompter, FrontEndSettings& s) {
  // Confirmation is offered only when a list exists; a "no" falls through to a fresh entry.
  if (s.manualPeakCount >= 1 && prompter.askYesNo("PK ch is OK ?", kConfirmTitle, MessageIcon::Question)) {
    return ManualEntryOutcome::KeptExisting;
  }

  int count = 0;
  while (count < 1) {
    const auto answer = prompter.askText("How many peak(s)? max=10", kInputTitle, "");
    if (!answer) {
      clearList(s);
      return ManualEntryOutcome::Cancelled;
    }
    const auto number = leadingNumber(*answer);
    // An answer with no number, or one that does not round to an int, becomes 0 and is asked
    // again, as is any negative answer other than -1.
    const auto whole = number ? roundHalfEvenToInt32(*number) : std::nullopt;
    const int value = whole.value_or(0);
    if (value == -1) {
      prompter.showMessage("PK ch cannot set. \r\nTry again !", kErrorTitle, MessageIcon::None);
      clearList(s);
      return ManualEntryOutcome::Ended;
    }
    // Larger answers are cut to kMaxManualPeaks: an answer of 15 asks for 10 peaks.
    if (value > 0) count = std::min(value, kMaxManualPeaks);
  }

  std::array<double, kManualPeakSlots> channels{};
  std::string shown;  // the channels entered so far, one line each
  // k advances only at the end of the body, so the `continue` re-asks the same peak.
  for (int k = 1; k <= count;) {
    const auto answer = prompter.askText(shown + "\r\nInput PK ch", kInputTitle, "");
    if (!answer) {
      clearList(s);
      return ManualEntryOutcome::Cancelled;
    }
    const auto channel = leadingNumber(*answer);
    if (!channel || !std::isfinite(*channel)) continue;  // no number: the same peak is asked again
    // The check is against the previous accepted channel, in either direction: after 100.0, 124.9
    // is taken but 125.0 or 75.0 ends the entry.
    if (k >= 2 && std::fabs(*channel - channels[static_cast<std::size_t>(k - 2)]) >= kMaxManualStep) {
      prompter.showMessage("Too wide ch span !!", kErrorTitle, MessageIcon::None);
      clearList(s);
      return ManualEntryOutcome::Ended;
    }
    channels[static_cast<std::size_t>(k - 1)] = *channel;
    shown += peakLine(k, *channel) + "\r\n";
    ++k;
  }
  // Slots past count stay 0, because channels started zero-initialised.
  s.manualPeaks = channels;
  s.manualPeakCount = count;
  return ManualEntryOutcome::Entered;
}

}  // namespace orvane::frontend
