#pragma once
// Drivers on moment matrices for the instrumental-variable, quantile
// regression and GMM code: partialled moments swept over a range, the
// eigenvalue statistics of two nested Schur complements, the k-class (LIML)
// core, and a triangular transform with the change of a Cholesky factor.
// Moment matrices are packed symmetric (SymmMatrix) and changed in place.

#include <cstdint>

namespace tamrix {

class ColumnList;
class DblVector;
class IntVector;
class SymmMatrix;

// With X = [X1, X2], X1 its first b columns: s (order n = X's columns)
// becomes X'WX with W the optional weights (w[r], or w[weightRows[r]]) over
// the listed rows (all rows of the list's row field without a list). For
// b > 0 its first b columns are then Cholesky-factored (deficient columns
// zeroed), leaving X2'P1X2 (P1 the projection on X1) in the trailing block
// from b. That block is swept over its pivots a.. and its block from a
// multiplied by -1. The product is crossProductSymmColumns (on the thread
// pool when the rows are many). Answers 0, or 1 + the pivot (counted over
// s) at which the sweep met a zero, or kNoWorkspaceInfo (lapack.h) with s
// all NA when an error is pending after the product (no work block, a break).
[[nodiscard]] int32_t partialledSweepMoments(SymmMatrix& s, const ColumnList& x, const IntVector* rows,
                                             const DblVector* w, const IntVector* weightRows, int32_t a,
                                             int32_t b);

// For the eigenvalues l_1 >= ... >= l_q of W^-1 P, W and P being the last
// q x q block of s partialled on all earlier variables and on the first a
// only.
struct NestedSchurStatistics {
  double inverseProduct = 0.0;   // the product of 1/l_i
  double inverseTraceGap = 0.0;  // q - sum of 1/l_i
  double traceExcess = 0.0;      // sum of l_i - q
  double largestExcess = 0.0;    // l_1 - 1
  double smallestExcess = 0.0;   // l_q - 1
};

// s ordered [first a; middle; last q] is factored in place. Answers 0; the
// column (1-based, counted over s) at which W is not positive definite, the
// statistics then NA; -1, likewise NA, when the eigenvalues cannot be had
// (error 5, or error 2 when scratch was missing).
[[nodiscard]] int32_t nestedSchurEigenStatistics(NestedSchurStatistics& out, SymmMatrix& s, int32_t q,
                                                 int32_t a);

// The k-class estimator from the moment matrix s of [X1; Z2; y, Y] (k1
// included exogenous variables, the excluded instruments, then the q columns
// of the dependent and the endogenous variables), factored in place.
// coefficients (k1 + q - 1) receive the k1 coefficients of X1, then the
// q - 1 of Y. kappa given is used as it is (0 least squares, 1 two-stage
// least squares); NA on entry asks for LIML, and kappa then receives the
// smallest eigenvalue of W^-1 P. Included exogenous variables that are
// linear combinations of earlier ones get the coefficient 0. Answers as
// nestedSchurEigenStatistics, and -1 with error 15 when the estimator's
// equations are singular; the coefficients are NA on every failure.
[[nodiscard]] int32_t kClassCore(DblVector& coefficients, SymmMatrix& s, int32_t q, int32_t k1,
                                 double& kappa);

// x = -L_F^-1 dL v, with dL the change of the Cholesky factor F for the
// change s of F*F' (s is turned into dL in place). A zero on F's diagonal
// leaves x all NA and s unchanged, with the singular-matrix error.
void negatedTriangularTransform(DblVector& x, SymmMatrix& s, const SymmMatrix& f, const DblVector& v);

}  // namespace tamrix
