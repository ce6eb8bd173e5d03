// The equation entries of the binary choice estimator: estimation, the
// residual series, the representation texts and the index forecast.

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/vector.h"
#include "estimation/discrete/binary_model.h"
#include "estimation/discrete/censored_model.h"
#include "estimation/discrete/count_model.h"
#include "estimation/discrete/ordered_model.h"
#include "estimation/discrete/discrete_fit.h"
#include "estimation/discrete/discrete_model.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/equation_records.h"
#include "estimation/handlers/estimate_text.h"
#include "estimation/handlers/forecast_handler.h"
#include "estimation/optimizer/iteration_settings_scope.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "matrix/views/dbl_matrix.h"
#include "objects/keywords/estimation_method_codes.h"
#include "objects/keywords/summary_stat_keys.h"
#include "objects/page.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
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

namespace tamrix {

namespace {

// The mean and standard deviation of the dependent variable over the
// sample, each observation counted with its weight.
void setDependentMoments(SummaryStatList& stats, const DiscreteData& data) {
  // A weight acts as a repeat count: y = 1 and 3 with weights 3 and 1 and data.n = 4 give the mean
  // 1.5, the sum of squares 3 and the standard deviation sqrt(3 / 3) = 1.
  long double sum = 0.0L;
  for (size_t i = 0; i < data.y.size(); ++i) sum += static_cast<long double>(data.w[i]) * data.y[i];
  const long double mean = sum / data.n;
  long double ss = 0.0L;
  for (size_t i = 0; i < data.y.size(); ++i) ss += data.w[i] * (data.y[i] - mean) * (data.y[i] - mean);
  stats.setValue(static_cast<double>(mean), summarystat::kMeanDependent);
  // The divisor is data.n - 1, so a total of one or less has no standard deviation and stores NA.
  stats.setValue(data.n > 1.0 ? std::sqrt(static_cast<double>(ss) / (data.n - 1.0)) : NA,
                 summarystat::kSdDependent);
}

// The handler's regression statistics from the residuals; with weights the
// dependent moments are the weighted ones, which the likelihood ratio
// test's constant-only model and the output both read.
void residualStatistics(EqHandler& handler, SummaryStatList& stats, const DiscreteData& data,
                        const std::vector<double>& residuals) {
  // The handler's figures come first and stand as they are for unweighted data. With weights the
  // values below replace them, so this call cannot be moved after them.
  handler.residualStatistics(stats, data.y, residuals, NA);
  if (!data.weighted) return;
  // Done before the length check, so the weighted moments are stored even when the residuals do
  // not match the rows.
  setDependentMoments(stats, data);
  // The sums of squares count each observation with its weight, as the
  // likelihood does: a frequency weight of 2 is the row twice.
  if (residuals.size() != data.y.size()) return;
  long double sum = 0.0L;
  for (size_t i = 0; i < data.y.size(); ++i) sum += static_cast<long double>(data.w[i]) * data.y[i];
  const long double mean = sum / data.n;
  long double ssr = 0.0L;
  long double tss = 0.0L;
  for (size_t i = 0; i < data.y.size(); ++i) {
    const long double e = residuals[i];
    ssr += data.w[i] * e * e;
    tss += data.w[i] * (data.y[i] - mean) * (data.y[i] - mean);
  }
  const double n = data.n;
  const auto k = static_cast<double>(handler.coefficientCount());
  const double r2 = 1.0 - static_cast<double>(ssr / tss);
  stats.setValue(static_cast<double>(ssr), summarystat::kSsr);
  stats.setValue(n > k ? std::sqrt(static_cast<double>(ssr) / (n - k)) : NA, summarystat::kStandardError);
  stats.setValue(r2, summarystat::kRSquared);
  // With r2 = 0.5, n = 11 and k = 2 this is 1 - 0.5 * 10 / 9, about 0.444. Without spare degrees
  // of freedom it is NA, like the standard error.
  stats.setValue(n > k ? 1.0 - (1.0 - r2) * (n - 1.0) / (n - k) : NA, summarystat::kAdjustedRSquared);
}

// Wrapped in parentheses when it holds an operator outside parentheses.
std::string guarded(const std::string& text) {
  // The text is placed after "C(j)*", so only operators that bind more loosely than the product
  // matter: X-1 becomes (X-1), while LOG(X+1) and X/Y stay bare. A blank at depth zero also asks
  // for parentheses.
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
  // No variable list means that the equation was given as an explicit formula, so its own text is
  // used instead of one built from labels.
  if (handler.variables() == nullptr) {
    const std::string& text = equation.specification();
    // The position counts from 1, so substr at that number starts just after the sign:
    // "Y=C(1)+C(2)*X" has position 2 and leaves "C(1)+C(2)*X". Zero, when there is no top-level
    // sign, keeps the whole text.
    const int32_t equals = vstring(text.c_str()).topLevelEqualsPosition();
    return asciiUpperCopy(trimmedText(text.substr(static_cast<size_t>(std::max(equals, 0))), BlankSet::kSpaceTab));
  }
  std::string right;
  const std::vector<std::string>& labels = handler.labels();
  for (size_t j = 0; j < labels.size(); ++j) {
    // Coefficients are numbered from 1 in label order, and the constant stands alone without a
    // factor: the labels C, X and Z-1 give "C(1) + C(2)*X + C(3)*(Z-1)".
    const std::string coefficient = "C(" + std::to_string(j + 1) + ")";
    right += (j == 0 ? "" : " + ") + (labels[j] == "C" ? coefficient : coefficient + "*" + guarded(labels[j]));
  }
  return right;
}

// Each prefix leaves two parentheses open, which estimateBinary closes with "))".
// restoredSpecification searches for the same strings to get the index back, so a change here
// means that representations already written are no longer recognized. Variants other than logit
// and extreme value get the normal text.
const char* binaryPrefix(int32_t variant) {
  return variant == method::kBinaryLogit     ? "1-@CLOGISTIC(-("
         : variant == method::kBinaryExtreme ? "1-@CEXTREME(-("
                                             : "1-@CNORM(-(";
}

// The estimation equation with the mean function around the index, and
// the forecasting pair: the index, then the mean of it. `open` is the text
// before the index ("1-@CNORM(-(", "@EXP("), `close` the one after it.
void setIndexRepresentation(EqHandler& handler, const std::string& open, const std::string& close) {
  Equation& equation = handler.equation();
  const std::string dependent = asciiUpperCopy(equation.dependentText().value_or(equation.dependentName()));
  const std::string right = indexText(handler);
  // Only the first 12 characters of the dependent enter the name, so the full dependent cannot be
  // recovered from it; restoredSpecification reads it from elsewhere in the text.
  const std::string indexName = "I_" + dependent.substr(0, 12);
  const std::string estimation = dependent + " = " + open + right + close;
  // The index is one name, so the innermost parenthesis pair is not needed.
  const std::string outer = close.size() > 1 ? open.substr(0, open.size() - 1) : open;
  // For a probit of Y the second part reads "Y = 1-@CNORM(-I_Y)". A one-character close, as in
  // "@EXP(" with ")", has no inner pair to drop and gives "Y = @EXP(I_Y)".
  const std::string forecasting = indexName + " = " + right + "\r\n\r\n" + dependent + " = " + outer + indexName +
                                  close.substr(0, close.size() > 1 ? close.size() - 1 : close.size());
  equation.setRepresentation(false, estimation, forecasting);
}

// The page's coefficient vector in the order of the list (the bare S).
void pageStartValues(std::vector<double>& coefficients, int32_t k) {
  Page* page = currentPage();
  auto* c = page != nullptr ? dynamic_cast<Vector*>(page->coefficients()) : nullptr;
  // Stops at the shorter of the two lengths. Coefficients beyond the page's vector, or all of them
  // when there is no such vector, keep the values they had.
  for (int32_t i = 0; c != nullptr && i < k && i < c->rows(); ++i)
    coefficients[static_cast<size_t>(i)] = *c->elementAddress(0, i);
}

// Writes the method's values by row into a page-length series of values.
void spreadOverPage(const DiscreteData& data, const std::vector<double>& values, std::vector<double>& byObservation) {
  Page* page = currentPage();
  // Starts from NA, so observations that were not used in the estimation stay missing. data.rows
  // maps a row of the estimation data to its page observation: rows 2 and 5 put the first value at
  // 2 and the second at 5.
  byObservation.assign(static_cast<size_t>(page != nullptr ? page->obsCount() : 0), NA);
  for (size_t i = 0; i < data.rows.size() && i < values.size(); ++i) {
    const auto t = static_cast<size_t>(data.rows[i]);
    if (t < byObservation.size()) byObservation[t] = values[i];
  }
}

// The first row of the category statistics, the weighted count of each
// category and their total, kept with the estimates: the output's count
// lines and a saved equation read it from there.
void keepCategoryCounts(Equation& equation, const std::vector<double>& counts) {
  EqEstimates* results = equation.estimates();
  // The counts live inside the estimates, so callers store the estimates first; without them
  // nothing is kept.
  if (results == nullptr) return;
  EqEstimates::ExtraMatrix m;
  m.rows = 1;
  // One column more than there are categories, for the total: counts of 40 and 60 are kept as 40,
  // 60, 100.
  m.columns = static_cast<int32_t>(counts.size()) + 1;
  m.cells = counts;
  double total = 0.0;
  for (const double c : counts) total += c;
  m.cells.push_back(total);
  results->extraMatrix = std::move(m);
}

// Answers 0 on success and 1 on failure. The order is fixed: gather and classify the data,
// maximize, evaluate at the result, choose the covariance, store the estimates, and only then add
// statistics and texts, which are written into the stored estimates or derived from the equation.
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
  // A negative start option means that the page's coefficients are the start, so they are copied
  // in before the model gets the option.
  if (x < 0.0) pageStartValues(model.coefficients, k);
  model.startValues(x);
  handler.writeEstimationSettings(false, EqHandler::kSettingsAnalyticDerivatives);
  // Only a negative status is a failure; any other goes on to store results. The likelihood is
  // evaluated once more afterwards, so that the per-row series read below belong to the final
  // coefficients.
  const int32_t status = model.maximize(0.001);
  if (status < 0 || threadErrorPending()) return 1;
  (void)model.logLikelihood();
  if (threadErrorPending()) return 1;
  std::vector<double> standardized;
  // One call gives both the standardized residuals and their sum of squares, which the choice of
  // the covariance takes.
  const double pearson = model.standardizedSum(&standardized);
  model.chooseCovariance(false, pearson);
  if (threadErrorPending()) return 1;
  model.separationAfterEstimation();
  const std::vector<double> residuals = model.residual;
  handler.storeMethodEstimates(model.coefficients, unpackSymmetric(model.coefCovariance, k), residuals);
  if (threadErrorPending()) return 1;
  // Has to come after storeMethodEstimates and its error check, because the counts are attached to
  // the equation's estimates.
  keepCategoryCounts(equation, {data.counts[0], data.counts[1]});
  SummaryStatList& stats = equation.estimates()->statistics();
  residualStatistics(handler, stats, data, residuals);
  model.finish(stats, handler.constantCoefIndex() >= 0);
  setIndexRepresentation(handler, binaryPrefix(variant), "))");
  return threadErrorPending() ? 1 : 0;
}

// Gathers the data again and evaluates the model at the stored estimates, without a new fit. Kind
// 2 gives the generalized residuals, 3 the standardized ones, and any other kind the ordinary
// ones.
bool binaryResiduals(EqHandler& handler, std::vector<double>& byObservation, int32_t kind) {
  Equation& equation = handler.equation();
  DiscreteData data;
  if (!gatherDiscreteData(handler, data, true)) return false;
  BinaryModel model(handler, data, equation.method());
  const EqEstimates* results = equation.estimates();
  if (results != nullptr) {
    // The shorter length bounds the copy, so a stored vector of another size cannot lead to reads
    // past its end.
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
  // Used when no option gives a valid value. Later options overwrite earlier ones, but an invalid
  // one is passed over: V=2 followed by V=0 leaves 2.
  double q = 1.0;
  for (const std::string& option : equation.options()) {
    const size_t equals = option.find('=');
    if (equals == std::string::npos) continue;
    if (asciiUpperCopy(trimmedText(option.substr(0, equals), BlankSet::kSpaceTab)) != "V") continue;
    const double v = evaluateNumber(vstring(trimmedText(option.substr(equals + 1), BlankSet::kSpaceTab).c_str()));
    if (threadErrorPending()) {
      // A value that cannot be evaluated counts as absent. Its error must be cleared, or the
      // estimation would stop at the next error check.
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
  // The test relies on the count variants having consecutive codes, with Poisson the lowest and
  // the fixed-parameter negative binomial the highest.
  if (variant < method::kPoissonCount || variant > method::kFixedVarianceNegativeBinomialCount) {
    threadErrorSet(errorcode::kInternal);
    return nullptr;
  }
  if (!gatherDiscreteData(handler, data, false)) return nullptr;
  // Read before the shape is added, because the handler's count grows with it while the model
  // needs the number of coefficients in the index alone.
  const int32_t regressors = handler.coefficientCount();
  if (variant == method::kNegativeBinomialCount) {
    Page* page = currentPage();
    auto* c = page != nullptr ? dynamic_cast<Vector*>(page->coefficients()) : nullptr;
    // The shape is held in the element after the regressors, so three regressors need a
    // coefficient vector of at least four rows.
    if (c == nullptr || regressors >= c->rows()) {
      threadErrorSet(errorcode::kTooManyCoefficients);
      return nullptr;
    }
    handler.addMethodCoefficient("SHAPE:C(" + std::to_string(regressors + 1) + ")");
  }
  // The count passed here already includes the shape of variant 34, so the coefficient has to be
  // added before this call.
  if (!classifyDependent(handler, data, handler.coefficientCount(), false, "")) {
    // One distinct count is a model still.
    if (currentThreadErrorCode() != kNoVarianceError) return nullptr;
    threadErrorClear();
  }
  // Only these two variants have a fixed parameter; for the others a V= option is not read.
  const double q = variant == method::kNormalCount || variant == method::kFixedVarianceNegativeBinomialCount
                       ? countParameter(equation)
                       : 1.0;
  return std::make_unique<CountModel>(handler, data, variant, regressors, q);
}

// Follows the same course as the binary estimator, but the parameter count includes the estimated
// shape, and the fit statistics are worked out here from the restricted likelihood.
int32_t estimateCount(EqHandler& handler) {
  Equation& equation = handler.equation();
  DiscreteData data;
  std::unique_ptr<CountModel> model = prepareCount(handler, data);
  if (model == nullptr) return 1;
  const int32_t variant = equation.method();
  const int32_t k = model->parameterCount();
  // The parameter the model was made with: its option is read once.
  if (variant == method::kNormalCount || variant == method::kFixedVarianceNegativeBinomialCount)
    handler.message("QML parameter used in estimation: " + g12Text(model->fixedParameter()));
  IterationSettingsScope iterationSettings(equation);
  const double x = handler.startValueOption();
  // All k values are taken from the page, the shape too, and startValues leaves them untouched for
  // a negative x.
  if (x < 0.0) pageStartValues(model->coefficients, k);
  model->startValues(x);
  handler.writeEstimationSettings(false, EqHandler::kSettingsAnalyticDerivatives);
  const int32_t status = model->maximize(0.001);
  if (status < 0 || threadErrorPending()) return 1;
  const double logL = model->logLikelihood();
  if (threadErrorPending()) return 1;
  // standardizedSum reads the means and residuals of the last evaluation, so logLikelihood has to
  // run before it.
  model->chooseCovariance(variant == method::kExponentialCount || variant == method::kNormalCount,
                          model->standardizedSum(nullptr));
  if (threadErrorPending()) return 1;
  const std::vector<double> residuals = model->residual;
  handler.storeMethodEstimates(model->coefficients, unpackSymmetric(model->coefCovariance, k), residuals);
  if (threadErrorPending()) return 1;
  if (variant == method::kNegativeBinomialCount) {
    // The shape shows in a block of its own after the regressors.
    std::string labels;
    // The last label is set apart by a star: labels A, B and S give "A B * S".
    for (size_t j = 0; j + 1 < handler.labels().size(); ++j) labels += (j == 0 ? "" : " ") + handler.labels()[j];
    equation.setCoefficientLabels(labels + " * " + handler.labels().back());
  }
  SummaryStatList& stats = equation.estimates()->statistics();
  // Has to run before the restricted likelihood, which takes the mean of the dependent variable
  // from this list.
  residualStatistics(handler, stats, data, residuals);
  stats.setValue(logL, summarystat::kLogLikelihood);
  // Removed after the residual statistics, so that no value from that step remains in the list.
  for (const int32_t key : {summarystat::kFStatistic, summarystat::kFProbability, summarystat::kDurbinWatson})
    stats.remove(key);
  const bool hasConstant = handler.constantCoefIndex() >= 0;
  // For a Poisson model with a constant alone, k is 1 and the restricted model would be the model
  // itself, so there is no test. A negative binomial with a constant alone still differs from its
  // Poisson restriction by the shape.
  const bool applies = hasConstant && (k > 1 || variant == method::kNegativeBinomialCount);
  const double restricted =
      model->restrictedLogLikelihood(stats.getValue(summarystat::kMeanDependent), applies);
  // restrictedLogLikelihood answers 0 when the test does not apply, and 0 would read as a real
  // likelihood, so NA is passed in its place.
  recordLikelihoodStatistics(stats, 14, k, data.n, hasConstant, k, applies ? restricted : NA);
  setIndexRepresentation(handler, "@EXP(", ")");
  return threadErrorPending() ? 1 : 0;
}

// Evaluates at the stored estimates, without maximizing. prepareCount builds the coefficient
// vector with its shape slot, so the copy below restores the shape along with the regressors.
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

// The censoring options of the equation and the model over its data.
struct CensoredSetup {
  // An empty text means no such limit. Once readCensoringOptions has succeeded, at least one of
  // the two is filled.
  std::string leftText;
  std::string rightText;
  // True when the limit series hold 0 or 1 marks instead of limit values. It is not combined with
  // truncation, which readCensoringOptions refuses.
  bool indicator = false;
  bool truncated = false;
  std::string scaleName;
  // Stays null until prepareCensored has passed all its checks.
  std::unique_ptr<CensoredModel> model;
};

// Reads L=, R=, I and T: error 615 for indicators with truncation; without
// either limit the model is censored at zero on the left.
bool readCensoringOptions(const Equation& equation, CensoredSetup& setup) {
  setup.leftText = trimmedText(equation.optionValue("L"_option), BlankSet::kSpaceTab);
  setup.rightText = trimmedText(equation.optionValue("R"_option), BlankSet::kSpaceTab);
  setup.indicator = equation.hasOption("I"_option);
  setup.truncated = equation.hasOption("T"_option);
  if (setup.indicator && setup.truncated) {
    threadErrorSet(kIndicatorTruncationError);
    return false;
  }
  // With indicators the same default works as a mark of zero in each row, so no observation is
  // censored.
  if (setup.leftText.empty() && setup.rightText.empty()) setup.leftText = "0";
  return true;
}

// The index is a row of the estimation data; data.rows turns it into the page observation whose
// label the message shows.
void limitError(int32_t code, const DiscreteData& data, size_t i) {
  threadErrorSetWithTexts(code, vstring(), vstring(observationLabel(data.rows[i]).c_str()));
}

// The checks of the limits, observation by observation, with indicators
// turned into limits; a truncated sample loses the observations on a limit.
bool checkLimits(EqHandler& handler, DiscreteData& data, CensoredSetup& setup, std::vector<double>& left,
                 std::vector<double>& right) {
  constexpr double kLargest = std::numeric_limits<double>::max();
  const bool hasLeft = !left.empty();
  const bool hasRight = !right.empty();
  // Marks by row the observations that lie on a limit. They stay in a censored sample, and only
  // truncation drops them.
  std::vector<uint8_t> onLimit(data.rows.size(), 0);
  for (size_t i = 0; i < data.rows.size(); ++i) {
    const double y = data.y[i];
    if (setup.indicator) {
      // A side that has no indicator counts as 0, so it passes the tests below and cannot clash
      // with the other side.
      const double l = hasLeft ? left[i] : 0.0;
      const double r = hasRight ? right[i] : 0.0;
      if (l == 1.0 && r == 1.0) {
        limitError(kBothIndicatorsError, data, i);
        return false;
      }
      if ((l != 0.0 && l != 1.0) || (r != 0.0 && r != 1.0)) {
        limitError(kIndicatorValueError, data, i);
        return false;
      }
      // A mark of 1 makes y itself the limit, and 0 moves the limit out to the largest double. For
      // y = 5 with a left mark of 1 and a right mark of 0, the limits become 5 and the largest
      // double.
      if (hasLeft) left[i] = l == 1.0 ? y : -kLargest;
      if (hasRight) right[i] = r == 1.0 ? y : kLargest;
      continue;
    }
    // Equal limits are refused as well, since they leave no interval between them.
    if (hasLeft && hasRight && right[i] <= left[i]) {
      limitError(kLimitOrderError, data, i);
      return false;
    }
    if (hasLeft) {
      if (y < left[i]) {
        limitError(kLimitOutsideError, data, i);
        return false;
      }
      // For values of ordinary size neighbouring doubles lie much further apart than this, so the
      // test amounts to equality. Around y = 1 the spacing is about 1e-16.
      if (std::fabs(y - left[i]) < 1e-32) onLimit[i] = 1;
    }
    if (hasRight) {
      if (y > right[i]) {
        limitError(kLimitOutsideError, data, i);
        return false;
      }
      if (std::fabs(right[i] - y) < 1e-32) onLimit[i] = 1;
    }
  }
  if (setup.truncated) {
    std::vector<double> keptLeft;
    std::vector<double> keptRight;
    // The limits are thinned with the same marks that dropRows gets, so entry i of each limit
    // still belongs to row i. Marks 0, 1, 0 keep the limits of the first and third rows.
    for (size_t i = 0; i < onLimit.size(); ++i) {
      if (onLimit[i] != 0) continue;
      if (hasLeft) keptLeft.push_back(left[i]);
      if (hasRight) keptRight.push_back(right[i]);
    }
    dropRows(handler, data, onLimit);
    left = std::move(keptLeft);
    right = std::move(keptRight);
  }
  return true;
}

// Turns the options into texts, gathers the data together with the limits, checks them, and builds
// the model last. False leaves setup.model null, with an error pending from the step that failed.
bool prepareCensored(EqHandler& handler, DiscreteData& data, CensoredSetup& setup) {
  Equation& equation = handler.equation();
  const int32_t variant = equation.method();
  if (variant < method::kCensoredNormal || variant > method::kCensoredExtreme) {
    threadErrorSetWithTexts(kDistributionError, vstring(std::to_string(variant).c_str()), vstring());
    return false;
  }
  if (!readCensoringOptions(equation, setup)) return false;
  // The limits go through the same gathering call as the data, so their values come back by
  // estimation row. The left one is added first, and the reading of the result below depends on
  // that.
  std::vector<std::string> texts;
  if (!setup.leftText.empty()) texts.push_back(setup.leftText);
  if (!setup.rightText.empty()) texts.push_back(setup.rightText);
  std::vector<std::vector<double>> limits;
  if (!gatherDiscreteData(handler, data, false, texts, &limits)) return false;
  std::vector<double> left = setup.leftText.empty() ? std::vector<double>() : limits[0];
  // back() is right in both cases: with two limits it is the second, and with a right limit alone
  // it is the only one.
  std::vector<double> right = setup.rightText.empty() ? std::vector<double>() : limits.back();
  // Runs before the count of observations is tested, because truncation can remove rows.
  if (!checkLimits(handler, data, setup, left, right)) return false;
  const int32_t regressors = handler.coefficientCount();
  Page* page = currentPage();
  auto* c = page != nullptr ? dynamic_cast<Vector*>(page->coefficients()) : nullptr;
  if (c == nullptr || regressors >= c->rows()) {
    threadErrorSet(errorcode::kTooManyCoefficients);
    return false;
  }
  // The scale is the coefficient after the regressors, numbered from 1: three regressors make it
  // C(4). The name is kept for the text of the expected value.
  setup.scaleName = "C(" + std::to_string(regressors + 1) + ")";
  handler.addMethodCoefficient("SCALE:" + setup.scaleName);
  // The scale counts as a coefficient, so three regressors need at least four observations after
  // any truncation.
  if (regressors + 1 > data.rowCount()) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  setup.model = std::make_unique<CensoredModel>(handler, data, variant, regressors, std::move(left), std::move(right),
                                                setup.truncated);
  return true;
}

void censoredNotes(EqHandler& handler, const CensoredSetup& setup) {
  if (setup.truncated) handler.message("Truncated sample");
  const std::string kind = setup.indicator ? " (indicator)" : " (value)";
  const Equation& equation = handler.equation();
  bool written = false;
  // The option is read again, because setup.leftText holds "0" when no limit was given, and that
  // default has a note of its own at the end.
  if (!trimmedText(equation.optionValue("L"_option), BlankSet::kSpaceTab).empty()) {
    handler.message("Left censoring" + kind + " series: " + asciiUpperCopy(setup.leftText));
    written = true;
  }
  if (!setup.rightText.empty()) {
    handler.message("Right censoring" + kind + " series: " + asciiUpperCopy(setup.rightText));
    written = true;
  }
  if (!written) handler.message("Left censoring" + kind + (setup.indicator ? " is always zero" : " at zero"));
}

// Least squares of y on the regressors: the coefficients and the standard
// error of the regression; false when the cross products are singular.
bool leastSquaresStart(const DiscreteData& data, int32_t k, std::vector<double>& b, double& se) {
  // The cross products are kept as a packed upper triangle, row by row, with k(k + 1) / 2 cells.
  // For k = 3, row 1 and column 2, both counted from 0, are at 1 * 3 + 2 - 1 = 4.
  std::vector<double> xx(static_cast<size_t>(k) * static_cast<size_t>(k + 1) / 2, 0.0);
  std::vector<double> xy(static_cast<size_t>(k), 0.0);
  for (int32_t i = 0; i < data.rowCount(); ++i) {
    const auto r = static_cast<size_t>(i);
    // The offset belongs to the index with a fixed coefficient of one, so it is taken out of y
    // before the fit.
    const double z = data.y[r] - (data.offset.empty() ? 0.0 : data.offset[r]);
    for (int32_t j = 0; j < k; ++j) {
      const double xj = data.x[static_cast<size_t>(j)][r];
      xy[static_cast<size_t>(j)] += xj * z;
      for (int32_t l = j; l < k; ++l) xx[static_cast<size_t>(j * k + l - j * (j + 1) / 2)] += xj * data.x[static_cast<size_t>(l)][r];
    }
  }
  // The inverse replaces xx in place, so the cross products are gone after this call. On a
  // singular matrix b and se are left as the caller passed them.
  if (!invertPacked(xx, k)) return false;
  const std::vector<double> inverse = unpackSymmetric(xx, k);
  b.assign(static_cast<size_t>(k), 0.0);
  for (int32_t j = 0; j < k; ++j)
    for (int32_t l = 0; l < k; ++l) b[static_cast<size_t>(j)] += inverse[static_cast<size_t>(j * k + l)] * xy[static_cast<size_t>(l)];
  double ssr = 0.0;
  for (int32_t i = 0; i < data.rowCount(); ++i) {
    const double e = data.y[static_cast<size_t>(i)] - data.index(i, b, k);
    ssr += e * e;
  }
  // Without spare degrees of freedom the standard error is NA, which censoredStartValues turns
  // into a small positive scale.
  se = data.rowCount() > k ? std::sqrt(ssr / (data.rowCount() - k)) : NA;
  return true;
}

// Fills the regressors' coefficients and, last, the scale. A negative or missing c takes the
// page's values, 0 starts from zero coefficients, and a positive c scales the least-squares fit.
// False leaves an error pending.
bool censoredStartValues(EqHandler& handler, DiscreteData& data, CensoredModel& model, double c) {
  const int32_t k = model.parameterCount();
  std::vector<double>& b = model.coefficients;
  if (isNA(c) || c < 0.0) {
    pageStartValues(b, k);
    // A scale supplied by the user is checked, not repaired, so a zero, negative or missing value
    // ends the estimation.
    if (isNA(b.back()) || !(b.back() > 0.0)) {
      threadErrorSet(kScaleError);
      return false;
    }
    return true;
  }
  if (c == 0.0) {
    std::fill(b.begin(), b.end(), 0.0);
    // The deviations of the dependent variable about its mean.
    double mean = 0.0;
    for (const double y : data.y) mean += y;
    // The lower bound of 1 avoids a division by zero when there are no rows.
    mean /= std::max(data.rowCount(), 1);
    double ss = 0.0;
    for (const double y : data.y) ss += (y - mean) * (y - mean);
    // The divisor is the number of rows, without weights: y = 1 and 3 give sqrt(2 / 2) = 1. A
    // constant y leaves NA for the replacement below.
    b.back() = ss > 0.0 ? std::sqrt(ss / data.rowCount()) : NA;
  } else {
    std::vector<double> ls;
    double se = NA;
    // k counts the scale, which is not a regressor, so the regression uses k - 1 columns.
    if (leastSquaresStart(data, k - 1, ls, se)) {
      std::copy(ls.begin(), ls.end(), b.begin());
      b.back() = se;
    } else {
      std::fill(b.begin(), b.end(), 0.0);
      b.back() = NA;
    }
  }
  // A reference into the model's own coefficients, so each change below is seen by the next
  // logLikelihood call.
  double& sigma = b.back();
  // A perfect fit, a constant y or a failed regression leaves no usable scale. The likelihood
  // divides by it, so a small positive number takes its place.
  if (isNA(sigma) || !(sigma > 0.0)) sigma = 1e-6;
  if (handler.equation().method() == method::kCensoredLogistic) sigma *= 0.55132889542;
  // Shrinking the coefficients leaves more of y to the error, so the scale grows in turn: c = 0.5
  // takes a coefficient of 2 to 1 and a scale of 1 to 2. For c = 0 the coefficients are zero
  // already and the scale is kept.
  if (c != 1.0) {
    for (int32_t j = 0; j + 1 < k; ++j) b[static_cast<size_t>(j)] *= c;
    if (c != 0.0) sigma /= c;
  }
  // A scale that is too small can give a row a likelihood of zero. Only that error leads to
  // another try with a scale 1% larger; success or a different error ends the loop. A hundred
  // tries multiply the scale by about 2.7.
  for (int32_t tries = 0; tries < 100; ++tries) {
    (void)model.logLikelihood();
    if (currentThreadErrorCode() != kNonPositiveLikelihoodError) break;
    threadErrorClear();
    sigma *= 1.01;
  }
  if (threadErrorPending()) return false;
  if (isNA(sigma) || !(sigma > 0.0)) {
    threadErrorSet(kScaleError);
    return false;
  }
  return true;
}

// The expected value of the observed dependent variable as the equation
// shows and forecasts it.
std::string censoredExpectedText(EqHandler& handler, const CensoredSetup& setup) {
  // Builds two equations: the index, then the expected value as the sum of the limits times their
  // probabilities and the part between them. Truncation drops the limit terms and divides by the
  // probability of lying between the limits.
  const Equation& equation = handler.equation();
  const int32_t variant = equation.method();
  const std::string d = asciiUpperCopy(equation.dependentText().value_or(equation.dependentName()));
  const std::string i = "I_" + d.substr(0, 12);
  const std::string& s = setup.scaleName;
  const std::string f = variant == method::kCensoredLogistic  ? "@CLOGISTIC"
                        : variant == method::kCensoredExtreme ? "@CEXTREME"
                                                              : "@CNORM";
  const std::string l = asciiUpperCopy(setup.leftText);
  const std::string r = asciiUpperCopy(setup.rightText);
  const bool left = !l.empty();
  const bool right = !r.empty();
  // The limits in units of the error: (limit - index) / scale, the argument at which the
  // distribution and the partial mean are taken.
  const std::string zl = "(" + l + " - " + i + ")/" + s;
  const std::string zr = "(" + r + " - " + i + ")/" + s;
  const std::string pl = f + "(" + zl + ")";
  const std::string pr = f + "(" + zr + ")";
  std::string text = i + " = " + indexText(handler) + "\r\n\r\n" + d + " = ";
  // Indicators say which rows are censored but not where the limits lie for the rest, so no
  // expected value can be written.
  if (setup.indicator) return text + "NA";
  if (!setup.truncated) {
    // Censored observations are recorded at the limit itself, so each limit enters with the
    // probability of falling beyond it.
    if (left) text += l + "*" + pl + " + ";
    if (right) text += r + "*(1 - " + pr + ") + ";
  }
  // The probability of lying between the limits. With a left limit alone it is 1 minus the
  // distribution at that limit.
  std::string p = right ? pr : "1";
  if (left) p += "-" + pl;
  std::string t = "(";
  if (variant == method::kCensoredNormal) {
    // The integral of t times the normal density between the limits is the density at the lower
    // end less that at the upper end, and an absent limit contributes nothing.
    if (right) t += "-@DNORM(" + zr + ")";
    if (left && right) t += "+";
    if (left) t += "@DNORM(" + zl + ")";
  } else if (variant == method::kCensoredLogistic) {
    const std::string cr = "@CLOGISTIC(" + zr + ")";
    const std::string cl = "@CLOGISTIC(" + zl + ")";
    // The partial mean of the logistic up to z, written as log F - z(1 - F). At z = 0 it is log
    // 0.5, about -0.693.
    if (right) t += "@LOG(" + cr + ") - " + zr + "*(1-" + cr + ")";
    if (left) t += "-(@LOG(" + cl + ") - " + zl + "*(1-" + cl + "))";
  } else {
    const std::string er = "@EXP(" + zr + ")";
    const std::string el = "@EXP(" + zl + ")";
    // Without a right limit the upper end is the full mean of the extreme value error,
    // @DIGAMMA(1), about -0.577.
    t += right ? "@DIGAMMA(1)*@GAMMAINC(" + er + ",1)+@GAMMAINCDER(" + er + ",1,2)" : "@DIGAMMA(1)";
    if (left) t += "-(@DIGAMMA(1)*@GAMMAINC(" + el + ",1)+@GAMMAINCDER(" + el + ",1,2))";
  }
  t += ")";
  if (setup.truncated) return text + i + "+" + s + "*" + t + "/(" + p + ")";
  // The factor (p>0) removes the middle part where the limits leave it no probability. For a
  // normal error with index 0, scale 1 and a left limit of 0, the text evaluates to 0 * 0.5 + 0 *
  // 0.5 + 0.399.
  return text + "(" + p + ">0)*(" + i + "*(" + p + ")+" + s + "*" + t + ")";
}

void storeCensoredStatistics(EqHandler& handler, DiscreteData& data, CensoredSetup& setup, double logL,
                             const std::vector<double>& residuals) {
  Equation& equation = handler.equation();
  SummaryStatList& stats = equation.estimates()->statistics();
  // With indicators the residuals are the generalized ones, not y less its expected value, so sums
  // of squares from them are not stored and just the moments of y are.
  if (setup.indicator) {
    setDependentMoments(stats, data);
  } else {
    residualStatistics(handler, stats, data, residuals);
  }
  stats.setValue(logL, summarystat::kLogLikelihood);
  for (const int32_t key : {summarystat::kFStatistic, summarystat::kFProbability, summarystat::kDurbinWatson})
    stats.remove(key);
  recordLikelihoodStatistics(stats, 12, setup.model->parameterCount(), data.n, handler.constantCoefIndex() >= 0, 0, NA);
}

// The censoring options decide the course: with indicators the stored residuals are the
// generalized ones, otherwise y less its expected value. As in the other estimators, counts,
// statistics and texts follow once the estimates are stored.
int32_t estimateCensored(EqHandler& handler) {
  Equation& equation = handler.equation();
  DiscreteData data;
  CensoredSetup setup;
  if (!prepareCensored(handler, data, setup)) return 1;
  CensoredModel& model = *setup.model;
  const int32_t k = model.parameterCount();
  censoredNotes(handler, setup);
  IterationSettingsScope iterationSettings(equation);
  if (!censoredStartValues(handler, data, model, handler.startValueOption())) return 1;
  handler.writeEstimationSettings(false, EqHandler::kSettingsAnalyticDerivatives);
  const int32_t status = model.maximize(0.001);
  if (status < 0 || threadErrorPending()) return 1;
  const double logL = model.logLikelihood();
  if (threadErrorPending()) return 1;
  std::vector<double> residuals;
  if (setup.indicator) {
    (void)model.generalizedValues(residuals);
  } else {
    (void)model.expectedValues();
    // residual is filled by expectedValues, not by the likelihood, so that call has to come first.
    residuals = model.residual;
  }
  if (threadErrorPending()) return 1;
  model.chooseCovariance(false, NA);
  if (threadErrorPending()) return 1;
  handler.storeMethodEstimates(model.coefficients, unpackSymmetric(model.coefCovariance, k), residuals);
  if (threadErrorPending()) return 1;
  std::string labels;
  for (size_t j = 0; j + 1 < handler.labels().size(); ++j) labels += (j == 0 ? "" : " ") + handler.labels()[j];
  equation.setCoefficientLabels(labels + " * " + handler.labels().back());
  // Weighted counts in the order of categoryOf: left-censored, between the limits, right-censored.
  // All three are kept, even when a side has no limit and its count stays 0.
  std::vector<double> counts(3, 0.0);
  for (int32_t i = 0; i < data.rowCount(); ++i)
    counts[static_cast<size_t>(model.categoryOf(i))] += data.w[static_cast<size_t>(i)];
  keepCategoryCounts(equation, counts);
  if (setup.indicator) ui::setStatusText("RESID contains the generalized residuals");
  storeCensoredStatistics(handler, data, setup, logL, residuals);
  const std::string text = censoredExpectedText(handler, setup);
  // The text holds the index equation, a blank line and the equation for y. The estimation text
  // starts after the four separator characters, and forecasting gets both parts because the second
  // refers to the index by name.
  const size_t cut = text.find("\r\n\r\n");
  equation.setRepresentation(false, text.substr(cut + 4), text);
  return threadErrorPending() ? 1 : 0;
}

bool censoredResiduals(EqHandler& handler, std::vector<double>& byObservation, int32_t kind) {
  Equation& equation = handler.equation();
  DiscreteData data;
  CensoredSetup setup;
  if (!prepareCensored(handler, data, setup)) return false;
  // Ordinary and standardized residuals need an expected value, which indicators cannot give, so
  // just the generalized kind is allowed with them.
  if (setup.indicator && kind != 2) {
    threadErrorSet(kIndicatorTruncationError);
    return false;
  }
  CensoredModel& model = *setup.model;
  const EqEstimates* results = equation.estimates();
  if (results != nullptr) {
    for (size_t j = 0; j < model.coefficients.size() && j < results->values().size(); ++j)
      model.coefficients[j] = results->values()[j];
  }
  std::vector<double> values;
  if (kind == 2) {
    (void)model.generalizedValues(values);
  } else {
    (void)model.expectedValues();
    // standardizedValues builds on the results of expectedValues, so both kinds share the call
    // before this branch.
    if (kind == 3) {
      (void)model.standardizedValues(values);
    } else {
      values = model.residual;
    }
  }
  if (threadErrorPending()) return false;
  spreadOverPage(data, values, byObservation);
  return true;
}

// The value of a category as its labels and names write it.
std::string categoryText(double v) {
  // The bound keeps the cast inside the range of int64_t, and a NaN fails the comparison and goes
  // to g12Text as well. A category of 3 is written as "3", without decimals.
  return std::fabs(v) < 1e15 ? std::to_string(static_cast<int64_t>(v)) : g12Text(v);
}

// The data and the model of an ordered equation: error 713 for a constant
// among the regressors; the limit points follow the regressors.
std::unique_ptr<OrderedModel> prepareOrdered(EqHandler& handler, DiscreteData& data) {
  Equation& equation = handler.equation();
  const int32_t variant = equation.method();
  if (variant < method::kOrderedProbit || variant > method::kOrderedExtreme) {
    threadErrorSetWithTexts(kDistributionError, vstring(std::to_string(variant).c_str()), vstring());
    return nullptr;
  }
  if (!gatherDiscreteData(handler, data, false)) return nullptr;
  const int32_t regressors = handler.coefficientCount();
  // Adding the same number to the index and to all the limit points leaves every category
  // probability unchanged, so a constant could not be told apart from the limits.
  if (handler.constantCoefIndex() >= 0) {
    const std::string name = handler.labels()[static_cast<size_t>(handler.constantCoefIndex())];
    threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(),
                            vstring(("for ordered equation (the derivative of " + name + " is a constant).").c_str()));
    return nullptr;
  }
  if (!classifyDependent(handler, data, regressors, true, "")) return nullptr;
  const int32_t m = static_cast<int32_t>(data.values.size());
  Page* page = currentPage();
  auto* c = page != nullptr ? dynamic_cast<Vector*>(page->coefficients()) : nullptr;
  // m categories have m - 1 limit points between them: 2 regressors and 4 categories give 5
  // coefficients, with the limits in C(3) to C(5).
  const int32_t total = regressors + m - 1;
  if (m + total > 750) {
    threadErrorSetWithTexts(errorcode::kTooManyCoefficients, vstring(),
                            vstring((std::to_string(m + total) + ">750").c_str()));
    return nullptr;
  }
  if (c == nullptr || total > c->rows()) {
    threadErrorSet(errorcode::kTooManyCoefficients);
    return nullptr;
  }
  // A limit carries the name of the category above it, so the lowest one names none. With 2
  // regressors and the categories 1, 2 and 3, the labels are LIMIT_2:C(3) and LIMIT_3:C(4).
  for (int32_t j = 1; j < m; ++j)
    handler.addMethodCoefficient("LIMIT_" + categoryText(data.values[static_cast<size_t>(j)]) + ":C(" +
                                 std::to_string(regressors + j) + ")");
  if (total > data.rowCount()) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return nullptr;
  }
  return std::make_unique<OrderedModel>(handler, data, variant, regressors);
}

// The index and each category's probability, as the equation shows them.
std::string orderedExpandedText(EqHandler& handler, const DiscreteData& data, int32_t regressors) {
  const Equation& equation = handler.equation();
  const int32_t variant = equation.method();
  const std::string d = asciiUpperCopy(equation.dependentText().value_or(equation.dependentName()));
  const std::string i = "I_" + d.substr(0, 12);
  const std::string f = variant == method::kOrderedLogit     ? "@CLOGISTIC"
                        : variant == method::kOrderedExtreme ? "@CEXTREME"
                                                             : "@CNORM";
  // The distribution at limit point c, counted from 0, less the index. With one regressor g(0)
  // uses C(2), since coefficient names count from 1.
  const auto g = [&](size_t c) { return f + "(C(" + std::to_string(regressors + static_cast<int32_t>(c) + 1) + ")-" + i + ")"; };
  std::string text = i + " = " + indexText(handler) + "\r\n\r\n";
  const size_t m = data.values.size();
  // Each category is the difference of the distribution at its two limits. The lowest has no limit
  // below and the highest none above, so the terms cancel and the probabilities add up to 1.
  for (size_t c = 0; c < m; ++c) {
    text += d + "_" + categoryText(data.values[c]) + " = ";
    if (c == 0) {
      text += g(0) + "\r\n";
    } else if (c + 1 < m) {
      text += g(c) + " - " + g(c - 1) + "\r\n";
    } else {
      text += "1 - " + g(c - 1);
    }
  }
  return text;
}

int32_t estimateOrdered(EqHandler& handler) {
  Equation& equation = handler.equation();
  DiscreteData data;
  std::unique_ptr<OrderedModel> model = prepareOrdered(handler, data);
  if (model == nullptr) return 1;
  const int32_t k = model->parameterCount();
  const int32_t regressors = model->regressors();
  handler.message("Number of ordered indicator values: " + std::to_string(data.values.size()));
  const double x = handler.startValueOption();
  if (x < 0.0) pageStartValues(model->coefficients, k);
  // Starting values need an index of the regressors alone.
  if (handler.variables() != nullptr && !model->startValues(x)) return 1;
  handler.writeEstimationSettings(false, EqHandler::kSettingsAnalyticDerivatives);
  // The limit points must rise strictly, or a category would have no probability. The loop starts
  // at the second limit, as the first has none before it.
  for (int32_t c = regressors + 1; c < k; ++c) {
    double& limit = model->coefficients[static_cast<size_t>(c)];
    const double previous = model->coefficients[static_cast<size_t>(c - 1)];
    if (limit > previous) continue;
    if (x < 0.0) {
      threadErrorSetWithTexts(kNonAscendingLimitsError, vstring(), formatWithDisplayFormat(limit, "g.12"));
      return 1;
    }
    // Each limit is compared with the one before it after that one has been moved, so a run of
    // ties spreads out: 2, 2, 2 becomes 2, 2 + 1e-8, 2 + 2e-8. Values the user gave are refused
    // instead of moved.
    limit = previous + 1e-8;
  }
  IterationSettingsScope iterationSettings(equation);
  const int32_t status = model->maximize(0.001);
  if (status < 0 || threadErrorPending()) return 1;
  const double logL = model->logLikelihood();
  if (threadErrorPending()) return 1;
  model->chooseCovariance(false, NA);
  if (threadErrorPending()) return 1;
  std::vector<double> residuals;
  (void)model->generalized(residuals);
  handler.storeMethodEstimates(model->coefficients, unpackSymmetric(model->coefCovariance, k), residuals);
  if (threadErrorPending()) return 1;
  ui::setStatusText("RESID contains the generalized residuals");
  std::string labels;
  const std::vector<std::string>& names = handler.labels();
  // The star goes before the first limit point, whose position equals the number of regressors,
  // and so sets the limits apart as a block.
  for (size_t j = 0; j < names.size(); ++j)
    labels += (j == 0 ? "" : " ") + std::string(static_cast<int32_t>(j) == regressors ? "* " : "") + names[j];
  equation.setCoefficientLabels(labels);
  SummaryStatList& stats = equation.estimates()->statistics();
  residualStatistics(handler, stats, data, residuals);
  stats.setValue(logL, summarystat::kLogLikelihood);
  // The residuals are generalized, not y less a fitted value, so the figures built on their
  // squares are taken out again.
  for (const int32_t key : {summarystat::kStandardError, summarystat::kSsr, summarystat::kSecondStageSsr,
                            summarystat::kFStatistic, summarystat::kFProbability, summarystat::kDurbinWatson})
    stats.remove(key);
  double restricted = NA;
  // Limits alone reproduce the observed shares, so the restricted likelihood needs no fit: counts
  // of 50 and 50 give 100 * log 0.5, about -69.3. Without regressors the model is already that
  // one, and NA is passed on.
  if (regressors > 0) {
    restricted = 0.0;
    for (const double count : data.counts) restricted += count * std::log(count / data.n);
  }
  recordLikelihoodStatistics(stats, 13, k, data.n, false, regressors, restricted);
  const std::string text = orderedExpandedText(handler, data, regressors);
  equation.setRepresentation(false, text, text);
  return threadErrorPending() ? 1 : 0;
}

bool orderedResiduals(EqHandler& handler, std::vector<double>& byObservation, int32_t) {
  Equation& equation = handler.equation();
  DiscreteData data;
  std::unique_ptr<OrderedModel> model = prepareOrdered(handler, data);
  if (model == nullptr) return false;
  const EqEstimates* results = equation.estimates();
  if (results != nullptr) {
    for (size_t j = 0; j < model->coefficients.size() && j < results->values().size(); ++j)
      model->coefficients[j] = results->values()[j];
  }
  // Every residual of an ordered equation is the generalized one.
  std::vector<double> values;
  (void)model->generalized(values);
  if (threadErrorPending()) return false;
  spreadOverPage(data, values, byObservation);
  return true;
}

}  // namespace

// Rebuilds the data and the model from the equation, puts in the stored estimates and evaluates
// the likelihood once, so that the caller finds the model's per-row values filled. There is no
// maximization. False comes with an error pending.
bool fitAtEstimates(EqHandler& handler, DiscreteFit& fit) {
  if (threadErrorPending()) return false;
  Equation& equation = handler.equation();
  fit.mainCode = equation.mainMethod();
  switch (fit.mainCode) {
    case method::kBinary:
      if (!gatherDiscreteData(handler, fit.data, true)) return false;
      if (!classifyDependent(handler, fit.data, handler.coefficientCount(), false,
                             "after excluding missing and non-(0-1) observations"))
        return false;
      fit.model = std::make_unique<BinaryModel>(handler, fit.data, equation.method());
      break;
    case method::kCount: fit.model = prepareCount(handler, fit.data); break;
    case method::kOrdered: fit.model = prepareOrdered(handler, fit.data); break;
    case method::kCensored: {
      CensoredSetup setup;
      if (prepareCensored(handler, fit.data, setup)) {
        // Copied out because setup ends with this case, while users of the fit still need to know
        // how the limits were given.
        fit.indicator = setup.indicator;
        fit.model = std::move(setup.model);
      }
      break;
    }
    default: threadErrorSet(errorcode::kNotForMethod); return false;
  }
  if (fit.model == nullptr) return false;
  // The number of coefficients in the index alone: all of them for a binary model, one fewer where
  // a scale or an estimated shape follows. A negative binomial with 4 parameters has 3. The cast
  // is valid because mainCode selected the ordered model above.
  fit.regressors =
      fit.mainCode == method::kBinary ? fit.model->parameterCount()
      : fit.mainCode == method::kOrdered
          ? static_cast<OrderedModel&>(*fit.model).regressors()
          : fit.model->parameterCount() -
                (fit.mainCode == method::kCensored || equation.method() == method::kNegativeBinomialCount
                     ? 1
                     : 0);
  const EqEstimates* results = equation.estimates();
  if (results == nullptr) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return false;
  }
  for (size_t j = 0; j < fit.model->coefficients.size() && j < results->values().size(); ++j)
    fit.model->coefficients[j] = results->values()[j];
  (void)fit.model->logLikelihood();
  return !threadErrorPending();
}

