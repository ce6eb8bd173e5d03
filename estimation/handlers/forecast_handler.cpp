#include "estimation/handlers/forecast_handler.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/matrix/vector.h"
#include "data/series/series.h"

#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/handlers/forecast_evaluation.h"
#include "lang/command/command_processor.h"
#include "lang/rpn/arma_terms.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "objects/keywords/equation_procedure_codes.h"
#include "objects/keywords/estimation_method_codes.h"
#include "objects/keywords/summary_stat_keys.h"
#include "objects/page.h"
#include "output/table/cells.h"
#include "output/table/dense_table.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/command.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "stats/descriptive/observation_weights.h"
#include "stats/optimization/scalar_root.h"

namespace tamrix {

namespace {
PanelForecastHandlerFactory& panelForecastFactorySlot() {
  static PanelForecastHandlerFactory slot = nullptr;
  return slot;
}
}  // namespace

namespace {

ArchForecastVariance& archHookSlot() {
  static ArchForecastVariance hook = nullptr;
  return hook;
}

ArmaForecastInnovations& armaHookSlot() {
  static ArmaForecastInnovations hook = nullptr;
  return hook;
}

std::array<IndexForecaster, method::kCodeEnd>& indexForecasters() {
  static std::array<IndexForecaster, method::kCodeEnd> forecasters{};
  return forecasters;
}

constexpr double kLevelTolerance = 1e-12;

// The difference between the forecast of the transformed dependent and the
// transformation of the working level at t: zero at the level forecast.
class LevelEquation final : public SharedPointFunction {
 public:
  LevelEquation(RPNequation& level, double target) : level_(level), target_(target) {}
  double evaluate(int32_t t) override {
    const double value = level_.evaluateAt(t);
    return isNA(value) ? NA : target_ - value;
  }

 private:
  RPNequation& level_;
  double target_;
};

// The positive lags at which the expression, evaluated `offset`
// observations away, reads the series, after pointing those reads at the
// working copy; -1 with the error pending when the expression cannot be
// forecast, error 400 when a whole-series function reads the series, which
// the working copy cannot reach.
int32_t rebindDependent(RPNequation& expression, series* dependent, series* work, std::vector<int32_t>& lags,
                        bool& readsCurrent, int32_t offset = 0) {
  std::vector<nobject*> wholeSeries;
  expression.collectSeriesFunctionDependencies(wholeSeries);
  if (std::find(wholeSeries.begin(), wholeSeries.end(), dependent) != wholeSeries.end()) {
    threadErrorSetWithTexts(errorcode::kNotYetImplemented, vstring(expression.text().text()), vstring());
    return -1;
  }
  // Lags and windows that move with the observation cannot follow the
  // forecasts (errors 1784 to 1786).
  if (expression.checkForecastable() != 0 || threadErrorPending()) return -1;
  RPNSeriesList& list = expression.seriesList();
  int32_t reads = 0;
  for (int32_t slot = 0; slot < list.count(); ++slot) {
    const RPNSeriesMember& m = list.memberAt(slot);
    if (m.object != dependent) continue;
    ++reads;
    const int32_t lag = m.lag + offset;
    if (lag < 0 && std::find(lags.begin(), lags.end(), -lag) == lags.end()) lags.push_back(-lag);
    if (lag == 0) readsCurrent = true;
    list.rebindMember(slot, work);
  }
  expression.bindData(true);
  expression.setEvaluationMode(true);
  return reads;
}

}  // namespace

ArchForecastVariance installArchForecastVariance(ArchForecastVariance hook) {
  return std::exchange(archHookSlot(), hook);
}

ArmaForecastInnovations installArmaForecastInnovations(ArmaForecastInnovations hook) {
  return std::exchange(armaHookSlot(), hook);
}

IndexForecaster installIndexForecaster(int32_t mainCode, IndexForecaster forecaster) {
  if (mainCode < 0 || mainCode >= static_cast<int32_t>(indexForecasters().size())) return nullptr;
  return std::exchange(indexForecasters()[static_cast<size_t>(mainCode)], forecaster);
}

// A regressor of the forecast: the estimation's column, or, when it reads
// the dependent at earlier observations, its compiled label over the
// working copy.
struct ForecastHandler::Term {
  std::unique_ptr<RPNequation> expression;
  // A formula series written with a lag is its formula evaluated that many
  // observations away.
  int32_t offset = 0;
  const double* column = nullptr;
  std::vector<int32_t> lags;
};

namespace {

// The formula of a regressor written as a formula series, or a lag of one,
// with the lag; empty when the label is anything else.
std::string seriesFormulaOf(const std::string& label, Page& page, int32_t& lag) {
  int32_t order = 0;
  int32_t seasonal = 0;
  lag = 0;
  const vstring name = splitShiftedText(vstring(label.c_str()), lag, order, seasonal);
  if (name.isEmpty() || order != 0 || seasonal != 0) return {};
  nobject* found = page.findObject(name, 0, false);
  threadErrorClear();
  const auto* formula = dynamic_cast<const series*>(found);
  if (formula == nullptr || !formula->isFormulaBased()) return {};
  return std::string(formula->specificationText().view());
}

}  // namespace

ForecastHandler::ForecastHandler(Equation& equation, int32_t saveCoefficients)
    : EqHandler(equation, 0, 0, 0, 1, saveCoefficients) {}

ForecastHandler::~ForecastHandler() = default;

bool ForecastHandler::prepareForecast() {
  if (threadErrorPending()) return false;
  const EqEstimates* results = equation().estimates();
  if (!equation().estimated() || results == nullptr) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return false;
  }
  // The ARMA hook has read the terms; the specification is read with them.
  acceptArmaTerms = forecastArma_ != nullptr;
  if (!prepareEstimation() || !findDependent()) return false;
  // The forecast's regressors are the coefficients before the ARMA terms.
  const int32_t armaCount =
      forecastArma_ != nullptr ? static_cast<int32_t>(forecastArma_->coefficientList().size()) : 0;
  // An ARCH equation's variance coefficients follow those of its mean.
  int32_t resultsCount = results->coefficientCount();
  archInMean_ = 0;
  if (equation().mainMethod() == method::kArch && equation().coefficientLabels()) {
    std::istringstream labels(*equation().coefficientLabels());
    resultsCount = 0;
    for (std::string label; labels >> label;) {
      // The ARCH-M term leads the mean's coefficients.
      if (resultsCount == 0)
        archInMean_ = label == "@SQRT(GARCH)" ? 1 : label == "GARCH" ? 2 : label == "LOG(GARCH)" ? 3 : 0;
      ++resultsCount;
    }
  }
  k_ = resultsCount - armaCount;
  maxDependentLag_ = 0;
  termsReadDependent_ = false;
  if (variables() == nullptr) {
    if (!compileExplicitForecast()) return false;
  } else {
    if (coefficientCount() + (archInMean_ != 0 ? 1 : 0) != resultsCount) {
      // The specification no longer matches its results.
      threadErrorSet(errorcode::kInvalidEstimates);
      return false;
    }
    if (!compileTerms()) return false;
  }
  return compileLevel();
}

