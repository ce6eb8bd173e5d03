// Full information maximum likelihood of a System: the Gaussian likelihood
// with the residual covariance concentrated out and the Jacobian term of
// the equations by their dependent variables, maximised by the shared
// optimizer. The optimizer's matrix is the outer product of the
// observations' scores with the covariance parameters partialled out.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "estimation/handlers/ml_optimizer.h"
#include "estimation/system/sys_handler.h"
#include "estimation/system/sys_ml_scope.h"
#include "estimation/system/sys_small_linear.h"
#include "estimation/system/system.h"
#include "lang/rpn/math_expr_handle.h"
#include "lang/rpn/spec_statement.h"
#include "lang/solve/formula_matrix.h"
#include "lang/solve/rpn_equation_list.h"
#include "matrix/products/small_products.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/global_constants.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

using syslinear::generalInverse;
using syslinear::inverseAndLogDet;
using syslinear::symmetricPseudoInverse;

// The most negative finite double marks a point where the likelihood could not be computed. Being
// finite and exact, it can be tested with == and ranks below any real likelihood, so a failed
// trial point never looks like an improvement.
constexpr double kFailedLikelihood = -1.7976931348623157e308;

// The evaluated Jacobian by rows.
std::vector<double> jacobianCells(const RPNEquationList& list) {
  // The matrix is addressed with c first and r second, so the copy swaps the two indexes. Without
  // a Jacobian the NA fill is returned and the caller has to cope with it.
  const Matrix* j = list.jacobianMatrix();
  const int32_t n = list.count();
  std::vector<double> cells(static_cast<size_t>(n) * n, NA);
  if (j == nullptr) return cells;
  for (int32_t r = 0; r < n; ++r)
    for (int32_t c = 0; c < n; ++c) cells[static_cast<size_t>(r * n + c)] = *j->elementAddress(c, r);
  return cells;
}

// The residual covariance of the System by rows.
std::vector<double> covarianceCells(const System& system, int32_t m) {
  // Only one triangle is read and it is mirrored into both halves. A covariance that is absent or
  // of another order than m yields cells of NA rather than an error.
  std::vector<double> s(static_cast<size_t>(m) * m, NA);
  if (system.residCovariance == nullptr || system.residCovariance->order() != m) return s;
  for (int32_t i = 0; i < m; ++i)
    for (int32_t j = 0; j <= i; ++j) {
      const double v = *system.residCovariance->elementAddress(j, i);
      s[static_cast<size_t>(i * m + j)] = v;
      s[static_cast<size_t>(j * m + i)] = v;
    }
  return s;
}

// The downcast holds because estimateFiml constructs the optimizer on a SysHandler; the callbacks
// must not be handed to an optimizer built on another handler type.
SysHandler& systemHandlerOf(BaseHandler& base) { return static_cast<SysHandler&>(base); }

// The optimizer's coefficients into the coefficient objects.
void loadOptimizerCoefficients(SysHandler& handler) {
  // Residuals and Jacobian are evaluated from the coefficient objects, while the optimizer moves
  // its own vector. Each callback therefore copies first, or it would evaluate the previous point.
  for (int32_t i = 0; i < handler.parameterCount(); ++i)
    handler.setCoefficientValue(i, handler.coefficients[static_cast<size_t>(i)]);
}

double fimlValueCallback(BaseHandler& base, double* value) {
  SysHandler& handler = systemHandlerOf(base);
  loadOptimizerCoefficients(handler);
  // The result goes out twice, through the pointer and as the return value, and both are the same
  // number, including the failure marker.
  const double l = handler.fimlLogLikelihood();
  *value = l;
  return l;
}

// Passes on the status of fimlOuterProduct: 0 when the matrix was filled, 1 when no scores could
// be formed at this point.
int32_t fimlDerivativeCallback(BaseHandler& base, SymmMatrix& matrix) {
  SysHandler& handler = systemHandlerOf(base);
  loadOptimizerCoefficients(handler);
  return handler.fimlOuterProduct(matrix);
}

// estimateFiml returns nothing, so success is read from the thread's error state, which has to be
// clear on entry for the test to mean anything.
bool runFimlEngine(SysHandler& handler) {
  if (threadErrorPending()) return false;
  handler.estimateFiml();
  return !threadErrorPending();
}

}  // namespace

