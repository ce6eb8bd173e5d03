// Analytic derivatives of model equations for the sparse Jacobian.
#include <string>

#include "formulon/formulon.h"
#include "lang/rpn/math_expr_handle.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/solve/rpn_equation_list.h"
#include "lang/solve/sparse_jacobian.h"
#include "objects/nobject.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/program_state.h"
#include "runtime/error_codes.h"
#include "runtime/text/page_lookup.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Size limits used by keepsDerivative. At most 30 nodes pass whatever the equation's size; above
// that a derivative may have three times the equation's nodes, up to 200. A 20-node equation
// allows 60, a 100-node one stops at 200.
constexpr int32_t kMaxDerivativeNodes = 200;
constexpr int32_t kSmallDerivativeNodes = 30;
constexpr int kCoefSymbol = 43;
constexpr int kSeriesSymbol = 44;
constexpr int kValueKindType = 45;
constexpr int kDependentSymbolFlag = 0x8000;

// The system's classification of a name for the symbolic library.
int classifySymbol(const char* name) {
  vstring key(name);
  key.upperCaseAll();
  const std::string_view k = key.view();
  // Names with a leading @ are settled here without a lookup in the object types.
  if (!k.empty() && k.front() == '@') return k == "@COEF" ? kCoefSymbol : kSeriesSymbol;
  const int32_t type = findObjectType(key, 0, false);
  // A name with no known type is taken as a series, so an equation can be analysed before all its
  // objects exist.
  if (type == 0) return kSeriesSymbol;
  return type == kValueKindType ? kSeriesSymbol : type;
}

// Long derivative texts are cut so that the error message stays readable.
void quoteFirst80(const vstring& text) {
  vstring cut;
  cut.assignView(text.view().substr(0, 80));
  appendThreadErrorQuoted(cut);
}

}  // namespace

// Decides from the library's attributes whether a derivative is worth compiling. A refused one
// leaves its entry without an expression, and the Broyden solver then differences that entry
// numerically.
bool keepsDerivative(bool isError, int32_t nodes, int32_t equationNodes, int32_t fnFlags, int32_t symFlags) {
  if (isError || (symFlags & 0x1) != 0) return false;
  // The upper bit of the mask is the sign bit, the same condition as fnFlags < 0 in
  // createDerivativeEntry.
  if ((static_cast<uint32_t>(fnFlags) & 0x80000080u) != 0) return false;
  if (nodes > kMaxDerivativeNodes) return false;
  return nodes <= kSmallDerivativeNodes || nodes <= 3 * equationNodes;
}

RPNequation* SparseJacobian::createDerivativeEntry(int32_t k, const vstring& text, bool isError, int32_t fnFlags,
                                                   int32_t symFlags, const RPNequation& source) {
  // The old entry goes first, so each failure below leaves the entry empty and not stale. A null
  // return means either a refused derivative, with no error set here, or a failed compile, with an
  // error pending; callers tell them apart by the thread error.
  clearEntry(k);
  if (isError || fnFlags < 0 || (symFlags & 0x1) != 0) return nullptr;
  vstring upper;
  upper.assignUpperOutsideQuotes(std::string(text.view()).c_str());
  auto expression = std::make_unique<RPNequation>();
  // The derivative is compiled with the parameter count and vector of the equation it came from,
  // so both refer to the same parameters.
  expression->setParameterVector(source.parameterCount(), source.parameterVector());
  if (!compileExpression(*expression, upper, 0, static_cast<RPNNameResolver*>(compileContext_))) {
    // The general syntax error is only a fallback; a more specific one left by the compiler is
    // kept.
    if (!threadErrorPending()) threadErrorSet(errorcode::kSyntax);
    quoteFirst80(upper);
    return nullptr;
  }
  const uint32_t a = static_cast<uint32_t>(fnFlags);
  const uint32_t b = static_cast<uint32_t>(symFlags);
  // Translates the library's attribute bits into the entry's own flags, several source bits
  // sharing one target. Symbol flags 0x8010, for example, set 0x10 and 0x04 besides kOwned. 0x8000
  // is the bit that buildSparseAnalyticJacobian registers with each dependent name.
  uint8_t flags = kOwned;
  if ((b & 0x2) != 0) flags |= 0x02;
  if ((b & 0x24) != 0 || (a & 0x40) != 0) flags |= 0x01;
  if ((b & 0x18) != 0) flags |= 0x04;
  if ((a & 0x80) != 0) flags |= 0x08;
  if ((b & 0x8000) != 0) flags |= 0x10;
  if ((b & 0x4000) != 0) flags |= 0x20;
  // Ownership passes to the entry here through kOwned; the returned pointer is only for further
  // work on the expression and must not be deleted.
  RPNequation* made = expression.release();
  setEntry(k, made, flags);
  return made;
}

