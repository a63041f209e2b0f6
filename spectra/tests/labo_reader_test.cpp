/*
 * Tests for parseLabo and parseLaboV154, which read a binary Labo file: a 1024-byte header with
 * fields at fixed offsets, then 32-bit counts from byte 1024. The Labo fixture writes each field
 * at its offset through ByteBuilder, and tests change one field at a time. parse() sends the bytes
 * to the reader that matches the fixture's v154 flag. The two versions differ in the offset of the
 * identification text and in how the year is written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "spectra/readers.h"
#include "spectra/tests/fixture_builders.h"

namespace orvane::spectra {
namespace {

using testing::ByteBuilder;

// A Labo binary file: the 1024-byte header filled field by field, then the counts.
struct Labo {
  // Selects both where bytes() writes the identification and which reader parse() calls.
  bool v154 = false;
  std::int16_t channels = 4;
  // The older layout stores a two-digit year and v1.54 the full year; YearsAndCenturyMarks shows
  // parseLabo also reads a four-digit one.
  std::int16_t year = 3, month = 1, day = 15, hour = 14, minute = 5, second = 9;
  // Whole seconds, read as ticks at 50 per second: 600 gives 30000.
  std::int32_t live = 600, real = 620;
  std::string comment = "Filter paper 3";
  // Fewer counts than channels leaves the file short, which the "counts cut" case relies on.
  std::size_t countsPresent = 4;

  std::string bytes() const {
    ByteBuilder b(1024);
    const std::string id = std::string("Laboratory Equipment Corp.");
    // Blanks both candidate identification areas first, so the identification sits among spaces at
    // whichever offset it goes.
    b.text(0, std::string(50, ' '));
    b.text(864, std::string(160, ' '));
    b.text(v154 ? 0 : 864, id);
    b.i16(54, channels);
    // E2, E1 and E0 in that order, so the reader must give e2 = 1.5e-7, e1 = 0.25 and e0 = -2.
    b.f32(64, 1.5e-7f).f32(68, 0.25f).f32(72, -2.0f);
    b.i16(80, year).i16(82, month).i16(84, day).i16(88, hour).i16(90, minute).i16(92, second);
    b.i32(712, live).i32(716, real);
    // Blanks the 64-byte comment field before writing the text, so the reader sees a padded field.
    b.text(774, std::string(64, ' ')).text(774, comment);
    // Channel k holds 100k + 1, which gives 1, 101, 201 and 301 for the four default channels.
    for (std::size_t k = 0; k < countsPresent; ++k) b.i32(1024 + 4 * k, static_cast<std::int32_t>(100 * k + 1));
    return b.bytes();
  }
};

ReadResult parse(const Labo& f) {
  return f.v154 ? parseLaboV154(f.bytes(), "l.dat") : parseLabo(f.bytes(), "l.dat");
}

TEST(Labo, BothVersionsReadEveryField) {
  for (bool v154 : {false, true}) {
    Labo f;
    f.v154 = v154;
    if (v154) f.year = 2003;
    const ReadResult r = parse(f);
    ASSERT_TRUE(r.ok) << r.message;
    const Spectrum& s = r.spectrum;
    EXPECT_EQ(s.mcaNumber, 101);
    EXPECT_EQ(s.counts, (std::vector<std::int32_t>{1, 101, 201, 301}));
    EXPECT_EQ(s.liveTicks, 30000);
    EXPECT_EQ(s.realTicks, 31000);
    EXPECT_EQ(s.date, "15JAN031") << "v1.54: " << v154;
    EXPECT_EQ(s.time, "140509");
    EXPECT_DOUBLE_EQ(s.calibration.e0, -2.0);
    EXPECT_DOUBLE_EQ(s.calibration.e1, 0.25);
    EXPECT_FLOAT_EQ(static_cast<float>(s.calibration.e2), 1.5e-7f);
    EXPECT_EQ(s.comment.substr(0, 14), "Filter paper 3");
    EXPECT_EQ(s.comment.size(), 63u) << "the first 63 of the 64 comment characters are kept";
  }
}

TEST(Labo, EachVersionLooksForItsOwnIdentification) {
  Labo v154;
  v154.v154 = true;
  const ReadResult asOld = parseLabo(v154.bytes(), "l.dat");
  EXPECT_FALSE(asOld.ok);
  // The older reader looks for the identification at 864 and names that offset when it is missing;
  // v1.54 looks at 0.
  EXPECT_NE(asOld.message.find("offset 864"), std::string::npos) << asOld.message;
  const ReadResult asNew = parseLaboV154(Labo{}.bytes(), "l.dat");
  EXPECT_FALSE(asNew.ok);
  EXPECT_NE(asNew.message.find("offset 0"), std::string::npos) << asNew.message;
}

TEST(Labo, YearsAndCenturyMarks) {
  const struct {
    bool v154;
    std::int16_t year;
    const char* date;
  } cases[] = {
      {false, 3, "15JAN031"},   {false, 98, "15JAN98 "},  {false, 69, "15JAN691"},   {false, 70, "15JAN70 "},
      {true, 2005, "15JAN051"}, {true, 1999, "15JAN99 "}, {false, 2001, "15JAN011"}, {false, 1997, "15JAN97 "},
  };
  for (const auto& c : cases) {
    Labo f;
    f.v154 = c.v154;
    f.year = c.year;
    const ReadResult r = parse(f);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.spectrum.date, c.date) << c.year << " v1.54: " << c.v154;
    EXPECT_EQ(r.spectrum.time, "140509") << "a four-digit year does not push into the time";
  }
}

TEST(Labo, AnInvalidDateLeavesDateAndTimeBlankWithANote) {
  Labo f;
  // Month 13 invalidates the whole stamp, so the time is blanked along with the date.
  f.month = 13;
  const ReadResult r = parse(f);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.spectrum.date, "        ");
  EXPECT_EQ(r.spectrum.time, "      ");
  ASSERT_EQ(r.notes.size(), 1u);
  EXPECT_NE(r.notes[0].find("month 13"), std::string::npos) << r.notes[0];
}

TEST(Labo, RefusesACalibrationThatGivesNoEnergies) {
  const struct {
    std::size_t offset;  // E2 at 64, E1 at 68, E0 at 72
    float value;
    const char* reason;
  } cases[] = {
      {68, std::nanf(""), "holds a value that is not a number"},
      {72, INFINITY, "holds a value that is not a number"},
      {64, 1e30f, "gives energies beyond 1e6 keV"},
  };
  for (const auto& c : cases) {
    std::string bytes = Labo().bytes();
    // Overwrites one coefficient's raw four bytes after building, because the fixture writes only
    // fixed finite values.
    std::memcpy(bytes.data() + c.offset, &c.value, 4);
    const ReadResult r = parseLabo(bytes, "/d/l.dat");
    EXPECT_FALSE(r.ok) << c.reason;
    // rfind from position 0 matches only at the start, so the message must begin with the path.
    EXPECT_EQ(r.message.rfind("/d/l.dat: the energy calibration in the file (E0 = ", 0), 0u) << r.message;
    EXPECT_NE(r.message.find(c.reason), std::string::npos) << r.message;
  }
}

TEST(Labo, RefusesBadLengthsAndCounts) {
  const struct {
    const char* name;
    Labo fixture;
    std::size_t cut;  // bytes to keep, 0 for all
    const char* reason;
  } cases[] = {
      {"too many channels",
       [] {
         Labo f;
         f.channels = 8802;
         return f;
       }(),
       0, "8802 channels"},
      {"no channels",
       [] {
         Labo f;
         f.channels = 0;
         return f;
       }(),
       0, "0 channels"},
      {"negative channels",
       [] {
         Labo f;
         f.channels = -5;
         return f;
       }(),
       0, "-5 channels"},
      {"counts cut",
       [] {
         Labo f;
         f.countsPresent = 3;
         // Three of four counts leave 1036 bytes, while 1024 + 4 × 4 = 1040 are needed.
         return f;
       }(),
       0, "need 1040"},
      {"header cut", Labo{}, 1000, "1024-byte header"},
      {"negative live time",
       [] {
         Labo f;
         f.live = -1;
         return f;
       }(),
       0, "live time"},
  };
  for (const auto& c : cases) {
    std::string bytes = c.fixture.bytes();
    // A cut of 0 keeps the whole file; 1000 ends it inside the header.
    if (c.cut) bytes.resize(c.cut);
    const ReadResult r = parseLabo(bytes, "l.dat");
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.message.find(c.reason), std::string::npos) << c.name << ": " << r.message;
  }
}

}  // namespace
}  // namespace orvane::spectra
