/*
 * Builds the nuclide database from a folder of ENDF-6 decay files: buildDatabase reads and parses
 * each *.endf file in name order, assembles the decays into one library, records where the data
 * came from and writes it out. A file that cannot be read or parsed becomes a warning and is
 * skipped. A missing folder, a folder with no decay files, a library without radioactive nuclides
 * or a write failure ends the build with an error. The report carries counts, warnings, file size
 * and elapsed time.
 */
#include "nuclides/database_build.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>

#include "common/version.h"
#include "nuclides/database_writer.h"

namespace orvane::nuclides {
namespace {

// A decay file of the sublibrary is well under a megabyte; a file far beyond that is not one.
constexpr std::uintmax_t kMaxFileBytes = 64u * 1024u * 1024u;

// The size is checked before reading, so an oversized file is skipped without allocating for it;
// text is the caller's buffer, reused across files.
bool readWholeFile(const std::filesystem::path& file, std::string& text, std::string& error) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  if (size > kMaxFileBytes) {
    error = "the file is too large (" + std::to_string(size) + " bytes) for a decay file";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open the file";
    return false;
  }
  text.assign(static_cast<std::size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(size));
  if (in.gcount() != static_cast<std::streamsize>(size)) {
    error = "cannot read the whole file";
    return false;
  }
  return true;
}

// Empty keys are ignored; a tie keeps the earlier key in map order because only a strictly larger
// count replaces it, so {"A": 2, "B": 2} gives "A". With no non-empty key the result is "".
std::string mostFrequent(const std::map<std::string, int>& counts) {
  std::string best;
  int bestCount = 0;
  for (const auto& [text, count] : counts) {
    if (!text.empty() && count > bestCount) {
      best = text;
      bestCount = count;
    }
  }
  return best;
}

std::string utcNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &utc);
  return buffer;
}

}  // namespace

// filesRead and filesSkipped are added to, not reset; error is set only for folder-level failures.
std::vector<DecaySource> readDecayFolder(const std::filesystem::path& sourceDir, std::vector<std::string>& warnings,
                                         int& filesRead, int& filesSkipped, std::string& error) {
  std::vector<DecaySource> sources;
  std::error_code ec;
  if (!std::filesystem::is_directory(sourceDir, ec)) {
    error = "the decay data folder " + sourceDir.string() + " does not exist";
    return sources;
  }
  std::vector<std::filesystem::path> files;
  // Any listing error, including one from is_regular_file, stops the loop and is reported below.
  for (std::filesystem::directory_iterator it(sourceDir, ec), end; !ec && it != end; it.increment(ec)) {
    // The extension test is case-sensitive, so "x.ENDF" is not taken.
    if (it->path().extension() == ".endf" && it->is_regular_file(ec)) files.push_back(it->path());
  }
  if (ec) {
    error = "cannot list " + sourceDir.string() + ": " + ec.message();
    return sources;
  }
  if (files.empty()) {
    error = "no ENDF-6 decay files (*.endf) in " + sourceDir.string();
    return sources;
  }
  // Sorting makes the read order, and so the build, independent of the order in which the
  // directory is listed.
  std::sort(files.begin(), files.end());
  sources.reserve(files.size());
  std::string text;
  for (const auto& file : files) {
    ++filesRead;
    std::string why;
    if (!readWholeFile(file, text, why)) {
      ++filesSkipped;
      warnings.push_back(file.filename().string() + ": " + why + "; file skipped");
      continue;
    }
    EndfReadResult parsed = parseEndfDecay(text);
    if (!parsed.ok()) {
      ++filesSkipped;
      warnings.push_back(file.filename().string() + ": " + parsed.error + "; file skipped");
      continue;
    }
    sources.push_back({file.filename().string(), std::move(parsed.decay)});
  }
  return sources;
}

BuildInfo describeSources(const std::vector<DecaySource>& sources, const std::string& buildDate, int filesRead,
                          int filesSkipped) {
  std::map<std::string, int> libraries;
  std::map<std::string, int> dates;
  for (const auto& s : sources) {
    ++libraries[s.decay.library];
    ++dates[s.decay.distributionDate];
  }
  BuildInfo info;
  const std::string library = mostFrequent(libraries);
  // The most common library name across files is used, for example the name given by two files out
  // of three; if no file names a library, a generic label is used.
  info.sourceLibrary = library.empty() ? "ENDF-6 decay files" : library + " decay sublibrary";
  info.sourceDate = mostFrequent(dates);
  info.buildDate = buildDate;
  info.builder = std::string("orvane ") + kSuiteVersion;
  info.sourceFiles = filesRead;
  info.skippedFiles = filesSkipped;
  return info;
}

BuildReport buildDatabase(const std::filesystem::path& sourceDir, const std::filesystem::path& outFile) {
  BuildReport report;
  const auto start = std::chrono::steady_clock::now();

  std::vector<DecaySource> sources =
      readDecayFolder(sourceDir, report.warnings, report.filesRead, report.filesSkipped, report.error);
  if (!report.ok()) return report;

  NuclideLibrary library = assembleLibrary(sources, report.warnings, report.stats);
  if (library.nuclides.empty()) {
    report.error = "no radioactive nuclide in the decay files of " + sourceDir.string() + "; nothing written";
    return report;
  }
  library.info = describeSources(sources, utcNow(), report.filesRead, report.filesSkipped);
  // The parsed decays are no longer needed once the library and its info exist; clearing them
  // frees memory before writing.
  sources.clear();

  report.error = writeLibrary(library, outFile);
  if (!report.ok()) return report;
  report.nuclides = static_cast<int>(library.nuclides.size());
  report.lines = static_cast<int>(library.lines.size());
  std::error_code ec;
  // A size that cannot be read only sets ec and is not reported as an error.
  report.fileBytes = std::filesystem::file_size(outFile, ec);
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return report;
}

}  // namespace orvane::nuclides
