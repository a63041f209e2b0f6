/*
 * Reads a peak report's text into a PeakReport. Each line is first tried as a thirteen-field peak
 * line; any other line goes to the open raw-data dump, the header reader and the diagnostic
 * counters. Peak lines group into passes, and a pass whose numbers do not rise above every earlier
 * number replaces the last region's lines. Fit messages wait in a pending list until a region
 * claims them. readPeakReport adds file reading to this and refuses text with neither a header nor
 * a peak line.
 */
#include "common/peak_report.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "common/number_parse.h"
#include "common/text_file.h"

namespace orvane {
namespace {

// splitFields fills exactly this many slots, and parsePeakLine reads them by index 0 to 12.
constexpr int kFields = 13;

// Carriage returns and form feeds also separate words here, so a line handed to parsePeakLine with
// its CR still splits the same way.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f';
}

// Splits at blanks; false when the line does not hold exactly `kFields` words.
bool splitFields(std::string_view line, std::array<std::string_view, kFields>& fields) {
  int count = 0;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isBlank(line[i])) ++i;
    if (i >= line.size()) break;
    const std::size_t start = i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    // A fourteenth word fails at once, before it could be written past the array.
    if (count == kFields) return false;
    fields[static_cast<std::size_t>(count++)] = line.substr(start, i - start);
  }
  return count == kFields;
}

bool toDouble(std::string_view word, double& value) {
  // from_chars takes no leading '+', which printf never writes for these fields anyway.
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, value);
  // The whole word must be used, so "12.5x" fails; from_chars also reads "inf" and "nan", which
  // the finiteness test turns away.
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

bool toInt(std::string_view word, int& value) {
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, value);
  // An int parse stops at a decimal point, so "3.0" leaves text behind and is refused.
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

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

