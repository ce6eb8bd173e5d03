// Packed Cholesky and Bunch-Kaufman factorisations over LAPACK: factors,
// solves, inverses, condition estimates and determinants.

#include <cmath>

#include "kernels/blas/lapack.h"
#include "kernels/kernel_checks.h"
#include "matrix/factorisations/factorisation_support.h"

namespace tamrix {
namespace {

using factorisation::checkPivots;
using factorisation::failWithNA;
using factorisation::hasRoom;
using factorisation::hasZeroOnPackedDiagonal;
using factorisation::scratchDoubles;
using factorisation::scratchInts;

// Whether a 1 x 1 block of D is exactly zero: the library's solve would
// divide by it, its inverse refuses it.
bool hasZeroPivotBlock(const SymmMatrix& factor, const IntVector& pivots) {
  for (int32_t i = 0; i < factor.order; ++i) {
    if (pivots[i] > 0 && *factor.elementAddress(i, i) == 0.0) return true;
  }
  return false;
}

}  // namespace

void SymmMatrix::invertFromCholesky() {
  if (order <= 0) return;
  if (lapack::dpptri('L', order, data) != 0) failWithNA(kEngineSingular, *this);
}

void SymmMatrix::solveCholeskyVector(DblVector& b, const SymmMatrix& l) {
  const int32_t n = l.order;
  TAMRIX_KERNEL_CHECK(b.stride == 1 && b.length >= n, "the right-hand side is contiguous");
  if (hasZeroOnPackedDiagonal(l)) {
    failWithNA(kEngineSingular, b);
    return;
  }
  if (n == 0) return;
  if (lapack::dpptrs('L', n, 1, l.data, b.data, b.length) != 0) failWithNA(kEngineSingular, b);
}

void SymmMatrix::solveCholeskyMatrix(DblMatrix& b, const SymmMatrix& l) {
  const int32_t n = l.order;
  TAMRIX_KERNEL_CHECK(b.rows == n, "one right-hand side row per equation");
  if (hasZeroOnPackedDiagonal(l)) {
    failWithNA(kEngineSingular, b);
    return;
  }
  if (n == 0 || b.cols <= 0) return;
  if (lapack::dpptrs('L', n, b.cols, l.data, b.data, b.ld) != 0) failWithNA(kEngineSingular, b);
}

void SymmMatrix::solveIndefiniteVector(DblVector& b, const SymmMatrix& factor, const IntVector& pivots) {
  const int32_t n = factor.order;
  TAMRIX_KERNEL_CHECK(b.stride == 1 && b.length >= n, "the right-hand side is contiguous");
  if (n == 0) return;
  checkPivots(pivots, n);
  if (hasZeroPivotBlock(factor, pivots) ||
      lapack::dsptrs('L', n, 1, factor.data, pivots.data, b.data, b.length) != 0) {
    failWithNA(kEngineSingular, b);
  }
}

int32_t SymmMatrix::choleskyLapack(double* rcond) {
  const double anorm = rcond != nullptr ? oneNorm() : 0.0;
  const int32_t info = lapack::dpptrf('L', order, data);
  if (info < 0) matrixEngineError(kEngineSingular);
  // A failed factor is only partly formed: no estimate is made from it.
  if (rcond != nullptr) *rcond = info == 0 ? choleskyConditionEstimate(anorm) : 0.0;
  return info;
}

int32_t SymmMatrix::factorIndefinite(IntVector& pivots, double* rcond) {
  checkPivots(pivots, order);
  const double anorm = rcond != nullptr ? oneNorm() : 0.0;
  const int32_t info = lapack::dsptrf('L', order, data, pivots.data);
  if (info < 0) matrixEngineError(kEngineSingular);
  // info > 0 is an exactly zero block of D, whose estimate is 0.
  if (rcond != nullptr) *rcond = info == 0 ? indefiniteConditionEstimate(pivots, anorm) : 0.0;
  return info;
}

double SymmMatrix::choleskyConditionEstimate(double anorm) const {
  DblVector work = scratchDoubles(3 * order);
  IntVector iwork = scratchInts(order);
  if (!hasRoom(work, 3 * order) || !hasRoom(iwork, order)) return 0.0;
  double rcond = 0.0;
  if (lapack::dppcon('L', order, data, anorm, rcond, work.data, iwork.data) != 0) {
    matrixEngineError(kEngineSingular);
    return 0.0;
  }
  return rcond;
}

double SymmMatrix::indefiniteConditionEstimate(const IntVector& pivots, double anorm) const {
  checkPivots(pivots, order);
  DblVector work = scratchDoubles(2 * order);
  IntVector iwork = scratchInts(order);
  if (!hasRoom(work, 2 * order) || !hasRoom(iwork, order)) return 0.0;
  double rcond = 0.0;
  if (lapack::dspcon('L', order, data, pivots.data, anorm, rcond, work.data, iwork.data) != 0) {
    matrixEngineError(kEngineSingular);
    return 0.0;
  }
  return rcond;
}

void SymmMatrix::invertFromIndefinite(const IntVector& pivots) {
  if (order <= 0) return;
  checkPivots(pivots, order);
  DblVector work = scratchDoubles(order);
  if (!hasRoom(work, order)) {
    fill(NA);
    return;
  }
  if (lapack::dsptri('L', order, data, pivots.data, work.data) != 0) {
    failWithNA(kEngineSingular, *this);
  }
}

void SymmMatrix::determinant(double& mantissa, int32_t& exponent) const {
  mantissa = NA;
  exponent = 0;
  SymmMatrix copy = clone();
  if (copy.order != order) return;  // the copy's error is pending
  // A failed Cholesky only means the matrix is not positive definite.
  if (lapack::dpptrf('L', order, copy.data) == 0) {
    copy.choleskyDeterminant(mantissa, exponent);
    return;
  }
  copy.assign(*this);
  IntVector pivots;
  pivots.allocate(order);
  if (pivots.length != order) return;
  const int32_t info = lapack::dsptrf('L', order, copy.data, pivots.data);
  if (info > 0) {
    mantissa = 0.0;
    return;
  }
  if (info < 0) {
    matrixEngineError(kEngineSingular);
    return;
  }
  copy.indefiniteDeterminant(mantissa, exponent, pivots);
}

void SymmMatrix::indefiniteDeterminant(double& mantissa, int32_t& exponent, const IntVector& pivots) const {
  mantissa = 0.5;
  exponent = 1;
  // Multiplies one contribution into the mantissa; false once it is 0.
  const auto multiplyIn = [&](double value) {
    int32_t e = 0;
    mantissa *= std::frexp(value, &e);
    exponent += e;
    if (mantissa == 0.0) {
      exponent = 0;
      return false;
    }
    if (std::fabs(mantissa) < 0.5) {
      mantissa *= 2.0;
      exponent -= 1;
    }
    return true;
  };
  for (int32_t i = 0; i < order; ++i) {
    const double a = *elementAddress(i, i);
    if (pivots[i] > 0 || i + 1 >= order) {
      if (!multiplyIn(a)) return;
      continue;
    }
    // Rows i and i+1 hold the 2 x 2 block [[a, b], [b, c]]; its two
    // contributions multiply to ac - b^2 without forming the product.
    const double b = std::fabs(*elementAddress(i + 1, i));
    if (!multiplyIn(a / b * *elementAddress(i + 1, i + 1) - b) || !multiplyIn(b)) return;
    ++i;
  }
}

}  // namespace tamrix
