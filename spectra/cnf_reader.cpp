// CNF binary spectra (.cnf). The layout as far as this reader relies on it (little-endian throughout):
//
//   0x70 + 48·i      block list: uint32 block kind at +0, uint32 file offset of the block at +10; kind 0 ends it
//   each block       starts with a copy of its 48-byte list entry; its data follow from +0x30
//   kind 0x12000     parameters: measurement mode (4 characters) at +0x30+0x80, number of channels / 256 at
//                    +0x30+0x8A; from the 16-bit offset T at +0x24: start (uint64, 100 ns since 1858-11-17 00:00)
//                    at +0x30+T+1, real and live time (uint64, bitwise complement of 100 ns units) at +0x30+T+9 and
//                    +0x30+T+0x11; from the 16-bit offset C at +0x22: energy calibration A0..A3 as PDP-11 floats at
//                    +0x30+C+0x44, +0x48, +0x4C, +0x50
//   kind 0x12001     sample texts: sample title (64 characters) at +0x30
//   kind 0x12005     counts: uint32 per channel from +0x200
//
// The first stored count is the calibration's channel 1. The record numbers channels from 0, so the count stored
// k-th goes to channel k and the calibration is moved by one channel: E'(k) = E(k + 1).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/civil_date.h"
#include "spectra/reader_support.h"
#include "spectra/readers.h"
#include "spectra/spectrum_types.h"

