#pragma once

#include <string>
#include <string_view>

#include "common/text_file.h"
#include "spectra/spectrum.h"

namespace orvane::spectra {

// Which trailer the viewer's CHN reader took, chosen by the two start-seconds bytes and the file length.
enum class ChnTrailer {
  None = 1,      // comment from the 64 bytes after the counts, no calibration in the file
  FlavourB = 2,  // comment from the 64 bytes after the counts, float64 calibration
  FlavourA = 3,  // float32 calibration at trailer offsets 4, 8, 12 and the sample description as comment
};

// Reads a CHN file as the viewer does. The time field is the 4-character start time and 2 characters chosen by
// the start-seconds bytes. Refuses a file type other than -1, a channel count outside 1 to 17001 and a file too
// short for its counts or for the trailer it announces. `trailer` receives the trailer taken.
ReadResult parseChn(std::string_view bytes, const std::string& path, ChnTrailer* trailer = nullptr);

// The CHN file bytes of a spectrum (trailer flavour A): the 32-byte header, the counts and a 512-byte trailer with
// E0, E1, E2 as float32 at trailer offsets 4, 8, 12 and the comment at 321 with its length at 320; all other
// trailer bytes 0.
struct ChnBytes {
  bool ok = false;
  std::string bytes;
  std::string message;
};
ChnBytes encodeChn(const Spectrum& spectrum);

// Writes the spectrum as a CHN file, whole or not at all.
FileStatus writeChnFile(const std::string& path, const Spectrum& spectrum);

}  // namespace orvane::spectra
