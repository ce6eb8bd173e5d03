#include "estimation/handlers/eq_handler.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "data/matrix/vector.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "lang/expression_scan.h"
#include "lang/keywords/summary_stats.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "matrix/factorisations/least_squares.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/int_vector.h"
#include "objects/lists/var_list.h"
#include "objects/page.h"
#include "objects/samples/sample.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"
#include "runtime/thread_state.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

std::array<MethodEstimator, 41>& methodEstimators() {
  static std::array<MethodEstimator, 41> estimators{};
  return estimators;
}

PanelHandlerFactory& panelFactorySlot() {
  static PanelHandlerFactory factory = nullptr;
  return factory;
}

std::vector<std::string> specificationItems(const std::string& text) {
  std::vector<std::string> items;
  command tokens{vstring(text.c_str())};
  for (;;) {
    const vstring& token = tokens.nextToken();
    if (token.isEmpty()) break;
    items.emplace_back(token.view());
  }
  return items;
}

std::string trimmedText(const std::string& text) {
  const size_t a = text.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  return text.substr(a, text.find_last_not_of(" \t") - a + 1);
}

// Six significant digits, no padding.
std::string shortNumber(double value) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%g", value);
  return text.data();
}

std::string upperCopy(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The J-statistic of the regressors as their own instruments,
// (X'e)' (X'X)^-1 (X'e) / (SSR / n): the orthogonality that the least-squares
// fit attains, zero up to rounding. X'e comes with the fit, summed in
// double-double in its residuals' pass.
double regressorJStatistic(const LeastSquaresFit& fit, int32_t n, int32_t k) {
  if (n == 0 || !(fit.ssr[0] > 0.0) || fit.gradient.rows != k) return NA;
  long double q = 0.0L;
  for (int32_t j = 0; j < k; ++j) {
    for (int32_t i = 0; i < k; ++i) {
      const double v = i >= j ? *fit.covariance.elementAddress(i, j) : *fit.covariance.elementAddress(j, i);
      q += static_cast<long double>(fit.gradient.at(i, 0)) * v * fit.gradient.at(j, 0);
    }
  }
  return static_cast<double>(q) / (fit.ssr[0] / n);
}

// The solver's options for an equation: residuals and X'e.
LeastSquaresOptions equationSolveOptions() {
  LeastSquaresOptions options;
  options.wantGradient = true;
  return options;
}

// The residual expression over the parts of the estimation sample: each part
// writes its own observations and sums their squares.
class ResidualTask final : public SampleDivideRPNThreadedTask {
 public:
  ResidualTask(tamrix::sample* smpl, RPNequation* residual, double* target)
      : SampleDivideRPNThreadedTask(smpl, residual, 0, 0), included_(smpl), target_(target) {}
  bool runPart(int32_t part, uintptr_t) override {
    const int32_t from = partStart[static_cast<size_t>(part)];
    const int32_t to = partStart[static_cast<size_t>(part) + 1] - 1;
    long double sum = 0.0L;
    SavedError saved;
    for (int32_t t = from; t <= to; ++t) {
      if (!included_->isIncluded(t)) continue;
      threadBlock().stringStackTop = -1;
      const double e = expression->evaluateAt(t);
      if (threadErrorPending()) saved.mergeFromThread();
      target_[t] = e;
      sum += static_cast<long double>(e) * e;
    }
    saved.restoreIfSet();
    partResults[static_cast<size_t>(part)] = static_cast<double>(sum);
    return true;
  }

 private:
  tamrix::sample* included_;
  double* target_;
};

}  // namespace

BaseHandler::~BaseHandler() = default;

MethodEstimator installMethodEstimator(int32_t mainCode, MethodEstimator estimator) {
  if (mainCode < 0 || mainCode >= static_cast<int32_t>(methodEstimators().size())) return nullptr;
  return std::exchange(methodEstimators()[static_cast<size_t>(mainCode)], estimator);
}

PanelHandlerFactory installPanelHandlerFactory(PanelHandlerFactory factory) {
  return std::exchange(panelFactorySlot(), factory);
}

PanelHandlerFactory panelHandlerFactory() { return panelFactorySlot(); }

