/*
 * Wraps the library's dense symmetric routines for vectors of column-major p x p matrices. Inputs
 * are left untouched, and failure shows in the result: false from the eigen and Cholesky
 * functions, an empty matrix from the inverse, zeros from the pseudo-inverse.
 */
#include "stats/factor/factor_linear.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "matrix/factorisations/dense_inverses.h"
#include "matrix/products/dense_products.h"

namespace tamrix::factorlinear {
bool symmetricEigen(const Matrix& a, int32_t p, bool descending, std::vector<double>& values, Matrix& vectors) {
  values.assign(static_cast<size_t>(p), 0.0);
  vectors.assign(static_cast<size_t>(p) * p, 0.0);
  if (p == 0) return true;
  if (!tamrix::symmetricEigen(a.data(), p, values.data(), vectors.data())) return false;
  // The library's order serves as descending. For ascending, values and vector columns must be
  // reversed together to stay paired; with odd p the middle column stays.
  if (!descending) {
    std::reverse(values.begin(), values.end());
    for (int32_t j = 0; j < p / 2; ++j)
      for (int32_t i = 0; i < p; ++i) std::swap(at(vectors, p, i, j), at(vectors, p, i, p - 1 - j));
  }
  return true;
}

Matrix symmetricInverse(const Matrix& a, int32_t p) {
  Matrix inverse = a;
  if (!invertSymmetric(inverse.data(), p)) return {};
  return inverse;
}

Matrix pseudoInverse(const Matrix& a, int32_t p) {
  std::vector<double> values;
  Matrix vectors;
  Matrix out(static_cast<size_t>(p) * p, 0.0);
  if (!symmetricEigen(a, p, true, values, vectors)) return out;
  double largest = 0.0;
  for (const double v : values) largest = std::max(largest, std::abs(v));
  const double tolerance = p * std::numeric_limits<double>::epsilon() * largest;
  std::vector<double> weights(static_cast<size_t>(p), 0.0);
  for (int32_t m = 0; m < p; ++m) {
    const double l = values[static_cast<size_t>(m)];
    // Eigenvalues within rounding error of zero keep weight 0, since their reciprocals would swamp
    // the result. Negative ones beyond the tolerance are inverted too.
    if (!(std::abs(l) <= tolerance)) weights[static_cast<size_t>(m)] = 1.0 / l;
  }
  spectralProduct(out.data(), vectors.data(), weights.data(), p);
  return out;
}

bool choleskyLower(const Matrix& a, int32_t p, Matrix& r) {
  r = a;
  if (tamrix::choleskyLower(r.data(), p)) return true;
  r.assign(static_cast<size_t>(p) * p, 0.0);
  return false;
}

// Needs positive diagonal elements; a covariance of 3 with variances 4 and 9 becomes 0.5.
Matrix toCorrelation(const Matrix& a, int32_t p) {
  Matrix c(a);
  for (int32_t j = 0; j < p; ++j)
    for (int32_t i = 0; i < p; ++i) at(c, p, i, j) = at(a, p, i, j) / std::sqrt(at(a, p, i, i) * at(a, p, j, j));
  return c;
}

}  // namespace tamrix::factorlinear
