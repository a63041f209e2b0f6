/*
 * Writes and reads the sectioned text efficiency file. efficiencyFileLines lays out the sections
 * with number texts from exactNumberText, so the values read back unchanged, and
 * saveEfficiencyFile hands those lines to writeTextFile. readEfficiencyFile reads the lines and
 * passes them to parseEfficiencyFile. That parser finds each section by its exact header line,
 * takes the date and comment as text and the rest as free-format numbers. It refuses the whole
 * file at the first problem, naming the line or point where it could.
 */
#include "efficiency/eff_file.h"

#include <cmath>
#include <optional>

#include "common/number_parse.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "common/settings_file.h"

namespace orvane::efficiency {
namespace {

// Uses the same numberField that the reader uses, so the round-trip check tests exactly what
// parseEfficiencyFile will see.
std::optional<double> readBack(const std::string& text) {
  return numberField(text);
}

// The first matching line wins; a repeated header further down is never looked at.
std::optional<std::size_t> findLine(const std::vector<std::string>& lines, std::string_view header) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == header) return i;
  }
  return std::nullopt;
}

bool startsSection(const std::string& line) {
  // Only a '[' in the first column starts a section; a line beginning with a blank and then '[' is
  // content.
  return !line.empty() && line.front() == '[';
}

// The last line of a text section: the lines after the header up to an empty line, a section line or the end.
std::string lastTextLine(const std::vector<std::string>& lines, std::size_t header) {
  std::string last;
  // Lines "a", "b", "" and "c" after the header give "b"; a header followed at once by an empty
  // line gives "".
  for (std::size_t i = header + 1; i < lines.size() && !lines[i].empty() && !startsSection(lines[i]); ++i) {
    last = lines[i];
  }
  return last;
}

// Reads free-format numbers from the lines after a header: `count` of them, or (count 0) every one up to the end.
// Stops at a section line. Empty result with `problem` set when a field is not a number.
std::vector<double> numbersAfter(const std::vector<std::string>& lines, std::size_t header, std::size_t count,
                                 std::string& problem, std::size_t& lineOfProblem) {
  std::vector<double> values;
  for (std::size_t i = header + 1; i < lines.size(); ++i) {
    if (startsSection(lines[i])) break;
    for (const FreeField& f : splitFreeFields(lines[i])) {
      // Checked before a field is parsed, so once the count is reached, extra fields on that line
      // and any later lines are not read. With count 5, the lines "1 2 3" and "4 5 6" give 1 to 5.
      if (count != 0 && values.size() == count) return values;
      const auto v = numberField(f.text);
      if (!v || !std::isfinite(*v)) {
        problem = "\"" + f.text + "\" is not a number";
        lineOfProblem = i + 1;
        return {};
      }
      values.push_back(*v);
    }
    if (count != 0 && values.size() == count) return values;
  }
  // A short vector here, without a problem set, means the section ended early; the caller reports
  // the count it got.
  return values;
}

}  // namespace

std::string fileDateText(const CivilDateTime& t) {
  return PrintLine().item(toDateText(t)).item(toTimeText(t)).text();
}

std::string exactNumberText(double value) {
  std::string text = generalNumberText(value, 15);
  const auto back = readBack(text);
  // Infinity and NaN keep their 15-digit text, since no longer text would read back equal.
  if (std::isfinite(value) && (!back || *back != value)) text = generalNumberText(value, 17);
  return text;
}

std::string exactNumberText(float value) {
  std::string text = generalNumberText(value);
  const auto back = readBack(text);
  // The read-back is narrowed to float before the comparison, so a text is accepted when it gives
  // the same float even if the doubles differ.
  if (std::isfinite(value) && (!back || static_cast<float>(*back) != value)) {
    text = generalNumberText(static_cast<double>(value), 9);
  }
  return text;
}

std::vector<std::string> efficiencyFileLines(const EfficiencyFile& file) {
  std::string comment = file.comment;
  // A line break would split the comment across lines, and the reader would keep only its last
  // part.
  for (char& c : comment) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  std::vector<std::string> lines;
  lines.push_back(kDateHeader);
  lines.push_back(file.dateText);
  lines.push_back(kCommentHeader);
  lines.push_back(comment);
  lines.push_back(kBoundaryHeader);
  lines.push_back(PrintLine().item(exactNumberText(file.curve.boundary)).text());
  lines.push_back(kParameterHeader);
  PrintLine parameters, errors;
  for (double p : file.curve.p) parameters.item(exactNumberText(p));
  for (double s : file.curve.s) errors.item(exactNumberText(s));
  lines.push_back(parameters.text());
  lines.push_back(kErrorHeader);
  lines.push_back(errors.text());
  lines.push_back(kDataHeader);
  for (const DataPoint& p : file.points) {
    lines.push_back(PrintLine()
                        .item(exactNumberText(p.energy))
                        .item(exactNumberText(p.efficiency))
                        .item(exactNumberText(p.error))
                        .item(exactNumberText(p.probability))
                        .item(generalNumberText(static_cast<double>(p.label)))
                        .text());
  }
  return lines;
}

FileStatus saveEfficiencyFile(const std::filesystem::path& path, const EfficiencyFile& file) {
  return writeTextFile(path, efficiencyFileLines(file));
}

