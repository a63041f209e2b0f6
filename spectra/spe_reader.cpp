// IAEA/ORTEC ASCII SPE: "$KEYWORD:" lines, each followed by its values.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "common/number_parse.h"
#include "spectra/reader_support.h"
#include "spectra/readers.h"
#include "spectra/spectrum_types.h"

namespace orvane::spectra {
namespace {

using detail::failure;
using detail::quoted;

// Strips only spaces and tabs, so any other trailing character keeps a line from matching a
// keyword exactly.
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Splits on any whitespace, because stream extraction skips blanks, tabs and line ends alike.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// A line counts as a keyword when its first non-blank character is '$'. This ends a section's
// value lines.
bool isKeyword(const std::string& line) {
  const std::string t = trimmed(line);
  return !t.empty() && t[0] == '$';
}

// The index of the line after the keyword line, if the keyword is present.
std::optional<std::size_t> section(const std::vector<std::string>& lines, const char* keyword) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Only a line equal to the keyword after trimming matches, and the first match wins. The
    // returned index may equal lines.size(), so each caller checks it before use.
    if (trimmed(lines[i]) == keyword) return i + 1;
  }
  return std::nullopt;
}

std::string twoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// "mm/dd/yyyy hh:mm:ss" with an optional fraction of seconds, "AM"/"PM" or a zone letter after it. A two-digit
// year is taken as 19xx from 70 on. Returns false for a date that is absent or not valid ("00/00/2000 NA").
bool parseMeasurementDate(const std::string& line, std::string& date, std::string& time) {
  int month = 0, day = 0, year = 0, hour = 0, minute = 0;
  double second = 0;
  char tail[16] = {0};
  const int got =
      std::sscanf(line.c_str(), " %d/%d/%d %d:%d:%lf %15s", &month, &day, &year, &hour, &minute, &second, tail);
  // Month, day and year are required. With only a date, the time becomes 00:00:00, and when the
  // time is cut short, any hour or minute already read is zeroed too.
  if (got < 3) return false;
  if (got < 6) hour = minute = 0, second = 0;
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 0) return false;
  std::string suffix = tail;
  for (char& c : suffix) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // 12 PM stays 12 and 12 AM becomes 0. For example, "01/02/2003 12:15:00 AM" gives hour 0. A zone
  // letter lands in tail but changes nothing.
  if (suffix == "PM" && hour >= 1 && hour < 12) hour += 12;
  if (suffix == "AM" && hour == 12) hour = 0;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second >= 60) return false;
  // Two-digit years pivot at 70. For example, 69 gives 2069, 70 gives 1970 and 5 gives 2005.
  const int fullYear = year < 100 ? (year < 70 ? 2000 + year : 1900 + year) : year;
  date = twoDigits(day) + monthName(month) + twoDigits(fullYear % 100) + centuryMark(fullYear);
  // The fraction of a second is dropped by the cast, so 59.7 gives 59.
  time = twoDigits(hour) + twoDigits(minute) + twoDigits(static_cast<int>(second));
  return true;
}

}  // namespace

