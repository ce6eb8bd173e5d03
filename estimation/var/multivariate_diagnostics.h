#pragma once
// Residual diagnostics of a multivariate model (a VAR, a System): a matrix
// of residuals, one column per equation, narrowed to the observations where
// every residual exists, and the tests for autocorrelation computed from it.

#include <cstdint>
#include <vector>

namespace tamrix {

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

 private:
  double u(int32_t t, int32_t i) const { return u_[static_cast<size_t>(i) * T_ + t]; }
  std::vector<double> u_;
  int32_t T_ = 0;
  int32_t n_ = 0;
  std::vector<int32_t> kept_;  // rows of the caller's matrix that were kept
  bool ok_ = false;
};

}  // namespace tamrix
