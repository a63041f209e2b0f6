/*
 * Tests readWorkbook on spreadsheets built by WorkbookWriter. Row 1 holds the EOB date and time in
 * columns 4 and 5, and each following row holds a count: rate, error, live time, date and time. A
 * reading either gives a whole data set with one file and one peak per row, or fails with a
 * message naming the file, the row and the column. Further tests cover date text, the 50-row
 * limit, password-protected and non-workbook files, and time differences that do not depend on the
 * time zone.
 */
#include "decay/workbook.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

#include "common/testing/scratch_files.h"
#include "decay/testing/biff_writer.h"

namespace orvane::decay {
namespace {

using testing::serialDay;
using testing::WorkbookWriter;

// Row 1: EOB 2024-01-15 09:00:00 as a date cell and a time cell. Rows 2..: rate, error, live, date, time.
WorkbookWriter goodBook(int rows = 4) {
  WorkbookWriter w;
  w.text(1, 1, "EOB");
  w.date(1, 4, serialDay(2024, 1, 15));
  w.time(1, 5, 9.0 / 24.0);
  // Row i sits at sheet row i + 2, with rate 100/(i+1), error 1/(i+1), a live time of 1800 s and a
  // start at hour 10 + i. For i = 14 the integer division (24)/24 adds one day and the time
  // becomes 00:00, so the date moves to the next day.
  for (int i = 0; i < rows; ++i) {
    const int r = i + 2;
    w.number(r, 1, 100.0 / (i + 1));
    w.number(r, 2, 1.0 / (i + 1));
    w.number(r, 3, 1800);
    w.date(r, 4, serialDay(2024, 1, 15) + (10 + i) / 24);
    w.number(r, 5, ((10 + i) % 24) / 24.0);
  }
  return w;
}

// A folder of the running test's own (tests run as parallel processes), emptied when the test first asks for it.
std::filesystem::path testFolder() {
  // The name is kept for the whole process. Only the first call within a test empties the folder,
  // so several books saved by one test do not wipe each other.
  static std::string emptiedFor;
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  if (emptiedFor != test) {
    emptiedFor = test;
    return orvane::testing::scratchFolder("decay-workbook", test);
  }
  // This path must be the same folder that scratchFolder returned on the first call, or later
  // books land somewhere else.
  return std::filesystem::path(ORVANE_BINARY_DIR) / "test-scratch" / "decay-workbook" / test;
}

std::filesystem::path save(const WorkbookWriter& w, const std::string& name) {
  const auto dir = testFolder();
  const auto path = dir / name;
  // EXPECT rather than ASSERT: the path is still returned, so the read that follows reports the
  // failure as well.
  EXPECT_TRUE(w.save(path));
  return path;
}

TEST(Workbook, ReadsNumbersDateCellsTimeCellsAndTextDates) {
  WorkbookWriter w = goodBook(4);
  w.text(3, 4, "2024/01/16");                       // a text date
  w.text(4, 4, "17-Jan-2024");                      // another form
  w.time(4, 5, 0.5);                                // a time cell
  w.dateTime(5, 4, serialDay(2024, 1, 18) + 0.75);  // a date-time cell: its date is used
  w.text(5, 3, " 3600 ");                           // a number as text
  const auto path = save(w, "good.xls");
  const WorkbookReading r = readWorkbook(path);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.eob, (CivilDateTime{2024, 1, 15, 9, 0, 0}));
  ASSERT_EQ(r.set.files.size(), 4u);
  ASSERT_EQ(r.set.peaks.size(), 4u);
  EXPECT_TRUE(r.set.fromWorkbook);
  // Row 2 is unchanged: its date cell plus its 10:00 time cell.
  EXPECT_EQ(r.set.files[0].start, (CivilDateTime{2024, 1, 15, 10, 0, 0}));
  EXPECT_EQ(r.set.files[1].start, (CivilDateTime{2024, 1, 16, 11, 0, 0}));
  // Row 4 combines the text date with the replaced time cell of 0.5, which is noon.
  EXPECT_EQ(r.set.files[2].start, (CivilDateTime{2024, 1, 17, 12, 0, 0}));
  // Row 5's date-time cell holds 18:00, yet the start takes 13:00 from column 5.
  EXPECT_EQ(r.set.files[3].start, (CivilDateTime{2024, 1, 18, 13, 0, 0}));
  // The text " 3600 " with blanks around it is read as a live time of 3600.
  EXPECT_FLOAT_EQ(r.set.files[3].liveTime, 3600.0f);
  EXPECT_DOUBLE_EQ(r.set.peaks[1].rate, 50.0);
  EXPECT_DOUBLE_EQ(r.set.peaks[1].rateError, 0.5);
  // A workbook gives no energy, so it stays 0.
  EXPECT_EQ(r.set.peaks[1].energy, 0.0);
  EXPECT_EQ(r.set.peaks[1].file, 1);
  // Each file is named by the workbook path plus its row, so a message can point at the row.
  EXPECT_EQ(r.set.files[1].path, path.string() + " row 3");
}

TEST(Workbook, ABadCellRefusesTheWholeWorkbookNamingItsRowAndColumn) {
  struct Case {
    const char* name;
    std::function<void(WorkbookWriter&)> spoil;
    const char* where;
    const char* why;
  } cases[] = {
      {"formula", [](auto& w) { w.formula(3, 1, 42.0); }, "row 3, column 1", "formula"},
      {"empty cell", [](auto& w) { w.blank(4, 2); }, "row 4, column 2", "empty"},
      {"text rate", [](auto& w) { w.text(2, 1, "12,5 cps"); }, "row 2, column 1", "\"12,5 cps\""},
      {"negative live time", [](auto& w) { w.number(5, 3, -1.0); }, "row 5, column 3", "negative"},
      {"bad text date", [](auto& w) { w.text(3, 4, "2024/13/01"); }, "row 3, column 4", "date"},
      {"time of 1 day", [](auto& w) { w.number(4, 5, 1.0); }, "row 4, column 5", "time of day"},
      {"formula time", [](auto& w) { w.formula(5, 5, 0.5); }, "row 5, column 5", "formula"},
      {"eob date", [](auto& w) { w.text(1, 4, "soon"); }, "row 1, column 4", "date"},
      {"eob time missing", [](auto& w) { w.formula(1, 5, 0.25); }, "row 1, column 5", "time of day"},
  };
  // Each case spoils one cell of an otherwise good book. The whole reading must fail and keep no
  // files, and its message must name the path, the row and column, and the reason.
  for (const auto& c : cases) {
    WorkbookWriter w = goodBook(4);
    c.spoil(w);
    const auto path = save(w, std::string(c.name) + ".xls");
    const WorkbookReading r = readWorkbook(path);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_TRUE(r.set.files.empty()) << c.name;
    EXPECT_NE(r.message.find(path.string()), std::string::npos) << c.name << ": " << r.message;
    EXPECT_NE(r.message.find(c.where), std::string::npos) << c.name << ": " << r.message;
    EXPECT_NE(r.message.find(c.why), std::string::npos) << c.name << ": " << r.message;
  }
}

TEST(Workbook, RefusesProtectedFilesOtherFilesAndMoreThanFiftyRows) {
  WorkbookWriter locked = goodBook(3);
  locked.protectWithPassword();
  const WorkbookReading p = readWorkbook(save(locked, "locked.xls"));
  EXPECT_FALSE(p.ok);
  EXPECT_NE(p.message.find("password"), std::string::npos) << p.message;

  // A text file with a workbook extension is refused, and its message names the file.
  const auto dir = orvane::testing::scratchFolder("decay", "workbook-other");
  orvane::testing::writeFile(dir / "text.xls", "rate,error\n1,2\n");
  const WorkbookReading t = readWorkbook(dir / "text.xls");
  EXPECT_FALSE(t.ok);
  EXPECT_NE(t.message.find("text.xls"), std::string::npos) << t.message;
  EXPECT_FALSE(readWorkbook(dir / "missing.xls").ok);

  // 50 count rows are accepted and 51 are refused with the too-many-rows message.
  const WorkbookReading fifty = readWorkbook(save(goodBook(50), "fifty.xls"));
  ASSERT_TRUE(fifty.ok) << fifty.message;
  EXPECT_EQ(fifty.set.files.size(), 50u);
  const WorkbookReading more = readWorkbook(save(goodBook(51), "fifty-one.xls"));
  EXPECT_FALSE(more.ok);
  EXPECT_EQ(more.message.substr(0, 10), kTooManyRowsMessage);
}

TEST(Workbook, ReadingEndsAtTheFirstRowWithoutATime) {
  // The book fills rows 2 to 4, so row 5 is blank and reading stops there. The text in row 6 is
  // never checked.
  WorkbookWriter w = goodBook(3);
  w.text(6, 1, "notes below the data");  // after the blank row 5
  const WorkbookReading r = readWorkbook(save(w, "notes.xls"));
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.set.files.size(), 3u);
}

