#include "matrix/factorisations/dense_inverses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

namespace tamrix {
namespace {

using Buffer = std::vector<double>;  // column-major n x n

// The Hilbert matrix H(i, j) = 1/(i + j + 1) and its inverse in closed form:
// (-1)^(i+j) (i+j+1) C(n+i, n-j-1) C(n+j, n-i-1) C(i+j, i)^2.
double binomial(int64_t n, int64_t k) {
  if (k < 0 || k > n) return 0.0;
  double c = 1.0;
  for (int64_t i = 1; i <= k; ++i) c = c * static_cast<double>(n - k + i) / static_cast<double>(i);
  return c;
}

Buffer hilbert(int32_t n) {
  Buffer h(static_cast<size_t>(n) * n);
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) h[static_cast<size_t>(j) * n + i] = 1.0 / (i + j + 1);
  return h;
}

Buffer hilbertInverse(int32_t n) {
  Buffer h(static_cast<size_t>(n) * n);
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) {
      const double sign = (i + j) % 2 == 0 ? 1.0 : -1.0;
      const double c = binomial(i + j, i);
      h[static_cast<size_t>(j) * n + i] =
          sign * (i + j + 1) * binomial(n + i, n - j - 1) * binomial(n + j, n - i - 1) * c * c;
    }
  return h;
}

void expectNear(const Buffer& got, const Buffer& want, double relative) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_NEAR(got[i], want[i], relative * (1.0 + std::abs(want[i]))) << i;
}

TEST(DenseInverses, EveryRouteInvertsTheHilbertMatrixToItsClosedForm) {
  // Order 5 has a condition of about 5e5: well inside the rule.
  const Buffer want = hilbertInverse(5);
  for (bool (*invert)(double*, int32_t) : {&invertPositiveDefinite, &invertSymmetric, &invertSquare}) {
    Buffer a = hilbert(5);
    ASSERT_TRUE(invert(a.data(), 5));
    expectNear(a, want, 1e-9);
  }
}

TEST(DenseInverses, TheUnitsOfTheVariablesDoNotCount) {
  // Variables in units 1e10 apart: an unscaled condition of about 1e40, a
  // scaled one of 3 ([[1, 0.5], [0.5, 1]] after scaling).
  const double u = 1e10;
  const Buffer a = {u * u, 0.5, 0.5, 1 / (u * u)};
  // The inverse is D^-1 [[4, -2], [-2, 4]]/3 D^-1 with D = diag(u, 1/u).
  const Buffer want = {4 / (3 * u * u), -2.0 / 3, -2.0 / 3, 4 * u * u / 3};
  for (bool (*invert)(double*, int32_t) : {&invertPositiveDefinite, &invertSymmetric}) {
    Buffer b = a;
    ASSERT_TRUE(invert(b.data(), 2));
    for (size_t i = 0; i < b.size(); ++i) EXPECT_NEAR(b[i] / want[i], 1.0, 1e-14) << i;
  }
}

TEST(DenseInverses, NearSingularAndUnfitMatricesAreRefusedWithTheBufferKept) {
  struct Case {
    const char* what;
    Buffer a;
    int32_t n;
  };
  const Case cases[] = {
      {"exactly singular", {1, 2, 2, 4}, 2},
      {"collinear up to rounding", {1, 1, 1, 1 + 4e-16}, 2},
      {"Hilbert of order 14 (condition about 1e19)", hilbert(14), 14},
      {"not finite", {1, 0, 0, std::numeric_limits<double>::quiet_NaN()}, 2},
  };
  for (const Case& c : cases) {
    for (bool (*invert)(double*, int32_t) : {&invertPositiveDefinite, &invertSymmetric, &invertSquare}) {
      Buffer a = c.a;
      EXPECT_FALSE(invert(a.data(), c.n)) << c.what;
      for (size_t i = 0; i < a.size(); ++i)
        if (!std::isnan(c.a[i])) {
          EXPECT_EQ(a[i], c.a[i]) << c.what;
        }
    }
  }
}

TEST(DenseInverses, AnIndefiniteMatrixNeedsTheSymmetricOrSquareRoute) {
  // [[0, 1], [1, 0]] is its own inverse.
  const Buffer swap = {0, 1, 1, 0};
  Buffer a = swap;
  EXPECT_FALSE(invertPositiveDefinite(a.data(), 2));
  EXPECT_EQ(a, swap);
  ASSERT_TRUE(invertSymmetric(a.data(), 2));
  expectNear(a, swap, 1e-15);
  // A non-symmetric matrix: [[2, 1], [0, 4]]^-1 = [[1/2, -1/8], [0, 1/4]].
  Buffer u = {2, 0, 1, 4};
  ASSERT_TRUE(invertSquare(u.data(), 2));
  expectNear(u, {0.5, 0, -0.125, 0.25}, 1e-15);
}

