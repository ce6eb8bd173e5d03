// Partialled and swept moments, the nested Schur complements behind the
// LIML eigenvalue statistics and the k-class estimator, and the triangular
// transform of GMM weighting.

#include "matrix/decompositions/moment_matrix_drivers.h"

#include <cmath>

#include "kernels/blas/blas.h"
#include "kernels/blas/lapack.h"
#include "kernels/kernel_checks.h"
#include "matrix/factorisations/factorisation_support.h"
#include "matrix/products/cross_products.h"
#include "matrix/views/column_list.h"
#include "matrix/views/index_range.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using factorisation::failWithNA;
using factorisation::hasRoom;
using factorisation::hasZeroOnPackedDiagonal;
using factorisation::scratchDoubles;

// The relative pivot tolerance of the partialling steps.
constexpr double kPartialTolerance = 1e-12;

// s = [first a; middle; last q]: the block after a becomes the Schur
// complement on the first a, p a copy of its last q x q block, and that last
// block then the complement on the first a and the middle, Cholesky-factored.
// Answers 0 or the 1-based column of s at which the last factor fails.
int32_t factorNestedBlocks(SymmMatrix& s, int32_t q, int32_t a, SymmMatrix& p) {
  const int32_t n = s.order;
  // Deficient columns of the partialled-out blocks are zeroed, not fatal.
  (void)s.choleskyFactor(n - a, true, kPartialTolerance);
  p.assign(s.trailingSubmatrix(n - q));
  SymmMatrix afterFirst = s.trailingSubmatrix(a);
  (void)afterFirst.choleskyFactor(q, true, kPartialTolerance);
  SymmMatrix last = s.trailingSubmatrix(n - q);
  const int32_t info = last.choleskyFactor(0, false, kPartialTolerance);
  return info == 0 ? 0 : n - q + info;
}

}  // namespace

int32_t partialledSweepMoments(SymmMatrix& s, const ColumnList& x, const IntVector* rows, const DblVector* w,
                               const IntVector* weightRows, int32_t a, int32_t b) {
  const int32_t n = s.order;
  TAMRIX_KERNEL_CHECK(x.count == n && a >= 0 && b >= 0 && b <= n,
                      "one data column per variable, blocks inside the matrix");
  // Only the columns of X1 are formed when there is an X1; the trailing
  // block is the partialling's to set.
  crossProductSymmColumns(s, x, rows, w, weightRows, 1.0, b >= 1 ? n - b : 0, 1.0, 0.0, nullptr);
  if (threadErrorPending()) {
    // No work block, or a break in a pool part: the product is unfinished.
    s.fill(NA);
    return lapack::kNoWorkspaceInfo;
  }
  if (b > 0) {
    // Factoring X1 leaves -X2'X1(X1'X1)^-1 X1'X2 on a zero trailing block.
    SymmMatrix trailing = s.trailingSubmatrix(b);
    trailing.fill(0.0);
    (void)s.choleskyFactor(n - b, true, kPartialTolerance);
    trailing.scale(-1.0);
  }
  SymmMatrix t = s.trailingSubmatrix(b);
  const int32_t info = t.sweepRange(IndexRange(a, t.order - 1), false, nullptr, nullptr);
  if (info > 0) return info + b;
  if (info != 0) return info;
  if (a < t.order) t.trailingSubmatrix(a).scale(-1.0);
  return 0;
}

int32_t nestedSchurEigenStatistics(NestedSchurStatistics& out, SymmMatrix& s, int32_t q, int32_t a) {
  TAMRIX_KERNEL_CHECK(q >= 0 && a >= 0 && a + q <= s.order, "blocks inside the matrix");
  const auto fail = [&out](int32_t code) {
    out = {NA, NA, NA, NA, NA};
    return code;
  };
  SymmMatrix p;
  p.allocate(q, threadStackAllocator());
  DblVector lambda = scratchDoubles(q);
  if (p.order != q || !hasRoom(lambda, q)) return fail(-1);
  const int32_t info = factorNestedBlocks(s, q, a, p);
  if (info != 0) return fail(info);
  p.lowerInverseCongruence(s.trailingSubmatrix(s.order - q));
  const int32_t rc = SymmMatrix::eigenvalues(lambda, p);
  if (rc != 0) {
    if (rc != lapack::kNoWorkspaceInfo) matrixEngineError(kEngineEigenNoConvergence);
    return fail(-1);
  }
  out.inverseProduct = 1.0;
  out.inverseTraceGap = q;
  out.traceExcess = -q;
  for (int32_t i = 0; i < q; ++i) {
    out.inverseProduct /= lambda[i];
    out.inverseTraceGap -= 1.0 / lambda[i];
    out.traceExcess += lambda[i];
  }
  out.largestExcess = q > 0 ? lambda[0] - 1.0 : NA;
  out.smallestExcess = q > 0 ? lambda[q - 1] - 1.0 : NA;
  return 0;
}

