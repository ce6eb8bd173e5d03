// The dimensions of categorised results: the layout of sizes and strides
// when dimensions are added first or last, fixed or selected; the overflow
// guard; shared blocks and counted labels; the position labels of quantile,
// range and offset dimensions with their case styles; composed cell labels
// that never pass their buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/matrix/category_dims.h"
#include "data/matrix/matrix.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/valmap/value_map.h"
#include "platform/testing/test_objects.h"
#include "tabulation/contraction.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Asks the label for one position's text and checks the write itself. The buffer holds one byte
// more than the capacity passed on, filled with '#', so that byte must survive. The terminator has
// to stand exactly at the returned length, which means a label that returns 0 must still write
// '\0' at the start. With capacity 3, "NA" fills bytes 0 to 2 and byte 3 stays '#'.
std::string valueOf(const DimLabelInfo& l, int32_t position, int32_t flags = 0, int32_t capacity = 64) {
  std::vector<char> buffer(static_cast<size_t>(capacity) + 1, '#');
  const int32_t n = l.valueLabel(buffer.data(), capacity, position, flags);
  EXPECT_EQ(buffer[static_cast<size_t>(capacity)], '#') << "written past the capacity";
  EXPECT_EQ(buffer[static_cast<size_t>(n)], '\0');
  return {buffer.data(), static_cast<size_t>(n)};
}

// A title of its own for the binned dimensions, as the series subclasses give.
class TitledQuantiles : public QuantileDimLabels {
 public:
  using QuantileDimLabels::QuantileDimLabels;
  int32_t title(char* buffer, int32_t capacity, int32_t) const override {
    const std::string t = "income";
    // The terminator needs room as well, so the six letters of "income" take a capacity of 7 or
    // more. A smaller one returns 0 and leaves the buffer untouched.
    if (capacity <= static_cast<int32_t>(t.size())) return 0;
    t.copy(buffer, t.size());
    buffer[t.size()] = '\0';
    return static_cast<int32_t>(t.size());
  }
};

class TitledRanges : public RangeDimLabels {
 public:
  using RangeDimLabels::RangeDimLabels;
  int32_t title(char* buffer, int32_t capacity, int32_t) const override {
    // "age" and its terminator need four bytes. Below that nothing is written, so snprintf never
    // gets to cut the title short.
    if (capacity < 4) return 0;
    std::snprintf(buffer, static_cast<size_t>(capacity), "age");
    return 3;
  }
};

// Offsets whose texts do not matter here.
class Offsets : public DimLabelByOffsets {
 public:
  using DimLabelByOffsets::DimLabelByOffsets;
  int32_t title(char* buffer, int32_t capacity, int32_t) const override { return empty(buffer, capacity); }
  int32_t valueLabel(char* buffer, int32_t capacity, int32_t, int32_t) const override {
    return empty(buffer, capacity);
  }

 private:
  // Stands in for both texts, since the offset tests read the offsets alone. The buffer is still
  // terminated, because callers may read it after a return of 0, and a capacity of 0 must not be
  // written to at all.
  static int32_t empty(char* buffer, int32_t capacity) {
    if (capacity > 0) buffer[0] = '\0';
    return 0;
  }
};

