#pragma once
// Residual diagnostics of a multivariate model (a VAR, a System): a matrix
// of residuals, one column per equation, narrowed to the observations where
// every residual exists, and the tests for autocorrelation computed from it.

#include <cstdint>
#include <string>
#include <vector>

namespace tamrix {

// The residual diagnostics of a VAR or a System.
class multivariateDiagnostics {
 public:
  // Residuals T x n, column-major. Error 29 when no observation is left.
  multivariateDiagnostics(const std::vector<double>& residuals, int32_t rows, int32_t columns);
  bool ok() const { return ok_; }
  int32_t observations() const { return T_; }

  // Q and adjusted Q for lags 1 .. h (h x 2, column-major):
  // Q_h = T sum_j tr(C_j' C_0^-1 C_j C_0^-1), adjusted with T^2 / (T - j)
  // in place of T, C_j = sum_t u_t u_(t-j)' / T.
  [[nodiscard]] bool qStats(int32_t h, std::vector<double>& out) const;
  // The LM statistic for each lag 1 .. h (h x 1): the residuals regressed
  // on the model's regressors (T x k, the same observations) and the
  // residuals lagged j periods, zero before the sample;
  // LM_j = (T - k - n - 1/2) ln(det S_0 / det S_j) with S the residual
  // cross products of the restricted and auxiliary regressions over T.
  // Error 29 when too few observations are left.
  [[nodiscard]] bool lmStats(const std::vector<double>& regressors, int32_t k, int32_t h,
                             std::vector<double>& out) const;

  // The residual cross-correlations for lags 0 .. p, n(p + 1) x n: in
  // column b the correlations of u_b(t) with u_a(t - L), row a(p + 1) + L
  // ordered by variable, row L n + a ordered by lag; C_L / sqrt(c_aa c_bb)
  // with C_L = sum_t u_t u_(t-L)' / T.
  [[nodiscard]] bool crossCorrelations(int32_t p, bool byVariable, std::vector<double>& out) const;
  // The normality statistics ((n + 1) x 4, column-major) of the centred
  // residuals orthogonalised with the inverse of `factor` (n x n; empty: the
  // lower Cholesky factor of their covariance over T): per component the
  // skewness, T b1^2 / 6, the kurtosis b2 and T (b2 - 3)^2 / 24; the last row
  // the joint chi-squares in columns 1 and 3.
  [[nodiscard]] bool normalityWithFactor(const std::vector<double>& factor, std::vector<double>& out) const;
  // The same with the symmetric inverse square root of the residual
  // correlation of the standardised residuals (covariance false) or of the
  // residual covariance (true); with the covariance the first cell of the
  // last row holds the joint statistic over every third and fourth
  // co-moment, T (sum m_ijk^2 / 6 + sum (m_ijkl - E m_ijkl)^2 / 24) over all
  // index tuples, n(n + 1)(n + 2)(n + 7) / 24 degrees of freedom.
  [[nodiscard]] bool normalityFromMoments(bool covariance, std::vector<double>& out) const;
  // White's tests: each distinct residual product (the squares, then
  // res(j)*res(i) for j > i) regressed on a constant, the regressors that
  // are not constant (T x k, the caller's rows), their squares and with
  // `cross` their cross products; (m + 1) x 5: R-squared, F, its
  // probability, T R^2, its probability; the last row the joint statistic
  // T m - T tr(E'E (E0'E0)^-1) (E the auxiliary residuals, E0 the demeaned
  // products), its degrees of freedom m q and the degrees of freedom q,
  // T - q - 1 and q. `names` gets the products' names, blank-separated.
  [[nodiscard]] bool whiteTests(const std::vector<double>& regressors, int32_t k, bool cross,
                                std::vector<double>& out, std::string& names) const;

 private:
  [[nodiscard]] bool normalityOf(const std::vector<double>& w, std::vector<double>& out) const;
  double u(int32_t t, int32_t i) const { return u_[static_cast<size_t>(i) * T_ + t]; }
  std::vector<double> u_;
  int32_t T_ = 0;
  int32_t n_ = 0;
  std::vector<int32_t> kept_;  // rows of the caller's matrix that were kept
  bool ok_ = false;
};

}  // namespace tamrix
