/*
 * Checks the packed symmetric and symmetric band factorisations, and the solves, inverses and
 * determinants built on them, against references reached another way: dense LU, LAPACK's Cholesky,
 * closed forms or small hand-worked matrices. The tests build a matrix from a fixed seed or by
 * hand and run an in-place routine on a copy. They then compare the lower triangle, a residual or
 * a returned code. Positive codes name a one-based failing column, or count the dropped columns
 * when zeroing is asked for. Refused operations fill their result with NA, and several also leave
 * an error on the thread, so tests that look at that state clear it first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "matrix/factorisations/lu_factorisation.h"
#include "matrix/factorisations/symm_band_matrix.h"
#include "matrix/tests/factorisation_test_support.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "platform/testing/test_support.h"
#include "runtime/global_constants.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::Dense;
using testing::Packed;
using testing::randomSymmetric;


// The determinant as a plain double from LU: U's diagonal, negated once per
// row interchange.
double luDeterminant(const Dense& a) {
  // The factorisation overwrites its argument, so it works on a copy. Its return code can be
  // ignored here because a zero on U's diagonal already makes the product zero.
  Dense f = a;
  IntVector pivots;
  pivots.allocate(a.rows);
  DblMatrix fv = f.view();
  (void)factorLuInPlace(fv, pivots, nullptr);
  double det = 1.0;
  // A pivot entry other than its own index means two rows were exchanged, which flips the sign.
  // For [[0, 1], [1, 0]] the pivots are 1, 1 and U is the identity, so the factors are -1 and 1
  // and the determinant is -1.
  for (int32_t i = 0; i < a.rows; ++i) det *= pivots[i] != i ? -f.at(i, i) : f.at(i, i);
  return det;
}

// Reference inverse that shares nothing with the packed symmetric routines under test. The success
// check is an EXPECT because GoogleTest's ASSERT macros cannot be used in a function that returns
// a value.
Dense luInverse(const Dense& a) {
  Dense f = a;
  IntVector pivots;
  pivots.allocate(a.rows);
  DblMatrix fv = f.view();
  EXPECT_EQ(factorLuInPlace(fv, pivots, nullptr), 0);
  DblMatrix::inverseFromLU(fv, pivots);
  return f;
}

// L*L' of a packed factor, as a dense matrix.
Dense timesTranspose(const Packed& l) {
  Dense d(l.order, l.order);
  for (int32_t i = 0; i < l.order; ++i) {
    for (int32_t j = 0; j < l.order; ++j) {
      double sum = 0.0;
      // L is zero above its diagonal, so terms beyond min(i, j) vanish. Stopping there also keeps
      // the reads inside the stored lower triangle, where a read at (i, k) with k > i would find a
      // mirrored value instead of a zero.
      for (int32_t k = 0; k <= std::min(i, j); ++k) sum += l.at(i, k) * l.at(j, k);
      d.at(i, j) = sum;
    }
  }
  return d;
}

// An empty vector also gives true, so a caller that must rule out an empty result has to check the
// size separately.
bool allNA(const std::vector<double>& values) {
  for (double v : values) {
    if (!isNA(v)) return false;
  }
  return true;
}

// Compares the lower triangle only, which is what packed storage holds. This serves for triangular
// factors as well as for symmetric results.
void expectNear(const Packed& actual, const Dense& expected, double tolerance) {
  for (int32_t j = 0; j < actual.order; ++j) {
    for (int32_t i = j; i < actual.order; ++i) {
      EXPECT_NEAR(actual.at(i, j), expected.at(i, j), tolerance) << i << "," << j;
    }
  }
}

// The first argument of choleskyFactor is the number of trailing columns that are updated but not
// pivoted, the second chooses between stopping at a bad pivot and zeroing its column, and the
// third is the pivot tolerance relative to the original diagonal.
TEST(OwnCholesky, FactorMatchesTheLibraryAndLeavesTheSchurComplement) {
  const Packed a = testing::randomSpd(6, 71u);
  Packed own = a;
  ASSERT_EQ(own.view().choleskyFactor(0, false, 1e-12), 0);
  Packed library = a;
  ASSERT_EQ(library.view().choleskyLapack(), 0);
  for (size_t i = 0; i < a.data.size(); ++i) EXPECT_NEAR(own.data[i], library.data[i], 1e-13);

  // Two trailing columns: the leading four columns are the factor's, the
  // trailing block is A22 - L21*L21' = L22*L22'.
  Packed partial = a;
  ASSERT_EQ(partial.view().choleskyFactor(2, false, 1e-12), 0);
  for (int32_t j = 0; j < 4; ++j) {
    for (int32_t i = j; i < 6; ++i) EXPECT_NEAR(partial.at(i, j), library.at(i, j), 1e-13);
  }
  for (int32_t j = 4; j < 6; ++j) {
    for (int32_t i = j; i < 6; ++i) {
      double schur = 0.0;
      // The sum runs over the columns of L22 only, which start at 4, and stops at j because L22 is
      // lower triangular. Entry (5, 4), for example, is L(5,4) * L(4,4).
      for (int32_t k = 4; k <= j; ++k) schur += library.at(i, k) * library.at(j, k);
      EXPECT_NEAR(partial.at(i, j), schur, 1e-13);
    }
  }
}

TEST(OwnCholesky, RepeatedColumnFailsOrIsZeroed) {
  Dense x = testing::randomDense(10, 4, 72u);
  // Making column 2 a copy of column 0 leaves X'X with rank 3, so the third pivot cancels down to
  // rounding level and falls under the relative tolerance.
  for (int32_t i = 0; i < 10; ++i) x.at(i, 2) = x.at(i, 0);
  // The lambda builds X' in place, so the product is the 4 x 4 cross-product matrix X'X.
  const Dense xtx = testing::product(
      [&] {
        Dense t(4, 10);
        for (int32_t i = 0; i < 10; ++i) {
          for (int32_t j = 0; j < 4; ++j) t.at(j, i) = x.at(i, j);
        }
        return t;
      }(),
      x);
  Packed failing = packedOf(xtx);
  // Without zeroing the result is the one-based position of the failing column, so index 2 is
  // reported as 3.
  EXPECT_EQ(failing.view().choleskyFactor(0, false, 1e-12), 3);
  Packed zeroed = packedOf(xtx);
  // With zeroing the result is the number of columns dropped, not a position: one dependent column
  // gives 1 although it is the third.
  EXPECT_EQ(zeroed.view().choleskyFactor(0, true, 1e-12), 1);
  EXPECT_EQ(zeroed.at(2, 2), 0.0);
  EXPECT_EQ(zeroed.at(3, 2), 0.0);
  // The kept columns still reproduce the whole matrix.
  const Dense rebuilt = timesTranspose(zeroed);
  // Dropping the column loses nothing, because a dependent column has no remainder left once the
  // earlier columns are eliminated. L*L' therefore still equals X'X up to rounding.
  EXPECT_LT(testing::relativeDifference(rebuilt, xtx), 1e-13);
}

TEST(OwnCholesky, PivotTestsAreStrict) {
  struct Case {
    double a11;
    double a21;
    double a22;
    double tolerance;
    int32_t result;
  };
  // A pivot must be greater than tolerance times its original diagonal. In the first two rows l21
  // = 1 and the updated pivot is 2 - 1 = 1. With tolerance 0.5 the limit is 1 and equality fails
  // at column 2, while with 0.499 the limit is 0.998 and the pivot passes.
  const Case cases[] = {
      {1.0, 1.0, 2.0, 0.5, 2},                                // updated diagonal 1 is exactly 0.5 x 2
      {1.0, 1.0, 2.0, 0.499, 0}, {-1.0, 0.0, 1.0, 1e-12, 1},  // negative pivot
      {NA, 0.0, 1.0, 1e-12, 1},                               // NaN fails
      {0.0, 0.0, 1.0, 0.0, 1},                                // zero fails even without tolerance
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tolerance);
    Packed a(2);
    a.at(0, 0) = c.a11;
    a.at(1, 0) = c.a21;
    a.at(1, 1) = c.a22;
    EXPECT_EQ(a.view().choleskyFactor(0, false, c.tolerance), c.result);
  }
  // Order zero has no pivot to fail, so it counts as a success.
  Packed empty(0);
  EXPECT_EQ(empty.view().choleskyFactor(0, false, 1e-12), 0);
}

// The bordered form factors [[S, B'], [B, C]] as the plain factor does the
// matrix itself.
TEST(BorderedCholesky, MatchesThePlainFactorOfTheWholeMatrix) {
  const int32_t k = 3;
  const int32_t n = 4;
  for (bool repeated : {false, true}) {
    for (int32_t trailing : {0, 3}) {
      SCOPED_TRACE("repeated=" + std::to_string(repeated) + " trailing=" + std::to_string(trailing));
      Packed whole = testing::randomSpd(k + n, 73u);
      if (repeated) {
        // Variable 4 (the second of C) repeats variable 0; with three
        // trailing columns it is only updated, never pivoted.
        for (int32_t j = 0; j < k + n; ++j) whole.at(4, j) = whole.at(0, j);
        whole.at(4, 4) = whole.at(0, 0);
      }
      // S takes the leading k x k triangle, B the n x k rectangle below it and C the trailing
      // triangle.
      Packed s(k);
      Dense b(n, k);
      Packed c(n);
      for (int32_t j = 0; j < k + n; ++j) {
        for (int32_t i = j; i < k + n; ++i) {
          // Since i >= j here, j >= k already puts both indices in C. With k = 3, entry (5, 4)
          // goes to C(2, 1) and entry (4, 1) to B(1, 1).
          if (j >= k)
            c.at(i - k, j - k) = whole.at(i, j);
          else if (i >= k)
            b.at(i - k, j) = whole.at(i, j);
          else
            s.at(i, j) = whole.at(i, j);
        }
      }
      SymmMatrix sv = s.view();
      DblMatrix bv = b.view();
      SymmMatrix cv = c.view();
      const int32_t bordered = SymmMatrix::choleskyFactorBordered(sv, bv, cv, trailing, false, 1e-12);
      const int32_t plain = whole.view().choleskyFactor(trailing, false, 1e-12);
      EXPECT_EQ(bordered, plain);
      // The position counts through the whole bordered matrix, so variable 4 is reported as 5
      // although it is only the second column of C. With three trailing columns pivoting stops
      // after variable 3, so the repeat goes unnoticed and the result is 0.
      EXPECT_EQ(bordered, repeated && trailing == 0 ? 5 : 0);
      // After a failure only the codes are compared, since the factor is incomplete.
      if (bordered != 0) continue;
      for (int32_t j = 0; j < k + n; ++j) {
        for (int32_t i = j; i < k + n; ++i) {
          const double got = j >= k ? c.at(i - k, j - k) : i >= k ? b.at(i - k, j) : s.at(i, j);
          // The comparison is exact, so both forms must carry out the same arithmetic in the same
          // order. Reordering the operations in just one of them can break this test even when its
          // result is still accurate.
          EXPECT_EQ(got, whole.at(i, j)) << i << "," << j;
        }
      }
    }
  }
}

TEST(Determinant, MatchesTheProductOfLuPivots) {
  // Both diagonal elements are zero, so neither a Cholesky factor nor a 1 x 1 pivot can start on
  // this matrix.
  Packed swap(2);
  swap.at(1, 0) = 1.0;
  Packed singular = testing::randomSpd(4, 74u);
  for (int32_t j = 0; j < 4; ++j) singular.at(3, j) = singular.at(1, j);
  singular.at(3, 3) = singular.at(1, 1);
  struct Case {
    const char* name;
    Packed matrix;
    bool positiveDefinite;
  };
  const Case cases[] = {
      {"positive definite", testing::randomSpd(6, 75u), true},
      {"indefinite", randomSymmetric(6, 76u), false},
      {"[[0, 1], [1, 0]]", swap, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double mantissa = 0.0;
    int32_t exponent = 0;
    // Finding a determinant needs a factorisation, which would overwrite the elements if it ran in
    // the matrix's own storage. The copy shows that it did not.
    const Packed before = c.matrix;
    c.matrix.view().determinant(mantissa, exponent);
    EXPECT_EQ(c.matrix.data, before.data) << "the matrix is left unchanged";
    const double expected = luDeterminant(c.matrix.full());
    EXPECT_NEAR(std::ldexp(mantissa, exponent), expected, 1e-12 * std::fabs(expected));
    // The value is mantissa * 2^exponent, but the normalisation depends on the matrix: a positive
    // definite one gives a mantissa from 1 to 2, the others a magnitude from 0.5 up to but not
    // including 1. Mantissas alone are therefore not comparable between matrices.
    if (c.positiveDefinite) {
      EXPECT_GE(mantissa, 1.0);
      EXPECT_LE(mantissa, 2.0);
    } else {
      EXPECT_GE(std::fabs(mantissa), 0.5);
      EXPECT_LT(std::fabs(mantissa), 1.0);
    }
  }
  double mantissa = 0.0;
  int32_t exponent = 0;
  swap.view().determinant(mantissa, exponent);
  // The determinant is -1, written as -0.5 * 2^1.
  EXPECT_EQ(mantissa, -0.5);
  EXPECT_EQ(exponent, 1);
  // Rows 1 and 3 are equal, and the answer must be exactly zero with exponent 0, not a small
  // product left by rounding.
  singular.view().determinant(mantissa, exponent);
  EXPECT_EQ(mantissa, 0.0);
  EXPECT_EQ(exponent, 0);
  Packed empty(0);
  // An empty product is 1. Only the combined value is checked, which leaves open how it is split
  // between mantissa and exponent.
  empty.view().determinant(mantissa, exponent);
  EXPECT_EQ(std::ldexp(mantissa, exponent), 1.0);
}

// det(H_n) = c_n^4 / c_2n with c_n = 1! 2! ... (n-1)!.
TEST(Determinant, HilbertDeterminantMatchesItsClosedForm) {
  // The running factorial goes into the product once per step, so c(4) = 1 * 2 * 6 = 12. For order
  // 2 the formula then gives c(2)^4 / c(4) = 1/12, which is 1 * 1/3 - 1/2 * 1/2.
  const auto c = [](int32_t n) {
    long double product = 1.0L;
    long double factorial = 1.0L;
    for (int32_t i = 1; i < n; ++i) {
      factorial *= i;
      product *= factorial;
    }
    return product;
  };
  const double exact = static_cast<double>(std::pow(c(8), 4) / c(16));
  // 1/det(H_8) is the integer 365356847125734485878112256000000.
  EXPECT_NEAR(exact, 1.0 / 365356847125734485878112256000000.0, 1e-15 * exact);
  double mantissa = 0.0;
  int32_t exponent = 0;
  packedOf(testing::hilbert(8)).view().determinant(mantissa, exponent);
  // The tolerance is wide because the Hilbert matrix of order 8 has a condition number of about
  // 1.5e10, which can raise rounding errors of 1e-16 to around 1e-6.
  EXPECT_NEAR(std::ldexp(mantissa, exponent), exact, 1e-6 * exact);
}

TEST(Determinant, ManyTinyPivotsNeitherUnderflowNorLoseTheLogarithm) {
  // The determinant is 1e-1500, far below the smallest double, so a plain running product would
  // end as zero. As a power of two it is about 2^-4982.9, which gives an exponent of -4983 and a
  // mantissa near 1.08.
  Packed a(300);
  for (int32_t i = 0; i < 300; ++i) a.at(i, i) = 1e-5;
  Packed l = a;
  ASSERT_EQ(l.view().choleskyFactor(0, false, 1e-12), 0);
  double mantissa = 0.0;
  int32_t exponent = 0;
  l.view().choleskyDeterminant(mantissa, exponent);
  EXPECT_GE(mantissa, 1.0);
  EXPECT_LE(mantissa, 2.0);
  EXPECT_LT(exponent, -4900);
  // The pivots of L are square roots, so the log determinant is twice the sum of their logarithms,
  // here about -3453.9. It has to be summed as logarithms, since the determinant itself cannot be
  // represented.
  EXPECT_NEAR(l.view().logDeterminantFromCholesky(), 300 * std::log(1e-5), 1e-10);
  // The leading block alone.
  EXPECT_NEAR(l.view().logDeterminantFromCholesky(10), 10 * std::log(1e-5), 1e-12);
  double m2 = 0.0;
  int32_t e2 = 0;
  a.view().determinant(m2, e2);
  // Exact equality requires determinant() on the original matrix to arrive at the same numbers as
  // factoring first and calling choleskyDeterminant().
  EXPECT_EQ(m2, mantissa);
  EXPECT_EQ(e2, exponent);
}

TEST(PackedLapack, SolvesInvertsAndEstimatesConditionOfDefiniteAndIndefiniteMatrices) {
  for (bool definite : {true, false}) {
    SCOPED_TRACE(definite ? "positive definite" : "indefinite");
    threadErrorClear();
    const int32_t n = 8;
    const Packed a = definite ? testing::randomSpd(n, 81u) : randomSymmetric(n, 82u);
    const Dense full = a.full();
    const Dense inverse = luInverse(full);
    EXPECT_NEAR(a.view().oneNorm(), testing::oneNorm(full), 1e-14);
    // The true one-norm condition number, from the explicit inverse, against which the estimate is
    // judged.
    const double cond = testing::oneNorm(full) * testing::oneNorm(inverse);

    Packed f = a;
    IntVector pivots;
    pivots.allocate(n);
    // Starts at a value no estimate can take, so an output left unwritten fails the bounds below.
    double rcond = -1.0;
    const int32_t info =
        definite ? f.view().choleskyLapack(&rcond) : f.view().factorIndefinite(pivots, &rcond);
    ASSERT_EQ(info, 0);
    // The estimator works from a lower bound for the norm of the inverse, so rcond may exceed
    // 1/cond but not fall below it, apart from rounding. The product is therefore at least 1, and
    // up to 3 is accepted as a usable estimate.
    EXPECT_GE(rcond * cond, 1.0 - 1e-12);
    EXPECT_LE(rcond * cond, 3.0);

    const Dense rhs = testing::randomDense(n, 1, 83u);
    Dense x = rhs;
    // The vector refers to x's own elements, so the solve replaces the right-hand side in x with
    // the solution.
    DblVector xv = DblVector::overData(x.data.data(), n);
    if (definite)
      SymmMatrix::solveCholeskyVector(xv, f.view());
    else
      SymmMatrix::solveIndefiniteVector(xv, f.view(), pivots);
    EXPECT_LT(testing::relativeResidual(full, x, rhs), 20 * kMachineEpsilon);

    if (definite) {
      const Dense rhs3 = testing::randomDense(n, 3, 84u);
      // x3 is filled and read back element by element through at(), so the comparison does not
      // depend on its elements being laid out like those of rhs3.
      Dense x3(n, 3, 1);
      for (int32_t j = 0; j < 3; ++j) {
        for (int32_t i = 0; i < n; ++i) x3.at(i, j) = rhs3.at(i, j);
      }
      DblMatrix x3v = x3.view();
      SymmMatrix::solveCholeskyMatrix(x3v, f.view());
      Dense solved(n, 3);
      for (int32_t j = 0; j < 3; ++j) {
        for (int32_t i = 0; i < n; ++i) solved.at(i, j) = x3.at(i, j);
      }
      EXPECT_LT(testing::relativeResidual(full, solved, rhs3), 20 * kMachineEpsilon);
      // Inversion overwrites the factor, so it has to come after the solves that still read it.
      f.view().invertFromCholesky();
    } else {
      f.view().invertFromIndefinite(pivots);
    }
    expectNear(f, inverse, 1e-12 * testing::oneNorm(inverse));
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
}

TEST(PackedLapack, FailedFactorsAreReportedAndNeverUsed) {
  threadErrorClear();
  Packed indefinite = randomSymmetric(5, 85u);
  double rcond = -1.0;
  EXPECT_GT(indefinite.view().choleskyLapack(&rcond), 0);
  // A failed factor sets the estimate to 0, so a caller that only compares rcond with a threshold
  // also sees the failure.
  EXPECT_EQ(rcond, 0.0);
  EXPECT_EQ(currentThreadErrorCode(), 0) << "the code is the report";

  // A Cholesky factor with a zeroed column solves and inverts nothing.
  Packed ones(2);
  // The matrix of ones has rank one: after the first column the second pivot is 1 - 1 = 0, exactly
  // and without rounding.
  ones.at(0, 0) = ones.at(1, 0) = ones.at(1, 1) = 1.0;
  Packed zeroed = ones;
  ASSERT_EQ(zeroed.view().choleskyFactor(0, true, 1e-12), 1);
  std::vector<double> b{1.0, 2.0};
  DblVector bv = DblVector::overData(b.data(), 2);
  SymmMatrix::solveCholeskyVector(bv, zeroed.view());
  EXPECT_THAT(nullptr, HasPendingError(15));
  EXPECT_TRUE(allNA(b));
  // Without this clear the next check could pass on the error left by the solve instead of one
  // raised by the inversion.
  threadErrorClear();
  zeroed.view().invertFromCholesky();
  EXPECT_THAT(nullptr, HasPendingError(15));
  EXPECT_TRUE(allNA(zeroed.data));

  // An exactly singular Bunch-Kaufman factor likewise.
  threadErrorClear();
  Packed f = ones;
  IntVector pivots;
  pivots.allocate(2);
  EXPECT_GT(f.view().factorIndefinite(pivots, &rcond), 0);
  EXPECT_EQ(rcond, 0.0);
  // The refused solve overwrote b with NA, so it is filled again. The new contents have the same
  // length and reuse the vector's storage, which keeps bv pointing at valid elements.
  b = {1.0, 2.0};
  SymmMatrix::solveIndefiniteVector(bv, f.view(), pivots);
  EXPECT_THAT(nullptr, HasPendingError(15));
  EXPECT_TRUE(allNA(b));
  threadErrorClear();
  f.view().invertFromIndefinite(pivots);
  EXPECT_THAT(nullptr, HasPendingError(15));
  EXPECT_TRUE(allNA(f.data));
  threadErrorClear();
}

TEST(CheckedInverse, InvertsWhatIsWellConditionedAndRefusesTheRest) {
  Packed signs(2);
  signs.at(0, 0) = 1.0;
  signs.at(1, 1) = -1.0;
  Packed singular(2);
  singular.at(0, 0) = singular.at(1, 0) = singular.at(1, 1) = 1.0;
  const Packed spd = testing::randomSpd(5, 86u);
  struct Case {
    const char* name;
    Packed matrix;
    double minRcond;
    bool inverted;
  };
  // The indefinite case is perfectly conditioned but has no Cholesky factor, so it needs the
  // indefinite factorisation. The singular one is refused even with a threshold of 0, and the last
  // case refuses a good matrix purely because of its threshold.
  const Case cases[] = {
      {"positive definite", spd, 1e-10, true},
      {"indefinite [[1, 0], [0, -1]]", signs, 1e-10, true},
      {"singular", singular, 0.0, false},
      {"threshold above the estimate", spd, 0.9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    threadErrorClear();
    const Packed before = c.matrix;
    SymmMatrix inverse = c.matrix.view().inverseChecked(c.minRcond);
    EXPECT_EQ(c.matrix.data, before.data);
    // A refusal still returns a result of full order. The check matters because allNA would accept
    // an empty one.
    ASSERT_EQ(inverse.order, c.matrix.order);
    const std::vector<double> values(inverse.data, inverse.data + inverse.elementCount());
    if (!c.inverted) {
      EXPECT_THAT(nullptr, HasPendingError(15));
      EXPECT_TRUE(allNA(values));
      continue;
    }
    EXPECT_EQ(currentThreadErrorCode(), 0);
    const Dense expected = luInverse(c.matrix.full());
    Packed got(c.matrix.order);
    got.data = values;
    expectNear(got, expected, 1e-12 * testing::oneNorm(expected));
  }

  threadErrorClear();
  SymmMatrix factor = spd.view().choleskyFactorChecked(1e-10);
  Packed library = spd;
  ASSERT_EQ(library.view().choleskyLapack(), 0);
  // Equality is exact: the checked factor must match LAPACK's bit for bit, with only the test on
  // the condition added.
  EXPECT_EQ(std::vector<double>(factor.data, factor.data + factor.elementCount()), library.data);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  // Here an indefinite matrix is refused even with threshold 0, whereas inverseChecked inverts the
  // same matrix, because a Cholesky factor has no indefinite substitute.
  SymmMatrix refused = signs.view().choleskyFactorChecked(0.0);
  EXPECT_THAT(nullptr, HasPendingError(15));
  EXPECT_TRUE(allNA(std::vector<double>(refused.data, refused.data + refused.elementCount())));
  threadErrorClear();
}

// With machine precision as the threshold the Hilbert matrix of order 8 is
// inverted to the accuracy its condition allows; order 12 is refused.
TEST(CheckedInverse, HilbertMatricesAgainstTheirExactInverses) {
  for (int32_t n : {8, 12}) {
    SCOPED_TRACE("n=" + std::to_string(n));
    threadErrorClear();
    const Dense h = testing::hilbert(n);
    const Dense exact = testing::hilbertInverse(n);
    const double cond = testing::oneNorm(h) * testing::oneNorm(exact);
    SymmMatrix inverse = packedOf(h).view().inverseChecked(kMachineEpsilon);
    Packed got(n);
    got.data.assign(inverse.data, inverse.data + inverse.elementCount());
    // The condition number of order 12 is above 1e16, so its reciprocal lies below machine
    // precision and the inverse is refused.
    if (n == 12) {
      EXPECT_THAT(nullptr, HasPendingError(15));
      EXPECT_TRUE(allNA(got.data));
      continue;
    }
    EXPECT_EQ(currentThreadErrorCode(), 0);
    const double error = testing::relativeDifference(got.full(), exact);
    EXPECT_LT(error, cond * kMachineEpsilon);
    // With a condition number above 1e10 rounding has to show in the result. An error near zero
    // would mean that the two inverses were not computed independently.
    EXPECT_GT(error, 1e-12);
  }
  threadErrorClear();
}

TEST(ScaledSolveAndInverse, BadlyScaledMatricesAreSolvedThroughTheirUnitDiagonal) {
  threadErrorClear();
  const Packed m = testing::randomSpd(3, 87u);
  // Scaling rows and columns by d spreads the diagonal from about 1e8 to 1e-8 times that of m,
  // although m itself is well conditioned.
  const double d[] = {1e4, 1.0, 1e-4};
  Packed a(3);
  for (int32_t j = 0; j < 3; ++j) {
    for (int32_t i = j; i < 3; ++i) a.at(i, j) = d[i] * m.at(i, j) * d[j];
  }
  const Dense full = a.full();
  const Dense rhs = testing::randomDense(3, 1, 88u);
  Dense x = rhs;
  Packed inverse = a;
  std::vector<double> scaling(3);
  DblVector xv = DblVector::overData(x.data.data(), 3);
  DblVector sv = DblVector::overData(scaling.data(), 3);
  SymmMatrix iv = inverse.view();
  // With s(i) = 1/sqrt(a(i,i)) the matrix S*A*S has a unit diagonal. The solution and the inverse
  // must then be scaled back, as A^-1 = S (S*A*S)^-1 S, because both are compared with the
  // unscaled system below.
  ASSERT_TRUE(SymmMatrix::solveAndInvertScaled(xv, iv, &sv, kMachineEpsilon));
  EXPECT_DOUBLE_EQ(scaling[0], 1.0 / std::sqrt(a.at(0, 0)));
  EXPECT_LT(testing::relativeResidual(full, x, rhs), 20 * kMachineEpsilon);
  const Dense expected = luInverse(full);
  // Elements of the inverse differ by many orders of magnitude, so the tolerance is relative to
  // each element. A single absolute bound would hide errors in the small ones.
  for (int32_t j = 0; j < 3; ++j) {
    for (int32_t i = j; i < 3; ++i)
      EXPECT_NEAR(inverse.at(i, j), expected.at(i, j), 1e-12 * std::fabs(expected.at(i, j)));
  }

  struct Case {
    const char* name;
    double element;   // placed at (1, 0)
    double diagonal;  // placed at (0, 0)
    bool scaled;
    double minRcond;
  };
  // In the third row scaling gives [[1, 0.25], [0.25, 1]], whose reciprocal condition is 0.6 and
  // so below the threshold of 1. The last matrix has determinant 4 - 25 = -21 and fails in the
  // factorisation itself.
  const Case failures[] = {
      {"NaN without scaling", NA, 2.0, false, kMachineEpsilon},
      {"infinite diagonal with scaling", 0.0, std::numeric_limits<double>::infinity(), true, kMachineEpsilon},
      {"threshold above the estimate", 0.5, 2.0, true, 1.0},
      {"not positive definite", 5.0, 2.0, false, kMachineEpsilon},
  };
  for (const Case& c : failures) {
    SCOPED_TRACE(c.name);
    Packed b(2);
    b.at(0, 0) = c.diagonal;
    b.at(1, 0) = c.element;
    b.at(1, 1) = 2.0;
    std::vector<double> y{1.0, 1.0};
    DblVector yv = DblVector::overData(y.data(), 2);
    std::vector<double> s(2);
    DblVector s2 = DblVector::overData(s.data(), 2);
    SymmMatrix bv = b.view();
    // Failure is signalled by the return value and by NA in the right-hand side, with no thread
    // error, so a caller must test the result.
    EXPECT_FALSE(SymmMatrix::solveAndInvertScaled(yv, bv, c.scaled ? &s2 : nullptr, c.minRcond));
    EXPECT_TRUE(allNA(y));
  }
  EXPECT_EQ(currentThreadErrorCode(), 0) << "a failure here is the caller's to report";
}

TEST(InverseQuadraticForm, ThroughCholeskyOrBunchKaufmanOrRefused) {
  threadErrorClear();
  const Packed a = testing::randomSpd(4, 89u);
  const Dense x = testing::randomDense(4, 1, 90u);
  Dense solved = x;
  {
    Dense f = a.full();
    IntVector pivots;
    pivots.allocate(4);
    DblMatrix fv = f.view();
    ASSERT_EQ(factorLuInPlace(fv, pivots, nullptr), 0);
    DblMatrix sv = solved.view();
    DblMatrix::solveLUMatrix(sv, fv, pivots);
  }
  double expected = 0.0;
  // The reference value x'A^-1 x is the dot product of x with the LU solution of A z = x.
  for (int32_t i = 0; i < 4; ++i) expected += x.at(i, 0) * solved.at(i, 0);
  Dense xc = x;
  const DblVector xv = DblVector::overData(xc.data.data(), 4);
  EXPECT_NEAR(a.view().inverseQuadraticForm(xv, 1e-10), expected, 1e-12 * expected);

  Packed signs(2);
  signs.at(0, 0) = 1.0;
  signs.at(1, 1) = -1.0;
  std::vector<double> v{1.0, 2.0};
  // The inverse of diag(1, -1) is itself, so the form is 1*1 - 2*2 = -3. A negative value is
  // legitimate once the matrix is indefinite.
  EXPECT_DOUBLE_EQ(signs.view().inverseQuadraticForm(DblVector::overData(v.data(), 2), 1e-10), -3.0);
  EXPECT_EQ(currentThreadErrorCode(), 0);

  // The Cholesky path's threshold is strict.
  Packed f = a;
  double rcond = 0.0;
  ASSERT_EQ(f.view().choleskyLapack(&rcond), 0);
  // The matrix's own estimate is passed back as the threshold, so the two are equal and the result
  // is refused. A positive definite matrix that misses the threshold ends in NA rather than being
  // retried through the indefinite factorisation.
  EXPECT_TRUE(isNA(a.view().inverseQuadraticForm(xv, rcond)));
  EXPECT_THAT(nullptr, HasPendingError(15));
  threadErrorClear();
  Packed singular(2);
  singular.at(0, 0) = singular.at(1, 0) = singular.at(1, 1) = 1.0;
  EXPECT_TRUE(isNA(singular.view().inverseQuadraticForm(DblVector::overData(v.data(), 2), 0.0)));
  EXPECT_THAT(nullptr, HasPendingError(15));
  threadErrorClear();
}

TEST(SchurComplement, PartitionsIntoComplementSolvedBlockAndTrailingInverse) {
  const int32_t n = 6;
  const Packed a = testing::randomSpd(n, 91u);
  for (int32_t split : {1, 2, 4}) {
    for (bool invert : {true, false}) {
      SCOPED_TRACE("split=" + std::to_string(split) + " invert=" + std::to_string(invert));
      const int32_t m = n - split;
      Dense a22(m, m);
      for (int32_t j = 0; j < m; ++j) {
        for (int32_t i = 0; i < m; ++i) a22.at(i, j) = a.at(split + i, split + j);
      }
      const Dense a22Inverse = luInverse(a22);
      // schurComplement replaces all three blocks in place, so the expected values below are
      // computed from the untouched matrix a.
      Packed s = a;
      ASSERT_EQ(s.view().schurComplement(split, invert), 0);
      // Off-diagonal block: A22^-1 A21.
      for (int32_t j = 0; j < split; ++j) {
        for (int32_t i = 0; i < m; ++i) {
          double expected = 0.0;
          for (int32_t k = 0; k < m; ++k) expected += a22Inverse.at(i, k) * a.at(split + k, j);
          EXPECT_NEAR(s.at(split + i, j), expected, 1e-12);
        }
      }
      // Leading block: A11 - A12 A22^-1 A21.
      for (int32_t j = 0; j < split; ++j) {
        for (int32_t i = j; i < split; ++i) {
          double expected = a.at(i, j);
          for (int32_t p = 0; p < m; ++p) {
            for (int32_t q = 0; q < m; ++q)
              expected -= a.at(i, split + p) * a22Inverse.at(p, q) * a.at(split + q, j);
          }
          EXPECT_NEAR(s.at(i, j), expected, 1e-12);
        }
      }
      Packed factor = packedOf(a22);
      ASSERT_EQ(factor.view().choleskyLapack(), 0);
      for (int32_t j = 0; j < m; ++j) {
        for (int32_t i = j; i < m; ++i) {
          // With invert set the trailing block ends as A22^-1; otherwise it keeps the Cholesky
          // factor of A22 for later use by the caller.
          EXPECT_NEAR(s.at(split + i, split + j), invert ? a22Inverse.at(i, j) : factor.at(i, j), 1e-12);
        }
      }
    }
  }

  // A trailing block that is not positive definite: its column is answered
  // and the other blocks are left as they were.
  Packed bad = a;
  bad.at(5, 5) = -1.0;
  // The position is counted within the trailing block: that block starts at index 3, so index 5 is
  // its third column. Only the columns before the block are compared afterwards.
  EXPECT_EQ(bad.view().schurComplement(3, true), 3);
  for (int32_t j = 0; j < 3; ++j) {
    for (int32_t i = j; i < n; ++i) EXPECT_EQ(bad.at(i, j), a.at(i, j));
  }
}

TEST(PseudoInverse, SkipsZeroAndNegligibleEigenvalues) {
  // Orthonormal eigenvectors of a 3 x 3 matrix: a rotation's columns.
  const double c = std::cos(0.3);
  const double s = std::sin(0.3);
  Dense vectors(3, 3);
  vectors.at(0, 0) = c;
  vectors.at(1, 0) = s;
  vectors.at(0, 1) = -s;
  vectors.at(1, 1) = c;
  vectors.at(2, 2) = 1.0;
  struct Case {
    std::vector<double> values;
    double tolerance;
    int32_t rank;
  };
  // Eigenvalues are judged by magnitude: -1e-9 is dropped as negligible, while -0.5 is kept and
  // inverted, giving full rank.
  const Case cases[] = {
      {{2.0, 1.0, 0.0}, 1e-12, 2}, {{2.0, 1e-9, -1e-9}, 1e-8, 1}, {{2.0, 1.0, -0.5}, 1e-12, 3}};
  for (const Case& k : cases) {
    Packed result(3);
    // The six packed elements start at 99, so a routine that added to the old contents instead of
    // replacing them would fail.
    result.data.assign(6, 99.0);
    std::vector<double> values = k.values;
    const int32_t rank = result.view().setPseudoInverseFromEigen(DblVector::overData(values.data(), 3),
                                                                 vectors.view(), k.tolerance);
    EXPECT_EQ(rank, k.rank);
    for (int32_t j = 0; j < 3; ++j) {
      for (int32_t i = j; i < 3; ++i) {
        double expected = 0.0;
        // The kept eigenvalues come first in each case, so summing over the first rank terms
        // leaves out just the dropped ones.
        for (int32_t e = 0; e < k.rank; ++e)
          expected += vectors.at(i, e) * vectors.at(j, e) / values[static_cast<size_t>(e)];
        EXPECT_NEAR(result.at(i, j), expected, 1e-14);
      }
    }
  }
}

// The second-difference matrix tridiag(-1, 2, -1) of order n has the inverse
// min(i, j)(n + 1 - max(i, j))/(n + 1), 1-based.
TEST(BandCholesky, FactorsTheBandAndEstimatesItsCondition) {
  const int32_t n = 6;
  // Each column stores its diagonal element followed by one subdiagonal element, hence 2 * n
  // values. The last column has no subdiagonal, so its second slot lies outside the matrix.
  std::vector<double> band(2 * n, 0.0);
  SymmBandMatrix b = SymmBandMatrix::overData(band.data(), n, 1);
  Packed packed(n);
  for (int32_t j = 0; j < n; ++j) {
    b.at(j, j) = packed.at(j, j) = 2.0;
    if (j + 1 < n) b.at(j + 1, j) = packed.at(j + 1, j) = -1.0;
  }
  double inverseNorm = 0.0;
  for (int32_t j = 1; j <= n; ++j) {
    double column = 0.0;
    for (int32_t i = 1; i <= n; ++i) column += std::min(i, j) * (n + 1.0 - std::max(i, j)) / (n + 1.0);
    inverseNorm = std::max(inverseNorm, column);
  }
  // An interior column has absolute sum 1 + 2 + 1 = 4. The largest column sum of the inverse is 3
  // * 4 / 2 = 6 for n = 6, so the condition number is 24.
  const double cond = 4.0 * inverseNorm;
  double rcond = -1.0;
  ASSERT_EQ(b.choleskyLapack(&rcond), 0);
  EXPECT_GE(rcond * cond, 1.0 - 1e-12);
  EXPECT_LE(rcond * cond, 3.0);
  ASSERT_EQ(packed.view().choleskyLapack(), 0);
  // Cholesky creates no fill outside the band, so the band factor must agree with the packed one
  // on the diagonal and the first subdiagonal.
  for (int32_t j = 0; j < n; ++j) {
    EXPECT_NEAR(b.at(j, j), packed.at(j, j), 1e-15);
    if (j + 1 < n) {
      EXPECT_NEAR(b.at(j + 1, j), packed.at(j + 1, j), 1e-15);
    }
  }

  // This is [[1, -2], [-2, 1]] in band storage, with the final 0 as the unused slot. The second
  // pivot is 1 - 4 = -3, so column 2 is reported.
  std::vector<double> notDefinite{1.0, -2.0, 1.0, 0.0};
  SymmBandMatrix bad = SymmBandMatrix::overData(notDefinite.data(), 2, 1);
  EXPECT_EQ(bad.choleskyLapack(&rcond), 2);
  EXPECT_EQ(rcond, 0.0);
}

}  // namespace
}  // namespace tamrix
