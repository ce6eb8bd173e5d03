// Grouping and ordering kernels of the structure detection.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "import/services/keyed_kernels.h"

namespace tamrix {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

KeyEntries numbers(const std::vector<double>& values) {
  KeyEntries e;
  e.key.numbers = values.data();
  e.count = static_cast<int32_t>(values.size());
  return e;
}

// Cells of width 4 from one-letter-or-more words; "" is the empty text.
struct TextKey {
  explicit TextKey(const std::vector<std::string>& words) : cells(words.size() * 4, '\0') {
    for (size_t i = 0; i < words.size(); ++i) words[i].copy(cells.data() + i * 4, 4);
    entries.key.texts = cells.data();
    entries.key.width = 4;
    entries.count = static_cast<int32_t>(words.size());
  }
  std::vector<char> cells;
  KeyEntries entries;
};

TEST(KeyOrderInGroups, OrderTiesAndMissingEnds) {
  struct Case {
    const char* what;
    std::vector<double> values;
    std::vector<int32_t> groups;
    bool withTies, withNAEnds;
    int32_t order, ties, naEnds;
  };
  const Case cases[] = {
      {"1 2 2 3 with a tie counter", {1, 2, 2, 3}, {}, true, false, kKeyIncreasing, 1, -1},
      {"1 2 2 3 without one", {1, 2, 2, 3}, {}, false, false, kKeyUnordered, 0, -1},
      {"decreasing", {5, 3, 1}, {}, false, false, kKeyDecreasing, 0, -1},
      {"one value", {4}, {}, false, false, kKeyConstant, 0, -1},
      {"increasing in each of two groups", {1, 2, 3, 0, 5}, {3, 2}, false, false, kKeyIncreasing, 0, -1},
      {"one group up, one down", {1, 2, 3, 2}, {2, 2}, false, false, kKeyUnordered, 0, -1},
      {"NA fails without the ends output", {NAN, 1, 2}, {}, false, false, kKeyUnordered, 0, -1},
      {"leading NA run allowed", {NAN, NAN, 1, 2}, {}, false, true, kKeyIncreasing, 0, 1},
      {"trailing NA run allowed", {1, 2, NAN}, {}, false, true, kKeyIncreasing, 0, 2},
      {"NA between values", {1, NAN, 2}, {}, false, true, kKeyUnordered, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t ties = 0, naEnds = -1;
    EXPECT_EQ(keyOrderInGroups(c.groups, numbers(c.values), c.withTies ? &ties : nullptr,
                               c.withNAEnds ? &naEnds : nullptr),
              c.order);
    EXPECT_EQ(ties, c.ties);
    EXPECT_EQ(naEnds, c.naEnds);
  }
  // Texts compare by their bytes, the empty text being missing.
  TextKey words({"", "AT", "BE", "DE"});
  int32_t naEnds = -1;
  EXPECT_EQ(keyOrderInGroups({}, words.entries, nullptr, &naEnds), kKeyIncreasing);
  EXPECT_EQ(naEnds, 1);
}

TEST(CountKeyRuns, ContiguousRunsAndRecurrences) {
  struct Case {
    std::vector<std::string> words;
    bool withTies;
    int32_t runs, ties;
    std::vector<int32_t> lengths;
  };
  const Case cases[] = {
      {{"A", "A", "B", "B", "C"}, true, 3, 2, {2, 2, 1}},
      {{"A", "B", "A"}, true, -1, 0, {}},
      {{"A", "A", "B"}, false, -1, 0, {}},
      {{"A", "B", "C"}, false, 3, 0, {1, 1, 1}},
      {{"", "", "X"}, true, 2, 1, {2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    TextKey key(c.words);
    int32_t ties = 0;
    std::vector<int32_t> lengths;
    const int32_t runs = countKeyRuns(key.entries, c.withTies ? &ties : nullptr, &lengths, 0);
    EXPECT_EQ(runs, c.runs);
    EXPECT_EQ(ties, c.ties);
    if (runs > 0) {
      EXPECT_EQ(lengths, c.lengths);
    }
  }
  // Numbers through an observation list: 7 7 9 read as 9 7 7; the limit stops counting.
  const std::vector<double> values{7, 7, 9};
  KeyEntries e = numbers(values);
  const int32_t order[] = {2, 0, 1};
  e.obs = order;
  int32_t ties = 0;
  EXPECT_EQ(countKeyRuns(e, &ties, nullptr, 0), 2);
  const std::vector<double> many{1, 2, 3, 4, 5, 6};
  EXPECT_EQ(countKeyRuns(numbers(many), nullptr, nullptr, 2), 3);
}

TEST(AssignKeyIds, NumbersValuesAcrossGroups) {
  const std::vector<double> years{1990, 1991, 1990, 1991, 1992};
  std::vector<int32_t> ids;
  EXPECT_EQ(assignKeyIds(std::vector<int32_t>{2, 3}, numbers(years), ids, 0, nullptr), 3);
  EXPECT_THAT(ids, ElementsAre(0, 1, 0, 1, 2));

  const std::vector<double> recurring{1990, 1991, 1990};
  EXPECT_EQ(assignKeyIds({}, numbers(recurring), ids, 0, nullptr), -1);

  // Adjacent repeats share the id and are counted.
  const std::vector<double> repeated{5, 5, 6, 5};
  int32_t repeats = 0;
  EXPECT_EQ(assignKeyIds(std::vector<int32_t>{3, 1}, numbers(repeated), ids, 0, &repeats), 2);
  EXPECT_THAT(ids, ElementsAre(0, 0, 1, 0));
  EXPECT_EQ(repeats, 1);
}

TEST(RefineGroupsByKey, SplitsGroupsWhereTheKeyChanges) {
  // Sorted by the key within two groups (a a b | b c).
  TextKey key({"a", "a", "b", "b", "c"});
  std::vector<uint8_t> flags{0, 0, 1, 0, 2};
  EXPECT_EQ(refineGroupsByKey(flags, key.entries, kRefineWithinGroups), 4);
  EXPECT_THAT(flags, ElementsAre(0, 1, 2, 1, 3));

  std::vector<uint8_t> whole{0, 0, 1, 0, 2};
  EXPECT_EQ(refineGroupsByKey(whole, key.entries, 0), 3);
  EXPECT_THAT(whole, ElementsAre(0, 1, 0, 1, 1));
}

TEST(SortKeyIds, RanksIdsByTheirValuesWithMissingLast) {
  const std::vector<double> values{30, 10, NAN, 20, 10};
  const std::vector<int32_t> ids{0, 1, 2, 3, 1};
  std::vector<int32_t> rank;
  EXPECT_EQ(sortKeyIds(4, rank, ids, numbers(values), 0), 1);
  EXPECT_THAT(rank, ElementsAre(2, 0, 3, 1));
  EXPECT_EQ(sortKeyIds(4, rank, ids, numbers(values), kSortIdsDescending), 1);
  EXPECT_THAT(rank, ElementsAre(0, 2, 3, 1));
}

TEST(IndexSecondKey, OverlapDecidesThePanelDimension) {
  std::vector<int32_t> ids, freq, rank;
  // A balanced panel of two countries over three years: overlap 1.
  const std::vector<double> balanced{1990, 1991, 1992, 1990, 1991, 1992};
  const std::vector<int32_t> twoGroups{3, 3};
  EXPECT_EQ(indexSecondKey(twoGroups, numbers(balanced), kPanelOverlapThreshold, ids, freq, rank, nullptr, 0),
            3);
  EXPECT_THAT(ids, ElementsAre(0, 1, 2, 0, 1, 2));
  EXPECT_THAT(freq, ElementsAre(2, 2, 2));
  // Listed backwards in the second country the order is mixed, and the
  // successions 1990 -> 1991 and 1991 -> 1990 admit no ranking.
  const std::vector<double> mixed{1990, 1991, 1992, 1992, 1991, 1990};
  EXPECT_EQ(indexSecondKey(twoGroups, numbers(mixed), kPanelOverlapThreshold, ids, freq, rank, nullptr, 0),
            -1);

  // Two groups with disjoint dates share nothing: overlap 0, below 0.3.
  const std::vector<double> disjoint{1990, 1991, 1992, 1993};
  EXPECT_EQ(indexSecondKey(std::vector<int32_t>{2, 2}, numbers(disjoint), kPanelOverlapThreshold, ids, freq,
                           rank, nullptr, 0),
            -1);

  // Unordered texts (Q P R is neither up nor down) ranked by succession:
  // Q before P before R in the first group, Q before R in the second.
  TextKey seasons({"Q", "P", "R", "Q", "R"});
  EXPECT_EQ(indexSecondKey(std::vector<int32_t>{3, 2}, seasons.entries, kPanelOverlapThreshold, ids, freq,
                           rank, nullptr, 0),
            3);
  EXPECT_THAT(ids, ElementsAre(0, 1, 2, 0, 2));

  // P before Q in one group, Q before P in the other: no order exists.
  TextKey crossed({"P", "Q", "Z", "Q", "P", "Z"});
  EXPECT_EQ(indexSecondKey(std::vector<int32_t>{3, 3}, crossed.entries, kPanelOverlapThreshold, ids, freq,
                           rank, nullptr, 0),
            -1);

  // A single value is returned as it is.
  const std::vector<double> one{7, 7};
  EXPECT_EQ(indexSecondKey(std::vector<int32_t>{1, 1}, numbers(one), kPanelOverlapThreshold, ids, freq, rank,
                           nullptr, 0),
            1);
}

TEST(IndexSecondKey, RankReplacesIdsWhenFirstAppearanceIsNotTheOrder) {
  // Ids by first appearance are 1991->0, 1992->1, 1990->2; ranked by value
  // 1990 comes first, and the frequencies move with the ids.
  const std::vector<double> years{1991, 1992, 1990, 1991, 1992};
  std::vector<int32_t> ids, freq, rank;
  EXPECT_EQ(indexSecondKey(std::vector<int32_t>{2, 3}, numbers(years), kPanelOverlapThreshold, ids, freq,
                           rank, nullptr, 0),
            3);
  EXPECT_THAT(ids, ElementsAre(1, 2, 0, 1, 2));
  EXPECT_THAT(freq, ElementsAre(1, 2, 2));
}

TEST(Permutations, ApplyInPlaceAndRestoreThePermutation) {
  std::vector<int32_t> values{'A', 'B', 'C'};
  std::vector<int32_t> perm{2, 0, 1};
  applyPermutation(3, values.data(), 1, perm);
  EXPECT_THAT(values, ElementsAre('B', 'C', 'A'));
  EXPECT_THAT(perm, ElementsAre(2, 0, 1));

  // Strided: every other int moves, the ones between stay.
  std::vector<int32_t> strided{10, -1, 20, -2, 30, -3, 40, -4};
  std::vector<int32_t> swapPairs{1, 0, 3, 2};
  applyPermutation(4, strided.data(), 2, swapPairs);
  EXPECT_THAT(strided, ElementsAreArray({20, -1, 10, -2, 40, -3, 30, -4}));

  EXPECT_TRUE(isStrictlyIncreasing(std::vector<int32_t>{0, 1, 5}));
  EXPECT_FALSE(isStrictlyIncreasing(std::vector<int32_t>{0, 1, 1}));
  EXPECT_TRUE(isStrictlyIncreasing(std::vector<int32_t>{}));
}

}  // namespace
}  // namespace tamrix
