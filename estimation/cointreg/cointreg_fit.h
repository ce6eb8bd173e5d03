#pragma once
// The numeric core of the cointegrating regression, y_t = X_t'b + D_t'g +
// u_t with X integrated of order one, over rows of data already chosen:
//
// - FMOLS (Phillips and Hansen): from the first-stage least-squares
//   residual u and the regressors' differences v, the long-run covariance
//   Omega of w = (u, v') and the one-sided Lambda = sum over lags j >= 0 of
//   k(j / bandwidth) (1/n) sum_t w_t w_{t-j}'; y+ = y - v Omega_vv^-1 w_vu,
//   the bias correction lambda+ = Lambda_uv' - Lambda_vv' Omega_vv^-1
//   Omega_vu, b = (Z'Z)^-1 (Z'y+ - n [lambda+; 0]) and the covariance
//   omega_u.v (Z'Z)^-1, Z = [X D];
// - CCR (Park): X* = X - (Sigma^-1 Lambda_2)'w, y* = y - (Sigma^-1 Lambda_2
//   b~ + (0, Omega_uv Omega_vv^-1)')'w with Sigma the contemporaneous
//   covariance of w, Lambda_2 the columns of v in Lambda and b~ the
//   first-stage slopes; least squares of y* on [X* D], covariance
//   omega_u.v (Z*'Z*)^-1;
// - DOLS (Saikkonen; Stock and Watson): least squares on [X D] and the
//   differences of X from `lags` lags to `leads` leads, with the covariance
//   of the least-squares fit rescaled by the long-run variance of its
//   residuals over s^2, the HAC (Newey-West) sandwich, or the ordinary one.
//
// The long-run covariances are those of stats/longrun (kernel, bandwidth,
// prewhitening), over the rows' page positions so that gaps stay gaps; the
// data are centred there when the equation has deterministic terms.

#include <cstdint>
#include <vector>

#include "stats/longrun/lrcov_estimators.h"

namespace tamrix {

// The rows of a fit. y and the columns of Z = [X D differences] hold n
// values each, where the page keeps them when the rows are one stretch of
// unshifted series, else in `held`: the rows move but do not copy, so that
// the columns keep pointing at what holds them.
struct CointRows {
  int32_t n = 0;
  int32_t k = 0;  // stochastic regressors
  int32_t d = 0;  // deterministic regressors
  int32_t extra = 0;  // DOLS difference terms
  const double* y = nullptr;       // n
  std::vector<const double*> z;    // k + d + extra columns: X, D, then the differences
  std::vector<double> v;           // n x k, the differences of X at t (FMOLS and CCR)
  // The page observation of row r: first + r over one stretch of the page,
  // else positions[r].
  int32_t first = 0;
  std::vector<int32_t> positions;
  std::vector<double> held;

  CointRows() = default;
  CointRows(CointRows&&) = default;
  CointRows& operator=(CointRows&&) = default;
  CointRows(const CointRows&) = delete;
  CointRows& operator=(const CointRows&) = delete;

  [[nodiscard]] int32_t position(int32_t r) const {
    return positions.empty() ? first + r : positions[static_cast<size_t>(r)];
  }
};

struct CointFit {
  std::vector<double> b;           // all k + d + extra coefficients
  std::vector<double> covariance;  // (k + d + extra)^2, row-major
  std::vector<double> residuals;   // y - Z b over the rows, original data
  double longRunVariance = 0.0;
  std::vector<double> omega;       // (1 + k)^2 row-major (FMOLS and CCR)
  std::vector<double> lambda;
  double bandwidth = 0.0;
  int32_t prewhiteningLag = -1;
  int32_t neweyWestLag = -1;
  // The regressors and residuals of the transformed regression (Z and
  // y+ - Z b for FMOLS, Z* and y* - Z* b for CCR, Z and the residuals for
  // DOLS) and what each row's score z_t e_t gives up to the bias
  // correction (lambda+ in the stochastic rows of FMOLS, else zeros): the
  // scores z_t e_t - correction sum to zero at the estimates. The
  // transformed regressors (n x p, by columns) are kept only when they are
  // not Z (CCR); the residuals only when `scores` asks for them.
  bool scores = false;
  std::vector<double> transformed;
  std::vector<double> transformedResiduals;
  std::vector<double> correction;
};

// Error 15 for a singular Omega_vv, Sigma or cross product; 29 for too few
// rows. `options` carries the kernel and prewhitening settings and receives
// the bandwidth used.
[[nodiscard]] bool fitFmols(const CointRows& rows, LongRunCovOptions options, CointFit& out);
[[nodiscard]] bool fitCcr(const CointRows& rows, LongRunCovOptions options, CointFit& out);
// covarianceType: 7 rescaled OLS, 2 HAC, 8 OLS.
[[nodiscard]] bool fitDols(const CointRows& rows, LongRunCovOptions options, int32_t covarianceType, CointFit& out);
// a (p x p, row-major, symmetric) becomes its inverse; error 15 when it is
// not positive definite.
[[nodiscard]] bool invertSymmetricMatrix(std::vector<double>& a, int32_t p);
// Least squares of y on the first p columns z[0..p-1] (n rows each):
// coefficients, residuals and (Z'Z)^-1 (row-major); error 15 when singular.
[[nodiscard]] bool leastSquaresRows(const double* y, const std::vector<const double*>& z, int32_t n, int32_t p,
                                    std::vector<double>& b, std::vector<double>& residuals,
                                    std::vector<double>& inverse);

}  // namespace tamrix
