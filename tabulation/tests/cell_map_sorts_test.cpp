// Sorts built from cell maps, coded values and merged groups, checked
// against std::stable_sort of the same entries by the same key tuples, and
// the value dimensions and sorts of cell maps.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <vector>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/strn_vector.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/sample_observations.h"
#include "runtime/thread_error.h"
#include "tabulation/contraction.h"
#include "tabulation/grouping_kernels.h"
#include "tabulation/multi_key_sort.h"
#include "tabulation/obs_index_map.h"
#include "tabulation/tests/tabulation_test_support.h"

namespace tamrix {
namespace {

using ::testing::ElementsAre;

using testing::levelsOf;
using testing::orderOf;

// Checks how sorts are derived from cell maps, page maps, group codes and value columns. A test
// builds an ObsIndexMap or a base sort, derives a MultiKeySort from it and reads back the order of
// the entries and the break level after each position, since a sort can have the right order and
// still tie the wrong entries. RandomMap supplies a map together with the digits it was made from,
// so std::stable_sort can give the expected order independently, and expectTieStructure works out
// the levels from the same keys. Errors are pending on the thread, not on an object, so a test
// that checks a second error clears the first one before it.
class CellMapSortsTest : public testing::ThreadErrorFixture {};

// The break levels and run counts that a sort by the key tuple of each entry
// must have: 0 between equal tuples, else keyCount + 1 - j for the first key
// j (from 1) that differs; keyCount + 1 at the end.
void expectTieStructure(const MultiKeySort& s, const std::function<std::vector<double>(int32_t)>& keysOf) {
  const int32_t k = s.keyCount();
  std::vector<int32_t> counts(static_cast<size_t>(k) + 1, 0);
  for (int32_t p = 0; p < s.entryCount(); ++p) {
    // The last position has no successor and keeps k + 1. With two keys, a change in the first
    // gives 2, a change in only the second gives 1, and equal tuples give 0.
    int32_t level = k + 1;
    if (p + 1 < s.entryCount()) {
      const std::vector<double> a = keysOf(s.entryAt(p));
      const std::vector<double> b = keysOf(s.entryAt(p + 1));
      level = 0;
      for (int32_t j = 0; j < k; ++j) {
        if (!doublesMatch(a[static_cast<size_t>(j)], b[static_cast<size_t>(j)])) {
          level = k - j;
          break;
        }
      }
    }
    ASSERT_EQ(s.breakLevel(p), level) << "at position " << p;
    // A break of level L ends a run at every level below L. Levels 0, 1, 0, 2 with one key give
    // two runs at level 0 and one run, the whole sort, at level 1.
    for (int32_t b = 0; b < level && b <= k; ++b) ++counts[static_cast<size_t>(b)];
  }
  for (int32_t b = 0; b <= k; ++b) EXPECT_EQ(s.runCount(b), counts[static_cast<size_t>(b)]) << "level " << b;
}

// A map of n observations over dimensions of the given sizes with random
// digits, about one observation in seven excluded.
struct RandomMap {
  RandomMap(int32_t n, const std::vector<int32_t>& sizes, uint32_t seed) : map(n) {
    std::mt19937 rng(seed);
    // Indexed as digits[dimension][observation].
    digits.assign(sizes.size(), std::vector<int32_t>(static_cast<size_t>(n)));
    for (size_t d = 0; d < sizes.size(); ++d) {
      for (auto& x : digits[d]) x = static_cast<int32_t>(rng() % static_cast<uint32_t>(sizes[d]));
      EXPECT_TRUE(map.addDimensionFromCodes(digits[d], sizes[d]));
    }
    // Exclusion comes after all dimensions are added, because setCode replaces the whole code. The
    // digits of an excluded observation stay in the digits vectors, so included is the list to go
    // by for who takes part.
    for (int32_t i = 0; i < n; ++i) {
      if (rng() % 7 == 0)
        map.setCode(i, -1);
      else
        included.push_back(i);
    }
  }
  // The first dimension listed is the most significant key, because vectors compare
  // lexicographically. Doubles are used so that the same tuples fit expectTieStructure.
  std::vector<double> keys(int32_t e, const std::vector<int32_t>& dims) const {
    std::vector<double> out;
    for (int32_t d : dims) out.push_back(digits[static_cast<size_t>(d)][static_cast<size_t>(e)]);
    return out;
  }
  std::vector<int32_t> stableSorted(const std::vector<int32_t>& dims) const {
    // Starts from the included observations in ascending order, so the stable sort leaves equal
    // tuples in page order, which the sorts under test must do too.
    std::vector<int32_t> expected = included;
    std::stable_sort(expected.begin(), expected.end(),
                     [&](int32_t x, int32_t y) { return keys(x, dims) < keys(y, dims); });
    return expected;
  }
  ObsIndexMap map;
  std::vector<std::vector<int32_t>> digits;
  std::vector<int32_t> included;
};

TEST_F(CellMapSortsTest, DimensionsInAnyOrderAgreeWithAStableSort) {
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    const RandomMap r(300, {3, 4, 5}, seed);
    // The lists cover a full reordering, a single key and a selection that leaves out the middle
    // dimension.
    for (const std::vector<int32_t>& dims :
         {std::vector<int32_t>{2, 0, 1}, std::vector<int32_t>{1}, std::vector<int32_t>{0, 2}}) {
      const MultiKeySort s = MultiKeySort::fromCellMapDimensions(r.map, dims);
      ASSERT_EQ(s.keyCount(), static_cast<int32_t>(dims.size()));
      EXPECT_EQ(orderOf(s), r.stableSorted(dims));
      expectTieStructure(s, [&](int32_t e) { return r.keys(e, dims); });
    }
  }
  // The sort a map's cells give: by cell, page order inside a cell, which is
  // the order by the dimensions from the last to the first.
  const RandomMap r(200, {3, 4}, 9);
  MultiKeySort byCell;
  r.map.cellSort(byCell);
  EXPECT_EQ(orderOf(byCell), r.stableSorted({1, 0}));
  // Only cells that hold an included observation count as runs, so the expected number is that of
  // distinct digit pairs and not the 12 possible cells.
  std::set<std::vector<double>> distinct;
  for (int32_t e : r.included) distinct.insert(r.keys(e, {1, 0}));
  EXPECT_EQ(byCell.runCount(0), static_cast<int32_t>(distinct.size()));
  MultiKeySort inPageOrder;
  r.map.includedSort(inPageOrder);
  EXPECT_EQ(orderOf(inPageOrder), r.included);
  // Without keys all the included entries are tied, and the order is plain page order.
  EXPECT_EQ(inPageOrder.keyCount(), 0);
  // The margin table over dimension 1 only.
  MultiKeySort byMargin;
  // One mark per dimension, unlike the dimension lists above, which name dimensions by number: {0,
  // 1} selects dimension 1 alone.
  const std::vector<int32_t> marked{0, 1};
  r.map.marginCellSort(byMargin, marked);
  EXPECT_EQ(orderOf(byMargin), r.stableSorted({1}));
  expectTieStructure(byMargin, [&](int32_t e) { return r.keys(e, {1}); });
}

TEST_F(CellMapSortsTest, PageDimensionsComeFromThePagesCellMap) {
  RandomMap r(60, {2, 3}, 5);
  const std::vector<int32_t> dims{1, 0};
  // The page map is given the page's length, 60, along with the pointer. With dimensions listed,
  // excluded observations drop out just as with the map itself.
  const MultiKeySort fromPage = MultiKeySort::fromPageDimensions(PageCellMap(&r.map, 60), dims);
  EXPECT_EQ(orderOf(fromPage), r.stableSorted(dims));
  EXPECT_EQ(levelsOf(fromPage), levelsOf(MultiKeySort::fromCellMapDimensions(r.map, dims)));
  // With no dimensions listed, the map's exclusions do not apply: all 60 observations are entries,
  // tied under zero keys.
  const MultiKeySort whole = MultiKeySort::fromPageDimensions(PageCellMap(&r.map, 60), {});
  EXPECT_EQ(whole.entryCount(), 60);
  EXPECT_EQ(whole.keyCount(), 0);
  // A dimension added later is a less significant key, so starting from 1 and adding 0 equals the
  // list {1, 0}.
  MultiKeySort s = MultiKeySort::fromCellMapDimension(r.map, 1);
  s.addPageCellMapDimension(PageCellMap(&r.map, 60), 0);
  EXPECT_EQ(orderOf(s), r.stableSorted(dims));
  // Without a cell map there are no digits to sort by: the result is an empty sort and a pending
  // error. The matcher is given s only as a carrier, since the error belongs to the thread.
  EXPECT_EQ(MultiKeySort::fromPageDimensions(PageCellMap(nullptr, 60), dims).entryCount(), 0);
  EXPECT_THAT(s, HasPendingError(500));
}

TEST_F(CellMapSortsTest, AConstantDimensionOnlyRaisesTheBreaks) {
  ObsIndexMap map(5);
  const std::vector<int32_t> first{1, 0, 1, 0, 0};
  const std::vector<int32_t> constant{2, 2, 2, 2, 2};
  ASSERT_TRUE(map.addDimensionFromCodes(first, 2));
  ASSERT_TRUE(map.addDimensionFromCodes(constant, 3));
  // Observation 3 has digit 0 in the first dimension. Excluding it leaves 1 and 4 with digit 0,
  // and 0 and 2 with digit 1.
  map.setCode(3, -1);
  MultiKeySort s = MultiKeySort::fromCellMapDimension(map, 0);
  EXPECT_THAT(orderOf(s), ElementsAre(1, 4, 0, 2));
  EXPECT_THAT(levelsOf(s), ElementsAre(0, 1, 0, 2));
  s.addCellMapDimension(map, 1);
  EXPECT_THAT(orderOf(s), ElementsAre(1, 4, 0, 2));
  // The new key never differs, so ties stay 0, while each existing break rises by one because its
  // key now has one more key below it: 1 becomes 2 and the end becomes 3.
  EXPECT_THAT(levelsOf(s), ElementsAre(0, 2, 0, 3));
  EXPECT_EQ(s.keyCount(), 2);
  // The counts have a slot for each level from 0 to kMaxSortKeys, and levels above the key count
  // stay 0. Here two runs at level 0, two at level 1 and the whole sort at level 2.
  EXPECT_THAT(s.runCounts(), ::testing::ElementsAreArray({2, 2, 1, 0, 0, 0, 0, 0, 0}));

  // An entry the map excludes cannot take a digit: nothing changes.
  MultiKeySort all = MultiKeySort::fromCount(5, false);
  all.addCellMapDimension(map, 0);
  EXPECT_THAT(all, HasPendingError(kSortSizeMismatchError));
  EXPECT_EQ(all.keyCount(), 0);
  EXPECT_TRUE(all.isIdentityOrder());
}

TEST_F(CellMapSortsTest, ANinthKeyIsRefusedAndChangesNothing) {
  ObsIndexMap map(4);
  const std::vector<int32_t> digits{1, 0, 1, 0};
  ASSERT_TRUE(map.addDimensionFromCodes(digits, 2));
  MultiKeySort s = MultiKeySort::fromCellMapDimension(map, 0);
  // Starts at 1 because the sort already has one key. Repeating a dimension is allowed and adds a
  // key that never splits a tie.
  for (int32_t i = 1; i < kMaxSortKeys; ++i) s.addCellMapDimension(map, 0);
  ASSERT_EQ(s.keyCount(), kMaxSortKeys);
  const std::vector<int32_t> before = levelsOf(s);
  s.addCellMapDimension(map, 0);
  EXPECT_THAT(s, HasPendingError(kTooManySortKeysError));
  EXPECT_EQ(s.keyCount(), kMaxSortKeys);
  EXPECT_EQ(levelsOf(s), before);
  // Needed so that the check below sees the error of the list form and not the one left by the
  // refused ninth key.
  threadErrorClear();

  const std::vector<int32_t> nine(9, 0);
  // The list form refuses as a whole and returns an empty sort, not one with the first eight keys.
  EXPECT_EQ(MultiKeySort::fromCellMapDimensions(map, nine).entryCount(), 0);
  EXPECT_THAT(s, HasPendingError(kTooManySortKeysError));
}

TEST_F(CellMapSortsTest, AnOrderedMapGivesItsBreaksWithoutMoving) {
  // Cells over sizes (2, 3, 4), ascending; the keys are the last k
  // dimensions, the last most significant.
  std::mt19937 rng(3);
  std::vector<int32_t> cells(120);
  // 24 is 2 * 3 * 4, the number of cells. Drawing 120 codes from 24 ensures that some are equal,
  // so ties are tested.
  for (auto& c : cells) c = static_cast<int32_t>(rng() % 24);
  // The ascending order is what fromOrderedCellMap relies on: it takes the breaks between
  // neighbours and moves no entry.
  std::sort(cells.begin(), cells.end());
  ObsIndexMap map(static_cast<int32_t>(cells.size()));
  ASSERT_TRUE(map.addDimension(2));
  ASSERT_TRUE(map.addDimension(3));
  ASSERT_TRUE(map.addDimension(4));
  for (size_t i = 0; i < cells.size(); ++i) map.setCode(static_cast<int32_t>(i), cells[i]);
  for (int32_t k = 1; k <= 3; ++k) {
    const MultiKeySort s = MultiKeySort::fromOrderedCellMap(map, k);
    ASSERT_EQ(s.entryCount(), map.size());
    EXPECT_TRUE(s.isIdentityOrder());
    EXPECT_EQ(s.keyCount(), k);
    expectTieStructure(s, [&](int32_t e) {
      std::vector<double> keys;
      // Runs from dimension 2 downwards for k keys. Code 17 = 1 + 2 * 2 + 6 * 2 has digits (1, 2,
      // 2), so its keys for k = 2 are (2, 2); for k = 1 it ties with all codes from 12 to 17.
      for (int32_t d = 2; d > 2 - k; --d) keys.push_back(map.levelOf(map.code(e), d));
      return keys;
    });
  }
  EXPECT_EQ(MultiKeySort::fromOrderedCellMap(map, 9).entryCount(), 0);
  EXPECT_THAT(map, HasPendingError(kTooManySortKeysError));
}

// Groups (runs at level 1 of a sort by group, then value) merged into one
// order by value.
MultiKeySort groupsByValue(const std::vector<int32_t>& group, const std::vector<double>& values,
                           int32_t groups) {
  // A mutable copy, because overData is handed a non-const pointer while the caller's group vector
  // is const.
  std::vector<int32_t> codes = group;
  MultiKeySort base = MultiKeySort::fromGroupCodes(
      IntVector::overData(codes.data(), static_cast<int32_t>(codes.size())), groups, true);
  // As the second key, the value orders entries inside their group. Level 0 then separates
  // different values within a group, and level 1 runs are the groups themselves, the level that
  // the merges below name.
  base.addKeyArray(values.data(), false, kTiesByEntry);
  return base;
}

TEST_F(CellMapSortsTest, MergedGroupsTieEqualValuesOrSplitThemByGroup) {
  // Groups (1, 3) and (1, 2).
  const std::vector<int32_t> group{0, 0, 1, 1};
  const std::vector<double> values{1, 3, 1, 2};
  const MultiKeySort base = groupsByValue(group, values, 2);
  const DblVector key = DblVector::overData(const_cast<double*>(values.data()), 4);
  // With the last argument false the value is the only key: entries 0 and 2 both hold 1 and tie
  // across their groups, so four entries make three runs.
  const MultiKeySort tied = MultiKeySort::fromMergedGroups(base, 1, key, false);
  EXPECT_THAT(orderOf(tied), ElementsAre(0, 2, 3, 1));
  EXPECT_THAT(levelsOf(tied), ElementsAre(0, 1, 1, 2));
  EXPECT_EQ(tied.runCount(0), 3);
  const MultiKeySort split = MultiKeySort::fromMergedGroups(base, 1, key, true);
  EXPECT_THAT(orderOf(split), ElementsAre(0, 2, 3, 1));
  // With the group as a second key, equal values from different groups get a break of level 1, and
  // each break between values rises from 1 to 2.
  EXPECT_THAT(levelsOf(split), ElementsAre(1, 2, 2, 3));
  EXPECT_THAT(split.runCounts(), ::testing::ElementsAreArray({4, 3, 1, 0, 0, 0, 0, 0, 0}));

  // Leading NaN runs come first, group by group.
  const std::vector<int32_t> group2{0, 0, 1, 1, 1};
  const std::vector<double> values2{NAN, 5, NAN, NAN, 1};
  const MultiKeySort nanBase = groupsByValue(group2, values2, 2);
  const MultiKeySort merged = MultiKeySort::fromMergedGroups(
      nanBase, 1, DblVector::overData(const_cast<double*>(values2.data()), 5), true);
  EXPECT_THAT(orderOf(merged), ElementsAre(0, 2, 3, 4, 1));
  // Entries 0 and 2 are both NaN but from different groups, hence 1. Entries 2 and 3 are NaN in
  // the same group, hence 0.
  EXPECT_THAT(levelsOf(merged), ElementsAre(1, 0, 2, 2, 3));
}

TEST_F(CellMapSortsTest, MergedRandomGroupsAgreeWithAStableSortByValueThenGroup) {
  std::mt19937 rng(11);
  for (int trial = 0; trial < 4; ++trial) {
    const int32_t n = 400;
    // Between 1 and 12 groups, so merging a single group can come up as well.
    const int32_t groups = 1 + static_cast<int32_t>(rng() % 12);
    std::vector<int32_t> group(n);
    std::vector<double> values(n);
    for (int32_t i = 0; i < n; ++i) {
      group[static_cast<size_t>(i)] = static_cast<int32_t>(rng() % static_cast<uint32_t>(groups));
      // About one value in ten is NaN, and the rest come from only 30 numbers, which makes equal
      // values across groups common.
      values[static_cast<size_t>(i)] = rng() % 10 == 0 ? NAN : static_cast<double>(rng() % 30);
    }
    const MultiKeySort base = groupsByValue(group, values, groups);
    const DblVector key = DblVector::overData(values.data(), n);
    // NaN is ranked as -1, below the values 0 to 29. Comparing NaN directly would break the strict
    // weak ordering that std::stable_sort requires.
    auto valueRank = [&](int32_t e) {
      const double v = values[static_cast<size_t>(e)];
      return std::isnan(v) ? -1.0 : v;
    };
    // Starts from the base order, so entries equal in both value and group must keep the order
    // they had there.
    std::vector<int32_t> expected = orderOf(base);
    std::stable_sort(expected.begin(), expected.end(), [&](int32_t x, int32_t y) {
      if (valueRank(x) != valueRank(y)) return valueRank(x) < valueRank(y);
      return group[static_cast<size_t>(x)] < group[static_cast<size_t>(y)];
    });
    // Both forms must give the same order; only the tie structure differs, as the group counts as
    // a key in the second form alone.
    for (const bool twoLevels : {false, true}) {
      const MultiKeySort merged = MultiKeySort::fromMergedGroups(base, 1, key, twoLevels);
      EXPECT_EQ(orderOf(merged), expected);
      expectTieStructure(merged, [&](int32_t e) {
        std::vector<double> keys{valueRank(e)};
        if (twoLevels) keys.push_back(group[static_cast<size_t>(e)]);
        return keys;
      });
    }
  }
}

TEST_F(CellMapSortsTest, MergedTextGroupsCompareTheirTexts) {
  // Groups ("b", "d") and ("a", "b", "b"); empty texts would sort lowest.
  char cells[5][4] = {"b", "d", "a", "b", "b"};
  const std::vector<int32_t> group{0, 0, 1, 1, 1};
  std::vector<int32_t> codes = group;
  MultiKeySort base = MultiKeySort::fromGroupCodes(IntVector::overData(codes.data(), 5), 2, true);
  base.addTextKey(&cells[0][0], 4, false, kTiesByEntry);
  // The view has fixed-width cells: 4 bytes per text and 5 texts, matching the array's row size.
  const StrnVector key = StrnVector::overData(&cells[0][0], 4, 5);
  const MultiKeySort merged = MultiKeySort::fromMergedGroups(base, 1, key, true);
  EXPECT_THAT(orderOf(merged), ElementsAre(2, 0, 3, 4, 1));
  // From "a" to "b" the text changes (2), from entry 0 to 3 only the group changes (1), entries 3
  // and 4 agree in both (0), and "d" is a new text (2).
  EXPECT_THAT(levelsOf(merged), ElementsAre(2, 1, 0, 2, 3));
}

TEST_F(CellMapSortsTest, GroupingByCodeKeepsTheOrderInsideEachCode) {
  // Two tie runs: positions 0..3 and 4..6.
  std::vector<int32_t> order{10, 11, 12, 13, 14, 15, 16};
  std::vector<int8_t> levels{0, 0, 0, 1, 0, 0, 1};
  // Codes go by position, not by entry number: entry 10, at position 0, has code 2.
  const std::vector<int32_t> codes{2, 0, 2, 1, 1, 1, 1};
  // The return value is the number of runs afterwards: {11}, {13}, {10, 12} and {14, 15, 16}.
  // Entries never cross from one tie run to another, and 10 stays ahead of 12.
  EXPECT_EQ(groupTieRunsByCode(7, order.data(), levels.data(), codes.data(), 3), 4);
  EXPECT_THAT(order, ElementsAre(11, 13, 10, 12, 14, 15, 16));
  // A split inside an old run gives level 1, and the old breaks rise from 1 to 2 to make room for
  // the new key.
  EXPECT_THAT(levels, ElementsAre(1, 1, 0, 2, 0, 0, 2));
  // With three codes the valid range is 0 to 2, so the 3 at the end is refused with -1 and the
  // order stays as it was.
  const std::vector<int32_t> bad{0, 0, 0, 0, 0, 0, 3};
  EXPECT_EQ(groupTieRunsByCode(7, order.data(), levels.data(), bad.data(), 3), -1);
  EXPECT_THAT(order, ElementsAre(11, 13, 10, 12, 14, 15, 16));
  EXPECT_THAT(order, HasPendingError(500));
}

TEST_F(CellMapSortsTest, ValueDimensionsPutNAFirstAndTheValuesAscending) {
  // Without NaN: one more category than distinct values, category 0 empty.
  ObsIndexMap map(6);
  const std::vector<int32_t> first{0, 1, 0, 1, 0, 1};
  ASSERT_TRUE(map.addDimensionFromCodes(first, 2));
  // Observation 5 holds the value 100 but is excluded, so 100 must not become a category.
  map.setCode(5, -1);
  std::vector<double> values{3.5, -1, 3.5, 7, -1, 100};
  const DblVector categories = map.addValueDimensionReturningValues(DblVector::overData(values.data(), 6));
  ASSERT_EQ(map.dimensionCount(), 2);
  // Three distinct included values, -1, 3.5 and 7, plus category 0 for NA, which exists even when
  // no value is NaN.
  EXPECT_EQ(map.levels()[1], 4);
  ASSERT_EQ(categories.length, 4);
  EXPECT_TRUE(std::isnan(categories[0]));
  EXPECT_EQ(categories[1], -1);
  EXPECT_EQ(categories[2], 3.5);
  EXPECT_EQ(categories[3], 7);
  std::vector<int32_t> perLevel(4);
  map.countsPerLevel(perLevel, 1);
  EXPECT_THAT(perLevel, ElementsAre(0, 2, 2, 1));
  // Observation 3 holds 7, the third value, so its new digit is 3, while its digit 1 in the first
  // dimension is kept.
  EXPECT_EQ(map.levelOf(map.code(3), 1), 3);
  EXPECT_EQ(map.levelOf(map.code(3), 0), 1);
  EXPECT_EQ(map.code(5), -1);

  // With NaN: the NaN observations are category 0.
  ObsIndexMap withNA(4);
  std::vector<double> some{NAN, 2, NAN, 2};
  ASSERT_TRUE(withNA.addValueDimension(DblVector::overData(some.data(), 4)));
  // Two levels, NA and the value 2, because the NA category is used here and not added a second
  // time.
  EXPECT_EQ(withNA.levels()[0], 2);
  EXPECT_THAT(withNA.codes(), ElementsAre(0, 1, 0, 1));
}

TEST_F(CellMapSortsTest, AValueDimensionThatOverflowsLeavesTheMapAsItWas) {
  ObsIndexMap map(3);
  // The three values and the NA category would make four levels, and 2^29 * 4 = 2^31 no longer
  // fits in an int32_t.
  ASSERT_TRUE(map.addDimension(1 << 29));
  std::vector<double> values{1, 2, 3};
  // A copy, so that the codes can be compared after the failed call: a refusal must not leave the
  // map with half its codes changed.
  const std::vector<int32_t> before(map.codes().begin(), map.codes().end());
  EXPECT_FALSE(map.addValueDimension(DblVector::overData(values.data(), 3)));
  EXPECT_THAT(map, HasPendingError(kTooManyCategoriesError));
  EXPECT_EQ(map.dimensionCount(), 1);
  EXPECT_EQ(std::vector<int32_t>(map.codes().begin(), map.codes().end()), before);
  threadErrorClear();
  // Two values for a map of three observations: the size error comes with an empty result and no
  // new dimension.
  EXPECT_EQ(map.addValueDimensionReturningValues(DblVector::overData(values.data(), 2)).length, 0);
  EXPECT_THAT(map, HasPendingError(kSortSizeMismatchError));
  EXPECT_EQ(map.dimensionCount(), 1);
}

// A sample given by its list of positions, which must be ascending and not empty, because the
// first and last observation are read from its two ends.
class GappedSample : public SampleObservations {
 public:
  explicit GappedSample(std::vector<int32_t> positions) : positions_(std::move(positions)) {}
  int32_t firstObservation() const override { return positions_.front(); }
  int32_t lastObservation() const override { return positions_.back(); }
  bool hasObservationIndex() const override {
    // An index is needed only when the span is wider than the count: {1, 2, 5} spans 5 for 3
    // positions, whereas {2, 3, 4} spans exactly 3.
    return positions_.back() - positions_.front() + 1 != static_cast<int32_t>(positions_.size());
  }
  int32_t includedCount() const override { return static_cast<int32_t>(positions_.size()); }
  // Points into the object's own vector, so it is valid only while the sample lives.
  const int32_t* observationIndex() override { return positions_.data(); }

