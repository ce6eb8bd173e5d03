#include "estimation/cointreg/cointreg_fit.h"

#include <algorithm>
#include <cmath>

#include "estimation/equation/weighting_vocabulary.h"
#include "kernels/compensated_kernels.h"
#include "matrix/factorisations/dense_inverses.h"
#include "matrix/products/dense_products.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

size_t at(int32_t i, int32_t j, int32_t p) { return static_cast<size_t>(i) * static_cast<size_t>(p) + j; }

// a (p x p, symmetric) becomes its inverse; error 15 when it is not
// positive definite or is near singular.
bool invertSymmetric(std::vector<double>& a, int32_t p) {
  if (threadErrorPending()) return false;
  if (invertPositiveDefinite(a.data(), p)) return true;
  threadErrorSet(errorcode::kNearSingular);
  return false;
}

// Omega (m x m) and, when asked, the one-sided Lambda with lag 0 of the m
// columns of n rows that `column` gives, over their page positions.
template <typename Column>
bool longRunMatrices(Column column, int32_t n, int32_t m, const std::vector<int32_t>& positions,
                     LongRunCovOptions& options, std::vector<double>& omega, std::vector<double>* lambda) {
  if (threadErrorPending()) return false;
  ColumnList columns(n, m);
  if (threadErrorPending()) return false;
  for (int32_t j = 0; j < m; ++j) columns.columns[j] = const_cast<double*>(column(j));
  const IntVector places = IntVector::overData(const_cast<int32_t*>(positions.data()), n);
  // Rows over one stretch of the page have no positions: none are given.
  const IntVector* gaps = positions.empty() ? nullptr : &places;
  SymmMatrix s;
  s.allocate(m);
  if (threadErrorPending()) return false;
  longRunCovarianceSymmetric(s, options, columns, nullptr, nullptr, gaps);
  if (threadErrorPending()) return false;
  omega.assign(static_cast<size_t>(m) * m, NA);
  for (int32_t j = 0; j < m; ++j)
    for (int32_t i = j; i < m; ++i) omega[at(i, j, m)] = omega[at(j, i, m)] = *s.elementAddress(i, j);
  if (lambda == nullptr) return true;
  DblMatrix l;
  l.allocate(m, m);
  if (threadErrorPending()) return false;
  longRunCovarianceOneSided(l, options, kLRCovLower, columns, nullptr, nullptr, gaps);
  if (threadErrorPending()) return false;
  lambda->assign(static_cast<size_t>(m) * m, NA);
  for (int32_t i = 0; i < m; ++i)
    for (int32_t j = 0; j < m; ++j) (*lambda)[at(i, j, m)] = l.at(i, j);
  return true;
}

// The cross products of the columns z[0..p-1] (n rows each) in the blocks
// of the compensated kernels, as crossProductExact sums those of one
// buffer: visit(columns, start, rows) for each block.
template <typename Visit>
void forColumnBlocks(const std::vector<const double*>& z, int32_t n, int32_t p, Visit visit) {
  std::vector<const double*> columns(static_cast<size_t>(p));
  for (int32_t start = 0; start < n; start += kCompensatedBlockRows) {
    for (int32_t j = 0; j < p; ++j) columns[static_cast<size_t>(j)] = z[static_cast<size_t>(j)] + start;
    visit(columns.data(), start, std::min(kCompensatedBlockRows, n - start));
  }
}

// Z'Z (p x p) in double-double, rounded once.
std::vector<double> crossOf(const std::vector<const double*>& z, int32_t n, int32_t p) {
  std::vector<DoubleDouble> acc(static_cast<size_t>(p) * (p + 1) / 2);
  forColumnBlocks(z, n, p, [&acc, p](const double* const* columns, int32_t, int32_t rows) {
    accumulateColumnCrossProductsDD(acc.data(), columns, rows, p, nullptr);
  });
  std::vector<double> c(static_cast<size_t>(p) * p);
  for (int32_t j = 0; j < p; ++j)
    for (int32_t i = j; i < p; ++i)
      c[at(i, j, p)] = c[at(j, i, p)] =
          roundDoubleDouble(acc[static_cast<size_t>(j) * p - static_cast<size_t>(j) * (j + 1) / 2 + i]);
  return c;
}

