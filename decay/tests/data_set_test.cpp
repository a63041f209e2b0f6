/*
 * Checks that peak reports are read into ReportReading values, gathered into a DataSet and turned
 * into decay points. It covers reading the peak table and the header fields, refusing broken
 * reports, and the limits on files, peaks and points. Points are taken from an energy window and
 * timed from an EOB moment, and EOB text is parsed and validated. peakLine and ReportBuilder
 * compose report text, and reading runs it through parsePeakReport and decayReportFrom with a path
 * that error messages must name. The last test changes the TZ variable and restores it when done.
 */
#include "decay/data_set.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "common/testing/report_builder.h"
#include "common/testing/scratch_files.h"

namespace orvane::decay {
namespace {

using orvane::testing::ReportBuilder;

// A peak line in the engine's formats.
std::string peakLine(int number, double channel, double energy, double rate, double rateError) {
  char text[256];
  std::string line;
  // Columns are peak number, channel, a fixed 0.05, energy, rate x 1800 and its error, the rate
  // and its error, the percent error and fixed trailing fields.
  std::snprintf(text, sizeof text, "%4d  %7.2f %5.2f  %7.2f  ", number, channel, 0.05, energy);
  line += text;
  std::snprintf(text, sizeof text, "%11.2f %10.2f  ", rate * 1800.0, rateError * 1800.0);
  line += text;
  // Rates above 0.02 are printed fixed (12.5 becomes "12.50000"); smaller ones in exponent form
  // (0.0123 becomes "1.230e-02"), which the reader must not mistake for a value 1000 times higher.
  if (rate > 0.02) {
    std::snprintf(text, sizeof text, "%10.5f  %10.6f  ", rate, rateError);
  } else {
    std::snprintf(text, sizeof text, "%10.3e  %10.3e  ", rate, rateError);
  }
  line += text;
  // The percent error comes from the two rates, for example 0.11 / 12.5 x 100 = 0.88.
  std::snprintf(text, sizeof text, "%7.2f %6.2f %4d %4d %2d", rateError / rate * 100.0, 3.1, 10, 20, 4);
  return line + text;
}

ReportReading reading(const std::string& text, const std::string& path = "/data/a.res") {
  // The default path lets tests that check messages pass a path of their own instead.
  return decayReportFrom(parsePeakReport(text), path);
}

TEST(DecayReport, ReadsThePeakTableNotTheChannelListing) {
  // Mode 0: the header twice and the channel listing, whose rows start with channel numbers above 1024.
  ReportBuilder b;
  b.header("/spectra/a.chn", "sample 7", "24JAN15", "09:30:00", 1800.0, 0, 2047)
      .listing(0, 2047, [](int a) { return 5000 - a; })
      .header("/spectra/a.chn", "sample 7", "24JAN15", "09:30:00", 1800.0, 0, 2047)
      .tableHeader()
      .line(peakLine(1, 240.12, 60.03, 12.5, 0.11))
      .line(peakLine(2, 2646.64, 661.66, 103.25, 0.35))
      .line(peakLine(3, 12345.67, 3086.42, 0.0123, 0.0021));  // a position of five digits
  const ReportReading r = reading(b.text());
  ASSERT_TRUE(r.ok) << r.message;
  ASSERT_EQ(r.peaks.size(), 3u);
  EXPECT_DOUBLE_EQ(r.peaks[1].energy, 661.66);
  EXPECT_DOUBLE_EQ(r.peaks[1].rate, 103.25);
  EXPECT_DOUBLE_EQ(r.peaks[1].rateError, 0.35);
  EXPECT_EQ(r.peaks[2].peak, 3);
  EXPECT_DOUBLE_EQ(r.peaks[2].rate, 0.0123);  // not 1000 times too high
  // "24JAN15" is read as 2024-01-15, with the year first.
  EXPECT_EQ(r.file.start, (CivilDateTime{2024, 1, 15, 9, 30, 0}));
  EXPECT_FLOAT_EQ(r.file.liveTime, 1800.0f);
  EXPECT_EQ(r.file.comment, "sample 7");
}

TEST(DecayReport, HeaderFieldsByTheirLabels) {
  // A comment that mentions a date and a measuring time is only the comment.
  ReportBuilder b;
  b.header("/s/b.chn", "Date updated, Meas. Time corrected", "03DEC25", "10:20:30", 600.0)
      .tableHeader()
      .line(peakLine(1, 100.0, 25.0, 1.0, 0.1));
  const ReportReading r = reading(b.text());
  ASSERT_TRUE(r.ok) << r.message;
  // "03DEC25" likewise becomes 2003-12-25, even though the comment text contains the words of the
  // date and time labels.
  EXPECT_EQ(r.file.start, (CivilDateTime{2003, 12, 25, 10, 20, 30}));
  EXPECT_FLOAT_EQ(r.file.liveTime, 600.0f);
  EXPECT_EQ(r.file.comment, "Date updated, Meas. Time corrected");

  const std::string longComment(80, 'c');
  ReportBuilder c;
  c.header("/s/c.chn", longComment, "24JAN15", "09:30:00", 600.0);
  // An 80-character comment is cut to its first 64 characters.
  EXPECT_EQ(reading(c.text()).file.comment, std::string(64, 'c'));
}

TEST(DecayReport, RefusesAReportWithoutDateOrLiveTimeByName) {
  ReportBuilder good;
  good.header("/s/a.chn", "x", "24JAN15", "09:30:00", 1800.0).tableHeader().line(peakLine(1, 100, 25, 1, 0.1));
  struct Case {
    const char* name;
    std::string text;
    const char* why;
  } cases[] = {
      {"no date", ReportBuilder().line("FILE NAME : /s/a.chn").line(peakLine(1, 100, 25, 1, 0.1)).text(), "\"Date\""},
      {"bad date", ReportBuilder().header("/s/a.chn", "x", "24XYZ15", "09:30:00", 1800.0).text(), "date"},
      {"no live time",
       ReportBuilder().line("Option    :  0  0  0  0  0  0                    Date      : 24JAN15 - 09:30:00").text(),
       "Meas. Time"},
      {"live time 0", ReportBuilder().header("/s/a.chn", "x", "24JAN15", "09:30:00", 0.0).text(), "not above 0"},
  };
  for (const auto& c : cases) {
    const ReportReading r = reading(c.text, "/data/bad.res");
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.message.find("/data/bad.res"), std::string::npos) << c.name << ": " << r.message;
    EXPECT_NE(r.message.find(c.why), std::string::npos) << c.name << ": " << r.message;
  }
  EXPECT_TRUE(reading(good.text()).ok);