 private:
  std::vector<int32_t> positions_;
};

TEST_F(CellMapSortsTest, AMapOverASampleExcludesWhatTheSampleLeavesOut) {
  GappedSample gaps({1, 2, 5});
  const ObsIndexMap gapped(gaps, 7);
  // With no dimension added yet, each included observation has code 0, and everything else on the
  // page of 7 has -1, both in the gap and outside the range.
  EXPECT_THAT(gapped.codes(), ElementsAre(-1, 0, 0, -1, -1, 0, -1));
  GappedSample range({2, 3, 4});
  const ObsIndexMap ranged(range, 6);
  EXPECT_THAT(ranged.codes(), ElementsAre(-1, -1, 0, 0, 0, -1));
  EXPECT_EQ(ranged.includedCount(), 3);
}

TEST_F(CellMapSortsTest, TextStatisticsGoBackToTheirGroups) {
  // Groups by key: A = {0, 2, 3}, B = {1, 4}; the source leaves out 1 and 4.
  const std::vector<int32_t> key{0, 1, 0, 0, 1};
  char cells[5][4] = {"", "x", "pq", "rs", "y"};
  const StrnVector data = StrnVector::overData(&cells[0][0], 4, 5);
  MultiKeySort destination = MultiKeySort::fromCount(5, false);
  destination.addIntKey(key.data(), false, kTiesByEntry);
  // Exactly the members of group A, so group B has no source entries at all.
  std::vector<int32_t> wanted{0, 2, 3};
  const MultiKeySort source =
      MultiKeySort::subsetByIndices(destination, IntVector::overData(wanted.data(), 3));

  // Prefilled with NA, and an empty text view is passed for the output that is not wanted; the
  // text calls below pass an empty span in its place.
  std::vector<double> counts(5, NA);
  destination.fillGroupTextStatistic(counts, StrnVector(), data, source, kContractNobs, false);
  // Group A's source texts are "", "pq" and "rs". The empty one is not an observation, so the
  // count is 2, and every member of the group receives it.
  EXPECT_EQ(counts[0], 2);
  EXPECT_EQ(counts[2], 2);
  EXPECT_EQ(counts[3], 2);
  EXPECT_TRUE(std::isnan(counts[1]));
  destination.fillGroupTextStatistic(counts, StrnVector(), data, source, kContractNAs, false);
  // The empty text counts as the group's one NA.
  EXPECT_EQ(counts[0], 1);

  // The output cells are 3 bytes wide and the source cells 4, so the two views need not share a
  // width.
  char outCells[5][3] = {"--", "--", "--", "--", "--"};
  const StrnVector out = StrnVector::overData(&outCells[0][0], 3, 5);
  destination.fillGroupTextStatistic({}, out, data, source, kContractLast, false);
  EXPECT_EQ(out.textAt(0), "rs");
  EXPECT_EQ(out.textAt(2), "rs");
  EXPECT_EQ(out.textAt(1), "--") << "a group without source texts keeps its text";
  // A mean has no meaning for texts, so this is refused with the alpha error.
  destination.fillGroupTextStatistic({}, out, data, source, kContractMean, false);
  EXPECT_THAT(out, HasPendingError(kContractionNotForAlphaError));
}

}  // namespace
}  // namespace tamrix
