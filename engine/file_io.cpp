/*
 * Provides POSIX file access for the engine. It reads a whole regular file up to a size cap and
 * saves output through a temporary named after the target and the process id, which is then
 * renamed over the target. It also removes such temporaries left by processes that are gone and
 * checks that a folder exists and can be read or written. Failures come back as reason texts, from
 * strerror or a fixed phrase, with empty meaning success.
 */
#include "engine/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace orvane::engine {
namespace {

// saveWhole and removeStaleTemporaryFiles must agree on this suffix.
constexpr const char* kTemporarySuffix = ".part";

std::string errorText(int error) {
  return std::strerror(error);
}

std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a FIFO (named pipe), not a file";
  if (S_ISSOCK(mode)) return "is a socket, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
  return "is not a regular file";
}

bool writeAll(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    // write may take fewer bytes than asked, so the loop goes on from where it stopped, and it
    // retries after EINTR.
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

bool allDigits(std::string_view text) {
  // At most 9 digits, so std::stol cannot overflow and the value fits a 32-bit pid_t.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool endsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

ReadFile readRegularFile(const std::string& path, uint64_t maxBytes) {
  ReadFile r;
  // Opened without blocking, so a FIFO that nobody writes to is refused instead of waited for.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    r.reason = errno == ENOENT ? "no such file" : errorText(errno);
    return r;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    r.reason = errorText(errno);
    ::close(fd);
    return r;
  }
  // Tested on the open descriptor, so the file checked is the one read.
  if (!S_ISREG(st.st_mode)) {
    r.reason = kindOf(st.st_mode);
    ::close(fd);
    return r;
  }
  const auto size = static_cast<uint64_t>(st.st_size);
  // Refused before any byte is read or any buffer is sized.
  if (size > maxBytes) {
    r.reason = std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) + " such a file can have";
    ::close(fd);
    return r;
  }
  r.bytes.resize(static_cast<size_t>(size));
  size_t got = 0;
  while (got < r.bytes.size()) {
    const ssize_t n = ::read(fd, r.bytes.data() + got, r.bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      r.reason = errorText(errno);
      ::close(fd);
      return r;
    }
    if (n == 0) break;  // the file shrank while being read
    got += static_cast<size_t>(n);
  }
  // Keeps only the bytes actually read if the file shrank.
  r.bytes.resize(got);
  ::close(fd);
  r.ok = true;
  return r;
}

std::string saveWhole(const std::string& path, std::string_view bytes) {
  // Saving "out/a.res" from process 4321 writes "out/a.res.4321.part" first.
  const std::string temp = path + "." + std::to_string(::getpid()) + kTemporarySuffix;
  // A leftover of this process (one name saved twice in a run) is replaced; another process never has this name.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return errorText(errno);
  std::string reason;
  if (!writeAll(fd, bytes)) {
    reason = errorText(errno);
  } else if (::fsync(fd) != 0) {
    reason = errorText(errno);
  }
  // A close error is reported only when nothing failed before, so the first cause is kept.
  if (::close(fd) != 0 && reason.empty()) reason = errorText(errno);
  // rename within one folder replaces the target in one step: readers see the old file or the new
  // one, never a partial one.
  if (reason.empty() && std::rename(temp.c_str(), path.c_str()) != 0) reason = errorText(errno);
  // On any failure the temporary is removed and the target keeps its old content.
  if (!reason.empty()) ::unlink(temp.c_str());
  return reason;
}

std::vector<std::string> removeStaleTemporaryFiles(const std::string& folder) {
  std::vector<std::string> removed;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return removed;
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!endsWith(name, kTemporarySuffix)) continue;
    // "a.res.4321.part" gives stem "a.res.4321", pid text "4321" and target "a.res".
    const std::string_view stem = name.substr(0, name.size() - std::strlen(kTemporarySuffix));
    const size_t point = stem.rfind('.');
    if (point == std::string_view::npos) continue;
    const std::string_view pidText = stem.substr(point + 1);
    const std::string_view target = stem.substr(0, point);
    // Only names shaped like saveWhole's temporaries for .res or .csv targets are touched.
    if (!allDigits(pidText) || !(endsWith(target, ".res") || endsWith(target, ".csv"))) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(std::string(pidText)));
    // This process's own temporaries may belong to a save in progress.
    if (pid == ::getpid()) continue;
    // Only a process that is gone for sure: one that runs (or that may not be signalled) could still be saving.
    if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH) {
      const std::string path = prefix + std::string(name);
      if (::unlink(path.c_str()) == 0) removed.push_back(path);
    }
  }
  ::closedir(dir);
  return removed;
}

std::string folderProblem(const std::string& folder, bool writable) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) {
    if (errno == ENOENT) return "no such folder";
    if (errno == ENOTDIR) return "is not a folder";
    return errorText(errno);
  }
  if (!S_ISDIR(st.st_mode)) return "is not a folder";
  // Creating files needs write and search permission; a read-only use needs read and search.
  if (writable && ::access(folder.c_str(), W_OK | X_OK) != 0) return "cannot be written: " + errorText(errno);
  if (!writable && ::access(folder.c_str(), R_OK | X_OK) != 0) return "cannot be read: " + errorText(errno);
  return {};
}

}  // namespace orvane::engine
