/*
 * Keeps an order of entries and refines it key by key: a new key sorts inside the runs that tie on
 * the earlier keys, so the first key added weighs most. A byte per position holds its break level,
 * 0 inside a tie run. A run at level b ends where the byte is above b, so level 0 gives the finest
 * runs and level keyCount_ the whole order. runCounts_[b] caches the number of such ends and has
 * to change together with the bytes. The run queries, tie reorderings and ranks all rest on these
 * bytes.
 */
#include "tabulation/multi_key_sort.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "matrix/ordering/int_key_sort.h"
#include "matrix/ordering/ranking.h"
#include "matrix/views/byte_vector.h"
#include "matrix/views/dbl_vector.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "tabulation/sorted_runs.h"
#include "runtime/random/thread_generators.h"
#include "runtime/sample_observations.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"

namespace tamrix {

MultiKeySort::MultiKeySort() { order_.initEmpty(); }

// Delegating to the default constructor gives the assignment an initialised, empty object to
// release.
MultiKeySort::MultiKeySort(const MultiKeySort& other) : MultiKeySort() { *this = other; }

MultiKeySort& MultiKeySort::operator=(const MultiKeySort& other) {
  if (this == &other) return *this;
  releaseData();
  // Allocation clears the key table, so the table is copied after it; if it fails, the object
  // stays empty rather than half filled.
  if (other.entryCount_ <= 0 || !allocate(other.entryCount_)) return *this;
  copyKeyTable(other);
  std::memcpy(order_.data, other.order_.data, static_cast<size_t>(entryCount_) * sizeof(int32_t));
  std::memcpy(levels(), other.levels(), static_cast<size_t>(entryCount_));
  return *this;
}

MultiKeySort::MultiKeySort(MultiKeySort&& other) noexcept : MultiKeySort() { *this = std::move(other); }

MultiKeySort& MultiKeySort::operator=(MultiKeySort&& other) noexcept {
  if (this == &other) return *this;
  entryCount_ = other.entryCount_;
  keyCount_ = other.keyCount_;
  runCounts_ = other.runCounts_;
  order_ = std::move(other.order_);
  // After the swap the other object holds this one's former block, which is released next.
  breakLevels_.swapBlocks(other.breakLevels_);
  other.breakLevels_.releaseBlock();
  other.setEmpty();
  return *this;
}

MultiKeySort::~MultiKeySort() = default;

void MultiKeySort::releaseData() {
  breakLevels_.releaseBlock();
  setEmpty();
}

void MultiKeySort::setEmpty() {
  entryCount_ = 0;
  keyCount_ = 0;
  runCounts_.fill(0);
  order_.initEmpty();
}

// Makes room for n entries or leaves the object empty. The level bytes start at 0, so a caller
// still has to mark the last position and fill runCounts_ before runs can be read.
bool MultiKeySort::allocate(int32_t n) {
  releaseData();
  if (n <= 0 || threadErrorPending()) return false;
  order_.allocate(n);
  if (order_.length != n || breakLevels_.allocateZeroed(n) == nullptr || threadErrorPending()) {
    releaseData();
    return false;
  }
  entryCount_ = n;
  return true;
}

void MultiKeySort::copyKeyTable(const MultiKeySort& source) {
  keyCount_ = source.keyCount_;
  runCounts_ = source.runCounts_;
}

int32_t MultiKeySort::runCount(int32_t level) const {
  if (level < 0 || level > keyCount_) return 0;
  return runCounts_[static_cast<size_t>(level)];
}

// Construction.

void MultiKeySort::reset(int32_t n, bool eachOwnRun) {
  if (!allocate(n)) return;
  for (int32_t i = 0; i < n; ++i) order_.data[i] = i;
  int8_t* lv = levels();
  if (eachOwnRun) {
    // The order itself counts as one key here: n = 4 gives the bytes 1 1 1 2, with 4 runs at level
    // 0 and 1 at level 1.
    std::memset(lv, 1, static_cast<size_t>(n));
    lv[n - 1] = 2;
    keyCount_ = 1;
    runCounts_[0] = n;
    runCounts_[1] = 1;
  } else {
    // Without a key there is a single run, closed by the one nonzero byte at the end.
    lv[n - 1] = 1;
    runCounts_[0] = 1;
  }
}

MultiKeySort MultiKeySort::fromCount(int32_t n, bool eachOwnRun) {
  MultiKeySort s;
  s.reset(n, eachOwnRun);
  return s;
}

MultiKeySort MultiKeySort::fromIntVector(const IntVector& v) {
  MultiKeySort s;
  if (!s.allocate(v.length)) return s;
  for (int32_t i = 0; i < v.length; ++i) s.order_.data[i] = v[i];
  s.levels()[v.length - 1] = 1;
  s.runCounts_[0] = 1;
  return s;
}

MultiKeySort MultiKeySort::fromSample(SampleObservations& sample) {
  MultiKeySort s;
  if (threadErrorPending()) return s;
  const int32_t n = sample.includedCount();
  const int32_t* positions = nullptr;
  // A sample without an index is a consecutive block: 3 observations from 10 on give the entries
  // 10, 11, 12.
  if (n > 0 && sample.hasObservationIndex()) {
    positions = sample.observationIndex();
    if (positions == nullptr) return s;
  }
  // A count of 0 leaves here with an empty order, before the write to position n - 1.
  if (!s.allocate(n)) return s;
  const int32_t first = sample.firstObservation();
  for (int32_t i = 0; i < n; ++i) s.order_.data[i] = positions != nullptr ? positions[i] : first + i;
  s.levels()[n - 1] = 1;
  s.runCounts_[0] = 1;
  return s;
}

MultiKeySort MultiKeySort::fromGroupCodes(const IntVector& codes, int32_t codeCount, bool sortByCode) {
  MultiKeySort s;
  if (threadErrorPending()) return s;
  int32_t n = 0;
  int32_t highest = -1;
  // Negative codes are left out of the order. The highest code decides below whether the counting
  // table can hold them.
  for (int32_t i = 0; i < codes.length; ++i) {
    if (codes[i] < 0) continue;
    ++n;
    highest = std::max(highest, codes[i]);
  }
  if (!s.allocate(n)) return s;
  int8_t* lv = s.levels();
  int32_t* ord = s.order_.data;
  // A code at or above codeCount would index past the table, and a table longer than the entries
  // is avoided; both cases go to the general sort below.
  if (sortByCode && n >= codeCount && highest < codeCount) {
    // Counting: each position at its code's next slot, ascending within a code.
    std::vector<int32_t> next(static_cast<size_t>(codeCount) + 1, 0);
    for (int32_t i = 0; i < codes.length; ++i) {
      if (codes[i] >= 0) ++next[static_cast<size_t>(codes[i]) + 1];
    }
    int32_t nonEmpty = 0;
    for (int32_t c = 0; c < codeCount; ++c) {
      const int32_t count = next[static_cast<size_t>(c) + 1];
      // After this addition next[c] is the first slot of code c and next[c + 1] is one past its
      // last, where the break goes. A code without entries gets no break.
      next[static_cast<size_t>(c) + 1] += next[static_cast<size_t>(c)];
      if (count > 0) {
        lv[next[static_cast<size_t>(c) + 1] - 1] = 1;
        ++nonEmpty;
      }
    }
    // Codes 1, -1, 0, 1 with codeCount 2 have starts 0 and 1, which gives the order 2, 0, 3 and
    // finally the levels 1 0 2.
    for (int32_t i = 0; i < codes.length; ++i) {
      if (codes[i] >= 0) ord[next[static_cast<size_t>(codes[i])]++] = i;
    }
    // The last slot closes the whole order as well as its code, so its byte is one higher than the
    // other breaks.
    lv[n - 1] = 2;
    s.keyCount_ = 1;
    s.runCounts_[0] = nonEmpty;
    s.runCounts_[1] = 1;
    return s;
  }
  int32_t k = 0;
  for (int32_t i = 0; i < codes.length; ++i) {
    if (codes[i] >= 0) ord[k++] = i;
  }
  lv[n - 1] = 1;
  s.runCounts_[0] = 1;
  if (sortByCode) s.addIntArrayKey(codes, false, kTiesAsSorted);
  return s;
}

// The predicate is called once per position, from front to back of the base order, so it may keep
// a cursor as subsetByIndices does.
template <class Take>
MultiKeySort MultiKeySort::subsetWhere(const MultiKeySort& base, Take take) {
  MultiKeySort s;
  if (threadErrorPending()) return s;
  const int32_t n = base.entryCount_;
  const int8_t* baseLevels = base.levels();
  // Taken positions, each with the highest level from itself up to the next
  // taken position (the dropped ones between carry their breaks over).
  std::vector<int32_t> entries;
  std::vector<int8_t> kept;
  for (int32_t p = 0; p < n; ++p) {
    const int32_t entry = base.order_.data[p];
    if (take(entry)) {
      entries.push_back(entry);
      kept.push_back(baseLevels[p]);
    } else if (!kept.empty()) {
      // With levels 0 1 0 2 and the second position dropped, its 1 moves to the first, giving 1 0
      // 2; otherwise two runs would join. Breaks ahead of the first taken entry separate nothing
      // and are let go.
      kept.back() = std::max(kept.back(), baseLevels[p]);
    }
  }
  const auto m = static_cast<int32_t>(entries.size());
  if (!s.allocate(m)) return s;
  std::copy(entries.begin(), entries.end(), s.order_.data);
  std::copy(kept.begin(), kept.end(), s.levels());
  s.keyCount_ = base.keyCount_;
  // Counted anew from the carried bytes, since a run whose entries were all dropped no longer
  // exists.
  for (int32_t b = 0; b <= s.keyCount_; ++b) {
    s.runCounts_[static_cast<size_t>(b)] =
        static_cast<int32_t>(std::count_if(kept.begin(), kept.end(), [b](int8_t l) { return l > b; }));
  }
  return s;
}

MultiKeySort MultiKeySort::subsetBySample(const MultiKeySort& base, SampleObservations& sample) {
  if (threadErrorPending() || sample.includedCount() <= 0) return MultiKeySort();
  const int32_t first = sample.firstObservation();
  const int32_t last = sample.lastObservation();
  const int32_t* positions = nullptr;
  const int32_t count = sample.includedCount();
  if (sample.hasObservationIndex()) {
    positions = sample.observationIndex();
    if (positions == nullptr) return MultiKeySort();
  }
  // The binary search needs the sample's positions in ascending order. Without an index the range
  // test alone decides.
  return subsetWhere(base, [&](int32_t entry) {
    if (entry < first || entry > last) return false;
    return positions == nullptr || std::binary_search(positions, positions + count, entry);
  });
}

// The wanted entries have to come in the order in which base holds them, because one cursor moves
// through them. Base order 3, 1, 2 with wanted 1, 2 takes both; with wanted 2, 1 it takes 2 alone.
MultiKeySort MultiKeySort::subsetByIndices(const MultiKeySort& base, const IntVector& wanted) {
  int32_t matched = 0;
  return subsetWhere(base, [&](int32_t entry) {
    if (matched >= wanted.length || entry != wanted[matched]) return false;
    ++matched;
    return true;
  });
}

// Keys.

bool MultiKeySort::mayAddKey() {
  if (threadErrorPending()) return false;
  // This limit also bounds shiftRunTable, which writes one slot above keyCount_.
  if (keyCount_ >= kMaxSortKeys) {
    threadErrorSet(kTooManySortKeysError);
    return false;
  }
  return true;
}

void MultiKeySort::shiftRunTable(int32_t newBreaks) {
  // Copied from the top down so that no count is overwritten before it has moved. Slot 0 then gets
  // the old finest runs plus the new breaks: {2, 1} with 1 new break becomes {3, 2, 1}.
  for (int32_t b = keyCount_; b >= 0; --b)
    runCounts_[static_cast<size_t>(b) + 1] = runCounts_[static_cast<size_t>(b)];
  ++keyCount_;
  runCounts_[0] = runCounts_[1] + newBreaks;
}

void MultiKeySort::applyTieRule(int32_t tieRule) {
  // The new breaks must be in place by now, since both reorderings work within the finest runs.
  // Under other rules ties stay as the sort left them.
  if (tieRule == kTiesByEntry) orderTiesByIndex();
  if (tieRule == kTiesShuffled) shuffleTies();
}

namespace {

// Entries from which the runs of a key are sorted side by side, and the
// parts of the pool's threads they are shared among (more than the threads,
// so that a thread given long runs holds up less of the whole).
constexpr int32_t kSideBySideEntries = 1 << 16;
constexpr int32_t kPartsPerThread = 4;

// The runs of one key sorted on the pool: part p takes the runs that begin
// in its share of the entries.
template <class SortAndMark>
class RunSortTask final : public ThreadedTask {
 public:
  RunSortTask(ThreadPool* pool, const std::vector<int32_t>& ends, int32_t* order, int8_t* levels, int32_t parts,
              SortAndMark& sortAndMark)
      : ThreadedTask(pool), ends_(ends), order_(order), levels_(levels), parts_(parts), sortAndMark_(sortAndMark),
        added_(static_cast<size_t>(parts), 0) {}

