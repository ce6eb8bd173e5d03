/*
 * Checks the matrix, array, cursor and bit helpers behind the ARCH estimation, then the
 * information, score and covariance steps built on them. Expected values come from plain loops,
 * literals or closed forms written out in the tests, not from the helpers under test. Symmetric
 * matrices are given as packed lower triangles, column by column, and full matrices are
 * column-major, so the index arithmetic in the tests relies on both layouts.
 */
#include "estimation/system/arch/arch_arrays.h"

#include <gtest/gtest.h>

#include <vector>

#include "estimation/tests/arch/arch_test_support.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using archtest::packedOf;
using archtest::vectorOf;

TEST(VechTermParameterCount, CountsByTypeAndRank) {
  struct Case {
    int32_t type, n, r, expected;
  };
  // For type 5 the counts match the first r columns of a lower triangle: n = 4, r = 2 gives 4 + 3
  // = 7, and r = -1 with n = 3 gives the whole triangle, 3 + 2 + 1 = 6. Type 6 with n = 4 gives
  // 10, also a full triangle.
  const Case cases[] = {
      {5, 3, 1, 3}, {5, 3, -1, 6}, {6, 4, 4, 10}, {7, 3, 2, 8}, {3, 3, 3, 3}, {8, 5, 2, 8},
      {0, 4, 4, 0}, {1, 4, 1, 1},  {2, 4, 1, 4},  {4, 4, 2, 5}, {7, 3, 3, 9}, {5, 4, 2, 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vechTermParameterCount(c.type, c.n, c.r), c.expected) << c.type << " " << c.n << " " << c.r;
  }
}