TEST(DenseInverses, SymmetricSolvesMatchTheClosedFormInverse) {
  // H_5 x = H_5 e_j for every j gives the identity; b = 1 gives the row sums
  // of the closed-form inverse.
  const int32_t n = 5;
  const Buffer h = hilbert(n);
  Buffer x = h;
  ASSERT_TRUE(solveSymmetric(h.data(), n, x.data(), n));
  Buffer identity(static_cast<size_t>(n) * n, 0.0);
  for (int32_t i = 0; i < n; ++i) identity[static_cast<size_t>(i) * n + i] = 1.0;
  expectNear(x, identity, 1e-9);
  const Buffer inverse = hilbertInverse(n);
  Buffer ones(static_cast<size_t>(n), 1.0);
  ASSERT_TRUE(solveSymmetric(h.data(), n, ones.data(), 1));
  for (int32_t i = 0; i < n; ++i) {
    double sum = 0.0;
    for (int32_t j = 0; j < n; ++j) sum += inverse[static_cast<size_t>(j) * n + i];
    EXPECT_NEAR(ones[static_cast<size_t>(i)], sum, 1e-9 * std::abs(sum));
  }
  // The indefinite [[0, 1], [1, 0]] swaps; a singular matrix is refused.
  Buffer b = {3, 7};
  ASSERT_TRUE(solveSymmetric(Buffer{0, 1, 1, 0}.data(), 2, b.data(), 1));
  expectNear(b, {7, 3}, 1e-15);
  EXPECT_FALSE(solveSymmetric(Buffer{1, 2, 2, 4}.data(), 2, b.data(), 1));
  expectNear(b, {7, 3}, 0.0);
}

TEST(DenseInverses, SquareSolvesTakeTheCallersPivotRule) {
  // A non-symmetric system that needs a row interchange: [[0, 2], [1, 1]]
  // (column-major {0, 1, 2, 1}) x = (4, 3) has x = (1, 2); two right-hand
  // sides at once, and the matrix is left as it was.
  const Buffer a = {0, 1, 2, 1};
  Buffer b = {4, 3, 2, 1};
  ASSERT_TRUE(solveSquare(a.data(), 2, b.data(), 2, 1e-13));
  expectNear(b, {1, 2, 0, 1}, 1e-15);
  expectNear(a, {0, 1, 2, 1}, 0.0);
  // H_4 x = H_4 e_j: the identity, against the closed form's conditioning.
  const Buffer h = hilbert(4);
  Buffer x = h;
  ASSERT_TRUE(solveSquare(h.data(), 4, x.data(), 4, 1e-13));
  for (int32_t j = 0; j < 4; ++j)
    for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(x[size_t(j) * 4 + i], i == j ? 1.0 : 0.0, 1e-10);
  // [[0.1 + 0.2, 0.3], [1, 1]] is singular as written but not in binary:
  // its second pivot is 0.3 - (0.1 + 0.2), of rounding size. A tolerance of
  // 0 solves it; the rule of 1e-13 of the largest element refuses it and
  // keeps b.
  const Buffer rounding = {0.1 + 0.2, 1.0, 0.3, 1.0};
  Buffer loose = {5, 6};
  EXPECT_TRUE(solveSquare(rounding.data(), 2, loose.data(), 1, 0.0));
  Buffer kept = {5, 6};
  EXPECT_FALSE(solveSquare(rounding.data(), 2, kept.data(), 1, 1e-13));
  expectNear(kept, {5, 6}, 0.0);
  // Not finite: refused.
  Buffer c = {1, 1};
  EXPECT_FALSE(solveSquare(Buffer{1, 0, 0, std::numeric_limits<double>::infinity()}.data(), 2, c.data(), 1, 1e-13));
}

