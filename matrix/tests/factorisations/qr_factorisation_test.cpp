/*
 * Checks QR factors and the fits built on them by comparing results with a second route: normal
 * equations through LU, a least-squares solver, or plain products of the factors. factorQrInPlace
 * overwrites a matrix with R in its upper triangle and the reflections of Q below it and in tau.
 * The apply and form routines then read that pair, so a test that needs the original keeps a copy.
 * Refusals are read from the thread's error state, which outlives a call, so tests that look at it
 * clear it first.
 */
#include "matrix/factorisations/qr_factorisation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "matrix/factorisations/least_squares.h"
#include "matrix/factorisations/lu_factorisation.h"
#include "matrix/tests/factorisation_test_support.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "platform/testing/test_support.h"
#include "runtime/global_constants.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::Dense;


// Fitted values X b with b from the normal equations X'X b = X'y, solved
// through LU: a second route to the projection.
Dense normalEquationFit(const Dense& x, const Dense& y) {
  // Both accumulators rely on a new Dense starting at zero, since the loops below only add to
  // them.
  Dense xtx(x.cols, x.cols);
  Dense xty(x.cols, y.cols);
  for (int32_t i = 0; i < x.cols; ++i) {
    for (int32_t j = 0; j < x.cols; ++j) {
      for (int32_t r = 0; r < x.rows; ++r) xtx.at(i, j) += x.at(r, i) * x.at(r, j);
    }
    for (int32_t j = 0; j < y.cols; ++j) {
      for (int32_t r = 0; r < x.rows; ++r) xty.at(i, j) += x.at(r, i) * y.at(r, j);
    }
  }
  IntVector pivots;
  pivots.allocate(x.cols);
  DblMatrix lu = xtx.view();
  EXPECT_EQ(factorLuInPlace(lu, pivots, nullptr), 0);
  // The solve works in place and b is a view of xty, so after it xty holds the coefficients that
  // the final product uses.
  DblMatrix b = xty.view();
  DblMatrix::solveLUMatrix(b, lu, pivots);
  return testing::product(x, xty);
}

TEST(QrFits, FittedValuesAndResidualsAreTheProjectionAndItsComplement) {
  threadErrorClear();
  const Dense x = testing::randomDense(30, 4, 1u);
  const Dense y = testing::randomDense(30, 2, 2u);
  // The fits get views of these copies, so a write into their inputs would show up against the
  // untouched x and y.
  Dense xKept = x;
  Dense yKept = y;
  DblMatrix fitted;
  DblMatrix residuals;
  fittedValuesMatrix(fitted, yKept.view(), xKept.view(), 1e-10);
  residualsMatrix(residuals, yKept.view(), xKept.view(), 1e-10);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(xKept.data, x.data) << "the regressors are not changed";
  EXPECT_EQ(yKept.data, y.data);

  // Agreement with the normal equations is held to 1e-13 because two different solves round
  // differently. Fitted plus residual must return y to 1e-14, as no second solve enters there.
  const Dense expected = normalEquationFit(x, y);
  for (int32_t j = 0; j < 2; ++j) {
    for (int32_t i = 0; i < 30; ++i) {
      EXPECT_NEAR(fitted.at(i, j), expected.at(i, j), 1e-13);
      EXPECT_NEAR(fitted.at(i, j) + residuals.at(i, j), y.at(i, j), 1e-14);
    }
    // The residuals are orthogonal to every regressor.
    for (int32_t k = 0; k < 4; ++k) {
      double dot = 0.0;
      for (int32_t i = 0; i < 30; ++i) dot += x.at(i, k) * residuals.at(i, j);
      EXPECT_NEAR(dot, 0.0, 1e-13);
    }
  }

  // Starts empty: the fit has to give its output the length of y, which the assertion below
  // confirms before any element is read.
  DblVector fittedColumn;
  DblVector y1 = yKept.view().column(1);
  fittedValuesVector(fittedColumn, y1, xKept.view(), 1e-10);
  ASSERT_EQ(fittedColumn.length, 30);
  for (int32_t i = 0; i < 30; ++i) EXPECT_NEAR(fittedColumn[i], expected.at(i, 1), 1e-13);
}