EqHandler::EqHandler(Equation& equation, int32_t, int32_t, int32_t, int32_t, int32_t handlerOption)
    : equation_(equation), handlerOption_(handlerOption) {}

EqHandler::~EqHandler() = default;

std::unique_ptr<Vector> EqHandler::takeKeptMatrix() { return std::move(keptMatrix_); }

void EqHandler::keepMatrix(std::unique_ptr<Vector> kept) { keptMatrix_ = std::move(kept); }

int32_t EqHandler::observationCount() const { return sample_ == nullptr ? 0 : sample_->includedCount(); }

bool EqHandler::prepareEstimation() {
  if (threadErrorPending()) return false;
  // The parse hook: the equation evaluates the scanned form when the scan
  // rewrites it.
  evaluationText_ = equation_.specification();
  std::string rewritten;
  if (scanExpressionFunctions(evaluationText_, rewritten)) evaluationText_ = rewritten;
  if (threadErrorPending()) return false;
  const vstring spec(evaluationText_.c_str());
  int32_t isList = 0;
  int32_t isLinear = 0;
  int32_t armaFlags = 0;
  if (!spec.classifySpecification(&isList, &isLinear, &armaFlags)) return false;
  if (armaFlags != 0 || (isList == 0 && isLinear == 0)) {
    // ARMA terms and equations nonlinear in their coefficients come with
    // the ARMA and nonlinear estimators.
    threadErrorSetWithTexts(kNotYetImplemented, vstring(evaluationText_.c_str()), vstring());
    return false;
  }
  isExpression_ = isList == 0;
  if (isExpression_) return true;
  std::vector<std::string> items = specificationItems(evaluationText_);
  variables_ = std::make_unique<var_list>(kGroupElementKind, static_cast<int32_t>(items.size()) + 4);
  labels_.clear();
  constantIndex_ = -1;
  for (size_t i = 0; i < items.size() && !threadErrorPending(); ++i) {
    const int32_t before = variables_->count();
    variables_->addSpecVariables(vstring(items[i].c_str()));
    if (threadErrorPending()) return false;
    if (i == 0) continue;
    const std::string upper = upperCopy(items[i]);
    for (int32_t m = before; m < variables_->count(); ++m) {
      if (upper == "C") constantIndex_ = static_cast<int32_t>(labels_.size());
      labels_.push_back(variables_->count() - before > 1 ? std::string(variables_->labelOrText(m).view())
                                                         : upper);
    }
  }
  if (variables_->count() == 0) {
    threadErrorSet(kIncompleteSpecificationError);
    return false;
  }
  if (labels_.empty()) {
    threadErrorSetWithTexts(kNoCoefficientsError, vstring(),
                            vstring("in regression portion of specification"));
    return false;
  }
  equation_.setDependentText(upperCopy(items.front()));
  return true;
}

bool EqHandler::setUpSample(sample* base) {
  if (threadErrorPending() || variables_ == nullptr) return false;
  Page* page = currentPage();
  if (base != nullptr) {
    sample_ = std::make_unique<sample>(*base);
  } else {
    sample_ = std::make_unique<sample>(page, -1, nullptr);
    sample_->setFromText(vstring(equation_.sampleText().c_str()), 0, false);
  }
  if (threadErrorPending()) return false;
  EquationSample spec;
  spec.list = variables_.get();
  sample_->adjustForEquation(spec, true, false);
  if (threadErrorPending()) return false;
  // The dependent's own missing values, and those of its lags among the
  // regressors: the adjustment above reads the other regressors at every
  // observation but those only at the start of its walk, so an NA inside the
  // dependent would otherwise reach the solver through Y(-1).
  double* const* columns = variables_->columnPointers(0);
  if (columns == nullptr) return false;
  std::vector<const double*> tested{columns[0]};
  const nobject* dependent = variables_->count() > 0 ? variables_->record(0).object : nullptr;
  for (int32_t m = 1; m < variables_->count(); ++m) {
    if (variables_->record(m).object == dependent) tested.push_back(columns[m]);
  }
  uint8_t* flags = sample_->flagBytes();
  for (int32_t t = sample_->firstObservation(); t <= sample_->lastObservation(); ++t) {
    if (flags[t] == 0) continue;
    for (const double* column : tested) {
      if (isNA(column[t])) {
        flags[t] = 0;
        break;
      }
    }
  }
  sample_->recompute(true);
  totalObservations_ = sample_->includedCount();
  if (sample_->includedCount() < coefficientCount()) {
    threadErrorSet(kTooFewObservationsError);
    return false;
  }
  return true;
}

