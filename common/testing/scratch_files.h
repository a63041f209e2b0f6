#pragma once

// File helpers for tests: a fresh scratch folder under the build tree, and whole-file reads and writes.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace orvane::testing {

// A fresh, empty folder <build>/test-scratch/<area>/<name> for one test.
inline std::filesystem::path scratchFolder(const std::string& area, const std::string& name) {
  const auto dir = std::filesystem::path(ORVANE_BINARY_DIR) / "test-scratch" / area / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace orvane::testing