// With y = X beta the projection of y is y itself, so the fit must return it and the residuals
// must vanish to rounding. Each y here is 2 x0 - x1 + 0.5 x2 of its row.
TEST(QrFits, ValuesInTheColumnSpaceAreFittedExactly) {
  const Dense x = testing::randomDense(12, 3, 5u);
  Dense beta(3, 1);
  beta.at(0, 0) = 2.0;
  beta.at(1, 0) = -1.0;
  beta.at(2, 0) = 0.5;
  Dense y = testing::product(x, beta);
  Dense xv = x;
  DblMatrix fitted;
  DblMatrix residuals;
  fittedValuesMatrix(fitted, y.view(), xv.view(), 1e-10);
  residualsMatrix(residuals, y.view(), xv.view(), 1e-10);
  for (int32_t i = 0; i < 12; ++i) {
    EXPECT_NEAR(fitted.at(i, 0), y.at(i, 0), 1e-14);
    EXPECT_NEAR(residuals.at(i, 0), 0.0, 1e-14);
  }
}

TEST(QrFits, NoRegressorsFitZeroAndLeaveEverythingAsResidual) {
  threadErrorClear();
  Dense none(5, 0);
  Dense y = testing::randomDense(5, 2, 3u);
  // Starting from -1 proves that the factorisation writes the estimate even with zero columns,
  // where it reports a perfect 1. tau can stay unallocated because there are no reflections to
  // store.
  double rcond = -1.0;
  DblVector tau;
  DblMatrix nv = none.view();
  factorQrInPlace(nv, tau, &rcond);
  EXPECT_EQ(rcond, 1.0);
  DblMatrix fitted;
  DblMatrix residuals;
  fittedValuesMatrix(fitted, y.view(), none.view(), 0.5);
  residualsMatrix(residuals, y.view(), none.view(), 0.5);
  // Equality is exact here: with nothing to project on, the fit is a true zero and the residual is
  // y unchanged, with no rounding in between.
  for (int32_t j = 0; j < 2; ++j) {
    for (int32_t i = 0; i < 5; ++i) {
      EXPECT_EQ(fitted.at(i, j), 0.0);
      EXPECT_EQ(residuals.at(i, j), y.at(i, j));
    }
  }
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST(QrFits, NearSingularRegressorsGiveTheErrorAndAllNA) {
  threadErrorClear();
  Dense x = testing::randomDense(10, 3, 8u);
  // Column 2 is twice column 0, so the rank is 2 and the last pivot of R is rounding noise, far
  // below the tolerance of 1e-12.
  for (int32_t i = 0; i < 10; ++i) x.at(i, 2) = 2.0 * x.at(i, 0);  // collinear
  Dense y = testing::randomDense(10, 1, 9u);
  DblMatrix residuals;
  residualsMatrix(residuals, y.view(), x.view(), 1e-12);
  EXPECT_THAT(nullptr, HasPendingError(15));
  for (int32_t i = 0; i < 10; ++i) EXPECT_TRUE(isNA(residuals.at(i, 0)));

  // The threshold is strict: a tolerance equal to the estimate fails, the
  // next double below it passes.
  threadErrorClear();
  const Dense good = testing::randomDense(10, 3, 10u);
  Dense factored = good;
  DblVector tau;
  tau.allocate(3);
  DblMatrix fv = factored.view();
  factorQrInPlace(fv, tau, nullptr);
  // Taken from separately computed factors of the same data. The boundary checks below need the
  // fit to reach this very double again, so a change in how either side computes the estimate can
  // break them.
  const double rcond = equilibratedReciprocalCondition(fv);
  // A well-conditioned design makes sure that the refusal below comes from the tolerance and not
  // from the data.
  ASSERT_GT(rcond, 0.01);
  DblVector fitted;
  DblVector yv = y.view().column(0);
  // factored now holds R and the reflections, so the fits need a fresh copy of the regressors.
  Dense xg = good;
  fittedValuesVector(fitted, yv, xg.view(), rcond);
  EXPECT_THAT(nullptr, HasPendingError(15));
  EXPECT_TRUE(isNA(fitted[0]));
  threadErrorClear();
  fittedValuesVector(fitted, yv, xg.view(), std::nextafter(rcond, 0.0));
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_FALSE(fitted.containsNA());
}

// A quadratic in x from 150000 to 3000000 (the reference data of Pontius):
// the columns 1, x, x^2 differ in size by 10^13, so R's own condition is
// tiny, yet the design is well posed and is fitted. The fit is checked
// against the least-squares solver's.
TEST(QrFits, BadlyScaledButWellPosedDesignsAreFitted) {
  const int32_t n = 20;
  Dense x(n, 3);
  Dense y(n, 1);
  for (int32_t i = 0; i < n; ++i) {
    // The last row has v = 150000 * 20 = 3000000 and v * v = 9e12, beside a 1 in the first column.
    // The sine term in y keeps the residuals away from zero, so comparing them means something.
    const double v = 150000.0 * (i + 1);
    x.at(i, 0) = 1.0;
    x.at(i, 1) = v;
    x.at(i, 2) = v * v;
    y.at(i, 0) = 6.7e-4 + 7.32e-7 * v - 3.16e-15 * v * v + 1e-4 * std::sin(i);
  }
  Dense factored = x;
  DblVector tau;
  tau.allocate(3);
  DblMatrix fv = factored.view();
  double plain = 0.0;
  factorQrInPlace(fv, tau, &plain);
  EXPECT_LT(plain, 1e-12) << "R of the columns as given";
  EXPECT_GT(equilibratedReciprocalCondition(fv), 1e-3);
  // Scaling a column by a power of two leaves the equilibrated condition.
  Dense twice = x;
  // Multiplying by 2^40 changes exponents and leaves the significands alone, which is why the two
  // estimates are compared for equality below and not within a tolerance.
  for (int32_t i = 0; i < n; ++i) twice.at(i, 2) = std::ldexp(x.at(i, 2), 40);
  DblMatrix tv = twice.view();
  // This overwrites the tau that belonged to fv. The condition estimate takes the factored matrix
  // alone, so the comparison still holds, but fv can no longer be used to apply Q.
  factorQrInPlace(tv, tau, nullptr);
  EXPECT_EQ(equilibratedReciprocalCondition(tv), equilibratedReciprocalCondition(fv));

  threadErrorClear();
  DblMatrix fitted;
  DblMatrix residuals;
  // The tolerance 1e-10 lies between the two estimates above: the plain one, under 1e-12, would
  // refuse this design, while the equilibrated one, over 1e-3, accepts it.
  fittedValuesMatrix(fitted, y.view(), x.view(), 1e-10);
  residualsMatrix(residuals, y.view(), x.view(), 1e-10);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  LeastSquaresFit fit;
  ASSERT_TRUE(solveLeastSquares(fit, x.view(), y.view(), nullptr));
  for (int32_t i = 0; i < n; ++i) {
    EXPECT_NEAR(residuals.at(i, 0), fit.residuals.at(i, 0), 1e-13);
    EXPECT_NEAR(fitted.at(i, 0), y.at(i, 0) - fit.residuals.at(i, 0), 1e-13);
  }
}

TEST(QrFactorisation, WorkspaceBlocksFollowTheMatrixSize) {
  struct Case {
    int32_t rows;
    int32_t cols;
    int32_t blocks;
  };
  // The count does not follow one dimension alone: 130 x 250 takes 1 while 100 x 400 takes 32.
  // Four columns take 4, and an empty matrix still gets 1, not 0.
  const Case cases[] = {{130, 250, 1}, {100, 400, 32}, {10000, 4, 4}, {2000, 100, 16}, {0, 5, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.cols));
    EXPECT_EQ(qrWorkspaceBlocks(c.rows, c.cols), c.blocks);
  }
}

