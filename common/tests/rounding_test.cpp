/*
 * Tests rounding of exact halves to the even neighbour, both to a double and to a 32-bit integer
 * that may refuse the value.
 */
#include "common/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvane {
namespace {

// 1e15 + 0.5 is exactly representable, since doubles near 1e15 are spaced 0.125 apart, so it tests
// a true half at a large magnitude.
TEST(Rounding, HalvesGoToTheEvenNeighbour) {
  const struct {
    double value;
    double rounded;
  } cases[] = {{0.5, 0.0},         {1.5, 2.0},        {2.5, 2.0},    {3.5, 4.0},    {-0.5, -0.0},
               {-1.5, -2.0},       {-2.5, -2.0},      {2.4999, 2.0}, {2.5001, 3.0}, {14634.2725, 14634.0},
               {30000.0, 30000.0}, {1e15 + 0.5, 1e15}};
  for (const auto& c : cases) EXPECT_EQ(roundHalfEven(c.value), c.rounded) << c.value;
}

// Each int32 limit rounds to itself. One step beyond either limit, NaN and infinity give no value.
TEST(Rounding, ToInt32RefusesWhatDoesNotFit) {
  EXPECT_EQ(roundHalfEvenToInt32(12.5), 12);
  EXPECT_EQ(roundHalfEvenToInt32(-7.5), -8);
  EXPECT_EQ(roundHalfEvenToInt32(2147483647.0), 2147483647);
  EXPECT_EQ(roundHalfEvenToInt32(-2147483648.0), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(roundHalfEvenToInt32(2147483648.0), std::nullopt);
  EXPECT_EQ(roundHalfEvenToInt32(-2147483649.0), std::nullopt);
  EXPECT_EQ(roundHalfEvenToInt32(std::nan("")), std::nullopt);
  EXPECT_EQ(roundHalfEvenToInt32(INFINITY), std::nullopt);
}

}  // namespace
}  // namespace orvane
