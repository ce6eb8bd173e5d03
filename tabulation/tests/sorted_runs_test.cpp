// Break levels, run walks, the shuffle and the two forms of the priority
// queue.

#include "tabulation/sorted_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/code_page.h"
#include "runtime/missing_value.h"
#include "runtime/random/random_generator.h"
#include "tabulation/tests/tabulation_test_support.h"

namespace tamrix {
namespace {

using testing::kInf;

// A generator that hands out scripted draws and counts them.
class ScriptedGenerator final : public RndGen {
 public:
  explicit ScriptedGenerator(std::vector<double> draws) : draws_(std::move(draws)) {}
  // The copy starts at the first draw again, wherever this generator has got to.
  std::unique_ptr<RndGen> clone() const override { return std::make_unique<ScriptedGenerator>(draws_); }
  int32_t kind() const override { return 0; }
  void seed(int32_t) override {}
  // at() throws once the script is used up, so code that draws more often than planned fails the
  // test.
  double nextUniform() override { return draws_.at(used_++); }
  size_t used() const { return used_; }

 private:
  std::vector<double> draws_;
  size_t used_ = 0;
};

TEST(SortedRuns, RunBoundariesAndFlaggedPositions) {
  const std::vector<int8_t> levels{0, 0, 1, 0, 2};
  struct Case {
    int32_t start;
    int32_t level;
    int32_t expected;
  };
  for (const Case c : {Case{0, 0, 2}, Case{3, 0, 4}, Case{0, 1, 4}, Case{2, 0, 2}, Case{4, 2, -1},
                       Case{5, 0, -1}, Case{9, 0, -1}}) {
    SCOPED_TRACE(::testing::Message() << "start " << c.start << " level " << c.level);
    // The result is the first position from start on whose level is above the one given: from 0
    // with level 0 that is 2, with level 1 it is 4. The start itself counts, and -1 means none,
    // also for a start at or past the end.
    EXPECT_EQ(nextRunBoundary(levels.data(), 5, c.start, c.level), c.expected);
  }
  const std::vector<uint8_t> flags{0, 2, 1, 0, 1};  // only exactly 1 counts
  EXPECT_EQ(nextFlaggedPosition(flags.data(), 5, 0), 2);
  EXPECT_EQ(nextFlaggedPosition(flags.data(), 5, 3), 4);
  EXPECT_EQ(nextFlaggedPosition(flags.data(), 5, 5), -1);

  // The fillers -9 and 7 show which slots a call leaves alone.
  std::vector<int32_t> index(4, -9);
  std::vector<int8_t> runLevels(4, 7);
  // Asked for two flagged positions from 1 on, it finds 2 and 4, and sets level 0 between them and
  // 1 at the end of the run.
  EXPECT_EQ(initRunIndex(index.data(), runLevels.data(), 2, flags.data(), 5, 1), 2);
  EXPECT_EQ(index, (std::vector<int32_t>{2, 4, -9, -9}));
  EXPECT_EQ(runLevels, (std::vector<int8_t>{0, 1, 7, 7}));
  // More wanted than flagged: only the flagged ones, levels over them.
  EXPECT_EQ(initRunIndex(index.data(), runLevels.data(), 4, flags.data(), 5, 3), 1);
  EXPECT_EQ(index[0], 4);
  EXPECT_EQ(runLevels[0], 1);
  EXPECT_EQ(initRunIndex(index.data(), runLevels.data(), 3, nullptr, 0, 0), 3);
  EXPECT_EQ(index, (std::vector<int32_t>{0, 1, 2, -9}));
  EXPECT_EQ(runLevels, (std::vector<int8_t>{0, 0, 1, 7}));
  // An empty selection touches nothing.
  EXPECT_EQ(initRunIndex(index.data(), runLevels.data(), 0, nullptr, 0, 0), 0);
  EXPECT_EQ(index, (std::vector<int32_t>{0, 1, 2, -9}));
}

TEST(SortedRuns, MarkingBreaksRaisesEarlierLevels) {
  const std::vector<int32_t> index{0, 1, 2};
  std::vector<int8_t> levels{0, 0, 1};
  const char texts[] = "a\0a\0b\0";
  // The 2 is the last position, not the count; its level marks the end and stays 1. Positions 1
  // and 2 differ, so levels[1] becomes 1 and one break is reported.
  EXPECT_EQ(markTextBreaks(index.data(), levels.data(), 2, texts, 2), 1);
  EXPECT_EQ(levels, (std::vector<int8_t>{0, 1, 1}));
  // The break is there already, so its level goes up to 2 and nothing is added to the count; a
  // higher level thus belongs to an earlier key.
  EXPECT_EQ(markTextBreaks(index.data(), levels.data(), 2, texts, 2), 0);
  EXPECT_EQ(levels, (std::vector<int8_t>{0, 2, 1}));

  // Texts end at the width; case counts in the user's collation.
  const char cut[] = "ababAb";
  levels = {0, 0, 1};
  EXPECT_EQ(markTextBreaks(index.data(), levels.data(), 2, cut, 2), 1);
  EXPECT_EQ(levels, (std::vector<int8_t>{0, 1, 1}));

  // Doubles: NaN matches NaN only; infinities are numbers.
  const std::vector<double> keys{NA, std::nan(""), 1.0, kInf, kInf, -kInf};
  const std::vector<int32_t> six{0, 1, 2, 3, 4, 5};
  std::vector<int8_t> six_levels{0, 0, 0, 0, 0, 1};
  // Breaks follow positions 1, 2 and 4: NaN to 1.0, 1.0 to infinity, and infinity to its negative.
  EXPECT_EQ(markDoubleBreaks(six.data(), six_levels.data(), 5, keys.data()), 3);
  EXPECT_EQ(six_levels, (std::vector<int8_t>{0, 1, 1, 0, 1, 1}));

  const std::vector<int32_t> ints{5, 5, 6};
  // The keys are read through the index, so the order compared is 6, 5, 5, and the one difference
  // falls on a level that is already set.
  const std::vector<int32_t> reversed{2, 1, 0};
  levels = {1, 0, 1};
  EXPECT_EQ(markIntBreaks(reversed.data(), levels.data(), 2, ints.data()), 0);
  EXPECT_EQ(levels, (std::vector<int8_t>{2, 0, 1}));
}

TEST(SortedRuns, RunWalksStayInsideTieRuns) {
  // Two runs: positions 0..2 and 3..5.
  const std::vector<int8_t> levels{0, 0, 1, 0, 0, 1};
  const std::vector<int32_t> keys{30, 10, 20, 10, 30, 20};

  std::vector<int32_t> index{0, 1, 2, 3, 4, 5};
  // 6 is the count here, where the marking calls above take the last position. Entries move only
  // within 0..2 and 3..5: the first run's keys 30, 10, 20 give 1, 2, 0.
  sortRunsByIntKey(index.data(), levels.data(), 6, keys.data(), true);
  EXPECT_EQ(index, (std::vector<int32_t>{1, 2, 0, 3, 5, 4}));
  sortRunsByIntKey(index.data(), levels.data(), 6, keys.data(), false);
  EXPECT_EQ(index, (std::vector<int32_t>{0, 2, 1, 4, 5, 3}));

  std::vector<int8_t> marked = levels;
  index = {0, 1, 2, 3, 4, 5};
  // Three distinct keys in each run give two breaks each, 4 in all. The old break between the runs
  // rises from 1 to 2, while the closing level at the last position stays 1.
  EXPECT_EQ(sortRunsByIntKeyAndMark(index.data(), marked.data(), 6, keys.data(), true), 4);
  EXPECT_EQ(marked, (std::vector<int8_t>{1, 1, 2, 1, 1, 1}));

  index = {2, 0, 1, 5, 3, 4};
  orderRunsByPosition(index.data(), levels.data(), 6);
  EXPECT_EQ(index, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  // Each run is turned round in its own place; reversing the whole array would put 5, 4, 3 first.
  reverseRuns(index.data(), levels.data(), 6);
  EXPECT_EQ(index, (std::vector<int32_t>{2, 1, 0, 5, 4, 3}));
}

// Long runs key each distinct text once, or compare texts when there are
// too many; every path gives the collation order with one tie per text.
TEST(SortedRuns, TextRunsSortByCollationWithEmptyTextsAtOneEnd) {
  const char* vocabulary[] = {"", "b", "a", "B", "A", "\xE9", "ab", "a b", "e", "E"};
  constexpr int32_t kWidth = 3;
  std::mt19937 rng(12);
  for (const int32_t count : {2, 7, 64, 65, 900}) {
    std::vector<char> texts(static_cast<size_t>(count) * kWidth, '\0');
    for (int32_t i = 0; i < count; ++i) {
      const char* word = vocabulary[rng() % std::size(vocabulary)];
      // The word "a b" fills its cell and leaves no ending zero byte, so textOf below has to stop
      // at the width.
      std::memcpy(&texts[static_cast<size_t>(i) * kWidth], word, std::strlen(word));
    }
    const auto textOf = [&](int32_t e) {
      const char* t = &texts[static_cast<size_t>(e) * kWidth];
      return std::string(t, strnlen(t, kWidth));
    };
    for (const bool descending : {false, true}) {
      // The limit 3 pushes runs with many distinct texts onto the comparing path; the expected
      // order is the same for both limits.
      for (const size_t limit : {kMaxKeyedTexts, size_t{3}}) {
        SCOPED_TRACE(::testing::Message()
                     << count << " entries, descending " << descending << ", limit " << limit);
        std::vector<int32_t> run(static_cast<size_t>(count));
        std::iota(run.begin(), run.end(), 0);
        std::vector<int8_t> levels(static_cast<size_t>(count), 0);
        // Zeros with a closing 1 make the entries one run; the call must not change that last
        // level.
        levels.back() = 1;
        const int32_t added =
            sortTextRunAndMark(run.data(), count, levels.data(), texts.data(), kWidth, descending, limit);
        // The order the key requires, and its breaks, from the comparison itself.
        const auto order = [&](int32_t a, int32_t b) {
          const std::string x = textOf(a);
          const std::string y = textOf(b);
          // Two empty texts tie. An empty x against a non-empty y gives -1 when ascending and 1
          // when descending, so empty texts come first in one direction and last in the other.
          if (x.empty() || y.empty()) return x.empty() == y.empty() ? 0 : (x.empty() != descending ? -1 : 1);
          const int c = platform::compareUserText(x, y);
          return descending ? -c : c;
        };
        int32_t breaks = 0;
        for (int32_t p = 0; p + 1 < count; ++p) {
          // Comparing neighbours is enough to prove the order, and a level of 1 belongs exactly
          // where two neighbours differ.
          const int c = order(run[static_cast<size_t>(p)], run[static_cast<size_t>(p) + 1]);
          ASSERT_LE(c, 0) << "position " << p;
          EXPECT_EQ(levels[static_cast<size_t>(p)], c < 0 ? 1 : 0) << "position " << p;
          breaks += c < 0 ? 1 : 0;
        }
        EXPECT_EQ(added, breaks);
        EXPECT_EQ(levels.back(), 1);
        // The checks above would pass if one entry were repeated and an equal one lost; sorted,
        // the run must hold 0 to count - 1 once each.
        std::vector<int32_t> sorted = run;
        std::sort(sorted.begin(), sorted.end());
        for (int32_t i = 0; i < count; ++i) ASSERT_EQ(sorted[static_cast<size_t>(i)], i);
      }
    }
  }
}

TEST(SortedRuns, TextRanksFollowTheCollation) {
  // Entries 0..5 at width 2: "b", "", "a", "A", "b", "B".
  const char texts[] = "b\0\0\0a\0A\0b\0B\0";
  // The list is in reverse to show that ranks go by text and are stored by entry number, not by
  // place in the list.
  const std::vector<int32_t> entries{5, 4, 3, 2, 1, 0};
  std::vector<int32_t> ranks;
  ASSERT_TRUE(rankTextsByCollation(entries.data(), 6, texts, 2, false, ranks));
  EXPECT_EQ(ranks, (std::vector<int32_t>{2, -1, 0, 1, 2, 3}));  // a < A < b < B, empty below
  ASSERT_TRUE(rankTextsByCollation(entries.data(), 6, texts, 2, true, ranks));
  EXPECT_EQ(ranks, (std::vector<int32_t>{1, 4, 3, 2, 1, 0}));  // reversed, empty above
  // Only the listed entries are read.
  const std::vector<int32_t> some{2, 4};
  ASSERT_TRUE(rankTextsByCollation(some.data(), 2, texts, 2, false, ranks));
  // The expected 0 here and 1 for entry 4 count only the listed texts: b had rank 2 while A was
  // listed too.
  EXPECT_EQ(ranks[2], 0);
  EXPECT_EQ(ranks[4], 1);
  EXPECT_FALSE(rankTextsByCollation(entries.data(), 6, texts, 2, false, ranks, 3)) << "four distinct texts";
  const std::vector<int32_t> negative{0, -1};
  EXPECT_FALSE(rankTextsByCollation(negative.data(), 2, texts, 2, false, ranks));
}

TEST(SortedRuns, ShuffleSwapsFromTheTopAndDrawsNothingForOneElement) {
  std::vector<int32_t> one{7};
  ScriptedGenerator none({});
  shuffleIntsRandom(one.data(), 1, none);
  EXPECT_EQ(one[0], 7);
  EXPECT_EQ(none.used(), 0u);

  // a = 4: u 0 swaps 3 with 0; a = 3: u 0.5 swaps 2 with 1; a = 2: u 0.99
  // swaps 1 with itself.
  std::vector<int32_t> four{10, 11, 12, 13};
  ScriptedGenerator draws({0.0, 0.5, 0.99});
  // The partner is the whole part of u * a: 0 at first, then 0.5 * 3 = 1.5 gives 1, then 0.99 * 2
  // = 1.98 gives 1. Four elements need three draws.
  shuffleIntsRandom(four.data(), 4, draws);
  EXPECT_EQ(four, (std::vector<int32_t>{13, 12, 11, 10}));
  EXPECT_EQ(draws.used(), 3u);
}

// Fills a queue of `count` (key, entry) pairs by sift-ups, then takes the
// front `count` times, each time replacing it by a sentinel that sorts last
// and sifting it down: the fronts must come out in (key, entry) order.
template <class Key, class Less, class SiftUp, class SiftDown>
void checkQueueOrder(std::vector<Key> keys, Key sentinel, Less less, SiftUp up, SiftDown down) {
  const auto count = static_cast<int32_t>(keys.size());
  std::vector<int32_t> index(keys.size());
  // Entries descend while places ascend, so equal keys go in opposite to the order they must come
  // out in.
  for (int32_t i = 0; i < count; ++i) index[static_cast<size_t>(i)] = count - 1 - i;
  std::vector<std::pair<Key, int32_t>> expected;
  for (int32_t i = 0; i < count; ++i)
    expected.emplace_back(keys[static_cast<size_t>(i)], index[static_cast<size_t>(i)]);
  std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
    // less is asked both ways because comparing the pairs directly would compare text keys by
    // address.
    if (less(a.first, b.first)) return true;
    if (less(b.first, a.first)) return false;
    return a.second < b.second;
  });
  // Going upward means that places 0 to i - 1 are already a queue when i joins.
  for (int32_t i = 0; i < count; ++i) up(keys.data(), index.data(), count, i);
  for (int32_t k = 0; k < count; ++k) {
    SCOPED_TRACE(::testing::Message() << "count " << count << " take " << k);
    EXPECT_EQ(index[0], expected[static_cast<size_t>(k)].second);
    keys[0] = sentinel;
    // Sentinels share one key, and numbers from count up put them behind the real entries and in a
    // definite order.
    index[0] = count + k;
    // The queue keeps its size: the front is replaced, not removed, so one sift down restores the
    // order.
    down(keys.data(), index.data(), count, 0);
  }
}

TEST(SortedRuns, BothQueueFormsTakeEqualKeysByAscendingEntry) {
  std::mt19937 rng(3);
  for (const int32_t count : {1, 2, 9, 10, 11, 64}) {
    std::vector<double> keys(static_cast<size_t>(count));
    // Keys are 0 to 3 only, so ties are certain from five entries on and the order by entry is
    // really tested.
    for (double& k : keys) k = static_cast<double>(rng() % 4);
    checkQueueOrder(
        keys, kInf, [](double a, double b) { return a < b; }, heapSiftUpByValue, heapSiftDownByValue);
    // All keys equal: ascending entries.
    checkQueueOrder(
        std::vector<double>(static_cast<size_t>(count), 2.5), kInf, [](double a, double b) { return a < b; },
        heapSiftUpByValue, heapSiftDownByValue);

    std::vector<std::string> words{"pear", "Apple", "apple", "fig"};
    std::vector<const char*> texts;
    for (int32_t i = 0; i < count; ++i) texts.push_back(words[rng() % words.size()].c_str());
    // The width 8 must match the one given to the sift calls, or the expected order would follow
    // another comparison.
    const auto textLess = [](const char* a, const char* b) { return compareFixedWidthTexts(a, b, 8) < 0; };
    checkQueueOrder(
        texts, "zzzz", textLess,
        [](const char** t, int32_t* idx, int32_t n, int32_t p) { heapSiftUpByText(t, 8, idx, n, p); },
        [](const char** t, int32_t* idx, int32_t n, int32_t p) { heapSiftDownByText(t, 8, idx, n, p); });
  }
}

}  // namespace
}  // namespace tamrix
