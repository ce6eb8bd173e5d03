/*
 * Computes, on small column-major matrices, the moving-average coefficients of a VAR, their
 * derivatives, and the objective, score and information of a structural VAR. The basic operations
 * hand the flat buffer of a Dense to the engine's kernels, and inversion and log-determinant share
 * one LU step. The derivative functions write the matrix identities out with explicit Kronecker,
 * duplication and commutation matrices, whose size grows with powers of n. maDerivatives expects
 * the stacked coefficients that maCoefficients made from the same lag blocks and horizon count.
 * Singular input comes back as false, a cleared ok flag or a zero matrix.
 */
#include "estimation/var/var_ma_numerics.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "matrix/factorisations/dense_inverses.h"
#include "matrix/factorisations/lu_factorisation.h"
#include "matrix/products/dense_products.h"
#include "matrix/storage/temp_stack_allocator.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/int_vector.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix::varnum {

namespace {

// The engine's view of a dense buffer.
DblMatrix view(const Dense& a) {
  // The view shares the vector's storage and drops its constness, which luFactor and invert use to
  // factor and invert in place. It must not outlive the Dense or a resize of its vector. The
  // leading dimension is kept at 1 or more even for an empty matrix.
  return DblMatrix::overData(const_cast<double*>(a.v.data()), a.rows, a.cols, std::max(a.rows, 1));
}

}  // namespace

Dense Dense::identity(int32_t n) {
  Dense d(n, n);
  for (int32_t i = 0; i < n; ++i) d(i, i) = 1.0;
  return d;
}

Dense multiply(const Dense& a, const Dense& b) {
  Dense c(a.rows, b.cols);
  multiplyDense(c.v.data(), a.v.data(), false, b.v.data(), false, a.rows, a.cols, b.cols);
  return c;
}

Dense transpose(const Dense& a) {
  Dense t(a.cols, a.rows);
  transposeDense(t.v.data(), a.v.data(), a.rows, a.cols);
  return t;
}

Dense kronecker(const Dense& a, const Dense& b) {
  Dense k(a.rows * b.rows, a.cols * b.cols);
  DblMatrix out = DblMatrix::overData(k.v.data(), k.rows, k.cols, std::max(k.rows, 1));
  DblMatrix::kroneckerAccumulate(out, view(a), view(b), 1.0, 0.0);
  return k;
}

namespace {

// The engine's LU factors of the square a in lu; false when a pivot
// vanishes exactly.
bool luFactor(const Dense& a, Dense& lu, IntVector& pivots) {
  const int32_t n = a.rows;
  if (a.cols != n) return false;
  // The factorisation overwrites its input, so it works on a copy and the caller's matrix keeps
  // its values.
  lu = a;
  pivots.allocate(std::max(n, 1), threadStackAllocator());
  if (pivots.length < n) return false;
  DblMatrix factors = view(lu);
  return n == 0 || factorLuInPlace(factors, pivots, nullptr) == 0;
}

}  // namespace

bool invert(const Dense& a, Dense& out) {
  const int32_t n = a.rows;
  Dense lu;
  IntVector pivots;
  if (!luFactor(a, lu, pivots)) return false;
  // A pivot this small against the matrix's largest element means a
  // singular matrix in floating point (a VEC's I - A1 - ... - Ap), which
  // the engine's condition rule alone may let through.
  double largest = 0.0;
  for (const double x : a.v) largest = std::max(largest, std::fabs(x));
  // The threshold scales with the matrix, so multiplying a by a constant does not change the
  // verdict: a 2 x 2 matrix whose largest element is 4 needs pivots above 8e-14 in size.
  const double tiny = largest * n * 1e-14;
  for (int32_t c = 0; c < n; ++c) {
    const double p = lu(c, c);
    // Written as a negated comparison so that a NaN pivot is refused too, as is the zero pivot of
    // an all-zero matrix, where tiny is 0.
    if (!(std::fabs(p) > tiny) || !std::isfinite(p)) return false;
  }
  if (n == 0) {
    out = lu;
    return true;
  }
  // The inverse from regular factors fails only on values that are not
  // finite; that failure is this function's answer, not an error.
  const bool errorBefore = threadErrorPending();
  DblMatrix inverse = view(lu);
  DblMatrix::inverseFromLU(inverse, pivots);
  // The inverse has replaced the factors in lu by now, and an NA in its first element is how a
  // failure shows. An error that was pending before the call is left alone.
  if (isNA(lu(0, 0))) {
    if (!errorBefore) threadErrorClear();
    return false;
  }
  out = std::move(lu);
  return true;
}

