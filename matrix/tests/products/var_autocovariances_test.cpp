/*
 * Checks the stationary covariance, the autocovariances and the long-run sums of vector
 * autoregressions against closed forms and the recursion they obey. Lag matrices are written in
 * the test as A_j, stacked transposed by coefficientRows, and passed with the factors -1 and 1,
 * which make the long-run matrix I - A. The autocovariances come back as a stack of k x k blocks,
 * which block() takes apart and varLongRunSum takes as an input. The later tests cover explosive
 * and unit roots, a model without lags, and a singular long-run matrix, including which failures
 * set the thread's error code.
 */
#include "matrix/products/var_autocovariances.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "matrix/tests/factorisation_test_support.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::Dense;
using testing::Packed;

// Computes a + f * b over the raw storage, so the layouts must agree; f = -1 subtracts.
Dense plus(const Dense& a, const Dense& b, double f = 1.0) {
  Dense c = a;
  for (size_t e = 0; e < c.data.size(); ++e) c.data[e] += f * b.data[e];
  return c;
}

// Block j (k x k) of a stack.
Dense block(const Dense& stack, int32_t j, int32_t k) {
  Dense b(k, k);
  for (int32_t c = 0; c < k; ++c) {
    for (int32_t r = 0; r < k; ++r) b.at(r, c) = stack.at(j * k + r, c);
  }
  return b;
}

void expectNear(const Dense& actual, const Dense& expected, double tolerance) {
  for (int32_t j = 0; j < expected.cols; ++j) {
    for (int32_t i = 0; i < expected.rows; ++i) {
      EXPECT_NEAR(actual.at(i, j), expected.at(i, j), tolerance) << "(" << i << ", " << j << ")";
    }
  }
}

// The least-squares layout of lag matrices: row block j holds A_j'.
Dense coefficientRows(const std::vector<Dense>& lags) {
  // The order k is read from the first matrix, so the list can't be empty and its matrices must
  // share one size.
  const int32_t k = lags.front().rows;
  Dense c(k * static_cast<int32_t>(lags.size()), k);
  for (size_t j = 0; j < lags.size(); ++j) {
    for (int32_t r = 0; r < k; ++r) {
      // The indices are swapped on purpose. For a single lag, c(0, 1) holds A(1, 0), the effect of
      // series 0 on series 1.
      for (int32_t s = 0; s < k; ++s) c.at(static_cast<int32_t>(j) * k + r, s) = lags[j].at(s, r);
    }
  }
  return c;
}

TEST(VarAutocovariances, ScalarAr1MatchesItsClosedForm) {
  Dense c(1, 1);
  c.at(0, 0) = 0.5;
  DblMatrix cv = c.view();
  Packed s(1);
  s.at(0, 0) = 1.0;
  Packed q(1);
  SymmMatrix qv = q.view();
  std::vector<double> re(1);
  std::vector<double> im(1);
  DblVector rev = DblVector::overData(re.data(), 1);
  DblVector imv = DblVector::overData(im.data(), 1);
  ASSERT_TRUE(varStateCovariance(qv, s.view(), cv, 0, -1.0, 1.0, &rev, &imv));
  // Q = 0.25 Q + 1 gives Q = 1 / 0.75 = 4/3.
  EXPECT_NEAR(q.at(0, 0), 4.0 / 3.0, 1e-15);
  // The two vectors receive the real and imaginary parts of the roots; an AR(1) has the single
  // real root 0.5.
  EXPECT_DOUBLE_EQ(re[0], 0.5);
  EXPECT_EQ(im[0], 0.0);

  // More blocks than lags: the rest follow the recursion.
  Dense gamma(5, 1);
  DblMatrix gv = gamma.view();
  ASSERT_TRUE(varAutocovariances(gv, s.view(), cv, 0, -1.0, 1.0, nullptr, nullptr));
  // One lag but five blocks: 4/3, 2/3, 1/3, 1/6, 1/12, each half the one before.
  for (int32_t j = 0; j < 5; ++j) EXPECT_NEAR(gamma.at(j, 0), std::pow(0.5, j) * 4.0 / 3.0, 1e-15);

  // Lambda = (4/3)/(1 - 0.5) = 8/3; two-sided 2*8/3 - 4/3 = 4.
  const double expected[] = {4.0, 8.0 / 3.0, 4.0 / 3.0, 8.0 / 3.0, 4.0 / 3.0};
  for (int32_t kind = 0; kind < 5; ++kind) {
    SCOPED_TRACE(::testing::Message() << "kind " << kind);
    Dense d(1, 1);
    Dense e(1, 1);
    DblMatrix dv = d.view();
    DblMatrix ev = e.view();
    ASSERT_TRUE(varLongRunSum(dv, ev, gv, s.view(), cv, -1.0, 1.0, kind));
    EXPECT_NEAR(d.at(0, 0), expected[kind], 1e-14);
    // The second output is the inverse of the long-run matrix, 1 / (1 - 0.5) = 2, whatever the
    // kind.
    EXPECT_NEAR(e.at(0, 0), 2.0, 1e-15);
  }
}