  // Runs are shared out by number, whatever their lengths. Multiplying before dividing makes
  // neighbouring parts meet without gap or overlap: 10 runs in 4 parts split at 0, 2, 5, 7 and 10.
  // Parts need no lock as long as the sorter stays within the run it is handed.
  bool runPart(int32_t part, uintptr_t /*key*/) override {
    const auto runs = ends_.size();
    const size_t from = runs * static_cast<size_t>(part) / static_cast<size_t>(parts_);
    const size_t to = runs * (static_cast<size_t>(part) + 1) / static_cast<size_t>(parts_);
    int32_t added = 0;
    for (size_t r = from; r < to; ++r) {
      const int32_t first = r == 0 ? 0 : ends_[r - 1] + 1;
      const int32_t last = ends_[r];
      // A run of one entry has nothing to sort, but its closing byte still rises.
      if (last > first) added += sortAndMark_(order_ + first, last - first + 1, levels_ + first);
      ++levels_[last];
    }
    added_[static_cast<size_t>(part)] = added;
    return true;
  }
  int32_t added() const {
    int32_t sum = 0;
    for (const int32_t a : added_) sum += a;
    return sum;
  }

 private:
  // Borrowed, like the sorter below, from addKeyByRuns, which waits for the parts before its
  // locals go.
  const std::vector<int32_t>& ends_;
  int32_t* order_;
  int8_t* levels_;
  int32_t parts_;
  SortAndMark& sortAndMark_;
  // One slot per part, written by that part and summed after the wait.
  std::vector<int32_t> added_;
};

}  // namespace

template <class SortAndMark>
void MultiKeySort::addKeyByRuns(int32_t tieRule, SortAndMark sortAndMark, bool sideBySide) {
  const int32_t n = entryCount_;
  int32_t* ord = order_.data;
  int8_t* lv = levels();
  int32_t added = 0;
  ThreadPool* pool = threadPool();
  // Below the size limit, without workers, or with a worker number of its own, a call takes the
  // plain loop further down. So does an order that is still one run, which cannot be shared out.
  if (sideBySide && n >= kSideBySideEntries && pool != nullptr && pool->hasWorkers() && currentWorkerNumber() < 0) {
    // The runs' last positions, then each part's share of the runs.
    std::vector<int32_t> ends;
    // The ends are collected before sorting starts, because the marks written inside a run would
    // look like ends too.
    for (int32_t p = 0; p < n; ++p)
      if (lv[p] != 0 || p == n - 1) ends.push_back(p);
    if (ends.size() >= 2) {
      const auto parts = static_cast<int32_t>(
          std::min<size_t>(ends.size(), static_cast<size_t>(pool->threadCount()) * kPartsPerThread));
      RunSortTask<SortAndMark> task(pool, ends, ord, lv, parts, sortAndMark);
      task.beginParts();
      for (int32_t part = 0; part < parts; ++part) task.postPart(part, 0);
      (void)task.waitParts(kWaitForever);
      shiftRunTable(task.added());
      applyTieRule(tieRule);
      return;
    }
  }
  int32_t first = 0;
  for (int32_t p = 0; p < n; ++p) {
    if (lv[p] == 0 && p < n - 1) continue;
    // The run first .. p: sorted and marked inside, its closing break raised.
    if (p > first) added += sortAndMark(ord + first, p - first + 1, lv + first);
    // Levels 0 0 0 1 with sorted values 5 5 7 7 become 0 1 0 2: the new break gets 1 and the old
    // one moves up a level.
    ++lv[p];
    first = p + 1;
  }
  shiftRunTable(added);
  applyTieRule(tieRule);
}

template <class SortRun, class Differ>
void MultiKeySort::addSortedKey(int32_t tieRule, SortRun sortRun, Differ differ, bool sideBySide) {
  // Equal values are neighbours after the sort, so comparing neighbours finds the breaks, provided
  // the sort and the comparison agree on what is equal. Bytes inside a run are 0 beforehand, hence
  // the plain assignment; the closing byte is left to addKeyByRuns.
  auto sortAndMark = [&](int32_t* run, int32_t count, int8_t* runLevels) {
    sortRun(run, count);
    int32_t added = 0;
    for (int32_t i = 0; i + 1 < count; ++i) {
      if (differ(run[i], run[i + 1])) {
        runLevels[i] = 1;
        ++added;
      }
    }
    return added;
  };
  addKeyByRuns(tieRule, sortAndMark, sideBySide);
}

// The values are indexed by entry and no length is known here, so the caller must supply one for
// the highest entry. addKey tests this before it calls.
void MultiKeySort::addKeyArray(const double* values, bool descending, int32_t tieRule) {
  if (!mayAddKey()) return;
  if (values == nullptr) {
    threadErrorSet(kNullSortKeysError);
    return;
  }
  if (entryCount_ <= 0) return;
  const int32_t flags = descending ? kSortDescending : kSortMissingFirst;
  // Ties ordered by entry afterwards end as a stable sort leaves them, which
  // the radix sort gives in fewer passes; under the other rules the order of
  // ties is the comparison sort's, as it always was.
  const bool stable = tieRule == kTiesByEntry;
  // The sorts of numbers read only the keys and write only their runs: the
  // runs of a later key go side by side.
  addSortedKey(
      tieRule,
      [&](int32_t* run, int32_t count) {
        (void)(stable ? sortIndicesSkippingNAStably(count, run, values, flags)
                      : sortIndicesSkippingNA(count, run, values, flags));
      },
      [values](int32_t i, int32_t j) { return !doublesMatch(values[i], values[j]); }, true);
}

void MultiKeySort::addKey(const DblVector& values, bool descending, int32_t tieRule) {
  if (!mayAddKey()) return;
  if (entryCount_ <= 0) {
    // An empty order still records the key: keyCount_ grows and the counts stay 0.
    shiftRunTable(0);
    return;
  }
  if (!entriesBelow(values.length)) return;
  if (values.stride == 1) {
    addKeyArray(values.data, descending, tieRule);
    return;
  }
  // The sort reads a plain array, so a view with another stride is gathered first.
  std::vector<double> contiguous(static_cast<size_t>(values.length));
  for (int32_t i = 0; i < values.length; ++i) contiguous[static_cast<size_t>(i)] = values[i];
  addKeyArray(contiguous.data(), descending, tieRule);
}

void MultiKeySort::addTextKey(const char* texts, int32_t width, bool descending, int32_t tieRule) {
  if (!mayAddKey()) return;
  if (texts == nullptr) {
    threadErrorSet(kNullSortTextsError);
    return;
  }
  if (entryCount_ <= 0) return;
  // Texts ranked once in collation order sort and compare as integers; with
  // too many distinct texts to key them all, each run is sorted by itself.
  std::vector<int32_t> ranks;
  // The direction is already built into the ranks, which are therefore sorted with flag 0 either
  // way.
  if (rankTextsByCollation(order_.data, entryCount_, texts, width, descending, ranks)) {
    const int32_t* rank = ranks.data();
    addSortedKey(
        tieRule, [rank](int32_t* run, int32_t count) { sortIndicesByIntKey(count, run, rank, 0); },
        [rank](int32_t i, int32_t j) { return rank[i] != rank[j]; });
    return;
  }
  // Here the sorter marks the breaks itself and returns their number, in place of the neighbour
  // test in addSortedKey.
  addKeyByRuns(tieRule, [&](int32_t* run, int32_t count, int8_t* runLevels) {
    return sortTextRunAndMark(run, count, runLevels, texts, width, descending);
  });
}

void MultiKeySort::addIntKey(const int32_t* values, bool descending, int32_t tieRule) {
  if (!mayAddKey()) return;
  if (values == nullptr) {
    threadErrorSet(kNullSortKeysError);
    return;
  }
  if (entryCount_ <= 0) return;
  addSortedKey(
      tieRule,
      [&](int32_t* run, int32_t count) { sortIndicesByIntKey(count, run, values, descending ? 1 : 0); },
      [values](int32_t i, int32_t j) { return values[i] != values[j]; });
}

void MultiKeySort::addIntArrayKey(const IntVector& values, bool descending, int32_t tieRule) {
  if (!mayAddKey()) return;
  if (entryCount_ <= 0) {
    shiftRunTable(0);
    return;
  }
  if (!entriesBelow(values.length)) return;
  if (values.stride == 1) {
    addIntKey(values.data, descending, tieRule);
    return;
  }
  std::vector<int32_t> contiguous(static_cast<size_t>(values.length));
  for (int32_t i = 0; i < values.length; ++i) contiguous[static_cast<size_t>(i)] = values[i];
  addIntKey(contiguous.data(), descending, tieRule);
}

void MultiKeySort::addRunKey(const IntVector* runLengths) {
  if (!mayAddKey()) return;
  const int32_t n = entryCount_;
  if (n <= 0) {
    shiftRunTable(0);
    return;
  }
  int8_t* lv = levels();
  if (runLengths == nullptr) {
    // Without lengths every entry becomes its own run. Ties are put in entry order first, then
    // every byte rises by one: 0 1 0 2 becomes 1 2 1 3.
    orderTiesByIndex();
    for (int32_t p = 0; p < n; ++p) ++lv[p];
    shiftRunTable(0);
    runCounts_[0] = n;
    return;
  }
  // The lengths must be positive, cover the order exactly, and end a run at
  // every current break; otherwise the levels would be written past the end
  // or would no longer nest.
  int64_t covered = 0;
  // The whole list is tested before a byte changes, so a refused list leaves the runs as they
  // were.
  const int32_t runs = runLengths->length;
  for (int32_t k = 0; k < runs; ++k) {
    const int32_t length = (*runLengths)[k];
    if (length < 1 || covered + length > n) {
      threadErrorSet(errorcode::kInternal);
      return;
    }
    // The closing position of the length is not tested, since a break may stand there.
    for (int64_t p = covered; p < covered + length - 1; ++p) {
      if (lv[p] != 0) {
        threadErrorSet(errorcode::kInternal);
        return;
      }
    }
    covered += length;
  }
  if (covered != n) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  int32_t end = -1;
  for (int32_t k = 0; k < runs; ++k) {
    end += (*runLengths)[k];
    // Lengths 1, 1, 2 over levels 0 1 0 2 give 1 2 0 3: old breaks move up a level and the first
    // position becomes a new one.
    ++lv[end];
  }
  shiftRunTable(0);
  runCounts_[0] = runs;
}

// Guards the reads that use entries as indices. A failure is also left as the thread's error, so a
// caller can simply return.
bool MultiKeySort::entriesBelow(int32_t length) const {
  for (int32_t p = 0; p < entryCount_; ++p) {
    const int32_t e = order_.data[p];
    if (e < 0 || e >= length) {
      threadErrorSet(kSortSizeMismatchError);
      return false;
    }
  }
  return true;
}

// Runs.

int32_t MultiKeySort::nthRunStart(int32_t level, int32_t k) const {
  const int32_t n = entryCount_;
  if (n <= 0 || k < 0 || level < 0) return -1;
  // Run k begins right after the end of run k - 1, so k = 0 gives 0 without a search. With levels
  // 0 1 0 2, level 0 and k = 1 give end 1 and start 2.
  int32_t end = -1;
  for (int32_t i = 0; i < k; ++i) {
    end = nextRunBoundary(levels(), n, end + 1, level);
    if (end < 0) return -1;
  }
  return end + 1;
}

int32_t MultiKeySort::nextRunStart(int32_t position, int32_t level, int32_t skip) const {
  const int32_t n = entryCount_;
  if (position < 0 || position >= n || level < 0) return -1;
  int32_t end = nextRunBoundary(levels(), n, position, level);
  for (int32_t s = 0; s < skip && end >= 0; ++s) end = nextRunBoundary(levels(), n, end + 1, level);
  // Nothing starts after the last run, which gives -1 rather than n.
  if (end < 0 || end + 1 >= n) return -1;
  return end + 1;
}

int32_t MultiKeySort::nthRunEnd(int32_t level, int32_t k) const {
  const int32_t n = entryCount_;
  if (n <= 0 || k < 0 || level < 0) return -1;
  int32_t end = -1;
  // Passes k + 1 ends, one more than nthRunStart: levels 0 1 0 2 at level 0 give 1 for k = 0 and 3
  // for k = 1.
  for (int32_t i = 0; i <= k; ++i) {
    end = nextRunBoundary(levels(), n, end + 1, level);
    if (end < 0) return -1;
  }
  return end;
}

int32_t MultiKeySort::nthRunEndAfter(int32_t position, int32_t level, int32_t skip) const {
  const int32_t n = entryCount_;
  if (position + 1 < 0 || position + 1 >= n || level < 0) return -1;
  // The search begins one past position, so -1 finds the first run's end and a position already on
  // an end finds the next one. In levels 0 1 0 2 at level 0, position 0 gives 1 and position 1
  // gives 3.
  int32_t end = nextRunBoundary(levels(), n, position + 1, level);
  for (int32_t s = 0; s < skip && end >= 0; ++s) end = nextRunBoundary(levels(), n, end + 1, level);
  return end;
}

// True for any block of consecutive ascending entries, whatever its first: 5, 6, 7 passes, as do
// an empty order and a single entry.
bool MultiKeySort::isIdentityOrder() const {
  for (int32_t p = 1; p < entryCount_; ++p) {
    if (order_.data[p] != order_.data[p - 1] + 1) return false;
  }
  return true;
}

void MultiKeySort::firstOfEachRun(IntVector& out, int32_t level) const {
  if (threadErrorPending()) return;
  if (out.length < runCount(level)) {
    threadErrorSet(kSortSizeMismatchError);
    return;
  }
  int32_t k = 0;
  // The first position starts a run with no break before it; later starts follow a break at this
  // level.
  bool atStart = true;
  for (int32_t p = 0; p < entryCount_; ++p) {
    if (atStart) out[k++] = order_.data[p];
    atStart = levels()[p] > level;
  }
}

void MultiKeySort::lastOfEachRun(IntVector& out, int32_t level) const {
  if (threadErrorPending()) return;
  if (out.length < runCount(level)) {
    threadErrorSet(kSortSizeMismatchError);
    return;
  }
  int32_t k = 0;
  for (int32_t p = 0; p < entryCount_; ++p) {
    if (levels()[p] > level) out[k++] = order_.data[p];
  }
}

IntVector MultiKeySort::runEnds(int32_t level) const {
  IntVector out;
  if (threadErrorPending()) return out;
  out.allocate(runCount(level));
  // A vector that did not get the requested length is returned unfilled.
  if (out.length == runCount(level)) lastOfEachRun(out, level);
  return out;
}

// Writes the same entries as lastOfEachRun at level 0 but without a length test, so buffer needs
// room for runCount(0) values.
void MultiKeySort::gatherFlagged(int32_t* buffer) const {
  int32_t k = 0;
  for (int32_t p = 0; p < entryCount_; ++p) {
    if (levels()[p] > 0) buffer[k++] = order_.data[p];
  }
}

// Keys and ties after the fact.

void MultiKeySort::truncateKeys(int32_t m) {
  if (m < 0 || m >= keyCount_) return;
  const int32_t d = keyCount_ - m;
  int8_t* lv = levels();
  // The latest keys have the lowest break levels, so subtracting the number of dropped keys erases
  // theirs and renumbers the rest: 1 2 0 3 cut from two keys to one becomes 0 1 0 2. The order is
  // untouched, so entries that now tie stay where the dropped keys put them.
  for (int32_t p = 0; p < entryCount_; ++p) lv[p] = static_cast<int8_t>(std::max(0, lv[p] - d));
  // Moving upwards reads slots not yet overwritten, as d is at least 1: {3, 2, 1} becomes {2, 1,
  // 0}.
  for (int32_t b = 0; b <= kMaxSortKeys; ++b) {
    runCounts_[static_cast<size_t>(b)] = b <= m ? runCounts_[static_cast<size_t>(b + d)] : 0;
  }
  keyCount_ = m;
}

void MultiKeySort::orderTiesByIndex() {
  if (threadErrorPending() || entryCount_ <= 0) return;
  orderRunsByPosition(order_.data, levels(), entryCount_);
}

void MultiKeySort::reverseTies() {
  if (threadErrorPending() || entryCount_ <= 0) return;
  reverseRuns(order_.data, levels(), entryCount_);
}

void MultiKeySort::shuffleTies() {
  if (threadErrorPending() || entryCount_ <= 0) return;
  RndGen& generator = currentRandomGenerator();
  // One generator serves the runs in turn, so the outcome depends on the run lengths as well as on
  // its state.
  forEachTieRun(levels(), entryCount_, [&](int32_t first, int32_t count) {
    shuffleIntsRandom(order_.data + first, count, generator);
  });
}

void MultiKeySort::siegelTukeyOrder(MultiKeySort& out) const {
  if (threadErrorPending()) return;
  // Filling the order in place would overwrite entries still to be read, so a copy serves as the
  // source.
  if (&out == this) {
    const MultiKeySort source(*this);
    source.siegelTukeyOrder(out);
    return;
  }
  const int32_t n = entryCount_;
  // A size that still differs after the reset means that the allocation failed.
  if (out.entryCount_ != n) out.reset(n, true);
  if (n <= 0 || out.entryCount_ != n) return;
  int32_t* dst = out.order_.data;
  int32_t k = 0;
  dst[k++] = order_.data[0];
  int32_t low = 1;
  int32_t high = n - 1;
  bool fromTop = true;
  // After the first entry two come from the top, two from the bottom, and so on: five positions
  // are taken as 0, 4, 3, 1, 2.
  while (low <= high && !threadErrorPending()) {
    for (int32_t taken = 0; taken < 2 && low <= high; ++taken)
      dst[k++] = order_.data[fromTop ? high-- : low++];
    fromTop = !fromTop;
  }
  // Every entry its own run, as fromCount(n, true) leaves it.
  int8_t* lv = out.levels();
  std::memset(lv, 1, static_cast<size_t>(n));
  lv[n - 1] = 2;
  out.keyCount_ = 1;
  // The target may have held more keys, whose counts would otherwise stay behind.
  out.runCounts_.fill(0);
  out.runCounts_[0] = n;
  out.runCounts_[1] = 1;
}

// Sums t * t * t - t over the finest runs: ties of 2 and 3 entries give 6 + 24 = 30.
double MultiKeySort::tieCorrection(const DblVector* weights) const {
  const int32_t n = entryCount_;
  // This shortcut holds only without weights, as a single entry of weight 3 is a tie of 3 and adds
  // 24.
  if (weights == nullptr && runCount(0) == n) return 0.0;
  if (weights != nullptr && !entriesBelow(weights->length)) return NA;
  double sum = 0.0;
  int32_t first = 0;
  for (int32_t p = 0; p < n; ++p) {
    if (levels()[p] <= 0 && p < n - 1) continue;
    // Held as a double because the cube soon passes the int range: 2000 tied entries already give
    // 8000000000.
    double t = p - first + 1;
    if (weights != nullptr) {
      t = 0.0;
      for (int32_t q = first; q <= p; ++q) t += std::floor((*weights)[order_.data[q]]);
    }
    if (t > 1.0) sum += t * t * t - t;
    first = p + 1;
  }
  return sum;
}

void MultiKeySort::assignRanks(DblVector& out, int32_t tieRule, const DblVector* weights) const {
  if (threadErrorPending()) return;
  const int32_t n = entryCount_;
  // Room for n ranks is not enough when the entries have gaps: entries 4 and 9 need a length of
  // 10.
  if (out.length < n || !entriesBelow(out.length)) {
    threadErrorSet(kSortSizeMismatchError);
    return;
  }
  if (tieRule < kRankByPosition || tieRule > kRankShuffled ||
      (weights != nullptr && (tieRule == kRankByPosition || tieRule == kRankShuffled))) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  if (n <= 0) return;
  // Frequency weights count whole observations.
  std::vector<double> whole;
  DblVector wholeWeights;
  if (weights != nullptr) {
    if (!entriesBelow(weights->length)) return;
    // Rounded down into a copy, which leaves the caller's weights alone and is declared outside
    // this block to last until the ranking call.
    whole.resize(static_cast<size_t>(weights->length));
    for (int32_t i = 0; i < weights->length; ++i) whole[static_cast<size_t>(i)] = std::floor((*weights)[i]);
    wholeWeights = DblVector::overData(whole.data(), weights->length);
  }
  // Ranking by position and the shuffled rule both keep kTieIgnore; for the latter the ties are
  // shuffled beforehand.
  int32_t rule = kTieIgnore;
  if (tieRule == kRankLowest) rule = kTieFirst;
  if (tieRule == kRankHighest) rule = kTieLast;
  if (tieRule == kRankAverage) rule = kTieAverage;
  const MultiKeySort* ranked = this;
  MultiKeySort shuffled;
  if (tieRule == kRankShuffled) {
    // This order must not change in a const method, so a copy is shuffled.
    shuffled = *this;
    shuffled.shuffleTies();
    ranked = &shuffled;
  }
  IntVector sorted = ranked->order_;
  const ByteVector bounds =
      ByteVector::overData(reinterpret_cast<uint8_t*>(const_cast<int8_t*>(ranked->levels())), n);
  // The qualifier is needed, since inside the class the plain name finds this member instead of
  // the free function.
  tamrix::assignRanks(out, nullptr, sorted, bounds, rule, weights != nullptr ? &wholeWeights : nullptr,
                      nullptr);
}

}  // namespace tamrix
