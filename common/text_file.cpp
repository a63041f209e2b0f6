#include "common/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace orvane {
namespace {

namespace fs = std::filesystem;

std::string reasonOf(int error) {
  return std::strerror(error);
}

// Writes all of `content` to the descriptor, retrying short writes.
bool writeAll(int fd, std::string_view content) {
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool hasEnd = end != std::string_view::npos;
    if (!hasEnd) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // The CR of a CR LF, or a CR that is the file's last byte (a CR LF cut after its CR).
    if (!line.empty() && line.back() == '\r' && (hasEnd || end == text.size())) line.remove_suffix(1);
    lines.emplace_back(line);
    start = hasEnd ? end + 1 : text.size();
  }
  return lines;
}

std::string joinLinesCrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

FileBytes readWholeFile(const fs::path& path, std::uintmax_t maxBytes) {
  FileBytes result;
  // Opened without blocking and judged by what was opened: a FIFO nobody writes to, a device or a socket is
  // refused at once instead of waited for, and nothing can swap the file between the check and the read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    result.message = path.string() + (errno == ENOENT ? ": no such file" : ": cannot be opened: " + reasonOf(errno));
    return result;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    result.message = path.string() + ": cannot be opened: " + reasonOf(errno);
    ::close(fd);
    return result;
  }
  if (!S_ISREG(st.st_mode)) {
    result.message = path.string() + (S_ISDIR(st.st_mode)    ? ": is a folder, not a file"
                                      : S_ISFIFO(st.st_mode) ? ": is a FIFO (named pipe), not a file"
                                                             : ": is a device or socket, not a file");
    ::close(fd);
    return result;
  }
  const auto size = static_cast<std::uintmax_t>(st.st_size);
  if (size > maxBytes) {
    result.message = path.string() + ": " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) +
                     " a file of this kind may have";
    ::close(fd);
    return result;
  }
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.message = path.string() + ": read error: " + reasonOf(errno);
      ::close(fd);
      return result;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    // A file that grows while it is read is still held to the limit.
    if (bytes.size() > maxBytes) {
      result.message = path.string() + ": more than " + std::to_string(maxBytes) + " bytes";
      ::close(fd);
      return result;
    }
  }
  ::close(fd);
  result.ok = true;
  result.bytes = std::move(bytes);
  return result;
}

TextLines readTextFile(const fs::path& path) {
  TextLines result;
  FileBytes file = readWholeFile(path);
  if (!file.ok) {
    result.message = std::move(file.message);
    return result;
  }
  result.ok = true;
  result.lines = splitLines(file.bytes);
  return result;
}

FileStatus saveFileAtomically(const fs::path& path, std::string_view content) {
  static std::atomic<unsigned> counter{0};
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  const std::string stem = "." + path.filename().string() + ".tmp" + std::to_string(::getpid()) + "-";

  int fd = -1;
  fs::path temp;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = folder / (stem + std::to_string(counter++));
    // 0666 before the umask: the saved file gets the permissions any new file of the user gets.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return FileStatus::failure(path.string() + ": cannot be written: " + reasonOf(errno));

  const bool written = writeAll(fd, content);
  const int writeError = errno;
  const bool synced = written && ::fsync(fd) == 0;
  const int syncError = errno;
  const bool closed = ::close(fd) == 0;
  std::error_code ec;
  if (!written || !synced || !closed) {
    fs::remove(temp, ec);
    const int error = !written ? writeError : (!synced ? syncError : errno);
    return FileStatus::failure(path.string() + ": cannot be written: " + reasonOf(error));
  }
  fs::rename(temp, path, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return FileStatus::failure(path.string() + ": cannot be written: " + ec.message());
  }
  return FileStatus::success();
}

FileStatus writeTextFile(const fs::path& path, const std::vector<std::string>& lines) {
  return saveFileAtomically(path, joinLinesCrLf(lines));
}

}  // namespace orvane
