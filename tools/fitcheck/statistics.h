#pragma once

#include <vector>

namespace orvane::fitcheck {

// A sample of values (pulls, position offsets) and its summary figures. NaN where a figure needs more values than
// the sample holds.
class Sample {
 public:
  void add(double value) { values_.push_back(value); }
  void addAll(const Sample& other) { values_.insert(values_.end(), other.values_.begin(), other.values_.end()); }
  int count() const { return static_cast<int>(values_.size()); }
  const std::vector<double>& values() const { return values_; }

  double mean() const;
  // Standard deviation with n − 1 in the denominator.
  double standardDeviation() const;
  double median() const;
  // 1.4826 times the median absolute deviation: the standard deviation of a normal sample, but blind to a few
  // wild values.
  double robustStandardDeviation() const;

 private:
  std::vector<double> values_;
};

// Share of `part` in `whole` in percent; NaN when `whole` is 0.
double percent(long part, long whole);

}  // namespace orvane::fitcheck
