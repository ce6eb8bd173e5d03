#include "matrix/var_autocovariances.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <utility>

#include "matrix/blas.h"
#include "matrix/dbl_matrix.h"
#include "matrix/dbl_vector.h"
#include "matrix/engine_error.h"
#include "matrix/index_range.h"
#include "matrix/int_vector.h"
#include "matrix/kernel_checks.h"
#include "matrix/lapack.h"
#include "matrix/lu_factorisation.h"
#include "matrix/symm_matrix.h"
#include "matrix/temp_stack_allocator.h"
#include "matrix/triangular_solves.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/kernels/packed_matrix_kernels.h"

namespace tamrix {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Doublings of the state-covariance sum: 2^64 terms. A stable VAR converges
// long before; a root on the unit circle never does.
constexpr int32_t kMaxDoublings = 64;

DblMatrix scratchMatrix(int32_t rows, int32_t cols) {
  DblMatrix m;
  m.allocate(rows, cols, threadStackAllocator());
  return m;
}

double largestMagnitude(const DblMatrix& m) {
  double largest = 0.0;
  for (int32_t j = 0; j < m.cols; ++j) {
    for (int32_t i = 0; i < m.rows; ++i) largest = std::max(largest, std::fabs(m.at(i, j)));
  }
  return largest;
}

void transposeSquare(DblMatrix& m) {
  for (int32_t j = 0; j < m.cols; ++j) {
    for (int32_t i = j + 1; i < m.rows; ++i) std::swap(m.at(i, j), m.at(j, i));
  }
}

// The eigenvalues of f (d x d) into re and im; false with error 122 when
// the library's iteration fails.
bool eigenvaluesOf(const DblMatrix& f, DblVector& re, DblVector& im) {
  const int32_t d = f.rows;
  DblMatrix a = scratchMatrix(d, d);
  DblVector work;
  work.allocate(std::max(3 * d, 1), threadStackAllocator());
  if (a.cols != d || work.length < 3 * d) return false;
  a.assign(f);
  const int32_t info = lapack::dgeev('N', 'N', d, a.data, a.ld, re.data, im.data, nullptr, 1,
                                     nullptr, 1, work.data, work.length);
  if (info != 0) {
    matrixEngineError(kEngineEigenNoConvergence);
    return false;
  }
  return true;
}

// Q = sum over j >= 0 of F^j Q0 F'^j by doubling: Q += A Q A', A = A^2,
// until the added term no longer changes Q. q holds Q0 on entry (full,
// d x d). False when the sum does not settle: F has a root on the unit circle.
bool sumByDoubling(DblMatrix& q, const DblMatrix& f) {
  const int32_t d = f.rows;
  DblMatrix a = scratchMatrix(d, d);
  DblMatrix t = scratchMatrix(d, d);
  DblMatrix u = scratchMatrix(d, d);
  if (a.cols != d || t.cols != d || u.cols != d) return false;
  a.assign(f);
  for (int32_t step = 0; step < kMaxDoublings; ++step) {
    blas::dgemm('N', 'N', d, d, d, 1.0, a.data, a.ld, q.data, q.ld, 0.0, t.data, t.ld);
    blas::dgemm('N', 'T', d, d, d, 1.0, t.data, t.ld, a.data, a.ld, 0.0, u.data, u.ld);
    q.add(u);
    const double added = largestMagnitude(u);
    const double total = largestMagnitude(q);
    if (!std::isfinite(total)) return false;
    if (added <= DBL_EPSILON * total) return true;
    blas::dgemm('N', 'N', d, d, d, 1.0, a.data, a.ld, a.data, a.ld, 0.0, t.data, t.ld);
    a.assign(t);
  }
  return false;
}

}  // namespace

void varCompanionMatrix(DblMatrix& f, const DblMatrix& coefficients, int32_t, double b,
                        double c) {
  const int32_t d = coefficients.rows;
  const int32_t k = coefficients.cols;
  f.fill(0.0);
  const double factor = c == 0.0 ? NA : -(b / c);
  for (int32_t j = 0; j < d; ++j) {
    for (int32_t i = 0; i < k; ++i) f.at(i, j) = c == 0.0 ? NA : factor * coefficients.at(j, i);
  }
  for (int32_t i = 0; i + k < d; ++i) f.at(i + k, i) = 1.0;
}

bool varStateCovariance(SymmMatrix& q, const SymmMatrix& s, const DblMatrix& coefficients,
                        int32_t flags, double b, double c, DblVector* eigRe, DblVector* eigIm) {
  const int32_t d = coefficients.rows;
  const int32_t k = s.order;
  TAMRIX_KERNEL_CHECK(q.order == d && (d == 0 || coefficients.cols == k),
                      "the state covariance has order p*k");
  DblMatrix f = scratchMatrix(d, d);
  DblMatrix full = scratchMatrix(d, d);
  DblVector re;
  DblVector im;
  if (eigRe != nullptr) {
    re = *eigRe;
  } else {
    re.allocate(d, threadStackAllocator());
  }
  if (eigIm != nullptr) {
    im = *eigIm;
  } else {
    im.allocate(d, threadStackAllocator());
  }
  if (f.cols != d || full.cols != d || re.length < d || im.length < d) {
    q.fill(NA);
    return false;
  }
  TAMRIX_KERNEL_CHECK(re.stride == 1 && im.stride == 1, "eigenvalue outputs are contiguous");
  varCompanionMatrix(f, coefficients, flags, b, c);
  if (!eigenvaluesOf(f, re, im)) {
    q.fill(NA);
    return false;
  }
  for (int32_t i = 0; i < d; ++i) {
    if (std::hypot(re[i], im[i]) > 1.0) {
      q.fill(NA);
      return false;
    }
  }
  full.fill(0.0);
  full.submatrix(IndexRange(0, k - 1), IndexRange(0, k - 1)).setFromSymm(s);
  if (!sumByDoubling(full, f)) {
    if (!threadErrorPending()) matrixEngineError(kEngineSingular);
    q.fill(NA);
    return false;
  }
  // The sum is symmetric up to rounding; its two triangles are averaged.
  const double half = 0.5;
  packSymmetrizedSum(d, q.data, full.data, full.ld, half, 0.0);
  return true;
}

