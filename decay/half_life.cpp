/*
 * Maps half-life unit letters to decay-constant factors and to seconds, and reads and writes
 * half-life texts. The factors are ln 2 times minutes per unit, so a half-life of 10h gives
 * 0.0115525 / 10 = 0.00115525 per minute; the year is 365.25 days in both tables. parseHalfLife
 * checks in order: empty, unit letter, number, above 0, finite decay constant. It returns the
 * message of the first check that fails, beginning "comp #N HL ".
 */
#include "decay/half_life.h"

#include <cctype>
#include <cmath>

#include "common/number_parse.h"
#include "common/settings_file.h"

namespace orvane::decay {
namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

}  // namespace

double decayConstantFactor(char unit) {
  switch (std::tolower(static_cast<unsigned char>(unit))) {
    case 's':
      return 41.58882;
    case 'm':
      return 0.693147;
    case 'h':
      return 0.0115525;
    case 'd':
      return 0.000481352;
    case 'y':
      return 1.3179e-06;
    default:
      return 0.0;
  }
}

double unitSeconds(char unit) {
  switch (std::tolower(static_cast<unsigned char>(unit))) {
    case 's':
      return 1.0;
    case 'm':
      return 60.0;
    case 'h':
      return 3600.0;
    case 'd':
      return 86400.0;
    case 'y':
      return 3.15576e7;
    default:
      return 0.0;
  }
}

HalfLifeParse parseHalfLife(std::string_view text, int component) {
  HalfLifeParse result;
  const std::string_view t = trimmed(text);
  // Quotes the text as typed, blanks included, so the message shows what the user entered.
  const std::string quoted = "\"" + std::string(text) + "\"";
  const std::string which = "comp #" + std::to_string(component) + " HL ";
  const std::string rule =
      ": a half-life is a number above 0 followed by its unit s, m, h, d or y, as 1.23d or 1.23e4y.";
  if (t.empty()) {
    result.message = which + "is empty" + rule;
    return result;
  }
  const char unit = static_cast<char>(std::tolower(static_cast<unsigned char>(t.back())));
  // A factor of 0 marks a letter that is no unit: "1.2x" fails here.
  if (decayConstantFactor(unit) == 0.0) {
    result.message = which + quoted + " does not end in a unit letter" + rule;
    return result;
  }
  const std::string_view number = t.substr(0, t.size() - 1);
  // The number must stand right before the unit letter: "5 d" is refused as well as "5 days".
  const std::optional<double> value =
      !number.empty() && !std::isspace(static_cast<unsigned char>(number.back())) ? numberField(number) : std::nullopt;
  if (!value) {
    result.message = which + quoted + " has no number before its unit" + rule;
    return result;
  }
  if (!std::isfinite(*value) || !(*value > 0.0)) {
    result.message = which + quoted + " is not above 0" + rule;
    return result;
  }
  // A value so small that its decay constant overflows is as unusable as 0.
  if (!std::isfinite(decayConstantFactor(unit) / *value)) {
    result.message = which + quoted + " is too small" + rule;
    return result;
  }
  result.value = HalfLife{*value, unit};
  return result;
}

std::string halfLifeText(const HalfLife& halfLife) {
  return plainNumber(halfLife.value) + std::string(1, halfLife.unit);
}

}  // namespace orvane::decay
