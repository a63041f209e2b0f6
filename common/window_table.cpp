/*
 * Keeps a program's 17 window rows and converts them to and from text lines of four numbers, in
 * either of two field orders. readLines splits each line with splitFreeFields, reads the numbers
 * with numberField and hands them to setRow, which maps the file order onto the slot's top, left,
 * height and width. toLines goes the other way through rowValues.
 */
#include "common/window_table.h"

#include <cmath>
#include <limits>

#include "common/number_parse.h"
#include "common/settings_file.h"

namespace orvane {

bool WindowTable::usable(int row, bool anyNonZeroHeight) const {
  // Out-of-range rows answer false here, unlike operator[], whose at() throws.
  if (row < 0 || row >= kRows) return false;
  const auto& r = rows_[static_cast<std::size_t>(row)];
  // Negative heights count under the not-zero rule but never under the 1000-twip rule.
  return anyNonZeroHeight ? r.height != 0 : r.height > 1000;
}

std::array<std::int32_t, 4> WindowTable::rowValues(int row, Order order) const {
  const auto& r = (*this)[row];
  if (order == Order::LeftTopWidthHeight) return {r.left, r.top, r.width, r.height};
  return {r.top, r.left, r.height, r.width};
}

void WindowTable::setRow(int row, const std::array<double, 4>& v, Order order) {
  // Non-finite input becomes 0, and anything else is clamped into the int32 range before rounding,
  // so the cast cannot overflow.
  auto clamp = [](double x) {
    if (!std::isfinite(x)) return std::int32_t{0};
    const double lo = std::numeric_limits<std::int32_t>::min();
    const double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::nearbyint(x < lo ? lo : (x > hi ? hi : x)));
  };
  auto& r = (*this)[row];
  if (order == Order::LeftTopWidthHeight) {
    // The file order is left, top, width, height, so "100,200,3000,4000" gives top 200, left 100,
    // height 4000 and width 3000.
    r = {clamp(v[1]), clamp(v[0]), clamp(v[3]), clamp(v[2])};
  } else {
    r = {clamp(v[0]), clamp(v[1]), clamp(v[2]), clamp(v[3])};
  }
}

std::vector<std::string> WindowTable::toLines(Order order) const {
  std::vector<std::string> lines;
  for (int i = 0; i < kRows; ++i) {
    const auto v = rowValues(i, order);
    lines.push_back(std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]) + "," +
                    std::to_string(v[3]));
  }
  return lines;
}

std::optional<int> WindowTable::readLines(const std::vector<std::string>& lines, Order order) {
  for (int i = 0; i < kRows; ++i) {
    // With fewer than 17 lines, the first missing row is reported; lines past the 17th are
    // ignored.
    if (static_cast<std::size_t>(i) >= lines.size()) return i;
    const auto fields = splitFreeFields(lines[static_cast<std::size_t>(i)]);
    std::array<double, 4> v{};
    int got = 0;
    for (const auto& f : fields) {
      // Empty fields from doubled separators are skipped, and a fifth value fails the row.
      if (f.text.empty()) continue;
      if (got == 4) return i;
      const auto n = numberField(f.text);
      if (!n || !std::isfinite(*n) || std::fabs(*n) > 2147483647.0) return i;
      v[static_cast<std::size_t>(got++)] = *n;
    }
    if (got != 4) return i;
    setRow(i, v, order);
  }
  return std::nullopt;
}

}  // namespace orvane
