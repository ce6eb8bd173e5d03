// The Jacobian of a system's equations by its dependent variables, kept in
// a formula matrix: symbolic derivatives where the library gives them,
// numeric differences of the residual forms elsewhere.

#include <cmath>
#include <string>
#include <string_view>

#include "data/matrix/matrix.h"
#include "data/series/series.h"
#include "lang/rpn/math_expr_handle.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/rpn/spec_statement.h"
#include "lang/solve/formula_matrix.h"
#include "lang/solve/rpn_equation_list.h"
#include "objects/nobject.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kCannotComputeDerivative = 633;

// The residual form's text for messages: its first 64 characters quoted,
// on a line of its own.
vstring quotedResidualText(const RPNequation& form) {
  const std::string_view whole = form.text().view();
  // The text opens with a line break, so callers append it directly after a phrase such as "in
  // equation".
  std::string text = "\n  \"";
  text.append(whole.substr(0, 64));
  if (whole.size() > 64) text.append(" . . .");
  text.push_back('"');
  return vstring(text.c_str());
}

}  // namespace

// Fills one row per equation, with column j for the dependent variable at position j. An equation
// without symbolic derivatives is skipped rather than failed, and its unset cells are left to
// evaluateSystemJacobian; a random draw fails the whole build.
bool RPNEquationList::buildSystemJacobian(bool keepFormulas) {
  if (threadErrorPending()) return false;
  if (!ensureDependentList()) return false;
  const int32_t n = count();
  jacobian_ = std::make_unique<FormulaMatrix>(n, n, 0);
  MathSymbolTable table = MathSymbolTable::create(classifySymbolDefaultSeries, true);
  if (table.isNull()) return false;
  // One list names the dependent variables, so a single derivative call per equation yields its
  // whole row. For X and the one-period lag of Y it reads {X, Y(-1)}.
  std::string names = "{";
  for (int32_t j = 0; j < n; ++j) {
    const ModelVariable& v = dependents_[static_cast<size_t>(j)];
    if (j > 0) names += ", ";
    names += v.object->name();
    if (v.lag != 0) names += "(" + std::to_string(v.lag) + ")";
  }
  names += "}";
  const MathExprHandle variables = MathExprHandle::create(table, names.c_str());
  if (variables.isNull() || variables.isError()) return false;
  for (int32_t i = 0; i < n; ++i) {
    if (pumpMessagesAndCheckBreak() == errorcode::kUserBreak || threadErrorPending()) break;
    ui::setStatusText("Analyzing Jacobian derivs for Eq: " + std::to_string(i + 1) + " of " + std::to_string(n),
                      false);
    // The equation in residual form, its coefficients substituted.
    vstring text(at(i)->substitutedText());
    SpecStatementParts parts;
    if (!splitSpecStatement(text, parts)) {
      // The failure only means this row has no symbolic form, so the error is dropped; left
      // pending, it would end the loop and fail the build.
      threadErrorClear();
      continue;
    }
    // The parentheses keep the minus over the entire right side: Y = A + B becomes "Y- (A + B)".
    const std::string residual = std::string(parts.left.view()) + "- (" + std::string(parts.right.view()) + ")";
    const MathExprHandle expression = MathExprHandle::create(table, residual.c_str());
    if (expression.isNull() || expression.isError()) continue;
    const MathExprHandle derivatives = expression.derivative(variables);
    if (derivatives.isNull() || derivatives.isError()) continue;
    // The children follow the order of the names list, so d and j have to advance together; a
    // missed step would put a derivative in another variable's column.
    MathExprHandle d = derivatives.firstChild();
    for (int32_t j = 0; j < n && !d.isNull() && !d.isVoid() && !threadErrorPending(); ++j) {
      // A random draw is refused before its formula is compiled.
      if (mathexpr_get_priority(d.handle()) == 1) {
        ui::setStatusText("", false);
        threadErrorSetWithTexts(errorcode::kRandomNotAllowed, vstring(),
                                vstring("in system or model specification"));
        return false;
      }
      // Without keepFormulas just the numeric derivatives are stored; a cell whose derivative is a
      // formula stays unset and is left to differencing.
      if (d.isNumber() || keepFormulas) (void)jacobian_->setCellFromFormula(d, i, j, 0);
      if (!d.nextChild()) break;
    }
  }
  ui::setStatusText("", false);
  if (threadErrorPending()) return false;
  if (jacobian_->hasPriorityOneFormula() != 0) {
    threadErrorSetWithTexts(errorcode::kRandomNotAllowed, vstring(),
                            vstring("in system or model specification"));
    return false;
  }
  // True while at least one cell is unset, which is what lets evaluateSystemJacobian go on to its
  // differencing loop.
  jacobianToAnalyse_ = jacobian_->allCellsSet() == 0;
  return true;
}

