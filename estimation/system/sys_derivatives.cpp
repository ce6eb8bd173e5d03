// Derivatives of a System's fitted values by its coefficients: the symbolic
// analysis that keeps one formula per equation and coefficient, the
// evaluation of those formulas over the system sample (per-observation ones
// on the pool), central differences for the cells without a formula, and
// the GRADS and DERIVS views built on them.

#include <algorithm>
#include <cmath>
#include <string>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "estimation/system/sys_handler.h"
#include "estimation/system/system.h"
#include "lang/rpn/math_expr_handle.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/solve/formula_matrix.h"
#include "matrix/products/dense_products.h"
#include "output/table/dense_table.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"
#include "runtime/thread_state.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

constexpr int32_t kRandomNotAllowedError = errorcode::kRandomNotAllowed;
constexpr int32_t kAnalyticGrain = 100;
constexpr int32_t kSimplifyMode = 3;

// One per-observation formula over the system sample; each part evaluates a
// linked copy and writes its own range of positions.
class ThreadAnalyticSysDeriv final : public SampleDivideRPNThreadedTask {
 public:
  // `column0` is where the equation's block begins in the stacked matrix and `row` is the
  // coefficient; evaluateCell passes j * T and i. The formula, matrix and samples are held by
  // reference, so they must outlive the run of the parts.
  ThreadAnalyticSysDeriv(RPNequation& formula, Matrix& out, int32_t row, int32_t column0, const tamrix::sample& equationSample,
                         tamrix::sample& systemSample)
      : SampleDivideRPNThreadedTask(&systemSample, &formula, kAnalyticGrain, 0),
        formula_(formula), out_(out), row_(row), column0_(column0), equationSample_(equationSample),
        systemSample_(systemSample) {}

  // Writes start at `partOffset`, the number of system-sample observations before this part, so
  // parts fill disjoint columns and need no lock. With `column0` 50 and an offset of 20, the first
  // included observation goes to column 70. A pending break or error makes the part return false,
  // with the rest of its cells left as they were.
  bool runPart(int32_t part, uintptr_t) override {
    const auto p = static_cast<size_t>(part);
    RPNequation copy(formula_);
    int32_t position = partOffset[p];
    for (int32_t t = partStart[p]; t < partStart[p + 1]; ++t) {
      if (!systemSample_.isIncluded(t)) continue;
      if (breakPending.load() != 0) return false;
      // An observation of the system sample that the equation leaves out still uses up a position.
      // Its cell keeps the zero that evaluateDerivatives filled in, and the later observations
      // stay aligned with those of the other equations.
      if (equationSample_.isIncluded(t)) {
        // The thread's temporary string stack is emptied before each evaluation, so that
        // temporaries do not pile up over a long sample.
        threadBlock().stringStackTop = -1;
        *out_.elementAddress(column0_ + position, row_) = copy.evaluateAt(t);
      }
      ++position;
    }
    return !threadErrorPending();
  }

 private:
  RPNequation& formula_;
  Matrix& out_;
  int32_t row_;
  int32_t column0_;
  const tamrix::sample& equationSample_;
  tamrix::sample& systemSample_;
};

// A null or empty name gives "Untitled"; any other name is shown in upper case.
std::string systemTitle(const System& s) {
  const char* name = s.name();
  return name == nullptr || *name == '\0' ? std::string("Untitled") : asciiUpperCopy(name);
}

}  // namespace

