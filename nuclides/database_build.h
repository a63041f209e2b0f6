#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "nuclides/library_builder.h"

namespace orvane::nuclides {

// What one build did.
struct BuildReport {
  std::string error;                  // empty when the database was written
  std::vector<std::string> warnings;  // one per file left out or doubtful, naming the file
  AssemblyStats stats;
  int filesRead = 0;
  int filesSkipped = 0;  // unreadable or damaged files (warnings say why)
  int nuclides = 0;
  int lines = 0;
  double seconds = 0.0;
  std::uintmax_t fileBytes = 0;
  bool ok() const { return error.empty(); }
};

// Builds the nuclide database `outFile` from the ENDF-6 decay files (*.endf) of `sourceDir`: reads every file,
// leaves out with a warning those that cannot be read, assembles the library and writes the file whole or not at all.
BuildReport buildDatabase(const std::filesystem::path& sourceDir, const std::filesystem::path& outFile);

// Reads the ENDF-6 decay files of a folder; files that cannot be read are named in `warnings` and left out.
// `error` is set when the folder itself cannot be used.
std::vector<DecaySource> readDecayFolder(const std::filesystem::path& sourceDir, std::vector<std::string>& warnings,
                                         int& filesRead, int& filesSkipped, std::string& error);

// The record of the data source: the library named by most files, its most frequent distribution date, the build
// time given, the builder's name.
BuildInfo describeSources(const std::vector<DecaySource>& sources, const std::string& buildDate, int filesRead,
                          int filesSkipped);

}  // namespace orvane::nuclides
