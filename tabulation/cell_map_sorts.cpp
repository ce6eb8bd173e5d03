// Sorts built from cell maps, coded values and merged groups, and the value
// dimensions of cell maps built through them.

#include <algorithm>
#include <cmath>
#include <vector>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/strn_vector.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "tabulation/grouping_kernels.h"
#include "tabulation/multi_key_sort.h"
#include "tabulation/obs_index_map.h"
#include "tabulation/text_column_source.h"
#include "tabulation/value_coding.h"
#include "runtime/sample_observations.h"
#include "runtime/thread_error.h"
#include "runtime/vmatrix.h"

namespace tamrix {
namespace {

// The run counts that a set of break levels gives: counts[b] = the number
// of positions whose level is above b, for b = 0 .. keys.
void countRuns(const int8_t* levels, int32_t n, int32_t keys, std::array<int32_t, kMaxSortKeys + 1>& counts) {
  counts.fill(0);
  for (int32_t p = 0; p < n; ++p) {
    // A position of level v counts in the entries 0 to v - 1. With two keys, the levels 0, 2, 1, 3
    // give 3 runs, 2 groups of the first key and 1 for the whole.
    for (int32_t b = 0; b < levels[p] && b <= keys; ++b) ++counts[static_cast<size_t>(b)];
  }
}

}  // namespace

// Cell-map dimensions.

void MultiKeySort::addCellMapDimension(const ObsIndexMap& map, int32_t d) {
  // Refines the existing tie runs by the category in dimension d, so d becomes the least
  // significant key. An empty sort has nothing to split, but its run table is still shifted for
  // the new key.
  if (!mayAddKey()) return;
  if (d < 0 || d >= map.dimensionCount()) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  if (entryCount_ <= 0) {
    shiftRunTable(0);
    return;
  }
  const int32_t s = map.levels()[static_cast<size_t>(d)];
  std::vector<int32_t> digits(static_cast<size_t>(entryCount_));
  for (int32_t p = 0; p < entryCount_; ++p) {
    const int32_t e = order_.data[p];
    // An entry beyond the map and an excluded observation are treated alike: neither has a
    // category, and either one rejects the whole key. The order and the levels are still untouched
    // at that point.
    const int32_t cell = e >= 0 && e < map.size() ? map.code(e) : -1;
    if (cell < 0) {
      threadErrorSet(kSortSizeMismatchError);
      return;
    }
    // Stored by sort position, not by observation number, to run parallel to order_ and the
    // levels.
    digits[static_cast<size_t>(p)] = map.levelOf(cell, d);
  }
  const int32_t groups = groupTieRunsByCode(entryCount_, order_.data, levels(), digits.data(), s);
  if (groups < 0) return;
  // The run table takes the number of runs gained: when 3 runs split into 5, it is shifted by 2.
  const int32_t before = runCounts_[0];
  shiftRunTable(groups - before);
}

void MultiKeySort::addPageCellMapDimension(const CellMapHolder& holder, int32_t d) {
  if (threadErrorPending()) return;
  const ObsIndexMap* map = holder.cellMap();
  if (map == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  addCellMapDimension(*map, d);
}

MultiKeySort MultiKeySort::fromCellMapDimensions(const ObsIndexMap& map, std::span<const int32_t> dims) {
  if (threadErrorPending() || dims.empty()) return MultiKeySort();
  if (dims.size() > static_cast<size_t>(kMaxSortKeys)) {
    threadErrorSet(kTooManySortKeysError);
    return MultiKeySort();
  }
  // dims[0] is the most significant key; each later dimension only splits the ties that are left.
  MultiKeySort s = fromCellMapDimension(map, dims[0]);
  for (size_t i = 1; i < dims.size() && s.entryCount() > 0; ++i) s.addCellMapDimension(map, dims[i]);
  // An error halfway leaves no partly keyed sort for the caller.
  if (threadErrorPending()) s.releaseData();
  return s;
}

MultiKeySort MultiKeySort::fromPageDimensions(const CellMapHolder& structure, std::span<const int32_t> dims) {
  if (threadErrorPending()) return MultiKeySort();
  // Without dimensions the observation count is enough, so a holder with no cell map is no error
  // here.
  if (dims.empty()) return fromCount(structure.observationCount(), false);
  const ObsIndexMap* map = structure.cellMap();
  if (map == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return MultiKeySort();
  }
  return fromCellMapDimensions(*map, dims);
}

// Builds the sort without sorting: entries stay in observation order and the levels come from
// comparing neighbours. Observations with equal key digits must already be adjacent; this is not
// checked, and a scattered group would show up as several runs. The last dimension is the most
// significant key.
MultiKeySort MultiKeySort::fromOrderedCellMap(const ObsIndexMap& map, int32_t k) {
  MultiKeySort s;
  if (threadErrorPending()) return s;
  const int32_t dims = map.dimensionCount();
  if (k > kMaxSortKeys) {
    threadErrorSet(kTooManySortKeysError);
    return s;
  }
  if (k < 0 || k > dims) {
    threadErrorSet(errorcode::kInternal);
    return s;
  }
  const int32_t n = map.size();
  if (!s.allocate(n)) return s;
  for (int32_t e = 0; e < n; ++e) s.order_.data[e] = e;
  // The key dimensions are the last k; their radices inside the key part.
  const int64_t lead = map.cellsOfFirst(dims - k);
  // radix[i] is the product of the levels of the key dimensions before i: key levels 3 and 2 give
  // 1, 3, 6.
  std::vector<int64_t> radix(static_cast<size_t>(k) + 1, 1);
  for (int32_t i = 0; i < k; ++i)
    radix[static_cast<size_t>(i) + 1] =
        radix[static_cast<size_t>(i)] * map.levels()[static_cast<size_t>(dims - k + i)];
  // Dividing by lead drops the dimensions that are not keys. Excluded entries need their own
  // branch, since -1 / lead truncates to 0 for a lead above 1 and would mix them with key part 0.
  auto keyPart = [&](int32_t e) -> int64_t { return map.code(e) < 0 ? -1 : map.code(e) / lead; };
  int8_t* lv = s.levels();
  int64_t previous = n > 0 ? keyPart(0) : 0;
  for (int32_t e = 1; e < n; ++e) {
    const int64_t current = keyPart(e);
    int32_t level = 0;
    if (current != previous) {
      level = k;  // an excluded entry differs in the most significant key
      if (current >= 0 && previous >= 0) {
        // The most significant key digit that differs; key i (from the
        // fastest) gives level i + 1.
        for (int32_t i = k - 1; i >= 0; --i) {
          // The quotient of neighbouring radices is the dimension's level count. With the radices
          // 1, 3, 6, key parts 4 and 5 agree in the upper digit (1) and differ in the lower (1 and
          // 2), giving level 1; 2 and 4 differ in the upper digit, giving level 2.
          const int64_t size = radix[static_cast<size_t>(i) + 1] / radix[static_cast<size_t>(i)];
          if ((current / radix[static_cast<size_t>(i)]) % size !=
              (previous / radix[static_cast<size_t>(i)]) % size) {
            level = i + 1;
            break;
          }
        }
      }
    }
    // A level describes the boundary after its position, so it is stored with the earlier entry of
    // the pair.
    lv[e - 1] = static_cast<int8_t>(level);
    previous = current;
  }
  // The end of the list ranks above every key, so it closes a run in each entry of the run table.
  lv[n - 1] = static_cast<int8_t>(k + 1);
  s.keyCount_ = k;
  countRuns(lv, n, k, s.runCounts_);
  return s;
}

// Coded keys and unique rows.

bool MultiKeySort::addCodedKey(const vmatrix& vector, bool useCoding) {
  // False means only that no coded key was added, with or without an error. The caller has to look
  // at the pending error before it falls back to an ordinary key.
  if (!mayAddKey()) return false;
  DistinctValueCoder* coder = distinctValueCoder();
  if (!useCoding || coder == nullptr) return false;
  CodingKey key;
  int32_t length = vector.rowCount();
  if (const auto* texts = dynamic_cast<const TextColumnSource*>(&vector)) {
    key.texts = texts->cellBuffer();
    key.width = texts->cellWidth();
    if (key.texts == nullptr || key.width <= 0) return false;
  } else {
    key.numbers = length > 0 ? vector.elementAddress(0, 0) : nullptr;
    if (threadErrorPending()) return false;
    if (key.numbers == nullptr) length = 0;
  }
  if (entryCount_ <= 0) {
    shiftRunTable(0);
    return true;
  }
  // Checked before the coder uses the entries as positions in the key. Up to the grouping call
  // below, a failure leaves the order as it was.
  if (!entriesBelow(length)) return false;
  std::vector<int32_t> codes(static_cast<size_t>(entryCount_));
  const int32_t count = coder->codeDistinctValues(
      key, std::span<const int32_t>(order_.data, static_cast<size_t>(entryCount_)), 0, codes.data());
  if (count < 0) return false;
  // Only equal codes matter here, so the runs need not come out in ascending order of value.
  const int32_t runs = coder->groupOrderByCodes(entryCount_, order_.data, levels(), codes.data(), count);
  if (runs < 0) return false;
  shiftRunTable(runs - runCounts_[0]);
  return true;
}

void uniqueRowEntries(std::vector<int32_t>& buffer, std::span<const vmatrix* const> list,
                      SampleObservations* sample) {
  // Cleared before the checks, so an early return leaves an empty result. The vectors become
  // successive keys, and each tie run at the end is one distinct combination.
  buffer.clear();
  if (threadErrorPending() || list.empty() || list[0] == nullptr) return;
  MultiKeySort sort = sample != nullptr ? MultiKeySort::fromSample(*sample)
                                        : MultiKeySort::fromCount(list[0]->rowCount(), false);
  for (size_t i = 0; i < list.size() && !threadErrorPending(); ++i) {
    if (list[i] == nullptr) continue;
    // Only the first vector tries coding. If that fails without an error, the same vector is added
    // as an ordinary key below.
    if (i == 0 && sort.addCodedKey(*list[i], true)) continue;
    if (threadErrorPending()) return;
    sort.addVector(*list[i], false, kTiesAsSorted);
  }
  // Each combination's observations in page order, so that its
  // representative is its last observation whatever order the keys left.
  sort.orderTiesByIndex();
  if (threadErrorPending()) return;
  // gatherFlagged gets a bare pointer, so the buffer must already have one slot per run. Rows a,
  // b, a give two slots, for observations 2 and 1.
  buffer.resize(static_cast<size_t>(sort.runCount(0)));
  if (!buffer.empty()) sort.gatherFlagged(buffer.data());
}

// Merged groups.

template <class Head, class Same, class Less>
MultiKeySort MultiKeySort::mergeGroups(const MultiKeySort& base, int32_t level, bool twoLevels,
                                       Head isNaNHead, Same same, Less less) {
  // Merges the groups of base into one list ordered by the key, through a heap of group heads.
  // Each group must already be ascending in the key with NaN first, and entries tied within a
  // sub-run must share one key value, since only the first is compared.
  MultiKeySort s;
  if (threadErrorPending()) return s;
  // Levels above L end a group and level L ends a sub-run inside it. With two keys and level 1, L
  // is 1: the levels 0, 1, 2, 1, 3 form the groups 0..2 and 3..4 and the sub-runs 0..1, 2, 3 and
  // 4.
  const int32_t L = base.keyCount_ - level;
  if (L < 0 || L > base.keyCount_) {
    threadErrorSet(errorcode::kInternal);
    return s;
  }
  const int32_t n = base.entryCount_;
  if (!s.allocate(n)) return s;
  const int8_t* in = base.levels();
  const int32_t* entries = base.order_.data;
  // Each group's current head position and its end (last position).
  std::vector<int32_t> head;
  std::vector<int32_t> end;
  for (int32_t p = 0, first = 0; p < n; ++p) {
    if (in[p] > L) {
      head.push_back(first);
      end.push_back(p);
      first = p + 1;
    }
  }
  const auto groups = static_cast<int32_t>(head.size());
  // The last position of the sub-run starting at position p.
  auto subRunEnd = [&](int32_t p) {
    while (in[p] < L) ++p;
    // The scan cannot leave its group, because a group's last position has a level above L.
    return p;
  };
  // With one level, equal values from different groups tie (level 0); with two, the group is a
  // second key below the value.
  const auto valueChange = static_cast<int8_t>(twoLevels ? 2 : 1);
  const auto groupChange = static_cast<int8_t>(twoLevels ? 1 : 0);
  int32_t* out = s.order_.data;
  int8_t* lv = s.levels();
  int32_t written = 0;
  // Writes positions first .. last of the base and leaves the level after
  // them to the caller.
  auto write = [&](int32_t first, int32_t last) {
    for (int32_t p = first; p <= last; ++p) {
      out[written] = entries[p];
      lv[written++] = 0;
    }
  };
  // Leading NaN stretches, group by group.
  bool wroteNaN = false;
  // NaN compares false with every number, so a NaN head would tie with all others and break the
  // heap order. These stretches are therefore written first and never enter the heap.
  for (int32_t g = 0; g < groups; ++g) {
    int32_t p = head[static_cast<size_t>(g)];
    if (p > end[static_cast<size_t>(g)] || !isNaNHead(entries[p])) continue;
    // The previous group's stretch can be closed only now that another one is known to follow.
    if (wroteNaN) lv[written - 1] = groupChange;
    while (p <= end[static_cast<size_t>(g)] && isNaNHead(entries[p])) {
      const int32_t last = subRunEnd(p);
      write(p, last);
      p = last + 1;
    }
    // May now lie past the group's end, in which case the group stays out of the heap.
    head[static_cast<size_t>(g)] = p;
    wroteNaN = true;
  }
  if (wroteNaN) lv[written - 1] = valueChange;
  // A heap of live groups on (head value, group number).
  std::vector<int32_t> heap;
  for (int32_t g = 0; g < groups; ++g) {
    if (head[static_cast<size_t>(g)] <= end[static_cast<size_t>(g)]) heap.push_back(g);
  }
  auto before = [&](int32_t a, int32_t b) {
    const int32_t ea = entries[head[static_cast<size_t>(a)]];
    const int32_t eb = entries[head[static_cast<size_t>(b)]];
    if (less(ea, eb)) return true;
    if (less(eb, ea)) return false;
    // Equal heads come out in group order, which keeps the result deterministic.
    return a < b;
  };
  auto sink = [&](size_t i) {
    const size_t size = heap.size();
    for (;;) {
      size_t smallest = i;
      const size_t l = 2 * i + 1;
      const size_t r = l + 1;
      if (l < size && before(heap[l], heap[smallest])) smallest = l;
      if (r < size && before(heap[r], heap[smallest])) smallest = r;
      if (smallest == i) return;
      std::swap(heap[i], heap[smallest]);
      i = smallest;
    }
  };
  // Starts at the last node with a child and works back to the root: with 5 groups it sinks 1,
  // then 0. Testing before the decrement keeps the unsigned index from wrapping.
  for (size_t i = heap.size() / 2; i-- > 0;) sink(i);
  while (!heap.empty()) {
    const int32_t g = heap[0];
    const int32_t first = head[static_cast<size_t>(g)];
    const int32_t last = subRunEnd(first);
    // Remembered before the head moves on, for the comparison with the next head.
    const int32_t writtenEntry = entries[first];
    write(first, last);
    if (last < end[static_cast<size_t>(g)]) {
      head[static_cast<size_t>(g)] = last + 1;
    } else {
      heap[0] = heap.back();
      heap.pop_back();
    }
    if (heap.empty()) break;
    // The root has changed either way, by a new head or by the former last group, so one sink
    // restores the order.
    sink(0);
    const int32_t next = heap[0];
    const int32_t nextEntry = entries[head[static_cast<size_t>(next)]];
    // The level after a sub-run depends on what follows it, so it is set once the next head is
    // known. Groups with the values {1, 3} and {1, 2} merge to 1, 1, 2, 3, with levels 1, 2, 2, 3
    // for two levels and 0, 1, 1, 2 for one.
    if (!same(writtenEntry, nextEntry)) {
      lv[written - 1] = valueChange;
    } else {
      // A further sub-run of the same value and group joins the run just written.
      lv[written - 1] = next == g ? 0 : groupChange;
    }
  }
  lv[n - 1] = static_cast<int8_t>(twoLevels ? 3 : 2);
  s.keyCount_ = twoLevels ? 2 : 1;
  countRuns(lv, n, s.keyCount_, s.runCounts_);
  return s;
}

MultiKeySort MultiKeySort::fromMergedGroups(const MultiKeySort& base, int32_t level, const DblVector& key,
                                            bool twoLevels) {
  // The bounds are checked once here, because the merge then reads key[e] without a check.
  if (threadErrorPending() || !base.entriesBelow(key.length)) return MultiKeySort();
  auto at = [&key](int32_t e) { return key[e]; };
  return mergeGroups(
      base, level, twoLevels, [&](int32_t e) { return std::isnan(at(e)); },
      [&](int32_t a, int32_t b) { return doublesMatch(at(a), at(b)); },
      [&](int32_t a, int32_t b) { return at(a) < at(b); });
}

MultiKeySort MultiKeySort::fromMergedGroups(const MultiKeySort& base, int32_t level, const StrnVector& key,
                                            bool twoLevels) {
  if (threadErrorPending()) return MultiKeySort();
  if (key.data == nullptr) {
    threadErrorSet(kNullSortTextsError);
    return MultiKeySort();
  }
  if (!base.entriesBelow(key.count)) return MultiKeySort();
  auto cell = [&key](int32_t e) {
    // The offset is computed in the pointer width, as entry times cell width can exceed 32 bits.
    return StrnRef{key.data + static_cast<ptrdiff_t>(e) * key.width, key.width};
  };
  // Texts have no NaN stretch: an empty text goes through the heap and takes the place compare
  // gives it.
  return mergeGroups(
      base, level, twoLevels, [](int32_t) { return false; },
      [&](int32_t a, int32_t b) { return cell(a).compare(cell(b)) == 0; },
      [&](int32_t a, int32_t b) { return cell(a).compare(cell(b)) < 0; });
}

MultiKeySort MultiKeySort::fromMergedGroups(const MultiKeySort& base, int32_t level, const vmatrix& key,
                                            bool twoLevels) {
  if (threadErrorPending()) return MultiKeySort();
  const int32_t rows = key.rowCount();
  if (const auto* texts = dynamic_cast<const TextColumnSource*>(&key)) {
    // The const is cast away only to form the view; the merge just reads the cells.
    return fromMergedGroups(
        base, level, StrnVector::overData(const_cast<char*>(texts->cellBuffer()), texts->cellWidth(), rows),
        twoLevels);
  }
  double* first = rows > 0 ? key.elementAddress(0, 0) : nullptr;
  if (threadErrorPending()) return MultiKeySort();
  return fromMergedGroups(base, level, DblVector::overData(first, first == nullptr ? 0 : rows), twoLevels);
}

// Sorts and value dimensions of a cell map.

ObsIndexMap::ObsIndexMap(SampleObservations& sample, int32_t pageObservations)
    : codes_(static_cast<size_t>(std::max(pageObservations, 0)), -1) {
  // Codes start at -1, excluded. Included observations get 0, the single cell of a map without
  // dimensions, and later dimensions add to that.
  const int32_t count = sample.includedCount();
  if (count <= 0) return;
  const int32_t first = sample.firstObservation();
  if (sample.hasObservationIndex()) {
    const int32_t* positions = sample.observationIndex();
    if (positions == nullptr) return;
    for (int32_t i = 0; i < count; ++i) {
      // Sample positions outside the page are skipped, just as the range below is clipped to it.
      if (positions[i] >= 0 && positions[i] < size()) codes_[static_cast<size_t>(positions[i])] = 0;
    }
    return;
  }
  for (int32_t obs = std::max(first, 0); obs <= sample.lastObservation() && obs < size(); ++obs)
    codes_[static_cast<size_t>(obs)] = 0;
}

void ObsIndexMap::includedSort(MultiKeySort& sort) const {
  // The last argument is what sets this apart from cellSort. addValueDimensionImpl adds one key
  // and takes the runs as categories, so the included observations must start here as one tie run.
  sort = MultiKeySort::fromGroupCodes(IntVector::overData(const_cast<int32_t*>(codes_.data()), size()),
                                      cells_, false);
}

void ObsIndexMap::cellSort(MultiKeySort& sort) const {
  sort = MultiKeySort::fromGroupCodes(IntVector::overData(const_cast<int32_t*>(codes_.data()), size()),
                                      cells_, true);
}

void ObsIndexMap::marginCellSort(MultiKeySort& sort, std::span<const int32_t> marked) const {
  // The margin cell: the marked dimensions' digits in their own radices.
  std::vector<int32_t> margin(codes_.size(), -1);
  // Stays 1 when nothing is marked, so all included observations share margin cell 0.
  int32_t marginCount = 1;
  for (int32_t d = 0; d < dimensionCount(); ++d) {
    if (static_cast<size_t>(d) < marked.size() && marked[static_cast<size_t>(d)] != 0)
      marginCount *= levels_[static_cast<size_t>(d)];
  }
  for (size_t i = 0; i < codes_.size(); ++i) {
    const int32_t cell = codes_[i];
    if (cell < 0) continue;
    int32_t value = 0;
    int32_t radix = 1;
    for (int32_t d = 0; d < dimensionCount(); ++d) {
      // Dimensions past the end of marked count as unmarked.
      if (static_cast<size_t>(d) >= marked.size() || marked[static_cast<size_t>(d)] == 0) continue;
      // The first marked dimension varies fastest. Levels 3, 2, 4 with the first and third marked
      // and digits 2, 1, 3 give 2 + 3 * 3 = 11, the last of 12 margin cells.
      value += levelOf(cell, d) * radix;
      radix *= levels_[static_cast<size_t>(d)];
    }
    margin[i] = value;
  }
  sort = MultiKeySort::fromGroupCodes(IntVector::overData(margin.data(), size()), marginCount, true);
}

bool ObsIndexMap::addValueDimensionImpl(const DblVector& values, DblVector* categoryValues) {
  if (threadErrorPending()) return false;
  MultiKeySort sort;
  includedSort(sort);
  if (values.length < size()) {
    threadErrorSet(kSortSizeMismatchError);
    return false;
  }
  sort.addKey(values, false, kTiesAsSorted);
  if (threadErrorPending()) return false;
  const int32_t n = sort.entryCount();
  // The ascending key puts NaN first, so the first entry tells whether there is any.
  const bool hasNaN = n > 0 && std::isnan(values[sort.entryAt(0)]);
  const int32_t runs = sort.runCount(0);
  // Category 0 is reserved for NA even when no value is missing. The values 5, NaN, 3, 5 form 3
  // runs and 3 categories; 5, 3, 5 form 2 runs but also 3 categories, with 0 unused.
  const int32_t categories = runs + (hasNaN ? 0 : 1);
  // Read before addDimension, as it is the radix of the new digit.
  const int32_t old = cells_;
  if (categoryValues != nullptr) {
    // Allocated before the dimension is added, so a failed allocation leaves the map unchanged.
    categoryValues->allocate(categories);
    if (categoryValues->length != categories) return false;
    (*categoryValues)[0] = NA;
  }
  if (!addDimension(categories)) {
    threadErrorSet(kTooManyCategoriesError);
    return false;
  }
  int32_t category = hasNaN ? 0 : 1;
  bool atStart = true;
  for (int32_t p = 0; p < n; ++p) {
    const int32_t e = sort.entryAt(p);
    if (atStart && categoryValues != nullptr) (*categoryValues)[category] = values[e];
    // The new dimension varies slowest: with 6 old cells, code 4 in category 2 becomes 4 + 6 * 2 =
    // 16. Excluded observations are not in the sort and keep -1.
    codes_[static_cast<size_t>(e)] += old * category;
    atStart = sort.breakLevel(p) > 0;
    if (atStart) ++category;
  }
  return true;
}

bool ObsIndexMap::addValueDimension(const DblVector& values) {
  return addValueDimensionImpl(values, nullptr);
}

DblVector ObsIndexMap::addValueDimensionReturningValues(const DblVector& values) {
  DblVector out;
  out.initEmpty();
  // On failure the values are emptied again, so the caller never sees categories of a dimension
  // that was not completed.
  if (!addValueDimensionImpl(values, &out)) out.initEmpty();
  return out;
}

}  // namespace tamrix
