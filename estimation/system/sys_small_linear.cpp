// Small dense linear algebra of the System's likelihood methods: orders
// of a few equations or covariance moments, column-major, over the matrix
// engine's dense factorisations.

#include "estimation/system/sys_small_linear.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "matrix/factorisations/dense_inverses.h"
#include "matrix/products/dense_products.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix::syslinear {

// The inverse of the symmetric positive definite n x n matrix a and ln det
// a; false when a is not positive definite or near singular.
bool inverseAndLogDet(const std::vector<double>& a, int32_t n, std::vector<double>& inverse, double& logDet) {
  std::vector<double> l = a;
  if (!choleskyLower(l.data(), n)) return false;
  inverse = a;
  if (!invertPositiveDefinite(inverse.data(), n)) return false;
  logDet = 0.0;
  for (int32_t i = 0; i < n; ++i) logDet += 2.0 * std::log(l[static_cast<size_t>(i * n + i)]);
  return true;
}

// The inverse of a general n x n matrix.
bool generalInverse(std::vector<double> a, int32_t n, std::vector<double>& inverse) {
  if (!invertSquare(a.data(), n)) return false;
  inverse = std::move(a);
  return true;
}

// The eigenvalues (descending) and eigenvectors (the columns of v) of the
// symmetric n x n matrix a; false when the decomposition fails.
bool symmetricEigen(const std::vector<double>& a, int32_t n, std::vector<double>& values,
                    std::vector<double>& v) {
  values.assign(static_cast<size_t>(n), 0.0);
  v.assign(static_cast<size_t>(n) * n, 0.0);
  const bool errorBefore = threadErrorPending();
  if (tamrix::symmetricEigen(a.data(), n, values.data(), v.data())) return true;
  if (!errorBefore) threadErrorClear();
  return false;
}

// Both are rebuilt from the eigen decomposition by spectralProduct, which
// sums each element (i, j) in the one order whichever triangle it lies in.
std::vector<double> symmetricPseudoInverse(std::vector<double> a, int32_t n) {
  std::vector<double> values;
  std::vector<double> v;
  std::vector<double> out(static_cast<size_t>(n) * n, 0.0);
  if (!symmetricEigen(a, n, values, v)) return std::vector<double>(out.size(), NA);
  double largest = 0.0;
  for (const double lambda : values) largest = std::max(largest, std::fabs(lambda));
  const double cut = largest * n * std::numeric_limits<double>::epsilon() * 16;
  std::vector<double> weights(static_cast<size_t>(n), 0.0);
  for (int32_t k = 0; k < n; ++k) {
    const double lambda = values[static_cast<size_t>(k)];
    if (std::fabs(lambda) > cut) weights[static_cast<size_t>(k)] = 1.0 / lambda;
  }
  spectralProduct(out.data(), v.data(), weights.data(), n);
  return out;
}

bool symmetricPower(const std::vector<double>& a, int32_t n, double power, std::vector<double>& out) {
  std::vector<double> values;
  std::vector<double> v;
  out.assign(static_cast<size_t>(n) * n, 0.0);
  if (!symmetricEigen(a, n, values, v)) return false;
  std::vector<double> weights(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    const double lambda = values[static_cast<size_t>(k)];
    if (!(lambda > 0.0) || !std::isfinite(lambda)) return false;
    weights[static_cast<size_t>(k)] = std::pow(lambda, power);
  }
  spectralProduct(out.data(), v.data(), weights.data(), n);
  return true;
}

}  // namespace tamrix::syslinear
