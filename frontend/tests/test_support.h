#pragma once

#include <string>

#include "common/testing/scratch_files.h"

namespace orvane::frontend::testing {

using orvane::testing::readFile;
using orvane::testing::writeFile;

// A fresh folder under the build tree for one test.
inline std::filesystem::path scratchFolder(const std::string& name) {
  return orvane::testing::scratchFolder("frontend", name);
}

}  // namespace orvane::frontend::testing
