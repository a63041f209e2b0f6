/*
 * Tests the CHN writer and the viewer's reader. It checks encodeChn's byte layout and what it
 * refuses, a round trip through a file, and how parseChn chooses the time text and the trailer
 * flavour from the two seconds bytes at offset 6 and the file length. sample gives a reference
 * spectrum, and i16, i32 and f32 read fields at byte offsets. chn builds headers with chosen
 * seconds bytes, channel counts and trailer sizes.
 */
#include "spectra/chn_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "spectra/tests/fixture_builders.h"

namespace orvane::spectra {
namespace {

using testing::ByteBuilder;

Spectrum sample() {
  // The counts 70000 and -1 check that every count is written as a full signed 32-bit value.
  Spectrum s = resetSpectrum(444);
  s.realTicks = 31025;
  s.liveTicks = 30012;
  s.date = "15JAN031";
  s.time = "140527";
  s.comment = "Soil sample 17";
  s.counts = {5, 0, 70000, -1};
  s.calibration = {-1.25, 0.5, 1.5e-7};
  return s;
}

std::int16_t i16(const std::string& b, std::size_t at) {
  std::int16_t v;
  std::memcpy(&v, b.data() + at, 2);
  return v;
}
std::int32_t i32(const std::string& b, std::size_t at) {
  std::int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
float f32(const std::string& b, std::size_t at) {
  float v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

TEST(ChnWriter, WritesHeaderCountsAndFlavourATrailer) {
  const ChnBytes out = encodeChn(sample());
  ASSERT_TRUE(out.ok) << out.message;
  const std::string& b = out.bytes;
  // The size is the 32-byte header, 4 channels of 4 bytes, and a 512-byte trailer.
  ASSERT_EQ(b.size(), 32u + 16u + 512u);
  EXPECT_EQ(i16(b, 0), -1);
  EXPECT_EQ(i16(b, 2), 444);
  EXPECT_EQ(i16(b, 4), 1);
  EXPECT_EQ(b.substr(6, 2), "27") << "the seconds as two ASCII digits";
  // The ASCII bytes '2' and '7' read as a little-endian int16 give 0x3732 = 14130, which is far
  // above 59.
  EXPECT_GT(i16(b, 6), 59) << "so that readers take trailer flavour A";
  EXPECT_EQ(i32(b, 8), 31025);
  EXPECT_EQ(i32(b, 12), 30012);
  EXPECT_EQ(b.substr(16, 8), "15JAN031");
  EXPECT_EQ(b.substr(24, 6), "140527") << "the time field runs into the channel-offset field";
  // Offset 30 holds the channel count, right after the seconds that fill offsets 28 and 29.
  EXPECT_EQ(i16(b, 30), 4);
  EXPECT_EQ(i32(b, 32), 5);
  EXPECT_EQ(i32(b, 40), 70000);
  EXPECT_EQ(i32(b, 44), -1);
  const std::size_t t = 48;
  EXPECT_EQ(i16(b, t), 0);
  EXPECT_EQ(f32(b, t + 4), -1.25f);
  EXPECT_EQ(f32(b, t + 8), 0.5f);
  EXPECT_EQ(f32(b, t + 12), 1.5e-7f);
  // Trailer byte 320 holds the comment length and the comment text follows it. The loop requires
  // every byte from 16 on, except 320 to 334, to be zero.
  EXPECT_EQ(static_cast<unsigned char>(b[t + 320]), 14u);
  EXPECT_EQ(b.substr(t + 321, 14), "Soil sample 17");
  for (std::size_t k = 16; k < 512; ++k) {
    if (k >= 320 && k < 335) continue;
    ASSERT_EQ(b[t + k], '\0') << "trailer byte " << k;
  }
}

TEST(ChnWriter, ShortFieldsAreBlankFilledAndLongCommentsCut) {
  Spectrum s = sample();
  s.date = "15JAN03";
  s.time = "";
  s.comment = std::string(80, 'c');
  const ChnBytes out = encodeChn(s);
  ASSERT_TRUE(out.ok);
  EXPECT_EQ(out.bytes.substr(16, 8), "15JAN03 ");
  EXPECT_EQ(out.bytes.substr(6, 2), "  ");
  EXPECT_EQ(out.bytes.substr(24, 6), "      ");
  // The 80-character comment is cut to the record's limit of 63.
  EXPECT_EQ(static_cast<unsigned char>(out.bytes[48 + 320]), 63u);
}

// The writer writes only what the analysis engine can read: up to 16384 channels, a calibration the float fields
// hold, no negative time.
TEST(ChnWriter, RefusesWhatTheEngineCannotRead) {
  const struct {
    const char* name;
    void (*change)(Spectrum&);
    const char* reason;  // empty: written
  } cases[] = {
      {"no channels", [](Spectrum& s) { s.counts.clear(); },
       "0 channels; a CHN file for the analysis holds 1 to 16384"},
      {"16385 channels", [](Spectrum& s) { s.counts.assign(16385, 0); }, "16385 channels"},
      {"17001 channels", [](Spectrum& s) { s.counts.assign(17001, 0); }, "17001 channels"},
      {"16384 channels", [](Spectrum& s) { s.counts.assign(16384, 0); }, ""},
      {"calibration not a number", [](Spectrum& s) { s.calibration.e1 = std::nan(""); },
       "the energy calibration (E0 = -1.25, E1 = nan, E2 = 1.5e-07) holds a value that is not a number"},
      {"calibration beyond float", [](Spectrum& s) { s.calibration.e0 = 1e300; }, "beyond the float range"},
      {"negative live time", [](Spectrum& s) { s.liveTicks = -1; }, "the live time is negative"},
  };
  for (const auto& c : cases) {
    Spectrum s = sample();
    c.change(s);
    const ChnBytes out = encodeChn(s);
    // An empty reason means the case must be written. find of an empty text returns 0, so the next
    // check passes for those cases too.
    EXPECT_EQ(out.ok, *c.reason == 0) << c.name << ": " << out.message;
    EXPECT_NE(out.message.find(c.reason), std::string::npos) << c.name << ": " << out.message;
  }
}

TEST(ChnFile, WrittenFileReadsBackUnchanged) {
  const auto dir = testing::scratchFolder("chn-roundtrip");
  const std::string path = (dir / "a.chn").string();
  ASSERT_TRUE(writeChnFile(path, sample()).ok);
  FileBytes file = readWholeFile(path);
  ASSERT_TRUE(file.ok);
  ChnTrailer trailer{};
  const ReadResult r = parseChn(file.bytes, path, &trailer);
  ASSERT_TRUE(r.ok) << r.message;
  // A written file carries ASCII seconds, so reading it back chooses flavour A.
  EXPECT_EQ(trailer, ChnTrailer::FlavourA);
  const Spectrum& s = r.spectrum;
  const Spectrum w = sample();
  EXPECT_EQ(s.mcaNumber, w.mcaNumber);
  EXPECT_EQ(s.segmentNumber, w.segmentNumber);
  EXPECT_EQ(s.liveTicks, w.liveTicks);
  EXPECT_EQ(s.realTicks, w.realTicks);
  EXPECT_EQ(s.date, w.date);
  EXPECT_EQ(s.time, w.time);
  EXPECT_EQ(s.comment, w.comment);
  EXPECT_EQ(s.counts, w.counts);
  EXPECT_TRUE(s.hasFileCalibration);
  // The calibration passes through 32-bit floats, so E2 is compared only as a float.
  EXPECT_EQ(static_cast<float>(s.calibration.e2), 1.5e-7f);
}

// A CHN header with the given seconds bytes and channel count, the counts 1..n, and `trailer` bytes after them.
ByteBuilder chn(std::uint8_t s0, std::uint8_t s1, std::int16_t n, std::size_t trailer) {
  ByteBuilder b;
  // The seconds bytes at 6 and 7 are set on their own. The time text is "1230" at 24 and "45" at
  // 28, so a reader that takes the seconds from 28 gives "123045".
  b.i16(0, -1).i16(2, 7).i16(4, 2).byte(6, s0).byte(7, s1).i32(8, 1000).i32(12, 900);
  b.text(16, "01JAN03 ").text(24, "1230").text(28, "45").i16(30, n);
  for (int k = 0; k < n; ++k) b.i32(32 + 4 * static_cast<std::size_t>(k), k + 1);
  b.resize(32 + 4 * static_cast<std::size_t>(n) + trailer);
  return b;
}

TEST(ChnViewerReader, SecondsBytesChooseTimeTextAndTrailer) {
  const std::int16_t n = 10;
  // The header is 32 bytes plus 4N count bytes. With N = 10 the bound 4N + 98 is 138 bytes, which
  // leaves 66 trailer bytes.
  const std::size_t minB = 98 - 32;  // trailer bytes at which 4N + 98 equals the file length
  // The cases show the rules. Zero seconds take the time from offset 28 and need a length above
  // the bound for flavour B. Nonzero binary seconds (7 gives "07") reach flavour B at the bound
  // itself. ASCII seconds take the two characters from offset 6 and choose flavour A.
  const struct {
    const char* name;
    std::uint8_t s0, s1;
    std::size_t trailer;
    const char* time;
    ChnTrailer expected;
  } cases[] = {
      {"zero seconds, no trailer", 0, 0, 0, "123045", ChnTrailer::None},
      {"zero seconds, length at the bound", 0, 0, minB, "123045", ChnTrailer::None},
      {"zero seconds, length above the bound", 0, 0, 128, "123045", ChnTrailer::FlavourB},
      {"binary seconds 7, no trailer", 7, 0, 0, "123007", ChnTrailer::None},
      {"binary seconds 7, length at the bound", 7, 0, minB, "123007", ChnTrailer::FlavourB},
      {"ASCII seconds", '5', '9', 512, "123059", ChnTrailer::FlavourA},
      {"ASCII five and a blank", '5', ' ', 512, "12305 ", ChnTrailer::FlavourA},
  };
  for (const auto& c : cases) {
    ByteBuilder b = chn(c.s0, c.s1, n, c.trailer);
    // Flavour B cases write calibration doubles at trailer offsets 96, 104 and 112, which come
    // after the 40 count bytes.
    if (c.expected == ChnTrailer::FlavourB) b.f64(32 + 40 + 96, 0.1).f64(32 + 40 + 104, 0.25).f64(32 + 40 + 112, 0);
    ChnTrailer trailer{};
    const ReadResult r = parseChn(b.bytes(), "v.chn", &trailer);
    ASSERT_TRUE(r.ok) << c.name << ": " << r.message;
    EXPECT_EQ(r.spectrum.time, c.time) << c.name;
    EXPECT_EQ(trailer, c.expected) << c.name;
    EXPECT_EQ(r.spectrum.date, "01JAN03 ") << c.name;
    EXPECT_EQ(r.spectrum.channels(), n);
    EXPECT_EQ(r.spectrum.counts.back(), n);
    EXPECT_EQ(r.spectrum.mcaNumber, 7);
    EXPECT_EQ(r.spectrum.segmentNumber, 2);
    EXPECT_EQ(r.spectrum.liveTicks, 900);
    EXPECT_EQ(r.spectrum.realTicks, 1000);
    // Only a file with a trailer brings its own calibration.
    EXPECT_EQ(r.spectrum.hasFileCalibration, c.expected != ChnTrailer::None) << c.name;
  }
}

TEST(ChnViewerReader, FlavourBTakesCommentAndDoubleCalibration) {
  ByteBuilder b = chn(0, 0, 4, 128);
  // Flavour B reads the comment from the trailer's start, offset 48 for four channels, and the
  // doubles from 96 on.
  b.text(48, "old style comment").f64(48 + 96, 0.1).f64(48 + 104, 0.25).f64(48 + 112, 1e-6);
  const ReadResult r = parseChn(b.bytes(), "v.chn");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.spectrum.comment, "old style comment");
  EXPECT_DOUBLE_EQ(r.spectrum.calibration.e0, 0.1);
  EXPECT_DOUBLE_EQ(r.spectrum.calibration.e1, 0.25);
  EXPECT_DOUBLE_EQ(r.spectrum.calibration.e2, 1e-6);
}

TEST(ChnViewerReader, ExactLengthWithZeroSecondsHasNoCalibrationAndNoComment) {
  const ReadResult r = parseChn(chn(0, 0, 4, 0).bytes(), "v.chn");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_FALSE(r.spectrum.hasFileCalibration);
  EXPECT_EQ(r.spectrum.comment, "");
}

TEST(ChnViewerReader, AsciiSecondsWithoutTrailerBringNoCalibration) {
  const ReadResult r = parseChn(chn('1', '2', 4, 0).bytes(), "v.chn");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_FALSE(r.spectrum.hasFileCalibration) << "zeros would make every energy 0";
  // Reading still succeeds, reporting one note.
  EXPECT_EQ(r.notes.size(), 1u);
}

TEST(ChnViewerReader, FirstSecondsByteZeroSecondNotReadsNoTrailer) {
  // With the first seconds byte zero and the second '3', no trailer is taken even though 512 bytes
  // follow the counts. The text at 48 therefore never becomes a comment.
  ByteBuilder b = chn(0, '3', 4, 512);
  b.text(48, "not a comment");
  ChnTrailer trailer{};
  const ReadResult r = parseChn(b.bytes(), "v.chn", &trailer);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(trailer, ChnTrailer::None);
  EXPECT_EQ(r.spectrum.comment, "");
  EXPECT_FALSE(r.spectrum.hasFileCalibration);
}

TEST(ChnViewerReader, RefusesWhatIsNoCHNOrIsCut) {
  const std::string header = chn('1', '2', 4, 512).bytes();
  // Flavour A cases use the ASCII seconds '1' and '2', and the floats at trailer offsets 4, 8 and
  // 12 are E0, E1 and E2. An E2 of 1e30 is finite as a float, but at channel 3 it gives 9e30 keV.
  // The flavour B case uses binary seconds 7 and a 512-byte trailer, and puts 1e300 into the E0
  // double at trailer offset 96. "counts cut" stops at 40 bytes, while four channels need 48.
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"shorter than the header", header.substr(0, 20), "32-byte header"},
      {"file type", ByteBuilder(chn('1', '2', 4, 512)).i16(0, 1).bytes(), "file type 1"},
      {"no channels", ByteBuilder(chn('1', '2', 4, 512)).i16(30, 0).bytes(), "0 channels"},
      {"negative channels", ByteBuilder(chn('1', '2', 4, 512)).i16(30, -3).bytes(), "-3 channels"},
      {"counts cut", header.substr(0, 40), "need 48"},
      {"flavour A trailer cut", header.substr(0, 48 + 200), "cut short"},
      {"flavour B trailer cut", chn(0, 0, 4, 100).bytes(), "cut short"},
      {"negative live time", ByteBuilder(chn('1', '2', 4, 512)).i32(12, -5).bytes(),
       "the live time in the header is negative"},
      {"negative real time", ByteBuilder(chn('1', '2', 4, 512)).i32(8, -5).bytes(),
       "the real time in the header is negative"},
      {"flavour A calibration not a number", ByteBuilder(chn('1', '2', 4, 512)).f32(48 + 8, std::nanf("")).bytes(),
       "the energy calibration in the trailer (E0 = 0, E1 = nan, E2 = 0) holds a value that is not a number"},
      {"flavour B calibration beyond float", ByteBuilder(chn(7, 0, 4, 512)).f64(48 + 96, 1e300).bytes(),
       "the energy calibration in the trailer (E0 = 1e+300, E1 = 0, E2 = 0) holds a value beyond the float range"},
      {"flavour A energies beyond reach", ByteBuilder(chn('1', '2', 4, 512)).f32(48 + 12, 1e30f).bytes(),
       "gives energies beyond 1e6 keV"},
  };
  for (const auto& c : cases) {
    const ReadResult r = parseChn(c.bytes, "/d/v.chn");
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.message.find(c.reason), std::string::npos) << c.name << ": " << r.message;
    // Every message must begin with the path and ": "; rfind at position 0 tests for that prefix.
    EXPECT_EQ(r.message.rfind("/d/v.chn: ", 0), 0u) << r.message;
  }
  // A header declaring 17002 channels, one above the viewer's limit of 17001, is refused.
  ByteBuilder big;
  big.i16(0, -1).i16(30, 17002);
  EXPECT_FALSE(parseChn(big.bytes(), "v.chn").ok);
}

}  // namespace
}  // namespace orvane::spectra
