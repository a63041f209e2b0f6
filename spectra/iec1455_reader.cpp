// IEC 1455 text spectra (.iec): lines ("records") that start with "A004" followed by 64 characters.
//
//   record 1       system and subsystem identification, ADC number, segment number, digital offset
//   record 2       live time, real time (seconds), number of channels
//   record 3       acquisition start "xx/xx/yy hh:mm:ss", optionally the sample collection time in the same form
//   record 4       energy calibration E0 E1 E2 E3 (keV)
//   record 5       FWHM calibration
//   records 6-9    sample description
//   record 10      spare
//   records 11-58  energy/channel, energy/resolution and energy/efficiency pairs, user-defined records
//   records 59-    the counts: the number of the line's first channel, then five counts
//
// Writers differ in field widths (a live time of 12 or 14 characters, coefficients that touch each other), so the
// records are read as numbers one after another, not by column. Writers also differ in the date order: day/month
// in some files, month/day in others.
#include <cstdio>
#include <string>

#include "common/civil_date.h"
#include "spectra/reader_support.h"
#include "spectra/readers.h"
#include "spectra/spectrum_types.h"

namespace orvane::spectra {
namespace {

using detail::failure;
using detail::numbersIn;
using detail::quoted;

constexpr std::string_view kPrefix = "A004";
constexpr std::size_t kHeaderRecords = 58;
constexpr std::size_t kCountsPerRecord = 5;

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

std::string recordName(std::size_t index) {
  return "record " + std::to_string(index + 1);
}

// One "a/b/yy hh:mm:ss" of record 3.
struct DateWords {
  int a = 0, b = 0, year = 0, hour = 0, minute = 0, second = 0;
};

std::vector<DateWords> datesIn(const std::string& text, bool& readable) {
  std::vector<DateWords> out;
  readable = true;
  std::size_t at = 0;
  while (true) {
    at = text.find_first_not_of(' ', at);
    if (at == std::string::npos) break;
    DateWords d;
    int used = 0;
    if (std::sscanf(text.c_str() + at, "%d/%d/%d %d:%d:%d%n", &d.a, &d.b, &d.year, &d.hour, &d.minute, &d.second,
                    &used) != 6) {
      readable = false;
      break;
    }
    out.push_back(d);
    at += static_cast<std::size_t>(used);
  }
  return out;
}

// The start of record 3. The order of day and month is taken from any date on the record that shows it (a first
// field above 12 is a day, a second field above 12 is a day); when none does, day/month/year is taken and a note
// says so.
bool readStart(const std::string& record, const std::string& path, Spectrum& s, std::vector<std::string>& notes) {
  bool readable = false;
  const auto dates = datesIn(record, readable);
  const std::string shown = quoted(trimmed(record));
  if (!readable || dates.empty()) {
    notes.push_back(path + ": record 3 holds no start date and time " + shown + "; the date and time are left blank");
    return false;
  }
  bool dayFirst = false, monthFirst = false;
  for (const auto& d : dates) {
    dayFirst = dayFirst || d.a > 12;
    monthFirst = monthFirst || d.b > 12;
  }
  if (dayFirst && monthFirst) {
    notes.push_back(path + ": the dates of record 3 " + shown +
                    " mix day/month and month/day; the date and time are left blank");
    return false;
  }
  const DateWords& d = dates.front();
  CivilDateTime t;
  t.day = monthFirst ? d.b : d.a;
  t.month = monthFirst ? d.a : d.b;
  t.year = d.year < 100 ? fullYearFromTwoDigits(d.year) : d.year;
  t.hour = d.hour;
  t.minute = d.minute;
  t.second = d.second;
  if (d.year < 0 || !isValidDateTime(t)) {
    notes.push_back(path + ": the start date of record 3 " + shown +
                    " is no valid date; the date and time are left blank");
    return false;
  }
  if (!dayFirst && !monthFirst && d.a != d.b) {
    notes.push_back(path + ": the start date of record 3 " + shown +
                    " could be day/month or month/day; it is read as day/month/year");
  }
  detail::setStart(s, t);
  return true;
}

}  // namespace

ReadResult parseIec1455(std::string_view bytes, const std::string& path) {
  const detail::TextDump dump(bytes);
  std::vector<std::string> records = dump.lines();
  // An end-of-file mark or blank lines after the last record are no records.
  while (!records.empty() && trimmed(records.back()).find_first_not_of('\x1a') == std::string::npos) {
    records.pop_back();
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].compare(0, kPrefix.size(), kPrefix) != 0) {
      return failure(
          path, "line " + std::to_string(i + 1) + " does not start with \"A004\": " + quoted(records[i].substr(0, 40)));
    }
    records[i] = records[i].substr(kPrefix.size());
  }
  if (records.size() <= kHeaderRecords) {
    return failure(path, std::to_string(records.size()) + " records; an IEC 1455 file has " +
                             std::to_string(kHeaderRecords) + " header records and then the counts");
  }

  ReadResult r;
  Spectrum s = resetSpectrum(static_cast<std::int16_t>(findSpectrumType(kTypeIec1455)->mcaNumber));

  // Record 2: live time, real time, channels.
  const auto times = numbersIn(records[1]);
  if (!times || times->size() != 3) {
    return failure(path, "record 2 does not hold a live time, a real time and a number of channels: " +
                             quoted(trimmed(records[1])));
  }
  const double channels = (*times)[2];
  if (channels < 1 || channels > kSpeMaxChannels || channels != static_cast<int>(channels)) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", channels);
    return failure(path, std::string("record 2 declares ") + text +
                             " channels; the number of channels must be a whole number from 1 to " +
                             std::to_string(kSpeMaxChannels));
  }
  if (!detail::ticksFrom((*times)[0], s.liveTicks)) return failure(path, "the live time is negative or too large");
  if (!detail::ticksFrom((*times)[1], s.realTicks)) return failure(path, "the real time is negative or too large");

  readStart(records[2], path, s, r.notes);

  // Record 4: E0 E1 E2 E3; the CHN file keeps three coefficients.
  const auto coefficients = numbersIn(records[3]);
  if (!coefficients || coefficients->size() > 4) {
    return failure(path,
                   "record 4 does not hold up to four energy calibration coefficients: " + quoted(trimmed(records[3])));
  }
  std::vector<double> e = *coefficients;
  e.resize(4, 0.0);
  if (e[1] == 0.0 && e[2] == 0.0) {
    r.notes.push_back(path + ": record 4 holds no energy calibration; E = channel is used");
  } else {
    s.calibration = {e[0], e[1], e[2]};
    if (e[3] != 0.0) {
      char text[64];
      std::snprintf(text, sizeof text, "%g", e[3]);
      r.notes.push_back(path + ": the cubic energy calibration term " + text +
                        " of record 4 is left out (three coefficients are kept)");
    }
  }

  // Records 6 to 9: the sample description.
  std::string comment;
  for (std::size_t i = 5; i <= 8; ++i) {
    const std::string line = trimmed(records[i]);
    if (line.empty()) continue;
    if (!comment.empty()) comment += ' ';
    comment += line;
  }
  s.comment = recordComment(comment);

  // Records 59 on: first channel of the line, then five counts. The last record is filled up with counts past the
  // last channel; those are not kept.
  const auto n = static_cast<std::size_t>(channels);
  s.counts.reserve(n);
  std::size_t i = kHeaderRecords;
  for (; i < records.size() && s.counts.size() < n; ++i) {
    const auto numbers = numbersIn(records[i]);
    if (!numbers || numbers->empty() || numbers->size() > 1 + kCountsPerRecord) {
      return failure(path, recordName(i) + " is no line of counts: " + quoted(trimmed(records[i])));
    }
    if ((*numbers)[0] != static_cast<double>(s.counts.size())) {
      char text[64];
      std::snprintf(text, sizeof text, "%g", (*numbers)[0]);
      return failure(path,
                     recordName(i) + " starts at channel " + text + ", expected " + std::to_string(s.counts.size()));
    }
    for (std::size_t k = 1; k < numbers->size() && s.counts.size() < n; ++k) {
      const auto count = detail::countFrom((*numbers)[k]);
      if (!count) return failure(path, recordName(i) + ": a count does not fit 32 bits");
      s.counts.push_back(*count);
    }
  }
  if (s.counts.size() < n) {
    return failure(path, "only " + std::to_string(s.counts.size()) + " of " + std::to_string(n) + " counts");
  }
  if (i < records.size()) {
    r.notes.push_back(path + ": " + std::to_string(records.size() - i) + " records after channel " +
                      std::to_string(n - 1) + " are not read");
  }

  if (const std::string problem = calibrationProblem(s.calibration, s.channels()); !problem.empty()) {
    return failure(path, "the energy calibration in the file (" + calibrationText(s.calibration) + ") " + problem);
  }
  r.ok = true;
  r.spectrum = std::move(s);
  return r;
}

}  // namespace orvane::spectra