bool ForecastHandler::findDependent() {
  Page* page = currentPage();
  if (page == nullptr) return false;
  const std::string name = equation().dependentName();
  nobject* found = name.empty() ? nullptr : page->findObject(vstring(name.c_str()), 0, false);
  dependent_ = dynamic_cast<series*>(found);
  if (dependent_ == nullptr) {
    if (!threadErrorPending()) threadErrorSetWithTexts(kInvalidArgumentError, vstring(name.c_str()), vstring());
    return false;
  }
  work_ = series::constructCopy(*dependent_);
  return work_ != nullptr;
}

bool ForecastHandler::compileExplicitForecast() {
  const std::string& text = evaluationText();
  const int32_t equals = vstring(text.c_str()).topLevelEqualsPosition();
  if (equals <= 0) {
    threadErrorSetWithTexts(errorcode::kNotYetImplemented, vstring(text.c_str()), vstring());
    return false;
  }
  const std::string left = text.substr(0, static_cast<size_t>(equals - 1));
  const std::string right = text.substr(static_cast<size_t>(equals));
  // The coefficients in the order the estimator numbered them: as they
  // first appear in the residual form.
  RPNequation residual;
  const int32_t flags = rpncompile::kNeedsCoefficients | rpncompile::kNamesMustExist;
  if (!compileExpression(residual, vstring((left + "-(" + right + ")").c_str()), flags)) return false;
  coefficientElements_.clear();
  if (residual.hasScalarRefs()) {
    for (const RPNScalarRef& ref : residual.scalarRefs()) {
      auto* vector = dynamic_cast<Vector*>(ref.object);
      if (vector == nullptr || ref.index < 0 || ref.index >= vector->rows() * vector->columns()) continue;
      double* element = vector->elements() + ref.index;
      if (std::find(coefficientElements_.begin(), coefficientElements_.end(), element) == coefficientElements_.end())
        coefficientElements_.push_back(element);
    }
  }
  if (static_cast<int32_t>(coefficientElements_.size()) != k_) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return false;
  }
  rhs_ = std::make_unique<RPNequation>();
  if (!compileExpression(*rhs_, vstring(right.c_str()), rpncompile::kNamesMustExist)) return false;
  bool readsCurrent = false;
  if (rebindDependent(*rhs_, dependent_, work_.get(), rhsLags_, readsCurrent) < 0) return false;
  termsReadDependent_ = !rhsLags_.empty();
  for (const int32_t k : rhsLags_) maxDependentLag_ = std::max(maxDependentLag_, k);
  return !threadErrorPending();
}

bool ForecastHandler::compileTerms() {
  Page* page = currentPage();
  if (page == nullptr) return false;
  double* const* columns = variables()->columnPointers(0);
  if (columns == nullptr || work_ == nullptr) return false;
  terms_.clear();
  terms_.resize(static_cast<size_t>(k_));
  // An ARCH-M term comes first; the list's regressors follow it.
  const int32_t lead = archInMean_ != 0 ? 1 : 0;
  if (lead != 0) {
    archInMeanColumn_.assign(static_cast<size_t>(page->obsCount()), NA);
    terms_[0].column = archInMeanColumn_.data();
  }
  for (int32_t j = lead; j < k_; ++j) {
    Term& term = terms_[static_cast<size_t>(j)];
    const int32_t i = j - lead;
    term.column = columns[i + 1];
    if (i == constantCoefIndex()) continue;
    auto expression = std::make_unique<RPNequation>();
    if (!compileExpression(*expression, vstring(labels()[static_cast<size_t>(i)].c_str()), 0)) {
      // A label that is no formula of its own (a group member's display
      // name) keeps the column the estimation used.
      threadErrorClear();
      continue;
    }
    bool readsCurrent = false;
    if (rebindDependent(*expression, dependent_, work_.get(), term.lags, readsCurrent) < 0) return false;
    int32_t lag = 0;
    const std::string formula =
        term.lags.empty() ? seriesFormulaOf(labels()[static_cast<size_t>(i)], *page, lag) : std::string();
    if (!formula.empty()) {
      // A series formula of the dependent: its lags take the forecasts too.
      auto expanded = std::make_unique<RPNequation>();
      if (compileExpression(*expanded, vstring(formula.c_str()), 0)) {
        if (rebindDependent(*expanded, dependent_, work_.get(), term.lags, readsCurrent, lag) < 0) return false;
        expression = std::move(expanded);
        term.offset = lag;
      } else {
        threadErrorClear();
      }
    }
    if (term.lags.empty()) continue;
    term.expression = std::move(expression);
    termsReadDependent_ = true;
    for (const int32_t k : term.lags) maxDependentLag_ = std::max(maxDependentLag_, k);
  }
  return !threadErrorPending();
}

bool ForecastHandler::compileLevel() {
  const std::string name = equation().dependentName();
  level_.reset();
  levelLags_.clear();
  const std::string text = equation().dependentText().value_or(std::string());
  if (asciiUpperCopy(text) != asciiUpperCopy(name)) {
    auto level = std::make_unique<RPNequation>();
    if (!compileExpression(*level, vstring(text.c_str()), 0)) return false;
    bool readsCurrent = false;
    if (rebindDependent(*level, dependent_, work_.get(), levelLags_, readsCurrent) < 0) return false;
    if (!readsCurrent) {
      // Nothing to solve for: the dependent expression does not read the
      // named series at the forecast observation.
      threadErrorSetWithTexts(errorcode::kNotYetImplemented, vstring(text.c_str()), vstring());
      return false;
    }
    level_ = std::move(level);
    for (const int32_t k : levelLags_) maxDependentLag_ = std::max(maxDependentLag_, k);
  }
  return !threadErrorPending();
}

