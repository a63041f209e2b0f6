// The two Oxford text formats: keyword lines, values from fixed columns, one count line per channel.
#include <cstdio>

#include "spectra/reader_support.h"
#include "spectra/readers.h"
#include "spectra/spectrum_types.h"

namespace orvane::spectra {
namespace {

using detail::columns;
using detail::failure;
using detail::fromColumn;
using detail::numberAt;
using detail::quoted;
using detail::TextDump;

// The line that holds `keyword`, searching from the start of the file.
bool findKeyword(const TextDump& dump, const char* keyword, const std::string& path, std::size_t& line,
                 ReadResult& fail) {
  const auto at = dump.find(keyword);
  if (!at) {
    fail = failure(path, "no line contains " + quoted(keyword));
    return false;
  }
  line = *at;
  return true;
}

// A number from a column of a keyword's line.
bool numberOnKeywordLine(const TextDump& dump, const char* keyword, int column, const std::string& path, double& value,
                         ReadResult& fail) {
  std::size_t line = 0;
  if (!findKeyword(dump, keyword, path, line, fail)) return false;
  const auto number = numberAt(dump.lines()[line], column);
  if (!number) {
    fail = failure(path, "line " + std::to_string(line + 1) + " (" + quoted(keyword) + ") has no number at column " +
                             std::to_string(column));
    return false;
  }
  value = *number;
  return true;
}

bool channelCount(double value, const std::string& path, std::vector<std::int32_t>& counts, ReadResult& fail) {
  const auto n = detail::countFrom(value);
  if (!n || *n < 1 || *n > kAnalyserMaxChannels) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    fail = failure(path, std::string("declares ") + text + " channels; 1 to " + std::to_string(kAnalyserMaxChannels) +
                             " can be read");
    return false;
  }
  counts.assign(static_cast<std::size_t>(*n), 0);
  return true;
}

bool times(double live, double real, const std::string& path, Spectrum& s, ReadResult& fail) {
  if (!detail::ticksFrom(live, s.liveTicks)) {
    fail = failure(path, "the live time is negative or too large");
    return false;
  }
  if (!detail::ticksFrom(real, s.realTicks)) {
    fail = failure(path, "the real time is negative or too large");
    return false;
  }
  return true;
}

// One count per line from `first` on, each the number at `column`.
bool countLines(const TextDump& dump, std::size_t first, int column, const std::string& path,
                std::vector<std::int32_t>& counts, ReadResult& fail) {
  const auto& lines = dump.lines();
  const std::size_t n = counts.size();
  if (first > lines.size() || lines.size() - first < n) {
    const std::size_t present = first < lines.size() ? lines.size() - first : 0;
    fail =
        failure(path, "the file ends after " + std::to_string(present) + " of " + std::to_string(n) + " channel lines");
    return false;
  }
  for (std::size_t k = 0; k < n; ++k) {
    const std::string& line = lines[first + k];
    const auto number = numberAt(line, column);
    const auto count = number ? detail::countFrom(*number) : std::nullopt;
    if (!count) {
      fail = failure(path, "line " + std::to_string(first + k + 1) + " (channel " + std::to_string(k) +
                               ") has no count at column " + std::to_string(column));
      return false;
    }
    counts[k] = *count;
  }
  return true;
}

// The century mark from the two century digits of a four-digit year: "1" for 20xx, blank for 19xx.
char centuryFromDigits(const std::string& line, int column) {
  const double century = numberAt(columns(line, column, 2), 1).value_or(0.0);
  return century - 19.0 == 1.0 ? '1' : ' ';
}

// The time field's third character (the tens of the minutes) as a digit when the file left it blank.
void zeroMinuteTens(std::string& time) {
  if (time.size() >= 3 && time[2] == ' ') time[2] = '0';
}

// Whether `word` stands in the line with no letter joined to it on either side ("9:30 pm", "9:30pm", but not
// "Sample" or "camp").
bool hasWord(const std::string& line, std::string_view word) {
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  for (std::size_t at = line.find(word); at != std::string::npos; at = line.find(word, at + 1)) {
    const bool before = at > 0 && letter(line[at - 1]);
    const bool after = at + word.size() < line.size() && letter(line[at + word.size()]);
    if (!before && !after) return true;
  }
  return false;
}

// A line whose number at column 19 is below 10 is shifted right by one blank, so that a one-digit value lines up.
std::string alignedAt19(const std::string& line) {
  const double value = numberAt(line, 19).value_or(0.0);
  return value < 10.0 ? " " + line : line;
}

}  // namespace

