// Drivers over the LU, QR and Schur factorisations: the determinant and
// inverse of a general matrix, the Stein equation for a general stable
// matrix, a regularised inverse product and random orthogonal matrices.

#include <cmath>
#include <limits>

#include "kernels/blas/lapack.h"
#include "kernels/dense_matrix_kernels.h"
#include "kernels/kernel_checks.h"
#include "matrix/decompositions/eigen_decompositions.h"
#include "matrix/decompositions/stein_equation.h"
#include "matrix/factorisations/factorisation_support.h"
#include "matrix/factorisations/lu_factorisation.h"
#include "matrix/factorisations/qr_factorisation.h"
#include "matrix/factorisations/triangular_solves.h"
#include "matrix/numeric/numeric_helpers.h"

namespace tamrix {
namespace {

using factorisation::hasRoom;
using factorisation::scratchDoubles;

// m (rows >= cols) becomes the orthogonal factor of a matrix of normal
// draws, each column signed so that R's diagonal is positive: a matrix
// uniformly distributed over those with orthonormal columns.
void fillOrthonormalColumns(DblMatrix& m, RndGen& g) {
  const int32_t k = m.cols;
  DblVector tau = scratchDoubles(k);
  DblVector signs = scratchDoubles(k);
  if (!hasRoom(tau, k) || !hasRoom(signs, k)) {
    m.fill(NA);
    return;
  }
  m.fillNormal(g);
  factorQrInPlace(m, tau, nullptr);
  for (int32_t j = 0; j < k; ++j) signs[j] = m.at(j, j) < 0.0 ? -1.0 : 1.0;
  formQFromQr(m, tau);
  for (int32_t j = 0; j < k; ++j) {
    if (signs[j] < 0.0) m.column(j).scale(-1.0);
  }
}

}  // namespace

void DblMatrix::determinantLU(double& mantissa, int32_t& exponent) const {
  mantissa = NA;
  exponent = 0;
  TAMRIX_KERNEL_CHECK(rows == cols, "the determinant of a square matrix");
  DblMatrix copy = clone();
  IntVector pivots;
  pivots.allocate(rows);
  if (copy.rows != rows || pivots.length != rows) return;  // their error is pending
  const int32_t info = factorLuInPlace(copy, pivots, nullptr);
  if (info > 0) {
    mantissa = 0.0;
    return;
  }
  if (info < 0) return;  // refused, with the singular-matrix error
  copy.luDeterminant(mantissa, exponent, pivots);
}

int32_t DblMatrix::invertLU() {
  TAMRIX_KERNEL_CHECK(rows == cols, "the inverse of a square matrix");
  IntVector pivots;
  pivots.allocate(rows, threadStackAllocator());
  if (pivots.length != rows) {
    fill(NA);
    return lapack::kNoWorkspaceInfo;
  }
  const int32_t info = factorLuInPlace(*this, pivots, nullptr);
  if (info != 0) return info;
  inverseFromLU(*this, pivots);
  // The inverse from regular factors fails only without workspace or on
  // values that are not finite; the matrix is then NA throughout.
  if (rows > 0 && isNA(at(0, 0))) return -1;
  return 0;
}

bool DblMatrix::regularisedInverseProduct(DblMatrix& r, DblMatrix& w, const DblMatrix& b, DblMatrix& cMatrix,
                                          double x, double c) {
  const int32_t k = w.rows;
  TAMRIX_KERNEL_CHECK(w.cols == k && cMatrix.cols == k && (k == 0 || cMatrix.rows % k == 0),
                      "C is a stack of square blocks of W's order");
  // W = (x*(C_1 + ... + C_m) + c*I)'.
  w.foldAddColumns(cMatrix, x, 0.0);
  for (int32_t i = 0; i < k; ++i) w.at(i, i) += c;
  // W is one square block: this transpose takes any leading dimension.
  w.transposeSquareBlocks();
  if (w.invertLU() != 0) {
    matrixEngineError(kEngineSingular);
    r.fill(std::numeric_limits<double>::infinity());
    return false;
  }
  accumulateBlockLaggedProducts(r, b, cMatrix, x, c);
  r.premultiplyByMatrix(w, 1.0);
  return true;
}

void DblMatrix::setRandomOrthogonal(RndGen& g) {
  if (rows >= cols) {
    fillOrthonormalColumns(*this, g);
    return;
  }
  // A wide matrix gets orthonormal rows.
  DblMatrix t;
  t.allocate(cols, rows, threadStackAllocator());
  if (t.rows != cols) {
    fill(NA);
    return;
  }
  fillOrthonormalColumns(t, g);
  copyDoubleMatrix("T", &rows, &cols, t.data, &t.ld, data, &ld);
}

bool SymmMatrix::solveStein(const DblMatrix& a, DblMatrix& z, DblVector& wr, DblVector& wi) {
  const int32_t n = order;
  if (n <= 0) return true;
  TAMRIX_KERNEL_CHECK(a.rows == n && a.cols == n && z.rows >= n && z.cols >= n,
                      "A and the Schur vectors of the order of Q");
  const auto fail = [this] {
    fill(NA);
    return false;
  };
  DblMatrix t;
  t.allocate(n, n, threadStackAllocator());
  if (t.rows != n) return fail();
  t.assign(a);
  const int32_t info = schurDecompose(wr, wi, t, z);
  if (info != 0) {
    if (info != lapack::kNoWorkspaceInfo) matrixEngineError(kEngineEigenNoConvergence);
    return fail();
  }
  // An explosive root is refused as such. A root on the unit circle, or one
  // that is not a number, leaves the equation without a finite solution.
  bool explosive = false;
  bool unsolvable = false;
  for (int32_t i = 0; i < n; ++i) {
    const double modulus = safeHypot(wr[i], wi[i]);
    explosive = explosive || modulus > 1.0;
    unsolvable = unsolvable || !(modulus < 1.0);
  }
  if (explosive) return fail();
  if (unsolvable) {
    matrixEngineError(kEngineSingular);
    return fail();
  }
  SymmMatrix s;
  s.allocate(n, threadStackAllocator());
  if (s.order != n) return fail();
  s.setCongruence(*this, z, 1.0, 0.0);
  solveSteinSchur(s, t);
  setCongruenceTransposed(s, z, 1.0, 0.0);
  return true;
}

}  // namespace tamrix
