/*
 * Small helpers that the readers and the CHN writer share. They cover a fresh spectrum record,
 * seconds turned into 20 ms ticks, the month and century mark of the date field, blank-filled or
 * cut text, and the check and display text of an energy calibration.
 */
#include "spectra/spectrum.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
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
  // At 50 ticks a second, 620.5 s gives 31025 ticks.
  return roundHalfEvenToInt32(seconds * 50.0);
}

std::string monthName(int month) {
  static const char* const kNames[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                       "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  if (month < 1 || month > 12) return {};
  return kNames[month - 1];
}

char centuryMark(int year) {
  // Four-digit years are marked from 2000 on. Two-digit years below 70 count as 20xx, so 3 gives
  // '1' and 85 gives a blank.
  if (year >= 100) return year >= 2000 ? '1' : ' ';
  return year < 70 ? '1' : ' ';
}

std::string fitText(const std::string& text, std::size_t length) {
  std::string out = text.substr(0, length);
  out.resize(length, ' ');
  return out;
}

std::string recordComment(const std::string& text) {
  // When there is no zero byte, find returns npos and substr keeps the whole text.
  std::string out = text.substr(0, text.find('\0'));
  if (out.size() > 63) out.resize(63);
  return out;
}

std::string calibrationProblem(const EnergyCalibration& c, int channels) {
  for (const double e : {c.e0, c.e1, c.e2}) {
    if (!std::isfinite(e)) return "holds a value that is not a number";
    if (std::fabs(e) > static_cast<double>(FLT_MAX)) return "holds a value beyond the float range of a CHN file";
  }
  // A bound of |E| over channels 0..channels-1.
  const double top = channels > 0 ? channels - 1.0 : 0.0;
  // The top channel gives the largest magnitude of every term, so this sum bounds |E| over all
  // channels. For example, 4 channels give top = 3, and then 9·|e2| + 3·|e1| + |e0| must stay at
  // or below 1e6.
  if (std::fabs(c.e0) + std::fabs(c.e1) * top + std::fabs(c.e2) * top * top > 1.0e6) {
    return "gives energies beyond 1e6 keV";
  }
  return {};
}

std::string calibrationText(const EnergyCalibration& c) {
  char text[128];
  std::snprintf(text, sizeof text, "E0 = %g, E1 = %g, E2 = %g", c.e0, c.e1, c.e2);
  return text;
}

}  // namespace orvane::spectra
