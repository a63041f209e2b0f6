/*
 * Tests the CHN loader through parseChn and spectrumFileFor, feeding it bytes from ChnBuilder and
 * checking the store, the analysis range and the console text. load() runs one parse into a fresh
 * store with the calibration derived from the given settings. Tests that must see what a failed or
 * short load leaves behind call parseChn twice on one store. The cases cover the store layout,
 * date and time texts, both trailer flavours, refused files, short files, range clipping, checks
 * on the file's own calibration and, when the shared spectra are present, real files against their
 * manifest.
 */
#include "engine/chn_loader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "engine/tests/chn_builder.h"

namespace orvane::engine {
namespace {

using testing::ChnBuilder;

struct Loaded {
  bool ok = false;
  SpectrumStore store;
  AnalysisRange range;
  std::string console;
};

// The range starts as the settings' first and last channel and parseChn may change it; "/x/s.chn"
// is the name the message checks search for.
Loaded load(const std::vector<uint8_t>& bytes, RunParameters p = {}) {
  Loaded l;
  StringOut out;
  const Calibration cal = deriveCalibration(p);
  l.range = {p.firstChannel, p.lastChannel};
  l.ok = parseChn(bytes, "/x/s.chn", p, cal, l.range, l.store, out);
  l.console = out.text();
  return l;
}

std::vector<int32_t> flat(int n, int32_t level) {
  return std::vector<int32_t>(static_cast<size_t>(n), level);
}

// Counts 100..115 with 100 s live and 120 s real: slot 0 holds the live time, slot 1 the real
// time, slot 2 zero, channel 3 103 + 0.1, slots 13..15 zero; the rate factor is 60 / 100 = 0.6 and
// the range ends at channel 15.
TEST(ChnLoader, StoreHoldsCountsPlusATenthTimesAndZeros) {
  std::vector<int32_t> counts(16);
  for (int i = 0; i < 16; ++i) counts[static_cast<size_t>(i)] = 100 + i;
  const Loaded l = load(ChnBuilder(counts).ticks(50 * 120, 50 * 100).bytes());
  ASSERT_TRUE(l.ok);
  EXPECT_FLOAT_EQ(l.store.value(0), 100.0f);  // live time
  EXPECT_FLOAT_EQ(l.store.value(1), 120.0f);  // real time
  EXPECT_FLOAT_EQ(l.store.value(2), 0.0f);
  EXPECT_FLOAT_EQ(l.store.value(3), 103.1f);
  EXPECT_FLOAT_EQ(l.store.value(12), 112.1f);
  for (int h = 13; h < 16; ++h) EXPECT_FLOAT_EQ(l.store.value(h), 0.0f) << h;
  EXPECT_FLOAT_EQ(l.store.rateFactor, 0.6f);
  EXPECT_EQ(l.range.last, 15);
}

// The name becomes the test name suffix through the lambda of the instantiation.
struct TimeCase {
  const char* name;
  std::function<void(ChnBuilder&)> setup;
  const char* date;
  const char* time;
};

class ChnTimeTexts : public ::testing::TestWithParam<TimeCase> {};

TEST_P(ChnTimeTexts, DateAndTime) {
  ChnBuilder b(flat(64, 5));
  GetParam().setup(b);
  const Loaded l = load(b.bytes());
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(l.store.dateText, GetParam().date);
  EXPECT_EQ(l.store.timeText, GetParam().time);
}

// The builder's date "01JAN03" comes back as "03JAN01": day and year trade places. The default
// seconds are "05".
INSTANTIATE_TEST_SUITE_P(
    ChnLoader, ChnTimeTexts,
    ::testing::Values(
        TimeCase{"AsciiSeconds", [](ChnBuilder& b) { b.asciiSeconds("42").time("0915"); }, "03JAN01", "09:15:42"},
        TimeCase{"BinarySevenGetsALeadingZero", [](ChnBuilder& b) { b.binarySeconds(7); }, "03JAN01", "12:34:07"},
        TimeCase{"BinaryFiftyNine", [](ChnBuilder& b) { b.binarySeconds(59); }, "03JAN01", "12:34:59"},
        TimeCase{"NonDigitSecondsBecomeBlanks", [](ChnBuilder& b) { b.asciiSeconds("5 "); }, "03JAN01", "12:34:5 "},
        TimeCase{"DateReordered", [](ChnBuilder& b) { b.date("25DEC99"); }, "99DEC25", "12:34:05"}),
    [](const auto& c) { return std::string(c.param.name); });

// The count 12336 in channel 6 is the text "00" read as a number; with it and binary seconds 0 the
// seconds come from offset 28 ("31"), with 12335 they stay "00".
TEST(ChnLoader, BinaryZeroSecondsTakesOffset28WhenChannelSixLooksLikeText) {
  std::vector<int32_t> counts = flat(64, 5);
  counts[6] = 12336;  // "00" read as a number
  const Loaded l = load(ChnBuilder(counts).asciiSeconds("31").binarySeconds(0).bytes());
  EXPECT_EQ(l.store.timeText, "12:34:31");
  counts[6] = 12335;
  EXPECT_EQ(load(ChnBuilder(counts).asciiSeconds("31").binarySeconds(0).bytes()).store.timeText, "12:34:00");
}

// The default calibration points (channel 100 at 50 keV, 4000 at 2000 keV) give e1 = 1950 / 3900 =
// 0.5 and e0 = 50 - 100 * 0.5 = 0, the values expected whenever the file's calibration is not
// used.
TEST(ChnLoader, TrailerFlavours) {
  RunParameters fromFile;
  fromFile.options[5] = 1;
  RunParameters fromSettings;

  // Flavour A with trailer: the comment always comes from the trailer; the calibration only with option #6 = 1.
  const auto a = ChnBuilder(flat(64, 5)).trailerA(0.1f, 0.25f, 0.0f, "sample A").bytes();
  Loaded l = load(a, fromFile);
  EXPECT_EQ(l.store.comment, "sample A");
  EXPECT_FLOAT_EQ(l.store.e0, 0.1f);
  EXPECT_FLOAT_EQ(l.store.e1, 0.25f);
  l = load(a, fromSettings);
  EXPECT_EQ(l.store.comment, "sample A");
  EXPECT_FLOAT_EQ(l.store.e1, 0.5f);

  // Flavour A without trailer: empty comment, settings calibration even with option #6 = 1.
  l = load(ChnBuilder(flat(64, 5)).bytes(), fromFile);
  EXPECT_EQ(l.store.comment, "");
  EXPECT_FLOAT_EQ(l.store.e1, 0.5f);
  EXPECT_FLOAT_EQ(l.store.e0, 0.0f);

  // Flavour B: comment at trailer offset 0, float64 calibration with option #6 = 1.
  const auto b = ChnBuilder(flat(64, 5)).binarySeconds(3).trailerB(-1.5, 0.75, 1e-6, "flavour B").bytes();
  l = load(b, fromFile);
  EXPECT_EQ(l.store.comment, "flavour B");
  EXPECT_FLOAT_EQ(l.store.e0, -1.5f);
  EXPECT_FLOAT_EQ(l.store.e2, 1e-6f);
  l = load(b, fromSettings);
  EXPECT_FLOAT_EQ(l.store.e1, 0.5f);
}

// Carriage return, line feed and tab each become one blank: "two\r\nlines\tx" gives "two  lines
// x".
TEST(ChnLoader, ControlCharactersInTheCommentBecomeBlanks) {
  const Loaded l = load(ChnBuilder(flat(64, 5)).trailerA(0, 1, 0, "two\r\nlines\tx").bytes());
  EXPECT_EQ(l.store.comment, "two  lines x");
}

// Each refusal must print the "(data) cannot be" text and its reason; ticks(50, -1) gives a live
// time of -1 / 50 = -0.02 s.
TEST(ChnLoader, RefusesWhatCannotBeASpectrum) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {std::vector<uint8_t>(20, 0), "shorter than the 32-byte header"},
      {ChnBuilder(flat(4, 1)).channelsField(0).bytes(), "0 channels"},
      {ChnBuilder(flat(4, 1)).channelsField(-5).bytes(), "-5 channels"},
      {ChnBuilder(flat(4, 1)).channelsField(20000).bytes(), "20000 channels"},
      {[] {
         // Zeroing bytes 0 and 1 turns the file type from -1 to 0.
         auto b = ChnBuilder(flat(4, 1)).bytes();
         b[0] = 0, b[1] = 0;
         return b;
       }(),
       "file type 0 at offset 0, not -1: no CHN spectrum"},
      {ChnBuilder(flat(4, 1)).ticks(50, -1).bytes(), "the live time -0.02 s is negative"},
  };
  for (const auto& c : cases) {
    const Loaded l = load(c.bytes);
    EXPECT_FALSE(l.ok) << c.reason;
    EXPECT_NE(l.console.find("/x/s.chn(data) cannot be"), std::string::npos) << l.console;
    EXPECT_NE(l.console.find(c.reason), std::string::npos) << l.console;
  }
}

