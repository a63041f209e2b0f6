/*
 * Turns a spectrum file into the viewer's LoadedSpectrum record and formats that record for the
 * data information window. loadSpectrumFile checks the filter entry and the file name, then calls
 * the format reader. Only when the read succeeds does it build a fresh record through
 * fromReaderRecord, so a failure leaves the caller's shown spectrum alone. formatDate, num2month
 * and signedNumberText serve dataInformationLines. Times are converted from ticks to whole seconds
 * with half-to-even rounding.
 */
#include "viewer/loaded_spectrum.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "common/civil_date.h"
#include "common/rounding.h"
#include "spectra/read_spectrum.h"
#include "spectra/spectrum_types.h"

namespace orvane::viewer {
namespace {

namespace fs = std::filesystem;

bool containsIgnoringCase(std::string_view text, std::string_view part) {
  // Letters are folded to lower case one pair at a time; an empty part would match at once, but
  // loadSpectrumFile refuses an empty extension before it gets here.
  const auto it = std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
  return it != text.end();
}

// The extension a file name must contain for a filter entry; empty for an entry that never reads.
std::string requiredExtension(int filterIndex) {
  // The CHN entry is named directly. Every other entry takes its name part from the type list, and
  // an index with no type gives an empty text.
  if (filterIndex == spectra::kTypeChn) return ".chn";
  const spectra::SpectrumType* type = spectra::findSpectrumType(filterIndex);
  return type ? type->namePart : "";
}

std::int32_t ticksToSeconds(std::int32_t ticks) {
  // Example: 125 ticks give 2.5, which rounds to 2; 175 ticks give 3.5, which rounds to 4.
  return static_cast<std::int32_t>(roundHalfEven(ticks / 50.0));
}

// Blanks before the first digit are skipped. Any other character, or a blank after a digit, ends
// the run, so " 9" gives "9" and "1 2" gives "1".
std::string digits(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      out.push_back(c);
    } else if (c != ' ' || !out.empty()) {
      break;
    }
  }
  return out;
}

}  // namespace

int openFilterEntries() {
  // The one extra entry is "All File".
  return static_cast<int>(spectra::spectrumTypes().size()) + 1;
}

std::string openFilter() {
  return spectra::allTypesFilter();
}

LoadedSpectrum fromReaderRecord(const spectra::Spectrum& s, const std::string& path) {
  LoadedSpectrum out;
  out.loaded = true;
  out.path = path;
  out.comment = s.comment;
  out.mcaNumber = s.mcaNumber;
  out.segmentNumber = s.segmentNumber;
  out.date = spectra::fitText(s.date, 8);
  out.time = spectra::fitText(s.time, 6);
  out.liveTicks = s.liveTicks;
  out.liveSeconds = ticksToSeconds(s.liveTicks);
  out.realSeconds = ticksToSeconds(s.realTicks);
  out.counts = s.counts;
  if (s.hasFileCalibration) out.fileCalibration = Coefficients{s.calibration.e0, s.calibration.e1, s.calibration.e2};
  return out;
}

SpectrumLoad loadSpectrumFile(int filterIndex, const std::string& path) {
  SpectrumLoad load;
  const std::string extension = requiredExtension(filterIndex);
  const std::string name = fs::path(path).filename().string();
  // Both checks come before any file access, so a wrong entry or name never opens the file.
  if (extension.empty()) {
    load.message = path + ": the entry \"All File\" reads no format; choose the file type";
    return load;
  }
  if (!containsIgnoringCase(name, extension)) {
    load.message = path + ": the name does not contain \"" + extension + "\", as files of the chosen type must";
    return load;
  }
  spectra::ReadResult read = spectra::readSpectrumFile(filterIndex, path);
  // The reader's notes are kept even when the read fails.
  load.notes = std::move(read.notes);
  if (!read.ok) {
    load.message = std::move(read.message);
    return load;
  }
  load.spectrum = fromReaderRecord(read.spectrum, path);
  load.ok = true;
  return load;
}

std::string num2month(int month) {
  static const char* const kNames[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                       "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  return month >= 1 && month <= 12 ? kNames[month - 1] : "";
}

std::string formatDate(const std::string& date) {
  const std::string d = spectra::fitText(date, 8);
  if (d.find_first_not_of(' ') == std::string::npos) return {};
  // The century mark comes first, then the two year digits: a mark of "1" with "05" gives 105,
  // which becomes 2005.
  const std::string yearDigits = digits(std::string(1, d[7]) + d.substr(5, 2));
  int year = 1900 + (yearDigits.empty() ? 0 : std::stoi(yearDigits));
  // Example: a blank year field reads as 0, which gives 1900 and then 2000.
  if (year < 1960) year += 100;
  const std::string dayText = d.substr(0, 2);
  const auto month = monthFromName(d.substr(2, 3));
  const std::string day = digits(dayText);
  const bool wholeDay = !day.empty() && dayText.find_first_not_of(" 0123456789") == std::string::npos &&
                        dayText.find_last_not_of(' ') < 2 && std::string(dayText).find(day) != std::string::npos;
  if (month && wholeDay) {
    const CivilDateTime t{year, *month, std::stoi(day), 0, 0, 0};
    // A day the month cannot hold, such as 31 FEB, fails this test and falls back to the raw form,
    // e.g. "31/FEB/1998".
    if (isValidDateTime(t)) {
      char text[16];
      std::snprintf(text, sizeof text, "%04d/%02d/%02d", t.year, t.month, t.day);
      return text;
    }
  }
  return dayText + "/" + d.substr(2, 3) + "/" + std::to_string(year);
}

std::string signedNumberText(long long value) {
  // to_string already puts a minus sign before negatives; the blank gives other values the same
  // width.
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

std::vector<std::string> dataInformationLines(const LoadedSpectrum& s) {
  return {"File Name: " + s.path,
          "Date     : " + formatDate(s.date) + "-" + s.time,
          "Comment  : " + s.comment,
          "Live Time: " + signedNumberText(s.liveSeconds) + "sec",
          "Mca No   : " + signedNumberText(s.mcaNumber),
          "Seg No   : " + signedNumberText(s.segmentNumber)};
}

}  // namespace orvane::viewer
