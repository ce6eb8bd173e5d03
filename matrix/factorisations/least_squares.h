#pragma once
// The least-squares solver under every linear estimator: coefficients,
// residuals, their sums of squares and the unscaled covariance (X'WX)^-1 of
// min sum_r w_r (y_r - x_r'b)^2, for one or more right-hand sides at once.
//
// How it gets full accuracy. The columns are equilibrated by powers of two,
// which changes no digit. A triangular factor T with T'T close to the
// equilibrated X'WX only steers iterative refinement: the coefficients are
// corrected with right-hand sides X'W(y - Xb) formed in double-double
// (compensated_kernels.h), from the rows or from the moments, until the
// corrections fall below the last bit, and the sums of squares are formed
// in double-double too.
//
// Every solve starts with one pass over the rows that forms the moments
// X'WX, X'WY and Y'WY in double-double. A long design that is not badly
// conditioned takes T from the Cholesky factor of the rounded moments and is
// refined on the moments themselves, coefficients, sums of squares and
// covariance alike, so it reads the data once (twice when the residuals are
// wanted, or when its sums of squares cancel too far in the moments). A
// short or badly conditioned design takes T from a Householder QR of its rows
// (a QR per row block, then of the stacked factors), is refined by passes
// over the rows, and has its covariance refined against the moments. Long
// passes run on the thread pool.
//
// A design whose equilibrated factor has a reciprocal condition (smallest
// over largest singular value) not above 10*sqrt(n)*eps is refused as near
// singular: exactly collinear columns land there, badly scaled but well
// posed designs do not. A refusal reports "Near singular matrix" (error 15)
// and a missing value in the data reports error 52; every number of the fit
// is then NA.

#include <cstdint>

#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"

namespace tamrix {

class ColumnList;
class IntVector;

struct LeastSquaresOptions {
  // Long passes over the rows may run on the thread pool; false keeps every
  // pass on the calling thread.
  bool useThreadPool = true;
  // Whether the residuals are wanted; without them the solve may not need a
  // second pass over the rows.
  bool wantResiduals = true;
  // Where the residuals go when wanted: n x m with leading dimension n, held
  // by the caller (fit.residuals is then a view of it); null for storage of
  // the fit's own.
  double* residualsInto = nullptr;
  // Whether X'We at the final coefficients is wanted (the orthogonality the
  // fit attains, for the J-statistic); it comes from the residuals' pass.
  bool wantGradient = false;
};

// The route a solve took: none after a refusal; for long designs not badly
// conditioned, refinement on the double-double moments; else the QR of the
// rows with refinement passes over the rows.
enum class LeastSquaresRoute : int32_t { none, extendedMoments, qr };

// The result of a solve. k regressors, m right-hand sides, n product rows.
struct LeastSquaresFit {
  DblMatrix coefficients;  // k x m
  DblMatrix residuals;     // n x m when asked for, in product-row order; else empty
  DblVector ssr;           // m weighted sums of squared residuals
  DblMatrix gradient;      // k x m: X'We at the coefficients, when asked for; else empty
  SymmMatrix covariance;   // k: (X'WX)^-1, not scaled by any variance
  // The numerical rank: the singular values of the equilibrated factor above
  // the refusal threshold times the largest.
  int32_t rank = 0;
  // The reciprocal condition of the equilibrated design: its smallest over
  // its largest singular value, 1 without regressors.
  double rcond = 0.0;
  LeastSquaresRoute route = LeastSquaresRoute::none;
  // Refinement steps taken for the coefficients and for the covariance.
  int32_t coefficientSteps = 0;
  int32_t covarianceSteps = 0;
};

// Solves for the k columns of x (the regressors) and the m columns of y,
// over product rows r = 0..n-1: row rows[r] of every column (row r without a
// list; n is the list's length, else the row field of x). The list is read
// as a contiguous array. Row r has weight
// w[rows[r]] (w[r] without a list), when weights are given; they must be
// finite and not negative (error 52 for NA, 603 for a negative weight).
// False, with the error set and every number NA, when the data hold NA, the
// design is near singular (also with fewer rows than regressors), or storage
// cannot be had.
[[nodiscard]] bool solveLeastSquares(LeastSquaresFit& fit, const ColumnList& x, const IntVector* rows,
                                     const DblVector* weights, const ColumnList& y,
                                     const LeastSquaresOptions& options = {});

// The same for the columns of dense matrices x (n x k) and y (n x m), with
// w[r] the weight of row r.
[[nodiscard]] bool solveLeastSquares(LeastSquaresFit& fit, const DblMatrix& x, const DblMatrix& y,
                                     const DblVector* weights, const LeastSquaresOptions& options = {});

// The refusal threshold of a design with n rows and k columns.
[[nodiscard]] double leastSquaresSingularityThreshold(int32_t n, int32_t k);

}  // namespace tamrix
