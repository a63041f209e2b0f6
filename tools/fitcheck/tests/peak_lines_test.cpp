/*
 * Tests the engine-report reader. parsePeakLine accepts only a line of exactly thirteen
 * whitespace-separated number fields and returns nothing for any other line. summarizeReport scans
 * a whole report and keeps, for each fitted region, only the peak lines of its last pass, telling
 * regions apart by "New peak" lines and channel limits. It also counts each kind of fit diagnostic
 * line. ReportBuilder writes the report text in the engine's own formats.
 */
#include "tools/fitcheck/peak_lines.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tools/fitcheck/tests/report_builder.h"

namespace orvane::fitcheck {
namespace {

using testing::ReportBuilder;

TEST(PeakLine, ReadsTheThirteenFieldsOfAnEngineLine) {
  // Fields in order: number, channel, channel error, energy, net area, area error, rate, rate
  // error, relative error in percent, FWHM, first and last channel, iterations.
  const auto p = parsePeakLine(
      "  12  1201.34  0.20   300.33     12601.10     683.35     3.50031    0.189820     5.42"
      "   5.58 1191 1209 10");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->number, 12);
  EXPECT_DOUBLE_EQ(p->channel, 1201.34);
  EXPECT_DOUBLE_EQ(p->channelError, 0.20);
  EXPECT_DOUBLE_EQ(p->energy, 300.33);
  EXPECT_DOUBLE_EQ(p->area, 12601.10);
  EXPECT_DOUBLE_EQ(p->areaError, 683.35);
  EXPECT_DOUBLE_EQ(p->rate, 3.50031);
  EXPECT_DOUBLE_EQ(p->rateError, 0.189820);
  EXPECT_DOUBLE_EQ(p->relativeError, 5.42);
  EXPECT_DOUBLE_EQ(p->fwhm, 5.58);
  EXPECT_EQ(p->first, 1191);
  EXPECT_EQ(p->last, 1209);
  EXPECT_EQ(p->iterations, 10);
}

TEST(PeakLine, ReadsRatesInExponentFormAndTheDashesOfAZeroLiveTime) {
  // The trailing carriage return must not spoil the last field, and the rate may be printed in
  // exponent form.
  const auto small = parsePeakLine(
      "   3  2457.42  0.98   613.98        22.96       8.53   6.378e-03   2.369e-03    "
      "37.14   3.01 2444 2468  3\r");
  ASSERT_TRUE(small);
  EXPECT_DOUBLE_EQ(small->rate, 6.378e-03);
  EXPECT_EQ(small->iterations, 3);
  const auto dashes = parsePeakLine(
      "   1  1000.30  0.01   500.15     20000.00     150.00         ---         ---  "
      "   0.75   3.46  990 1010  4");
  ASSERT_TRUE(dashes);
  EXPECT_TRUE(std::isnan(dashes->rate));
  EXPECT_DOUBLE_EQ(dashes->area, 20000.0);
}

TEST(PeakLine, RefusesEverythingElseInAReport) {
  // Headers, "New peak" notes, raw data dumps and channel tables must all be refused. Field-count
  // mistakes in either direction, a fraction in a whole-number field, letters inside a number, and
  // a literal "nan" are refused too.
  const char* lines[] = {
      "",
      "  No  PEAK(ch) +-     E(keV)    NET AREA     +-         AREA(cps)    +-          (%)    FWHM  Ich  Fch ITR",
      "    New peak at 7196.5 ch",
      "    Fit miss <1188-1209ch> raw data",
      "        peak ch  1:   1201.34",
      "       1190 ch      5      6      7      8      9     10     11     12     13     14",
      "     1195     120     118      2     20    .         I +*           2  1    .",
      "      12:   1201.34",
      // twelve and fourteen fields
      "   1  1201.34  0.20   300.33  12601.10  683.35  3.50031  0.189820  5.42  5.58 1191 1209",
      "   1  1201.34  0.20   300.33  12601.10  683.35  3.50031  0.189820  5.42  5.58 1191 1209 10 7",
      // a whole-number field that is not whole, and a field that is not a number
      "   1.5  1201.34  0.20   300.33  12601.10  683.35  3.50031  0.189820  5.42  5.58 1191 1209 10",
      "   1  1201.34  0.20   300.33  12601.10  683.35  3.50031  0.189820  5.42  5.58 1191 12x9 10",
      "   1  1201.34  0.20   nan  12601.10  683.35  3.50031  0.189820  5.42  5.58 1191 1209 10",
  };
  for (const char* line : lines) EXPECT_FALSE(parsePeakLine(line)) << line;
}

// Numbers of the kept lines, in order.
std::vector<int> numbers(const ReportSummary& s) {
  std::vector<int> n;
  for (const auto& p : s.peaks) n.push_back(p.number);
  return n;
}

// The first pass reports 1 and 2, and then two "New peak" lines start a refit of the 1188-1209
// region that reports 2, 3 and 4. The refit's peak 2 (area 3100) replaces the first one (12600).
// All six peak lines are counted, but five peaks are kept.
TEST(ReportSummary, KeepsOnlyTheLastPassOfARefittedRegion) {
  ReportBuilder r;
  r.peak(1, 600.0, 10000, 590, 610)
      .peak(2, 1201.3, 12600, 1191, 1209)
      .newPeak(1196.6)
      .newPeak(1202.7)
      .peak(2, 1197.7, 3100, 1188, 1209)
      .peak(3, 1201.3, 4900, 1188, 1209)
      .peak(4, 1202.7, 5500, 1188, 1209)
      .peak(5, 2400.0, 9000, 2390, 2410);
  const ReportSummary s = summarizeReport(r.text());
  EXPECT_EQ(numbers(s), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_DOUBLE_EQ(s.peaks[1].area, 3100);
  EXPECT_EQ(s.allPeakLines, 6);
  EXPECT_EQ(s.diagnostics.newPeakLines, 2);
}

TEST(ReportSummary, TellsRegionsApartByTheirLimitsWhenNoLineStandsBetween) {
  ReportBuilder r;
  // Peak 2 and peak 3 share the limits 690-712 and peak 1 has others, so one pass gives three kept
  // peaks and nothing is replaced.
  r.peak(1, 600.0, 10000, 590, 610).peak(2, 700.0, 8000, 690, 712).peak(3, 702.0, 900, 690, 712);
  EXPECT_EQ(numbers(summarizeReport(r.text())), (std::vector<int>{1, 2, 3}));
}

TEST(ReportSummary, ARefitWhoseFirstNumberIsNotReportedStillReplacesTheRegion) {
  // Pass 1 reports 4 and 5; the refit leaves 4 out (its peak moved outside the region) and reports 5 and 6.
  ReportBuilder r;
  // The refit's limits 792-820 differ from the first pass's 790-815, yet it still replaces peaks 4
  // and 5 as one region, leaving 3, 5 (area 1900) and 6.
  r.peak(3, 500.0, 1000, 490, 510)
      .peak(4, 800.0, 5000, 790, 815)
      .peak(5, 806.0, 2000, 790, 815)
      .newPeak(810.0)
      .peak(5, 805.5, 1900, 792, 820)
      .peak(6, 810.2, 700, 792, 820);
  const ReportSummary s = summarizeReport(r.text());
  EXPECT_EQ(numbers(s), (std::vector<int>{3, 5, 6}));
  EXPECT_DOUBLE_EQ(s.peaks[1].area, 1900);
}

TEST(ReportSummary, AFailedRefitLeavesTheFirstPassAndTheNextRegionStandsApart) {
  ReportBuilder r;
  // A "Fit miss" after "New peak" means the refit failed, so peak 1 of the first pass stays. Peak
  // 2, in its own region, is added next to it and does not replace it.
  r.peak(1, 800.0, 5000, 790, 815)
      .newPeak(806.0)
      .line("    Fit miss: by simple Gaussian.")
      .peak(2, 1500.0, 3000, 1490, 1510);
  const ReportSummary s = summarizeReport(r.text());
  EXPECT_EQ(numbers(s), (std::vector<int>{1, 2}));
  EXPECT_EQ(s.diagnostics.fitMisses, 1);
}

TEST(ReportSummary, CountsTheFitDiagnostics) {
  ReportBuilder r;
  // Both "Try ... simple Gauss" lines count as tail fallbacks and not as fit misses. The "Fit miss
  // <...> raw data" line counts only as a raw dump, and the "can not be fitted" line counts as too
  // many passes.
  r.line("    data point deficient.")
      .line("    Fit miss: by Gaussian + Exp. tail.  Try again simple Gaussian.")
      .line("    Fit miss: tail miss of Gauss + exp. tail.  Try simple Gauss.")
      .line("    Fit miss: by simple Gaussian.")
      .line("     Fit miss: FWHM too wide")
      .line("    Fit miss <1188-1209ch> raw data")
      .line("    above peaks (from no.7 to here) can not be fitted. check raw data!!");
  const ReportDiagnostics d = summarizeReport(r.text()).diagnostics;
  EXPECT_EQ(d.deficient, 1);
  EXPECT_EQ(d.tailFallbacks, 2);
  EXPECT_EQ(d.fitMisses, 2);
  EXPECT_EQ(d.rawDumps, 1);
  EXPECT_EQ(d.tooManyPasses, 1);
}

TEST(ReportSummary, ReadsCrLfReportsAndALastLineWithoutEnd) {
  const std::string text =
      "   1   600.00  0.02   150.17     10071.50     140.29     2.79764    0.038971     1.39   3.32  591  609  9\r\n"
      "   2  2400.00  0.01   599.64      9961.70     109.97     2.76714    0.030548     1.10   4.19 2388 2413 10";
  EXPECT_EQ(numbers(summarizeReport(text)), (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace orvane::fitcheck
