/*
 * Checks the triangular building blocks: products of a packed factor with its transpose, solves
 * with all or only the leading unknowns, division from the right, quasi-triangular systems and
 * lagged block products. The routines overwrite their operands, so the tests keep the original and
 * reload or copy it before a call. Most results are verified by multiplying back with a dense
 * matrix, or against a plain dense sum written out in the test. Matrices come from fixed seeds,
 * with small hand-worked cases where exact values are known.
 */
#include "matrix/factorisations/triangular_solves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "matrix/tests/factorisation_test_support.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"

namespace tamrix {
namespace {

using testing::Dense;
using testing::Packed;

// A random lower-triangular factor with diagonal 1..2, kept in packed form.
Packed randomFactor(int32_t n, uint32_t seed) {
  const Dense r = testing::randomDense(n, n, seed);
  Packed l(n);
  for (int32_t j = 0; j < n; ++j) {
    // The diagonal stays away from zero, so solves with this factor do not blow up and the tight
    // absolute tolerances used below are reasonable.
    for (int32_t i = j; i < n; ++i) l.at(i, j) = i == j ? 1.5 + 0.5 * r.at(i, j) : r.at(i, j);
  }
  return l;
}

void expectPackedEquals(const Packed& actual, const Dense& expected, double tolerance) {
  for (int32_t j = 0; j < actual.order; ++j) {
    for (int32_t i = j; i < actual.order; ++i) {
      EXPECT_NEAR(actual.at(i, j), expected.at(i, j), tolerance) << i << "," << j;
    }
  }
}

TEST(PackedFactorProducts, FactorTimesTransposeAndTransposeTimesFactor) {
  Packed small(2);
  small.at(0, 0) = 2.0;
  small.at(1, 0) = 3.0;
  small.at(1, 1) = 4.0;
  Packed lLt = small;
  SymmMatrix v1 = lLt.view();
  packedFactorTimesTranspose(v1);
  // With L = [[2, 0], [3, 4]], L*L' is [[4, 6], [6, 25]], stored as (0,0), (1,0), (1,1). The other
  // order, L'*L, gives 4 + 9 = 13, 3 * 4 = 12 and 16.
  EXPECT_EQ(lLt.data, (std::vector<double>{4.0, 6.0, 25.0}));
  Packed ltL = small;
  SymmMatrix v2 = ltL.view();
  packedTransposeTimesFactor(v2);
  EXPECT_EQ(ltL.data, (std::vector<double>{13.0, 12.0, 16.0}));

  Packed identity(3);
  for (int32_t i = 0; i < 3; ++i) identity.at(i, i) = 1.0;
  const Packed identityBefore = identity;
  SymmMatrix iv = identity.view();
  packedFactorTimesTranspose(iv);
  EXPECT_EQ(identity.data, identityBefore.data);

  const Packed l = randomFactor(7, 3u);
  const Dense dense = lowerOf(l);
  Packed a = l;
  SymmMatrix av = a.view();
  packedFactorTimesTranspose(av);
  expectPackedEquals(a, testing::product(dense, transposeOf(dense)), 1e-14);

  // L' diag(v)^2 L, the scaled product of factor analysis.
  std::vector<double> v{0.5, 2.0, -1.0, 3.0, 1.0, 0.25, 4.0};
  Packed b = l;
  SymmMatrix bv = b.view();
  // Rows must be scaled before the product: (V*L)'(V*L) = L'*V^2*L, and afterwards the rows of L
  // are no longer available. The sign of the -1 weight cancels in the square.
  scalePackedRows(bv, DblVector::overData(v.data(), 7));
  packedTransposeTimesFactor(bv);
  Dense scaled = dense;
  for (int32_t j = 0; j < 7; ++j) {
    for (int32_t i = 0; i < 7; ++i) scaled.at(i, j) *= v[static_cast<size_t>(i)];
  }
  expectPackedEquals(b, testing::product(transposeOf(scaled), scaled), 1e-13);
}

TEST(LeadingSolves, SolveOnlyTheLeadingUnknowns) {
  const int32_t n = 6;
  const Packed l = randomFactor(n, 5u);
  const Dense dense = lowerOf(l);
  for (int32_t a : {6, 4, 1}) {
    for (int32_t stride : {1, 2}) {
      SCOPED_TRACE("a=" + std::to_string(a) + " stride=" + std::to_string(stride));
      const Dense rhs = testing::randomDense(n, 1, 6u);
      std::vector<double> store(static_cast<size_t>(n * stride), -5.0);
      // Each solve overwrites the vector, so the right-hand side is loaded again before the next
      // one. Only every stride-th element is written.
      const auto load = [&] {
        for (int32_t i = 0; i < n; ++i) store[static_cast<size_t>(i * stride)] = rhs.at(i, 0);
        return DblVector::overData(store.data(), n, stride);
      };
      // Multiplies the leading a x a block by the computed unknowns and compares with the
      // right-hand side; transposed swaps the indices to use the block's transpose. Elements from
      // a on must still be exactly the original ones.
      const auto residual = [&](const Dense& m, bool transposed) {
        for (int32_t i = 0; i < a; ++i) {
          double sum = 0.0;
          for (int32_t k = 0; k < a; ++k) {
            sum += (transposed ? m.at(k, i) : m.at(i, k)) * store[static_cast<size_t>(k * stride)];
          }
          EXPECT_NEAR(sum, rhs.at(i, 0), 1e-13) << "row " << i;
        }
        for (int32_t i = a; i < n; ++i) EXPECT_EQ(store[static_cast<size_t>(i * stride)], rhs.at(i, 0));
      };
      DblVector x = load();
      solveLowerPackedLeading(x, l.view(), a);
      residual(dense, false);
      x = load();
      solveLowerTransposedPackedLeading(x, l.view(), a);
      residual(dense, true);
      x = load();
      solveCholeskyLeading(x, l.view(), a);
      // Using the full product is valid because L is lower triangular: the leading a x a block of
      // L*L' depends only on the first a rows and columns of L.
      residual(testing::product(dense, transposeOf(dense)), false);
    }
  }
  std::vector<double> untouched{1.0, 2.0};
  DblVector uv = DblVector::overData(untouched.data(), 2);
  // With no leading unknowns the solve does nothing and the vector keeps its values.
  solveCholeskyLeading(uv, l.view(), 0);
  EXPECT_EQ(untouched, (std::vector<double>{1.0, 2.0}));
}

TEST(LeadingSolves, AZeroedPivotGivesItsUnknownZeroAndTheRestSolveTheKeptSystem) {
  // L = [[2, 0, 0], [1, 0, 0], [1, 0, 3]], its second pivot zeroed with its
  // column. L x = (4, 5, 9): x = (2, 0, 7/3); L'x = (4, 5, 9): x = (1/2, 0, 3).
  Packed l(3);
  l.at(0, 0) = 2;
  l.at(1, 0) = 1;
  l.at(2, 0) = 1;
  l.at(2, 2) = 3;
  std::vector<double> b = {4, 5, 9};
  DblVector x = DblVector::overData(b.data(), 3);
  // Forward: x0 = 4/2 = 2, x1 is set to 0 and its equation with right-hand side 5 is ignored, then
  // x2 = (9 - 1*2)/3 = 7/3.
  solveLowerPackedSkippingZeroPivots(x, l.view());
  EXPECT_DOUBLE_EQ(b[0], 2.0);
  EXPECT_EQ(b[1], 0.0);
  EXPECT_DOUBLE_EQ(b[2], 7.0 / 3.0);
  b = {4, 5, 9};
  // Backward: x2 = 9/3 = 3, x1 = 0, then x0 = (4 - 1*3)/2 = 1/2.
  solveLowerTransposedPackedSkippingZeroPivots(x, l.view());
  EXPECT_DOUBLE_EQ(b[0], 0.5);
  EXPECT_EQ(b[1], 0.0);
  EXPECT_DOUBLE_EQ(b[2], 3.0);
}

TEST(RightDivision, XTimesFactorInverseInEitherPath) {
  struct Case {
    int32_t rows;
    int32_t cols;
  };
  for (const Case c : {Case{5, 3}, Case{40, 6}, Case{3, 30}}) {
    SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.cols));
    const Packed l = randomFactor(c.cols, 7u);
    const Dense x = testing::randomDense(c.rows, c.cols, 8u);
    Dense y = x;
    DblMatrix yv = y.view();
    // The quotient replaces yv's elements, and 0 means that no pivot was skipped. Multiplying it
    // by L again must give back x.
    EXPECT_EQ(divideByPackedLowerRight(yv, l.view(), false), 0);
    const Dense back = testing::product(y, lowerOf(l));
    for (int32_t j = 0; j < c.cols; ++j) {
      for (int32_t i = 0; i < c.rows; ++i) EXPECT_NEAR(back.at(i, j), x.at(i, j), 1e-13);
    }
  }
}

