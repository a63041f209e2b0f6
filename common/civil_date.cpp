/*
 * Converts between calendar dates, compact and digit date texts and a count of days or seconds
 * since 1970-01-01, with every day taken as 86400 s. The parsers trim the text, cut it into
 * fields, read each field with digitsValue and monthFromName, and only return a value after
 * isValidDateTime accepts the whole date and time. Arithmetic goes through toCalendarSeconds and
 * fromCalendarSeconds, which rest on daysFromCivil and civilFromDays. The formatters write
 * fixed-width zero-padded fields.
 */
#include "common/civil_date.h"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace orvane {
namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Gregorian rule: 2024 and 2000 are leap years, 1900 and 2023 are not.
bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Expects a month of 1..12, because the table is indexed with m - 1.
int daysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// Whole number of exactly `text` (digits only, blanks allowed around them when `blanksAllowed`); -1 when it is none.
int digitsValue(std::string_view text) {
  std::size_t a = 0;
  std::size_t b = text.size();
  while (a < b && text[a] == ' ') ++a;
  while (b > a && text[b - 1] == ' ') --b;
  // More than nine digits could overflow an int, so such text is rejected rather than read.
  if (a == b || b - a > 9) return -1;
  int v = 0;
  for (std::size_t i = a; i < b; ++i) {
    // Any sign, dot or inner blank makes the whole field invalid.
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
    v = v * 10 + (text[i] - '0');
  }
  return v;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

DateParse failure(std::string message) { return DateParse{std::nullopt, std::move(message)}; }

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Reads "hh:mm:ss", "hh:mm", "hhmmss" or "hhmm"; blank seconds count as 0.
bool parseTime(std::string_view time, CivilDateTime& t, std::string& problem) {
  // Trimming turns a time of only blanks into the empty case, which gives midnight.
  time = trim(time);
  if (time.empty()) {
    t.hour = t.minute = t.second = 0;
    return true;
  }
  std::string_view h, m, s;
  // With colons, "13:48" gives h "13", m "48" and an empty s, so the seconds become 0.
  if (time.find(':') != std::string_view::npos) {
    const auto c1 = time.find(':');
    const auto c2 = time.find(':', c1 + 1);
    h = time.substr(0, c1);
    m = c2 == std::string_view::npos ? time.substr(c1 + 1) : time.substr(c1 + 1, c2 - c1 - 1);
    s = c2 == std::string_view::npos ? std::string_view() : time.substr(c2 + 1);
  } else if (time.size() == 4 || time.size() == 6) {
    h = time.substr(0, 2);
    m = time.substr(2, 2);
    s = time.size() == 6 ? time.substr(4, 2) : std::string_view();
  } else {
    problem = "the time " + quoted(time) + " is not hh:mm:ss";
    return false;
  }
  const int hh = digitsValue(h);
  const int mm = digitsValue(m);
  const int ss = trim(s).empty() ? 0 : digitsValue(s);
  if (hh < 0 || mm < 0 || ss < 0 || hh > 23 || mm > 59 || ss > 59) {
    problem = "the time " + quoted(time) + " is not a time of day";
    return false;
  }
  t.hour = hh;
  t.minute = mm;
  t.second = ss;
  return true;
}

}  // namespace

// The window is fixed, not tied to today's date: 69 gives 2069 and 70 gives 1970.
int fullYearFromTwoDigits(int y) { return y < 70 ? 2000 + y : 1900 + y; }

std::optional<int> monthFromName(std::string_view name) {
  name = trim(name);
  if (name.size() != 3) return std::nullopt;
  for (int i = 0; i < 12; ++i) {
    bool same = true;
    // Compares letter by letter in lower case, so "JAN", "jan" and "Jan" all give 1.
    for (std::size_t k = 0; k < 3; ++k) {
      same = same && std::tolower(static_cast<unsigned char>(name[k])) ==
                         std::tolower(static_cast<unsigned char>(kMonths[i][k]));
    }
    if (same) return i + 1;
  }
  return std::nullopt;
}

std::string monthAbbreviation(int month) { return month >= 1 && month <= 12 ? kMonths[month - 1] : ""; }

bool isValidDateTime(const CivilDateTime& t) {
  // Every field is range-checked, and the day is checked against the month, so 2023-02-29 fails
  // while 2024-02-29 passes.
  return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
         t.day <= daysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 &&
         t.second >= 0 && t.second <= 59;
}

