#pragma once

#include <filesystem>
#include <string>

#include "common/testing/scratch_files.h"
#include "nuclides/database.h"
#include "nuclides/database_writer.h"

namespace orvane::efficiency::testing {

using orvane::testing::readFile;
using orvane::testing::writeFile;

// A fresh folder under the build tree for one test.
inline std::filesystem::path scratchFolder(const std::string& name) {
  return orvane::testing::scratchFolder("efficiency", name);
}

// A folder holding the starter database (the eleven standard nuclides) as isodex.mdb.
inline std::filesystem::path starterDatabaseFolder(const std::string& name) {
  const auto folder = scratchFolder(name);
  const std::string error = nuclides::writeStarterDatabase(nuclides::NuclideDatabase::fileInDirectory(folder));
  if (!error.empty()) throw std::runtime_error(error);
  return folder;
}

}  // namespace orvane::efficiency::testing
