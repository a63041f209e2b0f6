/*
 * Tests for parseWinOxford and parseDosOxford, which read two text layouts: keyword lines with
 * values at fixed columns, a date line, then one line per channel with its number and count. Each
 * fixture keeps its values as strings, so a test can put in malformed numbers. lines() lays the
 * text out with at() and countLine() before crlf joins it. Tests check every field, the date-line
 * forms and the reason for each refusal.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "spectra/readers.h"
#include "spectra/tests/fixture_builders.h"

namespace orvane::spectra {
namespace {

using testing::at;
using testing::crlf;

// Writes the channel number right-aligned in five places and passes it to at() with the count and
// its column: 8 for Win and 7 for DOS files.
std::string countLine(int channel, const std::string& count, int column) {
  char number[16];
  std::snprintf(number, sizeof number, "%5d", channel);
  return at(column, count, number);
}

// A Win Oxford file: keyword lines in the first 15 lines, then one count line per channel.
struct WinOxford {
  // The reader needs as many count lines as this number.
  std::string channels = "8";
  // Ticks are 50 per second, and a half tick goes to the even neighbour.
  std::string live = "600.25";
  std::string real = "620.50";
  std::string comment = "Soil sample 17";
  std::string dateLine = "Acquisition Date:  15-JAN-2003 14:05";
  // A, B and C become e2, e1 and e0, as ReadsEveryField expects.
  std::string a = "1.5E-07", b = "0.5", c = "-1.25";
  std::vector<std::string> counts = {"0", "1", "20", "300", "4000", "50000", "600000", "7"};

  std::vector<std::string> lines() const {
    std::vector<std::string> l = {
        "Oxford Win MCA spectrum",
        at(27, channels, "Conversion Gain:"),
        at(20, live, "Elapsed Live Time:"),
        at(20, real, "Elapsed Real Time:"),
        "ID:" + comment,
        dateLine,
        at(54, a, "Energy calibration  A ="),
        at(54, b, "                    B ="),
        at(54, c, "                    C ="),
    };
    // Pads the keyword part to 15 lines, so the count lines start on the 16th.
    l.resize(15, "");
    for (std::size_t k = 0; k < counts.size(); ++k) l.push_back(countLine(static_cast<int>(k), counts[k], 8));
    return l;
  }
  std::string text() const { return crlf(lines()); }
};

TEST(WinOxford, ReadsEveryField) {
  const ReadResult r = parseWinOxford(WinOxford{}.text(), "/d/a.asc");
  ASSERT_TRUE(r.ok) << r.message;
  const Spectrum& s = r.spectrum;
  // The file holds no such fields. These are fixed values the reader sets for this format.
  EXPECT_EQ(s.fileType, -1);
  EXPECT_EQ(s.mcaNumber, 444);
  EXPECT_EQ(s.segmentNumber, 1);
  EXPECT_EQ(s.liveTicks, 30012) << "600.25 s is 30012.5 ticks: the half goes to the even neighbour";
  EXPECT_EQ(s.realTicks, 31025);
  EXPECT_EQ(s.comment, "Soil sample 17");
  EXPECT_EQ(s.date, "15JAN031");
  // Only hours and minutes are written, so the seconds read as 00.
  EXPECT_EQ(s.time, "140500");
  EXPECT_DOUBLE_EQ(s.calibration.e0, -1.25);
  EXPECT_DOUBLE_EQ(s.calibration.e1, 0.5);
  EXPECT_DOUBLE_EQ(s.calibration.e2, 1.5e-7);
  EXPECT_EQ(s.counts, (std::vector<std::int32_t>{0, 1, 20, 300, 4000, 50000, 600000, 7}));
}

TEST(WinOxford, DateLineVariants) {
  const struct {
    const char* line;
    const char* date;
    const char* time;
  } cases[] = {
      {"Acquisition Date:  15-JAN-2003 14:05", "15JAN031", "140500"},
      // A one-digit day is written one column to the left; the line is shifted by one blank first.
      {"Acquisition Date:  5-MAR-1998 09:30", " 5MAR98 ", "093000"},
      // A blank tens-of-minutes place becomes "0".
      {"Acquisition Date:  28-FEB-2001 23: 7", "28FEB011", "230700"},
  };
  for (const auto& c : cases) {
    WinOxford f;
    f.dateLine = c.line;
    const ReadResult r = parseWinOxford(f.text(), "a.asc");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.spectrum.date, c.date) << c.line;
    EXPECT_EQ(r.spectrum.time, c.time) << c.line;
  }
}

TEST(WinOxford, EveryKeywordIsRequired) {
  const struct {
    std::size_t line;
    const char* keyword;
  } cases[] = {{1, "Conversion Gain:"},
               {2, "Elapsed Live Time:"},
               {3, "Elapsed Real Time:"},
               {4, "ID:"},
               {5, "Acquisition Date:"},
               {6, "A ="},
               {7, "B ="},
               {8, "C ="}};
  for (const auto& c : cases) {
    auto lines = WinOxford{}.lines();
    // "x" takes the place of one keyword line, and the refusal must name that keyword.
    lines[c.line] = "x";
    const ReadResult r = parseWinOxford(crlf(lines), "/d/a.asc");
    EXPECT_FALSE(r.ok) << c.keyword;
    EXPECT_NE(r.message.find("/d/a.asc: "), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(c.keyword), std::string::npos) << r.message;
  }
}

TEST(WinOxford, RefusesBadCountsAndChannelNumbers) {
  const struct {
    const char* name;
    WinOxford fixture;
    const char* reason;
  } cases[] = {
      {"too many channels",
       [] {
         WinOxford f;
         f.channels = "8802";
         return f;
       }(),
       "8802 channels"},
      {"no channels",
       [] {
         WinOxford f;
         f.channels = "0";
         return f;
       }(),
       "0 channels"},
      {"fewer count lines",
       [] {
         WinOxford f;
         f.counts.resize(5);
         return f;
       }(),
       "5 of 8"},
      {"count not a number",
       [] {
         WinOxford f;
         f.counts[3] = "abc";
         return f;
       }(),
       "channel 3"},
      {"count too large",
       [] {
         WinOxford f;
         // 3000000000 exceeds the 32-bit count maximum of 2147483647, so the channel is refused.
         f.counts[2] = "3000000000";
         return f;
       }(),
       "channel 2"},
      {"no live time number",
       [] {
         WinOxford f;
         // A value that is not a number is refused, and the message names its line's keyword.
         f.live = "--";
         return f;
       }(),
       "Elapsed Live Time:"},
      {"negative real time",
       [] {
         WinOxford f;
         f.real = "-1";
         return f;
       }(),
       "real time"},
  };
  for (const auto& c : cases) {
    const ReadResult r = parseWinOxford(c.fixture.text(), "a.asc");
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.message.find(c.reason), std::string::npos) << c.name << ": " << r.message;
  }
}

TEST(WinOxford, RefusesACalibrationThatGivesNoEnergies) {
  // 1e300 as A overflows a float. 1e30 fits a float but its quadratic term drives energies beyond
  // 1e6 keV. The message prints either value as "1e+300" or "1e+30".
  for (const auto& [a, reason] : std::vector<std::pair<std::string, std::string>>{
           {"1e300", "holds a value beyond the float range of a CHN file"}, {"1e30", "gives energies beyond 1e6 keV"}}) {
    WinOxford f;
    f.a = a;
    const ReadResult r = parseWinOxford(f.text(), "/d/w.asc");
    EXPECT_FALSE(r.ok) << a;
    EXPECT_EQ(r.message, "/d/w.asc: the energy calibration in the file (E0 = -1.25, E1 = 0.5, E2 = " +
                             std::string(a == "1e300" ? "1e+300" : "1e+30") + ") " + reason);
  }
}

TEST(WinOxford, LfOnlyAndNoLastLineEndReadTheSame) {
  std::string lf;
  // Joins the lines with bare LF and drops the final one, so the last count line has no line end.
  for (const auto& l : WinOxford{}.lines()) lf += l + "\n";
  lf.pop_back();
  const ReadResult a = parseWinOxford(WinOxford{}.text(), "a.asc");
  const ReadResult b = parseWinOxford(lf, "a.asc");
  ASSERT_TRUE(b.ok) << b.message;
  EXPECT_EQ(a.spectrum.counts, b.spectrum.counts);
  EXPECT_EQ(a.spectrum.date, b.spectrum.date);
}

// A DOS Oxford file: keyword lines, a date line, the "Chn    Counts" heading and one count line per channel.
struct DosOxford {
  // Matches the four count lines; the "short data" case raises it to 6 without adding lines.
  std::string channels = "4";
  std::string live = "300.5";
  std::string real = "310.75";
  std::string idLine = "ID:Sample in camp";
  std::string dateLine = "JAN 15 2003     02:30:45 pm";
  std::vector<std::string> counts = {"10", "11", "12", "13"};

  std::vector<std::string> lines() const {
    std::vector<std::string> l = {
        "DOS MCA",
        at(42, channels, "Conversion Gain:"),
        at(65, real, at(55, "Real Time:", at(37, live, at(32, "Elt:")))),
        idLine,
        dateLine,
        "",
        "Chn    Counts",
    };
    for (std::size_t k = 0; k < counts.size(); ++k) l.push_back(countLine(static_cast<int>(k), counts[k], 7));
    return l;
  }
  std::string text() const { return crlf(lines()); }
};

TEST(DosOxford, ReadsEveryField) {
  const ReadResult r = parseDosOxford(DosOxford{}.text(), "b.asc");
  ASSERT_TRUE(r.ok) << r.message;
  const Spectrum& s = r.spectrum;
  EXPECT_EQ(s.mcaNumber, 445);
  // 300.5 s × 50 = 15025 exactly.
  EXPECT_EQ(s.liveTicks, 15025);
  EXPECT_EQ(s.realTicks, 15538) << "310.75 s is 15537.5 ticks: to the even neighbour";
  EXPECT_EQ(s.comment, ":Sample in camp") << "the comment starts at column 3";
  EXPECT_EQ(s.date, "15JAN031");
  EXPECT_EQ(s.time, "143045");
  EXPECT_EQ(s.counts, (std::vector<std::int32_t>{10, 11, 12, 13}));
  EXPECT_DOUBLE_EQ(s.calibration.e1, 1.0) << "the format has no calibration: the reset values stay";
}

// The time is in 12-hour form: 12 am maps to hour 00 and 12 pm stays 12. The blank before pm may
// be missing, and a blank tens-of-minutes place reads as 0. A line with no date leaves date and
// time blank without a refusal.
TEST(DosOxford, DateLineVariants) {
  const struct {
    const char* line;
    const char* date;
    const char* time;
  } cases[] = {
      {"JAN 15 2003     02:30:45 pm", "15JAN031", "143045"},
      {"FEB 01 2004     12:00:05 am", "01FEB041", "000005"},
      {"MAR 09 2004     12:10:00 pm", "09MAR041", "121000"},
      {"APR 30 1999     09:05:07 am", "30APR99 ", "090507"},
      {"DEC 31 1999     11:59:59pm", "31DEC99 ", "235959"},
      {"JUN 05 2002     02: 5:45 am", "05JUN021", "020545"},
      {"No Acq Date", "        ", "      "},
  };
  for (const auto& c : cases) {
    DosOxford f;
    f.dateLine = c.line;
    const ReadResult r = parseDosOxford(f.text(), "b.asc");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.spectrum.date, c.date) << c.line;
    EXPECT_EQ(r.spectrum.time, c.time) << c.line;
  }
}

TEST(DosOxford, RefusesMissingPartsAndShortData) {
  const struct {
    const char* name;
    DosOxford fixture;
    const char* reason;
  } cases[] = {
      {"no date line",
       [] {
         DosOxford f;
         // With no am or pm this line is refused, while "No Acq Date" is accepted with blanks.
         f.dateLine = "JAN 15 2003     02:30:45";
         return f;
       }(),
       "date line"},
      {"no ID",
       [] {
         DosOxford f;
         f.idLine = "x";
         return f;
       }(),
       "ID:"},
      {"short data",
       [] {
         DosOxford f;
         // Six channels against four count lines, so the message reports the 4 found.
         f.channels = "6";
         return f;
       }(),
       "4 of 6"},
      {"too many channels",
       [] {
         DosOxford f;
         f.channels = "9000";
         return f;
       }(),
       "9000 channels"},
  };
  for (const auto& c : cases) {
    const ReadResult r = parseDosOxford(c.fixture.text(), "b.asc");
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.message.find(c.reason), std::string::npos) << c.name << ": " << r.message;
  }
  auto lines = DosOxford{}.lines();
  // A heading with one space in place of the four is refused.
  lines[6] = "Chn Counts";
  EXPECT_FALSE(parseDosOxford(crlf(lines), "b.asc").ok);
}

}  // namespace
}  // namespace orvane::spectra
