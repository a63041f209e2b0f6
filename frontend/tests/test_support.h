#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace orvane::frontend::testing {

// A fresh folder under the build tree for one test.
inline std::filesystem::path scratchFolder(const std::string& name) {
  const auto dir = std::filesystem::path(ORVANE_BINARY_DIR) / "test-scratch" / "frontend" / name;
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

}  // namespace orvane::frontend::testing
