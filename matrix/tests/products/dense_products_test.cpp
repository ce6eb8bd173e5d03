#include "matrix/products/dense_products.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace tamrix {
namespace {

TEST(DenseProducts, ProductsAndTransposesFollowTheColumnMajorLayout) {
  // A = [[1, 2, 3], [4, 5, 6]] (2 x 3), B = A' (3 x 2): A*B = [[14, 32], [32, 77]].
  const std::vector<double> a = {1, 4, 2, 5, 3, 6};
  const std::vector<double> b = denseTranspose(a, 2, 3);
  EXPECT_EQ(b, (std::vector<double>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(denseProduct(a, 2, 3, b, 2), (std::vector<double>{14, 32, 32, 77}));
  // A'A through the transpose flags: [[17, 22, 27], [22, 29, 36], [27, 36, 45]].
  std::vector<double> c(9);
  multiplyDense(c.data(), a.data(), true, a.data(), false, 3, 2, 3);
  EXPECT_EQ(c, (std::vector<double>{17, 22, 27, 22, 29, 36, 27, 36, 45}));
  multiplyDense(c.data(), b.data(), false, b.data(), true, 3, 2, 3);
  EXPECT_EQ(c, (std::vector<double>{17, 22, 27, 22, 29, 36, 27, 36, 45}));
}

TEST(DenseProducts, TheSpectralProductRebuildsAMatrixFromItsEigenvectors) {
  // V = [[3, -4], [4, 3]] / 5 is orthogonal; with w = (2, 1), V diag(w) V' =
  // [[1.36, 0.48], [0.48, 1.64]]. A weight of 0 leaves its column out, even a
  // column that is not finite; the result is exactly symmetric.
  const std::vector<double> v = {0.6, 0.8, -0.8, 0.6};
  std::vector<double> c(4, -1.0);
  const double w[] = {2.0, 1.0};
  spectralProduct(c.data(), v.data(), w, 2);
  const double want[] = {1.36, 0.48, 0.48, 1.64};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(c[i], want[i], 1e-15) << i;
  EXPECT_EQ(c[1], c[2]);
  const std::vector<double> withNaN = {0.6, 0.8, std::numeric_limits<double>::quiet_NaN(), 1.0};
  const double first[] = {2.0, 0.0};
  spectralProduct(c.data(), withNaN.data(), first, 2);
  const double onlyFirst[] = {0.72, 0.96, 0.96, 1.28};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(c[i], onlyFirst[i], 1e-15) << i;
}

TEST(DenseProducts, CrossProductsKeepWhatARoundedSumLoses) {
  // Rows (1e16, 1), (1, 1), (-1e16, 1): the exact a'b is 1, where sums in
  // double lose the middle term to the large ones.
  const std::vector<double> a = {1e16, 1, -1e16};
  const std::vector<double> ones = {1, 1, 1};
  EXPECT_EQ(denseCrossProduct(a, 1, ones, 1, 3), std::vector<double>{1.0});
  EXPECT_EQ(dotExact(a.data(), ones.data(), 3), 1.0);
  // The symmetric product of two columns, weighted: W = diag(1, 2, 3).
  const std::vector<double> x = {1, 2, 3, 1, 0, -1};
  const std::vector<double> w = {1, 2, 3};
  std::vector<double> c(4, -1.0);
  crossProductExact(c.data(), 2, x.data(), 3, 2, x.data(), 3, 2, 3, w.data());
  // x1'Wx1 = 1 + 8 + 27, x1'Wx2 = 1 - 9, x2'Wx2 = 1 + 3.
  EXPECT_EQ(c, (std::vector<double>{36, -8, -8, 4}));
}

TEST(DenseProducts, CrossProductsOverManyRowBlocksMatchTheirClosedForms) {
  // n = 2000 rows (several blocks of the compensated kernels): columns
  // t and 1 for t = 0..n-1, and the weights w_t = t.
  const int32_t n = 2000;
  std::vector<double> x(static_cast<size_t>(2) * n);
  for (int32_t t = 0; t < n; ++t) {
    x[static_cast<size_t>(t)] = t;
    x[static_cast<size_t>(n + t)] = 1.0;
  }
  const double s1 = n * (n - 1.0) / 2;                  // sum of t
  const double s2 = (n - 1.0) * n * (2.0 * n - 1) / 6;  // sum of t^2
  const double s3 = s1 * s1;                            // sum of t^3
  std::vector<double> c(4);
  crossProductExact(c.data(), 2, x.data(), n, 2, x.data(), n, 2, n);
  EXPECT_EQ(c, (std::vector<double>{s2, s1, s1, n}));
  // a'Wb with a = (t) and b = (t, 1): (sum t^3, sum t^2).
  crossProductExact(c.data(), 1, x.data(), n, 1, x.data(), n, 2, n, x.data());
  EXPECT_EQ(c[0], s3);
  EXPECT_EQ(c[1], s2);
}

}  // namespace
}  // namespace tamrix
