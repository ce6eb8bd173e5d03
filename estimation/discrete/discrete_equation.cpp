// The equation entries of the binary choice estimator: estimation, the
// residual series, the representation texts and the index forecast.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/vector.h"
#include "estimation/discrete/binary_model.h"
#include "estimation/discrete/count_model.h"
#include "estimation/discrete/discrete_model.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/handlers/forecast_handler.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "objects/page.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix {

namespace {

// The process-wide tolerance and iteration limit that the optimizer reads
// take the equation's for the estimation.
class IterationSettingsScope {
 public:
  explicit IterationSettingsScope(const Equation& equation)
      : convergence_(globalSettings().convergence), limit_(globalSettings().maxIterations) {
    equation.applyIterationDefaults();
    globalSettings().convergence = estimationGlobals().convergence;
    globalSettings().maxIterations = estimationGlobals().maxIterations;
  }
  ~IterationSettingsScope() {
    globalSettings().convergence = convergence_;
    globalSettings().maxIterations = limit_;
  }
  IterationSettingsScope(const IterationSettingsScope&) = delete;
  IterationSettingsScope& operator=(const IterationSettingsScope&) = delete;

 private:
  double convergence_;
  int32_t limit_;
};

// Wrapped in parentheses when it holds an operator outside parentheses.
std::string guarded(const std::string& text) {
  int32_t depth = 0;
  bool needs = false;
  for (const char c : text) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (depth == 0 && (c == '+' || c == '-' || c == '<' || c == '=' || c == '>' || c == ' ')) needs = true;
  }
  return needs ? "(" + text + ")" : text;
}

// The index x'b as the equation writes it: the list in its coefficients,
// or an explicit equation's right side.
std::string indexText(EqHandler& handler) {
  Equation& equation = handler.equation();
  if (handler.variables() == nullptr) {
    const std::string& text = equation.specification();
    const int32_t equals = vstring(text.c_str()).topLevelEqualsPosition();
    return asciiUpperCopy(trimmedText(text.substr(static_cast<size_t>(std::max(equals, 0))), BlankSet::kSpaceTab));
  }
  std::string right;
  const std::vector<std::string>& labels = handler.labels();
  for (size_t j = 0; j < labels.size(); ++j) {
    const std::string coefficient = "C(" + std::to_string(j + 1) + ")";
    right += (j == 0 ? "" : " + ") + (labels[j] == "C" ? coefficient : coefficient + "*" + guarded(labels[j]));
  }
  return right;
}

const char* binaryPrefix(int32_t variant) {
  return variant == kLogitVariant ? "1-@CLOGISTIC(-(" : variant == kExtremeValueVariant ? "1-@CEXTREME(-(" : "1-@CNORM(-(";
}

// The estimation equation with the mean function around the index, and
// the forecasting pair: the index, then the mean of it. `open` is the text
// before the index ("1-@CNORM(-(", "@EXP("), `close` the one after it.
void setIndexRepresentation(EqHandler& handler, const std::string& open, const std::string& close) {
  Equation& equation = handler.equation();
  const std::string dependent = asciiUpperCopy(equation.dependentText().value_or(equation.dependentName()));
  const std::string right = indexText(handler);
  const std::string indexName = "I_" + dependent.substr(0, 12);
  const std::string estimation = dependent + " = " + open + right + close;
  // The index is one name, so the innermost parenthesis pair is not needed.
  const std::string outer = close.size() > 1 ? open.substr(0, open.size() - 1) : open;
  const std::string forecasting = indexName + " = " + right + "\r\n\r\n" + dependent + " = " + outer + indexName +
                                  close.substr(0, close.size() > 1 ? close.size() - 1 : close.size());
  equation.setRepresentation(false, estimation, forecasting);
}

std::string formatG12(double value) { return std::string(formatWithDisplayFormat(value, "g.12").view()); }

// The page's coefficient vector in the order of the list (the bare S).
void pageStartValues(std::vector<double>& coefficients, int32_t k) {
  Page* page = currentPage();
  auto* c = page != nullptr ? dynamic_cast<Vector*>(page->coefficients()) : nullptr;
  for (int32_t i = 0; c != nullptr && i < k && i < c->rows(); ++i)
    coefficients[static_cast<size_t>(i)] = *c->elementAddress(0, i);
}

// Writes the method's values by row into a page-length series of values.
void spreadOverPage(const DiscreteData& data, const std::vector<double>& values, std::vector<double>& byObservation) {
  Page* page = currentPage();
  byObservation.assign(static_cast<size_t>(page != nullptr ? page->obsCount() : 0), NA);
  for (size_t i = 0; i < data.rows.size() && i < values.size(); ++i) {
    const auto t = static_cast<size_t>(data.rows[i]);
    if (t < byObservation.size()) byObservation[t] = values[i];
  }
}