void EqHandler::message(const std::string& text) {
  // Held until the new results exist: the equation's present results are the
  // previous estimation's, kept should this one fail.
  pendingMessages_.push_back(text);
}

int32_t EqHandler::estimate(sample* base) {
  if (threadErrorPending()) return 1;
  equation_.cleanOptions();
  const int32_t code = equation_.mainMethod();
  if (code == 1) {
    if (!prepareEstimation()) return 1;
    return isExpression_ ? estimateLinearExpression() : estimateLeastSquares();
  }
  MethodEstimator estimator = code >= 0 && code < static_cast<int32_t>(methodEstimators().size())
                                  ? methodEstimators()[static_cast<size_t>(code)]
                                  : nullptr;
  if (estimator == nullptr) {
    threadErrorSetWithTexts(kNotYetImplemented, vstring(std::string(equation_.methodKeyword()).c_str()),
                            vstring());
    return 1;
  }
  (void)base;
  return estimator(*this);
}

double EqHandler::computeResidualsSSR(double* target) {
  if (threadErrorPending()) return NA;
  if (sample_ == nullptr || target == nullptr || equation_.estimates() == nullptr) {
    threadErrorSet(kIncompleteSpecificationError);
    return NA;
  }
  const int32_t first = sample_->firstObservation();
  const int32_t last = sample_->lastObservation();
  for (int32_t t = first; t <= last; ++t) {
    if (!sample_->isIncluded(t)) target[t] = NA;
  }
  if (!isExpression_) {
    // y - X b with b the estimates, in the order of the regressors.
    double* const* columns = variables_->columnPointers(0);
    if (columns == nullptr) return NA;
    const std::vector<double>& b = equation_.estimates()->values();
    long double sum = 0.0L;
    for (int32_t t = first; t <= last; ++t) {
      if (!sample_->isIncluded(t)) continue;
      long double fitted = 0.0L;
      for (int32_t j = 0; j < coefficientCount(); ++j)
        fitted += b[static_cast<size_t>(j)] * columns[j + 1][t];
      target[t] = static_cast<double>(columns[0][t] - fitted);
      sum += static_cast<long double>(target[t]) * target[t];
    }
    return static_cast<double>(sum);
  }
  const int32_t equals = vstring(evaluationText_.c_str()).topLevelEqualsPosition();
  if (equals <= 0) {
    threadErrorSetWithTexts(kNotYetImplemented, vstring(evaluationText_.c_str()), vstring());
    return NA;
  }
  const std::string left = evaluationText_.substr(0, static_cast<size_t>(equals - 1));
  const std::string right = evaluationText_.substr(static_cast<size_t>(equals));
  RPNequation residual;
  if (!compileExpression(residual, vstring((left + "-(" + right + ")").c_str()),
                         rpncompile::kNeedsCoefficients | rpncompile::kNamesMustExist))
    return NA;
  residual.bindData(false);
  ResidualTask task(sample_.get(), &residual, target);
  if (threadErrorPending()) return NA;
  const double ssr = task.runPartsAndSum();
  return threadErrorPending() ? NA : ssr;
}

