/*
 * Test helpers: a temporary folder that removes itself, the shared decay data folder, a full
 * database built from it once per test process, and small builders for nuclide records, line
 * records and fixed-width ENDF-6 text. fullDatabase keeps its result in function statics behind
 * call_once, so every caller gets the same path, or the same empty result. It rebuilds only when
 * the file is missing or not newer than the running executable. endfNumber and endfInteger each
 * make one field, and endfLine joins up to six fields with the MF/MT tail.
 */
#include "nuclides/tests/test_database.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "nuclides/database_build.h"

namespace orvane::nuclides::testing {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvane-nuclides-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in the string's own buffer, so afterwards pattern holds
  // the created path; a test cannot run without its folder, hence the abort.
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing; a failed removal leaves the folder
  // behind without notice.
  std::filesystem::remove_all(path_, ec);
}

std::optional<std::filesystem::path> decayDataFolder() {
  const std::filesystem::path folder = std::filesystem::path(ORVANE_SHARED_DIR) / "nucdata" / "ENDF-B-VIII.1_decay";
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return std::nullopt;
  return folder;
}

std::optional<std::filesystem::path> fullDatabase() {
  static std::once_flag once;
  static std::optional<std::filesystem::path> built;
  // If the lambda returns early, call_once still counts as done, so built stays empty for the rest
  // of the process and there is no retry.
  std::call_once(once, [] {
    const auto source = decayDataFolder();
    if (!source) return;
    const std::filesystem::path folder = std::filesystem::path(ORVANE_BINARY_DIR) / "test-data";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = folder / "isodex-full.mdb";
    // If this time cannot be read, ec is set, current becomes false and the database is rebuilt.
    const auto program = std::filesystem::last_write_time("/proc/self/exe", ec);
    const bool current =
        !ec && std::filesystem::exists(file) && std::filesystem::last_write_time(file, ec) > program && !ec;
    if (!current) {
      const BuildReport report = buildDatabase(*source, file);
      if (!report.ok()) {
        std::fprintf(stderr, "building the full nuclide database failed: %s\n", report.error.c_str());
        return;
      }
    }
    built = file;
  });
  return built;
}

NuclideRecord nuclide(int id, const std::string& element, int z, int a, int isomer, double halfLifeSeconds,
                      const std::string& modes, double strongestProbability, double strongestEnergy) {
  NuclideRecord n;
  n.id = id;
  n.element = element;
  n.z = z;
  n.a = a;
  n.isomer = isomer;
  // For example, element "Eu", a 152 and isomer 1 give "Eu-152m1"; isomer 0 gives "Eu-152".
  n.name = element + "-" + std::to_string(a) + (isomer > 0 ? "m" + std::to_string(isomer) : "");
  n.halfLifeSeconds = halfLifeSeconds;
  // std::to_string writes six decimals, so 3.0 becomes "3.000000 s".
  n.halfLifeText = std::to_string(halfLifeSeconds) + " s";
  n.decayModes = modes;
  n.strongestProbability = strongestProbability;
  n.strongestEnergy = strongestEnergy;
  n.updateDate = "2005-11-01";
  return n;
}

LineRecord line(int nuclideId, int number, double energy, double probability, const std::string& rad,
                const std::string& raddef, const std::string& mode) {
  LineRecord l;
  l.nuclideId = nuclideId;
  l.number = number;
  l.energyKeV = energy;
  l.probability = probability;
  l.rad = rad;
  l.raddef = raddef;
  l.mode = mode;
  return l;
}

std::string endfNumber(double value) {
  if (value == 0.0) return " 0.000000+0";
  char buffer[32];
  // Example: 0.0015 prints "1.500000e-03"; the exponent -3 gives "1.500000-3", which is padded to
  // " 1.500000-3". A negative value such as -1234.5 gives "-1.234500+3", which already fills 11
  // columns.
  std::snprintf(buffer, sizeof buffer, "%.6e", value);  // d.dddddde+XX
  std::string text(buffer);
  const std::size_t e = text.find('e');
  const int exponent = std::atoi(text.c_str() + e + 1);
  std::string out = text.substr(0, e) + (exponent < 0 ? "-" : "+") + std::to_string(std::abs(exponent));
  while (out.size() < 11) out.insert(0, " ");
  return out.substr(out.size() - 11);
}

std::string endfInteger(long value) {
  char buffer[32];
  // The value is right-aligned in 11 columns; for example, 42 becomes nine spaces followed by
  // "42".
  std::snprintf(buffer, sizeof buffer, "%11ld", value);
  return buffer;
}

std::string endfLine(const std::vector<std::string>& fields, int mf, int mt) {
  std::string line;
  // Missing fields become 11 blanks, and fields past the sixth are dropped. Field widths are not
  // checked.
  for (std::size_t i = 0; i < 6; ++i) line += i < fields.size() ? fields[i] : std::string(11, ' ');
  char tail[32];
  // The tail is 4+2+3 columns, so mf 8 and mt 457 give "9999 8457". With six 11-wide fields the
  // line has 75 characters before the newline.
  std::snprintf(tail, sizeof tail, "%4d%2d%3d", 9999, mf, mt);
  return line + tail + "\n";
}

}  // namespace orvane::nuclides::testing
