/*
 * Checks that identifier pages merge into distinct keys, that columns combine group by group, and
 * that distinct values can be repeated. Plain number vectors first become a row order with
 * group-end marks; the merge reads those orders and compares cells by page and row number. The
 * merge helper then looks the returned pairs up in the same vectors, so a wrong page or row shows
 * as a wrong key. Hand-worked cases stand beside a seeded random run held against std::set and
 * std::map results.
 */
#include "workfile/pages/identifier_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <random>
#include <set>

#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// A page's identifier values sorted (stably) with the group ends marked.
SortedIdRows sortedRows(const std::vector<double>& values) {
  // The rows hold positions in `values`, not the values, and `groupEnd` runs beside them in sort
  // order. For {2, 2, 1} the rows are {2, 0, 1} and the marks {1, 0, 1}: the two equal values keep
  // their row order and only the later one closes the group.
  SortedIdRows s;
  s.rows.resize(values.size());
  std::iota(s.rows.begin(), s.rows.end(), 0);
  std::stable_sort(s.rows.begin(), s.rows.end(), [&](int32_t a, int32_t b) {
    return values[static_cast<size_t>(a)] < values[static_cast<size_t>(b)];
  });
  for (size_t i = 0; i < s.rows.size(); ++i) {
    // The size test comes first so that the last place does not read `s.rows[i + 1]`.
    const bool last = i + 1 == s.rows.size() ||
                      values[static_cast<size_t>(s.rows[i])] != values[static_cast<size_t>(s.rows[i + 1])];
    s.groupEnd.push_back(last ? 1 : 0);
  }
  return s;
}

struct Merged {
  std::vector<double> keys;
  std::vector<int32_t> pages;
  std::vector<int32_t> rows;
};

Merged merge(const std::vector<std::vector<double>>& pages, bool intersection) {
  std::vector<SortedIdRows> sorted;
  for (const auto& p : pages) sorted.push_back(sortedRows(p));
  auto compare = [&](int32_t pa, int32_t ra, int32_t pb, int32_t rb) {
    const double a = pages[static_cast<size_t>(pa)][static_cast<size_t>(ra)];
    const double b = pages[static_cast<size_t>(pb)][static_cast<size_t>(rb)];
    return a < b ? -1 : (a > b ? 1 : 0);
  };
  Merged m;
  std::vector<uint8_t> flags;
  const int32_t n = mergeIdentifiers(sorted, compare, intersection, m.pages, m.rows, flags);
  EXPECT_EQ(n, static_cast<int32_t>(m.rows.size()));
  // Each merged row stands for one distinct key, so each one ends its own group; an empty result
  // passes too.
  EXPECT_TRUE(std::all_of(flags.begin(), flags.end(), [](uint8_t f) { return f == 1; }));
  for (int32_t i = 0; i < n; ++i) {
    m.keys.push_back(pages[static_cast<size_t>(m.pages[static_cast<size_t>(i)])]
                          [static_cast<size_t>(m.rows[static_cast<size_t>(i)])]);
  }
  return m;
}

TEST(IdentifierMerge, UnionAndIntersectionOfTwoPages) {
  const std::vector<std::vector<double>> pages = {{3, 1, 2}, {4, 2}};
  const Merged u = merge(pages, false);
  EXPECT_EQ(u.keys, (std::vector<double>{1, 2, 3, 4}));
  // Key 2 is taken from the first page holding it, at its first row.
  EXPECT_EQ(u.pages, (std::vector<int32_t>{0, 0, 0, 1}));
  EXPECT_EQ(u.rows, (std::vector<int32_t>{1, 2, 0, 0}));
  const Merged i = merge(pages, true);
  EXPECT_EQ(i.keys, (std::vector<double>{2}));
  EXPECT_EQ(i.pages, (std::vector<int32_t>{0}));
  EXPECT_EQ(i.rows, (std::vector<int32_t>{2}));
  // A page without rows: the union is the other page's keys, the
  // intersection empty.
  EXPECT_EQ(merge({{2, 2, 1}, {}}, false).keys, (std::vector<double>{1, 2}));
  EXPECT_TRUE(merge({{2, 2, 1}, {}}, true).keys.empty());
}