void RPNEquationList::buildSparseAnalyticJacobian(SparseJacobian& jacobian, const std::vector<int32_t>& ordering,
                                                  bool addFactors, bool substitute) {
  if (threadErrorPending()) return;
  // createDerivativeEntry compiles with this context, so it has to be set before the first row.
  jacobian.setCompileContext(compileContext_);
  if (!ensureDependentList()) return;
  MathSymbolTable table = MathSymbolTable::create(classifySymbol, true);
  if (table.isNull()) return;
  std::vector<std::string> names(dependents_.size());
  for (size_t i = 0; i < dependents_.size(); ++i) {
    names[i] = dependents_[i].object->name();
    mathsymtable_add_ex(table.handle(), names[i].c_str(), kSeriesSymbol, kDependentSymbolFlag);
  }
  const int32_t* starts = jacobian.rowStarts();
  const int32_t* cols = jacobian.columnIndices();
  for (int32_t row = 0; row < jacobian.rows(); ++row) {
    // A user break or pending error ends the loop but keeps the rows already built.
    if (pumpMessagesAndCheckBreak() == errorcode::kUserBreak || threadErrorPending()) break;
    if (starts[row] == starts[row + 1]) continue;
    if (displayUpdatesWanted()) {
      ui::setStatusText("Analyzing Jacobian derivs for Eq: " + std::to_string(ordering[static_cast<size_t>(row)] + 1) +
                            " (" + std::to_string(row) + " of " + std::to_string(count()) + ")",
                        false);
    }
    RPNequation& equation = *at(ordering[static_cast<size_t>(row)]);
    const std::string text(substitute ? equation.substitutedText().view() : equation.text().view());
    if (text.empty()) continue;
    MathExprHandle implicit = MathExprHandle::createEquation(table.handle(), text.c_str());
    // An equation the library cannot parse is passed over without an error; its entries get no
    // expressions here.
    if (implicit.isNull() || implicit.isError()) continue;
    implicit.makeImplicit();
    int s0 = 0;
    int a0 = 0;
    // Read after makeImplicit, so the node count s0 that keepsDerivative compares with is that of
    // the implicit form.
    int b0 = 0;
    implicit.attributes(s0, a0, b0);

    // Lists the row's variables in entry order, such as {Y, X(-1)}, so that one call returns all
    // derivatives in that order. A column number is a position in the ordering, not a dependent:
    // column 2 with ordering[2] = 5 means dependents_[5].
    std::string variables = "{";
    for (int32_t k = starts[row]; k < starts[row + 1]; ++k) {
      const ModelVariable& v = dependents_[static_cast<size_t>(ordering[static_cast<size_t>(cols[k])])];
      if (k > starts[row]) variables += ", ";
      variables += names[static_cast<size_t>(ordering[static_cast<size_t>(cols[k])])];
      if (v.lag != 0) variables += "(" + std::to_string(v.lag) + ")";
    }
    variables += "}";
    const MathExprHandle list = MathExprHandle::create(table.handle(), variables.c_str());
    const MathExprHandle derivatives = implicit.derivative(list);
    if (derivatives.isNull() || derivatives.isError()) continue;
    MathExprHandle d = derivatives.firstChild();
    // The entry index and the child must advance together, also past refused derivatives, or later
    // ones would land in the wrong column.
    for (int32_t k = starts[row]; k < starts[row + 1] && !d.isNull() && !d.isVoid(); ++k) {
      int m = 0;
      int a = 0;
      int b = 0;
      d.attributes(m, a, b);
      if (keepsDerivative(d.isError(), m, s0, a, b)) {
        RPNequation* made = jacobian.createDerivativeEntry(k, d.toText(false), d.isError(), a, b, equation);
        if (made != nullptr) {
          if (addFactors) made->insertAddFactors(dependents_[static_cast<size_t>(ordering[static_cast<size_t>(row)])].object, true);
          // Optimising comes last so that it also covers the inserted add factors.
          if (!threadErrorPending()) (void)made->optimiseCode();
        }
        if (threadErrorPending()) return;
      }
      if (!d.nextChild()) break;
    }
  }
  ui::clearStatusText();
}

}  // namespace tamrix
