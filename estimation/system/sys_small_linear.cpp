// Small dense linear algebra of the System's likelihood methods: orders
// of a few equations or covariance moments, held by rows, over the matrix
// engine's factorisations and eigen decomposition.

#include "estimation/system/sys_small_linear.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "matrix/decompositions/eigen_decompositions.h"
#include "matrix/factorisations/dense_inverses.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix::syslinear {

// The inverse of the symmetric positive definite n x n matrix a (by rows)
// and ln det a; false when a is not positive definite or near singular.
bool inverseAndLogDet(const std::vector<double>& a, int32_t n, std::vector<double>& inverse, double& logDet) {
  std::vector<double> l = a;
  if (!choleskyLower(l.data(), n)) return false;
  inverse = a;
  if (!invertPositiveDefinite(inverse.data(), n)) return false;
  logDet = 0.0;
  for (int32_t i = 0; i < n; ++i) logDet += 2.0 * std::log(l[static_cast<size_t>(i * n + i)]);
  return true;
}

// The inverse of a general n x n matrix (by rows): the transpose of the
// column-major inverse of the same buffer, which is that inverse by rows.
bool generalInverse(std::vector<double> a, int32_t n, std::vector<double>& inverse) {
  if (!invertSquare(a.data(), n)) return false;
  inverse = std::move(a);
  return true;
}

// The eigenvalues (descending) and eigenvectors (columns of v, by rows) of
// the symmetric n x n matrix a; false when the decomposition fails.
bool symmetricEigen(const std::vector<double>& a, int32_t n, std::vector<double>& values,
                    std::vector<double>& v) {
  values.assign(static_cast<size_t>(n), 0.0);
  v.assign(static_cast<size_t>(n) * n, 0.0);
  if (n == 0) return true;
  SymmMatrix s;
  s.allocate(n);
  if (s.order != n) return false;
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = j; i < n; ++i) *s.elementAddress(i, j) = a[static_cast<size_t>(i * n + j)];
  DblVector out;
  DblMatrix vectors;
  vectors.allocate(n, n);
  if (vectors.rows != n) return false;
  const bool errorBefore = threadErrorPending();
  eigenDecomposeCopy(out, s, vectors);
  if (out.length != n || isNA(out[0])) {
    if (!errorBefore) threadErrorClear();
    return false;
  }
  for (int32_t k = 0; k < n; ++k) {
    values[static_cast<size_t>(k)] = out[k];
    for (int32_t i = 0; i < n; ++i) v[static_cast<size_t>(i * n + k)] = vectors.at(i, k);
  }
  return true;
}

std::vector<double> symmetricPseudoInverse(std::vector<double> a, int32_t n) {
  std::vector<double> values;
  std::vector<double> v;
  std::vector<double> out(static_cast<size_t>(n) * n, 0.0);
  if (!symmetricEigen(a, n, values, v)) return std::vector<double>(out.size(), NA);
  double largest = 0.0;
  for (const double lambda : values) largest = std::max(largest, std::fabs(lambda));
  const double cut = largest * n * std::numeric_limits<double>::epsilon() * 16;
  for (int32_t k = 0; k < n; ++k) {
    const double lambda = values[static_cast<size_t>(k)];
    if (!(std::fabs(lambda) > cut)) continue;
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = 0; j < n; ++j)
        out[static_cast<size_t>(i * n + j)] += v[static_cast<size_t>(i * n + k)] * v[static_cast<size_t>(j * n + k)] / lambda;
  }
  return out;
}

bool symmetricPower(const std::vector<double>& a, int32_t n, double power, std::vector<double>& out) {
  std::vector<double> values;
  std::vector<double> v;
  out.assign(static_cast<size_t>(n) * n, 0.0);
  if (!symmetricEigen(a, n, values, v)) return false;
  for (int32_t k = 0; k < n; ++k) {
    const double lambda = values[static_cast<size_t>(k)];
    if (!(lambda > 0.0) || !std::isfinite(lambda)) return false;
    const double f = std::pow(lambda, power);
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = 0; j < n; ++j)
        out[static_cast<size_t>(i * n + j)] += v[static_cast<size_t>(i * n + k)] * f * v[static_cast<size_t>(j * n + k)];
  }
  return true;
}

}  // namespace tamrix::syslinear