// Z'a, summed as Z'Z is: a residual pass at zero coefficients, whose
// gradient it is.
std::vector<double> crossWith(const std::vector<const double*>& z, int32_t n, int32_t p, const double* a) {
  std::vector<DoubleDouble> g(static_cast<size_t>(p));
  const std::vector<double> zero(static_cast<size_t>(p), 0.0);
  std::vector<double> r(static_cast<size_t>(std::min(n, kCompensatedBlockRows)));
  forColumnBlocks(z, n, p, [&](const double* const* columns, int32_t start, int32_t rows) {
    columnResidualsDD(r.data(), columns, rows, p, a + start, zero.data(), nullptr, g.data(), nullptr);
  });
  std::vector<double> out(static_cast<size_t>(p));
  for (int32_t i = 0; i < p; ++i) out[static_cast<size_t>(i)] = roundDoubleDouble(g[static_cast<size_t>(i)]);
  return out;
}

std::vector<double> times(const std::vector<double>& m, int32_t p, const std::vector<double>& x) {
  std::vector<double> out(static_cast<size_t>(p), 0.0);
  for (int32_t i = 0; i < p; ++i) {
    long double sum = 0.0L;
    for (int32_t j = 0; j < p; ++j) sum += static_cast<long double>(m[at(i, j, p)]) * x[static_cast<size_t>(j)];
    out[static_cast<size_t>(i)] = static_cast<double>(sum);
  }
  return out;
}

// e = y - Z b, a column of Z at a time, in e's storage when it has room.
void residualsInto(std::vector<double>& e, const double* y, const std::vector<const double*>& z, int32_t n,
                   int32_t p, const std::vector<double>& b) {
  e.assign(y, y + n);
  for (int32_t j = 0; j < p; ++j) {
    const double* column = z[static_cast<size_t>(j)];
    const double bj = b[static_cast<size_t>(j)];
    for (int32_t t = 0; t < n; ++t) e[static_cast<size_t>(t)] -= column[t] * bj;
  }
}

std::vector<double> residualsOf(const double* y, const std::vector<const double*>& z, int32_t n, int32_t p,
                                const std::vector<double>& b) {
  std::vector<double> e;
  residualsInto(e, y, z, n, p, b);
  return e;
}

// What the long-run estimator used: the bandwidth, the Newey-West lag and
// the prewhitening lag.
void keepLongRunChoices(const LongRunCovOptions& options, CointFit& out) {
  out.bandwidth = options.bandwidthUsed;
  out.neweyWestLag = options.neweyWestLagUsed;
  out.prewhiteningLag = options.lrcov.lagMethod != kLagMethodNone ? options.lrcov.chosenLag : -1;
}

// The long-run blocks of the first stage: u, v, Omega, Lambda, a =
// Omega_vv^-1 Omega_vu and omega_u.v.
struct FirstStage {
  std::vector<double> b;
  std::vector<double> u;
  std::vector<double> inverse;
  std::vector<double> w;  // n x m: u, then v (CCR alone)
  std::vector<double> a;
  double conditional = NA;
};

bool firstStage(const CointRows& rows, LongRunCovOptions& options, CointFit& out, FirstStage& s, bool keepW) {
  const int32_t n = rows.n;
  const int32_t k = rows.k;
  const int32_t p = k + rows.d;
  const int32_t m = k + 1;
  if (n <= p + 1) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  std::vector<double>& u = s.u;
  if (!leastSquaresRows(rows.y, rows.z, n, p, s.b, u, s.inverse)) return false;
  // The long-run estimators read the columns where they are: u, then v.
  const auto column = [&u, &rows, n](int32_t j) {
    return j == 0 ? u.data() : rows.v.data() + static_cast<size_t>(j - 1) * n;
  };
  if (!longRunMatrices(column, n, m, rows.positions, options, out.omega, &out.lambda)) return false;
  if (keepW) {
    s.w.reserve(u.size() + rows.v.size());
    s.w = u;
    s.w.insert(s.w.end(), rows.v.begin(), rows.v.end());
  }
  std::vector<double> vv(static_cast<size_t>(k) * k);
  for (int32_t i = 0; i < k; ++i)
    for (int32_t j = 0; j < k; ++j) vv[at(i, j, k)] = out.omega[at(i + 1, j + 1, m)];
  if (!invertSymmetric(vv, k)) return false;
  std::vector<double> vu(static_cast<size_t>(k));
  for (int32_t i = 0; i < k; ++i) vu[static_cast<size_t>(i)] = out.omega[at(i + 1, 0, m)];
  s.a = times(vv, k, vu);
  long double c = out.omega[0];
  for (int32_t i = 0; i < k; ++i) c -= static_cast<long double>(vu[static_cast<size_t>(i)]) * s.a[static_cast<size_t>(i)];
  s.conditional = static_cast<double>(c);
  keepLongRunChoices(options, out);
  return true;
}

