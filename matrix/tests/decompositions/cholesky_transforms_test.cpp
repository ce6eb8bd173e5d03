/*
 * Checks the packed Cholesky, sweep and pivoted-factor routines against dense reference products
 * and inverses. Most tests draw a seeded positive definite matrix, run the routine in place
 * through a view of a copy, and compare the copy's lower triangle with the same quantity built
 * from dense helpers. The untouched original stays at hand for the reference side. Exact
 * comparisons are kept for results that must hold without rounding, such as zeroed columns,
 * untouched data and return codes.
 */
#include "matrix/decompositions/cholesky_transforms.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "matrix/tests/decomposition_test_support.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::Dense;
using testing::Packed;
using testing::product;
using testing::transposeOf;

// Sigma and its packed Cholesky factor.
struct Factored {
  Packed sigma;
  Packed l;
};

// The factor starts as a copy of sigma and is overwritten through its view, so the caller has both
// the matrix and its L.
Factored factored(int32_t n, uint32_t seed) {
  Factored f{testing::randomSpd(n, seed), Packed(n)};
  f.l = f.sigma;
  SymmMatrix lv = f.l.view();
  EXPECT_EQ(lv.choleskyLapack(), 0);
  return f;
}

// Only rows i >= j are compared, since a packed matrix stores just the lower triangle; a dense
// reference may hold anything above it.
void expectPackedNear(const Packed& got, const Dense& expected, double tol) {
  for (int32_t j = 0; j < got.order; ++j) {
    for (int32_t i = j; i < got.order; ++i) {
      EXPECT_NEAR(got.at(i, j), expected.at(i, j), tol) << "(" << i << ", " << j << ")";
    }
  }
}

// Each shape is checked by multiplying back: X L' must give B for the single triangular division,
// and Y Sigma must give B for the division by the whole matrix. 25 + 7 is exactly 32, the first
// sum past the own loops, and 21000 rows split into 10666 and 10334.
TEST(TransposedFactorRightDivision, SolvesXLTransposedOnBothPathsAndInRowBlocks) {
  struct Case {
    int32_t rows;
    int32_t cols;
  };
  // 20 + 11 < 32 runs the own loops; 21000 rows of 3 columns take two row
  // blocks of 10666.
  for (const Case c : {Case{20, 11}, Case{25, 7}, Case{21000, 3}}) {
    SCOPED_TRACE(::testing::Message() << c.rows << " x " << c.cols);
    const Factored f = factored(c.cols, 300 + c.cols);
    const Dense b = testing::randomDense(c.rows, c.cols, 301);
    Dense x = b;
    DblMatrix xv = x.view();
    EXPECT_EQ(divideByPackedLowerTransposedRight(xv, f.l.view(), false), 0);
    EXPECT_LT(testing::maxAbsDifference(product(x, transposeOf(lowerOf(f.l))), b), 1e-12);

    Dense y = b;
    DblMatrix yv = y.view();
    divideByCholeskyRight(yv, f.l.view());
    EXPECT_LT(testing::maxAbsDifference(product(y, f.sigma.full()), b), 1e-12);
  }
}

// The zero pivot has index 1 and the expected answer is 2, so the return value counts pivots from
// 1 and leaves 0 for success. Checking all 21000 rows covers the second row block as well as the
// first.
TEST(TransposedFactorRightDivision, SkippedZeroPivotZeroesItsColumnInEveryRowBlock) {
  Factored f = factored(3, 310);
  f.l.at(1, 1) = 0.0;
  Dense b = testing::randomDense(21000, 3, 311);
  DblMatrix bv = b.view();
  EXPECT_EQ(divideByPackedLowerTransposedRight(bv, f.l.view(), true), 2);
  for (int32_t i = 0; i < b.rows; ++i) ASSERT_EQ(b.at(i, 1), 0.0) << i;

  // Cleared first so that the error 15 expected below can only come from divideByCholeskyRight.
  threadErrorClear();
  Dense c = testing::randomDense(4, 3, 312);
  DblMatrix cv = c.view();
  divideByCholeskyRight(cv, f.l.view());
  for (double v : c.data) EXPECT_TRUE(isNA(v));
  EXPECT_THAT(0, HasPendingError(15));
  // The error belongs to the thread, so it is cleared again before another test runs on it.
  threadErrorClear();
}

