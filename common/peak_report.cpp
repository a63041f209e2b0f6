#include "common/peak_report.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "common/number_parse.h"
#include "common/text_file.h"

namespace orvane {
namespace {

constexpr int kFields = 13;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f'; }

// Splits at blanks; false when the line does not hold exactly `kFields` words.
bool splitFields(std::string_view line, std::array<std::string_view, kFields>& fields) {
  int count = 0;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isBlank(line[i])) ++i;
    if (i >= line.size()) break;
    const std::size_t start = i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    if (count == kFields) return false;
    fields[static_cast<std::size_t>(count++)] = line.substr(start, i - start);
  }
  return count == kFields;
}

bool toDouble(std::string_view word, double& value) {
  // from_chars takes no leading '+', which printf never writes for these fields anyway.
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, value);
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

bool toInt(std::string_view word, int& value) {
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, value);
  return ec == std::errc() && ptr == end;
}

bool toRate(std::string_view word, std::optional<double>& value) {
  if (word == "---") {
    value.reset();
    return true;
  }
  double v = 0.0;
  if (!toDouble(word, v)) return false;
  value = v;
  return true;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string_view trimRight(std::string_view s) {
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The text after `label` in `line` (when the label is there), up to `stop` when that follows.
std::optional<std::string_view> after(std::string_view line, std::string_view label, std::string_view stop = {}) {
  const auto at = line.find(label);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = line.substr(at + label.size());
  if (!stop.empty()) {
    const auto end = rest.find(stop);
    if (end != std::string_view::npos) rest = rest.substr(0, end);
  }
  return rest;
}

std::optional<int> wholeNumber(std::string_view text) {
  const auto v = numberField(text);
  if (!v || *v != std::floor(*v) || std::fabs(*v) > 2147483647.0) return std::nullopt;
  return static_cast<int>(*v);
}

// Header lines are recognised by the label that starts them; the fields in their second half are looked up on the
// same line only, so a comment that happens to hold a label's text changes nothing.
void readHeaderLine(std::string_view line, ReportHeader& h) {
  if (!h.fileName && startsWith(line, "FILE NAME : ")) {
    h.fileName = std::string(trimRight(line.substr(12)));
  } else if (!h.comment && startsWith(line, "Comment   : ")) {
    h.comment = std::string(trimRight(line.substr(12)));
  } else if (!h.mcaNumber && startsWith(line, "MCA No.   : ")) {
    if (auto v = after(line, "MCA No.   : ", "Segment No:")) h.mcaNumber = wholeNumber(*v);
    if (auto v = after(line, "Segment No: ")) h.segmentNumber = wholeNumber(*v);
  } else if (!h.dateText && startsWith(line, "Option    : ")) {
    if (auto v = after(line, "Date      : ")) {
      h.dateText = std::string(trimRight(*v));
      const DateParse d = parseReportDate(*v);
      h.start = d.value;
      h.dateProblem = d.message;
    }
  } else if (!h.liveTime && startsWith(line, "Anal.Range: ")) {
    if (auto v = after(line, "Anal.Range: ", " to ")) h.firstChannel = wholeNumber(*v);
    if (auto v = after(line, " to ", " ch")) h.lastChannel = wholeNumber(*v);
    if (auto v = after(line, "Meas. Time: ", " sec")) {
      const auto t = numberField(*v);
      if (t && std::isfinite(*t)) h.liveTime = *t;
    }
  } else if (!h.deadTimePercent && startsWith(line, "Calib.Low : ")) {
    if (auto v = after(line, "Dead Time : ", " %")) {
      const auto t = numberField(*v);
      if (t && std::isfinite(*t)) h.deadTimePercent = *t;
    }
  }
}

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

const PeakLine* PeakReport::peak(int number) const {
  for (const auto& p : peaks) {
    if (p.number == number) return &p;
  }
  return nullptr;
}

int PeakReport::highestPeakNumber() const {
  int top = 0;
  for (const auto& p : peaks) top = std::max(top, p.number);
  return top;
}

PeakReport parsePeakReport(std::string_view text) {
  PeakReport report;
  ReportDiagnostics& d = report.diagnostics;
  // Regions in report order, each holding the lines of its latest pass.
  std::vector<std::vector<PeakLine>> regions;
  // Numbers only grow from one region to the next, so a pass that starts at or below the highest number printed
  // so far repeats the region in work.
  int regionTop = std::numeric_limits<int>::min();
  bool inPass = false;  // the previous line was a peak line

  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = end + 1;

    const auto peak = parsePeakLine(line);
    if (!peak) {
      inPass = false;
      readHeaderLine(line, report.header);
      if (startsWith(line, "  No  PEAK(ch)")) report.hasPeakTable = true;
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
    ++report.allPeakLines;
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
  for (const auto& r : regions) report.peaks.insert(report.peaks.end(), r.begin(), r.end());
  return report;
}

PeakReportFile readPeakReport(const std::filesystem::path& path) {
  PeakReportFile out;
  const FileBytes bytes = readWholeFile(path);
  if (!bytes.ok) {
    out.message = bytes.message;
    return out;
  }
  out.report = parsePeakReport(bytes.bytes);
  const ReportHeader& h = out.report.header;
  if (!h.fileName && !h.dateText && out.report.allPeakLines == 0) {
    out.message = path.string() + ": is no peak report (no report header and no peak line)";
    return out;
  }
  out.ok = true;
  return out;
}

}  // namespace orvane