// The covariance and the residuals, these in the storage of `spare`, n
// values no longer needed.
void finish(const CointRows& rows, const std::vector<double>& inverse, double scale, std::vector<double>&& spare,
            CointFit& out) {
  const int32_t p = rows.k + rows.d;
  out.covariance.assign(static_cast<size_t>(p) * p, NA);
  for (size_t i = 0; i < out.covariance.size(); ++i) out.covariance[i] = scale * inverse[i];
  out.residuals = std::move(spare);
  residualsInto(out.residuals, rows.y, rows.z, rows.n, p, out.b);
  out.longRunVariance = scale;
}

}  // namespace

bool invertSymmetricMatrix(std::vector<double>& a, int32_t p) { return invertSymmetric(a, p); }

bool leastSquaresRows(const double* y, const std::vector<const double*>& z, int32_t n, int32_t p,
                      std::vector<double>& b, std::vector<double>& residuals, std::vector<double>& inverse) {
  if (threadErrorPending()) return false;
  if (n < p || p <= 0) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  inverse = crossOf(z, n, p);
  if (!invertSymmetric(inverse, p)) return false;
  b = times(inverse, p, crossWith(z, n, p, y));
  residualsInto(residuals, y, z, n, p, b);
  return true;
}

bool fitFmols(const CointRows& rows, LongRunCovOptions options, CointFit& out) {
  if (threadErrorPending()) return false;
  FirstStage s;
  if (!firstStage(rows, options, out, s, false)) return false;
  const int32_t n = rows.n;
  const int32_t k = rows.k;
  const int32_t p = k + rows.d;
  const int32_t m = k + 1;
  // y+ = y - v a (where u was), and the correction n lambda+ of the
  // stochastic rows.
  std::vector<double>& plus = s.u;
  for (int32_t t = 0; t < n; ++t) {
    double value = rows.y[t];
    for (int32_t i = 0; i < k; ++i) value -= rows.v[static_cast<size_t>(i) * n + t] * s.a[static_cast<size_t>(i)];
    plus[static_cast<size_t>(t)] = value;
  }
  std::vector<double> rhs = crossWith(rows.z, n, p, plus.data());
  out.correction.assign(static_cast<size_t>(p), 0.0);
  for (int32_t i = 0; i < k; ++i) {
    long double correction = out.lambda[at(0, i + 1, m)];
    for (int32_t j = 0; j < k; ++j) correction -= static_cast<long double>(out.lambda[at(j + 1, i + 1, m)]) * s.a[static_cast<size_t>(j)];
    out.correction[static_cast<size_t>(i)] = static_cast<double>(correction);
    rhs[static_cast<size_t>(i)] -= static_cast<double>(n * correction);
  }
  out.b = times(s.inverse, p, rhs);
  if (out.scores) out.transformedResiduals = residualsOf(plus.data(), rows.z, n, p, out.b);
  finish(rows, s.inverse, s.conditional, std::move(plus), out);
  return !threadErrorPending();
}