TEST(CholeskyDerivative, SatisfiesTheFirstOrderIdentity) {
  const int32_t n = 5;
  const Factored f = factored(n, 320);
  // dSigma = Sigma gives dL = L/2.
  Packed half = f.sigma;
  SymmMatrix hv = half.view();
  hv.setCholeskyDerivative(f.l.view());
  // L(L/2)' + (L/2)L' = LL' = Sigma, so half the factor is the derivative in this direction.
  for (size_t e = 0; e < half.data.size(); ++e) EXPECT_NEAR(half.data[e], 0.5 * f.l.data[e], 1e-13);

  // Any symmetric change: L dL' + dL L' = dSigma with dL lower triangular.
  const Dense d = testing::randomDense(n, n, 321);
  // Only the lower triangle of the random matrix is taken; packed, it stands for a symmetric
  // change.
  Packed change(n);
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = j; i < n; ++i) change.at(i, j) = d.at(i, j);
  }
  Packed dl = change;
  SymmMatrix dv = dl.view();
  dv.setCholeskyDerivative(f.l.view());
  const Dense l = lowerOf(f.l);
  const Dense dLower = lowerOf(dl);
  Dense sum = product(l, transposeOf(dLower));
  const Dense other = product(dLower, transposeOf(l));
  // The two products are transposes of each other, so their sum is symmetric and its lower
  // triangle is enough for the comparison.
  for (size_t e = 0; e < sum.data.size(); ++e) sum.data[e] += other.data[e];
  expectPackedNear(change, sum, 1e-12);
}

// The three routines are held against L^-1 S L^-T, L^-T S L^-1 and Sigma^-1 S Sigma^-1. S is
// symmetric but not positive definite by construction, so the test does not lean on S having a
// factor of its own.
TEST(InverseCongruence, LowerUpperAndSandwichAgainstTheDenseInverse) {
  const int32_t n = 6;
  const Factored f = factored(n, 330);
  // This inverse comes from the general LU routine, so the reference does not go through the
  // packed code under test.
  const Dense linv = inverseOf(lowerOf(f.l));
  Packed s(n);
  const Dense d = testing::randomDense(n, n, 331);
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = j; i < n; ++i) s.at(i, j) = d.at(i, j);
  }
  const Dense sf = s.full();

  Packed lower = s;
  lower.view().lowerInverseCongruence(f.l.view());
  expectPackedNear(lower, product(product(linv, sf), transposeOf(linv)), 1e-12);

  Packed upper = s;
  upper.view().upperInverseCongruence(f.l.view());
  expectPackedNear(upper, product(product(transposeOf(linv), sf), linv), 1e-12);

  const Dense sigmaInv = inverseOf(f.sigma.full());
  Packed sandwich = s;
  sandwich.view().inverseSandwich(f.l.view());
  expectPackedNear(sandwich, product(product(sigmaInv, sf), sigmaInv), 1e-12);

  // With S = Sigma: the identity, and Sigma^-1.
  Packed identity = f.sigma;
  // Sigma = LL', so L^-1 Sigma L^-T cancels to the identity.
  identity.view().lowerInverseCongruence(f.l.view());
  Dense eye(n, n);
  for (int32_t i = 0; i < n; ++i) eye.at(i, i) = 1.0;
  expectPackedNear(identity, eye, 1e-13);
  Packed inverse = f.sigma;
  inverse.view().inverseSandwich(f.l.view());
  expectPackedNear(inverse, sigmaInv, 1e-12);
}

