/*
 * Reads and writes the suite's settings text. SectionReader walks lines from a cursor and finds
 * exact header lines. FreeFieldReader flattens all lines into comma- or blank-separated fields and
 * reads them as text, numbers or integers. The writing helpers build the same form back: quoted
 * text, fixed-notation numbers and comma-joined lines.
 */
#include "common/settings_file.h"

#include <charconv>
#include <cmath>

#include "common/number_parse.h"
#include "common/rounding.h"

namespace orvane {

SectionReader::SectionReader(std::vector<std::string> lines) : lines_(std::move(lines)) {}

// The search starts at the cursor, so headers before it are not found. On failure the cursor stays
// where it was.
bool SectionReader::seek(std::string_view header) {
  for (std::size_t i = pos_; i < lines_.size(); ++i) {
    if (lines_[i] == header) {
      pos_ = i + 1;
      return true;
    }
  }
  return false;
}

bool SectionReader::seekFromStart(std::string_view header) {
  pos_ = 0;
  if (seek(header)) return true;
  // A missing header leaves the cursor at the end, so every following read returns empty.
  pos_ = lines_.size();
  return false;
}

std::optional<std::string> SectionReader::nextLine() {
  if (pos_ >= lines_.size()) return std::nullopt;
  return lines_[pos_++];
}

std::optional<std::string> SectionReader::nextValueLine() {
  // Stops without consuming a line that starts with "[", so the next section's header is left for
  // seek().
  if (pos_ >= lines_.size() || (!lines_[pos_].empty() && lines_[pos_][0] == '[')) return std::nullopt;
  return lines_[pos_++];
}

std::vector<FreeField> splitFreeFields(std::string_view line) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  std::vector<FreeField> fields;
  std::size_t i = 0;
  bool afterComma = false;  // a comma was just passed, so a field is due
  // Example: `a, "b c",,5` gives a, b c (quoted), an empty field and 5. A trailing comma adds one
  // empty field at the end.
  while (true) {
    while (i < line.size() && blank(line[i])) ++i;
    if (i >= line.size()) {
      if (afterComma) fields.push_back({});
      break;
    }
    FreeField field;
    if (line[i] == ',') {
      fields.push_back({});  // nothing between two commas
      ++i;
      afterComma = true;
      continue;
    }
    if (line[i] == '"') {
      const std::size_t close = line.find('"', i + 1);
      // An unclosed quote takes the rest of the line.
      const std::size_t end = close == std::string_view::npos ? line.size() : close;
      field.text = std::string(line.substr(i + 1, end - i - 1));
      field.quoted = true;
      i = close == std::string_view::npos ? line.size() : close + 1;
    } else {
      const std::size_t start = i;
      while (i < line.size() && line[i] != ',' && !blank(line[i])) ++i;
      field.text = std::string(line.substr(start, i - start));
    }
    fields.push_back(std::move(field));
    while (i < line.size() && blank(line[i])) ++i;
    afterComma = i < line.size() && line[i] == ',';
    if (afterComma) ++i;
  }
  return fields;
}

FreeFieldReader::FreeFieldReader(const std::vector<std::string>& lines) {
  for (const auto& line : lines) {
    for (auto& field : splitFreeFields(line)) fields_.push_back(std::move(field));
  }
}

// Always searches from the first field and matches a field's whole text. A miss moves the cursor
// past the end.
bool FreeFieldReader::seekFromStart(std::string_view text) {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].text == text) {
      pos_ = i + 1;
      return true;
    }
  }
  pos_ = fields_.size();
  return false;
}

std::optional<std::string> FreeFieldReader::nextText() {
  if (pos_ >= fields_.size()) return std::nullopt;
  return fields_[pos_++].text;
}

std::optional<double> FreeFieldReader::nextNumber() {
  const auto text = nextText();
  if (!text) return std::nullopt;
  return numberField(*text);
}

std::optional<int> FreeFieldReader::nextInteger() {
  const auto number = nextNumber();
  if (!number) return std::nullopt;
  // Fractions round half to even, so 2.5 reads as 2. Values outside 32 bits read as empty.
  const auto whole = roundHalfEvenToInt32(*number);
  if (!whole) return std::nullopt;
  return static_cast<int>(*whole);
}

std::string quotedField(std::string_view text) {
  std::string out = "\"";
  // Double quotes inside the text become single quotes, because the field form has no escape for
  // them.
  for (char c : text) out.push_back(c == '"' ? '\'' : c);
  out.push_back('"');
  return out;
}

std::string plainNumber(double value) {
  // Non-finite values write as "0". Otherwise to_chars writes the shortest digits that read back
  // to the same double, in fixed notation without an exponent.
  if (!std::isfinite(value)) return "0";
  if (value == 0.0) return "0";  // also for -0.0
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (result.ec != std::errc()) return "0";
  return std::string(buffer, result.ptr);
}

// Fields are joined by bare commas and written as given, so callers quote text with quotedField()
// first.
std::string freeFormatLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line.push_back(',');
    line += fields[i];
  }
  return line;
}

}  // namespace orvane
