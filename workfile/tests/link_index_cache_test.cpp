// The match index cache: reuse of stored orders, prefixes of them, the
// least-recently-used limit, forgetting pages and series, and orders that
// outlive their entries.

#include "workfile/links/link_index_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <tuple>
#include <vector>

#include "data/series/series.h"
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/dates/date_pair.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

using testing::TestPage;

class MatchIndexCache : public testing::ThreadErrorFixture {
 protected:
  series* seriesOf(const char* name, const std::vector<double>& values) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    EXPECT_NE(s, nullptr);
    std::copy(values.begin(), values.end(), s->elements());
    return s;
  }

  // Whether the order is a permutation of the observations that ascends in
  // the keys taken together, with one run per distinct combination of their
  // values: checked against the values directly, not through the sort.
  static ::testing::AssertionResult sortedBy(const MultiKeySort& order, const std::vector<series*>& keys) {
    std::vector<int32_t> seen;
    for (int32_t i = 0; i < order.entryCount(); ++i) seen.push_back(order.entryAt(i));
    std::vector<int32_t> sorted = seen;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int32_t> all(8);
    std::iota(all.begin(), all.end(), 0);
    if (sorted != all) return ::testing::AssertionFailure() << "not a permutation of the observations";
    auto row = [&](int32_t obs) {
      std::vector<double> r;
      for (series* k : keys) r.push_back(k->valueAt(obs));
      return r;
    };
    int32_t distinct = seen.empty() ? 0 : 1;
    for (size_t i = 1; i < seen.size(); ++i) {
      if (row(seen[i]) < row(seen[i - 1])) return ::testing::AssertionFailure() << "descends at " << i;
      if (row(seen[i]) != row(seen[i - 1])) ++distinct;
    }
    if (order.keyCount() != static_cast<int32_t>(keys.size()))
      return ::testing::AssertionFailure() << "key count " << order.keyCount();
    if (order.runCount(0) != distinct)
      return ::testing::AssertionFailure()
             << order.runCount(0) << " runs for " << distinct << " combinations";
    return ::testing::AssertionSuccess();
  }

  static std::vector<int32_t> entriesOf(const MultiKeySort& order) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < order.entryCount(); ++i) out.push_back(order.entryAt(i));
    return out;
  }

  std::shared_ptr<MultiKeySort> ask(LinkIndexCache& cache, std::vector<nobject*> keys, bool dateKey = false,
                                    bool noneIfNative = false) {
    return cache.orderFor(&*page_, keys, dateKey, noneIfNative);
  }

  TestPage page_{"a 1990 1997"};
};

TEST_F(MatchIndexCache, SameKeysTwiceGiveTheSameOrderAndOneEntry) {
  series* a = seriesOf("A", {3, 1, 2, 1, 3, 2, 1, 3});
  series* b = seriesOf("B", {8, 7, 6, 5, 4, 3, 2, 1});
  LinkIndexCache cache;
  auto first = ask(cache, {a, b});
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->keyCount(), 2);
  EXPECT_TRUE(sortedBy(*first, {a, b}));
  auto second = ask(cache, {a, b});
  EXPECT_EQ(second.get(), first.get());
  ASSERT_EQ(cache.count(), 1);
  EXPECT_EQ(testing::str(cache.at(0)->description()), "A B");
  EXPECT_FALSE(threadErrorPending());
}

TEST_F(MatchIndexCache, AChangedSecondKeyReusesTheFirstLevelInANewEntry) {
  series* a = seriesOf("A", {2, 1, 2, 1, 2, 1, 2, 1});
  series* b = seriesOf("B", {1, 2, 3, 4, 5, 6, 7, 8});
  LinkIndexCache cache;
  auto before = ask(cache, {a, b});
  ASSERT_NE(before, nullptr);
  b->setValueAt(0, 9);
  b->setValueAt(7, 0);
  b->touch();
  auto after = ask(cache, {a, b});
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after.get(), before.get());
  EXPECT_TRUE(sortedBy(*after, {a, b}));
  ASSERT_EQ(cache.count(), 2);
  EXPECT_EQ(cache.at(0)->order().get(), after.get());
  // The stale entry still serves its first key alone.
  auto firstOnly = ask(cache, {a});
  EXPECT_TRUE(sortedBy(*firstOnly, {a}));
}