namespace {

// The forecast over the forecast sample from the index that the estimated
// coefficients give the regressors there: the probability of a one, the
// mean count, the index of an ordered equation, or the expected value of a
// censored one at the limits there.
bool indexForecast(ForecastHandler& handler, const sample& smpl, bool, double* values, double* errors) {
  Equation& equation = handler.equation();
  const EqEstimates* results = equation.estimates();
  if (results == nullptr) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return false;
  }
  const int32_t main = equation.mainMethod();
  CensoredSetup setup;
  if (main == method::kCensored && !readCensoringOptions(equation, setup)) return false;
  RPNequation index;
  if (!handler.prepareEstimation()) return false;
  const std::vector<double>& b = results->values();
  // The estimates are written into the index text as numbers, so the compiled expression does not
  // depend on what the page's coefficient vector holds now.
  const std::string text = textWithEstimates(indexText(handler), b);
  if (!compileExpression(index, vstring(text.c_str()), rpncompile::kNamesMustExist)) return false;
  index.bindData(false);
  const int32_t first = std::max(smpl.firstObservation(), 0);
  const int32_t last = smpl.lastObservation();
  std::vector<double> left;
  std::vector<double> right;
  if (main == method::kCensored) {
    if (!setup.leftText.empty() && !evaluateSeriesText(setup.leftText, first, last, left)) return false;
    if (!setup.rightText.empty() && !evaluateSeriesText(setup.rightText, first, last, right)) return false;
  }
  DiscreteData unused;
  BinaryModel binary(handler, unused, equation.method());
  // Both models are made over empty data, only for their functions of the index. This one has no
  // regressors, so its single coefficient is the scale.
  CensoredModel censored(handler, unused,
                         main == method::kCensored ? equation.method() : method::kCensoredNormal, 0, {}, {},
                         setup.truncated);
  // The scale is the last of the estimates, which is where expectedValue has to find it.
  censored.coefficients.assign(1, b.empty() ? NA : b.back());
  constexpr double kLargest = std::numeric_limits<double>::max();
  for (int32_t t = first; t <= last; ++t) {
    // Observations outside the sample are left as the caller filled them.
    if (!smpl.isIncluded(t)) continue;
    threadBlock().stringStackTop = -1;
    const double u = index.evaluateAt(t);
    if (threadErrorPending()) return false;
    double v = NA;
    // A missing regressor makes the index NA, and the forecast then stays NA whatever the method.
    if (!isNA(u)) {
      switch (main) {
        case method::kBinary: v = binary.upperProbability(u); break;
        case method::kCount: v = std::exp(u); break;
        case method::kOrdered: v = u; break;
        default: {
          const auto i = static_cast<size_t>(t);
          // An absent limit becomes the largest double on its side, the form in which
          // expectedValue takes it.
          const double lo = left.empty() ? -kLargest : left[i];
          const double hi = right.empty() ? kLargest : right[i];
          v = setup.indicator || isNA(lo) || isNA(hi) ? NA : censored.expectedValue(u, lo, hi);
          break;
        }
      }
    }
    values[t] = v;
    // No forecast standard errors are computed here, so the series is set to NA where the caller
    // asks for it.
    if (errors != nullptr) errors[t] = NA;
  }
  return true;
}

