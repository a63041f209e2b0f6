/*
 * Renders printf-style format strings into the fixed-field text of the report lines and grids.
 * formatReport cuts the format at its first backslash or line end, then walks it character by
 * character: plain text is copied, and each recognised conversion takes the next value in order.
 * Numbers are formatted by fixedText, wholeText or threeDigitExponent, and then padded by padLeft
 * or padRight. Every number path turns NaN and infinities into "NaN", "Inf" or "-Inf".
 */
#include "decay/report_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace orvane::decay {
namespace {

std::string padLeft(std::string text, int width) {
  // Only pads; a text longer than the width is returned whole, which is how a longer number widens
  // its field.
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

std::string padRight(std::string text, int width) {
  if (static_cast<int>(text.size()) < width) text.append(static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

std::string nonFiniteText(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Inf" : "Inf";
}

std::string fixedText(double value, int decimals) {
  if (!std::isfinite(value)) return nonFiniteText(value);
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

std::string wholeText(double value) {
  if (!std::isfinite(value)) return nonFiniteText(value);
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.0f", std::round(value));
  std::string text = buffer;
  // Rounding a small negative such as -0.4 prints "-0", which is shown as "0".
  if (text == "-0") text = "0";
  return text;
}

struct Conversion {
  bool hasWidth = false;
  int width = 0;
  int precision = -1;
  char letter = 0;
};

}  // namespace

std::string threeDigitExponent(double value, int decimals) {
  if (!std::isfinite(value)) return nonFiniteText(value);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", decimals, value);
  std::string text = buffer;
  const std::size_t e = text.find('e');
  // With no 'e', or nothing after it, the printf text is returned unchanged.
  if (e == std::string::npos || e + 2 > text.size()) return text;
  const char sign = text[e + 1];
  // atoi reads only the digits after the sign, so "1.5e-07" gives sign '-', exponent 7, digits
  // "007" and the result "1.5e-007".
  const int exponent = std::atoi(text.c_str() + e + 2);
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", exponent);
  return text.substr(0, e + 1) + sign + digits;
}

std::string formatReport(std::string_view format, const std::vector<ReportValue>& values) {
  // Everything from the first backslash, CR or LF is dropped, so "%5d\n" formats as "%5d".
  const std::size_t end = format.find_first_of("\\\r\n");
  if (end != std::string_view::npos) format = format.substr(0, end);

  std::string out;
  std::size_t next = 0;
  std::size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    if (c != '%') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out.push_back('%');
      i += 2;
      continue;
    }
    // Parse "%[-+]w[.p][l|L]x".
    std::size_t j = i + 1;
    Conversion conv;
    bool negative = false;
    while (j < format.size() && (format[j] == '-' || format[j] == '+')) negative = negative || format[j++] == '-';
    while (j < format.size() && format[j] >= '0' && format[j] <= '9') {
      conv.hasWidth = true;
      conv.width = conv.width * 10 + (format[j++] - '0');
    }
    if (negative) conv.width = -conv.width;
    if (j < format.size() && format[j] == '.') {
      ++j;
      conv.precision = 0;
      while (j < format.size() && format[j] >= '0' && format[j] <= '9')
        conv.precision = conv.precision * 10 + (format[j++] - '0');
    }
    while (j < format.size() && (format[j] == 'l' || format[j] == 'L')) ++j;
    // A format ending inside a conversion, such as "abc %5", keeps "%5" as written and consumes no
    // value.
    if (j >= format.size()) {  // an unfinished conversion is copied as it stands
      out.append(format.substr(i));
      break;
    }
    conv.letter = format[j];
    // An unsupported letter such as "%x" is copied with its flags and width, and takes no value.
    if (conv.letter != 'd' && conv.letter != 'i' && conv.letter != 'f' && conv.letter != 'e' && conv.letter != 's') {
      out.append(format.substr(i, j + 1 - i));
      i = j + 1;
      continue;
    }
    i = j + 1;

    const ReportValue* value = next < values.size() ? &values[next] : nullptr;
    // next advances even past the end of values, so this and every later conversion renders as an
    // empty padded field.
    ++next;
    const int absWidth = std::abs(conv.width);
    switch (conv.letter) {
      case 'd':
      case 'i':
      case 'f': {
        const int width = conv.hasWidth ? absWidth : 8;
        std::string body;
        if (value == nullptr) {
          body = "";
        } else if (value->isText) {
          body = value->text;
        } else if (conv.letter == 'f') {
          body = fixedText(value->number, conv.precision < 0 ? 6 : conv.precision);
        } else {
          body = wholeText(value->number);
        }
        out += padLeft(body, width);
        break;
      }
      case 'e': {
        const int decimals = conv.precision < 0 ? 6 : conv.precision;
        // Example: " %7.4le" gives decimals 4; since 7 < 4 + 5 the field is 12, so "1.2345e+003"
        // (11 characters) gets one leading blank.
        const int width = absWidth < decimals + 5 ? absWidth + 5 : absWidth;
        std::string body;
        if (value != nullptr) body = value->isText ? value->text : threeDigitExponent(value->number, decimals);
        out += padLeft(body, width);
        break;
      }
      case 's': {
        std::string body;
        if (value != nullptr) {
          body = value->isText ? value->text : wholeText(value->number);
          // A whole number keeps the rounded text (3.0 gives "3"), while a fractional one uses up
          // to 15 significant digits (2.5 gives "2.5").
          if (!value->isText && std::isfinite(value->number) && value->number != std::round(value->number)) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.15g", value->number);
            body = buffer;
          }
        }
        // Only s honours the sign of the width; d, f and e always right-align.
        out += conv.width < 0 ? padRight(body, absWidth) : padLeft(body, absWidth);
        break;
      }
      default:
        break;
    }
  }
  return out;
}

}  // namespace orvane::decay
