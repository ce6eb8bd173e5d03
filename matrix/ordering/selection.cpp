// Order statistics: the k-th smallest of an array, and the weighted
// selection that quantiles with weights use.

#include <utility>

#include "matrix/ordering/ranking.h"
#include "matrix/ordering/sort_kernels.h"

namespace tamrix {

void selectKthSmallest(int32_t n, double* values, int32_t k) {
  sortkernels::selectNth(values, n, k, [](double a, double b) { return a < b; });
}

int32_t weightedSelectIndex(int32_t n, int32_t* idx, const double* values, const double* weights,
                            double target, double* cumulativeBefore) {
  const auto less = [values](int32_t i, int32_t j) { return values[i] < values[j]; };
  const auto weightOf = [&](int32_t from, int32_t to) {
    double w = 0.0;
    for (int32_t p = from; p <= to; ++p) w += weights[idx[p]];
    return w;
  };
  double passed = 0.0;  // the weight of the entries before lo
  int32_t lo = 0;
  int32_t hi = n - 1;
  while (hi - lo > 5) {
    sortkernels::orderMedianOfThree(idx, lo, hi, less);
    int32_t i = 0;
    const int32_t p = sortkernels::partitionAroundFirst(idx, lo, hi, i, less);
    double cumulative = passed + weightOf(lo, p - 1);
    if (target <= cumulative) {
      hi = p - 1;
      continue;
    }
    // The pivot and the entries equal to it (p .. i - 1), one by one: the
    // target may fall on any of them.
    for (int32_t q = p; q < i; ++q) {
      const double w = weights[idx[q]];
      if (target <= cumulative + w) {
        if (cumulativeBefore != nullptr) *cumulativeBefore = cumulative;
        // Callers interpolate with the next smaller value: bring it next to
        // the pivot (an equal entry precedes any later position).
        if (q == p && p > lo) {
          int32_t largest = lo;
          for (int32_t r = lo + 1; r < p; ++r) {
            if (less(idx[largest], idx[r])) largest = r;
          }
          std::swap(idx[largest], idx[p - 1]);
        }
        return q;
      }
      cumulative += w;
    }
    passed = cumulative;
    lo = i;
  }
  for (int32_t q = lo; q <= hi; ++q) {
    int32_t m = q;
    for (int32_t r = q + 1; r <= hi; ++r) {
      if (less(idx[r], idx[m])) m = r;
    }
    std::swap(idx[q], idx[m]);
    const double w = weights[idx[q]];
    if (target <= passed + w) {
      if (cumulativeBefore != nullptr) *cumulativeBefore = passed;
      return q;
    }
    passed += w;
  }
  // Beyond the total weight: every entry lies below the target.
  if (cumulativeBefore != nullptr) *cumulativeBefore = passed + weightOf(hi + 1, n - 1);
  return n;
}

}  // namespace tamrix
