#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Outcome of a file operation: success, or a message that names the file and the reason.
struct FileStatus {
  bool ok = true;
  std::string message;

  static FileStatus success() { return {}; }
  static FileStatus failure(std::string text) { return {false, std::move(text)}; }
};

// A whole file read into memory.
struct FileBytes {
  bool ok = false;
  std::string bytes;
  std::string message;  // why the file could not be read
};

// A text file split into lines (line ends removed).
struct TextLines {
  bool ok = false;
  std::vector<std::string> lines;
  std::string message;
};

// Files larger than this are refused by the readers: no file of the suite comes near it.
inline constexpr std::uintmax_t kMaxReadBytes = 64u * 1024u * 1024u;

// Splits text into lines. A line ends at LF; a CR just before the LF (or a lone CR at the very end) belongs to
// the line end. A last line without a line end is still a line; a text ending in a line end has no extra empty line.
std::vector<std::string> splitLines(std::string_view text);

// Joins lines with a CR LF after each one, the last included.
std::string joinLinesCrLf(const std::vector<std::string>& lines);

// Reads a whole file. Refuses a missing file, a folder, or one larger than `maxBytes`.
FileBytes readWholeFile(const std::filesystem::path& path, std::uintmax_t maxBytes = kMaxReadBytes);

// Reads a text file with CR LF, LF, or no end on its last line.
TextLines readTextFile(const std::filesystem::path& path);

// Saves `content` as `path` whole or not at all: it is written to a temporary file in the same folder, flushed to
// the disk, then renamed over the old file. On failure the old file is left as it was and no temporary remains.
FileStatus saveFileAtomically(const std::filesystem::path& path, std::string_view content);

// Saves lines as a CR LF text file, whole or not at all.
FileStatus writeTextFile(const std::filesystem::path& path, const std::vector<std::string>& lines);

}  // namespace orvane