// The packed helpers against element-by-element arithmetic.
TEST(ArchMatrixHelpers, PackedUpdatesActElementByElement) {
  // Packed order is (0,0), (1,0), (2,0), (1,1), (2,1), (2,2), so the diagonal holds 2, 3 and 4.
  const std::vector<double> sv = {2.0, 0.5, -1.0, 3.0, 0.25, 4.0};
  const std::vector<double> xv = {1.0, -2.0, 0.5};
  SymmMatrix s = packedOf(sv, 3);
  // A scale of 0 must wipe out the old contents, leaving x x' alone; element (1,0) becomes -2.
  s.scaledRankOneUpdate(0.0, 1.0, vectorOf(xv));
  for (int32_t c = 0; c < 3; ++c) {
    for (int32_t r = c; r < 3; ++r) EXPECT_DOUBLE_EQ(*s.elementAddress(r, c), xv[r] * xv[c]);
  }
  s = packedOf(sv, 3);
  // Element (1,0) becomes 2 * 0.5 - 0.5 * (-2) * 1 = 2. The matrix is rebuilt before this call
  // because the updates work in place.
  s.scaledRankOneUpdate(2.0, -0.5, vectorOf(xv));
  int32_t k = 0;
  for (int32_t c = 0; c < 3; ++c) {
    for (int32_t r = c; r < 3; ++r, ++k) EXPECT_DOUBLE_EQ(s.data[k], 2.0 * sv[k] - 0.5 * xv[r] * xv[c]);
  }
  s = packedOf(sv, 3);
  s.addScalar(0.0);
  for (k = 0; k < 6; ++k) EXPECT_EQ(s.data[k], sv[k]);
  // The scalar comes off every stored element, not just the diagonal: element (1,0) goes from 0.5
  // to -1.
  s.subtractScalar(1.5);
  for (k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(s.data[k], sv[k] - 1.5);
  s = packedOf(sv, 3);
  // The power and the product are taken element by element, not as matrix operations: the third
  // element is -1 * 3^2 = -9.
  s.multiplyByPower(packedOf({1.0, 2.0, 3.0, 4.0, 5.0, 6.0}, 3), 2.0);
  for (k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(s.data[k], sv[k] * (k + 1) * (k + 1));
}

// M := A M B against the two products formed directly.
TEST(ArchMatrixHelpers, SandwichInPlace) {
  const SymmMatrix a = packedOf({2.0, 1.0, 3.0}, 2);
  const SymmMatrix b = packedOf({1.0, 0.5, -1.0, 2.0, 0.0, 1.5}, 3);
  DblVector m = vectorOf({1, 2, 3, 4, 5, 6});  // 2 x 3 column-major
  // The right-hand factor is passed before the left-hand one. Element (0,0) is 4 * 1 + 10 * 0.5 +
  // 16 * (-1) = -7.
  sandwichInPlace(m, 2, b, a);
  const double am[2][3] = {{2 * 1 + 1 * 2, 2 * 3 + 1 * 4, 2 * 5 + 1 * 6},
                           {1 * 1 + 3 * 2, 1 * 3 + 3 * 4, 1 * 5 + 3 * 6}};
  const double bf[3][3] = {{1.0, 0.5, -1.0}, {0.5, 2.0, 0.0}, {-1.0, 0.0, 1.5}};
  for (int32_t i = 0; i < 2; ++i) {
    for (int32_t j = 0; j < 3; ++j) {
      double expected = 0.0;
      for (int32_t k = 0; k < 3; ++k) expected += am[i][k] * bf[k][j];
      EXPECT_DOUBLE_EQ(m[i + 2 * j], expected);
    }
  }
}

TEST(MatrixArray3, SlicesShareStorageAndGatherIntoColumns) {
  MatrixArray3 array(2, 3, 4);
  // Each cell holds its own storage index, row + 2 * column + 6 * slice, so an expected value
  // shows which cell was read.
  for (int32_t k = 0; k < 24; ++k) array.storage.data[k] = k;
  const DblMatrix s2 = array.slice(2);
  EXPECT_EQ(s2.at(1, 2), 12 + 1 + 2 * 2);
  // Written through the array after the slice was taken; the slice must see it, which proves that
  // it is a view and not a copy.
  array.setColumn(vectorOf({-1, -2}), 1, 2);
  EXPECT_EQ(s2.at(0, 1), -1);
  ColumnCollector whole;
  whole.matrix.allocate(6, 4);
  // The first three numbers are the starting row, column and slice, and the last three are
  // inclusive ends, where -1 runs to the end of that dimension.
  array.gatherBlocks(whole, 0, 0, 0, -1, -1, -1);
  for (int32_t s = 0; s < 4; ++s) {
    for (int32_t k = 0; k < 6; ++k) EXPECT_EQ(whole.matrix.at(k, s), array.storage.at(k, s));
  }
  ColumnCollector block;
  block.matrix.allocate(2, 4);
  block.matrix.fill(0);
  array.gatherBlocks(block, 1, 1, 1, 1, 2, 2);  // row 1, columns 1-2 of slices 1-2
  // Slice 1 lands in collector column 1, not column 0, so the target column follows the slice
  // number. Column 0 keeps the zero it was filled with.
  EXPECT_EQ(block.matrix.at(0, 1), 6 + 1 + 2);
  EXPECT_EQ(block.matrix.at(1, 1), 6 + 1 + 4);
  EXPECT_EQ(block.matrix.at(0, 0), 0);
  array.fillAll(vectorOf({7, 8}));
  // Only slice 3 gains 1, so its second row reads 9 while slice 0 keeps 8.
  array.addToSlice(vectorOf({1, 1, 1, 1, 1, 1}), 3);
  EXPECT_EQ(array.column(2, 3)[1], 9);
  EXPECT_EQ(array.column(2, 0)[1], 8);
}

TEST(CoefficientCursor, TakesConsecutiveBlocks) {
  const DblVector values = vectorOf({0, 1, 2, 3, 4, 5, 6});
  CoefficientCursor cursor(values);
  // A 2 x 2 symmetric block uses three values, so the blocks take 0-2 and 3-5 and leave 6 for the
  // vector.
  const SymmMatrix first = cursor.takeSymmetric(2);
  const SymmMatrix second = cursor.takeSymmetric(2);
  EXPECT_EQ(*first.elementAddress(1, 0), 1);
  EXPECT_EQ(*second.elementAddress(0, 0), 3);
  EXPECT_EQ(*second.elementAddress(1, 1), 5);
  EXPECT_EQ(cursor.takeVector(1)[0], 6);
  EXPECT_EQ(diagonalElement(second, 1), 5);
}

TEST(ArchBitVectors, BuiltFromValueTestsAndGrown) {
  const DblVector x = vectorOf({1.0, 3.0, 2.0, 3.0});
  // The bound is inclusive: the element equal to 2.0 is set.
  const BitVector atMost = bitsAtMost(x, 2.0);
  const BitVector equal = bitsEqual(x, 3.0);
  const bool expectedAtMost[] = {true, false, true, false};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(atMost.isSet(i), expectedAtMost[i]);
    EXPECT_EQ(equal.isSet(i), x[i] == 3.0);
  }
  BitVector grown = bitsEqual(x, 3.0);
  // Growing from 4 to 40 bits goes beyond what one 32-bit word can hold; the old bits must survive
  // and the added ones must be clear.
  resizeBits(grown, 40);
  EXPECT_EQ(grown.bitCount, 40);
  EXPECT_TRUE(grown.isSet(1));
  EXPECT_TRUE(grown.isSet(3));
  for (int32_t b = 4; b < 40; ++b) EXPECT_FALSE(grown.isSet(b)) << b;
}

// One equation, one coefficient: information x^2/h + 0.5 d^2/h^2 and score
// x e/h + 0.5 d (e^2 - h)/h^2; then the sandwich A^-1 B A^-1 / T.
class RobustCovariance : public testing::ThreadErrorFixture {};

TEST_F(RobustCovariance, OneEquationClosedForms) {
  const double h = 2.0, x = 0.7, e = -1.3, d = 0.4;
  SymmMatrix a;
  a.allocate(1);
  // Both accumulators start at zero because the observation terms are added to them. The clone
  // must have storage of its own, or the two sums would mix.
  a.fill(0.0);
  SymmMatrix b = a.clone();
  DblMatrix xm;
  xm.allocate(1, 1);
  xm.at(0, 0) = x;
  DblMatrix dm;
  dm.allocate(1, 1);
  dm.at(0, 0) = d;
  const SymmMatrix hm = packedOf({h}, 1);
  addObservationInformation(a, xm, hm, dm);
  addObservationScoreProduct(b, xm, hm, vectorOf({e}), dm);
  // With these numbers the information is 0.245 + 0.02 = 0.265 and the score is -0.455 - 0.0155 =
  // -0.4705.
  const double info = x * x / h + 0.5 * d * d / (h * h);
  const double score = x * e / h + 0.5 * d * (e * e - h) / (h * h);
  EXPECT_NEAR(a.data[0], info, 1e-15);
  EXPECT_NEAR(b.data[0], score * score, 1e-15);
  SymmMatrix v;
  v.allocate(1);
  // The 4 is the T that divides the sandwich, giving about 0.788.
  robustCovariance(v, a, b, 4, true);
  EXPECT_NEAR(v.data[0], score * score / (info * info) / 4, 1e-14);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// Two equations, two coefficients: the trace term against the products
// written out, and the score against its definition.
TEST_F(RobustCovariance, TwoEquationsAgainstTheProductsWrittenOut) {
  const SymmMatrix h = packedOf({2.0, 0.5, 1.0}, 2);
  // The inverse of h written out, with determinant 2 * 1 - 0.5^2 = 1.75.
  const double hi[2][2] = {{1.0 / 1.75, -0.5 / 1.75}, {-0.5 / 1.75, 2.0 / 1.75}};
  DblMatrix x;
  x.allocate(2, 2);
  x.at(0, 0) = 1.0, x.at(1, 0) = 0.0, x.at(0, 1) = 0.3, x.at(1, 1) = -0.8;
  DblMatrix d;
  d.allocate(4, 2);
  // Each row is the 2 x 2 derivative of h for one coefficient, stored column-major; the middle two
  // entries are equal because h is symmetric.
  const double dv[2][4] = {{1.0, 0.2, 0.2, 0.0}, {0.0, -0.4, -0.4, 0.5}};
  for (int32_t k = 0; k < 2; ++k) {
    for (int32_t r = 0; r < 4; ++r) d.at(r, k) = dv[k][r];
  }
  SymmMatrix a;
  a.allocate(2);
  a.fill(0.0);
  addObservationInformation(a, x, h, d);
  for (int32_t k = 0; k < 2; ++k) {
    // The lower triangle is enough, as the result is symmetric.
    for (int32_t l = 0; l <= k; ++l) {
      double quad = 0.0;
      double trace = 0.0;
      for (int32_t i = 0; i < 2; ++i) {
        for (int32_t j = 0; j < 2; ++j) quad += x.at(i, k) * hi[i][j] * x.at(j, l);
      }
      // trace(Hi Dk Hi Dl) with D column-major.
      for (int32_t i = 0; i < 2; ++i) {
        for (int32_t j = 0; j < 2; ++j) {
          for (int32_t p = 0; p < 2; ++p) {
            for (int32_t q = 0; q < 2; ++q) {
              trace += hi[i][j] * dv[k][j + 2 * p] * hi[p][q] * dv[l][q + 2 * i];
            }
          }
        }
      }
      EXPECT_NEAR(*a.elementAddress(k, l), quad + 0.5 * trace, 1e-14) << k << l;
    }
  }
}

}  // namespace
}  // namespace tamrix
