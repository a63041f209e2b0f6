/*
 * Tests parseCnf on files that the Cnf fixture builds field by field. It covers every field of a
 * good file, the one-channel move of the calibration and the notes it may give, and the reasons
 * given for cut or damaged files.
 */
#include <gtest/gtest.h>

#include "spectra/readers.h"
#include "spectra/tests/cnf_fixture.h"

namespace orvane::spectra {
namespace {

using testing::Cnf;

TEST(Cnf, ReadsEveryField) {
  const ReadResult r = parseCnf(Cnf{}.bytes(), "s.cnf");
  ASSERT_TRUE(r.ok) << r.message;
  const Spectrum& s = r.spectrum;
  ASSERT_EQ(s.channels(), 256);
  EXPECT_EQ(s.counts[0], 0);
  EXPECT_EQ(s.counts[13], 6);
  // A live time of 841.42 s at 50 ticks a second is 42071 ticks, and a real time of 849.5 s gives
  // 42475.
  EXPECT_EQ(s.liveTicks, 42071);
  EXPECT_EQ(s.realTicks, 42475);
  // The fixture's start, 12 January 2014 at 15:12:28, gives day 12, JAN, year 14 and the century
  // mark '1'.
  EXPECT_EQ(s.date, "12JAN141");
  EXPECT_EQ(s.time, "151228");
  EXPECT_EQ(s.comment, "Sample title.");
  // The first stored count is channel 1 of the file's calibration: E'(k) = E(k + 1).
  EXPECT_NEAR(s.calibration.e0, -0.2097 + 0.71899, 1e-6);
  EXPECT_NEAR(s.calibration.e1, 0.71899, 1e-6);
  EXPECT_DOUBLE_EQ(s.calibration.e2, 0.0);
  EXPECT_TRUE(r.notes.empty());
}

TEST(Cnf, QuadraticAndCubicCalibrationsMoveByOneChannel) {
  Cnf f;
  f.a[0] = 1.0f, f.a[1] = 0.5f, f.a[2] = 0.25f, f.a[3] = 0.125f;
  const ReadResult r = parseCnf(f.bytes(), "s.cnf");
  ASSERT_TRUE(r.ok) << r.message;
  const auto& e = r.spectrum.calibration;
  // E(c) = 1 + 0.5c + 0.25c² + 0.125c³ at c = k + 1, the cubic term left out after the move.
  EXPECT_DOUBLE_EQ(e.e0, 1.875);
  EXPECT_DOUBLE_EQ(e.e1, 1.375);
  EXPECT_DOUBLE_EQ(e.e2, 0.625);
  ASSERT_EQ(r.notes.size(), 1u);
  EXPECT_NE(r.notes[0].find("cubic"), std::string::npos);
}

TEST(Cnf, CutOrDamagedFilesAreRefusedWithTheReason) {
  auto with = [](auto change) {
    Cnf f;
    change(f);
    return f.bytes();
  };
  std::string lostBlock = Cnf{}.bytes();
  lostBlock[0x2000] = 0;  // the channel-data block no longer repeats its kind
  // Counts start at the data block's offset plus 0x200, which is 0x2200. A length of 0x2200 + 400
  // therefore holds 100 of the 256 channels. A channelsBy256 of 80 declares 20480 channels.
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty", "", "too short for the block list"},
      {"cut in the counts", with([](Cnf& f) { f.length = 0x2200 + 4 * 100; }), "end after 100 of 256 channels"},
      {"cut before a block", with([](Cnf& f) { f.length = 0x1000; }), "outside the file"},
      {"block damaged", lostBlock, "does not repeat its kind 0x12005"},
      {"not pulse height", with([](Cnf& f) { f.mode = "MCS "; }), "only pulse-height (PHA)"},
      {"no channels", with([](Cnf& f) { f.channelsBy256 = 0, f.length = 0x2200; }), "declares 0 channels"},
      {"too many channels", with([](Cnf& f) { f.channelsBy256 = 80; }), "declares 20480 channels"},
      {"a text file", std::string(400, 'x'), "points to"},
  };
  for (const auto& c : cases) {
    const ReadResult r = parseCnf(c.bytes, "bad.cnf");
    EXPECT_FALSE(r.ok) << c.name;
    // Unlike the CHN tests, these only require the file name to appear somewhere in the message,
    // not as its prefix.
    EXPECT_NE(r.message.find("bad.cnf: "), std::string::npos) << c.name << ": " << r.message;
    EXPECT_NE(r.message.find(c.reason), std::string::npos) << c.name << ": " << r.message;
  }
}

}  // namespace
}  // namespace orvane::spectra