bool choleskyLower(const Dense& a, Dense& out) {
  out = a;
  return tamrix::choleskyLower(out.v.data(), a.rows);
}

void symmetricEigen(const Dense& a, std::vector<double>& values, Dense& vectors) {
  const int32_t n = a.rows;
  values.assign(static_cast<size_t>(n), 0.0);
  vectors = Dense(n, n);
  if (n == 0) return;
  if (!tamrix::symmetricEigen(a.v.data(), n, values.data(), vectors.v.data())) {
    // No convergence: the diagonal stands in, which the callers' positivity
    // checks then judge.
    for (int32_t i = 0; i < n; ++i) values[static_cast<size_t>(i)] = a(i, i);
    vectors = Dense::identity(n);
    return;
  }
  // Ascending here.
  std::reverse(values.begin(), values.end());
  // Columns must be reversed together with the values so that column j still belongs to values[j].
  // With n = 3 columns 0 and 2 trade places and column 1 stays; n / 2 stops before the swaps would
  // undo themselves.
  for (int32_t j = 0; j < n / 2; ++j)
    std::swap_ranges(vectors.v.begin() + static_cast<ptrdiff_t>(j) * n,
                     vectors.v.begin() + static_cast<ptrdiff_t>(j + 1) * n,
                     vectors.v.begin() + static_cast<ptrdiff_t>(n - 1 - j) * n);
}

bool inverseSquareRoot(const Dense& a, Dense& out) {
  const int32_t n = a.rows;
  std::vector<double> values;
  Dense vectors;
  symmetricEigen(a, values, vectors);
  out = Dense(n, n);
  std::vector<double> weights(static_cast<size_t>(n));
  for (int32_t l = 0; l < n; ++l) {
    const double ev = values[static_cast<size_t>(l)];
    // The negated test also stops a NaN eigenvalue. The result is V diag(1 / sqrt(ev)) V', so an
    // eigenvalue of 4 enters with weight 0.5.
    if (!(ev > 0.0)) return false;
    weights[static_cast<size_t>(l)] = 1.0 / std::sqrt(ev);
  }
  spectralProduct(out.v.data(), vectors.v.data(), weights.data(), n);
  return true;
}

int32_t vechIndex(int32_t i, int32_t j, int32_t n) {
  if (i < j) std::swap(i, j);
  // Column j of the lower triangle starts after the n, n - 1, ... elements of the columns before
  // it. For n = 3 element (2, 1) lands at 3 - 0 + 1 = 4, and (1, 2) gives the same after the swap.
  return j * n - j * (j - 1) / 2 + (i - j);
}

namespace {

// The companion matrix of order n p: block row 0 holds A_1 .. A_p, identity
// blocks lie on the first block sub-diagonal.
Dense companion(const std::vector<Dense>& blocks, int32_t n) {
  const auto p = static_cast<int32_t>(blocks.size());
  Dense a(n * p, n * p);
  for (int32_t l = 0; l < p; ++l)
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = 0; i < n; ++i) a(i, l * n + j) = blocks[static_cast<size_t>(l)](i, j);
  for (int32_t i = n; i < n * p; ++i) a(i, i - n) = 1.0;
  return a;
}

// The duplication matrix D (n^2 x n(n+1)/2): vec(S) = D vech(S).
Dense duplication(int32_t n) {
  Dense d(n * n, n * (n + 1) / 2);
  // Both (i, j) and (j, i) point at the same vech column, so an off-diagonal column holds two ones
  // and a diagonal column a single one.
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) d(j * n + i, vechIndex(i, j, n)) = 1.0;
  return d;
}

}  // namespace

Dense maCoefficients(const std::vector<Dense>& lagBlocks, int32_t n, int32_t H) {
  Dense phi(n * H, n);
  if (H <= 0) return phi;
  for (int32_t i = 0; i < n; ++i) phi(i, i) = 1.0;
  if (lagBlocks.empty()) return phi;
  const Dense a = companion(lagBlocks, n);
  Dense m = a;
  // At the top of each pass m is the companion matrix to the power h, and its upper-left n x n
  // block is Phi_h. With n = 1 and one lag of 0.5 the stack reads 1, 0.5, 0.25. The product is
  // skipped on the last pass, where no one would read it.
  for (int32_t h = 1; h < H; ++h) {
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = 0; i < n; ++i) phi(h * n + i, j) = m(i, j);
    if (h + 1 < H) m = multiply(m, a);
  }
  return phi;
}

