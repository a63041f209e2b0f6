#pragma once

#include <string>
#include <string_view>

namespace orvane {

// Formats a number with a picture string such as "00000.00 ", " ####0.00", "0.0000E+00" or "#.###e+00":
//  - "0" is a digit that is always shown, "#" a digit shown only when significant; in the whole-number part every
//    place from the leftmost "0" to the point is shown; more digits than places are all shown;
//  - "." is the decimal point (shown even when no decimal follows); the last decimal place is rounded, halves away
//    from zero on the number's 15-digit decimal form; "#" decimals drop trailing zeros;
//  - "E+", "E-", "e+", "e-" start an exponent: "+" shows the sign always, "-" only when negative; the exponent's
//    "0"/"#" places follow the same rules; the mantissa gets as many whole-number digits as it has places;
//  - every other character is copied as it stands;
//  - a negative number that does not round to zero gets "-" in front of the whole text.
std::string formatPicture(double value, std::string_view picture);

}  // namespace orvane
