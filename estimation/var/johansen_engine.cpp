#include "estimation/var/johansen_engine.h"

#include <algorithm>
#include <cmath>

#include "matrix/decompositions/eigen_decompositions.h"
#include "matrix/factorisations/least_squares.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kNearSingularError = 15;

// The residuals of the columns of y (T x c) on x (T x m); y itself without x.
bool concentrate(const std::vector<double>& y, int32_t T, int32_t c, const JohansenData& d,
                 std::vector<double>& residuals) {
  if (d.m == 0) {
    residuals = y;
    return true;
  }
  DblMatrix x = DblMatrix::overData(const_cast<double*>(d.z2.data()), T, d.m, T);
  DblMatrix yy = DblMatrix::overData(const_cast<double*>(y.data()), T, c, T);
  LeastSquaresFit fit;
  LeastSquaresOptions options;
  options.wantResiduals = true;
  if (!solveLeastSquares(fit, x, yy, nullptr, options)) return false;
  residuals.assign(static_cast<size_t>(T) * c, 0.0);
  for (int32_t j = 0; j < c; ++j)
    for (int32_t t = 0; t < T; ++t) residuals[static_cast<size_t>(j) * T + t] = fit.residuals.at(t, j);
  return true;
}

// a' b / T for column-major a (T x p) and b (T x q): p x q.
std::vector<double> moments(const std::vector<double>& a, int32_t p, const std::vector<double>& b, int32_t q,
                            int32_t T) {
  std::vector<double> out(static_cast<size_t>(p) * q, 0.0);
  for (int32_t j = 0; j < q; ++j)
    for (int32_t i = 0; i < p; ++i) {
      long double s = 0.0L;
      for (int32_t t = 0; t < T; ++t)
        s += static_cast<long double>(a[static_cast<size_t>(i) * T + t]) * b[static_cast<size_t>(j) * T + t];
      out[static_cast<size_t>(j) * p + i] = static_cast<double>(s / T);
    }
  return out;
}

// The lower Cholesky factor of the symmetric n x n matrix a (column-major), in place.
bool cholesky(std::vector<double>& a, int32_t n) {
  for (int32_t j = 0; j < n; ++j) {
    double d = a[static_cast<size_t>(j) * n + j];
    for (int32_t k = 0; k < j; ++k) d -= a[static_cast<size_t>(k) * n + j] * a[static_cast<size_t>(k) * n + j];
    if (!(d > 0.0)) return false;
    d = std::sqrt(d);
    a[static_cast<size_t>(j) * n + j] = d;
    for (int32_t i = j + 1; i < n; ++i) {
      double s = a[static_cast<size_t>(j) * n + i];
      for (int32_t k = 0; k < j; ++k) s -= a[static_cast<size_t>(k) * n + i] * a[static_cast<size_t>(k) * n + j];
      a[static_cast<size_t>(j) * n + i] = s / d;
    }
    for (int32_t i = 0; i < j; ++i) a[static_cast<size_t>(j) * n + i] = 0.0;
  }
  return true;
}

// Solves L x = b in place for each column of b (n x c).
void lowerSolve(const std::vector<double>& l, int32_t n, std::vector<double>& b, int32_t c) {
  for (int32_t col = 0; col < c; ++col)
    for (int32_t i = 0; i < n; ++i) {
      double s = b[static_cast<size_t>(col) * n + i];
      for (int32_t k = 0; k < i; ++k) s -= l[static_cast<size_t>(k) * n + i] * b[static_cast<size_t>(col) * n + k];
      b[static_cast<size_t>(col) * n + i] = s / l[static_cast<size_t>(i) * n + i];
    }
}

// Solves L' x = b in place for each column of b (n x c).
void upperSolve(const std::vector<double>& l, int32_t n, std::vector<double>& b, int32_t c) {
  for (int32_t col = 0; col < c; ++col)
    for (int32_t i = n - 1; i >= 0; --i) {
      double s = b[static_cast<size_t>(col) * n + i];
      for (int32_t k = i + 1; k < n; ++k) s -= l[static_cast<size_t>(i) * n + k] * b[static_cast<size_t>(col) * n + k];
      b[static_cast<size_t>(col) * n + i] = s / l[static_cast<size_t>(i) * n + i];
    }
}

