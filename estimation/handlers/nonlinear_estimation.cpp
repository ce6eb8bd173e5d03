// Equations nonlinear in their coefficients: least squares, two-stage least
// squares and GMM by Gauss-Newton steps with Marquardt's adjustment, through
// the shared optimizer's sum-of-squares mode over the derivative columns.
// The objective is a quadratic form in the residuals: e'We for least
// squares, and (Z'e)' M (Z'e) over the weighted rows for the instrumental
// methods (M = (Z'Z)^- for two-stage least squares, the GMM weighting over n
// for GMM), so one matrix routine serves all three.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/matrix/vector.h"
#include "estimation/dialogs/estimation_control_options.h"
#include "estimation/equation/ls_transfer.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/handlers/eq_handler.h"
#include "estimation/handlers/nonlinear_state.h"
#include "estimation/handlers/ml_optimizer.h"
#include "lang/rpn/rpn_equation.h"
#include "matrix/factorisations/least_squares.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"

namespace tamrix {

namespace {

// Marquardt's first diagonal factor: small, as Gauss-Newton steps are
// usually good ones.
constexpr double kInitialMarquardtFactor = 0.001;
// The largest factor of a least-squares step that may count as converged:
// a step damped more than this is still shortened by the damping.
constexpr double kUndampedFactor = 0.01;

// The residuals e (n) and derivative columns J (n x k, column-major) at the
// handler's present coefficients weighted into the objective's terms: the
// rows scaled by the square roots of their weights and, for instrumental
// methods, moved into the instruments' space (u = Z'e, G = Z'J).
struct QuadraticTerms {
  std::vector<double> u;
  std::vector<double> g;
  int32_t rows = 0;
};

void weighRows(const NonlinearState& state, const double* e, const double* j, int32_t n, int32_t k,
               QuadraticTerms& out) {
  const bool instrumental = state.m > 0;
  const int32_t rows = instrumental ? state.m : n;
  out.rows = rows;
  out.u.assign(static_cast<size_t>(rows), 0.0);
  out.g.assign(static_cast<size_t>(rows) * k, 0.0);
  auto scaleAt = [&](int32_t i) { return state.scale.empty() ? 1.0 : state.scale[static_cast<size_t>(i)]; };
  if (!instrumental) {
    for (int32_t i = 0; i < n; ++i) {
      const double s = scaleAt(i);
      out.u[static_cast<size_t>(i)] = s * e[i];
      for (int32_t c = 0; c < k; ++c)
        out.g[static_cast<size_t>(c) * n + i] = s * j[static_cast<size_t>(c) * n + i];
    }
    return;
  }
  for (int32_t a = 0; a < state.m; ++a) {
    const double* z = state.z.data() + static_cast<size_t>(a) * n;
    long double sum = 0.0L;
    for (int32_t i = 0; i < n; ++i) sum += static_cast<long double>(z[i]) * scaleAt(i) * e[i];
    out.u[static_cast<size_t>(a)] = static_cast<double>(sum);
    for (int32_t c = 0; c < k; ++c) {
      const double* jc = j + static_cast<size_t>(c) * n;
      long double s = 0.0L;
      for (int32_t i = 0; i < n; ++i) s += static_cast<long double>(z[i]) * scaleAt(i) * jc[i];
      out.g[static_cast<size_t>(c) * state.m + a] = static_cast<double>(s);
    }
  }
}

// x' M y over the objective's rows, M the identity without instruments.
double form(const NonlinearState& state, const double* x, const double* y, int32_t rows) {
  long double sum = 0.0L;
  if (state.m == 0) {
    for (int32_t i = 0; i < rows; ++i) sum += static_cast<long double>(x[i]) * y[i];
    return static_cast<double>(sum);
  }
  for (int32_t a = 0; a < rows; ++a)
    for (int32_t b = 0; b < rows; ++b)
      sum += static_cast<long double>(x[a]) * state.weighting[static_cast<size_t>(b) * rows + a] * y[b];
  return static_cast<double>(sum);
}

// A trial point where the specification cannot be evaluated (an overflow,
// a log of a negative number) is a step the iterations refuse, not the end
// of the estimate; a break still stops it.
bool dropEvaluationError() {
  if (!threadErrorPending() || currentThreadErrorCode() == errorcode::kUserBreak) return false;
  threadErrorClear();
  return true;
}

}  // namespace

void EqHandler::bindCoefficientValues() {
  for (size_t i = 0; i < derivativeCoefs_.size() && i < coefficients.size(); ++i)
    *derivativeCoefs_[i].vector->elementAddress(0, derivativeCoefs_[i].index) = coefficients[i];
}

void EqHandler::readCoefficientValues() {
  coefficients.resize(derivativeCoefs_.size());
  for (size_t i = 0; i < derivativeCoefs_.size(); ++i)
    coefficients[i] = *derivativeCoefs_[i].vector->elementAddress(0, derivativeCoefs_[i].index);
}

bool EqHandler::nonlinearTerms(std::vector<double>& e, std::vector<double>& j, bool wantDerivatives) {
  bindCoefficientValues();
  const auto n = static_cast<int32_t>(sampleRows_.size());
  if (!wantDerivatives) {
    std::vector<double> byObservation(static_cast<size_t>(sample_->lastObservation()) + 1, NA);
    (void)computeResidualsSSR(byObservation.data());
    if (threadErrorPending()) return false;
    e.resize(static_cast<size_t>(n));
    for (int32_t r = 0; r < n; ++r) e[static_cast<size_t>(r)] = byObservation[static_cast<size_t>(sampleRows_[r])];
    return true;
  }
  std::vector<double> buffer;
  (void)residualsToOwnMatrix(1, &buffer);
  if (threadErrorPending()) return false;
  e.assign(buffer.begin(), buffer.begin() + n);
  j.assign(buffer.begin() + n, buffer.end());
  return true;
}

double EqHandler::nonlinearObjective(BaseHandler& base, double* value) {
  auto& handler = static_cast<EqHandler&>(base);
  std::vector<double> e;
  std::vector<double> unused;
  *value = NA;
  if (!handler.nonlinearTerms(e, unused, false)) {
    (void)dropEvaluationError();
    return NA;
  }
  for (const double v : e) {
    if (isNA(v) || !std::isfinite(v)) return NA;
  }
  QuadraticTerms terms;
  weighRows(*handler.nonlinear_, e.data(), nullptr, static_cast<int32_t>(e.size()), 0, terms);
  *value = form(*handler.nonlinear_, terms.u.data(), terms.u.data(), terms.rows);
  return *value;
}

int32_t EqHandler::nonlinearMatrix(BaseHandler& base, SymmMatrix& matrix) {
  auto& handler = static_cast<EqHandler&>(base);
  std::vector<double> e;
  std::vector<double> j;
  if (!handler.nonlinearTerms(e, j, true)) {
    (void)dropEvaluationError();
    return 1;
  }
  const auto n = static_cast<int32_t>(e.size());
  const int32_t k = handler.derivativeCount();
  QuadraticTerms t;
  weighRows(*handler.nonlinear_, e.data(), j.data(), n, k, t);
  const NonlinearState& state = *handler.nonlinear_;
  *matrix.elementAddress(0, 0) = form(state, t.u.data(), t.u.data(), t.rows);
  for (int32_t a = 0; a < k; ++a) {
    const double* ga = t.g.data() + static_cast<size_t>(a) * t.rows;
    *matrix.elementAddress(a + 1, 0) = form(state, ga, t.u.data(), t.rows);
    for (int32_t b = 0; b <= a; ++b)
      *matrix.elementAddress(a + 1, b + 1) = form(state, ga, t.g.data() + static_cast<size_t>(b) * t.rows, t.rows);
  }
  return 0;
}

bool EqHandler::nonlinearResiduals(BaseHandler& base, std::vector<double>& r, std::vector<double>* derivatives) {
  auto& handler = static_cast<EqHandler&>(base);
  std::vector<double> e;
  std::vector<double> j;
  if (!handler.nonlinearTerms(e, j, derivatives != nullptr)) {
    (void)dropEvaluationError();
    return false;
  }
  const auto n = static_cast<int32_t>(e.size());
  const int32_t k = derivatives != nullptr ? handler.derivativeCount() : 0;
  QuadraticTerms t;
  weighRows(*handler.nonlinear_, e.data(), derivatives != nullptr ? j.data() : nullptr, n, k, t);
  r = std::move(t.u);
  if (derivatives != nullptr) *derivatives = std::move(t.g);
  return true;
}

bool EqHandler::prepareNonlinear() {
  equation_.applyIterationDefaults();
  EstimationControlOptions control;
  control.parse(&equation_.options());
  if (threadErrorPending()) return false;
  analyticDerivatives = control.numericDerivativesOnly == 0;
  fastDerivatives = control.derivativesSpeed != 0;
  // The start: the coefficients' present values, scaled by S= (the
  // elements the residual reads, before the sample is drawn over them).
  const double s = startValueOption();
  if (residualExpression_ != nullptr && residualExpression_->hasScalarRefs()) {
    std::vector<double*> seen;
    for (const RPNScalarRef& ref : residualExpression_->scalarRefs()) {
      auto* vector = dynamic_cast<Vector*>(ref.object);
      if (vector == nullptr) continue;
      double* cell = vector->elementAddress(0, ref.index);
      if (cell == nullptr || std::find(seen.begin(), seen.end(), cell) != seen.end()) continue;
      seen.push_back(cell);
      scaleStartValues(cell, s, 1);
    }
  }
  return !threadErrorPending();
}

bool EqHandler::bindNonlinearCoefficients() {
  if (!prepareDerivatives()) return false;
  labels_.clear();
  coefficients.clear();
  for (const DerivativeCoefficient& c : derivativeCoefs_) {
    labels_.push_back(asciiUpperCopy(c.label));
    coefficients.push_back(*c.vector->elementAddress(0, c.index));
  }
  if (labels_.empty()) {
    threadErrorSetWithTexts(kNoCoefficientsError, vstring(), vstring("in regression portion of specification"));
    return false;
  }
  if (sample_->includedCount() < coefficientCount()) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  buildAnalyticDerivatives(0);
  const int32_t equals = vstring(evaluationText_.c_str()).topLevelEqualsPosition();
  equation_.setDependentText(
      implicitText_.empty()
          ? asciiUpperCopy(trimmedText(evaluationText_.substr(0, static_cast<size_t>(std::max(equals - 1, 0))),
                                       BlankSet::kSpaceTab))
          : std::string());
  return !threadErrorPending();
}

int32_t EqHandler::iterateNonlinear(NonlinearState& state) {
  nonlinear_ = &state;
  MLOptimizer optimizer;
  optimizer.construct(*this, &EqHandler::nonlinearObjective, &EqHandler::nonlinearMatrix);
  // Least squares iterate over the residuals themselves; the instrumental
  // methods' quadratic forms keep the Marquardt steps of their matrix.
  const bool plain = state.m == 0;
  if (plain) optimizer.setResidualCallback(&EqHandler::nonlinearResiduals);
  const int32_t status = optimizer.minimizeSSR(kInitialMarquardtFactor, estimationGlobals().convergence,
                                               plain ? kUndampedFactor : 1.0, estimationGlobals().maxIterations);
  optimizer.destroy();
  bindCoefficientValues();
  return status;
}

int32_t EqHandler::estimateNonlinear() {
  if (!prepareNonlinear() || !setUpSample(nullptr) || !setupWeights() || !bindNonlinearCoefficients()) return 1;
  writeEstimationSettings(true, analyticDerivatives ? kSettingsAnalyticDerivatives : 0);
  NonlinearState state;
  state.scale.clear();
  for (const int32_t t : sampleRows_) {
    if (!weights_.empty()) state.scale.push_back(std::sqrt(weights_[static_cast<size_t>(t)]));
  }
  (void)iterateNonlinear(state);
  if (threadErrorPending()) return 1;
  return finishNonlinear(state) ? 0 : 1;
}

bool EqHandler::finishNonlinear(const NonlinearState& state) {
  std::vector<double> e;
  std::vector<double> j;
  if (!nonlinearTerms(e, j, true)) return false;
  const auto n = static_cast<int32_t>(e.size());
  const int32_t k = derivativeCount();
  auto pick = [&](const std::vector<double>& byObservation, std::vector<double>& byRow) {
    byRow.clear();
    for (size_t i = 0; i < sampleRows_.size() && !byObservation.empty(); ++i)
      byRow.push_back(byObservation[static_cast<size_t>(sampleRows_[i])]);
  };
  pick(weights_, rowWeights_);
  pick(varianceWeights_, rowVarianceWeights_);
  pick(frequency_, rowFrequency_);
  // The Gauss-Newton regression of the residuals on the derivatives at the
  // estimates: its step is nil at a minimum, and its (J'WJ)^-1 is what the
  // covariance choices read.
  // A coefficient whose derivative vanishes over the whole sample (an
  // exponent driven to where its term is flat) is not identified there:
  // the iterations stopped on a plateau, not at a minimum.
  long double scale = 0.0L;
  std::vector<double> dependentByRow(static_cast<size_t>(sample_->lastObservation()) + 1, NA);
  if (!dependentValues(dependentByRow)) return false;
  for (size_t i = 0; i < sampleRows_.size(); ++i) {
    const double v = dependentByRow[static_cast<size_t>(sampleRows_[i])];
    scale += static_cast<long double>(v) * v;
  }
  for (int32_t c = 0; c < k; ++c) {
    long double norm = 0.0L;
    for (int32_t i = 0; i < n; ++i) norm += static_cast<long double>(j[static_cast<size_t>(c) * n + i]) * j[static_cast<size_t>(c) * n + i];
    const double size = std::max(std::fabs(coefficients[static_cast<size_t>(c)]), 1.0);
    if (std::sqrt(static_cast<double>(norm)) * size <= 1e-12 * std::sqrt(static_cast<double>(scale))) {
      message("WARNING: Singular covariance - coefficients are not unique");
      break;
    }
  }
  DblMatrix x = DblMatrix::overData(j.data(), n, k, std::max(n, 1));
  DblMatrix y = DblMatrix::overData(e.data(), n, 1, std::max(n, 1));
  DblVector w;
  if (!rowWeights_.empty()) w = DblVector::overData(rowWeights_.data(), n);
  LeastSquaresFit fit;
  if (!solveLeastSquares(fit, x, y, rowWeights_.empty() ? nullptr : &w, LeastSquaresOptions{})) return false;
  long double ssr = 0.0L;
  for (int32_t i = 0; i < n; ++i) {
    const double c = rowWeights_.empty() ? 1.0 : rowWeights_[static_cast<size_t>(i)];
    ssr += static_cast<long double>(c) * e[static_cast<size_t>(i)] * e[static_cast<size_t>(i)];
  }
  for (int32_t c = 0; c < k; ++c) fit.coefficients.at(c, 0) = coefficients[static_cast<size_t>(c)];
  constantIndex_ = -1;
  for (int32_t c = 0; c < k && constantIndex_ < 0; ++c) {
    bool ones = true;
    for (int32_t i = 0; i < n && ones; ++i) ones = j[static_cast<size_t>(c) * n + i] == 1.0;
    if (ones) constantIndex_ = c;
  }
  std::vector<double> dependentByObservation(static_cast<size_t>(sample_->lastObservation()) + 1, NA);
  if (!dependentValues(dependentByObservation)) return false;
  std::vector<double> dependent;
  pick(dependentByObservation, dependent);
  (void)state;
  if (!storeFit(fit, n, x, e, static_cast<double>(ssr))) return false;
  // Least squares have no J-statistic: their residuals are orthogonal to
  // the derivatives by construction, and the statistic stays NA.
  finishLeastSquares(dependent, static_cast<double>(ssr), e, NA);
  if (threadErrorPending()) return false;
  equation_.setRepresentation(false, representationText(), std::nullopt);
  return true;
}

}  // namespace tamrix
