// The multi-key sort: random tables against a stable sort with a composed
// comparator (order up to ties, every break level and run count recomputed
// directly), the constructors, the run queries, the errors, and the tie
// operations built on it.

#include "tabulation/multi_key_sort.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "objects/sample_range.h"
#include "platform/testing/test_support.h"
#include "platform/text/code_page.h"
#include "runtime/message_table.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"
#include "sets/samples/sample.h"
#include "tabulation/tests/tabulation_test_support.h"

namespace tamrix {
namespace {

using testing::kInf;
using testing::ThreadErrorFixture;

// Checks the multi-key sort by rebuilding its results independently and by small tables worked out
// by hand. The random tests fill Column objects, feed them to a sort through addTo, and judge the
// order, break levels and run counts with Column::compare and firstDifference. The fixture tests
// cover strides, refused keys, run queries, subsets, tie reordering and ranks on tables of a few
// entries. A break level belongs to a position in the order: 0 means a tie with the next entry,
// and a higher level means an earlier key separates them. Errors stay pending on the thread, so a
// test that provokes several clears each one before the next call.
std::vector<int32_t> storedOrder(const MultiKeySort& s) {
  return std::vector<int32_t>(s.order().data, s.order().data + s.entryCount());
}
// One level per position of the order, not per entry: element p describes the break between the
// entries at p and p + 1, and the last element closes the table.
std::vector<int32_t> storedLevels(const MultiKeySort& s) {
  return std::vector<int32_t>(s.breakLevels(), s.breakLevels() + s.entryCount());
}
// Slot b holds the number of runs at level b, for b from 0 to the key count, hence the + 1. Slot 0
// counts runs over all keys; the last slot is 1 for a table that has entries.
std::vector<int32_t> runCountsOf(const MultiKeySort& s) {
  return std::vector<int32_t>(s.runCounts().begin(), s.runCounts().begin() + s.keyCount() + 1);
}

// One key column of a random table, read by entry.
struct Column {
  // Selects which one of the three stores below is filled; the other two stay empty, so compare
  // and addTo must branch on it before reading.
  enum Kind { kDouble, kText, kInt } kind = kDouble;
  std::vector<double> numbers;
  std::vector<int32_t> ints;
  std::vector<char> texts;  // fixed width
  // Bytes per text cell; entry e starts at byte e * width. It stays 0 for number and integer
  // columns.
  int32_t width = 0;
  bool descending = false;

