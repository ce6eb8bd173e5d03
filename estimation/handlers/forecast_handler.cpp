#include "estimation/handlers/forecast_handler.h"

#include <cmath>

#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "objects/lists/var_list.h"
#include "objects/samples/sample.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

ForecastHandler::ForecastHandler(Equation& equation, int32_t saveCoefficients)
    : EqHandler(equation, 0, 0, 0, 1, saveCoefficients) {}

ForecastHandler::~ForecastHandler() = default;

bool ForecastHandler::prepareForecast() {
  if (threadErrorPending()) return false;
  const EqEstimates* results = equation().estimates();
  if (!equation().estimated() || results == nullptr) {
    threadErrorSet(kNoValidEstimatesError);
    return false;
  }
  if (!prepareEstimation()) return false;
  if (variables() == nullptr) {
    threadErrorSetWithTexts(kNotYetImplemented, vstring(equation().specification().c_str()), vstring());
    return false;
  }
  if (coefficientCount() != results->coefficientCount()) {
    // The specification no longer matches its results.
    threadErrorSet(kNoValidEstimatesError);
    return false;
  }
  return true;
}

bool ForecastHandler::regressorsAt(int32_t t) const {
  double* const* columns = variables()->columnPointers(0);
  if (columns == nullptr) return false;
  for (int32_t j = 0; j < coefficientCount(); ++j) {
    if (isNA(columns[j + 1][t])) return false;
  }
  return true;
}

double ForecastHandler::coefficientVariance(int32_t t) const {
  if (!regressorsAt(t)) return NA;
  double* const* columns = variables()->columnPointers(0);
  const EqEstimates& r = *equation().estimates();
  const int32_t k = coefficientCount();
  long double q = 0.0L;
  for (int32_t i = 0; i < k; ++i) {
    for (int32_t j = 0; j < k; ++j) q += columns[i + 1][t] * r.covariance(i, j) * columns[j + 1][t];
  }
  return static_cast<double>(q);
}

double ForecastHandler::forecastVariance(int32_t t) const {
  const double s = equation().estimates()->statistics().getValue(4);
  const double part = coefficientVariance(t);
  if (isNA(s) || isNA(part)) return NA;
  return s * s + part;
}

bool ForecastHandler::forecast(const sample& smpl, double* values, double* errors) {
  if (threadErrorPending() || values == nullptr) return false;
  if (variables() == nullptr && !prepareForecast()) return false;
  double* const* columns = variables()->columnPointers(0);
  if (columns == nullptr) return false;
  const std::vector<double>& b = equation().estimates()->values();
  for (int32_t t = smpl.firstObservation(); t <= smpl.lastObservation(); ++t) {
    values[t] = NA;
    if (errors != nullptr) errors[t] = NA;
    if (!smpl.isIncluded(t) || !regressorsAt(t)) continue;
    long double fitted = 0.0L;
    for (int32_t j = 0; j < coefficientCount(); ++j) fitted += b[static_cast<size_t>(j)] * columns[j + 1][t];
    values[t] = static_cast<double>(fitted);
    if (errors != nullptr) {
      const double v = forecastVariance(t);
      errors[t] = isNA(v) ? NA : std::sqrt(v);
    }
  }
  return !threadErrorPending();
}

}  // namespace tamrix