// A bivariate VAR(1): vec(Q) = (I - A kron A)^-1 vec(S), Gamma(j) = A^j Q and
// the one-sided sum (I - A)^-1 Q.
TEST(VarAutocovariances, Var1MatchesTheClosedFormOfItsStationaryCovariance) {
  Dense a(2, 2);
  a.at(0, 0) = 0.5;
  a.at(0, 1) = 0.1;
  a.at(1, 0) = 0.2;
  a.at(1, 1) = 0.3;
  Packed s(2);
  s.at(0, 0) = 1.0;
  s.at(1, 0) = 0.3;
  s.at(1, 1) = 2.0;
  Dense system(4, 4);
  Dense rhs(4, 1);
  for (int32_t q = 0; q < 2; ++q) {
    for (int32_t p = 0; p < 2; ++p) {
      // Columns are stacked, so element (p, q) is equation p + 2q; (0, 1) becomes row 2. The
      // unknowns use the same numbering through u + 2v.
      const int32_t row = p + 2 * q;
      rhs.at(row, 0) = s.at(p, q);
      for (int32_t v = 0; v < 2; ++v) {
        for (int32_t u = 0; u < 2; ++u) {
          // Q(p, q) depends on Q(u, v) through A(p, u) A(q, v), the element of A kron A, which
          // moves to the left side with a minus sign.
          system.at(row, u + 2 * v) = (row == u + 2 * v ? 1.0 : 0.0) - a.at(p, u) * a.at(q, v);
        }
      }
    }
  }
  const Dense vecQ = solveDense(system, rhs);
  Dense q(2, 2);
  for (int32_t j = 0; j < 2; ++j) {
    for (int32_t i = 0; i < 2; ++i) q.at(i, j) = vecQ.at(i + 2 * j, 0);
  }
  Dense c = coefficientRows({a});
  DblMatrix cv = c.view();
  Dense gamma(6, 2);
  DblMatrix gv = gamma.view();
  ASSERT_TRUE(varAutocovariances(gv, s.view(), cv, 0, -1.0, 1.0, nullptr, nullptr));
  Dense expected = q;
  for (int32_t j = 0; j < 3; ++j) {
    SCOPED_TRACE(::testing::Message() << "Gamma(" << j << ")");
    expectNear(block(gamma, j, 2), expected, 1e-13);
    // Gamma(j + 1) = A Gamma(j): multiplying from the left moves on by one lag. The order matters,
    // as these matrices don't commute.
    expected = testing::product(a, expected);
  }
  // The coefficients are back in their order.
  EXPECT_EQ(c.at(0, 1), 0.2);

  Dense identityLessA(2, 2);
  for (int32_t j = 0; j < 2; ++j) {
    for (int32_t i = 0; i < 2; ++i) identityLessA.at(i, j) = (i == j ? 1.0 : 0.0) - a.at(i, j);
  }
  const Dense lambda = solveDense(identityLessA, q);
  Dense d(2, 2);
  Dense e(2, 2);
  DblMatrix dv = d.view();
  DblMatrix ev = e.view();
  ASSERT_TRUE(varLongRunSum(dv, ev, gv, s.view(), cv, -1.0, 1.0, 1));
  expectNear(d, lambda, 1e-13);
  // Solving a matrix against itself gives the identity, so this checks that e is the inverse of I
  // - A.
  expectNear(testing::product(e, identityLessA), solveDense(identityLessA, identityLessA), 1e-14);
  ASSERT_TRUE(varLongRunSum(dv, ev, gv, s.view(), cv, -1.0, 1.0, 0));
  // Lambda and its transpose both contain Gamma(0), so one Q is taken off again.
  expectNear(d, plus(plus(lambda, transposeOf(lambda)), q, -1.0), 1e-13);
  ASSERT_TRUE(varLongRunSum(dv, ev, gv, s.view(), cv, -1.0, 1.0, 4));
  // Kind 4 drops lag 0 and transposes, a difference that only an unsymmetric matrix can show.
  expectNear(d, transposeOf(plus(lambda, q, -1.0)), 1e-13);
}

