// `orvane validate` on hand-made reports and reference lists whose z-scores, misses and false peaks are known.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "common/testing/report_builder.h"
#include "common/testing/scratch_files.h"
#include "tools/orvane/commands.h"
#include "tools/orvane/peak_validation.h"

namespace orvane::tools {
namespace {

using nlohmann::json;

// A peak of a 0.25 keV-per-channel spectrum.
PeakLine peak(int number, double energy, double area, double areaError, double fwhm = 4.0) {
  // The channel follows the fixed 0.25 keV per channel, so 300 keV sits at channel 1200. The
  // default fwhm of 4 channels is 1 keV, so half of it, 0.5 keV, is the narrowest match window in
  // the tests below.
  PeakLine p;
  p.number = number;
  p.channel = energy / 0.25;
  p.channelError = 0.05;
  p.energy = energy;
  p.area = area;
  p.areaError = areaError;
  p.fwhm = fwhm;
  return p;
}

// Only peaks are filled and the header states no live time, so these tests pass the factor through
// options or rely on the default.
PeakReport reportOf(std::vector<PeakLine> peaks) {
  PeakReport r;
  r.peaks = std::move(peaks);
  return r;
}

// EXPECT is used rather than ASSERT, so a bad text shows its message and the function still
// returns whatever lines were read.
std::vector<ReferenceLine> referenceOf(const std::string& text) {
  const ReferenceList list = parseReferenceList(text, "ref.txt");
  EXPECT_TRUE(list.ok) << list.message;
  return list.lines;
}

TEST(Validate, KnownZScoresMissesAndFalsePeaks) {
  const PeakReport report = reportOf({peak(1, 100.0, 1100, 50), peak(2, 300.0, 900, 40), peak(3, 600.1, 210, 30),
                                      peak(4, 750.0, 50, 20), peak(5, 1000.0, 5000, 100)});
  // The lines are written out of order and with a blank line, yet the result must come sorted by
  // energy. Flag 1 scores a line, flag 0 leaves it out, and a line without a flag is scored.
  const auto reference = referenceOf(
      "# energy dE area dA flag\n"
      "300.0  0.02 2000 80\n"
      "100.02 0.02 2000 60\n"
      "\n"
      "600.0  0.05  400 60\n"
      "450.0  0.05 1000 40 1\n"
      "1000.0 0.1  9000 100 0\n");
  ValidationOptions options;
  // With factor 0.5, each reference area and its error are halved: 2000 ± 60 at 100.02 keV becomes
  // 1000 ± 30. Peak 1, at 1100 ± 50, then scores z = 100 / sqrt(50² + 30²) ≈ 1.71.
  options.factor = 0.5;
  const Validation v = validatePeaks(report, reference, options);

  ASSERT_EQ(v.lines.size(), 5u);
  // 450 keV has no peak and is Missed. 600 keV, with the smallest reference significance, is the
  // only Small line. 1000 keV is LeftOut by its 0 flag, yet it still takes peak 5 with z = 500 /
  // 111.8 ≈ 4.47, which no summary counts.
  const struct {
    double energy;
    LineResult result;
    LineGroup group;
    int peak;  // 0: none
    double z;
  } expected[] = {
      {100.02, LineResult::Matched, LineGroup::High, 1, 100 / std::sqrt(50.0 * 50 + 30 * 30)},
      {300.0, LineResult::Matched, LineGroup::High, 2, -100 / std::sqrt(40.0 * 40 + 40 * 40)},
      {450.0, LineResult::Missed, LineGroup::High, 0, 0},
      {600.0, LineResult::Matched, LineGroup::Small, 3, 10 / std::sqrt(30.0 * 30 + 30 * 30)},
      {1000.0, LineResult::LeftOut, LineGroup::High, 5, (5000 - 4500) / std::sqrt(100.0 * 100 + 50 * 50)},
  };
  for (std::size_t i = 0; i < v.lines.size(); ++i) {
    const LineScore& s = v.lines[i];
    EXPECT_DOUBLE_EQ(s.reference.energy, expected[i].energy) << "lines in energy order";
    EXPECT_EQ(s.result, expected[i].result) << s.reference.energy;
    EXPECT_EQ(s.group, expected[i].group) << s.reference.energy;
    EXPECT_EQ(s.peak ? s.peak->number : 0, expected[i].peak) << s.reference.energy;
    if (s.peak) {
      EXPECT_NEAR(s.z, expected[i].z, 1e-12) << s.reference.energy;
    }
  }
  EXPECT_NEAR(v.lines[0].expectedArea, 1000, 1e-9);
  EXPECT_NEAR(v.lines[0].expectedAreaError, 30, 1e-9);
  // The significance scales with the square root of the factor, not with the factor itself:
  // sqrt(0.5) × 400 / 60 ≈ 4.71.
  EXPECT_NEAR(v.lines[3].expectedSignificance, std::sqrt(0.5) * 400 / 60, 1e-12);

  ASSERT_EQ(v.falsePeaks.size(), 1u);
  // Peak 4 at 750 keV matches no line and is false. Peak 5 sits on the left-out 1000 keV line and
  // so is not false.
  EXPECT_EQ(v.falsePeaks[0].number, 4) << "a peak on a left-out line is not false";

  const double z1 = expected[0].z, z2 = expected[1].z, z3 = expected[3].z;
  // The summaries count only scored lines. High holds 100.02, 300 and 450 keV; the missed line
  // adds to lines and missed but not to chiSquare. reducedChiSquare divides by the two matched
  // lines, and the left-out line appears in no summary.
  EXPECT_EQ(v.high.lines, 3);
  EXPECT_EQ(v.high.matched, 2);
  EXPECT_EQ(v.high.missed, 1);
  EXPECT_NEAR(v.high.chiSquare, z1 * z1 + z2 * z2, 1e-12);
  EXPECT_NEAR(v.high.meanZ, (z1 + z2) / 2, 1e-12);
  EXPECT_NEAR(v.high.reducedChiSquare(), (z1 * z1 + z2 * z2) / 2, 1e-12);
  EXPECT_EQ(v.small.lines, 1);
  EXPECT_EQ(v.small.matched, 1);
  EXPECT_NEAR(v.small.chiSquare, z3 * z3, 1e-12);
  EXPECT_EQ(v.total.lines, 4);
  EXPECT_EQ(v.total.matched, 3);
  EXPECT_EQ(v.total.missed, 1);
  EXPECT_NEAR(v.total.chiSquare, z1 * z1 + z2 * z2 + z3 * z3, 1e-12);
  // None of z ≈ 1.71, -1.77 and 0.24 reaches 2 in size, so beyond2 stays 0.
  EXPECT_EQ(v.total.beyond2, 0);
}

// The match window: 3 combined energy uncertainties or half the FWHM, whichever is wider; one peak per line.
TEST(Validate, MatchWindowsAndCompetingPeaks) {
  // Each case runs with default options, and matched gives a peak number for each reference line.
  // With a 1 keV FWHM, 300.45 keV is inside the window and 300.55 is outside, becoming a false
  // peak; a 0.3 keV reference uncertainty widens the window past 0.85 keV. When 299.7 and 300.1
  // both fit, the closer 300.1 wins and the other is false. When 299.8 and 300.05 compete for one
  // peak at 300.1, 300.05 takes it.
  const struct {
    const char* name;
    std::vector<PeakLine> peaks;
    std::string reference;
    std::vector<int> matched;  // peak number per reference line in energy order, 0 none
    std::size_t falsePeaks;
  } cases[] = {
      // FWHM 4 channels = 1 keV: half of it is the window when the energies are precise.
      {"inside half the FWHM", {peak(1, 300.45, 100, 10)}, "300.0 0.01 200 10\n", {1}, 0},
      {"outside half the FWHM", {peak(1, 300.55, 100, 10)}, "300.0 0.01 200 10\n", {0}, 1},
      // A reference energy known to 0.3 keV widens the window to about 0.9 keV.
      {"inside 3 sigma", {peak(1, 300.85, 100, 10)}, "300.0 0.3 200 10\n", {1}, 0},
      {"the closer of two peaks", {peak(1, 299.7, 100, 10), peak(2, 300.1, 100, 10)}, "300.0 0.01 200 10\n", {2}, 1},
      {"the closer of two lines", {peak(1, 300.1, 100, 10)}, "299.8 0.01 200 10\n300.05 0.01 200 10\n", {0, 1}, 0},
      {"a doublet, each to its own",
       {peak(1, 79.62, 100, 10), peak(2, 80.99, 900, 30)},
       "79.61 0.01 200 10\n80.99 0.01 1800 40\n",
       {1, 2},
       0},
  };
  for (const auto& c : cases) {
    const Validation v = validatePeaks(reportOf(c.peaks), referenceOf(c.reference), {});
    std::vector<int> matched;
    // 0 marks a line without a peak, so the vector lines up with the reference lines in energy
    // order.
    for (const auto& s : v.lines) matched.push_back(s.peak ? s.peak->number : 0);
    EXPECT_EQ(matched, c.matched) << c.name;
    EXPECT_EQ(v.falsePeaks.size(), c.falsePeaks) << c.name;
  }
}

TEST(ReferenceList, BadLinesAreNamedWithFileAndLine) {
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"100 0.1 2000\n", "ref.txt, line 1: expected \"energy dE area dA [flag]\", found 3 words"},
      {"# c\n100 0.1 2000 40 1 7\n", "ref.txt, line 2: expected"},
      {"100 0.1 20x0 40\n", "ref.txt, line 1: \"20x0\" is not a number"},
      {"-5 0.1 2000 40\n", "the energy must be above 0 keV"},
      {"100 0.1 2000 -40\n", "an uncertainty is negative"},
      {"100 0.1 2000 40 0.5\n", "the flag must be a whole number"},
      {"# only a comment\n\n", "ref.txt: holds no reference line"},
  };
  for (const auto& c : cases) {
    const ReferenceList list = parseReferenceList(c.text, "ref.txt");
    EXPECT_FALSE(list.ok) << c.text;
    EXPECT_NE(list.message.find(c.reason), std::string::npos) << list.message;
  }
  // Tabs, leading spaces, a carriage return before the newline and 1.5e4 are all accepted, and
  // flag 0 leaves the line unscored.
  const ReferenceList good = parseReferenceList("  661.66\t0.02  1.5e4 120 0\r\n", "ref.txt");
  ASSERT_TRUE(good.ok) << good.message;
  EXPECT_FALSE(good.lines[0].scored);
  EXPECT_DOUBLE_EQ(good.lines[0].area, 15000);
}