// NA stands for any determinant whose logarithm cannot be used: missing, infinite, zero or
// negative. A determinant of 0.5 gives about -0.693, while -2 gives NA, since no absolute value is
// taken.
double logJacobianDeterminant(const RPNEquationList& list) {
  if (threadErrorPending()) return NA;
  const Matrix* j = list.jacobianMatrix();
  if (j == nullptr) return NA;
  const double d = j->determinant();
  // An error from the determinant is dropped, because an unusable Jacobian at a trial point is
  // reported by NA and should not end the whole estimation.
  if (threadErrorPending()) threadErrorClear();
  return !isNA(d) && std::isfinite(d) && d > 0.0 ? std::log(d) : NA;
}

// Builds what the likelihood and scores need of the Jacobian: the equation list, whether the
// Jacobian is constant over observations, and whether some cells are numeric. Systems with AR
// terms are refused. estimateFiml calls it only while jacobianList is null, so a list that exists
// is reused.
bool SysHandler::prepareFimlAnalytic() {
  if (threadErrorPending()) return false;
  if (hasAR != 0) {
    threadErrorSet(errorcode::kArmaNotAllowedHere);
    return false;
  }
  // The flags that this analysis leaves are read later by fimlScores when it chooses between
  // analytic and numeric scores.
  if (derivativeFormulas == nullptr) analyzeDerivatives();
  if (threadErrorPending()) return false;
  // The equations in residual form by their dependent variables, without
  // the instrument parts.
  jacobianList = std::make_unique<RPNEquationList>();
  for (const SysEquation& e : equations) {
    const std::string text = e.left + " = " + e.right;
    if (!jacobianList->addEquationText(vstring(text.c_str()), 0)) return false;
  }
  if (!jacobianList->buildSystemJacobian(analyticDerivatives != 0)) return false;
  (void)jacobianList->evaluateFixedJacobianCells();
  jacobianConstant = jacobianList->jacobianIsConstant();
  jacobianIncomplete = jacobianList->jacobianHasNumericCells() ? 1 : 0;
  // Derivatives of the Jacobian serve the analytic scores alone, so they are skipped when
  // derivatives are numeric or a cell has no formula; fimlScores then finds jacobianFormulas null
  // or the flag set and takes differences.
  if (analyticDerivatives != 0 && jacobianIncomplete == 0 && !prepareJacobianDerivatives()) return false;
  return !threadErrorPending();
}

// Differentiates each of the m * m Jacobian cells by each of the k coefficients. With m = 3 and k
// = 12 that makes 9 by 12 formulas.
bool SysHandler::prepareJacobianDerivatives() {
  if (threadErrorPending() || jacobianList == nullptr || jacobianList->systemJacobian() == nullptr) return false;
  const int32_t k = parameterCount();
  const int32_t m = equationCount();
  if (symbolTable == nullptr)
    symbolTable = std::make_unique<MathSymbolTable>(MathSymbolTable::create(classifySymbolDefaultSeries, false));
  // The names form one list such as "{C(1), C(2)}". Its order is the order of coefficientList,
  // which is what lets analyticFimlScores use the coefficient index c to address the formulas.
  std::string names = "{";
  for (int32_t i = 0; i < k; ++i) names += (i > 0 ? ", " : "") + coefficientList[static_cast<size_t>(i)].name;
  names += "}";
  const MathExprHandle variables = MathExprHandle::create(*symbolTable, names.c_str());
  if (variables.isNull() || variables.isError()) {
    threadErrorSet(errorcode::kSyntax);
    return false;
  }
  jacobianFormulas = std::make_unique<FormulaMatrix>(m * m, k, 0);
  jacobianList->systemJacobian()->derivativeMatrix(*jacobianFormulas, variables, symbolTable->handle(), true);
  if (threadErrorPending()) return false;
  // A cell the library could not differentiate leaves the analytic form.
  if (jacobianFormulas->allCellsSet() == 0) jacobianIncomplete = 1;
  // An incomplete formula set still counts as success: jacobianIncomplete sends fimlScores to the
  // numeric route, and the estimation goes on.
  return true;
}

