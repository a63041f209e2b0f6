#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>

namespace orvane::decay::testing {

// A small writer of Excel 97 (BIFF8) workbooks with one worksheet, for test fixtures: numbers, texts, numbers shown
// as dates, times or date-times, formulas with a stored result, and blank (formatted but empty) cells. The file is
// an OLE compound document holding one "Workbook" stream, as spreadsheet programs write it. Rows and columns count
// from 1, as a person names cells ("row 2, column 5").
class WorkbookWriter {
 public:
  void number(int row, int column, double value);
  void text(int row, int column, const std::string& value);
  // Serial day numbers (days since 1899-12-30, fractions for the time of day) with a date, a time or a date-time
  // format, which readers report as date, time and date-time cells.
  void date(int row, int column, double serial);
  void time(int row, int column, double fractionOfDay);
  void dateTime(int row, int column, double serial);
  // A formula (the sum of two constants) whose stored result is `result`.
  void formula(int row, int column, double result);
  // A cell that has a format but no value.
  void blank(int row, int column);
  // Marks the workbook as protected by a password (an encryption header without a real cipher).
  void protectWithPassword() { password_ = true; }

  std::string bytes() const;
  // Writes the file; false when it cannot be written.
  bool save(const std::filesystem::path& path) const;

 private:
  enum class Kind { Number, Text, Date, Time, DateTime, Formula, Blank };
  struct Cell {
    Kind kind = Kind::Number;
    double number = 0.0;
    std::string text;
  };
  std::string workbookStream() const;

  std::map<std::pair<int, int>, Cell> cells_;
  bool password_ = false;
};

// Days since 1899-12-30 of a calendar date, the serial numbers of 1900-based workbooks.
double serialDay(int year, int month, int day);

}  // namespace orvane::decay::testing
