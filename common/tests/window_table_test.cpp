/*
 * Tests WindowTable, which holds 17 rows of four integers, one row per window slot. The table is
 * written as comma-separated lines in either field order and read back. readLines gives no value
 * when every row was read. Otherwise it gives the index of the first row that is bad or missing,
 * and the rows from that one on keep their old values.
 */
#include "common/window_table.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(WindowTable, RowsRoundTripInEitherOrderAndBadRowsStopTheReading) {
  WindowTable t;
  t[2] = {1200, 300, 6000, 9000};
  t[16] = {-15, 0, 15, 30};
  for (auto order : {WindowTable::Order::TopLeftHeightWidth, WindowTable::Order::LeftTopWidthHeight}) {
    const auto lines = t.toLines(order);
    ASSERT_EQ(lines.size(), 17u);
    WindowTable back;
    EXPECT_FALSE(back.readLines(lines, order));
    EXPECT_EQ(back[2], t[2]);
    EXPECT_EQ(back[16], t[16]);
  }
  EXPECT_EQ(t.toLines(WindowTable::Order::TopLeftHeightWidth)[2], "1200,300,6000,9000");
  EXPECT_EQ(t.toLines(WindowTable::Order::LeftTopWidthHeight)[2], "300,1200,9000,6000");

  std::vector<std::string> lines(17, "0,0,0,0");
  // Blanks around commas are accepted, and so is a row separated by blanks alone.
  lines[0] = "1, 2 ,3,4";
  lines[1] = "10 20 30 40";
  lines[3] = "1,2,x,4";
  WindowTable r;
  r[5] = {7, 7, 7, 7};
  EXPECT_EQ(r.readLines(lines, WindowTable::Order::TopLeftHeightWidth).value(), 3);
  EXPECT_EQ(r[0], (WindowSlot{1, 2, 3, 4}));
  EXPECT_EQ(r[1], (WindowSlot{10, 20, 30, 40}));
  EXPECT_EQ(r[5], (WindowSlot{7, 7, 7, 7}));  // after the bad row: unchanged
  // Too few fields, too many fields, or a value that is refused all stop the reading at that same
  // row.
  for (const char* bad : {"1,2,3", "1,2,3,4,5", "1,2,3,1e12"}) {
    lines[3] = bad;
    EXPECT_EQ(r.readLines(lines, WindowTable::Order::TopLeftHeightWidth).value(), 3) << bad;
  }
  // A single line leaves row 1 missing, so reading stops there.
  EXPECT_EQ(WindowTable().readLines({"1,2,3,4"}, WindowTable::Order::TopLeftHeightWidth).value(), 1);
}

// A height of 1000 is not usable, but 1001 is. A negative height passes only when the second
// argument is true. Row 17 lies beyond the table.
TEST(WindowTable, UsableRows) {
  WindowTable t;
  t[2].height = 1000;
  t[7].height = 1001;
  t[5].height = -3;
  EXPECT_FALSE(t.usable(2));
  EXPECT_TRUE(t.usable(7));
  EXPECT_FALSE(t.usable(5));
  EXPECT_TRUE(t.usable(5, true));
  EXPECT_FALSE(t.usable(17));
}

}  // namespace
}  // namespace orvane