  std::string_view text(int32_t e) const {
    const char* t = texts.data() + static_cast<ptrdiff_t>(e) * width;
    // A cell that fills its width has no terminating zero, as "a b" does at width 3, so the length
    // search must stop at the width or it would run into the next cell.
    return {t, strnlen(t, static_cast<size_t>(width))};
  }
  // The key order of two entries: -1, 0 or 1, empty values below every other.
  int compare(int32_t a, int32_t b) const {
    int emptyA = 0;
    int emptyB = 0;
    int c = 0;
    if (kind == kDouble) {
      const double x = numbers[static_cast<size_t>(a)];
      const double y = numbers[static_cast<size_t>(b)];
      // A NaN makes both comparisons below false, giving c = 0 against every number. That would
      // look like a tie, so emptiness is recorded here and settled after the branches.
      emptyA = std::isnan(x);
      emptyB = std::isnan(y);
      c = (x > y) - (x < y);
    } else if (kind == kText) {
      emptyA = text(a).empty();
      emptyB = text(b).empty();
      const int r = platform::compareUserText(text(a), text(b));
      // Reduces the result to its sign, so that negating it for a descending key and testing it
      // against 0 work the same way for the three kinds.
      c = (r > 0) - (r < 0);
    } else {
      // Integers have no empty value here: the two flags stay 0, and negative numbers are ordered
      // like the others.
      const int32_t x = ints[static_cast<size_t>(a)];
      const int32_t y = ints[static_cast<size_t>(b)];
      c = (x > y) - (x < y);
    }
    if (emptyA || emptyB) {
      // Empty values first ascending, last descending: the key's direction.
      c = emptyA == emptyB ? 0 : (emptyA ? -1 : 1);
    }
    // The reversal comes after the empty rule, so it moves empty values too: ascending they come
    // first, descending last.
    return descending ? -c : c;
  }
  // Exactly one branch runs, as kind has one value. Callers add the columns from the most to the
  // least significant key, the same sequence firstDifference walks.
  void addTo(MultiKeySort& s, int32_t tieRule) const {
    if (kind == kDouble) s.addKeyArray(numbers.data(), descending, tieRule);
    if (kind == kText) s.addTextKey(texts.data(), width, descending, tieRule);
    if (kind == kInt) s.addIntKey(ints.data(), descending, tieRule);
  }
};

Column randomColumn(std::mt19937& rng, int32_t n) {
  Column c;
  c.kind = static_cast<Column::Kind>(rng() % 3);
  c.descending = rng() % 2 == 1;
  // One to six distinct values keep ties frequent even in short tables; without ties the later
  // keys and the tie rules would hardly be exercised.
  const int32_t distinct = 1 + static_cast<int32_t>(rng() % 6);
  if (c.kind == Column::kDouble) {
    for (int32_t i = 0; i < n; ++i) {
      // The three highest draws stand for the special values. With distinct = 2, r runs from 0 to
      // 4: 0 and 1 give 0.0 and 0.5, 2 gives the empty value, 3 and 4 the infinities.
      const auto r = static_cast<int32_t>(rng() % static_cast<uint32_t>(distinct + 3));
      c.numbers.push_back(r == distinct       ? NA
                          : r == distinct + 1 ? kInf
                          : r == distinct + 2 ? -kInf
                                              : r * 0.5);
    }
  } else if (c.kind == Column::kText) {
    static const char* const vocabulary[] = {"", "a", "A", "b", "ab", "\xE9", "B", "a b"};
    c.width = 3;
    for (int32_t i = 0; i < n; ++i) {
      // The empty word comes first in the vocabulary, so it can be drawn at every setting.
      // distinct = 1 leaves "", "a" and "A"; distinct = 6 opens all eight words.
      const char* word = vocabulary[rng() % static_cast<uint32_t>(std::min(distinct + 2, 8))];
      // Zero-filled so that shorter words are padded. The copy takes at most three bytes and
      // leaves out the terminator of a full cell.
      char cell[3] = {};
      std::memcpy(cell, word, std::min<size_t>(3, std::strlen(word)));
      c.texts.insert(c.texts.end(), cell, cell + 3);
    }
  } else {
    // Shifted down by 2 so that negative keys occur: distinct = 6 gives -2 to 3.
    for (int32_t i = 0; i < n; ++i)
      c.ints.push_back(static_cast<int32_t>(rng() % static_cast<uint32_t>(distinct)) - 2);
  }
  return c;
}

// The first key (1-based) in which two entries differ; 0 when none.
int32_t firstDifference(const std::vector<Column>& keys, int32_t a, int32_t b) {
  for (size_t k = 0; k < keys.size(); ++k) {
    if (keys[k].compare(a, b) != 0) return static_cast<int32_t>(k) + 1;
  }
  // Equal in every key, a full tie. 0 is free for this because the keys are numbered from 1.
  return 0;
}

TEST(MultiKeySort, RandomTablesAgreeWithAStableSortUpToTies) {
  // A fixed seed makes each trial repeatable, so the trial number in the trace is enough to find a
  // failing table again.
  std::mt19937 rng(1234);
  // The last trials are long enough for the radix sort of number keys.
  for (int32_t trial = 0; trial < 306; ++trial) {
    // The first 300 trials have 1 to 80 entries, the last six 4096 to 10095.
    const auto n = static_cast<int32_t>(trial < 300 ? 1 + rng() % 80 : 4096 + rng() % 6000);
    const auto keyCount = static_cast<int32_t>(1 + rng() % 4);
    std::vector<Column> keys;
    for (int32_t k = 0; k < keyCount; ++k) keys.push_back(randomColumn(rng, n));
    // Covers the three tie rules. Only ties by entry fixes the order completely, which is why the
    // exact comparison further down is conditional.
    const int32_t tieRule = static_cast<int32_t>(rng() % 3);
    SCOPED_TRACE(::testing::Message()
                 << "trial " << trial << " n " << n << " keys " << keyCount << " ties " << tieRule);

    MultiKeySort s = MultiKeySort::fromCount(n, false);
    for (const Column& c : keys) c.addTo(s, tieRule);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    ASSERT_EQ(s.keyCount(), keyCount);
    const std::vector<int32_t> got = storedOrder(s);

    std::vector<int32_t> expected(static_cast<size_t>(n));
    std::iota(expected.begin(), expected.end(), 0);
    // Starts from ascending entries, so stability leaves fully tied entries in entry order, which
    // is what the tie rule by entry must yield.
    std::stable_sort(expected.begin(), expected.end(), [&](int32_t a, int32_t b) {
      for (const Column& c : keys) {
        const int r = c.compare(a, b);
        if (r != 0) return r < 0;
      }
      return false;
    });
    // A permutation in the same key order; with ties by entry, exactly the
    // stable order.
    std::vector<int32_t> sorted = got;
    // Shows that every entry appears exactly once. The key comparison below could not tell: an
    // entry listed twice in place of one it ties with would pass.
    std::sort(sorted.begin(), sorted.end());
    std::vector<int32_t> all(static_cast<size_t>(n));
    std::iota(all.begin(), all.end(), 0);
    ASSERT_EQ(sorted, all);
    for (int32_t p = 0; p < n; ++p) {
      // Compares keys rather than entry numbers, because the other tie rules may place tied
      // entries differently from the stable sort.
      ASSERT_EQ(firstDifference(keys, got[static_cast<size_t>(p)], expected[static_cast<size_t>(p)]), 0)
          << "position " << p;
    }
    if (tieRule == kTiesByEntry) {
      EXPECT_EQ(got, expected);
    }

    // Break levels and run counts recomputed from the keys.
    std::vector<int32_t> runs(static_cast<size_t>(keyCount) + 1, 0);
    for (int32_t p = 0; p < n; ++p) {
      // The last position has no successor and gets the highest level, one above the key count, so
      // it ends a run at every level.
      int32_t level = keyCount + 1;
      if (p < n - 1) {
        const int32_t j = firstDifference(keys, got[static_cast<size_t>(p)], got[static_cast<size_t>(p) + 1]);
        // The earlier the differing key, the higher the level. With three keys, a difference in
        // the first gives 3, in the third 1, and a full tie 0.
        level = j == 0 ? 0 : keyCount + 1 - j;
      }
      ASSERT_EQ(s.breakLevel(p), level) << "position " << p;
      // A position ends a run at level b when its level exceeds b. With two keys, levels 1, 2, 3
      // give the counts 3, 2, 1.
      for (int32_t b = 0; b <= keyCount; ++b) runs[static_cast<size_t>(b)] += level > b ? 1 : 0;
    }
    EXPECT_EQ(runCountsOf(s), runs);
  }
}

// Keys of number runs, sorted on the pool's threads where the entries are
// many, against the same sort on one thread: the same order, levels and run
// counts, with empty values, infinities, ties, descending keys and number,
// text and integer keys mixed, under both deterministic tie rules.
TEST(MultiKeySort, RunsSortedSideBySideAreTheOneThreadSort) {
  std::mt19937 rng(306);
  const auto sorted = [](const std::vector<Column>& keys, int32_t n, int32_t tieRule, int32_t threads) {
    // Installing hands back the pool that was there, which is kept and put back before the result
    // is returned. One thread is expressed as no pool at all.
    std::unique_ptr<ThreadPool> before =
        installThreadPool(threads > 1 ? std::make_unique<ThreadPool>(threads, false) : nullptr);
    MultiKeySort s = MultiKeySort::fromCount(n, false);
    for (const Column& c : keys) c.addTo(s, tieRule);
    (void)installThreadPool(std::move(before));
    return s;
  };
  for (int32_t trial = 0; trial < 6; ++trial) {
    // 65536 to 73535 entries, to be in the range where the sort uses the pool's threads.
    const auto n = static_cast<int32_t>((1 << 16) + rng() % 8000);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    // Many runs of ties first (a thousand values and empty ones), then a key
    // read inside them: numbers with ties and empty values, or another kind.
    Column runs;
    runs.descending = trial % 2 == 1;
    // About one in a hundred is empty; the rest are whole numbers from 0 to 999, so a run holds
    // some 70 entries on average.
    for (int32_t i = 0; i < n; ++i) runs.numbers.push_back(u(rng) < 0.01 ? NA : std::floor(u(rng) * 1000));
    Column inside;
    inside.descending = trial % 3 == 2;
    for (int32_t i = 0; i < n; ++i) {
      const double v = u(rng);
      // One draw decides everything: below 0.02 empty, up to 0.03 infinite, up to 0.2 one of the
      // whole numbers 0 to 3, and above that the draw itself, which hardly ever ties.
      inside.numbers.push_back(v < 0.02 ? NA : v < 0.03 ? kInf : v < 0.2 ? std::floor(v * 20) : v);
    }
    // The second key is the number column in trials 0 to 2 and a random kind after that. Trials 2
    // to 5 get a third key, so that runs already split once are split again.
    std::vector<Column> keys = {runs, trial < 3 ? inside : randomColumn(rng, n)};
    if (trial >= 2) keys.push_back(trial % 2 == 0 ? inside : randomColumn(rng, n));
    for (const int32_t tieRule : {kTiesAsSorted, kTiesByEntry}) {
      SCOPED_TRACE(::testing::Message() << "trial " << trial << " ties " << tieRule);
      const MultiKeySort one = sorted(keys, n, tieRule, 1);
      const MultiKeySort pool = sorted(keys, n, tieRule, 4);
      ASSERT_EQ(currentThreadErrorCode(), 0);
      // Compared as a single truth value, so a failure prints the short message and not the
      // contents of vectors with tens of thousands of entries.
      EXPECT_TRUE(storedOrder(pool) == storedOrder(one)) << "the orders differ";
      EXPECT_TRUE(storedLevels(pool) == storedLevels(one)) << "the break levels differ";
      EXPECT_EQ(runCountsOf(pool), runCountsOf(one));
    }
  }
}

class MultiKeySortRules : public ThreadErrorFixture {};

TEST_F(MultiKeySortRules, EmptyValuesAndInfinities) {
  const std::vector<double> numbers{3, NA, -kInf, NA, kInf, 1};
  MultiKeySort up = MultiKeySort::fromCount(6, false);
  up.addKeyArray(numbers.data(), false, kTiesByEntry);
  // The two empty entries 1 and 3 lead, ahead of minus infinity at entry 2: an empty value is not
  // the same as the lowest number.
  EXPECT_EQ(storedOrder(up), (std::vector<int32_t>{1, 3, 2, 5, 0, 4}));
  EXPECT_EQ(storedLevels(up), (std::vector<int32_t>{0, 1, 1, 1, 1, 2}));  // the NaN entries tie
  MultiKeySort down = MultiKeySort::fromCount(6, false);
  down.addKeyArray(numbers.data(), true, kTiesByEntry);
  // The values are reversed, but the tied entries 1 and 3 are not: ties by entry stay ascending
  // under a descending key.
  EXPECT_EQ(storedOrder(down), (std::vector<int32_t>{4, 0, 5, 2, 1, 3}));
  EXPECT_EQ(runCountsOf(down), (std::vector<int32_t>{5, 1}));

  const char texts[] = "b\0\0\0\0\0a\0\0\0\0\0";  // "b", "", "", "a", "", "" at width 2
  MultiKeySort words = MultiKeySort::fromCount(6, false);
  words.addTextKey(texts, 2, false, kTiesByEntry);
  EXPECT_EQ(storedOrder(words), (std::vector<int32_t>{1, 2, 4, 5, 3, 0}));
  // Three runs: the four empty cells together, then "a", then "b".
  EXPECT_EQ(runCountsOf(words), (std::vector<int32_t>{3, 1}));
  words = MultiKeySort::fromCount(6, false);
  words.addTextKey(texts, 2, true, kTiesByEntry);
  // The empty cells move to the end as a block and keep their entry order 1, 2, 4, 5.
  EXPECT_EQ(storedOrder(words), (std::vector<int32_t>{0, 3, 1, 2, 4, 5}));
}

TEST_F(MultiKeySortRules, ViewKeysReadThroughTheirStride) {
  // Every second double and int of the stores are the keys.
  std::vector<double> numbers{3, -1, 1, -1, 2, -1};
  std::vector<int32_t> ints{0, 9, 1, 9, 0, 9};
  MultiKeySort s = MultiKeySort::fromCount(3, false);
  // With stride 2 the first key reads 0, 1, 0, so entries 0 and 2 tie and the second key, 3, 1, 2
  // descending, must separate them.
  s.addIntArrayKey(IntVector::overData(ints.data(), 3, 2), false, kTiesByEntry);
  s.addKey(DblVector::overData(numbers.data(), 3, 2), true, kTiesByEntry);
  EXPECT_EQ(storedOrder(s), (std::vector<int32_t>{0, 2, 1}));
  // The levels matter more than the order here. Ints read without their stride would be 0, 9, 1,
  // giving the same order 0, 2, 1 but the levels 2, 2, 3.
  EXPECT_EQ(storedLevels(s), (std::vector<int32_t>{1, 2, 3}));
  MultiKeySort contiguous = MultiKeySort::fromCount(3, false);
  contiguous.addKey(DblVector::overData(numbers.data(), 3), false, kTiesByEntry);
  EXPECT_EQ(storedOrder(contiguous), (std::vector<int32_t>{1, 2, 0}));  // 3, -1, 1
}

TEST_F(MultiKeySortRules, ANinthKeyAndNullKeysAreRefused) {
  const std::vector<int32_t> ints{2, 1, 2, 1};
  MultiKeySort s = MultiKeySort::fromCount(4, false);
  // The eight keys repeat one column in alternating directions. The first settles the order and
  // the later ones find only ties, so entries with equal values remain tied.
  for (int32_t k = 0; k < 8; ++k) s.addIntKey(ints.data(), k % 2 == 1, kTiesAsSorted);
  ASSERT_EQ(s.keyCount(), 8);
  // Taken before the refused key. Its values 4, 3, 2, 1 would break the remaining ties, so an
  // accepted key would show in both the order and the levels.
  const std::vector<int32_t> order = storedOrder(s);
  const std::vector<int32_t> levels = storedLevels(s);
  const std::vector<double> numbers{4, 3, 2, 1};
  s.addKeyArray(numbers.data(), false, kTiesAsSorted);
  EXPECT_THAT(0, HasPendingError(kTooManySortKeysError));
  EXPECT_EQ(errorMessageText(kTooManySortKeysError), "Too many dimensions in sort");
  EXPECT_EQ(s.keyCount(), 8);
  EXPECT_EQ(storedOrder(s), order);
  EXPECT_EQ(storedLevels(s), levels);
  threadErrorClear();
  // A null run key is a valid request elsewhere, making each entry a run of its own; here it fails
  // on the key limit alone.
  s.addRunKey(nullptr);
  EXPECT_THAT(0, HasPendingError(kTooManySortKeysError));
  EXPECT_EQ(s.keyCount(), 8);

  threadErrorClear();
  MultiKeySort t = MultiKeySort::fromCount(4, false);
  // Null data is refused with one code for number and integer arrays and another for text, and
  // none of the three counts as a key.
  t.addKeyArray(nullptr, false, 0);
  EXPECT_THAT(0, HasPendingError(503));
  threadErrorClear();
  t.addIntKey(nullptr, false, 0);
  EXPECT_THAT(0, HasPendingError(503));
  threadErrorClear();
  t.addTextKey(nullptr, 4, false, 0);
  EXPECT_THAT(0, HasPendingError(502));
  EXPECT_EQ(t.keyCount(), 0);

  // A view too short for the entries.
  threadErrorClear();
  std::vector<double> three{1, 2, 3};
  // Three values cannot serve four entries, so the view is refused before it counts as a key.
  t.addKey(DblVector::overData(three.data(), 3), false, 0);
  EXPECT_THAT(0, HasPendingError(kSortSizeMismatchError));
  EXPECT_EQ(t.keyCount(), 0);
}

TEST_F(MultiKeySortRules, EmptySortsAndPendingErrors) {
  MultiKeySort empty = MultiKeySort::fromCount(0, false);
  const std::vector<double> numbers{1};
  empty.addKeyArray(numbers.data(), false, 0);
  EXPECT_EQ(empty.keyCount(), 0);
  // The cast is needed because the view takes a mutable pointer while the vector is const. One
  // value for no entries is accepted: a view may be longer than the sort.
  empty.addKey(DblVector::overData(const_cast<double*>(numbers.data()), 1), false, 0);
  empty.addRunKey(nullptr);
  EXPECT_EQ(empty.keyCount(), 2) << "the view and run forms count the key";
  // With no entries there is no run 0, and the answer is -1. A filled sort differs: there the run
  // number just past the last gives the entry count as its start.
  EXPECT_EQ(empty.nthRunStart(0, 0), -1);
  EXPECT_EQ(empty.nthRunEnd(0, 0), -1);

  threadErrorSet(7);
  // A pending error makes the constructor return a sort without entries, so callers cannot rely on
  // the count they passed in.
  EXPECT_EQ(MultiKeySort::fromCount(5, false).entryCount(), 0);
  threadErrorClear();
  MultiKeySort s = MultiKeySort::fromCount(3, false);
  // Set only after the sort exists, so it has its three entries and the key is what gets ignored.
  // The keys 3, 2, 1 would otherwise reverse the order.
  threadErrorSet(7);
  const std::vector<double> keys{3, 2, 1};
  s.addKeyArray(keys.data(), false, 0);
  EXPECT_EQ(s.keyCount(), 0);
  EXPECT_EQ(storedOrder(s), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(s.runEnds(0).length, 0);
}

// Three entries 0, 1, 2 and two keys (1, 1, 3) then (5, 6, 6): levels 1, 2, 3.
MultiKeySort threeByTwoKeys() {
  // Static, so the key data outlives the returned sort.
  static const std::vector<double> first{1, 1, 3};
  static const std::vector<double> second{5, 6, 6};
  MultiKeySort s = MultiKeySort::fromCount(3, false);
  s.addKeyArray(first.data(), false, kTiesByEntry);
  s.addKeyArray(second.data(), false, kTiesByEntry);
  return s;
}

TEST_F(MultiKeySortRules, RunQueries) {
  // Six entries, values 7 7 8 9 9 9: three tie runs.
  const std::vector<int32_t> values{9, 7, 9, 8, 7, 9};
  MultiKeySort s = MultiKeySort::fromCount(6, false);
  s.addIntKey(values.data(), false, kTiesByEntry);
  ASSERT_EQ(storedOrder(s), (std::vector<int32_t>{1, 4, 3, 0, 2, 5}));
  // Level 0 has the three runs, at positions 0-1, 2 and 3-5; level 1 ignores the only key and has
  // one run over everything.
  ASSERT_EQ(runCountsOf(s), (std::vector<int32_t>{3, 1}));
  struct Case {
    const char* what;
    int32_t got;
    int32_t expected;
  };
  // Starts and ends are positions in the order, ends are inclusive, and runs count from 0. The
  // queries taking a position look beyond the run that holds it: from position 1, the next start
  // is 2 and the next end is 2, as run 1 has a single entry.
  const Case cases[] = {
      {"start of run 0", s.nthRunStart(0, 0), 0},
      {"start of run 2", s.nthRunStart(0, 2), 3},
      {"start of run 3 = the entry count", s.nthRunStart(0, 3), 6},
      {"start of run 4", s.nthRunStart(0, 4), -1},
      {"start of run 1 at the top level", s.nthRunStart(1, 1), 6},
      {"next run after position 1", s.nextRunStart(1, 0, 0), 2},
      {"next run after position 0, skipping one", s.nextRunStart(0, 0, 1), 3},
      {"no run after the last", s.nextRunStart(4, 0, 0), -1},
      {"end of run 1", s.nthRunEnd(0, 1), 2},
      {"end of run 3", s.nthRunEnd(0, 3), -1},
      {"end of the run starting at 2", s.nthRunEndAfter(1, 0, 0), 2},
      {"and one run further", s.nthRunEndAfter(1, 0, 1), 5},
      {"past the end", s.nthRunEndAfter(5, 0, 0), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.got, c.expected);
  }
  EXPECT_FALSE(s.isIdentityOrder());
  EXPECT_TRUE(MultiKeySort::fromCount(4, false).isIdentityOrder());
  std::vector<int32_t> shifted{5, 6, 7};
  // Entries 5, 6, 7 count as the identity although they do not begin at 0: consecutive ascending
  // entries are enough.
  EXPECT_TRUE(MultiKeySort::fromIntVector(IntVector::overData(shifted.data(), 3)).isIdentityOrder());

  std::vector<int32_t> store(6, -1);
  IntVector out = IntVector::overData(store.data(), 3, 2);  // every second slot
  s.firstOfEachRun(out, 0);
  // Entries, not positions, are written. The -1 left in every second slot shows that the output
  // view's stride is respected.
  EXPECT_EQ(store, (std::vector<int32_t>{1, -1, 3, -1, 0, -1}));
  s.lastOfEachRun(out, 0);
  EXPECT_EQ(store, (std::vector<int32_t>{4, -1, 3, -1, 5, -1}));
  const IntVector ends = s.runEnds(0);
  ASSERT_EQ(ends.length, 3);
  // Positions this time: the last run ends at position 5, which happens to hold entry 5 as well.
  EXPECT_EQ(ends[2], 5);
  std::vector<int32_t> flagged(3, -1);
  // Takes no level. Called after runEnds(0), it writes the last entry of each level 0 run, the
  // same 4, 3, 5 as lastOfEachRun.
  s.gatherFlagged(flagged.data());
  EXPECT_EQ(flagged, (std::vector<int32_t>{4, 3, 5}));
  // Two slots for three runs: refused with an error.
  IntVector tooShort = IntVector::overData(store.data(), 2);
  s.firstOfEachRun(tooShort, 0);
  EXPECT_THAT(0, HasPendingError(kSortSizeMismatchError));
}

TEST_F(MultiKeySortRules, TruncatingKeysAndRunKeys) {
  MultiKeySort s = threeByTwoKeys();
  ASSERT_EQ(storedLevels(s), (std::vector<int32_t>{1, 2, 3}));
  ASSERT_EQ(runCountsOf(s), (std::vector<int32_t>{3, 2, 1}));
  MultiKeySort one = s;
  // Dropping the last key lowers each level by one, but not below 0: 1, 2, 3 becomes 0, 1, 2. The
  // order stays; entries 0 and 1, which only the second key separated, now tie.
  one.truncateKeys(1);
  EXPECT_EQ(storedLevels(one), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(runCountsOf(one), (std::vector<int32_t>{2, 1}));
  s.truncateKeys(0);
  EXPECT_EQ(storedLevels(s), (std::vector<int32_t>{0, 0, 1}));
  EXPECT_EQ(runCountsOf(s), (std::vector<int32_t>{1}));

  // Without lengths every entry becomes its own run.
  one.addRunKey(nullptr);
  // A new least significant key raises every existing break by one, 0, 1, 2 to 1, 2, 3, where the
  // tie at position 0 becomes a break of level 1.
  EXPECT_EQ(storedLevels(one), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(runCountsOf(one), (std::vector<int32_t>{3, 2, 1}));

  struct Bad {
    const char* what;
    std::vector<int32_t> lengths;
  };
  // Run lengths must be positive, add up to the entry count and stay within the existing runs. The
  // last case adds up to 3, but its first run covers positions 0 and 1, which the key already
  // separates.
  const Bad bad[] = {
      {"lengths past the entries", {2, 2}},
      {"lengths short of the entries", {1, 1}},
      {"a zero length", {1, 0, 2}},
      {"a run across a break", {2, 1}},
  };
  MultiKeySort base = MultiKeySort::fromCount(3, false);
  const std::vector<double> key{1, 2, 2};
  base.addKeyArray(key.data(), false, kTiesByEntry);  // runs {0} and {1, 2}
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    threadErrorClear();
    // A fresh copy per case, so that base stays untouched for the comparisons and for the valid
    // run key afterwards.
    MultiKeySort t = base;
    std::vector<int32_t> l = b.lengths;
    const IntVector view = IntVector::overData(l.data(), static_cast<int32_t>(l.size()));
    t.addRunKey(&view);
    EXPECT_THAT(0, HasPendingError(500));
    EXPECT_EQ(storedLevels(t), storedLevels(base));
    EXPECT_EQ(runCountsOf(t), runCountsOf(base));
  }
  threadErrorClear();
  std::vector<int32_t> good{1, 1, 1};
  const IntVector view = IntVector::overData(good.data(), 3);
  base.addRunKey(&view);
  // The levels were 1, 0, 2. The old break rises to 2, the tie is broken at level 1 and the end
  // rises to 3.
  EXPECT_EQ(storedLevels(base), (std::vector<int32_t>{2, 1, 3}));
  EXPECT_EQ(runCountsOf(base), (std::vector<int32_t>{3, 2, 1}));
}

TEST_F(MultiKeySortRules, GroupCodesByCountingOrByComparison) {
  std::vector<int32_t> codes{2, -1, 0, 2, 0};
  const IntVector view = IntVector::overData(codes.data(), 5);
  const MultiKeySort counted = MultiKeySort::fromGroupCodes(view, 3, true);
  // Entry 1 has the negative code and is left out, so the sort has four entries from five codes.
  // Entries of one code keep their sequence.
  EXPECT_EQ(storedOrder(counted), (std::vector<int32_t>{2, 4, 0, 3}));
  EXPECT_EQ(storedLevels(counted), (std::vector<int32_t>{0, 1, 0, 2}));
  EXPECT_EQ(runCountsOf(counted), (std::vector<int32_t>{2, 1}));
  // More codes than entries: by comparison, the same runs.
  const MultiKeySort compared = MultiKeySort::fromGroupCodes(view, 9, true);
  EXPECT_EQ(storedLevels(compared), (std::vector<int32_t>{0, 1, 0, 2}));
  EXPECT_EQ(runCountsOf(compared), (std::vector<int32_t>{2, 1}));
  std::vector<int32_t> got = storedOrder(compared);
  // Each run is sorted on its own before comparing, because sorting by comparison need not keep
  // tied entries in sequence. Sorting the whole vector would hide an entry in the wrong run.
  std::sort(got.begin(), got.begin() + 2);
  std::sort(got.begin() + 2, got.end());
  EXPECT_EQ(got, (std::vector<int32_t>{2, 4, 0, 3}));
  // A code beyond the count: compared, never counted out of bounds.
  std::vector<int32_t> wide{5, 0, 5, 1, 0};
  const MultiKeySort beyond = MultiKeySort::fromGroupCodes(IntVector::overData(wide.data(), 5), 2, true);
  // Codes 0, 1 and 5 form three runs: a code at or above the stated count is kept, unlike a
  // negative one.
  EXPECT_EQ(runCountsOf(beyond), (std::vector<int32_t>{3, 1}));
  const MultiKeySort unsorted = MultiKeySort::fromGroupCodes(view, 3, false);
  // Without sorting, the negative code is still dropped, but the entries stay in sequence and no
  // key is counted.
  EXPECT_EQ(storedOrder(unsorted), (std::vector<int32_t>{0, 2, 3, 4}));
  EXPECT_EQ(unsorted.keyCount(), 0);
}

// A free-standing undated sample of the given positions in a frame of `frame`
// observations.
std::unique_ptr<sample> sampleOf(std::vector<int32_t> positions, int32_t frame) {
  const vsample range(frame);
  auto s = std::make_unique<sample>(nullptr, frame, &range);
  s->setFromIndexVector(IntVector::overData(positions.data(), static_cast<int32_t>(positions.size())));
  return s;
}

TEST_F(MultiKeySortRules, SamplesAndSubsets) {
  const auto gapped = sampleOf({1, 2, 5, 7}, 9);
  const MultiKeySort fromGapped = MultiKeySort::fromSample(*gapped);
  EXPECT_EQ(storedOrder(fromGapped), (std::vector<int32_t>{1, 2, 5, 7}));
  // Only slot 0 exists as there is no key yet, and the whole sample is one run.
  EXPECT_EQ(runCountsOf(fromGapped), (std::vector<int32_t>{1}));
  const auto block = sampleOf({3, 4, 5}, 9);
  EXPECT_EQ(storedOrder(MultiKeySort::fromSample(*block)), (std::vector<int32_t>{3, 4, 5}));

  // Entries a, b, c = 0, 1, 2 with first-key values 1, 2, 3 and a second key.
  const std::vector<double> first{1, 2, 3};
  const std::vector<double> second{4, 4, 4};
  MultiKeySort base = MultiKeySort::fromCount(3, false);
  base.addKeyArray(first.data(), false, 0);
  base.addKeyArray(second.data(), false, 0);
  // The first key separates every pair, so the constant second key adds no break. That is why
  // levels 0 and 1 both count three runs.
  ASSERT_EQ(storedLevels(base), (std::vector<int32_t>{2, 2, 3}));
  ASSERT_EQ(runCountsOf(base), (std::vector<int32_t>{3, 3, 1}));
  const auto ac = sampleOf({0, 2}, 3);
  const MultiKeySort kept = MultiKeySort::subsetBySample(base, *ac);
  EXPECT_EQ(storedOrder(kept), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(storedLevels(kept), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(runCountsOf(kept), (std::vector<int32_t>{2, 2, 1}));

  // A dropped break carries over to the kept entry before it.
  const std::vector<int32_t> values{7, 7, 8, 8};
  MultiKeySort ties = MultiKeySort::fromCount(4, false);
  // The order is 0, 1, 2, 3, with the one inner break after position 1, between the sevens and the
  // eights.
  ties.addIntKey(values.data(), false, kTiesByEntry);  // levels 0 1 0 2
  std::vector<int32_t> wanted{0, 3};
  const MultiKeySort picked = MultiKeySort::subsetByIndices(ties, IntVector::overData(wanted.data(), 2));
  EXPECT_EQ(storedOrder(picked), (std::vector<int32_t>{0, 3}));
  // Entry 0 had level 0, but the break of level 1 lay at the dropped entry 1. The kept entry takes
  // the highest level up to the next kept one; otherwise 7 and 8 would appear tied.
  EXPECT_EQ(storedLevels(picked), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(runCountsOf(picked), (std::vector<int32_t>{2, 1}));
  std::vector<int32_t> same{0, 1};
  const MultiKeySort tied = MultiKeySort::subsetByIndices(ties, IntVector::overData(same.data(), 2));
  // The last kept entry always closes the table, so entry 1 goes from level 1 to 2, one above the
  // key count.
  EXPECT_EQ(storedLevels(tied), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(runCountsOf(tied), (std::vector<int32_t>{1, 1}));
  // Wanted entries out of the base order's sequence are left out.
  std::vector<int32_t> backwards{3, 0};
  // The wanted list is matched along the base order: 3 is found at its end, and nothing is left in
  // which to find 0.
  EXPECT_EQ(storedOrder(MultiKeySort::subsetByIndices(ties, IntVector::overData(backwards.data(), 2))),
            (std::vector<int32_t>{3}));

  // A sample without gaps: b and c.
  const auto bc = sampleOf({1, 2}, 3);
  const MultiKeySort tail = MultiKeySort::subsetBySample(base, *bc);
  EXPECT_EQ(storedOrder(tail), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(storedLevels(tail), (std::vector<int32_t>{2, 3}));

  const auto nothing = sampleOf({}, 3);
  const MultiKeySort none = MultiKeySort::subsetBySample(base, *nothing);
  EXPECT_EQ(none.entryCount(), 0);
  // The two keys of base are not carried over to an empty result, and slot 0 of the run counts can
  // still be read.
  EXPECT_EQ(none.keyCount(), 0);
  EXPECT_EQ(none.runCounts()[0], 0);
}

TEST_F(MultiKeySortRules, CopiesAreDeep) {
  MultiKeySort s = threeByTwoKeys();
  MultiKeySort copy = s;
  // Changes nothing yet, as each entry is a run of its own. Only after truncating to no keys do
  // all three tie, and the second reversal turns the whole order round.
  copy.reverseTies();
  copy.truncateKeys(0);
  copy.reverseTies();
  EXPECT_EQ(storedOrder(copy), (std::vector<int32_t>{2, 1, 0}));
  EXPECT_EQ(storedOrder(s), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(storedLevels(s), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(s.keyCount(), 2);
}

TEST_F(MultiKeySortRules, TieReorderingsStayInsideTheirRuns) {
  const std::vector<int32_t> values{1, 2, 1, 2, 1, 2, 1, 2};
  MultiKeySort s = MultiKeySort::fromCount(8, false);
  s.addIntKey(values.data(), false, kTiesByEntry);
  EXPECT_EQ(storedOrder(s), (std::vector<int32_t>{0, 2, 4, 6, 1, 3, 5, 7}));
  s.reverseTies();
  EXPECT_EQ(storedOrder(s), (std::vector<int32_t>{6, 4, 2, 0, 7, 5, 3, 1}));
  // Reordering ties swaps entries of equal keys, so the levels, which belong to positions, must
  // come through unchanged.
  const std::vector<int32_t> levels = storedLevels(s);
  s.shuffleTies();
  std::vector<int32_t> got = storedOrder(s);
  EXPECT_EQ(storedLevels(s), levels);
  // The shuffled sequence is arbitrary, so only the set of entries in each run of four is checked.
  std::sort(got.begin(), got.begin() + 4);
  std::sort(got.begin() + 4, got.end());
  EXPECT_EQ(got, (std::vector<int32_t>{0, 2, 4, 6, 1, 3, 5, 7}));
  // Undoes the shuffle whatever it produced, since the ascending order inside a run does not
  // depend on the order before.
  s.orderTiesByIndex();
  EXPECT_EQ(storedOrder(s), (std::vector<int32_t>{0, 2, 4, 6, 1, 3, 5, 7}));
}

TEST_F(MultiKeySortRules, SiegelTukeyOrder) {
  struct Case {
    int32_t n;
    std::vector<int32_t> expected;
  };
  // Positions are taken alternately from the two ends: one from the bottom, then two from the top,
  // two from the bottom, and so on. For six this gives 0, then 5 and 4, then 1 and 2, then 3.
  const Case cases[] = {
      {6, {0, 5, 4, 1, 2, 3}}, {1, {0}}, {2, {0, 1}}, {3, {0, 2, 1}}, {7, {0, 6, 5, 1, 2, 4, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    MultiKeySort out = MultiKeySort::fromCount(2, false);  // resized to fit
    MultiKeySort::fromCount(c.n, false).siegelTukeyOrder(out);
    EXPECT_EQ(storedOrder(out), c.expected);
    // The result has no ties: each position is its own run, so slot 0 equals the entry count.
    EXPECT_EQ(out.runCounts()[0], c.n);
  }
  // Ranking the order by position gives the Siegel-Tukey ranks of the
  // values: 1 to the smallest, 2 and 3 to the two largest, then 4 and 5...
  const std::vector<double> values{30, 10, 60, 20, 50, 40};
  MultiKeySort byValue = MultiKeySort::fromCount(6, false);
  byValue.addKeyArray(values.data(), false, 0);
  MultiKeySort out;
  // Sorted by value the entries are 1, 3, 0, 5, 4, 2. Taking positions 0, 5, 4, 1, 2, 3 of that
  // gives entries 1, 2, 4, 3, 0, 5, whose places in the list are the ranks.
  byValue.siegelTukeyOrder(out);
  std::vector<double> ranks(6, 0.0);
  DblVector rankView = DblVector::overData(ranks.data(), 6);
  out.assignRanks(rankView, kRankByPosition, nullptr);
  EXPECT_EQ(ranks, (std::vector<double>{5, 1, 2, 4, 3, 6}));
}

TEST_F(MultiKeySortRules, TieCorrectionCountsRunsOrWeights) {
  const std::vector<int32_t> values{1, 2, 2, 3, 3, 3};
  MultiKeySort s = MultiKeySort::fromCount(6, false);
  s.addIntKey(values.data(), false, 0);
  EXPECT_EQ(s.tieCorrection(nullptr), 30.0);  // 0 + (8 - 2) + (27 - 3)
  // With true, every entry starts as its own run, so nothing is tied. One run of four would have
  // given 64 - 4 = 60.
  EXPECT_EQ(MultiKeySort::fromCount(4, true).tieCorrection(nullptr), 0.0);
  // Frequency weights 1.9 and 2.2 in the run of two count 1 + 2 = 3.
  std::vector<double> weights{1, 1.9, 2.2, 0, 0, 1};
  const DblVector w = DblVector::overData(weights.data(), 6);
  // Weights lose their fraction one by one, before they are added: 1.9 + 2.2 summed first would
  // count 4 and give 60. The run of three counts 0 + 0 + 1 = 1 and adds nothing.
  EXPECT_EQ(s.tieCorrection(&w), 24.0);
  std::vector<double> shortWeights{1, 1};
  const DblVector tooShort = DblVector::overData(shortWeights.data(), 2);
  // The failure shows twice, as a NaN result and as a pending error.
  EXPECT_TRUE(std::isnan(s.tieCorrection(&tooShort)));
  EXPECT_THAT(0, HasPendingError(kSortSizeMismatchError));
}

TEST_F(MultiKeySortRules, RanksByEveryTieRule) {
  const std::vector<double> values{20, 10, 30, 20};
  MultiKeySort s = MultiKeySort::fromCount(4, false);
  s.addKeyArray(values.data(), false, kTiesByEntry);
  struct Case {
    int32_t rule;
    std::vector<double> expected;
  };
  // Ranks are stored by entry, not by position. The order is 1, 0, 3, 2, so the tied entries 0 and
  // 3 hold places 2 and 3, which the rules resolve differently.
  const Case cases[] = {
      {kRankByPosition, {2, 1, 4, 3}},
      {kRankLowest, {2, 1, 4, 2}},
      {kRankHighest, {3, 1, 4, 3}},
      {kRankAverage, {2.5, 1, 4, 2.5}},
  };
  std::vector<double> ranks(4, 0.0);
  DblVector out = DblVector::overData(ranks.data(), 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    s.assignRanks(out, c.rule, nullptr);
    EXPECT_EQ(ranks, c.expected);
  }
  s.assignRanks(out, kRankShuffled, nullptr);
  EXPECT_EQ(ranks[1], 1.0);
  EXPECT_EQ(ranks[2], 4.0);
  // The shuffle may give either tied entry the 2 or the 3, so the test checks their sum and that
  // they differ.
  EXPECT_EQ(ranks[0] + ranks[3], 5.0);
  EXPECT_NE(ranks[0], ranks[3]);
  EXPECT_EQ(storedOrder(s), (std::vector<int32_t>{1, 0, 3, 2})) << "the sort itself keeps its ties";

  // Weights count whole observations: 2.7 counts 2.
  std::vector<double> weights{2.7, 1, 1, 3};
  const DblVector w = DblVector::overData(weights.data(), 4);
  s.assignRanks(out, kRankAverage, &w);
  // Entry 2 comes after 1 + 5 = 6 observations and gets rank 7, so ranks can exceed the number of
  // entries.
  EXPECT_EQ(ranks, (std::vector<double>{4, 1, 7, 4}));  // 1 before, a run of 5: 1 + (5 + 1) / 2
  s.assignRanks(out, kRankLowest, &w);
  EXPECT_EQ(ranks, (std::vector<double>{2, 1, 7, 2}));

  // These two rules give each entry a place of its own and are refused with weights, even valid
  // ones.
  for (const int32_t rule : {kRankByPosition, kRankShuffled}) {
    threadErrorClear();
    s.assignRanks(out, rule, &w);
    EXPECT_THAT(0, HasPendingError(500));
  }
  threadErrorClear();
  s.assignRanks(out, 5, nullptr);
  EXPECT_THAT(0, HasPendingError(500));
  threadErrorClear();
  std::vector<double> three(3, 0.0);
  // Ranks are written for every entry, so an output of three slots is refused for four entries.
  DblVector shortOut = DblVector::overData(three.data(), 3);
  s.assignRanks(shortOut, kRankAverage, nullptr);
  EXPECT_THAT(0, HasPendingError(kSortSizeMismatchError));
}

}  // namespace
}  // namespace tamrix
