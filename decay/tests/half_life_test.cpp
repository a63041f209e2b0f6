/*
 * Checks that parseHalfLife accepts a number followed by a one-letter unit, in either case and
 * with outer spaces, and refuses anything else with a message naming the component number it is
 * given; also checks that the per-minute decay constant factors and unit seconds hold fixed
 * figures, with 0 for an unknown unit.
 */
#include "decay/half_life.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane::decay {
namespace {

TEST(HalfLife, ReadsANumberAndItsUnit) {
  struct Case {
    const char* text;
    double value;
    char unit;
  } cases[] = {
      {"1.23d", 1.23, 'd'}, {"1.23e4y", 12300.0, 'y'}, {"10h", 10.0, 'h'}, {" 5D ", 5.0, 'd'},
      {"30m", 30.0, 'm'},   {"0.5S", 0.5, 's'},        {".5h", 0.5, 'h'},
  };
  for (const auto& c : cases) {
    const HalfLifeParse p = parseHalfLife(c.text, 1);
    ASSERT_TRUE(p.value) << c.text << ": " << p.message;
    EXPECT_DOUBLE_EQ(p.value->value, c.value) << c.text;
    EXPECT_EQ(p.value->unit, c.unit) << c.text;
  }
}

TEST(HalfLife, RefusesWhatIsNoHalfLife) {
  const char* bad[] = {"0h",      "h",   "5 days", "1.2x", "",       "   ", "-3d",   "5 d",
                       "1e-400h", "abc", "nanh",   "infd", "1.2.3h", "12",  "1e400y"};
  for (const char* text : bad) {
    // Every refusal must name component 3, the number passed here, in the form comp #3 HL.
    const HalfLifeParse p = parseHalfLife(text, 3);
    EXPECT_FALSE(p.value) << text;
    EXPECT_NE(p.message.find("comp #3 HL"), std::string::npos) << text << ": " << p.message;
  }
}

TEST(HalfLife, DecayConstantsPerMinuteOfEachUnit) {
  // The 'h' factor divided by a 10 h half-life gives the decay constant per minute.
  EXPECT_DOUBLE_EQ(decayConstantFactor('h') / 10.0, 0.00115525);
  EXPECT_DOUBLE_EQ(decayConstantFactor('Y'), 1.3179e-06);
  EXPECT_EQ(decayConstantFactor('x'), 0.0);
  EXPECT_EQ(unitSeconds('d'), 86400.0);
}

}  // namespace
}  // namespace orvane::decay
