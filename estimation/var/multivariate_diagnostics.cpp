/*
 * Computes residual tests for a multivariate model: portmanteau and LM autocorrelation statistics,
 * cross-correlations, normality statistics and White's heteroskedasticity tests. The constructor
 * drops incomplete rows and stores the rest column-major in u_, while kept_ maps a stored row back
 * to the caller's row, which the tests that take regressors need. The public tests are const and
 * independent of one another; they refuse when construction failed or a thread error is pending,
 * then check sizes before they compute. The two normality entry points differ only in how they
 * orthogonalise the residuals, and both finish in normalityOf. A singular covariance or design is
 * reported as a thread error together with a false return.
 */
#include "estimation/var/multivariate_diagnostics.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "estimation/var/var_ma_numerics.h"

#include "matrix/factorisations/dense_inverses.h"
#include "matrix/products/dense_products.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

// A pivot not above 1e-11 of its starting diagonal refuses a covariance:
// residuals that are a combination of the others up to that precision (an
// identity among the endogenous variables, perturbed by rounding or a
// little noise) give no statistic. The engine's condition rule for dense
// inverses (dense_inverses.h) would pass such matrices up to a condition of
// about 1e15 and report numbers for them.
constexpr double kCholeskyTolerance = 1e-11;

// A column-major square matrix packed into a symmetric one (lower triangle).
bool packed(const std::vector<double>& a, int32_t n, SymmMatrix& s) {
  // The order is compared after the allocation because that is how a failed allocation shows here;
  // callers stop on false before they factorise s.
  s.allocate(n);
  if (s.order != n) return false;
  // Only elements on and below the diagonal are read, so the input has to be symmetric already.
  // For n = 2 these are a[0], a[1] and a[3]; a[2] is ignored.
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = j; i < n; ++i) *s.elementAddress(i, j) = a[static_cast<size_t>(j) * n + i];
  return true;
}

// ln det of a symmetric positive definite matrix; NA otherwise.
double logDet(const std::vector<double>& a, int32_t n) {
  SymmMatrix s;
  // The NA carries no error of its own: lmStats tests for it and raises kNearSingular.
  if (!packed(a, n, s) || s.choleskyFactor(0, false, kCholeskyTolerance) != 0) return NA;
  return s.logDeterminantFromCholesky();
}

}  // namespace

// Complete rows are closed up, so a lag in the tests counts kept rows. If row 3 of rows 0 to 5 has
// a missing residual, kept_ is 0, 1, 2, 4, 5 and stored row 3 is the caller's row 4.
multivariateDiagnostics::multivariateDiagnostics(const std::vector<double>& residuals, int32_t rows,
                                                 int32_t columns)
    : n_(columns) {
  for (int32_t t = 0; t < rows; ++t) {
    bool complete = true;
    // The scan of a row stops at its first missing value.
    for (int32_t i = 0; i < columns && complete; ++i) complete = !isNA(residuals[static_cast<size_t>(i) * rows + t]);
    if (complete) kept_.push_back(t);
  }
  T_ = static_cast<int32_t>(kept_.size());
  if (T_ == 0 || columns < 1) {
    // ok_ stays false on this path, and that is what makes the tests refuse later even after the
    // error has been cleared.
    threadErrorSet(errorcode::kInsufficientObservations);
    return;
  }
  u_.resize(static_cast<size_t>(T_) * n_);
  for (int32_t i = 0; i < n_; ++i)
    for (int32_t r = 0; r < T_; ++r)
      u_[static_cast<size_t>(i) * T_ + r] = residuals[static_cast<size_t>(i) * rows + kept_[static_cast<size_t>(r)]];
  ok_ = true;
}

