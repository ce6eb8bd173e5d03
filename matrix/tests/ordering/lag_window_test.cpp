/*
 * Checks the steps that thin an index list down to the entries whose whole lag window is usable:
 * inside the series, without NA and without empty text. A window {largest, smallest} at index t
 * covers t + smallest .. t + largest and is empty when smallest exceeds largest. A last argument
 * of 0 closes the list up and shortens it, while 1 keeps its length and writes kGap over dropped
 * entries; either way the number newly dropped is returned. Where both steps run, the range step
 * goes first, so the missing-value step meets windows that lie inside the series.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <vector>

#include "matrix/ordering/lag_window.h"
#include "matrix/tests/index_list_support.h"
#include "matrix/views/column_list.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/lag_context.h"
#include "matrix/views/object_views.h"
#include "matrix/views/strn_vector.h"
#include "runtime/missing_value.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

constexpr int32_t kGap = kNAIndex;

using testing::List;
using testing::seriesOver;

TEST(LagWindowExclusion, RangeThenMissingValuesCompacting) {
  std::vector<double> data(10, 1.0);
  data[5] = NA;
  const ObjectDblVector v = seriesOver(data);
  List list = List::upTo(10);
  // The window covers t - 2 .. t. Indices 0 and 1 reach back before the start, and the NA at 5 is
  // seen from 5, 6 and 7, which leaves 2, 3, 4, 8 and 9.
  const LagRange window{0, -2};
  EXPECT_EQ(excludeIndicesOutsideRange(list.view, list.view, 10, window, 0), 2);
  EXPECT_EQ(excludeIndicesWithNAInWindow(list.view, list.view, v, window, 0), 3);
  EXPECT_EQ(list.entries(), (std::vector<int32_t>{2, 3, 4, 8, 9}));
}

TEST(LagWindowExclusion, RangeThenMissingValuesMarking) {
  std::vector<double> data(10, 1.0);
  data[5] = NA;
  const ObjectDblVector v = seriesOver(data);
  List list = List::upTo(10);
  const LagRange window{0, -2};
  EXPECT_EQ(excludeIndicesOutsideRange(list.view, list.view, 10, window, 1), 2);
  EXPECT_EQ(excludeIndicesWithNAInWindow(list.view, list.view, v, window, 1), 3);
  EXPECT_EQ(list.entries(), (std::vector<int32_t>{kGap, kGap, 2, 3, 4, kGap, kGap, kGap, 8, 9}));
  // Entries already NA stay NA and are not counted again.
  EXPECT_EQ(excludeIndicesOutsideRange(list.view, list.view, 10, window, 1), 0);
  // A second run finds the same bad windows only at entries that are gaps by now, so it returns 0.
  EXPECT_EQ(excludeIndicesWithNAInWindow(list.view, list.view, v, window, 1), 0);
  EXPECT_EQ(list.view.length, 10);
}

TEST(LagWindowExclusion, SingleOffsetsAndEmptyWindows) {
  std::vector<double> data{1, NA, 3, 4};
  const ObjectDblVector v = seriesOver(data);
  List own = List::upTo(4);
  EXPECT_EQ(excludeIndicesOutsideRange(own.view, own.view, 4, LagRange{0, 0}, 0), 0);
  EXPECT_EQ(excludeIndicesWithNAInWindow(own.view, own.view, v, LagRange{0, 0}, 0), 1);
  EXPECT_EQ(own.entries(), (std::vector<int32_t>{0, 2, 3}));

  List lead = List::upTo(4);
  // Reads only t + 1. Index 3 would need position 4 and falls out first; index 0 then sees the NA
  // at 1. Index 1 stays although its own value is missing, because the window does not include
  // offset 0.
  EXPECT_EQ(excludeIndicesOutsideRange(lead.view, lead.view, 4, LagRange{1, 1}, 0), 1);
  EXPECT_EQ(excludeIndicesWithNAInWindow(lead.view, lead.view, v, LagRange{1, 1}, 0), 1);
  EXPECT_EQ(lead.entries(), (std::vector<int32_t>{1, 2}));

  // An empty window keeps everything, into a separate output too.
  List empty = List::upTo(4);
  std::vector<int32_t> outStore(4, -7);
  // The output view starts with length 1 while the input has four entries. The call sets the
  // length itself, so the storage behind the view needs room for the whole input.
  IntVector out = IntVector::overData(outStore.data(), 1);
  // The largest offset, -1, lies below the smallest, 0, so there is no position to test and the
  // entries are copied as they are.
  EXPECT_EQ(excludeIndicesOutsideRange(out, empty.view, 4, LagRange{-1, 0}, 0), 0);
  EXPECT_EQ(outStore, (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(out.length, 4);
  EXPECT_EQ(excludeIndicesWithNAInWindow(empty.view, empty.view, v, LagRange{-1, 0}, 1), 0);
  EXPECT_EQ(empty.entries(), (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST(LagWindowExclusion, RangeStepTestsTheExtremeOffsets) {
  struct Case {
    LagRange window;
    std::vector<int32_t> kept;
  };
  // Six observations, positions 0 .. 5. For {-1, -3} the test is t - 3 >= 0, which keeps 3 .. 5;
  // for {2, 1} it is t + 2 <= 5, which keeps 0 .. 3.
  const Case cases[] = {
      {{-1, -3}, {3, 4, 5}},     // lags only: the lowest offset
      {{2, 1}, {0, 1, 2, 3}},    // leads only: the highest offset
      {{1, -1}, {1, 2, 3, 4}},   // both
      {{-2, -2}, {2, 3, 4, 5}},  // one offset
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "window {" << c.window.largest << ", " << c.window.smallest << "}");
    List list = List::upTo(6);
    EXPECT_EQ(excludeIndicesOutsideRange(list.view, list.view, 6, c.window, 0),
              6 - static_cast<int32_t>(c.kept.size()));
    EXPECT_EQ(list.entries(), c.kept);
  }
}

TEST(LagWindowExclusion, AColumnListExcludesAsOneSeriesWithItsNAs) {
  std::vector<double> first(12, 1.0);
  std::vector<double> second(12, 2.0);
  second[6] = NA;
  double* cols[] = {first.data(), second.data()};
  ObjectColumnList columns;
  columns.columns = cols;
  columns.count = 2;
  std::vector<double> single(12, 1.0);
  single[6] = NA;
  const ObjectDblVector v = seriesOver(single);
  for (const int32_t mode : {0, 1}) {
    // The window covers t - 2 .. t + 1, so the NA at 6 removes 5, 7 and 8. Index 6 is absent from
    // the list, so the NA has to be noticed through its neighbours.
    List a = List({2, 3, 4, 5, 7, 8, 9, 10});
    List b = a;
    // Rebuilds the view over b's own store, so that the two calls compared below edit separate
    // lists.
    b.view = IntVector::overData(b.store.data(), a.view.length);
    const LagRange window{1, -2};
    EXPECT_EQ(excludeIndicesWithNAInWindowColumns(a.view, a.view, columns, window, mode),
              excludeIndicesWithNAInWindow(b.view, b.view, v, window, mode));
    EXPECT_EQ(a.entries(), b.entries());
  }
}

// Every window against a direct check of each index's window.
TEST(LagWindowExclusion, AgreesWithADirectScanOnRandomData) {
  std::mt19937 rng(17);
  std::bernoulli_distribution missing(0.08);
  std::bernoulli_distribution listed(0.8);
  for (int32_t trial = 0; trial < 200; ++trial) {
    const int32_t n = 60;
    std::vector<double> data(static_cast<size_t>(n + 20), 1.0);
    for (auto& x : data) {
      if (missing(rng)) x = NA;
    }
    std::vector<int32_t> entries;
    // Listed indices run from 10 to 59 and offsets reach 6 either way, so reads stay within 4 ..
    // 65, well inside the values supplied.
    for (int32_t t = 10; t < n; ++t) {
      if (listed(rng)) entries.push_back(t);
    }
    std::uniform_int_distribution<int32_t> offset(-6, 6);
    const int32_t a = offset(rng);
    const int32_t b = offset(rng);
    // Ordering the two draws means the window has at least one offset; empty windows are covered
    // by the fixed cases.
    const LagRange window{std::max(a, b), std::min(a, b)};
    ObjectDblVector v;
    v.data = data.data() + 10;  // positions -10 .. n + 9 exist
    v.length = n;
    std::vector<int32_t> expected;
    for (const int32_t t : entries) {
      bool clean = true;
      // The reference answer: every position of the window is looked at in turn, with no shortcut
      // carried over from one index to the next.
      for (int32_t k = t + window.smallest; k <= t + window.largest; ++k) clean = clean && !isNA(v[k]);
      expected.push_back(clean ? t : kGap);
    }
    List marked(entries);
    excludeIndicesWithNAInWindow(marked.view, marked.view, v, window, 1);
    ASSERT_EQ(marked.entries(), expected) << "trial " << trial;
    List compact(entries);
    const int32_t removed = excludeIndicesWithNAInWindow(compact.view, compact.view, v, window, 0);
    std::vector<int32_t> kept;
    // The compacted list must equal the marked one with its gaps taken out, so one direct scan
    // settles both modes.
    for (const int32_t t : expected) {
      if (t != kGap) kept.push_back(t);
    }
    ASSERT_EQ(compact.entries(), kept);
    ASSERT_EQ(removed, static_cast<int32_t>(entries.size() - kept.size()));
  }
}

TEST(LagWindowExclusion, EmptyTextsInTheWindow) {
  char cells[] = "a\0b\0\0\0c\0d\0";  // "a", "b", "", "c", "d" of width 2
  const StrnVector texts = StrnVector::overData(cells, 2, 5);
  List list({1, 2, 3, 4});
  // The window reads t - 1 and t. The empty text in row 2 therefore drops indices 2 and 3, and the
  // list is compacted to 1 and 4.
  EXPECT_EQ(excludeIndicesWithEmptyTextInWindow(list.view, list.view, texts, LagRange{0, -1}), 2);
  EXPECT_EQ(list.entries(), (std::vector<int32_t>{1, 4}));
  // A vector without data counts as having empty text at each index, so both entries go. With an
  // empty window nothing is looked up, and the same vector drops nothing.
  List noData({1, 2});
  EXPECT_EQ(excludeIndicesWithEmptyTextInWindow(noData.view, noData.view, StrnVector(), LagRange{0, 0}), 2);
  List emptyWindow({1, 2});
  EXPECT_EQ(
      excludeIndicesWithEmptyTextInWindow(emptyWindow.view, emptyWindow.view, StrnVector(), LagRange{-1, 0}),
      0);
}

}  // namespace
}  // namespace tamrix
