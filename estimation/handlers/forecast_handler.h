#pragma once
// The forecast base of the handler tree: static (FIT) and dynamic
// (FORECAST) forecasts of an estimated list specification over a forecast
// sample, in the level of the named dependent series, with standard errors
// from the innovation variance and the coefficient covariance accumulated
// through the impulse weights. The panel, ARMA and ARCH handlers replace the
// variance parts; the methods without a linear mean install their slots
// below.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "estimation/handlers/eq_handler.h"
#include "objects/keywords/equation_procedure_codes.h"
#include "runtime/error_codes.h"

namespace tamrix {

class ARMAstruct;
class ForecastHandler;
class RPNequation;
class sample;
class series;
class vstring;
class viewObject;

inline constexpr int32_t kInvalidArgumentError = errorcode::kInvalidArgument;
inline constexpr int32_t kNotChangeableError = errorcode::kCannotModify;
// The equation's procedure codes of the forecasts (eqproc::kForecast,
// eqproc::kFit) stand with the equation's handler hooks.

// The forecast dialog ("EQ_FORECAST") that the procedure opens when it is
// given no forecast name in interactive use: the forecast and standard
// error names, dynamic or static, and the coefficient uncertainty of the
// standard errors.
namespace forecastdlg {
inline constexpr const char* kTemplate = "EQ_FORECAST";
inline constexpr int32_t kForecastName = 3601;
inline constexpr int32_t kErrorName = 3602;
inline constexpr int32_t kDynamic = 3603;  // radio group: 0 dynamic, 1 static
inline constexpr int32_t kStatic = 3604;
inline constexpr int32_t kCoefficientUncertainty = 3605;
inline constexpr int32_t kSampleText = 3606;
// The output: the forecast graph (option G) and the evaluation (option E).
inline constexpr int32_t kGraphOutput = 3607;
inline constexpr int32_t kEvaluationOutput = 3608;
}  // namespace forecastdlg

// What the graph subsystem draws for a forecast asked for with its graph:
// the forecast over the sample, with a band of two standard errors when it
// has them, and beside it the rows of its evaluation when that is asked
// for too (each "label" or "label\tvalue").
struct ForecastGraphRequest {
  std::string forecastName;
  std::vector<double> values;  // by observation of the page
  std::vector<double> errors;  // empty without standard errors
  sample* smpl = nullptr;
  std::vector<std::string> evaluationLines;
};
using ForecastGraphBuilder = viewObject* (*)(const ForecastGraphRequest& request);
ForecastGraphBuilder installForecastGraphBuilder(ForecastGraphBuilder builder);

// The conditional variance of an ARCH equation over the forecast sample
// into variance[t]; false with the error pending. Installed by the ARCH
// estimator; without it an ARCH equation does not forecast (error 400).
using ArchForecastVariance = bool (*)(EqHandler& handler, const sample& forecastSample, double* variance);
ArchForecastVariance installArchForecastVariance(ArchForecastVariance hook);

// Fills the innovation cache of the equation's ARMA terms over the forecast
// sample before the forecast runs; false with the error pending. Installed
// by the ARMA estimator; without it an equation with ARMA terms does not
// forecast (error 400).
using ArmaForecastInnovations = bool (*)(ForecastHandler& handler, const sample& forecastSample);
ArmaForecastInnovations installArmaForecastInnovations(ArmaForecastInnovations hook);

// The forecast of an equation whose mean is an index (binary, count,
// ordered, censored and generalised linear models): the forecast values,
// and their standard errors when errors is not null, over the forecast
// sample. False with the error pending. Installed per main code by those
// methods; until then their equations do not forecast (error 400).
using IndexForecaster = bool (*)(ForecastHandler& handler, const sample& forecastSample, bool dynamic,
                                 double* values, double* errors);
IndexForecaster installIndexForecaster(int32_t mainCode, IndexForecaster forecaster);

class ForecastHandler : public EqHandler {
 public:
  explicit ForecastHandler(Equation& equation, int32_t saveCoefficients = 0);
  ~ForecastHandler() override;

  // Reads the specification of the estimated equation and compiles the
  // terms that read the dependent series, or an explicit equation's
  // right-hand side: error 53 when it has no valid estimates, 400 for what
  // this version does not forecast (ARMA terms, equations nonlinear in
  // their coefficients, whole-series functions of the dependent).
  [[nodiscard]] bool prepareForecast();
  // The conditional variance of an ARCH equation by observation after a
  // forecast; empty for the other methods.
  const std::vector<double>& archVariance() const { return archVariance_; }

  // Whether some regressor reads the dependent series at an earlier
  // observation, and the largest such lag (the dependent's own
  // transformation included).
  bool hasLaggedDependent() const { return maxDependentLag_ > 0 && termsReadDependent_; }
  int32_t maxDependentLag() const { return maxDependentLag_; }
  // Whether the dependent is written as an expression of the named series.
  bool isTransformedDependent() const { return level_ != nullptr; }

  // The forecast over the sample's included observations in the level of
  // the named dependent series: values[t] and, when errors is not null, the
  // standard errors errors[t]; NA where a regressor is missing and at the
  // observations outside the sample from its first to its last. Dynamic:
  // lagged dependents inside the sample take the earlier forecasts, so that
  // an NA forecast carries on. Without coefficient uncertainty the errors
  // hold the innovation part alone. False with the error pending.
  [[nodiscard]] bool forecast(const sample& smpl, bool dynamic, bool coefficientUncertainty, double* values,
                              double* errors);

