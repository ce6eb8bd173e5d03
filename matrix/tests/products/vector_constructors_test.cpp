/*
 * Checks the vector constructors, the column-list builders and the NA screening on small inputs
 * whose results can be worked out by hand. Most inputs are local arrays wrapped by overData, often
 * with a stride and filler values in the gaps, so code that ignored the stride would pick up a
 * filler and miss the expected values. Results pass through valuesOf, which turns a view into a
 * plain vector, and are compared whole, or by expectSameElements where NA may occur. The arrays
 * must outlive the views laid over them. The lagged-column tests share one fixture struct that
 * owns the storage behind the column pointers.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "matrix/views/index_lists.h"
#include "matrix/tests/view_test_support.h"
#include "matrix/views/bit_vector.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/object_views.h"
#include "matrix/views/symm_matrix.h"
#include "matrix/products/vector_constructors.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

using testing::valuesOf;

// Integer overload beside the one brought in by the using-declaration. Elements are read through
// operator[], so a strided view yields its logical elements and not the slots between them.
std::vector<int32_t> valuesOf(const IntVector& v) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < v.length; ++i) out.push_back(v[i]);
  return out;
}

// Same value, or both NA (any NaN or infinity).
void expectSameElements(const std::vector<double>& got, const std::vector<double>& want) {
  // ASSERT_EQ returns from this helper when the lengths differ, which keeps the loop from indexing
  // past the shorter vector; the calling test goes on.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    // Infinity has to be tested before isNA, because isNA accepts it too: in the other order a NaN
    // result would pass where infinity is wanted.
    if (std::isinf(want[i])) {
      EXPECT_EQ(got[i], want[i]) << "element " << i;
    } else if (isNA(want[i])) {
      EXPECT_TRUE(isNA(got[i])) << "element " << i << " is " << got[i];
    } else {
      EXPECT_DOUBLE_EQ(got[i], want[i]) << "element " << i;
    }
  }
}

// Every constructor reads strided inputs, writes a contiguous result and
// leaves the inputs unchanged; the expected values are the closed forms
// element by element.
TEST(VectorConstructors, ElementwiseResultsAreContiguousClosedForms) {
  const double inf = std::numeric_limits<double>::infinity();
  // x read with stride 2: 3, -1.5, 0, NA; y with stride 3: 2, 0.5, 5, 4.
  std::vector<double> xs = {3, 99, -1.5, 99, 0, 99, NA, 99};
  std::vector<double> ys = {2, 77, 77, 0.5, 77, 77, 5, 77, 77, 4, 77, 77};
  const DblVector x = DblVector::overData(xs.data(), 4, 2);
  const DblVector y = DblVector::overData(ys.data(), 4, 3);
  const double a = 2.5;
  // The build is a deferred call, so each constructor runs inside its own SCOPED_TRACE and after
  // the copies of the inputs have been taken.
  struct Case {
    std::string name;
    std::function<DblVector()> build;
    std::vector<double> want;
  };
  // The second elements show the operand order: x / y gives -1.5 / 0.5 = -3 and y / x gives 0.5 /
  // -1.5 = -1/3, while x - a gives -4 and a - x gives 4. The NA in x stays NA in every result, and
  // a zero divisor gives infinity rather than an error.
  const std::vector<Case> cases = {
      {"negate", [&] { DblVector r; negateVector(r, x); return r; }, {-3, 1.5, 0, NA}},
      {"absolute value", [&] { DblVector r; absoluteValueVector(r, x); return r; }, {3, 1.5, 0, NA}},
      {"scaled copy", [&] { DblVector r; initScaledCopy(r, x, a); return r; }, {7.5, -3.75, 0, NA}},
      // 5/0 is infinite, which counts as NA.
      {"divide", [&] { DblVector r; divideVectorsElementwise(r, x, y); return r; }, {1.5, -3, 0, NA}},
      {"divide by zero", [&] { DblVector r; divideVectorsElementwise(r, y, x); return r; }, {2.0 / 3, -1.0 / 3, inf, NA}},
      {"minus scalar", [&] { DblVector r; initMinusScalar(r, x, a); return r; }, {0.5, -4, -2.5, NA}},
      {"scalar minus", [&] { return scalarMinus(a, x); }, {-0.5, 4, 2.5, NA}},
      {"reciprocal", [&] { DblVector r; initReciprocal(r, x); return r; }, {1.0 / 3, -2.0 / 3, inf, NA}},
      {"product", [&] { return productOf(x, y); }, {6, -0.75, 0, NA}},
      {"concatenation", [&] { DblVector r; initConcatenation(r, y, x); return r; },
       {2, 0.5, 5, 4, 3, -1.5, 0, NA}},
  };
  const std::vector<double> xsBefore = xs;
  const std::vector<double> ysBefore = ys;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DblVector r = c.build();
    EXPECT_EQ(r.stride, 1);
    // A result with elements needs a block of its own; the shared empty block belongs to length
    // zero, as the next test checks.
    EXPECT_FALSE(r.holdsSharedEmptyBlock());
    expectSameElements(valuesOf(r), c.want);
  }
  // A NaN is unequal to itself, so xs is compared by where its NaNs are, while ys can be compared
  // by value.
  for (size_t i = 0; i < xs.size(); ++i) EXPECT_EQ(std::isnan(xs[i]), std::isnan(xsBefore[i]));
  for (size_t i = 0; i < ys.size(); ++i) EXPECT_EQ(ys[i], ysBefore[i]);
}

// The same view is passed as result and input, so a constructor has to finish with the old
// elements before it replaces them. Concatenation is the hardest case: the result is also both
// sources, and it grows from 3 to 6 elements. Empty inputs must give empty results.
TEST(VectorConstructors, ResultMayBeItsOwnInputAndEmptyStaysEmpty) {
  DblVector v;
  v.initSequence(3, 1.0, 1.0);
  initScaledCopy(v, v, 2.0);
  EXPECT_EQ(valuesOf(v), (std::vector<double>{2, 4, 6}));
  initConcatenation(v, v, v);
  EXPECT_EQ(valuesOf(v), (std::vector<double>{2, 4, 6, 2, 4, 6}));
  initReciprocal(v, v);
  EXPECT_DOUBLE_EQ(v[1], 0.25);

  const DblVector empty;
  DblVector r;
  negateVector(r, empty);
  EXPECT_EQ(r.length, 0);
  EXPECT_TRUE(r.holdsSharedEmptyBlock());
  EXPECT_EQ(productOf(empty, empty).length, 0);
  EXPECT_EQ(times(SymmMatrix(), empty).length, 0);
}

TEST(VectorConstructors, IndexListProductsAndGathers) {
  // y[iy[k]] *= x[ix[k]] with the count of iy; the extra entry of ix is unread.
  std::vector<double> ys = {1, 0, 2, 0, 3, 0, 4, 0};
  DblVector y = DblVector::overData(ys.data(), 4, 2);
  std::vector<double> xs = {10, 20, 30};
  // These positions count elements of y, not slots of ys: position 3 is the 4 stored at ys[6].
  int32_t iyData[] = {3, 0};
  int32_t ixData[] = {0, 99, 2, 99, 1, 99};
  const IntVector iy = IntVector::overData(iyData, 2);
  const IntVector ix = IntVector::overData(ixData, 3, 2);
  // Read with stride 2, ix is 0, 2, 1. The first step gives y[3] = 4 * 10 = 40 and the second y[0]
  // = 1 * 30 = 30; y[1] and y[2] keep 2 and 3. The return value is the number of steps, here the
  // length of iy.
  EXPECT_EQ(multiplyThroughIndexLists(y, iy, DblVector::overData(xs.data(), 3), ix), 2);
  EXPECT_EQ(valuesOf(y), (std::vector<double>{30, 2, 3, 40}));

  int32_t values[] = {5, 6, 7, 8};
  int32_t order[] = {3, 3, 0};
  // Positions may repeat: 3, 3, 0 picks 8 twice and then 5, so the result is as long as the order
  // list, not the source.
  EXPECT_EQ(valuesOf(gather(IntVector::overData(values, 4), IntVector::overData(order, 3))),
            (std::vector<int32_t>{8, 8, 5}));
  EXPECT_EQ(gather(IntVector::overData(values, 4), IntVector()).length, 0);

  // Observations 1 and 6 are flagged and drop out; the order is kept.
  BitVector flagged;
  flagged.allocate(8);
  flagged.fill(false);
  int32_t flags[] = {1, 6};
  flagged.setFromIndices(IntVector::overData(flags, 2));
  int32_t observations[] = {6, 0, 1, 5, 2};
  // The bit is looked up by the element's value, not by its place in the list. A lookup by place
  // would drop the 0 at place 1 and keep the 6.
  EXPECT_EQ(valuesOf(selectByBits(IntVector::overData(observations, 5), flagged)),
            (std::vector<int32_t>{0, 5, 2}));
}

// The arguments from and to are element numbers, which the function scales by the stride. Moving 1
// to 3 slides elements 2 and 3 one place down and gives 0, 2, 3, 1, 4; moving 3 to 0 slides 0, 1
// and 2 one place up. Equal positions leave the data as it was.
TEST(VectorConstructors, RotateMovesOneElementAndShiftsTheOthers) {
  struct Case {
    int32_t from;
    int32_t to;
    std::vector<int32_t> want;
  };
  const std::vector<Case> cases = {
      {1, 3, {0, 2, 3, 1, 4}},
      {3, 0, {3, 0, 1, 2, 4}},
      {2, 2, {0, 1, 2, 3, 4}},
      {0, 4, {1, 2, 3, 4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    // Stride 2: the odd slots must never be touched.
    std::vector<int32_t> a = {0, -1, 1, -1, 2, -1, 3, -1, 4, -1};
    rotateStridedInt(a.data(), 2, c.from, c.to);
    for (size_t k = 0; k < 5; ++k) {
      EXPECT_EQ(a[2 * k], c.want[k]) << k;
      EXPECT_EQ(a[2 * k + 1], -1);
    }
  }
}

// The values 1..n have mean (n+1)/2, sum of squared deviations n(n^2-1)/12
// and sample variance n(n+1)/12.
TEST(VectorStatistics, MeanAndVarianceMatchTheClosedForms) {
  std::vector<double> data(40);
  // Even slots get 1 to 20, slot 38 for instance 38 / 2 + 1 = 20. Odd slots get a huge negative
  // number, so a single slot read by mistake would wreck the mean.
  for (size_t i = 0; i < data.size(); ++i) data[i] = (i % 2 == 0) ? static_cast<double>(i / 2 + 1) : -1e9;
  const DblVector x = DblVector::overData(data.data(), 20, 2);  // 1..20
  EXPECT_DOUBLE_EQ(mean(x), 10.5);

  // Positions 0, 2, 4, ... 18 select the odd values 1, 3, ..., 19 = 2k - 1
  // for k = 1..10: mean 10, SS = 4 * 10(100 - 1)/12 = 330.
  std::vector<int32_t> everyOther;
  // The positions refer to x after its stride: position 2 is data[4], which holds 3.
  for (int32_t k = 0; k < 10; ++k) everyOther.push_back(2 * k);
  const IntVector idx = IntVector::overData(everyOther.data(), 10);
  // A null index selects all elements. With sumOfSquares the result is not divided by n - 1, so
  // the paired rows differ by that factor: 665 / 19 = 35 for all twenty values and 330 / 9 for the
  // ten selected ones.
  struct Case {
    const char* name;
    const IntVector* index;
    bool sumOfSquares;
    double want;
    int32_t count;
    double mean;
  };
  const std::vector<Case> cases = {
      {"variance", nullptr, false, 20.0 * 21 / 12, 20, 10.5},
      {"sum of squares", nullptr, true, 20.0 * 399 / 12, 20, 10.5},
      {"indexed variance", &idx, false, 330.0 / 9, 10, 10},
      {"indexed sum of squares", &idx, true, 330.0, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting at -1 makes a count that is not written show up as a failure.
    int32_t count = -1;
    double mean = 0;
    // The tolerance is a fraction of the expected value, since the expected values range from 35
    // to 665.
    EXPECT_NEAR(variance(x, c.index, false, &count, c.sumOfSquares, &mean), c.want, 1e-12 * c.want);
    EXPECT_EQ(count, c.count);
    EXPECT_DOUBLE_EQ(mean, c.mean);
  }

  // With skipNA the NA is left out of the count: {1, 2, 4} has mean 7/3 and
  // variance ((4/3)^2 + (1/3)^2 + (5/3)^2) / 2 = 7/3.
  std::vector<double> gap = {1, NA, 2, 4};
  int32_t count = 0;
  // The mean output is optional, so a null pointer has to be accepted for it.
  EXPECT_NEAR(variance(DblVector::overData(gap.data(), 4), nullptr, true, &count, false, nullptr),
              7.0 / 3, 1e-14);
  EXPECT_EQ(count, 3);
  // This call has no skipNA argument, so one NA makes the whole mean NA.
  EXPECT_TRUE(isNA(mean(DblVector::overData(gap.data(), 4))));
}

TEST(SymmetricProducts, TimesAgreesWithTheFullMatrixProduct) {
  // Lower triangle of [[4, 1, 2], [1, 3, 0], [2, 0, 5]] packed by columns.
  std::vector<double> packed = {4, 1, 2, 3, 0, 5};
  const SymmMatrix a = SymmMatrix::overData(packed.data(), 3);
  std::vector<double> xs = {1, 0, -2, 0, 3, 0};
  const DblVector x = DblVector::overData(xs.data(), 3, 2);
  const DblVector y = times(a, x);
  // Row sums by hand: 4 - 2 + 6, 1 - 6 + 0, 2 + 0 + 15.
  EXPECT_EQ(y.stride, 1);
  EXPECT_EQ(valuesOf(y), (std::vector<double>{8, -5, 17}));

  // The clone must hold its own elements. If it still looked into packed, the overwritten slot
  // would read 100 at (1, 0) instead of 1.
  SymmMatrix copy = a.clone();
  packed[1] = 100;
  EXPECT_EQ(copy.order, 3);
  EXPECT_EQ(*copy.elementAddress(1, 0), 1.0);
}

TEST(ColumnListBuilders, CopyOfAMatrixPointsAtColumnStartsAndMeansFollow) {
  // 2 rows held with leading dimension 3; the third row is padding.
  std::vector<double> data = {1, 3, 99, 2, 6, 99, 10, 20, 99};
  const DblMatrix m = DblMatrix::overData(data.data(), 2, 3, 3);
  // Declared before the lists, so it is destroyed after them and outlives the block it gave out.
  testing::CountingAllocator allocator;
  ColumnList list;
  initCopy(list, m, allocator);
  ASSERT_EQ(list.count, 3);
  EXPECT_EQ(list.row, 2);
  EXPECT_EQ(allocator.live, 1);
  // The list points into data instead of copying elements, and it steps by the leading dimension:
  // column 2 starts at slot 6, where a step of the row count would land on slot 4.
  for (int32_t j = 0; j < 3; ++j) EXPECT_EQ(list.columns[j], data.data() + 3 * j) << j;

  // With no row list and no weights these are plain means over the two rows: (1 + 3) / 2 = 2, (2 +
  // 6) / 2 = 4 and (10 + 20) / 2 = 15. The padding 99 must not enter.
  EXPECT_EQ(valuesOf(columnMeansInto(list, nullptr, nullptr, nullptr, 1.0)),
            (std::vector<double>{2, 4, 15}));
  // Rows {1}: the second row alone. Weights 1 and 3 on rows 0 and 1 give
  // (1 + 9) / 4 = 2.5, (2 + 18) / 4 = 5, (10 + 60) / 4 = 17.5.
  int32_t second[] = {1};
  const IntVector rows = IntVector::overData(second, 1);
  EXPECT_EQ(valuesOf(columnMeansInto(list, &rows, nullptr, nullptr, 1.0)),
            (std::vector<double>{3, 6, 20}));
  std::vector<double> w = {1, 3};
  const DblVector weights = DblVector::overData(w.data(), 2);
  EXPECT_EQ(valuesOf(columnMeansInto(list, nullptr, &weights, nullptr, 1.0)),
            (std::vector<double>{2.5, 5, 17.5}));

  ColumnList none;
  // A matrix without columns is valid input and leaves the list on the shared empty block.
  initCopy(none, DblMatrix::overData(data.data(), 2, 0, 3), allocator);
  EXPECT_EQ(none.count, 0);
  EXPECT_TRUE(none.holdsSharedEmptyBlock());
}

// A list over hand-made columns: column j starts at page position lag_j of
// its series, as the object constructors bind them. The series are stored
// after kPad zeros so that a negative lag stays inside the storage.
struct LaggedColumns {
  // Lags down to -2 stay inside the storage. Nothing is padded at the other end: over ten values,
  // a column with lag 1 may be read up to row 8, which is the last value of its series.
  static constexpr size_t kPad = 2;
  std::vector<std::vector<double>> series;
  ObjectColumnList list;

  // The steps depend on their order. Sizes come from series because s has been moved from, the row
  // count is taken before the padding lengthens the vectors, and the column pointers are taken
  // after it, since insert may move the storage.
  LaggedColumns(std::vector<std::vector<double>> s, const std::vector<int32_t>& lags) : series(std::move(s)) {
    list.initEmpty(static_cast<int32_t>(series[0].size()), static_cast<int32_t>(lags.size()));
    for (auto& one : series) one.insert(one.begin(), kPad, 0.0);
    for (size_t j = 0; j < lags.size(); ++j) {
      list.columns[j] = series[j].data() + kPad + lags[j];
      list.lags[static_cast<int32_t>(j)] = lags[j];
      // This relies on initEmpty starting the bounds at INT_MIN and INT_MAX, so that the first lag
      // replaces both.
      list.maxLag = std::max(list.maxLag, lags[j]);
      list.minLag = std::min(list.minLag, lags[j]);
    }
  }
};

TEST(ObjectColumnListBuilders, EmptyCopyConcatenationAndRangeKeepBlocksAndBounds) {
  ObjectColumnList empty;
  empty.initEmpty(7, 2);
  EXPECT_EQ(empty.row, 7);
  EXPECT_EQ(empty.count, 2);
  EXPECT_EQ(empty.lags.length, 2);
  EXPECT_EQ(empty.maxLag, INT_MIN);
  EXPECT_EQ(empty.minLag, INT_MAX);
  EXPECT_EQ(empty.naMask, nullptr);

  BitVector mask;
  // The checks follow this mask by its address and do not look at its bits.
  mask.allocate(4);
  LaggedColumns first({{1, 2, 3, 4}, {5, 6, 7, 8}}, {0, -1});
  LaggedColumns second({{9, 10, 11, 12}}, {2});
  second.list.naMask = &mask;

  ObjectColumnList joined;
  // The first list has no mask, so the result must carry the one of the second. The lag bounds
  // have to span both sources: -1 comes from the first list and 2 from the second.
  ObjectColumnList::concatenate(joined, first.list, second.list);
  ASSERT_EQ(joined.count, 3);
  EXPECT_EQ(joined.row, 4);
  EXPECT_EQ(valuesOf(joined.lags), (std::vector<int32_t>{0, -1, 2}));
  EXPECT_EQ(joined.maxLag, 2);
  EXPECT_EQ(joined.minLag, -1);
  EXPECT_EQ(joined.naMask, &mask);
  // Column addresses are taken over as they are, so the series of both sources must outlive the
  // joined list.
  EXPECT_EQ(joined.columns[2], second.list.columns[0]);

  ObjectColumnList copy;
  copy.initCopy(joined);
  // The copy shares the blocks for the column pointers and the lags instead of duplicating them,
  // which is why the reference count rises to 2.
  EXPECT_EQ(copy.storageBlock(), joined.storageBlock());
  EXPECT_EQ(copy.lags.storageBlock(), joined.lags.storageBlock());
  EXPECT_EQ(joined.storageBlock()->refCount.load(), 2);

  // Columns 1..2 of the joined list: the source's second column first.
  const ObjectColumnList range = joined.columnRange(IndexRange(1, 2));
  EXPECT_EQ(range.count, 2);
  EXPECT_EQ(range.columns[0], joined.columns[1]);
  EXPECT_EQ(range.maxLag, 2);
  EXPECT_EQ(range.minLag, -1);
  EXPECT_EQ(range.naMask, &mask);
}

TEST(ObjectColumnListScreening, NAWithinTheWindowExcludesTheObservation) {
  // Series a has NA at 3, b at 6; b is read with lag 1, so column 1 is NA
  // at row 5. Observations 1..7 are inside both columns for windows up to
  // {0, -1}.
  std::vector<double> a = {0, 1, 2, NA, 4, 5, 6, 7, 8, 9};
  std::vector<double> b = {0, 1, 2, 3, 4, 5, NA, 7, 8, 9};
  LaggedColumns cols({a, b}, {0, 1});
  struct Case {
    const char* name;
    // The higher shift comes first: {0, -1} covers a row and the row before it, while {-1, 0} is
    // empty.
    LagRange window;
    int32_t flag;
    int32_t mode;
    std::vector<int32_t> want;
    int32_t count;
  };
  // Row 3 is NA through a and row 5 through b. Looking one lag back also excludes rows 4 and 6,
  // which leaves 1, 2, 7 and a count of 4. Flag 1 turns the selection round, so 3 and 5 stay and
  // the count is the five rows dropped. Mode 1 keeps the length and writes kNAIndex in place of an
  // excluded row.
  const std::vector<Case> cases = {
      {"current only, compacting", {0, 0}, 0, 0, {1, 2, 4, 6, 7}, 2},
      {"current only, marking", {0, 0}, 0, 1, {1, 2, kNAIndex, 4, kNAIndex, 6, 7}, 2},
      {"one lag back", {0, -1}, 0, 0, {1, 2, 7}, 4},
      {"flag keeps the missing", {0, 0}, 1, 0, {3, 5}, 5},
      {"empty window excludes nothing", {-1, 0}, 0, 0, {1, 2, 3, 4, 5, 6, 7}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The call below uses the list as input and output, so each case needs fresh observations.
    std::vector<int32_t> obs = {1, 2, 3, 4, 5, 6, 7};
    IntVector list = IntVector::overData(obs.data(), 7);
    EXPECT_EQ(ObjectColumnList::maskIndicesByNA(list, list, c.flag, cols.list, c.window, c.mode), c.count);
    EXPECT_EQ(valuesOf(list), c.want);
  }

  // The mask is in page positions: page observation 6 of b is read by
  // observation 5 at lag 1, so the widened window {1 + 0, 0 + 0} finds it.
  BitVector mask;
  mask.allocate(10);
  mask.fill(false);
  int32_t missing[] = {3, 6};
  mask.setFromIndices(IntVector::overData(missing, 2));
  cols.list.naMask = &mask;
  std::vector<int32_t> obs = {1, 2, 3, 4, 5, 6, 7};
  IntVector list = IntVector::overData(obs.data(), 7);
  // Bits 3 and 6 under shifts 0 and 1 exclude rows 2, 3, 5 and 6. This is coarser than the column
  // scan above, which kept 2 and 6, because the mask does not tell which column has the missing
  // value.
  EXPECT_EQ(ObjectColumnList::maskIndicesByNA(list, list, 0, cols.list, {0, 0}, 0), 4);
  EXPECT_EQ(valuesOf(list), (std::vector<int32_t>{1, 4, 7}));
}

TEST(ObjectColumnListScreening, ExcludeAddsBothStepsAndLeavesCleanListsAlone) {
  // One value past the last observation, which the window {1, 0} reads.
  std::vector<double> a = {0, 1, 2, NA, 4, 5, 6};
  LaggedColumns cols({a}, {0});
  std::vector<int32_t> clean = {0, 1, 2, 4, 5};
  IntVector list = IntVector::overData(clean.data(), 5);
  EXPECT_EQ(ObjectColumnList::excludeNAObservations(list, cols.list, {0, 0}, 0), 0);
  EXPECT_EQ(valuesOf(list), clean);

  std::vector<int32_t> all = {0, 1, 2, 3, 4, 5};
  IntVector marked = IntVector::overData(all.data(), 6);
  // Row 2 reads a[2] and a[3], and row 3 reads a[3] and a[4], so both meet the NA and are marked.
  // Row 5 reads up to a[6], the extra value.
  EXPECT_EQ(ObjectColumnList::excludeNAObservations(marked, cols.list, {1, 0}, 1), 2);
  EXPECT_EQ(valuesOf(marked), (std::vector<int32_t>{0, 1, kNAIndex, kNAIndex, 4, 5}));

  // The mask-free marking helper of index lists gives the same marks.
  std::vector<int32_t> again = {0, 1, 2, 3, 4, 5};
  IntVector viaHelper = IntVector::overData(again.data(), 6);
  EXPECT_EQ(maskNAInWindow(viaHelper, cols.list, {1, 0}), 2);
  EXPECT_EQ(valuesOf(viaHelper), valuesOf(marked));
}

}  // namespace
}  // namespace tamrix
