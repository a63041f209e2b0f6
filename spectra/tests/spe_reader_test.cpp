/*
 * Checks parseSpe, the IAEA/ORTEC SPE reader. The Spe fixture keeps the keyword lines in four
 * parts: header, channel range, count lines and trailer. text() joins them with CRLF after a
 * "$DATA:" line. Each test replaces a part, parses, and checks the fields, the notes, or the exact
 * failure message. The tests cover date forms, where counts are placed, calibration fallbacks and
 * limits, the 16384-channel maximum and malformed files.
 */
#include <gtest/gtest.h>

#include "spectra/readers.h"
#include "spectra/tests/fixture_builders.h"

namespace orvane::spectra {
namespace {

using testing::crlf;

// An IAEA/ORTEC SPE file: keyword lines, each followed by its values.
struct Spe {
  // Tests rely on the positions: head[5] is the date line and head[7] the live and real times in
  // seconds.
  std::vector<std::string> head = {"$SPEC_ID:",  "Lake sediment core 4", "$SPEC_REM:", "DET# 1",
                                   "$DATE_MEA:", "04/25/2017 12:54:27",  "$MEAS_TIM:", "16543 16557"};
  std::string range = "0 7";
  std::vector<std::string> data = {"       0", "       5", "      17", "     230",
                                   "    4100", "      12", "       3", "       1"};
  // Both $ENER_FIT and $MCA_CAL are present. The expected E1 of 0.1828039 matches $MCA_CAL, not
  // the 0.182804 of $ENER_FIT, so $MCA_CAL is preferred.
  std::vector<std::string> tail = {"$ROI:",
                                   "0",
                                   "$ENER_FIT:",
                                   "-0.035087 0.182804",
                                   "$MCA_CAL:",
                                   "3",
                                   "-3.508700E-002 1.828039E-001 -6.866130E-010 keV",
                                   "$SHAPE_CAL:",
                                   "3",
                                   "4.7E+000 1.0E-003 -2.5E-008"};

