/*
 * Splits a report into lines and sorts each line holding "Fit miss" by the first phrase found
 * after that point. The checks run in a fixed order, so a line that matches several phrases counts
 * once, under the earliest.
 */
#include "tools/fitcheck/fit_lines.h"

#include <cstdio>
#include <string>

namespace orvane::fitcheck {

FitLines countFitLines(std::string_view text) {
  FitLines f;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    const std::size_t at = line.find("Fit miss");
    if (at == std::string_view::npos) continue;
    const std::string_view rest = line.substr(at);
    if (rest.starts_with("Fit miss <")) {
      ++f.rawDumps;
      const std::string copy(rest);
      FitLines::Region r;
      // The view is copied because sscanf needs a terminated string. A dump whose channels do not
      // parse still counts, but adds no region.
      if (std::sscanf(copy.c_str(), "Fit miss <%d-%dch>", &r.first, &r.last) == 2) f.dumpRegions.push_back(r);
    } else if (rest.find("tail miss") != std::string_view::npos) {
      ++f.tailMiss;
    } else if (rest.find("Try again simple Gaussian") != std::string_view::npos) {
      ++f.tailPositionMiss;
    } else if (rest.find("by simple Gaussian") != std::string_view::npos) {
      ++f.simpleMiss;
    } else if (rest.find("FWHM too wide") != std::string_view::npos) {
      ++f.tooWide;
    } else {
      ++f.otherMiss;
    }
  }
  return f;
}

}  // namespace orvane::fitcheck