TEST_F(MatchIndexCache, FiveKeySetsLeaveTheFourMostRecentAndOrdersOutliveTheirEntries) {
  series* a = seriesOf("A", {5, 4, 3, 2, 1, 0, 7, 6});
  series* b = seriesOf("B", {1, 1, 2, 2, 1, 1, 2, 2});
  series* c = seriesOf("K", {0, 1, 0, 1, 0, 1, 0, 1});
  LinkIndexCache cache;
  const std::vector<std::vector<nobject*>> sets{{b}, {c}, {b, c}, {c, b}, {c, a}};
  std::vector<std::shared_ptr<MultiKeySort>> orders;
  for (const auto& keys : sets) orders.push_back(ask(cache, keys));
  ASSERT_EQ(cache.count(), 4);
  EXPECT_EQ(testing::str(cache.at(0)->description()), "K A");
  EXPECT_EQ(testing::str(cache.at(3)->description()), "K");
  // The evicted order of B is still the caller's and still right.
  EXPECT_EQ(orders[0].use_count(), 1);
  EXPECT_TRUE(sortedBy(*orders[0], {b}));
  EXPECT_TRUE(sortedBy(*orders[3], {c, b}));
  EXPECT_TRUE(sortedBy(*orders[4], {c, a}));
  // Asking for an older one moves it to the front without a new entry.
  auto again = ask(cache, {b, c});
  EXPECT_EQ(again.get(), orders[2].get());
  EXPECT_EQ(cache.at(0)->order().get(), orders[2].get());
  EXPECT_EQ(cache.count(), 4);
  // K alone is cut from the most recent order that starts with K (K A).
  auto cut = ask(cache, {c});
  EXPECT_NE(cut.get(), orders[1].get());
  EXPECT_TRUE(sortedBy(*cut, {c}));
  EXPECT_EQ(cache.count(), 4);
  EXPECT_EQ(testing::str(cache.at(3)->description()), "K B");
}

TEST_F(MatchIndexCache, CapacityZeroStoresNothingButTheOrderStaysTheCallers) {
  series* a = seriesOf("A", {2, 1, 2, 1, 2, 1, 2, 1});
  LinkIndexCache cache(nullptr, 0);
  auto order = ask(cache, {a});
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(cache.count(), 0);
  EXPECT_EQ(order.use_count(), 1);
  EXPECT_TRUE(sortedBy(*order, {a}));
}

TEST_F(MatchIndexCache, DatesAsTheLastKeyAndThePagesOwnOrder) {
  series* a = seriesOf("A", {2, 1, 2, 1, 2, 1, 2, 1});
  LinkIndexCache cache;
  // Without identifiers the page's own order is its date order.
  EXPECT_EQ(ask(cache, {}, true, true), nullptr);
  auto plain = ask(cache, {}, false, false);
  ASSERT_NE(plain, nullptr);
  EXPECT_TRUE(plain->isIdentityOrder());
  EXPECT_EQ(cache.count(), 1);
  auto dated = ask(cache, {a}, true);
  ASSERT_NE(dated, nullptr);
  EXPECT_EQ(dated->keyCount(), 2);
  EXPECT_EQ(entriesOf(*dated), (std::vector<int32_t>{1, 3, 5, 7, 0, 2, 4, 6}));
  EXPECT_EQ(testing::str(cache.at(0)->description()), "A @date");
  EXPECT_EQ(dated->runCount(0), 8);
  // The same request again is the stored order; without the date key it is
  // a new one cut from it.
  EXPECT_EQ(ask(cache, {a}, true).get(), dated.get());
  auto undated = ask(cache, {a});
  EXPECT_NE(undated.get(), dated.get());
  EXPECT_EQ(undated->keyCount(), 1);
  EXPECT_EQ(undated->runCount(0), 2);
}

