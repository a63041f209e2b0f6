#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace orvane::viewer {

// The list of hand-set peak windows holds at most 128 sets (indices 0 to 127); the table has one more record, the
// set being edited that has not yet joined the list.
inline constexpr int kMaxAreaSets = 128;
inline constexpr int kAreaSetRecords = kMaxAreaSets + 1;
inline constexpr std::size_t kAreaRemarkLength = 24;

// One hand-set peak: a low background window, the peak window and a high background window (inclusive channel
// ranges), a remark, and the results of the last area computation (not saved in the settings file).
struct AreaDataSet {
  std::int16_t bkg1Low = 0;
  std::int16_t bkg1High = 0;
  std::int16_t bkg2Low = 0;
  std::int16_t bkg2High = 0;
  std::int16_t peakLow = 0;
  std::int16_t peakHigh = 0;
  float net = 0.0f;
  float error = 0.0f;
  float cps = 0.0f;
  float cpsError = 0.0f;
  std::string remark = std::string(kAreaRemarkLength, ' ');  // exactly 24 characters, blank padded

  // The six channels in the settings file's order: BKG1 low, BKG1 high, BKG2 low, BKG2 high, PK low, PK high.
  std::array<std::int16_t, 6> storedChannels() const {
    return {bkg1Low, bkg1High, bkg2Low, bkg2High, peakLow, peakHigh};
  }
  void setStoredChannels(const std::array<std::int16_t, 6>& c) {
    bkg1Low = c[0];
    bkg1High = c[1];
    bkg2Low = c[2];
    bkg2High = c[3];
    peakLow = c[4];
    peakHigh = c[5];
  }
};

// A remark cut or padded with blanks to exactly 24 characters.
std::string areaRemark(const std::string& text);

}  // namespace orvane::viewer
