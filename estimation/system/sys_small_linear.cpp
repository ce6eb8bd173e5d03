// Small dense linear algebra of the System's likelihood methods: orders
// of a few equations or covariance moments, held by rows.

#include "estimation/system/sys_small_linear.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tamrix::syslinear {

// Cholesky factor of the n x n matrix a (by rows) in place; false when it
// is not positive definite.
bool choleskyInPlace(std::vector<double>& a, int32_t n) {
  for (int32_t j = 0; j < n; ++j) {
    double d = a[static_cast<size_t>(j * n + j)];
    for (int32_t k = 0; k < j; ++k) d -= a[static_cast<size_t>(j * n + k)] * a[static_cast<size_t>(j * n + k)];
    if (!(d > 0.0) || !std::isfinite(d)) return false;
    const double l = std::sqrt(d);
    a[static_cast<size_t>(j * n + j)] = l;
    for (int32_t i = j + 1; i < n; ++i) {
      double s = a[static_cast<size_t>(i * n + j)];
      for (int32_t k = 0; k < j; ++k) s -= a[static_cast<size_t>(i * n + k)] * a[static_cast<size_t>(j * n + k)];
      a[static_cast<size_t>(i * n + j)] = s / l;
    }
    for (int32_t i = 0; i < j; ++i) a[static_cast<size_t>(i * n + j)] = 0.0;
  }
  return true;
}

// The inverse of the symmetric positive definite n x n matrix a (by rows)
// and ln det a; false when a is not positive definite.
bool inverseAndLogDet(const std::vector<double>& a, int32_t n, std::vector<double>& inverse, double& logDet) {
  std::vector<double> l = a;
  if (!choleskyInPlace(l, n)) return false;
  logDet = 0.0;
  for (int32_t i = 0; i < n; ++i) logDet += 2.0 * std::log(l[static_cast<size_t>(i * n + i)]);
  inverse.assign(static_cast<size_t>(n) * n, 0.0);
  std::vector<double> column(static_cast<size_t>(n));
  for (int32_t c = 0; c < n; ++c) {
    // L L' x = e_c by a forward and a backward pass.
    for (int32_t i = 0; i < n; ++i) {
      double s = i == c ? 1.0 : 0.0;
      for (int32_t k = 0; k < i; ++k) s -= l[static_cast<size_t>(i * n + k)] * column[static_cast<size_t>(k)];
      column[static_cast<size_t>(i)] = s / l[static_cast<size_t>(i * n + i)];
    }
    for (int32_t i = n - 1; i >= 0; --i) {
      double s = column[static_cast<size_t>(i)];
      for (int32_t k = i + 1; k < n; ++k) s -= l[static_cast<size_t>(k * n + i)] * column[static_cast<size_t>(k)];
      column[static_cast<size_t>(i)] = s / l[static_cast<size_t>(i * n + i)];
    }
    for (int32_t i = 0; i < n; ++i) inverse[static_cast<size_t>(i * n + c)] = column[static_cast<size_t>(i)];
  }
  return true;
}

// The inverse of a general n x n matrix (by rows) by Gauss-Jordan with
// partial pivoting; false when it is singular.
bool generalInverse(std::vector<double> a, int32_t n, std::vector<double>& inverse) {
  inverse.assign(static_cast<size_t>(n) * n, 0.0);
  for (int32_t i = 0; i < n; ++i) inverse[static_cast<size_t>(i * n + i)] = 1.0;
  for (int32_t c = 0; c < n; ++c) {
    int32_t p = c;
    for (int32_t r = c + 1; r < n; ++r)
      if (std::fabs(a[static_cast<size_t>(r * n + c)]) > std::fabs(a[static_cast<size_t>(p * n + c)])) p = r;
    const double pivot = a[static_cast<size_t>(p * n + c)];
    if (pivot == 0.0 || !std::isfinite(pivot)) return false;
    for (int32_t k = 0; k < n; ++k) {
      std::swap(a[static_cast<size_t>(c * n + k)], a[static_cast<size_t>(p * n + k)]);
      std::swap(inverse[static_cast<size_t>(c * n + k)], inverse[static_cast<size_t>(p * n + k)]);
    }
    for (int32_t k = 0; k < n; ++k) {
      a[static_cast<size_t>(c * n + k)] /= pivot;
      inverse[static_cast<size_t>(c * n + k)] /= pivot;
    }
    for (int32_t r = 0; r < n; ++r) {
      const double f = a[static_cast<size_t>(r * n + c)];
      if (r == c || f == 0.0) continue;
      for (int32_t k = 0; k < n; ++k) {
        a[static_cast<size_t>(r * n + k)] -= f * a[static_cast<size_t>(c * n + k)];
        inverse[static_cast<size_t>(r * n + k)] -= f * inverse[static_cast<size_t>(c * n + k)];
      }
    }
  }
  return true;
}

// The eigenvalues and eigenvectors (columns of v, by rows) of the symmetric
// n x n matrix a by Jacobi rotations.
void jacobiEigen(std::vector<double> a, int32_t n, std::vector<double>& values, std::vector<double>& v) {
  v.assign(static_cast<size_t>(n) * n, 0.0);
  for (int32_t i = 0; i < n; ++i) v[static_cast<size_t>(i * n + i)] = 1.0;
  auto at = [n](std::vector<double>& m, int32_t i, int32_t j) -> double& { return m[static_cast<size_t>(i * n + j)]; };
  for (int32_t sweep = 0; sweep < 100; ++sweep) {
    double off = 0.0;
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = i + 1; j < n; ++j) off += at(a, i, j) * at(a, i, j);
    if (off < 1e-300) break;
    for (int32_t p = 0; p < n; ++p)
      for (int32_t q = p + 1; q < n; ++q) {
        const double apq = at(a, p, q);
        if (apq == 0.0) continue;
        const double theta = (at(a, q, q) - at(a, p, p)) / (2.0 * apq);
        const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0);
        const double s = t * c;
        for (int32_t k = 0; k < n; ++k) {
          const double akp = at(a, k, p), akq = at(a, k, q);
          at(a, k, p) = c * akp - s * akq;
          at(a, k, q) = s * akp + c * akq;
        }
        for (int32_t k = 0; k < n; ++k) {
          const double apk = at(a, p, k), aqk = at(a, q, k);
          at(a, p, k) = c * apk - s * aqk;
          at(a, q, k) = s * apk + c * aqk;
        }
        for (int32_t k = 0; k < n; ++k) {
          const double vkp = at(v, k, p), vkq = at(v, k, q);
          at(v, k, p) = c * vkp - s * vkq;
          at(v, k, q) = s * vkp + c * vkq;
        }
      }
  }
  values.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) values[static_cast<size_t>(i)] = at(a, i, i);
}

std::vector<double> symmetricPseudoInverse(std::vector<double> a, int32_t n) {
  std::vector<double> values;
  std::vector<double> v;
  jacobiEigen(std::move(a), n, values, v);
  double largest = 0.0;
  for (const double lambda : values) largest = std::max(largest, std::fabs(lambda));
  const double cut = largest * n * std::numeric_limits<double>::epsilon() * 16;
  std::vector<double> out(static_cast<size_t>(n) * n, 0.0);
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
  jacobiEigen(a, n, values, v);
  out.assign(static_cast<size_t>(n) * n, 0.0);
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
