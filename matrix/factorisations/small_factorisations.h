#pragma once
// Factorisations and solves of the small row-major matrices that recursions
// such as the state-space filter meet per period or per model (a few states
// and signals), inline beside the small products (small_products.h), where a
// call into LAPACK costs more than the work. Larger or general systems go to
// dense_inverses.h.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tamrix {

// H = L D L' (n x n, row after row; L unit lower) of a positive
// semi-definite H: a pivot not above pivotTolerance times max(1, |h_jj|)
// is taken as zero (a negative one as 0) and leaves its column of L zero.
inline void semidefiniteLdl(const double* h, int32_t n, double* l, double* d, double pivotTolerance) {
  std::fill(l, l + int64_t{n} * n, 0.0);
  std::fill(d, d + n, 0.0);
  for (int32_t j = 0; j < n; ++j) {
    double dj = h[j * n + j];
    for (int32_t k = 0; k < j; ++k) dj -= l[j * n + k] * l[j * n + k] * d[k];
    d[j] = dj;
    l[j * n + j] = 1.0;
    const double scale = std::max(1.0, std::fabs(h[j * n + j]));
    if (!(dj > pivotTolerance * scale)) {
      d[j] = std::max(dj, 0.0);
      continue;
    }
    for (int32_t i = j + 1; i < n; ++i) {
      double s = h[i * n + j];
      for (int32_t k = 0; k < j; ++k) s -= l[i * n + k] * l[j * n + k] * d[k];
      l[i * n + j] = s / dj;
    }
  }
}

// Whether a symmetric A (n x n, row after row) is positive semi-definite:
// no pivot of its L D L' below -tolerance times A's largest diagonal
// element, none not finite, and no pivot within that tolerance of zero
// whose column below it is not zero as well. l and d are the caller's
// scratch (n x n and n).
inline bool isPositiveSemidefinite(const double* a, int32_t n, double tolerance, double* l, double* d) {
  std::fill(l, l + int64_t{n} * n, 0.0);
  std::fill(d, d + n, 0.0);
  double scale = 0.0;
  for (int32_t i = 0; i < n; ++i) scale = std::max(scale, std::fabs(a[i * n + i]));
  const double tol = tolerance * std::max(scale, 1e-300);
  for (int32_t j = 0; j < n; ++j) {
    double dj = a[j * n + j];
    for (int32_t k = 0; k < j; ++k) dj -= l[j * n + k] * l[j * n + k] * d[k];
    if (dj < -tol || !std::isfinite(dj)) return false;
    d[j] = dj;
    for (int32_t i = j + 1; i < n; ++i) {
      double s = a[i * n + j];
      for (int32_t k = 0; k < j; ++k) s -= l[i * n + k] * l[j * n + k] * d[k];
      if (dj > tol) {
        l[i * n + j] = s / dj;
      } else if (std::fabs(s) > tol) {
        return false;
      }
    }
  }
  return true;
}

// The lower factor L of H = L L' (n x n, row after row, zeros above) for a
// symmetric H held packed by columns (H(i, j), i >= j, at j n + i -
// j (j + 1) / 2, as SymmMatrix holds it). False when a pivot is not above
// pivotTolerance times its own diagonal element of H, not positive or not
// finite; l is then partly written.
inline bool choleskyOfPacked(const double* h, int32_t n, double pivotTolerance, double* l) {
  auto packed = [n](int32_t i, int32_t j) { return int64_t{j} * n + i - int64_t{j} * (j + 1) / 2; };
  std::fill(l, l + int64_t{n} * n, 0.0);
  for (int32_t j = 0; j < n; ++j) {
    const double diagonal = h[packed(j, j)];
    double d = diagonal;
    for (int32_t k = 0; k < j; ++k) d -= l[j * n + k] * l[j * n + k];
    if (!(d > pivotTolerance * std::fabs(diagonal)) || !(d > 0.0) || !std::isfinite(d)) return false;
    const double root = std::sqrt(d);
    l[j * n + j] = root;
    for (int32_t i = j + 1; i < n; ++i) {
      double s = h[packed(i, j)];
      for (int32_t k = 0; k < j; ++k) s -= l[i * n + k] * l[j * n + k];
      l[i * n + j] = s / root;
    }
  }
  return true;
}

// b becomes L^-1 b in place for a lower L (n x n, row after row); b holds
// `columns` columns, row i at b + i * stride.
inline void solveLower(const double* l, int32_t n, double* b, int32_t stride, int32_t columns) {
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t i = 0; i < n; ++i) {
      double s = b[i * stride + c];
      for (int32_t k = 0; k < i; ++k) s -= l[i * n + k] * b[k * stride + c];
      b[i * stride + c] = s / l[i * n + i];
    }
}

// b becomes L^-1 b in place for a unit lower L (n x n, row after row); b
// holds `columns` columns, row i at b + i * stride.
inline void solveUnitLower(const double* l, int32_t n, double* b, int32_t stride, int32_t columns) {
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t i = 0; i < n; ++i) {
      double s = b[i * stride + c];
      for (int32_t k = 0; k < i; ++k) s -= l[i * n + k] * b[k * stride + c];
      b[i * stride + c] = s;
    }
}

}  // namespace tamrix
