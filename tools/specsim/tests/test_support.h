/*
 * Test helpers that read little-endian integers, floats and text out of a byte buffer, read and
 * write whole files in binary mode, and give each test its own folder under ORVANE_BINARY_DIR.
 * Tests typically write output into a folder from freshFolder, list it with filesIn, load a file
 * with readBytes and decode its header and counts with the *At helpers and chnCounts.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace orvane::specsim::testing {

using Bytes = std::vector<unsigned char>;

// Low byte first, read through at(), so a read past the end throws std::out_of_range; bytes 0xFE
// 0xFF give 0xFFFE, which the cast turns into -2.
inline std::int16_t int16At(const Bytes& b, std::size_t at) {
  return static_cast<std::int16_t>(b.at(at) | (b.at(at + 1) << 8));
}

inline std::int32_t int32At(const Bytes& b, std::size_t at) {
  std::uint32_t u = 0;
  // The bytes are assembled in an unsigned value so a byte shifted into bit 31 is well defined;
  // the cast back gives the signed reading.
  for (std::size_t i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(b.at(at + i)) << (8 * i);
  return static_cast<std::int32_t>(u);
}

inline float floatAt(const Bytes& b, std::size_t at) {
  // The same four little-endian bytes, with their bit pattern taken as a float rather than
  // converted as a number.
  return std::bit_cast<float>(static_cast<std::uint32_t>(int32At(b, at)));
}

inline std::string textAt(const Bytes& b, std::size_t at, std::size_t count) {
  return std::string(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + count));
}

inline Bytes readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Binary mode, so bytes pass through with no newline translation.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Counts of a CHN file with the 32-byte header.
inline std::vector<std::int32_t> chnCounts(const Bytes& b) {
  // The count of channels is the signed 16-bit value at offset 30; the counts follow the header as
  // 32-bit values, so with n = 2 they come from bytes 32..35 and 36..39.
  const auto n = static_cast<std::size_t>(int16At(b, 30));
  std::vector<std::int32_t> counts;
  for (std::size_t i = 0; i < n; ++i) counts.push_back(int32At(b, 32 + 4 * i));
  return counts;
}

// A fresh, empty folder of the build tree for one test.
inline std::filesystem::path freshFolder(const std::string& name) {
  const auto folder = std::filesystem::path(ORVANE_BINARY_DIR) / "specsim-test" / name;
  // Anything left by an earlier run is removed first, so a test only ever sees the files it wrote
  // itself.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// The files in a folder, names only, sorted.
inline std::vector<std::string> filesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  // Sorted because directory_iterator gives no fixed order, so tests can compare the list as
  // written.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace orvane::specsim::testing
