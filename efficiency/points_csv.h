#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "efficiency/data_point.h"

namespace orvane::efficiency {

struct PointsCsv {
  bool ok = false;
  std::vector<DataPoint> points;
  std::string message;  // names the file and the line that is wrong
};

// Points as comma-separated text, one a line: energy keV, efficiency %, relative error % and, optionally, the
// emission probability % and the label number (0 when absent). Empty lines and lines starting with "#" are skipped.
// Every field must be a number, the label number a whole one; at most 1025 points.
PointsCsv parsePointsCsv(std::string_view text, const std::string& fileName);
PointsCsv readPointsCsv(const std::filesystem::path& path);

// One point as a line of that form, with every digit needed to read it back exactly.
std::string pointsCsvLine(const DataPoint& point);

}  // namespace orvane::efficiency