bool varAutocovariances(DblMatrix& gamma, const SymmMatrix& s, DblMatrix& coefficients,
                        int32_t flags, double b, double c, DblVector* eigRe, DblVector* eigIm) {
  const int32_t k = s.order;
  const int32_t d = coefficients.rows;
  if (d == 0) {
    gamma.fill(0.0);
    if (gamma.rows >= k && k > 0) {
      DblMatrix first = gamma.rowBlock(0);
      first.setFromSymm(s);
    }
    return true;
  }
  SymmMatrix q;
  q.allocate(d, threadStackAllocator());
  if (q.order != d || !varStateCovariance(q, s, coefficients, flags, b, c, eigRe, eigIm)) {
    gamma.fill(kInfinity);
    return false;
  }
  const int32_t known = std::min(gamma.rows, d);
  if (known > 0) {
    // Block j of Q's first block column is E[y_{t-j} y_t'] = Gamma(j)'.
    DblMatrix head = gamma.rowRange(IndexRange(0, known - 1));
    q.copyBlockTo(0, 0, head);
    head.transposeSquareBlocks();
  }
  if (gamma.rows > d) {
    // Reversed, the coefficients read [A_p'; ...; A_1'], which pairs with
    // the p preceding blocks [Gamma(i-p); ...; Gamma(i-1)] in one product.
    coefficients.reverseRows(k);
    const double factor = c == 0.0 ? NA : -(b / c);
    for (int32_t top = d; top + k <= gamma.rows; top += k) {
      blas::dgemm('T', 'N', k, k, d, factor, coefficients.data, coefficients.ld,
                  &gamma.at(top - d, 0), gamma.ld, 0.0, &gamma.at(top, 0), gamma.ld);
    }
    coefficients.reverseRows(k);
  }
  return true;
}

bool varLongRunSum(DblMatrix& d, DblMatrix& e, const DblMatrix& gamma, const SymmMatrix& s,
                   DblMatrix& coefficients, double b, double c, int32_t kind) {
  const int32_t k = s.order;
  const int32_t lags = k > 0 ? coefficients.rows / k : 0;
  // E = (c*I + b*sum of A_j)^-1: the blocks hold A_j', so their sum is
  // transposed after the diagonal is added.
  e.fill(0.0);
  for (int32_t j = 0; j < lags; ++j) e.addScaled(coefficients.rowBlock(j), b);
  for (int32_t i = 0; i < k; ++i) e.at(i, i) += c;
  transposeSquare(e);
  IntVector pivots;
  pivots.allocate(std::max(k, 1), threadStackAllocator());
  if (pivots.length < k) {
    d.fill(kInfinity);
    return false;
  }
  const int32_t before = currentThreadErrorCode();
  const int32_t info = factorLuInPlace(e, pivots, nullptr);
  if (info > 0) matrixEngineError(kEngineSingular);
  if (info == 0) DblMatrix::inverseFromLU(e, pivots);
  if (info != 0 || currentThreadErrorCode() != before) {
    d.fill(kInfinity);
    return false;
  }

  // D = E * (Gamma(0) + the lagged products that the VAR recursion leaves
  // out for the first p blocks): the one-sided sum of all autocovariances.
  const bool hasGamma = gamma.rows > 0;
  DblMatrix first = scratchMatrix(k, k);
  DblMatrix sum = scratchMatrix(k, k);
  if (first.cols != k || sum.cols != k) {
    d.fill(kInfinity);
    return false;
  }
  if (hasGamma) {
    if (lags > 0) {
      accumulateBlockLaggedProducts(sum, gamma, coefficients, b, c);
    } else {
      sum.foldAddColumns(gamma, c, 0.0);
    }
    first.assign(gamma.rowBlock(0));
  } else {
    sum.fill(0.0);
    first.setFromSymm(s);
  }
  blas::dgemm('N', 'N', k, k, k, 1.0, e.data, e.ld, sum.data, sum.ld, 0.0, d.data, d.ld);

  // Without autocovariances the one-sided sum of white noise is S.
  if (!hasGamma && kind != 2 && kind != 4) d.add(first);
  switch (kind) {
    case 0:
      d.addScaled(first, -0.5);
      d.symmetrize(1.0);
      break;
    case 2:
      if (hasGamma) d.subtract(first);
      break;
    case 3:
      transposeSquare(d);
      break;
    case 4:
      if (hasGamma) d.subtract(first);
      transposeSquare(d);
      break;
    default:
      break;
  }
  return true;
}

}  // namespace tamrix
