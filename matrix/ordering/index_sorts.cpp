// Sorts of integers and of index arrays by doubles, texts and integer keys;
// selection of the k smallest; group refinement and shuffles.

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "matrix/ordering/index_sorts.h"
#include "matrix/ordering/int_key_sort.h"
#include "matrix/ordering/sort_kernels.h"
#include "matrix/ordering/value_sort.h"
#include "matrix/views/bit_vector.h"
#include "matrix/views/byte_vector.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/strn_vector.h"
#include "platform/sys/virtual_memory.h"
#include "platform/text/code_page.h"
#include "runtime/random/random_generator.h"
#include "runtime/thread_pool.h"

namespace tamrix {
namespace {

void finishOrder(int32_t n, int32_t* a, int32_t flags) {
  if ((flags & 1) != 0) sortkernels::reverseEntries(a, n);
}

// Calls f(first, last) for every group of positions 0..n-1, a group ending
// where `isEnd` holds or at n - 1.
template <class IsEnd, class F>
void forEachGroup(int32_t n, IsEnd isEnd, F f) {
  int32_t first = 0;
  for (int32_t p = 0; p < n; ++p) {
    if (p == n - 1 || isEnd(p)) {
      f(first, p);
      first = p + 1;
    }
  }
}

// Sorts each group by `sortGroup` and writes its flags: 1 where the keys of
// neighbours differ, and one more on the group's last position.
template <class SortGroup, class Differ>
int32_t refineByteGroups(int32_t n, int32_t* idx, uint8_t* flags, int32_t options, SortGroup sortGroup,
                         Differ differ) {
  if (n <= 0) return 0;
  if ((options & kRefineExistingGroups) == 0) {
    for (int32_t p = 0; p < n - 1; ++p) flags[p] = 0;
    flags[n - 1] = 1;
  }
  int32_t groups = 0;
  forEachGroup(
      n, [flags](int32_t p) { return flags[p] != 0; },
      [&](int32_t first, int32_t last) {
        if (last > first) sortGroup(last - first + 1, idx + first);
        for (int32_t p = first; p < last; ++p) {
          flags[p] = differ(idx[p], idx[p + 1]) ? 1 : 0;
          groups += flags[p];
        }
        // Higher flags mark breaks in earlier keys; they stay nonzero.
        if (flags[last] < 255) ++flags[last];
        ++groups;
      });
  return groups;
}

// An index with its key beside it. The quicksort over these pairs compares
// the keys the index sort would compare and moves the pairs as it would
// move the indexes, so it ends in the same permutation, ties and NaN
// included; but each comparison reads its key from the entry itself rather
// than through the index, which for a long array is a cache miss on nearly
// every comparison.
struct KeyedIndex {
  double key;
  int32_t index;
};

// Below this many entries the keys stay in cache and the pairs gain nothing.
constexpr int32_t kKeyedSortMinimum = 256;

// The pairs of one sort. A long array is mapped as scratch memory, where
// the system backs it with large pages: a fresh array of ten million pairs
// touches 160 MB, and taking that a small page at a time can cost more than
// the sort.
class KeyedIndexArray {
 public:
  explicit KeyedIndexArray(int32_t n)
      : bytes_(static_cast<int64_t>(n) * static_cast<int64_t>(sizeof(KeyedIndex))) {
    if (bytes_ >= platform::kScratchMappingMinimum) {
      pairs_ = static_cast<KeyedIndex*>(platform::mapScratchMemory(bytes_));
      mapped_ = pairs_ != nullptr;
    }
    if (pairs_ == nullptr) pairs_ = new (std::nothrow) KeyedIndex[static_cast<size_t>(n)];
  }
  ~KeyedIndexArray() {
    if (mapped_) {
      platform::unmapScratchMemory(pairs_, bytes_);
    } else {
      delete[] pairs_;
    }
  }
  KeyedIndexArray(const KeyedIndexArray&) = delete;
  KeyedIndexArray& operator=(const KeyedIndexArray&) = delete;

