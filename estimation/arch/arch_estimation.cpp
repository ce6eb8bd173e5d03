// Maximum-likelihood estimation of ARCH equations: the data of the mean and
// variance equations over a continuous estimation sample, start values,
// numeric scores for the shared optimizer, the finishing covariance and
// the implied coefficients; the residuals, the variance forecast and the
// fitted variance for the views share the same preparation.

#include "estimation/arch/arch_estimation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "data/matrix/vector.h"
#include "estimation/arch/arch_model.h"
#include "estimation/arch/arch_options.h"
#include "estimation/dialogs/estimation_control_options.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/handlers/eq_handler.h"
#include "estimation/handlers/forecast_handler.h"
#include "estimation/handlers/ml_optimizer.h"
#include "lang/rpn/arma_terms.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "matrix/factorisations/dense_inverses.h"
#include "matrix/products/dense_products.h"
#include "matrix/storage/engine_error.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/symm_matrix.h"
#include "objects/keywords/estimation_method_codes.h"
#include "objects/keywords/summary_stat_keys.h"
#include "objects/page.h"
#include "platform/ui/ui_port.h"
#include "runtime/dbl_array.h"
#include "runtime/error_codes.h"
#include "runtime/global_constants.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {

namespace {

constexpr int32_t kSingularVarianceRegressorsError = 1735;
constexpr int32_t kRobustVarianceError = errorcode::kIllegalFunctionCall;

// Everything one evaluation of an ARCH equation reads.
struct ArchState {
  EqHandler* handler = nullptr;
  ArchModel model;
  ArchLayout layout;
  ArchData data;
  // The included observations in sample order.
  std::vector<int32_t> rows;
  // The mean equation of a list: the dependent and the regressors.
  const double* y = nullptr;
  std::vector<const double*> x;
  std::vector<std::string> meanLabels;
  // An explicit mean equation reads its coefficients from these elements;
  // its residuals come by observation.
  bool expression = false;
  std::vector<double*> meanElements;
  std::vector<double> savedValues;
  std::vector<double> byObservation;
  // The coefficient vector's index (from 0) of the first variance
  // coefficient: after the mean's, or after the highest an explicit mean
  // equation reads.
  int32_t varianceBase = 0;
  // The PARCH asymmetry coefficients are held as tan(gamma pi/2) while
  // the optimizer moves them.
  bool tangentGammas = false;
  bool fastDerivatives = false;
  // Analytic derivatives are wanted (the estimation options' choice).
  bool analyticRequested = false;
  ArchPass pass;
  std::vector<double> scores;  // n x k, column-major
  std::unique_ptr<var_list> varianceList;
  std::unique_ptr<var_list> permanentList;
  // ARMA terms of a list mean equation: a structure of our own whose
  // coefficient cells stay put while the coefficient vectors move. The
  // residuals are then its innovations.
  std::unique_ptr<ARMAstruct> arma;
  std::vector<double> armaCells;
  // An explicit mean equation names its ARMA coefficients' elements; the
  // cells take their values from these.
  std::vector<const double*> armaSources;
  const sample* armaSample = nullptr;
};

// The state the optimizer's callbacks evaluate, on the estimating thread.
thread_local ArchState* activeState = nullptr;

std::vector<std::string> tokensOf(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

int32_t meanOffset(const ArchState& s) { return s.model.options.archInMean != 0 ? 1 : 0; }

// The innovations of the structural residuals v (filled from
// max(first - p, 0) on) into the residuals of the rows.
bool armaInnovationsOf(ArchState& s, std::vector<double>& v) {
  if (s.arma->arTermCount() > 0) s.arma->applyARFilter(v.data(), *s.armaSample);
  std::vector<double> e = v;
  if (s.arma->maTermCount() > 0 && !s.arma->applyMAFilter(nullptr, v.data(), *s.armaSample, e.data(), nullptr, -1))
    return false;
  for (size_t r = 0; r < s.rows.size(); ++r) s.data.residuals[r] = e[static_cast<size_t>(s.rows[r])];
  return true;
}

// The residuals of the mean equation (without an ARCH-M term) at b.
void meanResiduals(ArchState& s, const std::vector<double>& b) {
  if (s.expression) {
    for (size_t j = 0; j < s.meanElements.size(); ++j) *s.meanElements[j] = b[j];
    s.data.residuals.resize(s.rows.size());
    if (s.arma != nullptr && !s.rows.empty()) {
      for (size_t i = 0; i < s.armaCells.size(); ++i) s.armaCells[i] = s.armaSources[i] != nullptr ? *s.armaSources[i] : 0.0;
      s.arma->expandSeasonalCoefficients();
      const int32_t last = s.rows.back();
      const int32_t from = std::max(s.rows.front() - s.arma->largestArLag(), 0);
      std::vector<double> v(static_cast<size_t>(last) + 1, NA);
      // The handler first writes its own coefficient vector into the
      // elements; held empty, the elements keep the values set above.
      std::vector<double> held;
      held.swap(s.handler->coefficients);
      const bool evaluated = s.handler->armaStructuralResiduals(v.data(), from, last);
      held.swap(s.handler->coefficients);
      if (evaluated) (void)armaInnovationsOf(s, v);
      return;
    }
    (void)s.handler->computeResidualsSSR(s.byObservation.data());
    for (size_t r = 0; r < s.rows.size(); ++r) s.data.residuals[r] = s.byObservation[static_cast<size_t>(s.rows[r])];
    return;
  }
  const int32_t off = meanOffset(s);
  s.data.residuals.resize(s.rows.size());
  if (s.arma != nullptr && !s.rows.empty()) {
    // The structural residuals reach back over the AR lags; the residuals
    // are their innovations.
    const size_t r0 = s.x.size() + static_cast<size_t>(off);
    for (size_t i = 0; i < s.armaCells.size(); ++i) s.armaCells[i] = b[r0 + i];
    s.arma->expandSeasonalCoefficients();
    const int32_t first = s.rows.front();
    const int32_t last = s.rows.back();
    const int32_t from = std::max(first - s.arma->largestArLag(), 0);
    std::vector<double> v(static_cast<size_t>(last) + 1, NA);
    for (int32_t t = from; t <= last; ++t) {
      double fitted = 0.0;
      for (size_t j = 0; j < s.x.size(); ++j) fitted += b[j + static_cast<size_t>(off)] * s.x[j][t];
      v[static_cast<size_t>(t)] = s.y[t] - fitted;
    }
    if (!armaInnovationsOf(s, v)) return;
    if (off != 0) s.arma->lagPolynomials(s.data.meanAr, s.data.meanMa);
    return;
  }
  for (size_t r = 0; r < s.rows.size(); ++r) {
    const int32_t t = s.rows[r];
    double fitted = 0.0;
    for (size_t j = 0; j < s.x.size(); ++j) fitted += b[j + static_cast<size_t>(off)] * s.x[j][t];
    s.data.residuals[r] = s.y[t] - fitted;
  }
}

// Our own copy of the handler's ARMA terms, bound to the state's cells.
bool takeArmaTerms(ArchState& s, const ARMAstruct& terms) {
  std::vector<int32_t> table(4 * static_cast<size_t>(ARMAstruct::kTableBlock), 0);
  std::array<int32_t, 4> counts{};
  for (const ARMAstruct::Term& term : terms.terms()) {
    // The table's blocks: AR, MA, SAR, SMA.
    const int32_t block = term.kind == ARMAstruct::Kind::kAR    ? 0
                          : term.kind == ARMAstruct::Kind::kMA  ? 1
                          : term.kind == ARMAstruct::Kind::kSAR ? 2
                                                                : 3;
    table[static_cast<size_t>(block * ARMAstruct::kTableBlock + counts[static_cast<size_t>(block)]++)] = term.order;
  }
  s.armaCells.assign(terms.terms().size(), 0.0);
  s.arma = std::make_unique<ARMAstruct>(true);
  return s.arma->setTerms(counts[0], counts[1], counts[2], counts[3], table.data(), s.armaCells.data());
}

double meanSquare(const std::vector<double>& e) {
  double ssr = 0.0;
  for (const double v : e) ssr += v * v;
  return e.empty() ? NA : ssr / static_cast<double>(e.size());
}

bool evaluateAt(ArchState& s, const std::vector<double>& b, bool store, ArchPass& pass) {
  meanResiduals(s, b);
  if (const int32_t kind = s.model.options.archInMean; kind != 0 && !s.data.archInMean.empty()) {
    // The ARCH-M series is settled afresh at every b, so that the
    // likelihood depends on the coefficients alone: a first pass with the
    // series at the residuals' mean square, then one at its variances.
    const double s2 = meanSquare(s.data.residuals);
    if (!isNA(s2) && s2 > 0.0) {
      const double g = kind == 1 ? std::sqrt(s2) : kind == 2 ? s2 : std::log(s2);
      std::fill(s.data.archInMean.begin(), s.data.archInMean.end(), g);
      ArchPass first;
      if (!archEvaluate(s.model, s.layout, b, s.data, s.tangentGammas, true, first)) return false;
      if (first.invalid) {
        // Variances out of range leave no series to settle on.
        pass = std::move(first);
        return true;
      }
    }
  }
  return archEvaluate(s.model, s.layout, b, s.data, s.tangentGammas, store, pass);
}

double likelihoodCallback(BaseHandler& handler, double* value) {
  ArchState& s = *activeState;
  ArchPass pass;
  const double v = evaluateAt(s, handler.coefficients, false, pass) ? pass.logLikelihood : NA;
  if (threadErrorPending()) return NA;
  if (value != nullptr) *value = v;
  return v;
}

// Per-coefficient steps of the numeric scores.
std::vector<double> numericSteps(const ArchState& s, const std::vector<double>& b, const MLOptimizer* optimizer) {
  const ArchOptionSettings& o = s.model.options;
  const auto k = static_cast<int32_t>(b.size());
  std::vector<double> steps(static_cast<size_t>(k));
  const std::vector<double>* change = nullptr;
  if (optimizer != nullptr) {
    const int32_t it = optimizer->iteration();
    const double step = optimizer->stepLength();
    if ((it > 2 && step < 0.5) || (it > 1 && step < 0.1) || it > 5) change = &optimizer->lastChange();
  }
  const int32_t omega = s.model.meanCount;
  const bool asymmetricKind = o.variant == 1 || o.variant == 4 || o.variant == 8;
  const int32_t clampedLast = omega + o.archOrder + o.garchOrder + (asymmetricKind ? o.asymmetricOrder : o.thresholdOrder) -
                              (o.varianceTargeting ? 1 : 0) - 2 * (o.integrated ? 1 : 0);
  const double sigma2 = s.pass.sigma2 > 0.0 ? s.pass.sigma2 : 1.0;
  for (int32_t i = 0; i < k; ++i) {
    double h = std::max(std::fabs(b[static_cast<size_t>(i)]) * 1e-4, 1e-10);
    const double delta =
        change != nullptr && static_cast<size_t>(i) < change->size() ? std::fabs((*change)[static_cast<size_t>(i)]) : NA;
    if (i == s.layout.omega && o.variant != 1) {
      if (!isNA(delta)) h = std::max(h / 100.0, 0.01 * delta);
      h = std::clamp(h, sigma2 / 1e6, sigma2 / 1e3);
    } else {
      if (!isNA(delta)) h = std::max(h / 100.0, 0.2 * delta);
      const bool transitory = o.variant == 2 && i > s.layout.lastArchBlock - static_cast<int32_t>(s.layout.alpha.size()) &&
                              i <= s.layout.lastGarch;
      if ((i > omega && i <= clampedLast) || transitory)
        h = std::clamp(h, o.variant == 2 ? 0.001 : 1e-5, 0.01);
    }
    steps[static_cast<size_t>(i)] = h;
  }
  return steps;
}

// One evaluation of the contributions at b with b_i moved by v; false when
// it is invalid or raised an error (which is cleared).
bool contributionsAt(ArchState& s, std::vector<double> b, int32_t i, double v, std::vector<double>& out) {
  b[static_cast<size_t>(i)] += v;
  ArchPass pass;
  if (!evaluateAt(s, b, false, pass) || pass.invalid) {
    if (threadErrorPending() && currentThreadErrorCode() != errorcode::kUserBreak) threadErrorClear();
    return false;
  }
  out = std::move(pass.contributions);
  return true;
}

// The score matrix (n x k) at b: analytic columns where the model has
// them, the others by differences of the contributions.
bool numericScores(ArchState& s, const std::vector<double>& b, MLOptimizer* optimizer) {
  ArchPass base;
  if (!evaluateAt(s, b, false, base)) return false;
  s.pass = base;
  const size_t n = s.rows.size();
  const auto k = static_cast<int32_t>(b.size());
  s.scores.assign(n * static_cast<size_t>(k), 0.0);
  const std::vector<double> steps = numericSteps(s, b, optimizer);
  std::vector<bool> analytic(static_cast<size_t>(k), false);
  std::vector<int32_t> columns;
  if (s.analyticRequested && archAnalyticScores(s.model, s.layout, b, base, s.scores, columns)) {
    for (const int32_t i : columns) analytic[static_cast<size_t>(i)] = true;
  }
  bool failed = false;
  std::vector<double> plus;
  std::vector<double> minus;
  for (int32_t i = k - 1; i >= 0; --i) {
    if (analytic[static_cast<size_t>(i)]) continue;
    const double first = steps[static_cast<size_t>(i)];
    double v = first;
    bool ok = false;
    while (v > 1e-5 * first) {
      ok = contributionsAt(s, b, i, v, plus) &&
           (s.fastDerivatives ? (minus = base.contributions, true) : contributionsAt(s, b, i, -v, minus));
      if (ok || threadErrorPending()) break;
      v /= 1.2;
    }
    if (threadErrorPending()) return false;
    if (!ok) {
      failed = true;
      for (size_t r = 0; r < n; ++r) s.scores[static_cast<size_t>(i) * n + r] = NA;
      continue;
    }
    const double divisor = s.fastDerivatives ? v : 2.0 * v;
    std::vector<double> d1(n);
    for (size_t r = 0; r < n; ++r) d1[r] = (plus[r] - minus[r]) / divisor;
    if (!s.fastDerivatives && contributionsAt(s, b, i, v / 2.0, plus) && contributionsAt(s, b, i, -v / 2.0, minus)) {
      for (size_t r = 0; r < n; ++r) d1[r] = (4.0 * ((plus[r] - minus[r]) / v) - d1[r]) / 3.0;
    }
    if (threadErrorPending()) return false;
    for (size_t r = 0; r < n; ++r) s.scores[static_cast<size_t>(i) * n + r] = d1[r];
  }
  if (failed && optimizer != nullptr) optimizer->numericFailure = true;
  return true;
}

// Whether every score comes analytically: the variance part and a mean
// that is only a constant, or none.
bool scoresAllAnalytic(const ArchState& s) {
  return s.analyticRequested && archAnalyticUsable(s.model, s.layout) &&
         (s.model.meanCount == 0 || s.model.meanIsConstant);
}

// S'S for the scores S (n x k).
std::vector<double> crossProductOfScores(const ArchState& s, int32_t k) {
  std::vector<double> c(static_cast<size_t>(k * k), 0.0);
  const auto n = static_cast<int32_t>(s.rows.size());
  multiplyDense(c.data(), s.scores.data(), true, s.scores.data(), false, k, n, k);
  return c;
}

// S of the optimizer: n, the gradient and the cross product of the scores.
int32_t hessianCallback(BaseHandler& handler, SymmMatrix& matrix) {
  ArchState& s = *activeState;
  auto* optimizer = static_cast<MLOptimizer*>(handler.optimizer);
  if (!numericScores(s, handler.coefficients, optimizer)) return 1;
  if (optimizer != nullptr && optimizer->numericFailure) return 1;
  const auto k = static_cast<int32_t>(handler.coefficients.size());
  const size_t n = s.rows.size();
  const std::vector<double> c = crossProductOfScores(s, k);
  *matrix.elementAddress(0, 0) = static_cast<double>(n);
  for (int32_t i = 0; i < k; ++i) {
    double g = 0.0;
    for (size_t r = 0; r < n; ++r) g += s.scores[static_cast<size_t>(i) * n + r];
    *matrix.elementAddress(i + 1, 0) = g;
    for (int32_t j = 0; j <= i; ++j) *matrix.elementAddress(i + 1, j + 1) = c[static_cast<size_t>(j) * k + i];
  }
  return 0;
}

// The optimizer's Hessian callback where the Hessian is analytic: n, the
// gradient and minus the Hessian of the log likelihood.
int32_t analyticHessianCallback(BaseHandler& handler, SymmMatrix& matrix) {
  ArchState& s = *activeState;
  ArchPass pass;
  if (!evaluateAt(s, handler.coefficients, false, pass)) return 1;
  std::vector<double> gradient;
  std::vector<double> hessian;
  if (!archAnalyticHessian(s.model, s.layout, handler.coefficients, pass, gradient, hessian)) return 1;
  const auto k = static_cast<int32_t>(gradient.size());
  *matrix.elementAddress(0, 0) = static_cast<double>(pass.e.size());
  for (int32_t i = 0; i < k; ++i) {
    *matrix.elementAddress(i + 1, 0) = gradient[static_cast<size_t>(i)];
    for (int32_t j = 0; j <= i; ++j) *matrix.elementAddress(i + 1, j + 1) = -hessian[static_cast<size_t>(i * k + j)];
  }
  return 0;
}

// The inverse of a symmetric k x k matrix (both triangles held);
// false with the near-singular error pending.
bool invertSymmetric(const std::vector<double>& a, int32_t k, std::vector<double>& out) {
  out = a;
  if (tamrix::invertSymmetric(out.data(), k)) return true;
  matrixEngineError(kEngineSingular);
  return false;
}

// The variance-regressor lists over the text; the sample loses the
// observations where one has no value.
bool readVarianceRegressors(ArchState& s, EqHandler& handler) {
  const std::string text = handler.equation().varianceSpec().value_or("");
  std::string permanent;
  std::string transitory = text;
  if (s.model.options.variant == 2) {
    if (const size_t at = text.find("@ "); at != std::string::npos) {
      permanent = text.substr(0, at);
      transitory = text.substr(at + 1);
    } else {
      permanent.clear();
    }
  }
  auto build = [&](const std::string& part, std::unique_ptr<var_list>& list) {
    const std::vector<std::string> tokens = tokensOf(trimmedText(part, BlankSet::kSpaceTab));
    if (tokens.empty()) return true;
    list = std::make_unique<var_list>(kGroupElementKind, static_cast<int32_t>(tokens.size()) + 2);
    for (const std::string& token : tokens) {
      if (!handler.expandInstrumentToken(token, *list)) return false;
    }
    handler.estimationSample()->adjustForListNAs(*list, 0);
    return !threadErrorPending();
  };
  return build(permanent, s.permanentList) && build(transitory, s.varianceList);
}

// Regressors with a constant must have a regular cross product.
bool checkVarianceRegressors(const var_list* list, const std::vector<int32_t>& rows) {
  if (list == nullptr || list->count() == 0) return true;
  var_list& l = const_cast<var_list&>(*list);
  double* const* columns = l.columnPointers(0);
  if (columns == nullptr) return false;
  const int32_t k = l.count() + 1;
  const auto n = static_cast<int32_t>(rows.size());
  std::vector<double> x(static_cast<size_t>(n * k), 1.0);
  std::vector<double> y(static_cast<size_t>(n), 1.0);
  for (int32_t j = 0; j < l.count(); ++j)
    for (int32_t r = 0; r < n; ++r) x[static_cast<size_t>(j * n + r)] = columns[j][rows[static_cast<size_t>(r)]];
  std::vector<double> b(static_cast<size_t>(k));
  if (olsCoefficients(x.data(), n, k, y.data(), b.data(), k)) return true;
  if (currentThreadErrorCode() == errorcode::kNearSingular) {
    threadErrorClear();
    threadErrorSet(kSingularVarianceRegressorsError);
  }
  return false;
}

void copyColumns(var_list* list, const std::vector<int32_t>& rows, std::vector<std::vector<double>>& out) {
  out.clear();
  if (list == nullptr) return;
  double* const* columns = list->columnPointers(0);
  if (columns == nullptr) return;
  for (int32_t j = 0; j < list->count(); ++j) {
    std::vector<double> c;
    c.reserve(rows.size());
    for (const int32_t t : rows) c.push_back(columns[j][t]);
    out.push_back(std::move(c));
  }
}

// The coefficient elements an explicit mean equation reads, in the order of
// its labels ("C(2)"), with their present values kept for the end.
bool bindMeanCoefficients(ArchState& s, EqHandler& handler) {
  Page* page = currentPage();
  if (page == nullptr) return false;
  const std::string& text = handler.evaluationText();
  const int32_t equals = vstring(text.c_str()).topLevelEqualsPosition();
  if (equals <= 0) {
    threadErrorSetWithTexts(errorcode::kNotYetImplemented, vstring(text.c_str()), vstring());
    return false;
  }
  const std::string residual =
      text.substr(0, static_cast<size_t>(equals - 1)) + "-(" + text.substr(static_cast<size_t>(equals)) + ")";
  RPNequation compiled;
  if (!compileExpression(compiled, vstring(residual.c_str()), rpncompile::kNeedsCoefficients | rpncompile::kNamesMustExist))
    return false;
  s.meanLabels.clear();
  for (const RPNScalarRef& ref : compiled.scalarRefs()) {
    auto* vector = dynamic_cast<Vector*>(ref.object);
    if (vector == nullptr || ref.index < 0 || ref.index >= vector->rows()) continue;
    double* element = vector->elementAddress(0, ref.index);
    if (std::find(s.meanElements.begin(), s.meanElements.end(), element) != s.meanElements.end()) continue;
    s.meanElements.push_back(element);
    s.savedValues.push_back(*element);
    s.meanLabels.push_back(std::string(ref.name.view()) + "(" + std::to_string(ref.index + 1) + ")");
    s.varianceBase = std::max(s.varianceBase, ref.index + 1);
  }
  s.byObservation.assign(static_cast<size_t>(page->obsCount()), NA);
  return true;
}

// The ARMA coefficients of an explicit mean equation follow its own: the
// elements the terms name join the estimated ones, and the variance block
// starts after the highest of them.
void bindArmaCoefficients(ArchState& s, const ARMAstruct& terms) {
  Page* page = currentPage();
  auto* c = page != nullptr ? dynamic_cast<Vector*>(page->coefficients()) : nullptr;
  for (const ARMAstruct::CoefCell& cell : terms.coefficientList()) {
    s.armaSources.push_back(cell.value);
    if (cell.value == nullptr) continue;
    if (std::find(s.meanElements.begin(), s.meanElements.end(), cell.value) != s.meanElements.end()) continue;
    s.meanElements.push_back(cell.value);
    s.savedValues.push_back(*cell.value);
    s.meanLabels.push_back(asciiUpperCopy(cell.text));
    for (int32_t i = 0; c != nullptr && i < c->rows(); ++i) {
      if (c->elementAddress(0, i) == cell.value) s.varianceBase = std::max(s.varianceBase, i + 1);
    }
  }
}

// The page's coefficient values come back as they were before an explicit
// mean equation was evaluated.
struct MeanValuesRestore {
  ArchState& s;
  ~MeanValuesRestore() {
    for (size_t j = 0; j < s.meanElements.size() && j < s.savedValues.size(); ++j) *s.meanElements[j] = s.savedValues[j];
  }
};

// Whether the mean equation is only a constant: a list of the dependent
// and C, or an expression whose right side is one coefficient, without
// ARMA terms or an ARCH-M term.
bool isConstantMean(const ArchState& s, EqHandler& handler) {
  if (s.arma != nullptr || s.model.options.archInMean != 0 || s.meanLabels.size() != 1) return false;
  if (s.expression) {
    const std::string& text = handler.evaluationText();
    const int32_t equals = vstring(text.c_str()).topLevelEqualsPosition();
    if (equals <= 0) return false;
    std::string right;
    for (const char c : std::string_view(text).substr(static_cast<size_t>(equals)))
      if (c != ' ' && c != '\t') right += c;
    return asciiUpperCopy(right) == asciiUpperCopy(s.meanLabels.front());
  }
  if (s.x.size() != 1 || handler.constantCoefIndex() != 0) return false;
  return std::all_of(s.rows.begin(), s.rows.end(), [&](int32_t t) { return s.x[0][t] == 1.0; });
}

// Reads the specification and the data: false with the error pending.
bool prepareArch(EqHandler& handler, ArchState& s) {
  Equation& equation = handler.equation();
  if (!parseArchOptions(equation.options(), equation.method(), s.model.options)) return false;
  s.model.distribution = equation.method() == method::kArchStudentT ? kArchStudentT
                         : equation.method() == method::kArchGed    ? kArchGed
                                                                    : kArchNormal;
  {
    EstimationControlOptions control;
    control.parse(&equation.options());
    if (threadErrorPending()) return false;
    s.analyticRequested = control.numericDerivativesOnly == 0;
  }
  handler.acceptArmaTerms = true;
  if (!handler.prepareEstimation()) return false;
  s.expression = handler.isExpressionSpecification() || handler.variables() == nullptr;
  if (s.expression && s.model.options.archInMean != 0) {
    threadErrorSetWithTexts(errorcode::kNotYetImplemented, vstring("ARCH-M with an explicit mean equation"),
                            vstring());
    return false;
  }
  if (const ARMAstruct* terms = handler.armaStructure(); terms != nullptr) {
    if (!takeArmaTerms(s, *terms)) return false;
  }
  if (!handler.setUpSample(nullptr)) return false;
  s.armaSample = handler.estimationSample();
  if (!readVarianceRegressors(s, handler)) return false;
  sample* smpl = handler.estimationSample();
  smpl->recompute(true);
  const uint8_t* flags = smpl->flagBytes();
  for (int32_t t = smpl->firstObservation(); t <= smpl->lastObservation(); ++t) {
    if (flags[t] == 0) {
      threadErrorSet(errorcode::kContinuousSample);
      return false;
    }
    s.rows.push_back(t);
  }
  if (!checkVarianceRegressors(s.permanentList.get(), s.rows) || !checkVarianceRegressors(s.varianceList.get(), s.rows))
    return false;
  if (s.expression) {
    if (!bindMeanCoefficients(s, handler)) return false;
    if (const ARMAstruct* terms = handler.armaStructure(); terms != nullptr) bindArmaCoefficients(s, *terms);
  } else {
    var_list& list = *handler.variables();
    double* const* columns = list.columnPointers(0);
    if (columns == nullptr) return false;
    s.y = columns[0];
    for (int32_t j = 1; j < list.count(); ++j) s.x.push_back(columns[j]);
  }
  const int32_t archInMean = s.model.options.archInMean;
  if (archInMean != 0) s.meanLabels.push_back(archInMean == 1 ? "@SQRT(GARCH)" : archInMean == 2 ? "GARCH" : "LOG(GARCH)");
  if (!s.expression) {
    for (const std::string& label : handler.labels()) s.meanLabels.push_back(label);
  }
  s.model.meanCount = static_cast<int32_t>(s.meanLabels.size());
  s.model.meanIsConstant = isConstantMean(s, handler);
  if (!s.expression) s.varianceBase = s.model.meanCount;
  s.model.varianceRegressors = s.varianceList ? s.varianceList->count() : 0;
  s.model.permanentRegressors = s.permanentList ? s.permanentList->count() : 0;
  s.layout = archLayout(s.model);
  // The constant's place in the list, counting the dependent as 0.
  const int32_t constant = handler.constantCoefIndex();
  handler.arch = archSpecificationOf(s.model, s.layout, constant >= 0 ? constant + 1 : 0);
  copyColumns(s.varianceList.get(), s.rows, s.data.regressors);
  copyColumns(s.permanentList.get(), s.rows, s.data.permanent);
  s.data.archInMean.assign(s.rows.size(), 0.0);
  if (static_cast<int32_t>(s.rows.size()) <= s.layout.count) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  s.handler = &handler;
  return true;
}

// Simple regression of y on x: slope and intercept.
void simpleRegression(const std::vector<double>& y, const std::vector<double>& x, double& slope, double& intercept) {
  const auto n = static_cast<double>(y.size());
  double mx = 0.0;
  double my = 0.0;
  for (size_t i = 0; i < y.size(); ++i) {
    mx += x[i];
    my += y[i];
  }
  mx /= n;
  my /= n;
  double sxy = 0.0;
  double sxx = 0.0;
  for (size_t i = 0; i < y.size(); ++i) {
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
  }
  slope = sxx > 0.0 ? sxy / sxx : 0.0;
  intercept = my - slope * mx;
}

// The mean coefficients of an explicit equation by Gauss-Newton steps on
// the residuals' differences from the present values: one step for an
// equation linear in its coefficients.
bool expressionLeastSquares(ArchState& s, std::vector<double>& b) {
  const auto m = static_cast<int32_t>(s.meanElements.size());
  const auto n = static_cast<int32_t>(s.rows.size());
  if (m == 0) return true;
  for (int32_t j = 0; j < m; ++j) b[static_cast<size_t>(j)] = s.savedValues[static_cast<size_t>(j)];
  meanResiduals(s, b);
  double ssr = 0.0;
  for (const double e : s.data.residuals) ssr += e * e;
  for (int32_t iteration = 0; iteration < 50 && !threadErrorPending(); ++iteration) {
    const std::vector<double> e = s.data.residuals;
    std::vector<double> x(static_cast<size_t>(n * m));
    for (int32_t j = 0; j < m; ++j) {
      const double h = std::max(std::fabs(b[static_cast<size_t>(j)]) * 1e-6, 1e-7);
      std::vector<double> moved = b;
      moved[static_cast<size_t>(j)] += h;
      meanResiduals(s, moved);
      for (int32_t r = 0; r < n; ++r)
        x[static_cast<size_t>(j * n + r)] = -(s.data.residuals[static_cast<size_t>(r)] - e[static_cast<size_t>(r)]) / h;
    }
    std::vector<double> step(static_cast<size_t>(m));
    if (!olsCoefficients(x.data(), n, m, e.data(), step.data(), m)) return false;
    double lambda = 1.0;
    bool improved = false;
    std::vector<double> trial = b;
    while (lambda > 1e-6) {
      for (int32_t j = 0; j < m; ++j) trial[static_cast<size_t>(j)] = b[static_cast<size_t>(j)] + lambda * step[static_cast<size_t>(j)];
      meanResiduals(s, trial);
      double next = 0.0;
      for (const double v : s.data.residuals) next += v * v;
      if (!isNA(next) && next <= ssr) {
        improved = ssr - next > 1e-12 * (ssr + 1e-300);
        ssr = next;
        b = trial;
        break;
      }
      lambda /= 2.0;
    }
    if (!improved) break;
  }
  meanResiduals(s, b);
  return !threadErrorPending();
}

// The mean coefficients by least squares: the regressors plus, with
// ARCH-M, the present ARCH-M series in front.
bool meanLeastSquares(ArchState& s, std::vector<double>& b, bool withArchInMean) {
  if (s.expression) return expressionLeastSquares(s, b);
  const auto n = static_cast<int32_t>(s.rows.size());
  const int32_t off = withArchInMean ? 1 : 0;
  const int32_t k = static_cast<int32_t>(s.x.size()) + off;
  if (k == 0) return true;
  std::vector<double> x(static_cast<size_t>(n * k));
  std::vector<double> y(static_cast<size_t>(n));
  for (int32_t r = 0; r < n; ++r) {
    const int32_t t = s.rows[static_cast<size_t>(r)];
    y[static_cast<size_t>(r)] = s.y[t];
    if (withArchInMean) x[static_cast<size_t>(r)] = s.data.archInMean[static_cast<size_t>(r)];
    for (size_t j = 0; j < s.x.size(); ++j) x[static_cast<size_t>((static_cast<int32_t>(j) + off) * n + r)] = s.x[j][t];
  }
  std::vector<double> c(static_cast<size_t>(k));
  if (!olsCoefficients(x.data(), n, k, y.data(), c.data(), k)) return false;
  const int32_t first = meanOffset(s) - off;
  for (int32_t j = 0; j < k; ++j) b[static_cast<size_t>(first + j)] = c[static_cast<size_t>(j)];
  return true;
}

void varianceStartValues(const ArchState& s, std::vector<double>& b, double x) {
  const ArchOptionSettings& o = s.model.options;
  if (s.arma != nullptr && !s.expression) {
    // An explicit equation's ARMA coefficients start from its least
    // squares. A list's follow the regressors: plain terms 0.01,
    // seasonal ones 0.005.
    const size_t r0 = s.x.size() + static_cast<size_t>(meanOffset(s));
    const ARMAstruct& a = *s.arma;
    size_t i = r0;
    for (int32_t j = 0; j < a.arPlainCount(); ++j) b[i++] = 0.01;
    for (int32_t j = 0; j < a.sarCount(); ++j) b[i++] = 0.005;
    for (int32_t j = 0; j < a.maPlainCount(); ++j) b[i++] = 0.01;
    for (int32_t j = 0; j < a.smaCount(); ++j) b[i++] = 0.005;
  }
  const ArchLayout& l = s.layout;
  const int32_t omega = s.model.meanCount;
  const int32_t last = l.lastGarch;
  auto set = [&](int32_t i, double v) {
    if (i >= 0 && i < static_cast<int32_t>(b.size())) b[static_cast<size_t>(i)] = v;
  };
  const int32_t vt = o.varianceTargeting ? 1 : 0;
  const int32_t ig = o.integrated ? 1 : 0;
  if (o.variant == 1) {
    for (size_t i = static_cast<size_t>(omega) + 1; i < b.size(); ++i) b[i] = 0.01;
    set(l.omega, std::log(x));
  } else {
    const double c = (o.archOrder + o.garchOrder) * (o.variant == 2 ? 2 : 1) + 6;
    const double h = 0.4 / c;
    for (int32_t i = omega + 2 - vt - ig; i <= last; ++i) set(i, h);
    if (o.variant == 2) {
      if (!l.rho.empty()) set(l.rho[0], 0.5);
      if (!l.beta.empty()) set(l.beta[0], 0.4 * h);
      set(l.omega, x);
    } else {
      if (o.garchOrder > ig && !l.beta.empty()) set(l.beta[0], 12.0 * h);
      if (!l.alpha.empty()) set(l.alpha[0], 3.0 * h);
      set(l.omega, x * (1.0 - h * (o.garchOrder - ig + 6)));
      if (last + 1 < l.count) set(l.omega, x);
    }
  }
  for (int32_t i = last + 1; i < l.count; ++i) set(i, 0.0);
  for (const int32_t i : l.permanent) set(i, 0.0);
  if (l.power >= 0) set(l.power, 2.0);
  if (l.parameter >= 0) set(l.parameter, s.model.distribution == kArchStudentT ? 20.0 : 2.0);
}

// The present values of the page's coefficient vector for the option S.
std::vector<double> pageCoefficients(int32_t k) {
  std::vector<double> values(static_cast<size_t>(k), 0.0);
  Page* page = currentPage();
  auto* c = page != nullptr ? dynamic_cast<Vector*>(page->coefficients()) : nullptr;
  for (int32_t i = 0; c != nullptr && i < k && i < c->rows(); ++i)
    values[static_cast<size_t>(i)] = *c->elementAddress(0, i);
  return values;
}

bool startValues(ArchState& s, EqHandler& handler, std::vector<double>& b) {
  const double fraction = handler.startValueOption();
  const int32_t k = s.layout.count;
  b.assign(static_cast<size_t>(k), 0.0);
  if (fraction < 0.0) {
    if (!s.expression) {
      b = pageCoefficients(k);
      return true;
    }
    // The mean equation's own elements, then the variance coefficients'.
    const std::vector<double> c = pageCoefficients(s.varianceBase + k - s.model.meanCount);
    for (int32_t i = s.model.meanCount; i < k; ++i)
      b[static_cast<size_t>(i)] = c[static_cast<size_t>(s.varianceBase + i - s.model.meanCount)];
    for (size_t j = 0; j < s.savedValues.size(); ++j) b[j] = s.savedValues[j];
    return true;
  }
  const int32_t archInMean = s.model.options.archInMean;
  if (!meanLeastSquares(s, b, false)) return false;
  if (archInMean != 0) b[0] = 0.01;
  EqHandler::scaleStartValues(b.data() + meanOffset(s), fraction, s.model.meanCount - meanOffset(s));
  meanResiduals(s, b);
  double sigma2 = meanSquare(s.data.residuals);
  if (archInMean != 0) {
    const size_t n = s.rows.size();
    std::vector<double> e = s.data.residuals;
    for (int32_t pass = 0; pass < 21; ++pass) {
      std::vector<double> e2(n);
      std::vector<double> proxy(n);
      for (size_t t = 0; t < n; ++t) e2[t] = e[t] * e[t];
      for (size_t t = 0; t < n; ++t) {
        if (pass == 0) proxy[t] = t == 0 ? sigma2 : e2[t - 1];
        else if (t == 0) proxy[t] = sigma2;
        else if (t == 1) proxy[t] = 0.6 * sigma2 + 0.4 * e2[0];
        else proxy[t] = 0.3 * sigma2 + 0.3 * e2[t - 2] + 0.4 * e2[t - 1];
      }
      double m = 0.0;
      double c = 0.0;
      simpleRegression(e2, proxy, m, c);
      for (size_t t = 0; t < n; ++t) {
        const double v = std::max(c + m * proxy[t], sigma2 * 1e-4);
        s.data.archInMean[t] = archInMean == 1 ? std::sqrt(v) : archInMean == 2 ? v : std::log(v);
      }
      const std::vector<double> old(b.begin(), b.begin() + s.model.meanCount);
      const double oldSigma2 = sigma2;
      if (!meanLeastSquares(s, b, true)) return false;
      meanResiduals(s, b);
      for (size_t t = 0; t < n; ++t) e[t] = s.data.residuals[t] - b[0] * s.data.archInMean[t];
      sigma2 = meanSquare(e);
      double change = std::fabs(oldSigma2 - sigma2) / (oldSigma2 + sigma2);
      for (int32_t j = 0; j < s.model.meanCount; ++j) {
        const double d = std::fabs(b[static_cast<size_t>(j)]) + std::fabs(old[static_cast<size_t>(j)]);
        if (d > 0.0) change = std::max(change, std::fabs(old[static_cast<size_t>(j)] - b[static_cast<size_t>(j)]) / d);
      }
      if (change < 1e-4) break;
    }
    EqHandler::scaleStartValues(b.data(), fraction, s.model.meanCount);
  }
  varianceStartValues(s, b, sigma2);
  return true;
}

// The implied coefficient of integrated GARCH or variance targeting.
void restrictedCoefficient(const ArchState& s, const std::vector<double>& b, const std::vector<double>& v,
                           EqEstimates& results) {
  const ArchOptionSettings& o = s.model.options;
  if (o.variant != 0 || !(o.integrated || o.varianceTargeting)) return;
  const auto k = static_cast<int32_t>(b.size());
  std::vector<double> selector(static_cast<size_t>(k), 0.0);
  double sum = 0.0;
  for (const auto* block : {&s.layout.alpha, &s.layout.beta}) {
    for (const int32_t i : *block) {
      if (i < 0) continue;
      selector[static_cast<size_t>(i)] = 1.0;
      sum += b[static_cast<size_t>(i)];
    }
  }
  if (o.integrated) {
    double q = 0.0;
    for (int32_t i = 0; i < k; ++i)
      for (int32_t j = 0; j < k; ++j)
        q += selector[static_cast<size_t>(i)] * v[static_cast<size_t>(i * k + j)] * selector[static_cast<size_t>(j)];
    results.namedValues.emplace_back(1.0 - sum, q >= 0.0 ? std::sqrt(q) : NA);
  } else {
    results.namedValues.emplace_back((1.0 - sum) * s.pass.sigma2, NA);
  }
}

// Bollerslev-Wooldridge: A^-1 B A^-1 from the derivatives of e_t and h_t.
bool robustCovariance(ArchState& s, const std::vector<double>& b, std::vector<double>& v) {
  const auto k = static_cast<int32_t>(b.size());
  const size_t n = s.rows.size();
  double step = 0.0;
  for (const double c : b) step += std::max(std::fabs(c) * 1e-5, 1e-8);
  step /= k;
  ArchPass base;
  if (!evaluateAt(s, b, false, base)) return false;
  std::vector<std::vector<double>> de(static_cast<size_t>(k)), dh(static_cast<size_t>(k));
  auto difference = [&](int32_t j, double r, std::vector<double>& e, std::vector<double>& h) {
    std::vector<double> plus = b;
    std::vector<double> minus = b;
    plus[static_cast<size_t>(j)] += r;
    minus[static_cast<size_t>(j)] -= r;
    ArchPass pp;
    ArchPass pm;
    if (!evaluateAt(s, plus, false, pp) || !evaluateAt(s, minus, false, pm)) return false;
    e.resize(n);
    h.resize(n);
    for (size_t t = 0; t < n; ++t) {
      e[t] = -(pp.e[t] - pm.e[t]) / (2.0 * r);
      h[t] = (pp.h[t] - pm.h[t]) / (2.0 * r);
    }
    return true;
  };
  for (int32_t j = 0; j < k; ++j) {
    std::vector<double> e1, h1, e2, h2;
    if (!difference(j, step, e1, h1) || !difference(j, step / 2.0, e2, h2)) return false;
    de[static_cast<size_t>(j)].resize(n);
    dh[static_cast<size_t>(j)].resize(n);
    for (size_t t = 0; t < n; ++t) {
      de[static_cast<size_t>(j)][t] = (4.0 * e2[t] - e1[t]) / 3.0;
      dh[static_cast<size_t>(j)][t] = (4.0 * h2[t] - h1[t]) / 3.0;
    }
  }
  std::vector<double> a(static_cast<size_t>(k * k), 0.0);
  std::vector<double> bm(static_cast<size_t>(k * k), 0.0);
  std::vector<double> score(static_cast<size_t>(k));
  for (size_t t = 0; t < n; ++t) {
    const double h = base.h[t];
    const double e = base.e[t];
    for (int32_t j = 0; j < k; ++j)
      score[static_cast<size_t>(j)] = de[static_cast<size_t>(j)][t] * e / h +
                                      (e * e - h) * dh[static_cast<size_t>(j)][t] / (2.0 * h * h);
    for (int32_t i = 0; i < k; ++i) {
      for (int32_t j = 0; j < k; ++j) {
        a[static_cast<size_t>(i * k + j)] += de[static_cast<size_t>(i)][t] * de[static_cast<size_t>(j)][t] / h +
                                             dh[static_cast<size_t>(i)][t] * dh[static_cast<size_t>(j)][t] / (2.0 * h * h);
        bm[static_cast<size_t>(i * k + j)] += score[static_cast<size_t>(i)] * score[static_cast<size_t>(j)];
      }
    }
  }
  std::vector<double> ai;
  if (!invertSymmetric(a, k, ai)) return false;
  // A^-1 B A^-1; all three symmetric, so the layout does not matter.
  v = denseProduct(denseProduct(ai, k, k, bm, k), k, k, ai, k);
  for (int32_t i = 0; i < k; ++i) {
    if (!(v[static_cast<size_t>(i * k + i)] > 1e-90)) {
      threadErrorSet(kRobustVarianceError);
      return false;
    }
  }
  return true;
}

std::string coefficientReference(const ArchState& s, int32_t position) {
  return "C(" + std::to_string(s.varianceBase + position - s.model.meanCount + 1) + ")";
}

// The variance block's labels: the coefficient references, with the
// implied IGARCH coefficient in the place of the last GARCH term.
std::string varianceLabels(const ArchState& s) {
  std::string text;
  const int32_t first = s.model.meanCount;
  const int32_t igarchAfter = s.model.options.integrated ? s.layout.lastGarch : -2;
  if (s.model.options.integrated && igarchAfter < first) text = "IGARCH(" + std::to_string(s.model.options.garchOrder) + ")";
  for (int32_t i = first; i < s.layout.count; ++i) {
    text += (text.empty() ? "" : " ") + coefficientReference(s, i);
    if (i == igarchAfter) text += " IGARCH(" + std::to_string(s.model.options.garchOrder) + ")";
  }
  return text;
}

void storeStatistics(ArchState& s, EqHandler& handler, const std::vector<double>& b) {
  EqEstimates& results = *handler.equation().estimates();
  SummaryStatList& stats = results.statistics();
  std::vector<double> y;
  y.reserve(s.rows.size());
  if (s.expression) {
    std::vector<double> byObservation(s.byObservation.size(), NA);
    if (!handler.dependentValues(byObservation)) return;
    for (const int32_t t : s.rows) y.push_back(byObservation[static_cast<size_t>(t)]);
  } else {
    for (const int32_t t : s.rows) y.push_back(s.y[t]);
  }
  handler.residualStatistics(stats, y, s.pass.e, NA);
  const double n = static_cast<double>(s.rows.size());
  const double k = static_cast<double>(b.size());
  const double logl = s.pass.logLikelihood;
  stats.setValue(logl, summarystat::kLogLikelihood);
  stats.setValue(-2.0 * logl / n + 2.0 * k / n, summarystat::kAic);
  stats.setValue(-2.0 * logl / n + k * std::log(n) / n, summarystat::kSchwarz);
  stats.setValue(-2.0 * logl / n + 2.0 * k * std::log(std::log(n)) / n, summarystat::kHannanQuinn);
  stats.setValue(k, summarystat::kCoefficientCount);
  stats.remove(summarystat::kFStatistic);
  stats.remove(summarystat::kFProbability);
}

// One run of the optimizer from b: the estimates, the packed covariance the
// optimizer leaves, their log likelihood and the closing lines it added.
struct ArchRun {
  std::vector<double> b;
  std::vector<double> packed;
  double logLikelihood = NA;
  std::vector<std::string> messages;
};

bool runArchOptimizer(EqHandler& handler, const ArchState& s, const std::vector<double>& start, ArchRun& run) {
  const size_t before = handler.pendingMessageCount();
  handler.coefficients = start;
  MLOptimizer optimizer;
  optimizer.construct(handler, likelihoodCallback, hessianCallback);
  // The outer product of the scores steps; the closing check of the
  // maximum takes the analytic Hessian where the model has one, else one
  // from differences of the gradient where every score is analytic, else
  // from the likelihood's second differences.
  optimizer.setAnalyticGradient(scoresAllAnalytic(s));
  if (scoresAllAnalytic(s) && s.model.distribution == kArchNormal) optimizer.setHessianCallback(analyticHessianCallback);
  const int32_t status = s.model.options.stepSearch ? optimizer.iterateWithStepSearch(0.2)
                                                    : optimizer.iterateMarquardt(1.0, 0.001);
  (void)status;
  run.b = handler.coefficients;
  run.packed = handler.coefCovariance;
  run.logLikelihood = optimizer.objectiveValue();
  optimizer.destroy();
  run.messages = handler.takePendingMessagesFrom(before);
  return !threadErrorPending();
}

// The start of a component model from the GARCH(1,1) it extends, as is
// usual where the default start may climb to a lower maximum: that model
// fitted from its own start, its mean coefficients kept, the transitory
// component taking its ARCH and GARCH coefficients and the permanent one its
// persistence (rho = alpha + beta, omega the long-run variance), with a
// small phi (a tenth of alpha); other variance terms start at 0. False
// where the GARCH(1,1) cannot be fitted (no error left).
bool componentStartFromGarch(EqHandler& handler, ArchState& s, const std::vector<double>& componentStart,
                             std::vector<double>& out) {
  const ArchModel component = s.model;
  const ArchLayout componentLayout = s.layout;
  ArchModel garch = component;
  garch.options.variant = 0;
  garch.options.archOrder = 1;
  garch.options.garchOrder = 1;
  garch.options.thresholdOrder = 0;
  garch.permanentRegressors = 0;
  s.model = garch;
  s.layout = archLayout(garch);
  std::vector<double> b(static_cast<size_t>(s.layout.count), 0.0);
  std::copy(componentStart.begin(), componentStart.begin() + std::min<size_t>(b.size(), component.meanCount),
            b.begin());
  meanResiduals(s, b);
  varianceStartValues(s, b, meanSquare(s.data.residuals));
  ArchRun run;
  const bool fitted = runArchOptimizer(handler, s, b, run) && !isNA(run.logLikelihood);
  const ArchLayout garchLayout = s.layout;
  s.model = component;
  s.layout = componentLayout;
  if (!fitted) {
    if (currentThreadErrorCode() != errorcode::kUserBreak) threadErrorClear();
    return false;
  }
  const auto at = [&](int32_t i) { return run.b[static_cast<size_t>(i)]; };
  const double omega = at(garchLayout.omega);
  const double alpha = at(garchLayout.alpha[0]);
  const double beta = at(garchLayout.beta[0]);
  const double persistence = alpha + beta;
  if (!(alpha > 0.0 && beta >= 0.0 && persistence < 1.0)) return false;
  out = componentStart;
  std::copy(run.b.begin(), run.b.begin() + component.meanCount, out.begin());
  for (int32_t i = component.meanCount; i < componentLayout.count; ++i) out[static_cast<size_t>(i)] = 0.0;
  const auto set = [&](int32_t i, double v) {
    if (i >= 0 && i < static_cast<int32_t>(out.size())) out[static_cast<size_t>(i)] = v;
  };
  set(componentLayout.omega, omega / (1.0 - persistence));
  if (!componentLayout.rho.empty()) set(componentLayout.rho[0], persistence);
  if (!componentLayout.phi.empty()) set(componentLayout.phi[0], 0.1 * alpha);
  if (!componentLayout.alpha.empty()) set(componentLayout.alpha[0], alpha);
  if (!componentLayout.beta.empty()) set(componentLayout.beta[0], beta);
  if (componentLayout.parameter >= 0) set(componentLayout.parameter, at(garchLayout.parameter));
  return true;
}

int32_t estimateArch(EqHandler& handler) {
  ArchState s;
  MeanValuesRestore restore{s};
  if (!prepareArch(handler, s)) return 1;
  std::vector<double> b;
  if (!startValues(s, handler, b)) return 1;
  const ArchOptionSettings& o = s.model.options;
  s.fastDerivatives = handler.equation().optionValue("DERIV"_option).rfind('F', 0) == 0;
  handler.writeEstimationSettings(false, 0);
  if (o.variant == 4) {
    for (const int32_t i : s.layout.gamma) {
      if (i >= 0) b[static_cast<size_t>(i)] = std::tan(b[static_cast<size_t>(i)] * std::numbers::pi / 2.0);
    }
    s.tangentGammas = true;
  }
  struct Active {
    explicit Active(ArchState* state) { activeState = state; }
    ~Active() { activeState = nullptr; }
  } active(&s);
  handler.equation().applyIterationDefaults();
  const double convergence = globalSettings().convergence;
  const int32_t limit = globalSettings().maxIterations;
  globalSettings().convergence = estimationGlobals().convergence / 1.2;
  globalSettings().maxIterations = estimationGlobals().maxIterations;
  ArchRun best;
  bool ran = runArchOptimizer(handler, s, b, best);
  // A component model also climbs from the GARCH(1,1) it extends, from the
  // user's start too: the higher maximum stands. Where the user's start
  // reached a lower one, a converged closing line alone would pass that
  // lower maximum off as the estimate; the output says which it is.
  if (ran && o.variant == 2 && !s.tangentGammas) {
    std::vector<double> start;
    ArchRun second;
    const bool given = handler.startValueOption() < 0.0;
    // The user's start keeps a maximum the other start reaches again (to
    // the likelihood's rounding in the iterations).
    const double margin = given ? 1e-6 : 0.0;
    if (componentStartFromGarch(handler, s, b, start) && runArchOptimizer(handler, s, start, second) &&
        !isNA(second.logLikelihood) &&
        (isNA(best.logLikelihood) || second.logLikelihood > best.logLikelihood + margin)) {
      if (given && !isNA(best.logLikelihood)) {
        const std::string lower = trimmedText(g12Text(best.logLikelihood), BlankSet::kSpaceTab);
        second.messages.insert(second.messages.begin(),
                               {"The start given reaches a lower maximum: logL " + lower,
                                "Estimates from the start at the GARCH(1,1) fit"});
      }
      best = std::move(second);
    }
    ran = !threadErrorPending();
  }
  globalSettings().convergence = convergence;
  globalSettings().maxIterations = limit;
  if (!ran) return 1;
  for (const std::string& line : best.messages) handler.message(line);
  b = best.b;
  handler.coefficients = b;
  const std::vector<double> packed = best.packed;
  const auto k = static_cast<int32_t>(b.size());
  std::vector<double> v(static_cast<size_t>(k * k), NA);
  for (int32_t j = 0; j < k; ++j)
    for (int32_t i = j; i < k; ++i) {
      const size_t at = static_cast<size_t>(j * k + i - j * (j + 1) / 2);
      const double c = at < packed.size() ? packed[at] : NA;
      v[static_cast<size_t>(i * k + j)] = c;
      v[static_cast<size_t>(j * k + i)] = c;
    }
  if (o.variant == 4) {
    for (const int32_t i : s.layout.gamma) {
      if (i >= 0) b[static_cast<size_t>(i)] = std::atan(b[static_cast<size_t>(i)]) / (std::numbers::pi / 2.0);
    }
    s.tangentGammas = false;
    if (numericScores(s, b, nullptr) && !invertSymmetric(crossProductOfScores(s, k), k, v)) threadErrorClear();
    if (threadErrorPending()) return 1;
  }
  if (o.robust) {
    if (s.model.distribution != kArchNormal) {
      // A status message: the optimizer's covariance stands.
      ui::setStatusText("robust standard errors is not available for non-normal distribution");
      ui::beep();
    } else {
      std::vector<double> robust;
      if (robustCovariance(s, b, robust)) {
        v = robust;
        handler.message("Bollerslev-Wooldridge robust standard errors & covariance");
      } else if (threadErrorPending() && currentThreadErrorCode() != errorcode::kUserBreak) {
        threadErrorClear();
        ui::setStatusText("Unable to compute robust standard errors");
        ui::beep();
      }
    }
  }
  if (threadErrorPending()) return 1;
  ArchPass pass;
  if (!evaluateAt(s, b, false, pass)) return 1;
  s.pass = pass;
  // The results keep all k coefficients; the handler's labels name the
  // mean equation's.
  handler.storeMethodEstimates(b, v, pass.e);
  if (threadErrorPending()) return 1;
  Equation& equation = handler.equation();
  std::string meanText;
  for (const std::string& label : s.meanLabels) meanText += (meanText.empty() ? "" : " ") + label;
  equation.setCoefficientLabels(meanText);
  if (s.expression) {
    // The coefficients are the elements the equation names; the dependent
    // is the left side.
    equation.setRepresentation(false, handler.evaluationText(), std::nullopt);
    const std::string& text = handler.evaluationText();
    const int32_t equals = vstring(text.c_str()).topLevelEqualsPosition();
    if (equals > 0)
      equation.setDependentText(
          asciiUpperCopy(trimmedText(std::string_view(text).substr(0, static_cast<size_t>(equals - 1)), BlankSet::kSpaceTab)));
  } else {
    equation.setRegressorLabels(meanText);
  }
  equation.setTrailingLabels(varianceLabels(s));
  if (s.arma != nullptr) EqHandler::storeArmaRoots(*s.arma, *equation.estimates());
  restrictedCoefficient(s, b, v, *equation.estimates());
  storeStatistics(s, handler, b);
  return threadErrorPending() ? 1 : 0;
}

// The state of an estimated equation at its estimates, on a fresh handler.
bool evaluateEstimated(EqHandler& handler, ArchState& s, ArchPass& pass) {
  MeanValuesRestore restore{s};
  if (!prepareArch(handler, s)) return false;
  const EqEstimates* results = handler.equation().estimates();
  if (results == nullptr) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return false;
  }
  std::vector<double> b = results->values();
  b.resize(static_cast<size_t>(s.layout.count), 0.0);
  if (s.model.options.archInMean != 0) {
    // The ARCH-M series follows the fitted variance: two passes settle it.
    ArchPass first;
    if (!evaluateAt(s, b, true, first)) return false;
  }
  return evaluateAt(s, b, true, pass);
}

bool archResiduals(EqHandler& handler, std::vector<double>& byObservation, int32_t kind) {
  ArchState s;
  ArchPass pass;
  if (!evaluateEstimated(handler, s, pass)) return false;
  Page* page = currentPage();
  byObservation.assign(static_cast<size_t>(page != nullptr ? page->obsCount() : 0), NA);
  for (size_t r = 0; r < s.rows.size(); ++r) {
    const auto t = static_cast<size_t>(s.rows[r]);
    if (t >= byObservation.size()) continue;
    const double e = pass.e[r];
    byObservation[t] = kind == 3 ? (pass.h[r] > 0.0 ? e / std::sqrt(pass.h[r]) : NA) : e;
  }
  return true;
}

// The ARCH-M value of a variance, NA where there is none.
double archInMeanOf(int32_t kind, double h) {
  if (isNA(h) || !(h > 0.0)) return NA;
  return kind == 1 ? std::sqrt(h) : kind == 2 ? h : std::log(h);
}

// With ARMA terms the forecast continues the mean's disturbances and
// innovations, and both hold the ARCH-M term: the disturbances are taken
// here as the estimator formed them (the term at the presample variance
// before the sample, at the fitted variance inside it, at the variance
// forecast after it) and handed to the forecaster in place of those its
// ARMA hook made without the term. The innovations are the pass's own
// inside the sample, the estimator's backcast before it, and continue the
// same recursion after it.
bool keepArchInMeanDisturbances(ForecastHandler& forecaster, ArchState& s, const ArchPass& pass,
                                const std::vector<double>& b, int32_t forecastFirst, const std::vector<double>& h) {
  const ARMAstruct& arma = *s.arma;
  const int32_t kind = s.model.options.archInMean;
  const int32_t first = s.rows.front();
  const int32_t last = s.rows.back();
  const auto n = static_cast<int32_t>(s.rows.size());
  const int32_t forecastLast = forecastFirst + static_cast<int32_t>(h.size()) - 1;
  const int32_t end = std::max(last, forecastLast);
  const int32_t p = arma.largestArLag();
  const int32_t q = arma.largestMaLag();
  const int32_t from = std::max(std::min(first, forecastFirst) - std::max(p, q), 0);
  const double before = archInMeanOf(kind, pass.presample);
  const double afterSample = archInMeanOf(kind, pass.h.empty() ? pass.presample : pass.h.back());
  const auto inMeanAt = [&](int32_t t) {
    if (t < first) return before;
    if (t <= last) return archInMeanOf(kind, pass.h[static_cast<size_t>(t - first)]);
    if (t >= forecastFirst && t <= forecastLast) return archInMeanOf(kind, h[static_cast<size_t>(t - forecastFirst)]);
    // Between the sample's end and the forecast's start only the last
    // variance is known.
    return afterSample;
  };
  // The structural disturbances of the mean without and with the term.
  std::vector<double> plain(static_cast<size_t>(end) + 1, NA);
  std::vector<double> u(plain.size(), NA);
  for (int32_t t = from; t <= end; ++t) {
    double fitted = 0.0;
    for (size_t j = 0; j < s.x.size() && !isNA(fitted); ++j) {
      const double x = s.x[j][t];
      fitted = isNA(x) ? NA : fitted + b[j + 1] * x;
    }
    const double y = s.y[t];
    if (isNA(y) || isNA(fitted)) continue;
    plain[static_cast<size_t>(t)] = y - fitted;
    const double g = inMeanAt(t);
    if (!isNA(g)) u[static_cast<size_t>(t)] = y - fitted - b[0] * g;
  }
  // The presample innovations as the estimator backcast them, from the
  // AR-filtered disturbances without the term.
  const int32_t cacheFirst = first - q;
  auto cache = std::make_unique<dblArray>(end - cacheFirst + 1);
  if (threadErrorPending()) return false;
  double* e = cache->values();
  std::fill(e, e + (end - cacheFirst + 1), NA);
  if (q > 0) {
    std::vector<double> v(plain);
    if (arma.arTermCount() > 0) arma.applyARFilter(v.data(), *s.armaSample);
    std::vector<double> work(static_cast<size_t>(n) + 2 * static_cast<size_t>(q), 0.0);
    if (!s.arma->applyMAFilter(nullptr, v.data(), *s.armaSample, nullptr, work.data(), -1)) return false;
    std::copy(work.begin(), work.begin() + q, e);
  }
  for (int32_t r = 0; r < n; ++r) e[first + r - cacheFirst] = pass.e[static_cast<size_t>(r)];
  for (int32_t t = last + 1; t <= end; ++t) {
    double value = u[static_cast<size_t>(t)];
    for (int32_t k = 0; k < arma.expandedArCount() && !isNA(value); ++k) {
      const int32_t l = t - arma.lag(k);
      value = l < 0 || isNA(u[static_cast<size_t>(l)]) ? NA : value - arma.coefficient(k) * u[static_cast<size_t>(l)];
    }
    for (int32_t k = 0; k < arma.expandedMaCount() && !isNA(value); ++k) {
      const int32_t l = t - arma.lag(arma.expandedArCount() + k) - cacheFirst;
      value = l < 0 || isNA(e[l]) ? NA : value - arma.maCoefficients()[k] * e[l];
    }
    e[t - cacheFirst] = value;
  }
  std::unique_ptr<ARMAstruct> terms = forecaster.armaForecastTerms()->clone();
  terms->setInnovationCache(std::move(cache), cacheFirst, end);
  forecaster.keepArmaForecastTerms(std::move(terms), std::move(u));
  return !threadErrorPending();
}

bool archForecastVariance(EqHandler& forecaster, const sample& forecastSample, double* variance) {
  Equation& equation = forecaster.equation();
  EqHandler handler(equation, 0, 1, 1, 1, 0);
  ArchState s;
  ArchPass pass;
  if (!evaluateEstimated(handler, s, pass)) return false;
  auto* meanForecaster = dynamic_cast<ForecastHandler*>(&forecaster);
  const bool armaInMean = s.arma != nullptr && s.model.options.archInMean != 0;
  if (armaInMean && (meanForecaster == nullptr || meanForecaster->armaForecastTerms() == nullptr)) {
    threadErrorSetWithTexts(errorcode::kNotYetImplemented, vstring("forecasts of ARMA terms with ARCH-M"),
                            vstring());
    return false;
  }
  const int32_t first = forecastSample.firstObservation();
  const int32_t last = forecastSample.lastObservation();
  if (s.rows.empty() || last < first) return true;
  const int32_t origin = s.rows.front();
  const int32_t start = first - origin;
  const int32_t count = last - first + 1;
  // The variance regressors at the forecast observations.
  auto future = [&](var_list* list) {
    std::vector<std::vector<double>> out;
    if (list == nullptr) return out;
    double* const* columns = list->columnPointers(0);
    for (int32_t j = 0; columns != nullptr && j < list->count(); ++j) {
      std::vector<double> c(static_cast<size_t>(count));
      for (int32_t i = 0; i < count; ++i) c[static_cast<size_t>(i)] = columns[j][first + i];
      out.push_back(std::move(c));
    }
    return out;
  };
  std::vector<double> b = equation.estimates()->values();
  b.resize(static_cast<size_t>(s.layout.count), 0.0);
  std::vector<double> h;
  if (!archForecast(s.model, s.layout, b, pass, start, count, future(s.varianceList.get()),
                    future(s.permanentList.get()), h))
    return false;
  for (int32_t i = 0; i < count; ++i) {
    if (forecastSample.isIncluded(first + i)) variance[first + i] = h[static_cast<size_t>(i)];
  }
  if (armaInMean) return keepArchInMeanDisturbances(*meanForecaster, s, pass, b, first, h);
  return true;
}

// The per-observation scores of the likelihood at the estimates (column 0
// holds 1, so that the gradient is the sum of each column).
bool archScoreMatrix(EqHandler& handler, DblMatrix& out) {
  ArchState s;
  ArchPass pass;
  if (!evaluateEstimated(handler, s, pass)) return false;
  MeanValuesRestore restore{s};
  std::vector<double> b = handler.equation().estimates()->values();
  b.resize(static_cast<size_t>(s.layout.count), 0.0);
  if (!numericScores(s, b, nullptr)) return false;
  const auto n = static_cast<int32_t>(s.rows.size());
  const int32_t k = s.layout.count;
  out.allocate(n, k + 1);
  if (threadErrorPending()) return false;
  for (int32_t r = 0; r < n; ++r) {
    out.at(r, 0) = 1.0;
    for (int32_t j = 0; j < k; ++j) out.at(r, j + 1) = s.scores[static_cast<size_t>(j) * n + r];
  }
  return true;
}

// The outer product of the scores, the matrix the optimizer iterates with,
// packed by columns of the lower triangle.
bool archHessianApproximation(EqHandler& handler, std::vector<double>& packed, bool) {
  DblMatrix scores;
  if (!archScoreMatrix(handler, scores)) return false;
  const int32_t k = scores.cols - 1;
  std::vector<double> c(static_cast<size_t>(k) * k);
  const double* columns = &scores.at(0, 1);
  crossProductExact(c.data(), k, columns, scores.ld, k, columns, scores.ld, k, scores.rows);
  packed.clear();
  for (int32_t j = 0; j < k; ++j)
    for (int32_t i = j; i < k; ++i) packed.push_back(c[static_cast<size_t>(j) * k + i]);
  return true;
}

}  // namespace

