/*
 * Builds and reads the fixed-width nuclide names the programs use: a two-character element, "-", a
 * mass right-aligned in three places, and a state. The typed-name parser, the database-record
 * formatter and the builder for standard sources all produce this layout. Shared helpers trim
 * blanks, change letter case and pad or cut a text to a fixed width. paddedMassText feeds both
 * standardNuclideName and massTextNamesIsomer.
 */
#include "common/nuclide_name.h"

#include <cctype>

#include "common/number_parse.h"

namespace orvane {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
char upper(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}
char lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A text cut or padded on the right with blanks to `width` characters.
std::string fixedWidth(std::string text, std::size_t width) {
  // resize cuts a longer text as well as padding a shorter one, so the width is exact.
  text.resize(width, ' ');
  return text;
}

}  // namespace

std::optional<std::string> canonicalNuclideName(std::string_view typed) {
  const std::string_view s = trimmed(typed);
  // A name starting with a digit or a sign has no element and is refused.
  if (s.empty() || !isLetter(s.front())) return std::nullopt;

  const std::size_t firstDigit = s.find_first_of("0123456789");
  if (firstDigit == std::string_view::npos) return std::nullopt;

  // Element: a one-letter symbol is recognised by the separator or digit that follows it.
  std::string element(1, upper(s[0]));
  const std::size_t firstBreak = s.find_first_of(" -=0123456789");
  // The second element character is kept as typed, so "cO60" gives "CO- 60g".
  element.push_back(s.size() < 2 || firstBreak == 1 ? ' ' : s[1]);

  // At most five characters are read from the first digit. "Tc99m2" gives tail "99m2", mass "99"
  // and state "m2", which makes "Tc- 99m2".
  const std::string_view tail = s.substr(firstDigit, 5);
  std::size_t massDigits = 0;
  while (massDigits < tail.size() && isDigit(tail[massDigits])) ++massDigits;
  // The mass is never empty here, because firstDigit points at a digit.
  if (massDigits > 3) return std::nullopt;
  const std::string mass(tail.substr(0, massDigits));
  // Only two characters after the mass are kept as the state; anything further is dropped.
  const std::string state = massDigits == tail.size() ? std::string("g") : std::string(tail.substr(massDigits, 2));

  return element + "-" + std::string(3 - mass.size(), ' ') + mass + state;
}

std::string listedNuclideName(std::string_view elementSymbol, int massNumber, int isomerNumber) {
  std::string element(trimmed(elementSymbol));
  element = fixedWidth(element, 2);
  std::string mass = std::to_string(massNumber);
  // Masses of four or more digits are not padded, so the name grows longer than seven characters.
  if (mass.size() < 3) mass.insert(0, 3 - mass.size(), ' ');
  const std::string state = isomerNumber <= 0 ? std::string("g") : "m" + std::to_string(isomerNumber);
  return element + "-" + mass + state;
}

std::optional<std::string> nameFromListCell(std::string_view cell) {
  const std::size_t dash = cell.find('-');
  if (dash == std::string_view::npos || dash < 2) return std::nullopt;
  // substr stops at the end of the cell, so a short cell gives fewer than 8 characters before
  // trimming.
  return std::string(trimmed(cell.substr(dash - 2, 8)));
}

std::string paddedMassText(std::string_view massText) {
  const std::string mass(trimmed(massText));
  const double value = leadingNumber(mass).value_or(0.0);
  // A text with no leading number counts as 0, so it gets two blanks.
  const std::size_t blanks = value >= 100.0 ? 0 : value >= 10.0 ? 1 : 2;
  return std::string(blanks, ' ') + mass;
}

bool massTextNamesIsomer(std::string_view paddedMass) {
  if (paddedMass.size() <= 3) return false;
  // An upper-case "G" names the ground state as well: reading it as an isomer would show another nuclide's lines.
  return paddedMass.substr(3).find_first_of("gG") == std::string_view::npos;
}

std::string queryElement(std::string_view element) {
  std::string out;
  if (!element.empty()) out.push_back(upper(element[0]));
  if (element.size() > 1) out.push_back(lower(element[1]));
  return out;
}

std::string standardNuclideName(std::string_view element, std::string_view massText) {
  const std::string symbol = fixedWidth(queryElement(trimmed(element)), 2);
  // The mass is widened to five characters so that every name has the same length, as in "Co- 60g
  // ".
  return symbol + "-" + fixedWidth(paddedMassText(massText), 5);
}

}  // namespace orvane
