#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::decay {

// One value for a report conversion: a number (whole numbers too) or a text.
struct ReportValue {
  ReportValue(double v) : number(v) {}
  ReportValue(int v) : number(v) {}
  ReportValue(long v) : number(static_cast<double>(v)) {}
  ReportValue(std::string v) : text(std::move(v)), isText(true) {}
  ReportValue(const char* v) : text(v), isText(true) {}

  double number = 0.0;
  std::string text;
  bool isText = false;
};

// The formatter of the decay program's report lines (the temp report and the result grids). It takes a
// printf-style format and renders it the way the lab's older reports look, which differs from printf:
//  - the format is used up to its first backslash or line end (a trailing "\n" only marks the end of the line);
//  - each "%" conversion takes the next value: a signed width w, a precision p after ".", the length letters
//    "l"/"L" (no effect) and the conversion letter;
//  - d and f: a field of |w| characters (8 when no width is given) with p decimals (none for d), blanks before the
//    number, a minus sign just before the first digit; a longer number widens the field;
//  - e: one digit, ".", p decimals, "e", the exponent's sign and three exponent digits ("1.2345e+003"),
//    right-aligned in a field of w characters, or of w + 5 when w < p + 5;
//  - s: the text right-aligned in |w| characters, left-aligned when w is negative;
//  - "%%" is one percent sign; text outside conversions is copied as it stands.
// A conversion without a value renders as an empty field; a text given to a number conversion renders as the text.
std::string formatReport(std::string_view format, const std::vector<ReportValue>& values);

inline std::string formatReport(std::string_view format, std::initializer_list<ReportValue> values) {
  return formatReport(format, std::vector<ReportValue>(values));
}

// The e-conversion of one value with p decimals and three exponent digits, without a field ("-1.2345e+003").
std::string threeDigitExponent(double value, int decimals);

}  // namespace orvane::decay
