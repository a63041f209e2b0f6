#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane::spectra {

// Channel limits. The analyser formats of the front end fill an array of 8801 channels; IAEA/ORTEC SPE spectra
// reach 16384 channels, the largest the analysis engine takes, and so the most the CHN writer writes (every
// converted file can be analysed); the viewer's CHN reader holds 17001.
inline constexpr int kAnalyserMaxChannels = 8801;
inline constexpr int kEngineMaxChannels = 16384;
inline constexpr int kSpeMaxChannels = kEngineMaxChannels;
inline constexpr int kViewerMaxChannels = 17001;

// Energy calibration E(ch) = e0 + e1*ch + e2*ch^2 in keV (stored as 32-bit floats in a CHN file).
struct EnergyCalibration {
  double e0 = 0.0;
  double e1 = 1.0;
  double e2 = 0.0;
};

// One analyser spectrum as the readers fill it: the CHN header fields, the channel counts and the trailer fields.
struct Spectrum {
  std::int16_t fileType = -1;
  std::int16_t mcaNumber = 0;
  std::int16_t segmentNumber = 1;
  std::int32_t realTicks = 0;  // real time in 20 ms ticks
  std::int32_t liveTicks = 0;  // live time in 20 ms ticks
  // Start date: day (2), month (3 letters), year (2), century mark ("1" from 2000 on, blank before); 8 characters.
  std::string date = std::string(8, ' ');
  // Start time: hours, minutes, seconds, 2 characters each. In a CHN file it stands from offset 24 (so the seconds
  // also fill the channel-offset field at 28) and its seconds are repeated at offset 6.
  std::string time = std::string(6, ' ');
  std::string comment;               // at most 63 characters
  std::vector<std::int32_t> counts;  // channel 0 first; the number of channels is counts.size()
  EnergyCalibration calibration;
  // False when a CHN file brought no energy calibration (the viewer then uses its own).
  bool hasFileCalibration = true;

  int channels() const { return static_cast<int>(counts.size()); }
};

// Outcome of reading a spectrum file. On failure `message` names the file and what is wrong with it; `notes`
// tell about values that were read but could not be used (the spectrum is still good).
struct ReadResult {
  bool ok = false;
  Spectrum spectrum;
  std::string message;
  std::vector<std::string> notes;
};

// The record as every reader starts it: file type -1, the reader's MCA number, segment 1, no channels, E0 = 0,
// E1 = 1, E2 = 0, blank date and time, no comment.
Spectrum resetSpectrum(std::int16_t mcaNumber);

// Seconds to 20 ms ticks, halves to even; empty for a negative, non-finite or too large time.
std::optional<std::int32_t> secondsToTicks(double seconds);

// "JAN" .. "DEC" for 1 .. 12, empty for any other number.
std::string monthName(int month);

// The century mark of the date field for a year (four digits, or two digits taken as 19xx from 70 on and 20xx below).
char centuryMark(int year);

// Text cut to at most `length` characters and filled with blanks to exactly that length.
std::string fitText(const std::string& text, std::size_t length);

// The comment as the record keeps it: at most 63 characters, cut at a zero byte.
std::string recordComment(const std::string& text);

// Why an energy calibration read from a file cannot be used for a spectrum of `channels` channels, or an empty text:
// every coefficient must be a finite number that the float fields of a CHN file hold, and the energies of the
// channels must stay within 1e6 keV. Readers refuse a file whose calibration fails this, rather than carry a
// number that no report can show into the analysis.
std::string calibrationProblem(const EnergyCalibration& calibration, int channels);

// "E0 = -1.25, E1 = 0.5, E2 = 1.5e-07", for messages.
std::string calibrationText(const EnergyCalibration& calibration);

}  // namespace orvane::spectra
