#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// Nuclide names as the programs write and read them. The canonical form is the element in two characters
// (capital, then a lower-case letter or a blank), "-", the mass number right-aligned in three places and the state:
// "g" for the ground state, "m" with an optional digit for an isomer ("Co- 60g", "Eu-152m", "I -131g").

// The canonical form of a name typed by the user ("eu152m" -> "Eu-152m", "Co60" -> "Co- 60g", "I-131" -> "I -131g").
// The element is the first two characters (the second becomes a blank when the first blank, "-", "=" or digit is the
// second character); the first is put in upper case, the second kept as typed. From the first digit five characters
// are examined: the digits up to the first other character are the mass, that character and the next one the state
// ("g" when there are only digits). Empty when the name has no canonical form: an empty text, no digit, a mass of more
// than three digits, or a first character that is not a letter (a typed "60Co" would otherwise become a name no
// record can carry).
std::optional<std::string> canonicalNuclideName(std::string_view typed);

// The name of a database record as the energy list shows it: element in two characters, "-", the mass right-aligned
// in three places, then "g" for the ground state or "m" and the isomer number ("Co- 60g", "Eu-152m1").
std::string listedNuclideName(std::string_view elementSymbol, int massNumber, int isomerNumber);

// The nuclide name picked from a cell of the energy list: the 8 characters starting two places before the first "-",
// trimmed. Empty when the "-" is missing or stands in the first two places.
std::optional<std::string> nameFromListCell(std::string_view cell);

// The mass text of a standard-source or lookup name, trimmed and padded on the left to three places by its numeric
// value: no blank from 100 on, one blank below 100, two below 10 ("60g" -> " 60g", "5" -> "  5", "152m" -> "152m").
std::string paddedMassText(std::string_view massText);

// True when a padded mass text names an isomer: longer than three characters and no "g" (either case) from the
// fourth character on (" 60m" and "152m1" are isomers; " 60", " 60g" and " 60G" ground states).
bool massTextNamesIsomer(std::string_view paddedMass);

// The element as the database queries name it: the first character in upper case, the second in lower case
// ("co" -> "Co", "CO" -> "Co", "I " -> "I ", "y" -> "Y").
std::string queryElement(std::string_view element);

// The name of a standard nuclide built from the element and mass boxes: the element (trimmed, capital then
// lower-case letter, blank-padded to two characters), "-", and the padded mass text widened or cut to five characters
// ("co" with "60g" -> "Co- 60g ", "y" with "88" -> "Y - 88  ").
std::string standardNuclideName(std::string_view element, std::string_view massText);

}  // namespace orvane