// Takes an observation number t from systemObservations, not a position in that list. The two
// steps are handed on for the evaluation of the Jacobian; the likelihood, its contributions and
// the analytic scores each pass their own.
double SysHandler::logJacobianAt(int32_t t, double relativeStep, double minimumStep) {
  if (threadErrorPending() || jacobianList == nullptr) return NA;
  jacobianList->evaluateSystemJacobian(t, relativeStep, minimumStep, fastDerivatives != 0);
  if (threadErrorPending()) return NA;
  return logJacobianDeterminant(*jacobianList);
}

double SysHandler::logJacobianSum() {
  if (threadErrorPending() || jacobianList == nullptr) return NA;
  // Formulas that do not change across observations read the coefficients.
  (void)jacobianList->evaluateFixedJacobianCells();
  const int32_t T = observationCount();
  // An empty sample has to leave here, because the constant case reads the first observation.
  if (T == 0) return NA;
  // A Jacobian that is the same at every observation is evaluated once and multiplied. With a
  // determinant of 0.5 and T = 21 the sum is 21 * -0.6931, about -14.56.
  if (jacobianConstant != 0) {
    const double one = logJacobianAt(systemObservations.front(), 1e-5, 1e-7);
    return isNA(one) ? NA : T * one;
  }
  double sum = 0.0;
  for (const int32_t t : systemObservations) {
    const double one = logJacobianAt(t, 1e-5, 1e-7);
    // One observation without a usable determinant voids the whole sum; leaving it out would
    // compare likelihoods over different samples.
    if (isNA(one)) return NA;
    sum += one;
  }
  return sum;
}

// The T of the likelihood formula is the included count of the first equation's sample, and 0 when
// there is no equation or no sample.
int32_t SysHandler::fimlObservationCount() const {
  return equations.empty() || equations.front().estimationSample == nullptr
             ? 0
             : equations.front().estimationSample->includedCount();
}

// The concentrated log likelihood at the current coefficients. The order matters: residuals first,
// then their covariance, then its inverse and log determinant. As a side effect the System is left
// with the covariance of this point.
double SysHandler::fimlLogLikelihood() {
  if (threadErrorPending()) return NA;
  // A user break answers NA, not the failure marker, so it stays distinct from a point that merely
  // has no likelihood.
  if (pumpMessagesAndCheckBreak() == errorcode::kUserBreak) return NA;
  computeResiduals(false, false);
  updateResidualCovariance();
  if (threadErrorPending()) return kFailedLikelihood;
  const int32_t m = equationCount();
  std::vector<double> inverse;
  double logDet = 0.0;
  if (!inverseAndLogDet(covarianceCells(system, m), m, inverse, logDet)) return kFailedLikelihood;
  const double jacobian = logJacobianSum();
  // Errors raised while evaluating the Jacobian are cleared, so a bad trial point is only marked
  // as failed and the search can go on from another one.
  if (threadErrorPending()) threadErrorClear();
  if (isNA(jacobian)) return kFailedLikelihood;
  const double T = fimlObservationCount();
  // With the covariance concentrated out, the quadratic forms sum to T * m, which gives the + 1.0
  // beside the log of two pi. For T = 100, m = 2, a zero log determinant and a zero Jacobian term
  // the result is -100 * 2.8379, about -283.79.
  const double l = -T * m / 2.0 * (kExactLogTwoPi + 1.0) - T / 2.0 * logDet + jacobian;
  return std::isfinite(l) ? l : kFailedLikelihood;
}

// Fills one log likelihood per observation and returns their sum. The residual covariance is taken
// as stored and is not updated here, so differences of the contributions are derivatives with the
// covariance held fixed; fimlOuterProduct accounts for its parameters separately. On failure the
// vector may be short, so the return value must be checked before reading it.
double SysHandler::fimlContributions(std::vector<double>& out) {
  out.clear();
  if (threadErrorPending()) return kFailedLikelihood;
  computeResiduals(false, false);
  const int32_t m = equationCount();
  std::vector<double> inverse;
  double logDet = 0.0;
  if (!inverseAndLogDet(covarianceCells(system, m), m, inverse, logDet)) return kFailedLikelihood;
  (void)jacobianList->evaluateFixedJacobianCells();
  double c = -m / 2.0 * kExactLogTwoPi - 0.5 * logDet;
  // A constant Jacobian joins the part shared by all observations; otherwise its logarithm is
  // added inside the loop for each one.
  if (jacobianConstant != 0) {
    const double once = logJacobianAt(systemObservations.front(), 1e-5, 1e-9);
    if (isNA(once)) return kFailedLikelihood;
    c += once;
  }
  std::vector<double> e;
  double sum = 0.0;
  const int32_t T = observationCount();
  for (int32_t p = 0; p < T; ++p) {
    double l = c;
    if (jacobianConstant == 0) {
      const double one = logJacobianAt(systemObservations[static_cast<size_t>(p)], 1e-5, 1e-9);
      if (isNA(one)) return kFailedLikelihood;
      l += one;
    }
    residualsAt(e, p);
    // The quadratic form e'S^-1 e of this observation's residuals across the m equations.
    double q = 0.0;
    for (int32_t i = 0; i < m; ++i)
      for (int32_t j = 0; j < m; ++j)
        q += e[static_cast<size_t>(i)] * inverse[static_cast<size_t>(i * m + j)] * e[static_cast<size_t>(j)];
    l -= 0.5 * q;
    out.push_back(l);
    sum += l;
  }
  if (threadErrorPending()) threadErrorClear();
  return std::isfinite(sum) ? sum : kFailedLikelihood;
}

