/*
 * Compares the matrix views' arithmetic, products, triangular solves and packed-storage moves with
 * the same results written out as plain loops. Dense operands come from DenseFixture, whose
 * guarded gaps show writes outside the matrix; symmetric ones come from PackedAndFull, which holds
 * each value in packed and in full form. Operations work in place on the storage under a view, so
 * a test copies the operand first and takes its expected values from the copy. The random
 * generators have fixed seeds, so the order in which the fixtures are built decides their values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "matrix/tests/kernel_test_support.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_matrix.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

// A rows x cols matrix with leading dimension ld > rows inside guarded storage.
using testing::DenseFixture;

// PackedAndFull lower storage of a random symmetric matrix and its full form.
struct PackedAndFull {
  // Lower triangle column by column. For n = 3 the order is (0,0), (1,0), (2,0), (1,1), (2,1),
  // (2,2).
  std::vector<double> packed;
  std::vector<double> full;  // n x n, column-major
  int32_t n;

  PackedAndFull(int32_t n, std::mt19937& rng)
      : packed(static_cast<size_t>(n * (n + 1) / 2)), full(static_cast<size_t>(n * n)), n(n) {
    std::uniform_real_distribution<double> value(-2.0, 2.0);
    // Visits the lower triangle only; set() mirrors each value into the upper half of the full
    // form.
    for (int32_t j = 0; j < n; ++j) {
      for (int32_t i = j; i < n; ++i) set(i, j, value(rng));
    }
  }
  // Needs i >= j. For n = 4, element (2, 1) goes to slot 1*4 + 2 - 1 = 5, after the four slots of
  // column 0 and (1, 1). With i < j the formula lands on another element's slot: for n = 3, (0, 1)
  // gives 2, the place of (2, 0).
  void set(int32_t i, int32_t j, double v) {
    packed[static_cast<size_t>(j * n + i - j * (j + 1) / 2)] = v;
    full[static_cast<size_t>(i + j * n)] = v;
    full[static_cast<size_t>(j + i * n)] = v;
  }
  // Accepts either triangle, as the full form holds both.
  double get(int32_t i, int32_t j) const { return full[static_cast<size_t>(i + j * n)]; }
  // The view writes to packed alone. After an update through it, full and get() still give the old
  // values, so results must be read from packed or through elementAddress().
  SymmMatrix view() { return SymmMatrix::overData(packed.data(), n); }
};

TEST(DblMatrixOperations, ElementOperationsMatchTheirLoopsAndLeaveTheGaps) {
  std::mt19937 rng(21);
  DenseFixture a(4, 3, rng);
  DenseFixture b(4, 3, rng, 1);
  const DenseFixture before = a;
  DblMatrix av = a.view();

  av.addScaled(b.view(), 1.5);
  for (int32_t j = 0; j < 3; ++j) {
    for (int32_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(a.at(i, j), before.get(i, j) + 1.5 * b.at(i, j));
  }
  av.subtract(b.view());
  av.add(b.view());
  // Overwrites the outcome of the two calls before it, so the checks from here on start from b's
  // values.
  av.assign(b.view());
  EXPECT_EQ(a.at(3, 2), b.at(3, 2));
  av.scale(-2.0);
  EXPECT_DOUBLE_EQ(a.at(1, 1), -2.0 * b.at(1, 1));
  double d[3] = {2.0, 4.0, 0.5};
  // Column j is multiplied by d[j] to the power -1, so column 1 is divided by 4.
  av.scaleColumnsByPower(DblVector::overData(d, 3), -1.0);
  EXPECT_DOUBLE_EQ(a.at(2, 1), -2.0 * b.at(2, 1) / 4.0);
  av.fill(NA);
  // Multiplying would leave NaN, since NaN times 0 is NaN; a factor of 0 has to store zeros
  // instead.
  av.scale(0.0);
  EXPECT_EQ(a.at(0, 0), 0.0) << "scaling by 0 clears NA";
  // Placed after all the writes to a, so one check covers every operation above.
  EXPECT_TRUE(a.guardsIntact());

  // The one-norm is the largest column sum of absolute values, the Frobenius norm the root of the
  // sum of squares.
  double oneNorm = 0.0;
  double squares = 0.0;
  for (int32_t j = 0; j < 3; ++j) {
    double column = 0.0;
    for (int32_t i = 0; i < 4; ++i) {
      column += std::fabs(b.at(i, j));
      squares += b.at(i, j) * b.at(i, j);
    }
    oneNorm = std::max(oneNorm, column);
  }
  EXPECT_DOUBLE_EQ(b.view().oneNorm(), oneNorm);
  EXPECT_NEAR(b.view().frobeniusNorm(), std::sqrt(squares), 1e-14 * std::sqrt(squares));
  EXPECT_EQ(DblMatrix().oneNorm(), 0.0);
}

TEST(DblMatrixOperations, SymmetrizeAndBlockTransposes) {
  std::mt19937 rng(22);
  DenseFixture a(3, 3, rng);
  DenseFixture orig = a;
  // Each pair becomes factor * (a(i,j) + a(j,i)), so 0.5 gives the average and leaves the diagonal
  // as it was.
  a.view().symmetrize(0.5);
  for (int32_t i = 0; i < 3; ++i) {
    for (int32_t j = 0; j < 3; ++j) EXPECT_DOUBLE_EQ(a.at(i, j), 0.5 * (orig.at(i, j) + orig.at(j, i)));
  }
  DenseFixture s = orig;
  s.view().symmetrize(1.0);
  EXPECT_DOUBLE_EQ(s.at(1, 1), 2.0 * orig.at(1, 1)) << "the diagonal doubles";

  DenseFixture stack(4, 2, rng);
  DenseFixture kept = stack;
  // The 4 x 2 matrix is two 2 x 2 blocks on top of each other, each transposed by itself: element
  // (2, 1) receives the old (3, 0), and nothing crosses from one block to the other.
  stack.view().transposeSquareBlocks();
  for (int32_t block = 0; block < 2; ++block) {
    for (int32_t i = 0; i < 2; ++i) {
      for (int32_t j = 0; j < 2; ++j) EXPECT_EQ(stack.at(2 * block + i, j), kept.at(2 * block + j, i));
    }
  }
  EXPECT_TRUE(stack.guardsIntact());

  PackedAndFull p(3, rng);
  // Starts with random values, so the comparison fails if either triangle is left unwritten.
  DenseFixture full(3, 3, rng);
  full.view().setFromSymm(p.view());
  for (int32_t i = 0; i < 3; ++i) {
    for (int32_t j = 0; j < 3; ++j) EXPECT_EQ(full.at(i, j), p.get(i, j));
  }
}

TEST(IntMatrixOperations, FillCoversOnlyTheMatrix) {
  int32_t storage[12] = {};
  // Two rows with leading dimension 4: slots 2 and 3 of each column are a gap and must stay 0.
  IntMatrix::overData(storage, 2, 3, 4).fill(7);
  const int32_t expected[12] = {7, 7, 0, 0, 7, 7, 0, 0, 7, 7, 0, 0};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(storage[i], expected[i]) << i;
  IntMatrix owned;
  owned.allocate(3, 2);
  owned.fill(-1);
  EXPECT_EQ(owned.at(2, 1), -1);
}

TEST(ViewProducts, MatchTheProductsWrittenOut) {
  std::mt19937 rng(23);
  DenseFixture a(4, 3, rng);
  std::vector<double> x3 = {0.5, -1.0, 2.0};
  std::vector<double> x4 = {1.0, 2.0, -0.5, 0.25};
  std::vector<double> y4(8, 1.0);
  std::vector<double> y3(3, 1.0);
  // Stride 2 over eight slots; the odd ones are not part of the vector and must keep their 1.0.
  DblVector y4v = DblVector::overData(y4.data(), 4, 2);
  DblVector y3v = DblVector::overData(y3.data(), 3);
  // Computes y = 2 A x + 3 y. As y starts at 1, the old value adds exactly 3.
  DblMatrix::multiplyVector(y4v, a.view(), DblVector::overData(x3.data(), 3), 2.0, 3.0);
  for (int32_t i = 0; i < 4; ++i) {
    double sum = 0.0;
    for (int32_t j = 0; j < 3; ++j) sum += a.at(i, j) * x3[static_cast<size_t>(j)];
    EXPECT_NEAR(y4[static_cast<size_t>(2 * i)], 2.0 * sum + 3.0, 1e-14);
    EXPECT_EQ(y4[static_cast<size_t>(2 * i + 1)], 1.0);
  }
  // With beta 0 the old y must be ignored, not multiplied by 0, or the NA would spread into the
  // result.
  y3v.fill(NA);
  DblMatrix::transposeMultiplyVector(y3v, a.view(), DblVector::overData(x4.data(), 4), 1.0, 0.0);
  for (int32_t j = 0; j < 3; ++j) {
    double sum = 0.0;
    for (int32_t i = 0; i < 4; ++i) sum += a.at(i, j) * x4[static_cast<size_t>(i)];
    EXPECT_NEAR(y3[static_cast<size_t>(j)], sum, 1e-14) << "beta 0 does not read NA";
  }

  DenseFixture b(3, 5, rng);
  DenseFixture c(4, 5, rng);
  // The product overwrites c, and the expected value needs the old c for its 0.5 term.
  DenseFixture c0 = c;
  DblMatrix cv = c.view();
  DblMatrix::multiplyMatrix(cv, a.view(), b.view(), -1.0, 0.5);
  for (int32_t i = 0; i < 4; ++i) {
    for (int32_t j = 0; j < 5; ++j) {
      double sum = 0.0;
      for (int32_t k = 0; k < 3; ++k) sum += a.at(i, k) * b.at(k, j);
      EXPECT_NEAR(c.at(i, j), -sum + 0.5 * c0.at(i, j), 1e-14);
    }
  }
  cv.fill(NA);
  DblMatrix::multiplyMatrix(cv, a.view(), b.view(), 1.0, 0.0);
  EXPECT_FALSE(std::isnan(c.at(0, 0))) << "beta 0 overwrites NA";
  EXPECT_TRUE(c.guardsIntact());

  DenseFixture u(3, 3, rng);
  std::vector<double> y(3);
  DblVector yv = DblVector::overData(y.data(), 3);
  // The fixture also has values below the diagonal; they must not enter, hence the sum from j = i.
  DblMatrix::upperTriangularMultiply(yv, u.view(), DblVector::overData(x3.data(), 3));
  for (int32_t i = 0; i < 3; ++i) {
    double sum = 0.0;
    for (int32_t j = i; j < 3; ++j) sum += u.at(i, j) * x3[static_cast<size_t>(j)];
    EXPECT_NEAR(y[static_cast<size_t>(i)], sum, 1e-14);
  }
}

TEST(ViewProducts, PackedProductsAndUpdatesMatchTheFullMatrix) {
  std::mt19937 rng(24);
  PackedAndFull s(4, rng);
  std::vector<double> x = {1.0, -2.0, 0.5, 3.0};
  std::vector<double> y(4, 2.0);
  DblVector yv = DblVector::overData(y.data(), 4);
  // Computes y = S x - y with y starting at 2. Only one triangle is stored, so each off-diagonal
  // value has to serve both (i, j) and (j, i).
  SymmMatrix::multiplyVector(yv, s.view(), DblVector::overData(x.data(), 4), 1.0, -1.0);
  for (int32_t i = 0; i < 4; ++i) {
    double sum = 0.0;
    for (int32_t j = 0; j < 4; ++j) sum += s.get(i, j) * x[static_cast<size_t>(j)];
    EXPECT_NEAR(y[static_cast<size_t>(i)], sum - 2.0, 1e-14);
  }

  PackedAndFull r = s;
  r.view().rankOneUpdate(DblVector::overData(x.data(), 4), 0.5);
  for (int32_t j = 0; j < 4; ++j) {
    for (int32_t i = j; i < 4; ++i) {
      EXPECT_NEAR(*r.view().elementAddress(i, j),
                  s.get(i, j) + 0.5 * x[static_cast<size_t>(i)] * x[static_cast<size_t>(j)], 1e-14);
    }
  }

  // The three rank-k forms against their sums.
  DenseFixture a(3, 4, rng);  // k = 3 rows, n = 4 columns
  DenseFixture b(3, 4, rng);
  DenseFixture w(4, 2, rng);  // n = 4 rows, k = 2 columns
  for (int form = 0; form < 3; ++form) {
    SCOPED_TRACE(form);
    // A fresh copy for each form, so the 0.5 term always applies to the values of s.
    PackedAndFull c = s;
    SymmMatrix cv = c.view();
    if (form == 0) cv.rankKUpdate(a.view(), b.view(), 2.0, 0.5);
    if (form == 1) cv.rankKUpdate(a.view(), 2.0, 0.5);
    if (form == 2) cv.rankKUpdateOuter(w.view(), 2.0, 0.5);
    for (int32_t j = 0; j < 4; ++j) {
      for (int32_t i = j; i < 4; ++i) {
        double sum = 0.0;
        // A'B is not symmetric in general, so the order matters: in the lower triangle, a supplies
        // the column for row i and b the one for column j.
        if (form == 0)
          for (int32_t k = 0; k < 3; ++k) sum += a.at(k, i) * b.at(k, j);
        if (form == 1)
          for (int32_t k = 0; k < 3; ++k) sum += a.at(k, i) * a.at(k, j);
        // The outer form sums over the columns of w, so its row count, not its column count, must
        // equal the order of the result.
        if (form == 2)
          for (int32_t k = 0; k < 2; ++k) sum += w.at(i, k) * w.at(j, k);
        EXPECT_NEAR(*cv.elementAddress(i, j), 2.0 * sum + 0.5 * s.get(i, j), 1e-13);
      }
    }
  }
}

TEST(ViewProducts, PackedTriangularSolvesInvertTheFactor) {
  std::mt19937 rng(25);
  PackedAndFull l(4, rng);
  // The diagonal becomes 2, 3, 4, 5, while the other entries stay within -2 and 2.
  for (int32_t i = 0; i < 4; ++i) l.set(i, i, 2.0 + i);  // well away from singular
  // L and L' applied to known solutions give the right-hand sides.
  const std::vector<double> solution = {1.0, -1.0, 0.5, 2.0};
  std::vector<double> b(4);
  std::vector<double> bt(4);
  // b and bt start at zero and collect L s and L' s. Row i of L' is column i of L, hence get(j, i)
  // with j from i upward.
  for (int32_t i = 0; i < 4; ++i) {
    for (int32_t j = 0; j <= i; ++j)
      b[static_cast<size_t>(i)] += l.get(i, j) * solution[static_cast<size_t>(j)];
    for (int32_t j = i; j < 4; ++j)
      bt[static_cast<size_t>(i)] += l.get(j, i) * solution[static_cast<size_t>(j)];
  }
  // The solves replace the right-hand side with the solution, so b and bt stay aside for the block
  // solves below.
  std::vector<double> x = b;
  DblVector xv = DblVector::overData(x.data(), 4);
  solveLowerPackedTriangular(xv, l.view());
  std::vector<double> xt = bt;
  DblVector xtv = DblVector::overData(xt.data(), 4);
  solveLowerPackedTransposed(xtv, l.view());

  // Two right-hand sides at once, leading dimension 6.
  std::vector<double> block(12, -777.0);
  for (int32_t i = 0; i < 4; ++i) {
    block[static_cast<size_t>(i)] = b[static_cast<size_t>(i)];
    // Three times the first right-hand side must give three times its solution, which shows that
    // the columns are solved independently.
    block[static_cast<size_t>(6 + i)] = 3.0 * b[static_cast<size_t>(i)];
  }
  DblMatrix bv = DblMatrix::overData(block.data(), 4, 2, 6);
  DblMatrix::solveLowerPacked(bv, l.view());
  std::vector<double> blockT(8);
  for (int32_t i = 0; i < 4; ++i)
    blockT[static_cast<size_t>(i)] = blockT[static_cast<size_t>(4 + i)] = bt[static_cast<size_t>(i)];
  DblMatrix btv = DblMatrix::overData(blockT.data(), 4, 2, 4);
  DblMatrix::solveLowerPackedTransposed(btv, l.view());
  for (int32_t i = 0; i < 4; ++i) {
    const double expected = solution[static_cast<size_t>(i)];
    EXPECT_NEAR(x[static_cast<size_t>(i)], expected, 1e-14);
    EXPECT_NEAR(xt[static_cast<size_t>(i)], expected, 1e-14);
    EXPECT_NEAR(block[static_cast<size_t>(i)], expected, 1e-14);
    EXPECT_NEAR(block[static_cast<size_t>(6 + i)], 3.0 * expected, 1e-13);
    EXPECT_NEAR(blockT[static_cast<size_t>(4 + i)], expected, 1e-14);
  }
  EXPECT_EQ(block[4], -777.0);

  l.set(2, 2, 0.0);
  std::vector<double> kept = b;
  DblMatrix keptView = DblMatrix::overData(kept.data(), 4, 1, 4);
  // The comparison is exact, so the zero at (2, 2) must be noticed before the first write:
  // elimination with columns 0 and 1 would already have altered B.
  DblMatrix::solveLowerPacked(keptView, l.view());
  EXPECT_EQ(kept, b) << "a zero on the diagonal leaves B unchanged";
}

TEST(SymmMatrixOperations, PackedElementOperations) {
  std::mt19937 rng(26);
  PackedAndFull s(3, rng);
  PackedAndFull t(3, rng);
  PackedAndFull u = s;
  SymmMatrix uv = u.view();
  uv.addScaled(t.view(), -3.0);
  // In order 3, slot 4 is element (2, 1); slot 5, used further down, is (2, 2).
  EXPECT_DOUBLE_EQ(u.packed[4], s.packed[4] - 3.0 * t.packed[4]);
  uv.add(t.view());
  uv.assign(t.view());
  EXPECT_EQ(u.packed, t.packed);
  uv.divideByScalar(4.0);
  EXPECT_DOUBLE_EQ(u.packed[5], 0.25 * t.packed[5]);
  uv.fill(NA);
  // A factor of 1 must leave the NA pattern recognisable to isNA, while 0 clears it as in the
  // dense case.
  uv.scale(1.0);
  EXPECT_TRUE(isNA(u.packed[0]));
  uv.scale(0.0);
  EXPECT_EQ(u.packed[0], 0.0);
}

TEST(SymmMatrixOperations, SwapRowsAndColumnsIsAPermutationSimilarity) {
  std::mt19937 rng(27);
  // Covers i < j, i > j and i == j; the last must change nothing.
  for (const std::pair<int32_t, int32_t>& swap : {std::pair{1, 3}, std::pair{3, 0}, std::pair{2, 2}}) {
    const int32_t i = swap.first;
    const int32_t j = swap.second;
    SCOPED_TRACE(::testing::PrintToString(swap));
    PackedAndFull s(5, rng);
    const PackedAndFull before = s;
    s.view().swapRowsCols(i, j);
    // Exchanges i and j and leaves other indices alone. The mapped pair can fall in the upper
    // triangle: swapping 1 and 3 turns (3, 2) into (1, 2), which get() can read from the full
    // form.
    auto swapped = [&](int32_t k) { return k == i ? j : (k == j ? i : k); };
    for (int32_t c = 0; c < 5; ++c) {
      for (int32_t r = c; r < 5; ++r) {
        EXPECT_EQ(*s.view().elementAddress(r, c), before.get(swapped(r), swapped(c)));
      }
    }
  }
}

TEST(SymmMatrixOperations, LeadingTriangleAndOffDiagonalBlockMoves) {
  double packed[6] = {0, 10, 20, 11, 21, 22};  // order 3, element (i, j) = 10i + j
  SymmMatrix s = SymmMatrix::overData(packed, 3);
  // Packs the leading 2 x 2 triangle as a matrix of order 2. Its last element lands in slot 2,
  // over the 20 of element (2, 0).
  s.compactLeadingTriangle(2);
  EXPECT_EQ(packed[2], 11.0) << "(1, 1) moves from index 3 to index 2";
  EXPECT_EQ(packed[0], 0.0);
  EXPECT_EQ(packed[1], 10.0);
  s.spreadLeadingTriangle(2);
  EXPECT_EQ(packed[3], 11.0) << "and back";

  // The block is rows 1 and 2 of column 0, slots 1 and 2, so this also replaces what the
  // compaction left in slot 2.
  s.fillOffDiagonalBlock(1, -1.0);
  const double filled[6] = {0, -1, -1, 11, 21, 22};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(packed[k], filled[k]) << k;

  // Order 5 split at 3: triangle (6 slots), the 2 x 3 block by columns, then
  // the trailing triangle already in place.
  double layout[15];
  for (double& v : layout) v = -1.0;
  const int32_t n = 5;
  const int32_t a = 3;
  // The block fills slots 6 to 11 and the trailing triangle has 12 to 14.
  for (int32_t c = 0; c < a; ++c) {
    for (int32_t r = a; r < n; ++r) layout[6 + c * 2 + (r - a)] = 10.0 * r + c;
  }
  SymmMatrix p = SymmMatrix::overData(layout, n);
  // Column 0 moves from slots 6, 7 to 3, 4 and column 1 from 8, 9 to 7, 8; column 2 already sits
  // in 10, 11. Columns must move in ascending order, since column 1 writes slot 7, where (4, 0)
  // was waiting.
  p.spreadOffDiagonalBlock(a);
  for (int32_t c = 0; c < a; ++c) {
    for (int32_t r = a; r < n; ++r) EXPECT_EQ(*p.elementAddress(r, c), 10.0 * r + c) << r << "," << c;
  }
}

}  // namespace
}  // namespace tamrix