TEST(Workbook, DateTextForms) {
  struct Case {
    const char* text;
    int y, m, d;
  } good[] = {{"2024-01-15", 2024, 1, 15},   {"2024/1/5", 2024, 1, 5},
              {"2024.12.31", 2024, 12, 31},  {"15-Jan-2024", 2024, 1, 15},
              {"5 feb 2024", 2024, 2, 5},    {"Jan 15, 2024", 2024, 1, 15},
              {"March 3, 2025", 2025, 3, 3}, {"2024-02-29 13:00:00", 2024, 2, 29}};
  for (const auto& c : good) {
    const auto d = dateFromText(c.text);
    ASSERT_TRUE(d) << c.text;
    EXPECT_EQ(*d, (CivilDateTime{c.y, c.m, c.d, 0, 0, 0})) << c.text;
  }
  // Refused: day-first with slashes, 29 Feb in a non-leap year, a four-letter month, a missing
  // day, a word and a bare number.
  for (const char* bad : {"", "15/01/2024", "2023-02-29", "Janu 5, 2024", "2024-01", "yesterday", "1.5"}) {
    EXPECT_FALSE(dateFromText(bad)) << bad;
  }
}

TEST(Workbook, TimesAreCalendarArithmeticUnderAnyTimeZone) {
  // EOB on the evening before the change to summer time in Europe, a count the next morning.
  WorkbookWriter w;
  w.date(1, 4, serialDay(2024, 3, 30));
  w.time(1, 5, 22.0 / 24.0);
  w.number(2, 1, 10.0);
  w.number(2, 2, 0.1);
  w.number(2, 3, 600.0);
  w.text(2, 4, "2024-03-31");
  w.text(2, 5, "04:00:00");
  const auto path = save(w, "dst.xls");
  // The caller's TZ is kept so that it can be put back; the zone changes below would otherwise
  // carry over into later tests in this process.
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  for (const char* zone : {"Europe/Berlin", "America/New_York"}) {
    setenv("TZ", zone, 1);
    tzset();
    const WorkbookReading r = readWorkbook(path);
    ASSERT_TRUE(r.ok) << r.message;
    // From 22:00 to 04:00 the next day is 6 h by the calendar. The result must not change with the
    // zone, even where clocks jump that night.
    EXPECT_EQ(secondsBetween(r.eob, r.set.files[0].start), 6 * 3600) << zone;
  }
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
}  // namespace orvane::decay
