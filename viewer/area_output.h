#pragma once

#include <string>
#include <vector>

#include "common/civil_date.h"
#include "common/text_file.h"
#include "viewer/energy_calibration.h"
#include "viewer/loaded_spectrum.h"
#include "viewer/viewer_settings.h"

namespace orvane::viewer {

// Width of a list line and of the rulers of a .pkm file.
inline constexpr std::size_t kAreaLineWidth = 94;

// One line of the area output list and the set it was built from.
struct AreaListLine {
  int setIndex = 0;
  std::string text;  // 94 characters
};

// The area output list: the sets 0 .. count - 1 with a peak centre (PK low + PK high) / 2 above 0, ordered by
// centre (equal centres in set order), each recomputed on the spectrum with the checks of the area window and its
// results stored back into the set. A set that fails a check is listed with blank results. Columns, right-aligned
// and cut to their width from the left: No (4), ch (8), energy of the centre's whole channel rounded to 0.1 keV
// (8), NET (12), error (10), cps (12), error (10), and the six channels (5 each).
std::vector<AreaListLine> buildAreaList(ViewerSettings& settings, const LoadedSpectrum& spectrum,
                                        const EnergyCalibration& calibration);

// The list line of one set at position `number` (from 1) with its centre.
std::string areaListLine(int number, const AreaDataSet& set, const EnergyCalibration& calibration);

// "  No    ch    energy     NET       error       cps       error      bkg(L)    peak      bkg(H)".
std::string areaListHeading();

// The .pkm file: the spectrum's file name, comment, MCA and segment numbers, date, live time, a ruler of "=", the
// heading, a ruler of "-", the given lines and a closing ruler of "=".
std::vector<std::string> pkmFileLines(const LoadedSpectrum& spectrum, const std::vector<std::string>& lines);

// save as directory (blanks trimmed, one trailing "/" removed; the current folder when empty) + "/" + the spectrum
// file's name without folder and extension + ".pkm".
std::string pkmPath(const std::string& saveAsDir, const std::string& spectrumPath);
// The spectrum file's name without folder and extension.
std::string spectrumBaseName(const std::string& spectrumPath);

// Writes the .pkm file whole or not at all; the status names the file and the reason when it cannot be written.
FileStatus savePkmFile(const std::string& path, const LoadedSpectrum& spectrum, const std::vector<std::string>& lines);

// The printed list: "Lumeck   Taddix cal", three print zones on, "Printout Date: " and the date and time; an empty
// line; the .pkm file's lines.
std::vector<std::string> areaPrintLines(const LoadedSpectrum& spectrum, const std::vector<std::string>& lines,
                                        const CivilDateTime& now);

}  // namespace orvane::viewer