TEST(QrFactorisation, QIsOrthonormalAndQTimesRIsTheMatrix) {
  // The shapes cover a tall matrix, a wide one with fewer rows than columns, and one much larger
  // than both.
  for (auto [rows, cols] : {std::pair{8, 5}, std::pair{3, 5}, std::pair{300, 120}}) {
    SCOPED_TRACE(std::to_string(rows) + " x " + std::to_string(cols));
    threadErrorClear();
    const Dense a = testing::randomDense(rows, cols, 12u);
    Dense f = a;
    DblVector tau;
    tau.allocate(cols);
    DblMatrix fv = f.view();
    factorQrInPlace(fv, tau, nullptr);
    const int32_t k = std::min(rows, cols);
    Dense r(k, cols);
    for (int32_t j = 0; j < cols; ++j) {
      // Entries below the diagonal of f describe the reflections and must stay out of R. In the 3
      // x 5 case the row bound k - 1 = 2 also stops columns 3 and 4 at the last row.
      for (int32_t i = 0; i <= std::min(j, k - 1); ++i) r.at(i, j) = f.at(i, j);
    }
    // Q applied to R, column by column, gives back A.
    Dense qr(rows, cols);
    // R sits on top of zero rows: for 8 x 5, rows 5 to 7 of qr stay zero until Q is applied.
    for (int32_t j = 0; j < cols; ++j) {
      for (int32_t i = 0; i < k; ++i) qr.at(i, j) = r.at(i, j);
    }
    DblMatrix qrv = qr.view();
    // 'N' applies Q and 'T' its transpose. This has to come before formQFromQr, which replaces the
    // reflections in f with the explicit columns of Q.
    applyQrToMatrix(qrv, f.view(), tau, 'N');
    EXPECT_LT(testing::relativeDifference(qr, a), 100 * kMachineEpsilon);

    formQFromQr(fv, tau);
    EXPECT_EQ(currentThreadErrorCode(), 0);
    // Only the first k columns of f are columns of Q; in the 3 x 5 case the last two are left out.
    // The case p == q checks unit length, the others orthogonality.
    for (int32_t p = 0; p < k; ++p) {
      for (int32_t q = 0; q < k; ++q) {
        double dot = 0.0;
        for (int32_t i = 0; i < rows; ++i) dot += f.at(i, p) * f.at(i, q);
        EXPECT_NEAR(dot, p == q ? 1.0 : 0.0, 100 * kMachineEpsilon);
      }
    }
  }
}

