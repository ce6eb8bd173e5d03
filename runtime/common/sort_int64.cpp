#include "runtime/common/sort_int64.h"

#include <utility>

namespace tamrix {
namespace {

constexpr int32_t kInsertionLimit = 8;

void insertionSort(int64_t* values, int32_t first, int32_t last) {
  for (int32_t i = first + 1; i <= last; ++i) {
    const int64_t v = values[i];
    int32_t j = i - 1;
    while (j >= first && values[j] > v) {
      values[j + 1] = values[j];
      --j;
    }
    values[j + 1] = v;
  }
}

// Orders first, middle and last so that the middle holds their median, and
// returns it. The first and last then bound both scans of the partition.
int64_t medianOfThree(int64_t* values, int32_t first, int32_t last) {
  const int32_t middle = first + (last - first) / 2;
  if (values[middle] < values[first]) std::swap(values[middle], values[first]);
  if (values[last] < values[first]) std::swap(values[last], values[first]);
  if (values[last] < values[middle]) std::swap(values[last], values[middle]);
  return values[middle];
}

}  // namespace

void sort_int64(int64_t* values, int32_t n) {
  if (n < 2) return;
  struct Range {
    int32_t first;
    int32_t last;
  };
  Range stack[64];
  int32_t depth = 0;
  Range current{0, n - 1};
  for (;;) {
    while (current.last - current.first + 1 >= kInsertionLimit) {
      const int64_t pivot = medianOfThree(values, current.first, current.last);
      int32_t i = current.first;
      int32_t j = current.last;
      // Hoare partition: values[first] <= pivot <= values[last] stop both scans.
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
    insertionSort(values, current.first, current.last);
    if (depth == 0) return;
    current = stack[--depth];
  }
}

}  // namespace tamrix