// Inverts the n x n column-major matrix by Gauss-Jordan with partial
// pivoting; false when a pivot falls below the reciprocal-condition guess.
bool invert(std::vector<double>& a, int32_t n) {
  std::vector<double> inv(static_cast<size_t>(n) * n, 0.0);
  for (int32_t i = 0; i < n; ++i) inv[static_cast<size_t>(i) * n + i] = 1.0;
  double scale = 0.0;
  for (const double x : a) scale = std::max(scale, std::fabs(x));
  for (int32_t c = 0; c < n; ++c) {
    int32_t p = c;
    for (int32_t r = c + 1; r < n; ++r)
      if (std::fabs(a[static_cast<size_t>(c) * n + r]) > std::fabs(a[static_cast<size_t>(c) * n + p])) p = r;
    const double pivot = a[static_cast<size_t>(c) * n + p];
    if (!(std::fabs(pivot) > 2.220446e-16 * scale)) return false;
    for (int32_t j = 0; j < n; ++j) {
      std::swap(a[static_cast<size_t>(j) * n + c], a[static_cast<size_t>(j) * n + p]);
      std::swap(inv[static_cast<size_t>(j) * n + c], inv[static_cast<size_t>(j) * n + p]);
    }
    for (int32_t j = 0; j < n; ++j) {
      a[static_cast<size_t>(j) * n + c] /= pivot;
      inv[static_cast<size_t>(j) * n + c] /= pivot;
    }
    for (int32_t r = 0; r < n; ++r) {
      if (r == c) continue;
      const double f = a[static_cast<size_t>(c) * n + r];
      if (f == 0.0) continue;
      for (int32_t j = 0; j < n; ++j) {
        a[static_cast<size_t>(j) * n + r] -= f * a[static_cast<size_t>(j) * n + c];
        inv[static_cast<size_t>(j) * n + r] -= f * inv[static_cast<size_t>(j) * n + c];
      }
    }
  }
  a = std::move(inv);
  return true;
}

// c (p x q) = a (p x m) * b (m x q), all column-major.
std::vector<double> product(const std::vector<double>& a, int32_t p, int32_t m, const std::vector<double>& b,
                            int32_t q) {
  std::vector<double> c(static_cast<size_t>(p) * q, 0.0);
  for (int32_t j = 0; j < q; ++j)
    for (int32_t l = 0; l < m; ++l) {
      const double x = b[static_cast<size_t>(j) * m + l];
      for (int32_t i = 0; i < p; ++i) c[static_cast<size_t>(j) * p + i] += a[static_cast<size_t>(l) * p + i] * x;
    }
  return c;
}

std::vector<double> transposed(const std::vector<double>& a, int32_t p, int32_t q) {
  std::vector<double> t(a.size());
  for (int32_t j = 0; j < q; ++j)
    for (int32_t i = 0; i < p; ++i) t[static_cast<size_t>(i) * q + j] = a[static_cast<size_t>(j) * p + i];
  return t;
}

}  // namespace

bool normalizeAndAdjust(const JohansenSolution& s, int32_t k, int32_t p1, int32_t r, JohansenEstimates& out) {
  out = {};
  if (threadErrorPending()) return false;
  if (r < 1 || r > std::min(k, p1) || s.eigenvectors.size() != static_cast<size_t>(p1) * p1) {
    threadErrorSet(92);
    return false;
  }
  // beta = V_r (V_r's leading r x r block)^-1: the same space, identity on top.
  std::vector<double> vr(s.eigenvectors.begin(), s.eigenvectors.begin() + static_cast<ptrdiff_t>(p1) * r);
  std::vector<double> top(static_cast<size_t>(r) * r);
  for (int32_t j = 0; j < r; ++j)
    for (int32_t i = 0; i < r; ++i) top[static_cast<size_t>(j) * r + i] = vr[static_cast<size_t>(j) * p1 + i];
  if (!invert(top, r)) {
    threadErrorSet(kNearSingularError);
    return false;
  }
  out.beta = product(vr, p1, r, top, r);
  for (int32_t j = 0; j < r; ++j)
    for (int32_t i = 0; i < r; ++i) out.beta[static_cast<size_t>(j) * p1 + i] = i == j ? 1.0 : 0.0;
  std::vector<double> bsb = product(transposed(out.beta, p1, r), r, p1, product(s.s11, p1, p1, out.beta, r), r);
  if (!invert(bsb, r)) {
    threadErrorSet(kNearSingularError);
    out = {};
    return false;
  }
  out.alpha = product(product(s.s01, k, p1, out.beta, r), k, r, bsb, r);
  const std::vector<double> ab = product(out.alpha, k, r, transposed(out.beta, p1, r), p1);
  const std::vector<double> abs10 = product(ab, k, p1, transposed(s.s01, k, p1), k);
  out.omega = s.s00;
  for (size_t i = 0; i < out.omega.size(); ++i) out.omega[i] -= abs10[i];
  return true;
}

