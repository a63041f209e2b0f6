#include "tools/specsim/file_io.h"

#include "common/text_file.h"

namespace orvane::specsim {

namespace {

// A peak list is a few lines per peak; anything larger is no peak list.
constexpr std::uintmax_t kLargestTextFile = 16u * 1024u * 1024u;

}  // namespace

Result<std::string> readTextFile(const std::string& path) {
  using R = Result<std::string>;
  FileBytes file = readWholeFile(path, kLargestTextFile);
  if (!file.ok) return R::failure("cannot read " + file.message);
  return R::success(std::move(file.bytes));
}

Status writeFileAtomically(const std::string& path, std::string_view bytes) {
  const FileStatus saved = saveFileAtomically(path, bytes);
  if (!saved.ok) return Status::failure(saved.message);
  return okStatus();
}

}  // namespace orvane::specsim
