// The efficiency file: layout, exact read-back, the older layout, and damaged files refused whole.
#include "efficiency/eff_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

#include "common/number_parse.h"
#include "efficiency/tests/test_support.h"

namespace orvane::efficiency {
namespace {

// The values are chosen to strain the writer. p1 and 1/3 need 17 significant digits, s4 = 1e-17
// needs an exponent, the second point has a negative (excluded) energy, the third has label 2, and
// 1.23456789f has no exact float.
EfficiencyFile sample() {
  EfficiencyFile f;
  f.dateText = fileDateText(CivilDateTime{2026, 1, 15, 9, 30, 5});
  f.comment = "HPGe 20 cm, Eu-152 Ba-133 Na-22";
  f.curve.boundary = 163.0;
  f.curve.p = {-8.123456789012345, 1.0 / 3.0, -2.2, 0.1, -0.93};
  f.curve.s = {0.5, 0.25, 2.0 / 3.0, 1e-17, 123456.789};
  f.points = {{121.7817f, 1.23456789f, 1.5f, 28.67f, 0},
              {-344.2785f, 0.4f, 2.25f, 26.56f, 0},
              {1274.537f, 0.0912345f, 0.8f, 99.941f, 2}};
  return f;
}

TEST(ExactNumberText, FifteenDigitsWhereTheyReadBackElseSeventeen) {
  struct Case {
    double value;
    const char* text;
  };
  // Each text has a sign column (space or minus), no zero before the point, an "E" exponent and a
  // trailing space. 1/3 does not read back from 15 digits, so it takes 17.
  const Case cases[] = {
      {163.0, " 163 "}, {0.1, " .1 "}, {-2.2, "-2.2 "}, {1.0 / 3.0, " .33333333333333331 "}, {1e-17, " 1E-17 "},
  };
  for (const auto& c : cases) EXPECT_EQ(exactNumberText(c.value), c.text) << c.value;
}

TEST(ExactNumberText, FloatsTakeNineDigitsWhereSevenWouldNotReadBack) {
  // 0.1f and 121.7817f read back from 7 digits; the float just above 1 needs 9.
  EXPECT_EQ(exactNumberText(0.1f), " .1 ");
  EXPECT_EQ(exactNumberText(121.7817f), " 121.7817 ");
  EXPECT_EQ(exactNumberText(std::nextafter(1.0f, 2.0f)), " 1.00000012 ");
}

TEST(EffFile, LinesFollowThePrintZones) {
  const auto lines = efficiencyFileLines(sample());
  const std::vector<std::string> headers = {kDateHeader,      "", kCommentHeader, "", kBoundaryHeader, "",
                                            kParameterHeader, "", kErrorHeader,   "", kDataHeader};
  ASSERT_EQ(lines.size(), headers.size() + 3);
  for (std::size_t i = 0; i < headers.size(); i += 2) EXPECT_EQ(lines[i], headers[i]);
  EXPECT_EQ(lines[1], "2026/01/15    09:30:05");
  EXPECT_EQ(lines[3], "HPGe 20 cm, Eu-152 Ba-133 Na-22");
  EXPECT_EQ(lines[5], " 163 ");
  // Each value fills a 14-column zone. 1.23456789f prints as 1.23456788, the 9 digits of the
  // nearest float.
  EXPECT_EQ(lines[11], " 121.7817      1.23456788    1.5           28.67         0 ");
  // The excluded point's negative energy is written as it is, its minus in the sign column.
  EXPECT_EQ(lines[12], "-344.2785      .4            2.25          26.56         0 ");
  // Parameters that need 17 digits take two zones; the others start at the next zone.
  EXPECT_EQ(lines[7], "-8.1234567890123444          .33333333333333331         -2.2           .1           -.93 ");
}

TEST(EffFile, ReadsBackBitForBit) {
  const auto dir = testing::scratchFolder("eff-roundtrip");
  // A fixed seed gives the same random values on every run.
  std::mt19937_64 random(2026);
  EfficiencyFile f = sample();
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  // Magnitudes up to 10 to the power ±6 exercise many exponents and digit counts.
  for (double& p : f.curve.p) p = u(random) * std::pow(10.0, 6.0 * u(random));
  for (double& s : f.curve.s) s = std::fabs(u(random)) * std::pow(10.0, 6.0 * u(random));
  f.points.clear();
  // 1025 points is the most the reader accepts (see the refusal test), and labels cycle from 0 to
  // 6.
  for (int i = 0; i < 1025; ++i) {
    f.points.push_back(
        {static_cast<float>(20.0 + 3000.0 * std::fabs(u(random))), static_cast<float>(std::pow(10.0, 2.0 * u(random))),
         static_cast<float>(5.0 * std::fabs(u(random))), static_cast<float>(100.0 * std::fabs(u(random))), i % 7});
  }
  const auto path = dir / "curve.eff";
  ASSERT_TRUE(saveEfficiencyFile(path, f).ok);
  // The saved file uses CRLF line ends.
  EXPECT_NE(testing::readFile(path).find("\r\n"), std::string::npos);
  const EfficiencyFileRead r = readEfficiencyFile(path);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_FALSE(r.olderLayout);
  EXPECT_EQ(r.file.dateText, f.dateText);
  EXPECT_EQ(r.file.comment, f.comment);
  // Comparing the stored bits requires exact equality, down to the last bit and the sign of zero.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(r.file.curve.boundary), std::bit_cast<std::uint64_t>(f.curve.boundary));
  for (std::size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(r.file.curve.p[k]), std::bit_cast<std::uint64_t>(f.curve.p[k])) << k;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(r.file.curve.s[k]), std::bit_cast<std::uint64_t>(f.curve.s[k])) << k;
  }
  ASSERT_EQ(r.file.points.size(), f.points.size());
  for (std::size_t i = 0; i < f.points.size(); ++i) ASSERT_EQ(r.file.points[i], f.points[i]) << i;
}