// Days from 1970-01-01 on the proleptic Gregorian calendar (eras of 400 years).
std::int64_t daysFromCivil(int year, int month, int day) {
  // The year is counted from March, so that February and its leap day fall last. For 1970-01-01: y
  // 1969, era 4, yoe 369, mp 10, doy 306, doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
  const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
  // The year is floored to a 400-year era, so that years before 0 still give a yoe of 0..399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = (month + 9) % 12;
  const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CivilDateTime civilFromDays(std::int64_t z) {
  // The reverse of daysFromCivil. Day 0 gives z 719468, era 4, doe 135080, yoe 369, doy 306, mp
  // 10, d 1, m 1 and y 369 + 1600 + 1 = 1970.
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // The corrections for 4, 100 and 400 years remove the leap days, so that yoe comes out as whole
  // 365-day years.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  CivilDateTime t;
  t.year = static_cast<int>(y);
  t.month = static_cast<int>(m);
  t.day = static_cast<int>(d);
  return t;
}

std::int64_t toCalendarSeconds(const CivilDateTime& t) {
  return daysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

CivilDateTime fromCalendarSeconds(std::int64_t s) {
  // Division in C++ rounds toward zero, so a negative rest is moved into the previous day: -1 s
  // gives day -1, rest 86399, which is 1969-12-31 23:59:59.
  std::int64_t days = s / 86400;
  std::int64_t rest = s % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  CivilDateTime t = civilFromDays(days);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

std::int64_t secondsBetween(const CivilDateTime& a, const CivilDateTime& b) {
  return toCalendarSeconds(b) - toCalendarSeconds(a);
}

CivilDateTime addSeconds(const CivilDateTime& t, std::int64_t seconds) {
  return fromCalendarSeconds(toCalendarSeconds(t) + seconds);
}

DateParse parseCompactDate(std::string_view date, std::string_view time, CompactDate layout) {
  const std::string_view whole = date;
  date = trim(date);
  // Both layouts are seven characters; the eighth is only the century mark of DayMonthYear.
  if (date.size() < 7 || date.size() > 8) return failure("the date " + quoted(whole) + " is not of the form 22Jan05");
  const std::string_view first = date.substr(0, 2);
  const std::string_view month = date.substr(2, 3);
  const std::string_view last = date.substr(5, 2);
  const int a = digitsValue(first);
  const int b = digitsValue(last);
  const auto m = monthFromName(month);
  // digitsValue ignores blanks around digits, so the blank checks are needed to reject forms such
  // as " 5Jan05".
  if (a < 0 || b < 0 || first.find(' ') != std::string_view::npos || last.find(' ') != std::string_view::npos || !m) {
    return failure("the date " + quoted(whole) + " is not of the form 22Jan05");
  }
  CivilDateTime t;
  t.month = *m;
  if (layout == CompactDate::YearMonthDay) {
    // A century mark is not allowed in this layout, so only seven characters are read.
    if (date.size() != 7) return failure("the date " + quoted(whole) + " is not of the form 22Jan05");
    t.year = fullYearFromTwoDigits(a);
    t.day = b;
  } else {
    t.day = a;
    // With "22Jan05", a = 22 and b = 5, which gives day 22 and year 2005. In YearMonthDay,
    // "03DEC25" gives 2003-12-25.
    t.year = fullYearFromTwoDigits(b);
    if (date.size() == 8) {
      // The century mark "1" says 20xx whatever the digits; a blank or "0" adds nothing to the two-digit rule
      // (analysers write a blank where the mark belongs, "06APR06 ").
      const char mark = date[7];
      if (mark == '1') {
        t.year = 2000 + b;
      } else if (mark != '0' && mark != ' ') {
        return failure("the date " + quoted(whole) + " has an unknown century mark");
      }
    }
  }
  std::string problem;
  if (!parseTime(time, t, problem)) return failure(problem);
  // Checked after the time is read, so that a day such as 31Feb is rejected even when the time is
  // valid.
  if (!isValidDateTime(t)) return failure("the date " + quoted(whole) + " is no day of the calendar");
  return DateParse{t, {}};
}

DateParse parseReportDate(std::string_view field) {
  const std::string_view f = trim(field);
  // Only the first " - " separates the date from the time.
  const auto dash = f.find(" - ");
  if (dash == std::string_view::npos) {
    return failure("the date field " + quoted(field) + " is not of the form 22Jan05 - 13:48:13");
  }
  return parseCompactDate(f.substr(0, dash), f.substr(dash + 3), CompactDate::YearMonthDay);
}

DateParse parseDigitsDateTime(std::string_view digits) {
  const std::string_view d = trim(digits);
  // The digits are checked as two halves of 8 and 4 or 6, which keeps each read within the
  // nine-digit limit of digitsValue.
  if ((d.size() != 14 && d.size() != 12) || digitsValue(d.substr(0, 8)) < 0 || digitsValue(d.substr(8)) < 0) {
    return failure("the date " + quoted(digits) + " is not of the form yyyymmddhhnnss");
  }
  CivilDateTime t;
  t.year = digitsValue(d.substr(0, 4));
  t.month = digitsValue(d.substr(4, 2));
  t.day = digitsValue(d.substr(6, 2));
  t.hour = digitsValue(d.substr(8, 2));
  t.minute = digitsValue(d.substr(10, 2));
  t.second = d.size() == 14 ? digitsValue(d.substr(12, 2)) : 0;
  if (!isValidDateTime(t)) return failure("the date " + quoted(digits) + " is no valid date and time");
  return DateParse{t, {}};
}

std::string toDigits(const CivilDateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

std::string toDateText(const CivilDateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", t.year, t.month, t.day);
  return buf;
}

std::string toTimeText(const CivilDateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buf;
}

std::string toDisplayText(const CivilDateTime& t) { return toDateText(t) + " " + toTimeText(t); }

CivilDateTime localNow() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  // localtime_r is the POSIX thread-safe form, which fills a caller-owned tm.
  localtime_r(&now, &tm);
  CivilDateTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  // tm_sec can be 60 during a leap second; it is clamped to 59 so that the result still passes
  // isValidDateTime.
  t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
  return t;
}

}  // namespace orvane
