#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Settings files are text files of bracketed section lines ("[chn dir]"), each followed by its value lines.

// Section lookup by the exact-line rule: a section starts at a line equal to its header text exactly (case and
// blanks count).
class SectionReader {
 public:
  explicit SectionReader(std::vector<std::string> lines);

  // Looks for the header from the current position on, so that sections are read in file order: a section that
  // stands before one already read is not found. When found, the position moves to the line after the header;
  // when not found, the position stays where it was, so later sections can still be found.
  bool seek(std::string_view header);
  // Looks for the header from the start of the file; when not found, the position is at the end of the file.
  bool seekFromStart(std::string_view header);

  // The next line whatever it holds; empty at the end of the file.
  std::optional<std::string> nextLine();
  // The next line when there is one and it does not begin with "[" (it is then a value line of the section).
  std::optional<std::string> nextValueLine();

 private:
  std::vector<std::string> lines_;
  std::size_t pos_ = 0;
};

// One free-format field: text in double quotes (quotes removed), or an unquoted word.
struct FreeField {
  std::string text;
  bool quoted = false;
};

// Splits one line into free-format fields. Fields are separated by commas; an unquoted field also ends at a blank
// or tab (so "1 2,3" is three numbers); blanks around fields are ignored; two commas in a row enclose an empty field.
// A quoted field runs to the next double quote (or the end of the line when the closing quote is missing).
std::vector<FreeField> splitFreeFields(std::string_view line);

// Reads the free-format fields of a whole file one after another, across line ends, looking sections up by key.
class FreeFieldReader {
 public:
  explicit FreeFieldReader(const std::vector<std::string>& lines);

  // Goes back to the start of the file and reads fields until one equals `text` exactly; the next field read is
  // the one after it. False (position at the end) when no field matches.
  bool seekFromStart(std::string_view text);

  std::optional<std::string> nextText();
  // The next field as a number (plain decimal, ".5", exponent forms); empty at the end or when it is no number,
  // in which case the field is still consumed.
  std::optional<double> nextNumber();
  // The next field as a whole number (a number with a fraction is rounded, halves to even); empty when it is no
  // number or does not fit a 32-bit integer.
  std::optional<int> nextInteger();

 private:
  std::vector<FreeField> fields_;
  std::size_t pos_ = 0;
};

// A text field in double quotes. A double quote inside the text cannot be stored and is replaced by a single quote.
std::string quotedField(std::string_view text);

// A number in plain decimal with a point, without blanks or exponent: the shortest text that reads back to the same
// double; whole numbers carry no point ("3", "-0.25", "1234.5").
std::string plainNumber(double value);

// Joins field texts (already quoted or formatted) into one line with commas.
std::string freeFormatLine(const std::vector<std::string>& fields);

}  // namespace orvane