// A VAR(2): the autocovariances satisfy the Yule-Walker equations and their
// sum is the long-run sum.
TEST(VarAutocovariances, Var2SatisfiesYuleWalkerAndSumsToTheLongRunSum) {
  Dense a1(2, 2);
  a1.at(0, 0) = 0.4;
  a1.at(0, 1) = -0.2;
  a1.at(1, 0) = 0.1;
  a1.at(1, 1) = 0.5;
  Dense a2(2, 2);
  a2.at(0, 0) = 0.2;
  a2.at(1, 0) = -0.1;
  a2.at(1, 1) = 0.1;
  Packed s(2);
  s.at(0, 0) = 1.0;
  s.at(1, 0) = -0.4;
  s.at(1, 1) = 0.5;
  Dense c = coefficientRows({a1, a2});
  DblMatrix cv = c.view();
  // Four blocks for two lags, so the last two have to come from the recursion.
  Dense gamma(8, 2);
  DblMatrix gv = gamma.view();
  ASSERT_TRUE(varAutocovariances(gv, s.view(), cv, 0, -1.0, 1.0, nullptr, nullptr));
  const Dense g0 = block(gamma, 0, 2);
  const Dense g1 = block(gamma, 1, 2);
  // Gamma(0) = A1 Gamma(1)' + A2 Gamma(2)' + S.
  const Dense g2 = block(gamma, 2, 2);
  expectNear(
      g0, plus(plus(testing::product(a1, transposeOf(g1)), testing::product(a2, transposeOf(g2))), s.full()),
      1e-13);
  // Gamma(1) = A1 Gamma(0) + A2 Gamma(1)'.
  expectNear(g1, plus(testing::product(a1, g0), testing::product(a2, transposeOf(g1))), 1e-13);
  for (int32_t j = 2; j < 4; ++j) {
    SCOPED_TRACE(::testing::Message() << "Gamma(" << j << ")");
    expectNear(
        block(gamma, j, 2),
        plus(testing::product(a1, block(gamma, j - 1, 2)), testing::product(a2, block(gamma, j - 2, 2))),
        1e-13);
  }
  // Sum Gamma(j) far out by the recursion.
  Dense total = plus(g0, g1);
  Dense previous = g0;
  Dense current = g1;
  for (int32_t j = 2; j < 400; ++j) {
    const Dense next = plus(testing::product(a1, current), testing::product(a2, previous));
    total = plus(total, next);
    previous = current;
    current = next;
  }
  Dense d(2, 2);
  Dense e(2, 2);
  DblMatrix dv = d.view();
  DblMatrix ev = e.view();
  ASSERT_TRUE(varLongRunSum(dv, ev, gv, s.view(), cv, -1.0, 1.0, 1));
  expectNear(d, total, 1e-12);

  // Fewer blocks than lags: Q's first block column, truncated.
  Dense one(2, 2);
  DblMatrix ov = one.view();
  ASSERT_TRUE(varAutocovariances(ov, s.view(), cv, 0, -1.0, 1.0, nullptr, nullptr));
  // The single block has to be Gamma(0), although the state of a VAR(2) covers two.
  expectNear(one, g0, 1e-14);
}