// Brings the matrix to observation t in two passes: stored formulas first, then a numeric
// derivative for each cell still unset. Nothing is returned, so callers have to look at the thread
// error; after an early return the remaining unset cells have not been computed.
void RPNEquationList::evaluateSystemJacobian(int32_t t, double relativeStep, double minimumStep, bool centralOnly) {
  if (threadErrorPending() || jacobian_ == nullptr) return;
  (void)jacobian_->evaluateAtObservation(t);
  if (!jacobianToAnalyse_) return;
  prepareResidualForms();
  if (threadErrorPending()) return;
  const int32_t n = count();
  for (int32_t i = 0; i < n; ++i) {
    if (pumpMessagesAndCheckBreak() == errorcode::kUserBreak) return;
    RPNequation* form = at(i)->residualForm();
    if (form == nullptr) return;
    for (int32_t j = 0; j < n; ++j) {
      if (jacobian_->cellKind(i, j) != FormulaMatrix::kUnset) continue;
      const ModelVariable& v = dependents_[static_cast<size_t>(j)];
      // An object that is not a series casts to null, which yields NA and ends in error 633 below.
      RPNDataReference reference{dynamic_cast<series*>(v.object), v.lag};
      const double d = reference.target != nullptr
                           ? form->dataDerivative(reference, t, relativeStep, minimumStep, centralOnly)
                           : NA;
      if (threadErrorPending()) {
        // The code is read before the clear, which would lose it, then raised again with the
        // equation's text added.
        const int32_t code = currentThreadErrorCode();
        threadErrorClear();
        threadErrorSetWithTexts(code, vstring(), vstring(("in evaluating" + std::string(quotedResidualText(*form).view())).c_str()));
        return;
      }
      if (isNA(d)) {
        threadErrorSetWithTexts(kCannotComputeDerivative, vstring(),
                                vstring(("of variable " + std::string(v.object->name()) + " in equation" +
                                         std::string(quotedResidualText(*form).view()))
                                            .c_str()));
        return;
      }
      *jacobian_->cellAddress(i, j) = d;
    }
  }
}

// Returns 1 when one evaluation serves for all observations; a pending error or a matrix not yet
// built gives 0.
int32_t RPNEquationList::jacobianIsConstant() const {
  if (threadErrorPending() || jacobian_ == nullptr) return 0;
  return jacobian_->allCellsSet() != 0 && jacobian_->isObservationInvariant() != 0 ? 1 : 0;
}

double RPNEquationList::jacobianDeterminant() const {
  if (threadErrorPending() || jacobian_ == nullptr) return NA;
  const double d = jacobian_->values().determinant();
  // Swapping two equations flips the determinant's sign, so just its size is returned: -2 gives 2.
  return isNA(d) ? NA : std::fabs(d);
}

// The pointer refers into jacobian_, so the next buildSystemJacobian leaves it dangling.
const Matrix* RPNEquationList::jacobianMatrix() const { return jacobian_ != nullptr ? &jacobian_->values() : nullptr; }

int32_t RPNEquationList::evaluateFixedJacobianCells() {
  if (threadErrorPending() || jacobian_ == nullptr) return 0;
  return jacobian_->evaluateOnceFormulas();
}

}  // namespace tamrix
