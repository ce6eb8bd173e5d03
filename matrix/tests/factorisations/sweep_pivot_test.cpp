/*
 * Checks in-place pivots of full matrices and sweeps of packed symmetric ones, along with the
 * diagonal preparation and leading-block inverses used beside them. Expected values come from a
 * second route, such as a bordered matrix, a product with the original, or sums taken straight
 * from the data. The routines write through views of storage that the test owns, so results are
 * read from the underlying vectors and matrices after the call. Inputs needed for comparison are
 * therefore copied first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "matrix/tests/factorisation_test_support.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

using testing::Dense;
using testing::Packed;

// The result borrows the storage of v: writes through it appear in v, and v must outlive it and
// must not be resized while it is in use.
DblVector vectorOver(std::vector<double>& v) {
  return DblVector::overData(v.data(), static_cast<int32_t>(v.size()));
}

// A border row u behaves as one more row of the tableau and a border column
// v as one more column, so pivoting the bordered matrix alone is a second
// route to the same numbers.
TEST(GaussJordanPivot, BorderVectorsMoveAsAnExtraRowAndColumn) {
  for (int32_t rows : {4, 25}) {
    for (bool reverse : {false, true}) {
      SCOPED_TRACE("rows=" + std::to_string(rows) + " reverse=" + std::to_string(reverse));
      const int32_t cols = 6;
      const Dense a = testing::randomDense(rows, cols, 31u + rows);
      std::vector<double> u(cols);
      std::vector<double> v(rows);
      // The corner entry (rows, cols) stays zero and is not compared, because neither u nor v has
      // a place for it.
      Dense bordered(rows + 1, cols + 1);
      for (int32_t j = 0; j < cols; ++j) {
        for (int32_t i = 0; i < rows; ++i) bordered.at(i, j) = a.at(i, j);
        // One value goes to both places, so the border vector and the extra row start out
        // identical: u[3], in the pivot column, is 1.0 in both.
        u[j] = bordered.at(rows, j) = 0.25 * (j + 1);
      }
      for (int32_t i = 0; i < rows; ++i) v[i] = bordered.at(i, cols) = -0.5 * (i + 1);

      Dense pivoted = a;
      DblVector uv = vectorOver(u);
      DblVector vv = vectorOver(v);
      DblMatrix pv = pivoted.view();
      ASSERT_TRUE(pv.pivot(2, 3, reverse, &uv, &vv));
      DblMatrix bv = bordered.view();
      // Row 2 and column 3 lie inside the block copied from a, so this uses the same pivot
      // element, and the borders are now ordinary entries that need no vectors.
      ASSERT_TRUE(bv.pivot(2, 3, reverse, nullptr, nullptr));
      for (int32_t j = 0; j < cols; ++j) {
        for (int32_t i = 0; i < rows; ++i) EXPECT_NEAR(pivoted.at(i, j), bordered.at(i, j), 1e-13);
        EXPECT_NEAR(u[j], bordered.at(rows, j), 1e-13);
      }
      for (int32_t i = 0; i < rows; ++i) EXPECT_NEAR(v[i], bordered.at(i, cols), 1e-13);

      // The same pivot again with the same flag restores everything.
      ASSERT_TRUE(pv.pivot(2, 3, reverse, &uv, &vv));
      for (int32_t j = 0; j < cols; ++j) {
        for (int32_t i = 0; i < rows; ++i) EXPECT_NEAR(pivoted.at(i, j), a.at(i, j), 1e-12);
      }
    }
  }
}

// Without the flag a pivot exchanges x_c and y_r of y = A x: the new
// matrix maps x with x_c replaced by y_r to y with y_r replaced by x_c.
TEST(GaussJordanPivot, ExchangesAVariableWithAnEquation) {
  // For a single equation y = 2 x0 + 4 x1, exchanging x0 with y gives x0 = 0.5 y - 2 x1. The test
  // checks this relation through products and so needs no formula for single entries.
  const Dense a = testing::randomDense(5, 4, 41u);
  const Dense x = testing::randomDense(4, 1, 42u);
  const Dense y = testing::product(a, x);
  Dense p = a;
  DblMatrix pv = p.view();
  ASSERT_TRUE(pv.pivot(1, 2, false, nullptr, nullptr));
  Dense exchanged = x;
  // Slot 2 of the input now carries y_1, so slot 1 of the image must give back x_2 while the other
  // equations still give their own y.
  exchanged.at(2, 0) = y.at(1, 0);
  const Dense image = testing::product(p, exchanged);
  for (int32_t i = 0; i < 5; ++i) EXPECT_NEAR(image.at(i, 0), i == 1 ? x.at(2, 0) : y.at(i, 0), 1e-13);
}

TEST(GaussJordanPivot, ZeroPivotChangesNothing) {
  Dense a = testing::randomDense(3, 3, 43u);
  a.at(1, 1) = 0.0;
  // Comparisons with this copy are exact: a refused pivot has to be detected before the first
  // write to the matrix or to either border vector.
  const Dense before = a;
  std::vector<double> u{1, 2, 3};
  std::vector<double> v{4, 5, 6};
  DblVector uv = vectorOver(u);
  DblVector vv = vectorOver(v);
  DblMatrix av = a.view();
  EXPECT_FALSE(av.pivot(1, 1, false, &uv, &vv));
  EXPECT_EQ(a.data, before.data);
  EXPECT_EQ(u, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(v, (std::vector<double>{4, 5, 6}));
}

// In the 1 x 1 case, sweeping (4) gives (-0.25) and the reverse sweep gives (4) again. With n
// pivots the fully swept matrix times the original must be minus the identity.
TEST(Sweep, SweepingEveryPivotGivesMinusTheInverseAndReverseSweepsRestore) {
  const int32_t n = 5;
  Packed s = testing::randomSpd(n, 51u);
  const Packed original = s;
  std::vector<double> work(n);
  DblVector wv = vectorOver(work);
  SymmMatrix sv = s.view();
  for (int32_t k = 0; k < n; ++k) ASSERT_TRUE(sv.sweep(k, wv, false, nullptr, nullptr));
  Packed asFull = original;
  const Dense product = testing::product(s.full(), asFull.full());
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < n; ++i) EXPECT_NEAR(product.at(i, j), i == j ? -1.0 : 0.0, 1e-12);
  }
  // The reverse sweeps undo the forward ones last to first, and true selects the reverse
  // direction.
  for (int32_t k = n - 1; k >= 0; --k) ASSERT_TRUE(sv.sweep(k, wv, true, nullptr, nullptr));
  for (size_t i = 0; i < s.data.size(); ++i) EXPECT_NEAR(s.data[i], original.data[i], 1e-12);
}

// Sweeping the regressors of [X'X X'y; y'X] in with X'y as y and y'y as the
// scalar leaves the coefficients and the residual sum of squares.
TEST(Sweep, RegressorSweepsGiveCoefficientsAndResidualSum) {
  const Dense x = testing::randomDense(20, 3, 52u);
  const Dense yData = testing::randomDense(20, 1, 53u);
  // The loops below add into s and xty, so both must start at zero. Just the lower triangle, q <=
  // p, is filled, as the matrix is stored packed and symmetric.
  Packed s(3);
  std::vector<double> xty(3);
  double yty = 0.0;
  for (int32_t i = 0; i < 20; ++i) yty += yData.at(i, 0) * yData.at(i, 0);
  for (int32_t p = 0; p < 3; ++p) {
    for (int32_t r = 0; r < 20; ++r) xty[p] += x.at(r, p) * yData.at(r, 0);
    for (int32_t q = 0; q <= p; ++q) {
      for (int32_t r = 0; r < 20; ++r) s.at(p, q) += x.at(r, p) * x.at(r, q);
    }
  }
  std::vector<double> work(3);
  DblVector wv = vectorOver(work);
  DblVector yv = vectorOver(xty);
  SymmMatrix sv = s.view();
  double rss = yty;
  // The sweeps turn xty into the coefficients and bring rss down from y'y. With one regressor, x'x
  // = 4, x'y = 2 and y'y = 3, the coefficient is 2 / 4 = 0.5 and the residual sum 3 - 4 / 4 = 2.
  for (int32_t k = 0; k < 3; ++k) ASSERT_TRUE(sv.sweep(k, wv, false, &yv, &rss));
  // Second route to the residual sum: fit each observation with the swept coefficients and add the
  // squared differences.
  double direct = 0.0;
  for (int32_t r = 0; r < 20; ++r) {
    double fit = 0.0;
    for (int32_t p = 0; p < 3; ++p) fit += x.at(r, p) * xty[p];
    direct += (yData.at(r, 0) - fit) * (yData.at(r, 0) - fit);
  }
  EXPECT_NEAR(rss, direct, 1e-12);
  // The coefficients make the residuals orthogonal to the regressors.
  for (int32_t p = 0; p < 3; ++p) {
    double dot = 0.0;
    for (int32_t r = 0; r < 20; ++r) {
      double fit = 0.0;
      for (int32_t q = 0; q < 3; ++q) fit += x.at(r, q) * xty[q];
      dot += x.at(r, p) * (yData.at(r, 0) - fit);
    }
    EXPECT_NEAR(dot, 0.0, 1e-12);
  }
}

// The matrix is [2 1 0; 1 0 3; 0 3 4], with a zero at the pivot (1, 1). Unlike a refused
// full-matrix pivot, a refused sweep does change its matrix: row 1 is cleared and its old values
// 1, 0, 3 remain in the work vector alone.
TEST(Sweep, ZeroPivotLeavesItsRowClearedAndInTheWorkVector) {
  Packed s(3);
  s.at(0, 0) = 2.0;
  s.at(1, 0) = 1.0;
  s.at(2, 1) = 3.0;
  s.at(2, 2) = 4.0;
  // The fill of -9 shows that the sweep writes the whole work vector, including the zero at the
  // pivot's own place.
  std::vector<double> work(3, -9.0);
  DblVector wv = vectorOver(work);
  SymmMatrix sv = s.view();
  EXPECT_FALSE(sv.sweep(1, wv, false, nullptr, nullptr));
  EXPECT_EQ(work, (std::vector<double>{1.0, 0.0, 3.0}));
  EXPECT_EQ(s.at(1, 0), 0.0);
  EXPECT_EQ(s.at(2, 1), 0.0);
  EXPECT_EQ(s.at(0, 0), 2.0);
  EXPECT_EQ(s.at(2, 2), 4.0);
}

TEST(Sweep, TrialSweepPreviewsTheDiagonalAndFirstColumn) {
  const int32_t n = 4;
  Packed s = testing::randomSpd(n, 54u);
  // With stride 2 the four diagonal values land at indices 0, 2, 4 and 6, so the array needs 2 * n
  // entries.
  std::vector<double> d(2 * n, 0.0);
  std::vector<double> t(n, 0.0);
  DblVector dv = DblVector::overData(d.data(), n, 2);  // written with its stride
  DblVector tv = vectorOver(t);
  const Packed before = s;
  ASSERT_TRUE(SymmMatrix::trialSweep(dv, tv, s.view(), 2));
  // A trial sweep has to leave the matrix exactly as it was; the real sweep of the same pivot
  // below then supplies the numbers it should have predicted.
  EXPECT_EQ(s.data, before.data);
  std::vector<double> work(n);
  DblVector wv = vectorOver(work);
  SymmMatrix sv = s.view();
  ASSERT_TRUE(sv.sweep(2, wv, false, nullptr, nullptr));
  for (int32_t i = 0; i < n; ++i) {
    EXPECT_NEAR(d[static_cast<size_t>(2 * i)], s.at(i, i), 1e-13);
    EXPECT_NEAR(t[static_cast<size_t>(i)], s.at(i, 0), 1e-13);
  }
  Packed zero(2);
  zero.at(0, 0) = 1.0;
  EXPECT_FALSE(SymmMatrix::trialSweep(dv, tv, zero.view(), 1));
}

TEST(DiagonalPreparation, ZeroDiagonalsComeFirstAndScalingSkipsWhatItCannotScale) {
  Packed s(4);
  s.at(0, 0) = 1.0;
  s.at(2, 2) = 3.0;
  // An off-diagonal value does not affect the order: rows 1 and 3 still count as zero diagonals.
  // They come first, then 0 and 2, with each group in increasing order, and the return value is
  // the number of zeros.
  s.at(3, 1) = 5.0;
  IntVector order;
  order.allocate(4);
  EXPECT_EQ(s.view().orderZeroDiagonalFirst(order), 2);
  EXPECT_EQ(std::vector<int32_t>(order.data, order.data + 4), (std::vector<int32_t>{1, 3, 0, 2}));

  struct Case {
    std::vector<double> diagonal;
    std::vector<double> scale;
    double min;
    double max;
  };
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // The scale is 1 / sqrt(|d|), so 4 gives 0.5 and 9 gives 1/3, while zero, NA and infinite
  // entries get 1. The extremes are taken over absolute values: a zero counts towards the minimum
  // and an infinity towards the maximum, but NA is passed over, which leaves 4 and infinity in the
  // second case.
  const Case cases[] = {
      {{4.0, 0.0, 9.0}, {0.5, 1.0, 1.0 / 3.0}, 0.0, 9.0},
      {{NA, -kInf, -4.0}, {1.0, 1.0, 0.5}, 4.0, kInf},
  };
  for (const Case& c : cases) {
    Packed d(3);
    for (int32_t i = 0; i < 3; ++i) d.at(i, i) = c.diagonal[static_cast<size_t>(i)];
    std::vector<double> scale(3);
    DblVector sv = vectorOver(scale);
    double min = 0.0;
    double max = 0.0;
    d.view().diagonalScaling(min, max, sv);
    for (size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(scale[i], c.scale[i]);
    EXPECT_EQ(min, c.min);
    EXPECT_EQ(max, c.max);
  }
}

// The inverse of a leading block from a Cholesky factor, checked against the
// inverse of that block of the matrix itself.
TEST(LeadingInverse, FromCholeskyAndFromPivotedCholesky) {
  const int32_t n = 5;
  const int32_t k = 3;
  const Packed a = testing::randomSpd(n, 61u);
  Packed leadingBlock(k);
  for (int32_t j = 0; j < k; ++j) {
    for (int32_t i = j; i < k; ++i) leadingBlock.at(i, j) = a.at(i, j);
  }
  SymmMatrix expected = leadingBlock.view().inverseChecked(0.0);

  Packed f = a;
  SymmMatrix fv = f.view();
  // The inversion reads the Cholesky factor from the same storage, so the factorisation must
  // succeed first. The leading 3 x 3 part of the factor is itself the factor of the leading block,
  // so factoring all five rows does no harm.
  ASSERT_EQ(fv.choleskyFactor(0, false, 1e-12), 0);
  fv.invertLeadingFromCholesky(k);
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = j; i < n; ++i) {
      // Rows from k on must come back as zeros. As i >= j in the lower triangle, testing i alone
      // covers both indices.
      EXPECT_NEAR(f.at(i, j), i < k ? *expected.elementAddress(i, j) : 0.0, 1e-12);
    }
  }

  // Interchanges applied in increasing order put variables 2, 4, 0 in front.
  std::vector<int32_t> swaps{2, 4, 2, 3, 4};
  Packed permuted = a;
  SymmMatrix pv = permuted.view();
  // The order 0 1 2 3 4 becomes 2 1 0 3 4 after the first interchange and 2 4 0 3 1 after the
  // second; the last three swap an index with itself.
  for (int32_t i = 0; i < n; ++i) pv.swapRowsCols(i, swaps[static_cast<size_t>(i)]);
  ASSERT_EQ(pv.choleskyFactor(0, false, 1e-12), 0);
  // The same interchange list goes to the inversion, which uses it to put its results back in the
  // original variable order.
  IntVector p = IntVector::overData(swaps.data(), n);
  pv.invertLeadingFromPivotedCholesky(p, k);
  const int32_t kept[] = {2, 4, 0};
  Packed keptBlock(k);
  for (int32_t j = 0; j < k; ++j) {
    for (int32_t i = j; i < k; ++i) keptBlock.at(i, j) = a.at(kept[i], kept[j]);
  }
  SymmMatrix keptInverse = keptBlock.view().inverseChecked(0.0);
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = j; i < n; ++i) {
      // Finds where variables i and j stand in the kept block. For i = 2, j = 0 that is p1 = 0, q1
      // = 2, and the larger index goes first because the lower triangle is addressed. Variables 1
      // and 3 are not kept, so their entries are expected to be zero.
      double value = 0.0;
      for (int32_t p1 = 0; p1 < k; ++p1) {
        for (int32_t q1 = 0; q1 < k; ++q1) {
          if (kept[p1] == i && kept[q1] == j)
            value = *keptInverse.elementAddress(std::max(p1, q1), std::min(p1, q1));
        }
      }
      EXPECT_NEAR(permuted.at(i, j), value, 1e-12) << i << "," << j;
    }
  }
}

}  // namespace
}  // namespace tamrix
