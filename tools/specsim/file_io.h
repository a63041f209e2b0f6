#pragma once

#include <string>
#include <string_view>

#include "tools/specsim/result.h"

namespace orvane::specsim {

// Reads a whole text file (at most 16 MiB: a peak list is small, anything larger is a wrong file).
Result<std::string> readTextFile(const std::string& path);

// Writes the bytes to a temporary file in the target's folder and renames it over the target, so the target is
// either the old file or the whole new one. The temporary file is removed on failure.
Status writeFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace orvane::specsim