// The user's specification from the expanded text: the text between the
// variant's opening and closing around the index, or the ordered index line.
std::string restoredSpecification(const Equation& equation, const std::string& text) {
  // The ordered text has the index on its first line: "I_Y = C(1)*X", a blank line, then "Y_1 =
  // ..." gives back "Y = C(1)*X".
  if (equation.mainMethod() == method::kOrdered) {
    const size_t end = text.find("\r\n\r\n");
    const size_t equals = text.find('=');
    if (end == std::string::npos || equals == std::string::npos || equals > end) return {};
    // "I_Y = ..." then "Y_v = ...": the dependent is the next line's name
    // less its category.
    const size_t next = end + 4;
    // The search runs backwards from the equals sign, so just the category is cut off and a name
    // with its own underscore survives: GDP_US_1 gives GDP_US.
    const size_t under = text.rfind('_', text.find('=', next));
    if (under == std::string::npos || under < next) return {};
    const std::string right = trimmedText(text.substr(equals + 1, end - equals - 1), BlankSet::kSpaceTab);
    return text.substr(next, under - next) + " = " + right;
  }
  const int32_t equals = vstring(text.c_str()).topLevelEqualsPosition();
  if (equals <= 0) return {};
  // The position counts from 1, so the text before the sign is one character shorter than that
  // number.
  const std::string left = trimmedText(text.substr(0, static_cast<size_t>(equals - 1)), BlankSet::kSpaceTab);
  const std::string prefix =
      equation.mainMethod() == method::kCount ? "@EXP(" : binaryPrefix(equation.method());
  const size_t at = text.find(prefix);
  // The number of characters that close the prefix: one for "@EXP(" and two for the binary forms.
  // "Y = @EXP(C(1) + C(2)*X)" becomes "Y = C(1) + C(2)*X".
  const size_t closing = equation.mainMethod() == method::kCount ? 1 : 2;
  // The length test also protects the unsigned subtraction in the next line, which would wrap
  // round on a text that is too short.
  if (at == std::string::npos || text.size() < at + prefix.size() + closing) return {};
  const std::string rest = text.substr(at + prefix.size(), text.size() - at - prefix.size() - closing);
  return left + " = " + rest;
}

}  // namespace