Dense maDerivatives(const std::vector<Dense>& lagBlocks, const Dense& phi, int32_t n, int32_t H) {
  const auto p = static_cast<int32_t>(lagBlocks.size());
  const int32_t n2 = n * n;
  Dense g(n2 * H, n2 * p);
  if (p == 0 || H <= 1) return g;
  // J (A')^k for k = 0 .. H - 2, each n x n p.
  const Dense at = transpose(companion(lagBlocks, n));
  std::vector<Dense> jPowers;
  Dense power = Dense::identity(n * p);
  for (int32_t k = 0; k + 1 < H; ++k) {
    // Premultiplying by J keeps just the first n rows, so the powers are stored cut to n x np
    // while the full square power carries on to the next step.
    Dense rows(n, n * p);
    for (int32_t c = 0; c < n * p; ++c)
      for (int32_t i = 0; i < n; ++i) rows(i, c) = power(i, c);
    jPowers.push_back(std::move(rows));
    if (k + 2 < H) power = multiply(power, at);
  }
  for (int32_t h = 1; h < H; ++h) {
    // This is the product rule for a matrix power. For n = 1 and a single lag a, horizon 2 adds a
    // * 1 from m = 0 and 1 * a from m = 1, giving 2a, the derivative of a^2.
    for (int32_t m = 0; m < h; ++m) {
      Dense phiM(n, n);
      for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i < n; ++i) phiM(i, j) = phi(m * n + i, j);
      const Dense term = kronecker(jPowers[static_cast<size_t>(h - 1 - m)], phiM);
      for (int32_t c = 0; c < term.cols; ++c)
        for (int32_t r = 0; r < term.rows; ++r) g(h * n2 + r, c) += term(r, c);
    }
  }
  return g;
}

Dense vechCovariance(const Dense& sigma) {
  const int32_t n = sigma.rows;
  const Dense d = duplication(n);
  const Dense dt = transpose(d);
  Dense dtdInv;
  if (!invert(multiply(dt, d), dtdInv)) return Dense(n * (n + 1) / 2, n * (n + 1) / 2);
  // D+ = (D'D)^-1 D' averages the two mirrored elements of a symmetric matrix. For n = 1
  // everything reduces to 2 sigma^2, so a variance of 3 yields 18.
  const Dense dPlus = multiply(dtdInv, dt);
  Dense out = multiply(multiply(dPlus, kronecker(sigma, sigma)), transpose(dPlus));
  for (double& x : out.v) x *= 2.0;
  return out;
}

Dense factorDerivative(int32_t kind, const Dense& factor, const Dense& sigma) {
  const int32_t n = sigma.rows;
  const int32_t m = n * (n + 1) / 2;
  Dense out(n * n, m);
  switch (kind) {
    case kImpulseUser:
    case kImpulseOneUnit:
    case kImpulseStructural: return out;
    case kImpulseOneSd:
      // Element (i, i) of the factor sits at i * n + i in its vec. With s_ii = 4 the derivative of
      // the square root is 0.5 / 2 = 0.25.
      for (int32_t i = 0; i < n; ++i) out(i * n + i, vechIndex(i, i, n)) = 0.5 / std::sqrt(sigma(i, i));
      return out;
    case kImpulseGeneralized:
      for (int32_t i = 0; i < n; ++i) {
        const double sii = sigma(i, i);
        for (int32_t j = 0; j < n; ++j) {
          const int32_t row = i * n + j;  // element (j, i) of the factor
          if (j == i) {
            out(row, vechIndex(i, i, n)) = 0.5 / std::sqrt(sii);
            continue;
          }
          // The factor's element is s_ji / sqrt(s_ii), hence one derivative by s_ji and one by
          // s_ii. With s_ii = 4 and s_ji = 2 they are 0.5 and -0.5 * 2 / 8 = -0.125.
          out(row, vechIndex(j, i, n)) = 1.0 / std::sqrt(sii);
          out(row, vechIndex(i, i, n)) = -0.5 * sigma(j, i) / std::pow(sii, 1.5);
        }
      }
      return out;
    default: break;
  }
  // Lower-triangular factor: vec P = L' vech P and
  // d vech P / d vech Sigma = [L (I + K)(P (x) I) L']^-1.
  Dense l(m, n * n);
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = j; i < n; ++i) l(vechIndex(i, j, n), j * n + i) = 1.0;
  Dense ik = Dense::identity(n * n);
  // Adds the commutation matrix K to the identity. Where i equals j both fall on the same cell,
  // which becomes 2; for n = 1 the result is then 1 / (2P), as Sigma = P^2 demands.
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) ik(i * n + j, j * n + i) += 1.0;
  const Dense inner = multiply(multiply(multiply(l, ik), kronecker(factor, Dense::identity(n))), transpose(l));
  Dense innerInv;
  if (!invert(inner, innerInv)) return out;
  return multiply(transpose(l), innerInv);
}

