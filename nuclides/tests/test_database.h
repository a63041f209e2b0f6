#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "nuclides/library.h"

namespace orvane::nuclides::testing {

// A fresh empty folder for one test, removed when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The shared decay sublibrary, or empty when it is not there.
std::optional<std::filesystem::path> decayDataFolder();

// The full database built from the shared decay data, made once in the build tree and reused while it is newer than
// the test program (which carries the builder); empty when the data is absent.
std::optional<std::filesystem::path> fullDatabase();

// Builders of small libraries for query tests.
NuclideRecord nuclide(int id, const std::string& element, int z, int a, int isomer, double halfLifeSeconds,
                      const std::string& modes, double strongestProbability, double strongestEnergy);
LineRecord line(int nuclideId, int number, double energy, double probability, const std::string& rad,
                const std::string& raddef = "", const std::string& mode = "");

// ENDF-6 text builders: one 80-column record line of six fields for MF 8, MT 457 (or the given MF/MT).
std::string endfNumber(double value);
std::string endfInteger(long value);
std::string endfLine(const std::vector<std::string>& fields, int mf = 8, int mt = 457);

}  // namespace orvane::nuclides::testing
