/*
 * Tests of the civil date helpers: compact dates with a separate time in two layouts, report date
 * texts, all-digit date texts, calendar arithmetic that must not depend on the time zone, and
 * month names. Parse results are checked for both the value and, on failure, a non-empty message.
 */
#include "common/civil_date.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace orvane {
namespace {

TEST(CivilDate, CompactAndReportDatesAsATable) {
  struct Case {
    const char* date;
    const char* time;
    CompactDate layout;
    bool ok;
    CivilDateTime value;
  };
  using L = CompactDate;
  // Per these cases, a two-digit year below 70 falls in the 2000s and 70 or above in the 1900s. In
  // the day-month-year layout an eighth character '1' forces the 2000s and '0' the 1900s, while a
  // blank or no eighth character keeps the two-digit rule; any other eighth character fails. A
  // time may be empty (midnight), partly blank, or written without colons. Refused are a day past
  // the month's end, an unknown month, hour 24, minute 60 and a blank inside the year.
  const Case cases[] = {
      {"22Jan05", "13:48:13", L::YearMonthDay, true, {2022, 1, 5, 13, 48, 13}},
      {"26JAN15", "00:00:00", L::YearMonthDay, true, {2026, 1, 15, 0, 0, 0}},
      {"69dec31", "23:59:59", L::YearMonthDay, true, {2069, 12, 31, 23, 59, 59}},
      {"70jan01", "", L::YearMonthDay, true, {1970, 1, 1, 0, 0, 0}},
      {"99Feb28", "12:00:  ", L::YearMonthDay, true, {1999, 2, 28, 12, 0, 0}},
      {"00Feb29", "1200", L::YearMonthDay, true, {2000, 2, 29, 12, 0, 0}},
      {"01Feb29", "12:00:00", L::YearMonthDay, false, {}},
      {"05FEB30", "12:00:00", L::YearMonthDay, false, {}},
      {"05Foo10", "12:00:00", L::YearMonthDay, false, {}},
      {"05Jan10", "24:00:00", L::YearMonthDay, false, {}},
      {"05Jan10", "12:60:00", L::YearMonthDay, false, {}},
      {"5 Jan10", "12:00:00", L::YearMonthDay, false, {}},
      {"22Jan051", "13:48:13", L::DayMonthYear, true, {2005, 1, 22, 13, 48, 13}},
      {"19Jan990", "", L::DayMonthYear, true, {1999, 1, 19, 0, 0, 0}},
      {"06APR06 ", "", L::DayMonthYear, true, {2006, 4, 6, 0, 0, 0}},
      {"06APR75", "", L::DayMonthYear, true, {1975, 4, 6, 0, 0, 0}},
      {"06APR750", "", L::DayMonthYear, true, {1975, 4, 6, 0, 0, 0}},
      {"06APR751", "", L::DayMonthYear, true, {2075, 4, 6, 0, 0, 0}},
      {"06APR06x", "", L::DayMonthYear, false, {}},
      {"15JAN031", "140509", L::DayMonthYear, true, {2003, 1, 15, 14, 5, 9}},
      {"31APR031", "140509", L::DayMonthYear, false, {}},
  };
  for (const Case& c : cases) {
    const DateParse p = parseCompactDate(c.date, c.time, c.layout);
    // The message is printed only to explain a mismatch.
    EXPECT_EQ(p.value.has_value(), c.ok) << c.date << " " << c.time << " " << p.message;
    if (c.ok && p.value) {
      EXPECT_EQ(*p.value, c.value) << c.date;
    }
    if (!c.ok) {
      EXPECT_FALSE(p.message.empty()) << c.date;
    }
  }
  // A report date is year-month-day around " - ", with surrounding blanks dropped; without the
  // dash separator it is refused.
  EXPECT_EQ(parseReportDate(" 03DEC25 - 10:20:30 ").value.value(), (CivilDateTime{2003, 12, 25, 10, 20, 30}));
  EXPECT_FALSE(parseReportDate("03DEC25 10:20:30").value);
}

TEST(CivilDate, DigitTexts) {
  EXPECT_EQ(parseDigitsDateTime("20260101000000").value.value(), (CivilDateTime{2026, 1, 1, 0, 0, 0}));
  // Twelve digits are accepted and the seconds become zero.
  EXPECT_EQ(parseDigitsDateTime("202412312359").value.value(), (CivilDateTime{2024, 12, 31, 23, 59, 0}));
  // Refused in turn: a day past the month's end, month 13, hour 24, thirteen digits, a letter O
  // among the digits, and empty text.
  for (const char* bad : {"20260230000000", "20261301000000", "20260101240000", "2026010100000", "2026O101000000", ""}) {
    const DateParse p = parseDigitsDateTime(bad);
    EXPECT_FALSE(p.value) << bad;
    EXPECT_FALSE(p.message.empty()) << bad;
  }
  const CivilDateTime t{2005, 1, 22, 13, 48, 3};
  EXPECT_EQ(toDigits(t), "20050122134803");
  EXPECT_EQ(toDisplayText(t), "2005/01/22 13:48:03");
}

TEST(CivilDate, DifferencesAreCalendarSecondsUnderAnyTimeZone) {
  // Across the European spring change of 2026 (29 March, 02:00 -> 03:00 local): a wall clock would say 23 h,
  // the calendar says 24 h, and it must say so whatever TZ is.
  const CivilDateTime before{2026, 3, 28, 12, 0, 0};
  const CivilDateTime after{2026, 3, 29, 12, 0, 0};
  // The zone is saved and restored, with tzset after each change so the C library rereads TZ, so
  // later tests run under the original zone.
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  // A zone without daylight saving, a European rule and a North American rule; the last two change
  // on different days.
  for (const char* zone : {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0"}) {
    setenv("TZ", zone, 1);
    tzset();
    EXPECT_EQ(secondsBetween(before, after), 86400) << zone;
    EXPECT_EQ(secondsBetween(after, before), -86400) << zone;
  }
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
  // Midnight, leap days and the round trip through seconds.
  EXPECT_EQ(secondsBetween({2023, 12, 31, 23, 59, 59}, {2024, 1, 1, 0, 0, 0}), 1);
  EXPECT_EQ(secondsBetween({2024, 2, 28, 0, 0, 0}, {2024, 3, 1, 0, 0, 0}), 2 * 86400);
  EXPECT_EQ(toCalendarSeconds({1970, 1, 1, 0, 0, 0}), 0);
  // A year before 1970 checks that negative second counts round-trip too.
  for (const CivilDateTime t : {CivilDateTime{1950, 1, 1, 0, 0, 0}, CivilDateTime{2000, 2, 29, 23, 59, 59},
                                CivilDateTime{2069, 12, 31, 12, 30, 1}}) {
    EXPECT_EQ(fromCalendarSeconds(toCalendarSeconds(t)), t);
  }
  EXPECT_EQ(addSeconds({2024, 12, 31, 23, 0, 0}, 3600), (CivilDateTime{2025, 1, 1, 0, 0, 0}));
}

TEST(CivilDate, MonthNamesInAnyCase) {
  EXPECT_EQ(monthFromName("jan").value(), 1);
  EXPECT_EQ(monthFromName("SeP").value(), 9);
  EXPECT_EQ(monthFromName("DEC").value(), 12);
  // Only exact three-letter names match: too short and too long are both refused.
  EXPECT_FALSE(monthFromName("Ja"));
  EXPECT_FALSE(monthFromName("June"));
  EXPECT_EQ(monthAbbreviation(3), "Mar");
}

}  // namespace
}  // namespace orvane