// The first file fills 100 channels with 999; the second declares 100 channels but holds 50, and
// channels 50 on must read 0 + 0.1, not 999.1.
TEST(ChnLoader, ShortFileReadsMissingChannelsAsZeroNotAsThePreviousSpectrum) {
  RunParameters p;
  SpectrumStore store;
  AnalysisRange range;
  StringOut out;
  const Calibration cal = deriveCalibration(p);
  ASSERT_TRUE(parseChn(ChnBuilder(flat(100, 999)).bytes(), "/x/a.chn", p, cal, range, store, out));
  auto bytes = ChnBuilder(flat(100, 7)).bytes();
  bytes.resize(32 + 4 * 50);
  out.clear();
  ASSERT_TRUE(parseChn(bytes, "/x/b.chn", p, cal, range, store, out));
  EXPECT_FLOAT_EQ(store.value(49), 7.1f);
  EXPECT_FLOAT_EQ(store.value(50), 0.1f);
  EXPECT_FLOAT_EQ(store.value(90), 0.1f);
  EXPECT_NE(out.text().find("/x/b.chn is short: 50 of 100 channels"), std::string::npos) << out.text();
}

// A given range of 20..50 stands; an end of 500 on a 64-channel spectrum is cut to channel 63.
TEST(ChnLoader, AnalysisRange) {
  RunParameters given;
  given.calAreaFirst = 20;
  given.calAreaLast = 50;
  given.firstChannel = 20;
  given.lastChannel = 50;
  Loaded l = load(ChnBuilder(flat(64, 5)).bytes(), given);
  EXPECT_EQ(l.range.first, 20);
  EXPECT_EQ(l.range.last, 50);

  // An end beyond the spectrum is cut to its last channel, with a note.
  given.lastChannel = given.calAreaLast = 500;
  l = load(ChnBuilder(flat(64, 5)).bytes(), given);
  EXPECT_EQ(l.range.last, 63);
  EXPECT_NE(l.console.find("channel 63 used"), std::string::npos);

  // Automatic first channel on a spectrum without peaks stays at 0.
  l = load(ChnBuilder(flat(256, 50)).bytes());
  EXPECT_EQ(l.range.first, 0);
}