// Fills one cell per equation and mean coefficient. A cell that cannot be derived stays unset
// rather than failing the analysis, and evaluateCell later treats unset as a request for numeric
// differences. A second call returns at once when the formulas and the symbol table exist.
void SysHandler::analyzeDerivatives() {
  readOptions();
  if (threadErrorPending()) return;
  const int32_t m = equationCount();
  // The formulas cover the coefficients of the mean; the AR terms enter
  // through the estimators' transform of the derivatives.
  const int32_t k = meanCoefficientCount;
  if ((derivativeFormulas != nullptr && symbolTable != nullptr) || k == 0) return;
  symbolTable = std::make_unique<MathSymbolTable>(MathSymbolTable::create(classifySymbolDefaultSeries, false));
  derivativeFormulas = std::make_unique<FormulaMatrix>(m, k, 0);
  // Coefficients a and b give the list "{a, b}". Its order fixes the order of the derivatives,
  // which is how child i of the result can be stored as column i below.
  std::string names = "{";
  for (int32_t i = 0; i < k; ++i) names += (i > 0 ? ", " : "") + coefficientList[static_cast<size_t>(i)].name;
  names += "}";
  const MathExprHandle variables = MathExprHandle::create(*symbolTable, names.c_str());
  if (variables.isNull() || variables.isError()) {
    threadErrorSet(errorcode::kSyntax);
    return;
  }
  equationLinearity.assign(static_cast<size_t>(m), false);
  for (int32_t j = 0; j < m; ++j) {
    if (pumpMessagesAndCheckBreak() == errorcode::kUserBreak) break;
    ui::setStatusText("Analyzing derivs for Eq: " + std::to_string(j + 1) + " of " + std::to_string(m));
    const SysEquation& e = equations[static_cast<size_t>(j)];
    const MathExprHandle right = MathExprHandle::create(*symbolTable, e.right.c_str());
    // A right side that does not parse leaves its whole row of cells unset and its linearity
    // false.
    if (right.isNull() || right.isError()) continue;
    equationLinearity[static_cast<size_t>(j)] = right.isLinearIn(variables);
    // Both sides are tested, although only the right one is differentiated. Priority 1 on either
    // side ends the analysis with the error for random terms.
    if (formulaPriority(vstring(e.left.c_str()), symbolTable->handle()) == 1 ||
        formulaPriority(vstring(e.right.c_str()), symbolTable->handle()) == 1) {
      threadErrorSetWithTexts(kRandomNotAllowedError, vstring(), vstring("in equation specification"));
      return;
    }
    const MathExprHandle derivatives = right.derivative(variables);
    if (derivatives.isNull() || derivatives.isError()) continue;
    // The derivative by a list is itself a list, with one child per coefficient. The walk moves
    // `d` and `i` together, so skipping a child without advancing both would put formulas under
    // the wrong coefficient.
    MathExprHandle d = derivatives.firstChild();
    for (int32_t i = 0; i < k && !d.isNull() && !d.isVoid() && !threadErrorPending(); ++i) {
      // Number cells are exact, so they are kept even with numeric derivatives.
      if (d.isNumber() || analyticDerivatives != 0) (void)derivativeFormulas->setCellFromFormula(d, j, i, 0);
      if (!d.nextChild()) break;
    }
  }
  ui::clearStatusText();
  if (threadErrorPending()) return;
  derivativesConstant = derivativeFormulas->isObservationInvariant();
  // With numeric derivatives chosen, the non-constant cells were never stored, so the analysis
  // counts as incomplete in that case too.
  derivativesIncomplete = derivativeFormulas->allCellsSet() != 0 ? 0 : 1;
}

// Fills one cell's observations by central differences. The coefficient is moved in its own
// storage, where the fitted form reads it, and put back after each observation. That storage is
// shared, so this loop stays on the calling thread, and nothing else may read the coefficient
// meanwhile.
void SysHandler::numericCell(Matrix& out, int32_t j, int32_t i) {
  SysEquation& e = equations[static_cast<size_t>(j)];
  // A coefficient the equation does not use has derivative zero, which the matrix already holds.
  if (std::find(e.coefficients.begin(), e.coefficients.end(), i) == e.coefficients.end()) return;
  double* coefficient = coefficientList[static_cast<size_t>(i)].value;
  const double b = *coefficient;
  double h = std::fabs(b) * 1e-5;
  // The step is relative with a floor: b = 2 gives 2e-5, while b = 0 gives 1e-9 rather than a
  // division by zero. The negated test also catches a NaN step, which a plain h < 1e-9 would let
  // through.
  if (!(h >= 1e-9)) h = 1e-9;
  const int32_t T = observationCount();
  e.fittedForm->bindData(false);
  auto f = [&](double x, int32_t t) {
    *coefficient = x;
    threadBlock().stringStackTop = -1;
    return e.fittedForm->evaluateAt(t);
  };
  for (int32_t p = 0; p < T && !threadErrorPending(); ++p) {
    const int32_t t = systemObservations[static_cast<size_t>(p)];
    if (!e.ownSample().isIncluded(t)) continue;
    if (breakPending.load() != 0) break;
    // For f = x^3 at b = 1 with h = 0.1, this first difference is 3.01 and the one at half the
    // step is 3.0025. The refinement gives (4 * 3.0025 - 3.01) / 3 = 3, at the cost of four
    // evaluations per observation instead of two.
    double d = (f(b + h, t) - f(b - h, t)) / (2.0 * h);
    // One Richardson step cancels the step's second-order error.
    if (fastDerivatives == 0) d = (4.0 * (f(b + h / 2.0, t) - f(b - h / 2.0, t)) / h - d) / 3.0;
    *coefficient = b;
    *out.elementAddress(j * T + p, i) = d;
  }
  *coefficient = b;
}

