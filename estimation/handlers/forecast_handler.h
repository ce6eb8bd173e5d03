#pragma once
// The forecast base of the handler tree: the static forecast of an estimated
// list specification over a forecast sample, with the two variance parts
// that the panel and ARMA handlers replace.

#include <cstdint>
#include <span>

#include "estimation/handlers/eq_handler.h"

namespace tamrix {

class vstring;
class viewObject;

inline constexpr int32_t kNoValidEstimatesError = 53;
inline constexpr int32_t kPanelDifferencesForecastError = 1304;
inline constexpr int32_t kInvalidArgumentError = 194;
// The equation's procedure codes of the forecasts.
inline constexpr int32_t kForecastProcedure = 250;
inline constexpr int32_t kFitProcedure = 251;

class ForecastHandler : public EqHandler {
 public:
  explicit ForecastHandler(Equation& equation, int32_t saveCoefficients = 0);
  ~ForecastHandler() override;

  // Reads the specification of the estimated equation: error 53 when it
  // has no valid estimates, 400 for an explicit equation (its forecasts come
  // with the expression forecasts).
  [[nodiscard]] bool prepareForecast();
  // The fitted values x_t'b at the sample's included observations into
  // values[t] and, when given, their standard errors into errors[t]; NA where
  // a regressor is missing and at the observations outside the sample from
  // its first to its last. False with the error pending.
  [[nodiscard]] bool forecast(const sample& smpl, double* values, double* errors);

  // The coefficient part of the forecast variance at observation t,
  // x_t' V x_t with V the estimates' covariance; NA where a regressor is
  // missing.
  virtual double coefficientVariance(int32_t t) const;
  // The forecast variance at t: the regression variance s^2 plus the
  // coefficient part.
  virtual double forecastVariance(int32_t t) const;

 private:
  bool regressorsAt(int32_t t) const;
};

// The forecast procedure of an equation (FORECAST, FIT): the argument names
// the forecast series and optionally its standard-error series, made or
// overwritten in the page over the page's sample; observations outside that
// sample keep their values. Gives no view; the error is pending on failure.
viewObject* runForecastProcedure(Equation& equation, int32_t code, std::span<const vstring> options,
                                 const vstring& argument);

}  // namespace tamrix