bool solveJohansen(const JohansenData& d, JohansenSolution& out) {
  out = {};
  if (threadErrorPending()) return false;
  const int32_t T = d.T;
  const int32_t k = d.k;
  const int32_t p1 = d.p1;
  std::vector<double> r0;
  std::vector<double> r1;
  if (!concentrate(d.z0, T, k, d, r0) || !concentrate(d.z1, T, p1, d, r1)) return false;
  out.s00 = moments(r0, k, r0, k, T);
  out.s01 = moments(r0, k, r1, p1, T);
  out.s11 = moments(r1, p1, r1, p1, T);
  // With S11 = L L' and S00 = G G', the symmetric problem is
  // M = (G^-1 S01 L^-T)' (G^-1 S01 L^-T), whose eigenvectors u give V = L^-T u.
  std::vector<double> l = out.s11;
  std::vector<double> g = out.s00;
  if (!cholesky(l, p1) || !cholesky(g, k)) {
    threadErrorSet(kNearSingularError);
    out = {};
    return false;
  }
  // W = G^-1 S01 L^-T (k x p1): first G^-1 S01, then transpose, L^-1, transpose.
  std::vector<double> w = out.s01;
  lowerSolve(g, k, w, p1);
  std::vector<double> wt(static_cast<size_t>(p1) * k);
  for (int32_t i = 0; i < k; ++i)
    for (int32_t j = 0; j < p1; ++j) wt[static_cast<size_t>(i) * p1 + j] = w[static_cast<size_t>(j) * k + i];
  lowerSolve(l, p1, wt, k);  // wt = L^-1 S10 G^-T  (p1 x k)
  SymmMatrix m;
  m.allocate(p1);
  if (threadErrorPending()) return false;
  for (int32_t j = 0; j < p1; ++j)
    for (int32_t i = j; i < p1; ++i) {
      long double s = 0.0L;
      for (int32_t c = 0; c < k; ++c)
        s += static_cast<long double>(wt[static_cast<size_t>(c) * p1 + i]) * wt[static_cast<size_t>(c) * p1 + j];
      *m.elementAddress(i, j) = static_cast<double>(s);
    }
  DblVector values;
  DblMatrix vectors;
  vectors.allocate(p1, p1);
  eigenDecomposeCopy(values, m, vectors);
  if (threadErrorPending()) {
    out = {};
    return false;
  }
  std::vector<double> v(static_cast<size_t>(p1) * p1);
  for (int32_t j = 0; j < p1; ++j)
    for (int32_t i = 0; i < p1; ++i) v[static_cast<size_t>(j) * p1 + i] = vectors.at(i, j);
  upperSolve(l, p1, v, p1);
  out.eigenvectors = std::move(v);
  const int32_t count = std::min(k, p1);
  for (int32_t i = 0; i < count; ++i) out.eigenvalues.push_back(std::clamp(values[i], 0.0, 1.0));
  for (int32_t r = 0; r < k; ++r) {
    double trace = 0.0;
    for (int32_t i = r; i < count; ++i) trace += -T * std::log1p(-out.eigenvalues[static_cast<size_t>(i)]);
    out.trace.push_back(r < count ? trace : NA);
    out.maxEigen.push_back(r < count ? -T * std::log1p(-out.eigenvalues[static_cast<size_t>(r)]) : NA);
  }
  return true;
}

}  // namespace tamrix