EfficiencyFileRead parseEfficiencyFile(const std::vector<std::string>& lines, const std::string& fileName) {
  EfficiencyFileRead out;
  // Every refusal returns out with ok false; whatever had been filled in before stays in it.
  auto refuse = [&](const std::string& why) {
    out.ok = false;
    out.message = fileName + ": " + why + "; the file was not read.";
    return out;
  };

  auto dateAt = findLine(lines, kDateHeader);
  if (!dateAt) {
    dateAt = findLine(lines, kOlderDateHeader);
    if (dateAt) out.olderLayout = true;
  }
  // A missing date or comment section is not an error: the text stays empty.
  if (dateAt) out.file.dateText = lastTextLine(lines, *dateAt);
  if (const auto commentAt = findLine(lines, kCommentHeader)) out.file.comment = lastTextLine(lines, *commentAt);

  // The boundary: every line up to the next section is a number; the last one counts.
  const auto boundaryAt = findLine(lines, kBoundaryHeader);
  if (!boundaryAt) return refuse(std::string("the section ") + kBoundaryHeader + " is missing");
  std::optional<double> boundary;
  for (std::size_t i = *boundaryAt + 1; i < lines.size() && !startsSection(lines[i]); ++i) {
    // Blank lines are skipped here, unlike in lastTextLine, so a blank line does not end the
    // boundary section.
    if (lines[i].find_first_not_of(" \t") == std::string::npos) continue;
    const auto v = numberField(lines[i]);
    if (!v || !std::isfinite(*v)) {
      return refuse("line " + std::to_string(i + 1) + ": the boundary energy \"" + lines[i] + "\" is not a number");
    }
    boundary = v;
  }
  if (!boundary) return refuse(std::string("the section ") + kBoundaryHeader + " holds no number");
  out.file.curve.boundary = *boundary;

  auto parameterAt = findLine(lines, kParameterHeader);
  if (!parameterAt) {
    parameterAt = findLine(lines, kOlderParameterHeader);
    if (parameterAt) out.olderLayout = true;
  }
  if (!parameterAt) return refuse("the section of the parameters p1 to p5 is missing");
  const auto errorAt = findLine(lines, kErrorHeader);
  if (!errorAt) return refuse(std::string("the section ") + kErrorHeader + " is missing");
  const std::pair<std::size_t, std::array<double, 5>*> fives[] = {{*parameterAt, &out.file.curve.p},
                                                                  {*errorAt, &out.file.curve.s}};
  // The parameters and the errors share one loop; each target takes exactly five numbers.
  for (const auto& [header, target] : fives) {
    std::string problem;
    std::size_t where = 0;
    const std::vector<double> v = numbersAfter(lines, header, 5, problem, where);
    if (!problem.empty()) return refuse("line " + std::to_string(where) + ": " + problem);
    if (v.size() != 5) {
      return refuse("the section " + lines[header] + " holds " + std::to_string(v.size()) + " of its 5 numbers");
    }
    for (std::size_t k = 0; k < 5; ++k) (*target)[k] = v[k];
  }

  const auto dataAt = findLine(lines, kDataHeader);
  if (!dataAt) return refuse(std::string("the section ") + kDataHeader + " is missing");
  // The data must be the last section: numbersAfter would stop quietly at a later header, so any
  // later section line refuses the file instead.
  for (std::size_t i = *dataAt + 1; i < lines.size(); ++i) {
    if (startsSection(lines[i])) {
      return refuse("line " + std::to_string(i + 1) + ": \"" + lines[i] + "\" stands among the efficiency data");
    }
  }
  std::string problem;
  std::size_t where = 0;
  const std::vector<double> data = numbersAfter(lines, *dataAt, 0, problem, where);
  if (!problem.empty()) return refuse("line " + std::to_string(where) + ": " + problem);
  // Twelve values make two records with 2 left over, and are refused.
  if (data.size() % 5 != 0) {
    return refuse("the efficiency data end in an incomplete record (" + std::to_string(data.size() % 5) +
                  " of 5 values)");
  }
  // Checked on the record count before any point is built; 1026 records are refused.
  if (data.size() / 5 > kMaxDataPoints) {
    return refuse("it holds " + std::to_string(data.size() / 5) + " efficiency points, more than the " +
                  std::to_string(kMaxDataPoints) + " the table takes");
  }
  for (std::size_t k = 0; k < data.size(); k += 5) {
    const auto label = roundHalfEvenToInt32(data[k + 4]);
    // A label that the rounding cannot turn into a 32-bit int refuses the file.
    if (!label) return refuse("point " + std::to_string(k / 5 + 1) + " has no whole label number");
    const DataPoint point{static_cast<float>(data[k]), static_cast<float>(data[k + 1]), static_cast<float>(data[k + 2]),
                          static_cast<float>(data[k + 3]), *label};
    // Narrowing to float can overflow a finite double such as 1e39 into infinity, which is caught
    // here.
    if (!std::isfinite(point.energy) || !std::isfinite(point.efficiency) || !std::isfinite(point.error) ||
        !std::isfinite(point.probability)) {
      return refuse("point " + std::to_string(k / 5 + 1) + " holds a value too large for the table");
    }
    out.file.points.push_back(point);
  }
  out.ok = true;
  return out;
}

EfficiencyFileRead readEfficiencyFile(const std::filesystem::path& path) {
  const TextLines text = readTextFile(path);
  if (!text.ok) {
    EfficiencyFileRead out;
    // The read error's message is passed on, and ok stays false.
    out.message = text.message;
    return out;
  }
  return parseEfficiencyFile(text.lines, path.string());
}

}  // namespace orvane::efficiency