// The statistics are cumulative: row j - 1 of out tests lags 1 to j together. Q fills the first h
// cells and adjusted Q the next h.
bool multivariateDiagnostics::qStats(int32_t h, std::vector<double>& out) const {
  if (!ok_ || threadErrorPending()) return false;
  const int32_t n = n_;
  const int32_t T = T_;
  // Keeping h below T leaves at least one pair of observations at the longest lag and keeps the
  // divisor T - j of the adjustment above zero.
  if (h < 1 || h >= T) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  // C_j = sum over t >= j of u_t u_(t-j)' / T, summed in double-double.
  auto lagged = [&](int32_t j) {
    std::vector<double> c(static_cast<size_t>(n) * n, 0.0);
    // Starting the first operand j rows down pairs u_t with u_(t-j) over T - j rows, while the
    // leading dimension stays T. The divisor below is T at every lag, as the definition of C_j
    // requires.
    crossProductExact(c.data(), n, u_.data() + j, T, n, u_.data(), T, n, T - j);
    for (double& x : c) x /= T;
    return c;
  };
  SymmMatrix c0;
  if (!packed(lagged(0), n, c0)) return false;
  // One factorisation of C_0 serves the two solves of every column at every lag.
  if (c0.choleskyFactor(0, false, kCholeskyTolerance) != 0) {
    threadErrorSet(errorcode::kNearSingular);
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
      // Reading row c of C_j in place of column c supplies C_j' without forming a transpose.
      for (int32_t r = 0; r < n; ++r) column[r] = cj[static_cast<size_t>(r) * n + c];
      SymmMatrix::solveCholeskyVector(column, c0);
      for (int32_t r = 0; r < n; ++r) right[static_cast<size_t>(c) * n + r] = column[r];
    }
    double trace = 0.0;
    // Only the diagonal of the product is needed, so the sum runs over R(a, b) L(b, a) and the
    // full matrix product is never built.
    for (int32_t a = 0; a < n; ++a)
      for (int32_t b = 0; b < n; ++b)
        trace += right[static_cast<size_t>(b) * n + a] * left[static_cast<size_t>(a) * n + b];
    q += T * trace;
    // With T = 100 and j = 4 the weight is 10000 / 96, about 104.2, against 100 in Q. The cast
    // comes first so that T * T is formed in double and cannot overflow 32 bits for T above 46340.
    adjusted += static_cast<double>(T) * T / (T - j) * trace;
    out[static_cast<size_t>(j - 1)] = q;
    out[static_cast<size_t>(h) + j - 1] = adjusted;
  }
  return true;
}

// S_0 is taken straight from the stored residuals and no restricted regression is run here, so the
// regressors passed must be those the residuals came from.
bool multivariateDiagnostics::lmStats(const std::vector<double>& regressors, int32_t k, int32_t h,
                                      std::vector<double>& out) const {
  if (!ok_ || threadErrorPending()) return false;
  const int32_t n = n_;
  const int32_t T = T_;
  const int32_t m = k + n;
  // At least m + 2 observations are required, which also keeps the scale factor of the statistic
  // positive. With k = 5 and n = 3, m is 8 and T must be 10 or more; at T = 10 the factor is 1.5.
  if (h < 1 || T - m - 1 < 1 || h >= T) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  if (k < 1 || regressors.size() % static_cast<size_t>(k) != 0) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  // The regressors still have the caller's row count, including rows the constructor dropped;
  // kept_ selects the matching ones below.
  const auto rows = static_cast<int32_t>(regressors.size() / static_cast<size_t>(k));
  std::vector<double> s0 = denseCrossProduct(u_, n, u_, n, T);
  for (double& x : s0) x /= T;
  const double ld0 = logDet(s0, n);
  if (isNA(ld0)) {
    threadErrorSet(errorcode::kNearSingular);
    return false;
  }
  out.assign(static_cast<size_t>(h), NA);
  for (int32_t j = 1; j <= h; ++j) {
    // The auxiliary design [X, u(-j)] over the kept observations.
    std::vector<double> z(static_cast<size_t>(T) * m, 0.0);
    for (int32_t c = 0; c < k; ++c)
      for (int32_t t = 0; t < T; ++t)
        z[static_cast<size_t>(c) * T + t] =
            regressors[static_cast<size_t>(c) * rows + kept_[static_cast<size_t>(t)]];
    // Starting at t = j leaves the first j rows of the lagged columns at their initial zeros, so
    // the auxiliary regression uses the same T rows as S_0 and the determinants stay comparable.
    for (int32_t c = 0; c < n; ++c)
      for (int32_t t = j; t < T; ++t) z[static_cast<size_t>(k + c) * T + t] = u(t - j, c);
    const std::vector<double> zzFull = denseCrossProduct(z, m, z, m, T);
    SymmMatrix zz;
    if (!packed(zzFull, m, zz)) return false;
    if (zz.choleskyFactor(0, false, kCholeskyTolerance) != 0) {
      threadErrorSet(errorcode::kNearSingular);
      return false;
    }
    const std::vector<double> zu = denseCrossProduct(z, m, u_, n, T);
    std::vector<double> e(static_cast<size_t>(T) * n);
    DblVector coef;
    coef.allocate(m);
    if (coef.length != m) return false;
    // The n auxiliary regressions share one design, so the factor of Z'Z is reused and only the
    // right-hand side changes with the equation.
    for (int32_t i = 0; i < n; ++i) {
      for (int32_t a = 0; a < m; ++a) coef[a] = zu[static_cast<size_t>(i) * m + a];
      SymmMatrix::solveCholeskyVector(coef, zz);
      for (int32_t t = 0; t < T; ++t) {
        double v = u(t, i);
        for (int32_t a = 0; a < m; ++a) v -= coef[a] * z[static_cast<size_t>(a) * T + t];
        e[static_cast<size_t>(i) * T + t] = v;
      }
    }
    std::vector<double> s1 = denseCrossProduct(e, n, e, n, T);
    for (double& x : s1) x /= T;
    const double ld1 = logDet(s1, n);
    if (isNA(ld1)) {
      threadErrorSet(errorcode::kNearSingular);
      return false;
    }
    // For T = 100, k = 5 and n = 3 the factor is 91.5, so a fall of 0.1 in the log determinant
    // gives a statistic of 9.15.
    out[static_cast<size_t>(j - 1)] = (T - m - 0.5) * (ld0 - ld1);
  }
  return true;
}

}  // namespace tamrix

