#pragma once
// Householder QR of dense matrices in place, the orthogonal factor applied or
// formed, and the projections built on it: fitted values on the columns of a
// matrix and the residuals orthogonal to them.
//
// A factorisation is the factored matrix (R on and above the diagonal, the
// reflectors below it) with tau, one scalar per column. R and Q are used only
// from matrices with at least as many rows as columns. A call the library
// refuses, or scratch that cannot be had, reports its error and leaves NA in
// the output instead of a result.

#include <cstdint>

namespace tamrix {

class DblMatrix;
class DblVector;

// Blocks of the workspace of the factorisation and the forming of Q: 1 up to
// 32500 elements, else 32500/rows held between 4 and 32. The workspace is
// cols times this many doubles.
[[nodiscard]] int32_t qrWorkspaceBlocks(int32_t rows, int32_t cols);

// a and tau (contiguous) receive the factorisation; rcond, when given, the
// reciprocal condition estimate of R in the one-norm (1 for an empty matrix).
void factorQrInPlace(DblMatrix& a, DblVector& tau, double* rcond);
// The reciprocal condition estimate, in the one-norm, of the leading square R
// of a factorisation (rows >= cols) with its columns scaled by powers of two
// to norms in [1, 2): the condition of the factored matrix with equilibrated
// columns. A matrix that is merely badly scaled (columns of very different
// sizes) keeps it away from 0; collinear columns bring it there. 1 for a
// matrix without columns; 0 when R has a zero column.
[[nodiscard]] double equilibratedReciprocalCondition(const DblMatrix& qr);
// The first min(rows, cols) columns of a become Q explicitly.
void formQFromQr(DblMatrix& a, const DblVector& tau);
// c = Q c (trans 'N') or Q'c ('T'); c contiguous, one element per row of qr.
void applyQrToVector(DblVector& c, const DblMatrix& qr, const DblVector& tau, char trans);
void applyQrToMatrix(DblMatrix& c, const DblMatrix& qr, const DblVector& tau, char trans);
// y = Q P_k Q'y, P_k keeping the first k entries: the projection on the
// first k columns of the factored matrix.
void projectVectorOnQr(DblVector& y, const DblMatrix& qr, const DblVector& tau, int32_t k);
void projectMatrixOnQr(DblMatrix& c, const DblMatrix& qr, const DblVector& tau, int32_t k);
// Every column c of C = Q (I - P_k) Q'c: what the first k columns leave.
void residualMatrixFromQr(DblMatrix& c, const DblMatrix& qr, const DblVector& tau, int32_t k);

// out = the fitted values of y (or of each column of Y) on the columns of x,
// in new storage; x and y are not changed. When the equilibrated reciprocal
// condition of R (equilibratedReciprocalCondition) is not above tol (also
// when it is NaN) the near-singular error is reported and out is all NA.
void fittedValuesVector(DblVector& out, const DblVector& y, const DblMatrix& x, double tol);
void fittedValuesMatrix(DblMatrix& out, const DblMatrix& y, const DblMatrix& x, double tol);
// out = the residuals of each column of Y on the columns of x, or all NA.
void residualsMatrix(DblMatrix& out, const DblMatrix& y, const DblMatrix& x, double tol);

}  // namespace tamrix
