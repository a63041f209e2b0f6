#include "tools/fitcheck/peak_lines.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace orvane::fitcheck {
namespace {

constexpr int kFields = 13;

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f';
}

// Splits at blanks; false when the line does not hold exactly `kFields` words.
bool splitFields(std::string_view line, std::array<std::string_view, kFields>& fields) {
  int count = 0;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isBlank(line[i])) ++i;
    if (i >= line.size()) break;
    const size_t start = i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    if (count == kFields) return false;
    fields[static_cast<size_t>(count++)] = line.substr(start, i - start);
  }
  return count == kFields;
}

bool toDouble(std::string_view word, double& value) {
  // from_chars does not take a leading '+', which printf never writes for these fields anyway.
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, value);
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

bool toInt(std::string_view word, int& value) {
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, value);
  return ec == std::errc() && ptr == end;
}

bool toRate(std::string_view word, double& value) {
  if (word == "---") {
    value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  return toDouble(word, value);
}

struct Pass {
  std::vector<PeakLine> lines;
};

}  // namespace

std::optional<PeakLine> parsePeakLine(std::string_view line) {
  std::array<std::string_view, kFields> f;
  if (!splitFields(line, f)) return std::nullopt;
  PeakLine p;
  const bool ok = toInt(f[0], p.number) && toDouble(f[1], p.channel) && toDouble(f[2], p.channelError) &&
                  toDouble(f[3], p.energy) && toDouble(f[4], p.area) && toDouble(f[5], p.areaError) &&
                  toRate(f[6], p.rate) && toRate(f[7], p.rateError) && toDouble(f[8], p.relativeError) &&
                  toDouble(f[9], p.fwhm) && toInt(f[10], p.first) && toInt(f[11], p.last) && toInt(f[12], p.iterations);
  if (!ok) return std::nullopt;
  return p;
}

ReportSummary summarizeReport(std::string_view text) {
  ReportSummary summary;
  ReportDiagnostics& d = summary.diagnostics;
  // Regions in report order, each holding the lines of its latest pass.
  std::vector<std::vector<PeakLine>> regions;
  // Numbers only grow from one region to the next, so a pass that starts at or below the highest number printed
  // so far repeats the region in work.
  int regionTop = std::numeric_limits<int>::min();
  bool inPass = false;  // the previous line was a peak line

  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;

    const auto peak = parsePeakLine(line);
    if (!peak) {
      inPass = false;
      if (line.find("New peak at") != std::string_view::npos) ++d.newPeakLines;
      if (line.find("data point deficient") != std::string_view::npos) ++d.deficient;
      if (line.find("can not be fitted") != std::string_view::npos) ++d.tooManyPasses;
      if (line.find("Fit miss") != std::string_view::npos) {
        if (line.find("raw data") != std::string_view::npos) {
          ++d.rawDumps;
        } else if (line.find("Try") != std::string_view::npos) {
          ++d.tailFallbacks;
        } else {
          ++d.fitMisses;
        }
      }
      continue;
    }
    ++summary.allPeakLines;
    const PeakLine& p = *peak;
    const bool continuesPass = inPass && !regions.empty() && !regions.back().empty() &&
                               regions.back().back().first == p.first && regions.back().back().last == p.last &&
                               p.number > regions.back().back().number;
    if (!continuesPass) {
      if (!regions.empty() && p.number <= regionTop) {
        regions.back().clear();  // a refit pass of the same region: its lines replace the earlier pass
      } else {
        regions.emplace_back();
      }
    }
    regions.back().push_back(p);
    regionTop = std::max(regionTop, p.number);
    inPass = true;
  }
  for (const auto& r : regions) summary.peaks.insert(summary.peaks.end(), r.begin(), r.end());
  return summary;
}

}  // namespace orvane::fitcheck
