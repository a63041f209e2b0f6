#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The general number text of the programs' print statements and of their value lines: the shortest decimal form
// of the value with at most `significantDigits` significant digits (7 for a single-precision value, 15 for a
// double), with a leading blank when the value is not negative (a "-" otherwise) and one trailing blank.
//  - plain decimal while the decimal exponent lies between -5 and significantDigits - 1 ("  1234.5 ", " .001 "
//    with no zero before the point, "-2.5 ");
//  - exponent form otherwise, with a sign and at least two exponent digits (" 1E-06 ", " 1.234568E+07 ");
//  - a value that is not a number or infinite prints as " NaN " or " Inf " / "-Inf ".
std::string generalNumberText(double value, int significantDigits = 15);
// The same for a single-precision value: 7 significant digits of the float.
std::string generalNumberText(float value);

// The text without the leading blank and the trailing blank (what an input field shows).
std::string trimmedNumberText(double value, int significantDigits = 15);

// Print zones: each item of a print line starts at the next column of the form 1 + 14 k (k = 0, 1, 2, ...) after
// the end of the text before it, and after the start of the item before it; the gap is filled with blanks (an item
// that fills its zone exactly is followed straight by the next zone; an empty item still takes its zone).
inline constexpr int kPrintZoneWidth = 14;

class PrintLine {
 public:
  // Appends an item at the next print zone (the first item at column 1).
  PrintLine& item(std::string_view text);
  // Appends text directly after the text before it (a print statement's ";").
  PrintLine& append(std::string_view text);
  // Moves to the next print zone without writing (an empty item, the print statement's lone ",").
  PrintLine& skipZone();
  const std::string& text() const { return text_; }

 private:
  void padToNextZone();
  std::string text_;
  bool started_ = false;
  std::size_t lastStart_ = 0;  // where the last item began
};

// One value line: every value in its general number text, each at the next print zone.
std::string printZoneLine(const std::vector<double>& values, int significantDigits = 15);

}  // namespace orvane