TEST(IdentifierMerge, RandomPagesAgainstSetOperations) {
  std::mt19937 gen(7);
  // Thirteen possible values against up to 15 rows make repeats within a page and keys shared
  // between pages common, and length 0 gives pages without rows.
  std::uniform_int_distribution<int> value(0, 12);
  std::uniform_int_distribution<int> length(0, 15);
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<std::vector<double>> pages(1 + trial % 4);
    std::set<double> all;
    std::map<double, int> holders;
    std::map<double, std::pair<int32_t, int32_t>> firstHolder;
    for (size_t p = 0; p < pages.size(); ++p) {
      std::set<double> own;
      const int n = length(gen);
      for (int r = 0; r < n; ++r) {
        const double v = value(gen);
        pages[p].push_back(v);
        // A value counts once per page however often it repeats there, so a count equal to the
        // number of pages means that each page holds it.
        if (own.insert(v).second) ++holders[v];
        // Pages and rows are visited in ascending order and try_emplace leaves an existing entry
        // alone, so the pair kept is the earliest row of the earliest page.
        firstHolder.try_emplace(v, static_cast<int32_t>(p), r);
        all.insert(v);
      }
    }
    std::vector<double> expectUnion(all.begin(), all.end());
    std::vector<double> expectBoth;
    for (const auto& [v, count] : holders) {
      if (count == static_cast<int>(pages.size())) expectBoth.push_back(v);
    }
    const Merged u = merge(pages, false);
    ASSERT_EQ(u.keys, expectUnion) << "trial " << trial;
    for (size_t k = 0; k < u.keys.size(); ++k) {
      EXPECT_EQ(std::make_pair(u.pages[k], u.rows[k]), firstHolder[u.keys[k]]);
    }
    ASSERT_EQ(merge(pages, true).keys, expectBoth) << "trial " << trial;
  }
}

TEST(IdentifierMerge, CombineTakesTheFirstPresentValueOfEachGroup) {
  const double na = std::nan("");
  IdColumn a{false, {na, 5, 6}, {}, 0};
  IdColumn b{false, {7, 8}, {}, 0};
  const std::vector<const IdColumn*> inputs = {&a, &b};
  // Groups: (a0 NA, b0 7) -> 7; (a1 5) -> 5; (a0 NA) -> NA.
  const std::vector<int32_t> pageOf = {0, 1, 0, 0};
  const std::vector<int32_t> rowOf = {0, 0, 1, 0};
  // Entries 0 and 1 form the first group because the first mark is 0; the other two entries are
  // groups of their own.
  const std::vector<uint8_t> ends = {0, 1, 1, 1};
  IdColumn target;
  ASSERT_TRUE(combineIdColumns(target, inputs, pageOf, rowOf, ends));
  ASSERT_EQ(target.numbers.size(), 3u);
  EXPECT_EQ(target.numbers[0], 7);
  EXPECT_EQ(target.numbers[1], 5);
  EXPECT_TRUE(std::isnan(target.numbers[2]));

  // Alpha: the target widens to the widest input; empty texts are missing.
  IdColumn s{true, {}, {"", "ab"}, 5};
  IdColumn t{true, {}, {"longer-text", "x"}, 12};
  const std::vector<const IdColumn*> alphas = {&s, &t};
  IdColumn alphaTarget{true, {}, {}, 3};
  ASSERT_TRUE(combineIdColumns(alphaTarget, alphas, pageOf, rowOf, ends));
  EXPECT_EQ(alphaTarget.width, 12);
  EXPECT_EQ(alphaTarget.texts, (std::vector<std::string>{"longer-text", "ab", ""}));

  // A numeric input into an alpha target.
  threadErrorClear();
  const std::vector<const IdColumn*> mixed = {&s, &a};
  // Filled beforehand so that the refused call can be seen to leave the target's texts alone.
  IdColumn kept{true, {}, {"keep"}, 4};
  EXPECT_FALSE(combineIdColumns(kept, mixed, pageOf, rowOf, ends));
  EXPECT_EQ(currentThreadErrorCode(), 500);
  EXPECT_EQ(kept.texts, (std::vector<std::string>{"keep"}));
  threadErrorClear();
}

TEST(IdentifierMerge, ReplicateRepeatsEachDistinctValue) {
  const IdColumn source{false, {30, 10, 20, 10}, {}, 0};
  // The index gives rows {1, 3, 2, 0} with marks {0, 1, 1, 1}, so 10 counts once and three
  // distinct values are left to repeat.
  const SortedIdRows index = sortedRows(source.numbers);
  IdColumn blocks;
  replicateIdValues(blocks, source, index, 3, true);
  EXPECT_EQ(blocks.numbers, (std::vector<double>{10, 10, 10, 20, 20, 20, 30, 30, 30}));
  IdColumn cycle;
  replicateIdValues(cycle, source, index, 2, false);
  EXPECT_EQ(cycle.numbers, (std::vector<double>{10, 20, 30, 10, 20, 30}));
  const IdColumn alpha{true, {}, {"b", "a"}, 9};
  IdColumn widened{true, {}, {}, 2};
  replicateIdValues(widened, alpha, sortedRows({2, 1}), 2, false);
  EXPECT_EQ(widened.width, 9);
  EXPECT_EQ(widened.texts, (std::vector<std::string>{"a", "b", "a", "b"}));
}

}  // namespace
}  // namespace tamrix
