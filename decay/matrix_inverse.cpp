/*
 * Inverts a matrix in place by Gauss-Jordan elimination, for the fit's normal matrix.
 */
#include "decay/matrix_inverse.h"

#include <cmath>
#include <utility>

namespace orvane::decay {

bool invertGaussJordan(SquareMatrix& a) {
  const int n = a.order();
  // Indexed by column. Because each pivot is swapped onto the diagonal, one mark stands for both
  // its row and its column.
  std::vector<int> used(static_cast<std::size_t>(n), 0);
  std::vector<int> rowOf(static_cast<std::size_t>(n), 0);
  std::vector<int> columnOf(static_cast<std::size_t>(n), 0);
  for (int step = 0; step < n; ++step) {
    double largest = 0.0;
    int pivotRow = -1;
    int pivotColumn = -1;
    for (int r = 0; r < n; ++r) {
      if (used[static_cast<std::size_t>(r)]) continue;
      for (int c = 0; c < n; ++c) {
        if (used[static_cast<std::size_t>(c)]) continue;
        if (std::fabs(a(r, c)) > largest) {
          largest = std::fabs(a(r, c));
          pivotRow = r;
          pivotColumn = c;
        }
      }
    }
    if (pivotColumn < 0) return false;  // nothing above 0 left (or only values that are not numbers)
    used[static_cast<std::size_t>(pivotColumn)] = 1;
    if (pivotRow != pivotColumn) {
      for (int c = 0; c < n; ++c) std::swap(a(pivotRow, c), a(pivotColumn, c));
    }
    rowOf[static_cast<std::size_t>(step)] = pivotRow;
    columnOf[static_cast<std::size_t>(step)] = pivotColumn;
    const double pivot = a(pivotColumn, pivotColumn);
    if (!(pivot > 0.0)) return false;
    const double inverse = 1.0 / pivot;
    // Setting the diagonal to 1 before scaling leaves 1/pivot there, so the inverse builds up in
    // the same storage. A 1x1 matrix [4] becomes [0.25].
    a(pivotColumn, pivotColumn) = 1.0;
    for (int c = 0; c < n; ++c) a(pivotColumn, c) *= inverse;
    for (int r = 0; r < n; ++r) {
      if (r == pivotColumn) continue;
      const double factor = a(r, pivotColumn);
      // Zeroing before the subtraction leaves -factor/pivot in the pivot column, its entry in the
      // inverse.
      a(r, pivotColumn) = 0.0;
      for (int c = 0; c < n; ++c) a(r, c) -= a(pivotColumn, c) * factor;
    }
  }
  for (int step = n - 1; step >= 0; --step) {
    const int r = rowOf[static_cast<std::size_t>(step)];
    const int c = columnOf[static_cast<std::size_t>(step)];
    if (r != c) {
      // Swapping columns in reverse order undoes the effect of the row swaps on the inverse.
      for (int k = 0; k < n; ++k) std::swap(a(k, r), a(k, c));
    }
  }
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      if (!std::isfinite(a(r, c))) return false;
    }
  }
  return true;
}

}  // namespace orvane::decay
