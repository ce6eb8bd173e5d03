// Householder QR over LAPACK, the orthogonal factor, and projections with a
// near-singularity test.

#include "matrix/factorisations/qr_factorisation.h"

#include <algorithm>
#include <cmath>

#include "kernels/blas/lapack.h"
#include "kernels/kernel_checks.h"
#include "matrix/factorisations/factorisation_support.h"
#include "matrix/storage/storage_sizes.h"

namespace tamrix {
namespace {

using factorisation::failWithNA;
using factorisation::hasRoom;
using factorisation::scratchDoubles;

// The workspace of the factorisation and of forming Q, in doubles. Widths
// so large that the blocked workspace would pass the engine's limits fall
// back to the one column the library needs at least.
int32_t blockedWorkspaceLength(int32_t rows, int32_t cols) {
  const int64_t length = int64_t{cols} * qrWorkspaceBlocks(rows, cols);
  return length <= kMaxMatrixElements ? static_cast<int32_t>(length) : cols;
}

// The reflectors a factorisation holds: one per column of tau, but never more
// than the factored matrix has rows or columns.
int32_t reflectorCount(const DblMatrix& qr, const DblVector& tau) {
  return std::max(0, std::min({tau.length, qr.rows, qr.cols}));
}

void applyQr(char trans, int32_t m, int32_t n, double* c, int32_t ldc, const DblMatrix& qr,
             const DblVector& tau, DblMatrix* failedMatrix, DblVector* failedVector) {
  const int32_t k = reflectorCount(qr, tau);
  if (m <= 0 || n <= 0 || k == 0) return;  // no reflectors: Q is the identity
  TAMRIX_KERNEL_CHECK(qr.rows == m, "Q has one row per row of the operand");
  const int32_t lwork = failedVector != nullptr ? m : n;
  DblVector work = scratchDoubles(lwork);
  int32_t info = 0;
  if (hasRoom(work, lwork)) {
    info =
        lapack::dormqr('L', trans, m, n, k, qr.data, qr.ld, tau.data, c, ldc, work.data, std::max(lwork, 1));
    if (info == 0) return;
  }
  // Scratch that could not be had has reported its own error already; the
  // library fails only on an argument it refuses.
  const int32_t code = info != 0 ? kEngineLibraryArgument : 0;
  if (failedMatrix != nullptr) failWithNA(code, *failedMatrix);
  if (failedVector != nullptr) failWithNA(code, *failedVector);
}

// Factors a copy of x into qr and tau. True when R's reciprocal condition is
// above tol; otherwise the near-singular error is reported (a copy that could
// not be made has reported its own error).
bool factorCopyForFit(const DblMatrix& x, double tol, DblMatrix& qr, DblVector& tau) {
  qr = x.clone();
  tau.allocate(x.cols);
  if (qr.rows != x.rows || qr.cols != x.cols || tau.length != x.cols) return false;
  factorQrInPlace(qr, tau, nullptr);
  // The condition of the columns as given would refuse designs that are only
  // badly scaled (x and x^2 for x near 10^6); the equilibrated one does not.
  const double rcond = equilibratedReciprocalCondition(qr);
  if (tol < rcond) return true;
  matrixEngineError(kEngineSingular);
  return false;
}

// out = y transformed by `apply` with the QR factors of a copy of x; NA when
// x cannot be factored.
template <class View, class Apply>
void fitThroughQr(View& out, const View& y, const DblMatrix& x, double tol, Apply apply) {
  out = y.clone();
  DblMatrix qr;
  DblVector tau;
  if (factorCopyForFit(x, tol, qr, tau))
    apply(out, qr, tau, x.cols);
  else
    out.fill(NA);
}

}  // namespace

int32_t qrWorkspaceBlocks(int32_t rows, int32_t cols) {
  if (int64_t{rows} * cols <= 32500) return 1;
  return std::clamp(32500 / rows, 4, 32);
}

void factorQrInPlace(DblMatrix& a, DblVector& tau, double* rcond) {
  if (a.rows <= 0 || a.cols <= 0) {
    if (rcond != nullptr) *rcond = 1.0;
    return;
  }
  TAMRIX_KERNEL_CHECK(tau.stride == 1 && tau.length >= std::min(a.rows, a.cols),
                      "tau is contiguous with one scalar per column");
  // Scratch that cannot be had has reported its own error (code 0 adds none).
  const auto fail = [&](int32_t code) {
    failWithNA(code, a);
    tau.fill(NA);
    if (rcond != nullptr) *rcond = 0.0;
  };
  const int32_t lwork = blockedWorkspaceLength(a.rows, a.cols);
  DblVector work = scratchDoubles(lwork);
  if (!hasRoom(work, lwork)) return fail(0);
  // The factorisation itself cannot fail; the library refuses only arguments.
  if (lapack::dgeqrf(a.rows, a.cols, a.data, a.ld, tau.data, work.data, lwork) != 0) {
    return fail(kEngineLibraryArgument);
  }
  if (rcond != nullptr) *rcond = DblMatrix::upperTriangleReciprocalCondition(a, 0);
}

double equilibratedReciprocalCondition(const DblMatrix& qr) {
  const int32_t n = qr.cols;
  if (n <= 0) return 1.0;
  TAMRIX_KERNEL_CHECK(qr.rows >= n, "R is square inside the factorisation");
  if (int64_t{n} * n > kMaxMatrixElements) {
    matrixEngineError(kEngineSizeTooLarge);
    return 0.0;
  }
  DblVector storage = scratchDoubles(n * n);
  if (!hasRoom(storage, n * n)) return 0.0;
  DblMatrix r = DblMatrix::overData(storage.data, n, n, n);
  for (int32_t j = 0; j < n; ++j) {
    // Column j of R has the norm of column j of the factored matrix; it is
    // found in two powers of two, so that no square overflows.
    double largest = 0.0;
    for (int32_t i = 0; i <= j; ++i) largest = std::max(largest, std::fabs(qr.at(i, j)));
    double scale = largest > 0.0 && std::isfinite(largest) ? std::ldexp(1.0, -std::ilogb(largest)) : 1.0;
    double sum = 0.0;
    for (int32_t i = 0; i <= j; ++i) sum += (qr.at(i, j) * scale) * (qr.at(i, j) * scale);
    if (sum > 0.0 && std::isfinite(sum)) scale = std::ldexp(scale, -std::ilogb(std::sqrt(sum)));
    for (int32_t i = 0; i < n; ++i) r.at(i, j) = i <= j ? qr.at(i, j) * scale : 0.0;
  }
  return DblMatrix::upperTriangleReciprocalCondition(r, 0);
}

void formQFromQr(DblMatrix& a, const DblVector& tau) {
  const int32_t k = std::min(a.rows, a.cols);
  if (k <= 0) return;
  const int32_t lwork = blockedWorkspaceLength(a.rows, a.cols);
  DblVector work = scratchDoubles(lwork);
  if (!hasRoom(work, lwork)) {
    a.fill(NA);
    return;
  }
  const int32_t info =
      lapack::dorgqr(a.rows, k, reflectorCount(a, tau), a.data, a.ld, tau.data, work.data, lwork);
  if (info != 0) failWithNA(kEngineLibraryArgument, a);
}

void applyQrToVector(DblVector& c, const DblMatrix& qr, const DblVector& tau, char trans) {
  TAMRIX_KERNEL_CHECK(c.stride == 1, "the vector is contiguous");
  applyQr(trans, c.length, 1, c.data, std::max(c.length, 1), qr, tau, nullptr, &c);
}

void applyQrToMatrix(DblMatrix& c, const DblMatrix& qr, const DblVector& tau, char trans) {
  applyQr(trans, c.rows, c.cols, c.data, c.ld, qr, tau, &c, nullptr);
}

void projectVectorOnQr(DblVector& y, const DblMatrix& qr, const DblVector& tau, int32_t k) {
  applyQrToVector(y, qr, tau, 'T');
  for (int32_t i = std::max(k, 0); i < y.length; ++i) y[i] = 0.0;
  applyQrToVector(y, qr, tau, 'N');
}

void projectMatrixOnQr(DblMatrix& c, const DblMatrix& qr, const DblVector& tau, int32_t k) {
  applyQrToMatrix(c, qr, tau, 'T');
  if (k < c.rows) {
    const int32_t first = std::max(k, 0);
    DblMatrix::overData(c.data + first, c.rows - first, c.cols, c.ld).fill(0.0);
  }
  applyQrToMatrix(c, qr, tau, 'N');
}

void residualMatrixFromQr(DblMatrix& c, const DblMatrix& qr, const DblVector& tau, int32_t k) {
  applyQrToMatrix(c, qr, tau, 'T');
  if (k > 0) DblMatrix::overData(c.data, std::min(k, c.rows), c.cols, c.ld).fill(0.0);
  applyQrToMatrix(c, qr, tau, 'N');
}

void fittedValuesVector(DblVector& out, const DblVector& y, const DblMatrix& x, double tol) {
  fitThroughQr(out, y, x, tol, projectVectorOnQr);
}

void fittedValuesMatrix(DblMatrix& out, const DblMatrix& y, const DblMatrix& x, double tol) {
  fitThroughQr(out, y, x, tol, projectMatrixOnQr);
}

void residualsMatrix(DblMatrix& out, const DblMatrix& y, const DblMatrix& x, double tol) {
  fitThroughQr(out, y, x, tol, residualMatrixFromQr);
}

}  // namespace tamrix
