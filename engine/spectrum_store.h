#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orvane::engine {

// The one spectrum in work. Channel values are floats: count + 0.1 for channels 3..N-4 (the 0.1 keeps every
// value positive for square roots and logarithms), the live time, real time and 0 in slots 0..2, and 0 in
// the last three slots. Reads a little outside 0..N-1 (the smoothing and valley windows near the ends) see 0.
struct SpectrumStore {
  static constexpr int kCapacity = 16384;  // largest number of channels accepted
  static constexpr int kMargin = 64;       // zero slots on either side of the channels

  SpectrumStore() : slots(kCapacity + 2 * kMargin, 0.0f), marks(kCapacity + 2 * kMargin, 0.0f) {}

  float& value(int channel) { return slots[static_cast<size_t>(channel + kMargin)]; }
  float value(int channel) const { return slots[static_cast<size_t>(channel + kMargin)]; }
  // Peak marks: 0 nothing, 2 background left of a peak, 4 left flank, 8 right flank, 6 background right;
  // above 10 a peak centre whose value is its fractional channel.
  float& mark(int channel) { return marks[static_cast<size_t>(channel + kMargin)]; }
  float mark(int channel) const { return marks[static_cast<size_t>(channel + kMargin)]; }
  // Raw counts as read from the file, channel 0 first.
  int32_t count(int channel) const { return counts[static_cast<size_t>(channel)]; }

  int channels = 0;  // N
  int lastIndex = -1;
  std::vector<int32_t> counts;
  float liveTime = 0.0f;   // seconds
  float realTime = 0.0f;   // seconds
  float rateFactor = 0.0f; // 60 / live time, 0 when the live time is 0
  int mcaNumber = 0;
  int segmentNumber = 0;
  std::string dateText;  // YYMMMDD
  std::string timeText;  // hh:mm:ss
  std::string comment;
  float e0 = 0.0f, e1 = 0.0f, e2 = 0.0f;
  bool shortFile = false;

  std::vector<float> slots;
  std::vector<float> marks;
};

}  // namespace orvane::engine