// Fills rawRegressors with the T by k derivatives of the contributions by central differences.
// This reuses the matrix for scores; in the analytic route the same field holds the derivatives of
// the equations stacked to m * T rows.
bool SysHandler::numericContributionDerivatives(double relativeStep, double minimumStep, bool fast) {
  if (threadErrorPending()) return false;
  const int32_t k = parameterCount();
  const int32_t T = observationCount();
  if (rawRegressors == nullptr) rawRegressors = std::make_unique<Matrix>(T, k, false);
  (void)rawRegressors->resizeFill(T, k, 0.0, false);
  std::vector<double> plus;
  std::vector<double> minus;
  // The derivative by coefficient i over the step h, from the
  // contributions on both sides.
  auto central = [&](int32_t i, double b, double h, std::vector<double>& d) {
    setCoefficientValue(i, b + h);
    const double up = fimlContributions(plus);
    setCoefficientValue(i, b - h);
    const double down = fimlContributions(minus);
    // The coefficient is put back before the results are tested, so a failed side does not leave
    // it displaced.
    setCoefficientValue(i, b);
    if (up == kFailedLikelihood || down == kFailedLikelihood) return false;
    d.resize(static_cast<size_t>(T));
    for (int32_t t = 0; t < T; ++t)
      d[static_cast<size_t>(t)] = (plus[static_cast<size_t>(t)] - minus[static_cast<size_t>(t)]) / (2.0 * h);
    return true;
  };
  std::vector<double> wide;
  std::vector<double> narrow;
  for (int32_t i = 0; i < k; ++i) {
    if (pumpMessagesAndCheckBreak() == errorcode::kUserBreak) return false;
    const double b = coefficientValue(i);
    // The step is proportional to the coefficient with a floor, so that a zero coefficient still
    // moves. With steps 1e-5 and 1e-7, b = 2 gives 2e-5 and b = 0 gives 1e-7.
    const double h = std::max(minimumStep, std::fabs(relativeStep * b));
    if (!central(i, b, h, wide)) return false;
    if (!fast) {
      // One Richardson step from the half step.
      if (!central(i, b, h / 2.0, narrow)) return false;
      // Halving the step quarters the leading error, so this combination cancels it. For b cubed
      // at b = 1 with h = 0.2, wide is 3.04 and narrow is 3.01, and (12.04 - 3.04) / 3 gives the
      // exact 3.
      for (int32_t t = 0; t < T; ++t)
        wide[static_cast<size_t>(t)] = (4.0 * narrow[static_cast<size_t>(t)] - wide[static_cast<size_t>(t)]) / 3.0;
    }
    for (int32_t t = 0; t < T; ++t) *rawRegressors->elementAddress(t, i) = wide[static_cast<size_t>(t)];
  }
  // The last contributions were evaluated at a displaced coefficient, so the residuals are
  // recomputed at the restored values for the code that reads them next.
  computeResiduals(false, false);
  return !threadErrorPending();
}

