#include "estimation/handlers/forecast_handler.h"

#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "data/series/series.h"

#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/handlers/forecast_evaluation.h"
#include "output/table/dense_table.h"
#include "objects/lists/var_list.h"
#include "objects/page.h"
#include "objects/samples/sample.h"
#include "runtime/text/command.h"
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

namespace {

std::string upperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The lag k of a regressor label NAME(-k) of the dependent, 0 for any other.
int32_t dependentLagOf(const std::string& label, const std::string& dependent) {
  const std::string text = upperCase(label);
  if (dependent.empty() || text.size() < dependent.size() + 4 || text.compare(0, dependent.size(), dependent) != 0)
    return 0;
  if (text[dependent.size()] != '(' || text[dependent.size() + 1] != '-' || text.back() != ')') return 0;
  const std::string digits = text.substr(dependent.size() + 2, text.size() - dependent.size() - 3);
  if (digits.empty() || digits.size() > 6) return 0;
  for (const char c : digits) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return 0;
  }
  return std::stoi(digits);
}

// The series of the name in the page, made when there is none; null with
// the error pending when the name is taken by another kind of object.
series* outputSeries(Page& page, const vstring& name) {
  nobject* existing = page.findObject(name, 0, false);
  threadErrorClear();
  if (existing != nullptr) {
    auto* found = dynamic_cast<series*>(existing);
    if (found == nullptr) threadErrorSetWithTexts(kInvalidArgumentError, name, vstring());
    return found;
  }
  return series::constructNamed(name, true, true, serieskind::kNumeric);
}

}  // namespace

viewObject* runForecastProcedure(Equation& equation, int32_t code, std::span<const vstring> /*options*/,
                                 const vstring& argument) {
  if (threadErrorPending()) return nullptr;
  if (!equation.estimated() || equation.estimates() == nullptr) {
    threadErrorSet(kNoValidEstimatesError);
    return nullptr;
  }
  const std::string specification = upperCase(equation.specification());
  if (specification.find("@DORTHOG") != std::string::npos || specification.find("@DADJ") != std::string::npos) {
    threadErrorSet(kPanelDifferencesForecastError);
    return nullptr;
  }
  command words(argument);
  const vstring forecastName(words.nextToken());
  const vstring errorName(words.nextToken());
  if (forecastName.isEmpty()) {
    threadErrorSetWithTexts(kInvalidArgumentError, argument, vstring());
    return nullptr;
  }
  Page* page = currentPage();
  if (page == nullptr) return nullptr;

  ForecastHandler handler(equation);
  if (!handler.prepareForecast()) return nullptr;
  const auto* current = dynamic_cast<const sample*>(page->currentSample());
  if (current == nullptr || threadErrorPending()) return nullptr;
  const sample& smpl = *current;
  const int32_t first = smpl.firstObservation();
  const int32_t last = smpl.lastObservation();
  if (last < first) return nullptr;

  const std::string dependent = upperCase(equation.dependentName());
  if (upperCase(equation.dependentText().value_or(std::string())) != dependent) {
    // A transformed dependent (LOG(Y), D(Y)) is forecast in the level of the
    // named series; until the transformation is undone here, refuse rather
    // than write the transformed values under the level's name.
    threadErrorSetWithTexts(kNotYetImplemented, vstring(equation.dependentText().value_or(std::string()).c_str()),
                            vstring());
    return nullptr;
  }
  std::vector<int32_t> lags(static_cast<size_t>(handler.coefficientCount()), 0);
  bool hasLaggedDependent = false;
  if (code == kForecastProcedure) {
    for (size_t j = 0; j < lags.size(); ++j) {
      lags[j] = dependentLagOf(handler.labels()[j], dependent);
      hasLaggedDependent = hasLaggedDependent || lags[j] > 0;
    }
  }
  if (hasLaggedDependent && !errorName.isEmpty()) {
    // The standard errors of a dynamic forecast accumulate through the
    // impulse weights, which this version does not compute yet.
    threadErrorSetWithTexts(kNotYetImplemented, vstring("FORECAST"), vstring());
    return nullptr;
  }

  const size_t n = static_cast<size_t>(last + 1);
  std::vector<double> values(n, NA);
  std::vector<double> errors(n, NA);
  if (!handler.forecast(smpl, values.data(), errorName.isEmpty() ? nullptr : errors.data())) return nullptr;
  if (hasLaggedDependent) {
    // Lagged dependent values inside the sample come from the forecasts:
    // once a forecast is NA, every later one that depends on it is too.
    double* const* columns = handler.variables()->columnPointers(0);
    const std::vector<double>& b = equation.estimates()->values();
    for (int32_t t = first; t <= last; ++t) {
      if (!smpl.isIncluded(t)) continue;
      long double fitted = 0.0L;
      bool missing = false;
      for (size_t j = 0; j < lags.size() && !missing; ++j) {
        double x = columns[j + 1][t];
        if (lags[j] > 0 && t - lags[j] >= first) x = values[static_cast<size_t>(t - lags[j])];
        missing = isNA(x);
        fitted += b[j] * x;
      }
      values[static_cast<size_t>(t)] = missing ? NA : static_cast<double>(fitted);
    }
  }

  series* target = outputSeries(*page, forecastName);
  if (target == nullptr) return nullptr;
  series* errorTarget = nullptr;
  if (!errorName.isEmpty()) {
    errorTarget = outputSeries(*page, errorName);
    if (errorTarget == nullptr) return nullptr;
  }
  for (int32_t t = first; t <= last && t < target->obsCount(); ++t) {
    if (!smpl.isIncluded(t)) continue;
    target->elements()[t] = values[static_cast<size_t>(t)];
    if (errorTarget != nullptr) errorTarget->elements()[t] = errors[static_cast<size_t>(t)];
  }
  target->touch();
  if (errorTarget != nullptr) errorTarget->touch();

  // With actual values over the sample the procedure's view is the
  // evaluation of the forecast against them.
  nobject* actualObject = page->findObject(vstring(dependent.c_str()), 0, false);
  threadErrorClear();
  auto* actual = dynamic_cast<series*>(actualObject);
  if (actual == nullptr) return nullptr;
  const std::vector<int32_t> observations = includedObservations(smpl);
  ForecastEvaluationLabels labels;
  labels.forecastName = forecastName;
  labels.actualName = vstring(dependent.c_str());
  labels.forecastSampleText = smpl.describeForOutput(false, vstring(), true);
  labels.adjustedSampleText = labels.forecastSampleText;
  labels.forecastSampleSize = labels.adjustedSampleSize = static_cast<int32_t>(observations.size());
  const std::span<const double> actualValues(actual->elements(), static_cast<size_t>(actual->obsCount()));
  return forecastEvaluationTable(labels, observations, actualValues, values, {}).release();
}

}  // namespace tamrix
