/*
 * Tests the report writers against exact expected text: the header, the channel listing, the
 * peak-table header, the footer, the CSV dump, the calendar text and the CR LF output. Fixture
 * turns a CHN byte image from ChnBuilder into a SpectrumStore through parseChn, using the
 * calibration and analysis range derived from the given RunParameters, and header() then runs
 * writeHeader over that state. The listing and CSV tests hand the same store and range to their
 * writers. Counts come from ramp(), so each printed value can be checked against its channel
 * number.
 */
#include "engine/report.h"

#include <gtest/gtest.h>

#include "engine/tests/chn_builder.h"

namespace orvane::engine {
namespace {

using testing::ChnBuilder;

// A fixed calendar text keeps the "Cal. date" field reproducible. It is 24 characters plus the
// newline, the 25 that CalendarTextHasTheStandardForm expects.
constexpr const char* kCalendar = "Sat Dec 12 13:43:06 2026\n";

struct Fixture {
  RunParameters params;
  Calibration calibration;
  AnalysisRange range;
  SpectrumStore store;

  // The calibration and range are set from the parameters before parseChn, which receives both
  // along with the store. On a failed parse the console text is printed with the failure.
  explicit Fixture(const std::vector<uint8_t>& bytes, RunParameters p = {}) : params(std::move(p)) {
    calibration = deriveCalibration(params);
    range = {params.firstChannel, params.lastChannel};
    StringOut console;
    EXPECT_TRUE(parseChn(bytes, "/x/s.chn", params, calibration, range, store, console)) << console.text();
  }

