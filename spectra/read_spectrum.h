#pragma once

#include <string>
#include <string_view>

#include "spectra/spectrum.h"

namespace orvane::spectra {

// The message box text shown when a spectrum does not read; the detailed reason is shown beside it.
inline constexpr const char* kReadFailedMessage = "File does not read.\r\nDifferent format ?!   Check file type !!";

// Parses file bytes with the reader of a data file type (type 1 is CHN, read as the viewer reads it).
ReadResult parseSpectrum(int type, std::string_view bytes, const std::string& path);

// Reads a spectrum file of a data file type. When the file name does not contain the type's required part
// (".asc" for the Oxford types and so on, letter case ignored) no reader runs and the read fails.
ReadResult readSpectrumFile(int type, const std::string& path);

}  // namespace orvane::spectra
