/*
 * Checks the readers of two serial printout formats: a CANBERRA Series 35+ text printout and a
 * NAIG E-560 byte dump. The Canberra struct and the naig function build input from fields that a
 * test may change first. Each test then runs parseCanberra35 or parseNaigE560 on that input. It
 * checks the decoded times, date, comment and counts, or that the reader fails with a message
 * containing a given phrase. Both readers are held to the same limit of 8801 channels.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "spectra/readers.h"
#include "spectra/tests/fixture_builders.h"

namespace orvane::spectra {
namespace {

using testing::at;
using testing::crlf;

// A CANBERRA Series 35+ printout: heading, times, tag, memory line with the start, then rows of eight counts.
struct Canberra {
  // Must match exactly; the same text with one space fewer is refused.
  std::string firstLine = "CANBERRA SERIES 35+  V-2.00  MCA PRINTOUT";
  std::string live = "1000.3";
  std::string real = "1010.7";
  std::string memoryDate = "15-JAN-03  14:05";
  int rows = 2;
  // Each entry is a whole count line, which lets a test supply short, misnumbered or non-numeric
  // rows.
  std::vector<std::string> extraRows;  // replaces the generated rows when set

  std::vector<std::string> lines() const {
    std::vector<std::string> l = {
        firstLine,
        at(48, real, at(38, "TRUE TIME=", at(27, live, at(17, "LIVE TIME=")))),
        "TAG NO. = 1234 river sediment",
        at(59, memoryDate, "MEMORY=1/1   GROUP 1"),
        "",
        "CHANNEL#   COUNTS",
    };
    if (!extraRows.empty()) {
      l.insert(l.end(), extraRows.begin(), extraRows.end());
    } else {
      // Each row starts with the channel number of its first count, then eight counts; every count
      // equals its channel, so counts[k] == k.
      for (int r = 0; r < rows; ++r) {
        char row[128];
        const int c = 8 * r;
        // For r = 1 the row is channel 8 followed by the counts 8 to 15.
        std::snprintf(row, sizeof row, "%6d%8d%8d%8d%8d%8d%8d%8d%8d", c, c, c + 1, c + 2, c + 3, c + 4, c + 5, c + 6,
                      c + 7);
        l.push_back(row);
      }
    }
    l.push_back("");
    l.push_back("END OF PRINTOUT");
    return l;
  }
  std::string text() const { return crlf(lines()); }
};

TEST(Canberra35, ReadsEveryField) {
  const ReadResult r = parseCanberra35(Canberra{}.text(), "c.txt");
  ASSERT_TRUE(r.ok) << r.message;
  const Spectrum& s = r.spectrum;
  EXPECT_EQ(s.mcaNumber, 445);
  // 1000.3 s × 50 = 50015 ticks; 1010.7 s gives 50535.
  EXPECT_EQ(s.liveTicks, 50015);
  EXPECT_EQ(s.realTicks, 50535);
  EXPECT_EQ(s.comment, "TAG NO. = 1234 river sediment") << "the comment is the whole tag line";
  // "15-JAN-03  14:05" becomes "15JAN031" and "140500", with seconds set to zero.
  EXPECT_EQ(s.date, "15JAN031");
  EXPECT_EQ(s.time, "140500");
  ASSERT_EQ(s.channels(), 16);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(s.counts[static_cast<std::size_t>(k)], k);
}

TEST(Canberra35, SixtyFourRowsMake512Channels) {
  Canberra f;
  f.rows = 64;
  const ReadResult r = parseCanberra35(f.text(), "c.txt");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.spectrum.channels(), 512);
  EXPECT_EQ(r.spectrum.counts[511], 511);
}

TEST(Canberra35, YearsFrom70OnAreTheLastCentury) {
  Canberra f;
  f.memoryDate = "31-DEC-95  23:59";
  const ReadResult r = parseCanberra35(f.text(), "c.txt");
  ASSERT_TRUE(r.ok) << r.message;
  // A two-digit year of 95 keeps the last century and ends the date with a space instead of '1'.
  EXPECT_EQ(r.spectrum.date, "31DEC95 ");
  EXPECT_EQ(r.spectrum.time, "235900");
}

TEST(Canberra35, RefusesWhatDoesNotFit) {
  const struct {
    const char* name;
    Canberra fixture;
    const char* reason;
  } cases[] = {
      {"wrong first line",
       [] {
         Canberra f;
         f.firstLine = "CANBERRA SERIES 35+ V-2.00";
         return f;
       }(),
       "first line"},
      {"short row",
       [] {
         Canberra f;
         // A single row with only seven counts after its channel number.
         f.extraRows = {"     0       1       2       3       4       5       6       7"};
         return f;
       }(),
       "7 counts"},
      {"row missing",
       [] {
         Canberra f;
         // The second row starts at 16 where 8 follows the first row of eight counts.
         f.extraRows = {"     0 1 2 3 4 5 6 7 8", "    16 1 2 3 4 5 6 7 8"};
         return f;
       }(),
       "not 8"},
      {"count not a number",
       [] {
         Canberra f;
         f.extraRows = {"     0 1 2 3 x 5 6 7 8"};
         return f;
       }(),
       "\"x\""},
      {"channel number beyond any",
       [] {
         Canberra f;
         // A channel number outside 0 to 8800 is refused rather than being converted.
         f.extraRows = {"     0 1 2 3 4 5 6 7 8", "5.55556e+81 1 2 3 4 5 6 7 8"};
         return f;
       }(),
       "line 8 starts with \"5.55556e+81\", which is no channel number (0 to 8800)"},
      {"channel number negative",
       [] {
         Canberra f;
         f.extraRows = {"    -8 1 2 3 4 5 6 7 8"};
         return f;
       }(),
       "which is no channel number"},
      {"no rows",
       [] {
         Canberra f;
         f.extraRows = {"none"};
         return f;
       }(),
       "no rows"},
      {"too many rows",
       [] {
         Canberra f;
         // 1101 rows hold 8808 counts, more than the reader accepts.
         f.rows = 1101;
         return f;
       }(),
       "8801"},
  };
  for (const auto& c : cases) {
    const ReadResult r = parseCanberra35(c.fixture.text(), "/x/c.txt");
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.message.find(c.reason), std::string::npos) << c.name << ": " << r.message;
    // Every failure message begins with the path and ": ".
    EXPECT_EQ(r.message.rfind("/x/c.txt: ", 0), 0u) << r.message;
  }
  // Overwriting the first three characters of each keyword removes it, and each removal alone must
  // make the printout fail.
  for (const char* keyword : {"LIVE TIME=", "TRUE TIME=", "TAG NO. =", "MEMORY=", "CHANNEL#"}) {
    std::string text = Canberra{}.text();
    text.replace(text.find(keyword), 3, "xxx");
    const ReadResult r = parseCanberra35(text, "c.txt");
    EXPECT_FALSE(r.ok) << keyword;
  }
}

// A NAIG E-560 dump: comment, character 127, a 2303-character block, "?", then seven-character fields.
std::string naig(const std::string& comment, const std::vector<std::string>& fields, char marker = '?',
                 const std::string& end = "\r\n") {
  // The comment, character 127, 2303 filler bytes and the marker come first; each field is then
  // cut to at most seven characters.
  std::string bytes = comment + '\x7f' + std::string(2303, 'b') + marker;
  for (const auto& f : fields) bytes += at(1, f, std::string(7, ' ')).substr(0, 7);
  return bytes + end;
}

TEST(NaigE560, TimesStayAsChannelsZeroAndOne) {
  const ReadResult r =
      parseNaigE560(naig("Reactor water", {"  600.4", "  610.5", "     12", "     13", "   14.5"}), "n.txt");
  ASSERT_TRUE(r.ok) << r.message;
  const Spectrum& s = r.spectrum;
  EXPECT_EQ(s.mcaNumber, 560);
  EXPECT_EQ(s.comment, "Reactor water");
  // 600.4 s is 30020 ticks and 610.5 s is 30525. The first two counts still hold those times, cut
  // to whole numbers, and 14.5 likewise becomes 14.
  EXPECT_EQ(s.liveTicks, 30020);
  EXPECT_EQ(s.realTicks, 30525);
  // Five fields stored, one channel more kept; the last carries no value from the file.
  EXPECT_EQ(s.counts, (std::vector<std::int32_t>{600, 610, 12, 13, 14, 0}));
}

TEST(NaigE560, FieldsEndAtTheFileEndOrALineEnd) {
  const ReadResult atEnd = parseNaigE560(naig("c", {"      1", "      2", "      3"}, '?', ""), "n.txt");
  ASSERT_TRUE(atEnd.ok) << atEnd.message;
  // Three fields give four channels, whether the text ends right after them or continues past a
  // line feed.
  EXPECT_EQ(atEnd.spectrum.channels(), 4);
  const ReadResult lf = parseNaigE560(naig("c", {"      1", "      2", "      3"}, '?', "\n  trailing text"), "n.txt");
  ASSERT_TRUE(lf.ok) << lf.message;
  EXPECT_EQ(lf.spectrum.channels(), 4);
}

TEST(NaigE560, RefusesWhatDoesNotFit) {
  const std::string noMarker = naig("c", {"      1", "      2"}, '!');
  std::string noDelete = naig("c", {"      1", "      2"});
  noDelete.erase(noDelete.find('\x7f'), 1);
  // The file ends 100 bytes into the 2303-byte block.
  const std::string shortBlock = "c\x7f" + std::string(100, 'b');
  // "  3" leaves a field shorter than seven characters at the end.
  const std::string cutField = naig("c", {"      1", "      2"}, '?', "  3");
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"marker is not ?", noMarker, "\"?\""},
      {"no character 127", noDelete, "127"},
      {"file ends in the block", shortBlock, "block"},
      {"field not a number", naig("c", {"      1", "      2", "  abc  "}), "field 3"},
      {"last field cut", cutField, "cut short"},
      {"times missing", naig("c", {"      1"}), "live and real"},
      {"too many fields", naig("c", std::vector<std::string>(8801, "      1")), "8801"},
  };
  for (const auto& c : cases) {
    const ReadResult r = parseNaigE560(c.bytes, "n.txt");
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.message.find(c.reason), std::string::npos) << c.name << ": " << r.message;
  }
  // 8800 fields is the most accepted, one fewer than the refused case.
  EXPECT_TRUE(parseNaigE560(naig("c", std::vector<std::string>(8800, "      1")), "n.txt").ok)
      << "8800 fields make 8801 channels";
}

}  // namespace
}  // namespace orvane::spectra
