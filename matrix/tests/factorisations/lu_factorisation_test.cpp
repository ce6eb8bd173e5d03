#include "matrix/factorisations/lu_factorisation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "matrix/factorisations/qr_factorisation.h"
#include "matrix/storage/temp_stack_allocator.h"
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


// LU factors of a copy of `a` with their pivots.
struct Lu {
  Dense factors;
  IntVector pivots;
  double rcond = -1.0;
  int32_t info = -99;

  explicit Lu(const Dense& a) : factors(a) {
    pivots.allocate(std::min(a.rows, a.cols));
    DblMatrix view = factors.view();
    info = factorLuInPlace(view, pivots, &rcond);
  }
  std::vector<int32_t> pivotValues() const {
    return std::vector<int32_t>(pivots.data, pivots.data + pivots.length);
  }
};

bool allNA(const Dense& d) {
  for (int32_t j = 0; j < d.cols; ++j) {
    for (int32_t i = 0; i < d.rows; ++i) {
      if (!isNA(d.at(i, j))) return false;
    }
  }
  return true;
}

Dense inverseFromFactors(const Dense& a) {
  Lu lu(a);
  DblMatrix view = lu.factors.view();
  DblMatrix::inverseFromLU(view, lu.pivots);
  return lu.factors;
}

TEST(LuFactorisation, SolvesWellConditionedSystemsToRoundingResiduals) {
  for (int32_t n : {1, 5, 60, 150}) {
    SCOPED_TRACE("n=" + std::to_string(n));
    threadErrorClear();
    const Dense a = testing::wellConditioned(n, 11u + n);
    Lu lu(a);
    ASSERT_EQ(lu.info, 0);
    const std::vector<int32_t> pivotsBefore = lu.pivotValues();

    // Three right-hand sides in storage with two extra rows per column, which
    // the solve must not touch.
    const Dense rhs = testing::randomDense(n, 3, 7u);
    Dense x(n, 3, 2);
    for (int32_t j = 0; j < 3; ++j) {
      for (int32_t i = 0; i < n + 2; ++i)
        x.data[static_cast<size_t>(i + j * x.ld)] = i < n ? rhs.at(i, j) : -777.0;
    }
    DblMatrix xv = x.view();
    DblMatrix::solveLUMatrix(xv, lu.factors.view(), lu.pivots);
    EXPECT_LT(testing::relativeResidual(a, x, rhs), 20 * kMachineEpsilon);
    for (int32_t j = 0; j < 3; ++j) {
      EXPECT_EQ(x.data[static_cast<size_t>(n + j * x.ld)], -777.0);
      EXPECT_EQ(x.data[static_cast<size_t>(n + 1 + j * x.ld)], -777.0);
    }

    Dense b(n, 1);
    for (int32_t i = 0; i < n; ++i) b.at(i, 0) = rhs.at(i, 1);
    DblVector bv = DblVector::overData(b.data.data(), n);
    DblMatrix::solveLUVector(bv, lu.factors.view(), lu.pivots);
    for (int32_t i = 0; i < n; ++i) EXPECT_NEAR(b.at(i, 0), x.at(i, 1), 1e-14);
    EXPECT_EQ(lu.pivotValues(), pivotsBefore) << "solves hand the pivots back 0-based";

    // The estimate bounds ||A^-1|| from below, so it is at least 1/cond and
    // in practice within a small factor of it.
    const double cond = testing::oneNorm(a) * testing::oneNorm(inverseFromFactors(a));
    EXPECT_GE(lu.rcond * cond, 1.0 - 1e-12);
    EXPECT_LE(lu.rcond * cond, 3.0);
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
}

TEST(LuFactorisation, InverseAcrossTheBlockedWorkspaceBoundary) {
  EXPECT_EQ(luInverseWorkspaceLength(95), 95);
  EXPECT_EQ(luInverseWorkspaceLength(96), 3072);
  for (int32_t n : {95, 96}) {
    SCOPED_TRACE("n=" + std::to_string(n));
    const Dense a = testing::wellConditioned(n, 3u + n);
    Lu lu(a);
    const std::vector<int32_t> pivotsBefore = lu.pivotValues();
    DblMatrix view = lu.factors.view();
    DblMatrix::inverseFromLU(view, lu.pivots);
    EXPECT_EQ(lu.pivotValues(), pivotsBefore);
    Dense identity(n, n);
    for (int32_t i = 0; i < n; ++i) identity.at(i, i) = 1.0;
    EXPECT_LT(testing::relativeResidual(a, lu.factors, identity), 20 * kMachineEpsilon);
  }
}

TEST(LuFactorisation, EmptyIdentityAndShortMatrices) {
  Dense empty(0, 0);
  IntVector noPivots;
  double rcond = -1.0;
  DblMatrix ev = empty.view();
  EXPECT_EQ(factorLuInPlace(ev, noPivots, &rcond), 0);
  EXPECT_EQ(rcond, 0.0);

  Dense identity(4, 4);
  for (int32_t i = 0; i < 4; ++i) identity.at(i, i) = 1.0;
  Lu lu(identity);
  EXPECT_EQ(lu.info, 0);
  EXPECT_EQ(lu.pivotValues(), (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(lu.rcond, 1.0);

  // A 3 x 5 matrix has three interchanges: pivot entries beyond them keep
  // their values.
  Dense wide = testing::randomDense(3, 5, 5u);
  IntVector pivots;
  pivots.allocate(5);
  pivots.fill(77);
  DblMatrix wv = wide.view();
  EXPECT_EQ(factorLuInPlace(wv, pivots, nullptr), 0);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_GE(pivots[i], i);
    EXPECT_LT(pivots[i], 3);
  }
  EXPECT_EQ(pivots[3], 77);
  EXPECT_EQ(pivots[4], 77);
}

TEST(LuFactorisation, SingularFactorsAreReportedAndNeverSolved) {
  threadErrorClear();
  Dense a = testing::randomDense(4, 4, 9u);
  for (int32_t j = 0; j < 4; ++j) a.at(2, j) = a.at(0, j);  // two equal rows
  Lu lu(a);
  EXPECT_GT(lu.info, 0);
  EXPECT_LT(lu.rcond, kMachineEpsilon);
  for (int32_t p : lu.pivotValues()) {
    EXPECT_GE(p, 0);
    EXPECT_LT(p, 4);
  }
  EXPECT_EQ(currentThreadErrorCode(), 0) << "the factorisation reports through its code alone";
  const std::vector<int32_t> pivotsBefore = lu.pivotValues();

  Dense b(4, 1);
  b.at(0, 0) = 1.0;
  DblVector bv = DblVector::overData(b.data.data(), 4);
  DblMatrix::solveLUVector(bv, lu.factors.view(), lu.pivots);
  EXPECT_THAT(nullptr, HasPendingError(15));
  EXPECT_TRUE(allNA(b));

  threadErrorClear();
  Dense bm(4, 2);
  DblMatrix bmv = bm.view();
  DblMatrix::solveLUMatrix(bmv, lu.factors.view(), lu.pivots);
  EXPECT_THAT(nullptr, HasPendingError(15));
  EXPECT_TRUE(allNA(bm));

  threadErrorClear();
  DblMatrix fv = lu.factors.view();
  DblMatrix::inverseFromLU(fv, lu.pivots);
  EXPECT_THAT(nullptr, HasPendingError(15));
  EXPECT_TRUE(allNA(lu.factors));
  EXPECT_EQ(lu.pivotValues(), pivotsBefore);

  // Factors of a non-square matrix solve nothing either.
  threadErrorClear();
  Lu tall(testing::randomDense(5, 3, 4u));
  EXPECT_EQ(tall.info, 0);
  Dense c(5, 1);
  DblVector cv = DblVector::overData(c.data.data(), 5);
  DblMatrix::solveLUVector(cv, tall.factors.view(), tall.pivots);
  EXPECT_THAT(nullptr, HasPendingError(15));
  EXPECT_TRUE(allNA(c));
  threadErrorClear();
}

TEST(LuFactorisation, ConditionEstimatesInTheNormsTheLibraryKnows) {
  threadErrorClear();
  const Dense a = testing::wellConditioned(6, 21u);
  Lu lu(a);
  const Dense inverse = inverseFromFactors(a);
  const double condInf = testing::infinityNorm(a) * testing::infinityNorm(inverse);
  const double rcondInf = DblMatrix::luReciprocalCondition(lu.factors.view(), testing::infinityNorm(a), 2);
  EXPECT_GE(rcondInf * condInf, 1.0 - 1e-12);
  EXPECT_LE(rcondInf * condInf, 3.0);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  // The 2-norm has no estimate here: refused, not guessed.
  EXPECT_EQ(DblMatrix::luReciprocalCondition(lu.factors.view(), 1.0, 1), 0.0);
  EXPECT_THAT(nullptr, HasPendingError(15));
  threadErrorClear();
  // A matrix holding NaN has no condition number: NaN, which every
  // threshold test fails.
  Dense withNaN = a;
  withNaN.at(1, 1) = NA;
  Lu nanLu(withNaN);
  EXPECT_TRUE(std::isnan(nanLu.rcond));
  threadErrorClear();
}

// The Hilbert matrix is the classic ill-conditioned case: its inverse has
// integer entries in closed form. The accuracy of a computed inverse falls
// with the condition number, and the condition estimate says so.
TEST(LuFactorisation, HilbertInversesLoseAccuracyAsTheConditionEstimateWarns) {
  for (int32_t n : {8, 12}) {
    SCOPED_TRACE("n=" + std::to_string(n));
    threadErrorClear();
    const Dense h = testing::hilbert(n);
    const Dense exact = testing::hilbertInverse(n);
    const double cond = testing::oneNorm(h) * testing::oneNorm(exact);
    Lu lu(h);
    EXPECT_EQ(lu.info, 0);
    DblMatrix fv = lu.factors.view();
    DblMatrix::inverseFromLU(fv, lu.pivots);
    const double error = testing::relativeDifference(lu.factors, exact);
    if (n == 8) {
      // cond ~ 3.4e10: about six digits survive, and the estimate is right.
      EXPECT_NEAR(cond, 3.387279e10, 1e5);
      EXPECT_GE(lu.rcond * cond, 1.0 - 1e-6);
      EXPECT_LE(lu.rcond * cond, 3.0);
      EXPECT_LT(error, cond * kMachineEpsilon);
      EXPECT_GT(error, 1e-12) << "accuracy is lost, not kept";
    } else {
      // cond ~ 4e16: no digit is safe, and the estimate is below machine
      // precision, which the checked inverses refuse.
      EXPECT_GT(cond, 1.0 / kMachineEpsilon);
      EXPECT_LT(lu.rcond, kMachineEpsilon);
      EXPECT_GT(error, 1e-4);
    }
  }
  threadErrorClear();
}

// Every workspace is taken from the thread's stack allocator and given back
// before the routine returns, whether it succeeds or refuses.
TEST(FactorisationScratch, AllWorkspaceGoesBackToTheThreadStack) {
  auto* stack = dynamic_cast<TempStackAllocator*>(&threadStackAllocator());
  ASSERT_NE(stack, nullptr) << "the test main installs one";
  const int32_t top = stack->topUnits();
  threadErrorClear();
  for (int32_t n : {5, 120}) {
    const Dense a = testing::wellConditioned(n, 99u);
    Lu lu(a);
    DblMatrix fv = lu.factors.view();
    DblMatrix::inverseFromLU(fv, lu.pivots);
    Dense q = testing::randomDense(n, 3, 98u);
    DblVector tau;
    tau.allocate(3);
    double rcond = 0.0;
    DblMatrix qv = q.view();
    factorQrInPlace(qv, tau, &rcond);
    formQFromQr(qv, tau);
    testing::Packed s = testing::randomSpd(n, 97u);
    (void)s.view().inverseChecked(1e-10);
    EXPECT_EQ(s.view().schurComplement(n / 2, true), 0);
    EXPECT_EQ(stack->topUnits(), top);
  }
  Dense singular(3, 3);
  Lu refused(singular);
  DblMatrix rv = refused.factors.view();
  DblMatrix::inverseFromLU(rv, refused.pivots);
  EXPECT_EQ(stack->topUnits(), top);
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