// Sweeping every pivot of a matrix leaves minus its inverse.
TEST(SweepRange, FullRangeGivesMinusTheInverseAndEmptyRangeNothing) {
  const Packed s = testing::randomSpd(5, 340);
  Packed swept = s;
  SymmMatrix sv = swept.view();
  // Both ends of the range count: 0 to 4 covers all five pivots. The second argument is false to
  // sweep and true to undo a sweep.
  EXPECT_EQ(sv.sweepRange(IndexRange(0, 4), false, nullptr, nullptr), 0);
  Dense minusInverse = inverseOf(s.full());
  for (double& v : minusInverse.data) v = -v;
  expectPackedNear(swept, minusInverse, 1e-12);
  // Sweeping back out restores the matrix.
  EXPECT_EQ(sv.sweepRange(IndexRange(0, 4), true, nullptr, nullptr), 0);
  expectPackedNear(swept, s.full(), 1e-12);

  // A last index before the first, a step of 0 and a negative step each count as no pivots: the
  // answer is 0 and the data must stay bit for bit the same.
  for (const IndexRange empty : {IndexRange(3, 2), IndexRange(1, 3, 0), IndexRange(1, 3, -1)}) {
    Packed untouched = s;
    EXPECT_EQ(untouched.view().sweepRange(empty, false, nullptr, nullptr), 0);
    EXPECT_EQ(untouched.data, s.data);
  }

  // Pivot 2 is the first of the range 2 to 4, so no earlier sweep can change its zero diagonal.
  // The sweep fails there and reports 3, the pivot's index plus one.
  Packed singular = s;
  singular.at(2, 2) = 0.0;
  singular.at(2, 0) = 0.0;
  singular.at(2, 1) = 0.0;
  EXPECT_EQ(singular.view().sweepRange(IndexRange(2, 4), false, nullptr, nullptr), 3);
}

TEST(SweepRange, CompletesASweepOfTheTrailingPivotsForLeadingColumns) {
  // Blocks: leading a = 2, middle 2, trailing k = 3.
  const int32_t n = 7;
  const int32_t a = 2;
  const int32_t k = 3;
  const Packed s = testing::randomSpd(n, 350);
  Packed reference = s;
  ASSERT_EQ(reference.view().sweepRange(IndexRange(n - k, n - 1), false, nullptr, nullptr), 0);
  // The state the routine expects: everything swept but the leading columns.
  Packed partial = reference;
  // Columns 0 and 1 go back to their unswept values from the diagonal down, 7 + 6 = 13 of the 28
  // packed elements.
  for (int32_t j = 0; j < a; ++j) {
    for (int32_t i = j; i < n; ++i) partial.at(i, j) = s.at(i, j);
  }
  partial.view().sweepLeadingColumnsOnTrailing(a, k);
  // All 28 elements are compared, so a change to the part that was already swept would show up
  // too.
  for (size_t e = 0; e < s.data.size(); ++e) EXPECT_NEAR(partial.data[e], reference.data[e], 1e-12);
}

TEST(SweepRange, ToleranceStopsOrZeroesANearlyCollinearPivot) {
  // x2 = x0 + x1 + 1e-6 e: after sweeping 0 and 1 its diagonal is about
  // 1e-12 of its start.
  const int32_t rows = 30;
  Dense x = testing::randomDense(rows, 4, 360);
  const Dense noise = testing::randomDense(rows, 1, 361);
  for (int32_t i = 0; i < rows; ++i) x.at(i, 2) = x.at(i, 0) + x.at(i, 1) + 1e-6 * noise.at(i, 0);
  const Dense xtx = product(transposeOf(x), x);
  Packed s(4);
  for (int32_t j = 0; j < 4; ++j) {
    for (int32_t i = j; i < 4; ++i) s.at(i, j) = xtx.at(i, j);
  }
  Packed stopped = s;
  // The remaining fraction of about 1e-12 is below the tolerance 1e-8, so the sweep stops at index
  // 2 and answers 3.
  EXPECT_EQ(stopped.view().sweepRangeWithTolerance(IndexRange(0, 3), false, 1e-8), 3);

  Packed skipped = s;
  // With the flag true the sweep goes on past the rejected pivot, and the answer here is 1, no
  // longer the pivot's position.
  EXPECT_EQ(skipped.view().sweepRangeWithTolerance(IndexRange(0, 3), true, 1e-8), 1);
  for (int32_t j = 0; j < 4; ++j) EXPECT_EQ(skipped.at(2, j), 0.0) << j;
  // The other three pivots are swept as if variable 2 were absent.
  Packed without(3);
  // Maps positions of the reduced matrix to variables of the full one: its element (2, 0) is s(3,
  // 0).
  const int32_t keep[3] = {0, 1, 3};
  for (int32_t j = 0; j < 3; ++j) {
    for (int32_t i = j; i < 3; ++i) without.at(i, j) = s.at(keep[i], keep[j]);
  }
  ASSERT_EQ(without.view().sweepRange(IndexRange(0, 2), false, nullptr, nullptr), 0);
  for (int32_t j = 0; j < 3; ++j) {
    for (int32_t i = j; i < 3; ++i) {
      // Mostly a relative bound; the 1e-12 keeps it usable for elements near zero.
      EXPECT_NEAR(skipped.at(keep[i], keep[j]), without.at(i, j), 1e-9 * std::fabs(without.at(i, j)) + 1e-12);
    }
  }
}

