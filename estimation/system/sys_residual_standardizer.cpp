/*
 * Derives a matrix from a residual covariance and applies it to residual vectors in place.
 * prepare() chooses and stores the factor and apply() reads it, so apply() counts on a prepare()
 * that returned true. An object that was never prepared holds the ordinary kind and leaves vectors
 * unchanged.
 */
#include "estimation/system/sys_residual_standardizer.h"

#include <cmath>

#include "data/matrix/triangular_matrix.h"
#include "estimation/var/var_ma_numerics.h"
#include "matrix/factorisations/dense_inverses.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr double kStandardizerPivotTolerance = 1e-13;

bool fail() {
  threadErrorSet(errorcode::kInternal);
  return false;
}

}  // namespace

bool ResidualStandardizer::prepare(int32_t kind, const TriangularMatrix& covariance) {
  kind_ = kind;
  n_ = covariance.order();
  factor_.clear();
  if (kind == residkind::kOrdinary) return true;
  varnum::Dense s(n_, n_);
  for (int32_t j = 0; j < n_; ++j) {
    for (int32_t i = 0; i < n_; ++i) {
      const double x = *covariance.elementAddress(j, i);
      if (isNA(x) || !std::isfinite(x)) return fail();
      s(i, j) = x;
    }
  }
  varnum::Dense p;
  if (kind == residkind::kCholesky) {
    if (!varnum::choleskyLower(s, p)) return fail();
    // The squared diagonal is the pivot, compared with an absolute limit, so the outcome depends
    // on the units of the residuals; a NaN pivot also fails.
    for (int32_t i = 0; i < n_; ++i)
      if (!(p(i, i) * p(i, i) > kStandardizerPivotTolerance)) return fail();
  } else if (kind == residkind::kSqrtCovariance) {
    if (!varnum::inverseSquareRoot(s, p)) return fail();
  } else {
    std::vector<double> quarter(static_cast<size_t>(n_));
    varnum::Dense r(n_, n_);
    for (int32_t i = 0; i < n_; ++i) {
      if (!(s(i, i) > 0)) return fail();
      // For S = diag(16, 1) the matrix R is the identity and the first quarter power is 0.5, so P
      // has 0.5 * 1 * 0.5 = 0.25 at (0, 0), which is 1/sqrt(16).
      quarter[static_cast<size_t>(i)] = std::pow(s(i, i), -0.25);
    }
    for (int32_t j = 0; j < n_; ++j)
      for (int32_t i = 0; i < n_; ++i) r(i, j) = s(i, j) / std::sqrt(s(i, i) * s(j, j));
    varnum::Dense root;
    if (!varnum::inverseSquareRoot(r, root)) return fail();
    p = varnum::Dense(n_, n_);
    for (int32_t j = 0; j < n_; ++j)
      for (int32_t i = 0; i < n_; ++i)
        p(i, j) = quarter[static_cast<size_t>(i)] * root(i, j) * quarter[static_cast<size_t>(j)];
  }
  factor_ = std::move(p.v);
  return true;
}

void ResidualStandardizer::apply(std::span<double> u) const {
  if (kind_ == residkind::kOrdinary || static_cast<int32_t>(u.size()) != n_) return;
  for (const double x : u)
    if (isNA(x)) return;
  if (kind_ == residkind::kCholesky) {
    solveWithLowerFactor(factor_.data(), n_, u.data(), 1, false);
    return;
  }
  auto at = [this](int32_t i, int32_t j) { return factor_[static_cast<size_t>(j) * n_ + i]; };
  // The product needs a second buffer: each row reads the whole of u, and writing in place would
  // feed changed elements to later rows.
  std::vector<double> out(static_cast<size_t>(n_), 0.0);
  for (int32_t i = 0; i < n_; ++i)
    for (int32_t j = 0; j < n_; ++j) out[static_cast<size_t>(i)] += at(i, j) * u[static_cast<size_t>(j)];
  for (int32_t i = 0; i < n_; ++i) u[static_cast<size_t>(i)] = out[static_cast<size_t>(i)];
}

}  // namespace tamrix