// A ".chn" ending in either case is kept; any other ending, and a name that is only ".chn", gets
// ".chn" appended.
TEST(ChnLoader, SpectrumFileIsTheNameWithChnAddedUnlessItHasIt) {
  EXPECT_EQ(spectrumFileFor("/d/", "plain"), "/d/plain.chn");
  EXPECT_EQ(spectrumFileFor("/d/", "abc.chn"), "/d/abc.chn");
  EXPECT_EQ(spectrumFileFor("/d/", "abc.CHN"), "/d/abc.CHN");
  EXPECT_EQ(spectrumFileFor("/d/", "sp.v2"), "/d/sp.v2.chn");
  EXPECT_EQ(spectrumFileFor("/d/", ".chn"), "/d/.chn.chn");
}

// With control option #6 = 1 the file's calibration gives the energies; one that gives no finite, rising
// energies over the spectrum is refused, and the store keeps the previous spectrum.
TEST(ChnLoader, RefusesAFileCalibrationThatGivesNoEnergies) {
  RunParameters fromFile;
  fromFile.options[5] = 1;
  const double nan = std::nan("");
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"FlavourBHuge", ChnBuilder(flat(64, 5)).binarySeconds(3).trailerB(1e300, 0.5, 0, "").bytes(),
       "(E0 = 1e+300, E1 = 0.5, E2 = 0 keV) gives no energies: a coefficient is beyond the range of a float"},
      {"FlavourBNan", ChnBuilder(flat(64, 5)).binarySeconds(3).trailerB(0, nan, 0, "").bytes(),
       "gives no energies: a coefficient is not a number"},
      {"FlavourANan", ChnBuilder(flat(64, 5)).trailerA(0, static_cast<float>(nan), 0, "").bytes(),
       "a coefficient is not a number"},
      {"FlavourAInfinite", ChnBuilder(flat(64, 5)).trailerA(0, 1, INFINITY, "").bytes(),
       "a coefficient is not a number"},
      {"Flat", ChnBuilder(flat(64, 5)).trailerA(5, 0, 0, "").bytes(), "it gives every channel the same energy"},
      {"Huge", ChnBuilder(flat(64, 5)).trailerA(0, 1, 1e30f, "").bytes(), "it gives energies beyond 1e6 keV"},
  };
  // Each case first loads a spectrum of 77s, so the refused parse must leave channel 10 at 77.1.
  for (const Case& c : cases) {
    RunParameters p = fromFile;
    SpectrumStore store;
    AnalysisRange range;
    StringOut out;
    const Calibration cal = deriveCalibration(p);
    ASSERT_TRUE(parseChn(ChnBuilder(flat(64, 77)).bytes(), "/x/a.chn", p, cal, range, store, out));
    out.clear();
    EXPECT_FALSE(parseChn(c.bytes, "/x/s.chn", p, cal, range, store, out)) << c.name;
    EXPECT_NE(out.text().find("error : /x/s.chn(data) cannot be used: its energy calibration"), std::string::npos)
        << c.name << out.text();
    EXPECT_NE(out.text().find(c.says), std::string::npos) << c.name << out.text();
    EXPECT_FLOAT_EQ(store.value(10), 77.1f) << c.name << ": the store keeps the spectrum before";
    // The settings' calibration points do not look at the file's calibration.
    EXPECT_TRUE(load(c.bytes).ok) << c.name;
  }
}

