#include "common/recording_surface.h"

#include <gtest/gtest.h>

#include "common/palette.h"

namespace orvane {
namespace {

using K = DrawCall::Kind;

TEST(RecordingSurface, RecordsCallsInOrderWithTheirCoordinatesAndColour) {
  RecordingSurface s(400, 200);
  s.setScale(0, 100, 1024, 0);  // y grows upwards
  s.clear(colour::kBlack);
  s.setColour(colour::kRed);
  s.moveTo(10, 20);
  s.lineTo(30, 40);
  s.lineTo(50, 10);
  s.setColour(-1);  // taken modulo 16
  s.text(5, 95, "Live: 5000.00sec");
  s.filledBox(1, 2, 3, 4);
  const auto& c = s.calls();
  ASSERT_EQ(c.size(), 9u);
  EXPECT_EQ(c[0].kind, K::Scale);
  EXPECT_EQ(c[1].kind, K::Clear);
  EXPECT_EQ(c[3].kind, K::MoveTo);
  // A pen move is a move: nothing is drawn by it, and the first line starts where it put the pen.
  const auto lines = s.callsOf(K::LineTo);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_DOUBLE_EQ(lines[0].x1, 10);
  EXPECT_DOUBLE_EQ(lines[0].y1, 20);
  EXPECT_DOUBLE_EQ(lines[1].x1, 30);
  EXPECT_DOUBLE_EQ(lines[1].y2, 10);
  EXPECT_EQ(lines[1].colour, colour::kRed);
  EXPECT_TRUE(s.callsOf(K::Point).empty());
  EXPECT_EQ(s.texts(), (std::vector<std::string>{"Live: 5000.00sec"}));
  EXPECT_EQ(s.callsOf(K::Text)[0].colour, colour::kWhite);
  // Metrics follow the scale: 1024 units over 400 pixels, 100 units over 200 pixels.
  EXPECT_DOUBLE_EQ(s.pixelWidth(), 2.56);
  EXPECT_DOUBLE_EQ(s.pixelHeight(), 0.5);
  EXPECT_DOUBLE_EQ(s.textWidth("abc"), 3 * 8 * 2.56);
}

TEST(Palette, TheSixteenColours) {
  EXPECT_EQ(paletteColour(0).red, 0);
  EXPECT_EQ(paletteColour(7).green, 192);
  EXPECT_EQ(paletteColour(12).red, 255);
  EXPECT_EQ(paletteColour(12).green, 0);
  EXPECT_EQ(paletteColour(15).blue, 255);
  EXPECT_EQ(paletteColour(17).blue, 128);  // 17 is 1, navy
}

}  // namespace
}  // namespace orvane
