/*
 * Runs the kernels that work on a list of column pointers and compares their results with ordinary
 * loops over the same numbers. Columns and NanPaddedLaggedColumns own the data and give the
 * kernels a list of pointers into it, so a test sees through its own vectors what a kernel read or
 * wrote. The product tests combine index lists, strides and beta, with NA or marker values placed
 * where a wrong access would change the result. The lag queries use cases worked by hand, and the
 * run lengths are also recounted by directCodes, which carries nothing over from one observation
 * to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "matrix/views/column_list.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/lag_context.h"
#include "matrix/views/object_views.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

// Columns of random data and a list of pointers to them.
struct Columns {
  int32_t rows;
  std::vector<std::vector<double>> data;
  // Holds pointers into the buffers of data, so those buffers must neither be resized nor go away
  // while the list is in use.
  ColumnList list;

  Columns(int32_t r, int32_t count, std::mt19937& rng) : rows(r), list(r, count) {
    std::uniform_real_distribution<double> value(-2.0, 2.0);
    for (int32_t j = 0; j < count; ++j) {
      data.emplace_back(static_cast<size_t>(r));
      for (double& e : data.back()) e = value(rng);
    }
    for (int32_t j = 0; j < count; ++j) list.columns[j] = data[static_cast<size_t>(j)].data();
  }
  double get(int32_t r, int32_t j) const { return data[static_cast<size_t>(j)][static_cast<size_t>(r)]; }
};

std::vector<double> randomVector(int32_t n, std::mt19937& rng) {
  std::uniform_real_distribution<double> value(-2.0, 2.0);
  std::vector<double> v(static_cast<size_t>(n));
  for (double& e : v) e = value(rng);
  return v;
}

// The reference adds its terms in the order the kernel is held to, so results are compared exactly
// and not within a tolerance. Bit 0 of form turns on the row list and bit 1 the output list; form
// 3 uses both.
TEST(ColumnListProduct, MatchesTheColumnOrderSumInEveryIndexForm) {
  std::mt19937 rng(1);
  for (const int32_t rows : {0, 1, 7, 450}) {
    for (const int32_t count : {1, 3, 6}) {
      for (const double beta : {0.0, 1.0, -0.5}) {
        for (int32_t form = 0; form < 4; ++form) {
          SCOPED_TRACE(::testing::Message()
                       << rows << " rows, " << count << " columns, beta " << beta << ", form " << form);
          const Columns x(rows + 3, count, rng);
          const bool withRows = (form & 1) != 0;
          const bool withOut = (form & 2) != 0;
          std::vector<int32_t> rowList(static_cast<size_t>(rows));
          std::vector<int32_t> outList(static_cast<size_t>(rows));
          for (int32_t r = 0; r < rows; ++r) {
            // The step of 7 shares no factor with rows + 3 for the sizes used, so the rows are
            // distinct but out of order. With 7 rows of 10 they are 2, 9, 6, 3, 0, 7, 4.
            rowList[static_cast<size_t>(r)] = (r * 7 + 2) % (rows + 3);
            // Targets run downwards from rows + 1 to 2, so elements 0 and 1 of the result are not
            // addressed and must keep their values.
            outList[static_cast<size_t>(r)] = rows + 1 - r;
          }
          ColumnList list = x.list;
          list.row = withRows ? 999 : rows;  // with a row list the row field is not used
          std::vector<double> coefficients(static_cast<size_t>(2 * count), 0.0);
          // Coefficients run from -0.75 in steps of 0.25, so with six columns the one at j = 3 is
          // exactly zero. They sit in the even slots, which the stride of 2 picks out.
          for (int32_t j = 0; j < count; ++j) coefficients[static_cast<size_t>(2 * j)] = 0.25 * (j + 1) - 1.0;
          const DblVector v = DblVector::overData(coefficients.data(), count, 2);
          std::vector<double> y = randomVector(rows + 2, rng);
          // The NA goes into the element that r = 0 writes: the last one with an output list, else
          // the first. Beta 0 must replace it with a number, and any other beta must carry it
          // through. With no rows nothing is written and it stays.
          if (!y.empty()) y[withOut ? static_cast<size_t>(rows + 1) : 0] = NA;
          const std::vector<double> before = y;
          DblVector yv = DblVector::overData(y.data(), rows + 2);
          const IntVector rowIdx = IntVector::overData(rowList.data(), rows);
          const IntVector outIdx = IntVector::overData(outList.data(), rows);
          ColumnList::multiplyVector(yv, withOut ? &outIdx : nullptr, list, withRows ? &rowIdx : nullptr, v,
                                     2.0, beta);

          std::vector<double> expected = before;
          for (int32_t r = 0; r < rows; ++r) {
            const int32_t source = withRows ? rowList[static_cast<size_t>(r)] : r;
            double& out = expected[static_cast<size_t>(withOut ? outList[static_cast<size_t>(r)] : r)];
            // The order matters for the exact comparison, because floating-point sums depend on
            // it: first the term of column 0, then beta times the old value, then the remaining
            // columns. Each coefficient is scaled by 2.0 before it meets the data.
            double sum = (2.0 * v[0]) * x.get(source, 0);
            if (beta != 0.0) sum += beta * out;
            for (int32_t j = 1; j < count; ++j) sum += (2.0 * v[j]) * x.get(source, j);
            out = sum;
          }
          for (size_t e = 0; e < y.size(); ++e) {
            // NaN compares unequal to itself, so an expected NaN needs its own test.
            if (std::isnan(expected[e])) {
              EXPECT_TRUE(std::isnan(y[e])) << e;
            } else {
              EXPECT_EQ(y[e], expected[e]) << e;
            }
          }
        }
      }
    }
  }
}

// A beta of 0 means the old result is not read at all, since 0 times NA would still be NaN. A beta
// of 1 does read it, and the NA comes through as an NA.
TEST(ColumnListProduct, ANAInTheResultSurvivesOnlyWhenBetaReadsIt) {
  std::mt19937 rng(2);
  const Columns x(3, 2, rng);
  std::vector<double> coefficients = {1.0, 1.0};
  const DblVector v = DblVector::overData(coefficients.data(), 2);
  std::vector<double> y(3, NA);
  DblVector yv = DblVector::overData(y.data(), 3);
  ColumnList::multiplyVector(yv, nullptr, x.list, nullptr, v, 1.0, 0.0);
  for (int32_t r = 0; r < 3; ++r) EXPECT_EQ(y[static_cast<size_t>(r)], x.get(r, 0) + x.get(r, 1));
  y[1] = NA;
  ColumnList::multiplyVector(yv, nullptr, x.list, nullptr, v, 1.0, 1.0);
  EXPECT_TRUE(isNA(y[1]));

  // With no columns the result is left as it was, even for beta 0: the NA is not cleared and 5.0
  // does not become 0.
  ColumnList none(3, 0);
  std::vector<double> untouched = {NA, 5.0, 6.0};
  DblVector uv = DblVector::overData(untouched.data(), 3);
  ColumnList::multiplyVector(uv, nullptr, none, nullptr, v, 1.0, 0.0);
  EXPECT_TRUE(isNA(untouched[0]));
  EXPECT_EQ(untouched[1], 5.0);
}

// Here sums are compared within a tolerance, so the kernel may add the rows in any order. With no
// rows beta is still applied: an old value of 2 becomes 6 for beta 3 and 0 for beta 0. This
// differs from multiplyVector, which leaves its result alone when there is nothing to add.
TEST(ColumnListProduct, TransposedProductMatchesTheReferenceInEveryIndexForm) {
  std::mt19937 rng(3);
  for (const int32_t rows : {0, 1, 9}) {
    for (const int32_t count : {0, 1, 4}) {
      for (const double beta : {0.0, 1.0, 3.0}) {
        for (int32_t form = 0; form < 4; ++form) {
          SCOPED_TRACE(::testing::Message()
                       << rows << " rows, " << count << " columns, beta " << beta << ", form " << form);
          const Columns x(rows + 4, count, rng);
          const bool withRows = (form & 1) != 0;
          const bool withX = (form & 2) != 0;
          std::vector<int32_t> rowList(static_cast<size_t>(rows));
          std::vector<int32_t> xList(static_cast<size_t>(rows));
          for (int32_t r = 0; r < rows; ++r) {
            // The rows are distinct, out of order and below rows + 4. For 9 rows they are 1, 4, 7,
            // 10, 0, 3, 6, 9, 12.
            rowList[static_cast<size_t>(r)] = (3 * r + 1) % (rows + 4);
            xList[static_cast<size_t>(r)] = rows - 1 - r;
          }
          ColumnList list = x.list;
          list.row = rows;
          // Index lists with both present are read with their strides, so
          // give that form strided lists.
          std::vector<int32_t> rowStrided;
          std::vector<int32_t> xStrided;
          for (int32_t r = 0; r < rows; ++r) {
            // The filler -1 is not a valid index, so the lists give the right elements only when
            // they are read with stride 2.
            rowStrided.insert(rowStrided.end(), {rowList[static_cast<size_t>(r)], -1});
            xStrided.insert(xStrided.end(), {xList[static_cast<size_t>(r)], -1});
          }
          const bool both = withRows && withX;
          const IntVector rowIdx = both ? IntVector::overData(rowStrided.data(), rows, 2)
                                        : IntVector::overData(rowList.data(), rows);
          const IntVector xIdx =
              both ? IntVector::overData(xStrided.data(), rows, 2) : IntVector::overData(xList.data(), rows);
          std::vector<double> data = randomVector(rows, rng);
          std::vector<double> spaced(static_cast<size_t>(2 * rows), 0.0);
          for (int32_t r = 0; r < rows; ++r)
            spaced[static_cast<size_t>(2 * r)] = data[static_cast<size_t>(r)];
          // Without an index list on x it is read with its stride.
          const DblVector xv = withRows || withX ? DblVector::overData(data.data(), rows)
                                                 : DblVector::overData(spaced.data(), rows, 2);
          std::vector<double> y(static_cast<size_t>(2 * count), -3.0);
          // Results lie in the even slots and the odd ones keep -3.0 as a marker, checked at the
          // end of the loop below. For four columns y starts as NA, -3, 2, -3, 3, -3, 4, -3.
          for (int32_t j = 0; j < count; ++j) y[static_cast<size_t>(2 * j)] = j == 0 ? NA : 1.0 + j;
          const std::vector<double> before = y;
          DblVector yv = DblVector::overData(y.data(), count, 2);
          ColumnList::transposeMultiplyVector(yv, list, withRows ? &rowIdx : nullptr, xv,
                                              withX ? &xIdx : nullptr, 0.5, beta);
          for (int32_t j = 0; j < count; ++j) {
            double sum = 0.0;
            for (int32_t r = 0; r < rows; ++r) {
              const int32_t row = withRows ? rowList[static_cast<size_t>(r)] : r;
              const int32_t at = withX ? xList[static_cast<size_t>(r)] : r;
              sum += x.get(row, j) * data[static_cast<size_t>(at)];
            }
            const double old = before[static_cast<size_t>(2 * j)];
            // Only column 0 starts as NA. It must stay NaN when beta reads it and become an
            // ordinary number when beta is 0.
            if (beta != 0.0 && std::isnan(old)) {
              EXPECT_TRUE(std::isnan(yv[j]));
            } else {
              EXPECT_NEAR(yv[j], (beta == 0.0 ? 0.0 : beta * old) + 0.5 * sum, 1e-12);
            }
            EXPECT_EQ(y[static_cast<size_t>(2 * j + 1)], -3.0);
          }
        }
      }
    }
  }
}

// Values are moved and not computed with, so the bits of a NaN must arrive unchanged. The test
// compares them as integers, because a NaN equals nothing, not even itself.
TEST(ColumnListRows, RowKernelsMoveBitsAtTheAddressedRow) {
  std::mt19937 rng(4);
  Columns x(5, 3, rng);
  const double payloadNaN = std::bit_cast<double>(0x7FF8000000001234ull);
  x.data[1][2] = payloadNaN;
  std::vector<double> out(6, 0.0);
  // With stride 2, column j lands in out[2 * j]: the NaN of column 1 in out[2], and out[1] stays
  // 0.
  DblVector ov = DblVector::overData(out.data(), 3, 2);
  x.list.copyRowTo(2, ov);
  EXPECT_EQ(std::bit_cast<uint64_t>(out[2]), 0x7FF8000000001234ull);
  EXPECT_EQ(out[0], x.get(2, 0));
  EXPECT_EQ(out[4], x.get(2, 2));
  EXPECT_EQ(out[1], 0.0);

  x.list.setRowFrom(4, ov);
  EXPECT_EQ(std::bit_cast<uint64_t>(x.data[1][4]), 0x7FF8000000001234ull);
  EXPECT_EQ(x.get(4, 0), out[0]);

  // atRow returns a list that addresses one row of the same columns, so a write through it shows
  // up in x.
  ColumnList atRow = x.list.atRow(1);
  fillColumnListRow(atRow, -8.0);
  for (int32_t j = 0; j < 3; ++j) EXPECT_EQ(x.get(1, j), -8.0);
  std::vector<double> row(3, 0.0);
  DblVector rv = DblVector::overData(row.data(), 3);
  ColumnList atZero = x.list.atRow(0);
  copyColumnListRow(rv, atZero);
  for (int32_t j = 0; j < 3; ++j) EXPECT_EQ(row[static_cast<size_t>(j)], x.get(0, j));
  // Assigning three values to a vector that already holds three reuses its buffer, so rv still
  // views row afterwards.
  row = {7.0, 8.0, 9.0};
  ColumnList atThree = x.list.atRow(3);
  setColumnListRow(atThree, rv);
  for (int32_t j = 0; j < 3; ++j) EXPECT_EQ(x.get(3, j), 7.0 + j);
}

// A lagged column list over series data: column j reads series j at lag
// lags[j], so element t is the series' value at t + lag. The series sit
// inside padding that no valid lag reaches; it holds NaN so that a read
// there would show.
struct NanPaddedLaggedColumns {
  // Bounds the lags a test may use: from -4 to 4 the shifted column pointer and the rows read from
  // it stay inside the padded buffer.
  static constexpr int32_t kPad = 4;
  std::vector<std::vector<double>> series;
  ObjectColumnList list;

  // Needs at least one series, all of the same length, and a lag for each. The row count is taken
  // from the first series.
  NanPaddedLaggedColumns(const std::vector<std::vector<double>>& data, const std::vector<int32_t>& lags) {
    const auto count = static_cast<int32_t>(data.size());
    const auto rows = static_cast<int32_t>(data[0].size());
    // Assigns only the ColumnList part, which sets the size and the pointer array; the lags are a
    // separate member and are allocated next.
    static_cast<ColumnList&>(list) = ColumnList(rows, count);
    list.lags.allocate(count);
    // The bounds start at opposite extremes so that the first lag replaces both. An empty column
    // range reports these same two values.
    list.maxLag = INT32_MIN;
    list.minLag = INT32_MAX;
    for (int32_t j = 0; j < count; ++j) {
      std::vector<double> padded(static_cast<size_t>(rows + 2 * kPad),
                                 std::numeric_limits<double>::quiet_NaN());
      std::copy(data[static_cast<size_t>(j)].begin(), data[static_cast<size_t>(j)].end(),
                padded.begin() + kPad);
      series.push_back(std::move(padded));
    }
    for (int32_t j = 0; j < count; ++j) {
      const int32_t lag = lags[static_cast<size_t>(j)];
      // The lag is built into the pointer, so callers index by observation alone. With lag -1,
      // element 0 is padded[3], which is NaN, and element 1 is padded[4], the first value of the
      // series.
      list.columns[j] = series[static_cast<size_t>(j)].data() + kPad + lag;
      list.lags[j] = lag;
      list.maxLag = std::max(list.maxLag, lag);
      list.minLag = std::min(list.minLag, lag);
    }
  }
};

TEST(ObjectColumnListQueries, RowHasNaNCountsOnlyNaN) {
  const double inf = std::numeric_limits<double>::infinity();
  NanPaddedLaggedColumns x({{1.0, inf, 3.0}, {4.0, 5.0, NA}}, {0, 0});
  EXPECT_FALSE(x.list.rowHasNaN(0));
  EXPECT_FALSE(x.list.rowHasNaN(1)) << "an infinity is an ordinary value here";
  EXPECT_TRUE(x.list.rowHasNaN(2));
}

// Both ends of the index range are included, so 1 to 2 selects two columns, and 2 to 1 selects
// none and resets the lag bounds. The reference count rises by one because the sub-list shares the
// lag storage and does not copy it.
TEST(ObjectColumnListQueries, ColumnRangeSharesStorageAndRecomputesLagBounds) {
  std::vector<double> s(10, 1.0);
  NanPaddedLaggedColumns x({s, s, s, s}, {2, -1, 3, 0});
  const int32_t before = x.list.lags.storageBlock()->refCount.load();
  const ObjectColumnList sub = x.list.columnRange(IndexRange(1, 2));
  EXPECT_EQ(sub.count, 2);
  EXPECT_EQ(sub.columns, x.list.columns + 1);
  EXPECT_EQ(sub.lags[0], -1);
  EXPECT_EQ(sub.lags[1], 3);
  EXPECT_EQ(sub.maxLag, 3);
  EXPECT_EQ(sub.minLag, -1);
  EXPECT_EQ(sub.row, 10);
  EXPECT_EQ(x.list.lags.storageBlock()->refCount.load(), before + 1);
  EXPECT_EQ(sub.storageBlock(), x.list.storageBlock());

  const ObjectColumnList none = x.list.columnRange(IndexRange(2, 1));
  EXPECT_EQ(none.count, 0);
  EXPECT_EQ(none.maxLag, INT32_MIN);
  EXPECT_EQ(none.minLag, INT32_MAX);
}

// Missing values are aligned when, at each listed observation, the columns are either all missing
// or all present. In the first pair both are NA at observation 1; in the second only one is.
TEST(ObjectColumnListQueries, AlignedMissingValues) {
  std::vector<int32_t> all = {0, 1, 2, 3};
  const IntVector obs = IntVector::overData(all.data(), 4);
  NanPaddedLaggedColumns aligned({{1.0, NA, 3.0, 4.0}, {5.0, NA, 7.0, 8.0}}, {0, 0});
  EXPECT_TRUE(aligned.list.hasAlignedNAs(obs));
  NanPaddedLaggedColumns broken({{1.0, NA, 3.0, 4.0}, {5.0, 6.0, 7.0, 8.0}}, {0, 0});
  EXPECT_FALSE(broken.list.hasAlignedNAs(obs));

  // Column 0 read at lag -1 reaches before the page at observation 0: there
  // the other column must be NA for the values to line up.
  std::vector<double> base = {1.0, 2.0, 3.0, 4.0, 5.0};
  std::vector<int32_t> first = {0};
  const IntVector atStart = IntVector::overData(first.data(), 1);
  NanPaddedLaggedColumns lagged({base, {NA, 2.0, 3.0, 4.0, 5.0}}, {-1, 0});
  EXPECT_TRUE(lagged.list.hasAlignedNAs(atStart));
  NanPaddedLaggedColumns notMissing({base, {1.0, 2.0, 3.0, 4.0, 5.0}}, {-1, 0});
  EXPECT_FALSE(notMissing.list.hasAlignedNAs(atStart));

  // Equal nonzero lags that reach outside skip the observation.
  NanPaddedLaggedColumns bothLagged({base, {NA, 2.0, 3.0, 4.0, 5.0}}, {-1, -1});
  EXPECT_TRUE(bothLagged.list.hasAlignedNAs(atStart));

  // A list without columns has nothing that could disagree, so it counts as aligned.
  ObjectColumnList empty;
  EXPECT_TRUE(empty.hasAlignedNAs(obs));
}

// The run codes counted directly from the rule, as a second method.
std::vector<int32_t> directCodes(const ObjectColumnList& list, const std::vector<int32_t>& obs,
                                 int32_t limit) {
  // Tells whether observation d, moved by k, has a value in every column. The smallest and largest
  // lags are checked before any element is read, as the others lie between them. The lag is
  // already in the column pointer, so the index is d + k.
  auto usable = [&](int32_t d, int32_t k) {
    if (!list.isValidLag(d, list.minLag + k) || !list.isValidLag(d, list.maxLag + k)) return false;
    for (int32_t j = 0; j < list.count; ++j) {
      if (std::isnan(list.columns[j][d + k])) return false;
    }
    return true;
  };
  std::vector<int32_t> codes;
  // A run goes back through observation numbers and not through obs, so gaps and swapped entries
  // in the list do not shorten it.
  for (const int32_t d : obs) {
    if (!usable(d, 0)) {
      codes.push_back(1);
      continue;
    }
    // Counts the usable observations just before d, stopping at the first bad one or after -limit
    // of them. With limit -4 and six clean ones before d, the code is -4; with limit 0 it is 0.
    int32_t m = 0;
    while (m < -limit && usable(d, -(m + 1))) ++m;
    codes.push_back(-m);
  }
  return codes;
}

TEST(ObjectColumnListQueries, UsableRunLengthsCountCleanObservationsBefore) {
  std::vector<double> clean(8, 1.0);
  NanPaddedLaggedColumns x({clean}, {0});
  // The fill value 99 cannot be a code, since codes are at most 1, so an element left unwritten
  // would show.
  std::vector<int32_t> out(8, 99);
  IntVector ov = IntVector::overData(out.data(), 8);
  x.list.usableRunLengths(ov, nullptr, -4);
  EXPECT_EQ(out, (std::vector<int32_t>{0, -1, -2, -3, -4, -4, -4, -4}));

  // The NA at 2 gets code 1 and the run restarts with 0 at observation 3. The infinity at 5 counts
  // as a value, so the run goes on to -4 at observation 7.
  std::vector<double> withNaN = {1.0, 1.0, NA, 1.0, 1.0, std::numeric_limits<double>::infinity(), 1.0, 1.0};
  NanPaddedLaggedColumns y({withNaN}, {0});
  y.list.usableRunLengths(ov, nullptr, -4);
  EXPECT_EQ(out, (std::vector<int32_t>{0, -1, 1, 0, -1, -2, -3, -4}));

  // Against the direct count: lags, NaNs, gaps and reversals in the
  // observation list (panel pages: workfile/tests/panel_index_test.cpp).
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int32_t trial = 0; trial < 64; ++trial) {
    SCOPED_TRACE(trial);
    std::vector<std::vector<double>> data(2, std::vector<double>(18, 1.0));
    for (auto& column : data) {
      for (double& e : column) {
        if (unit(rng) < 0.12) e = NA;
      }
    }
    // Lags that reach outside make the end observations unusable: with -2 and 1 over 18 rows these
    // are 0, 1 and 17, which get code 1 whatever the data.
    const std::vector<std::vector<int32_t>> lagChoices = {{-2, 1}, {0, -1}, {1, 2}, {0, 0}};
    const std::vector<int32_t>& lags = lagChoices[static_cast<size_t>(trial % 4)];
    NanPaddedLaggedColumns lagged(data, lags);
    std::vector<int32_t> obs;
    for (int32_t d = 0; d < 18; ++d) {
      if (unit(rng) < 0.8) obs.push_back(d);
    }
    // Puts the list out of order, for example 0, 3, 2, 1, so a code cannot simply be continued
    // from the entry before. The size check keeps index 3 in range.
    if (trial % 5 == 0 && obs.size() > 3) std::swap(obs[1], obs[3]);
    const int32_t limit = -static_cast<int32_t>(trial % 7);
    std::vector<int32_t> codes(obs.size(), 99);
    IntVector cv = IntVector::overData(codes.data(), static_cast<int32_t>(codes.size()));
    const IntVector listed = IntVector::overData(obs.data(), static_cast<int32_t>(obs.size()));
    lagged.list.usableRunLengths(cv, &listed, limit);
    EXPECT_EQ(codes, directCodes(lagged.list, obs, limit));
  }
}

}  // namespace
}  // namespace tamrix