int32_t EqHandler::estimateLeastSquares() {
  if (!setUpSample(nullptr)) return 1;
  const int32_t k = coefficientCount();
  const int32_t n = sample_->includedCount();
  IntVector rows;
  rows.allocate(n);
  if (threadErrorPending()) return 1;
  const uint8_t* flags = sample_->flagBytes();
  int32_t r = 0;
  for (int32_t t = sample_->firstObservation(); t <= sample_->lastObservation(); ++t) {
    if (flags[t] != 0) rows[r++] = t;
  }
  double* const* columns = variables_->columnPointers(0);
  const int32_t rowField = sample_->lastObservation() + 1;
  ColumnList x(rowField, k);
  ColumnList y(rowField, 1);
  if (threadErrorPending()) return 1;
  y.columns[0] = columns[0];
  for (int32_t j = 0; j < k; ++j) x.columns[j] = columns[j + 1];
  LeastSquaresFit fit;
  if (!solveLeastSquares(fit, x, &rows, nullptr, y, equationSolveOptions())) return 1;

  std::vector<double> dependent(static_cast<size_t>(n));
  std::vector<double> resid(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    dependent[static_cast<size_t>(i)] = columns[0][rows[i]];
    resid[static_cast<size_t>(i)] = fit.residuals.at(i, 0);
  }
  storeFit(fit, n);
  finishLeastSquares(
      dependent, fit.ssr[0], resid,
      regressorJStatistic(fit, n, k));
  return threadErrorPending() ? 1 : 0;
}

void EqHandler::storeFit(const LeastSquaresFit& fit, int32_t n) {
  const int32_t k = coefficientCount();
  auto results = std::make_unique<EqEstimates>(&equation_, k, k);
  for (int32_t j = 0; j < k; ++j) results->values()[static_cast<size_t>(j)] = fit.coefficients.at(j, 0);
  const double s2 = fit.ssr[0] / std::max(n - k, 1);
  for (int32_t j = 0; j < k; ++j) {
    for (int32_t i = j; i < k; ++i) {
      const double v = n > k ? *fit.covariance.elementAddress(i, j) * s2 : NA;
      results->covariance(i, j) = v;
      results->covariance(j, i) = v;
    }
  }
  coefficients.assign(results->values().begin(), results->values().begin() + k);
  equation_.setEstimates(std::move(results));
}