TEST(CategoryDimsLabels, QuantilePositionsReadAsTheirBinsSay) {
  struct Case {
    int32_t flags;
    std::vector<std::string> want;
  };
  // The flags decide the order of the positions: the bins, then NA, then the total. kReversed
  // turns round the four bins but leaves NA and All at the end. kNAFirst puts NA at position 0 and
  // so moves each bin up by one, Q1 from 0 to 1. Without flags there are just the four bins.
  const Case cases[] = {
      {binflag::kNAPosition | binflag::kTotal, {"Q1", "Q2", "Q3", "Q4", "NA", "All"}},
      {binflag::kNAPosition | binflag::kTotal | binflag::kReversed, {"Q4", "Q3", "Q2", "Q1", "NA", "All"}},
      {binflag::kNAPosition | binflag::kNAFirst | binflag::kTotal, {"NA", "Q1", "Q2", "Q3", "Q4", "All"}},
      {0, {"Q1", "Q2", "Q3", "Q4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // The label is reference counted: new leaves one reference with the creator and release()
    // gives it back. It is not deleted directly.
    auto* labels = new TitledQuantiles(4, c.flags);
    for (size_t p = 0; p < c.want.size(); ++p) EXPECT_EQ(valueOf(*labels, static_cast<int32_t>(p)), c.want[p]);
    labels->release();
  }
}

TEST(CategoryDimsLabels, RangePositionsAreHalfOpenIntervals) {
  // Two inner edges between the outer limits -5 and 20 make three intervals: -5 to 0, 0 to 10 and
  // 10 to 20. NA and the total, when asked for, take positions 3 and 4.
  TitledRanges closedBelow({0, 10}, -5, 20, binflag::kNAPosition | binflag::kTotal);
  TitledRanges openBelow({0, 10}, -5, 20, binflag::kOpenBelow);
  TitledRanges infinite({0}, -INFINITY, INFINITY, 0);
  const std::vector<std::string> want = {"[-5,0)", "[0,10)", "[10,20)", "NA", "All"};
  for (size_t p = 0; p < want.size(); ++p) EXPECT_EQ(valueOf(closedBelow, static_cast<int32_t>(p)), want[p]);
  // kOpenBelow moves the closed side of each interval from its lower to its upper edge. A value of
  // exactly 0 then belongs to the first interval, not to the second.
  EXPECT_EQ(valueOf(openBelow, 0), "(-5,0]");
  EXPECT_EQ(valueOf(openBelow, 1), "(0,10]");
  EXPECT_EQ(valueOf(openBelow, 2), "(10,20]");
  EXPECT_EQ(valueOf(infinite, 0), "[-Inf,0)");
  EXPECT_EQ(valueOf(infinite, 1), "[0,+Inf)");
  // Reversed ranges count down from the top, so position 0 is the highest interval. Its own text
  // still runs from the lower edge to the upper.
  TitledRanges reversed({0, 10}, -5, 20, binflag::kReversed);
  EXPECT_EQ(valueOf(reversed, 0), "[10,20)");
}

TEST(CategoryDimsLabels, WritersStopAtTheirCapacity) {
  // Twelve bins occupy positions 0 to 11 and NA follows at 12. Position 11 therefore gives the
  // longest text here, "Q12".
  TitledQuantiles q(12, binflag::kNAPosition);
  // "Q12" would fit in four bytes, yet a numbered quantile is refused at capacity 9 and written at
  // 10. The check looks at a fixed room for the number, not at its actual digits. NA has no number
  // and needs just its two letters and the terminator.
  EXPECT_EQ(valueOf(q, 11, 0, 9), "") << "quantile numbers need a capacity of 10";
  EXPECT_EQ(valueOf(q, 11, 0, 10), "Q12");
  EXPECT_EQ(valueOf(q, 12, 0, 3), "NA");
  EXPECT_EQ(valueOf(q, 12, 0, 2), "");
  TitledRanges r({0.125, 1e6}, -1e-7, 3e9, 0);
  // The last interval runs from 1e6 to 3e9. "[1e+06,3e+09)" has 13 characters, so with the
  // terminator it needs 14 bytes. At capacity 13 the whole text is dropped, because a shortened
  // interval could be read as a different one.
  EXPECT_EQ(valueOf(r, 2, 0, 64), "[1e+06,3e+09)");
  EXPECT_EQ(valueOf(r, 2, 0, 13), "");
}

TEST(CategoryDimsLabels, CaseStylesAndFullLabels) {
  struct Case {
    const char* text;
    int32_t style;
    const char* want;
  };
  // Style 1 makes capitals and 2 small letters. Style 4 raises the first letter of each word and
  // lowers the rest, while 8 raises the first letter and keeps the rest as written, so "mEAN"
  // becomes "Mean" or "MEAN". A digit ends a word: in "x2y" the y is raised too. Style 0 changes
  // nothing.
  const Case cases[] = {{"all of it", 1, "ALL OF IT"},   {"ALL of It", 2, "all of it"},
                        {"mEAN of x2y", 4, "Mean Of X2Y"}, {"mEAN of x2y", 8, "MEAN Of X2Y"},
                        {"mean", 0, "mean"}};
  for (const Case& c : cases) {
    std::string s = c.text;
    // The style works in place and keeps the length, so the string's own storage can be passed
    // with its size.
    applyCaseStyle(s.data(), static_cast<int32_t>(s.size()), c.style);
    EXPECT_EQ(s, c.want) << c.style;
  }
  TitledQuantiles q(4, binflag::kNAPosition);
  char buffer[32];
  // The full label is title, blank and value. "income Q2" is 6 + 1 + 2 = 9 characters, and the
  // return value leaves out the terminator.
  EXPECT_EQ(q.fullLabel(buffer, sizeof buffer, 1, 0), 9);
  EXPECT_STREQ(buffer, "income Q2");
  // The case style of the value travels inside the same flag word as the display flags, shifted up
  // by kValueCaseShift. Style 1 is shifted here and leaves "NA" as it is; style 2 in the next call
  // turns "Q1" into "q1".
  EXPECT_EQ(q.fullLabel(buffer, sizeof buffer, 4, dimflag::kHideTitle | (1 << dimflag::kValueCaseShift)), 2);
  EXPECT_STREQ(buffer, "NA");
  (void)q.fullLabel(buffer, sizeof buffer, 0, 2 << dimflag::kValueCaseShift);
  EXPECT_STREQ(buffer, "income q1");
  // bitLength is the position of the highest set bit counted from 1, and 0 when no bit is set. 255
  // uses bits 0 to 7 and gives 8. The last value sets the top bit of 32, which would go wrong if
  // it were treated as a negative number.
  EXPECT_EQ(bitLength(0), 0);
  EXPECT_EQ(bitLength(1), 1);
  EXPECT_EQ(bitLength(255), 8);
  EXPECT_EQ(bitLength(0x80000000u), 32);
}

TEST(CategoryDimsLabels, OffsetPositionsMarkNAAndTotal) {
  const std::vector<int32_t> firsts = {3, 7, 12};
  struct Case {
    int32_t flags;
    std::vector<int32_t> want;
  };
  // Each offset is a first observation plus the base of 10, so 3, 7 and 12 become 13, 17 and 22.
  // NA is marked -100 and the total -200. Without kNAFormed the NA mark is added as a position of
  // its own. With it, one of the given positions already is the NA group and is overwritten: the
  // last one, 22, or under kNAFirst the first one, 13.
  const Case cases[] = {
      {0, {13, 17, 22}},
      {binflag::kNAPosition | binflag::kTotal, {13, 17, 22, -100, -200}},
      {binflag::kNAPosition | binflag::kNAFirst, {-100, 13, 17, 22}},
      {binflag::kNAPosition | binflag::kNAFormed, {13, 17, -100}},
      {binflag::kNAPosition | binflag::kNAFormed | binflag::kNAFirst | binflag::kTotal, {-100, 17, 22, -200}},
  };
  for (const Case& c : cases) {
    Offsets labels(firsts, 10, c.flags);
    EXPECT_EQ(labels.offsets(), c.want) << c.flags;
  }
  Offsets swapped(firsts, 0, 0);
  swapped.swapPositions(0, 2);
  swapped.swapPositions(0, 9);  // out of range: nothing
  EXPECT_EQ(swapped.offsets(), (std::vector<int32_t>{12, 7, 3}));
}

TEST(CategoryDims, DimensionsAddedLastOrFirstKeepTheFirstFastest) {
  CategoryDims dims;
  // Dims without a dimension still describe one cell, the empty product. That lets the first
  // dimension be multiplied in like the later ones.
  EXPECT_EQ(dims.cellCount(), 1);
  ASSERT_TRUE(dims.addDimension(3, 0, nullptr));
  ASSERT_TRUE(dims.addDimension(4, 0, nullptr));
  EXPECT_EQ(dims.cellCount(), 12);
  EXPECT_EQ(dims.stride(0), 1);
  EXPECT_EQ(dims.stride(1), 3);
  // One stride more than there are dimensions is kept. The one past the end is the extent of the
  // whole block, here 3 * 4 = 12.
  EXPECT_EQ(dims.stride(2), 12);
  // A dimension added first becomes the fastest one, so the older strides are multiplied by its
  // size: 1, 3 and 12 turn into 5, 15 and 60. Offsets worked out before such a call no longer
  // point to the same cells.
  ASSERT_TRUE(dims.addDimension(5, binflag::kFirst, nullptr));
  EXPECT_EQ(dims.dimCount(), 3);
  EXPECT_EQ(dims.size(0), 5);
  EXPECT_EQ(dims.size(1), 3);
  EXPECT_EQ(dims.stride(0), 1);
  EXPECT_EQ(dims.stride(1), 5);
  EXPECT_EQ(dims.stride(2), 15);
  EXPECT_EQ(dims.stride(3), 60);
  EXPECT_EQ(dims.cellCount(), 60);

  // The counter visits every cell once, in storage order.
  MultiIndexCounter c = dims.counter();
  std::vector<int64_t> offsets;
  do {
    // A new counter already stands on the first cell, so its offset is taken before the first
    // step. nextAll() returns false when it wraps round, which ends the loop after 60 cells
    // without visiting the first one twice.
    offsets.push_back(c.offset());
  } while (c.nextAll());
  ASSERT_EQ(offsets.size(), 60u);
  for (int64_t i = 0; i < 60; ++i) EXPECT_EQ(offsets[static_cast<size_t>(i)], i);
}

// Selected walks against nested loops over the same sizes: dims 2 x 3 x 2,
// the middle one restricted to 1..2, and only the outer two stepped.
TEST(CategoryDims, CounterWalksASelectionAndTakesIndexesFromAnother) {
  const int32_t sizes[] = {2, 3, 2};
  const CategoryDims dims{std::span<const int32_t>(sizes)};
  // Restricting dimension 1 to 1..2 leaves 2 * 2 * 2 = 8 cells. The strides remain those of the
  // full 2 x 3 x 2 block, 1, 2 and 6, so the start is at index 1 of the middle dimension, offset
  // 2.
  MultiIndexCounter c = dims.counterRestricted(1, 1, 2);
  EXPECT_EQ(c.count(), 8);
  EXPECT_EQ(c.offset(), 2) << "starts on the restricted first index";
  // The bytes mark the dimensions to step, and the bool says whether marked or unmarked ones are
  // meant. One mask thus serves both halves: true steps dimensions 0 and 2 with 4 combinations,
  // false the middle one with 2.
  const uint8_t outer[] = {1, 0, 1};
  EXPECT_EQ(c.selectedCount(outer, true), 4);
  EXPECT_EQ(c.selectedCount(outer, false), 2);

  std::vector<int64_t> walked = {c.offset()};
  while (c.next(outer, true)) walked.push_back(c.offset());
  std::vector<int64_t> expected;
  // The middle index stays at 1 and the first dimension is the inner loop because it moves
  // fastest. The offsets expected are 2, 3, 8 and 9.
  for (int32_t i2 = 0; i2 < 2; ++i2)
    for (int32_t i0 = 0; i0 < 2; ++i0) expected.push_back(i0 + 1 * 2 + i2 * 6);
  EXPECT_EQ(walked, expected);
  // The step that returns false also puts the stepped dimensions back to their start. The next
  // walk can therefore begin without a reset.
  EXPECT_EQ(c.offset(), 2) << "back at the first selected cell";

  // The middle dimension alone, by the other polarity.
  std::vector<int64_t> middle = {c.offset()};
  while (c.next(outer, false)) middle.push_back(c.offset());
  // Middle indexes 1 and 2 at stride 2, with both outer indexes at 0.
  EXPECT_EQ(middle, (std::vector<int64_t>{2, 4}));

  // A 3 x 2 counter copies the source's dimensions 1 and 2 in swapped order;
  // an index outside the restricted range is clamped.
  MultiIndexCounter source = dims.counter();
  // Eleven steps from the first of 12 cells lead to the last one, so each source index is at its
  // maximum.
  for (int32_t step = 0; step < 11; ++step) ASSERT_TRUE(source.nextAll());  // (1, 2, 1)
  const int32_t small[] = {3, 2};
  MultiIndexCounter target = CategoryDims{std::span<const int32_t>(small)}.counter();
  // Entry k names the source dimension that target dimension k reads. The target gets index 2 from
  // source dimension 1 and index 1 from source dimension 2, which is offset 2 + 1 * 3 = 5.
  const int32_t swapped[] = {1, 2};
  target.setFrom(source, swapped);
  EXPECT_EQ(target.index(0), 2);
  EXPECT_EQ(target.index(1), 1);
  EXPECT_EQ(target.offset(), 2 + 1 * 3);
  // Dimension 0 may hold nothing but index 0 here, so the source's 1 is clamped to 0. Dimension 1
  // takes the 2, and the entry -1 leaves dimension 2 at 0. The offset is rebuilt from the result:
  // 0 + 2 * 2 + 0 = 4.
  MultiIndexCounter narrow = dims.counterRestricted(0, 0, 0);
  const int32_t identity[] = {0, 1, -1};
  narrow.setFrom(source, identity);
  EXPECT_EQ(narrow.index(0), 0);
  EXPECT_EQ(narrow.index(1), 2);
  EXPECT_EQ(narrow.index(2), 0) << "a negative mapping keeps its own";
  EXPECT_EQ(narrow.offset(), 4);
}

TEST(CategoryDims, AnOverflowingOrEmptyDimensionLeavesTheDimsUnchanged) {
  const int32_t sizes[] = {46341, 46341};  // 46341^2 passes 2^31 - 1
  // The span covers one element, so the dims start with a single dimension of 46341.
  CategoryDims dims(std::span<const int32_t>(sizes, 1));
  // 46341 * 46341 is 2147488281 and passes the int32_t limit of 2147483647, so the dimension is
  // refused before anything changes. 46340 * 46341 is 2147441940, which still fits and is accepted
  // further down. That later success also shows that the three refusals left the dims usable.
  EXPECT_FALSE(dims.addDimension(46341, 0, nullptr));
  EXPECT_FALSE(dims.addDimension(0, 0, nullptr));
  EXPECT_FALSE(dims.addDimension(-2, 0, nullptr));
  EXPECT_EQ(dims.dimCount(), 1);
  EXPECT_EQ(dims.cellCount(), 46341);
  EXPECT_TRUE(dims.addDimension(46340, 0, nullptr));
  EXPECT_EQ(dims.cellCount(), 46341 * 46340);
}

TEST(CategoryDims, SelectionsFixDimensionsAndShareLabels) {
  const int32_t sizes[] = {2, 3, 4};
  CategoryDims dims(sizes);
  auto* quantiles = new TitledQuantiles(3, 0);
  // The dims take over the reference that new created, so the test does not release the label
  // itself. The strides are now 1, 2, 6 and 24, with 72 past the end.
  ASSERT_TRUE(dims.addDimension(3, binflag::kTotal, quantiles));
  EXPECT_EQ(dims.cellCount(), 72);

  // An index of 0 or more fixes its dimension there and -1 keeps it. Dimensions 0 and 2 drop out
  // and their positions become the base offset, 1 * 1 + 2 * 6 = 13.
  const int32_t indexes[] = {1, -1, 2, -1};
  CategoryDims kept = CategoryDims::select(dims, indexes);
  EXPECT_EQ(kept.dimCount(), 2);
  EXPECT_EQ(kept.cellCount(), 9);
  EXPECT_EQ(kept.baseOffset(), 1 * 1 + 2 * 6);
  EXPECT_EQ(kept.stride(0), 2);
  EXPECT_EQ(kept.stride(1), 24);
  // The stride past the end is still the extent of the source block. After a selection it is no
  // longer the cell count: 72 here against 9 cells.
  EXPECT_EQ(kept.stride(2), 72);
  EXPECT_EQ(kept.label(1), quantiles);
  EXPECT_EQ(quantiles->references(), 2);

  // Each set bit fixes its dimension at its last position. Bits 1 and 3 give 2 * 2 + 2 * 24 = 52
  // as the base and leave 2 * 4 = 8 cells.
  CategoryDims last = CategoryDims::fixLast(dims, 0b1010);
  EXPECT_EQ(last.baseOffset(), 2 * 2 + 2 * 24);
  EXPECT_EQ(last.cellCount(), 8);
  EXPECT_EQ(quantiles->references(), 2) << "the label's dimension was fixed";

  // A copy shares the block but still counts as a holder of the label, so the count rises to 3
  // although no layout was duplicated. A deep copy adds one more.
  CategoryDims copy(dims);
  EXPECT_TRUE(copy.sharesBlockWith(dims));
  EXPECT_EQ(quantiles->references(), 3);
  CategoryDims deep = dims.deepCopy();
  EXPECT_FALSE(deep.sharesBlockWith(dims));
  EXPECT_EQ(quantiles->references(), 4);
  // Growing a shared dims gives it a block of its own.
  ASSERT_TRUE(copy.addDimension(2, 0, nullptr));
  EXPECT_FALSE(copy.sharesBlockWith(dims));
  EXPECT_EQ(dims.dimCount(), 4);
  EXPECT_EQ(copy.dimCount(), 5);

  const uint8_t selection[] = {1, 0, 1, 0};
  // Dimensions 0 and 2 have 2 * 4 = 8 combinations, the two others 3 * 3 = 9.
  EXPECT_EQ(dims.selectedCellCount(selection, true), 8);
  EXPECT_EQ(dims.selectedCellCount(selection, false), 9);
}

TEST(CategoryDims, TotalCellsAndComposedLabels) {
  CategoryDims dims;
  // Three bins, NA and the total make five positions. The size given to addDimension has to agree
  // with what the label can name.
  ASSERT_TRUE(dims.addDimension(5, binflag::kNAPosition | binflag::kTotal,
                                new TitledQuantiles(3, binflag::kNAPosition | binflag::kTotal)));
  ASSERT_TRUE(dims.addDimension(2, 0, new TitledRanges({0}, -5, 5, 0)));
  MultiIndexCounter c = dims.counter();
  char buffer[64];
  // "income Q1" has 9 characters, the separator 2 and "age [-5,0)" 10, together 21.
  EXPECT_EQ(dims.cellLabel(buffer, sizeof buffer, c, 0, 0), 21);
  EXPECT_STREQ(buffer, "income Q1, age [-5,0)");
  EXPECT_FALSE(dims.isTotalCell(c));
  // Nine steps reach offset 9 = 4 + 5 * 1. One dimension at its total is enough to make the cell a
  // total cell, even though the ranges have none.
  for (int32_t i = 0; i < 4 + 5; ++i) ASSERT_TRUE(c.nextAll());
  // Position 4 of the first dimension and 1 of the second.
  EXPECT_TRUE(dims.isTotalCell(c));
  (void)dims.cellLabel(buffer, sizeof buffer, c, dimflag::kReverseOrder | dimflag::kBlankSeparated, 0);
  EXPECT_STREQ(buffer, "age [0,5) income All");
  (void)dims.cellLabel(buffer, sizeof buffer, c, dimflag::kHideTitle, 0);
  EXPECT_STREQ(buffer, "All, [0,5)");
  // A piece that does not fit ends the text; nothing passes the buffer.
  char small[16];
  std::memset(small, '#', sizeof small);
  // After "income All" the separator and the second piece would bring the text to 21 characters,
  // too many for a capacity of 14. Both are left out together, so the label does not end in a
  // dangling comma. The array is larger than the capacity passed, which leaves its last byte as a
  // guard.
  EXPECT_EQ(dims.cellLabel(small, 14, c, 0, 0), 10);
  EXPECT_STREQ(small, "income All");
  EXPECT_EQ(small[15], '#');
}

TEST(CategoryDims, CaptionsNameTheStatisticAndTheGroupings) {
  Matrix two(2, 5, true);  // two columns: C1, C2
  Matrix one(1, 5, true);
  for (const bool single : {false, true}) {
    SCOPED_TRACE(single);
    CategoryDims dims;
    ASSERT_TRUE(dims.addColumnDimension(single ? one : two, 0, 0.0, 0));
    ASSERT_TRUE(dims.addDimension(3, 0, new TitledQuantiles(3, 0)));
    ASSERT_TRUE(dims.addDimension(2, 0, new TitledRanges({0}, -5, 5, 0)));
    MultiIndexCounter c = dims.counter();
    // The age ranges come after the columns and three quantiles, so their stride is 3 with one
    // column and 6 with two. That many steps move age to index 1 and bring the others back to 0.
    for (int32_t i = 0; i < (single ? 3 : 6); ++i) ASSERT_TRUE(c.nextAll());  // age at [0,5)
    char buffer[80];
    // The columns grouped with the quantiles, for one range.
    const uint8_t forAge[] = {0, 0, 1};
    // Two masks drive a caption: the first marks dimensions whose current position is named, the
    // second those grouped over, which show by title. When the columns are among the grouped ones
    // the statistic appears in the plural as the heading, "Means".
    const uint8_t byColumnsAndIncome[] = {1, 1, 0};
    (void)dims.cellCaption(buffer, sizeof buffer, c, forAge, true, byColumnsAndIncome, true, 0, 0);
    EXPECT_STREQ(buffer, "Means by income for age [0,5)");
    // The column fixed: its position label, grouped by the quantiles.
    const uint8_t forColumn[] = {1, 0, 0};
    const uint8_t byIncome[] = {0, 1, 0};
    (void)dims.cellCaption(buffer, sizeof buffer, c, forColumn, true, byIncome, true, 0, 0);
    // With a single column the position label spells out the statistic, "Mean of C1". With two
    // columns it is just the column's name.
    EXPECT_STREQ(buffer, single ? "Mean of C1 by income" : "C1 by income");
    // A caption that leaves the columns out is the cell's plain label.
    const uint8_t none[] = {0, 0, 0};
    (void)dims.cellCaption(buffer, sizeof buffer, c, forAge, true, none, true, 0, 0);
    EXPECT_STREQ(buffer, "age [0,5)");
  }
  EXPECT_EQ(NvMatrixColumnLabels::statisticName(9, true), "Kurtoses");
  // A statistic without a name gives an empty text instead of failing.
  EXPECT_EQ(NvMatrixColumnLabels::statisticName(18, false), "");
  // The third argument is the quantile as a fraction and is shown as a percentage, 0.25 as 25. The
  // title uses the plural, the value label the singular with the column's name.
  NvMatrixColumnLabels quantiles(two, 10, 0.25);
  char title[32];
  (void)quantiles.title(title, sizeof title, dimflag::kStatisticForm);
  EXPECT_STREQ(title, "25 Quantiles");
  (void)quantiles.valueLabel(title, sizeof title, 1, dimflag::kStatisticForm);
  EXPECT_STREQ(title, "25 Quantile of C2");
  NvMatrixColumnLabels raw(two, 18, 0);
  // "Categorization" has 14 characters and needs a fifteenth byte for the terminator.
  EXPECT_EQ(raw.title(title, 14, dimflag::kStatisticForm), 0) << "Categorization needs 15 characters";
  EXPECT_EQ(raw.title(title, 15, dimflag::kStatisticForm), 14);
  EXPECT_FALSE(raw.isSeriesDimension(2));
}

TEST(CategoryDims, CellMembersAreGatheredByMixedRadixCodes) {
  // Dimensions of 3 (with a total at 2), 2 and 2 positions: codes a + 3b + 6c.
  CategoryDims dims;
  ASSERT_TRUE(dims.addDimension(3, binflag::kTotal, nullptr));
  ASSERT_TRUE(dims.addDimension(2, 0, nullptr));
  ASSERT_TRUE(dims.addDimension(2, 0, nullptr));
  // The codes name plain positions, never the total: 2, 5, 8 and 11 do not occur. Members of a
  // total cell therefore have to be found by running over the positions it sums up.
  const std::vector<int32_t> codes = {0, 1, 3, 4, 6, 7, 9, 10, 1, 10};
  const std::vector<double> values = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  MultiIndexCounter c = dims.counter();
  std::vector<double> out;
  // (1, 1, 1): code 1 + 3 + 6 = 10.
  for (int32_t i = 0; i < 1 + 3 + 6; ++i) ASSERT_TRUE(c.nextAll());
  // Code 10 occurs at places 7 and 9 of the list, and the values there are collected in their
  // original order.
  EXPECT_EQ(dims.gatherCellMembers(out, values, codes, c), 2);
  EXPECT_EQ(out, (std::vector<double>{7, 9}));
  // (2, 1, 1): the total of the first dimension takes codes 9 and 10.
  ASSERT_TRUE(c.nextAll());
  // The output is replaced, not extended: 7 and 9 from the call before do not show up twice. Codes
  // 9 and 10 differ just in the first index, which the total leaves open.
  EXPECT_EQ(dims.gatherCellMembers(out, values, codes, c), 3);
  EXPECT_EQ(out, (std::vector<double>{6, 7, 9}));
  CategoryDims none;
  // Without dimensions there is one cell, and all ten values belong to it whatever their codes
  // are.
  EXPECT_EQ(none.gatherCellMembers(out, values, codes, none.counter()), 10);
}

TEST(CategoryDims, ShapesCopyTheLayoutIntoBlocksOfTheirOwn) {
  CategoryDims dims;
  ASSERT_TRUE(dims.addDimension(4, binflag::kTotal, new TitledQuantiles(3, binflag::kTotal)));
  ASSERT_TRUE(dims.addDimension(3, binflag::kNAPosition, nullptr));
  // The first dimension has positions 0 to 3 with the total last, so fixing it there gives a base
  // offset of 3. The remaining dimension keeps its stride of 4 and its own flags, now at place 0.
  const CategoryDims fixed = CategoryDims::fixLast(dims, 0x1);  // the total of the first
  const CategoryShape shape(fixed);
  EXPECT_EQ(shape.dimCount(), 1);
  EXPECT_EQ(shape.cellCount(), 3);
  EXPECT_EQ(shape.baseOffset(), 3);
  EXPECT_EQ(shape.size(0), 3);
  EXPECT_EQ(shape.stride(0), 4);
  EXPECT_EQ(shape.stride(1), 12);
  EXPECT_EQ(shape.flags(0), binflag::kNAPosition);

  const CategoryShape whole(dims);
  const CategoryShape copy(whole);
  // Copying a shape duplicates its block, whereas copying CategoryDims shares it. The copy must
  // still agree in size, stride and flags.
  EXPECT_FALSE(copy.sharesBlockWith(whole));
  for (int32_t k = 0; k < 2; ++k) {
    EXPECT_EQ(copy.size(k), dims.size(k));
    EXPECT_EQ(copy.stride(k), dims.stride(k));
    EXPECT_EQ(copy.flags(k), dims.flags(k));
  }
  EXPECT_EQ(copy.stride(2), 12);
  EXPECT_EQ(dims.label(0)->references(), 1) << "a shape takes no label";

  const CategoryShape none{CategoryDims()};
  EXPECT_EQ(none.dimCount(), 0);
  EXPECT_EQ(none.cellCount(), 1);
}

// Means per cell of a 2 x (2 + total) grid against sums worked by hand; the
// observation list picks the values out of a longer array.
TEST(CategoryDims, AggregatedCellsHoldTheirStatisticAndTheTotals) {
  CategoryDims dims;
  ASSERT_TRUE(dims.addDimension(2, 0, nullptr));
  ASSERT_TRUE(dims.addDimension(3, binflag::kTotal, nullptr));
  // codes a + 2b for b in {0, 1}
  const std::vector<double> values = {1, 2, 3, 4, 5, 6, 100};
  const std::vector<int32_t> codes = {0, 0, 1, 2, 3, 3};
  ContractionSpec mean;
  std::vector<double> cells;
  // An empty observation list takes the values in order, one for each code.
  dims.aggregateCells(cells, values, {}, codes, mean, binflag::kTotal);
  ASSERT_EQ(cells.size(), 6u);
  EXPECT_DOUBLE_EQ(cells[0], 1.5);              // (0, 0): 1, 2
  EXPECT_DOUBLE_EQ(cells[1], 3);                // (1, 0): 3
  EXPECT_DOUBLE_EQ(cells[2], 4);                // (0, 1): 4
  EXPECT_DOUBLE_EQ(cells[3], 5.5);              // (1, 1): 5, 6
  // A total pools the observations and is not the mean of the cell means. For (0, All) that is 7 /
  // 3, while averaging 1.5 and 4 would give 2.75.
  EXPECT_DOUBLE_EQ(cells[4], (1 + 2 + 4) / 3.0);  // (0, All)
  EXPECT_DOUBLE_EQ(cells[5], (3 + 5 + 6) / 3.0);  // (1, All)

  // The codes run parallel to the list, not to the values: entry 2 picks values[5] = 6 and puts it
  // in code 1. Cell 1 adds 1 and 6 to 7, and the total over b adds the 2 from cell 3 to reach 9.
  const std::vector<int32_t> listed = {6, 0, 5, 1};  // 100, 1, 6, 2
  const std::vector<int32_t> listedCodes = {0, 1, 1, 3};
  ContractionSpec sum;
  sum.method = kContractSum;
  dims.aggregateCells(cells, values, listed, listedCodes, sum, binflag::kTotal);
  // The vector still held the means from the first call. Exactly 100 shows that the cells are
  // overwritten and not added to.
  EXPECT_DOUBLE_EQ(cells[0], 100);
  EXPECT_DOUBLE_EQ(cells[1], 7);
  EXPECT_DOUBLE_EQ(cells[3], 2);
  EXPECT_DOUBLE_EQ(cells[5], 9);
}

// Classifying series made dimensions through the page's classifiers.
class SeriesDimensions : public testing::ThreadErrorFixture {
 protected:
  series* make(const char* name) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    EXPECT_NE(s, nullptr);
    return s;
  }
  // Reads the text of each position in dimension k. The dimension must have a label, because the
  // pointer is used without a check.
  static std::vector<std::string> positions(const CategoryDims& dims, int32_t k) {
    std::vector<std::string> out;
    for (int32_t p = 0; p < dims.size(k); ++p) out.push_back(valueOf(*dims.label(k), p));
    return out;
  }
  // The page has 300 observations, which is why the tests below fill and classify 0 to 299.
  testing::TestPage page_{testing::undatedOf(300)};
};

TEST_F(SeriesDimensions, TwoHundredDistinctValuesFallBackToFiveQuantiles) {
  series* s = make("X");
  // Values 0 to 199 are too many to be positions of their own, so the automatic method turns to
  // quantiles. Observation 17 becomes NA, which gets the position after the five bins. No
  // observation receives the total's position.
  for (int32_t t = 0; t < 300; ++t) s->elements()[t] = t % 200;
  s->elements()[17] = NA;
  CategoryDims dims;
  std::vector<int32_t> ids;
  ASSERT_TRUE(dims.addSeriesDimension(*s, 0, 299, CategoryDims::kAutomatic, 0, {},
                                      binflag::kNAPosition | binflag::kTotal, ids));
  EXPECT_EQ(positions(dims, 0), (std::vector<std::string>{"Q1", "Q2", "Q3", "Q4", "Q5", "NA", "All"}));
  EXPECT_EQ(ids[17], 5) << "the NA observation";
  EXPECT_EQ(ids[0], 0);
  EXPECT_EQ(ids[199], 4);
  char title[16];
  EXPECT_EQ(dims.label(0)->title(title, sizeof title, 0), 1);
  EXPECT_STREQ(title, "X");
}

TEST_F(SeriesDimensions, FewDistinctValuesAreTheirOwnPositions) {
  series* s = make("G");
  for (int32_t t = 0; t < 300; ++t) s->elements()[t] = (t * 7) % 4 + 0.5;
  series* r = make("R");
  // Runs evenly from -5 at observation 0 to exactly 20 at observation 299, so both outer edges
  // occur as values.
  for (int32_t t = 0; t < 300; ++t) r->elements()[t] = -5.0 + 25.0 * t / 299;
  CategoryDims dims;
  std::vector<int32_t> ids;
  ASSERT_TRUE(dims.addSeriesDimension(*s, 0, 299, CategoryDims::kAutomatic, 0, {}, 0, ids));
  EXPECT_EQ(positions(dims, 0), (std::vector<std::string>{"0.5", "1.5", "2.5", "3.5"}));
  EXPECT_EQ(ids[1], 3) << "7 % 4 + 0.5 is the fourth value";
  // A second dimension of ranges at the given inner edges counts in fours.
  const double edges[] = {0, 10};
  // The same ids vector is passed again: each observation's range index is multiplied by the 4
  // cells already there and added to its code.
  ASSERT_TRUE(dims.addSeriesDimension(*r, 0, 299, CategoryDims::kRanges, 0, edges, 0, ids));
  EXPECT_EQ(positions(dims, 1), (std::vector<std::string>{"[-5,0)", "[0,10)", "[10,20)"}));
  EXPECT_EQ(dims.cellCount(), 12);
  EXPECT_EQ(ids[0], 0 + 4 * 0);
  // The last value, 20, equals the upper limit and still goes into the last range, although that
  // range reads as open above. Its code is 1 + 4 * 2 = 9.
  EXPECT_EQ(ids[299], 299 * 7 % 4 + 4 * 2);
}

// Over a list of observations only the listed ones are classified: a value
// that occurs only elsewhere is no position, and quantile bins split the
// listed values.
TEST_F(SeriesDimensions, ListedObservationsAloneAreClassified) {
  series* s = make("L");
  // The value 9 begins at observation 10, outside the list, and must not become a position.
  for (int32_t t = 0; t < 300; ++t) s->elements()[t] = t < 10 ? 1 + t % 2 : 9;
  CategoryDims dims;
  std::vector<int32_t> ids;
  const std::vector<int32_t> listed = {0, 1, 2, 3, 4, 5};
  ASSERT_TRUE(dims.addSeriesDimension(*s, listed, CategoryDims::kAutomatic, 0, {}, 0, ids));
  EXPECT_EQ(positions(dims, 0), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(ids[1], 1);
  series* q = make("Q");
  for (int32_t t = 0; t < 300; ++t) q->elements()[t] = t;
  CategoryDims quartered;
  std::vector<int32_t> qids;
  const std::vector<int32_t> first = {0, 1, 2, 3, 4, 5, 6, 7};
  // Eight listed values in four bins give two to each. Had all 300 observations set the edges, the
  // values 0 to 7 would share the lowest bin.
  ASSERT_TRUE(quartered.addSeriesDimension(*q, first, CategoryDims::kQuantiles, 4, {}, 0, qids));
  EXPECT_EQ(qids[1], 0);
  EXPECT_EQ(qids[7], 3) << "the last two of eight listed values are the top quarter";
}

// Plain numbers take the fewest decimals common to all positions (whole
// numbers past six digits stay apart); a series with a value map, or whose
// values have no common count, shows its display texts, and a mapped one
// hides its title by default.
TEST_F(SeriesDimensions, OffsetLabelsWriteCommonDecimalsOrDisplayTexts) {
  series* p = make("P");
  series* w = make("W");
  series* t = make("T");
  series* m = make("M");
  for (int32_t obs = 0; obs < 300; ++obs) {
    p->elements()[obs] = obs % 3 == 0 ? 2.5 : (obs % 3 == 1 ? 1.25 : 3);
    // Both numbers have seven digits. Written with six significant digits they would give the same
    // text, and two positions could not be told apart.
    w->elements()[obs] = 1234567 + obs % 2;
    t->elements()[obs] = (obs % 2 + 1) / 3.0;
    m->elements()[obs] = obs % 2 + 1;
  }
  ValMap* map = ValMap::constructNamed(vstring("YESNO"), true, true);
  ASSERT_NE(map, nullptr);
  ASSERT_TRUE(map->applyLabelSpecification(vstring("1 yes 2 no"), false, false));
  // The map is found although its name is given here in small letters.
  ASSERT_EQ(m->attachValMap(vstring("yesno"), false, false), 0);

  const int32_t firsts[] = {0, 1, 2};
  const SeriesOffsetLabels* plain = new SeriesOffsetLabels(*p, firsts, binflag::kNAPosition | binflag::kTotal);
  EXPECT_TRUE(plain->numberFormat());
  // 1.25 needs two decimals, so 2.5 and 3 are written with two as well. The count is held as a
  // negative number.
  EXPECT_EQ(plain->decimalCount(), -2);
  const std::vector<std::string> plainWant = {"2.50", "1.25", "3.00", "NA", "All"};
  for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(valueOf(*plain, k), plainWant[static_cast<size_t>(k)]);
  EXPECT_EQ(valueOf(*plain, 1, 0, 3), "") << "a number that does not fit is left out";
  EXPECT_TRUE(plain->showTitleByDefault());
  const_cast<SeriesOffsetLabels*>(plain)->release();

  const SeriesOffsetLabels* whole = new SeriesOffsetLabels(*w, std::span<const int32_t>(firsts, 2), 0);
  EXPECT_EQ(valueOf(*whole, 0), "1234567");
  EXPECT_EQ(valueOf(*whole, 1), "1234568");
  const_cast<SeriesOffsetLabels*>(whole)->release();

  const SeriesOffsetLabels* thirds = new SeriesOffsetLabels(*t, std::span<const int32_t>(firsts, 2), 0);
  EXPECT_FALSE(thirds->numberFormat());
  // Thirds have no finite number of decimals, so the label falls back on the series' own display
  // text for the first observation of each position.
  EXPECT_EQ(valueOf(*thirds, 0), std::string(t->obsValueText(0).view()));
  EXPECT_TRUE(thirds->showTitleByDefault());
  const_cast<SeriesOffsetLabels*>(thirds)->release();

  CategoryDims dims;
  std::vector<int32_t> ids;
  ASSERT_TRUE(dims.addSeriesDimension(*m, 0, 299, CategoryDims::kAutomatic, 0, {}, 0, ids));
  EXPECT_EQ(positions(dims, 0), (std::vector<std::string>{"yes", "no"}));
  EXPECT_FALSE(dims.label(0)->showTitleByDefault());
  char full[32];
  EXPECT_EQ(dims.label(0)->fullLabel(full, sizeof full, 1, 0), 2);
  EXPECT_STREQ(full, "no");
  // kShowTitle overrides the default that hides the title of a mapped series. The title is then
  // joined with an equals sign, "M=no".
  EXPECT_GT(dims.label(0)->fullLabel(full, sizeof full, 1, dimflag::kShowTitle), 2);
  EXPECT_STREQ(full, "M=no");
}

// Every observation's position reads the bin that R's cut() and quantile()
// give it (data/make_category_bins.py): ranges closed and open below, the
// values on the edges included, and quartiles, numbered either way.
TEST_F(SeriesDimensions, BinsReadAsRsCutAndQuantilePlaceTheValues) {
  struct Row {
    double value;
    const char* closedBelow;
    const char* openBelow;
    const char* quartile;
  };
  static const Row kRows[] = {
#include "data/tests/data/category_bins_reference.inc"
  };
  constexpr auto kCount = static_cast<int32_t>(std::size(kRows));
  series* x = make("X");
  // Fills as many observations as the table has rows. The classification below ends at kCount - 1,
  // so the rest of the page plays no part.
  for (int32_t t = 0; t < kCount; ++t) x->elements()[t] = kRows[t].value;
  const double edges[] = {0, 10};
  struct Case {
    int32_t method;
    int32_t flags;
    // A pointer to member picks the column of the table that holds the expected texts, so one loop
    // can check the three kinds of bins.
    const char* Row::*want;
    std::vector<std::string> positions;
  };
  const int32_t na = binflag::kNAPosition;
  const Case cases[] = {
      {CategoryDims::kRanges, na | binflag::kTotal, &Row::closedBelow,
       {"[-4.607,0)", "[0,10)", "[10,19.695)", "NA", "All"}},
      {CategoryDims::kRanges, na | binflag::kOpenBelow, &Row::openBelow, {"(-4.607,0]", "(0,10]", "(10,19.695]", "NA"}},
      {CategoryDims::kQuantiles, na | binflag::kTotal, &Row::quartile, {"Q1", "Q2", "Q3", "Q4", "NA", "All"}},
      {CategoryDims::kQuantiles, na | binflag::kNAFirst | binflag::kReversed, &Row::quartile,
       {"NA", "Q4", "Q3", "Q2", "Q1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.positions[1]);
    CategoryDims dims;
    std::vector<int32_t> ids;
    // The count of 4 matters to the quantiles and the edges to the ranges, so quantiles get an
    // empty span.
    ASSERT_TRUE(dims.addSeriesDimension(*x, 0, kCount - 1, c.method, 4, c.method == CategoryDims::kRanges ? edges
                                        : std::span<const double>{}, c.flags, ids));
    EXPECT_EQ(positions(dims, 0), c.positions);
    for (int32_t t = 0; t < kCount; ++t) {
      // Compares the text read through the id, not the id itself. The quartile column can
      // therefore serve both numberings: Q1 is position 0 in one case and position 4 in the
      // reversed one with NA first.
      EXPECT_EQ(valueOf(*dims.label(0), ids[static_cast<size_t>(t)]), kRows[t].*c.want) << "observation " << t;
    }
  }
}

TEST_F(SeriesDimensions, AlphaSeriesGroupByTheirDistinctTexts) {
  seriesAlpha* a = seriesAlpha::constructNamed(8, vstring("REGION"), true, true);
  ASSERT_NE(a, nullptr);
  // The five entries hold three different texts, "north" twice and one empty. Positions follow
  // alphabetical order, not the order of appearance, so "south" at observation 0 gets position 2.
  const char* cycle[] = {"south", "north", "", "east", "north"};
  for (int32_t obs = 0; obs < 300; ++obs) ASSERT_GE(a->setTextAt(obs, cycle[obs % 5], true), 0);
  CategoryDims dims;
  std::vector<int32_t> ids;
  ASSERT_TRUE(dims.addSeriesDimension(*a, 0, 299, CategoryDims::kAutomatic, 0, {},
                                      binflag::kNAPosition | binflag::kTotal, ids));
  EXPECT_EQ(positions(dims, 0), (std::vector<std::string>{"east", "north", "south", "NA", "All"}));
  EXPECT_EQ(ids[0], 2);
  EXPECT_EQ(ids[1], 1);
  EXPECT_EQ(ids[2], 3) << "the empty text is the NA position";
  EXPECT_EQ(ids[3], 0);
  EXPECT_FALSE(dims.label(0)->showTitleByDefault());

  // Beside a numeric dimension, the texts count in units of its cells.
  series* g = make("G");
  for (int32_t obs = 0; obs < 300; ++obs) g->elements()[obs] = obs % 2;
  CategoryDims both;
  std::vector<int32_t> codes;
  ASSERT_TRUE(both.addSeriesDimension(*g, 0, 299, CategoryDims::kDistinctValues, 0, {}, 0, codes));
  ASSERT_TRUE(both.addSeriesDimension(*a, 0, 299, CategoryDims::kDistinctValues, 0, {}, 0, codes));
  // No NA flag was passed, yet the empty texts still need a position. Three texts and NA make 4,
  // times the 2 numeric values.
  EXPECT_EQ(both.cellCount(), 2 * 4) << "the empty texts make an NA position of their own";
  // The text index counts in steps of 2, the cells of the numeric dimension. Observation 1 is odd
  // and "north", which gives 1 + 2 * 1 = 3.
  EXPECT_EQ(codes[1], 1 + 2 * 1) << "odd, north";
  EXPECT_EQ(codes[4], 0 + 2 * 1) << "even, north";
  EXPECT_EQ(codes[3], 1 + 2 * 0) << "odd, east";
}

// A one-column object is named by its plain name unless bit 18 asks for
// its display name; an unnamed one keeps its column label.
TEST_F(SeriesDimensions, ColumnLabelsTakeTheNameOrTheDisplayName) {
  Matrix* named = Matrix::constructNamed(vstring("M"), 1, 5, true, true, true);
  ASSERT_NE(named, nullptr);
  named->setDisplayName(vstring("Price level"));
  const Matrix unnamed(1, 5, true);
  struct Case {
    const vmatrix* columns;
    int32_t flags;
    const char* want;
  };
  // The two flags act independently: one chooses between name and display name, the other puts
  // "Mean of" in front. The matrix without a name falls back on its column label.
  const Case cases[] = {
      {named, 0, "M"},
      {named, dimflag::kInvertColumnLabelFlag, "Price level"},
      {named, dimflag::kStatisticForm, "Mean of M"},
      {named, dimflag::kStatisticForm | dimflag::kInvertColumnLabelFlag, "Mean of Price level"},
      {&unnamed, 0, "C1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    auto* labels = new NvMatrixColumnLabels(*c.columns, 0, 0.0);
    EXPECT_EQ(valueOf(*labels, 0, c.flags), c.want);
    labels->release();
  }
}

TEST_F(SeriesDimensions, BinningAnAlphaSeriesIsError1774) {
  seriesAlpha* a = seriesAlpha::constructNamed(8, vstring("A"), true, true);
  ASSERT_NE(a, nullptr);
  CategoryDims dims;
  std::vector<int32_t> ids;
  EXPECT_FALSE(dims.addSeriesDimension(*a, 0, 299, CategoryDims::kQuantiles, 4, {}, 0, ids));
  EXPECT_EQ(currentThreadErrorCode(), 1774);
  // The error is cleared so that the second check can be met only by an error the range call
  // raises itself.
  threadErrorClear();
  EXPECT_FALSE(dims.addSeriesDimension(*a, 0, 299, CategoryDims::kRanges, 4, {}, 0, ids));
  EXPECT_EQ(currentThreadErrorCode(), 1774);
  // Neither refused call left a dimension behind.
  EXPECT_EQ(dims.dimCount(), 0);
}

}  // namespace
}  // namespace tamrix
