// The norm, rank-one and rank-two updates and packed triangular product of
// the BLAS wrapper, against loops, with the strides the wrapper handles itself.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "kernels/blas/blas.h"

namespace tamrix {
namespace {

TEST(BlasUpdates, EuclideanNormWithAnyStrideAndWithoutOverflow) {
  const std::vector<double> x = {3.0, -1.0, 4.0, -1.0, 0.0};
  // Stride 2 picks 3, 4 and 0 and skips both -1 entries, so the norm is sqrt(9 + 16) = 5.
  EXPECT_DOUBLE_EQ(blas::dnrm2(3, x.data(), 2), 5.0);
  // A negative stride walks backwards from the given element: same norm.
  EXPECT_DOUBLE_EQ(blas::dnrm2(3, x.data() + 4, -2), 5.0);
  // Stride 0 reads the same element four times: sqrt(4 * 4^2) = 8.
  EXPECT_DOUBLE_EQ(blas::dnrm2(4, x.data() + 2, 0), 8.0);
  EXPECT_EQ(blas::dnrm2(0, x.data(), 1), 0.0);
  // The squares, near 1e601, are far beyond a double's range, so summing them directly would give
  // infinity instead of 5e300.
  const std::vector<double> huge = {3e300, 4e300};
  EXPECT_DOUBLE_EQ(blas::dnrm2(2, huge.data(), 1), 5e300);
}

TEST(BlasUpdates, RankOneAndRankTwoUpdates) {
  const std::vector<double> x = {1.0, 2.0, 3.0};
  const std::vector<double> y = {-1.0, 0.5};
  for (const int32_t incy : {1, 0}) {
    SCOPED_TRACE(::testing::Message() << "y stride " << incy);
    std::vector<double> a(4 * 2, 1.0);  // 3 x 2 with a spare row
    // With stride 0 both columns use y[0]. Element (2, 1) becomes 1 + 2 * 3 * 0.5 = 4 at stride 1,
    // but 1 + 2 * 3 * (-1) = -5 at stride 0.
    blas::dger(3, 2, 2.0, x.data(), 1, y.data(), incy, a.data(), 4);
    for (int32_t j = 0; j < 2; ++j) {
      for (int32_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(a[static_cast<size_t>(i + 4 * j)],
                         1.0 + 2.0 * x[static_cast<size_t>(i)] * y[static_cast<size_t>(incy * j)]);
      }
      // Row 3 lies between the 3 rows and the leading dimension of 4, so the update must leave it
      // at 1.
      EXPECT_EQ(a[static_cast<size_t>(3 + 4 * j)], 1.0);
    }
  }
  const std::vector<double> u = {0.5, -2.0, 1.5};
  for (const int32_t incx : {1, 0}) {
    SCOPED_TRACE(::testing::Message() << "x stride " << incx);
    std::vector<double> packed(6, 0.25);
    blas::dspr2(3, -1.0, x.data(), incx, u.data(), 1, packed.data());
    size_t e = 0;
    for (int32_t j = 0; j < 3; ++j) {
      // The packed order is the lower triangle column by column: (0,0), (1,0), (2,0), (1,1),
      // (2,1), (2,2). At stride 1 element (2,1) is 0.25 - (3 * -2 + 1.5 * 2) = 3.25.
      for (int32_t i = j; i < 3; ++i) {
        const double xi = x[static_cast<size_t>(incx * i)];
        const double xj = x[static_cast<size_t>(incx * j)];
        EXPECT_DOUBLE_EQ(packed[e++],
                         0.25 - (xi * u[static_cast<size_t>(j)] + u[static_cast<size_t>(i)] * xj));
      }
    }
  }
}

TEST(BlasUpdates, PackedTriangularProduct) {
  // L = [[2, 0], [3, 4]] packed by columns.
  const std::vector<double> l = {2.0, 3.0, 4.0};
  std::vector<double> x = {1.0, 99.0, -1.0};
  // Lx = (2 * 1, 3 * 1 + 4 * -1) = (2, -1), written over x at stride 2; the 99 in the gap must
  // survive.
  blas::dtpmv('L', 'N', 'N', 2, l.data(), x.data(), 2);
  EXPECT_EQ(x[0], 2.0);
  EXPECT_EQ(x[2], -1.0);
  EXPECT_EQ(x[1], 99.0);
  x = {1.0, -1.0};
  // The transpose gives (2 * 1 + 3 * -1, 4 * -1) = (-1, -4).
  blas::dtpmv('L', 'T', 'N', 2, l.data(), x.data(), 1);
  EXPECT_EQ(x[0], -1.0);
  EXPECT_EQ(x[1], -4.0);
  x = {1.0, -1.0};
  // A unit diagonal ignores the stored 2 and 4: (1, 3 * 1 - 1) = (1, 2).
  blas::dtpmv('L', 'N', 'U', 2, l.data(), x.data(), 1);
  EXPECT_EQ(x[0], 1.0);
  EXPECT_EQ(x[1], 2.0);
}

}  // namespace
}  // namespace tamrix
