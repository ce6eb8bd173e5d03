/*
 * Checks symmetric sandwich products and in-place square products against dense products built
 * from seeded random operands. The sandwich tests on random matrices work out a Dense result
 * first, then hand checkAccumulation a lambda with the single call under test; checkAccumulation
 * supplies the target, alpha and beta and compares the lower triangle. Several tests pick
 * neighbouring sizes on either side of a switch between code paths, so that both paths meet the
 * same check. The later tests compare results directly, because they cover in-place updates and
 * results for which the library allocates storage.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "matrix/tests/decomposition_test_support.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::Dense;
using testing::Packed;
using testing::product;
using testing::randomSymmetric;
using testing::transposeOf;

// Runs `apply` on C holding NA (beta = 0 must not read it) and on C holding
// c0 with beta = -0.5, and compares the lower triangle with
// alpha*expected + beta*c0.
void checkAccumulation(const Dense& expected, uint32_t seed,
                       const std::function<void(SymmMatrix&, double, double)>& apply) {
  // The target takes its order from expected.rows, so expected has to be square. Its upper
  // triangle is not compared, since one triangle fixes a symmetric result.
  const int32_t n = expected.rows;
  const Packed c0 = randomSymmetric(n, seed);
  const double alpha = 1.5;
  for (const double beta : {0.0, -0.5}) {
    SCOPED_TRACE(::testing::Message() << "beta " << beta);
    Packed c = c0;
    // c0 itself keeps its random values, so the expected term beta * c0 is a plain 0 here although
    // C starts out as NA.
    if (beta == 0.0) std::fill(c.data.begin(), c.data.end(), NA);
    SymmMatrix cv = c.view();
    apply(cv, alpha, beta);
    // The tolerance grows with the largest expected entry but never drops below 1e-13: a largest
    // entry of 250 allows 2.5e-11, one of 0.2 still allows 1e-13. The floor keeps the tolerance
    // above zero when the expected matrix is zero, as it is for m = 0.
    double scale = 1.0;
    for (double v : expected.data) scale = std::max(scale, std::fabs(v));
    for (int32_t j = 0; j < n; ++j) {
      for (int32_t i = j; i < n; ++i) {
        EXPECT_NEAR(c.at(i, j), alpha * expected.at(i, j) + beta * c0.at(i, j), 1e-13 * scale)
            << "(" << i << ", " << j << ")";
      }
    }
  }
}

TEST(Congruence, BothPathsGiveTransposeSandwich) {
  struct Case {
    // S has order m and B is m x n, so the result has order n. Case{25, 30} makes the result
    // larger than S. Case{0, 3} leaves sums without terms, so C must become beta * c0, which means
    // zeros over the NA fill when beta is 0.
    int32_t m;
    int32_t n;
  };
  // Orders 19 and 20 sit on both sides of the switch to BLAS.
  for (const Case c : {Case{3, 2}, Case{19, 4}, Case{20, 4}, Case{25, 30}, Case{0, 3}}) {
    SCOPED_TRACE(::testing::Message() << c.m << " x " << c.n);
    const Packed s = randomSymmetric(c.m, 200 + c.m);
    Dense b = testing::randomDense(c.m, c.n, 201);
    const Dense expected = product(product(transposeOf(b), s.full()), b);
    checkAccumulation(expected, 202, [&](SymmMatrix& cv, double alpha, double beta) {
      cv.setCongruence(s.view(), b.view(), alpha, beta);
    });
  }
}

TEST(Congruence, IdentityGivesTheMatrixItself) {
  const Packed s = randomSymmetric(5, 205);
  Dense identity(5, 5);
  for (int32_t i = 0; i < 5; ++i) identity.at(i, i) = 1.0;
  checkAccumulation(s.full(), 206, [&](SymmMatrix& cv, double alpha, double beta) {
    cv.setCongruence(s.view(), identity.view(), alpha, beta);
  });
}

TEST(Congruence, TransposedFormOnBothPaths) {
  struct Case {
    // S has order k and B is n x k here, the reverse of the untransposed form, and the result B S
    // B' has order n.
    int32_t k;
    int32_t n;
  };
  // The neighbouring orders are 17 and 18 for this form, not 19 and 20.
  for (const Case c : {Case{3, 4}, Case{17, 5}, Case{18, 5}, Case{22, 3}}) {
    SCOPED_TRACE(::testing::Message() << c.k << " x " << c.n);
    const Packed s = randomSymmetric(c.k, 210 + c.k);
    Dense b = testing::randomDense(c.n, c.k, 211);
    const Dense expected = product(product(b, s.full()), transposeOf(b));
    checkAccumulation(expected, 212, [&](SymmMatrix& cv, double alpha, double beta) {
      cv.setCongruenceTransposed(s.view(), b.view(), alpha, beta);
    });
  }
}

TEST(Congruence, SymmetricTripleProductOnBothPaths) {
  for (const int32_t n : {3, 19, 20, 23}) {
    SCOPED_TRACE(n);
    const Packed s = randomSymmetric(n, 220 + n);
    // B is symmetric too, so B' = B and no transpose appears in the expected product. The seed
    // differs from that of S because with B equal to S a mix-up of the two operands could not be
    // noticed.
    const Packed b = randomSymmetric(n, 221 + n);
    const Dense expected = product(product(b.full(), s.full()), b.full());
    checkAccumulation(expected, 222, [&](SymmMatrix& cv, double alpha, double beta) {
      cv.setSymmetricTripleProduct(s.view(), b.view(), alpha, beta);
    });
  }
}

TEST(Congruence, WeightedOuterProductsOwnLoopsAndColumnBlocks) {
  struct Case {
    // X is n x p with one weight per column, so the result has order n whatever p is.
    int32_t n;
    int32_t p;
  };
  // 20 x 20 runs the own loops, 20 x 21 BLAS; 1500 rows take blocks of 21
  // columns, so 50 columns need three.
  for (const Case c : {Case{5, 3}, Case{20, 20}, Case{20, 21}, Case{30, 10}, Case{1500, 50}}) {
    SCOPED_TRACE(::testing::Message() << c.n << " x " << c.p);
    Dense x = testing::randomDense(c.n, c.p, 230);
    std::vector<double> w(static_cast<size_t>(c.p));
    // The weights 0.5, 0.6, 0.7 and so on differ from column to column, so a weight paired with
    // the wrong column changes the result. That matters at block borders, where 50 columns split
    // into 21 + 21 + 8.
    for (int32_t i = 0; i < c.p; ++i) w[i] = 0.5 + 0.1 * i;
    // Scaling column j of a copy by w[j] gives X diag(w). Its product with X' is then the sum of
    // w[j] * x_j * x_j' over the columns x_j.
    Dense xw = x;
    for (int32_t j = 0; j < c.p; ++j) {
      for (int32_t i = 0; i < c.n; ++i) xw.at(i, j) *= w[j];
    }
    const Dense expected = product(xw, transposeOf(x));
    checkAccumulation(expected, 231, [&](SymmMatrix& cv, double alpha, double beta) {
      cv.setWeightedOuterProducts(x.view(), DblVector::overData(w.data(), c.p), alpha, beta);
    });
  }
}

TEST(Congruence, WeightedSquare) {
  for (const int32_t n : {3, 25}) {
    const Packed s = randomSymmetric(n, 240 + n);
    std::vector<double> w(static_cast<size_t>(n));
    Dense d(n, n);
    // The weights change sign: w[14] is 0.02 and w[15] is -0.05. At n = 25 the test therefore
    // covers negative weights, for which a method based on their square roots would not work.
    for (int32_t i = 0; i < n; ++i) d.at(i, i) = w[i] = 1.0 - 0.07 * i;
    const Dense expected = product(product(s.full(), d), s.full());
    checkAccumulation(expected, 241, [&](SymmMatrix& cv, double alpha, double beta) {
      cv.setWeightedSquare(s.view(), DblVector::overData(w.data(), n), alpha, beta);
    });
  }
}

TEST(Congruence, InverseCongruenceAgainstTheLuInverse) {
  const int32_t m = 6;
  const Packed s = testing::randomSpd(m, 250);
  // lv views l, so the factorisation replaces the entries of l with the Cholesky factor, which is
  // what setInverseCongruence is given. s keeps the matrix itself for the LU inverse below.
  Packed l = s;
  SymmMatrix lv = l.view();
  ASSERT_EQ(lv.choleskyLapack(), 0);
  Dense inverse = s.full();
  DblMatrix iv = inverse.view();
  ASSERT_EQ(iv.invertLU(), 0);
  Dense b = testing::randomDense(m, 4, 251);
  const Dense expected = product(product(transposeOf(b), inverse), b);
  checkAccumulation(expected, 252, [&](SymmMatrix& cv, double alpha, double beta) {
    cv.setInverseCongruence(l.view(), b.view(), alpha, beta);
  });

  // Clearing first ensures that the error found below was raised by the call under test.
  threadErrorClear();
  // A zero on the factor's diagonal makes the triangular solve impossible. The call must then fill
  // C, of order 4 like the columns of b, with NA and leave error 15 pending.
  l.at(2, 2) = 0.0;
  Packed c(4);
  SymmMatrix cv = c.view();
  cv.setInverseCongruence(l.view(), b.view(), 1.0, 0.0);
  for (double v : c.data) EXPECT_TRUE(isNA(v));
  EXPECT_THAT(0, HasPendingError(15));
  // The expected error is removed so that it does not stay pending for later tests.
  threadErrorClear();
}

// Block (i, j) of the result is a(i, j) * b, so the indices of b run fastest. With b of order 2,
// a(1, 0) * b(0, 1) lands in row 1 * 2 + 0 = 2, column 0 * 2 + 1 = 1.
Dense kron(const Dense& a, const Dense& b) {
  Dense k(a.rows * b.rows, a.cols * b.cols);
  for (int32_t i = 0; i < a.rows; ++i) {
    for (int32_t j = 0; j < a.cols; ++j) {
      for (int32_t r = 0; r < b.rows; ++r) {
        for (int32_t c = 0; c < b.cols; ++c) k.at(i * b.rows + r, j * b.cols + c) = a.at(i, j) * b.at(r, c);
      }
    }
  }
  return k;
}

TEST(Congruence, KroneckerCongruence) {
  // The factors have different orders, 3 and 2, so swapping them would give another block layout.
  // Their product has order 6, which the rows of b must match.
  const Packed sb = randomSymmetric(3, 260);
  const Packed sa = randomSymmetric(2, 261);
  const Dense k = kron(sb.full(), sa.full());
  Dense b = testing::randomDense(6, 4, 262);
  checkAccumulation(product(product(transposeOf(b), k), b), 263,
                    [&](SymmMatrix& cv, double alpha, double beta) {
                      cv.setKroneckerCongruence(sb.view(), sa.view(), b.view(), alpha, beta);
                    });
  // The identity exposes the Kronecker product itself, so a misplaced block is not blended with
  // others by B.
  Dense identity(6, 6);
  for (int32_t i = 0; i < 6; ++i) identity.at(i, i) = 1.0;
  checkAccumulation(k, 264, [&](SymmMatrix& cv, double alpha, double beta) {
    cv.setKroneckerCongruence(sb.view(), sa.view(), identity.view(), alpha, beta);
  });
}

TEST(Congruence, SymmetrizedProductUsesTheLeadingSquareOfB) {
  const int32_t n = 5;
  const Packed s = randomSymmetric(n, 270);
  // The two extra columns hold random numbers, so using them would disturb the result.
  Dense b = testing::randomDense(n, n + 2, 271);
  const Dense bs = product(testing::leadingColumns(b, n), s.full());
  // This becomes BS + (BS)' = BS + SB' for the leading square B. The loop reads bs rather than
  // expected, because adding in place would pick up entries that have already been changed.
  Dense expected = bs;
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < n; ++i) expected.at(i, j) += bs.at(j, i);
  }
  checkAccumulation(expected, 272, [&](SymmMatrix& cv, double alpha, double beta) {
    cv.addSymmetrizedProduct(s.view(), b.view(), alpha, beta);
  });
}

TEST(SquareProducts, AllFourFormsOnBothPaths) {
  struct Form {
    const char* name;
    void (DblMatrix::*apply)(const DblMatrix&, double);
    // Says on which side B stands, and with that whether its order has to match the rows or the
    // columns of A.
    bool left;
    bool transposed;
  };
  const std::vector<Form> forms = {
      {"B*A", &DblMatrix::premultiplyByMatrix, true, false},
      {"B'*A", &DblMatrix::premultiplyByTransposed, true, true},
      {"A*B", &DblMatrix::postmultiplyByMatrix, false, false},
      {"A*B'", &DblMatrix::postmultiplyByTransposed, false, true},
  };
  // 15 and 16 rows sit on both sides of the switch to BLAS.
  for (const int32_t rows : {3, 15, 16, 21}) {
    for (const Form& f : forms) {
      SCOPED_TRACE(::testing::Message() << f.name << ", " << rows << " rows");
      const int32_t cols = 4;
      Dense a = testing::randomDense(rows, cols, 280);
      // The call overwrites A, so the expected product needs the values from before it.
      const Dense a0 = a;
      // For 15 rows and 4 columns, B is 15 x 15 on the left but only 4 x 4 on the right.
      const int32_t order = f.left ? rows : cols;
      Dense b = testing::randomDense(order, order, 281);
      const Dense op = f.transposed ? transposeOf(b) : b;
      const Dense expected = f.left ? product(op, a0) : product(a0, op);
      DblMatrix av = a.view();
      (av.*f.apply)(b.view(), -2.0);
      for (int32_t j = 0; j < cols; ++j) {
        for (int32_t i = 0; i < rows; ++i) EXPECT_NEAR(a.at(i, j), -2.0 * expected.at(i, j), 1e-13);
      }
    }
  }
}

TEST(SquareProducts, SymmetricFactorOnEitherSide) {
  // A 3 x 2 matrix times S of order 2 from the right, and S of order 3 from
  // the left; the dense product of two symmetric matrices beside them.
  Dense a = testing::randomDense(3, 2, 290);
  const Dense a0 = a;
  const Packed right = randomSymmetric(2, 291);
  const Packed left = randomSymmetric(3, 292);
  DblMatrix av = a.view();
  // The result is A*S, with S on the right, so its order 2 matches the columns of A.
  av.premultiplyBySymm(right.view(), 1.0);
  EXPECT_LT(testing::maxAbsDifference(a, product(a0, right.full())), 1e-14);
  // This call works on the output of the previous one, so a then holds 0.5 * left * a0 * right.
  av.leftMultiplyBySymmetric(left.view(), 0.5);
  Dense expected = product(product(left.full(), a0), right.full());
  for (double& v : expected.data) v *= 0.5;
  EXPECT_LT(testing::maxAbsDifference(a, expected), 1e-14);

  Dense c = testing::randomDense(3, 3, 293);
  const Dense c0 = c;
  DblMatrix cv = c.view();
  // The temporary lives until the end of this statement, which is long enough for its view. The
  // next line builds the matrix again and relies on seed 294 giving the same entries.
  cv.setSymmetricProduct(left.view(), randomSymmetric(3, 294).view(), 2.0, 0.5);
  const Dense sb = product(left.full(), randomSymmetric(3, 294).full());
  for (int32_t j = 0; j < 3; ++j) {
    for (int32_t i = 0; i < 3; ++i) EXPECT_NEAR(c.at(i, j), 2.0 * sb.at(i, j) + 0.5 * c0.at(i, j), 1e-14);
  }
}

TEST(CongruenceIntoNewStorage, ProductAndCongruenceAllocateTheirResults) {
  // A = [[1, 2], [3, 4]] and b = [5, 6]': Ab = [17, 39]'.
  double a[] = {1, 3, 2, 4};
  double b[] = {5, 6};
  // c starts without storage or size; product has to set both, with a leading dimension equal to
  // the row count.
  DblMatrix c;
  DblMatrix::product(c, DblMatrix::overData(a, 2, 2, 2), DblMatrix::overData(b, 2, 1, 2));
  ASSERT_EQ(c.rows, 2);
  ASSERT_EQ(c.cols, 1);
  EXPECT_EQ(c.ld, 2);
  EXPECT_DOUBLE_EQ(c.data[0], 17.0);
  EXPECT_DOUBLE_EQ(c.data[1], 39.0);
  // S = [[2, 1], [1, 3]] packed and B = A: SA = [[5, 8], [10, 14]] and
  // A'SA = [[35, 50], [50, 72]].
  double s[] = {2, 1, 3};
  SymmMatrix out;
  SymmMatrix::congruence(out, SymmMatrix::overData(s, 2), DblMatrix::overData(a, 2, 2, 2));
  ASSERT_EQ(out.order, 2);
  // Entry (0, 0) is column 0 of A times column 0 of SA: 1 * 5 + 3 * 10 = 35. Only entries with row
  // >= column are asked for.
  EXPECT_DOUBLE_EQ(*out.elementAddress(0, 0), 35.0);
  EXPECT_DOUBLE_EQ(*out.elementAddress(1, 0), 50.0);
  EXPECT_DOUBLE_EQ(*out.elementAddress(1, 1), 72.0);
}

}  // namespace
}  // namespace tamrix