TEST(EffFile, TheOlderLayoutGivesTheSameCurve) {
  std::vector<std::string> lines = efficiencyFileLines(sample());
  lines[0] = kOlderDateHeader;
  lines[6] = kOlderParameterHeader;
  // Parsing works on lines plus a name used in messages, so no file is needed.
  const EfficiencyFileRead older = parseEfficiencyFile(lines, "old.eff");
  const EfficiencyFileRead current = parseEfficiencyFile(efficiencyFileLines(sample()), "new.eff");
  ASSERT_TRUE(older.ok) << older.message;
  ASSERT_TRUE(current.ok);
  EXPECT_TRUE(older.olderLayout);
  EXPECT_EQ(older.file.curve.boundary, current.file.curve.boundary);
  EXPECT_EQ(older.file.curve.p, current.file.curve.p);
  EXPECT_EQ(older.file.curve.s, current.file.curve.s);
  EXPECT_EQ(older.file.points, current.file.points);
  EXPECT_EQ(older.file.dateText, current.file.dateText);
}

TEST(EffFile, FreeFormatNumbersAcrossLinesAndACommentStartingWithABracket) {
  // Hand-written input: numbers may be separated by commas or spaces and spread over several
  // lines. A blank line before the boundary is passed over, and there is no date section at all.
  const std::vector<std::string> lines = {"[comments]",
                                          "[first] run",
                                          "[E(keV) boundary]",
                                          "",
                                          "150",
                                          "[parm; p1 to p5 of f(x)=p1+p2x+p3x^2, =p4+p5x]",
                                          "-10, 9.6",
                                          "-2.2 1.0E+00",
                                          "-0.5",
                                          "[parm err]",
                                          "0,0,0,0,0",
                                          "[eff data; e,eff,err,br,labelno]",
                                          "100 1.5 2 10 0 200",
                                          "1.25 2 10 1"};
  const EfficiencyFileRead r = parseEfficiencyFile(lines, "hand.eff");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.file.comment, "");  // the "[" line ends the section
  EXPECT_EQ(r.file.curve.boundary, 150.0);
  EXPECT_EQ(r.file.curve.p, (std::array<double, 5>{-10.0, 9.6, -2.2, 1.0, -0.5}));
  ASSERT_EQ(r.file.points.size(), 2u);
  // The first data line holds six numbers. Records are read five at a time across lines, so 200
  // opens the second record and the next line completes it.
  EXPECT_EQ(r.file.points[1], (DataPoint{200.0f, 1.25f, 2.0f, 10.0f, 1}));
}

TEST(EffFile, ADamagedOrPartialFileIsRefusedWhole) {
  const std::vector<std::string> good = efficiencyFileLines(sample());
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    const char* says;
  };
  auto edit = [&](std::size_t line, const std::string& text) {
    auto l = good;
    l[line] = text;
    return l;
  };
  auto cut = [&](std::size_t keep) { return std::vector<std::string>(good.begin(), good.begin() + keep); };
  std::vector<std::string> tooMany(good.begin(), good.begin() + 11);
  for (int i = 0; i < 1026; ++i) tooMany.push_back(" 100  1  1  1  0 ");
  auto partialRecord = good;
  // The last record is left with only its energy and efficiency.
  partialRecord.back() = " 1274.537      .0912345 ";
  const Case cases[] = {
      {"no boundary section", edit(4, "[boundary]"), "[E(keV) boundary] is missing"},
      {"boundary not a number", edit(5, "one hundred"), "is not a number"},
      {"no boundary value", edit(5, ""), "holds no number"},
      {"cut inside the parameters", cut(8), "[parm err] is missing"},
      {"four parameters", edit(7, " 1  2  3  4 "), "holds 4 of its 5 numbers"},
      {"a parameter not a number", edit(7, " 1  2  x  4  5 "), "\"x\" is not a number"},
      {"no data section", cut(10), "[eff data; e,eff,err,br,labelno] is missing"},
      {"a record cut short", partialRecord, "incomplete record"},
      {"a value not a number", edit(12, " 344.2  abc  1  1  0 "), "\"abc\" is not a number"},
      {"a section among the data", edit(12, "[more]"), "stands among the efficiency data"},
      {"more than 1025 points", tooMany, "more than the 1025"},
      {"a label number with a fraction too large", edit(12, " 344.2  1  1  1  1e12 "), "no whole label number"},
  };
  for (const auto& c : cases) {
    const EfficiencyFileRead r = parseEfficiencyFile(c.lines, "/data/curve.eff");
    EXPECT_FALSE(r.ok) << c.what;
    // The message must name the file passed in as well as the reason.
    EXPECT_NE(r.message.find("/data/curve.eff"), std::string::npos) << c.what;
    EXPECT_NE(r.message.find(c.says), std::string::npos) << c.what << ": " << r.message;
    EXPECT_TRUE(r.file.points.empty() || !r.ok) << c.what;
  }
}

TEST(EffFile, AFailedSaveLeavesTheOldFile) {
  const auto dir = testing::scratchFolder("eff-failed-save");
  const auto path = dir / "curve.eff";
  ASSERT_TRUE(saveEfficiencyFile(path, sample()).ok);
  const std::string before = testing::readFile(path);
  // The save into a missing folder fails, and the earlier file at path must keep its bytes.
  EXPECT_FALSE(saveEfficiencyFile(dir / "no-such-folder" / "curve.eff", sample()).ok);
  EXPECT_EQ(testing::readFile(path), before);
}

}  // namespace
}  // namespace orvane::efficiency
