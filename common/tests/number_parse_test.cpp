/*
 * Checks leadingNumber, which reads a number at the start of text and ignores what follows it,
 * against numberField, which accepts text only when the whole field apart from outer blanks is one
 * number.
 */
#include "common/number_parse.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

struct NumberCase {
  const char* text;
  std::optional<double> leading;
  std::optional<double> field;
};

TEST(NumberParse, LeadingNumberAndWholeField) {
  // Both accept a D exponent, a leading or trailing point and a sign, and both refuse overflow;
  // "15-Jan-2003" gives 15 as a leading number but no field, since the dash ends the number.
  const NumberCase cases[] = {
      {"123", 123.0, 123.0},
      {"  42  ", 42.0, 42.0},
      {"\t7", 7.0, 7.0},
      {"-3.5", -3.5, -3.5},
      {"+2", 2.0, 2.0},
      {".5", 0.5, 0.5},
      {"5.", 5.0, 5.0},
      {"1E3", 1000.0, 1000.0},
      {"1.5e-2", 0.015, 0.015},
      {"2D+2", 200.0, 200.0},
      {"-3.508700E-002", -0.035087, -0.035087},
      {"15-Jan-2003", 15.0, std::nullopt},
      {"600.00 sec", 600.0, std::nullopt},
      {"12e", 12.0, std::nullopt},  // an exponent letter without digits is not part of the number
      {"", std::nullopt, std::nullopt},
      {"   ", std::nullopt, std::nullopt},
      {"abc", std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt},
      {".", std::nullopt, std::nullopt},
      {"1e999", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(leadingNumber(c.text), c.leading) << '"' << c.text << '"';
    EXPECT_EQ(numberField(c.text), c.field) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace orvane
