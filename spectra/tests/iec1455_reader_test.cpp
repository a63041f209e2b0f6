/*
 * Tests for parseIec1455, which turns the text of an IEC 1455 file into a Spectrum, or into a
 * refusal whose message starts with the path. The Iec fixture holds a readable default header and
 * counts. Each test changes one header record or the data records, rebuilds the file through
 * text(), and checks the fields, the notes or the reason. Every record, damaged or not, gets the
 * "A004" prefix and is joined by crlf, so a test's damage is the only difference from a good file.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "spectra/readers.h"
#include "spectra/tests/fixture_builders.h"

namespace orvane::spectra {
namespace {

using testing::crlf;

// An IEC 1455 file: 58 header records of "A004" and 64 characters, then the counts, five to a record.
struct Iec {
  std::vector<std::string> header = std::vector<std::string>(58, std::string(64, ' '));
  // Eight counts fill one data record of five and three places of the next. The reader must drop
  // the two padding zeroes, using the channel count of 8 in record 2.
  std::vector<std::int32_t> counts = {0, 5, 17, 230, 4100, 12, 3, 1};

  Iec() {
    header[0] = "           DET01   1   1     0";
    // Live time, real time and channel count. The reader turns seconds into ticks at 50 per
    // second, so 3564 s gives 178200.
    header[1] = "     3564.00     3600.00     8";
    header[2] = "09/12/21 10:54:31 08/25/21 11:34:36";
    // E0, E1, E2 and a zero fourth term; the second and third numbers have no blank between them.
    header[3] = "-1.55656000E-02 8.00000000E-01-2.97939000E-08 0.00000000E+00";
    header[4] = "       3.89673    0.00106655 -9.59634e-008  1.02418e-011   1";
    header[5] = "                                          Sample #4 Shrimp as is";
    header[6] = "                                                     second line";
    header[9] = "SPARE";
    header[57] = "USERDEFINED";
  }

  std::vector<std::string> dataRecords() const {
    std::vector<std::string> out;
    for (std::size_t k = 0; k < counts.size(); k += 5) {
      char text[80];
      std::string row;
      // Each data record starts with the index of its first channel in six columns, followed by
      // five counts of ten columns each. The "counts out of step" case depends on this index.
      std::snprintf(text, sizeof text, "%6zu", k);
      row = text;
      for (std::size_t j = k; j < k + 5; ++j) {  // the last record is filled up with zeroes
        std::snprintf(text, sizeof text, "%10d", j < counts.size() ? counts[j] : 0);
        row += text;
      }
      out.push_back(row);
    }
    return out;
  }

  std::string text(std::vector<std::string> records) const {
    for (auto& r : records) r = "A004" + r;
    return crlf(records);
  }
  std::string text() const {
    std::vector<std::string> all = header;
    const auto data = dataRecords();
    all.insert(all.end(), data.begin(), data.end());
    return text(all);
  }
};

TEST(Iec1455, RefusesACalibrationThatGivesNoEnergies) {
  Iec f;
  // 8e300 fits a double but not the float a CHN file holds, so the whole file is refused.
  f.header[3] = "-1.55656000E-02 8.00000000E+300 0.0000000E+00 0.00000000E+00";
  const ReadResult r = parseIec1455(f.text(), "/d/s.iec");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message,
            "/d/s.iec: the energy calibration in the file (E0 = -0.0155656, E1 = 8e+300, E2 = 0) holds a value beyond "
            "the float range of a CHN file");
}

TEST(Iec1455, ReadsEveryField) {
  const ReadResult r = parseIec1455(Iec{}.text(), "s.iec");
  ASSERT_TRUE(r.ok) << r.message;
  const Spectrum& s = r.spectrum;
  EXPECT_EQ(s.mcaNumber, 1);
  EXPECT_EQ(s.liveTicks, 3564 * 50);
  EXPECT_EQ(s.realTicks, 3600 * 50);
  EXPECT_EQ(s.counts, (std::vector<std::int32_t>{0, 5, 17, 230, 4100, 12, 3, 1}));
  EXPECT_EQ(s.date, "12SEP211") << "the second date (25 in the middle) shows month/day order";
  EXPECT_EQ(s.time, "105431");
  EXPECT_DOUBLE_EQ(s.calibration.e0, -1.55656e-2) << "coefficients that touch are two numbers";
  EXPECT_DOUBLE_EQ(s.calibration.e1, 0.8);
  EXPECT_DOUBLE_EQ(s.calibration.e2, -2.97939e-8);
  EXPECT_EQ(s.comment, "Sample #4 Shrimp as is second line");
  EXPECT_TRUE(r.notes.empty());
}

// Expected dates are the day, a three-letter month, a two-digit year and a mark of "1" for the
// 2000s or a blank for the 1900s. The date becomes eight blanks, with a note, when the order stays
// undecided or the day does not exist.
TEST(Iec1455, DateOrders) {
  const struct {
    const char* record;
    const char* date;
    bool noted;
  } cases[] = {
      {"15/07/19 15:28:11", "15JUL191", false},                    // day first, shown by the 15
      {"07/15/19 15:28:11", "15JUL191", false},                    // month first, shown by the 15
      {"10/07/19 11:59:56", "10JUL191", true},                     // either: day/month, with a note
      {"05/05/98 11:59:56", "05MAY98 ", false},                    // the same either way
      {"09/12/21 10:54:31 08/25/21 11:34:36", "12SEP211", false},  // decided by the second date
      {"13/12/21 10:54:31 08/25/21 11:34:36", "        ", true},   // the two disagree
      {"31/02/21 10:54:31", "        ", true},                     // no such day
      {"", "        ", true},
  };
  // Only record 3 changes, so each date and note comes from that record alone.
  for (const auto& c : cases) {
    Iec f;
    f.header[2] = c.record;
    const ReadResult r = parseIec1455(f.text(), "s.iec");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.spectrum.date, c.date) << c.record;
    EXPECT_EQ(r.notes.size(), c.noted ? 1u : 0u) << c.record;
  }
}

TEST(Iec1455, CubicTermAndMissingCalibrationAreNoted) {
  Iec cubic;
  // A nonzero fourth coefficient: the first three are still used, as the e1 check shows, and one
  // note names the cubic term.
  cubic.header[3] = "     -0.120176      0.197514             0         1e-09";
  const ReadResult a = parseIec1455(cubic.text(), "s.iec");
  ASSERT_TRUE(a.ok) << a.message;
  EXPECT_DOUBLE_EQ(a.spectrum.calibration.e1, 0.197514);
  ASSERT_EQ(a.notes.size(), 1u);
  EXPECT_NE(a.notes[0].find("cubic"), std::string::npos);

  Iec none;
  // With all coefficients zero, e1 falls back to 1.0 and one note is added.
  none.header[3] = "             0             0             0             0";
  const ReadResult b = parseIec1455(none.text(), "s.iec");
  ASSERT_TRUE(b.ok) << b.message;
  EXPECT_DOUBLE_EQ(b.spectrum.calibration.e1, 1.0);
  ASSERT_EQ(b.notes.size(), 1u);
  EXPECT_NE(b.notes[0].find("no energy calibration"), std::string::npos);
}

TEST(Iec1455, CutOrDamagedFilesAreRefusedWithTheReason) {
  const Iec good;
  const auto data = good.dataRecords();
  // Joins any header with any data rows through the fixture's text(), so prefixes and line ends
  // stay as in a good file.
  auto all = [&](std::vector<std::string> header, std::vector<std::string> rows) {
    header.insert(header.end(), rows.begin(), rows.end());
    return good.text(header);
  };
  auto withHeader = [&](std::size_t index, const std::string& text) {
    auto h = good.header;
    h[index] = text;
    return all(h, data);
  };
  std::string notA004 = good.text();
  // Changes only the four prefix characters of record 10, so the prefix is the file's only fault.
  notA004.replace(notA004.find("A004SPARE"), 4, "B004");

  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty", "", "0 records"},
      {"header only", all(good.header, {}), "58 records"},
      {"cut in the counts", all(good.header, {data[0]}), "only 5 of 8 counts"},
      {"foreign line", notA004, "line 10 does not start with \"A004\""},
      {"times missing", withHeader(1, "     3564.00"), "record 2 does not hold"},
      {"channels not whole", withHeader(1, "  1.0  2.0  8.5"), "8.5 channels"},
      {"too many channels", withHeader(1, "  1.0  2.0  20000"), "20000 channels"},
      {"negative live time", withHeader(1, "  -1.0  2.0  8"), "live time is negative"},
      {"words in the calibration", withHeader(3, "  0.1  keV"), "record 4"},
      {"counts out of step", all(good.header, {data[1], data[0]}), "record 59 starts at channel 5, expected 0"},
      {"letters among the counts", all(good.header, {"     0    12    x"}), "record 59 is no line of counts"},
  };
  for (const auto& c : cases) {
    const ReadResult r = parseIec1455(c.bytes, "cut.iec");
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.message.find("cut.iec: "), std::string::npos) << c.name << ": " << r.message;
    EXPECT_NE(r.message.find(c.reason), std::string::npos) << c.name << ": " << r.message;
  }
}

TEST(Iec1455, LineEndsAndTrailingMarksDoNotMatter) {
  std::string lf = Iec{}.text();
  // Removes the carriage return of each CRLF pair. The search resumes at the same index because
  // the erase moved the newline there.
  for (std::size_t at = lf.find("\r\n"); at != std::string::npos; at = lf.find("\r\n", at)) lf.erase(at, 1);
  // A trailing mark byte after the last line end must not be read as a record.
  const ReadResult a = parseIec1455(lf + "\x1a", "lf.iec");
  ASSERT_TRUE(a.ok) << a.message;
  EXPECT_EQ(a.spectrum.counts.size(), 8u);
}

}  // namespace
}  // namespace orvane::spectra