  ReportBuilder high;
  // A peak number of 1025 is refused; only the 12-character prefix of the message is compared,
  // followed by the path.
  high.header("/s/a.chn", "x", "24JAN15", "09:30:00", 1800.0).tableHeader().line(peakLine(1025, 100, 25, 1, 0.1));
  const ReportReading r = reading(high.text(), "/data/many.res");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message.substr(0, 12), kPeakNumberMessage);
  EXPECT_NE(r.message.find("/data/many.res"), std::string::npos);

  const ReportReading missing = readDecayReport("/nonexistent/x.res");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.message.substr(0, 20), kUnreadableReportMessage);
}

ReportReading simpleReport(const std::string& path, const CivilDateTime& start, std::vector<std::string> peaks,
                           double live = 1800.0) {
  char date[16], time[16];
  // The date is built in the report's form: a two-digit year, the month abbreviation, then a
  // two-digit day.
  std::snprintf(date, sizeof date, "%02d%s%02d", start.year % 100, monthAbbreviation(start.month).c_str(), start.day);
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", start.hour, start.minute, start.second);
  ReportBuilder b;
  b.header(path, "", date, time, live).tableHeader();
  for (const auto& p : peaks) b.line(p);
  return reading(b.text(), path);
}

TEST(DataSet, PointsAreKeyedByFileAndPeak) {
  // Peak 1005 of the first report and peak 5 of the second would share the key 1 x 1000 + 5 = 0 x 1000 + 1005.
  DataSet set;
  ASSERT_TRUE(addReport(set, simpleReport("/a.res", {2024, 1, 15, 10, 0, 0},
                                          {peakLine(5, 100, 300.0, 1.0, 0.1), peakLine(1005, 200, 661.5, 50.0, 0.5)}))
                  .added);
  ASSERT_TRUE(addReport(set, simpleReport("/b.res", {2024, 1, 15, 12, 0, 0},
                                          {peakLine(5, 2000, 661.7, 40.0, 0.4), peakLine(7, 100, 800.0, 1.0, 0.1)}))
                  .added);
  // The second window number acts as a half-width: 661.5 and 661.7 fall inside 661.6 +/- 1.0,
  // while 300 and 800 do not. The report starting at 10:00, two hours after the 08:00 EOB, gives
  // 7200 s, and its 1800 s live time gives 30 minutes.
  const DecayPoints d = buildDecayPoints(set, {661.6f, 1.0f}, {2024, 1, 15, 8, 0, 0});
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.points.size(), 2u);
  EXPECT_EQ(d.points[0].file, 0);
  EXPECT_EQ(d.points[0].peak, 1005);
  EXPECT_DOUBLE_EQ(d.points[0].rate, 50.0);
  EXPECT_EQ(d.points[1].file, 1);
  EXPECT_EQ(d.points[1].peak, 5);
  EXPECT_DOUBLE_EQ(d.points[1].rate, 40.0);
  EXPECT_DOUBLE_EQ(d.points[0].secondsFromEob, 7200.0);
  EXPECT_DOUBLE_EQ(d.points[1].liveMinutes, 30.0);
}

