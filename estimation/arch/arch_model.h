#pragma once
// The univariate ARCH likelihood: where each variance coefficient stands in
// the coefficient vector, the backcast presample variance, the moments of
// the error distributions and one pass of the variance recursion over the
// residuals of the mean equation. Free of the handler, so that the
// estimator, the views and the forecasts share one recursion.

#include <cstdint>
#include <vector>

#include "estimation/arch/arch_options.h"
#include "estimation/handlers/arch_positions.h"

namespace tamrix {

// The error distributions by full method code: 38 normal, 39 t, 40 GED.
inline constexpr int32_t kArchNormal = 0;
inline constexpr int32_t kArchStudentT = 1;
inline constexpr int32_t kArchGed = 2;

// A contribution that marks an observation as invalid.
inline constexpr double kArchInvalidContribution = -1e100;

struct ArchModel {
  ArchOptionSettings options;
  int32_t distribution = kArchNormal;
  // Mean coefficients (the ARCH-M coefficient first when there is one).
  int32_t meanCount = 0;
  int32_t varianceRegressors = 0;
  // Regressors of the permanent component (component model).
  int32_t permanentRegressors = 0;
  // The mean equation is only a constant: its one coefficient moves every
  // residual by the same amount, so its score comes with the variance
  // coefficients' analytically.
  bool meanIsConstant = false;
};

// Positions of the coefficients, -1 (or empty) for the absent ones.
struct ArchLayout {
  int32_t omega = -1;
  // By lag, -1 where the lag has no such coefficient.
  std::vector<int32_t> alpha;
  std::vector<int32_t> gamma;
  std::vector<int32_t> theta;
  std::vector<int32_t> beta;
  std::vector<int32_t> rho;
  std::vector<int32_t> phi;
  std::vector<int32_t> permanent;
  std::vector<int32_t> regressors;
  int32_t power = -1;
  int32_t parameter = -1;
  int32_t count = 0;
  // The last position of the ARCH block and of the GARCH block.
  int32_t lastArchBlock = -1;
  int32_t lastGarch = -1;
};

ArchLayout archLayout(const ArchModel& model);

// What the handler keeps of the specification for the views that read the
// variance blocks (a list mean equation without ARMA terms).
ArchSpecification archSpecificationOf(const ArchModel& model, const ArchLayout& layout, int32_t constantIndex);

// The presample variance from the residuals of one estimation run (NA ends
// the run): sigma2 for lambda = 1, else the backward exponential smooth
// from sigma2. The mean output receives the residuals' smooth the same way,
// from their plain mean: half the rate at which the presample variance
// changes as every residual moves by the same amount (sigma2 their mean
// square). NA when no value can be had.
double archBackcast(const std::vector<double>& e, double lambda, double sigma2, double* mean);

// E|z| and half of E|z|^delta of the standardised error distribution with
// parameter d; false when d (or delta) is out of range.
bool archAbsoluteMoment(int32_t distribution, double d, double& value);
bool archHalfPowerMoment(int32_t distribution, double delta, double d, double& value);

// The data of one pass.
struct ArchData {
  // Residuals of the mean equation in sample order (without the ARCH-M
  // term when there is one).
  std::vector<double> residuals;
  // Variance regressors by coefficient, each in sample order.
  std::vector<std::vector<double>> regressors;
  std::vector<std::vector<double>> permanent;
  // The ARCH-M regressor's present values (sample order); updated by a
  // pass that stores them.
  std::vector<double> archInMean;
  // The lag polynomials of the mean's ARMA terms, AR (1, -phi_1, ...) and
  // MA (1, theta_1, ...), empty without them. The ARCH-M term stands in the
  // mean like a regressor, so the residuals hold the innovations without
  // it and the term reaches them through these filters: before the sample
  // the term is at the presample variance, its filtered values zero.
  std::vector<double> meanAr;
  std::vector<double> meanMa;
};

struct ArchPass {
  std::vector<double> h;
  // The permanent component (component model).
  std::vector<double> q;
  // Residuals after the ARCH-M term.
  std::vector<double> e;
  std::vector<double> contributions;
  double logLikelihood = 0.0;
  double ssr = 0.0;
  double sigma2 = 0.0;
  double presample = 0.0;
  // The backcast's smooth of the residuals (archBackcast's mean output).
  double presampleMean = 0.0;
  bool invalid = false;
};

// One pass of the recursion at the coefficients b (PARCH asymmetry
// coefficients as tan(gamma pi/2) when tangentGammas). Invalid
// observations get kArchInvalidContribution and set the invalid flag;
// false with error 830 pending when the backcast has no value.
[[nodiscard]] bool archEvaluate(const ArchModel& model, const ArchLayout& layout, const std::vector<double>& b,
                                ArchData& data, bool tangentGammas, bool storeArchInMean, ArchPass& out);

// Whether the scores of the variance coefficients come analytically: the
// plain GARCH(q,p) recursion with normal or t errors, every lag present,
// no variance regressors, integrated GARCH, variance target or ARCH-M.
bool archAnalyticUsable(const ArchModel& model, const ArchLayout& layout);

// The analytic scores at b of the pass's observations, written into the
// columns of scores (n x layout.count, column-major) that belong to the
// variance coefficients, to t's estimated parameter and, for a mean that is
// only a constant, to that constant (through the residuals, the variance
// recursion and the backcast presample variance); those positions go to
// columns. Other mean coefficients are left to the numeric scores. False
// (nothing usable written) when the model does not qualify or the pass is
// not the recursion's.
[[nodiscard]] bool archAnalyticScores(const ArchModel& model, const ArchLayout& layout, const std::vector<double>& b,
                                      const ArchPass& pass, std::vector<double>& scores,
                                      std::vector<int32_t>& columns);

// The gradient (k values) and the Hessian (k x k, row after row) of the log
// likelihood at b from the pass's residuals and variances, analytically:
// the plain GARCH(q,p) recursion of archAnalyticUsable with normal errors
// and a mean that is only a constant or none, its score through the
// backcast presample variance as archAnalyticScores takes it. False
// (nothing usable written) for other models or a pass that is not the
// recursion's.
[[nodiscard]] bool archAnalyticHessian(const ArchModel& model, const ArchLayout& layout, const std::vector<double>& b,
                                       const ArchPass& pass, std::vector<double>& gradient,
                                       std::vector<double>& hessian);

// The distribution parameter and the PARCH power at b (the fixed values
// where the options fix them); NA when there is none.
double archDistributionParameter(const ArchModel& model, const ArchLayout& layout, const std::vector<double>& b);
double archPower(const ArchModel& model, const ArchLayout& layout, const std::vector<double>& b);

// The dynamic forecast of the conditional variance at the positions start
// ... start + count - 1 of the sample's timeline (position 0 the sample's
// first observation): lags before position 0 are presample, lags inside the
// pass and before start its residuals and variances, later lags
// expectations. The variance regressors are given at each forecast
// position (regressors[k][i] at position start + i). out receives count
// values; false with the error pending.
[[nodiscard]] bool archForecast(const ArchModel& model, const ArchLayout& layout, const std::vector<double>& b,
                                const ArchPass& pass, int32_t start, int32_t count,
                                const std::vector<std::vector<double>>& regressors,
                                const std::vector<std::vector<double>>& permanent, std::vector<double>& out);

}  // namespace tamrix