// Picks the cheapest way the cell allows: numeric differences when unset, a plain fill for a
// number, one evaluation for a formula that is constant over the sample, and otherwise the
// threaded task. Each way writes only observations in the equation's own sample and relies on the
// rest being zero beforehand.
void SysHandler::evaluateCell(Matrix& out, int32_t j, int32_t i) {
  const int32_t T = observationCount();
  SysEquation& e = equations[static_cast<size_t>(j)];
  // Without any analysis every cell counts as unset, so evaluation also works when no formulas
  // were built.
  const int32_t kind = derivativeFormulas != nullptr ? derivativeFormulas->cellKind(j, i) : FormulaMatrix::kUnset;
  if (kind == FormulaMatrix::kUnset) {
    numericCell(out, j, i);
    return;
  }
  if (kind == FormulaMatrix::kNumber) {
    const double x = derivativeFormulas->valueAt(j, i);
    for (int32_t p = 0; p < T; ++p)
      if (e.ownSample().isIncluded(systemObservations[static_cast<size_t>(p)]))
        *out.elementAddress(j * T + p, i) = x;
    return;
  }
  RPNequation formula;
  // The formula is compiled from its text against names that must already exist; if that fails,
  // the cell's zeros stand.
  if (!compileExpression(formula, derivativeFormulas->cellText(j, i), rpncompile::kNamesMustExist)) return;
  formula.bindData(false);
  formula.setEvaluationMode(true);
  if (threadErrorPending()) return;
  const int32_t priority = derivativeFormulas->cellPriority(j, i);
  if (priority == 2 || priority == 3) {
    // The formula does not change across observations: evaluated once, at
    // the first observation of the equation's sample, and copied.
    const sample& own = e.ownSample();
    threadBlock().stringStackTop = -1;
    const double x = formula.evaluateAt(own.firstObservation());
    for (int32_t p = 0; p < T; ++p)
      if (own.isIncluded(systemObservations[static_cast<size_t>(p)])) *out.elementAddress(j * T + p, i) = x;
    return;
  }
  ThreadAnalyticSysDeriv task(formula, out, i, j * T, e.ownSample(), *systemSample);
  if (threadErrorPending()) return;
  (void)task.runParts();
}

// Equations are stacked along the first index and coefficients run along the second. With T = 50,
// position 3 of the second equation is column 53. A null target means the handler's own raw
// matrix, created on first use and refilled on each call.
void SysHandler::evaluateDerivatives(Matrix* target) {
  if (threadErrorPending() || breakPending.load() != 0) return;
  const int32_t m = equationCount();
  const int32_t k = parameterCount();
  const int32_t T = observationCount();
  if (target == nullptr) {
    if (rawRegressors == nullptr) rawRegressors = std::make_unique<Matrix>(m * T, k, false);
    target = rawRegressors.get();
  }
  Matrix& out = *target;
  (void)out.resizeFill(m * T, k, 0.0, false);
  // Only mean coefficients are evaluated. The entries of the AR coefficients stay zero here and
  // get their values in transformDerivativesForAR.
  for (int32_t i = 0; i < meanCoefficientCount && !threadErrorPending(); ++i) {
    if (pumpMessagesAndCheckBreak() == errorcode::kUserBreak) return;
    for (int32_t j = 0; j < m && !threadErrorPending(); ++j) evaluateCell(out, j, i);
  }
}