bool ForecastHandler::evaluateTerms(int32_t t, double& fitted) {
  const auto k = static_cast<size_t>(k_);
  if (rhs_ != nullptr) {
    // Linear in its coefficients: the gradient is the change of the value
    // when a coefficient moves by one.
    fitted = rhs_->evaluateAt(t);
    if (isNA(fitted)) return false;
    for (size_t j = 0; j < k; ++j) {
      double& c = *coefficientElements_[j];
      const double kept = c;
      c = kept + 1.0;
      const double moved = rhs_->evaluateAt(t);
      c = kept;
      usedTerms_[static_cast<size_t>(t) * k + j] = moved - fitted;
    }
    return true;
  }
  const std::vector<double>& b = equation().estimates()->values();
  long double sum = 0.0L;
  bool complete = true;
  for (size_t j = 0; j < k; ++j) {
    const Term& term = terms_[j];
    double x = term.column[t];
    if (term.expression != nullptr) x = t + term.offset < 0 ? NA : term.expression->evaluateAt(t + term.offset);
    usedTerms_[static_cast<size_t>(t) * k + j] = x;
    if (isNA(x)) complete = false;
    sum += static_cast<long double>(b[j]) * x;
  }
  fitted = complete ? static_cast<double>(sum) : NA;
  return complete;
}

bool ForecastHandler::solveLevel(int32_t t, double target) {
  double* w = work_->elements();
  double& x = w[t];
  if (isNA(x)) {
    // Start from the latest known level, or 1 where there is none (a log's
    // argument must start positive).
    x = 1.0;
    for (int32_t s = t - 1; s >= 0; --s) {
      if (!isNA(w[s])) {
        x = w[s];
        break;
      }
    }
  }
  LevelEquation equationOfLevel(*level_, target);
  double lo = NA;
  double hi = NA;
  bracketRoot(equationOfLevel, lo, hi, x, t);
  if (!isNA(lo) && !isNA(hi)) brentRoot(equationOfLevel, lo, hi, x, t, kLevelTolerance);
  if (threadErrorPending() || isNA(x)) {
    // No level gives the forecast value (Y/X with X = 0): the forecast is
    // missing there, as it is where a regressor is.
    threadErrorClear();
    x = NA;
    return false;
  }
  return true;
}

double ForecastHandler::termDerivative(int32_t lag, int32_t t) {
  if (rhs_ != nullptr) {
    if (std::find(rhsLags_.begin(), rhsLags_.end(), lag) == rhsLags_.end()) return 0.0;
    return rhs_->dataDerivative(RPNDataReference{work_.get(), -lag}, t, 1e-4, 1e-8, false);
  }
  const std::vector<double>& b = equation().estimates()->values();
  long double sum = 0.0L;
  for (size_t j = 0; j < terms_.size(); ++j) {
    const Term& term = terms_[j];
    if (term.expression == nullptr || std::find(term.lags.begin(), term.lags.end(), lag) == term.lags.end())
      continue;
    const RPNDataReference reference{work_.get(), -lag - term.offset};
    const double d = term.expression->dataDerivative(reference, t + term.offset, 1e-4, 1e-8, false);
    if (isNA(d)) return NA;
    sum += static_cast<long double>(b[j]) * d;
  }
  return static_cast<double>(sum);
}

double ForecastHandler::levelDerivative(int32_t lag, int32_t t) {
  if (level_ == nullptr) return lag == 0 ? 1.0 : 0.0;
  if (lag > 0 && std::find(levelLags_.begin(), levelLags_.end(), lag) == levelLags_.end()) return 0.0;
  return level_->dataDerivative(RPNDataReference{work_.get(), -lag}, t, 1e-4, 1e-8, false);
}

void ForecastHandler::impulseWeights(std::vector<double>& weights, std::vector<double>& dependentLagWeights,
                                     int32_t t, int32_t origin) {
  weights.assign(1, 1.0);
  dependentLagWeights.assign(static_cast<size_t>(maxDependentLag_) + 1, 0.0);
  const double f0 = levelDerivative(0, t);
  weights[0] = isNA(f0) || f0 == 0.0 ? NA : 1.0 / f0;
  if (!dynamic_ || isNA(weights[0])) return;
  // Linearised, f0 e(t) + sum f_k e(t-k) = u(t) + sum d_k e(t-k), with f the
  // dependent's transformation and d the regressors' response to the
  // lagged levels.
  for (int32_t k = 1; k <= maxDependentLag_; ++k) {
    if (t - k < origin || (sample_ != nullptr && !sample_->isIncluded(t - k))) continue;
    const double d = termsReadDependent_ ? termDerivative(k, t) : 0.0;
    const double f = levelDerivative(k, t);
    dependentLagWeights[static_cast<size_t>(k)] = isNA(d) || isNA(f) ? NA : (d - f) * weights[0];
  }
}

double ForecastHandler::coefficientVariance(int32_t t) const {
  const auto k = static_cast<size_t>(k_);
  const size_t row = static_cast<size_t>(t) * k;
  if (row + k > usedTerms_.size()) return NA;
  const EqEstimates& r = *equation().estimates();
  long double q = 0.0L;
  for (size_t i = 0; i < k; ++i) {
    if (isNA(usedTerms_[row + i])) return NA;
    for (size_t j = 0; j < k; ++j)
      q += usedTerms_[row + i] * r.covariance(static_cast<int32_t>(i), static_cast<int32_t>(j)) * usedTerms_[row + j];
  }
  return static_cast<double>(q);
}

double ForecastHandler::innovationVariance(int32_t t) const {
  if (!archVariance_.empty()) return static_cast<size_t>(t) < archVariance_.size() ? archVariance_[t] : NA;
  const double s = equation().standardErrorOfRegression();
  if (isNA(s)) return NA;
  if (innovationWeights_.empty()) return s * s;
  const double w = static_cast<size_t>(t) < innovationWeights_.size() ? innovationWeights_[t] : NA;
  return isNA(w) || !(w > 0.0) ? NA : s * s / w;
}