  // The weights of the forecast error at observation t relative to the
  // origin, the first forecast observation, at the levels the last
  // forecast left (its forecasts when dynamic, the actual values when
  // static; the forecast takes them at each observation as it goes):
  // weights[0] carries the innovation at t into the level (1 unless
  // the dependent is transformed), dependentLagWeights[k] (k from 1) the
  // error of the level forecast at t - k; 0 where t - k lies before the
  // origin or outside the sample, and for every k of a static forecast,
  // whose lagged values are actual.
  void impulseWeights(std::vector<double>& weights, std::vector<double>& dependentLagWeights, int32_t t,
                      int32_t origin);

  // The coefficient part of the forecast variance at observation t,
  // g' V g with g the regressors' values that the forecast at t used and V
  // the estimates' covariance; NA where a regressor is missing.
  virtual double coefficientVariance(int32_t t) const;
  // The ARMA terms of the equation at its estimates, their innovation cache
  // filled, and the structural residuals by observation (NA where there are
  // none) that the forecast of an equation with ARMA errors continues from.
  // Set by the installed ARMA hook before prepareForecast.
  void keepArmaForecastTerms(std::unique_ptr<ARMAstruct> terms, std::vector<double> residuals);
  // Runs what the forecast of an equation with ARMA terms needs before
  // prepareForecast: the installed ARMA hook; a panel equation's handler
  // has its own.
  [[nodiscard]] virtual bool prepareArmaForecast(const sample& smpl);
  const ARMAstruct* armaForecastTerms() const { return forecastArma_.get(); }

  // The innovation variance at t: the installed ARCH variance, else the
  // square of the S.E. of the regression, divided by the observation's
  // weight for a weighted estimation.
  virtual double innovationVariance(int32_t t) const;
  // The observation from which the forecast error at t accumulates: the
  // sample's first; a panel equation's handler restarts at the first
  // forecast observation of t's cross-section.
  virtual int32_t forecastOrigin(const sample& smpl, int32_t t) const;
  // What the equation adds at t beyond its terms: 0, a panel equation's
  // estimated effects (NA where none was estimated).
  virtual double effectAt(int32_t t) const;

 protected:
  // The disturbances y - fit - effect at the estimates at every observation
  // up to `last` (NA where a value is missing), after prepareForecast.
  [[nodiscard]] bool structuralDisturbances(int32_t last, std::vector<double>& u);
  // Whether the observation `lag` before t belongs to t's cross-section:
  // the ARMA terms read no disturbance of another.
  virtual bool sameSection(int32_t /*t*/, int32_t /*lag*/) const { return true; }

 private:
  struct Term;
  [[nodiscard]] bool prepareInnovationWeights(const sample& smpl);
  bool findDependent();
  bool compileTerms();
  bool compileExplicitForecast();
  bool compileLevel();
  bool evaluateTerms(int32_t t, double& fitted);
  bool solveLevel(int32_t t, double target);
  double termDerivative(int32_t lag, int32_t t);
  double levelDerivative(int32_t lag, int32_t t);
  void accumulateVariance(const sample& smpl, int32_t t, bool coefficientUncertainty, double* errors);
  double armaPart(int32_t t) const;
  [[nodiscard]] bool addArmaCoefficientVariance(const sample& smpl, const double* values, double* errors);
  void prepareArmaWeights(int32_t horizon);

  series* dependent_ = nullptr;
  // The working copy of the dependent that dynamic forecasts write.
  std::unique_ptr<series> work_;
  int32_t k_ = 0;
  std::vector<Term> terms_;
  // An explicit equation's right-hand side over the working copy, and the
  // coefficient elements it reads, in the estimates' order.
  std::unique_ptr<RPNequation> rhs_;
  std::vector<int32_t> rhsLags_;
  std::vector<double*> coefficientElements_;
  // The dependent's expression when it transforms the named series.
  std::unique_ptr<RPNequation> level_;
  std::vector<int32_t> levelLags_;
  int32_t maxDependentLag_ = 0;
  bool termsReadDependent_ = false;
  bool dynamic_ = false;
  const sample* sample_ = nullptr;
  // The regressor values each forecast used, k per observation.
  std::vector<double> usedTerms_;
  std::vector<double> archVariance_;
  // An ARCH-M mean's term: 1 for the standard deviation, 2 the variance, 3
  // its log, 0 none; its values by observation follow the variance
  // forecast.
  int32_t archInMean_ = 0;
  std::vector<double> archInMeanColumn_;
  // The weights of a weighted estimation at the forecast's observations,
  // scaled as the estimation scaled them; empty without weights.
  std::vector<double> innovationWeights_;
  // The innovation weights of the error at each observation since the
  // origin, for the latest maxDependentLag_ + 1 observations.
  std::vector<std::vector<double>> errorWeights_;
  std::vector<double> innovationParts_;
  // An equation with ARMA errors: its terms with the innovation cache, the
  // actual structural residuals, the forecast ones of a dynamic forecast and
  // the moving-average weights of the error process.
  std::unique_ptr<ARMAstruct> forecastArma_;
  std::vector<double> armaResiduals_;
  std::vector<double> armaForecastResiduals_;
  std::vector<double> armaWeights_;
};

// The forecast procedure of an equation (FORECAST, FIT): the argument names
// the forecast series and optionally its standard-error series, made or
// overwritten in the page over the page's sample; observations outside that
// sample keep their values. The option NOCOEF leaves the coefficient
// uncertainty out of the standard errors. Gives the forecast evaluation
// when the dependent has actual values over the sample, else no view; the
// error is pending on failure.
// The handler that forecasts equations estimated on panel pages; without
// one installed they forecast as ordinary equations.
using PanelForecastHandlerFactory = std::unique_ptr<ForecastHandler> (*)(Equation& equation);
PanelForecastHandlerFactory installPanelForecastHandlerFactory(PanelForecastHandlerFactory factory);

viewObject* runForecastProcedure(Equation& equation, int32_t code, std::span<const vstring> options,
                                 const vstring& argument);

}  // namespace tamrix
