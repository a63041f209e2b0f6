/*
 * Reads decay data from the first worksheet of an Excel 97-2003 workbook and turns it into a
 * DataSet plus an EOB time. readFirstSheet copies at most 52 rows and 5 columns through FreeXL
 * into typed SheetCells. interpretWorkbook then walks those cells with an Interpreter, whose
 * number, date and time accessors throw CellProblem on a bad cell; one catch turns that into the
 * refusal message for the whole workbook. readWorkbook chains the two steps. dateFromText parses
 * both date-typed and text cells.
 */
#include "decay/workbook.h"

#include <freexl.h>

#include <cctype>
#include <cmath>
#include <cstdio>

#include "common/number_parse.h"

namespace orvane::decay {
namespace {

// Columns 1 to 5 hold the rate, its error, the live time, the date and the time of day.
constexpr int kColumns = 5;
// Rows read: the EOB row, 50 data rows and one more to tell a 51st data row.
constexpr int kRowsRead = kMaxWorkbookRows + 2;

// The unsigned char casts keep std::isspace defined for bytes above 127.
std::string trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

bool isBlankCell(const SheetCell& c) {
  // A cell of only whitespace counts as blank, but a number cell, even 0, never does.
  return c.type == SheetCell::Type::Empty || (c.type == SheetCell::Type::Text && trimmed(c.text).empty());
}

// Returns -1 for empty text, more than four characters or any non-digit, so results run from 0 to
// 9999: "08" gives 8, "2024" gives 2024, "12a" gives -1.
int wholeDigits(std::string_view s) {
  if (s.empty() || s.size() > 4) return -1;
  int v = 0;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

// Runs of separators yield no empty words: "Jan 15, 2024" gives Jan, 15, 2024, and "2024-01-15"
// gives three words as well.
std::vector<std::string> words(std::string_view s) {
  std::vector<std::string> out;
  std::string w;
  for (char c : s) {
    if (c == ' ' || c == '-' || c == ',' || c == '/' || c == '.') {
      if (!w.empty()) out.push_back(w);
      w.clear();
    } else {
      w.push_back(c);
    }
  }
  if (!w.empty()) out.push_back(w);
  return out;
}

// Month of "Jan", "jan", "January".
std::optional<int> monthOfWord(const std::string& w) {
  if (w.size() < 3) return std::nullopt;
  const auto m = monthFromName(w.substr(0, 3));
  if (!m || w.size() == 3) return m;
  static const char* const kFull[] = {"january", "february", "march",     "april",   "may",      "june",
                                      "july",    "august",   "september", "october", "november", "december"};
  std::string lower;
  for (char c : w) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  // Once the first three letters name a month, a longer word must be the whole English month name
  // in any case, so "Janu" and "Janx" are refused.
  return lower == kFull[*m - 1] ? m : std::nullopt;
}

std::optional<CivilDateTime> makeDate(int year, int month, int day) {
  CivilDateTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  // Years below 1000 are refused, so "0024-01-15" fails even though it has four digits, as does
  // any date isValidDateTime rejects.
  if (year < 1000 || !isValidDateTime(t)) return std::nullopt;
  return t;
}

// Serial day number (with its fraction) to a date and time, rounded to the second.
std::optional<CivilDateTime> fromSerial(double serial, bool dates1904) {
  // The 1900 system starts at serial 61: from the base 1899-12-30, day 61 is 1900-03-01, so the
  // serials that Excel's fictitious 1900-02-29 disturbs are refused. For example, 45306.5 gives
  // 2024-01-15 12:00:00. In the 1904 system serial 0 is 1904-01-01.
  if (!std::isfinite(serial) || serial < (dates1904 ? 0.0 : 61.0) || serial > 2958465.0) return std::nullopt;
  const CivilDateTime base = dates1904 ? CivilDateTime{1904, 1, 1, 0, 0, 0} : CivilDateTime{1899, 12, 30, 0, 0, 0};
  return addSeconds(base, std::llround(serial * 86400.0));
}

std::string cellName(int row, int column) {
  return "row " + std::to_string(row) + ", column " + std::to_string(column);
}

struct CellProblem {
  std::string text;
};

std::string describe(const SheetCell& c) {
  switch (c.type) {
    case SheetCell::Type::Empty:
      return "is empty (or holds a formula, whose result is not stored for reading: keep values only)";
    case SheetCell::Type::Number: {
      char b[64];
      // %.15g prints at most 15 significant digits, so 0.1 shows as "0.1" rather than its full
      // binary expansion.
      std::snprintf(b, sizeof b, "%.15g", c.number);
      return "holds " + std::string(b);
    }
    default:
      return "holds \"" + c.text + "\"";
  }
}

// Every accessor returns a good value or throws CellProblem through fail, so interpretWorkbook
// reads cells one after another without checking each result.
class Interpreter {
 public:
  Interpreter(const SheetCells& cells, std::string name) : cells_(cells), name_(std::move(name)) {}

  double number(int row, int column, const char* what, bool notNegative) {
    const SheetCell& c = cells_.at(row, column);
    std::optional<double> v;
    if (c.type == SheetCell::Type::Number) v = c.number;
    // A number stored as text still counts when numberField parses it.
    if (c.type == SheetCell::Type::Text) v = numberField(c.text);
    // NaN and infinity are refused like non-numbers.
    if (!v || !std::isfinite(*v))
      fail(row, column, std::string(what) + " must be a number, but the cell " + describe(c));
    // Only the error and the live time pass notNegative; the rate may be below zero.
    if (notNegative && *v < 0.0)
      fail(row, column, std::string(what) + " must not be negative, but the cell " + describe(c));
    return *v;
  }

  CivilDateTime date(int row, int column) {
    const SheetCell& c = cells_.at(row, column);
    std::optional<CivilDateTime> d;
    switch (c.type) {
      case SheetCell::Type::Number:
        // The fraction of a serial is dropped, because the time of day always comes from the next
        // column.
        d = fromSerial(std::floor(c.number), cells_.dates1904);
        break;
      case SheetCell::Type::Date:
      case SheetCell::Type::DateTime:
      case SheetCell::Type::Text:
        d = dateFromText(c.text);
        break;
      default:
        break;
    }
    if (!d) fail(row, column, "the date must be a date (as 2024-01-15 or 15-Jan-2024), but the cell " + describe(c));
    // Zeroing the time puts the date at midnight, so adding timeOfDay gives the start exactly,
    // even when a DateTime text carried a time.
    d->hour = d->minute = d->second = 0;
    return *d;
  }

  // Seconds since midnight.
  std::int64_t timeOfDay(int row, int column) {
    const SheetCell& c = cells_.at(row, column);
    std::optional<std::int64_t> s;
    // A number from 0 to below 1 is a fraction of a day: 0.575 gives 49680 s, 13:48:00. A fraction
    // that rounds to 86400 is held at 86399, 23:59:59, so it cannot roll into the next day.
    if (c.type == SheetCell::Type::Number && std::isfinite(c.number) && c.number >= 0.0 && c.number < 1.0) {
      s = std::min<std::int64_t>(std::llround(c.number * 86400.0), 86399);
    } else if (c.type == SheetCell::Type::Time || c.type == SheetCell::Type::Text) {
      // Any other number, or a Date or DateTime cell, leaves s empty and fails.
      s = timeFromText(c.text);
    }
    if (!s)
      fail(row, column,
           "the time of day must be a fraction of a day from 0 to below 1 or a time as 13:48:13, but the cell " +
               describe(c));
    return *s;
  }

  [[noreturn]] void fail(int row, int column, const std::string& why) {
    throw CellProblem{name_ + ": " + cellName(row, column) + ": " + why + "; the workbook is not taken."};
  }

  const std::string& name() const { return name_; }

 private:
  // Takes "h:mm" or "h:mm:ss": "13:48" gives 49680 and "13:48:13" gives 49693. "7:5" is accepted
  // as 07:05, while "24:00" and "1:2:3:4" are refused, the last because "3:4" is no whole number.
  static std::optional<std::int64_t> timeFromText(std::string_view text) {
    const std::string t = trimmed(text);
    const auto c1 = t.find(':');
    if (c1 == std::string::npos) return std::nullopt;
    const auto c2 = t.find(':', c1 + 1);
    const int h = wholeDigits(std::string_view(t).substr(0, c1));
    const int m =
        wholeDigits(std::string_view(t).substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1));
    const int s = c2 == std::string::npos ? 0 : wholeDigits(std::string_view(t).substr(c2 + 1));
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return std::nullopt;
    return h * 3600 + m * 60 + s;
  }

  // A reference, so the Interpreter must not outlive the SheetCells it was given;
  // interpretWorkbook keeps both within one call.
  const SheetCells& cells_;
  std::string name_;
};

}  // namespace

// Positions are 1-based. Anything outside the rows read, or past a short row, reads as the static
// empty cell, which is what ends the data loop on a sheet with no blank row.
const SheetCell& SheetCells::at(int row, int column) const {
  static const SheetCell kEmpty;
  if (row < 1 || column < 1 || row > static_cast<int>(rows.size())) return kEmpty;
  const auto& r = rows[static_cast<std::size_t>(row - 1)];
  if (column > static_cast<int>(r.size())) return kEmpty;
  return r[static_cast<std::size_t>(column - 1)];
}

// With a colon, the date is the text before the last blank ahead of the first colon: "2024-01-15
// 13:48:13" gives "2024-01-15", while "13:48" has no blank and gives nothing.
std::optional<CivilDateTime> dateFromText(std::string_view text) {
  std::string t = trimmed(text);
  // A date-time text: the date is what comes before the blank and a time with colons.
  const auto colon = t.find(':');
  if (colon != std::string::npos) {
    const auto blank = t.rfind(' ', colon);
    if (blank == std::string::npos) return std::nullopt;
    t = trimmed(std::string_view(t).substr(0, blank));
  }
  const std::vector<std::string> w = words(t);
  if (w.size() != 3) return std::nullopt;
  // yyyy-mm-dd
  if (w[0].size() == 4 && wholeDigits(w[0]) >= 0 && wholeDigits(w[1]) >= 0 && wholeDigits(w[2]) >= 0 &&
      w[1].size() <= 2 && w[2].size() <= 2)
    return makeDate(wholeDigits(w[0]), wholeDigits(w[1]), wholeDigits(w[2]));
  // dd-Mon-yyyy, dd Mon yyyy
  if (w[0].size() <= 2 && wholeDigits(w[0]) >= 0 && monthOfWord(w[1]) && w[2].size() == 4 && wholeDigits(w[2]) >= 0)
    return makeDate(wholeDigits(w[2]), *monthOfWord(w[1]), wholeDigits(w[0]));
  // Mon dd, yyyy
  if (monthOfWord(w[0]) && w[1].size() <= 2 && wholeDigits(w[1]) >= 0 && w[2].size() == 4 && wholeDigits(w[2]) >= 0)
    return makeDate(wholeDigits(w[2]), *monthOfWord(w[0]), wholeDigits(w[1]));
  return std::nullopt;
}

WorkbookReading interpretWorkbook(const SheetCells& cells, const std::string& name) {
  WorkbookReading out;
  Interpreter in(cells, name);
  try {
    out.eob = addSeconds(in.date(1, 4), in.timeOfDay(1, 5));
    DataSet set;
    set.fromWorkbook = true;
    int row = 2;
    for (;; ++row) {
      // Data rows end at the first row whose time of day is blank. Rows past the 52 read are
      // blank, so the loop stops by row 53.
      if (isBlankCell(cells.at(row, 5))) {
        for (int c = 1; c <= 4; ++c) {
          // A blank time beside filled data is reported at column 5, naming the first filled
          // column.
          if (!isBlankCell(cells.at(row, c)))
            in.fail(
                row, 5,
                "the time of day is empty (or holds a formula) while column " + std::to_string(c) + " holds a value");
        }
        break;
      }
      // Row 52 holding a time means 51 data rows. The message starts with kTooManyRowsMessage,
      // then a CRLF and the file name, and ok stays false.
      if (row - 1 > kMaxWorkbookRows) {
        out.message = std::string(kTooManyRowsMessage) + "\r\n" + name +
                      ": more than 50 data rows (row 52 holds a time); the workbook is not taken.";
        return out;
      }
      DataFile f;
      f.path = name + " row " + std::to_string(row);
      const double rate = in.number(row, 1, "the count rate", false);
      const double error = in.number(row, 2, "the count-rate error", true);
      const double live = in.number(row, 3, "the live time", true);
      // The live time is kept as a float in the data file.
      f.liveTime = static_cast<float>(live);
      f.start = addSeconds(in.date(row, 4), in.timeOfDay(row, 5));
      const int index = static_cast<int>(set.files.size());
      set.files.push_back(f);
      // Each data row gets one peak, tied to its file by the file's index in set.files.
      set.peaks.push_back(PeakEntry{index, 0, 0.0, rate, error});
    }
    if (set.files.empty()) {
      out.message =
          name +
          ": row 2, column 5: no data rows (the time of day of the first count is empty); the workbook is not taken.";
      return out;
    }
    // The set and ok are set only after every row has passed, so any refusal leaves ok false and
    // the set empty.
    out.set = std::move(set);
    out.ok = true;
  } catch (const CellProblem& p) {
    out.message = p.text;
  }
  return out;
}

SheetRead readFirstSheet(const std::filesystem::path& path) {
  SheetRead out;
  const std::string name = path.string();
  const void* handle = nullptr;
  const int opened = freexl_open(name.c_str(), &handle);
  // The handle is closed on every way out, a failed open included.
  struct Closer {
    const void* h;
    ~Closer() {
      if (h) freexl_close(h);
    }
  } closer{handle};
  if (opened != FREEXL_OK) {
    // Only "file not found" gets its own text; every other open error reports FreeXL's code.
    out.message = opened == FREEXL_FILE_NOT_FOUND
                      ? name + ": the workbook does not exist or cannot be read."
                      : name + ": is not an Excel 97-2003 workbook (.xls) that can be read (error " +
                            std::to_string(opened) + ").";
    return out;
  }
  unsigned int info = 0;
  // The password check refuses the file only when FreeXL answers the query; a failed query lets
  // reading go on.
  if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
    out.message = name + ": the workbook is protected by a password; save it without one to read it.";
    return out;
  }
  // If the date mode cannot be read, the 1900 system stays in force.
  if (freexl_get_info(handle, FREEXL_BIFF_DATEMODE, &info) == FREEXL_OK)
    out.cells.dates1904 = info == FREEXL_BIFF_DATEMODE_1904;
  if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK) {
    out.message = name + ": the workbook has no worksheet.";
    return out;
  }
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
    out.message = name + ": the first worksheet cannot be read.";
    return out;
  }
  // Rows are capped at 52 and columns at 5. Each row vector always has five cells, so columns the
  // sheet lacks stay Empty. FreeXL counts from 0, SheetCells from 1.
  const unsigned int rowsRead = std::min<unsigned int>(rows, kRowsRead);
  const unsigned short columnsRead = std::min<unsigned short>(columns, kColumns);
  for (unsigned int r = 0; r < rowsRead; ++r) {
    std::vector<SheetCell> row(kColumns);
    for (unsigned short c = 0; c < columnsRead; ++c) {
      FreeXL_CellValue v;
      const int got = freexl_get_cell_value(handle, r, c, &v);
      // One unreadable cell fails the whole read, naming it by 1-based row and column.
      if (got != FREEXL_OK) {
        out.message = name + ": " + cellName(static_cast<int>(r) + 1, c + 1) + " cannot be read (error " +
                      std::to_string(got) + ").";
        return out;
      }
      SheetCell& cell = row[c];
      switch (v.type) {
        // Integer and double cells both become Number.
        case FREEXL_CELL_INT:
          cell.type = SheetCell::Type::Number;
          cell.number = v.value.int_value;
          break;
        case FREEXL_CELL_DOUBLE:
          cell.type = SheetCell::Type::Number;
          cell.number = v.value.double_value;
          break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
          cell.type = SheetCell::Type::Text;
          // A null text pointer becomes empty text, which isBlankCell treats as blank.
          cell.text = v.value.text_value ? v.value.text_value : "";
          break;
        case FREEXL_CELL_DATE:
          cell.type = SheetCell::Type::Date;
          cell.text = v.value.text_value ? v.value.text_value : "";
          break;
        case FREEXL_CELL_DATETIME:
          cell.type = SheetCell::Type::DateTime;
          cell.text = v.value.text_value ? v.value.text_value : "";
          break;
        case FREEXL_CELL_TIME:
          cell.type = SheetCell::Type::Time;
          cell.text = v.value.text_value ? v.value.text_value : "";
          break;
        // Any other cell type is left Empty.
        default:
          break;
      }
    }
    out.cells.rows.push_back(std::move(row));
  }
  out.ok = true;
  return out;
}

WorkbookReading readWorkbook(const std::filesystem::path& path) {
  const SheetRead sheet = readFirstSheet(path);
  // On a failed read, only the message is carried over; ok stays false.
  if (!sheet.ok) {
    WorkbookReading r;
    r.message = sheet.message;
    return r;
  }
  return interpretWorkbook(sheet.cells, path.string());
}

}  // namespace orvane::decay