// A real time of 0 ticks below 100 s live gives a warning, and the load still succeeds.
TEST(ChnLoader, RealTimeBelowLiveTimeIsTold) {
  const Loaded l = load(ChnBuilder(flat(64, 5)).ticks(0, 50 * 100).bytes());
  ASSERT_TRUE(l.ok);
  EXPECT_NE(l.console.find("warning : /x/s.chn: the real time 0.00 s is below the live time 100.00 s; no dead time"),
            std::string::npos)
      << l.console;
}

// 32 header bytes + 64 * 4 channel bytes + 512 trailer bytes = 800; 100 more make 900, a length
// that fits no layout, so no trailer is read and e1 keeps the settings' 0.5 even with option #6 =
// 1.
TEST(ChnLoader, BytesBeyondTheTrailerAreTold) {
  auto bytes = ChnBuilder(flat(64, 5)).trailerA(0, 0.25f, 0, "sample").bytes();
  bytes.resize(bytes.size() + 100, 0);
  RunParameters p;
  p.options[5] = 1;
  const Loaded l = load(bytes, p);
  ASSERT_TRUE(l.ok);
  EXPECT_FLOAT_EQ(l.store.e1, 0.5f) << "the calibration points stand";
  EXPECT_NE(
      l.console.find("warning : /x/s.chn is 900 bytes, longer than 64 channels and a trailer: no trailer is read"),
      std::string::npos)
      << l.console;
}

// Every real CHN spectrum loads with the channels and times its manifest lists.
TEST(ChnLoader, RealSpectraMatchTheManifest) {
  // ORVANE_SHARED_DIR comes from the build; without a manifest the test is skipped.
  const std::filesystem::path dir = std::filesystem::path(ORVANE_SHARED_DIR) / "spectra";
  std::ifstream manifest(dir / "MANIFEST.md");
  if (!manifest) GTEST_SKIP() << "no shared spectra";
  // A row gives a .chn file name, the type "ORTEC CHN", the channel count, the live time and the
  // real time.
  const std::regex row(R"(^\| ([^|]+\.chn) \| ORTEC CHN \| (\d+) \| ([\d.]+) \| ([\d.]+) \|)", std::regex::icase);
  std::string line;
  int checked = 0;
  while (std::getline(manifest, line)) {
    std::smatch m;
    if (!std::regex_search(line, m, row)) continue;
    const std::string file = (dir / m[1].str()).string();
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    RunParameters p;
    p.options[5] = 1;
    const Loaded l = load(bytes, p);
    ASSERT_TRUE(l.ok) << file << ": " << l.console;
    EXPECT_EQ(l.store.channels, std::stoi(m[2].str())) << file;
    // The tolerance is 0.011 s plus 1e-5 of the value: 1000 s allows 0.021 s.
    EXPECT_NEAR(l.store.liveTime, std::stod(m[3].str()), 0.011 + 1e-5 * std::stod(m[3].str())) << file;
    EXPECT_NEAR(l.store.realTime, std::stod(m[4].str()), 0.011 + 1e-5 * std::stod(m[4].str())) << file;
    // With option #6 = 1 each file's own slope should differ from the settings' 0.5.
    EXPECT_NE(l.store.e1, 0.5f) << file << " should carry its own calibration";
    ++checked;
  }
  // At least 15 manifest rows must match and be checked.
  EXPECT_GE(checked, 15);
}

}  // namespace
}  // namespace orvane::engine