  std::string header() {
    StringOut out;
    writeHeader(out, {"/x/s.chn", kCalendar}, store, params, range, calibration);
    return out.text();
  }
};

// Channel i holds count i, so in the listing and CSV each value equals its channel number, except
// where a writer prints something else.
std::vector<int32_t> ramp(int n) {
  std::vector<int32_t> c(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) c[static_cast<size_t>(i)] = i;
  return c;
}

// A non-zero cal area turns off the automatic first and last channel (see the settings tests), so
// the header shows "175 to 4095".
RunParameters fixedRange() {
  RunParameters p;
  p.calAreaFirst = p.firstChannel = 175;
  p.calAreaLast = p.lastChannel = 4095;
  return p;
}

// The last header line for the default background parameter 10 and sensitivity 6, followed by
// kCalendar.
const std::string kHeaderTail =
    "BKG Param : 10.00       PK find sens : 6.00      Cal. date : Sat Dec 12 13:43:06 2026\n";

TEST(Report, HeaderFlavourAWithSettingsCalibration) {
  Fixture f(ChnBuilder(ramp(4096)).mca(3).segment(2).trailerA(0.1f, 0.25f, 0.0f, "sample A").bytes(), fixedRange());
  const std::string expected =
      "FILE NAME : /x/s.chn\n"
      "Comment   : sample A\n"
      "MCA No.   : 3     " + std::string(31, ' ') + "Segment No: 2     \n"
      "Option    :  0  0  0  0  1  0" + std::string(20, ' ') + "Date      : 03JAN01 - 12:34:05\n"
      "Anal.Range:  175 to 4095 ch" + std::string(22, ' ') + "Meas. Time:     100.00 sec\n"
      "Calib.Low :  100ch=  50.00keV, FWHM= 3.00(ch)    Dead Time :  10.0 %\n"
      "Calib.High: 4000ch=2000.00keV, FWHM= 5.00(ch)    Site      : 8\n" + kHeaderTail;
  // Option #6 is 0 here, so the energies come from the settings calibration: 100 ch = 50 keV and
  // 4000 ch = 2000 keV, not from the trailer.
  EXPECT_EQ(f.header(), expected);
}

// Option #6 = 1 prints "EngAuto" in place of the energies. The ticks give 200 s real and 100 s
// live time, and dead time = (200 - 100) / 100 = 100.0 %, relative to live time.
TEST(Report, HeaderFlavourBWithFileCalibration) {
  RunParameters p = fixedRange();
  p.options = {0, 0, 0, 0, 1, 1};
  Fixture f(ChnBuilder(ramp(4096)).binarySeconds(7).ticks(50 * 200, 50 * 100).trailerB(1.0, 0.3, 0.0, "B side").bytes(),
            p);
  const std::string expected =
      "FILE NAME : /x/s.chn\n"
      "Comment   : B side\n"
      "MCA No.   : 1     " + std::string(31, ' ') + "Segment No: 1     \n"
      "Option    :  0  0  0  0  1  1" + std::string(20, ' ') + "Date      : 03JAN01 - 12:34:07\n"
      "Anal.Range:  175 to 4095 ch" + std::string(22, ' ') + "Meas. Time:     100.00 sec\n"
      "Calib.Low :  100ch=EngAuto     FWHM= 3.00ch      Dead Time : 100.0 %\n"
      "Calib.High: 4000ch=EngAuto     FWHM= 5.00ch      Site      : 8\n" + kHeaderTail;
  EXPECT_EQ(f.header(), expected);
}

TEST(Report, HeaderEnergiesFollowTheFileCalibrationWithoutEngAuto) {
  // Option #6 = 0 keeps the settings calibration even when the file carries one.
  Fixture f(ChnBuilder(ramp(4096)).trailerA(0.1f, 0.25f, 0.0f, "").bytes(), fixedRange());
  EXPECT_NE(f.header().find("Calib.High: 4000ch=2000.00keV"), std::string::npos);
}

TEST(Report, LiveTimeZeroGivesNoInfinityAndSaysWhy) {
  // Ticks of 50*10 real and 0 live: the dead time is shown as "---" and an explanatory line
  // follows the tail line.
  Fixture f(ChnBuilder(ramp(4096)).ticks(50 * 10, 0).bytes(), fixedRange());
  const std::string h = f.header();
  EXPECT_EQ(h.find("inf"), std::string::npos);
  EXPECT_EQ(h.find("nan"), std::string::npos);
  EXPECT_NE(h.find("Dead Time :   --- %\n"), std::string::npos) << h;
  EXPECT_NE(h.find(kHeaderTail + "    live time is 0: dead time and count rates cannot be given.\n"), std::string::npos);
}

// Rows start on multiples of 20. A first channel of 175 leaves 175 mod 20 = 15 empty six-wide
// cells. Two extra spaces separate the tenth and eleventh values, a blank line precedes the row
// for 200, and a form feed ends the listing.
TEST(Report, ListingAlignsRowsOnMultiplesOfTwenty) {
  RunParameters p;
  p.calAreaFirst = p.firstChannel = 175;
  p.calAreaLast = p.lastChannel = 201;
  Fixture f(ChnBuilder(ramp(4096)).bytes(), p);
  StringOut out;
  writeListing(out, f.store, f.range);
  const std::string expected = " 175 ch" + std::string(15 * 6, ' ') +
                               "   175   176   177   178   179\n"
                               " 180 ch   180   181   182   183   184   185   186   187   188   189  "
                               "   190   191   192   193   194   195   196   197   198   199\n"
                               "\n"
                               " 200 ch   200   201\n\f";
  EXPECT_EQ(out.text(), expected);
}

TEST(Report, ListingShowsTheZeroedLastChannels) {
  RunParameters p;
  p.calAreaFirst = p.firstChannel = 20;
  p.calAreaLast = p.lastChannel = 31;
  // With 32 channels the ramp would give 29, 30 and 31 for the last three channels, yet the
  // listing prints 0 for each of them.
  Fixture f(ChnBuilder(ramp(32)).bytes(), p);
  StringOut out;
  writeListing(out, f.store, f.range);
  EXPECT_EQ(out.text(), "  20 ch    20    21    22    23    24    25    26    27    28     0       0     0\n\f");
}

TEST(Report, TableHeader) {
  StringOut out;
  // The table is framed by 110-character rules of "=" above and "-" below the column titles.
  writeTableHeader(out);
  EXPECT_EQ(out.text(), std::string(110, '=') +
                            "\n  No  PEAK(ch) +-     E(keV)    NET AREA     +-         AREA(cps)    +-          (%)    "
                            "FWHM  Ich  Fch ITR\n" +
                            std::string(110, '-') + "\n");
}

TEST(Report, FooterEndsWithAFormFeedOnlyForTheAutomaticSearch) {
  const std::string lines = std::string(10, '=') + " CPU time  :   42 msec " + std::string(79, '=') +
                            "\n   Ver. Update 2003.DEC.03 by 32bit code \n";
  // A form feed follows only when option #1 modulo 10 is 0: 0 and 10 get one, 1 and 12 do not.
  for (int option : {0, 10, 1, 12}) {
    RunParameters p;
    p.options[0] = option;
    StringOut out;
    writeFooter(out, 42, p);
    EXPECT_EQ(out.text(), lines + (option % 10 == 0 ? "\f" : "")) << option;
  }
}

TEST(Report, CsvListsChannelsFromZeroWithTheTimesFirst) {
  RunParameters p;
  p.calAreaFirst = p.firstChannel = 1;
  p.calAreaLast = p.lastChannel = 4;
  // Live time is 50*100+25 ticks, printed as a whole 100 s. The CSV starts at channel 0 whatever
  // the range: rows 0 and 1 hold the live and real times (100, 110), and row 2 prints 0.
  Fixture f(ChnBuilder(ramp(16)).ticks(50 * 110, 50 * 100 + 25).trailerA(0, 1, 0, "csv").bytes(), p);
  StringOut out;
  writeCsv(out, "/x/s.chn", f.store, f.range);
  EXPECT_EQ(out.text(),
            "FILE NAME : /x/s.chn\nComment   : csv\nDate      : 03JAN01 - 12:34:05\nMeas. Time: 100 sec\n"
            "     0,    100\n     1,    110\n     2,      0\n     3,      3\n     4,      4\n\n\f");
}

TEST(Report, CalendarTextHasTheStandardForm) {
  // The layout checked is the asctime one: 24 characters and a newline, with a blank at index 3
  // and a colon at index 13.
  const std::string t = calendarText(0);
  EXPECT_EQ(t.size(), 25u);
  EXPECT_EQ(t.back(), '\n');
  EXPECT_EQ(t[3], ' ');
  EXPECT_EQ(t[13], ':');
}

TEST(Report, TextModeWritesCrLf) {
  CrLfOut out;
  // The "\n" inside the format and the one in the argument-free text both become CR LF; the form
  // feed passes through unchanged.
  out.printf("a\nb%d\n", 1);
  out.put("\f");
  EXPECT_EQ(out.bytes(), "a\r\nb1\r\n\f");
}

}  // namespace
}  // namespace orvane::engine
