/*
 * Reads and writes efficiency points as comma-separated text. parsePointsCsv walks the lines,
 * splits each at every comma, converts the fields and builds a DataPoint. The first bad line ends
 * parsing with a message naming the file and the line, and ok stays false. readPointsCsv loads the
 * file's bytes and hands them to the parser, and pointsCsvLine writes a point with all five
 * fields.
 */
#include "efficiency/points_csv.h"

#include <cmath>
#include <cstdio>

#include "common/number_parse.h"
#include "common/rounding.h"
#include "common/text_file.h"

namespace orvane::efficiency {

PointsCsv parsePointsCsv(std::string_view text, const std::string& fileName) {
  PointsCsv out;
  const std::vector<std::string> lines = splitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::size_t first = line.find_first_not_of(" \t");
    // Blank lines and lines whose first non-blank character is '#' are skipped, indented comments
    // included.
    if (first == std::string::npos || line[first] == '#') continue;
    // Lines are numbered from 1 and skipped lines still count, so the message matches an editor's
    // line number.
    const std::string where = fileName + ", line " + std::to_string(i + 1) + ": ";
    std::vector<double> values;
    std::size_t start = 0;
    while (true) {
      const std::size_t comma = line.find(',', start);
      const std::string field = line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      const auto v = numberField(field);
      // Tested after narrowing to float, so a number finite as a double but beyond float's range
      // is refused.
      if (!v || !std::isfinite(static_cast<float>(*v))) {
        out.message = where + "\"" + field + "\" is not a number";
        return out;
      }
      values.push_back(*v);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    if (values.size() < 3 || values.size() > 5) {
      out.message = where + "a point has 3 to 5 fields (energy, efficiency, error[, probability[, label]]), not " +
                    std::to_string(values.size());
      return out;
    }
    DataPoint p;
    p.energy = static_cast<float>(values[0]);
    p.efficiency = static_cast<float>(values[1]);
    p.error = static_cast<float>(values[2]);
    if (values.size() > 3) p.probability = static_cast<float>(values[3]);
    if (values.size() > 4) {
      const auto label = roundHalfEvenToInt32(values[4]);
      // The value must round to an int32 and equal the result: 2.0 passes, while 2.5 rounds to 2,
      // which differs from 2.5, and is refused.
      if (!label || static_cast<double>(*label) != values[4]) {
        out.message = where + "the label number is not a whole number";
        return out;
      }
      p.label = *label;
    }
    // Checked before pushing, so the list never exceeds kMaxDataPoints; the point past the limit
    // fails the whole file.
    if (out.points.size() == kMaxDataPoints) {
      out.message = fileName + ": more than " + std::to_string(kMaxDataPoints) + " points";
      return out;
    }
    out.points.push_back(p);
  }
  out.ok = true;
  return out;
}

PointsCsv readPointsCsv(const std::filesystem::path& path) {
  const FileBytes bytes = readWholeFile(path);
  if (!bytes.ok) {
    PointsCsv out;
    out.message = bytes.message;
    return out;
  }
  return parsePointsCsv(bytes.bytes, path.string());
}

// Nine significant digits are enough for any float to read back as the same float, and the label
// is always written, so every line has five fields.
std::string pointsCsvLine(const DataPoint& p) {
  char text[160];
  std::snprintf(text, sizeof text, "%.9g,%.9g,%.9g,%.9g,%d", static_cast<double>(p.energy),
                static_cast<double>(p.efficiency), static_cast<double>(p.error), static_cast<double>(p.probability),
                p.label);
  return text;
}

}  // namespace orvane::efficiency