bool fitCcr(const CointRows& rows, LongRunCovOptions options, CointFit& out) {
  if (threadErrorPending()) return false;
  FirstStage s;
  if (!firstStage(rows, options, out, s, true)) return false;
  const int32_t n = rows.n;
  const int32_t k = rows.k;
  const int32_t p = k + rows.d;
  const int32_t m = k + 1;
  // Sigma, the contemporaneous covariance of w, and Pi = Sigma^-1 Lambda_2
  // (m x k, by columns), Lambda_2 the last k columns of Lambda.
  std::vector<double> sigma(static_cast<size_t>(m) * m);
  crossProductExact(sigma.data(), m, s.w.data(), n, m, s.w.data(), n, m, n);
  for (double& x : sigma) x /= n;
  if (!invertSymmetric(sigma, m)) return false;
  const std::vector<double> lambdaByColumns = denseTranspose(out.lambda, m, m);
  std::vector<double> pi(static_cast<size_t>(m) * k);
  crossProductExact(pi.data(), m, sigma.data(), m, m, lambdaByColumns.data() + m, m, k, m);
  // The weights of w in y*: Pi b~ + (0, a')'.
  std::vector<double> g(static_cast<size_t>(m), 0.0);
  for (int32_t i = 0; i < m; ++i) {
    long double sum = i > 0 ? s.a[static_cast<size_t>(i - 1)] : 0.0;
    for (int32_t c = 0; c < k; ++c)
      sum += static_cast<long double>(pi[static_cast<size_t>(c) * m + i]) * s.b[static_cast<size_t>(c)];
    g[static_cast<size_t>(i)] = static_cast<double>(sum);
  }
  // y* = y - w g and Z* = Z - w Pi over the stochastic regressors.
  std::vector<double> moves(static_cast<size_t>(n) * k);
  multiplyDense(moves.data(), s.w.data(), false, pi.data(), false, n, m, k);
  std::vector<double> ystar(rows.y, rows.y + n);
  for (int32_t t = 0; t < n; ++t) {
    long double shift = 0.0L;
    for (int32_t i = 0; i < m; ++i) shift += static_cast<long double>(g[static_cast<size_t>(i)]) * s.w[static_cast<size_t>(i) * n + t];
    ystar[static_cast<size_t>(t)] -= static_cast<double>(shift);
  }
  std::vector<double> zstar(static_cast<size_t>(n) * p);
  std::vector<const double*> starColumns(static_cast<size_t>(p));
  for (int32_t j = 0; j < p; ++j) {
    double* column = zstar.data() + static_cast<size_t>(j) * n;
    std::copy(rows.z[static_cast<size_t>(j)], rows.z[static_cast<size_t>(j)] + n, column);
    starColumns[static_cast<size_t>(j)] = column;
  }
  for (size_t i = 0; i < moves.size(); ++i) zstar[i] -= moves[i];
  std::vector<double> e;
  std::vector<double> inverse;
  if (!leastSquaresRows(ystar.data(), starColumns, n, p, out.b, e, inverse)) return false;
  finish(rows, inverse, s.conditional, std::move(s.u), out);
  out.transformed = std::move(zstar);
  out.transformedResiduals = std::move(e);
  out.correction.assign(static_cast<size_t>(p), 0.0);
  return !threadErrorPending();
}

bool fitDols(const CointRows& rows, LongRunCovOptions options, int32_t covarianceType, CointFit& out) {
  if (threadErrorPending()) return false;
  const int32_t n = rows.n;
  const int32_t p = rows.k + rows.d + rows.extra;
  if (n <= p) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  std::vector<double> inverse;
  if (!leastSquaresRows(rows.y, rows.z, n, p, out.b, out.residuals, inverse)) return false;
  if (out.scores) out.transformedResiduals = out.residuals;
  out.correction.assign(static_cast<size_t>(p), 0.0);
  long double ssr = 0.0L;
  for (const double e : out.residuals) ssr += static_cast<long double>(e) * e;
  const double s2 = static_cast<double>(ssr) / (n - p);
  std::vector<double> omega;
  const auto residualColumn = [&out](int32_t) { return out.residuals.data(); };
  if (!longRunMatrices(residualColumn, n, 1, rows.positions, options, omega, nullptr)) return false;
  out.longRunVariance = omega[0];
  keepLongRunChoices(options, out);
  out.covariance.assign(static_cast<size_t>(p) * p, NA);
  if (covarianceType == kWeightingHac) {
    // (Z'Z)^-1 (n Omega_ze) (Z'Z)^-1 n / (n - p), Omega_ze the long-run
    // covariance of the scores z_t e_t.
    std::vector<double> scores(static_cast<size_t>(n) * p);
    for (int32_t j = 0; j < p; ++j)
      for (int32_t t = 0; t < n; ++t)
        scores[static_cast<size_t>(j) * n + t] = rows.z[static_cast<size_t>(j)][t] * out.residuals[static_cast<size_t>(t)];
    std::vector<double> meat;
    const auto scoreColumn = [&scores, n](int32_t j) { return scores.data() + static_cast<size_t>(j) * n; };
    if (!longRunMatrices(scoreColumn, n, p, rows.positions, options, meat, nullptr)) return false;
    const double used = options.lrcov.lagMethod != kLagMethodNone ? n - std::max(options.lrcov.chosenLag, 0) : n;
    const double adjust = static_cast<double>(n) / (n - p);
    // Both factors are symmetric, so their layout does not matter.
    out.covariance = denseProduct(denseProduct(inverse, p, p, meat, p), p, p, inverse, p);
    for (double& x : out.covariance) x = x * used * adjust;
    keepLongRunChoices(options, out);
  } else {
    const double scale = covarianceType == kWeightingOls ? s2 : out.longRunVariance;
    for (size_t i = 0; i < out.covariance.size(); ++i) out.covariance[i] = scale * inverse[i];
  }
  return !threadErrorPending();
}

}  // namespace tamrix
