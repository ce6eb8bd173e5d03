// Sorts that keep missing keys out of the comparison, and the refinement of
// sorted groups by one more key.

#include <cassert>
#include <cmath>
#include <cstddef>
#include <utility>

#include "matrix/views/index_lists.h"
#include "matrix/ordering/index_sorts.h"
#include "matrix/ordering/ranking.h"
#include "matrix/views/byte_vector.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/object_strn_vector.h"
#include "matrix/views/object_views.h"

namespace tamrix {
namespace {

bool missingFirst(int32_t flags) { return (flags & kSortMissingFirst) != 0; }

// Partitions with `partition` (n, idx, toFront) → missing count, then sorts
// the present block with `sortPresent` (count, first entry).
template <class Partition, class SortPresent>
int32_t sortSkipping(int32_t n, int32_t* idx, int32_t flags, Partition partition, SortPresent sortPresent) {
  if (n <= 0) return 0;
  // The flag for missing-first alone picks the end that takes the missing entries; the direction
  // flag reaches only the sort of the present block, so descending order does not move them. With
  // n = 5 and m = 2 the three present entries start at idx + 2 when missing come first, else at
  // idx.
  const int32_t m = partition(n, idx, missingFirst(flags));
  sortPresent(n - m, missingFirst(flags) ? idx + m : idx);
  return m;
}

int32_t sortDoublesSkippingNaN(int32_t n, int32_t* idx, const double* values, int32_t stride, int32_t flags) {
  // Index times stride is formed in the pointer-difference type, since the product of two int32_t
  // values could overflow.
  const ptrdiff_t s = stride;
  return sortSkipping(
      n, idx, flags,
      [&](int32_t count, int32_t* list, bool toFront) {
        if (s == 1) return partitionIndicesByNA(count, list, values, toFront);
        // A strided key is partitioned by the same swaps over its own positions.
        int32_t moved = 0;
        // Before each step list[0..moved) holds the NaN entries found so far and list[moved..j)
        // present ones. Keys 5, NaN, 3, NaN become NaN, NaN, 3, 5 with 2 returned; the swaps may
        // reorder present entries, which the sort that follows settles.
        if (toFront) {
          for (int32_t j = 0; j < count; ++j) {
            if (std::isnan(values[list[j] * s])) std::swap(list[j], list[moved++]);
          }
          return moved;
        }
        // The mirror image, walked from the end: entries after b are NaN and those from j + 1 to b
        // are present, so an entry swapped down to j needs no second test.
        int32_t b = count - 1;
        for (int32_t j = count - 1; j >= 0; --j) {
          if (std::isnan(values[list[j] * s])) std::swap(list[j], list[b--]);
        }
        return count - 1 - b;
      },
      [&](int32_t count, int32_t* list) {
        sortIndicesByDoubles(count, list, values, stride, flags & kSortDescending);
      });
}

// The refinement of each group by a key: `sortGroup` (count, first entry)
// sorts a group skipping its missing keys and returns their number;
// `differ` (i, j) compares the keys of two present entries.
template <class SortGroup, class Differ>
int32_t refineRuns(int32_t n, int32_t* idx, uint8_t* bounds, int32_t flags, int32_t* missingCount,
                   SortGroup sortGroup, Differ differ) {
  // Worked example, one run with sorted keys 1, 1, 2, NaN, NaN and missing last: m = 2 puts a
  // break at position 2, the unequal pair 1, 2 puts one at position 1, and the closing byte goes
  // from 1 to 2. The bytes end as 0, 1, 1, 0, 2 and three groups are returned.
  int32_t groups = 0;
  int32_t missingTotal = 0;
  if (n > 0 && (flags & kSortRefine) == 0) {
    // Without the refine flag the previous contents of bounds are ignored and the whole list
    // starts as a single run.
    for (int32_t p = 0; p < n - 1; ++p) bounds[p] = 0;
    bounds[n - 1] = 1;
  }
  int32_t first = 0;
  for (int32_t last = 0; last < n; ++last) {
    // A nonzero byte closes a run, and the final position closes one even if its byte is 0, so
    // trailing entries are still sorted and counted.
    if (bounds[last] == 0 && last < n - 1) continue;
    const int32_t count = last - first + 1;
    const int32_t m = sortGroup(count, idx + first);
    missingTotal += m;
    for (int32_t p = first; p < last; ++p) bounds[p] = 0;
    int32_t presentFirst = first;
    int32_t presentLast = last;
    if (missingFirst(flags)) {
      presentFirst += m;
    } else {
      presentLast -= m;
    }
    // A run with no missing keys, or with nothing else, gets no inner break; the closing step
    // below counts it once.
    if (m > 0 && m < count) {
      // The missing block is a group of its own.
      bounds[missingFirst(flags) ? first + m - 1 : presentLast] = 1;
      ++groups;
    }
    // Comparing neighbours is enough because the sort has brought equal keys together. Missing
    // entries stay outside this range, so differ never sees them; when the whole run is missing
    // the range is empty.
    for (int32_t p = presentFirst; p < presentLast; ++p) {
      if (differ(idx[p], idx[p + 1])) {
        bounds[p] = 1;
        ++groups;
      }
    }
    // Higher bytes mark breaks in earlier keys; they stay nonzero.
    if (bounds[last] < 255) ++bounds[last];
    // The increment stops at 255 because one more would wrap the byte to 0, and the next
    // refinement would join this run to the one after it.
    ++groups;
    first = last + 1;
  }
  if (missingCount != nullptr) *missingCount = missingTotal;
  return groups;
}

}  // namespace

void DblVector::sortIndices(IntVector& idx, int32_t flags) const {
  // The sort receives only the data pointer of idx, so its stride would be lost; with at most one
  // entry the stride does not matter. NaN keys are not set aside here, unlike in the functions
  // below.
  assert((idx.stride == 1 || idx.length <= 1) && "index sorts work on contiguous lists");
  sortIndicesByDoubles(idx.length, idx.data, data, stride, flags);
}

int32_t sortIndicesSkippingNA(int32_t n, int32_t* idx, const double* values, int32_t flags) {
  return sortDoublesSkippingNaN(n, idx, values, 1, flags);
}

int32_t sortIndicesSkippingNAStably(int32_t n, int32_t* idx, const double* values, int32_t flags) {
  return sortSkipping(
      n, idx, flags,
      [&](int32_t count, int32_t* list, bool toFront) { return partitionIndicesByNA(count, list, values, toFront); },
      [&](int32_t count, int32_t* list) {
        // Ties follow the order in which the partition leaves the present block, reversed when
        // descending.
        sortIndicesByDoublesStably(count, list, values, flags & kSortDescending);
      });
}

int32_t sortIndicesSkippingNAStrided(int32_t n, int32_t* idx, const ObjectDblVector& keys, int32_t flags) {
  return sortSkipping(
      n, idx, flags,
      [&](int32_t count, int32_t* list, bool toFront) {
        return partitionMissingValues(count, list, keys, toFront);
      },
      [&](int32_t count, int32_t* list) {
        sortIndicesByStridedValue(count, list, keys, flags & kSortDescending);
      });
}

int32_t sortIndicesByTextSkippingEmpty(int32_t n, int32_t* idx, const StrnVector& keys, int32_t flags) {
  return sortSkipping(
      n, idx, flags,
      [&](int32_t count, int32_t* list, bool toFront) {
        return partitionEmptyTextIndices(count, list, keys, toFront);
      },
      [&](int32_t count, int32_t* list) { sortIndicesByText(count, list, keys, flags & kSortDescending); });
}

int32_t sortIndicesByTextSkippingEmptyInContext(int32_t n, int32_t* idx, const ObjectStrnVector& keys,
                                                int32_t flags) {
  return sortSkipping(
      n, idx, flags,
      [&](int32_t count, int32_t* list, bool toFront) {
        return partitionMissingTexts(count, list, keys, toFront);
      },
      [&](int32_t count, int32_t* list) { sortIndicesByText(count, list, keys, flags & kSortDescending); });
}

int32_t refineIndexRunsByKey(IntVector& idx, ByteVector& bounds, const ObjectDblVector& key, int32_t flags,
                             int32_t* missingCount) {
  assert((idx.stride == 1 || idx.length <= 1) && (bounds.stride == 1 || bounds.length <= 1) &&
         "refinement works on contiguous lists");
  const double* values = key.data;
  const ptrdiff_t s = key.stride;
  // Exact inequality: 0.0 and -0.0 share a group, while a NaN would differ even from itself, which
  // is why missing keys must be kept out of this test.
  const auto differ = [values, s](int32_t i, int32_t j) { return values[i * s] != values[j * s]; };
  // With an observation offset, the key object itself decides which entries are missing; without
  // one, a NaN test on the raw values does.
  if (key.observationOffset != 0) {
    return refineRuns(
        idx.length, idx.data, bounds.data, flags, missingCount,
        [&](int32_t count, int32_t* list) { return sortIndicesSkippingNAStrided(count, list, key, flags); },
        differ);
  }
  return refineRuns(
      idx.length, idx.data, bounds.data, flags, missingCount,
      [&](int32_t count, int32_t* list) {
        return sortDoublesSkippingNaN(count, list, values, key.stride, flags);
      },
      differ);
}

int32_t refineIndexRunsByText(int32_t n, int32_t* idx, uint8_t* bounds, const StrnVector& key, int32_t flags,
                              int32_t* missingCount) {
  return refineRuns(
      n, idx, bounds, flags, missingCount,
      [&](int32_t count, int32_t* list) { return sortIndicesByTextSkippingEmpty(count, list, key, flags); },
      [&key](int32_t i, int32_t j) { return key.compareRows(i, j) != 0; });
}

int32_t refineIndexRunsByText(int32_t n, int32_t* idx, uint8_t* bounds, const ObjectStrnVector& key,
                              int32_t flags, int32_t* missingCount) {
  return refineRuns(
      n, idx, bounds, flags, missingCount,
      [&](int32_t count, int32_t* list) {
        return sortIndicesByTextSkippingEmptyInContext(count, list, key, flags);
      },
      [&key](int32_t i, int32_t j) { return key.compareRows(i, j) != 0; });
}

}  // namespace tamrix
