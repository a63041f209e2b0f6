/*
 * Strict whole-word parsers for decimal numbers and unsigned integers built on std::from_chars,
 * plus a comma splitter that returns views into its input.
 */
#include "tools/specsim/text_number.h"

#include <charconv>
#include <cmath>

namespace orvane::specsim {

std::optional<double> parseNumber(std::string_view word) {
  if (word.empty()) return std::nullopt;
  // from_chars refuses a leading '+', so one is stripped here; "+-1" is refused so a word cannot
  // carry two signs.
  if (word.front() == '+') {
    word.remove_prefix(1);
    if (word.empty() || word.front() == '-') return std::nullopt;
  }
  double value = 0.0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // A partial read such as "12abc" stops before the 'a' and is refused; from_chars accepts "inf"
  // and "nan", which isfinite then refuses.
  if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::uint64_t> parseUnsigned(std::string_view word) {
  if (word.empty()) return std::nullopt;
  std::uint64_t value = 0;
  // For an unsigned target from_chars refuses any sign, and a value above 2^64 - 1 gives
  // result_out_of_range.
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// The parts are views into `text`, so it must outlive them; empty text gives one empty part and
// "a," gives "a" and "".
std::vector<std::string_view> splitCommas(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

}  // namespace orvane::specsim