TEST(QrFactorisation, ApplyingQAndItsTransposeRoundTrips) {
  const Dense a = testing::randomDense(9, 4, 14u);
  Dense f = a;
  DblVector tau;
  tau.allocate(4);
  DblMatrix fv = f.view();
  factorQrInPlace(fv, tau, nullptr);
  Dense c = testing::randomDense(9, 1, 15u);
  const Dense original = c;
  // cv is a view of c, so both applications change c itself, and original keeps the values to
  // return to.
  DblVector cv = DblVector::overData(c.data.data(), 9);
  applyQrToVector(cv, f.view(), tau, 'T');
  // Q'a_0 is R's first column: r00 then zeros.
  Dense column(9, 1);
  for (int32_t i = 0; i < 9; ++i) column.at(i, 0) = a.at(i, 0);
  DblVector colv = DblVector::overData(column.data.data(), 9);
  applyQrToVector(colv, f.view(), tau, 'T');
  // Magnitudes are compared so that the check does not depend on the sign chosen for the diagonal
  // of R.
  EXPECT_NEAR(std::fabs(column.at(0, 0)), std::fabs(f.at(0, 0)), 1e-14);
  for (int32_t i = 1; i < 9; ++i) EXPECT_NEAR(column.at(i, 0), 0.0, 1e-14);
  // cv still holds Q'c from the first call, since the check in between worked on its own column.
  // Applying Q now has to bring c back.
  applyQrToVector(cv, f.view(), tau, 'N');
  for (int32_t i = 0; i < 9; ++i) EXPECT_NEAR(c.at(i, 0), original.at(i, 0), 1e-14);
}

}  // namespace
}  // namespace tamrix
