#pragma once

// What the spectrum readers share: line search in text dumps, fixed-column fields, bounded little-endian
// reads of binary layouts, and failure messages that name the file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/civil_date.h"
#include "spectra/spectrum.h"

namespace orvane::spectra::detail {

// A failed read: the message is "<path>: <reason>".
ReadResult failure(const std::string& path, const std::string& reason);

// `text` in double quotes, for messages.
std::string quoted(std::string_view text);

// The lines of a text dump, searched by keyword.
class TextDump {
 public:
  explicit TextDump(std::string_view bytes);

  const std::vector<std::string>& lines() const { return lines_; }
  // Index of the first line that contains `keyword` anywhere, searching from line `from`.
  std::optional<std::size_t> find(std::string_view keyword, std::size_t from = 0) const;

 private:
  std::vector<std::string> lines_;
};

// The characters from column `column` (1 = first character) to the end of the line; empty past the end.
std::string fromColumn(const std::string& line, int column);

// `count` characters from column `column`, filled with blanks where the line is shorter.
std::string columns(const std::string& line, int column, int count);

// The number at the start of the text from column `column` on.
std::optional<double> numberAt(const std::string& line, int column);

// Little-endian reads of a binary layout; the caller checks `has` before reading.
class ByteView {
 public:
  explicit ByteView(std::string_view bytes) : bytes_(bytes) {}

  std::size_t size() const { return bytes_.size(); }
  bool has(std::size_t offset, std::size_t count) const {
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }
  std::uint8_t u8(std::size_t offset) const { return static_cast<std::uint8_t>(bytes_[offset]); }
  std::int16_t i16(std::size_t offset) const;
  std::int32_t i32(std::size_t offset) const;
  float f32(std::size_t offset) const;
  double f64(std::size_t offset) const;
  std::string chars(std::size_t offset, std::size_t count) const { return std::string(bytes_.substr(offset, count)); }

 private:
  std::string_view bytes_;
};

// Whole channel count from a number read as text: halves to even; empty when it does not fit 32 bits.
std::optional<std::int32_t> countFrom(double value);

// Seconds read from a file into ticks, or the reason it cannot be used.
bool ticksFrom(double seconds, std::int32_t& ticks);

// The record's date field (day, month name, two-digit year, century mark) and time field (hhmmss) of a start.
void setStart(Spectrum& spectrum, const CivilDateTime& start);

// The blank-separated numbers of a text read one after another, also where a writer let two touch
// ("8.0E-01-2.9E-08" is two numbers). Locale-independent. Empty when anything else stands in the text.
std::optional<std::vector<double>> numbersIn(std::string_view text);

}  // namespace orvane::spectra::detail