int32_t kClassCore(DblVector& coefficients, SymmMatrix& s, int32_t q, int32_t k1, double& kappa) {
  const int32_t n = s.order;
  TAMRIX_KERNEL_CHECK(q >= 1 && k1 >= 0 && k1 + q <= n && coefficients.length >= k1 + q - 1,
                      "blocks inside the matrix, one coefficient per regressor");
  const int32_t count = k1 + q - 1;
  const auto fail = [&coefficients, count](int32_t code) {
    for (int32_t i = 0; i < count; ++i) coefficients[i] = NA;
    return code;
  };
  SymmMatrix p;
  p.allocate(q, threadStackAllocator());
  DblMatrix g;
  g.allocate(q, q, threadStackAllocator());
  DblVector values = scratchDoubles(q);
  DblVector c = scratchDoubles(q);
  DblVector h = scratchDoubles(k1);
  if (p.order != q || g.rows != q || !hasRoom(values, q) || !hasRoom(c, q) || !hasRoom(h, k1)) {
    return fail(-1);
  }
  const int32_t info = factorNestedBlocks(s, q, k1, p);
  if (info != 0) return fail(info);

  // With L the factor of W and L^-1 P L^-T = V diag(lambda) V', the columns
  // g_i of G = L^-T V satisfy G'PG = diag(lambda) and G'WG = I.
  const SymmMatrix l = s.trailingSubmatrix(n - q);
  p.lowerInverseCongruence(l);
  const int32_t rc = SymmMatrix::eigenDecompose(values, g, p, false);
  if (rc != 0) {
    if (rc != lapack::kNoWorkspaceInfo) matrixEngineError(kEngineEigenNoConvergence);
    return fail(-1);
  }
  DblMatrix::solveLowerPackedTransposed(g, l);
  if (isNA(kappa)) kappa = values[q - 1];

  // The coefficients of [y, Y] solve (P - kappa W) c = mu e_1, so c is
  // proportional to the sum of g_i g_i(0) / (lambda_i - kappa). Scaling by
  // the difference nearest 0 keeps LIML, where it is 0, exact.
  int32_t nearest = 0;
  for (int32_t i = 1; i < q; ++i) {
    if (std::fabs(values[i] - kappa) < std::fabs(values[nearest] - kappa)) nearest = i;
  }
  const double smallest = values[nearest] - kappa;
  c.fill(0.0);
  for (int32_t i = 0; i < q; ++i) {
    const double difference = values[i] - kappa;
    const double weight = difference == 0.0 ? 1.0 : smallest / difference;
    if (weight != 0.0) blas::daxpy(q, weight * g.at(0, i), &g.at(0, i), 1, c.data, 1);
  }
  if (!(std::fabs(c[0]) > 0.0) || !std::isfinite(c[0])) {
    matrixEngineError(kEngineSingular);
    return fail(-1);
  }
  c.scale(1.0 / c[0]);

  // X1's coefficients: (X1'X1)^-1 X1'[y, Y] c = L11^-T L21' c from the
  // first factoring step, whose rows of [y, Y] are the last q.
  for (int32_t j = 0; j < k1; ++j) h[j] = blas::ddot(q, s.elementAddress(n - q, j), 1, c.data, 1);
  for (int32_t i = k1 - 1; i >= 0; --i) {
    double sum = h[i];
    for (int32_t k = i + 1; k < k1; ++k) sum -= *s.elementAddress(k, i) * h[k];
    const double pivot = *s.elementAddress(i, i);
    h[i] = pivot != 0.0 ? sum / pivot : 0.0;
  }
  for (int32_t j = 0; j < k1; ++j) coefficients[j] = h[j];
  for (int32_t t = 1; t < q; ++t) coefficients[k1 + t - 1] = -c[t];
  return 0;
}

void negatedTriangularTransform(DblVector& x, SymmMatrix& s, const SymmMatrix& f, const DblVector& v) {
  const int32_t n = f.order;
  TAMRIX_KERNEL_CHECK(s.order == n && x.length >= n && v.length >= n, "one value per row of F");
  if (hasZeroOnPackedDiagonal(f)) {
    failWithNA(kEngineSingular, x);
    return;
  }
  s.setCholeskyDerivative(f);
  blas::dcopy(n, v.data, v.stride, x.data, x.stride);
  blas::dtpmv('L', 'N', 'N', n, s.data, x.data, x.stride);
  blas::dtpsv('L', 'N', 'N', n, f.data, x.data, x.stride);
  blas::dscal(n, -1.0, x.data, x.stride);
}

}  // namespace tamrix