bool ForecastHandler::prepareInnovationWeights(const sample& smpl) {
  innovationWeights_.clear();
  WeightSpec spec;
  if (!spec.parseOptions(equation().options())) return false;
  const int32_t code = spec.methodCode();
  if (!spec.hasWeightSeries() || code == 0) return true;
  RPNequation expression;
  if (!compileExpression(expression, vstring(spec.weightText.c_str()), rpncompile::kNamesMustExist)) return false;
  expression.bindData(false);
  std::vector<double> given(static_cast<size_t>(smpl.lastObservation()) + 1, NA);
  for (int32_t t = smpl.firstObservation(); t <= smpl.lastObservation() && !threadErrorPending(); ++t)
    given[static_cast<size_t>(t)] = expression.evaluateAt(t);
  if (threadErrorPending()) return false;
  // The estimation's own scale, so that the forecast weights match the
  // weights the coefficients were estimated with.
  const EqEstimates* results = equation().estimates();
  const double scale = results != nullptr ? results->statistics().getValue(summarystat::kWeightScale) : NA;
  if (isScaledWeightCode(code) && isNA(scale)) {
    innovationWeights_.assign(given.size(), NA);
    return true;
  }
  (void)transformWeights(code, given, {}, {}, 0.0, scale, innovationWeights_);
  return true;
}

int32_t ForecastHandler::forecastOrigin(const sample& smpl, int32_t /*t*/) const { return smpl.firstObservation(); }

void ForecastHandler::accumulateVariance(const sample& smpl, int32_t t, bool coefficientUncertainty,
                                         double* errors) {
  const int32_t origin = forecastOrigin(smpl, t);
  std::vector<double> weights;
  std::vector<double> lagWeights;
  impulseWeights(weights, lagWeights, t, origin);
  const bool arma = forecastArma_ != nullptr;
  // The coefficient part of an ARMA forecast comes after the forecast, from
  // the change of the whole forecast by each coefficient.
  const double c = coefficientUncertainty && !arma ? coefficientVariance(t) : 0.0;
  const double s2 = innovationVariance(t);
  // With ARMA errors the coefficient part enters once, at t; the
  // innovations reach t through the error process's weights.
  const double part = isNA(c) || isNA(s2) ? NA : (arma ? s2 : s2 + c);
  if (!dynamic_ || (maxDependentLag_ == 0 && !arma)) {
    if (arma) {
      errors[t] = isNA(part) || isNA(c) || isNA(weights[0]) ? NA : std::fabs(weights[0]) * std::sqrt(part + c);
      return;
    }
    // No earlier error reaches this one.
    errors[t] = isNA(part) || isNA(weights[0]) ? NA : std::fabs(weights[0]) * std::sqrt(part);
    return;
  }
  const size_t ring = static_cast<size_t>(maxDependentLag_) + 1;
  std::vector<double>& current = errorWeights_[static_cast<size_t>(t) % ring];
  current.assign(static_cast<size_t>(t - origin) + 1, 0.0);
  innovationParts_[static_cast<size_t>(t - origin)] = part;
  current.back() = weights[0];
  if (arma) {
    // The error process carries the innovations since the origin; the
    // observations left out keep their actual values and carry none.
    for (int32_t s = origin; s < t; ++s) {
      const auto j = static_cast<size_t>(t - s);
      if (!smpl.isIncluded(s) || j >= armaWeights_.size()) continue;
      current[static_cast<size_t>(s - origin)] = weights[0] * armaWeights_[j];
    }
  }
  for (size_t k = 1; k < lagWeights.size(); ++k) {
    const double v = lagWeights[k];
    if (v == 0.0) continue;
    const std::vector<double>& earlier = errorWeights_[(static_cast<size_t>(t) - k) % ring];
    for (size_t s = 0; s < earlier.size(); ++s) current[s] += v * earlier[s];
  }
  long double variance = 0.0L;
  for (size_t s = 0; s < current.size(); ++s) {
    if (current[s] == 0.0) continue;
    const double part = innovationParts_[s];
    if (isNA(current[s]) || isNA(part)) {
      errors[t] = NA;
      return;
    }
    variance += static_cast<long double>(current[s]) * current[s] * part;
  }
  if (arma) {
    if (isNA(c)) {
      errors[t] = NA;
      return;
    }
    variance += static_cast<long double>(weights[0]) * weights[0] * c;
  }
  errors[t] = std::sqrt(static_cast<double>(variance));
}

void ForecastHandler::keepArmaForecastTerms(std::unique_ptr<ARMAstruct> terms, std::vector<double> residuals) {
  forecastArma_ = std::move(terms);
  armaResiduals_ = std::move(residuals);
}

bool ForecastHandler::prepareArmaForecast(const sample& smpl) {
  if (armaHookSlot() == nullptr) {
    threadErrorSetWithTexts(errorcode::kNotYetImplemented, vstring(equation().specification().c_str()),
                            vstring());
    return false;
  }
  return armaHookSlot()(*this, smpl);
}

bool ForecastHandler::structuralDisturbances(int32_t last, std::vector<double>& u) {
  if (threadErrorPending() || work_ == nullptr || dependent_ == nullptr) return false;
  if (level_ != nullptr) {
    threadErrorSetWithTexts(errorcode::kNotYetImplemented,
                            vstring("ARMA terms with a transformed dependent variable"), vstring());
    return false;
  }
  const int32_t end = std::min(last, dependent_->obsCount() - 1);
  u.assign(static_cast<size_t>(std::max(end, 0)) + 1, NA);
  usedTerms_.assign((static_cast<size_t>(std::max(end, 0)) + 1) * static_cast<size_t>(std::max(k_, 1)), NA);
  // An explicit equation reads its coefficients at the estimates.
  std::vector<double> kept;
  if (rhs_ != nullptr) {
    const std::vector<double>& b = equation().estimates()->values();
    for (size_t j = 0; j < coefficientElements_.size() && j < b.size(); ++j) {
      kept.push_back(*coefficientElements_[j]);
      *coefficientElements_[j] = b[j];
    }
  }
  for (int32_t t = 0; t <= end; ++t) {
    double fitted = NA;
    const double y = dependent_->elements()[t];
    if (isNA(y) || !evaluateTerms(t, fitted)) continue;
    const double effect = effectAt(t);
    if (!isNA(effect)) u[static_cast<size_t>(t)] = y - fitted - effect;
  }
  for (size_t j = 0; j < kept.size(); ++j) *coefficientElements_[j] = kept[j];
  return !threadErrorPending();
}