int32_t estimateBinary(EqHandler& handler) {
  Equation& equation = handler.equation();
  const int32_t variant = equation.method();
  DiscreteData data;
  if (!gatherDiscreteData(handler, data, true)) return 1;
  const int32_t k = handler.coefficientCount();
  if (!classifyDependent(handler, data, k, false, "after excluding missing and non-(0-1) observations")) return 1;
  BinaryModel model(handler, data, variant);
  if (handler.variables() != nullptr && !model.separationBeforeEstimation(handler.labels(), handler.constantCoefIndex()))
    return 1;
  IterationSettingsScope iterationSettings(equation);
  const double x = handler.startValueOption();
  if (x < 0.0) pageStartValues(model.coefficients, k);
  model.startValues(x);
  handler.writeEstimationSettings(false, EqHandler::kSettingsAnalyticDerivatives);
  model.raiseInadmissible = false;
  const int32_t status = model.maximize(0.001, 0.001);
  model.raiseInadmissible = true;
  if (status < 0 || threadErrorPending()) return 1;
  (void)model.logLikelihood();
  if (threadErrorPending()) return 1;
  std::vector<double> standardized;
  const double pearson = model.standardizedSum(&standardized);
  model.chooseCovariance(false, pearson);
  if (threadErrorPending()) return 1;
  model.separationAfterEstimation();
  const std::vector<double> residuals = model.residual;
  handler.storeMethodEstimates(model.coefficients, unpackSymmetric(model.coefCovariance, k), residuals);
  if (threadErrorPending()) return 1;
  SummaryStatList& stats = equation.estimates()->statistics();
  handler.residualStatistics(stats, data.y, residuals, NA);
  model.finish(stats, handler.constantCoefIndex() >= 0);
  setIndexRepresentation(handler, binaryPrefix(variant), "))");
  return threadErrorPending() ? 1 : 0;
}

bool binaryResiduals(EqHandler& handler, std::vector<double>& byObservation, int32_t kind) {
  Equation& equation = handler.equation();
  DiscreteData data;
  if (!gatherDiscreteData(handler, data, true)) return false;
  BinaryModel model(handler, data, equation.method());
  const EqEstimates* results = equation.estimates();
  if (results != nullptr) {
    for (size_t j = 0; j < model.coefficients.size() && j < results->values().size(); ++j)
      model.coefficients[j] = results->values()[j];
  }
  (void)model.logLikelihood();
  if (threadErrorPending()) return false;
  std::vector<double> values;
  if (kind == 2) {
    model.generalized(values);
  } else if (kind == 3) {
    (void)model.standardizedSum(&values);
  } else {
    values = model.residual;
  }
  spreadOverPage(data, values, byObservation);
  return true;
}

// The fixed parameter of variants 36 and 37: the last option V=x with x > 0.
double countParameter(const Equation& equation) {
  double q = 1.0;
  for (const std::string& option : equation.options()) {
    const size_t equals = option.find('=');
    if (equals == std::string::npos) continue;
    if (asciiUpperCopy(trimmedText(option.substr(0, equals), BlankSet::kSpaceTab)) != "V") continue;
    const double v = evaluateNumber(vstring(trimmedText(option.substr(equals + 1), BlankSet::kSpaceTab).c_str()));
    if (threadErrorPending()) {
      threadErrorClear();
      continue;
    }
    if (!isNA(v) && v > 0.0) q = v;
  }
  return q;
}

// The data and the model of a count equation; variant 34 adds its shape
// coefficient after the specification's.
std::unique_ptr<CountModel> prepareCount(EqHandler& handler, DiscreteData& data) {
  Equation& equation = handler.equation();
  const int32_t variant = equation.method();
  if (variant < kPoissonVariant || variant > kFixedNegativeBinomialVariant) {
    threadErrorSet(kInternalMethodError);
    return nullptr;
  }
  if (!gatherDiscreteData(handler, data, false)) return nullptr;
  const int32_t regressors = handler.coefficientCount();
  if (variant == kNegativeBinomialVariant) {
    Page* page = currentPage();
    auto* c = page != nullptr ? dynamic_cast<Vector*>(page->coefficients()) : nullptr;
    if (c == nullptr || regressors >= c->rows()) {
      threadErrorSet(kTooManyCoefficientsError);
      return nullptr;
    }
    handler.addMethodCoefficient("SHAPE:C(" + std::to_string(regressors + 1) + ")");
  }
  if (!classifyDependent(handler, data, handler.coefficientCount(), false, "")) {
    // One distinct count is a model still.
    if (currentThreadErrorCode() != kNoVarianceError) return nullptr;
    threadErrorClear();
  }
  const double q = variant == kNormalCountVariant || variant == kFixedNegativeBinomialVariant ? countParameter(equation) : 1.0;
  return std::make_unique<CountModel>(handler, data, variant, regressors, q);
}