TEST(EnergySlope, FromThePeaksOwnCalibration) {
  // E = 1.5 + 0.25 ch + 1e-6 ch²: dE/dch = 0.25 + 2e-6 ch.
  std::vector<PeakLine> peaks;
  for (double ch : {200.0, 1500.0, 3100.0, 7000.0}) {
    PeakLine p;
    p.channel = ch;
    // Energies are rounded to 0.01 keV as the report prints them. Even so, the slope must meet the
    // derivative 0.25 + 2e-6 ch within 1e-5: 0.252 at channel 1000 and 0.262 at channel 6000.
    p.energy = std::round((1.5 + 0.25 * ch + 1e-6 * ch * ch) * 100) / 100;  // as the report prints it
    peaks.push_back(p);
  }
  const EnergySlope slope(peaks);
  EXPECT_NEAR(slope.at(1000), 0.252, 1e-5);
  EXPECT_NEAR(slope.at(6000), 0.262, 1e-5);
  // With a single peak, the slope is that peak's energy divided by its channel.
  EXPECT_NEAR(EnergySlope({peaks[0]}).at(50), peaks[0].energy / 200, 1e-12) << "one peak: the ratio";
}

struct CommandRun {
  int status = 0;
  std::string out, err;
};

CommandRun validate(const CommandArgs& args) {
  std::ostringstream out, err;
  const int status = validateCommand(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(OrvaneValidate, TextJsonAndTheFactorFromLiveTimes) {
  const auto dir = orvane::testing::scratchFolder("orvane", "validate-cli");
  // The report's live time of 3600 s against --reference-live 7200 gives factor 3600 / 7200 = 0.5,
  // which appears on the Factor line. The peaks at channels 400 and 1200 are 100 and 300 keV, and
  // 450 keV has no peak.
  orvane::testing::ReportBuilder b;  // its peaks: energy = channel / 4, rates for one hour
  b.header("short.chn", "1 h", "15JAN26", "09:30:00", 3600.0)
      .tableHeader()
      .peak(1, 400.0, 1100, 390, 410, 50, 4.0)
      .peak(2, 1200.0, 900, 1190, 1210, 40, 4.0);
  const auto report = dir / "short.res", reference = dir / "long.ref";
  orvane::testing::writeFile(report, b.text());
  orvane::testing::writeFile(reference, "100.0 0.02 2000 60\n300.0 0.02 2000 80\n450 0.05 1000 40\n");

  const CommandRun text = validate({report.string(), reference.string(), "--reference-live", "7200"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("Factor:     0.5 "), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("missed"), std::string::npos) << text.out;
  int lines = 0, matched = 0, missed = 0;
  const auto high = text.out.find("\nhigh ");
  ASSERT_NE(high, std::string::npos) << text.out;
  // The high row starts with its line, matched and missed counts: 3, 2 and 1.
  ASSERT_EQ(std::sscanf(text.out.c_str() + high, "\nhigh %d %d %d", &lines, &matched, &missed), 3);
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(matched, 2);
  EXPECT_EQ(missed, 1);

  // --json may come first, and an explicit --factor 0.5 must give the same scores as the live-time
  // run. The z of the 100 keV line equals the hand-made case, about 1.71.
  const CommandRun asJson = validate({"--json", report.string(), reference.string(), "--factor", "0.5"});
  ASSERT_EQ(asJson.status, 0) << asJson.err;
  const json j = json::parse(asJson.out);
  EXPECT_EQ(j["options"]["factor"].get<double>(), 0.5);
  ASSERT_EQ(j["lines"].size(), 3u);
  EXPECT_EQ(j["lines"][0]["result"], "matched");
  EXPECT_EQ(j["lines"][0]["peak"]["number"], 1);
  EXPECT_NEAR(j["lines"][0]["z"].get<double>(), 100 / std::sqrt(50.0 * 50 + 30 * 30), 1e-12);
  EXPECT_EQ(j["lines"][2]["result"], "missed");
  // A missed line has no z, so the JSON gives null.
  EXPECT_TRUE(j["lines"][2]["z"].is_null());
  EXPECT_EQ(j["summary"]["total"]["missed"], 1);
  EXPECT_EQ(j["summary"]["falsePeaks"], 0);
}

TEST(OrvaneValidate, UsageAndFileErrors) {
  const auto dir = orvane::testing::scratchFolder("orvane", "validate-cli-errors");
  orvane::testing::ReportBuilder b;
  b.header("x.chn", "", "15JAN26", "09:30:00", 0.0).tableHeader().peak(1, 400.0, 1100, 390, 410);
  const std::string report = (dir / "x.res").string(), reference = (dir / "x.ref").string();
  orvane::testing::writeFile(report, b.text());
  orvane::testing::writeFile(reference, "100 0.1 2000 40\n");
  orvane::testing::writeFile(dir / "bad.ref", "100 0.1\n");

  // Malformed arguments give status 2, and --factor and --reference-live may not be given
  // together. Unreadable inputs give status 1, including --reference-live on a report whose live
  // time is 0.
  const struct {
    CommandArgs args;
    int status;
    const char* message;
  } cases[] = {
      {{report}, 2, "give a peak report and a reference list"},
      {{report, reference, "--factor", "0"}, 2, "--factor takes a number above 0, not \"0\""},
      {{report, reference, "--factor"}, 2, "--factor takes a number above 0"},
      {{report, reference, "--factor", "2", "--reference-live", "10"}, 2, "not both"},
      {{report, reference, "--bogus"}, 2, "unknown option --bogus"},
      {{report, (dir / "bad.ref").string()}, 1, "bad.ref, line 1: expected"},
      {{(dir / "none.res").string(), reference}, 1, "none.res"},
      {{report, reference, "--reference-live", "100"}, 1, "the report states no live time"},
  };
  for (const auto& c : cases) {
    const CommandRun r = validate(c.args);
    EXPECT_EQ(r.status, c.status) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(validate({"--help"}).status, 0);
}

}  // namespace
}  // namespace orvane::tools