double logAbsDeterminant(const Dense& a, bool& ok) {
  Dense lu;
  IntVector pivots;
  ok = luFactor(a, lu, pivots);
  if (!ok) return 0.0;
  double sum = 0.0;
  // Row exchanges change only the determinant's sign, which the absolute value drops. Summing logs
  // avoids the overflow or underflow of a product of pivots.
  for (int32_t c = 0; c < a.rows; ++c) sum += std::log(std::fabs(lu(c, c)));
  return sum;
}

bool svarObjective(const Dense& a, const Dense& b, const Dense& sigma, double& value) {
  Dense bInv;
  if (!invert(b, bInv)) return false;
  const Dense m = multiply(bInv, a);
  bool ok = true;
  const double logDet = logAbsDeterminant(m, ok);
  if (!ok) return false;
  const Dense msm = multiply(multiply(m, sigma), transpose(m));
  double trace = 0.0;
  for (int32_t i = 0; i < m.rows; ++i) trace += msm(i, i);
  // With k = 1, A = 1, B = 2 and Sigma = 4, M is 0.5, the log term is -1.386 and the trace 1, so
  // the value is -2.386.
  value = 2.0 * logDet - trace;
  return std::isfinite(value);
}

bool svarScoreInformation(const Dense& a, const Dense& b, const Dense& sigma, const Dense& jacobian,
                          std::vector<double>& score, Dense& information) {
  const int32_t k = a.rows;
  const int32_t k2 = k * k;
  Dense bInv;
  if (!invert(b, bInv)) return false;
  const Dense m = multiply(bInv, a);
  Dense mInv;
  if (!invert(m, mInv)) return false;
  // D_M = [I (x) B^-1, -(M' (x) B^-1)].
  const Dense left = kronecker(Dense::identity(k), bInv);
  const Dense right = kronecker(transpose(m), bInv);
  // M = B^-1 A changes by B^-1 dA - B^-1 dB M, which gives the two halves side by side: the first
  // k^2 columns belong to vec A, the rest to vec B. The jacobian's rows must follow that order.
  Dense dm(k2, 2 * k2);
  for (int32_t j = 0; j < k2; ++j)
    for (int32_t i = 0; i < k2; ++i) {
      dm(i, j) = left(i, j);
      dm(i, k2 + j) = -right(i, j);
    }
  const Dense d = multiply(dm, jacobian);
  const Dense ms = multiply(m, sigma);
  const Dense mit = transpose(mInv);
  Dense g(k2, 1);
  for (int32_t x = 0; x < k2; ++x) g.v[static_cast<size_t>(x)] = 2.0 * (mit.v[static_cast<size_t>(x)] - ms.v[static_cast<size_t>(x)]);
  score = multiply(transpose(d), g).v;
  // The transposes stand on this side: so the matrix is minus the Hessian
  // of the objective in vec M where M Sigma M' = I.
  const Dense mi = kronecker(mInv, Dense::identity(k));
  Dense ik = Dense::identity(k2);
  for (int32_t j = 0; j < k; ++j)
    for (int32_t i = 0; i < k; ++i) ik(i * k + j, j * k + i) += 1.0;
  // For k = 1 this is 4 / M^2. The objective's second derivative is -2 / M^2 - 2 Sigma, which
  // equals -4 / M^2 once M^2 Sigma = 1.
  Dense mid = multiply(multiply(mi, ik), transpose(mi));
  for (double& x : mid.v) x *= 2.0;
  information = multiply(multiply(transpose(d), mid), d);
  return true;
}

}  // namespace tamrix::varnum