int32_t EqHandler::estimateLinearExpression() {
  const std::string& text = evaluationText_;
  const int32_t equals = vstring(text.c_str()).topLevelEqualsPosition();
  if (equals <= 0) {
    threadErrorSetWithTexts(kNotYetImplemented, vstring(text.c_str()), vstring());
    return 1;
  }
  const std::string left = text.substr(0, static_cast<size_t>(equals - 1));
  const std::string right = text.substr(static_cast<size_t>(equals));
  RPNequation residual;
  RPNequation dependent;
  const int32_t flags = rpncompile::kNeedsCoefficients | rpncompile::kNamesMustExist;
  if (!compileExpression(residual, vstring((left + "-(" + right + ")").c_str()), flags)) return 1;
  if (!compileExpression(dependent, vstring(left.c_str()), rpncompile::kNamesMustExist)) return 1;
  // The coefficients in the order they first appear.
  std::vector<std::pair<Vector*, int32_t>> elements;
  labels_.clear();
  if (residual.hasScalarRefs()) {
    for (const RPNScalarRef& ref : residual.scalarRefs()) {
      auto* vector = dynamic_cast<Vector*>(ref.object);
      if (vector == nullptr) continue;
      const std::pair<Vector*, int32_t> element(vector, ref.index);
      if (std::find(elements.begin(), elements.end(), element) != elements.end()) continue;
      elements.push_back(element);
      vstring label(ref.name);
      label.appendParenthesizedNumber(ref.index + 1);
      labels_.push_back(upperCopy(std::string(label.view())));
    }
  }
  if (labels_.empty()) {
    threadErrorSetWithTexts(kNoCoefficientsError, vstring(),
                            vstring("in regression portion of specification"));
    return 1;
  }
  equation_.setDependentText(upperCopy(trimmedText(left)));
  const int32_t k = coefficientCount();
  std::vector<double> saved;
  for (const auto& [vector, i] : elements) saved.push_back(*vector->elementAddress(0, i));
  auto setCoefficients = [&](int32_t unit) {
    for (size_t j = 0; j < elements.size(); ++j)
      *elements[j].first->elementAddress(0, elements[j].second) = static_cast<int32_t>(j) == unit ? 1.0 : 0.0;
  };
  auto restore = [&] {
    for (size_t j = 0; j < elements.size(); ++j)
      *elements[j].first->elementAddress(0, elements[j].second) = saved[j];
  };

  // The sample: where the residual and the dependent have values.
  Page* page = currentPage();
  sample_ = std::make_unique<sample>(page, -1, nullptr);
  sample_->setFromText(vstring(equation_.sampleText().c_str()), 0, false);
  setCoefficients(-1);
  sample_->adjustForExpression(residual, 0, 0);
  sample_->adjustForExpression(dependent, 0, 0);
  if (threadErrorPending()) {
    restore();
    return 1;
  }
  const int32_t n = sample_->includedCount();
  totalObservations_ = n;
  if (n < k) {
    restore();
    threadErrorSet(kTooFewObservationsError);
    return 1;
  }
  // A model linear in b has residual r(b) = r(0) - X b: column j of X is
  // r(0) less the residual at the j-th unit vector.
  std::vector<int32_t> obs;
  const uint8_t* included = sample_->flagBytes();
  for (int32_t t = sample_->firstObservation(); t <= sample_->lastObservation(); ++t) {
    if (included[t] != 0) obs.push_back(t);
  }
  auto evaluate = [&](RPNequation& expression, double* out) {
    expression.bindData(false);
    for (size_t i = 0; i < obs.size() && !threadErrorPending(); ++i) out[i] = expression.evaluateAt(obs[i]);
  };
  DblMatrix x;
  DblMatrix y;
  x.allocate(n, k);
  y.allocate(n, 1);
  std::vector<double> dependentValues(static_cast<size_t>(n));
  if (threadErrorPending()) {
    restore();
    return 1;
  }
  setCoefficients(-1);
  evaluate(residual, &y.at(0, 0));
  evaluate(dependent, dependentValues.data());
  for (int32_t j = 0; j < k && !threadErrorPending(); ++j) {
    setCoefficients(j);
    evaluate(residual, &x.at(0, j));
    for (int32_t i = 0; i < n; ++i) x.at(i, j) = y.at(i, 0) - x.at(i, j);
  }
  restore();
  if (threadErrorPending()) return 1;
  LeastSquaresFit fit;
  if (!solveLeastSquares(fit, x, y, nullptr, equationSolveOptions())) return 1;
  std::vector<double> resid(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) resid[static_cast<size_t>(i)] = fit.residuals.at(i, 0);
  // The constant of the F test: a coefficient whose column is all ones.
  constantIndex_ = -1;
  for (int32_t j = 0; j < k && constantIndex_ < 0; ++j) {
    bool ones = true;
    for (int32_t i = 0; i < n && ones; ++i) ones = x.at(i, j) == 1.0;
    if (ones) constantIndex_ = j;
  }
  storeFit(fit, n);
  finishLeastSquares(dependentValues, fit.ssr[0], resid,
                     regressorJStatistic(fit, n, k));
  if (threadErrorPending()) return 1;
  equation_.setRepresentation(false, text, std::nullopt);
  return 0;
}

void EqHandler::residualStatistics(SummaryStatList& stats, const std::vector<double>& y,
                                   const std::vector<double>& resid, double ssr) const {
  const auto n = static_cast<double>(y.size());
  const auto k = static_cast<double>(coefficientCount());
  if (y.empty() || resid.size() != y.size()) return;
  if (isNA(ssr)) {
    long double sum = 0.0L;
    for (const double e : resid) sum += static_cast<long double>(e) * e;
    ssr = static_cast<double>(sum);
  }
  // The total sum of squares in extended precision, so that an R-squared
  // near 1 keeps its digits.
  long double sum = 0.0L;
  for (const double v : y) sum += v;
  const long double meanL = sum / static_cast<long double>(y.size());
  const double mean = static_cast<double>(meanL);
  long double tss = 0.0L;
  for (const double v : y) tss += (v - meanL) * (v - meanL);
  long double dw = 0.0L;
  for (size_t i = 1; i < resid.size(); ++i) dw += (resid[i] - resid[i - 1]) * (resid[i] - resid[i - 1]);
  const double centred = static_cast<double>(tss);
  const double r2 = 1.0 - ssr / centred;
  const double logl = -n / 2.0 * (1.0 + std::log(2.0 * M_PI) + std::log(ssr / n));
  stats.setValue(r2, 0);
  stats.setValue(mean, 1);
  stats.setValue(1.0 - (1.0 - r2) * (n - 1.0) / (n - k), 2);
  stats.setValue(y.size() > 1 ? std::sqrt(centred / (n - 1.0)) : NA, 3);
  stats.setValue(n > k ? std::sqrt(ssr / (n - k)) : NA, 4);
  stats.setValue(-2.0 * logl / n + 2.0 * k / n, 5);
  stats.setValue(ssr, 6);
  stats.setValue(-2.0 * logl / n + k * std::log(n) / n, 7);
  stats.setValue(logl, 8);
  stats.setValue(-2.0 * logl / n + 2.0 * k * std::log(std::log(n)) / n, 9);
  // The F test of all slopes needs a constant among the regressors.
  if (constantIndex_ >= 0 && k > 1 && n > k) {
    const double f = (r2 / (k - 1.0)) / ((1.0 - r2) / (n - k));
    stats.setValue(f, 10);
    stats.setValue(fDistUpperTail(f, k - 1.0, n - k), 12);
  }
  stats.setValue(static_cast<double>(dw) / ssr, 11);
  stats.setValue(k, 15);
  stats.setValue(n, 16);
}