TEST_F(MatchIndexCache, ForgettingAndRemovingEntries) {
  series* a = seriesOf("A", {2, 1, 2, 1, 2, 1, 2, 1});
  series* b = seriesOf("B", {1, 2, 3, 4, 5, 6, 7, 8});
  LinkIndexCache cache;
  std::ignore = ask(cache, {a});
  std::ignore = ask(cache, {b, a});
  std::ignore = ask(cache, {b});
  EXPECT_EQ(cache.forgetSeries(a), 2);
  ASSERT_EQ(cache.count(), 1);
  EXPECT_EQ(testing::str(cache.at(0)->description()), "B");

  cache.removeAt(1);
  EXPECT_EQ(currentThreadErrorCode(), 500);
  threadErrorClear();
  EXPECT_EQ(cache.count(), 1);
  cache.removeAt(0);
  EXPECT_EQ(cache.count(), 0);

  std::ignore = ask(cache, {a});
  std::ignore = ask(cache, {b});
  EXPECT_EQ(cache.forgetPage(&*page_), 2);
  EXPECT_EQ(cache.count(), 0);
}

TEST_F(MatchIndexCache, NineKeysAreRefused) {
  series* a = seriesOf("A", {2, 1, 2, 1, 2, 1, 2, 1});
  LinkIndexCache cache;
  EXPECT_EQ(ask(cache, std::vector<nobject*>(9, a)), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), kTooManySortKeysError);
  threadErrorClear();
  EXPECT_EQ(cache.count(), 0);
}

TEST_F(MatchIndexCache, AWorkbooksCacheHoldsItsKeysWhileTheEntryLives) {
  // Eight years from 1990 in a workfile of their own.
  testing::CreatedWorkfile created("a 1990 1997");
  workbook* book = created.book();
  workfile* page = book->currentPage();
  series* a = seriesOf("A", {2, 1, 2, 1, 2, 1, 2, 1});
  series* b = seriesOf("B", {1, 2, 3, 4, 5, 6, 7, 8});
  LinkIndexCache& cache = book->linkIndexes();
  ASSERT_EQ(cache.owner(), book);
  const int16_t aBefore = a->holdCount();
  const int16_t bBefore = b->holdCount();
  std::vector<nobject*> keys{a, b};
  ASSERT_NE(cache.orderFor(page, keys, false, false), nullptr);
  EXPECT_EQ(a->holdCount(), aBefore + 1);
  EXPECT_EQ(b->holdCount(), bBefore + 1);
  // Asking again takes no further hold.
  ASSERT_NE(cache.orderFor(page, keys, false, false), nullptr);
  EXPECT_EQ(a->holdCount(), aBefore + 1);
  EXPECT_EQ(cache.forgetSeries(b), 1);
  EXPECT_EQ(a->holdCount(), aBefore);
  EXPECT_EQ(b->holdCount(), bBefore);
  // Eviction of the least recently used entry releases its keys too.
  std::vector<nobject*> onlyA{a};
  ASSERT_NE(cache.orderFor(page, onlyA, false, false), nullptr);
  for (const auto& other : std::vector<std::vector<nobject*>>{{b}, {b, a}, {a, b}, {b, b}})
    ASSERT_NE(cache.orderFor(page, other, false, false), nullptr);
  EXPECT_EQ(cache.count(), 4);
  EXPECT_EQ(a->holdCount(), aBefore + 2) << "held by the entries A B and B A only";
  cache.clear();
  EXPECT_EQ(a->holdCount(), aBefore);

  // Deleting a key series drops every entry keyed by it and releases the
  // other keys of those entries.
  ASSERT_NE(cache.orderFor(page, keys, false, false), nullptr);
  ASSERT_NE(cache.orderFor(page, onlyA, false, false), nullptr);
  std::vector<nobject*> onlyB{b};
  ASSERT_NE(cache.orderFor(page, onlyB, false, false), nullptr);
  EXPECT_EQ(cache.count(), 3);
  ASSERT_TRUE(page->deleteObjectByName(vstring("B"), 0, true));
  ASSERT_EQ(cache.count(), 1);
  EXPECT_EQ(testing::str(cache.at(0)->description()), "A");
  EXPECT_EQ(a->holdCount(), aBefore + 1);
}

}  // namespace
}  // namespace tamrix
