/*
 * Computes the summary figures of a Sample, and percentages, and returns NaN wherever a figure
 * lacks enough values or the denominator is zero. The median and the robust spread share one
 * helper that partly sorts a copy of the values.
 */
#include "tools/fitcheck/statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane::fitcheck {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Takes the vector by value, so nth_element reorders a copy and the sample keeps its order.
double medianOf(std::vector<double> v) {
  if (v.empty()) return kNaN;
  const size_t mid = v.size() / 2;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid), v.end());
  const double upper = v[mid];
  if (v.size() % 2 == 1) return upper;
  // After nth_element every element before mid is no larger than v[mid], so the largest of them is
  // the lower middle value. For example, {4,1,3,2} gives upper 3 and lower 2, so the median is
  // 2.5.
  const double lower = *std::max_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid));
  return (lower + upper) / 2.0;
}

}  // namespace

double Sample::mean() const {
  if (values_.empty()) return kNaN;
  double sum = 0.0;
  for (double v : values_) sum += v;
  return sum / static_cast<double>(values_.size());
}

double Sample::standardDeviation() const {
  // With n − 1 in the denominator, a single value would divide by zero.
  if (values_.size() < 2) return kNaN;
  const double m = mean();
  double sum = 0.0;
  for (double v : values_) sum += (v - m) * (v - m);
  return std::sqrt(sum / static_cast<double>(values_.size() - 1));
}

double Sample::median() const {
  return medianOf(values_);
}

double Sample::robustStandardDeviation() const {
  if (values_.size() < 2) return kNaN;
  const double m = median();
  std::vector<double> deviations;
  deviations.reserve(values_.size());
  for (double v : values_) deviations.push_back(std::fabs(v - m));
  return 1.4826 * medianOf(std::move(deviations));
}

double percent(long part, long whole) {
  if (whole == 0) return kNaN;
  return 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

}  // namespace orvane::fitcheck
