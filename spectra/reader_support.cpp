/*
 * Shared helpers for the format readers. failure and quoted build messages. TextDump and the
 * column functions cut fields out of text dumps, where columns count from 1. ByteView assembles
 * little-endian integers and floats from single bytes, and its callers check has first. countFrom
 * and ticksFrom turn parsed numbers into record fields, and numbersIn splits a run of numbers even
 * where signs touch.
 */
#include "spectra/reader_support.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/number_parse.h"
#include "common/rounding.h"
#include "common/text_file.h"

namespace orvane::spectra::detail {

ReadResult failure(const std::string& path, const std::string& reason) {
  ReadResult r;
  r.ok = false;
  r.message = path + ": " + reason;
  return r;
}

std::string quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

TextDump::TextDump(std::string_view bytes) : lines_(splitLines(bytes)) {}

std::optional<std::size_t> TextDump::find(std::string_view keyword, std::size_t from) const {
  for (std::size_t i = from; i < lines_.size(); ++i) {
    if (lines_[i].find(keyword) != std::string::npos) return i;
  }
  return std::nullopt;
}

std::string fromColumn(const std::string& line, int column) {
  // Column 1 is index 0. A column of 0 or below wraps to a huge start, so the result is empty
  // rather than a read before the line.
  const std::size_t start = static_cast<std::size_t>(column - 1);
  return start < line.size() ? line.substr(start) : std::string();
}

std::string columns(const std::string& line, int column, int count) {
  // The field is cut to count characters and padded with blanks. For example, columns("ab", 1, 4)
  // gives "ab  ", and a column past the end gives count blanks.
  std::string out = fromColumn(line, column).substr(0, static_cast<std::size_t>(count));
  out.resize(static_cast<std::size_t>(count), ' ');
  return out;
}

std::optional<double> numberAt(const std::string& line, int column) {
  return leadingNumber(fromColumn(line, column));
}

std::int16_t ByteView::i16(std::size_t offset) const {
  // The low byte comes first. Bytes 0xFE 0xFF give 0xFFFE, which reads as -2 once taken as signed.
  const auto v = static_cast<std::uint16_t>(u8(offset) | (u8(offset + 1) << 8));
  return static_cast<std::int16_t>(v);
}

std::int32_t ByteView::i32(std::size_t offset) const {
  const std::uint32_t v = static_cast<std::uint32_t>(u8(offset)) | (static_cast<std::uint32_t>(u8(offset + 1)) << 8) |
                          (static_cast<std::uint32_t>(u8(offset + 2)) << 16) |
                          (static_cast<std::uint32_t>(u8(offset + 3)) << 24);
  return static_cast<std::int32_t>(v);
}

float ByteView::f32(std::size_t offset) const {
  // The four bytes are reinterpreted as the float's bit pattern. memcpy does this without breaking
  // aliasing rules.
  const auto v = static_cast<std::uint32_t>(i32(offset));
  float f;
  std::memcpy(&f, &v, sizeof f);
  return f;
}

double ByteView::f64(std::size_t offset) const {
  // Two 32-bit halves, low word at the offset, form the 64-bit pattern. Each half goes through
  // uint32_t first so a negative i32 does not sign-extend into the high word.
  const std::uint64_t v = static_cast<std::uint32_t>(i32(offset)) |
                          (static_cast<std::uint64_t>(static_cast<std::uint32_t>(i32(offset + 4))) << 32);
  double d;
  std::memcpy(&d, &v, sizeof d);
  return d;
}

std::optional<std::int32_t> countFrom(double value) {
  return roundHalfEvenToInt32(value);
}

bool ticksFrom(double seconds, std::int32_t& ticks) {
  const auto t = secondsToTicks(seconds);
  if (!t) return false;
  ticks = *t;
  return true;
}

void setStart(Spectrum& spectrum, const CivilDateTime& start) {
  char text[32];
  // The year is written as its last two digits plus centuryMark's mark. For example, 2024 gives
  // "24" followed by the mark for that year.
  std::snprintf(text, sizeof text, "%02d%s%02d%c", start.day, monthName(start.month).c_str(), start.year % 100,
                centuryMark(start.year));
  spectrum.date = text;
  std::snprintf(text, sizeof text, "%02d%02d%02d", start.hour, start.minute, start.second);
  spectrum.time = text;
}

std::optional<std::vector<double>> numbersIn(std::string_view text) {
  std::vector<double> out;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    // from_chars takes no leading '+'.
    const std::size_t start = c == '+' ? i + 1 : i;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    // from_chars stops at the first character that cannot continue the number. In
    // "8.0E-01-2.9E-08" it stops at the second '-', and the next pass reads -2.9E-08. Text that is
    // not a number, "inf" or "nan" makes the whole result empty.
    if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    out.push_back(value);
    i = static_cast<std::size_t>(end - text.data());
  }
  return out;
}

}  // namespace orvane::spectra::detail
