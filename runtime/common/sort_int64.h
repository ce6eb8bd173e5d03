#pragma once
// Sorting of integers in place, as the record-id and position lists use it:
// one algorithm for 32- and 64-bit values.

#include <cstdint>
#include <utility>

namespace tamrix {

// Ascending, in place: an iterative quicksort with an explicit stack, median
// of three pivots and insertion sort for ranges under 8 elements. The larger
// part of each partition waits on the stack while the smaller goes on, so
// the stack holds at most log2(n) ranges: 32 suffice for any count.
template <class T>
void sort_ascending(T* values, int32_t n) {
  constexpr int32_t kInsertionLimit = 8;
  if (n < 2) return;
  struct Range {
    int32_t first;
    int32_t last;
  };
  Range stack[32];
  int32_t depth = 0;
  Range current{0, n - 1};
  for (;;) {
    while (current.last - current.first + 1 >= kInsertionLimit) {
      // First, middle and last ordered so that the middle holds their
      // median; the first and last then bound both scans of the partition.
      const int32_t middle = current.first + (current.last - current.first) / 2;
      if (values[middle] < values[current.first]) std::swap(values[middle], values[current.first]);
      if (values[current.last] < values[current.first])
        std::swap(values[current.last], values[current.first]);
      if (values[current.last] < values[middle]) std::swap(values[current.last], values[middle]);
      const T pivot = values[middle];
      int32_t i = current.first;
      int32_t j = current.last;
      for (;;) {
        while (values[i] < pivot) ++i;
        while (pivot < values[j]) --j;
        if (i >= j) break;
        std::swap(values[i], values[j]);
        ++i;
        --j;
      }
      // [first, j] and [j + 1, last]: the larger waits, the smaller goes on.
      Range left{current.first, j};
      Range right{j + 1, current.last};
      if (left.last - left.first > right.last - right.first) std::swap(left, right);
      stack[depth++] = right;
      current = left;
    }
    for (int32_t i = current.first + 1; i <= current.last; ++i) {
      const T v = values[i];
      int32_t j = i - 1;
      while (j >= current.first && values[j] > v) {
        values[j + 1] = values[j];
        --j;
      }
      values[j + 1] = v;
    }
    if (depth == 0) return;
    current = stack[--depth];
  }
}

// sort_ascending of 64-bit values.
void sort_int64(int64_t* values, int32_t n);

}  // namespace tamrix