std::vector<double> EqHandler::residuals(int32_t kind) const {
  if (kind != 3) return residuals_;
  const double s = equation_.estimates() != nullptr ? equation_.estimates()->statistics().getValue(4) : NA;
  std::vector<double> scaled(residuals_.size(), NA);
  if (isNA(s) || s <= 0.0) return scaled;
  for (size_t i = 0; i < residuals_.size(); ++i) scaled[i] = residuals_[i] / s;
  return scaled;
}

double EqHandler::startValueOption() const {
  for (const std::string& option : equation_.options()) {
    if (upperCopy(option) == "S") return -1.0;
  }
  bool present = false;
  for (const std::string& option : equation_.options()) {
    const size_t equals = option.find('=');
    if (equals != std::string::npos && upperCopy(trimmedText(option.substr(0, equals))) == "S")
      present = true;
  }
  if (!present) return equation_.mainMethod() == 16 ? 0.0 : 1.0;
  const std::string text = trimmedText(equation_.optionValue("S"));
  char* end = nullptr;
  const double x = std::strtod(text.c_str(), &end);
  if (text.empty() || end == nullptr || *end != '\0' || !(x >= 0.0 && x <= 1.0)) return 1.0;
  return x;
}

void EqHandler::scaleStartValues(double* values, double s, int32_t count) {
  if (values == nullptr || !(s >= 0.0 && s < 1.0)) return;
  for (int32_t j = 0; j < count; ++j) values[j] *= s;
}

void EqHandler::writeEstimationSettings(int32_t switches) {
  bool shown = false;
  for (const std::string& option : equation_.options()) shown = shown || upperCopy(option) == "SHOWOPTS";
  if (!shown) return;
  equation_.applyIterationDefaults();
  message("Estimation settings: tol= " + shortNumber(estimationGlobals().convergence) +
          ", derivs=" + ((switches & kSettingsAnalyticDerivatives) != 0 ? "analytic" : "accurate numeric"));
  const double s = startValueOption();
  std::string start = "Initial Values: ";
  if (s < 0.0) {
    start += "user supplied";
  } else {
    start += "OLS coefficients times " + shortNumber(s);
  }
  message(start);
  if ((switches & kSettingsMaTerms) != 0) {
    message(std::string("MA derivatives use ") +
            ((switches & kSettingsFastMaDerivatives) != 0 ? "fast " : "accurate ") + "numeric methods");
  }
}

void EqHandler::finishLeastSquares(const std::vector<double>& y, double ssr, const std::vector<double>& resid,
                                   double jStatistic) {
  EqEstimates& results = *equation_.estimates();
  residualStatistics(results.statistics(), y, resid, ssr);
  results.statistics().setValue(jStatistic, 13);
  results.statistics().normalizeOrder();
  residuals_ = resid;
  recordEstimationSample();
  for (const std::string& line : pendingMessages_) results.addHeaderLine(line);
  pendingMessages_.clear();

  std::string labelText;
  for (const std::string& label : labels_) labelText += (labelText.empty() ? "" : " ") + label;
  equation_.setCoefficientLabels(labelText);
  // A list names its regressors, so the output heads its names "Variable".
  if (!isExpression_) equation_.setRegressorLabels(labelText);
  equation_.setRepresentation(true, {}, std::nullopt);
  equation_.setEstimated(true);
  equation_.setEstimateVersion(kEstimateVersion);
}