int32_t estimateCount(EqHandler& handler) {
  Equation& equation = handler.equation();
  DiscreteData data;
  std::unique_ptr<CountModel> model = prepareCount(handler, data);
  if (model == nullptr) return 1;
  const int32_t variant = equation.method();
  const int32_t k = model->parameterCount();
  const double q = variant == kNormalCountVariant || variant == kFixedNegativeBinomialVariant ? countParameter(equation) : 1.0;
  if (variant == kNormalCountVariant || variant == kFixedNegativeBinomialVariant)
    handler.message("QML parameter used in estimation: " + formatG12(q));
  IterationSettingsScope iterationSettings(equation);
  const double x = handler.startValueOption();
  if (x < 0.0) pageStartValues(model->coefficients, k);
  model->startValues(x);
  handler.writeEstimationSettings(false, EqHandler::kSettingsAnalyticDerivatives);
  const int32_t status = model->maximize(0.001, 0.001);
  if (status < 0 || threadErrorPending()) return 1;
  const double logL = model->logLikelihood();
  if (threadErrorPending()) return 1;
  model->chooseCovariance(variant == kExponentialVariant || variant == kNormalCountVariant,
                          model->standardizedSum(nullptr));
  if (threadErrorPending()) return 1;
  const std::vector<double> residuals = model->residual;
  handler.storeMethodEstimates(model->coefficients, unpackSymmetric(model->coefCovariance, k), residuals);
  if (threadErrorPending()) return 1;
  if (variant == kNegativeBinomialVariant) {
    // The shape shows in a block of its own after the regressors.
    std::string labels;
    for (size_t j = 0; j + 1 < handler.labels().size(); ++j) labels += (j == 0 ? "" : " ") + handler.labels()[j];
    equation.setCoefficientLabels(labels + " * " + handler.labels().back());
  }
  SummaryStatList& stats = equation.estimates()->statistics();
  handler.residualStatistics(stats, data.y, residuals, NA);
  stats.setValue(logL, 8);
  for (const int32_t key : {10, 12, 11}) stats.remove(key);
  const bool hasConstant = handler.constantCoefIndex() >= 0;
  const bool applies = hasConstant && (k > 1 || variant == kNegativeBinomialVariant);
  const double restricted = model->restrictedLogLikelihood(stats.getValue(1), applies);
  recordLikelihoodStatistics(stats, 14, k, data.n, hasConstant, k, applies ? restricted : NA);
  setIndexRepresentation(handler, "@EXP(", ")");
  return threadErrorPending() ? 1 : 0;
}

bool countResiduals(EqHandler& handler, std::vector<double>& byObservation, int32_t kind) {
  Equation& equation = handler.equation();
  DiscreteData data;
  std::unique_ptr<CountModel> model = prepareCount(handler, data);
  if (model == nullptr) return false;
  const EqEstimates* results = equation.estimates();
  if (results != nullptr) {
    for (size_t j = 0; j < model->coefficients.size() && j < results->values().size(); ++j)
      model->coefficients[j] = results->values()[j];
  }
  (void)model->logLikelihood();
  if (threadErrorPending()) return false;
  std::vector<double> values;
  if (kind == 2) {
    model->generalized(values);
  } else if (kind == 3) {
    (void)model->standardizedSum(&values);
  } else {
    values = model->residual;
  }
  spreadOverPage(data, values, byObservation);
  return true;
}

// The fitted probability or mean over the forecast sample, from the index that the
// estimated coefficients give the regressors there.
bool indexForecast(ForecastHandler& handler, const sample& smpl, bool, double* values, double* errors) {
  Equation& equation = handler.equation();
  const EqEstimates* results = equation.estimates();
  if (results == nullptr) {
    threadErrorSet(kNoValidEstimatesError);
    return false;
  }
  RPNequation index;
  if (!handler.prepareEstimation()) return false;
  std::string text = indexText(handler);
  // The estimates enter as numbers, whatever the coefficient vector holds now.
  const std::vector<double>& b = results->values();
  for (size_t j = b.size(); j-- > 0;) {
    const std::string name = "C(" + std::to_string(j + 1) + ")";
    vstring number;
    number.assignNumberDigits(b[j], -17);
    const std::string value = "(" + std::string(number.view()) + ")";
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
      text.replace(at, name.size(), value);
  }
  if (!compileExpression(index, vstring(text.c_str()), rpncompile::kNamesMustExist)) return false;
  index.bindData(false);
  DiscreteData unused;
  BinaryModel model(handler, unused, equation.method());
  const bool count = equation.mainMethod() == 14;
  for (int32_t t = std::max(smpl.firstObservation(), 0); t <= smpl.lastObservation(); ++t) {
    if (!smpl.isIncluded(t)) continue;
    threadBlock().stringStackTop = -1;
    const double u = index.evaluateAt(t);
    if (threadErrorPending()) return false;
    values[t] = isNA(u) ? NA : count ? std::exp(u) : model.upperProbability(u);
    if (errors != nullptr) errors[t] = NA;
  }
  return true;
}

}  // namespace

void installDiscreteEstimation() {
  (void)installMethodEstimator(15, estimateBinary);
  (void)installMethodResiduals(15, binaryResiduals);
  (void)installIndexForecaster(15, indexForecast);
  (void)installMethodEstimator(14, estimateCount);
  (void)installMethodResiduals(14, countResiduals);
  (void)installIndexForecaster(14, indexForecast);
}

}  // namespace tamrix