  // Null when neither form could be had.
  KeyedIndex* get() const { return pairs_; }

 private:
  int64_t bytes_;
  KeyedIndex* pairs_ = nullptr;
  bool mapped_ = false;
};

// Sorts idx by values[idx*stride] through pairs; false (idx untouched) when
// the pairs cannot be had.
bool sortThroughKeyedPairs(int32_t n, int32_t* idx, const double* values, ptrdiff_t stride) {
  const KeyedIndexArray array(n);
  KeyedIndex* pairs = array.get();
  if (pairs == nullptr) return false;
  for (int32_t p = 0; p < n; ++p) pairs[p] = KeyedIndex{values[idx[p] * stride], idx[p]};
  sortkernels::quicksortInBlocks(pairs, n,
                                 [](const KeyedIndex& a, const KeyedIndex& b) { return a.key < b.key; });
  for (int32_t p = 0; p < n; ++p) idx[p] = pairs[p].index;
  return true;
}

// Below this many entries the quicksort of keyed pairs is as fast as a
// radix sort; below the second, a radix sort of 8-bit digits (more passes,
// but histograms that stay in the cache) beats one of 11-bit digits.
constexpr int32_t kRadixSortMinimum = 128;
constexpr int32_t kWideDigitMinimum = 4096;

// The bits of a double that order as unsigned integers as the doubles do,
// both zeros as one.
uint64_t orderedBits(double v) {
  const uint64_t u = std::bit_cast<uint64_t>(v == 0.0 ? 0.0 : v);
  return (u >> 63) != 0 ? ~u : u | (uint64_t{1} << 63);
}

// Sorts idx stably by values[idx] through the keys' bits, Bits at a time,
// least significant digit first, skipping the digits every key shares;
// false (idx untouched) when the scratch arrays cannot be had.
template <int32_t Bits>
bool sortThroughRadix(int32_t n, int32_t* idx, const double* values) {
  constexpr int32_t kBuckets = 1 << Bits;
  constexpr int32_t kPasses = (64 + Bits - 1) / Bits;
  const size_t count = static_cast<size_t>(n);
  std::unique_ptr<uint64_t[]> keys(new (std::nothrow) uint64_t[2 * count]);
  std::unique_ptr<int32_t[]> moved(new (std::nothrow) int32_t[count]);
  std::unique_ptr<uint32_t[]> histograms(new (std::nothrow) uint32_t[kPasses * kBuckets]());
  if (keys == nullptr || moved == nullptr || histograms == nullptr) return false;
  uint64_t* from = keys.get();
  uint64_t* to = from + count;
  for (size_t p = 0; p < count; ++p) {
    const uint64_t key = orderedBits(values[idx[p]]);
    from[p] = key;
    for (int32_t d = 0; d < kPasses; ++d)
      ++histograms[static_cast<size_t>(d * kBuckets) + ((key >> (d * Bits)) & (kBuckets - 1))];
  }
  int32_t* fromIdx = idx;
  int32_t* toIdx = moved.get();
  for (int32_t d = 0; d < kPasses; ++d) {
    uint32_t* offsets = histograms.get() + static_cast<size_t>(d) * kBuckets;
    const uint64_t firstDigit = (from[0] >> (d * Bits)) & (kBuckets - 1);
    if (offsets[firstDigit] == count) continue;
    uint32_t sum = 0;
    for (int32_t b = 0; b < kBuckets; ++b) {
      const uint32_t c = offsets[b];
      offsets[b] = sum;
      sum += c;
    }
    for (size_t p = 0; p < count; ++p) {
      const uint32_t at = offsets[(from[p] >> (d * Bits)) & (kBuckets - 1)]++;
      to[at] = from[p];
      toIdx[at] = fromIdx[p];
    }
    std::swap(from, to);
    std::swap(fromIdx, toIdx);
  }
  if (fromIdx != idx) std::copy(fromIdx, fromIdx + count, idx);
  return true;
}

// From this many entries the radix sort runs on the pool's threads, each
// counting and moving its own stretch of the entries: a stretch's entries
// of a digit go after those of the stretches before it, so that the order
// is the one-thread sort's.
constexpr int32_t kSideBySideRadixMinimum = 1 << 18;

// Calls part(p) for p = 0 .. parts - 1 on the pool and waits for all.
template <class Part>
class RadixParts final : public ThreadedTask {
 public:
  RadixParts(ThreadPool* pool, Part& part) : ThreadedTask(pool), part_(part) {}
  bool runPart(int32_t part, uintptr_t /*key*/) override {
    part_(part);
    return true;
  }
  void run(int32_t parts) {
    beginParts();
    for (int32_t p = 0; p < parts; ++p) postPart(p, 0);
    (void)waitParts(kWaitForever);
  }