  std::string text() const {
    std::vector<std::string> l = head;
    l.push_back("$DATA:");
    l.push_back(range);
    l.insert(l.end(), data.begin(), data.end());
    l.insert(l.end(), tail.begin(), tail.end());
    return crlf(l);
  }
};

TEST(Spe, ReadsEveryField) {
  const ReadResult r = parseSpe(Spe{}.text(), "s.spe");
  ASSERT_TRUE(r.ok) << r.message;
  const Spectrum& s = r.spectrum;
  EXPECT_EQ(s.mcaNumber, 1);
  EXPECT_EQ(s.comment, "Lake sediment core 4");
  // Whole seconds become ticks at 50 per second.
  EXPECT_EQ(s.liveTicks, 16543 * 50);
  EXPECT_EQ(s.realTicks, 16557 * 50);
  // The month comes first in the file: "04/25/2017 12:54:27" gives day 25, April, year 17.
  EXPECT_EQ(s.date, "25APR171");
  EXPECT_EQ(s.time, "125427");
  EXPECT_EQ(s.counts, (std::vector<std::int32_t>{0, 5, 17, 230, 4100, 12, 3, 1}));
  EXPECT_DOUBLE_EQ(s.calibration.e0, -0.035087);
  EXPECT_DOUBLE_EQ(s.calibration.e1, 0.1828039);
  EXPECT_DOUBLE_EQ(s.calibration.e2, -6.86613e-10);
  EXPECT_TRUE(r.notes.empty());
}

TEST(Spe, DateVariants) {
  const struct {
    const char* line;
    const char* date;
    const char* time;
  } cases[] = {
      {"10/20/2024 15:35:55.000 Z", "20OCT241", "153555"},
      {"03/04/2026 07:50:41 PM", "04MAR261", "195041"},
      {"03/04/2026 12:10:00 AM", "04MAR261", "001000"},
      {"12/31/1999 23:59:59", "31DEC99 ", "235959"},
      {"07/11/18", "11JUL181", "000000"},
      {"00/00/2000 NA", "        ", "      "},
      {"", "        ", "      "},
  };
  for (const auto& c : cases) {
    Spe f;
    f.head[5] = c.line;
    const ReadResult r = parseSpe(f.text(), "s.spe");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.spectrum.date, c.date) << c.line;
    EXPECT_EQ(r.spectrum.time, c.time) << c.line;
    // An unreadable or empty date leaves blanks and adds exactly one note; readable dates add
    // none.
    EXPECT_EQ(r.notes.size(), std::string(c.date) == "        " ? 1u : 0u) << c.line;
  }
}

TEST(Spe, CountsMayShareLinesAndStartAboveChannelZero) {
  Spe f;
  // With range 2 to 9, channels 0 and 1 are zero-filled and eight counts fill channels 2 to 9,
  // however they are split across lines.
  f.range = "2 9";
  f.data = {"1 2 3 4", "5 6", "7", "8"};
  const ReadResult r = parseSpe(f.text(), "s.spe");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.spectrum.counts, (std::vector<std::int32_t>{0, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(Spe, CalibrationFallbacks) {
  Spe onlyFit;
  // With only $ENER_FIT, its two terms are used and E2 is 0.
  onlyFit.tail = {"$ENER_FIT:", "-11.426213 3.169478"};
  const ReadResult a = parseSpe(onlyFit.text(), "s.spe");
  ASSERT_TRUE(a.ok) << a.message;
  EXPECT_DOUBLE_EQ(a.spectrum.calibration.e0, -11.426213);
  EXPECT_DOUBLE_EQ(a.spectrum.calibration.e1, 3.169478);
  EXPECT_DOUBLE_EQ(a.spectrum.calibration.e2, 0.0);

  Spe zero;
  // All-zero $MCA_CAL terms fall back to E1 = 1 with a note that mentions zero; no calibration at
  // all gets the same fallback with its own note.
  zero.tail = {"$MCA_CAL:", "3", "0.000000E+000 0.000000E+000 0.000000E+000"};
  const ReadResult b = parseSpe(zero.text(), "s.spe");
  ASSERT_TRUE(b.ok) << b.message;
  EXPECT_DOUBLE_EQ(b.spectrum.calibration.e1, 1.0) << "a zero calibration is no calibration";
  ASSERT_EQ(b.notes.size(), 1u);
  EXPECT_NE(b.notes[0].find("zero"), std::string::npos);

  Spe none;
  none.tail = {};
  const ReadResult c = parseSpe(none.text(), "s.spe");
  ASSERT_TRUE(c.ok) << c.message;
  EXPECT_DOUBLE_EQ(c.spectrum.calibration.e1, 1.0);
  ASSERT_EQ(c.notes.size(), 1u);
  EXPECT_NE(c.notes[0].find("no energy calibration"), std::string::npos);
}

TEST(Spe, RefusesACalibrationThatGivesNoEnergies) {
  Spe huge;
  // 1e300 does not fit in a float, so the whole file is refused, and the message quotes all three
  // terms.
  huge.tail = {"$MCA_CAL:", "3", "1e300 0.5 0"};
  const ReadResult r = parseSpe(huge.text(), "/d/s.spe");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message,
            "/d/s.spe: the energy calibration in the file (E0 = 1e+300, E1 = 0.5, E2 = 0) holds a value beyond the "
            "float range of a CHN file");
  Spe far;
  // An E1 of 1e9 keV per channel reaches past 1e6 keV at the first channel above zero.
  far.tail = {"$ENER_FIT:", "0 1e9"};
  EXPECT_NE(parseSpe(far.text(), "/d/s.spe").message.find("gives energies beyond 1e6 keV"), std::string::npos);
}

TEST(Spe, ChannelLimit) {
  Spe big;
  // Channels 0 to 16383 is exactly the maximum of 16384.
  big.range = "0 16383";
  big.data.assign(16384, "1");
  const ReadResult ok = parseSpe(big.text(), "s.spe");
  ASSERT_TRUE(ok.ok) << ok.message;
  EXPECT_EQ(ok.spectrum.channels(), 16384);

  Spe tooBig;
  tooBig.range = "0 16384";
  tooBig.data.assign(16385, "1");
  const ReadResult refused = parseSpe(tooBig.text(), "/d/s.spe");
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.message, "/d/s.spe: 16385 channels; at most 16384 can be read");
}

TEST(Spe, RefusesMalformedFiles) {
  const struct {
    const char* name;
    Spe fixture;
    const char* reason;
  } cases[] = {
      {"data cut",
       [] {
         Spe f;
         // Five of the eight counts the range promises.
         f.data.resize(5);
         return f;
       }(),
       "only 5 of 8"},
      {"too many counts",
       [] {
         Spe f;
         // The last line holds two counts, one more than the range allows.
         f.data.back() = "1 2";
         return f;
       }(),
       "more counts"},
      {"count not a number",
       [] {
         Spe f;
         f.data[2] = "1x";
         return f;
       }(),
       "\"1x\""},
      {"range reversed",
       [] {
         Spe f;
         f.range = "7 0";
         return f;
       }(),
       "channel range"},
      {"range not whole",
       [] {
         Spe f;
         f.range = "0 7.5";
         return f;
       }(),
       "channel range"},
      {"range huge",
       [] {
         Spe f;
         // 1e30 is refused by the channel limit, not as an unreadable range.
         f.range = "0 1e30";
         return f;
       }(),
       "at most 16384"},
      {"no times",
       [] {
         Spe f;
         // Cutting to six entries drops the "$MEAS_TIM:" line and its values.
         f.head.resize(6);
         return f;
       }(),
       "$MEAS_TIM:"},
      {"one time only",
       [] {
         Spe f;
         f.head[7] = "16543";
         return f;
       }(),
       "live and a real"},
      {"negative time",
       [] {
         Spe f;
         f.head[7] = "-1 5";
         return f;
       }(),
       "live time"},
  };
  for (const auto& c : cases) {
    const ReadResult r = parseSpe(c.fixture.text(), "s.spe");
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.message.find(c.reason), std::string::npos) << c.name << ": " << r.message;
  }
  // A file with no "$DATA:" keyword, and one that ends right after it, both fail.
  EXPECT_FALSE(parseSpe("$SPEC_ID:\r\nno data\r\n", "s.spe").ok);
  EXPECT_FALSE(parseSpe("$DATA:", "s.spe").ok);
}

}  // namespace
}  // namespace orvane::spectra
