/*
 * Builds the spectrum's CSV export as text lines and writes them out: csvLines does all the
 * formatting, and saveCsvFile hands those lines to writeTextFile unchanged.
 */
#include "viewer/csv_export.h"

#include <cstdio>

#include "spectra/spectrum.h"

namespace orvane::viewer {

std::vector<std::string> csvLines(const LoadedSpectrum& s) {
  std::vector<std::string> lines;
  lines.reserve(s.counts.size() + 4);
  const std::string date = spectra::fitText(s.date, 8), time = spectra::fitText(s.time, 6);
  lines.push_back("FILE NAME : " + s.path);
  lines.push_back("Comment   : " + s.comment.substr(0, std::min<std::size_t>(s.comment.size(), 63)));
  // The date cut keeps the seven DDMMMYY characters and leaves out the century mark; the time is
  // split into pairs, so "142305" becomes "14:23:05".
  lines.push_back("Date      : " + date.substr(0, 7) + " - " + time.substr(0, 2) + ":" + time.substr(2, 2) + ":" +
                  time.substr(4, 2));
  lines.push_back("Meas. Time: " + std::to_string(s.liveSeconds) + " sec");
  char line[40];
  for (std::size_t i = 0; i < s.counts.size(); ++i) {
    std::snprintf(line, sizeof line, "%6zu,%7d", i, static_cast<int>(s.counts[i]));
    lines.emplace_back(line);
  }
  return lines;
}

FileStatus saveCsvFile(const std::string& path, const LoadedSpectrum& spectrum) {
  return writeTextFile(path, csvLines(spectrum));
}

}  // namespace orvane::viewer
