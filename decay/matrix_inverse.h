#pragma once

#include <vector>

namespace orvane::decay {

// A square matrix stored by rows.
class SquareMatrix {
 public:
  explicit SquareMatrix(int order = 0) : order_(order), values_(static_cast<std::size_t>(order * order), 0.0) {}
  int order() const { return order_; }
  double& operator()(int row, int column) { return values_[static_cast<std::size_t>(row * order_ + column)]; }
  double operator()(int row, int column) const { return values_[static_cast<std::size_t>(row * order_ + column)]; }

 private:
  int order_;
  std::vector<double> values_;
};

// Inverts in place by Gauss-Jordan elimination with full pivoting. The pivot of each step is the element of
// largest magnitude among the rows and columns not yet used (rows, then columns, in increasing order; a later
// element replaces the candidate only when strictly larger); it is brought onto the diagonal by a row swap, and
// at the end the columns are swapped back in reverse order. A normal matrix has positive pivots only, so a pivot
// that is not above 0 (zero, negative or not a number) fails, as does a result that is not finite.
bool invertGaussJordan(SquareMatrix& matrix);

}  // namespace orvane::decay