// Sections are looked up by keyword, not in file order. A missing or bad channel range, missing
// counts, missing times or a rejected calibration fail the read. A missing comment adds nothing,
// and a bad date or absent calibration only adds a note.
ReadResult parseSpe(std::string_view bytes, const std::string& path) {
  const detail::TextDump dump(bytes);
  const auto& lines = dump.lines();
  ReadResult r;
  Spectrum s = resetSpectrum(static_cast<std::int16_t>(findSpectrumType(kTypeSpe)->mcaNumber));

  // Counts: "$DATA:", a line with the first and last channel, then the counts (one or more per line).
  const auto data = section(lines, "$DATA:");
  if (!data) return failure(path, "no \"$DATA:\" line");
  if (*data >= lines.size()) return failure(path, "the file ends after \"$DATA:\"");
  const auto range = words(lines[*data]);
  const auto first = range.size() == 2 ? numberField(range[0]) : std::nullopt;
  const auto last = range.size() == 2 ? numberField(range[1]) : std::nullopt;
  // The range must be exactly two whole numbers with 0 ≤ first ≤ last. For example, "0 4095" gives
  // 4096 channels.
  if (!first || !last || *first < 0 || *last < *first || std::floor(*first) != *first || std::floor(*last) != *last) {
    return failure(
        path, "line " + std::to_string(*data + 1) + " after \"$DATA:\" is no channel range: " + quoted(lines[*data]));
  }
  if (*last + 1 > kSpeMaxChannels) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", *last + 1);
    return failure(path, std::string(text) + " channels; at most " + std::to_string(kSpeMaxChannels) + " can be read");
  }
  const auto firstChannel = static_cast<std::size_t>(*first);
  // The record always starts at channel 0, so channels below first stay at 0. For example, the
  // range "2 5" makes six channels and expects four counts.
  s.counts.assign(static_cast<std::size_t>(*last) + 1, 0);
  std::size_t channel = firstChannel;
  std::size_t i = *data + 1;
  // Reading stops at the next keyword line, at the end of the file, or after a line that fills the
  // last channel. Lines after that are never looked at.
  for (; i < lines.size() && channel < s.counts.size() && !isKeyword(lines[i]); ++i) {
    for (const auto& w : words(lines[i])) {
      const auto v = numberField(w);
      const auto count = v ? detail::countFrom(*v) : std::nullopt;
      if (!count) return failure(path, "line " + std::to_string(i + 1) + ": " + quoted(w) + " is no count");
      // A line that goes past the last channel fails instead of dropping the extra counts.
      if (channel >= s.counts.size()) {
        return failure(path, "line " + std::to_string(i + 1) + " holds more counts than the channel range");
      }
      s.counts[channel++] = *count;
    }
  }
  if (channel < s.counts.size()) {
    // Both numbers in the message count from the first channel, not from 0.
    return failure(path, "only " + std::to_string(channel - firstChannel) + " of " +
                             std::to_string(s.counts.size() - firstChannel) + " counts after \"$DATA:\"");
  }

  // Live and real time.
  const auto times = section(lines, "$MEAS_TIM:");
  if (!times) return failure(path, "no \"$MEAS_TIM:\" line (live and real time)");
  // A keyword on the last line leaves no words, so the failure below reports the missing times.
  const auto t = *times < lines.size() ? words(lines[*times]) : std::vector<std::string>();
  const auto live = t.size() >= 2 ? numberField(t[0]) : std::nullopt;
  const auto real = t.size() >= 2 ? numberField(t[1]) : std::nullopt;
  if (!live || !real) return failure(path, "the line after \"$MEAS_TIM:\" does not hold a live and a real time");
  if (!detail::ticksFrom(*live, s.liveTicks)) return failure(path, "the live time is negative or too large");
  if (!detail::ticksFrom(*real, s.realTicks)) return failure(path, "the real time is negative or too large");

  // A comment is taken only when the line after $SPEC_ID: is not itself a keyword, which marks an
  // empty section.
  if (const auto id = section(lines, "$SPEC_ID:"); id && *id < lines.size() && !isKeyword(lines[*id])) {
    s.comment = recordComment(trimmed(lines[*id]));
  }

  const auto when = section(lines, "$DATE_MEA:");
  // parseMeasurementDate writes date and time only when it succeeds. On failure they keep the
  // values resetSpectrum gave them, and the read goes on with a note.
  if (!when || *when >= lines.size() || !parseMeasurementDate(lines[*when], s.date, s.time)) {
    r.notes.push_back(path + ": no valid measurement date" +
                      (when && *when < lines.size() ? " (" + quoted(trimmed(lines[*when])) + ")" : std::string()) +
                      "; the date and time are left blank");
  }

  // Energy calibration: "$MCA_CAL:", the number of coefficients, then E0 E1 E2 (a unit may follow). Older files
  // have only "$ENER_FIT:" with offset and slope.
  std::vector<double> coefficients;
  bool calibrationSeen = false;
  // $MCA_CAL: counts only when both the count line and the coefficient line exist. Otherwise
  // $ENER_FIT: is tried.
  if (const auto cal = section(lines, "$MCA_CAL:"); cal && *cal + 1 < lines.size()) {
    calibrationSeen = true;
    const auto n = numberField(trimmed(lines[*cal]));
    const auto w = words(lines[*cal + 1]);
    // From 1 to 3 coefficients are taken in the order E0 E1 E2. One unreadable value clears them
    // all.
    if (n && *n >= 1 && *n <= 3 && w.size() >= static_cast<std::size_t>(*n)) {
      for (std::size_t k = 0; k < static_cast<std::size_t>(*n); ++k) {
        const auto v = numberField(w[k]);
        if (!v) {
          coefficients.clear();
          break;
        }
        coefficients.push_back(*v);
      }
    }
  } else if (const auto fit = section(lines, "$ENER_FIT:"); fit && *fit < lines.size()) {
    calibrationSeen = true;
    const auto w = words(lines[*fit]);
    for (std::size_t k = 0; k < w.size() && k < 2; ++k) {
      const auto v = numberField(w[k]);
      if (!v) {
        coefficients.clear();
        break;
      }
      coefficients.push_back(*v);
    }
  }
  // Missing terms become zero. For example, $ENER_FIT: "0.5 0.25" gives {0.5, 0.25, 0}.
  coefficients.resize(3, 0.0);
  // An offset alone does not count. Only a nonzero slope or quadratic term makes the calibration
  // worth storing and checking.
  const bool usable = coefficients[1] != 0.0 || coefficients[2] != 0.0;
  if (usable) {
    s.calibration = {coefficients[0], coefficients[1], coefficients[2]};
    if (const std::string problem = calibrationProblem(s.calibration, s.channels()); !problem.empty()) {
      return failure(path, "the energy calibration in the file (" + calibrationText(s.calibration) + ") " + problem);
    }
  } else {
    // A missing or zero calibration is not an error. The note tells whether the keyword was absent
    // or unreadable.
    r.notes.push_back(
        path +
        (calibrationSeen ? ": the energy calibration is zero or unreadable" : ": the file has no energy calibration") +
        "; E = channel is used");
  }

  r.ok = true;
  r.spectrum = std::move(s);
  return r;
}

}  // namespace orvane::spectra
