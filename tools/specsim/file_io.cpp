#include "tools/specsim/file_io.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace orvane::specsim {

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kLargestTextFile = 16u * 1024u * 1024u;

// A name beside the target that no other writer of this process picks; the clock keeps separate processes apart.
fs::path temporaryPathFor(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  const auto stamp = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".tmp-%llx-%x", stamp, counter.fetch_add(1));
  fs::path name = "." + target.filename().string() + suffix;
  return target.parent_path() / name;
}

}  // namespace

Result<std::string> readTextFile(const std::string& path) {
  using R = Result<std::string>;
  std::error_code ec;
  if (fs::is_directory(path, ec)) return R::failure("cannot read " + path + ": it is a folder");
  const auto size = fs::file_size(path, ec);
  if (ec) return R::failure("cannot read " + path + ": " + ec.message());
  if (size > kLargestTextFile) return R::failure("cannot read " + path + ": larger than 16 MiB, not a peak list");
  std::ifstream in(path, std::ios::binary);
  if (!in) return R::failure("cannot read " + path);
  std::string text(static_cast<std::size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(size));
  if (in.gcount() != static_cast<std::streamsize>(size)) return R::failure("cannot read " + path + ": read failed");
  return R::success(std::move(text));
}

Status writeFileAtomically(const std::string& path, std::string_view bytes) {
  const fs::path target(path);
  if (target.filename().empty()) return Status::failure("cannot write " + path + ": no file name");
  const fs::path temporary = temporaryPathFor(target);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return Status::failure("cannot write " + path + ": cannot create a file in its folder");
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return Status::failure("cannot write " + path + ": writing failed (disk full?)");
    }
  }
  std::error_code ec;
  fs::rename(temporary, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return Status::failure("cannot write " + path + ": " + ec.message());
  }
  return okStatus();
}

}  // namespace orvane::specsim