namespace tamrix {
namespace {

using varnum::Dense;

// The residuals less their means, T x n.
Dense centred(const std::vector<double>& u, int32_t T, int32_t n) {
  Dense c(T, n);
  for (int32_t i = 0; i < n; ++i) {
    long double mean = 0.0L;
    for (int32_t t = 0; t < T; ++t) mean += u[static_cast<size_t>(i) * T + t];
    mean /= T;
    for (int32_t t = 0; t < T; ++t) c(t, i) = u[static_cast<size_t>(i) * T + t] - static_cast<double>(mean);
  }
  return c;
}

// The divisor is the number of rows, without a degrees-of-freedom correction, and the columns must
// be centred beforehand.
Dense crossProducts(const Dense& c) {
  Dense s(c.cols, c.cols);
  crossProductExact(s.v.data(), c.cols, c.v.data(), c.rows, c.cols, c.v.data(), c.rows, c.cols, c.rows);
  for (double& x : s.v) x /= c.rows;
  return s;
}

// w_t = M c_t for every row.
std::vector<double> transformed(const Dense& m, const Dense& c) {
  // The rows of c are the c_t', so multiplying by M' from the right puts w_t' in row t. The result
  // keeps the column-major T x n layout that normalityOf reads.
  const Dense w = varnum::multiply(c, varnum::transpose(m));
  return w.v;
}

// Least squares of y on z; the residuals, or false when z'z is singular.
bool residualsOf(const Dense& z, const Dense& zzChol, const std::vector<double>& y, std::vector<double>& e) {
  const int32_t T = z.rows;
  const int32_t q = z.cols;
  std::vector<double> b(static_cast<size_t>(q), 0.0);
  for (int32_t a = 0; a < q; ++a) {
    long double s = 0.0L;
    for (int32_t t = 0; t < T; ++t) s += static_cast<long double>(z(t, a)) * y[static_cast<size_t>(t)];
    b[static_cast<size_t>(a)] = static_cast<double>(s);
  }
  // zzChol has to be the lower factor of z'z for this same z. The two triangular solves turn z'y
  // into the coefficients in place in b.
  solveWithLowerFactor(zzChol.v.data(), q, b.data(), 1, false);
  solveWithLowerFactor(zzChol.v.data(), q, b.data(), 1, true);
  e.assign(static_cast<size_t>(T), 0.0);
  for (int32_t t = 0; t < T; ++t) {
    long double v = y[static_cast<size_t>(t)];
    for (int32_t a = 0; a < q; ++a) v -= static_cast<long double>(z(t, a)) * b[static_cast<size_t>(a)];
    e[static_cast<size_t>(t)] = static_cast<double>(v);
  }
  return true;
}

}  // namespace

bool multivariateDiagnostics::crossCorrelations(int32_t p, bool byVariable, std::vector<double>& out) const {
  if (!ok_ || threadErrorPending()) return false;
  const int32_t n = n_;
  const int32_t T = T_;
  if (p < 0 || p >= T) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  // Only the variances are needed for scaling, so the diagonal of C_0 is computed alone.
  std::vector<double> c0(static_cast<size_t>(n));
  for (int32_t a = 0; a < n; ++a) {
    const double* column = u_.data() + static_cast<size_t>(a) * T;
    c0[static_cast<size_t>(a)] = dotExact(column, column, T) / T;
  }
  const int32_t rows = n * (p + 1);
  out.assign(static_cast<size_t>(rows) * n, NA);
  std::vector<double> c(static_cast<size_t>(n) * n);
  for (int32_t L = 0; L <= p; ++L) {
    // c(b, a) = sum over t >= L of u_b(t) u_a(t - L).
    crossProductExact(c.data(), n, u_.data() + L, T, n, u_.data(), T, n, T - L);
    for (int32_t a = 0; a < n; ++a)
      for (int32_t b = 0; b < n; ++b) {
        const double r = c[static_cast<size_t>(a) * n + b] / T /
                         std::sqrt(c0[static_cast<size_t>(a)] * c0[static_cast<size_t>(b)]);
        // With n = 2, p = 3, a = 1 and L = 2 the row is 1 * 4 + 2 = 6 by variable and 2 * 2 + 1 =
        // 5 by lag.
        const int32_t row = byVariable ? a * (p + 1) + L : L * n + a;
        out[static_cast<size_t>(b) * rows + row] = r;
      }
  }
  return true;
}

// The components of w must already have mean zero and unit variance, since the third and fourth
// moments are used as they stand. With T = 120, b1 = 0.5 gives 120 * 0.25 / 6 = 5, and b2 = 4
// gives 120 * 1 / 24 = 5.
bool multivariateDiagnostics::normalityOf(const std::vector<double>& w, std::vector<double>& out) const {
  const int32_t n = n_;
  const int32_t T = T_;
  const int32_t rows = n + 1;
  out.assign(static_cast<size_t>(rows) * 4, NA);
  double skewSum = 0.0;
  double kurtSum = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    long double m3 = 0.0L;
    long double m4 = 0.0L;
    for (int32_t t = 0; t < T; ++t) {
      const long double x = w[static_cast<size_t>(i) * T + t];
      m3 += x * x * x;
      m4 += x * x * x * x;
    }
    const double b1 = static_cast<double>(m3 / T);
    const double b2 = static_cast<double>(m4 / T);
    const double skew = T * b1 * b1 / 6.0;
    const double kurt = T * (b2 - 3.0) * (b2 - 3.0) / 24.0;
    out[static_cast<size_t>(i)] = b1;
    out[static_cast<size_t>(rows) + i] = skew;
    out[static_cast<size_t>(2 * rows) + i] = b2;
    out[static_cast<size_t>(3 * rows) + i] = kurt;
    skewSum += skew;
    kurtSum += kurt;
  }
  // Only the two chi-square columns get a joint value; the skewness and kurtosis cells of the last
  // row stay NA.
  out[static_cast<size_t>(rows) + n] = skewSum;
  out[static_cast<size_t>(3 * rows) + n] = kurtSum;
  return true;
}

