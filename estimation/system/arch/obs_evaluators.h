#pragma once
// One-observation evaluators of GARCH-type recursions: each keeps a short
// ring of recent observations (the presample and ten more) so that a pass
// over a sample gives every observation's log density, and on request its
// derivatives, without the whole history. They cover the constant, ARCH and
// GARCH terms with normal or Student-t errors. After a log density that is
// not finite (a negative variance among them) an evaluator is failed: every
// later call returns 0 until the next restart.
//
// The presample (co)variance stands in for the squared presample residuals
// and is held fixed in the derivatives; presample residuals, when given,
// enter only the mean-coefficient derivatives, through the ARCH terms.

#include <cstdint>
#include <vector>

#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"

namespace tamrix {

// The ring shared by the evaluators: column L + cursor is the current
// observation (L = max(p, q)); the first L columns start as the presample.
// The wrap copies L columns once every kCapacity observations, wide enough
// that its cost is lost beside the observations' own.
class ObservationRing {
 public:
  static constexpr int32_t kCapacity = 128;

  void size(int32_t rows, int32_t lags);
  // Moves to the next column, wrapping the last L columns to the front.
  void advance();
  void restartCursor() { cursor_ = -1; }
  [[nodiscard]] int32_t current() const { return lags_ + cursor_; }
  // Column `back` observations before the current one.
  [[nodiscard]] double* column(int32_t back) const { return &ring_.at(0, current() - back); }
  [[nodiscard]] double* presampleColumn(int32_t j) const { return &ring_.at(0, j); }
  [[nodiscard]] int32_t lags() const { return lags_; }

 private:
  DblMatrix ring_;
  int32_t lags_ = 0;
  int32_t cursor_ = -1;
};

// h_t = omega + sum alpha_k e_t-k^2 + sum beta_k h_t-k for one residual.
// Coefficients: omega, alpha_1..alpha_p, beta_1..beta_q, then nu with t errors.
class GarchObsEvaluator {
 public:
  GarchObsEvaluator(int32_t p, int32_t q, bool studentT);

  // Presample variance v in the variance and squared-residual rows; the
  // presample residual (0 without one) only enters the mean derivative.
  void restart(double presampleVariance, const double* presampleResidual);
  // The presample a backcast of the squared residuals, standing for both
  // the variance and the squared residual before the sample, with m its
  // smooth of the residuals: a shift of the residuals' mean moves it by -2m
  // in both rows, which the mean derivative follows.
  void restartFromBackcast(double backcast, double m);
  // The log density of e_t; with a gradient (length of the coefficients) its
  // derivatives too, and with meanDerivative the derivative with respect to
  // a shift of the residual's mean. NA when h_t < 0, 0 once failed.
  double evaluate(double e, const DblVector& coefficients, DblVector* gradient, double* meanDerivative);
  [[nodiscard]] double lastVariance() const { return lastVariance_; }
  [[nodiscard]] bool failed() const { return failed_; }

 private:
  int32_t p_;
  int32_t q_;
  bool studentT_;
  bool failed_ = false;
  double lastResidual_ = 0.0;
  double lastVariance_ = 0.0;
  ObservationRing ring_;
};

// n GARCH-type variances tied by constant correlations. Coefficients per
// equation: omega, alpha for each ARCH lag present, beta for each GARCH lag
// present; then the correlations (2,1), (3,1), ..., (n,n-1); then nu.
class CccObsEvaluator {
 public:
  // Every lag up to p and q present.
  CccObsEvaluator(int32_t n, int32_t p, int32_t q, bool studentT);
  // Only the lags flagged (entry k-1 for lag k) carry coefficients.
  CccObsEvaluator(int32_t n, std::vector<bool> archLags, std::vector<bool> garchLags, bool studentT);

  void restart(const DblVector& presampleVariances, const DblVector* presampleResiduals);
  double logDensity(const DblVector& e, const DblVector& coefficients);
  double logDensityWithDerivatives(const DblVector& e, const DblVector& coefficients, DblVector& gradient,
                                   DblVector* meanGradient);
  [[nodiscard]] bool failed() const { return failed_; }

 private:
  double evaluate(const DblVector& e, const DblVector& coefficients, DblVector* gradient,
                  DblVector* meanGradient);
  [[nodiscard]] int32_t blockRows() const { return p_ + q_ + 5; }

  int32_t n_;
  int32_t p_;
  int32_t q_;
  std::vector<bool> archLags_;
  std::vector<bool> garchLags_;
  bool studentT_;
  bool failed_ = false;
  ObservationRing ring_;
  SymmMatrix covariance_;
  SymmMatrix derivative_;
  DblVector deviations_;
  DblVector residual_;
};

// The diagonal VECH recursion h_t = c + sum a_k ∘ vech(e e')_t-k + sum b_k ∘
// h_t-k. Coefficients: vech of the constant (m = n(n+1)/2), the m elements of
// each ARCH lag 1..p, of each GARCH lag 1..q, then nu.
class VechObsEvaluator {
 public:
  VechObsEvaluator(int32_t n, int32_t p, int32_t q, bool studentT);

  void restart(const SymmMatrix& presampleCovariance, const DblVector* presampleResiduals);
  double logDensity(const DblVector& e, const DblVector& coefficients);
  double logDensityWithDerivatives(const DblVector& e, const DblVector& coefficients, DblVector& gradient,
                                   DblVector* meanGradient);
  [[nodiscard]] bool failed() const { return failed_; }

 private:
  double evaluate(const DblVector& e, const DblVector& coefficients, DblVector* gradient,
                  DblVector* meanGradient);

  int32_t n_;
  int32_t m_;
  int32_t p_;
  int32_t q_;
  bool studentT_;
  bool failed_ = false;
  ObservationRing ring_;
  SymmMatrix covariance_;
  DblVector residual_;
  // Scratch of each evaluation: the ring's columns from the current one
  // back, and the constant, ARCH and GARCH coefficients unstrided.
  std::vector<double*> lagged_;
  std::vector<double> coefficients_;
};

// A new matrix of a's shape holding c·a, column by column.
[[nodiscard]] DblMatrix initScaled(const DblMatrix& a, double c);

}  // namespace tamrix