TEST(RightDivision, ZeroPivotsAreSkippedAndCountedPerRowBlock) {
  // 32000/3 rows per block: 25000 rows make three blocks.
  Packed l = randomFactor(3, 9u);
  l.at(1, 1) = 0.0;
  const Dense x = testing::randomDense(25000, 3, 10u);
  Dense y = x;
  DblMatrix yv = y.view();
  // The result counts skipped pivots once per block of rows, not once per column: 32000/3 gives
  // 10666 rows per block, 25000 rows need three blocks, and the single zero pivot is met in each.
  // A caller may test it for nonzero but not read it as a rank deficiency.
  EXPECT_EQ(divideByPackedLowerRight(yv, l.view(), true), 3);
  // The step of 997 samples rows from all three blocks without comparing 25000 of them.
  for (int32_t i = 0; i < 25000; i += 997) {
    // The column of a zero pivot is left as it was. The last column depends on no other, so it is
    // simply divided by its own pivot.
    EXPECT_EQ(y.at(i, 1), x.at(i, 1));
    EXPECT_NEAR(y.at(i, 2), x.at(i, 2) / l.at(2, 2), 1e-15);
  }
  Dense empty(4, 0);
  DblMatrix ev = empty.view();
  // With no columns there is nothing to divide, so the count is 0 even though the factor passed in
  // has a zero pivot.
  EXPECT_EQ(divideByPackedLowerRight(ev, l.view(), true), 0);
}