// The score of one observation by the distinct elements of the inverse residual covariance. They
// come column by column down the lower triangle, for m = 2 as (0,0), (1,0), (1,1).
void SysHandler::covarianceMomentAt(int32_t position, std::vector<double>& out) const {
  const int32_t m = equationCount();
  std::vector<double> e;
  residualsAt(e, position);
  out.clear();
  for (int32_t j = 0; j < m; ++j)
    for (int32_t i = j; i < m; ++i) {
      const double s = *system.residCovariance->elementAddress(j, i);
      const double v = s - e[static_cast<size_t>(i)] * e[static_cast<size_t>(j)];
      // An off-diagonal element occurs twice in the symmetric matrix, so just the diagonal keeps
      // the factor one half. A variance of 4 with a residual of 1 gives 1.5.
      out.push_back(i == j ? v / 2.0 : v);
    }
}

// Each score is the derivative of the log Jacobian plus X'S^-1 e, stored observation by
// observation with k values each. It relies on fimlScores having refreshed the residuals and the
// covariance and on complete formulas in jacobianFormulas.
bool SysHandler::analyticFimlScores(std::vector<double>& scores) {
  if (threadErrorPending()) return false;
  const int32_t m = equationCount();
  const int32_t k = parameterCount();
  const int32_t T = observationCount();
  evaluateDerivatives(nullptr);
  if (threadErrorPending() || rawRegressors == nullptr) return false;
  std::vector<double> inverse;
  double logDet = 0.0;
  if (!inverseAndLogDet(covarianceCells(system, m), m, inverse, logDet)) return false;
  scores.assign(static_cast<size_t>(T) * k, 0.0);
  std::vector<double> jacobianPart(static_cast<size_t>(k), 0.0);
  std::vector<double> e;
  std::vector<double> w(static_cast<size_t>(m));
  (void)jacobianList->evaluateFixedJacobianCells();
  for (int32_t p = 0; p < T; ++p) {
    const int32_t t = systemObservations[static_cast<size_t>(p)];
    // With a constant Jacobian the part computed for the first observation is kept for all the
    // others.
    if (p == 0 || jacobianConstant == 0) {
      // d ln det J / d b = sum over cells of (J^-1)' times d J / d b.
      jacobianList->evaluateSystemJacobian(t, 1e-6, 1e-9, fastDerivatives != 0);
      std::vector<double> jInverse;
      if (threadErrorPending() || !generalInverse(jacobianCells(*jacobianList), m, jInverse)) return false;
      (void)jacobianFormulas->evaluateAtObservation(t);
      const Matrix& dJ = jacobianFormulas->values();
      for (int32_t c = 0; c < k; ++c) {
        double s = 0.0;
        for (int32_t i = 0; i < m; ++i)
          for (int32_t j = 0; j < m; ++j)
            s += jInverse[static_cast<size_t>(j * m + i)] * *dJ.elementAddress(c, i + j * m);
        jacobianPart[static_cast<size_t>(c)] = s;
      }
    }
    residualsAt(e, p);
    // S^-1 e is formed once per observation, so the loop over coefficients needs a single pass
    // over the equations.
    for (int32_t i = 0; i < m; ++i) {
      double s = 0.0;
      for (int32_t j = 0; j < m; ++j) s += inverse[static_cast<size_t>(i * m + j)] * e[static_cast<size_t>(j)];
      w[static_cast<size_t>(i)] = s;
    }
    for (int32_t c = 0; c < k; ++c) {
      // The residual is y - f: the derivative of -e'S^-1 e/2 is X'S^-1 e.
      double s = jacobianPart[static_cast<size_t>(c)];
      // The derivatives are stacked by equation, so equation i at position p is row i * T + p:
      // with T = 21, position 4 of the second equation is row 25.
      for (int32_t i = 0; i < m; ++i) s += *rawRegressors->elementAddress(i * T + p, c) * w[static_cast<size_t>(i)];
      scores[static_cast<size_t>(p) * k + c] = s;
    }
  }
  return !threadErrorPending();
}

bool SysHandler::fimlScores(std::vector<double>& scores, bool& numeric) {
  if (threadErrorPending()) return false;
  // Residuals and covariance are brought to the current coefficients first, because both routes
  // and the later calls of covarianceMomentAt read them as stored.
  computeResiduals(false, false);
  updateResidualCovariance();
  if (threadErrorPending()) return false;
  // A single missing formula, in the equations or in the Jacobian, moves all scores to numeric
  // differences; the two kinds are not mixed.
  numeric = analyticDerivatives == 0 || derivativesIncomplete != 0 || jacobianIncomplete != 0 ||
            jacobianFormulas == nullptr;
  if (!numeric) return analyticFimlScores(scores);
  if (!numericContributionDerivatives(1e-5, 1e-7, fastDerivatives != 0)) return false;
  const int32_t k = parameterCount();
  const int32_t T = observationCount();
  scores.assign(static_cast<size_t>(T) * k, 0.0);
  for (int32_t p = 0; p < T; ++p)
    for (int32_t c = 0; c < k; ++c) scores[static_cast<size_t>(p) * k + c] = *rawRegressors->elementAddress(p, c);
  return true;
}