void EqHandler::recordEstimationSample() {
  EqEstimates& results = *equation_.estimates();
  std::array<vstring, 2> lines;
  (void)sample_->reportAdjustedSample(lines.data(), false);
  results.sampleText = std::string(sample_->text(true).view());
  results.setReservedLine(0, std::string(lines[0].view()));
  results.setReservedLine(1, std::string(lines[1].view()));
  if (totalObservations_ != sample_->includedCount()) {
    vstring total;
    total.assignNumberDigits(totalObservations_, -12);
    results.setReservedLine(2, "Total observations: " + std::string(total.view()));
  }
}

bool olsCoefficients(const double* x, int32_t n, int32_t k, const double* y, double* coefficients,
                     int32_t length) {
  if (threadErrorPending()) return false;
  if (length < k) {
    threadErrorSet(kCoefficientVectorTooShortError);
    return false;
  }
  const DblMatrix xm = DblMatrix::overData(const_cast<double*>(x), n, k, n);
  const DblMatrix ym = DblMatrix::overData(const_cast<double*>(y), n, 1, n);
  LeastSquaresFit fit;
  LeastSquaresOptions options;
  options.wantResiduals = false;
  if (!solveLeastSquares(fit, xm, ym, nullptr, options)) return false;
  for (int32_t j = 0; j < k; ++j) coefficients[j] = fit.coefficients.at(j, 0);
  return true;
}

bool olsCoefficients(var_list& list, double* coefficients, int32_t length, const sample& smpl) {
  if (threadErrorPending()) return false;
  const int32_t k = list.count() - 1;
  if (length < k) {
    threadErrorSet(kCoefficientVectorTooShortError);
    return false;
  }
  double* const* columns = list.columnPointers(0);
  if (columns == nullptr || k < 1) return false;
  const int32_t n = smpl.includedCount();
  IntVector rows;
  rows.allocate(n);
  if (threadErrorPending()) return false;
  const uint8_t* flags = smpl.flagBytes();
  int32_t r = 0;
  for (int32_t t = smpl.firstObservation(); t <= smpl.lastObservation() && r < n; ++t) {
    if (flags[t] != 0) rows[r++] = t;
  }
  ColumnList x(smpl.lastObservation() + 1, k);
  ColumnList y(smpl.lastObservation() + 1, 1);
  if (threadErrorPending()) return false;
  y.columns[0] = columns[0];
  for (int32_t j = 0; j < k; ++j) x.columns[j] = columns[j + 1];
  LeastSquaresFit fit;
  LeastSquaresOptions options;
  options.wantResiduals = false;
  if (!solveLeastSquares(fit, x, &rows, nullptr, y, options)) return false;
  for (int32_t j = 0; j < k; ++j) coefficients[j] = fit.coefficients.at(j, 0);
  return true;
}

bool auxiliaryRegression(const DblMatrix& data, double* coefficients, int32_t length, const IntVector* rows) {
  if (threadErrorPending()) return false;
  const int32_t k = data.cols - 1;
  if (length < k) {
    threadErrorSet(kCoefficientVectorTooShortError);
    return false;
  }
  if (k < 1) return true;
  ColumnList x(data.rows, k);
  ColumnList y(data.rows, 1);
  if (threadErrorPending()) return false;
  y.columns[0] = &data.at(0, 0);
  for (int32_t j = 0; j < k; ++j) x.columns[j] = &data.at(0, j + 1);
  IntVector all;
  if (rows == nullptr) {
    all.allocate(data.rows);
    if (threadErrorPending()) return false;
    for (int32_t r = 0; r < data.rows; ++r) all[r] = r;
  }
  LeastSquaresFit fit;
  LeastSquaresOptions options;
  options.wantResiduals = false;
  if (!solveLeastSquares(fit, x, rows == nullptr ? &all : rows, nullptr, y, options)) return false;
  for (int32_t j = 0; j < k; ++j) coefficients[j] = fit.coefficients.at(j, 0);
  return true;
}

}  // namespace tamrix