TEST(CholeskyPivoted, DiagonalAndRankOneMatrices) {
  Packed d(3);
  d.at(0, 0) = 1.0;
  d.at(1, 1) = 4.0;
  d.at(2, 2) = 2.0;
  IntVector pivots;
  pivots.allocate(3);
  EXPECT_EQ(d.view().choleskyPivoted(pivots, nullptr), 0);
  // On the diagonal 1, 4, 2 the largest entry is at 1, and swapping gives 4, 1, 2. The larger of
  // the last two is at 2, giving 4, 2, 1, and the last pivot stays in place: 1, 2, 2. The factor's
  // diagonal is then 2, sqrt(2), 1.
  EXPECT_EQ((std::vector<int32_t>{pivots[0], pivots[1], pivots[2]}), (std::vector<int32_t>{1, 2, 2}));
  EXPECT_EQ(d.at(0, 0), 2.0);
  EXPECT_NEAR(d.at(1, 1), std::sqrt(2.0), 1e-15);
  EXPECT_EQ(d.at(2, 2), 1.0);
  EXPECT_EQ(d.at(1, 0), 0.0);
  EXPECT_EQ(d.at(2, 0), 0.0);
  EXPECT_EQ(d.at(2, 1), 0.0);

  Packed r(2);
  r.at(0, 0) = 1.0;
  r.at(1, 0) = 2.0;
  r.at(1, 1) = 4.0;
  IntVector p2;
  p2.allocate(2);
  // Starts at a value the routine should not produce, so the 0 expected below shows that it was
  // written.
  double rcond = -1.0;
  // The pivot 4 comes first with root 2, the element below becomes 2 / 2 = 1, and the remaining
  // diagonal is 1 - 1 * 1 = 0. The factorisation therefore stops at the second pivot and answers
  // 2.
  EXPECT_EQ(r.view().choleskyPivoted(p2, &rcond), 2);
  EXPECT_EQ(p2[0], 1);
  EXPECT_EQ(p2[1], 1);
  EXPECT_EQ(r.at(0, 0), 2.0);
  EXPECT_EQ(r.at(1, 0), 1.0);
  EXPECT_EQ(rcond, 0.0);
}

TEST(CholeskyPivoted, FactorsThePermutedMatrixWithDecreasingDiagonal) {
  const int32_t n = 6;
  const Packed s = testing::randomSpd(n, 370);
  Packed f = s;
  IntVector pivots;
  pivots.allocate(n);
  double rcond = 0.0;
  ASSERT_EQ(f.view().choleskyPivoted(pivots, &rcond), 0);
  // Apply the interchanges to S and compare with L L'.
  Packed permuted = s;
  // The order matters: pivots[l] names a position in the matrix as the earlier interchanges left
  // it, so the swaps are replayed from l = 0 upwards.
  for (int32_t l = 0; l < n; ++l) permuted.view().swapRowsCols(l, pivots[l]);
  const Dense l = lowerOf(f);
  expectPackedNear(permuted, product(l, transposeOf(l)), 1e-12);
  // Taking the largest remaining diagonal at each step makes the factor's diagonal non-increasing.
  for (int32_t i = 0; i + 1 < n; ++i) EXPECT_GE(f.at(i, i), f.at(i + 1, i + 1));
  // The estimate bounds the true reciprocal condition from above, within
  // the estimator's usual factor.
  const double exact = 1.0 / (testing::oneNorm(s.full()) * testing::oneNorm(inverseOf(s.full())));
  // The condition number can be taken from the unpermuted s, since reordering rows and columns
  // alike leaves the one-norms of a matrix and its inverse unchanged. The factor 1 - 1e-12 allows
  // for rounding when the estimate is exact.
  EXPECT_GE(rcond, exact * (1 - 1e-12));
  EXPECT_LE(rcond, 3.0 * exact);
}

}  // namespace
}  // namespace tamrix