double ForecastHandler::armaPart(int32_t t) const {
  const ARMAstruct& arma = *forecastArma_;
  const int32_t origin = sample_->firstObservation();
  // Inside a dynamic forecast the disturbances are the earlier forecasts
  // and the innovations their expectation, zero; elsewhere both are known.
  const auto isForecast = [&](int32_t s) { return dynamic_ && s >= origin && sample_->isIncluded(s); };
  const auto disturbance = [&](int32_t s) {
    if (s < 0) return NA;
    if (isForecast(s)) return armaForecastResiduals_[static_cast<size_t>(s)];
    return static_cast<size_t>(s) < armaResiduals_.size() ? armaResiduals_[static_cast<size_t>(s)] : NA;
  };
  const dblArray* cache = arma.innovationCache();
  const auto innovation = [&](int32_t s) {
    if (isForecast(s)) return 0.0;
    if (cache == nullptr || s < arma.cacheFirst() || s > arma.cacheLast()) return NA;
    return cache->values()[s - arma.cacheFirst()];
  };
  long double sum = 0.0L;
  for (int32_t k = 0; k < arma.expandedArCount() + arma.expandedMaCount(); ++k)
    if (!sameSection(t, arma.lag(k))) return NA;
  for (int32_t k = 0; k < arma.expandedArCount(); ++k) {
    const double u = disturbance(t - arma.lag(k));
    if (isNA(u)) return NA;
    sum += static_cast<long double>(arma.coefficient(k)) * u;
  }
  for (int32_t k = 0; k < arma.expandedMaCount(); ++k) {
    const double e = innovation(t - arma.lag(arma.expandedArCount() + k));
    if (isNA(e)) return NA;
    sum += static_cast<long double>(arma.maCoefficients()[k]) * e;
  }
  return static_cast<double>(sum);
}

void ForecastHandler::prepareArmaWeights(int32_t horizon) {
  // psi_0 = 1, psi_j = theta_j + sum phi_k psi_(j-k), over the expanded
  // lags: the weights of the innovations in the ARMA disturbance.
  const ARMAstruct& arma = *forecastArma_;
  const auto n = static_cast<size_t>(std::max(horizon, 1));
  std::vector<double> theta(n, 0.0);
  for (int32_t k = 0; k < arma.expandedMaCount(); ++k) {
    const auto lag = static_cast<size_t>(arma.lag(arma.expandedArCount() + k));
    if (lag < n) theta[lag] += arma.maCoefficients()[k];
  }
  armaWeights_.assign(n, 0.0);
  armaWeights_[0] = 1.0;
  for (size_t j = 1; j < n; ++j) {
    long double psi = theta[j];
    for (int32_t k = 0; k < arma.expandedArCount(); ++k) {
      const auto lag = static_cast<size_t>(arma.lag(k));
      if (lag <= j) psi += static_cast<long double>(arma.coefficient(k)) * armaWeights_[j - lag];
    }
    armaWeights_[j] = static_cast<double>(psi);
  }
}

bool ForecastHandler::forecast(const sample& smpl, bool dynamic, bool coefficientUncertainty, double* values,
                               double* errors) {
  if (threadErrorPending() || values == nullptr) return false;
  if (work_ == nullptr && !prepareForecast()) return false;
  const int32_t first = smpl.firstObservation();
  const int32_t last = smpl.lastObservation();
  if (last < first || last >= work_->obsCount()) return !threadErrorPending();
  dynamic_ = dynamic;
  sample_ = &smpl;
  archVariance_.clear();
  if (equation().mainMethod() == method::kArch) {
    if (archHookSlot() == nullptr) {
      threadErrorSetWithTexts(errorcode::kNotYetImplemented, vstring("ARCH"), vstring());
      return false;
    }
    archVariance_.assign(static_cast<size_t>(last) + 1, NA);
    if (!archHookSlot()(*this, smpl, archVariance_.data())) return false;
    // The ARCH-M term at each observation reads the variance forecast.
    for (int32_t t = first; t <= last && archInMean_ != 0 && static_cast<size_t>(t) < archInMeanColumn_.size(); ++t) {
      const double h = archVariance_[static_cast<size_t>(t)];
      archInMeanColumn_[static_cast<size_t>(t)] =
          isNA(h) || !(h > 0.0) ? NA : archInMean_ == 1 ? std::sqrt(h) : archInMean_ == 2 ? h : std::log(h);
    }
  }
  if (!prepareInnovationWeights(smpl)) return false;
  // Every forecast starts from the actual values.
  std::copy(dependent_->elements(), dependent_->elements() + dependent_->obsCount(), work_->elements());
  usedTerms_.assign((static_cast<size_t>(last) + 1) * static_cast<size_t>(k_), NA);
  // An explicit equation is evaluated at the estimates; the coefficient
  // vector gets its own values back on every path.
  struct CoefficientValues {
    std::vector<double*>& at;
    std::vector<double> kept;
    ~CoefficientValues() {
      for (size_t j = 0; j < kept.size(); ++j) *at[j] = kept[j];
    }
  } restore{coefficientElements_, {}};
  if (rhs_ != nullptr) {
    const std::vector<double>& b = equation().estimates()->values();
    for (size_t j = 0; j < coefficientElements_.size(); ++j) {
      restore.kept.push_back(*coefficientElements_[j]);
      *coefficientElements_[j] = b[j];
    }
  }
  if (forecastArma_ != nullptr) {
    armaForecastResiduals_.assign(static_cast<size_t>(last) + 1, NA);
    prepareArmaWeights(last - first + 1);
  }
  errorWeights_.assign(static_cast<size_t>(maxDependentLag_) + 1, {});
  innovationParts_.assign(static_cast<size_t>(last - first) + 1, NA);
  double* w = work_->elements();
  for (int32_t t = first; t <= last; ++t) {
    values[t] = NA;
    if (errors != nullptr) errors[t] = NA;
    // Observations left out of the sample keep their actual values and
    // carry no forecast error.
    if (!smpl.isIncluded(t)) {
      errorWeights_[static_cast<size_t>(t) % errorWeights_.size()].clear();
      continue;
    }
    const double actual = w[t];
    double fitted = NA;
    bool known = evaluateTerms(t, fitted);
    if (threadErrorPending()) return false;
    if (known) {
      const double effect = effectAt(t);
      known = !isNA(effect);
      fitted = known ? fitted + effect : NA;
    }
    if (forecastArma_ != nullptr) {
      const double disturbance = armaPart(t);
      armaForecastResiduals_[static_cast<size_t>(t)] = disturbance;
      known = known && !isNA(disturbance);
      fitted = known ? fitted + disturbance : NA;
    }
    if (known && level_ != nullptr) {
      known = solveLevel(t, fitted);
    } else {
      w[t] = fitted;
    }
    values[t] = known ? w[t] : NA;
    if (errors != nullptr) {
      if (known) {
        accumulateVariance(smpl, t, coefficientUncertainty, errors);
      } else {
        errorWeights_[static_cast<size_t>(t) % errorWeights_.size()].clear();
      }
      if (threadErrorPending()) return false;
    }
    if (!dynamic) w[t] = actual;
  }
  if (forecastArma_ != nullptr && coefficientUncertainty && errors != nullptr &&
      !addArmaCoefficientVariance(smpl, values, errors))
    return false;
  return !threadErrorPending();
}

