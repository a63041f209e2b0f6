/*
 * Builds CHN spectrum file bytes in memory for the loader tests: a 32-byte little-endian header,
 * four bytes per channel count, and an optional 512-byte trailer in one of two layouts. Each
 * setter changes one field and returns the builder, so calls chain. bytes() assembles everything
 * afresh on each call, so one builder can yield several variants, and write() puts the same bytes
 * into a file.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace orvane::engine::testing {

// Builds CHN file bytes field by field, so a test shows exactly which bytes it feeds the loader.
class ChnBuilder {
 public:
  // The counts become the channel data; their number also fills the channel field at offset 30
  // unless channelsField() sets it.
  explicit ChnBuilder(std::vector<int32_t> counts) : counts_(std::move(counts)) {}

  ChnBuilder& mca(int16_t v) { mca_ = v; return *this; }
  ChnBuilder& segment(int16_t v) { segment_ = v; return *this; }
  // Two ASCII seconds digits at offset 6 and 28 (trailer flavour A).
  ChnBuilder& asciiSeconds(const char* two) { std::memcpy(sec6_, two, 2); std::memcpy(sec28_, two, 2); return *this; }
  // A binary seconds value at offset 6 (trailer flavour B).
  ChnBuilder& binarySeconds(int16_t v) { binarySeconds_ = v; useBinary_ = true; return *this; }
  // Raw ticks; the tests expect 50 ticks to read as one second, so the defaults are 110 s real and
  // 100 s live.
  ChnBuilder& ticks(int32_t real, int32_t live) { real_ = real; live_ = live; return *this; }
  // Exactly seven characters are copied, so the argument must hold at least seven.
  ChnBuilder& date(const char* ddmmmyy) { std::memcpy(date_, ddmmmyy, 7); return *this; }
  ChnBuilder& time(const char* hhmm) { std::memcpy(time_, hhmm, 4); return *this; }
  // Lets a test declare a channel number the data does not match, such as 0, -5 or 20000.
  ChnBuilder& channelsField(int16_t n) { channelsField_ = n; channelsSet_ = true; return *this; }
  ChnBuilder& trailerA(float e0, float e1, float e2, const std::string& sample) {
    trailer_ = 'A'; e_[0] = e0; e_[1] = e1; e_[2] = e2; text_ = sample; return *this;
  }
  ChnBuilder& trailerB(double e0, double e1, double e2, const std::string& comment) {
    trailer_ = 'B'; e_[0] = e0; e_[1] = e1; e_[2] = e2; text_ = comment; return *this;
  }

  // Offset 0 always holds -1 as the file type; a test zeroes it to get a refusal.
  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> b(32, 0);
    put16(b, 0, -1);
    put16(b, 2, mca_);
    put16(b, 4, segment_);
    if (useBinary_) {
      // Only offset 6 turns binary; offset 28 keeps the ASCII seconds, so a test can present both
      // at once.
      put16(b, 6, binarySeconds_);
    } else {
      std::memcpy(&b[6], sec6_, 2);
    }
    put32(b, 8, real_);
    put32(b, 12, live_);
    std::memcpy(&b[16], date_, 7);
    // A fixed byte between the date at 16..22 and the time at 24..27.
    b[23] = '1';
    std::memcpy(&b[24], time_, 4);
    std::memcpy(&b[28], sec28_, 2);
    put16(b, 30, channelsSet_ ? channelsField_ : static_cast<int16_t>(counts_.size()));
    for (int32_t c : counts_) {
      const size_t at = b.size();
      b.resize(at + 4);
      put32(b, at, c);
    }
    if (trailer_ != 0) {
      const size_t t = b.size();
      b.resize(t + 512, 0);
      if (trailer_ == 'A') {
        // Flavour A: marker -102 at trailer offset 0, float coefficients at 4, 8 and 12, a length
        // byte at 320 and the text from 321, so the text must fit in 191 bytes.
        put16(b, t, -102);
        for (int k = 0; k < 3; ++k) {
          const float f = static_cast<float>(e_[k]);
          std::memcpy(&b[t + 4 + 4 * static_cast<size_t>(k)], &f, 4);
        }
        b[t + 320] = static_cast<uint8_t>(text_.size());
        std::memcpy(&b[t + 321], text_.data(), text_.size());
      } else {
        // Flavour B: the text from offset 0, the double coefficients at 96, 104 and 112.
        std::memcpy(&b[t], text_.data(), text_.size());
        for (int k = 0; k < 3; ++k) std::memcpy(&b[t + 96 + 8 * static_cast<size_t>(k)], &e_[k], 8);
      }
    }
    return b;
  }

  void write(const std::string& path) const {
    const auto b = bytes();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }

 private:
  // Low byte first: -1 gives ff ff.
  static void put16(std::vector<uint8_t>& b, size_t at, int16_t v) {
    b[at] = static_cast<uint8_t>(v & 0xff);
    b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xff);
  }
  static void put32(std::vector<uint8_t>& b, size_t at, int32_t v) {
    // The value goes through uint32_t so shifts of negative counts are defined: -1 gives four ff
    // bytes.
    for (int k = 0; k < 4; ++k) b[at + static_cast<size_t>(k)] = static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * k)) & 0xff);
  }

  std::vector<int32_t> counts_;
  int16_t mca_ = 1, segment_ = 1;
  char sec6_[2] = {'0', '5'};
  char sec28_[2] = {'0', '5'};
  int16_t binarySeconds_ = 0;
  bool useBinary_ = false;
  int32_t real_ = 50 * 110, live_ = 50 * 100;
  char date_[7] = {'0', '1', 'J', 'A', 'N', '0', '3'};
  char time_[4] = {'1', '2', '3', '4'};
  int16_t channelsField_ = 0;
  bool channelsSet_ = false;
  char trailer_ = 0;
  double e_[3] = {0, 0, 0};
  std::string text_;
};

}  // namespace orvane::engine::testing
