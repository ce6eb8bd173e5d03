/*
 * Checks in-place moves, layout changes and scalings of symmetric matrices held as one packed
 * triangle, and the in-place transpose of a dense matrix. For the moves, a labelled fixture is
 * rearranged and compared with a list whose entry p is the variable that should now stand at
 * position p. The other tests keep a copy from before the call and compare element by element,
 * visiting only j <= i because the other half is implied by symmetry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "matrix/tests/kernel_test_support.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/symm_matrix.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::expectOrder;
using testing::labelled;
using testing::PackedFixture;
using testing::smallSizes;

// The order after moving variable `from` to `to`, from its definition.
std::vector<int32_t> movedOrder(int32_t n, int32_t from, int32_t to) {
  std::vector<int32_t> order;
  for (int32_t i = 0; i < n; ++i) {
    if (i != from) order.push_back(i);
  }
  // The target position counts after the variable has been taken out. For n 5, from 1 to 3, the
  // rest is 0 2 3 4 and inserting at 3 gives 0 2 3 1 4.
  order.insert(order.begin() + to, from);
  return order;
}

TEST(SymmMoves, MoveRowColShiftsTheVariablesBetween) {
  PackedFixture s = labelled(5);
  s.view().moveRowCol(1, 3);
  expectOrder(s, {0, 2, 3, 1, 4});
  s = labelled(5);
  s.view().moveRowCol(3, 1);
  expectOrder(s, {0, 3, 1, 2, 4});
  s = labelled(5);
  s.view().moveRowCol(2, 2);
  expectOrder(s, {0, 1, 2, 3, 4});
  for (const int32_t n : smallSizes()) {
    for (int32_t from = 0; from < n; ++from) {
      for (int32_t to = 0; to < n; ++to) {
        PackedFixture t = labelled(n);
        t.view().moveRowCol(from, to);
        expectOrder(t, movedOrder(n, from, to));
      }
    }
  }
}

TEST(SymmMoves, MoveBlockCarriesTheBlockAndShiftsTheRest) {
  // The block runs from first to last, both included, and start is where its first variable stands
  // afterwards.
  struct Case {
    int32_t first, last, start;
    std::vector<int32_t> order;
  };
  // Moving 1..2 to 4 gives 0 3 4 5 1 2 6. The cases include a target inside the block itself (1..3
  // to 2), the whole matrix, and an empty range (3..2) that must change nothing.
  const Case cases[] = {
      {4, 5, 1, {0, 4, 5, 1, 2, 3, 6}}, {1, 2, 4, {0, 3, 4, 5, 1, 2, 6}}, {1, 3, 2, {0, 4, 1, 2, 3, 5, 6}},
      {0, 6, 0, {0, 1, 2, 3, 4, 5, 6}}, {3, 2, 0, {0, 1, 2, 3, 4, 5, 6}}, {6, 6, 0, {6, 0, 1, 2, 3, 4, 5}},
      {0, 0, 6, {1, 2, 3, 4, 5, 6, 0}}, {0, 2, 4, {3, 4, 5, 6, 0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.first << ".." << c.last << " to " << c.start);
    PackedFixture s = labelled(7);
    s.view().moveBlock(IndexRange(c.first, c.last), c.start);
    expectOrder(s, c.order);
  }
}

TEST(SymmPartitionedLayout, RoundTripRestoresEveryElementOnBothBuffers) {
  std::mt19937 rng(1);
  std::vector<int32_t> orders = smallSizes();
  orders.push_back(10);
  for (const int32_t n : orders) {
    for (int32_t a = 0; a <= n; ++a) {
      SCOPED_TRACE(::testing::Message() << "order " << n << " split " << a);
      const PackedFixture original(n, rng);
      PackedFixture s = original;
      SymmMatrix view = s.view();
      view.toPartitionedLayout(a);
      // A split at 0 or n leaves one part empty, so only the round trip is checked there.
      if (a >= 1 && a < n) {
        // The layout stores the leading triangle, the rectangular block and the trailing triangle
        // one by one. For order 5 split at 2 these have 3, 6 and 6 elements, together the 15 of
        // the packed triangle.
        for (int32_t i = 0; i < a; ++i) {
          for (int32_t j = 0; j <= i; ++j)
            EXPECT_EQ(*view.withOrder(a).elementAddress(i, j), original.get(i, j));
        }
        const DblMatrix block = view.partitionedOffDiagonalBlock(a);
        for (int32_t c = 0; c < a; ++c) {
          for (int32_t r = 0; r < n - a; ++r) EXPECT_EQ(block.at(r, c), original.get(a + r, c));
        }
        const SymmMatrix trailing = view.trailingSubmatrix(a);
        for (int32_t i = 0; i < n - a; ++i) {
          for (int32_t j = 0; j <= i; ++j)
            EXPECT_EQ(*trailing.elementAddress(i, j), original.get(a + i, a + j));
        }
      }
      view.fromPartitionedLayout(a);
      // Elements are only moved, never computed, so the buffers must match exactly.
      EXPECT_EQ(s.packed, original.packed);
    }
  }
}

TEST(SymmScaling, VectorPowerScalesBothSides) {
  std::mt19937 rng(2);
  std::uniform_real_distribution<double> positive(0.5, 3.0);
  for (const int32_t n : smallSizes()) {
    for (const double e : {1.0, -1.0, 2.0, -0.5, 1.7}) {
      SCOPED_TRACE(::testing::Message() << "order " << n << " power " << e);
      PackedFixture s(n, rng);
      const PackedFixture original = s;
      // The vector has stride 2 with -1 in the gaps. A negative base with a fractional power gives
      // NaN, so reading a gap would show.
      std::vector<double> v(static_cast<size_t>(2 * n), -1.0);
      for (int32_t i = 0; i < n; ++i) v[static_cast<size_t>(2 * i)] = positive(rng);
      s.view().scaleByVectorPower(DblVector::overData(v.data(), n, 2), e);
      for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j <= i; ++j) {
          // Element (i, j) is scaled by both variables, so a diagonal element gets the power
          // twice.
          const double expected = std::pow(v[static_cast<size_t>(2 * i)], e) *
                                  std::pow(v[static_cast<size_t>(2 * j)], e) * original.get(i, j);
          EXPECT_NEAR(s.get(i, j), expected, 1e-12 * (1.0 + std::fabs(expected)));
        }
      }
    }
  }
}

// A covariance matrix X'X of random data with n variables.
PackedFixture covariance(int32_t n, std::mt19937& rng) {
  std::normal_distribution<double> value(0.0, 1.0);
  // More rows than variables keep the columns of random data from being linearly dependent by
  // necessity. The sums are not divided by the row count, which cancels out in a correlation.
  const int32_t rows = n + 4;
  std::vector<double> x(static_cast<size_t>(rows * n));
  for (double& e : x) e = value(rng);
  PackedFixture s(n);
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = j; i < n; ++i) {
      double sum = 0.0;
      for (int32_t r = 0; r < rows; ++r)
        sum += x[static_cast<size_t>(r + i * rows)] * x[static_cast<size_t>(r + j * rows)];
      s.at(i, j) = sum;
    }
  }
  return s;
}

TEST(SymmScaling, CorrelationFromCovarianceByEitherRoute) {
  PackedFixture small(2);
  small.at(0, 0) = 4.0;
  small.at(1, 0) = 2.0;
  small.at(1, 1) = 9.0;
  SymmMatrix view = small.view();
  covarianceToCorrelationPacked(view, 0);
  // The covariance 2 is divided by the deviations 2 and 3, giving 1/3.
  EXPECT_EQ(small.packed, (std::vector<double>{1.0, 1.0 / 3.0, 1.0}));

  std::mt19937 rng(3);
  for (const int32_t n : smallSizes()) {
    SCOPED_TRACE(n);
    const PackedFixture cov = covariance(n, rng);
    PackedFixture byFormula = cov;
    SymmMatrix formulaView = byFormula.view();
    covarianceToCorrelationPacked(formulaView, 1);
    PackedFixture byPower = cov;
    std::vector<double> diagonal(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) diagonal[static_cast<size_t>(i)] = cov.get(i, i);
    // Raising the variances to -0.5 on both sides divides by both standard deviations, so this
    // route must agree with the direct one. The diagonal comes from cov, which is not modified.
    byPower.view().scaleByVectorPower(DblVector::overData(diagonal.data(), n), -0.5);
    for (int32_t i = 0; i < n; ++i) {
      for (int32_t j = 0; j <= i; ++j) {
        const double r = cov.get(i, j) / std::sqrt(cov.get(i, i) * cov.get(j, j));
        // The formula route is held to a diagonal of 1, while the power route reaches it only by
        // multiplication.
        EXPECT_NEAR(byFormula.get(i, j), i == j ? 1.0 : r, 1e-14);
        EXPECT_NEAR(byPower.get(i, j), r, 1e-14);
      }
    }
  }
}

TEST(SymmScaling, ZeroAndMissingVariancesStrictAndLenient) {
  PackedFixture s(3);
  s.at(0, 0) = 4.0;
  s.at(1, 0) = 1.0;
  s.at(1, 1) = 0.0;
  s.at(2, 0) = 2.0;
  s.at(2, 1) = 3.0;
  s.at(2, 2) = -9.0;
  PackedFixture strict = s;
  SymmMatrix strictView = strict.view();
  covarianceToCorrelationPacked(strictView, 0);
  // In strict mode (0) a zero variance turns its diagonal into NA and leaves its covariances
  // non-finite. The pair (2, 0) does not involve it and stays 2 / (2 * 3).
  EXPECT_TRUE(isNA(strict.get(1, 1)));
  EXPECT_FALSE(std::isfinite(strict.get(1, 0)));
  EXPECT_FALSE(std::isfinite(strict.get(2, 1)));
  EXPECT_EQ(strict.get(0, 0), 1.0);
  EXPECT_EQ(strict.get(2, 2), -1.0) << "a negative variance keeps its sign";
  EXPECT_DOUBLE_EQ(strict.get(2, 0), 2.0 / (2.0 * 3.0));

  PackedFixture lenient = s;
  SymmMatrix lenientView = lenient.view();
  covarianceToCorrelationPacked(lenientView, 1);
  // In lenient mode (1) the zero variance stays 0 and its variable counts with scale 1: 1 * 1/2
  // and 3 * 1/3.
  EXPECT_EQ(lenient.get(1, 1), 0.0);
  EXPECT_EQ(lenient.get(1, 0), 1.0 * 0.5) << "only the other variable's scale applies";
  EXPECT_DOUBLE_EQ(lenient.get(2, 1), 3.0 / 3.0);

  PackedFixture missing(2);
  missing.at(0, 0) = NA;
  missing.at(1, 0) = 2.0;
  missing.at(1, 1) = 4.0;
  PackedFixture keep = missing;
  SymmMatrix keepView = keep.view();
  covarianceToCorrelationPacked(keepView, 1);
  // A missing variance stays NA in lenient mode too, but its covariance is still scaled by the
  // other variable: 2 / 2 = 1.
  EXPECT_TRUE(isNA(keep.get(0, 0)));
  EXPECT_EQ(keep.get(1, 0), 1.0);
  SymmMatrix missingView = missing.view();
  covarianceToCorrelationPacked(missingView, 0);
  EXPECT_TRUE(isNA(missing.get(0, 0)));
  EXPECT_EQ(missing.get(1, 1), 1.0);

  PackedFixture infinite(1);
  infinite.at(0, 0) = std::numeric_limits<double>::infinity();
  SymmMatrix infiniteView = infinite.view();
  covarianceToCorrelationPacked(infiniteView, 0);
  EXPECT_EQ(infinite.get(0, 0), 1.0) << "an infinite variance gives 1";
}

TEST(SymmSetOrder, NewStorageOnlyWhenTheOrderChanges) {
  threadErrorClear();
  SymmMatrix s;
  s.setOrder(3);
  ASSERT_EQ(s.order, 3);
  ASSERT_FALSE(s.holdsSharedEmptyBlock());
  // Kept only to compare addresses: asking for the current order must not allocate again.
  const double* storage = s.data;
  s.setOrder(3);
  EXPECT_EQ(s.data, storage);
  s.setOrder(0);
  EXPECT_EQ(s.order, 0);
  EXPECT_EQ(currentThreadErrorCode(), 0);

  // Order 30000 needs 450,015,000 packed elements, or 3,600,120,000 bytes. The old order is not
  // kept after the refusal.
  s.setOrder(30000);
  EXPECT_EQ(s.order, 0) << "a refused size leaves nothing to write into";
  EXPECT_TRUE(s.holdsSharedEmptyBlock());
  EXPECT_THAT(nullptr, HasPendingError(1769));
  threadErrorClear();
}

TEST(DenseTransposeInPlace, TransposesWithinItsOwnStorage) {
  // Stored by columns, the rows are 1 2 3 and 4 5 6. After the transpose they have become the
  // columns, and the leading dimension follows the new row count.
  std::vector<double> m = {1.0, 4.0, 2.0, 5.0, 3.0, 6.0};
  DblMatrix view = DblMatrix::overData(m.data(), 2, 3, 2);
  view.transposeInPlace();
  EXPECT_EQ(view.rows, 3);
  EXPECT_EQ(view.cols, 2);
  EXPECT_EQ(view.ld, 3);
  EXPECT_EQ(m, (std::vector<double>{1.0, 2.0, 3.0, 4.0, 5.0, 6.0}));

  for (const int32_t r : {0, 1, 2, 3, 5, 7}) {
    for (const int32_t c : {0, 1, 2, 3, 4, 7}) {
      SCOPED_TRACE(::testing::Message() << r << "x" << c);
      std::vector<double> data(static_cast<size_t>(r * c));
      // Each cell holds its own index, so any misplaced element is noticed. The sizes include
      // empty, single-row, square and both wide and tall shapes.
      for (size_t e = 0; e < data.size(); ++e) data[e] = static_cast<double>(e);
      const std::vector<double> original = data;
      DblMatrix t = DblMatrix::overData(data.data(), r, c, r);
      t.transposeInPlace();
      ASSERT_EQ(t.rows, c);
      ASSERT_EQ(t.cols, r);
      for (int32_t i = 0; i < r; ++i) {
        // The element at i + j * r must move to j + i * c; in a 2x3 matrix, (1, 0) goes from cell
        // 1 to cell 3.
        for (int32_t j = 0; j < c; ++j)
          EXPECT_EQ(data[static_cast<size_t>(j + i * c)], original[static_cast<size_t>(i + j * r)]);
      }
    }
  }
}

}  // namespace
}  // namespace tamrix