// Builds the optimizer's matrix from per-observation scores: C for the coefficients, B for the
// covariance parameters and D for the cross products. Subtracting D B^-1 D' allows for the
// covariance parameters having been concentrated out of the likelihood.
int32_t SysHandler::fimlOuterProduct(SymmMatrix& out) {
  if (threadErrorPending()) return 1;
  std::vector<double> scores;
  bool numeric = false;
  if (!fimlScores(scores, numeric)) {
    // Failed scores are answered by the status 1 alone, but a user break stays pending so that it
    // can stop the estimation.
    if (threadErrorPending() && currentThreadErrorCode() != errorcode::kUserBreak) threadErrorClear();
    return 1;
  }
  const int32_t k = parameterCount();
  const int32_t T = observationCount();
  const int32_t m = equationCount();
  // The number of distinct covariance elements: 3 equations give 6.
  const int32_t q = m * (m + 1) / 2;
  std::vector<double> c(static_cast<size_t>(k) * k, 0.0);
  std::vector<double> b(static_cast<size_t>(q) * q, 0.0);
  std::vector<double> d(static_cast<size_t>(k) * q, 0.0);
  std::vector<double> g(static_cast<size_t>(k), 0.0);
  std::vector<double> p;
  for (int32_t t = 0; t < T; ++t) {
    const double* a = &scores[static_cast<size_t>(t) * k];
    covarianceMomentAt(t, p);
    for (int32_t i = 0; i < k; ++i) {
      g[static_cast<size_t>(i)] += a[i];
      for (int32_t j = 0; j < k; ++j) c[static_cast<size_t>(i * k + j)] += a[i] * a[j];
      for (int32_t j = 0; j < q; ++j) d[static_cast<size_t>(i * q + j)] += a[i] * p[static_cast<size_t>(j)];
    }
    for (int32_t i = 0; i < q; ++i)
      for (int32_t j = 0; j < q; ++j)
        b[static_cast<size_t>(i * q + j)] += p[static_cast<size_t>(i)] * p[static_cast<size_t>(j)];
  }
  std::vector<double> bInverse;
  double unused = 0.0;
  // B is a sum of T outer products, so its rank is at most T and it is singular when T is below q.
  // The pseudo-inverse keeps such small samples usable.
  if (!inverseAndLogDet(b, q, bInverse, unused)) bInverse = symmetricPseudoInverse(b, q);
  // C - D B^-1 D'.
  std::vector<double> db(static_cast<size_t>(k) * q);
  smallProduct(db.data(), d.data(), bInverse.data(), k, q, q);
  std::vector<double> dbd(static_cast<size_t>(k) * k);
  smallProductTransposedRight(dbd.data(), db.data(), d.data(), k, q, k);
  for (int32_t i = 0; i < k; ++i)
    for (int32_t j = 0; j <= i; ++j) {
      c[static_cast<size_t>(i * k + j)] -= dbd[static_cast<size_t>(i * k + j)];
      c[static_cast<size_t>(j * k + i)] = c[static_cast<size_t>(i * k + j)];
    }
  // The result has one order more than k: T in the corner, the gradient down the first column and
  // the corrected outer product in the rest. For k = 12 the order is 13.
  if (out.order != k + 1) out.setOrder(k + 1);
  *out.elementAddress(0, 0) = T;
  for (int32_t i = 0; i < k; ++i) {
    *out.elementAddress(i + 1, 0) = g[static_cast<size_t>(i)];
    for (int32_t j = 0; j <= i; ++j) *out.elementAddress(i + 1, j + 1) = c[static_cast<size_t>(i * k + j)];
  }
  return 0;
}