TEST(DataSet, WindowEdgesEobAndDefaultEob) {
  DataSet set;
  addReport(set, simpleReport("/a.res", {2024, 1, 16, 10, 0, 0},
                              {peakLine(1, 10, 660.66, 1, 0.1), peakLine(2, 20, 661.66, 2, 0.1),
                               peakLine(3, 30, 662.66, 3, 0.1)}));
  addReport(set, simpleReport("/b.res", {2024, 1, 15, 23, 59, 59}, {peakLine(1, 10, 661.7, 4, 0.1)}));
  // Peaks on the edges of the window are no points.
  const DecayPoints d = buildDecayPoints(set, {661.66f, 1.0f}, {2024, 1, 16, 0, 0, 0});
  ASSERT_EQ(d.points.size(), 2u);
  EXPECT_DOUBLE_EQ(d.points[0].rate, 2.0);
  // A count started before EOB stays, with a negative time.
  EXPECT_DOUBLE_EQ(d.points[1].secondsFromEob, -1.0);
  // The earliest start, 2024-01-15 23:59:59, yields midnight of that same day as the default.
  EXPECT_EQ(defaultEobText(set), "20240115000000");
}

TEST(DataSet, LimitsAreRefusedWithMessages) {
  DataSet set;
  for (int i = 0; i < 49; ++i) ASSERT_TRUE(addReport(set, simpleReport("/r.res", {2024, 1, 15, 10, 0, i}, {})).added);
  const AddOutcome fiftieth = addReport(set, simpleReport("/r50.res", {2024, 1, 15, 11, 0, 0}, {}));
  // The fiftieth report is still accepted but flags the set as full; the fifty-first is refused,
  // its path is named, and the set stays at 50 files.
  EXPECT_TRUE(fiftieth.added);
  EXPECT_TRUE(fiftieth.full);
  EXPECT_EQ(fiftieth.message, kTooManyFilesMessage);
  const AddOutcome fiftyFirst = addReport(set, simpleReport("/r51.res", {2024, 1, 15, 12, 0, 0}, {}));
  EXPECT_FALSE(fiftyFirst.added);
  EXPECT_NE(fiftyFirst.message.find("/r51.res"), std::string::npos);
  EXPECT_EQ(set.files.size(), 50u);

  // 8192 peaks in all.
  DataSet big;
  ReportReading many = simpleReport("/m.res", {2024, 1, 15, 10, 0, 0}, {});
  for (int i = 1; i <= 1000; ++i) many.peaks.push_back(PeakEntry{0, i, 100.0 + i, 1.0, 0.1});
  // Eight reports of 1000 peaks make 8000; a ninth would reach 9000, above 8192, so it is refused
  // whole and the count stays at 8000.
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(addReport(big, many).added);
  const AddOutcome over = addReport(big, many);
  EXPECT_FALSE(over.added);
  EXPECT_EQ(over.message.substr(0, 20), kTooManyPeaksMessage);
  EXPECT_EQ(big.peaks.size(), 8000u);

  // More than 52 peaks in the window: no points at all, and a message.
  const DecayPoints d = buildDecayPoints(big, {600.0f, 500.0f}, {2024, 1, 15, 0, 0, 0});
  EXPECT_FALSE(d.ok);
  EXPECT_TRUE(d.points.empty());
  EXPECT_NE(d.message.find("52"), std::string::npos);
}

TEST(DataSet, EobTextMustBeADateAndTime) {
  EXPECT_EQ(*parseEobText("20240115093000").value, (CivilDateTime{2024, 1, 15, 9, 30, 0}));
  // Refused in turn: empty text, 13 digits, month 13, a non-digit, February 30 and 15 digits.
  for (const char* bad :
       {"", "2024011509300", "20241315093000", "2024011509300x", "20240230120000", "202401150930000"}) {
    const DateParse d = parseEobText(bad);
    EXPECT_FALSE(d.value) << bad;
    EXPECT_NE(d.message.find("EOB"), std::string::npos) << bad;
  }
}

// The time from EOB is counted on the calendar: the same 6 hours across the change to summer time whatever the
// computer's time zone.
TEST(DataSet, TimesAcrossADaylightSavingChangeUnderTwoTimeZones) {
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  DataSet set;
  // March 31 and March 10, 2024 are the summer-time change days in the first and the second zone
  // respectively.
  addReport(set, simpleReport("/a.res", {2024, 3, 31, 4, 0, 0}, {peakLine(1, 10, 100.0, 5, 0.1)}));
  addReport(set, simpleReport("/b.res", {2024, 3, 10, 4, 0, 0}, {peakLine(1, 10, 100.0, 5, 0.1)}));
  for (const char* zone : {"Europe/Berlin", "America/New_York"}) {
    setenv("TZ", zone, 1);
    tzset();
    const DecayPoints d = buildDecayPoints(set, {100.0f, 1.0f}, {2024, 3, 30, 22, 0, 0});
    ASSERT_EQ(d.points.size(), 2u) << zone;
    // From the EOB of March 30 22:00 to March 31 04:00 is 6 hours by the calendar, and March 10
    // 04:00 lies 20 days and 18 hours before it.
    EXPECT_DOUBLE_EQ(d.points[0].secondsFromEob, 6 * 3600.0) << zone;
    EXPECT_DOUBLE_EQ(d.points[1].secondsFromEob, -(20 * 86400.0 + 18 * 3600.0)) << zone;
  }
  // The previous TZ is restored, or removed if it was unset, so later tests run in the original
  // zone.
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
}  // namespace orvane::decay
