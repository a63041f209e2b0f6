/*
 * Tests the CHN writer. It checks the byte layout that chnBytes gives for a small four-channel
 * record (header, little-endian counts and trailer), the rounding of times to 20 ms ticks, and
 * each record that checkRecord refuses. The test_support helpers read 16- and 32-bit integers,
 * floats and text at byte offsets, and int32At reads lowest byte first, as the count test shows.
 */
#include "tools/specsim/chn_writer.h"

#include <gtest/gtest.h>

#include "tools/specsim/tests/test_support.h"

namespace orvane::specsim {
namespace {

using testing::floatAt;
using testing::int16At;
using testing::int32At;
using testing::textAt;

// The values make each field checkable: 15 s real time gives 750 ticks, 12.34 s live time gives
// 617, the counts include the int32 maximum, and time 134507 splits into "1345" and "07".
ChnRecord smallRecord() {
  ChnRecord r;
  r.realSeconds = 15.0;
  r.liveSeconds = 12.34;
  r.date = "05MAR26";
  r.time = "134507";
  r.counts = {0, 7, 123456, 2147483647};
  r.energyCalibration = {0.1f, 0.25f, -1.5e-8f};
  r.fwhmCalibration = {2.95f, 5.128e-4f, 0.0f};
  r.comment = "Eu-152 check";
  return r;
}

TEST(ChnWriter, HeaderFieldsSitAtTheirOffsets) {
  const auto b = chnBytes(smallRecord());
  // A 32-byte header, 4 bytes per channel and a 512-byte trailer: 32 + 16 + 512 = 560 bytes.
  ASSERT_EQ(b.size(), 32u + 4u * 4u + 512u);
  EXPECT_EQ(int16At(b, 0), -1);      // file type
  EXPECT_EQ(int16At(b, 2), 1);       // MCA number
  EXPECT_EQ(int16At(b, 4), 1);       // segment
  EXPECT_EQ(textAt(b, 6, 2), "07");  // seconds, ASCII
  // The two ASCII digit bytes, read as one little-endian int16, give a value above any seconds
  // count from 0 to 59.
  EXPECT_GT(int16At(b, 6), 59);      // read as a number it marks the ASCII-seconds layout
  EXPECT_EQ(int32At(b, 8), 750);     // real time, 20 ms ticks
  EXPECT_EQ(int32At(b, 12), 617);    // live time 12.34 s
  EXPECT_EQ(textAt(b, 16, 7), "05MAR26");
  EXPECT_EQ(b[23], '1');  // century mark
  EXPECT_EQ(textAt(b, 24, 4), "1345");
  EXPECT_EQ(textAt(b, 28, 2), "07");
  // The channel count of the four-count record.
  EXPECT_EQ(int16At(b, 30), 4);
}

TEST(ChnWriter, CountsFollowTheHeaderLittleEndian) {
  const auto b = chnBytes(smallRecord());
  EXPECT_EQ(int32At(b, 32), 0);
  EXPECT_EQ(int32At(b, 36), 7);
  EXPECT_EQ(int32At(b, 40), 123456);
  EXPECT_EQ(b[40], 0x40);  // 123456 = 0x0001E240, lowest byte first
  EXPECT_EQ(b[41], 0xE2);
  EXPECT_EQ(int32At(b, 44), 2147483647);
}

TEST(ChnWriter, TrailerCarriesCalibrationsAndDescription) {
  const auto b = chnBytes(smallRecord());
  // The trailer starts right after the counts: 32 + 4 × 4 = 48.
  const std::size_t t = 32 + 16;
  EXPECT_EQ(int16At(b, t), 0);  // trailer type
  EXPECT_EQ(floatAt(b, t + 4), 0.1f);
  EXPECT_EQ(floatAt(b, t + 8), 0.25f);
  EXPECT_EQ(floatAt(b, t + 12), -1.5e-8f);
  EXPECT_EQ(floatAt(b, t + 16), 2.95f);
  EXPECT_EQ(floatAt(b, t + 20), 5.128e-4f);
  EXPECT_EQ(floatAt(b, t + 24), 0.0f);
  EXPECT_EQ(b[t + 256], 0);  // no detector description
  // The length byte of the description; "Eu-152 check" has 12 characters.
  EXPECT_EQ(b[t + 320], 12);
  EXPECT_EQ(textAt(b, t + 321, 12), "Eu-152 check");
  // Everything else in the trailer is zero, so a reader of the zero-terminated description stops after it.
  for (std::size_t i = 0; i < 512; ++i) {
    // The offsets that may be non-zero: 0–1 for the trailer type, 4–27 for the six calibration
    // floats, 320 for the length and 321–332 for the text.
    const bool field = i < 2 || (i >= 4 && i < 28) || i == 320 || (i >= 321 && i < 333);
    if (!field) {
      EXPECT_EQ(b[t + i], 0) << "trailer offset " << i;
    }
  }
}

// 63 characters is the longest description accepted. The byte after the text, at trailer offset
// 384, stays zero.
TEST(ChnWriter, LongestCommentFillsItsField) {
  ChnRecord r = smallRecord();
  r.comment = std::string(63, 'x');
  ASSERT_TRUE(checkRecord(r).ok());
  const auto b = chnBytes(r);
  EXPECT_EQ(b[48 + 320], 63);
  EXPECT_EQ(textAt(b, 48 + 321, 63), r.comment);
  EXPECT_EQ(b[48 + 384], 0);
}

TEST(ChnWriter, TicksRoundToTheNearest20Milliseconds) {
  EXPECT_EQ(secondsToTicks(1000.0), 50000);
  EXPECT_EQ(secondsToTicks(0.02), 1);
  // 12.345 s / 0.02 s = 617.25 ticks, which rounds to 617.
  EXPECT_EQ(secondsToTicks(12.345), 617);
  EXPECT_EQ(secondsToTicks(3612.5), 180625);
}

// Each case has a label, a change to an otherwise valid record, and a piece of text the error
// message must contain.
struct BadRecordCase {
  const char* what;
  void (*change)(ChnRecord&);
  const char* message;
};

TEST(ChnWriter, RefusesRecordsTheFormatCannotHold) {
  const BadRecordCase cases[] = {
      {"no channels", [](ChnRecord& r) { r.counts.clear(); }, "1 to 16384 channels"},
      {"too many channels", [](ChnRecord& r) { r.counts.assign(16385, 0); }, "1 to 16384 channels"},
      {"zero live time", [](ChnRecord& r) { r.liveSeconds = 0.0; }, "live time"},
      {"real below live", [](ChnRecord& r) { r.realSeconds = 12.0; }, "shorter than live"},
      {"negative count", [](ChnRecord& r) { r.counts[1] = -3; }, "negative"},
      {"month", [](ChnRecord& r) { r.date = "05XYZ26"; }, "month"},
      {"lower-case month", [](ChnRecord& r) { r.date = "05mar26"; }, "month"},
      {"30 February", [](ChnRecord& r) { r.date = "30FEB26"; }, "no such day"},
      {"day 00", [](ChnRecord& r) { r.date = "00JAN26"; }, "no such day"},
      {"short date", [](ChnRecord& r) { r.date = "5MAR26"; }, "DDMMMYY"},
      {"hour 24", [](ChnRecord& r) { r.time = "240000"; }, "time of day"},
      {"time letters", [](ChnRecord& r) { r.time = "12ab00"; }, "HHMMSS"},
      {"comment too long", [](ChnRecord& r) { r.comment = std::string(64, 'c'); }, "at most 63"},
      {"comment control character", [](ChnRecord& r) { r.comment = "a\nb"; }, "control character"},
  };
  for (const auto& c : cases) {
    ChnRecord r = smallRecord();
    c.change(r);
    const Status s = checkRecord(r);
    EXPECT_FALSE(s.ok()) << c.what;
    // Only a substring is required, so messages can change wording around the key phrase.
    EXPECT_NE(s.error().find(c.message), std::string::npos) << c.what << ": " << s.error();
  }
  // The unchanged record passes, so each failure above comes from its own change.
  EXPECT_TRUE(checkRecord(smallRecord()).ok());
}

// 16384, the largest channel count accepted, still fits the int16 channel field at offset 30.
TEST(ChnWriter, LargestSpectrumKeepsItsChannelCount) {
  ChnRecord r = smallRecord();
  r.counts.assign(16384, 1);
  ASSERT_TRUE(checkRecord(r).ok());
  const auto b = chnBytes(r);
  EXPECT_EQ(int16At(b, 30), 16384);
  EXPECT_EQ(b.size(), 32u + 4u * 16384u + 512u);
}

}  // namespace
}  // namespace orvane::specsim
