#pragma once

#include <string>
#include <vector>

#include "common/text_file.h"
#include "viewer/loaded_spectrum.h"

namespace orvane::viewer {

// The spectrum's CSV export: four header lines ("FILE NAME : ", "Comment   : " cut to 63 characters,
// "Date      : DDMMMYY - HH:MM:SS", "Meas. Time: " whole live seconds " sec"), then one line per channel: the channel
// right-aligned in 6 characters, ",", the count right-aligned in 7. A count wider than 7 characters is written whole.
std::vector<std::string> csvLines(const LoadedSpectrum& spectrum);

// Writes the export as a CR LF text file, whole or not at all.
FileStatus saveCsvFile(const std::string& path, const LoadedSpectrum& spectrum);

}  // namespace orvane::viewer
