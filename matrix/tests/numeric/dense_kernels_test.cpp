/*
 * Runs dense vector and matrix kernels on small caller-owned buffers and compares the outcome with
 * hand-worked values, a plain loop over the definition, or a second generator in the same state.
 * Views made with overData write straight into the test's storage, so results are read back from
 * that storage. Strides and leading dimensions larger than the data leave cells between the
 * elements, and checks on those cells catch stray writes. In-place kernels are compared with a
 * copy taken before the call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "matrix/tests/kernel_test_support.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/random/knuth_generator.h"

namespace tamrix {
namespace {

using testing::DenseFixture;

TEST(DenseVectorKernels, ConvertsAndDividesByIntegersWithStrides) {
  // The 99s fill the gaps. Three elements at stride 2 are cells 0, 2 and 4, so the vector reads 3,
  // -4, 10; ignoring the stride would read 3, 99, -4.
  std::vector<int32_t> ints = {3, 99, -4, 99, 10, 99};
  const IntVector v = IntVector::overData(ints.data(), 3, 2);
  std::vector<double> storage(9, -1.0);
  // Stride 3 puts the elements in cells 0, 3 and 6; the other six cells must keep -1.
  DblVector y = DblVector::overData(storage.data(), 3, 3);
  y.setFromInts(v);
  EXPECT_EQ(storage, (std::vector<double>{3.0, -1.0, -1.0, -4.0, -1.0, -1.0, 10.0, -1.0, -1.0}));
  std::vector<int32_t> contiguous = {1, 2, 4};
  std::vector<double> x(4, 7.0);
  DblVector xv = DblVector::overData(x.data(), 4);
  xv.setFromInts(IntVector::overData(contiguous.data(), 3));
  EXPECT_EQ(x, (std::vector<double>{1.0, 2.0, 4.0, 7.0})) << "only the integers' length is written";
  // Each element is divided in place by its integer, 1/1, 2/2 and 4/4, and the fourth stays 7
  // because the divisor list has length 3.
  xv.divideByInts(IntVector::overData(contiguous.data(), 3));
  EXPECT_EQ(x, (std::vector<double>{1.0, 1.0, 1.0, 7.0}));
}

TEST(DenseVectorKernels, RandomFillsTakeSuccessiveDrawsOfTheGenerator) {
  RndGenKnuth02 generator;
  generator.seed(42);
  // The clone is taken after seeding and before any draw, so both generators start from one state.
  // From here on the reference must be drawn from in exactly the order of the fills, or every
  // later comparison slips.
  std::unique_ptr<RndGen> reference = generator.clone();
  std::vector<double> storage(10, -1.0);
  // Five elements at stride 2 use the even cells of storage; the odd cells are checked for -1
  // after both fills.
  DblVector v = DblVector::overData(storage.data(), 5, 2);
  v.fillFromGenerator(generator);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(v[i], reference->nextUniform());
  v.fillNormal(generator);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(v[i], reference->nextNormal());
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(storage[static_cast<size_t>(2 * i + 1)], -1.0);

  std::mt19937 rng(1);
  DenseFixture m(3, 4, rng, 2);
  DblMatrix view = m.view();
  // The fill may draw only for elements. One extra draw for a padding cell after column 0 would
  // shift all values from column 1 on.
  view.fillUniform(generator);
  for (int32_t j = 0; j < 4; ++j) {
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(m.get(i, j), reference->nextUniform()) << "column-major order";
  }
  view.fillNormal(generator);
  for (int32_t j = 0; j < 4; ++j) {
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(m.get(i, j), reference->nextNormal());
  }
  EXPECT_TRUE(m.guardsIntact());
}

TEST(DenseMatrixKernels, ContainsNAAndContiguousCopyRespectTheLeadingDimension) {
  std::mt19937 rng(2);
  DenseFixture m(3, 2, rng, 2);
  m.storage[3] = std::numeric_limits<double>::quiet_NaN();  // padding, not an element
  // Column 0 has three rows in cells 0 to 2, so the NaN in cell 3 is found only by a scan that
  // runs past the rows of a column.
  EXPECT_FALSE(m.view().containsNA());
  // An infinity is reported as well, although the method's name speaks only of NA.
  m.at(2, 1) = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(m.view().containsNA());
  // A matrix without elements answers false and its null data is not a problem.
  EXPECT_FALSE(DblMatrix::overData(nullptr, 0, 0, 0).containsNA());

  std::vector<double> buffer(6, 0.0);
  // The copy drops the padding: element (i, j) lands at i + 3 * j, which fills the six cells
  // exactly. A copied padding NaN would fail the comparison, since NaN equals nothing.
  m.view().copyToContiguous(buffer.data());
  for (int32_t j = 0; j < 2; ++j) {
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(buffer[static_cast<size_t>(i + 3 * j)], m.get(i, j));
  }
}

// A matrix whose column j holds the label j in every row.
std::vector<double> labelledColumns(int32_t rows, int32_t cols) {
  std::vector<double> m(static_cast<size_t>(rows * cols));
  for (int32_t j = 0; j < cols; ++j) {
    for (int32_t i = 0; i < rows; ++i) m[static_cast<size_t>(i + j * rows)] = j;
  }
  return m;
}

// Takes each column's label from its first row and expects the other rows to agree, so a kernel
// that moves only part of a column fails here. Needs at least one row.
std::vector<int32_t> columnLabels(const std::vector<double>& m, int32_t rows, int32_t cols) {
  std::vector<int32_t> labels;
  for (int32_t j = 0; j < cols; ++j) {
    const double label = m[static_cast<size_t>(j * rows)];
    for (int32_t i = 1; i < rows; ++i) EXPECT_EQ(m[static_cast<size_t>(i + j * rows)], label);
    labels.push_back(static_cast<int32_t>(label));
  }
  return labels;
}

TEST(DenseMatrixKernels, ReversesColumnBlocksAndRows) {
  // Entry p of order is the original index of the column, or row, that ends at position p.
  struct Case {
    int32_t cols;
    int32_t k;
    std::vector<int32_t> order;
  };
  // A positive k reverses the sequence of blocks of k columns and keeps the order inside each: 6
  // columns with k 2 give 4 5, 2 3, 0 1. A negative k leaves the blocks in place and reverses
  // inside them: k -2 gives 1 0, 3 2, 5 4. Columns left over after the last full block stay put,
  // as column 6 does with 7 columns and k 2.
  const std::vector<Case> cases = {
      {6, 2, {4, 5, 2, 3, 0, 1}},    {6, -2, {1, 0, 3, 2, 5, 4}}, {6, 1, {5, 4, 3, 2, 1, 0}},
      {6, 0, {0, 1, 2, 3, 4, 5}},    {6, -1, {0, 1, 2, 3, 4, 5}}, {7, 2, {4, 5, 2, 3, 0, 1, 6}},
      {7, 3, {3, 4, 5, 0, 1, 2, 6}}, {6, -3, {2, 1, 0, 5, 4, 3}}, {1, 1, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.cols << " columns, k " << c.k);
    std::vector<double> m = labelledColumns(3, c.cols);
    DblMatrix view = DblMatrix::overData(m.data(), 3, c.cols, 3);
    view.reverseColumnBlocks(c.k);
    EXPECT_EQ(columnLabels(m, 3, c.cols), c.order);

    // The same rule on the rows of every column.
    std::vector<double> t(static_cast<size_t>(2 * c.cols));
    // Column 0 holds i and column 1 holds 100 + i, so each value tells both its starting row and
    // its column.
    for (int32_t i = 0; i < c.cols; ++i) {
      t[static_cast<size_t>(i)] = i;
      t[static_cast<size_t>(c.cols + i)] = 100 + i;
    }
    DblMatrix tall = DblMatrix::overData(t.data(), c.cols, 2, c.cols);
    tall.reverseRows(c.k);
    for (int32_t i = 0; i < c.cols; ++i) {
      EXPECT_EQ(t[static_cast<size_t>(i)], c.order[static_cast<size_t>(i)]);
      EXPECT_EQ(t[static_cast<size_t>(c.cols + i)], 100 + c.order[static_cast<size_t>(i)]);
    }
  }
}

TEST(DenseMatrixKernels, ShiftsColumnsRightAndLeft) {
  const std::vector<double> fresh = labelledColumns(2, 6);
  std::vector<double> m = fresh;
  DblMatrix view = DblMatrix::overData(m.data(), 2, 6, 2);
  // Columns 0 to 2 move to 2 to 4; the first argument is the last column written. Column 2 is both
  // source and target, so the copy has to begin at the high end: from the low end, column 4 would
  // receive label 0 instead of 2.
  view.shiftColumnsRight(4, 2);
  EXPECT_EQ(columnLabels(m, 2, 6), (std::vector<int32_t>{0, 1, 0, 1, 2, 5}));
  m.assign(fresh.begin(), fresh.end());  // the view keeps pointing at m's buffer
  // Here the first argument is the first column written: 3, 4 and 5 move to 1, 2 and 3. The
  // overlap at column 3 calls for copying from the low end. Columns 4 and 5 keep their old
  // contents.
  view.shiftColumnsLeft(1, 2);
  EXPECT_EQ(columnLabels(m, 2, 6), (std::vector<int32_t>{0, 3, 4, 5, 4, 5}));
  m.assign(fresh.begin(), fresh.end());  // the view keeps pointing at m's buffer
  // A shift by 0 must change nothing, in either direction.
  view.shiftColumnsLeft(1, 0);
  view.shiftColumnsRight(5, 0);
  EXPECT_EQ(columnLabels(m, 2, 6), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
}

TEST(DenseMatrixKernels, PermutesAndGathersColumns) {
  std::mt19937 rng(3);
  DenseFixture src(5, 4, rng, 2);
  DenseFixture m = src;
  // Result column j takes old column p[j], so column 0 receives column 2. The list is one cycle
  // through all four columns (0, 2, 3, 1), so no column stays where it was.
  std::vector<int32_t> p = {2, 0, 3, 1};
  IntVector pv = IntVector::overData(p.data(), 4);
  DblMatrix view = m.view();
  view.permuteColumns(pv);
  EXPECT_EQ(p, (std::vector<int32_t>{2, 0, 3, 1})) << "the list is restored";
  for (int32_t j = 0; j < 4; ++j) {
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(m.get(i, j), src.get(i, p[static_cast<size_t>(j)]));
  }
  EXPECT_TRUE(m.guardsIntact());

  // A gather, unlike a permutation, may name a column twice. The range from 1 to 4 in steps of 2
  // selects rows 1 and 3, matching the two rows of the target.
  std::vector<int32_t> cols = {3, 3, 0};
  DenseFixture out(2, 3, rng, 1);
  DblMatrix outView = out.view();
  outView.gatherColumns(src.view(), IndexRange(1, 4, 2), IntVector::overData(cols.data(), 3));
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(out.get(0, i), src.get(1, cols[static_cast<size_t>(i)]));
    EXPECT_EQ(out.get(1, i), src.get(3, cols[static_cast<size_t>(i)]));
  }

  // Row indices need not be sorted. The column list has stride 2 and reads 1 and 3; the 99 between
  // them would be out of range for four columns.
  std::vector<int32_t> rowIdx = {4, 0, 2};
  std::vector<int32_t> colIdx = {1, 99, 3};
  DenseFixture picked(3, 2, rng, 1);
  DblMatrix pickedView = picked.view();
  pickedView.gatherRowsAndColumns(src.view(), IntVector::overData(rowIdx.data(), 3),
                                  IntVector::overData(colIdx.data(), 2, 2));
  for (int32_t i = 0; i < 2; ++i) {
    for (int32_t k = 0; k < 3; ++k) {
      EXPECT_EQ(picked.get(k, i),
                src.get(rowIdx[static_cast<size_t>(k)], colIdx[static_cast<size_t>(2 * i)]));
    }
  }
  EXPECT_TRUE(picked.guardsIntact());
}

TEST(DenseMatrixKernels, FoldAddsColumnsOntoFewerRows) {
  std::mt19937 rng(4);
  DenseFixture src(6, 3, rng, 1);
  DenseFixture m(2, 3, rng, 1);
  const DenseFixture before = m;
  DblMatrix view = m.view();
  // Each target column becomes -2 times its old value plus 0.5 times the folded source. Six source
  // rows onto two means target row 0 collects rows 0, 2 and 4, and row 1 collects 1, 3 and 5.
  view.foldAddColumns(src.view(), 0.5, -2.0);
  for (int32_t j = 0; j < 3; ++j) {
    for (int32_t r = 0; r < 2; ++r) {
      const double folded = src.get(r, j) + src.get(r + 2, j) + src.get(r + 4, j);
      EXPECT_NEAR(m.get(r, j), -2.0 * before.get(r, j) + 0.5 * folded, 1e-12);
    }
  }
  // With equal row counts each target row receives a single source row, and factors 1 and 0 turn
  // the fold into a plain copy, so the comparison can be exact.
  DenseFixture same(6, 3, rng, 1);
  DblMatrix sameView = same.view();
  sameView.foldAddColumns(src.view(), 1.0, 0.0);
  for (int32_t j = 0; j < 3; ++j) {
    for (int32_t r = 0; r < 6; ++r) EXPECT_EQ(same.get(r, j), src.get(r, j));
  }
}

// (A kron B)(j*rB + p, i*cB + q) = A(j, i)*B(p, q).
double kron(const DenseFixture& a, const DenseFixture& b, int32_t row, int32_t col) {
  // The quotients choose the element of a and the remainders the element of b. With b of size 3x2,
  // position (4, 5) is a(1, 2) * b(1, 1).
  return a.get(row / b.rows, col / b.cols) * b.get(row % b.rows, col % b.cols);
}

TEST(KroneckerProduct, MatchesTheDefinitionOnSmallAndOddSizes) {
  std::mt19937 rng(5);
  // Every shape is paired with every other, itself included. The 0x2 shape gives a product without
  // rows, so the element loops do not run and kron never divides by zero rows.
  const std::vector<std::pair<int32_t, int32_t>> shapes = {{0, 2}, {1, 1}, {2, 3}, {3, 1}, {1, 4}};
  for (const auto& [ar, ac] : shapes) {
    for (const auto& [br, bc] : shapes) {
      SCOPED_TRACE(::testing::Message() << ar << "x" << ac << " kron " << br << "x" << bc);
      const DenseFixture a(ar, ac, rng, 1);
      const DenseFixture b(br, bc, rng, 2);
      DenseFixture aCopy = a;
      DenseFixture bCopy = b;
      const DblMatrix k = kroneckerProduct(aCopy.view(), bCopy.view());
      // The sizes are asserted, not just expected, because the loops below use them to index k, a
      // and b.
      ASSERT_EQ(k.rows, ar * br);
      ASSERT_EQ(k.cols, ac * bc);
      for (int32_t j = 0; j < k.cols; ++j) {
        for (int32_t i = 0; i < k.rows; ++i) EXPECT_EQ(k.at(i, j), kron(a, b, i, j));
      }
    }
  }
}

TEST(KroneckerProduct, AccumulatesWithBeta) {
  std::mt19937 rng(6);
  DenseFixture a(2, 3, rng, 1);
  // With b of size 3x2, the zero A(1, 2) owns rows 3 to 5 and columns 4 to 5 of the result, the
  // region tested separately below.
  a.at(1, 2) = 0.0;
  DenseFixture b(3, 2, rng, 1);
  for (const double beta : {0.0, 1.0, 0.5}) {
    SCOPED_TRACE(beta);
    DenseFixture out(6, 6, rng, 1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    out.at(0, 0) = nan;  // in the block of A(0, 0)
    out.at(4, 5) = nan;  // in the block of the zero A(1, 2)
    const DenseFixture before = out;
    DblMatrix view = out.view();
    DblMatrix::kroneckerAccumulate(view, a.view(), b.view(), 2.0, beta);
    for (int32_t j = 0; j < 6; ++j) {
      for (int32_t i = 0; i < 6; ++i) {
        const double old = before.get(i, j);
        const double product = 2.0 * kron(a, b, i, j);
        if (beta == 0.0) {
          // With beta 0 the old contents must be overwritten rather than multiplied by 0, since 0
          // * NaN is NaN and both planted cells would fail here.
          EXPECT_EQ(out.get(i, j), product);
        } else if (i >= 3 && j >= 4) {
          // A zero coefficient leaves its block only scaled: NA stays NA.
          if (std::isnan(old)) {
            EXPECT_TRUE(std::isnan(out.get(i, j)));
          } else {
            EXPECT_EQ(out.get(i, j), beta * old);
          }
        } else if (std::isnan(old)) {
          EXPECT_TRUE(std::isnan(out.get(i, j)));
        } else {
          EXPECT_NEAR(out.get(i, j), beta * old + product, 1e-12);
        }
      }
    }
    EXPECT_TRUE(out.guardsIntact());
  }
}

TEST(KroneckerProduct, TooLargeAProductLeavesAnEmptyResultAndAnError) {
  threadErrorClear();
  // 70000 * 70000 is 4,900,000,000 rows, more than int32_t can hold. The product is refused even
  // though it would have no columns and so no elements.
  DblMatrix a = DblMatrix::overData(nullptr, 70000, 0, 70000);
  DblMatrix b = DblMatrix::overData(nullptr, 70000, 0, 70000);
  DblMatrix k = kroneckerProduct(a, b);
  EXPECT_EQ(k.rows, 0);
  EXPECT_TRUE(k.holdsSharedEmptyBlock());
  EXPECT_THAT(nullptr, HasPendingError(1769));
  // Cleared in between so that the second refusal has to raise its own error.
  threadErrorClear();

  std::vector<double> one = {1.0};
  DblMatrix tall = DblMatrix::overData(one.data(), 1, 1, 1);
  tall.rows = 20000;  // never read: the size check refuses first
  // 20000 * 20000 is 400,000,000 rows, which still fits int32_t, but one column of doubles that
  // long takes 3,200,000,000 bytes. The refusal thus does not depend on an overflowing row count.
  DblMatrix refused = kroneckerProduct(tall, tall);
  EXPECT_EQ(refused.rows, 0);
  EXPECT_THAT(nullptr, HasPendingError(1769));
  threadErrorClear();
}

TEST(TraceOfProduct, SumsRowsOfXAgainstColumnsOfM) {
  std::mt19937 rng(7);
  for (const int32_t r : {0, 1, 3}) {
    for (const int32_t k : {1, 4}) {
      DenseFixture x(r, k, rng, 2);
      DenseFixture m(k, r, rng, 1);
      double expected = 0.0;
      for (int32_t i = 0; i < r; ++i) {
        // Sums only the diagonal of X * M, with no product matrix formed. With r 0 the sum is
        // empty and the trace is 0.
        for (int32_t l = 0; l < k; ++l) expected += x.get(i, l) * m.get(l, i);
      }
      EXPECT_NEAR(traceOfProduct(x.view(), m.view()), expected, 1e-12);
    }
  }
}

TEST(DenseMatrixKernels, FindsTheLargestOffDiagonalElement) {
  int32_t row = 0;
  int32_t col = 0;
  // A 1x1 matrix has no off-diagonal element, so both outputs are set to -1, replacing the zeros
  // they held.
  std::vector<double> one = {5.0};
  DblMatrix::overData(one.data(), 1, 1, 1).largestOffDiagonal(row, col);
  EXPECT_EQ(row, -1);
  EXPECT_EQ(col, -1);
  std::vector<double> zeros(9, 0.0);
  // The 8 on the diagonal must be ignored. When all candidates are 0, the first one in the scan,
  // (1, 0), is still reported.
  zeros[0] = 8.0;
  DblMatrix::overData(zeros.data(), 3, 3, 3).largestOffDiagonal(row, col);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(col, 0);
  // Column-major scan, strict comparison: of the two -4s the one in column 1 comes first.
  std::vector<double> m = {9.0, 1.0, 2.0, -4.0, 9.0, 3.0, 0.5, -4.0, 9.0, 1.0, 1.0, 1.0};
  DblMatrix::overData(m.data(), 3, 4, 3).largestOffDiagonal(row, col);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(col, 1);
}

TEST(DenseMatrixKernels, LuDeterminantIsTheSignedDiagonalProduct) {
  // The diagonal 2, -3, 0.5 sits in cells 0, 4 and 8; the other entries must not matter.
  std::vector<double> lu = {2.0, 0.3, 0.1, 7.0, -3.0, 0.2, 8.0, 9.0, 0.5};
  // Pivots count from 0, and an entry that differs from its own index is a row swap. Only entry 0
  // does, so the product -3 changes sign once.
  std::vector<int32_t> pivots = {1, 1, 2};
  double mantissa = 0.0;
  int32_t exponent = 0;
  DblMatrix::overData(lu.data(), 3, 3, 3)
      .luDeterminant(mantissa, exponent, IntVector::overData(pivots.data(), 3));
  EXPECT_DOUBLE_EQ(std::ldexp(mantissa, exponent), 3.0) << "2 * -3 * 0.5, negated once";

  // The determinant is 1e400, beyond the range of a double, so it can only be returned as a
  // mantissa and a power of two. The check therefore compares logarithms.
  std::vector<double> huge = {1e200, 0.0, 0.0, 1e200};
  std::vector<int32_t> identity = {0, 1};
  DblMatrix::overData(huge.data(), 2, 2, 2)
      .luDeterminant(mantissa, exponent, IntVector::overData(identity.data(), 2));
  EXPECT_GE(std::fabs(mantissa), 1.0);
  EXPECT_LE(std::fabs(mantissa), 2.0);
  EXPECT_NEAR(std::log2(mantissa) + exponent, 400.0 * std::log2(10.0), 1e-9);
}

TEST(RelativeDifferenceNorm, MeasuresAgainstTheLargerMagnitudeOrTheFloor) {
  std::vector<double> x = {1.0, 200.0};
  std::vector<double> y = {1.5, 100.0};
  const DblVector xv = DblVector::overData(x.data(), 2);
  const DblVector yv = DblVector::overData(y.data(), 2);
  // Each difference is divided by the largest of both magnitudes and the last argument: 0.5 / 1.5
  // and 100 / 200. Code 0 adds the ratios, 1 takes the root of their squares' sum, and 2 takes the
  // largest.
  EXPECT_DOUBLE_EQ(relativeDifferenceNorm(xv, nullptr, yv, nullptr, 0, 1.0), 0.5 / 1.5 + 100.0 / 200.0);
  EXPECT_DOUBLE_EQ(relativeDifferenceNorm(xv, nullptr, yv, nullptr, 1, 1.0), std::sqrt(1.0 / 9.0 + 0.25));
  EXPECT_DOUBLE_EQ(relativeDifferenceNorm(xv, nullptr, yv, nullptr, 2, 1.0), 0.5);
  // A floor of 1000 exceeds all the values, so it becomes the divisor for both elements.
  EXPECT_DOUBLE_EQ(relativeDifferenceNorm(xv, nullptr, yv, nullptr, 0, 1000.0),
                   0.5 / 1000.0 + 100.0 / 1000.0);
  // An empty first vector gives 0 even though the second has two elements.
  EXPECT_EQ(relativeDifferenceNorm(DblVector(), nullptr, yv, nullptr, 2, 1.0), 0.0);

  // Through index lists: the count is the list's.
  std::vector<double> wide = {200.0, -9.0, 1.0};
  // The list picks 1 and then 200 and skips the -9, which restores the pairs of the first check
  // and so its result.
  std::vector<int32_t> xi = {2, 0};
  std::vector<int32_t> yi = {0, 1};
  const IntVector xl = IntVector::overData(xi.data(), 2);
  const IntVector yl = IntVector::overData(yi.data(), 2);
  EXPECT_DOUBLE_EQ(relativeDifferenceNorm(DblVector::overData(wide.data(), 3), &xl, yv, &yl, 0, 1.0),
                   0.5 / 1.5 + 100.0 / 200.0);
}

}  // namespace
}  // namespace tamrix
