#pragma once

// A CNF file built field by field for the reader tests and the engine round trip.

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "spectra/tests/fixture_builders.h"

namespace orvane::spectra::testing {

// The bytes of a value as a PDP-11 float: the IEEE single of 4·value with its 16-bit halves swapped.
inline std::uint32_t pdp11(float value) {
  const float scaled = value * 4.0f;
  std::uint32_t bits;
  std::memcpy(&bits, &scaled, sizeof bits);
  return (bits << 16) | (bits >> 16);
}

// A CNF file with a parameter block, a sample-text block and a channel-data block, laid out as the reader expects.
struct Cnf {
  std::vector<std::int32_t> counts;  // empty: channel k holds k % 7
  std::size_t parameters = 0x800, texts = 0x1200, data = 0x2000;
  int channelsBy256 = 1;
  std::string mode = "PHA+";
  std::uint64_t start = 0;  // 100 ns since 1858-11-17
  double real = 849.5, live = 841.42;
  float a[4] = {-0.2097f, 0.71899f, 0.0f, 0.0f};
  std::string title = "Sample title.";
  std::size_t length = 0;  // 0: as long as the counts need

  Cnf() {
    // 2014-01-12 15:12:28 UTC: seconds since 1970 plus the 1858 epoch offset, in 100 ns.
    start = (1389539548ull + 3506716800ull) * 10000000ull + 1250000ull;
  }

  std::string bytes() const {
    ByteBuilder b(0x70);
    b.text(0x1e, "Associated");
    const std::pair<std::uint32_t, std::size_t> blocks[] = {{0x12000, parameters}, {0x12001, texts}, {0x12005, data}};
    std::size_t entry = 0x70;
    for (const auto& [kind, offset] : blocks) {
      for (std::size_t at : {entry, offset}) {
        b.i32(at, static_cast<std::int32_t>(kind)).i32(at + 10, static_cast<std::int32_t>(offset));
      }
      entry += 0x30;
    }
    b.i32(entry, 0);
    // Parameters: the times 0x200 and the calibration 0x300 after the block data.
    const std::size_t p = parameters;
    b.i16(p + 0x24, 0x200).i16(p + 0x22, 0x300);
    b.text(p + 0x30 + 0x80, mode).byte(p + 0x30 + 0x8A, static_cast<std::uint8_t>(channelsBy256));
    const std::size_t t = p + 0x30 + 0x200;
    auto complement = [](double seconds) { return ~static_cast<std::uint64_t>(seconds * 1e7 + 0.5); };
    b.i32(t + 1, static_cast<std::int32_t>(start & 0xFFFFFFFF)).i32(t + 5, static_cast<std::int32_t>(start >> 32));
    for (const auto& [at, v] : {std::pair{t + 9, complement(real)}, std::pair{t + 0x11, complement(live)}}) {
      b.i32(at, static_cast<std::int32_t>(v & 0xFFFFFFFF)).i32(at + 4, static_cast<std::int32_t>(v >> 32));
    }
    for (int k = 0; k < 4; ++k) {
      b.i32(p + 0x30 + 0x300 + 0x44 + 4 * static_cast<std::size_t>(k), static_cast<std::int32_t>(pdp11(a[k])));
    }
    b.text(texts + 0x30, title);
    const std::size_t n = 256 * static_cast<std::size_t>(channelsBy256);
    for (std::size_t k = 0; k < n; ++k) {
      b.i32(data + 0x200 + 4 * k, k < counts.size() ? counts[k] : static_cast<std::int32_t>(k % 7));
    }
    if (length != 0) b.resize(length);
    return b.bytes();
  }
};

}  // namespace orvane::spectra::testing
