#pragma once
// The quicksort and selection shared by the engine's sorts of integers and
// index arrays and by the side libraries' sorts of record ids and positions. Median-of-three pivots,
// explicit stacks, insertion sort of short ranges; `less` is the strict
// order of two entries. Scans are bounded by the range as well as by their
// sentinels, so values that compare false both ways (NaN) end in no fixed
// place but never send a scan outside its range.

#include <algorithm>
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

// Entries a blocked partition classifies at a time from either end.
inline constexpr int32_t kPartitionBlock = 64;
// Ranges shorter than this are partitioned by the plain scans.
inline constexpr int32_t kBlockedPartitionMinimum = 4 * kPartitionBlock;

// The same partition as partitionAroundFirst, entry for entry, for a cheap
// `less`. The two scans there stop at the entries they swap: the upward scan
// at each entry not less than the pivot, the downward one at each entry the
// pivot is not less than; the k-th stop of one is swapped with the k-th
// stop of the other until the scans cross, and a swap changes only entries
// both scans have passed. So the stops can be found ahead, a block of
// entries from each end at a time, by comparisons whose outcomes are
// counted rather than branched on: a mispredicted branch for nearly every
// other entry of random keys is what the plain scans cost. While the
// unexamined middle holds two blocks, the stops found are paired and
// swapped in order; the plain scans then go on from the last stops (past
// the entries already found not to stop them) and cross as before.
template <class T, class Less>
inline int32_t partitionAroundFirstInBlocks(T* a, int32_t lo, int32_t hi, int32_t& upStop, Less& less) {
  const T v = a[lo];
  // Entries from left up to right are unexamined; the plain scans start
  // at lo + 2 and hi - 1 (one past the sentinels a[lo + 1] and a[hi]).
  int32_t left = lo + 2;
  int32_t right = hi - 1;
  uint8_t upStops[kPartitionBlock];
  uint8_t downStops[kPartitionBlock];
  int32_t upCount = 0;
  int32_t downCount = 0;
  int32_t upFirst = 0;
  int32_t downFirst = 0;
  while (right - left + 1 >= 2 * kPartitionBlock) {
    if (upCount == 0) {
      upFirst = 0;
      for (int32_t k = 0; k < kPartitionBlock; ++k) {
        upStops[upCount] = static_cast<uint8_t>(k);
        upCount += less(a[left + k], v) ? 0 : 1;
      }
    }
    if (downCount == 0) {
      downFirst = 0;
      for (int32_t k = 0; k < kPartitionBlock; ++k) {
        downStops[downCount] = static_cast<uint8_t>(k);
        downCount += less(v, a[right - k]) ? 0 : 1;
      }
    }
    const int32_t pairs = std::min(upCount, downCount);
    for (int32_t k = 0; k < pairs; ++k) {
      std::swap(a[left + upStops[upFirst + k]], a[right - downStops[downFirst + k]]);
    }
    upCount -= pairs;
    downCount -= pairs;
    upFirst += pairs;
    downFirst += pairs;
    if (upCount == 0) left += kPartitionBlock;
    if (downCount == 0) right -= kPartitionBlock;
  }
  // The scans resume just before the next stop still unpaired, or at the
  // first unexamined entry.
  int32_t i = upCount > 0 ? left + upStops[upFirst] - 1 : left - 1;
  int32_t j = downCount > 0 ? right - downStops[downFirst] + 1 : right + 1;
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
// smaller goes on, so 32 pairs hold any 32-bit count. With kInBlocks, long
// ranges are partitioned in blocks: the same order, faster where comparing
// costs little beside a mispredicted branch.
template <bool kInBlocks, class T, class Less>
void quicksortWith(T* a, int32_t n, Less less) {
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
    const int32_t j = kInBlocks && hi - lo >= kBlockedPartitionMinimum
                          ? partitionAroundFirstInBlocks(a, lo, hi, i, less)
                          : partitionAroundFirst(a, lo, hi, i, less);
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

// Sorts by comparisons that are costly in themselves (texts).
template <class T, class Less>
void quicksort(T* a, int32_t n, Less less) {
  quicksortWith<false>(a, n, less);
}

// Sorts by cheap comparisons (numbers): the same order as quicksort.
template <class T, class Less>
void quicksortInBlocks(T* a, int32_t n, Less less) {
  quicksortWith<true>(a, n, less);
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