 private:
  Part& part_;
};

template <int32_t Bits>
bool sortThroughRadixSideBySide(int32_t n, int32_t* idx, const double* values, ThreadPool& pool) {
  constexpr int32_t kBuckets = 1 << Bits;
  constexpr int32_t kPasses = (64 + Bits - 1) / Bits;
  const size_t count = static_cast<size_t>(n);
  const int32_t parts = std::max(pool.threadCount(), 1);
  std::unique_ptr<uint64_t[]> keys(new (std::nothrow) uint64_t[2 * count]);
  std::unique_ptr<int32_t[]> moved(new (std::nothrow) int32_t[count]);
  std::unique_ptr<uint32_t[]> counts(new (std::nothrow) uint32_t[static_cast<size_t>(parts) * kBuckets]);
  if (keys == nullptr || moved == nullptr || counts == nullptr) return false;
  uint64_t* from = keys.get();
  uint64_t* to = from + count;
  int32_t* fromIdx = idx;
  int32_t* toIdx = moved.get();
  const auto lo = [&](int32_t p) { return count * static_cast<size_t>(p) / static_cast<size_t>(parts); };
  // The keys, and the digits every key shares.
  std::vector<uint64_t> ors(static_cast<size_t>(parts), 0), ands(static_cast<size_t>(parts), ~uint64_t{0});
  auto take = [&](int32_t p) {
    uint64_t o = 0, a = ~uint64_t{0};
    for (size_t i = lo(p); i < lo(p + 1); ++i) {
      const uint64_t key = orderedBits(values[idx[i]]);
      from[i] = key;
      o |= key;
      a &= key;
    }
    ors[static_cast<size_t>(p)] = o;
    ands[static_cast<size_t>(p)] = a;
  };
  RadixParts<decltype(take)>(&pool, take).run(parts);
  uint64_t varying = 0;
  uint64_t all = ~uint64_t{0};
  for (int32_t p = 0; p < parts; ++p) {
    varying |= ors[static_cast<size_t>(p)];
    all &= ands[static_cast<size_t>(p)];
  }
  varying &= ~all;
  for (int32_t d = 0; d < kPasses; ++d) {
    const int32_t shift = d * Bits;
    if (((varying >> shift) & (kBuckets - 1)) == 0) continue;
    auto tally = [&](int32_t p) {
      uint32_t* c = counts.get() + static_cast<size_t>(p) * kBuckets;
      std::fill(c, c + kBuckets, 0U);
      for (size_t i = lo(p); i < lo(p + 1); ++i) ++c[(from[i] >> shift) & (kBuckets - 1)];
    };
    RadixParts<decltype(tally)>(&pool, tally).run(parts);
    // Each stretch's first place of each digit: the digit's places in
    // digit order, and within a digit the stretches in order.
    uint32_t sum = 0;
    for (int32_t b = 0; b < kBuckets; ++b) {
      for (int32_t p = 0; p < parts; ++p) {
        uint32_t& c = counts[static_cast<size_t>(p) * kBuckets + static_cast<size_t>(b)];
        const uint32_t here = c;
        c = sum;
        sum += here;
      }
    }
    auto scatter = [&](int32_t p) {
      uint32_t* offsets = counts.get() + static_cast<size_t>(p) * kBuckets;
      for (size_t i = lo(p); i < lo(p + 1); ++i) {
        const uint32_t at = offsets[(from[i] >> shift) & (kBuckets - 1)]++;
        to[at] = from[i];
        toIdx[at] = fromIdx[i];
      }
    };
    RadixParts<decltype(scatter)>(&pool, scatter).run(parts);
    std::swap(from, to);
    std::swap(fromIdx, toIdx);
  }
  if (fromIdx != idx) std::copy(fromIdx, fromIdx + count, idx);
  return true;
}

bool sortThroughRadix(int32_t n, int32_t* idx, const double* values) {
  if (ThreadPool* pool = threadPool(); n >= kSideBySideRadixMinimum && pool != nullptr && pool->hasWorkers() &&
                                       pool->threadCount() >= 2 && currentWorkerNumber() < 0)
    return sortThroughRadixSideBySide<11>(n, idx, values, *pool);
  return n >= kWideDigitMinimum ? sortThroughRadix<11>(n, idx, values) : sortThroughRadix<8>(n, idx, values);
}

void shuffleRange(int32_t* a, int32_t n, ptrdiff_t stride, RndGen& generator) {
  for (int32_t i = 0; i < n; ++i) {
    auto j = i + static_cast<int32_t>(std::floor(generator.nextUniform() * (n - i)));
    if (j > n - 1) j = n - 1;
    std::swap(a[j * stride], a[i * stride]);
  }
}

}  // namespace

void sortInts(int32_t n, int32_t* a, int32_t flags) {
  sortkernels::quicksortInBlocks(a, n, [](int32_t x, int32_t y) { return x < y; });
  finishOrder(n, a, flags);
}

void sortIndicesByDoubles(int32_t n, int32_t* idx, const double* values, int32_t stride, int32_t flags) {
  if (n >= kKeyedSortMinimum && sortThroughKeyedPairs(n, idx, values, stride)) {
    finishOrder(n, idx, flags);
    return;
  }
  if (stride == 1) {
    sortkernels::quicksortInBlocks(idx, n, [values](int32_t i, int32_t j) { return values[i] < values[j]; });
  } else {
    const ptrdiff_t s = stride;
    sortkernels::quicksortInBlocks(
        idx, n, [values, s](int32_t i, int32_t j) { return values[i * s] < values[j * s]; });
  }
  finishOrder(n, idx, flags);
}

void sortIndicesByDoublesStably(int32_t n, int32_t* idx, const double* values, int32_t flags) {
  if (n < 2) return;
  if (n >= kRadixSortMinimum && sortThroughRadix(n, idx, values)) {
    finishOrder(n, idx, flags);
    return;
  }
  // Each key beside its position, the position breaking ties: the quicksort
  // of these distinct pairs has one answer, the stable order, and reads its
  // keys in order where a run of a longer sort has its indexes far apart.
  std::vector<KeyedIndex> pairs;
  std::vector<int32_t> came;
  try {
    pairs.resize(static_cast<size_t>(n));
    came.assign(idx, idx + n);
  } catch (const std::bad_alloc&) {
    std::stable_sort(idx, idx + n, [values](int32_t i, int32_t j) { return values[i] < values[j]; });
    finishOrder(n, idx, flags);
    return;
  }
  for (int32_t p = 0; p < n; ++p) pairs[static_cast<size_t>(p)] = KeyedIndex{values[idx[p]], p};
  sortkernels::quicksortInBlocks(pairs.data(), n, [](const KeyedIndex& a, const KeyedIndex& b) {
    return a.key < b.key || (a.key == b.key && a.index < b.index);
  });
  for (int32_t p = 0; p < n; ++p) idx[p] = came[static_cast<size_t>(pairs[static_cast<size_t>(p)].index)];
  finishOrder(n, idx, flags);
}

void sortIndicesByStridedValue(int32_t n, int32_t* idx, const DblVector& v, int32_t flags) {
  sortIndicesByDoubles(n, idx, v.data, v.stride, flags);
}

void sortIndicesByText(int32_t n, int32_t* idx, const StrnVector& v, int32_t flags) {
  sortkernels::quicksort(
      idx, n, [&v](int32_t i, int32_t j) { return platform::compareUserText(v.textAt(i), v.textAt(j)) < 0; });
  finishOrder(n, idx, flags);
}

void selectSmallestIndices(int32_t n, int32_t* idx, const double* values, int32_t k) {
  sortkernels::selectNth(idx, n, k, [values](int32_t i, int32_t j) { return values[i] < values[j]; });
}

int32_t refineGroupsByValue(int32_t n, int32_t* idx, uint8_t* flags, const double* values, int32_t options) {
  return refineByteGroups(
      n, idx, flags, options,
      [&](int32_t m, int32_t* group) { sortIndicesByValue(m, group, values, options); },
      [values](int32_t i, int32_t j) { return !(values[i] == values[j]); });
}

int32_t refineGroupsByText(int32_t n, int32_t* idx, uint8_t* flags, const StrnVector& v, int32_t options) {
  return refineByteGroups(
      n, idx, flags, options, [&](int32_t m, int32_t* group) { sortIndicesByText(m, group, v, options); },
      [&v](int32_t i, int32_t j) { return v.compareRows(i, j) != 0; });
}

int32_t refineGroupsByIntKey(IntVector& idx, BitVector& bounds, const IntVector& key, int32_t options) {
  assert((idx.stride == 1 || idx.length <= 1) && "group sorts work on contiguous lists");
  const int32_t n = idx.length;
  if (n <= 0) return n;
  if ((options & kRefineExistingGroups) == 0) {
    bounds.fill(false);
    BitRef{bounds.words, n - 1}.assign(true);
  }
  forEachGroup(
      n, [&bounds](int32_t p) { return bounds.isSet(p); },
      [&](int32_t first, int32_t last) {
        if (last > first) sortIndicesByIntKey(last - first + 1, idx.data + first, key.data, options);
        for (int32_t p = first; p < last; ++p) {
          if (key.data[idx.data[p]] != key.data[idx.data[p + 1]]) {
            BitRef{bounds.words, p}.assign(true);
          }
        }
      });
  return n;
}

void sortIndexRunsByFlags(IntVector& idx, const ByteVector& flags, int32_t order) {
  assert((idx.stride == 1 || idx.length <= 1) && "group sorts work on contiguous lists");
  forEachGroup(
      idx.length, [&flags](int32_t p) { return flags[p] != 0; },
      [&](int32_t first, int32_t last) {
        if (last > first) sortInts(last - first + 1, idx.data + first, order);
      });
}

void sortWithinBitGroups(IntVector& idx, const BitVector& bounds, int32_t order) {
  assert((idx.stride == 1 || idx.length <= 1) && "group sorts work on contiguous lists");
  forEachGroup(
      idx.length, [&bounds](int32_t p) { return bounds.isSet(p); },
      [&](int32_t first, int32_t last) {
        if (last > first) sortInts(last - first + 1, idx.data + first, order);
      });
}

void shuffleWithinGroups(IntVector& idx, const ByteVector& flags, RndGen& generator) {
  forEachGroup(
      idx.length, [&flags](int32_t p) { return flags[p] != 0; },
      [&](int32_t first, int32_t last) {
        if (last > first) shuffleRange(&idx[first], last - first + 1, idx.stride, generator);
      });
}

void shuffleStridedInts(int32_t n, int32_t* a, int32_t stride, RndGen& generator) {
  shuffleRange(a, n, stride, generator);
}

}  // namespace tamrix
