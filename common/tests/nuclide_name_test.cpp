/*
 * Tests of the nuclide name forms: a typed name turned into the canonical listed form, a name
 * built from element, mass and state, a name taken from a list cell, mass text padding with its
 * isomer test, and the eight-character standard name. The tables pin down the padding widths, the
 * state suffix and which inputs are refused.
 */
#include "common/nuclide_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orvane {
namespace {

struct TypedCase {
  const char* typed;
  std::optional<std::string> canonical;
};

TEST(CanonicalNuclideName, TypedNamesTable) {
  // In the canonical form the element takes two places, then a dash, then the mass right-aligned
  // in three places, then the state, with "g" added when none was typed: "Co60" gives "Co- 60g"
  // and "H3" gives "H -  3g". Only the first letter is raised ("eu152m" gives "Eu-152m"); a dash,
  // blank or '=' between element and mass is dropped.
  const TypedCase cases[] = {
      {"eu152m", "Eu-152m"},
      {"Co60", "Co- 60g"},
      {"I-131", "I -131g"},
      {"  I-131  ", "I -131g"},
      {"Eu-152m1", "Eu-152m1"},
      {"Eu152m2", "Eu-152m2"},
      {"co-60g", "Co- 60g"},
      {"Tc99m", "Tc- 99m"},
      {"Y88", "Y - 88g"},
      {"y 88", "Y - 88g"},
      {"u=235", "U -235g"},
      {"CO60", "CO- 60g"},  // the second letter is kept as typed; the lookup lowers it
      {"H3", "H -  3g"},
      {"Co 60 m", "Co- 60 m"},   // the state is the two characters after the digits, blank included
      {"Ba137m1x", "Ba-137m1"},  // five characters from the first digit, no more
      {"Am241", "Am-241g"},
      {"Cs", std::nullopt},  // no digit
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"X1234", std::nullopt},  // more than three mass digits
      {"U23500", std::nullopt},
      {"60Co", std::nullopt},  // no element in front
      {"-60", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(canonicalNuclideName(c.typed), c.canonical) << "typed \"" << c.typed << "\"";
  }
}

TEST(ListedNuclideName, GroundAndIsomerStates) {
  // State 0 gives "g" and states 1 and 2 give "m1" and "m2"; blanks around the element are dropped
  // before it is padded to two places.
  EXPECT_EQ(listedNuclideName("Co", 60, 0), "Co- 60g");
  EXPECT_EQ(listedNuclideName("Eu", 152, 1), "Eu-152m1");
  EXPECT_EQ(listedNuclideName("Eu", 152, 2), "Eu-152m2");
  EXPECT_EQ(listedNuclideName(" I ", 131, 0), "I -131g");
  EXPECT_EQ(listedNuclideName("H", 3, 0), "H -  3g");
}

TEST(NameFromListCell, TakesEightCharactersBeforeAndAfterTheDash) {
  EXPECT_EQ(nameFromListCell("Co- 60g"), "Co- 60g");
  EXPECT_EQ(nameFromListCell("Eu-152m1"), "Eu-152m1");
  EXPECT_EQ(nameFromListCell("  Co- 60g  "), "Co- 60g");
  EXPECT_EQ(nameFromListCell("No Data"), std::nullopt);
  // A dash counts only in the third place, after a two-place element.
  EXPECT_EQ(nameFromListCell("C-14"), std::nullopt);  // dash in the second place
  EXPECT_EQ(nameFromListCell(""), std::nullopt);
}

TEST(NuclideMassText, PaddingAndStateCondition) {
  struct Case {
    const char* mass;
    const char* padded;
    bool isomer;
  };
  // The mass digits are right-aligned in three places with any state kept after them and outer
  // blanks dropped; by these cases an "m" state names an isomer while "g" or "G" does not, and
  // empty mass pads to two blanks.
  const Case cases[] = {
      {"60", " 60", false},    {"60g", " 60g", false},   {"60G", " 60G", false},  {"60m", " 60m", true},
      {" 58m ", " 58m", true}, {"5", "  5", false},      {"5m", "  5m", true},    {"152", "152", false},
      {"152m", "152m", true},  {"152m1", "152m1", true}, {"152g", "152g", false}, {"99", " 99", false},
      {"100", "100", false},   {"", "  ", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(paddedMassText(c.mass), c.padded) << "mass \"" << c.mass << "\"";
    EXPECT_EQ(massTextNamesIsomer(paddedMassText(c.mass)), c.isomer) << "mass \"" << c.mass << "\"";
  }
}

TEST(StandardNuclideName, ElementAndMassBoxes) {
  // The standard name is always eight characters: the element's case is set to upper then lower,
  // the mass is padded, and blanks fill the rest.
  EXPECT_EQ(standardNuclideName("co", "60g"), "Co- 60g ");
  EXPECT_EQ(standardNuclideName("CO", "60"), "Co- 60  ");
  EXPECT_EQ(standardNuclideName(" y ", "88g"), "Y - 88g ");
  EXPECT_EQ(standardNuclideName("eu", "152m1"), "Eu-152m1");
  EXPECT_EQ(standardNuclideName("Eu", "152m12"), "Eu-152m1");  // cut to five mass characters
  // Only the case is changed; a blank second place stays, and empty stays empty.
  EXPECT_EQ(queryElement("cO"), "Co");
  EXPECT_EQ(queryElement("I "), "I ");
  EXPECT_EQ(queryElement(""), "");
}

}  // namespace
}  // namespace orvane
