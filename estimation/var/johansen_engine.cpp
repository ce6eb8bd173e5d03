#include "estimation/var/johansen_engine.h"

#include <algorithm>
#include <cmath>

#include "matrix/decompositions/eigen_decompositions.h"
#include "matrix/factorisations/dense_inverses.h"
#include "matrix/factorisations/least_squares.h"
#include "matrix/products/dense_products.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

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
  std::vector<double> out = denseCrossProduct(a, p, b, q, T);
  for (double& x : out) x /= T;
  return out;
}

}  // namespace

bool normalizeAndAdjust(const JohansenSolution& s, int32_t k, int32_t p1, int32_t r, JohansenEstimates& out) {
  out = {};
  if (threadErrorPending()) return false;
  if (r < 1 || r > std::min(k, p1) || s.eigenvectors.size() != static_cast<size_t>(p1) * p1) {
    threadErrorSet(errorcode::kCointegratingCount);
    return false;
  }
  // beta = V_r (V_r's leading r x r block)^-1: the same space, identity on top.
  std::vector<double> vr(s.eigenvectors.begin(), s.eigenvectors.begin() + static_cast<ptrdiff_t>(p1) * r);
  std::vector<double> top(static_cast<size_t>(r) * r);
  for (int32_t j = 0; j < r; ++j)
    for (int32_t i = 0; i < r; ++i) top[static_cast<size_t>(j) * r + i] = vr[static_cast<size_t>(j) * p1 + i];
  if (!invertSquare(top.data(), r)) {
    threadErrorSet(errorcode::kNearSingular);
    return false;
  }
  out.beta = denseProduct(vr, p1, r, top, r);
  for (int32_t j = 0; j < r; ++j)
    for (int32_t i = 0; i < r; ++i) out.beta[static_cast<size_t>(j) * p1 + i] = i == j ? 1.0 : 0.0;
  std::vector<double> bsb =
      denseProduct(denseTranspose(out.beta, p1, r), r, p1, denseProduct(s.s11, p1, p1, out.beta, r), r);
  if (!invertSymmetric(bsb.data(), r)) {
    threadErrorSet(errorcode::kNearSingular);
    out = {};
    return false;
  }
  out.alpha = denseProduct(denseProduct(s.s01, k, p1, out.beta, r), k, r, bsb, r);
  const std::vector<double> ab = denseProduct(out.alpha, k, r, denseTranspose(out.beta, p1, r), p1);
  const std::vector<double> abs10 = denseProduct(ab, k, p1, denseTranspose(s.s01, k, p1), k);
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
  if (!choleskyLower(l.data(), p1) || !choleskyLower(g.data(), k)) {
    threadErrorSet(errorcode::kNearSingular);
    out = {};
    return false;
  }
  // W = G^-1 S01 L^-T (k x p1): first G^-1 S01, then transpose, L^-1, transpose.
  std::vector<double> w = out.s01;
  solveWithLowerFactor(g.data(), k, w.data(), p1, false);
  std::vector<double> wt = denseTranspose(w, k, p1);
  solveWithLowerFactor(l.data(), p1, wt.data(), k, false);  // wt = L^-1 S10 G^-T  (p1 x k)
  w = denseTranspose(wt, p1, k);
  // M = W'W, summed in double-double.
  std::vector<double> mm = denseCrossProduct(w, p1, w, p1, k);
  SymmMatrix m;
  m.allocate(p1);
  if (threadErrorPending()) return false;
  for (int32_t j = 0; j < p1; ++j)
    for (int32_t i = j; i < p1; ++i) *m.elementAddress(i, j) = mm[static_cast<size_t>(j) * p1 + i];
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
  solveWithLowerFactor(l.data(), p1, v.data(), p1, true);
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