bool archFittedVariance(EqHandler& handler, std::vector<int32_t>& rows, std::vector<double>& variance,
                        std::vector<double>* permanent) {
  ArchState s;
  ArchPass pass;
  if (!evaluateEstimated(handler, s, pass)) return false;
  rows = s.rows;
  variance = pass.h;
  if (permanent != nullptr) {
    if (s.model.options.variant == 2) *permanent = pass.q;
    else permanent->clear();
  }
  return true;
}

namespace {

// Which scores the estimator takes analytically: 2 all of them (a mean
// without coefficients or only a constant), 1 the variance part, 0 none.
int32_t archAnalyticScoreKind(EqHandler& handler) {
  ArchState s;
  MeanValuesRestore restore{s};
  if (!prepareArch(handler, s)) return 0;
  if (!s.analyticRequested || !archAnalyticUsable(s.model, s.layout)) return 0;
  return scoresAllAnalytic(s) ? 2 : 1;
}

}  // namespace

void installArchEstimation() {
  (void)installMethodEstimator(method::kArch, estimateArch);
  (void)installMethodResiduals(method::kArch, archResiduals);
  (void)installArchForecastVariance(archForecastVariance);
  (void)installMethodDerivativeHooks(method::kArch,
                                     {archScoreMatrix, archHessianApproximation, archAnalyticScoreKind});
  installArchRecordHooks();
}

}  // namespace tamrix
