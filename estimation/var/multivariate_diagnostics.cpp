#include "estimation/var/multivariate_diagnostics.h"

#include <cmath>

#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kTooFewObsError = 29;
constexpr int32_t kNearSingularError = 15;
constexpr double kCholeskyTolerance = 1e-11;

// A column-major square matrix packed into a symmetric one (lower triangle).
bool packed(const std::vector<double>& a, int32_t n, SymmMatrix& s) {
  s.allocate(n);
  if (s.order != n) return false;
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = j; i < n; ++i) *s.elementAddress(i, j) = a[static_cast<size_t>(j) * n + i];
  return true;
}

// ln det of a symmetric positive definite matrix; NA otherwise.
double logDet(const std::vector<double>& a, int32_t n) {
  SymmMatrix s;
  if (!packed(a, n, s) || s.choleskyFactor(0, false, kCholeskyTolerance) != 0) return NA;
  return s.logDeterminantFromCholesky();
}

}  // namespace

multivariateDiagnostics::multivariateDiagnostics(const std::vector<double>& residuals, int32_t rows,
                                                 int32_t columns)
    : n_(columns) {
  for (int32_t t = 0; t < rows; ++t) {
    bool complete = true;
    for (int32_t i = 0; i < columns && complete; ++i) complete = !isNA(residuals[static_cast<size_t>(i) * rows + t]);
    if (complete) kept_.push_back(t);
  }
  T_ = static_cast<int32_t>(kept_.size());
  if (T_ == 0 || columns < 1) {
    threadErrorSet(kTooFewObsError);
    return;
  }
  u_.resize(static_cast<size_t>(T_) * n_);
  for (int32_t i = 0; i < n_; ++i)
    for (int32_t r = 0; r < T_; ++r)
      u_[static_cast<size_t>(i) * T_ + r] = residuals[static_cast<size_t>(i) * rows + kept_[static_cast<size_t>(r)]];
  ok_ = true;
}

bool multivariateDiagnostics::qStats(int32_t h, std::vector<double>& out) const {
  if (!ok_ || threadErrorPending()) return false;
  const int32_t n = n_;
  const int32_t T = T_;
  if (h < 1 || h >= T) {
    threadErrorSet(kTooFewObsError);
    return false;
  }
  auto lagged = [&](int32_t j) {
    std::vector<double> c(static_cast<size_t>(n) * n, 0.0);
    for (int32_t a = 0; a < n; ++a)
      for (int32_t b = 0; b < n; ++b) {
        long double s = 0.0L;
        for (int32_t t = j; t < T; ++t) s += static_cast<long double>(u(t, a)) * u(t - j, b);
        c[static_cast<size_t>(b) * n + a] = static_cast<double>(s / T);
      }
    return c;
  };
  SymmMatrix c0;
  if (!packed(lagged(0), n, c0)) return false;
  if (c0.choleskyFactor(0, false, kCholeskyTolerance) != 0) {
    threadErrorSet(kNearSingularError);
    return false;
  }
  out.assign(static_cast<size_t>(h) * 2, NA);
  double q = 0.0;
  double adjusted = 0.0;
  DblVector column;
  column.allocate(n);
  if (column.length != n) return false;
  for (int32_t j = 1; j <= h; ++j) {
    const std::vector<double> cj = lagged(j);
    // With L = C_0^-1 C_j and R = C_0^-1 C_j', tr(C_j' C_0^-1 C_j C_0^-1) = tr(R L).
    std::vector<double> left(static_cast<size_t>(n) * n);   // C_0^-1 C_j
    std::vector<double> right(static_cast<size_t>(n) * n);  // C_0^-1 C_j'
    for (int32_t c = 0; c < n; ++c) {
      for (int32_t r = 0; r < n; ++r) column[r] = cj[static_cast<size_t>(c) * n + r];
      SymmMatrix::solveCholeskyVector(column, c0);
      for (int32_t r = 0; r < n; ++r) left[static_cast<size_t>(c) * n + r] = column[r];
      for (int32_t r = 0; r < n; ++r) column[r] = cj[static_cast<size_t>(r) * n + c];
      SymmMatrix::solveCholeskyVector(column, c0);
      for (int32_t r = 0; r < n; ++r) right[static_cast<size_t>(c) * n + r] = column[r];
    }
    double trace = 0.0;
    for (int32_t a = 0; a < n; ++a)
      for (int32_t b = 0; b < n; ++b)
        trace += right[static_cast<size_t>(b) * n + a] * left[static_cast<size_t>(a) * n + b];
    q += T * trace;
    adjusted += static_cast<double>(T) * T / (T - j) * trace;
    out[static_cast<size_t>(j - 1)] = q;
    out[static_cast<size_t>(h) + j - 1] = adjusted;
  }
  return true;
}

