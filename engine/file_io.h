#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::engine {

// A file read into memory, or why it was not.
struct ReadFile {
  bool ok = false;
  std::vector<uint8_t> bytes;
  std::string reason;  // "no such file", "is a folder", "is a FIFO (named pipe)", "... bytes, more than ..."
};

// Reads a regular file of at most `maxBytes`. A folder, FIFO, socket or device is refused without blocking on it,
// and so is a larger file (nothing of it is read).
ReadFile readRegularFile(const std::string& path, uint64_t maxBytes);

// Saves `bytes` as `path` whole or not at all: they go to "<path>.<pid>.part" in the same folder, are synced to
// the disk, and the temporary file is renamed over `path`. Returns an empty text, or the reason it failed (the
// temporary file is then removed and an older `path` is left as it was). Each process has its own temporary
// name, so two runs writing into one folder never share a file.
std::string saveWhole(const std::string& path, std::string_view bytes);

// Removes "<name>.res.<pid>.part" and "<name>.csv.<pid>.part" files in `folder` whose process no longer runs:
// what a run killed while saving left behind. Returns the paths removed.
std::vector<std::string> removeStaleTemporaryFiles(const std::string& folder);

// Why `folder` cannot serve as the result or chn folder, or an empty text: it must exist, be a folder, and (with
// `writable`) take new files.
std::string folderProblem(const std::string& folder, bool writable);

}  // namespace orvane::engine