TEST(DenseInverses, CompletePivotingCountsTheRankOfMatricesOfKnownRank) {
  // Sums of outer products u v' of independent vectors have the rank of
  // their count; a pivot that only rounding leaves is no rank.
  const Buffer u1 = {1, 2, 3}, v1 = {1, 0, 2};
  const Buffer u2 = {0, 1, -1}, v2 = {3, 1, 1};
  auto outer = [](std::initializer_list<std::pair<const Buffer*, const Buffer*>> terms) {
    Buffer m(9, 0.0);
    for (const auto& [u, v] : terms)
      for (int32_t j = 0; j < 3; ++j)
        for (int32_t i = 0; i < 3; ++i) m[size_t(j) * 3 + i] += (*u)[size_t(i)] * (*v)[size_t(j)];
    return m;
  };
  const double eps = std::numeric_limits<double>::epsilon();
  struct Case {
    const char* what;
    Buffer a;
    int32_t rank;
  };
  const Case cases[] = {
      {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1}, 3},
      {"rank one", outer({{&u1, &v1}}), 1},
      {"rank two", outer({{&u1, &v1}, {&u2, &v2}}), 2},
      {"zero", Buffer(9, 0.0), 0},
      {"its largest element is last", {1e-3, 0, 0, 0, 1e-3, 0, 0, 0, 7}, 3},
      {"rounding left by 0.1 + 0.2 - 0.3", {0.1 + 0.2, 1.0, 0.3, 1.0}, 1},
      {"not finite", {1, 0, 0, std::numeric_limits<double>::infinity()}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t n = c.a.size() == 4 ? 2 : 3;
    const Buffer kept = c.a;
    EXPECT_EQ(completePivotingRank(c.a.data(), n, n * eps), c.rank);
    EXPECT_EQ(c.a, kept);
  }
}

TEST(DenseInverses, CholeskyGivesTheLowerFactorThatSolvesAndRefusesWhatIsNotPositiveDefinite) {
  // [[4, 2], [2, 5]] = L L' with L = [[2, 0], [1, 2]].
  Buffer a = {4, 2, 2, 5};
  ASSERT_TRUE(choleskyLower(a.data(), 2));
  expectNear(a, {2, 1, 0, 2}, 1e-15);
  // L^-1 (2, 5)' = (1, 2)', then L'^-1 (1, 2)' = (0, 1)'.
  Buffer x = {2, 5};
  solveWithLowerFactor(a.data(), 2, x.data(), 1, false);
  expectNear(x, {1, 2}, 1e-15);
  solveWithLowerFactor(a.data(), 2, x.data(), 1, true);
  expectNear(x, {0, 1}, 1e-15);
  Buffer b = {1, 2, 2, 1};
  EXPECT_FALSE(choleskyLower(b.data(), 2));
  EXPECT_EQ(b, (Buffer{1, 2, 2, 1}));
}

TEST(DenseInverses, TheSweepSkipsDependentPivotsForAGeneralizedInverse) {
  // Variable 1 repeats variable 0: pivots 0 and 2 are swept, 1 is skipped,
  // and G = diag(1, 0, 1/2) satisfies A G A = A.
  Buffer a = {1, 1, 0, 1, 1, 0, 0, 0, 2};
  ASSERT_EQ(sweepGeneralizedInverse(a.data(), 3, 1e-9), 2);
  expectNear(a, {1, 0, 0, 0, 0, 0, 0, 0, 0.5}, 1e-15);
  Buffer full = {4, 2, 2, 3};  // inverse [[3, -2], [-2, 4]] / 8
  ASSERT_EQ(sweepGeneralizedInverse(full.data(), 2, 1e-9), 2);
  expectNear(full, {0.375, -0.25, -0.25, 0.5}, 1e-15);
}

TEST(DenseInverses, TheSymmetricEigenDecompositionOfTheSecondDifferenceMatrixIsItsClosedForm) {
  // tridiag(-1, 2, -1) of order n: lambda_k = 2 - 2 cos(k pi/(n + 1)) with
  // eigenvector sqrt(2/(n + 1)) sin(j k pi/(n + 1)), j, k = 1..n; the upper
  // triangle holds junk to show that only the lower one is read.
  const int32_t n = 6;
  const double pi = std::acos(-1.0);
  Buffer a(static_cast<size_t>(n) * n, 99.0);
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = j; i < n; ++i)
      a[static_cast<size_t>(j) * n + i] = i == j ? 2.0 : i == j + 1 ? -1.0 : 0.0;
  Buffer values(n);
  Buffer vectors(static_cast<size_t>(n) * n);
  ASSERT_TRUE(symmetricEigen(a.data(), n, values.data(), vectors.data()));
  for (int32_t c = 0; c < n; ++c) {
    const int32_t k = n - c;  // descending
    EXPECT_NEAR(values[static_cast<size_t>(c)], 2.0 - 2.0 * std::cos(k * pi / (n + 1)), 1e-14) << c;
    const double* v = vectors.data() + static_cast<ptrdiff_t>(c) * n;
    const double sign = v[0] < 0.0 ? -1.0 : 1.0;
    for (int32_t j = 0; j < n; ++j)
      EXPECT_NEAR(sign * v[j], std::sqrt(2.0 / (n + 1)) * std::sin((j + 1) * k * pi / (n + 1)), 1e-13)
          << c << j;
  }
}

}  // namespace
}  // namespace tamrix