// Turns raw derivatives into those of the AR-corrected fit. A mean coefficient gets x(t) minus the
// sum of each AR coefficient times x at its lag: with coefficient 0.5, x(t) = 4 and x(t-1) = 2,
// the result is 3. The raw derivatives and raw residuals must both be current for the same
// coefficient values.
void SysHandler::transformDerivativesForAR() {
  if (threadErrorPending() || rawRegressors == nullptr) return;
  const int32_t m = equationCount();
  const int32_t k = parameterCount();
  const int32_t T = observationCount();
  if (arRegressors == nullptr) arRegressors = std::make_unique<Matrix>(m * T, k, false);
  (void)arRegressors->resizeFill(m * T, k, 0.0, false);
  const Matrix& X = *rawRegressors;
  Matrix& D = *arRegressors;
  for (int32_t j = 0; j < m; ++j) {
    const SysEquation& e = equations[static_cast<size_t>(j)];
    const int32_t block = j * T;
    // The position of the observation g_l before t, -1 when outside.
    auto lagged = [&](int32_t t, size_t l) {
      // The lag is taken on the observation number and then mapped to a position. In a sample with
      // gaps, subtracting it from the position would reach the wrong observation.
      const int32_t s = t - e.arLags[l];
      return s >= 0 && s < static_cast<int32_t>(positionOf.size()) ? positionOf[static_cast<size_t>(s)] : -1;
    };
    for (int32_t p = 0; p < T; ++p) {
      const int32_t t = systemObservations[static_cast<size_t>(p)];
      // Observations outside the equation's estimation sample keep zero derivatives, so they add
      // nothing to later sums.
      if (!e.estimationSample->isIncluded(t)) continue;
      for (const int32_t i : e.coefficients) {
        double d = *X.elementAddress(block + p, i);
        for (size_t l = 0; l < e.arLags.size(); ++l) {
          const int32_t q = lagged(t, l);
          // A lag outside the sample enters as NA, not as zero, which would pass for a real value.
          d -= coefficientValue(e.arCoefficients[l]) * (q >= 0 ? *X.elementAddress(block + q, i) : NA);
        }
        *D.elementAddress(block + p, i) = d;
      }
      // The derivative by an AR coefficient is the raw residual at its lag. It is added rather
      // than assigned, so a coefficient used at two lags collects both residuals.
      for (size_t l = 0; l < e.arLags.size(); ++l) {
        const int32_t q = lagged(t, l);
        *D.elementAddress(block + p, e.arCoefficients[l]) +=
            q >= 0 ? rawResiduals[static_cast<size_t>(block + q)] : NA;
      }
    }
  }
}

// Residuals come first because the AR transform reads the raw ones. A false return, on a pending
// error, leaves both outputs untouched. `hessian` may be null when only the gradient is wanted.
bool SysHandler::objectiveGradient(std::vector<double>& gradient, std::vector<double>* hessian) {
  if (threadErrorPending()) return false;
  computeResiduals(false, true);
  updateResidualCovariance();
  evaluateDerivatives(nullptr);
  if (hasAR != 0) transformDerivativesForAR();
  if (threadErrorPending()) return false;
  // With AR terms the gradient must use the transformed derivatives, since the raw matrix has only
  // zeros for the AR coefficients.
  const Matrix& X = hasAR != 0 ? *arRegressors : *rawRegressors;
  const int32_t k = parameterCount();
  const int32_t n = equationCount() * observationCount();
  gradient.assign(static_cast<size_t>(k), 0.0);
  if (hessian != nullptr) hessian->assign(static_cast<size_t>(k) * k, 0.0);
  for (int32_t i = 0; i < k; ++i) {
    double g = 0.0;
    // Derivatives and residuals share the same stacking, so one index runs over all equations.
    // Derivatives 1 and 2 with residuals 0.5 and -1 sum to -1.5, giving a gradient of 3.
    for (int32_t p = 0; p < n; ++p) g += *X.elementAddress(p, i) * residuals[static_cast<size_t>(p)];
    gradient[static_cast<size_t>(i)] = -2.0 * g;
  }
  // X'X; the matrix holds X' (k x n) by columns.
  if (hessian != nullptr) multiplyDense(hessian->data(), X.elements(), false, X.elements(), true, k, n, k);
  return true;
}

