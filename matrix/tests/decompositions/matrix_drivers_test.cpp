/*
 * Checks dense matrix drivers against closed forms or reference values: the LU determinant and
 * inverse, the Stein equation, a regularised inverse product and random orthogonal matrices.
 * Inputs are built in Dense or Packed storage and the drivers work through views onto it, so
 * results appear in objects the test still holds. Failures are checked too, by return code, by NA
 * or infinity in the result, and by the error pending on the thread. Tests that raise such an
 * error clear it before they end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "matrix/storage/temp_stack_allocator.h"
#include "matrix/tests/decomposition_test_support.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/random/rnd_gen.h"

namespace tamrix {
namespace {

using testing::Dense;
using testing::Packed;
using testing::product;
using testing::transposeOf;

Dense identity(int32_t n) {
  Dense d(n, n);
  for (int32_t i = 0; i < n; ++i) d.at(i, i) = 1.0;
  return d;
}

// L*U with a random unit lower L and upper U with the given diagonal: the
// determinant is the product of the diagonal.
Dense withDeterminantFactors(const std::vector<double>& diagonal, uint32_t seed) {
  const int32_t n = static_cast<int32_t>(diagonal.size());
  // One random matrix feeds both factors: its strictly lower elements go to L and its strictly
  // upper ones to U. Since det L = 1, the diagonal {2, -3, 0.5, 4} gives the determinant 2 * -3 *
  // 0.5 * 4 = -12.
  const Dense r = testing::randomDense(n, n, seed);
  Dense l(n, n);
  Dense u(n, n);
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < n; ++i) {
      if (i > j) l.at(i, j) = r.at(i, j);
      if (i < j) u.at(i, j) = r.at(i, j);
    }
    l.at(j, j) = 1.0;
    u.at(j, j) = diagonal[j];
  }
  return product(l, u);
}

TEST(DeterminantLU, KnownDeterminantsAndSingularMatrices) {
  const Dense a = withDeterminantFactors({2.0, -3.0, 0.5, 4.0}, 400);
  const Dense before = a;
  double mantissa = 0.0;
  int32_t exponent = 0;
  a.view().determinantLU(mantissa, exponent);
  EXPECT_NEAR(std::ldexp(mantissa, exponent), -12.0, 1e-12);
  EXPECT_EQ(a.data, before.data);

  // 1e5^80 = 1e400 lies beyond the doubles; mantissa and exponent hold it.
  const Dense big = withDeterminantFactors(std::vector<double>(80, 1e5), 401);
  big.view().determinantLU(mantissa, exponent);
  // The comparison is made in logarithms because ldexp would overflow: 400 * log2(10) is about
  // 1328.8, while doubles end near 2^1024. The logarithm of the absolute value loses the sign,
  // which is checked separately.
  EXPECT_NEAR(std::log2(std::fabs(mantissa)) + exponent, 400.0 * std::log2(10.0), 1e-9);
  EXPECT_GT(mantissa, 0.0);

  Dense singular = testing::randomDense(3, 3, 402);
  // A zero column makes the matrix exactly singular. Both outputs still hold the previous
  // determinant, so the expected zeros show that the call sets them on this path too.
  for (int32_t i = 0; i < 3; ++i) singular.at(i, 2) = 0.0;
  singular.view().determinantLU(mantissa, exponent);
  EXPECT_EQ(mantissa, 0.0);
  EXPECT_EQ(exponent, 0);
}

TEST(InvertLU, InverseOrTheCodeWithTheFactors) {
  const Dense a = testing::wellConditioned(7, 410);
  Dense inv = a;
  ASSERT_EQ(inv.view().invertLU(), 0);
  EXPECT_LT(testing::maxAbsDifference(product(a, inv), identity(7)), 1e-13);

  Dense singular(3, 3);
  singular.at(0, 0) = 1.0;
  singular.at(1, 1) = 2.0;
  // diag(1, 2, 0) meets its zero pivot in the third place, and the code counts from one.
  EXPECT_EQ(singular.view().invertLU(), 3);
  EXPECT_EQ(singular.at(1, 1), 2.0);  // the factors, not NA
}

// One solve and its results. y enters holding Q and is overwritten by the solution, or by NA when
// the solver refuses; wr and wi take the real and imaginary parts of the roots of A.
struct SteinRun {
  Packed y;
  bool ok;
  std::vector<double> wr;
  std::vector<double> wi;
};

SteinRun solveStein(const Packed& q, const Dense& a) {
  const int32_t n = q.order;
  SteinRun run{q, false, std::vector<double>(n), std::vector<double>(n)};
  Dense z(n, n);
  DblVector wr = DblVector::overData(run.wr.data(), n);
  DblVector wi = DblVector::overData(run.wi.data(), n);
  DblMatrix zv = z.view();
  run.ok = run.y.view().solveStein(a.view(), zv, wr, wi);
  return run;
}

TEST(SolveStein, ScaledIdentityClosedFormAndExplosiveRefusal) {
  Packed q(3);
  for (int32_t i = 0; i < 3; ++i) q.at(i, i) = 1.0;
  Dense half = identity(3);
  for (double& v : half.data) v *= 0.5;
  const SteinRun stable = solveStein(q, half);
  ASSERT_TRUE(stable.ok);
  for (int32_t j = 0; j < 3; ++j) {
    for (int32_t i = j; i < 3; ++i) EXPECT_NEAR(stable.y.at(i, j), i == j ? 4.0 / 3.0 : 0.0, 1e-14);
  }
  Dense twice = identity(3);
  for (double& v : twice.data) v *= 2.0;
  const SteinRun explosive = solveStein(q, twice);
  EXPECT_FALSE(explosive.ok);
  for (double v : explosive.y.data) EXPECT_TRUE(isNA(v));
}

// A root on the unit circle makes I - A kron A singular, and a root that is
// not a number leaves nothing to solve: both are failures with error 15. An
// explosive root is refused without an error of its own.
TEST(SolveStein, RootsOnOrOutsideTheUnitCircleAreRefused) {
  struct RootCase {
    const char* name;
    std::vector<double> a;  // 2 x 2, by columns
    // Expected pending error after a refusal, 0 for none; -1 marks the case that must succeed.
    int32_t error;
  };
  const RootCase cases[] = {
      {"unit root at 1", {1.0, 0.0, 0.0, 0.5}, 15},
      {"unit root at -1", {-1.0, 0.0, 0.0, 0.3}, 15},
      {"complex pair on the circle", {0.0, 1.0, -1.0, 0.0}, 15},
      {"root that is not a number", {std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0, 0.5}, 15},
      {"explosive root", {0.5, 0.0, 0.2, 1.5}, 0},
      {"just inside the circle", {0.999, 0.0, 0.0, 0.5}, -1},
  };
  Packed q(2);
  q.at(0, 0) = 1.0;
  q.at(1, 0) = 0.2;
  q.at(1, 1) = 1.0;
  for (const RootCase& rc : cases) {
    SCOPED_TRACE(rc.name);
    // An error 15 left by the previous case could otherwise be seen by one that expects none, such
    // as the explosive root.
    threadErrorClear();
    Dense a(2, 2);
    // Stored by columns: {0.5, 0, 0.2, 1.5} is upper triangular with 0.2 above the diagonal, so
    // its roots are 0.5 and 1.5.
    a.data = rc.a;
    const SteinRun run = solveStein(q, a);
    if (rc.error < 0) {
      ASSERT_TRUE(run.ok);
      EXPECT_LT(steinResidual(run.y, a, q), 1e-9);
      // The matrix is diagonal, so y(0, 0) = 0.999^2 y(0, 0) + 1, which gives 1 / 0.001999, about
      // 500.25.
      EXPECT_NEAR(run.y.at(0, 0), 1.0 / (1.0 - 0.999 * 0.999), 1e-9);
      EXPECT_THAT(0, HasPendingError(0));
      continue;
    }
    EXPECT_FALSE(run.ok);
    for (double v : run.y.data) EXPECT_TRUE(isNA(v));
    EXPECT_THAT(0, HasPendingError(rc.error));
  }
  threadErrorClear();
}

TEST(SolveStein, GeneralStableMatrixSatisfiesTheEquation) {
  // A VAR(2) companion matrix: complex and real roots inside the unit circle.
  Dense a(4, 4);
  const double coefficients[2][4] = {{0.5, -0.2, 0.3, 0.1}, {0.1, 0.4, -0.25, 0.2}};
  for (int32_t j = 0; j < 4; ++j) {
    a.at(0, j) = coefficients[0][j];
    a.at(1, j) = coefficients[1][j];
  }
  a.at(2, 0) = 1.0;
  a.at(3, 1) = 1.0;
  const Dense before = a;
  // Only the leading 2 x 2 block is filled, so Q is singular; the solver must accept a
  // semidefinite Q.
  Packed q(4);
  q.at(0, 0) = 1.0;
  q.at(1, 0) = 0.3;
  q.at(1, 1) = 0.8;
  const SteinRun run = solveStein(q, a);
  ASSERT_TRUE(run.ok);
  EXPECT_LT(steinResidual(run.y, a, q), 1e-12);
  EXPECT_EQ(a.data, before.data);
  for (int32_t i = 0; i < 4; ++i) EXPECT_LT(std::hypot(run.wr[i], run.wi[i]), 1.0);
}

// The block-lagged sum of Gamma and C with x and c, written out:
// sum over blocks t of Gamma of x*sum_j C_j' Gamma_{t-j} + c*Gamma_t.
Dense laggedSum(const Dense& gamma, const Dense& c, double x, double cScalar) {
  const int32_t k = c.cols;
  const int32_t lags = c.rows / k;
  Dense out(k, gamma.cols);
  const auto block = [k](const Dense& m, int32_t b) {
    Dense d(k, m.cols);
    for (int32_t j = 0; j < m.cols; ++j) {
      for (int32_t i = 0; i < k; ++i) d.at(i, j) = m.at(b * k + i, j);
    }
    return d;
  };
  for (int32_t t = 0; t < gamma.rows / k; ++t) {
    // Block t reaches back at most t blocks, so t = 0 adds only c*Gamma_0. C_j is stored as block
    // j - 1. With 3 blocks of Gamma and 2 lags the loop runs 0, 1 and 2 times.
    for (int32_t j = 1; j <= std::min(lags, t); ++j) {
      const Dense term = product(transposeOf(block(c, j - 1)), block(gamma, t - j));
      for (size_t e = 0; e < out.data.size(); ++e) out.data[e] += x * term.data[e];
    }
    const Dense gt = block(gamma, t);
    for (size_t e = 0; e < out.data.size(); ++e) out.data[e] += cScalar * gt.data[e];
  }
  return out;
}

TEST(RegularisedInverseProduct, InverseOfTheCoefficientSumTimesTheLaggedSum) {
  const int32_t k = 2;
  const Dense gamma = testing::randomDense(3 * k, k, 420);
  const Dense c = testing::randomDense(2 * k, k, 421);
  const double x = -1.0;
  const double cScalar = 1.0;
  Dense r(k, k);
  Dense w(k, k);
  Dense cWork = c;
  DblMatrix rv = r.view();
  DblMatrix wv = w.view();
  DblMatrix cv = cWork.view();
  ASSERT_TRUE(DblMatrix::regularisedInverseProduct(rv, wv, gamma.view(), cv, x, cScalar));
  EXPECT_EQ(cWork.data, c.data);
  // (x*(C_1 + C_2) + c*I)' R = the lagged sum.
  Dense m(k, k);
  for (int32_t j = 0; j < k; ++j) {
    for (int32_t i = 0; i < k; ++i) m.at(i, j) = x * (c.at(i, j) + c.at(k + i, j)) + (i == j ? cScalar : 0.0);
  }
  EXPECT_LT(testing::maxAbsDifference(product(transposeOf(m), r), laggedSum(gamma, c, x, cScalar)), 1e-12);

  // C_1 + C_2 = I with x = -1, c = 1: W is zero.
  threadErrorClear();
  Dense cSingular(2 * k, k);
  cSingular.at(0, 0) = 1.0;
  cSingular.at(1, 1) = 1.0;
  DblMatrix csv = cSingular.view();
  EXPECT_FALSE(DblMatrix::regularisedInverseProduct(rv, wv, gamma.view(), csv, -1.0, 1.0));
  // A singular W fills the result with positive infinity, not NA, and leaves error 15 pending.
  for (double v : r.data) EXPECT_EQ(v, std::numeric_limits<double>::infinity());
  EXPECT_THAT(0, HasPendingError(15));
  threadErrorClear();
}

TEST(RandomOrthogonal, OrthonormalInEveryShapeAndCentredInDistribution) {
  std::unique_ptr<RndGen> g = createRndGen(1);
  ASSERT_NE(g, nullptr);
  g->seed(430);
  struct Shape {
    int32_t rows;
    int32_t cols;
  };
  for (const Shape s : {Shape{5, 5}, Shape{7, 3}, Shape{3, 6}}) {
    SCOPED_TRACE(::testing::Message() << s.rows << " x " << s.cols);
    Dense q(s.rows, s.cols, 1);
    q.view().setRandomOrthogonal(*g);
    // Three rows of length 6 can be orthonormal but six columns of length 3 cannot, so a wide
    // matrix is checked through its transpose.
    const Dense checked = s.rows >= s.cols ? q : transposeOf(q);
    EXPECT_LT(testing::orthonormalityError(checked), 1e-14);
  }
  // Uniformly distributed orthogonal matrices of order 4: every element has
  // mean 0 and variance 1/4.
  constexpr int32_t kDraws = 4000;
  double sum = 0.0;
  double sumSquares = 0.0;
  Dense q(4, 4);
  for (int32_t d = 0; d < kDraws; ++d) {
    q.view().setRandomOrthogonal(*g);
    sum += q.at(0, 0);
    sumSquares += q.at(0, 0) * q.at(0, 0);
  }
  // Standard errors: 0.5/sqrt(4000) = 0.008 for the mean, about 0.003 for
  // the second moment.
  EXPECT_NEAR(sum / kDraws, 0.0, 0.04);
  // Both tolerances are about five standard errors, 5 * 0.008 = 0.04 and 5 * 0.003 = 0.015. The
  // fixed seed makes the draws repeatable.
  EXPECT_NEAR(sumSquares / kDraws, 0.25, 0.015);
}

}  // namespace
}  // namespace tamrix
