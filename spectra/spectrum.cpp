#include "spectra/spectrum.h"

#include <optional>

#include "common/rounding.h"

namespace orvane::spectra {

Spectrum resetSpectrum(std::int16_t mcaNumber) {
  Spectrum s;
  s.mcaNumber = mcaNumber;
  return s;
}

std::optional<std::int32_t> secondsToTicks(double seconds) {
  if (!(seconds >= 0.0)) return std::nullopt;  // negative or not a number
  return roundHalfEvenToInt32(seconds * 50.0);
}

std::string monthName(int month) {
  static const char* const kNames[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                       "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  if (month < 1 || month > 12) return {};
  return kNames[month - 1];
}

char centuryMark(int year) {
  if (year >= 100) return year >= 2000 ? '1' : ' ';
  return year < 70 ? '1' : ' ';
}

std::string fitText(const std::string& text, std::size_t length) {
  std::string out = text.substr(0, length);
  out.resize(length, ' ');
  return out;
}

std::string recordComment(const std::string& text) {
  std::string out = text.substr(0, text.find('\0'));
  if (out.size() > 63) out.resize(63);
  return out;
}

}  // namespace orvane::spectra
