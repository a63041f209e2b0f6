#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/civil_date.h"
#include "decay/data_set.h"

namespace orvane::decay {

inline constexpr int kMaxWorkbookRows = 50;
inline constexpr const char* kTooManyRowsMessage = "Data# > 50";

// One cell of a worksheet as the workbook reader gives it.
struct SheetCell {
  enum class Type { Empty, Number, Text, Date, Time, DateTime };
  Type type = Type::Empty;
  double number = 0.0;  // Number
  std::string text;     // Text, and Date ("yyyy-mm-dd"), Time ("hh:mm:ss"), DateTime ("yyyy-mm-dd hh:mm:ss")
};

// The cells of rows 1..n, columns 1..5 of a first worksheet.
struct SheetCells {
  std::vector<std::vector<SheetCell>> rows;  // rows[r - 1][c - 1]
  bool dates1904 = false;                    // serial day numbers count from 1904-01-01

  const SheetCell& at(int row, int column) const;  // an empty cell outside the rows read
};

// Outcome of reading a workbook.
struct WorkbookReading {
  bool ok = false;
  std::string message;  // names the file and, for a bad cell, its row and column
  DataSet set;          // one data file and one peak (energy 0) per data row
  CivilDateTime eob;    // from row 1
};

// Reads the cells of the first worksheet (rows 1 to 52, columns 1 to 5) with FreeXL. Refuses a file that is not
// an Excel 97-2003 workbook and one protected by a password.
struct SheetRead {
  bool ok = false;
  std::string message;
  SheetCells cells;
};
SheetRead readFirstSheet(const std::filesystem::path& path);

// The decay data of the sheet: row 1 holds the EOB date (column 4) and time of day (column 5); from row 2 on, each
// row holds a rate (column 1), its error (2), the live time in seconds (3), the date (4) and the time of day (5)
// of the start of the count, up to the first row whose column 5 is blank. Every needed cell must be good: a cell
// that is empty (which is how formulas read: their results are not stored for readers), not a number, or not a
// date or time of day refuses the whole workbook with a message naming its row and column. A row whose column 5
// is blank while its columns 1 to 4 hold values is refused too, since that time may be a formula. More than 50
// data rows: "Data# > 50". `name` names the file in messages and data files.
WorkbookReading interpretWorkbook(const SheetCells& cells, const std::string& name);

// readFirstSheet, then interpretWorkbook.
WorkbookReading readWorkbook(const std::filesystem::path& path);

// A date text of a cell: "2024-01-15", "2024/01/15", "2024.01.15" (optionally followed by a time, which is not
// used), "15-Jan-2024", "15 Jan 2024", "Jan 15, 2024", "January 15, 2024". Empty when it is none of them or no
// day of the calendar.
std::optional<CivilDateTime> dateFromText(std::string_view text);

}  // namespace orvane::decay
