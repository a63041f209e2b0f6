#pragma once

// Small builders for spectrum fixtures: text lines with values at fixed columns, CR LF files, and binary layouts
// filled field by field.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/testing/scratch_files.h"

namespace orvane::spectra::testing {

// `line` with `text` written from column `column` (1 = first character), blanks filling any gap.
inline std::string at(int column, std::string_view text, std::string line = "") {
  const std::size_t start = static_cast<std::size_t>(column - 1);
  if (line.size() < start + text.size()) line.resize(start + text.size(), ' ');
  line.replace(start, text.size(), text);
  return line;
}

// Lines joined with CR LF after each.
inline std::string crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// A binary layout written by offset, little-endian.
class ByteBuilder {
 public:
  explicit ByteBuilder(std::size_t size = 0) : bytes_(size, '\0') {}

  ByteBuilder& i16(std::size_t offset, std::int16_t v) { return raw(offset, &v, 2); }
  ByteBuilder& i32(std::size_t offset, std::int32_t v) { return raw(offset, &v, 4); }
  ByteBuilder& f32(std::size_t offset, float v) { return raw(offset, &v, 4); }
  ByteBuilder& f64(std::size_t offset, double v) { return raw(offset, &v, 8); }
  ByteBuilder& text(std::size_t offset, std::string_view t) { return raw(offset, t.data(), t.size()); }
  ByteBuilder& byte(std::size_t offset, std::uint8_t v) { return raw(offset, &v, 1); }
  ByteBuilder& resize(std::size_t size) {
    bytes_.resize(size, '\0');
    return *this;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  // The machine is little-endian, as the formats are.
  ByteBuilder& raw(std::size_t offset, const void* data, std::size_t n) {
    if (bytes_.size() < offset + n) bytes_.resize(offset + n, '\0');
    std::memcpy(bytes_.data() + offset, data, n);
    return *this;
  }
  std::string bytes_;
};

using orvane::testing::writeFile;

// A fresh folder under the build tree for one test.
inline std::filesystem::path scratchFolder(const std::string& name) {
  return orvane::testing::scratchFolder("spectra", name);
}

}  // namespace orvane::spectra::testing
