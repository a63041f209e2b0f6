#include "common/picture_format.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

struct PictureCase {
  double value;
  const char* picture;
  const char* text;
};

TEST(PictureFormat, Table) {
  const PictureCase cases[] = {
      // The settings-file pictures.
      {0, "00 ", "00 "},
      {5, "00 ", "05 "},
      {12, "00 ", "12 "},
      {123, "00 ", "123 "},
      {0, "00000 ", "00000 "},
      {100, "00000 ", "00100 "},
      {4095, "00000 ", "04095 "},
      {123456, "00000 ", "123456 "},
      {200, "00000.00 ", "00200.00 "},
      {2.6, "00000.00 ", "00002.60 "},
      {1046.125, "00000.00 ", "01046.13 "},  // half away from zero on the decimal form
      {2.6, "00.00 ", "02.60 "},
      {-100, "00000 ", "-00100 "},
      {-2.5, "00000.00 ", "-00002.50 "},
      // The display picture of manual peak channels.
      {1000, " ####0.00", " 1000.00"},
      {0.5, " ####0.00", " 0.50"},
      {0, " ####0.00", " 0.00"},
      {123456.789, " ####0.00", " 123456.79"},
      {2.675, " ####0.00", " 2.68"},    // 2.675 is 2.67499999... in binary; the 15-digit form rounds up
      {-0.001, " ####0.00", " 0.00"},   // no sign when the shown value is zero
      {-12.5, " ####0.00", "- 12.50"},  // the sign goes in front of the whole text
      {9.999, "0.00", "10.00"},
      // "#" places, decimals and literals.
      {5, "#.##", "5."},
      {5.1, "#.##", "5.1"},
      {0.25, "#.##", ".25"},
      {0, "#", ""},
      {5, "0#", "05"},
      {12.5, ".00", "12.50"},
      {7, "x0y", "x7y"},
      {1234, "#,0", "123,4"},  // a comma is an ordinary character here: the extra digits go to the first place
      // Exponent pictures.
      {1234.5, "0.0000E+00", "1.2345E+03"},
      {0.00012345, "0.0000E+00", "1.2345E-04"},
      {1234.5, "#.###e+00", "1.235e+03"},
      {1234.5, "00.00E+00", "12.35E+02"},
      {1234.5, ".00E+00", ".12E+04"},
      {99999, "0.0E+00", "1.0E+05"},  // rounding carries into the exponent
      {-0.5, "0.00E+00", "-5.00E-01"},
      {0, "0.00E+00", "0.00E+00"},
      {1e-5, "0.0E-00", "1.0E-05"},
      {1e5, "0.0E-00", "1.0E05"},
      {1e100, "0.0E+0", "1.0E+100"},
      {0.5123456, "#.000E+##", "5.123E-1"},  // "#" exponent places show the digits the exponent has
      {1.46, "#.000E+##", "1.460E+0"},       // and at least one
      {1.2e12, "#.000E+##", "1.200E+12"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatPicture(c.value, c.picture), c.text) << c.value << " with \"" << c.picture << '"';
  }
}

}  // namespace
}  // namespace orvane
