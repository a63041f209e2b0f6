/*
 * Tests of the peak report reader. Single lines must carry exactly thirteen fields to count as
 * peaks; repeated fit passes over one region reduce to the last pass; header fields are found by
 * their labels; messages and raw-data dumps are grouped into regions; and files are read or
 * refused. Reports come from ReportBuilder, except where the engine's stored report in the source
 * tree is read.
 */
#include "common/peak_report.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/testing/report_builder.h"
#include "common/testing/scratch_files.h"

namespace orvane {
namespace {

using testing::ReportBuilder;

TEST(PeakLine, ReadsTheThirteenFieldsOfAnEngineLine) {
  // A position of five digits (a 16384-channel spectrum) widens its field and shifts every column after it.
  const auto wide = parsePeakLine(
      "  97  16012.66  0.31  2614.51       841.20      31.02     0.07990    0.002946     3.69   9.80 15990 16035 12");
  ASSERT_TRUE(wide);
  EXPECT_DOUBLE_EQ(wide->channel, 16012.66);
  EXPECT_DOUBLE_EQ(wide->energy, 2614.51);
  EXPECT_DOUBLE_EQ(wide->rate.value(), 0.07990);
  EXPECT_EQ(wide->last, 16035);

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
  EXPECT_DOUBLE_EQ(p->rate.value(), 3.50031);
  EXPECT_DOUBLE_EQ(p->rateError.value(), 0.189820);
  EXPECT_DOUBLE_EQ(p->relativeError, 5.42);
  EXPECT_DOUBLE_EQ(p->fwhm, 5.58);
  EXPECT_EQ(p->first, 1191);
  EXPECT_EQ(p->last, 1209);
  EXPECT_EQ(p->iterations, 10);
}

TEST(PeakLine, ReadsRatesInExponentFormAndTheDashesOfAZeroLiveTime) {
  // The line ends in a carriage return, and the rate and its error are in exponent form.
  const auto small = parsePeakLine(
      "   3  2457.42  0.98   613.98        22.96       8.53   6.378e-03   2.369e-03    "
      "37.14   3.01 2444 2468  3\r");
  ASSERT_TRUE(small);
  EXPECT_DOUBLE_EQ(small->rate.value(), 6.378e-03);
  EXPECT_EQ(small->iterations, 3);
  // Dashes in the rate columns leave the rate and its error empty while the other fields still
  // read.
  const auto dashes = parsePeakLine(
      "   1  1000.30  0.01   500.15     20000.00     150.00         ---         ---  "
      "   0.75   3.46  990 1010  4");
  ASSERT_TRUE(dashes);
  EXPECT_FALSE(dashes->rate.has_value());
  EXPECT_FALSE(dashes->rateError.has_value());
  EXPECT_DOUBLE_EQ(dashes->area, 20000.0);
}

TEST(PeakLine, RefusesEverythingElseInAReport) {
  // Refused: a blank line, the table header, fit messages, a raw-data dump with its rows, a
  // listing row, twelve or fourteen fields, a non-whole number where a whole one belongs, a field
  // that is no number, and "nan".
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
std::vector<int> numbers(const PeakReport& s) {
  // Collects the numbers of the kept peaks in report order.
  std::vector<int> n;
  for (const auto& p : s.peaks) n.push_back(p.number);
  return n;
}

TEST(PeakReportPasses, KeepsOnlyTheLastPassOfARefittedRegion) {
  ReportBuilder r;
  // Region 1191–1209 is fitted once with peak 2, then after two new peaks refitted as 1188–1209
  // with peaks 2, 3 and 4. Only the refit's lines are kept, so peak 2 has area 3100 rather than
  // 12600, while allPeakLines still counts all six printed lines.
  r.peak(1, 600.0, 10000, 590, 610)
      .peak(2, 1201.3, 12600, 1191, 1209)
      .newPeak(1196.6)
      .newPeak(1202.7)
      .peak(2, 1197.7, 3100, 1188, 1209)
      .peak(3, 1201.3, 4900, 1188, 1209)
      .peak(4, 1202.7, 5500, 1188, 1209)
      .peak(5, 2400.0, 9000, 2390, 2410);
  const PeakReport s = parsePeakReport(r.text());
  EXPECT_EQ(numbers(s), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_DOUBLE_EQ(s.peaks[1].area, 3100);
  EXPECT_EQ(s.allPeakLines, 6);
  EXPECT_EQ(s.diagnostics.newPeakLines, 2);
}

TEST(PeakReportPasses, TellsRegionsApartByTheirLimitsWhenNoLineStandsBetween) {
  ReportBuilder r;
  // Peaks 2 and 3 share limits without a repeated number, so both are kept; no pass is replaced.
  r.peak(1, 600.0, 10000, 590, 610).peak(2, 700.0, 8000, 690, 712).peak(3, 702.0, 900, 690, 712);
  EXPECT_EQ(numbers(parsePeakReport(r.text())), (std::vector<int>{1, 2, 3}));
}

TEST(PeakReportPasses, ARefitWhoseFirstNumberIsNotReportedStillReplacesTheRegion) {
  // Pass 1 reports 4 and 5; the refit leaves 4 out (its peak moved outside the region) and reports 5 and 6.
  ReportBuilder r;
  // The first pass over 790–815 reports 4 and 5; the refit over 792–820 reports 5 and 6. The whole
  // first pass is replaced, so 4 is dropped even though the refit starts at 5.
  r.peak(3, 500.0, 1000, 490, 510)
      .peak(4, 800.0, 5000, 790, 815)
      .peak(5, 806.0, 2000, 790, 815)
      .newPeak(810.0)
      .peak(5, 805.5, 1900, 792, 820)
      .peak(6, 810.2, 700, 792, 820);
  const PeakReport s = parsePeakReport(r.text());
  EXPECT_EQ(numbers(s), (std::vector<int>{3, 5, 6}));
  EXPECT_DOUBLE_EQ(s.peaks[1].area, 1900);
}

TEST(PeakReportPasses, AFailedRefitLeavesTheFirstPassAndTheNextRegionStandsApart) {
  ReportBuilder r;
  // A fit miss after the new-peak line means the refit printed no peaks, so the first pass of peak
  // 1 stays; peak 2 has other limits and starts a region of its own.
  r.peak(1, 800.0, 5000, 790, 815)
      .newPeak(806.0)
      .line("    Fit miss: by simple Gaussian.")
      .peak(2, 1500.0, 3000, 1490, 1510);
  const PeakReport s = parsePeakReport(r.text());
  EXPECT_EQ(numbers(s), (std::vector<int>{1, 2}));
  EXPECT_EQ(s.diagnostics.fitMisses, 1);
}

TEST(PeakReportPasses, CountsTheFitDiagnostics) {
  ReportBuilder r;
  // Both "Try ... simple Gauss" lines count as tail fallbacks, the other two "Fit miss:" lines as
  // fit misses, the "<...> raw data" line as a dump, and the "can not be fitted" line as too many
  // passes.
  r.line("    data point deficient.")
      .line("    Fit miss: by Gaussian + Exp. tail.  Try again simple Gaussian.")
      .line("    Fit miss: tail miss of Gauss + exp. tail.  Try simple Gauss.")
      .line("    Fit miss: by simple Gaussian.")
      .line("     Fit miss: FWHM too wide")
      .line("    Fit miss <1188-1209ch> raw data")
      .line("    above peaks (from no.7 to here) can not be fitted. check raw data!!");
  const ReportDiagnostics d = parsePeakReport(r.text()).diagnostics;
  EXPECT_EQ(d.deficient, 1);
  EXPECT_EQ(d.tailFallbacks, 2);
  EXPECT_EQ(d.fitMisses, 2);
  EXPECT_EQ(d.rawDumps, 1);
  EXPECT_EQ(d.tooManyPasses, 1);
}

TEST(PeakReportPasses, ReadsCrLfReportsAndALastLineWithoutEnd) {
  // The first line ends in CR LF and the last has no line end; both peaks are still read.
  const std::string text =
      "   1   600.00  0.02   150.17     10071.50     140.29     2.79764    0.038971     1.39   3.32  591  609  9\r\n"
      "   2  2400.00  0.01   599.64      9961.70     109.97     2.76714    0.030548     1.10   4.19 2388 2413 10";
  EXPECT_EQ(numbers(parsePeakReport(text)), (std::vector<int>{1, 2}));
}

TEST(ReportHeader, FieldsAreFoundByTheirLabelsInAModeZeroReportWithItsListing) {
  ReportBuilder r;
  // A comment holding the labels of other fields must not be taken for them.
  const std::string comment = "Date      : 99XXX99 - Meas. Time: 7 sec updated";
  // The header appears twice, with a channel listing between them; listing rows must be refused as
  // peak lines.
  r.header("/data/chn/CCI0501.chn", comment, "22Jan05", "13:48:13", 5000.0, 175, 4095)
      .listing(175, 4095, [](int a) { return a % 23 == 0 ? 12345 : a % 97; })
      .header("/data/chn/CCI0501.chn", comment, "22Jan05", "13:48:13", 5000.0, 175, 4095)
      .tableHeader()
      .peak(1, 600.0, 10000, 590, 610)
      .peak(2, 1201.3, 12600, 1191, 1209);
  const PeakReport rep = parsePeakReport(r.text());
  const ReportHeader& h = rep.header;
  EXPECT_EQ(h.fileName.value(), "/data/chn/CCI0501.chn");
  EXPECT_EQ(h.comment.value(), comment);
  EXPECT_EQ(h.mcaNumber.value(), 2);
  EXPECT_EQ(h.segmentNumber.value(), 1);
  EXPECT_EQ(h.dateText.value(), "22Jan05 - 13:48:13");
  // The header date is read year first: "22Jan05" gives year 2022, month 1, day 5.
  EXPECT_EQ(h.start.value(), (CivilDateTime{2022, 1, 5, 13, 48, 13}));
  EXPECT_DOUBLE_EQ(h.liveTime.value(), 5000.0);
  // The dead time, MCA and segment numbers are fixed in ReportBuilder's header.
  EXPECT_DOUBLE_EQ(h.deadTimePercent.value(), 0.2);
  EXPECT_EQ(h.firstChannel.value(), 175);
  EXPECT_EQ(h.lastChannel.value(), 4095);
  EXPECT_TRUE(rep.hasPeakTable);
  // The listing's 3921 channels are not peaks.
  EXPECT_EQ(numbers(rep), (std::vector<int>{1, 2}));
}

TEST(ReportHeader, AModeTwoReportHasAHeaderAndNoPeaks) {
  ReportBuilder r;
  // A mode two report is a header and a listing with no table header, so hasPeakTable stays false.
  r.header("a.chn", "", "03DEC25", "10:20:30", 0.0, 0, 1023).listing(0, 1023, [](int a) { return a; });
  const PeakReport rep = parsePeakReport(r.text());
  EXPECT_TRUE(rep.peaks.empty());
  EXPECT_FALSE(rep.hasPeakTable);
  EXPECT_EQ(rep.header.start.value(), (CivilDateTime{2003, 12, 25, 10, 20, 30}));
  EXPECT_DOUBLE_EQ(rep.header.liveTime.value(), 0.0);
}

TEST(ReportHeader, ABadDateIsReportedNotReplaced) {
  ReportBuilder r;
  // The month has no 30th day: the raw date text is kept, start stays empty, and the problem text
  // names the date.
  r.header("a.chn", "x", "05FEB30", "10:20:30", 100.0);
  const PeakReport rep = parsePeakReport(r.text());
  EXPECT_EQ(rep.header.dateText.value(), "05FEB30 - 10:20:30");
  EXPECT_FALSE(rep.header.start.has_value());
  EXPECT_NE(rep.header.dateProblem.find("05FEB30"), std::string::npos) << rep.header.dateProblem;
}

TEST(ReportHeader, EveryHeaderAndFooterFieldOfTheEnginesReport) {
  // The engine's stored report is read from the source tree.
  const PeakReportFile f = readPeakReport(std::filesystem::path(ORVANE_SOURCE_DIR) / "engine/tests/data/CCI0501.res");
  ASSERT_TRUE(f.ok) << f.message;
  const ReportHeader& h = f.report.header;
  EXPECT_EQ(h.options.value(), (std::array<int, 6>{0, 0, 0, 1, 1, 1}));
  ASSERT_TRUE(h.calibrationLow && h.calibrationHigh);
  EXPECT_EQ(h.calibrationLow->channel, 100);
  // In that file the low calibration carries no energy.
  EXPECT_FALSE(h.calibrationLow->energy) << "EngAuto: the calibration of the spectrum file";
  EXPECT_DOUBLE_EQ(h.calibrationLow->fwhm, 3.0);
  EXPECT_EQ(h.calibrationHigh->channel, 4000);
  EXPECT_DOUBLE_EQ(h.calibrationHigh->fwhm, 5.0);
  EXPECT_EQ(h.site.value(), 0);
  EXPECT_DOUBLE_EQ(h.backgroundParameter.value(), 10.0);
  EXPECT_DOUBLE_EQ(h.peakFindSensitivity.value(), 6.0);
  EXPECT_EQ(h.analysisDate.value(), "Sat Dec 12 13:43:06 2026");
  EXPECT_EQ(f.report.cpuMilliseconds.value(), 0);
  EXPECT_EQ(f.report.version.value(), "Update 2003.DEC.03 by 32bit code");

  ReportBuilder r;
  r.header("a.chn", "", "03DEC25", "10:20:30", 100.0);
  // ReportBuilder's calibration lines carry 50 and 2000 keV, which are read as energies.
  const ReportHeader keV = parsePeakReport(r.text()).header;
  ASSERT_TRUE(keV.calibrationLow);
  EXPECT_DOUBLE_EQ(keV.calibrationLow->energy.value(), 50.0);
  EXPECT_DOUBLE_EQ(keV.calibrationHigh->energy.value(), 2000.0);
  EXPECT_DOUBLE_EQ(keV.calibrationLow->fwhm, 3.0);
}

// The fit's messages and raw-data dumps go to the region they are about.
TEST(ReportRegions, MessagesAndDumpsBelongToTheirRegion) {
  ReportBuilder r;
  // Region a (100–120) is fitted, gets a new peak and a fallback message, and is refitted as
  // 100–121. A fit miss followed by a dump of 300–310 forms region b with no peaks. The fallback
  // before peak 4 goes to region c, as does the failed refit after it; the fallback before peak 5
  // goes to region d, and the message after the last peak belongs to no region.
  r.tableHeader()
      .peak(1, 105.0, 5000, 100, 120)
      .peak(2, 112.0, 4000, 100, 120)
      .newPeak(110.0)
      .line("    Fit miss: tail miss of Gauss + exp. tail.  Try simple Gauss.")
      .peak(1, 105.1, 5000, 100, 121)
      .peak(2, 110.0, 900, 100, 121)
      .peak(3, 112.1, 3900, 100, 121)
      .line("    Fit miss: by simple Gaussian.")
      .line("    Fit miss <300-310ch> raw data")
      .line("        peak ch  1:    305.20")
      .line("        300 ch      5      6      7     30     90     31      8      6      5      4")
      .line("        310 ch      3")
      .line("    Fit miss: tail miss of Gauss + exp. tail.  Try simple Gauss.")
      .peak(4, 410.0, 7000, 400, 420)
      .newPeak(415.5)
      .line("     Fit miss: FWHM too wide")
      .line("    Fit miss: tail miss of Gauss + exp. tail.  Try simple Gauss.")
      .peak(5, 510.0, 7000, 500, 520)
      .line("    data point deficient.");
  const PeakReport rep = parsePeakReport(r.text());
  ASSERT_EQ(rep.regions.size(), 4u);
  const ReportRegion &a = rep.regions[0], &b = rep.regions[1], &c = rep.regions[2], &d = rep.regions[3];
  EXPECT_EQ(a.first, 100);
  EXPECT_EQ(a.last, 121) << "the limits of the last pass";
  EXPECT_EQ(a.peakNumbers, (std::vector<int>{1, 2, 3}));
  // Messages are stored without their leading blanks.
  EXPECT_EQ(a.messages, (std::vector<std::string>{"New peak at 110.0 ch",
                                                  "Fit miss: tail miss of Gauss + exp. tail.  Try simple Gauss."}));
  EXPECT_EQ(b.first, 300);
  EXPECT_EQ(b.last, 310);
  EXPECT_TRUE(b.peakNumbers.empty());
  EXPECT_EQ(b.messages, (std::vector<std::string>{"Fit miss: by simple Gaussian."}));
  ASSERT_EQ(b.rawData.size(), 1u);
  EXPECT_EQ(b.rawData[0].first, 300);
  EXPECT_EQ(b.rawData[0].peakPositions, (std::vector<double>{305.2}));
  // The dump's row at 300 gives ten counts and the row at 310 one more; the "peak ch" line gives
  // the peak position.
  EXPECT_EQ(b.rawData[0].counts, (std::vector<double>{5, 6, 7, 30, 90, 31, 8, 6, 5, 4, 3}));
  EXPECT_EQ(c.peakNumbers, (std::vector<int>{4}));
  EXPECT_EQ(c.messages, (std::vector<std::string>{"Fit miss: tail miss of Gauss + exp. tail.  Try simple Gauss.",
                                                  "New peak at 415.5 ch", "Fit miss: FWHM too wide"}))
      << "a refit that fails after a pass ends its region without a dump";
  EXPECT_EQ(d.peakNumbers, (std::vector<int>{5}));
  EXPECT_EQ(d.messages, (std::vector<std::string>{"Fit miss: tail miss of Gauss + exp. tail.  Try simple Gauss."}));
  EXPECT_EQ(rep.unassignedMessages, (std::vector<std::string>{"data point deficient."}));
  EXPECT_EQ(rep.diagnostics.rawDumps, 1);
  EXPECT_EQ(rep.peaks.size(), 5u);
}

TEST(ReportFile, TheEnginesRealReportReadsAndOtherFilesAreRefusedByName) {
  const std::filesystem::path fixture = std::filesystem::path(ORVANE_SOURCE_DIR) / "engine/tests/data/CCI0501.res";
  // The engine's stored report must read fully.
  const PeakReportFile f = readPeakReport(fixture);
  ASSERT_TRUE(f.ok) << f.message;
  EXPECT_EQ(f.report.header.start.value(), (CivilDateTime{2022, 1, 5, 13, 48, 13}));
  EXPECT_DOUBLE_EQ(f.report.header.liveTime.value(), 5000.0);
  ASSERT_FALSE(f.report.peaks.empty());
  // Every kept line's rate is its area over the live time, as the engine printed them.
  for (const PeakLine& p : f.report.peaks) {
    ASSERT_TRUE(p.rate.has_value());
    // The tolerance, 1e-5 plus 1e-4 of the rate, allows for the rounding of the printed area and
    // rate.
    EXPECT_NEAR(*p.rate, p.area / 5000.0, 1e-5 + 1e-4 * *p.rate) << p.number;
  }
  // Numbers rise through the kept lines.
  for (std::size_t i = 1; i < f.report.peaks.size(); ++i) {
    EXPECT_LT(f.report.peaks[i - 1].number, f.report.peaks[i].number);
  }

  // A fresh scratch folder holds a text file that is no report; the message must name it, and a
  // file that does not exist is refused as well.
  const auto folder = testing::scratchFolder("common", "peak-report");
  const auto other = folder / "notes.res";
  testing::writeFile(other, "shopping list\r\nmilk\r\n");
  const PeakReportFile bad = readPeakReport(other);
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.message.find("notes.res"), std::string::npos) << bad.message;
  EXPECT_FALSE(readPeakReport(folder / "missing.res").ok);
}

}  // namespace
}  // namespace orvane
