// Labo binary spectra (.dat), two versions with one header layout: 1024 header bytes, then int32 counts.
#include <cstdio>

#include "spectra/reader_support.h"
#include "spectra/readers.h"
#include "spectra/spectrum_types.h"

namespace orvane::spectra {
namespace {

using detail::ByteView;
using detail::failure;

// The counts begin right after this header, four bytes per channel, so channel k sits at byte 1024
// + 4k.
constexpr std::size_t kHeaderBytes = 1024;
constexpr const char* kMaker = "Laboratory Equipment";

enum class LaboVersion { Old, V154 };

std::string twoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// The two versions differ only in where the identification text lies and in how the start year is
// reduced; every other field is read at the same offset.
ReadResult parseLaboFile(std::string_view bytes, const std::string& path, LaboVersion version) {
  const ByteView b(bytes);
  Spectrum s = resetSpectrum(static_cast<std::int16_t>(findSpectrumType(kTypeLabo)->mcaNumber));
  ReadResult r;

  if (!b.has(0, kHeaderBytes)) {
    return failure(path, std::to_string(bytes.size()) + " bytes, shorter than the 1024-byte header");
  }
  const bool v154 = version == LaboVersion::V154;
  // The older version's text fills the last 160 bytes of the header (864 + 160 = 1024).
  const std::string id = v154 ? b.chars(0, 50) : b.chars(864, 160);
  if (id.find(kMaker) == std::string::npos) {
    return failure(path, std::string("the identification text at offset ") + (v154 ? "0" : "864") +
                             " does not contain \"" + kMaker + "\"");
  }

  // The channel count is checked before it is used to size the read, so a negative or oversized
  // value never reaches the length calculation.
  const int n = b.i16(54);
  if (n < 1 || n > kAnalyserMaxChannels) {
    return failure(path, "declares " + std::to_string(n) + " channels; 1 to " + std::to_string(kAnalyserMaxChannels) +
                             " can be read");
  }
  const std::size_t need = kHeaderBytes + 4 * static_cast<std::size_t>(n);
  if (!b.has(0, need)) {
    return failure(path, std::to_string(bytes.size()) + " bytes, but " + std::to_string(n) + " channels need " +
                             std::to_string(need));
  }

  // The floats are taken in falling offset order: the one at 72 becomes the first coefficient and
  // the one at 64 the last.
  s.calibration = {b.f32(72), b.f32(68), b.f32(64)};

  // Start date and time. A year above 99 is a four-digit year (the older version writes them too).
  int year = b.i16(80);
  // For this version a year such as 2015 is cut to 15 before centuryMark sees it; the older
  // version passes 2015 whole and only the next step makes it 15.
  if (v154 && year > 1999) year -= 2000;
  const int month = b.i16(82), day = b.i16(84), hour = b.i16(88), minute = b.i16(90), second = b.i16(92);
  const char mark = centuryMark(year);
  if (year > 99) year %= 100;
  // Day is only checked against 31, whatever the month.
  const bool valid = year >= 0 && month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour >= 0 && hour <= 23 &&
                     minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
  if (valid) {
    // Day 5, month 3, year 15 give "05" + monthName(3) + "15" + the mark; 9:07:03 gives "090703".
    s.date = twoDigits(day) + monthName(month) + twoDigits(year) + mark;
    s.time = twoDigits(hour) + twoDigits(minute) + twoDigits(second);
  } else {
    r.notes.push_back(path + ": the start date or time in the header is no valid date (year " +
                      std::to_string(b.i16(80)) + ", month " + std::to_string(month) + ", day " + std::to_string(day) +
                      ", " + std::to_string(hour) + ":" + std::to_string(minute) + ":" + std::to_string(second) +
                      "); the date and time are left blank");
  }

  if (!detail::ticksFrom(b.i32(712), s.liveTicks)) return failure(path, "the live time is negative or too large");
  if (!detail::ticksFrom(b.i32(716), s.realTicks)) return failure(path, "the real time is negative or too large");

  s.comment = recordComment(b.chars(774, 64));

  s.counts.resize(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k)
    s.counts[static_cast<std::size_t>(k)] = b.i32(kHeaderBytes + 4 * static_cast<std::size_t>(k));
  // This runs after the counts are filled, since it is given s.channels().
  if (const std::string problem = calibrationProblem(s.calibration, s.channels()); !problem.empty()) {
    return failure(path, "the energy calibration in the file (" + calibrationText(s.calibration) + ") " + problem);
  }

  r.ok = true;
  r.spectrum = std::move(s);
  return r;
}

}  // namespace

ReadResult parseLabo(std::string_view bytes, const std::string& path) {
  return parseLaboFile(bytes, path, LaboVersion::Old);
}

ReadResult parseLaboV154(std::string_view bytes, const std::string& path) {
  return parseLaboFile(bytes, path, LaboVersion::V154);
}

}  // namespace orvane::spectra
