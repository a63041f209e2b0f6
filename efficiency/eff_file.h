#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/civil_date.h"
#include "common/text_file.h"
#include "efficiency/curve_fit.h"
#include "efficiency/data_point.h"

namespace orvane::efficiency {

// Section headers of the efficiency file, in the order written.
inline constexpr const char* kDateHeader = "[Selkin calib date]";
inline constexpr const char* kCommentHeader = "[comments]";
inline constexpr const char* kBoundaryHeader = "[E(keV) boundary]";
inline constexpr const char* kParameterHeader =
    "[parm; p1 to p5 of f(x)=p1+p2x+p3x^2, =p4+p5x, Y=log(eff%), X=log(keV), used base-10 logarithms]";
inline constexpr const char* kErrorHeader = "[parm err]";
inline constexpr const char* kDataHeader = "[eff data; e,eff,err,br,labelno]";
// The headers of files of earlier versions (the other sections are the same).
inline constexpr const char* kOlderDateHeader = "[calib date]";
inline constexpr const char* kOlderParameterHeader = "[parm; p1 to p5 of f(x)=p1+p2x+p3x^2, =p4+p5x]";

// What an efficiency file holds.
struct EfficiencyFile {
  std::string dateText;  // when it was written: "yyyy/mm/dd" and, at the next print zone, "hh:nn:ss"
  std::string comment;
  EfficiencyCurve curve;  // boundary, parameters and their errors (no curve: boundary below 10)
  std::vector<DataPoint> points;
};

// The date line of a file written at `t`.
std::string fileDateText(const CivilDateTime& t);

// Number texts that read back to the same value. The general number text carries 15 significant digits for a
// double and 7 for a float; where that text would not read back to the very same bits, 17 (double) or 9 (float)
// digits are written instead, which always do.
std::string exactNumberText(double value);
std::string exactNumberText(float value);

// The lines of the file (CR LF is added when written). Line breaks in the comment become blanks.
std::vector<std::string> efficiencyFileLines(const EfficiencyFile& file);

// Writes the file whole or not at all (a failure leaves any old file as it was).
FileStatus saveEfficiencyFile(const std::filesystem::path& path, const EfficiencyFile& file);

struct EfficiencyFileRead {
  bool ok = false;
  EfficiencyFile file;
  bool olderLayout = false;  // the date or parameter section had its earlier header
  std::string message;       // names the file and what is wrong with it
};

// Reads a file of the current or the older layout. Sections are looked up from the start by their whole header
// line. The date and comment are the last line of their sections (up to an empty line or one starting with "[").
// The boundary, the five parameters, the five errors and the data section must all be there and read as numbers:
// the data are records of five numbers (energy, efficiency, error, probability, label number) up to the end, at
// most 1025 of them. A file that is damaged or cut short anywhere is refused whole.
EfficiencyFileRead parseEfficiencyFile(const std::vector<std::string>& lines, const std::string& fileName);
EfficiencyFileRead readEfficiencyFile(const std::filesystem::path& path);

}  // namespace orvane::efficiency