ReadResult parseWinOxford(std::string_view bytes, const std::string& path) {
  const TextDump dump(bytes);
  ReadResult fail;
  Spectrum s = resetSpectrum(static_cast<std::int16_t>(findSpectrumType(kTypeWinOxford)->mcaNumber));

  double channels = 0, live = 0, real = 0;
  if (!numberOnKeywordLine(dump, "Conversion Gain:", 27, path, channels, fail)) return fail;
  if (!channelCount(channels, path, s.counts, fail)) return fail;
  if (!numberOnKeywordLine(dump, "Elapsed Live Time:", 20, path, live, fail)) return fail;
  if (!numberOnKeywordLine(dump, "Elapsed Real Time:", 20, path, real, fail)) return fail;
  if (!times(live, real, path, s, fail)) return fail;

  std::size_t at = 0;
  if (!findKeyword(dump, "ID:", path, at, fail)) return fail;
  s.comment = recordComment(fromColumn(dump.lines()[at], 4));

  if (!findKeyword(dump, "Acquisition Date:", path, at, fail)) return fail;
  const std::string line = alignedAt19(dump.lines()[at]);
  s.date = columns(line, 20, 2) + columns(line, 23, 3) + columns(line, 29, 2) + centuryFromDigits(line, 27);
  s.time = columns(line, 32, 2) + columns(line, 35, 2) + "00";
  zeroMinuteTens(s.time);

  double a = 0, b = 0, c = 0;
  if (!numberOnKeywordLine(dump, "A =", 54, path, a, fail)) return fail;
  if (!numberOnKeywordLine(dump, "B =", 54, path, b, fail)) return fail;
  if (!numberOnKeywordLine(dump, "C =", 54, path, c, fail)) return fail;
  s.calibration = {c, b, a};

  if (!countLines(dump, 15, 8, path, s.counts, fail)) return fail;
  if (const std::string problem = calibrationProblem(s.calibration, s.channels()); !problem.empty()) {
    return failure(path, "the energy calibration in the file (" + calibrationText(s.calibration) + ") " + problem);
  }

  ReadResult r;
  r.ok = true;
  r.spectrum = std::move(s);
  return r;
}

ReadResult parseDosOxford(std::string_view bytes, const std::string& path) {
  const TextDump dump(bytes);
  ReadResult fail;
  ReadResult r;
  Spectrum s = resetSpectrum(static_cast<std::int16_t>(findSpectrumType(kTypeDosOxford)->mcaNumber));

  double channels = 0, live = 0, real = 0;
  if (!numberOnKeywordLine(dump, "Conversion Gain:", 42, path, channels, fail)) return fail;
  if (!channelCount(channels, path, s.counts, fail)) return fail;
  if (!numberOnKeywordLine(dump, "Elt:", 37, path, live, fail)) return fail;
  if (!numberOnKeywordLine(dump, "Real Time:", 65, path, real, fail)) return fail;
  if (!times(live, real, path, s, fail)) return fail;

  std::size_t at = 0;
  if (!findKeyword(dump, "ID:", path, at, fail)) return fail;
  s.comment = recordComment(fromColumn(dump.lines()[at], 3));

  // The date line: the first that says "No Acq Date" or carries "am" or "pm" as a word of its own (letters
  // inside a word, as in a comment "Sample", do not count).
  std::optional<std::size_t> dateLine;
  for (std::size_t i = 0; i < dump.lines().size() && !dateLine; ++i) {
    const std::string& l = dump.lines()[i];
    if (l.find("No Acq Date") != std::string::npos || hasWord(l, "am") || hasWord(l, "pm")) dateLine = i;
  }
  if (!dateLine) return failure(path, "no date line (one with \"am\", \"pm\" or \"No Acq Date\")");
  const std::string& raw = dump.lines()[*dateLine];
  if (raw.find("No Acq Date") == std::string::npos) {
    const std::string line = alignedAt19(raw);
    s.date = columns(line, 6, 2) + columns(line, 2, 3) + columns(line, 11, 2) + centuryFromDigits(line, 9);
    // The clock may be written with am/pm: 12 am is hour 0, 1 pm to 11 pm are 13 to 23; an hour above 12 is taken
    // as written (a 24-hour clock).
    std::string hours = columns(line, 18, 2);
    const auto hour = numberAt(hours, 1);
    if (hour && *hour >= 0 && *hour <= 23 && *hour == static_cast<int>(*hour)) {
      int h = static_cast<int>(*hour);
      if (hasWord(line, "pm") && h < 12) h += 12;
      if (!hasWord(line, "pm") && hasWord(line, "am") && h == 12) h = 0;
      char text[8];
      std::snprintf(text, sizeof text, "%02d", h);
      hours = text;
    } else {
      r.notes.push_back(path + ": the hour " + quoted(hours) + " of the date line is no hour; kept as written");
    }
    s.time = hours + columns(line, 21, 2) + columns(line, 24, 2);
    zeroMinuteTens(s.time);
  }

  const auto header = dump.find("Chn    Counts");
  if (!header) return failure(path, "no line contains \"Chn    Counts\"");
  if (!countLines(dump, *header + 1, 7, path, s.counts, fail)) return fail;

  r.ok = true;
  r.spectrum = std::move(s);
  return r;
}

}  // namespace orvane::spectra
