#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "spectra/spectrum.h"
#include "spectra/spectrum_types.h"
#include "viewer/energy_calibration.h"

namespace orvane::viewer {

// Channels shown before any spectrum is loaded (all counts 0).
inline constexpr int kEmptySpectrumChannels = 16384;

// The spectrum the viewer shows, with times in whole seconds.
struct LoadedSpectrum {
  bool loaded = false;  // false until the first spectrum is read
  std::string path;
  std::string comment;
  std::int16_t mcaNumber = 0;
  std::int16_t segmentNumber = 0;
  std::string date = std::string(8, ' ');  // DDMMMYY and the century mark
  std::string time = std::string(6, ' ');  // HHMMSS
  std::int32_t liveSeconds = 0;            // round(ticks / 50), halves to even
  std::int32_t realSeconds = 0;
  std::int32_t liveTicks = 0;  // as read, for the plot's live time and for count rates
  std::vector<std::int32_t> counts = std::vector<std::int32_t>(kEmptySpectrumChannels, 0);
  std::optional<Coefficients> fileCalibration;  // empty: the file brought none

  int channels() const { return static_cast<int>(counts.size()); }
  // The live time in seconds as the tick count gives it (not rounded).
  double exactLiveSeconds() const { return liveTicks / 50.0; }
};

// Entries of the open dialog's filter: the data file types of the type list, then "All File" (never read), which
// stays last when types are appended to the list.
int openFilterEntries();
inline constexpr int kAllFilesFilterIndex = spectra::kLastSpectrumType + 1;
// "ORTEC, SEIKO (chn)|*.chn|Win Oxford (asc)|*.asc|...|All File|*.*".
std::string openFilter();

// The read-failure message box text.
inline constexpr const char* kFileDoesNotRead = "File does not read.\r\nDifferent format ?!   Check file type !!";

// Outcome of reading a spectrum file for the viewer: the new record, or why it could not be read (the file named).
struct SpectrumLoad {
  bool ok = false;
  LoadedSpectrum spectrum;
  std::string message;
  std::vector<std::string> notes;
};

// Reads a file with the reader of a filter index (a data file type). The file name must contain the extension of the
// entry
// (".chn", ".asc", ".dat", ".txt", ".spe"; letter case ignored); "All File" never reads. The record is new: nothing
// of the spectrum shown before is touched, so a failed read leaves it as it was.
SpectrumLoad loadSpectrumFile(int filterIndex, const std::string& path);

// The record of a spectrum as a reader filled it (path kept, times converted, calibration taken).
LoadedSpectrum fromReaderRecord(const spectra::Spectrum& spectrum, const std::string& path);

// The date text DDMMMYY + century mark as yyyy/mm/dd. The year is 1900 + the number the century mark and the two
// year digits form ("105" gives 2005, " 98" and "098" give 1998), plus 100 when that is below 1960. A text that is
// no real date stays "dd/MMM/yyyy"; an all-blank date gives an empty text.
std::string formatDate(const std::string& date);

// "JAN" .. "DEC"; empty for any other number.
std::string num2month(int month);

// The six lines of the data information window.
std::vector<std::string> dataInformationLines(const LoadedSpectrum& spectrum);

// A whole number as text with a leading blank when it is not negative (" 5000", "-3").
std::string signedNumberText(long long value);

}  // namespace orvane::viewer
