/*
 * Turns doubles into the suite's general number text and lays such texts out in 14-column print
 * zones. signedText handles NaN, infinities, the sign and the clamp on the digit count, and
 * unsignedText picks plain or exponent form from the digits that decimalDigits extracts. PrintLine
 * pads before every item except the first.
 */
#include "common/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace orvane {
namespace {

// Significant digits (trailing zeros removed) and decimal exponent of a finite non-zero value rounded to `digits`.
void decimalDigits(double value, int digits, std::string& mantissa, int& exponent) {
  char buf[64];
  // Printing with digits - 1 decimals rounds to digits significant ones: 1234.5 at 15 gives
  // "1.23450000000000e+03", so the mantissa is "12345" and the exponent 3.
  std::snprintf(buf, sizeof buf, "%.*e", digits - 1, std::fabs(value));
  // buf: d.ddddde[+-]xx
  const std::string text(buf);
  const auto e = text.find('e');
  mantissa.clear();
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] != '.') mantissa.push_back(text[i]);
  }
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
  exponent = std::atoi(text.c_str() + e + 1);
}

std::string unsignedText(double value, int digits) {
  if (value == 0.0) return "0";
  std::string m;
  int e = 0;
  decimalDigits(value, digits, m, e);
  const int n = static_cast<int>(m.size());
  // Example at 15 digits: 0.001 has mantissa "1" and exponent -3 and prints ".001"; 100 pads "1"
  // to "100"; 1e-6 lies below -5 and prints "1E-06".
  if (e >= -5 && e < digits) {
    if (e >= 0) {
      std::string whole = n > e + 1 ? m.substr(0, static_cast<std::size_t>(e + 1)) : m + std::string(e + 1 - n, '0');
      const std::string frac = n > e + 1 ? m.substr(static_cast<std::size_t>(e + 1)) : std::string();
      return frac.empty() ? whole : whole + "." + frac;
    }
    return "." + std::string(static_cast<std::size_t>(-e - 1), '0') + m;
  }
  std::string out = m.substr(0, 1);
  if (n > 1) out += "." + m.substr(1);
  char exp[16];
  std::snprintf(exp, sizeof exp, "E%c%02d", e < 0 ? '-' : '+', std::abs(e));
  return out + exp;
}

std::string signedText(double value, int digits) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
  // A zero or negative count still prints one digit.
  if (digits < 1) digits = 1;
  if (digits > 17) digits = 17;
  const std::string body = unsignedText(value, digits);
  // signbit marks negative values, but -0.0 still prints as "0" with no sign.
  return std::signbit(value) && value != 0.0 ? "-" + body : body;
}

}  // namespace

std::string trimmedNumberText(double value, int significantDigits) { return signedText(value, significantDigits); }

std::string generalNumberText(double value, int significantDigits) {
  const std::string t = signedText(value, significantDigits);
  // A leading "-" takes the place of the sign blank, and "-Inf" does too.
  return (t[0] == '-' ? t : " " + t) + " ";
}

std::string generalNumberText(float value) { return generalNumberText(static_cast<double>(value), 7); }

void PrintLine::padToNextZone() {
  const std::size_t used = text_.size();
  // The first zone start (0, 14, 28 ... counted from 0) that lies at or after the end of the text and after the
  // start of the last item.
  std::size_t next = (used + kPrintZoneWidth - 1) / kPrintZoneWidth * kPrintZoneWidth;
  // Only an empty item leaves the text ending at its own start. When that start is a zone start,
  // this moves on one zone: after an empty first item, next becomes 14.
  if (next <= lastStart_) next = (lastStart_ / kPrintZoneWidth + 1) * kPrintZoneWidth;
  text_.append(next - used, ' ');
}

PrintLine& PrintLine::item(std::string_view text) {
  if (started_) padToNextZone();
  started_ = true;
  lastStart_ = text_.size();
  text_ += text;
  return *this;
}

PrintLine& PrintLine::append(std::string_view text) {
  started_ = true;
  text_ += text;
  return *this;
}

PrintLine& PrintLine::skipZone() { return item(""); }

std::string printZoneLine(const std::vector<double>& values, int significantDigits) {
  PrintLine line;
  for (double v : values) line.item(generalNumberText(v, significantDigits));
  return line.text();
}

}  // namespace orvane