bool ForecastHandler::addArmaCoefficientVariance(const sample& smpl, const double* values, double* errors) {
  EqEstimates* results = equation().estimates();
  if (results == nullptr) return false;
  std::vector<double>& b = results->values();
  const std::vector<double> kept = b;
  // The coefficients with a covariance (a panel's estimates also hold its
  // effects after them).
  const int32_t k = std::min(static_cast<int32_t>(kept.size()), results->coefficientCount());
  // The coefficient cells that the moved forecasts write (an explicit
  // equation's coefficient vector) and the estimates get their values back
  // on every path.
  std::vector<double*> cells = coefficientElements_;
  for (const ARMAstruct::CoefCell& cell : forecastArma_->coefficientList())
    if (cell.value != nullptr) cells.push_back(cell.value);
  std::vector<double> cellValues;
  for (const double* cell : cells) cellValues.push_back(*cell);
  struct Restore {
    std::vector<double>& b;
    const std::vector<double>& kept;
    std::vector<double*>& cells;
    std::vector<double>& cellValues;
    ~Restore() {
      b = kept;
      for (size_t i = 0; i < cells.size(); ++i) *cells[i] = cellValues[i];
    }
  } restore{b, kept, cells, cellValues};
  const int32_t first = smpl.firstObservation();
  const int32_t last = smpl.lastObservation();
  const auto size = static_cast<size_t>(last) + 1;
  // gradient[j * size + t]: the change of the forecast at t by coefficient j.
  std::vector<double> gradient(static_cast<size_t>(k) * size, NA);
  std::vector<double> up(size, NA);
  std::vector<double> down(size, NA);
  for (int32_t j = 0; j < k; ++j) {
    const double h = 1e-5 * std::max(1.0, std::fabs(kept[static_cast<size_t>(j)]));
    for (const int32_t direction : {1, -1}) {
      b = kept;
      b[static_cast<size_t>(j)] += direction * h;
      // A handler of the same kind (a panel equation's restarts by
      // cross-section) at the moved coefficients.
      std::unique_ptr<ForecastHandler> moved =
          equation().panelEstimates() != nullptr && panelForecastFactorySlot() != nullptr
              ? panelForecastFactorySlot()(equation())
              : std::make_unique<ForecastHandler>(equation());
      if (moved == nullptr || !moved->prepareArmaForecast(smpl) || !moved->prepareForecast() ||
          !moved->forecast(smpl, dynamic_, false, (direction > 0 ? up : down).data(), nullptr))
        return false;
    }
    for (int32_t t = first; t <= last; ++t) {
      const auto at = static_cast<size_t>(t);
      gradient[static_cast<size_t>(j) * size + at] = isNA(up[at]) || isNA(down[at]) ? NA : (up[at] - down[at]) / (2 * h);
    }
  }
  for (int32_t t = first; t <= last; ++t) {
    const auto at = static_cast<size_t>(t);
    if (!smpl.isIncluded(t) || isNA(values[t]) || isNA(errors[t])) continue;
    long double q = 0.0L;
    for (int32_t i = 0; i < k && !isNA(errors[t]); ++i) {
      const double gi = gradient[static_cast<size_t>(i) * size + at];
      for (int32_t j = 0; j < k; ++j) {
        const double gj = gradient[static_cast<size_t>(j) * size + at];
        const double v = results->covariance(i, j);
        if (isNA(gi) || isNA(gj) || isNA(v)) {
          errors[t] = NA;
          break;
        }
        q += static_cast<long double>(gi) * v * gj;
      }
    }
    if (!isNA(errors[t])) errors[t] = std::sqrt(errors[t] * errors[t] + std::max(static_cast<double>(q), 0.0));
  }
  return !threadErrorPending();
}