bool multivariateDiagnostics::normalityWithFactor(const std::vector<double>& factor, std::vector<double>& out) const {
  if (!ok_ || threadErrorPending()) return false;
  const int32_t n = n_;
  const Dense c = centred(u_, T_, n);
  Dense f;
  // With the Cholesky factor the components depend on the order of the variables, because
  // component i is variable i with the earlier ones taken out.
  if (factor.empty()) {
    if (!varnum::choleskyLower(crossProducts(c), f)) {
      threadErrorSet(errorcode::kNearSingular);
      return false;
    }
  } else {
    // factor must hold n * n values in column-major order, since it replaces the storage of f
    // whole.
    f = Dense(n, n);
    f.v = factor;
  }
  Dense inverse;
  if (!varnum::invert(f, inverse)) {
    threadErrorSet(errorcode::kNearSingular);
    return false;
  }
  return normalityOf(transformed(inverse, c), out);
}

bool multivariateDiagnostics::normalityFromMoments(bool covariance, std::vector<double>& out) const {
  if (!ok_ || threadErrorPending()) return false;
  const int32_t n = n_;
  const int32_t T = T_;
  Dense c = centred(u_, T, n);
  Dense s = crossProducts(c);
  if (!covariance) {
    // Standardise first: the root is taken of the correlation matrix.
    std::vector<double> sd(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) sd[static_cast<size_t>(i)] = std::sqrt(s(i, i));
    for (int32_t i = 0; i < n; ++i)
      for (int32_t t = 0; t < T; ++t) c(t, i) /= sd[static_cast<size_t>(i)];
    // Recomputed from the scaled columns, s is now the correlation matrix, and the root below is
    // applied to the same scaled c.
    s = crossProducts(c);
  }
  Dense root;
  if (!varnum::inverseSquareRoot(s, root)) {
    threadErrorSet(errorcode::kNearSingular);
    return false;
  }
  const std::vector<double> w = transformed(root, c);
  if (!normalityOf(w, out)) return false;
  if (!covariance) return true;
  auto x = [&](int32_t t, int32_t i) { return w[static_cast<size_t>(i) * T + t]; };
  long double third = 0.0L;
  long double fourth = 0.0L;
  // Ordered index tuples are visited, so permutations of the same indices count repeatedly: n = 2
  // gives 8 third and 16 fourth moments. The divisors 6 and 24 belong to this full sum. The cost
  // grows with n to the fourth power times T.
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j)
      for (int32_t k = 0; k < n; ++k) {
        long double m3 = 0.0L;
        for (int32_t t = 0; t < T; ++t) m3 += static_cast<long double>(x(t, i)) * x(t, j) * x(t, k);
        m3 /= T;
        third += m3 * m3;
        for (int32_t l = 0; l < n; ++l) {
          long double m4 = 0.0L;
          for (int32_t t = 0; t < T; ++t) m4 += static_cast<long double>(x(t, i)) * x(t, j) * x(t, k) * x(t, l);
          m4 /= T;
          // This is the fourth co-moment of independent standard normals: 3 when all four indices
          // agree, 1 when they form two different pairs, otherwise 0.
          const double normal = (i == j && k == l ? 1.0 : 0.0) + (i == k && j == l ? 1.0 : 0.0) +
                                (i == l && j == k ? 1.0 : 0.0);
          fourth += (m4 - normal) * (m4 - normal);
        }
      }
  out[static_cast<size_t>(n)] = static_cast<double>(T * (third / 6.0L + fourth / 24.0L));
  return true;
}