std::string_view trimRight(std::string_view s) {
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The text after `label` in `line` (when the label is there), up to `stop` when that follows.
std::optional<std::string_view> after(std::string_view line, std::string_view label, std::string_view stop = {}) {
  // The label may stand anywhere on the line, and the stop is searched only after it: "Anal.Range:
  // 1 to 8191 ch" with " to " and " ch" gives "8191".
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
  // numberField allows blanks around the number and an exponent, so " 12 " reads as 12 and "1E3"
  // as 1000. "1.5", or a value beyond the int range, gives nothing.
  if (!v || *v != std::floor(*v) || std::fabs(*v) > 2147483647.0) return std::nullopt;
  return static_cast<int>(*v);
}

std::optional<double> finiteNumber(std::string_view text) {
  const auto v = numberField(text);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

// "%4dch=%7.2fkeV, FWHM=%5.2f(ch)" or "%4dch=EngAuto     FWHM=%5.2fch".
std::optional<ReportCalibrationPoint> calibrationPoint(std::string_view text) {
  const auto ch = text.find("ch=");
  const auto fwhm = text.find("FWHM=");
  // Example: "  50ch=  59.54keV, FWHM= 1.20(ch)" gives channel 50, energy 59.54 and FWHM 1.20.
  if (ch == std::string_view::npos || fwhm == std::string_view::npos || fwhm < ch) return std::nullopt;
  ReportCalibrationPoint p;
  const auto channel = wholeNumber(text.substr(0, ch));
  std::string_view width = text.substr(fwhm + 5);
  // The width ends at the first '(' or 'c', which covers both "(ch)" and "ch"; when neither is
  // there it runs to the end.
  width = width.substr(0, width.find_first_of("(c"));
  const auto w = finiteNumber(width);
  if (!channel || !w) return std::nullopt;
  p.channel = *channel;
  p.fwhm = *w;
  std::string_view energy = text.substr(ch + 3, fwhm - ch - 3);
  if (energy.find("EngAuto") == std::string_view::npos) {
    const auto kev = energy.find("keV");
    if (kev == std::string_view::npos) return std::nullopt;
    p.energy = finiteNumber(energy.substr(0, kev));
    if (!p.energy) return std::nullopt;
  }
  return p;
}

// Header lines are recognised by the label that starts them; the fields in their second half are looked up on the
// same line only, so a comment that happens to hold a label's text changes nothing.
void readHeaderLine(std::string_view line, ReportHeader& h) {
  // Each branch is guarded by one field of its line, so once that field has read, later lines with
  // the label are skipped. While the guard stays empty, a repeat line rewrites the line's other
  // fields: a second Anal.Range line replaces the channel limits if liveTime did not read.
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
      // dateText keeps the text as written, whatever parseReportDate makes of it; the value and
      // the message are stored beside it.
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
    if (auto v = after(line, "Calib.Low : ", "Dead Time")) h.calibrationLow = calibrationPoint(*v);
  } else if (!h.site && startsWith(line, "Calib.High: ")) {
    if (auto v = after(line, "Calib.High: ", "Site")) h.calibrationHigh = calibrationPoint(*v);
    if (auto v = after(line, "Site      : ")) h.site = wholeNumber(*v);
  } else if (!h.analysisDate && startsWith(line, "BKG Param : ")) {
    if (auto v = after(line, "BKG Param : ", "PK find sens")) h.backgroundParameter = finiteNumber(*v);
    if (auto v = after(line, "PK find sens : ", "Cal. date")) h.peakFindSensitivity = finiteNumber(*v);
    if (auto v = after(line, "Cal. date : ")) h.analysisDate = std::string(trimRight(*v));
  }
  // The options have their own guard, so they are read from an Option line whether or not the date
  // branch ran for it.
  if (!h.options && startsWith(line, "Option    : ")) {
    if (auto v = after(line, "Option    : ", "Date")) {
      std::array<int, 6> o{};
      int used = 0;
      const std::string text(*v);
      // %n records how many characters the six numbers used, without adding to sscanf's count.
      // Only spaces may follow: "0 1 0 0 1 0" reads, "0 1 0 0 1" gives 5, and "0 1 0 0 1 0 x"
      // fails the space test.
      if (std::sscanf(text.c_str(), "%d %d %d %d %d %d%n", &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &used) == 6 &&
          text.find_first_not_of(' ', static_cast<std::size_t>(used)) == std::string::npos) {
        h.options = o;
      }
    }
  }
}

// A message of the fit or the search about a region.
bool isFitMessage(std::string_view line) {
  for (std::string_view key :
       {"Fit miss", "New peak at", "data point deficient", "can not be fitted", "peak number > 29"}) {
    if (line.find(key) != std::string_view::npos) return true;
  }
  return false;
}

// A message after which the region's fit ends (the fallbacks to a simple Gaussian go on fitting).
bool endsTheRegion(std::string_view line) {
  return (line.find("Fit miss") != std::string_view::npos && line.find("Try") == std::string_view::npos) ||
         line.find("can not be fitted") != std::string_view::npos;
}

// "    Fit miss <%d-%dch> raw data": the region's limits.
std::optional<std::pair<int, int>> dumpHeader(std::string_view line) {
  const auto at = line.find("Fit miss <");
  // "    Fit miss <120-180ch> raw data" gives (120, 180); the 10 skipped characters are the length
  // of "Fit miss <".
  if (at == std::string_view::npos || line.find("raw data") == std::string_view::npos) return std::nullopt;
  int first = 0, last = 0;
  const std::string text(line.substr(at + 10));
  if (std::sscanf(text.c_str(), "%d-%dch>", &first, &last) != 2) return std::nullopt;
  return std::pair{first, last};
}

// "        peak ch %2d:%10.2f" of a dump: the position.
std::optional<double> dumpPeak(std::string_view line) {
  const auto at = line.find("peak ch");
  if (at == std::string_view::npos) return std::nullopt;
  const auto colon = line.find(':', at);
  if (colon == std::string_view::npos) return std::nullopt;
  return finiteNumber(line.substr(colon + 1));
}

// "       %4d ch" and up to ten "%7.0f" values of a dump row: the values, or nothing for another line.
std::optional<std::vector<double>> dumpRow(std::string_view line) {
  const auto ch = line.find(" ch");
  if (ch == std::string_view::npos || !wholeNumber(line.substr(0, ch))) return std::nullopt;
  std::vector<double> values;
  std::string_view rest = line.substr(ch + 3);
  while (true) {
    while (!rest.empty() && isBlank(rest.front())) rest.remove_prefix(1);
    if (rest.empty()) break;
    std::size_t end = 0;
    while (end < rest.size() && !isBlank(rest[end])) ++end;
    double v = 0.0;
    // Every word after " ch" must be a finite number, or the line is no row. A row with no values
    // still counts as one: "        120 ch      15      22" gives {15, 22}.
    if (!toDouble(rest.substr(0, end), v)) return std::nullopt;
    values.push_back(v);
    rest.remove_prefix(end);
  }
  return values;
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
  // An empty report, or one whose numbers are all 0 or less, gives 0.
  int top = 0;
  for (const auto& p : peaks) top = std::max(top, p.number);
  return top;
}

PeakReport parsePeakReport(std::string_view text) {
  PeakReport report;
  ReportDiagnostics& d = report.diagnostics;
  // Regions in report order, each holding the lines of its latest pass, and for each the index of its entry in
  // report.regions (which also holds the regions that were given up before printing a peak).
  std::vector<std::vector<PeakLine>> regions;
  std::vector<std::size_t> regionEntry;
  // Numbers only grow from one region to the next, so a pass that starts at or below the highest number printed
  // so far repeats the region in work.
  int regionTop = std::numeric_limits<int>::min();
  bool inPass = false;  // the previous line was a peak line

  // Fit messages wait for the region they are about: the one whose peak lines or dump come next, or, after a
  // "New peak at" line, the region being refitted.
  std::vector<std::string> pending;
  bool refitting = false;
  RawDataDump* dump = nullptr;  // the dump being read

  std::size_t start = 0;
  // A trailing '\r' is dropped from each line. A text ending in '\n' yields no empty last line,
  // because start then passes the end.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = end + 1;

    const auto peak = parsePeakLine(line);
    if (!peak) {
      // Any other line ends a pass, so the next peak line starts a new pass even if its limits are
      // the same and its number rises.
      inPass = false;
      // While a dump is open, its position lines and rows are taken first and skip the header
      // reader and the counters; the first line that is neither closes the dump.
      if (dump) {
        if (const auto position = dumpPeak(line)) {
          dump->peakPositions.push_back(*position);
          continue;
        }
        if (const auto row = dumpRow(line)) {
          dump->counts.insert(dump->counts.end(), row->begin(), row->end());
          continue;
        }
        dump = nullptr;
      }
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
      if (auto v = after(line, " CPU time  :", "msec"); v && startsWith(line, "==========")) {
        if (const auto ms = wholeNumber(*v)) report.cpuMilliseconds = *ms;
      }
      if (startsWith(line, "   Ver. ")) report.version = std::string(trimRight(line.substr(8)));

      // A dump header opens a region of its own, with no peaks. It gets no regionEntry slot, so
      // later passes never land on it.
      if (const auto limits = dumpHeader(line)) {
        ReportRegion region;
        region.first = limits->first;
        region.last = limits->second;
        region.messages = std::move(pending);
        pending.clear();
        region.rawData.push_back({limits->first, limits->second, {}, {}});
        report.regions.push_back(std::move(region));
        // The pointer points into report.regions, so it is valid only until that vector grows;
        // each peak line clears it.
        dump = &report.regions.back().rawData.back();
        refitting = false;
      } else if (isFitMessage(line)) {
        std::string message(trimRight(line));
        message.erase(0, message.find_first_not_of(' '));
        const bool newPeak = line.find("New peak at") != std::string_view::npos;
        // This runs only once some pass region exists. "New peak at" sets refitting, and a later
        // "Try" line still goes to that region. A plain "Fit miss" goes there too but ends the
        // refit, so the next message waits in pending.
        if ((refitting || newPeak) && !regionEntry.empty()) {
          report.regions[regionEntry.back()].messages.push_back(std::move(message));
          refitting = newPeak || (refitting && !endsTheRegion(line));
        } else {
          pending.push_back(std::move(message));
        }
      }
      continue;
    }
    ++report.allPeakLines;
    dump = nullptr;
    const PeakLine& p = *peak;
    const bool continuesPass = inPass && !regions.empty() && !regions.back().empty() &&
                               regions.back().back().first == p.first && regions.back().back().last == p.last &&
                               p.number > regions.back().back().number;
    if (!continuesPass) {
      if (!regions.empty() && p.number <= regionTop) {
        regions.back().clear();  // a refit pass of the same region: its lines replace the earlier pass
        ReportRegion& region = report.regions[regionEntry.back()];
        region.first = p.first;
        region.last = p.last;
      } else {
        regions.emplace_back();
        ReportRegion region;
        region.first = p.first;
        region.last = p.last;
        report.regions.push_back(std::move(region));
        regionEntry.push_back(report.regions.size() - 1);
        dump = nullptr;  // the vector may have moved
      }
      ReportRegion& region = report.regions[regionEntry.back()];
      region.messages.insert(region.messages.end(), pending.begin(), pending.end());
      pending.clear();
      refitting = false;
    }
    regions.back().push_back(p);
    regionTop = std::max(regionTop, p.number);
    inPass = true;
  }
  // Only each region's final pass reaches peaks and peakNumbers; regions opened by a dump keep
  // empty peakNumbers.
  for (std::size_t i = 0; i < regions.size(); ++i) {
    report.peaks.insert(report.peaks.end(), regions[i].begin(), regions[i].end());
    ReportRegion& region = report.regions[regionEntry[i]];
    region.peakNumbers.clear();
    for (const auto& p : regions[i]) region.peakNumbers.push_back(p.number);
  }
  report.unassignedMessages = std::move(pending);
  return report;
}

PeakReportFile readPeakReport(const std::filesystem::path& path) {
  PeakReportFile out;
  const FileBytes bytes = readWholeFile(path);
  if (!bytes.ok) {
    // On a read failure, the message from readWholeFile is passed on and the report stays empty.
    out.message = bytes.message;
    return out;
  }
  out.report = parsePeakReport(bytes.bytes);
  const ReportHeader& h = out.report.header;
  // A FILE NAME line, a Date field or one peak line is each enough for the text to count as a
  // report.
  if (!h.fileName && !h.dateText && out.report.allPeakLines == 0) {
    out.message = path.string() + ": is no peak report (no report header and no peak line)";
    return out;
  }
  out.ok = true;
  return out;
}

}  // namespace orvane
