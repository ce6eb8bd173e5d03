#pragma once
// The quicksort and selection shared by the engine's sorts of integers and
// index arrays (private to the matrix engine). Median-of-three pivots,
// explicit stacks, insertion sort of short ranges; `less` is the strict
// order of two entries. Scans are bounded by the range as well as by their
// sentinels, so values that compare false both ways (NaN) end in no fixed
// place but never send a scan outside its range.

#include <cstdint>
#include <utility>

namespace tamrix::sortkernels {

// Ranges of at most this many entries are insertion-sorted.
inline constexpr int32_t kInsertionRange = 16;

// Brings the median of three candidates to a[lo], with a[lo + 1] <= a[lo]
// <= a[hi] as sentinels of the partition; hi - lo >= 2.
template <class T, class Less>
inline void orderMedianOfThree(T* a, int32_t lo, int32_t hi, Less& less) {
  std::swap(a[lo], a[lo + 2]);
  std::swap(a[lo + 1], a[lo + (hi - lo) / 2]);
  if (less(a[hi], a[lo + 1])) std::swap(a[lo + 1], a[hi]);
  if (less(a[hi], a[lo])) std::swap(a[lo], a[hi]);
  if (less(a[lo], a[lo + 1])) std::swap(a[lo + 1], a[lo]);
}

// Partitions a[lo..hi] around the pivot a[lo] and puts the pivot in its final
// place, which it returns; upStop receives where the upward scan stopped.
// Entries before the pivot are not larger, entries from upStop on not
// smaller, and any between equal the pivot.
template <class T, class Less>
inline int32_t partitionAroundFirst(T* a, int32_t lo, int32_t hi, int32_t& upStop, Less& less) {
  const T v = a[lo];
  int32_t i = lo + 1;
  int32_t j = hi;
  for (;;) {
    do ++i;
    while (i < hi && less(a[i], v));
    do --j;
    while (j > lo && less(v, a[j]));
    if (j < i) break;
    std::swap(a[i], a[j]);
  }
  std::swap(a[lo], a[j]);
  upStop = i;
  return j;
}

// Stable within the range: an entry moves left past larger entries only.
template <class T, class Less>
inline void insertionSort(T* a, int32_t lo, int32_t hi, Less& less) {
  for (int32_t p = lo + 1; p <= hi; ++p) {
    const T x = a[p];
    int32_t q = p;
    while (q > lo && less(x, a[q - 1])) {
      a[q] = a[q - 1];
      --q;
    }
    a[q] = x;
  }
}

// Sorts a[0..n) ascending. The larger side waits on the stack and the
// smaller goes on, so 32 pairs hold any 32-bit count.
template <class T, class Less>
void quicksort(T* a, int32_t n, Less less) {
  if (n < 2) return;
  int32_t stack[64];
  int32_t top = 0;
  int32_t lo = 0;
  int32_t hi = n - 1;
  for (;;) {
    if (hi - lo < kInsertionRange) {
      insertionSort(a, lo, hi, less);
      if (top == 0) return;
      hi = stack[--top];
      lo = stack[--top];
      continue;
    }
    orderMedianOfThree(a, lo, hi, less);
    int32_t i = 0;
    const int32_t j = partitionAroundFirst(a, lo, hi, i, less);
    if (hi - i + 1 >= j - lo) {
      stack[top++] = i;
      stack[top++] = hi;
      hi = j - 1;
    } else {
      stack[top++] = lo;
      stack[top++] = j - 1;
      lo = i;
    }
  }
}

// Reorders a[0..n) so that a[k] holds the entry a full sort would put there:
// nothing before it is larger, nothing after it smaller, and a[k - 1] holds
// the largest entry before it. Partitions narrow the range while it holds
// more than six entries; a selection pass (first smallest wins a tie) then
// sorts the rest of it up to k.
template <class T, class Less>
void selectNth(T* a, int32_t n, int32_t k, Less less) {
  if (k < 0 || k >= n) return;
  int32_t lo = 0;
  int32_t hi = n - 1;
  while (hi - lo > 5) {
    orderMedianOfThree(a, lo, hi, less);
    int32_t i = 0;
    const int32_t j = partitionAroundFirst(a, lo, hi, i, less);
    if (j < k) {
      lo = i;
    } else {
      hi = j - 1;
    }
  }
  for (int32_t q = lo; q <= k; ++q) {
    int32_t m = q;
    for (int32_t r = q + 1; r <= hi; ++r) {
      if (less(a[r], a[m])) m = r;
    }
    std::swap(a[q], a[m]);
  }
}

// Reverses a[0..n).
template <class T>
inline void reverseEntries(T* a, int32_t n) {
  for (int32_t i = 0, j = n - 1; i < j; ++i, --j) std::swap(a[i], a[j]);
}

}  // namespace tamrix::sortkernels