// The product regressions share one design z and one factor of z'z. Their residuals are collected
// in e and the demeaned products in e0, from which the joint statistic is built after the loop.
bool multivariateDiagnostics::whiteTests(const std::vector<double>& regressors, int32_t k, bool cross,
                                         std::vector<double>& out, std::string& names) const {
  if (!ok_ || threadErrorPending()) return false;
  const int32_t n = n_;
  const int32_t T = T_;
  if (k < 0 || (k > 0 && regressors.size() % static_cast<size_t>(k) != 0)) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  const int32_t rows = k == 0 ? 0 : static_cast<int32_t>(regressors.size() / static_cast<size_t>(k));
  auto reg = [&](int32_t t, int32_t c) { return regressors[static_cast<size_t>(c) * rows + kept_[static_cast<size_t>(t)]]; };
  // The regressors that vary; a constant among them is the intercept.
  std::vector<int32_t> varying;
  // A constant regressor would repeat the intercept column and make z'z singular, so a regressor
  // equal to its first kept value throughout is left out.
  for (int32_t c = 0; c < k; ++c) {
    bool same = true;
    for (int32_t t = 1; t < T && same; ++t) same = reg(t, c) == reg(0, c);
    if (!same) varying.push_back(c);
  }
  const auto v = static_cast<int32_t>(varying.size());
  std::vector<std::vector<double>> columns;
  columns.emplace_back(static_cast<size_t>(T), 1.0);
  auto column = [&](int32_t a, int32_t b) {
    std::vector<double> col(static_cast<size_t>(T));
    for (int32_t t = 0; t < T; ++t)
      col[static_cast<size_t>(t)] = b < 0 ? reg(t, varying[static_cast<size_t>(a)])
                                          : reg(t, varying[static_cast<size_t>(a)]) * reg(t, varying[static_cast<size_t>(b)]);
    return col;
  };
  // For three varying regressors the design has 1 + 3 + 3 = 7 columns without cross products and 1
  // + 3 + 6 = 10 with them, so q is 6 or 9.
  for (int32_t a = 0; a < v; ++a) columns.push_back(column(a, -1));
  for (int32_t a = 0; a < v; ++a)
    for (int32_t b = a; b < v; ++b)
      if (cross || a == b) columns.push_back(column(a, b));
  const auto Q = static_cast<int32_t>(columns.size());
  const int32_t q = Q - 1;
  if (T - Q < 1) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  Dense z(T, Q);
  for (int32_t c = 0; c < Q; ++c)
    for (int32_t t = 0; t < T; ++t) z(t, c) = columns[static_cast<size_t>(c)][static_cast<size_t>(t)];
  Dense zz = varnum::multiply(varnum::transpose(z), z);
  Dense chol;
  if (!varnum::choleskyLower(zz, chol)) {
    threadErrorSet(errorcode::kNearSingular);
    return false;
  }
  // The products in their row order: the squares, then (j, i) for j > i.
  std::vector<std::pair<int32_t, int32_t>> products;
  for (int32_t i = 0; i < n; ++i) products.emplace_back(i, i);
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = i + 1; j < n; ++j) products.emplace_back(j, i);
  // The squares stay in front and only the tail is sorted. For n = 4 it becomes (1,0), (2,0),
  // (2,1), (3,0), (3,1), (3,2), printed as res2*res1 and so on.
  std::sort(products.begin() + n, products.end(),
            [](const auto& x, const auto& y) { return x.first != y.first ? x.first < y.first : x.second < y.second; });
  const auto m = static_cast<int32_t>(products.size());
  out.assign(static_cast<size_t>(m + 1) * 5, NA);
  names.clear();
  Dense e(T, m);
  Dense e0(T, m);
  for (int32_t r = 0; r < m; ++r) {
    const auto [a, b] = products[static_cast<size_t>(r)];
    if (!names.empty()) names += ' ';
    names += "res" + std::to_string(a + 1) + "*res" + std::to_string(b + 1);
    std::vector<double> y(static_cast<size_t>(T));
    long double mean = 0.0L;
    for (int32_t t = 0; t < T; ++t) {
      y[static_cast<size_t>(t)] = u(t, a) * u(t, b);
      mean += y[static_cast<size_t>(t)];
    }
    mean /= T;
    std::vector<double> res;
    if (!residualsOf(z, chol, y, res)) return false;
    long double ssr = 0.0L;
    long double tss = 0.0L;
    for (int32_t t = 0; t < T; ++t) {
      ssr += static_cast<long double>(res[static_cast<size_t>(t)]) * res[static_cast<size_t>(t)];
      const long double d = y[static_cast<size_t>(t)] - mean;
      tss += d * d;
      e(t, r) = res[static_cast<size_t>(t)];
      e0(t, r) = static_cast<double>(d);
    }
    // A product that does not vary has no R-squared; its row then stays NA, as do the test cells
    // when the design holds only the intercept.
    const double r2 = tss > 0.0L ? static_cast<double>(1.0L - ssr / tss) : NA;
    const auto cell = [&](int32_t c) -> double& { return out[static_cast<size_t>(c) * (m + 1) + r]; };
    cell(0) = r2;
    if (isNA(r2) || q == 0) continue;
    const double f = (r2 / q) / ((1.0 - r2) / (T - Q));
    cell(1) = f;
    cell(2) = fDistUpperTail(f, q, T - Q);
    cell(3) = T * r2;
    cell(4) = chiSquareUpperTail(T * r2, q);
  }
  const Dense see = varnum::multiply(varnum::transpose(e), e);
  Dense s0Inv;
  const auto last = [&](int32_t c) -> double& { return out[static_cast<size_t>(c) * (m + 1) + m]; };
  // When E0'E0 cannot be inverted, or there is no slope, the joint statistic stays NA and the call
  // still succeeds.
  if (q > 0 && varnum::invert(varnum::multiply(varnum::transpose(e0), e0), s0Inv)) {
    const Dense prod = varnum::multiply(see, s0Inv);
    double trace = 0.0;
    for (int32_t i = 0; i < m; ++i) trace += prod(i, i);
    last(0) = T * (m - trace);
  }
  last(1) = static_cast<double>(m) * q;
  last(2) = q;
  last(3) = T - Q;
  last(4) = q;
  return true;
}

}  // namespace tamrix
