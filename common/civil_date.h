#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// A calendar date and time of day as the lab's files write them, without a time zone: differences are counted on
// the calendar (every day 86400 s), so the same two instants give the same difference under any TZ setting and
// across a daylight-saving change.
struct CivilDateTime {
  int year = 2000;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;

  bool operator==(const CivilDateTime&) const = default;
  auto operator<=>(const CivilDateTime&) const = default;
};

// The one two-digit-year rule of the suite (the spectrum record's): 00-69 are 2000-2069, 70-99 are 1970-1999.
int fullYearFromTwoDigits(int twoDigitYear);

// Month number 1..12 of a three-letter English month name in any letter case ("jan", "Jan", "JAN"); empty otherwise.
std::optional<int> monthFromName(std::string_view name);
// "Jan" .. "Dec".
std::string monthAbbreviation(int month);

// True for a real date of the Gregorian calendar and a time of day 00:00:00 to 23:59:59.
bool isValidDateTime(const CivilDateTime& t);

// Days since 1970-01-01 of a date (proleptic Gregorian), and back.
std::int64_t daysFromCivil(int year, int month, int day);
CivilDateTime civilFromDays(std::int64_t days);

// Seconds since 1970-01-01 00:00:00 on the calendar, and back.
std::int64_t toCalendarSeconds(const CivilDateTime& t);
CivilDateTime fromCalendarSeconds(std::int64_t seconds);

// b - a in seconds.
std::int64_t secondsBetween(const CivilDateTime& a, const CivilDateTime& b);
CivilDateTime addSeconds(const CivilDateTime& t, std::int64_t seconds);

// Outcome of reading a date text: the value, or a message saying what is wrong with the text.
struct DateParse {
  std::optional<CivilDateTime> value;
  std::string message;
};

// The compact dates of the reports and analysers: "22Jan05" or "05JAN22"-like forms are told apart by where the
// letters stand. Both layouts of the suite are read:
//  - "YYMMMDD" (the peak report's "Date" field: year, month name, day), as "03DEC25";
//  - "DDMMMYY" (the spectrum record's date: day, month name, year), as "22Jan05", optionally followed by the
//    century mark: "1" makes it 20xx whatever the digits; a blank or "0" leaves the two-digit-year rule in force.
// `layout` picks one; the time "hh:mm:ss" (or "hhmmss") may follow in `time`, and its seconds may be blank.
enum class CompactDate { YearMonthDay, DayMonthYear };
DateParse parseCompactDate(std::string_view date, std::string_view time, CompactDate layout);

// The peak report's date field "03DEC25 - 10:20:30" (the text after "Date      : "); blanks around it are ignored.
DateParse parseReportDate(std::string_view field);

// "yyyymmddhhnnss" (14 digits; "yyyymmddhhnn" with 12 is read with seconds 0). Every field must be a valid part
// of a real date: no silent replacement.
DateParse parseDigitsDateTime(std::string_view digits);

// 14-digit text "yyyymmddhhnnss".
std::string toDigits(const CivilDateTime& t);
// "yyyy/mm/dd hh:nn:ss".
std::string toDisplayText(const CivilDateTime& t);
// "yyyy/mm/dd".
std::string toDateText(const CivilDateTime& t);
// "hh:nn:ss".
std::string toTimeText(const CivilDateTime& t);

// The local date and time of this computer now (for "Printout Date" lines and file stamps).
CivilDateTime localNow();

}  // namespace orvane
