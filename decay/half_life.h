#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane::decay {

// A half-life as typed: a number followed immediately by one unit letter, "1.23d" or "1.23e4y".
struct HalfLife {
  double value = 0.0;  // in the unit
  char unit = 'h';     // 's', 'm', 'h', 'd' or 'y', lower case
};

// Decay constant per minute = factor / half-life, per unit letter (any case); 0 for a letter that is no unit.
double decayConstantFactor(char unit);

// Length of one unit in seconds (s 1, m 60, h 3600, d 86400, y 3.15576e7); 0 for a letter that is no unit.
double unitSeconds(char unit);

// Outcome of reading a half-life text.
struct HalfLifeParse {
  std::optional<HalfLife> value;
  std::string message;  // what is wrong with the text
};

// Reads a half-life text: blanks around it are ignored; the last character is the unit (s, m, h, d or y in any
// case) and the text before it must be one finite number above 0. Anything else ("0h", "h", "5 days", "1.2x",
// "-3d") is refused with a message naming the component (1..5) and the text.
HalfLifeParse parseHalfLife(std::string_view text, int component);

// The half-life as a text that reads back to the same value ("10h", "1.23e+04y").
std::string halfLifeText(const HalfLife& halfLife);

}  // namespace orvane::decay