namespace orvane::spectra {
namespace {

using detail::ByteView;
using detail::failure;

constexpr std::size_t kBlockList = 0x70;
constexpr std::size_t kEntryBytes = 0x30;
constexpr std::uint32_t kParameters = 0x12000;
constexpr std::uint32_t kSampleTexts = 0x12001;
constexpr std::uint32_t kCounts = 0x12005;
constexpr std::size_t kCountsStart = 0x200;
// Seconds from 1858-11-17 00:00 to 1970-01-01 00:00.
constexpr std::int64_t kEpochOffsetSeconds = 3506716800;

std::uint16_t u16(const ByteView& b, std::size_t offset) {
  return static_cast<std::uint16_t>(b.i16(offset));
}
std::uint32_t u32(const ByteView& b, std::size_t offset) {
  return static_cast<std::uint32_t>(b.i32(offset));
}
std::uint64_t u64(const ByteView& b, std::size_t offset) {
  return static_cast<std::uint64_t>(u32(b, offset)) | (static_cast<std::uint64_t>(u32(b, offset + 4)) << 32);
}

std::string hex(std::size_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%zX", value);
  return text;
}

// A PDP-11 single-precision float: the two 16-bit halves in the other order, exponent bias 128 and the hidden bit
// before the binary point (0.1m), which is the IEEE single of the swapped bits divided by 4. A zero exponent is 0.
std::optional<double> pdp11Float(const ByteView& b, std::size_t offset) {
  const std::uint32_t bits = (static_cast<std::uint32_t>(u16(b, offset)) << 16) | u16(b, offset + 2);
  if (((bits >> 23) & 0xFF) == 0) {
    if (bits & 0x80000000u) return std::nullopt;  // the "reserved operand": not a number
    return 0.0;
  }
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return static_cast<double>(f) / 4.0;
}

// The text of a fixed field: cut at the first zero byte, blanks and control characters trimmed.
std::string fieldText(const ByteView& b, std::size_t offset, std::size_t length) {
  std::string t = b.chars(offset, length);
  t = t.substr(0, t.find('\0'));
  for (char& c : t) {
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  }
  const auto first = t.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return t.substr(first, t.find_last_not_of(' ') - first + 1);
}

struct Blocks {
  std::size_t parameters = 0, sampleTexts = 0, counts = 0;  // 0: absent
};

}  // namespace

ReadResult parseCnf(std::string_view bytes, const std::string& path) {
  const ByteView b(bytes);
  if (!b.has(0, kBlockList + kEntryBytes)) {
    return failure(path, std::to_string(bytes.size()) + " bytes, too short for the block list at " + hex(kBlockList));
  }

  // The block list ends with kind 0; it cannot run into the first block.
  Blocks blocks;
  std::size_t firstBlock = bytes.size();
  for (std::size_t entry = kBlockList; entry + kEntryBytes <= firstBlock; entry += kEntryBytes) {
    const std::uint32_t kind = u32(b, entry);
    if (kind == 0) break;
    const std::size_t offset = u32(b, entry + 10);
    if (offset < kBlockList + kEntryBytes || !b.has(offset, kEntryBytes)) {
      return failure(path,
                     "the block list entry at " + hex(entry) + " points to " + hex(offset) + ", outside the file");
    }
    firstBlock = std::min(firstBlock, offset);
    if (u32(b, offset) != kind) {
      return failure(path,
                     "the block at " + hex(offset) + " does not repeat its kind " + hex(kind) + " (damaged file?)");
    }
    std::size_t* slot = kind == kParameters    ? &blocks.parameters
                        : kind == kSampleTexts ? &blocks.sampleTexts
                        : kind == kCounts      ? &blocks.counts
                                               : nullptr;
    if (slot && *slot == 0) *slot = offset;
  }
  if (blocks.parameters == 0) return failure(path, "no parameter block (kind 0x12000): is this a CNF file?");
  if (blocks.counts == 0) return failure(path, "no channel-data block (kind 0x12005)");

  ReadResult r;
  Spectrum s = resetSpectrum(static_cast<std::int16_t>(findSpectrumType(kTypeCnf)->mcaNumber));
  const std::size_t p = blocks.parameters;
  if (!b.has(p + 0x30, 0x90)) return failure(path, "the parameter block at " + hex(p) + " is cut short");

  const std::string mode = b.chars(p + 0x30 + 0x80, 4);
  if (mode.compare(0, 3, "PHA") != 0) {
    return failure(path, "measurement mode \"" + fieldText(b, p + 0x30 + 0x80, 4) +
                             "\": only pulse-height (PHA) spectra can be read");
  }
  const std::size_t n = static_cast<std::size_t>(u16(b, p + 0x30 + 0x8A)) * 256;
  if (n < 1 || n > static_cast<std::size_t>(kSpeMaxChannels)) {
    return failure(path, "declares " + std::to_string(n) + " channels; 256 to " + std::to_string(kSpeMaxChannels) +
                             " can be read");
  }

  // Start, real and live time.
  const std::size_t times = p + 0x30 + u16(b, p + 0x24);
  if (!b.has(times + 1, 24)) return failure(path, "the times of the parameter block lie outside the file");
  const double real = static_cast<double>(~u64(b, times + 9)) * 1e-7;
  const double live = static_cast<double>(~u64(b, times + 0x11)) * 1e-7;
  if (!detail::ticksFrom(real, s.realTicks)) return failure(path, "the real time is not readable (too large)");
  if (!detail::ticksFrom(live, s.liveTicks)) return failure(path, "the live time is not readable (too large)");
  if (live > real) r.notes.push_back(path + ": the live time is longer than the real time");
  const std::uint64_t start = u64(b, times + 1);
  const std::int64_t seconds = static_cast<std::int64_t>(start / 10000000u) - kEpochOffsetSeconds;
  const CivilDateTime when = fromCalendarSeconds(seconds);
  if (start == 0 || when.year < 1900 || when.year > 2199) {
    r.notes.push_back(path + ": no start date; the date and time are left blank");
  } else {
    detail::setStart(s, when);
  }

  // Energy calibration A0 + A1·c + A2·c² + A3·c³ with c counted from 1, moved to channels counted from 0.
  const std::size_t cal = p + 0x30 + u16(b, p + 0x22);
  double a[4] = {0, 0, 0, 0};
  bool calibrated = b.has(cal + 0x44, 16);
  for (int k = 0; k < 4 && calibrated; ++k) {
    const auto v = pdp11Float(b, cal + 0x44 + 4 * static_cast<std::size_t>(k));
    if (!v) calibrated = false;
    a[k] = v.value_or(0.0);
  }
  if (!calibrated || (a[1] == 0.0 && a[2] == 0.0)) {
    r.notes.push_back(path + ": no energy calibration; E = channel is used");
  } else {
    s.calibration = {a[0] + a[1] + a[2] + a[3], a[1] + 2 * a[2] + 3 * a[3], a[2] + 3 * a[3]};
    if (a[3] != 0.0) {
      char text[64];
      std::snprintf(text, sizeof text, "%g", a[3]);
      r.notes.push_back(path + ": the cubic energy calibration term " + text + " is left out");
    }
  }

  // Sample title.
  if (blocks.sampleTexts != 0 && b.has(blocks.sampleTexts + 0x30, 64)) {
    s.comment = recordComment(fieldText(b, blocks.sampleTexts + 0x30, 64));
  }

  // Counts.
  const std::size_t data = blocks.counts + kCountsStart;
  if (!b.has(data, 4 * n)) {
    const std::size_t there = data < bytes.size() ? (bytes.size() - data) / 4 : 0;
    return failure(path,
                   "the channel data end after " + std::to_string(there) + " of " + std::to_string(n) + " channels");
  }
  s.counts.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint32_t v = u32(b, data + 4 * k);
    if (v > 0x7FFFFFFFu) return failure(path, "channel " + std::to_string(k) + " holds a count above 2^31 - 1");
    s.counts[k] = static_cast<std::int32_t>(v);
  }

  if (const std::string problem = calibrationProblem(s.calibration, s.channels()); !problem.empty()) {
    return failure(path, "the energy calibration in the file (" + calibrationText(s.calibration) + ") " + problem);
  }
  r.ok = true;
  r.spectrum = std::move(s);
  return r;
}

}  // namespace orvane::spectra
