#include "decay/report_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane::decay {
namespace {

struct FormatCase {
  const char* format;
  std::vector<ReportValue> values;
  const char* text;
};

TEST(ReportFormat, Table) {
  const FormatCase cases[] = {
      // e: three exponent digits; the field grows by 5 when it is narrower than the precision + 5.
      {" %8.4le", {1234.5}, "   1.2345e+003"},
      {" %8.4le", {-1234.5}, "  -1.2345e+003"},
      {" %8.4le", {0.0}, "   0.0000e+000"},
      {"%8.4le", {1.5e-120}, "  1.5000e-120"},
      {"  %7.5le", {0.00115525}, "  1.15525e-003"},
      {" %7.4le", {6.02e23}, "  6.0200e+023"},
      {"%14.4le", {2.0}, "   2.0000e+000"},    // wide enough: no extra 5
      {"%8.4le", {9.99995}, "  1.0000e+001"},  // rounding carries into the exponent
      // d and f: blanks before the number, the sign before the first digit, 8 places without a width.
      {"np=%d nc=%d", {12, 2}, "np=      12 nc=       2"},
      {" comp(%2d)", {3}, " comp( 3)"},
      {"%2d", {123}, "123"},  // a longer number widens the field
      {"%5.2f", {0.05}, " 0.05"},
      {"%7.2lf", {-1.5}, "  -1.50"},
      {"%4.1lf", {0.0}, " 0.0"},
      {"%10.3lf", {0.125}, "     0.125"},
      {"%6.3lf", {12345.6789}, "12345.679"},
      {"%7.2lf", {-0.004}, "  -0.00"},
      {"%-5d", {7}, "    7"},  // d and f are always right-aligned
      // s: right-aligned, left-aligned for a negative width.
      {"%-4s|", {"h"}, "h   |"},
      {"%4s|", {"h"}, "   h|"},
      {"%-2s|", {"long"}, "long|"},
      // The format ends at its first backslash; percent signs and plain text stay.
      {"a=%d\\n trailing", {5}, "a=       5"},
      {"100%% of %s", {"it"}, "100% of it"},
      {"none %d", {}, "none         "},
      {" %3d%8.4le%8.4le %7.2lf", {1, 0.0, 12.5, -3.25}, "   1  0.0000e+000  1.2500e+001   -3.25"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatReport(c.format, c.values), c.text) << c.format;
  }
}

TEST(ReportFormat, ThreeDigitExponentKeepsTheValueComplete) {
  EXPECT_EQ(threeDigitExponent(-9.87654321e-5, 4), "-9.8765e-005");
  EXPECT_EQ(threeDigitExponent(1e300, 2), "1.00e+300");
}

}  // namespace
}  // namespace orvane::decay
