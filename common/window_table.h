#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// Remembered placement of one window in twips (1/1440 inch): the settings files' "[form pos]" rows.
struct WindowSlot {
  std::int32_t top = 0;
  std::int32_t left = 0;
  std::int32_t height = 0;
  std::int32_t width = 0;

  bool operator==(const WindowSlot&) const = default;
};

// The window-position table of a program: 17 rows (0 to 16), one per window number. Each program says which rows
// its windows use; the others are carried unchanged.
class WindowTable {
 public:
  static constexpr int kRows = 17;

  // The order in which a program's file keeps the four numbers of a row.
  enum class Order {
    TopLeftHeightWidth,  // the viewer, the front end, the decay program
    LeftTopWidthHeight,  // the efficiency program
  };

  WindowSlot& operator[](int row) { return rows_.at(static_cast<std::size_t>(row)); }
  const WindowSlot& operator[](int row) const { return rows_.at(static_cast<std::size_t>(row)); }

  // A window is placed from its row when the row's height exceeds 1000 twips (or, for windows whose rule is
  // "not zero", when it is not zero).
  bool usable(int row, bool anyNonZeroHeight = false) const;

  // The 17 value lines "a,b,c,d" (comma-separated integers without blanks).
  std::vector<std::string> toLines(Order order) const;
  // Reads four whole numbers from each of `lines` (separated by commas and/or blanks) into rows 0, 1, ...; a
  // row that cannot be read stops the reading and is reported by the returned row number; rows read before it
  // keep their new values, the others their old ones. Empty result: all lines read.
  std::optional<int> readLines(const std::vector<std::string>& lines, Order order);
  // Sets a row from four numbers in the file's order.
  void setRow(int row, const std::array<double, 4>& values, Order order);
  std::array<std::int32_t, 4> rowValues(int row, Order order) const;

  bool operator==(const WindowTable&) const = default;

 private:
  std::array<WindowSlot, kRows> rows_{};
};

}  // namespace orvane