// Prints formulas without evaluating them over the sample. The caller owns the returned table; an
// error gives null.
Table* SysHandler::derivativeView() {
  if (threadErrorPending()) return nullptr;
  const int32_t k = parameterCount();
  const int32_t m = equationCount();
  if (k == 0) {
    threadErrorSetWithTexts(kNoCoefficientsError, vstring(), vstring("in regression portion of system specification"));
    return nullptr;
  }
  if (derivativeFormulas == nullptr) analyzeDerivatives();
  if (threadErrorPending()) return nullptr;
  auto table = std::make_unique<DenseTable>();
  // The row count is an upper bound, trimmed by hideRowsFrom at the end. Each equation uses at
  // most k + 4 rows: two for the title, one for the headings, k for the coefficients and a blank.
  // Any row added to the layout must still fit.
  table->constructSized(2, m * (k + 5) + k + 25, 650, false);
  table->setColumnWidth(0, 150);
  int32_t r = 0;
  // Writes on the current row, since `r` is captured by reference; callers advance it themselves.
  auto text = [&](int32_t c, const std::string& s, uint32_t justify) {
    table->setText(c, r, vstring(s.c_str()), justify);
  };
  text(0, "Derivatives of the system specification ", 0);
  ++r;
  text(0, "System: " + systemTitle(system), 0);
  ++r;
  text(0, "Method: " + system.methodName(), 0);
  ++r;
  const std::string speed = fastDerivatives != 0 ? "fast" : "accurate";
  if (analyticDerivatives != 0) {
    text(0, "Computed using analytic derivatives", 0);
    ++r;
    if (derivativeFormulas != nullptr && derivativeFormulas->allCellsSet() == 0) {
      text(0, "Use " + speed + " numeric derivatives where necessary", 0);
      ++r;
    }
  } else {
    text(0, "Computed using " + speed + " numeric derivatives", 0);
    ++r;
  }
  if (linear != 0) {
    text(0, "System specification is linear", 0);
    ++r;
  }
  ++r;
  for (int32_t j = 0; j < m; ++j) {
    const SysEquation& e = equations[static_cast<size_t>(j)];
    const std::string right = e.right.empty() ? "0" : e.right;
    // Left side y and right side a+b*x show as "RESID = y - (a+b*x)". A label replaces RESID, as
    // in "[label] = ...", and an empty left side leaves only "-(a+b*x)".
    std::string residual = e.left.empty() ? "-(" + right + ")" : e.left + " - (" + right + ")";
    residual = (e.label.empty() ? std::string("RESID = ") : "[" + e.label + "] = ") + residual;
    text(0, "Equation " + std::to_string(j + 1) + ": " + residual, 0);
    r += 2;
    text(0, "Coefficient", 20);
    // The asterisk goes on the first equation's heading only and points to the AR note below the
    // last equation.
    text(1, std::string(" Derivative of Equation") + (j == 0 && hasAR != 0 ? "*" : ""), 16);
    ++r;
    for (int32_t i = 0; i < meanCoefficientCount; ++i) {
      std::string shown;
      if (derivativeFormulas->cellKind(j, i) == FormulaMatrix::kUnset) {
        // Unset also covers coefficients absent from the equation; those get no row instead of a
        // misleading numeric mark.
        if (std::find(e.coefficients.begin(), e.coefficients.end(), i) == e.coefficients.end()) continue;
        shown = "--- " + speed + " numeric ---";
      } else {
        // The cells hold derivatives of the right side, but the table describes the residual, left
        // minus right, hence the minus sign. The text is simplified before the comparison with
        // "0", so that a negated zero is recognized and its row dropped.
        const std::string cellText = "-(" + std::string(derivativeFormulas->cellText(j, i).view()) + ")";
        MathExprHandle expression = MathExprHandle::create(*symbolTable, cellText.c_str());
        if (expression.isNull() || expression.isError()) continue;
        mathexpr_evaluate(expression.handle(), kSimplifyMode);
        shown = asciiLowerCopy(std::string(expression.toText(false).view()));
      }
      if (shown == "0") continue;
      text(0, coefficientList[static_cast<size_t>(i)].name, 4);
      text(1, shown, 0);
      ++r;
    }
    ++r;
  }
  if (hasAR != 0) {
    text(0, "*Note: derivative expressions do not account for AR components", 0);
    ++r;
  }
  table->hideRowsFrom(r);
  if (threadErrorPending()) return nullptr;
  return table.release();
}

