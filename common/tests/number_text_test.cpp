/*
 * Tests the general number text, which writes a sign place (blank for positive), the shortest
 * digits within a given precision and a trailing blank, and the print line, which places items in
 * zones of 14 columns. printZoneLine combines the two for a list of values.
 */
#include "common/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvane {
namespace {

TEST(GeneralNumberText, Table) {
  struct Case {
    double value;
    int digits;
    const char* text;
  };
  // A zero before the point is dropped (" .5 "), minus zero prints as zero, and the value is
  // rounded to the digit count given. Per these cases, exponent form appears once more digits are
  // needed than that count (12345678 at 7 digits) or the value is very small (0.000001); rounding
  // can carry into the exponent, so 9999999.5 at 7 digits prints "1E+07".
  const Case cases[] = {
      {0.0, 15, " 0 "},
      {-0.0, 15, " 0 "},
      {3.0, 15, " 3 "},
      {-2.5, 15, "-2.5 "},
      {1234.5, 15, " 1234.5 "},
      {0.5, 15, " .5 "},
      {-0.001, 15, "-.001 "},
      {0.00001234, 15, " .00001234 "},
      {0.000001, 15, " 1E-06 "},
      {1.0 / 3.0, 15, " .333333333333333 "},
      {1.0 / 3.0, 7, " .3333333 "},
      {123456789012345.0, 15, " 123456789012345 "},
      {1234567890123456.0, 15, " 1.23456789012346E+15 "},
      {12345678.0, 7, " 1.234568E+07 "},
      {1234567.0, 7, " 1234567 "},
      {9999999.5, 7, " 1E+07 "},
      {-1.5e-300, 15, "-1.5E-300 "},
      {100.0, 15, " 100 "},
      {std::numeric_limits<double>::quiet_NaN(), 15, " NaN "},
      {-std::numeric_limits<double>::infinity(), 15, "-Inf "},
  };
  for (const Case& c : cases) EXPECT_EQ(generalNumberText(c.value, c.digits), c.text) << c.value;
  // A single-precision value shows the digits of the float, not of its double expansion.
  EXPECT_EQ(generalNumberText(0.1f), " .1 ");
  EXPECT_EQ(generalNumberText(121.7817f), " 121.7817 ");
  EXPECT_EQ(trimmedNumberText(-0.25), "-.25");
}

TEST(PrintZones, ItemsStartAtTheNextColumnOneMoreThanAMultipleOfFourteen) {
  struct Case {
    std::vector<std::string> items;
    const char* line;
  };
  // An item starts at the first zone start (columns 0, 14, 28, ... counted from zero) at or after
  // the end of the line: 14 characters end exactly at 14, so the next item follows directly, while
  // 15 characters push it to 28.
  const Case cases[] = {
      {{"a"}, "a"},
      {{"a", "b"}, "a             b"},
      {{"12345678901234", "b"}, "12345678901234b"},
      {{"123456789012345", "b"}, "123456789012345             b"},
      {{" 1 ", "-2.5 ", " 3 "}, " 1            -2.5           3 "},
      {{"", "b"}, "              b"},
  };
  for (const Case& c : cases) {
    PrintLine line;
    for (const auto& item : c.items) line.item(item);
    EXPECT_EQ(line.text(), c.line);
  }
  PrintLine title;
  title.item("Selkin RESULT").skipZone().skipZone().item("2026/12/12");
  // The 13-character title ends in the first zone; the next zone starts at 14 and two skipped
  // zones bring the date to 42.
  EXPECT_EQ(title.text().find("2026/12/12"), 42u);  // three zones after the title's
  PrintLine joined;
  // append adds text with no zone alignment: "File Name: /a/b.chn" is 19 characters, so "Live: "
  // starts at 28.
  joined.item("File Name: ").append("/a/b.chn").item("Live: ");
  EXPECT_EQ(joined.text(), "File Name: /a/b.chn         Live: ");
  EXPECT_EQ(printZoneLine({1.0, -2.0, 0.5}), " 1            -2             .5 ");
}

}  // namespace
}  // namespace orvane
