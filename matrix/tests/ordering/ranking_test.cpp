/*
 * Checks selection, sorts that set missing keys apart, group refinement, ranking and tests on text
 * columns, against standard library results on seeded random data and against small cases worked
 * by hand. selectKthSmallest reorders the values themselves, while the index routines reorder a
 * list and leave the keys alone. Sort flags combine: bit 1 sorts descending, bit 2 puts missing
 * entries first, and kSortRefine keeps the sort inside groups already marked. assignRanks builds
 * on such a sort: it takes a sorted index list plus bytes that are nonzero where a tie group ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "matrix/ordering/ranking.h"
#include "matrix/views/byte_vector.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/object_strn_vector.h"
#include "matrix/views/object_views.h"
#include "matrix/views/strn_vector.h"
#include "runtime/global_constants.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

constexpr double kPlusInfinity = std::numeric_limits<double>::infinity();

std::vector<int32_t> identityIndex(int32_t n) {
  std::vector<int32_t> idx(static_cast<size_t>(n));
  std::iota(idx.begin(), idx.end(), 0);
  return idx;
}

TEST(SelectKthSmallest, AgreesWithNthElementAndHoldsTheNeighbourBelow) {
  std::mt19937 rng(21);
  for (const int32_t n : {1, 2, 6, 7, 8, 31, 500, 4001}) {
    // About five entries share each value. Quarters are exact in binary, so the equality checks
    // need no tolerance.
    std::uniform_int_distribution<int32_t> value(0, n / 5 + 1);
    for (int32_t trial = 0; trial < 5; ++trial) {
      std::vector<double> values(static_cast<size_t>(n));
      for (auto& x : values) x = value(rng) * 0.25;
      std::uniform_int_distribution<int32_t> pick(0, n - 1);
      const int32_t k = pick(rng);
      SCOPED_TRACE(::testing::Message() << "n " << n << " k " << k);
      std::vector<double> expected = values;
      std::nth_element(expected.begin(), expected.begin() + k, expected.end());
      const double kth = expected[static_cast<size_t>(k)];
      std::sort(expected.begin(), expected.end());
      selectKthSmallest(n, values.data(), k);
      EXPECT_EQ(values[static_cast<size_t>(k)], kth);
      if (k > 0) {
        // Stronger than a plain partition, which would only promise something no larger at k - 1.
        // The exact neighbour lets a median of an even count be averaged from two slots after one
        // selection.
        EXPECT_EQ(values[static_cast<size_t>(k - 1)], expected[static_cast<size_t>(k - 1)]);
      }
      EXPECT_LE(*std::max_element(values.begin(), values.begin() + k + 1), kth);
      EXPECT_GE(*std::min_element(values.begin() + k, values.end()), kth);
      // Sorting destroys the arrangement around k, so this comparison has to come after the checks
      // by position.
      std::sort(values.begin(), values.end());
      EXPECT_EQ(values, expected) << "a permutation of the input";
    }
  }
}

TEST(SelectKthSmallest, EqualValuesAndTheMedianOfFour) {
  // With equal values throughout, a partition gets no help from the comparisons; it must still
  // finish and keep the values.
  std::vector<double> same(7, 4.5);
  selectKthSmallest(7, same.data(), 3);
  EXPECT_EQ(same, std::vector<double>(7, 4.5));
  std::vector<double> four{3, 1, 2, 4};
  // Four values and k = 2: slots 1 and 2 end up holding 2 and 3, whose mean is 2.5.
  selectKthSmallest(4, four.data(), 2);
  EXPECT_EQ(0.5 * four[1] + 0.5 * four[2], 2.5);
}

TEST(WeightedSelectIndex, FindsTheFirstEntryWhoseCumulativeWeightReachesTheTarget) {
  const std::vector<double> values{50, 10, 40, 20, 30};
  const std::vector<double> ones(5, 1.0);
  std::vector<int32_t> idx = identityIndex(5);
  double before = -1.0;
  // In value order the cumulative weights are 1, 2, 3, so the target 2.5 is first reached at
  // position 2, the value 30, with a weight of 2 before it.
  EXPECT_EQ(weightedSelectIndex(5, idx.data(), values.data(), ones.data(), 2.5, &before), 2);
  EXPECT_EQ(values[static_cast<size_t>(idx[2])], 30.0);
  EXPECT_EQ(before, 2.0);
  // The list is reset because the call has reordered it.
  idx = identityIndex(5);
  // The target exceeds the total weight of 5. The result is then n, one past the last entry, and
  // the weight before it is the whole total; a caller has to check for this before using the
  // position.
  EXPECT_EQ(weightedSelectIndex(5, idx.data(), values.data(), ones.data(), 9.0, &before), 5);
  EXPECT_EQ(before, 5.0);

  // Random distinct values and weights against the sorted cumulative sums.
  std::mt19937 rng(2);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (const int32_t n : {3, 7, 40, 3000}) {
    std::vector<double> v(static_cast<size_t>(n));
    std::vector<double> w(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      v[static_cast<size_t>(i)] = i * 1.5;
      // Weights are whole numbers 1 .. 4, so cumulative sums are exact and can be compared with
      // EXPECT_EQ whatever order they were added in.
      w[static_cast<size_t>(i)] = std::floor(1.0 + 4.0 * u(rng));
    }
    std::shuffle(v.begin(), v.end(), rng);
    std::vector<int32_t> sorted = identityIndex(n);
    std::sort(sorted.begin(), sorted.end(),
              [&](int32_t i, int32_t j) { return v[static_cast<size_t>(i)] < v[static_cast<size_t>(j)]; });
    const double total = std::accumulate(w.begin(), w.end(), 0.0);
    for (const double fraction : {0.0, 0.1, 0.5, 0.77, 1.0}) {
      // Fraction 0 becomes the target 0.5, which the first entry meets. Fraction 1 makes the
      // target the whole total, met exactly by the last entry.
      const double target = std::max(0.5, fraction * total);
      SCOPED_TRACE(::testing::Message() << "n " << n << " target " << target);
      double cumulative = 0.0;
      size_t expected = 0;
      // The strict comparison stops at an entry that reaches the target exactly. No target exceeds
      // the total, so the scan ends inside the list.
      while (cumulative + w[static_cast<size_t>(sorted[expected])] < target)
        cumulative += w[static_cast<size_t>(sorted[expected++])];
      std::vector<int32_t> list = identityIndex(n);
      const int32_t at = weightedSelectIndex(n, list.data(), v.data(), w.data(), target, &before);
      ASSERT_EQ(at, static_cast<int32_t>(expected));
      EXPECT_EQ(list[static_cast<size_t>(at)], sorted[expected]);
      EXPECT_EQ(before, cumulative);
      // The next smaller value stands just before, for interpolation.
      if (at > 0) {
        EXPECT_EQ(list[static_cast<size_t>(at - 1)], sorted[expected - 1]);
      }
      for (int32_t p = 0; p < at; ++p)
        EXPECT_LT(v[static_cast<size_t>(list[static_cast<size_t>(p)])],
                  v[static_cast<size_t>(list[static_cast<size_t>(at)])]);
    }
  }
}

// With many equal values the target often falls inside the block of entries
// equal to a partition's pivot; it must still stop at the first entry that
// reaches it, with the next smaller value just before.
TEST(WeightedSelectIndex, TiedValuesStopAtTheFirstEntryReachingTheTarget) {
  std::mt19937 rng(5);
  for (int32_t trial = 0; trial < 600; ++trial) {
    // Sizes run from 5 to 64 over only 13 possible values, so the longer lists are sure to contain
    // ties.
    const int32_t n = 5 + trial % 60;
    std::vector<double> v(static_cast<size_t>(n));
    std::vector<double> w(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      v[static_cast<size_t>(i)] = static_cast<double>(rng() % 13) * 0.5;
      w[static_cast<size_t>(i)] = 1.0 + static_cast<double>(rng() % 4);
    }
    const double total = std::accumulate(w.begin(), w.end(), 0.0);
    // Yields 1 .. total, so some entry always reaches the target and the result is below n.
    const double target = 1.0 + static_cast<double>(rng() % static_cast<uint32_t>(total));
    std::vector<double> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int32_t> idx = identityIndex(n);
    double before = -1.0;
    const int32_t at = weightedSelectIndex(n, idx.data(), v.data(), w.data(), target, &before);
    SCOPED_TRACE(::testing::Message() << "trial " << trial << " n " << n << " target " << target);
    ASSERT_LT(at, n);
    double cumulative = 0.0;
    // Tied entries can have different weights and may stand in any order, so no single position is
    // right beforehand. The weight before the result is summed over the order the call actually
    // left.
    for (int32_t p = 0; p < at; ++p) cumulative += w[static_cast<size_t>(idx[static_cast<size_t>(p)])];
    EXPECT_EQ(before, cumulative);
    // Together the two bounds say that this entry is the first to reach the target: the weight
    // before it falls short, and adding its own is enough.
    EXPECT_LT(before, target);
    EXPECT_GE(before + w[static_cast<size_t>(idx[static_cast<size_t>(at)])], target);
    // Positions at - 1 and at hold the order statistics a full sort puts there.
    EXPECT_EQ(v[static_cast<size_t>(idx[static_cast<size_t>(at)])], sorted[static_cast<size_t>(at)]);
    if (at > 0) {
      EXPECT_EQ(v[static_cast<size_t>(idx[static_cast<size_t>(at - 1)])],
                sorted[static_cast<size_t>(at - 1)]);
    }
  }
}

TEST(SortIndicesSkippingNA, MissingFirstKeepsInfinityAsAValue) {
  const std::vector<double> keys{5, NA, 1, kPlusInfinity};
  std::vector<int32_t> idx = identityIndex(4);
  // Returns the number of missing keys. Index 1 holds the NA and leads the list, followed by the
  // keys 1, 5 and infinity at indices 2, 0 and 3. Without the missing-first flag, as in the
  // descending call below, the NA goes last.
  EXPECT_EQ(sortIndicesSkippingNA(4, idx.data(), keys.data(), kSortMissingFirst), 1);
  EXPECT_EQ(idx, (std::vector<int32_t>{1, 2, 0, 3}));
  idx = identityIndex(4);
  EXPECT_EQ(sortIndicesSkippingNA(4, idx.data(), keys.data(), kSortDescending), 1);
  EXPECT_EQ(idx, (std::vector<int32_t>{3, 0, 2, 1}));
}

TEST(SortIndicesSkippingNA, AgreesWithTheStableSortOnRandomDataWithTiesAndNaN) {
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (const int32_t n : {0, 1, 5, 17, 64, 999, 20000}) {
    for (const int32_t flags : {0, 1, 2, 3}) {
      SCOPED_TRACE(::testing::Message() << "n " << n << " flags " << flags);
      std::vector<double> keys(static_cast<size_t>(n));
      // Roughly a fifth of the keys are missing, split between NA and another NaN; this unstrided
      // form counts both as missing.
      for (auto& x : keys) x = u(rng) < 0.2 ? (u(rng) < 0.5 ? NA : kNaN) : std::floor(20.0 * u(rng));
      std::vector<int32_t> idx = identityIndex(n);
      // Shuffled so that the input order of the missing entries differs from their index order;
      // keeping the first is what is tested.
      std::shuffle(idx.begin(), idx.end(), rng);
      std::vector<int32_t> expected = idx;
      // Missing entries in their input order, then the others by key.
      std::stable_sort(expected.begin(), expected.end(), [&](int32_t i, int32_t j) {
        const bool mi = std::isnan(keys[static_cast<size_t>(i)]);
        const bool mj = std::isnan(keys[static_cast<size_t>(j)]);
        if (mi != mj) return (flags & 2) ? mi : mj;
        // Two missing keys compare as equal, which lets the stable sort preserve their input
        // order.
        if (mi) return false;
        return (flags & 1) ? keys[static_cast<size_t>(i)] > keys[static_cast<size_t>(j)]
                           : keys[static_cast<size_t>(i)] < keys[static_cast<size_t>(j)];
      });
      const int32_t m = sortIndicesSkippingNA(n, idx.data(), keys.data(), flags);
      const auto missing = static_cast<int32_t>(
          std::count_if(keys.begin(), keys.end(), [](double x) { return std::isnan(x); }));
      ASSERT_EQ(m, missing);
      for (int32_t p = 0; p < n; ++p) {
        const int32_t got = idx[static_cast<size_t>(p)];
        const int32_t want = expected[static_cast<size_t>(p)];
        // Missing entries are compared by index because their order is fixed. Present ones are
        // compared by key, since ties among them may come out either way.
        if (std::isnan(keys[static_cast<size_t>(want)])) {
          ASSERT_EQ(got, want) << "missing entries keep their order, position " << p;
        } else {
          ASSERT_EQ(keys[static_cast<size_t>(got)], keys[static_cast<size_t>(want)]) << "position " << p;
        }
      }
    }
  }
}

TEST(SortIndicesSkippingNA, StridedKeysMissOnlyTheNAPatternOrRefusedLags) {
  // Stride 2; a lag of 1 without a context refuses observation 0.
  std::vector<double> data{9, -1, 3, -1, NA, -1, kNaN, -1, 1, -1};
  ObjectDblVector keys;
  keys.data = data.data();
  keys.stride = 2;
  keys.length = 5;
  // The keys are read at the index itself: index 2 finds the NA in data[4] and index 3 the NaN in
  // data[6]. The offset decides only which indices are refused, here index 0, since 0 - 1 lies
  // before the first observation.
  keys.observationOffset = -1;
  std::vector<int32_t> idx = identityIndex(5);
  // With no flags set the two missing entries go to the end in input order, 0 then 2. The NaN at
  // index 3 has no defined place among the present ones, so only its membership is checked.
  EXPECT_EQ(sortIndicesSkippingNAStrided(5, idx.data(), keys, 0), 2);
  EXPECT_EQ(std::vector<int32_t>(idx.begin() + 3, idx.end()), (std::vector<int32_t>{0, 2}));
  EXPECT_NE(std::find(idx.begin(), idx.begin() + 3, 3), idx.begin() + 3)
      << "a NaN other than NA counts as present";
}

TEST(SortIndicesByText, EmptyTextsSkipped) {
  char cells[] =
      "pear\0"
      "\0\0\0\0\0"
      "Fig\0\0"
      "apple";
  // Cells are five bytes wide, so "apple" fills its cell with no terminator and the text must be
  // ended by the width.
  const StrnVector texts = StrnVector::overData(cells, 5, 4);
  std::vector<int32_t> idx = identityIndex(4);
  // The empty text at index 1 comes first, then apple, Fig, pear. By byte values the capital F
  // would have come before the a.
  EXPECT_EQ(sortIndicesByTextSkippingEmpty(4, idx.data(), texts, kSortMissingFirst), 1);
  EXPECT_EQ(idx, (std::vector<int32_t>{1, 3, 2, 0}));
  ObjectStrnVector lagged;
  lagged.data = cells;
  lagged.width = 5;
  lagged.count = 4;
  lagged.observationOffset = 1;  // the last observation has no lead
  idx = identityIndex(4);
  // Index 1 is empty and index 3 is refused for want of a lead, so two count as missing. They
  // follow pear and Fig in input order.
  EXPECT_EQ(sortIndicesByTextSkippingEmptyInContext(4, idx.data(), lagged, kSortDescending), 2);
  EXPECT_EQ(idx, (std::vector<int32_t>{0, 2, 1, 3}));
}

TEST(RefineIndexRuns, TwoKeysGiveTheLexicographicOrderAndOneGroupPerPair) {
  std::mt19937 rng(13);
  std::uniform_int_distribution<int32_t> small(0, 3);
  const int32_t n = 400;
  std::vector<double> a(n);
  std::vector<double> b(n);
  for (int32_t i = 0; i < n; ++i) {
    // A quarter of the keys are NA and the rest lie in 0 .. 3, so 400 rows share at most 25
    // distinct pairs and the groups are long.
    a[static_cast<size_t>(i)] = small(rng) == 0 ? NA : small(rng);
    b[static_cast<size_t>(i)] = small(rng) == 0 ? NA : small(rng);
  }
  for (const int32_t flags : {0, 1, 2, 3}) {
    SCOPED_TRACE(::testing::Message() << "flags " << flags);
    std::vector<int32_t> order = identityIndex(n);
    // The bytes start at 77: the first pass runs without kSortRefine and must replace them. If
    // they were read as marks, each entry would already be a group of its own.
    std::vector<uint8_t> boundStore(n, 77);
    IntVector idx = IntVector::overData(order.data(), n);
    ByteVector bounds = ByteVector::overData(boundStore.data(), n);
    ObjectDblVector keyA;
    keyA.data = a.data();
    keyA.length = n;
    ObjectDblVector keyB = keyA;
    keyB.data = b.data();
    int32_t missing = -1;
    const int32_t groupsA = refineIndexRunsByKey(idx, bounds, keyA, flags, &missing);
    EXPECT_EQ(missing, std::count_if(a.begin(), a.end(), [](double x) { return std::isnan(x); }));
    // The second pass depends on the order and the marks the first one left, so the same list and
    // bytes go in again.
    const int32_t groups = refineIndexRunsByKey(idx, bounds, keyB, flags | kSortRefine, &missing);
    // The expected pairs, with a missing key as its own value.
    const auto keyOf = [](double x) { return std::isnan(x) ? -1.0 : x; };
    std::vector<std::pair<double, double>> pairs;
    for (int32_t p = 0; p < n; ++p) {
      pairs.emplace_back(keyOf(a[static_cast<size_t>(order[static_cast<size_t>(p)])]),
                         keyOf(b[static_cast<size_t>(order[static_cast<size_t>(p)])]));
    }
    std::vector<std::pair<double, double>> distinct = pairs;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_EQ(groups, static_cast<int32_t>(distinct.size()));
    std::vector<double> distinctA;
    for (const auto& pr : distinct) distinctA.push_back(pr.first);
    // Removing neighbours is enough here, because the distinct pairs are sorted by their first
    // member.
    distinctA.erase(std::unique(distinctA.begin(), distinctA.end()), distinctA.end());
    EXPECT_EQ(groupsA, static_cast<int32_t>(distinctA.size()));
    // Each group is one pair; byte 2 or more closes a group of the first key.
    int32_t closed = 0;
    for (int32_t p = 0; p < n; ++p) {
      // The last position has no successor to compare with. Its mark is still counted in closed,
      // so the total agrees with groups only if the end of the list is marked as well.
      if (p + 1 < n) {
        EXPECT_EQ(boundStore[static_cast<size_t>(p)] != 0,
                  pairs[static_cast<size_t>(p)] != pairs[static_cast<size_t>(p + 1)])
            << p;
        // A refining pass raises the marks it finds, so a break of the first key reads 2 or more
        // while a break found by the second key alone reads 1.
        EXPECT_EQ(boundStore[static_cast<size_t>(p)] >= 2,
                  pairs[static_cast<size_t>(p)].first != pairs[static_cast<size_t>(p + 1)].first)
            << p;
      }
      closed += boundStore[static_cast<size_t>(p)] != 0;
    }
    EXPECT_EQ(closed, groups);
    // Inside each first-key group: missing first or last as asked, the rest in order.
    for (int32_t p = 0; p + 1 < n; ++p) {
      const auto& x = pairs[static_cast<size_t>(p)];
      const auto& y = pairs[static_cast<size_t>(p + 1)];
      // Neighbours from different first-key groups, or inside one pair's group, say nothing about
      // the order of the second key.
      if (x.first != y.first || x.second == y.second) continue;
      // Exactly one of the two is the -1 of a missing key at this point, and it must stand first
      // just when flag 2 is set.
      if (x.second < 0 || y.second < 0) {
        EXPECT_EQ(x.second < 0, (flags & 2) != 0);
      } else {
        EXPECT_EQ(x.second < y.second, (flags & 1) == 0);
      }
    }
  }
}

TEST(RefineIndexRuns, ByTextWithBytesForEquality) {
  char cells[] =
      "b\0"
      "\0\0"
      "a\0"
      "b\0";
  const StrnVector texts = StrnVector::overData(cells, 2, 4);
  std::vector<int32_t> idx = identityIndex(4);
  std::vector<uint8_t> bounds(4, 0);
  int32_t missing = 0;
  // The order is a, b, b, then the empty text, giving three groups with ends at positions 0, 2 and
  // 3. Indices 0 and 3 tie, so idx[1] and idx[2] are left unchecked.
  EXPECT_EQ(refineIndexRunsByText(4, idx.data(), bounds.data(), texts, 0, &missing), 3);
  EXPECT_EQ(missing, 1);
  EXPECT_EQ(idx[0], 2);
  EXPECT_EQ(idx[3], 1);
  EXPECT_EQ(bounds, (std::vector<uint8_t>{1, 0, 1, 2}));
  ObjectStrnVector lagged;
  lagged.data = cells;
  lagged.width = 2;
  lagged.count = 4;
  idx = identityIndex(4);
  // With missing first, the empty text leads as a group of its own: empty, a, b b. The bytes left
  // by the previous call are overwritten because kSortRefine is not given.
  EXPECT_EQ(refineIndexRunsByText(4, idx.data(), bounds.data(), lagged, kSortMissingFirst, &missing), 3);
  EXPECT_EQ(idx[0], 1);
  EXPECT_EQ(bounds, (std::vector<uint8_t>{1, 1, 0, 2}));
}

// Ranks of hand-sorted indices: values {10, 20, 20, 30} at positions 0..3.
TEST(AssignRanks, EveryTieRuleOnKnownVectors) {
  struct Case {
    int32_t rule;
    std::vector<double> weights;  // empty: no weights
    std::vector<double> ranks;
  };
  // With weights 1, 2, 3, 4 the tied pair weighs 5 and follows a weight of 1, so it spans ranks 2
  // .. 6: first gives 2, last 6 and the average 4. The final entry then spans 7 .. 10, average
  // 8.5. With the NA the pair weighs only 3 and spans 2 .. 4, average 3.
  const Case cases[] = {
      {kTieAverage, {}, {1, 2.5, 2.5, 4}},
      {kTieFirst, {}, {1, 2, 2, 4}},
      {kTieLast, {}, {1, 3, 3, 4}},
      {kTieIgnore, {}, {1, 2, 3, 4}},
      {4, {}, {1, 2.5, 2.5, 4}},  // any other rule is the average
      {kTieAverage, {1, 2, 3, 4}, {1, 4, 4, 8.5}},
      {kTieFirst, {1, 2, 3, 4}, {1, 2, 2, 7}},
      {kTieLast, {1, 2, 3, 4}, {1, 6, 6, 10}},
      {kTieIgnore, {1, 2, 3, 4}, {1, 2, 4, 7}},
      {kTieAverage, {1, NA, 3, 4}, {1, 3, 3, 6.5}},  // a missing weight is skipped
  };
  // The 0 at position 1 joins positions 1 and 2 into one tie group; the other two entries stand
  // alone.
  std::vector<uint8_t> boundStore{1, 0, 1, 1};
  const ByteVector bounds = ByteVector::overData(boundStore.data(), 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "rule " << c.rule << (c.weights.empty() ? "" : " weighted"));
    std::vector<int32_t> sorted = identityIndex(4);
    IntVector list = IntVector::overData(sorted.data(), 4);
    std::vector<double> out(4, -1.0);
    DblVector ranks = DblVector::overData(out.data(), 4);
    std::vector<double> w = c.weights;
    const DblVector weights = DblVector::overData(w.data(), static_cast<int32_t>(w.size()));
    // A case without weights passes a null pointer instead of an empty vector, and each entry then
    // counts as 1.
    assignRanks(ranks, nullptr, list, bounds, c.rule, w.empty() ? nullptr : &weights, nullptr);
    EXPECT_EQ(out, c.ranks);
  }
}

TEST(AssignRanks, RandomTiesAndMaps) {
  // Random: each tie group is shuffled and ranked one by one, so the tied
  // pair gets 2 and 3 in either order.
  std::vector<uint8_t> boundStore{1, 0, 1, 1};
  const ByteVector bounds = ByteVector::overData(boundStore.data(), 4);
  bool seen[2] = {false, false};
  // The call is given no generator, so the test cannot fix its sequence. With a fair shuffle, the
  // chance that 64 trials show only one of the two orders is 2 in 2^64.
  for (int32_t trial = 0; trial < 64; ++trial) {
    std::vector<int32_t> sorted = identityIndex(4);
    IntVector list = IntVector::overData(sorted.data(), 4);
    std::vector<double> out(4, -1.0);
    DblVector ranks = DblVector::overData(out.data(), 4);
    assignRanks(ranks, nullptr, list, bounds, kTieRandom, nullptr, nullptr);
    EXPECT_EQ(out[0], 1.0);
    EXPECT_EQ(out[3], 4.0);
    // The tied pair shares out ranks 2 and 3, so the sum is 5 whichever comes first.
    EXPECT_EQ(out[1] + out[2], 5.0);
    seen[out[1] == 2.0 ? 0 : 1] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1]) << "both orders of the tied pair";

  // Sorted indices 2, 0, 1 of values {20, 30, 10}; ranks go through the
  // output map and weights through their own map.
  std::vector<int32_t> sorted{2, 0, 1};
  IntVector list = IntVector::overData(sorted.data(), 3);
  std::vector<uint8_t> each{1, 1, 1};
  // Both maps are looked up by the index in the sorted list, not by its position there: index 2
  // writes to out[outMap[2]] = out[4] and takes its weight from w[weightMap[2]] = w[0]. Slots of
  // out that no entry maps to keep their -1.
  std::vector<int32_t> outMap{5, 3, 4};
  std::vector<int32_t> weightMap{2, 1, 0};
  std::vector<double> w{10, 20, 30};
  std::vector<double> out(6, -1.0);
  DblVector ranks = DblVector::overData(out.data(), 6);
  const IntVector om = IntVector::overData(outMap.data(), 3);
  const IntVector wm = IntVector::overData(weightMap.data(), 3);
  const DblVector weights = DblVector::overData(w.data(), 3);
  assignRanks(ranks, &om, list, ByteVector::overData(each.data(), 3), kTieFirst, &weights, &wm);
  // Index 2 (weight w[0] = 10) ranks 1 into out[4], index 0 (w[2] = 30) 11
  // into out[5], index 1 41 into out[3].
  EXPECT_EQ(out, (std::vector<double>{-1, -1, -1, 41, 1, 11}));
}

TEST(AverageRanksAt, TiesShareTheMeanRankAndGiveTheTieCorrection) {
  // By hand: a tie group of weight t spanning ranks g + 1 .. g + t ranks
  // g + (t + 1) / 2 and adds t^3 - t to the correction.
  struct Case {
    const char* what;
    std::vector<int32_t> idx;
    std::vector<double> weights;
    std::vector<double> ranks;
    double tieSum;
  };
  const std::vector<double> values{3, 1, 3, 2, -0.0, 0.0};
  // In the weighted case the tied 3s weigh 2 + 1 = 3 and follow a weight of 2, so they rank 2 + (3
  // + 1) / 2 = 4 and add 27 - 3 = 24. With the NA the pair weighs 1, ranks 2 + 1 = 3 and adds 1 -
  // 1 = 0.
  const Case cases[] = {
      {"one tied pair", {0, 1, 2, 3}, {}, {3.5, 1, 3.5, 2}, 6},
      {"a list in its own order", {3, 0, 2}, {}, {1, 2.5, 2.5}, 6},
      {"weights by position", {0, 1, 2, 3}, {2, 1, 1, 1, 1, 1}, {4, 1, 4, 2}, 24},
      {"a missing weight counts nothing", {0, 1, 2, 3}, {NA, 1, 1, 1, 1, 1}, {3, 1, 3, 2}, 0},
      {"minus zero equals zero", {4, 5, 1}, {}, {1.5, 1.5, 3}, 6},
      {"no entries", {}, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One rank for each list entry, in list order: the list {3, 0, 2} gets {1, 2.5, 2.5}, where 1
    // belongs to element 3.
    std::vector<double> ranks(c.idx.size(), -1.0);
    EXPECT_EQ(averageRanksAt(c.idx, values, c.weights, ranks), c.tieSum);
    EXPECT_EQ(ranks, c.ranks);
  }
}

TEST(SortIndicesStablyByValue, EqualValuesKeepTheirOrder) {
  const std::vector<double> values{2, 1, 2, 1, 0, -kPlusInfinity};
  std::vector<int32_t> idx{0, 1, 2, 3, 4, 5};
  sortIndicesStablyByValue(idx, values);
  EXPECT_EQ(idx, (std::vector<int32_t>{5, 4, 1, 3, 0, 2}));
  // Equal values keep the order of the list and not that of their indices: 3 stays before 1 and 2
  // before 0. The list may also cover just part of the values.
  std::vector<int32_t> reversed{3, 2, 1, 0};
  sortIndicesStablyByValue(reversed, values);
  EXPECT_EQ(reversed, (std::vector<int32_t>{3, 1, 2, 0}));
}

TEST(TextColumns, WordsAndLengths) {
  char text[] = "  two words\tand three ";
  // Runs of blanks, the tab and the trailing blank must not create extra words. The length leaves
  // out the terminator; cut to 6 characters, only "two" and its blanks remain.
  EXPECT_EQ(countTextWords(StrnRef{text, static_cast<int32_t>(sizeof text - 1)}), 4);
  EXPECT_EQ(countTextWords(StrnRef{text, 6}), 1);
  char cells[] =
      "ab\0\0"
      "abcd"
      "\0\0\0\0";
  const StrnVector v = StrnVector::overData(cells, 4, 3);
  // "abcd" has no terminator in its cell, so its length is the full width. The list below skips
  // it, leaving "ab" and the empty text, hence 2.
  EXPECT_EQ(maxTextLength(v, nullptr), 4);
  std::vector<int32_t> listed{0, 2};
  const IntVector list = IntVector::overData(listed.data(), 2);
  EXPECT_EQ(maxTextLength(v, &list), 2);
}

// A column of fixed-width texts of width 60.
struct Column {
  std::string cells;
  StrnVector view;
  // The view points into cells, so it is valid only while this object lives; a temporary Column
  // lasts to the end of the statement that uses its view. Texts may be at most 60 characters, as a
  // longer one would run into the next cell.
  explicit Column(const std::vector<std::string>& texts) : cells(texts.size() * 60, '\0') {
    for (size_t k = 0; k < texts.size(); ++k) cells.replace(k * 60, texts[k].size(), texts[k]);
    view = StrnVector::overData(cells.data(), 60, static_cast<int32_t>(texts.size()));
  }
};

TEST(TextColumns, LabelColumnsAndProse) {
  int32_t empties = -1;
  EXPECT_TRUE(
      looksLikeLabelColumn(Column({"United States", "France", "New Zealand"}).view, nullptr, nullptr));
  // The refusals below probe different limits: a text of 51 characters, a text of six words, an
  // average of four words, and texts of 31 characters throughout.
  EXPECT_FALSE(looksLikeLabelColumn(Column({std::string(51, 'x'), "a"}).view, nullptr, &empties));
  EXPECT_FALSE(looksLikeLabelColumn(Column({"one two three four five six"}).view, nullptr, &empties));
  EXPECT_FALSE(looksLikeLabelColumn(Column({"a b c d", "e f g h"}).view, nullptr, &empties))
      << "four words on average";
  EXPECT_FALSE(
      looksLikeLabelColumn(Column({std::string(31, 'y'), std::string(31, 'z')}).view, nullptr, &empties));
  EXPECT_FALSE(looksLikeLabelColumn(Column({"a", "", "b"}).view, nullptr, nullptr))
      << "no empties without a count";

  // Given a place for the count, empty texts are tolerated and counted, even when nothing else is
  // in the column.
  EXPECT_TRUE(looksLikeLabelColumn(Column({"", "", ""}).view, nullptr, &empties));
  EXPECT_EQ(empties, 3);
  EXPECT_TRUE(looksLikeLabelColumn(Column({"", "a", "", "b"}).view, nullptr, &empties));
  EXPECT_EQ(empties, 2);
  // The list picks only "a" and "b". The empty texts at 0 and 2 lie outside it, so the column
  // passes although no count is asked for.
  std::vector<int32_t> listed{1, 3};
  const IntVector list = IntVector::overData(listed.data(), 2);
  EXPECT_TRUE(looksLikeLabelColumn(Column({"", "a", "", "b"}).view, &list, nullptr));

  // Among more than a hundred words, more empty texts than words refuse.
  std::vector<std::string> many(120, "w");
  many.insert(many.end(), 121, "");
  EXPECT_FALSE(looksLikeLabelColumn(Column(many).view, nullptr, &empties));
  // Leaves 120 empty texts against 120 words. Equal numbers still pass; only a surplus of empty
  // texts refuses.
  many.pop_back();
  EXPECT_TRUE(looksLikeLabelColumn(Column(many).view, nullptr, &empties));
  EXPECT_EQ(empties, 120);
}

}  // namespace
}  // namespace tamrix