void restoreDiscreteSpecification(Equation& equation) {
  const int32_t main = equation.mainMethod();
  // Censored equations are left out, since restoredSpecification has no form for their
  // expected-value text.
  if (main != method::kOrdered && main != method::kCount && main != method::kBinary) return;
  const std::string expanded = equation.specification();
  const std::string user = restoredSpecification(equation, expanded);
  // An empty answer means that the text is not in the expanded form, and the equation then stays
  // unchanged.
  if (user.empty()) return;
  // The expanded text is kept as the estimation representation, and then the user's form takes its
  // place as the specification.
  equation.setRepresentation(false, expanded, std::nullopt);
  equation.setSpecificationText(user);
}

namespace {

// Column 0 holds ones and columns 1 ... k each row's weighted gradient; the
// residual series multiplies column 0 by the variance weight, which
// therefore leaves the columns so that the weight counts once.
bool discreteScoreMatrix(EqHandler& handler, DblMatrix& out) {
  DiscreteFit fit;
  if (!fitAtEstimates(handler, fit)) return false;
  std::vector<double> scores;
  if (!fit.model->observationScores(scores)) return false;
  const int32_t n = fit.data.rowCount();
  const int32_t k = fit.model->parameterCount();
  out.allocate(n, k + 1);
  if (threadErrorPending()) return false;
  const std::vector<double>& variance = handler.varianceWeights();
  for (int32_t r = 0; r < n; ++r) {
    const auto t = static_cast<size_t>(fit.data.rows[static_cast<size_t>(r)]);
    // Variance weights are stored by page observation, so the row is mapped first. A missing or
    // zero weight counts as 1, which also avoids a division by zero.
    const double v = t < variance.size() && variance[t] != 0.0 ? variance[t] : 1.0;
    out.at(r, 0) = 1.0;
    // scores holds k values for each row, one row after another. With a weight of 4 a gradient of
    // 8 is stored as 2, and the later product with column 0 brings it back to 8.
    for (int32_t j = 0; j < k; ++j) out.at(r, j + 1) = scores[static_cast<size_t>(r) * k + j] / v;
  }
  return true;
}

// The information at the estimates: the negative Hessian with the flag,
// the outer product of the gradients without it.
bool discreteHessian(EqHandler& handler, std::vector<double>& packed, bool flag) {
  DiscreteFit fit;
  // The information is taken at the stored estimates, so the fit is rebuilt there first; a failure
  // leaves packed as the caller passed it.
  if (!fitAtEstimates(handler, fit)) return false;
  return fit.model->informationBlock(flag, packed);
}

}  // namespace