// Rejects starting values from which no step could be judged, and turns the bare failure marker
// into an error that tells the user the cause.
bool SysHandler::fimlStartIsValid() {
  if (threadErrorPending()) return false;
  for (size_t i = 0; i < equations.size(); ++i) {
    // Dependent variables are compared without regard to case or outer blanks, so "y " and "Y"
    // count as the same.
    const std::string left = asciiUpperCopy(trimmedText(equations[i].left, BlankSet::kSpaceTab));
    for (size_t j = i + 1; j < equations.size(); ++j) {
      if (asciiUpperCopy(trimmedText(equations[j].left, BlankSet::kSpaceTab)) != left) continue;
      const std::string detail = "(equations " + std::to_string(i + 1) + " and " + std::to_string(j + 1) +
                                 " both have " + left +
                                 " as their dependent variable: FIML needs a different one in each)";
      threadErrorSetWithTexts(errorcode::kSingularJacobian, vstring(), vstring(detail.c_str()));
      return false;
    }
  }
  if (fimlLogLikelihood() != kFailedLikelihood) return !threadErrorPending();
  if (threadErrorPending()) return false;
  // The likelihood does not say which part failed, so the Jacobian is evaluated again: NA blames
  // the Jacobian, anything else the residual covariance.
  const double jacobian = logJacobianSum();
  if (threadErrorPending()) threadErrorClear();
  if (isNA(jacobian)) {
    threadErrorSetWithTexts(errorcode::kJacobianUnavailable, vstring(),
                            vstring("at the starting values: its determinant is not positive"));
  } else {
    threadErrorSetWithTexts(errorcode::kNearSingular, vstring(),
                            vstring("in the residual covariance at the starting values"));
  }
  return false;
}

// Runs the whole estimation: reset the results, prepare the Jacobian, check the start, iterate,
// then store covariance and likelihood. An error on the way returns early with the coefficient
// covariance still at its zero fill.
void SysHandler::estimateFiml() {
  if (threadErrorPending()) return;
  projectedRegressors.reset();
  rawRegressors.reset();
  const int32_t k = parameterCount();
  system.coefCovariance = std::make_unique<TriangularMatrix>(k);
  system.coefCovariance->resize(k, 0.0, false);
  writeSettingsText();
  if (jacobianList == nullptr && !prepareFimlAnalytic()) return;
  coefficients.assign(static_cast<size_t>(k), 0.0);
  for (int32_t i = 0; i < k; ++i) coefficients[static_cast<size_t>(i)] = coefficientValue(i);
  if (!fimlStartIsValid()) return;
  SystemIterationScope scope(convergence, maxIterations, 1.0);
  MLOptimizer optimizer;
  optimizer.construct(*this, fimlValueCallback, fimlDerivativeCallback);
  // The option must be exactly the one letter B in either case; a longer word that starts with B
  // does not select the step search.
  const bool bhhh = std::any_of(system.options.begin(), system.options.end(), [](const std::string& o) {
    return o.size() == 1 && (o[0] == 'B' || o[0] == 'b');
  });
  if (bhhh)
    (void)optimizer.iterateWithStepSearch(0.1);
  else {
    // The concentrated outer product of T observations' scores is a poor
    // curvature for T near K (Klein's model: 21 and 12): its steps crawl
    // and stop on the tolerance far from the maximum. It starts the
    // steps; secant updates carry them to the maximum.
    optimizer.setSecantUpdates(true);
    (void)optimizer.iterateMarquardt(0.01, 0.001);
  }
  if (threadErrorPending()) return;
  // The coefficient objects may still hold the last trial point, so the optimizer's final vector
  // is loaded before anything is computed from them.
  loadOptimizerCoefficients(*this);
  // The optimizer's covariance is a packed triangle of k * (k + 1) / 2 values, 6 for k = 3. A
  // shorter vector is not read, and the zeros set at the start remain.
  if (coefCovariance.size() >= static_cast<size_t>(k) * (k + 1) / 2) {
    const SymmMatrix packed = SymmMatrix::overData(coefCovariance.data(), k);
    for (int32_t i = 0; i < k; ++i)
      for (int32_t j = 0; j <= i; ++j) *system.coefCovariance->elementAddress(j, i) = *packed.elementAddress(i, j);
  }
  // Evaluating once more at the final coefficients also leaves the System's residual covariance
  // matching the reported estimates.
  system.logLikelihood = fimlLogLikelihood();
  optimizer.destroy();
}

void installFimlEngine() { (void)installSystemEngine(1, runFimlEngine); }

}  // namespace tamrix