namespace {

// The page's series of the name, null when there is none; the error is
// pending when the name belongs to an object that takes no numbers
// (series::takesNumericOutput).
series* existingOutput(Page& page, const vstring& name) {
  nobject* existing = page.findObject(name, 0, false);
  threadErrorClear();
  if (existing == nullptr) return nullptr;
  return series::takesNumericOutput(existing, name, kInvalidArgumentError) ? static_cast<series*>(existing) : nullptr;
}

// What the forecast dialog chose, as the procedure's code, options and
// argument.
struct ForecastChoice {
  int32_t code = eqproc::kForecast;
  bool noCoefficientUncertainty = false;
  bool graph = true;
  bool evaluation = true;
  std::string argument;
};

constinit ForecastGraphBuilder forecastGraphBuilder = nullptr;

// The evaluation table's rows as the graph's text shows them: a label, and
// a tab and the value where the row has one.
std::vector<std::string> evaluationLinesOf(Table& table) {
  std::vector<std::string> lines;
  for (int32_t r = 0; r < table.rows(); ++r) {
    std::string line;
    for (int32_t c = 0; c < table.columns(); ++c) {
      const cell* at = table.isValidCell(c, r, false) ? table.cellAt(c, r) : nullptr;
      const vstring* text = at != nullptr ? at->text(false, nullptr) : nullptr;
      const std::string part = text != nullptr ? trimmedText(text->view(), BlankSet::kSpaceTab) : std::string();
      if (part.empty()) continue;
      line += (line.empty() ? "" : "\t") + part;
    }
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The forecast dialog over the equation; nothing when cancelled (a silent
// stop) or when no user can be asked.
std::optional<ForecastChoice> askForecastChoice(const Equation& equation, int32_t code, bool noCoefficients,
                                                const Page& page) {
  using namespace forecastdlg;
  ui::DialogRequest request;
  request.templateName = kTemplate;
  const std::string dependent = equation.dependentName();
  request.values.setText(kForecastName, dependent.empty() ? std::string() : dependent + "F");
  request.values.setText(kErrorName, "");
  request.values.setNumber(kDynamic, code == eqproc::kFit ? 1 : 0);
  request.values.setNumber(kCoefficientUncertainty, noCoefficients ? 0 : 1);
  request.values.setText(kSampleText, std::string(page.currentSampleText().view()));
  request.values.setNumber(kGraphOutput, 1);
  request.values.setNumber(kEvaluationOutput, 1);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) {
    threadErrorSet(errorcode::kSilentStop);
    return std::nullopt;
  }
  ForecastChoice choice;
  choice.code = answer.values.number(kDynamic, 0) == 1 ? eqproc::kFit : eqproc::kForecast;
  choice.noCoefficientUncertainty = answer.values.number(kCoefficientUncertainty, 1) == 0;
  choice.graph = answer.values.number(kGraphOutput, 1) != 0;
  choice.evaluation = answer.values.number(kEvaluationOutput, 1) != 0;
  // The names as the command line reads them: object names are upper case,
  // so that a name typed in lower case is the same name, not a refused one.
  const std::string forecastName =
      asciiUpperCopy(trimmedText(answer.values.text(kForecastName), BlankSet::kSpaceTabLine));
  const std::string errorName = asciiUpperCopy(trimmedText(answer.values.text(kErrorName), BlankSet::kSpaceTabLine));
  choice.argument = forecastName + (errorName.empty() ? std::string() : " " + errorName);
  return choice;
}

bool forecastsByIndex(int32_t mainCode) {
  // A GLM's mean is its link's inverse of the index, never the index itself;
  // a cointegrating regression forecasts from its own terms, which its
  // specification list does not hold.
  return mainCode == method::kBinaryLogit || mainCode == method::kBinaryProbit || isIndexMethod(mainCode) ||
         mainCode == method::kCointreg;
}

// The evaluation of the forecast against the dependent's actual values over
// the sample, narrowed to where both exist; null when there is nothing to
// evaluate.
viewObject* evaluationView(const sample& smpl, const vstring& forecastName, const series& actual,
                           const std::vector<double>& values) {
  const std::vector<int32_t> observations = includedObservations(smpl);
  const std::span<const double> actualValues(actual.elements(), static_cast<size_t>(actual.obsCount()));
  int32_t firstBoth = -1;
  int32_t lastBoth = -1;
  int32_t adjustedSize = 0;
  for (const int32_t t : observations) {
    if (static_cast<size_t>(t) >= actualValues.size() || isNA(actualValues[t]) || isNA(values[t])) continue;
    if (firstBoth < 0) firstBoth = t;
    lastBoth = t;
  }
  for (const int32_t t : observations) adjustedSize += t >= firstBoth && t <= lastBoth && firstBoth >= 0 ? 1 : 0;
  ForecastEvaluationLabels labels;
  labels.forecastName = forecastName;
  labels.actualName = vstring(actual.name());
  labels.forecastSampleText = smpl.describeForOutput(false, vstring(), true);
  labels.forecastSampleSize = static_cast<int32_t>(observations.size());
  labels.adjustedSampleText = labels.forecastSampleText;
  labels.adjustedSampleSize = adjustedSize;
  if (firstBoth >= 0 && adjustedSize != labels.forecastSampleSize) {
    // The sample's text tightened to where the forecast can be evaluated.
    sample adjusted(smpl);
    adjusted.setRange(firstBoth, lastBoth);
    (void)adjusted.reportAdjustedSample(nullptr, false);
    labels.adjustedSampleText = adjusted.describeForOutput(false, vstring(), true);
  }
  return forecastEvaluationTable(labels, observations, actualValues, values, {}).release();
}

}  // namespace

PanelForecastHandlerFactory installPanelForecastHandlerFactory(PanelForecastHandlerFactory factory) {
  PanelForecastHandlerFactory previous = panelForecastFactorySlot();
  panelForecastFactorySlot() = factory;
  return previous;
}

double ForecastHandler::effectAt(int32_t) const { return 0.0; }

viewObject* runForecastProcedure(Equation& equation, int32_t code, std::span<const vstring> options,
                                 const vstring& argument) {
  if (threadErrorPending()) return nullptr;
  if (!equation.estimated() || equation.estimates() == nullptr) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return nullptr;
  }
  const std::span<const vstring> slots = commandOptionSlots(options);
  const auto given = [slots](const char* word) {
    return hasOptionWord(slots.data(), static_cast<int32_t>(slots.size()), word);
  };
  // Without a forecast name the user is asked for one, as the window's
  // Forecast button and Proc menu do.
  if (command(argument).nextToken().isEmpty() && interactivePromptAllowed(nullptr) && ui::canAskUser()) {
    const Page* page = currentPage();
    if (page == nullptr) return nullptr;
    const bool noCoefficients = given("NOCOEF");
    const std::optional<ForecastChoice> choice = askForecastChoice(equation, code, noCoefficients, *page);
    if (!choice) return nullptr;
    std::vector<vstring> chosenOptions(options.begin(), options.end());
    // The choices take free slots: the option words are read from the first
    // twenty only.
    const auto choose = [&chosenOptions](const char* word) {
      for (vstring& o : chosenOptions) {
        if (o.isEmpty()) {
          o = vstring(word);
          return;
        }
      }
      chosenOptions.emplace_back(word);
    };
    if (choice->noCoefficientUncertainty && !noCoefficients) choose("NOCOEF");
    if (choice->graph) choose("G");
    if (choice->evaluation) choose("E");
    if (!choice->noCoefficientUncertainty && noCoefficients)
      for (vstring& o : chosenOptions)
        if (o.equalsChars("NOCOEF")) o.clear();
    // The answer runs as the command would, without asking again.
    if (choice->argument.empty()) {
      threadErrorSetWithTexts(kInvalidArgumentError, vstring(), vstring());
      return nullptr;
    }
    return runForecastProcedure(equation, choice->code, chosenOptions, vstring(choice->argument.c_str()));
  }
  // A panel estimation in differences or orthogonal deviations writes them
  // into its forecasting equation; there are no levels to forecast.
  const std::string* forecasting = equation.forecastingEquation();
  const std::string specification =
      asciiUpperCopy(equation.specification() + " " + (forecasting != nullptr ? *forecasting : std::string()));
  if (specification.find("@DORTHOG") != std::string::npos || specification.find("@DADJ") != std::string::npos) {
    threadErrorSet(errorcode::kPanelDifferences);
    return nullptr;
  }
  command words(argument);
  const vstring forecastName(words.nextToken());
  const vstring errorName(words.nextToken());
  // An ARCH equation's third name receives the variance forecast.
  const vstring varianceName(equation.mainMethod() == method::kArch ? words.nextToken() : vstring());
  if (forecastName.isEmpty() ||
      asciiUpperCopy(std::string(forecastName.view())) == asciiUpperCopy(std::string(errorName.view()))) {
    // The standard errors would overwrite the forecasts.
    threadErrorSetWithTexts(kInvalidArgumentError, argument, vstring());
    return nullptr;
  }
  Page* page = currentPage();
  if (page == nullptr) return nullptr;
  const auto* current = dynamic_cast<const sample*>(page->currentSample());
  if (current == nullptr || threadErrorPending()) return nullptr;
  const sample& smpl = *current;
  const int32_t first = smpl.firstObservation();
  const int32_t last = smpl.lastObservation();
  if (last < first) return nullptr;
  const bool dynamic = code == eqproc::kForecast;
  const bool coefficientUncertainty = !given("NOCOEF");

  std::unique_ptr<ForecastHandler> made;
  if (equation.panelEstimates() != nullptr && panelForecastFactorySlot() != nullptr)
    made = panelForecastFactorySlot()(equation);
  else
    made = std::make_unique<ForecastHandler>(equation);
  if (made == nullptr || threadErrorPending()) return nullptr;
  ForecastHandler& handler = *made;
  const size_t n = static_cast<size_t>(last + 1);
  std::vector<double> values(n, NA);
  std::vector<double> errors(n, NA);
  const bool graphOutput = given("G");
  const bool evaluationOutput = given("E");
  // The graph draws the band of the standard errors, named or not.
  double* errorOut = errorName.isEmpty() && !graphOutput ? nullptr : errors.data();
  const int32_t mainCode = equation.mainMethod();
  if (forecastsByIndex(mainCode)) {
    const IndexForecaster forecaster = indexForecasters()[static_cast<size_t>(mainCode)];
    if (forecaster == nullptr) {
      threadErrorSetWithTexts(errorcode::kNotYetImplemented, vstring(equation.methodKeyword().c_str()),
                              vstring());
      return nullptr;
    }
    if (!forecaster(handler, smpl, dynamic, values.data(), errorOut)) return nullptr;
  } else {
    int32_t isList = 0;
    int32_t isLinear = 0;
    int32_t armaFlags = 0;
    if (!vstring(equation.specification().c_str()).classifySpecification(&isList, &isLinear, &armaFlags))
      return nullptr;
    if (armaFlags != 0) {
      if (!handler.prepareArmaForecast(smpl)) return nullptr;
    }
    if (!handler.prepareForecast()) return nullptr;
    if (!handler.forecast(smpl, dynamic, coefficientUncertainty, values.data(), errorOut)) return nullptr;
  }

  // Both names are checked before either series is made.
  series* target = existingOutput(*page, forecastName);
  if (threadErrorPending()) return nullptr;
  series* errorTarget = errorName.isEmpty() ? nullptr : existingOutput(*page, errorName);
  if (threadErrorPending()) return nullptr;
  if (target == nullptr) target = series::constructNamed(forecastName, true, true, serieskind::kNumeric);
  if (target == nullptr) return nullptr;
  if (!errorName.isEmpty() && errorTarget == nullptr)
    errorTarget = series::constructNamed(errorName, true, true, serieskind::kNumeric);
  if (!errorName.isEmpty() && errorTarget == nullptr) return nullptr;
  for (int32_t t = first; t <= last && t < target->obsCount(); ++t) {
    if (!smpl.isIncluded(t)) continue;
    target->elements()[t] = values[static_cast<size_t>(t)];
    if (errorTarget != nullptr) errorTarget->elements()[t] = errors[static_cast<size_t>(t)];
  }
  target->touch();
  if (errorTarget != nullptr) errorTarget->touch();
  if (!varianceName.isEmpty()) {
    series* varianceTarget = existingOutput(*page, varianceName);
    if (threadErrorPending()) return nullptr;
    if (varianceTarget == nullptr)
      varianceTarget = series::constructNamed(varianceName, true, true, serieskind::kNumeric);
    if (varianceTarget == nullptr) return nullptr;
    const std::vector<double>& h = handler.archVariance();
    for (int32_t t = first; t <= last && t < varianceTarget->obsCount(); ++t) {
      if (smpl.isIncluded(t) && static_cast<size_t>(t) < h.size()) varianceTarget->elements()[t] = h[static_cast<size_t>(t)];
    }
    varianceTarget->touch();
  }

  // With actual values over the sample the procedure's view is the
  // evaluation of the forecast against them, in the named series' level.
  nobject* actualObject = page->findObject(vstring(equation.dependentName().c_str()), 0, false);
  threadErrorClear();
  const auto* actual = dynamic_cast<const series*>(actualObject);
  std::unique_ptr<viewObject> evaluation;
  if (actual != nullptr && actual != target && (evaluationOutput || !graphOutput))
    evaluation.reset(evaluationView(smpl, forecastName, *actual, values));
  // Without G the view is the evaluation, as before output choices.
  if (!graphOutput) return evaluation.release();
  if (forecastGraphBuilder == nullptr) {
    threadErrorSet(errorcode::kNotYetImplemented);
    return nullptr;
  }
  ForecastGraphRequest request;
  request.forecastName = std::string(forecastName.view());
  request.values = values;
  bool anyError = false;
  for (int32_t t = first; t <= last; ++t) anyError = anyError || (smpl.isIncluded(t) && !isNA(errors[static_cast<size_t>(t)]));
  if (anyError) request.errors = errors;
  request.smpl = const_cast<sample*>(&smpl);
  if (auto* table = dynamic_cast<Table*>(evaluation.get())) request.evaluationLines = evaluationLinesOf(*table);
  return forecastGraphBuilder(request);
}

ForecastGraphBuilder installForecastGraphBuilder(ForecastGraphBuilder builder) {
  return std::exchange(forecastGraphBuilder, builder);
}

}  // namespace tamrix
