#include "common/number_parse.h"

#include <charconv>
#include <string>

namespace orvane {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// Parses the number at `text[pos]`; on success `pos` is moved past it.
std::optional<double> scanNumber(std::string_view text, std::size_t& pos) {
  std::string normal;  // the number in the form from_chars takes: no "+", exponent letter "e"
  std::size_t i = pos;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') normal.push_back('-');
    ++i;
  }
  std::size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) {
    normal.push_back(text[i++]);
    ++digits;
  }
  if (i < text.size() && text[i] == '.') {
    normal.push_back('.');
    ++i;
    while (i < text.size() && isDigit(text[i])) {
      normal.push_back(text[i++]);
      ++digits;
    }
  }
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      if (text[j] == '-') exponent.push_back('-');
      ++j;
    }
    if (j < text.size() && isDigit(text[j])) {
      while (j < text.size() && isDigit(text[j])) exponent.push_back(text[j++]);
      normal += exponent;
      i = j;
    }
  }
  double value = 0.0;
  const auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Too large or too small for a double: a huge value is no number this suite can use.
    return std::nullopt;
  }
  if (error != std::errc() || end != normal.data() + normal.size()) return std::nullopt;
  pos = i;
  return value;
}

}  // namespace

std::optional<double> leadingNumber(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  return scanNumber(text, pos);
}

std::optional<double> numberField(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  const auto value = scanNumber(text, pos);
  if (!value) return std::nullopt;
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  if (pos != text.size()) return std::nullopt;
  return value;
}

}  // namespace orvane