// An upper quasi-triangular T with a 2 x 2 block on rows 1-2 whose
// subdiagonal element dominates, and a 1 x 1 block elsewhere.
Dense quasiTriangular() {
  Dense t = testing::randomDense(5, 5, 11u);
  for (int32_t j = 0; j < 5; ++j) {
    for (int32_t i = j + 1; i < 5; ++i) t.at(i, j) = 0.0;
  }
  // Eliminating with 0.1 as the pivot would need a multiplier of 3/0.1 = 30, so this block
  // exercises the choice of pivot inside a 2 x 2 solve.
  t.at(2, 1) = 3.0;
  t.at(1, 1) = 0.1;
  for (int32_t i : {0, 3, 4}) t.at(i, i) += 2.0;
  return t;
}

TEST(QuasiTriangular, MultiplyAndShiftedSolveAgreeWithTheDenseMatrix) {
  const Dense t = quasiTriangular();
  const Dense y = testing::randomDense(5, 1, 12u);
  std::vector<double> x(5);
  DblVector xv = DblVector::overData(x.data(), 5);
  Dense yc = y;
  quasiTriangularMultiply(xv, t.view(), DblVector::overData(yc.data.data(), 5));
  const Dense ty = testing::product(t, y);
  for (int32_t i = 0; i < 5; ++i) EXPECT_NEAR(x[static_cast<size_t>(i)], ty.at(i, 0), 1e-14);

  struct Case {
    double a;
    double b;
    int32_t last;
  };
  // A last of -1 solves for all five unknowns. With 3, unknowns 3 and 4 are given; that boundary
  // falls after the 2 x 2 block on rows 1-2 and does not split it.
  for (const Case c : {Case{1.0, 0.0, -1}, Case{-0.7, 1.0, -1}, Case{0.5, 2.0, 3}}) {
    SCOPED_TRACE("a=" + std::to_string(c.a) + " last=" + std::to_string(c.last));
    Dense shifted = t;
    for (int32_t j = 0; j < 5; ++j) {
      for (int32_t i = 0; i < 5; ++i) shifted.at(i, j) = c.a * t.at(i, j) + (i == j ? c.b : 0.0);
    }
    // The right-hand side is (a*T + b*I) y, which makes y the known solution.
    const Dense rhs = testing::product(shifted, y);
    // Unknowns from `last` on are given: they enter the sums as known values.
    const int32_t last = c.last < 0 ? 5 : c.last;
    // Right-hand side and given unknowns share one vector. For last = 3 it holds rhs0, rhs1, rhs2,
    // y3, y4, and the solve must turn the first three into y and leave the others.
    for (int32_t i = 0; i < 5; ++i) x[static_cast<size_t>(i)] = i < last ? rhs.at(i, 0) : y.at(i, 0);
    solveShiftedQuasiTriangular(xv, t.view(), c.a, c.b, c.last);
    for (int32_t i = 0; i < 5; ++i) EXPECT_NEAR(x[static_cast<size_t>(i)], y.at(i, 0), 1e-13);
  }
}

TEST(BlockLaggedProducts, SumLaggedBlockProductsAndRestoreB) {
  const int32_t k = 2;
  const int32_t c = 3;
  const Dense a = testing::randomDense(4 * k, c, 13u);  // blocks A_0..A_3
  Dense b = testing::randomDense(2 * k, k, 14u);        // blocks B_1, B_2
  const Dense bBefore = b;
  Dense out(k, c);
  out.at(0, 0) = 99.0;  // overwritten, not accumulated into
  DblMatrix ov = out.view();
  Dense av = a;
  DblMatrix bv = b.view();
  accumulateBlockLaggedProducts(ov, av.view(), bv, 0.5, 2.0);
  // B is passed as a modifiable view, so its elements are compared exactly: they must be back to
  // the same bits after the call.
  EXPECT_EQ(b.data, bBefore.data);
  for (int32_t row = 0; row < k; ++row) {
    for (int32_t col = 0; col < c; ++col) {
      double expected = 0.0;
      for (int32_t t = 0; t < 4; ++t) {
        expected += 2.0 * a.at(t * k + row, col);
        // Block t has only t predecessors, so the lag stops at min(2, t). The four blocks
        // contribute 0, 1, 2 and 2 lagged products.
        for (int32_t j = 1; j <= std::min(2, t); ++j) {
          for (int32_t p = 0; p < k; ++p) {
            // B_j enters transposed, as its indices (p, row) show. The whole sum is 2 * A_t + 0.5
            // * (B_1' A_(t-1) + B_2' A_(t-2)), added up over t.
            expected += 0.5 * bBefore.at((j - 1) * k + p, row) * a.at((t - j) * k + p, col);
          }
        }
      }
      EXPECT_NEAR(out.at(row, col), expected, 1e-13);
    }
  }
}

}  // namespace
}  // namespace tamrix