bool multivariateDiagnostics::lmStats(const std::vector<double>& regressors, int32_t k, int32_t h,
                                      std::vector<double>& out) const {
  if (!ok_ || threadErrorPending()) return false;
  const int32_t n = n_;
  const int32_t T = T_;
  const int32_t m = k + n;
  if (h < 1 || T - m - 1 < 1 || h >= T) {
    threadErrorSet(kTooFewObsError);
    return false;
  }
  if (k < 1 || regressors.size() % static_cast<size_t>(k) != 0) {
    threadErrorSet(kTooFewObsError);
    return false;
  }
  const auto rows = static_cast<int32_t>(regressors.size() / static_cast<size_t>(k));
  std::vector<double> s0(static_cast<size_t>(n) * n, 0.0);
  for (int32_t a = 0; a < n; ++a)
    for (int32_t b = 0; b < n; ++b) {
      long double s = 0.0L;
      for (int32_t t = 0; t < T; ++t) s += static_cast<long double>(u(t, a)) * u(t, b);
      s0[static_cast<size_t>(b) * n + a] = static_cast<double>(s / T);
    }
  const double ld0 = logDet(s0, n);
  if (isNA(ld0)) {
    threadErrorSet(kNearSingularError);
    return false;
  }
  out.assign(static_cast<size_t>(h), NA);
  for (int32_t j = 1; j <= h; ++j) {
    // The auxiliary design [X, u(-j)] over the kept observations.
    SymmMatrix zz;
    zz.allocate(m);
    if (zz.order != m) return false;
    auto z = [&](int32_t t, int32_t c) -> double {
      if (c < k) return regressors[static_cast<size_t>(c) * rows + kept_[static_cast<size_t>(t)]];
      return t >= j ? u(t - j, c - k) : 0.0;
    };
    for (int32_t b = 0; b < m; ++b)
      for (int32_t a = b; a < m; ++a) {
        long double s = 0.0L;
        for (int32_t t = 0; t < T; ++t) s += static_cast<long double>(z(t, a)) * z(t, b);
        *zz.elementAddress(a, b) = static_cast<double>(s);
      }
    if (zz.choleskyFactor(0, false, kCholeskyTolerance) != 0) {
      threadErrorSet(kNearSingularError);
      return false;
    }
    std::vector<double> e(static_cast<size_t>(T) * n);
    DblVector coef;
    coef.allocate(m);
    if (coef.length != m) return false;
    for (int32_t i = 0; i < n; ++i) {
      for (int32_t a = 0; a < m; ++a) {
        long double s = 0.0L;
        for (int32_t t = 0; t < T; ++t) s += static_cast<long double>(z(t, a)) * u(t, i);
        coef[a] = static_cast<double>(s);
      }
      SymmMatrix::solveCholeskyVector(coef, zz);
      for (int32_t t = 0; t < T; ++t) {
        double v = u(t, i);
        for (int32_t a = 0; a < m; ++a) v -= coef[a] * z(t, a);
        e[static_cast<size_t>(i) * T + t] = v;
      }
    }
    std::vector<double> s1(static_cast<size_t>(n) * n, 0.0);
    for (int32_t a = 0; a < n; ++a)
      for (int32_t b = 0; b < n; ++b) {
        long double s = 0.0L;
        for (int32_t t = 0; t < T; ++t) s += static_cast<long double>(e[static_cast<size_t>(a) * T + t]) * e[static_cast<size_t>(b) * T + t];
        s1[static_cast<size_t>(b) * n + a] = static_cast<double>(s / T);
      }
    const double ld1 = logDet(s1, n);
    if (isNA(ld1)) {
      threadErrorSet(kNearSingularError);
      return false;
    }
    out[static_cast<size_t>(j - 1)] = (T - m - 0.5) * (ld0 - ld1);
  }
  return true;
}

}  // namespace tamrix