// Unlike derivativeView, this evaluates the derivatives at the current coefficients. A system not
// yet estimated first takes the values of its param statements, and the heading then says the
// estimates are invalid.
Table* SysHandler::gradientView() {
  if (threadErrorPending()) return nullptr;
  if (system.estimated == 0) applyParamStatements();
  if (derivativeFormulas == nullptr) analyzeDerivatives();
  const int32_t k = parameterCount();
  const int32_t T = observationCount();
  std::vector<double> g;
  std::vector<double> h;
  if (!objectiveGradient(g, &h)) return nullptr;
  // The Newton direction d = H^-1 g; a singular H leaves it NA.
  std::vector<double> direction(static_cast<size_t>(k), NA);
  {
    TriangularMatrix hessian(k);
    for (int32_t i = 0; i < k; ++i)
      for (int32_t l = 0; l <= i; ++l) *hessian.elementAddress(l, i) = h[static_cast<size_t>(i) * k + l];
    std::unique_ptr<TriangularMatrix> inverse = hessian.inverse();
    if (!threadErrorPending() && inverse != nullptr) {
      for (int32_t i = 0; i < k; ++i) {
        double d = 0.0;
        for (int32_t l = 0; l < k; ++l) d += *inverse->elementAddress(std::min(i, l), std::max(i, l)) * g[static_cast<size_t>(l)];
        direction[static_cast<size_t>(i)] = d;
      }
    }
    // A failed inversion costs only the Newton column. If its error stayed pending, the check at
    // the end would discard the whole table.
    threadErrorClear();
  }
  auto table = std::make_unique<DenseTable>();
  table->constructSized(4, k + 25, 110, false);
  table->setColumnWidth(0, 150);
  int32_t r = 0;
  auto text = [&](int32_t c, const std::string& s, uint32_t justify) {
    table->setText(c, r, vstring(s.c_str()), justify);
  };
  text(0, std::string("Gradients of objective function at ") +
              (system.estimated != 0 ? "estimated parameters" : "current parameters (invalid estimates)"),
       0);
  ++r;
  text(0, "System: " + systemTitle(system), 0);
  ++r;
  text(0, "Method: " + system.methodName(), 0);
  ++r;
  const std::string speed = fastDerivatives != 0 ? "fast" : "accurate";
  text(0, analyticDerivatives != 0 ? "Computed using analytic derivatives" : "Computed using " + speed + " numeric derivatives", 0);
  ++r;
  if (analyticDerivatives != 0 && derivativeFormulas != nullptr && derivativeFormulas->allCellsSet() == 0) {
    text(0, "Use " + speed + " numeric derivatives where necessary", 0);
    ++r;
  }
  if (linear != 0) {
    text(0, "System specification is linear", 0);
    ++r;
  }
  ++r;
  text(0, "Coefficient", 4);
  text(1, "Sum  ", 2);
  text(2, "Mean  ", 2);
  text(3, "Newton Dir.", 2);
  r += 2;
  for (int32_t i = 0; i < k; ++i) {
    text(0, coefficientList[static_cast<size_t>(i)].name, 4);
    table->setNumberJustified(1, r, g[static_cast<size_t>(i)], -9, 2);
    // The mean divides by the observations per equation, not by the stacked count: a sum of 3 over
    // T = 50 shows 0.06 however many equations there are.
    table->setNumberJustified(2, r, T > 0 ? g[static_cast<size_t>(i)] / T : NA, -9, 2);
    table->setNumberJustified(3, r, direction[static_cast<size_t>(i)], -9, 2);
    ++r;
  }
  ++r;
  table->hideRowsFrom(r);
  if (threadErrorPending()) return nullptr;
  return table.release();
}

// Works on a fresh handler, made after the coefficients are loaded. The handler points at
// coefficient values, so it is destroyed before they are restored. Both clean-up steps also run
// when making the handler or building the view fails, and the result is then null.
Table* System::derivativeView(bool gradients) {
  if (threadErrorPending()) return nullptr;
  destroyHandler();
  loadCoefficients(true);
  SysHandler* h = makeHandler(false);
  Table* table = nullptr;
  if (h != nullptr && !threadErrorPending()) table = gradients ? h->gradientView() : h->derivativeView();
  destroyHandler();
  restoreCoefficients();
  return table;
}

}  // namespace tamrix