TEST(VarAutocovariances, RootsOutsideOrOnTheUnitCircle) {
  Dense c(1, 1);
  c.at(0, 0) = 1.01;
  DblMatrix cv = c.view();
  Packed s(1);
  s.at(0, 0) = 1.0;
  Packed q(1);
  SymmMatrix qv = q.view();
  EXPECT_FALSE(varStateCovariance(qv, s.view(), cv, 0, -1.0, 1.0, nullptr, nullptr));
  EXPECT_TRUE(isNA(q.at(0, 0)));
  // An unstable model is reported by the return value and the NA result alone; it sets no thread
  // error.
  EXPECT_EQ(currentThreadErrorCode(), 0);
  Dense gamma(2, 1);
  DblMatrix gv = gamma.view();
  EXPECT_FALSE(varAutocovariances(gv, s.view(), cv, 0, -1.0, 1.0, nullptr, nullptr));
  // The autocovariances are filled with infinity where the state covariance gets NA.
  EXPECT_EQ(gamma.at(1, 0), std::numeric_limits<double>::infinity());

  // A unit root passes the stability test, and the solve finds no solution.
  c.at(0, 0) = 1.0;
  std::vector<double> re(1);
  DblVector rev = DblVector::overData(re.data(), 1);
  EXPECT_FALSE(varStateCovariance(qv, s.view(), cv, 0, -1.0, 1.0, &rev, nullptr));
  // The root is delivered even though the call fails, so a caller can see why.
  EXPECT_EQ(re[0], 1.0);
  EXPECT_TRUE(isNA(q.at(0, 0)));
  // With A = 1 the equation reads Q = Q + 1, which is singular. This failure does set the thread
  // error, unlike the root of 1.01 above.
  EXPECT_EQ(currentThreadErrorCode(), 15);
  threadErrorClear();
}

TEST(VarAutocovariances, WithoutLagsTheSumsAreWhiteNoise) {
  Packed s(2);
  s.at(0, 0) = 2.0;
  s.at(1, 0) = 0.5;
  s.at(1, 1) = 1.0;
  Dense c(0, 2);
  DblMatrix cv = c.view();
  Dense gamma(4, 2);
  // The nines make sure the blocks past lag 0 are written as zeros and not merely left alone.
  for (double& e : gamma.data) e = 9.0;
  DblMatrix gv = gamma.view();
  ASSERT_TRUE(varAutocovariances(gv, s.view(), cv, 0, -1.0, 1.0, nullptr, nullptr));
  // Tolerance 0 demands exact copies: nothing is to be solved when there are no lags.
  expectNear(block(gamma, 0, 2), s.full(), 0.0);
  expectNear(block(gamma, 1, 2), Dense(2, 2), 0.0);
  Dense none(0, 2);
  DblMatrix nv = none.view();
  // The sums are asked for once with the autocovariance stack and once with an empty one, where
  // only S can supply lag 0.
  for (const DblMatrix* autocovariances : {&gv, &nv}) {
    // Kinds that include lag 0 return S, and those that leave it out return zero. The two-sided
    // sum is S + S - S = S.
    const double expected[] = {1.0, 1.0, 0.0, 1.0, 0.0};
    for (int32_t kind = 0; kind < 5; ++kind) {
      SCOPED_TRACE(::testing::Message() << "rows " << autocovariances->rows << ", kind " << kind);
      Dense d(2, 2);
      Dense e(2, 2);
      DblMatrix dv = d.view();
      DblMatrix ev = e.view();
      ASSERT_TRUE(varLongRunSum(dv, ev, *autocovariances, s.view(), cv, -1.0, 1.0, kind));
      Dense want = s.full();
      for (double& v : want.data) v *= expected[kind];
      expectNear(d, want, 1e-15);
    }
  }
}

TEST(VarAutocovariances, SingularLongRunMatrixFails) {
  Dense c(1, 1);
  c.at(0, 0) = 1.0;  // c*I + b*A = 1 - 1 = 0
  DblMatrix cv = c.view();
  Packed s(1);
  s.at(0, 0) = 1.0;
  Dense gamma(1, 1);
  DblMatrix gv = gamma.view();
  Dense d(1, 1);
  Dense e(1, 1);
  DblMatrix dv = d.view();
  DblMatrix ev = e.view();
  EXPECT_FALSE(varLongRunSum(dv, ev, gv, s.view(), cv, -1.0, 1.0, 1));
  // Infinity marks the undefined sum, and this time the thread error is set as well. The
  // autocovariances were not computed beforehand; the singular matrix alone decides the outcome.
  EXPECT_EQ(d.at(0, 0), std::numeric_limits<double>::infinity());
  EXPECT_EQ(currentThreadErrorCode(), 15);
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