// Registers the functions above for the four main methods. The forecaster is shared and branches
// on the main method itself, so a further method needs its own case in indexForecast, where
// anything unknown is treated as censored.
void installDiscreteEstimation() {
  registerDiscreteViews();
  (void)installMethodEstimator(method::kBinary, estimateBinary);
  (void)installMethodResiduals(method::kBinary, binaryResiduals);
  (void)installIndexForecaster(method::kBinary, indexForecast);
  (void)installMethodEstimator(method::kCount, estimateCount);
  (void)installMethodResiduals(method::kCount, countResiduals);
  (void)installIndexForecaster(method::kCount, indexForecast);
  (void)installMethodEstimator(method::kCensored, estimateCensored);
  (void)installMethodResiduals(method::kCensored, censoredResiduals);
  (void)installMethodEstimator(method::kOrdered, estimateOrdered);
  (void)installMethodResiduals(method::kOrdered, orderedResiduals);
  (void)installIndexForecaster(method::kOrdered, indexForecast);
  (void)installIndexForecaster(method::kCensored, indexForecast);
  // The hook is named for binary equations, but the function behind it also handles count and
  // ordered ones.
  equationRecordHooks().restoreBinarySpecification = restoreDiscreteSpecification;
  for (const int32_t code : {12, 13, 14, 15})
    (void)installMethodDerivativeHooks(code, {discreteScoreMatrix, discreteHessian});
}

}  // namespace tamrix
