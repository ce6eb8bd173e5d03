// The evaluator's fast path for numbers: an expression of numbers, control
// variables, scalars and elements of the page's objects and the numeric
// @-functions computed on doubles, straight from the tree or compiled into
// steps, for assignments to control variables and elements and for the
// tests of IF and WHILE. Each gives the results, NA rules, errors and
// messages of the tree's evaluation (evaluator.cpp), which every other
// expression takes; the tests of lang/tests/number_steps_test.cpp hold the
// two to that, case by case.

#include "lang/eval/number_steps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/matrix/base_matrix.h"
#include "data/scalar/scalar.h"
#include "lang/eval/evaluator.h"
#include "lang/eval/evaluator_internal.h"
#include "lang/eval/function_support.h"
#include "lang/eval/math_functions.h"
#include "lang/parser/my_scan.h"
#include "lang/parser/parse_node.h"
#include "lang/parser/program_symbols.h"
#include "objects/dependency_spec.h"
#include "objects/keywords/keyword_record.h"
#include "objects/nobject.h"
#include "objects/status_message.h"
#include "runtime/error_codes.h"
#include "runtime/fast_paths.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/program_state.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"

namespace tamrix {

namespace {

// -1 not yet read, 0 off, 1 on.
int fastPathState = -1;

}  // namespace

bool numberFastPathOn() {
  if (fastPathState < 0) {
    fastPathState = fastPathsOn() ? 1 : 0;
  }
  return fastPathState == 1;
}

void setNumberFastPathForTesting(bool on) { fastPathState = on ? 1 : 0; }

namespace {
// The names of the call whose parameters are not in the page's lists yet.
thread_local CallFrameNames* installedFrameNames = nullptr;
}  // namespace

void setCallFrameNames(CallFrameNames* names) { installedFrameNames = names; }

namespace {

using evalfn::fail;
using evalfn::formatNumber;
using evalfn::integerOfNumber;
using evalfn::kComputed;
using evalfn::pending;
using evalfn::positionOf;
using evalfn::relationHolds;
using evalfn::reportDone;
using evalfn::scalarArithmetic;
using evalfn::statusWanted;

// ---- numbers alone -------------------------------------------------------
// A tree of number literals and control variables joined by the arithmetic
// operators and the numeric @-functions is computed on doubles, with no
// temporary scalar per operand. The order (an operator's right operand
// first, a function's arguments as written), the NA rules and the errors are
// those of evaluateArithmetic, the numeric functions' handler and
// evaluateName, which every other tree takes.

constexpr int32_t kDeepestNumericTree = 64;
// The most arguments of a scalar function.
constexpr int32_t kMostFunctionArguments = 4;

using evalfn::isControlVariableName;

bool isArithmeticCode(int32_t code) {
  return code == '*' || code == '+' || code == '-' || code == '/' || code == '^';
}

// The most elements one expression compiled into steps reads.
constexpr int32_t kMostElementReads = 64;
// The step of NumberSteps that reads a scalar of the page.
constexpr int32_t kPageScalarStep = -1;

// Whether the node is a plain name of an object: no program variable, no
// declared type, nothing replaced in it. A name that finds no object is left
// to the tree, which may declare one.
bool isPlainObjectName(const ParseNode* name) {
  if (name == nullptr || name->nodeKind != kNameNode || name->symbol == nullptr) return false;
  const ProgramSymbol& s = *name->symbol;
  return (name->valueType == kNameNode || name->valueType == 0) && s.kind != symbol_kind::kControlVariable &&
         s.kind != symbol_kind::kStringVariable && !evalfn::isReplacementName(s) && !s.name.empty();
}

// Whether the node reads an element of the object a plain name gives, by
// one or two indices (an object of any other kind the evaluation finds).
bool isElementOfName(const ParseNode& n) {
  return n.childCount() >= 2 && n.childCount() <= 3 && isPlainObjectName(n.child(0));
}

// Whether the node is a plain name read as it stands, which declares
// nothing: one NumberSteps reads when it gives a scalar.
bool isReadObjectName(const ParseNode& n) { return isPlainObjectName(&n) && n.intValue == 0; }

// The object of the plain name, found as evaluateName finds it; null for none.
nobject* objectNamed(const ProgramSymbol& name) {
  if (installedFrameNames != nullptr) {
    if (nobject* argument = installedFrameNames->argumentNamed(name.name.c_str())) return argument;
  }
  const Page* page = currentPage();
  return page != nullptr ? evalfn::pageObjectNamed(*page, name.name, name.objectMemo) : nullptr;
}

// The series, vector or matrix the name gives, found as evaluateName finds
// it (`found`: the object, of any kind); null for any other object and for
// none.
BaseMatrix* elementObjectNamed(const ProgramSymbol& name, nobject*& found) {
  found = objectNamed(name);
  const int32_t kind = found != nullptr ? found->typeCode() : 0;
  return kind >= typecode::kSymmetricMatrix && kind <= typecode::kSeries ? dynamic_cast<BaseMatrix*>(found) : nullptr;
}

// The scalar the name gives, found as evaluateName finds it (`found`: the
// object, of any kind); null for any other object and for none.
Scalar* scalarObjectNamed(const ProgramSymbol& name, nobject*& found) {
  found = objectNamed(name);
  return found != nullptr && found->typeCode() == typecode::kScalar ? static_cast<Scalar*>(found) : nullptr;
}

// `elements`: the tree may read elements (NumberSteps, which finds their
// objects before it computes anything).
bool isNumericTree(const ParseNode& n, int32_t depth, bool elements = false) {
  switch (n.nodeKind) {
    case kNumberNode: return true;
    case kNameNode: return isControlVariableName(n) || (elements && isReadObjectName(n));
    case kIndexedNode: {
      if (!elements || depth >= kDeepestNumericTree || !isElementOfName(n)) return false;
      for (int32_t i = 1; i < n.childCount(); ++i) {
        if (n.child(i) == nullptr || !isNumericTree(*n.child(i), depth + 1, true)) return false;
      }
      return true;
    }
    case '*':
    case '+':
    case '-':
    case '/':
    case '^': {
      if (depth >= kDeepestNumericTree || n.childCount() != 2) return false;
      const ParseNode* left = n.child(0);
      const ParseNode* right = n.child(1);
      return left != nullptr && right != nullptr && isNumericTree(*left, depth + 1, elements) &&
             isNumericTree(*right, depth + 1, elements);
    }
    default: {
      const int32_t count = n.childCount();
      int32_t called = 0;
      if (depth >= kDeepestNumericTree || !numericFunctionCall(n, called)) return false;
      for (int32_t i = 0; i < count; ++i) {
        if (n.child(i) == nullptr || !isNumericTree(*n.child(i), depth + 1, elements)) return false;
      }
      return true;
    }
  }
}

// The scalar a control variable reads, marked defined first when its name
// node says so; null with error 6 when the variable holds no number yet.
[[gnu::always_inline]] inline Scalar* definedScalar(ProgramSymbol* s, bool marksDefined) {
  if (marksDefined) s->symbolFlags |= kSymbolDefined;
  if ((s->symbolFlags & kSymbolDefined) == 0 || s->scalarValue == nullptr) {
    fail(errorcode::kNotDefined, s->name);
    return nullptr;
  }
  return s->scalarValue;
}

inline Scalar* controlVariableScalar(const ParseNode& n) { return definedScalar(n.symbol, n.intValue != 0); }

// a op b as scalarArithmetic gives it; false once an error is set. Only a
// result that is NA can come with an error, and sums, differences and
// products of numbers that stay finite need none of the checks.
inline bool numberArithmetic(int32_t op, double a, double b, double& out) {
  if (!isNA(a) && !isNA(b)) {
    const double r = op == '+' ? a + b : op == '-' ? a - b : op == '*' ? a * b : NA;
    if (!isNA(r)) {
      out = r;
      return true;
    }
  }
  out = scalarArithmetic(op, a, b);
  return !isNA(out) || !pending();
}

// The number of a tree isNumericTree accepts, evaluated while no error is
// pending; false once an error is set.
bool numericTreeValue(const ParseNode& n, double& out) {
  if (n.nodeKind == kNumberNode) {
    out = n.number;
    return true;
  }
  if (n.nodeKind == kNameNode) {
    const Scalar* s = controlVariableScalar(n);
    if (s == nullptr) return false;
    out = s->value();
    return true;
  }
  if (!isArithmeticCode(n.nodeKind)) {
    double a[kMostFunctionArguments] = {0, 0, 0, 1.0};
    const int32_t count = n.childCount();
    for (int32_t i = 0; i < count; ++i) {
      if (!numericTreeValue(*n.child(i), a[i])) return false;
    }
    int32_t called = 0;
    (void)numericFunctionCall(n, called);
    out = numericFunctionValue(n.nodeKind, called, a);
    return !pending();
  }
  double a = 0.0, b = 0.0;
  if (!numericTreeValue(*n.children->at(1), b) || !numericTreeValue(*n.children->at(0), a)) return false;
  return numberArithmetic(n.nodeKind, a, b, out);
}

// "!x = expression" of numbers alone, which assignNumber runs as the rest
// of assignWhole would, without a temporary for the value.
bool isNumberAssignment(const ParseNode& n, bool elements = false) {
  const ParseNode* targetNode = n.child(0);
  const ParseNode* valueNode = n.child(1);
  return n.childCount() == 2 && targetNode != nullptr && valueNode != nullptr &&
         isControlVariableName(*targetNode) && isNumericTree(*valueNode, 0, elements);
}

bool storeNumber(const ParseNode& targetNode, const ParseNode& valueNode, double x);

// Runs a statement isNumberAssignment accepts.
void assignNumber(ParseNode& n) {
  const ParseNode* valueNode = n.child(1);
  double x = 0.0;
  if (numericTreeValue(*valueNode, x) && storeNumber(*n.child(0), *valueNode, x)) {
    reportDone(n.child(0)->symbol->name, kComputed);
  }
}

// The rest of the statement once its value x is known, but for its report;
// true when the target took the value.
bool storeNumber(const ParseNode& targetNode, const ParseNode& valueNode, double x) {
  Scalar* target = controlVariableScalar(targetNode);
  if (target == nullptr) return false;
  // "!x = !x" leaves the variable alone, as for any object given itself.
  if (valueNode.nodeKind == kNameNode && valueNode.symbol->scalarValue == target) return false;
  if (!target->isChangeable()) {
    fail(errorcode::kCannotModify, targetNode.symbol->name);
    return false;
  }
  // Setting the value marks the scalar changed.
  target->setValue(x);
  return true;
}


}  // namespace

bool evalfn::evaluateNumbersAlone(const ParseNode& n, NodeValue& out) {
  if (!numberFastPathOn() || !isNumericTree(n, 0)) return false;
  noteFastPathTaken();
  double r = 0.0;
  out = numericTreeValue(n, r) ? NodeValue::number(r) : NodeValue();
  return true;
}

bool evalfn::assignNumbersAlone(ParseNode& n) {
  if (!numberFastPathOn() || !isNumberAssignment(n)) return false;
  noteFastPathTaken();
  assignNumber(n);
  return true;
}

// ---- compiled steps --------------------------------------------------------

bool NumberSteps::compile(const ParseNode& tree) {
  clear();
  if (!numberFastPathOn()) return false;
  if (!isNumericTree(tree, 0, true)) return false;
  // Operands in the order the evaluation visits them: an operator's right
  // one first, a function's as written. A name node's symbol and marking are
  // set when it is parsed.
  const auto emit = [this](const ParseNode& n, const auto& self) -> void {
    if (n.nodeKind == kNameNode && !isControlVariableName(n)) {
      // A scalar of the page, found before.
      steps_.push_back({kPageScalarStep, false, 0, 0, 0.0, n.symbol});
      readsScalars_ = true;
      return;
    }
    if (n.nodeKind == kNumberNode || n.nodeKind == kNameNode) {
      steps_.push_back({n.nodeKind, n.nodeKind == kNameNode && n.intValue != 0, 0, 0, n.number,
                        n.nodeKind == kNameNode ? n.symbol : nullptr});
      return;
    }
    if (n.nodeKind == kIndexedNode) {
      // The indices in the order written; the object is found before.
      const int32_t count = n.childCount();
      for (int32_t i = 1; i < count; ++i) self(*n.child(i), self);
      steps_.push_back({kIndexedNode, false, static_cast<int8_t>(count - 1), static_cast<int8_t>(targets_.size()), 0.0,
                        n.child(0)->symbol});
      targets_.push_back(nullptr);
      irregular_ = true;
      return;
    }
    if (!isArithmeticCode(n.nodeKind)) {
      const int32_t count = n.childCount();
      for (int32_t i = 0; i < count; ++i) self(*n.child(i), self);
      int32_t called = 0;
      (void)numericFunctionCall(n, called);
      steps_.push_back({n.nodeKind, false, static_cast<int8_t>(count), static_cast<int8_t>(called), 0.0, nullptr});
      irregular_ = true;
      draws_ = draws_ || numericFunctionDraws(n.nodeKind);
      return;
    }
    self(*n.children->at(1), self);
    self(*n.children->at(0), self);
    steps_.push_back({n.nodeKind, false, 0, 0, 0.0, nullptr});
  };
  emit(tree, emit);
  if (targets_.size() > static_cast<size_t>(kMostElementReads)) {
    clear();
    return false;
  }
  noteFastPathTaken();
  return true;
}

bool NumberSteps::resolveElements() const {
  if (targets_.empty() && !readsScalars_) return true;
  for (const Step& step : steps_) {
    nobject* found = nullptr;
    if (step.op == kIndexedNode) {
      // As evaluateElement reads the object.
      BaseMatrix* m = elementObjectNamed(*step.variable, found);
      if (m == nullptr) return false;
      targets_[static_cast<size_t>(step.called)] = m;
    } else if (step.op == kPageScalarStep) {
      step.scalar = scalarObjectNamed(*step.variable, found);
      if (step.scalar == nullptr) return false;
    }
  }
  return true;
}

// As controlVariableScalar reads the variable's name node.
[[gnu::always_inline]] inline bool NumberSteps::operandValue(const Step& step, double& out) {
  if (step.op == kNumberNode) {
    out = step.number;
    return true;
  }
  if (step.op == kPageScalarStep) {
    out = step.scalar->value();
    return true;
  }
  const Scalar* s = definedScalar(step.variable, step.marksDefined);
  if (s == nullptr) return false;
  out = s->value();
  return true;
}

[[gnu::always_inline]] inline bool NumberSteps::quietOperand(const Step& step, double& out) {
  double x = step.number;
  if (step.op == kPageScalarStep) {
    x = step.scalar->value();
  } else if (step.op != kNumberNode) {
    const ProgramSymbol* variable = step.variable;
    if ((variable->symbolFlags & kSymbolDefined) == 0 || variable->scalarValue == nullptr) return false;
    x = variable->scalarValue->value();
  }
  out = x;
  return !isNA(x);
}

namespace {

// a op b as scalarArithmetic gives it for operands that are not NA, when
// that is a number reached without an error (a division by zero gives no
// number).
[[gnu::always_inline]] inline bool quietArithmetic(int32_t op, double a, double b, double& out) {
  double r = 0.0;
  switch (op) {
    case '+': r = a + b; break;
    case '-': r = a - b; break;
    case '*': r = a * b; break;
    case '/': r = a / b; break;
    default: r = std::pow(a, b); break;
  }
  out = r;
  return !isNA(r);
}

template <bool kQuiet>
[[gnu::always_inline]] inline bool stepArithmetic(int32_t op, double a, double b, double& out) {
  if constexpr (kQuiet) {
    return quietArithmetic(op, a, b, out);
  } else {
    return numberArithmetic(op, a, b, out);
  }
}

}  // namespace

template <bool kQuiet>
[[gnu::always_inline]] inline bool NumberSteps::stepOperand(const Step& step, double& out) {
  if constexpr (kQuiet) {
    return quietOperand(step, out);
  } else {
    return operandValue(step, out);
  }
}

template <bool kQuiet>
bool NumberSteps::valueOfSteps(double& x) const {
  // A tree of at most kDeepestNumericTree levels holds at most the
  // finished arguments of a function on each level, and one more operand.
  double stack[(kMostFunctionArguments - 1) * kDeepestNumericTree + 2];
  int32_t top = 0;
  for (const Step& step : steps_) {
    if (step.op == kNumberNode || step.op == kNameNode || step.op == kPageScalarStep) {
      if (!stepOperand<kQuiet>(step, stack[top++])) return false;
    } else if (isArithmeticCode(step.op)) {
      // The left operand on top, the right one below it.
      --top;
      if (!stepArithmetic<kQuiet>(step.op, stack[top], stack[top - 1], stack[top - 1])) return false;
    } else if (step.op == kIndexedNode) {
      // As evaluateElement reads a matrix, vector or series.
      top -= step.arguments;
      const double i = stack[top];
      const double j = step.arguments > 1 ? stack[top + 1] : 1.0;
      const BaseMatrix& m = *targets_[static_cast<size_t>(step.called)];
      if (isNA(i) || isNA(j)) {
        if constexpr (!kQuiet) fail(errorcode::kNaIndex);
        return false;
      }
      const int32_t row = positionOf(i), column = positionOf(j);
      if (row < 0 || column < 0 || !m.isValidCell(column, row, !kQuiet)) {
        if (!kQuiet && !pending()) fail(errorcode::kIndexOutOfRange, std::string(), formatNumber(i));
        return false;
      }
      const double v = *m.elementAddress(column, row);
      if (kQuiet && isNA(v)) return false;
      stack[top++] = v;
    } else {
      // The arguments in the order written, the first lowest.
      top -= step.arguments;
      double a[kMostFunctionArguments] = {0, 0, 0, 1.0};
      std::copy_n(stack + top, step.arguments, a);
      const double r = numericFunctionValue(step.op, step.called, a);
      if constexpr (kQuiet) {
        // Quietly: no error is pending here, and the one the function set
        // is raised again by the evaluation that takes over.
        if (pending()) {
          threadErrorClear();
          return false;
        }
        if (isNA(r)) return false;
      } else if (pending()) {
        return false;
      }
      stack[top++] = r;
    }
  }
  x = stack[0];
  return true;
}

template <bool kQuiet>
[[gnu::always_inline]] inline bool NumberSteps::value(double& x) const {
  if (irregular_) [[unlikely]] {
    if (kQuiet && draws_) return false;
    return valueOfSteps<kQuiet>(x);
  }
  if (steps_.size() == 3) [[likely]] {
    // One operator between two operands, the commonest expression: the
    // right operand first, as the evaluation visits them.
    double a = 0.0, b = 0.0;
    return stepOperand<kQuiet>(steps_[0], b) && stepOperand<kQuiet>(steps_[1], a) &&
           stepArithmetic<kQuiet>(steps_[2].op, a, b, x);
  }
  return valueOfSteps<kQuiet>(x);
}

bool NumberAssignment::compile(ParseNode& tree) {
  clear();
  if (!numberFastPathOn()) return false;
  if (tree.nodeKind != '=' || !isNumberAssignment(tree, true) || !value_.compile(*tree.child(1))) return false;
  tree_ = &tree;
  targetNode_ = tree.child(0);
  valueNode_ = tree.child(1);
  return true;
}

void NumberAssignment::clear() {
  value_.clear();
  tree_ = nullptr;
  targetNode_ = nullptr;
  valueNode_ = nullptr;
  report_.clear();
  reported_ = 0;
}

bool NumberAssignment::report() const {
  if (!statusWanted()) return false;
  const std::string& name = targetNode_->symbol->name;
  if (name.empty()) return false;
  if (report_.isEmpty()) report_.assignView(name + kComputed);
  showStatusMessage(report_, reported_, true);
  return true;
}

bool NumberAssignment::run() const {
  if (tree_ == nullptr || pending()) return false;
  double x = 0.0;
  return value_.value<false>(x) && storeNumber(*targetNode_, *valueNode_, x) && report();
}

bool NumberAssignment::canRunQuietly() const {
  if (tree_ == nullptr || pending()) return false;
  const ProgramSymbol* symbol = targetNode_->symbol;
  const Scalar* target = (symbol->symbolFlags & kSymbolDefined) != 0 ? symbol->scalarValue : nullptr;
  // "!x = !x" changes nothing and reports nothing.
  if (target == nullptr || !target->isChangeable() || value_.draws()) return false;
  return valueNode_->nodeKind != kNameNode || valueNode_->symbol->scalarValue != target;
}

bool NumberAssignment::reportWanted() const { return statusWanted() && !targetNode_->symbol->name.empty(); }

bool NumberAssignment::reportRepeatsLastLine() const {
  const ProgramRun* run = activeProgramRun();
  return !report_.isEmpty() && reported_ != 0 && run != nullptr && run->lastLogWrite() == reported_;
}

bool NumberAssignment::runQuietly() const {
  double x = 0.0;
  if (!value_.value<true>(x)) return false;
  targetNode_->symbol->scalarValue->setValue(x);
  return true;
}

void NumberAssignment::reportQuietRuns(int64_t runs) const {
  if (ProgramRun* run = activeProgramRun()) run->repeatLastLogLine(reported_, report_, runs);
}

bool ElementAssignment::compile(ParseNode& tree) {
  clear();
  if (!numberFastPathOn()) return false;
  // As assignElement reads the tree: the target, the value, the indices.
  const int32_t count = tree.childCount();
  ParseNode* name = count >= 2 && count <= 4 ? tree.child(0) : nullptr;
  if (tree.nodeKind != '=' || !isPlainObjectName(name) || tree.child(1) == nullptr ||
      (count >= 3 && tree.child(2) == nullptr) || (count == 4 && tree.child(3) == nullptr)) {
    return false;
  }
  // A whole object is a scalar's, given a value other than an object's name
  // ("s = s" changes nothing and reports nothing; "s = t" copies what t is).
  const bool whole = count == 2;
  if (whole && isReadObjectName(*tree.child(1))) return false;
  if (!value_.compile(*tree.child(1)) || (!whole && !row_.compile(*tree.child(2))) ||
      (count == 4 && !column_.compile(*tree.child(3)))) {
    clear();
    return false;
  }
  whole_ = whole;
  twoIndices_ = count == 4;
  name_ = name->symbol;
  tree_ = &tree;
  return true;
}

void ElementAssignment::clear() {
  value_.clear();
  row_.clear();
  column_.clear();
  twoIndices_ = false;
  whole_ = false;
  tree_ = nullptr;
  name_ = nullptr;
  target_ = nullptr;
  scalar_ = nullptr;
  named_ = nullptr;
  kind_ = 0;
  report_.clear();
  reportName_.clear();
  reported_ = 0;
}

bool ElementAssignment::resolve() const {
  if (tree_ == nullptr || pending()) return false;
  if (whole_) {
    // As assignWhole writes the object.
    scalar_ = scalarObjectNamed(*name_, named_);
    kind_ = typecode::kScalar;
    return scalar_ != nullptr && scalar_->isChangeable() && value_.resolveElements();
  }
  // As assignElement writes the object.
  target_ = elementObjectNamed(*name_, named_);
  kind_ = named_ != nullptr ? named_->typeCode() : 0;
  return target_ != nullptr && value_.resolveElements() && row_.resolveElements() &&
         (!twoIndices_ || column_.resolveElements());
}

namespace {

// An index as integerArgument takes it, with its errors unless kQuiet.
template <bool kQuiet>
bool integerIndex(const NumberSteps& steps, int32_t& index) {
  double x = 0.0;
  return steps.value<kQuiet>(x) && integerOfNumber(x, index, !kQuiet);
}

}  // namespace

template <bool kQuiet>
bool ElementAssignment::element(double*& cell) const {
  int32_t i = 1;
  int32_t j = 1;
  if (!integerIndex<kQuiet>(row_, i) || (twoIndices_ && !integerIndex<kQuiet>(column_, j))) return false;
  if (i < 1 || j < 1 || !target_->isValidCell(j - 1, i - 1, false)) {
    if constexpr (!kQuiet) {
      fail(errorcode::kInvalidIndex, "(" + std::to_string(i) + "," + std::to_string(j) + ")", "matrix " + name_->name);
    }
    return false;
  }
  cell = target_->elementAddress(j - 1, i - 1);
  return true;
}

void ElementAssignment::noticeWrites() const {
  if (kind_ == typecode::kSeries) named_->notifyDependents(kUpdateChanged, true);
  // markChanged of the target.
  named_->touch();
}

void ElementAssignment::run() const {
  double x = 0.0;
  if (whole_) {
    if (!value_.value<false>(x)) return;
    // The value alone: noticeWrites stamps the change.
    scalar_->writeValue(x);
    noticeWrites();
    report();
    return;
  }
  double* cell = nullptr;
  if (!value_.value<false>(x) || !element<false>(cell)) return;
  *cell = x;
  noticeWrites();
}

bool ElementAssignment::reportWanted() const { return whole_ && statusWanted(); }

bool ElementAssignment::reportMadeForName() const {
  const char* name = named_->name();
  return !report_.isEmpty() && name != nullptr && reportName_ == name;
}

void ElementAssignment::report() const {
  if (!statusWanted()) return;
  // As reportDone shows it.
  const char* name = named_->name();
  if (name == nullptr || *name == '\0') return;
  if (!reportMadeForName()) {
    reportName_ = name;
    report_.assignView(reportName_ + kComputed);
    reported_ = 0;
  }
  showStatusMessage(report_, reported_, true);
}

bool ElementAssignment::canRunQuietly() const {
  if (whole_) {
    // The report, when one is wanted, made for the scalar's name.
    return scalar_ != nullptr && !value_.draws() && (!statusWanted() || reportMadeForName());
  }
  if (target_ == nullptr || value_.draws() || row_.draws() || column_.draws()) return false;
  const dependencySpec* spec = kind_ == typecode::kSeries ? named_->dependencySpecification() : nullptr;
  return spec == nullptr || spec->dependants().count() == 0;
}

bool ElementAssignment::writeQuietly() const {
  double x = 0.0;
  if (whole_) {
    if (!value_.value<true>(x)) return false;
    scalar_->writeValue(x);
    return true;
  }
  double* cell = nullptr;
  if (!value_.value<true>(x) || !element<true>(cell)) return false;
  *cell = x;
  return true;
}

namespace {

// The term code of one expression tested for not being 0.
constexpr int32_t kValueTerm = kNumberNode;

bool isRelationCode(int32_t code) {
  switch (code) {
    case evalcode::kEqual:
    case evalcode::kNotEqual:
    case scan_token::kGreaterEqual:
    case scan_token::kLessEqual:
    case scan_token::kGreater:
    case scan_token::kLess: return true;
    default: return false;
  }
}

}  // namespace

bool NumberCondition::compileTerm(const ParseNode& node, int32_t depth) {
  if (depth >= kDeepestNumericTree) return false;
  const int32_t code = node.nodeKind;
  const int32_t count = node.childCount();
  for (int32_t i = 0; i < count; ++i) {
    if (node.child(i) == nullptr) return false;
  }
  // A test is only ever computed quietly, which a draw never is.
  const auto side = [this](const ParseNode& n) {
    NumberSteps& steps = sides_.emplace_back();
    return steps.compile(n) && !steps.draws();
  };
  if (isRelationCode(code) && count == 2) {
    const auto at = static_cast<int32_t>(sides_.size());
    if (!side(*node.child(0)) || !side(*node.child(1))) return false;
    terms_.push_back({code, at});
    return true;
  }
  if ((code == keyword_token::kAnd || code == keyword_token::kOr) && count == 2) {
    if (!compileTerm(*node.child(0), depth + 1) || !compileTerm(*node.child(1), depth + 1)) return false;
    terms_.push_back({code, -1});
    return true;
  }
  if (code == kNotNode && count == 1) {
    if (!compileTerm(*node.child(0), depth + 1)) return false;
    terms_.push_back({code, -1});
    return true;
  }
  // An equality not yet settled is neither: the tree settles it first.
  if (code == kEqualNode || code == kNotEqualNode) return false;
  const auto at = static_cast<int32_t>(sides_.size());
  if (!side(node)) return false;
  terms_.push_back({kValueTerm, at});
  return true;
}

bool NumberCondition::compile(const ParseNode& test) {
  clear();
  if (!numberFastPathOn()) return false;
  if (!compileTerm(test, 0)) {
    clear();
    return false;
  }
  test_ = &test;
  noteFastPathTaken();
  return true;
}

bool NumberCondition::resolveElements() const {
  for (const NumberSteps& steps : sides_) {
    if (!steps.resolveElements()) return false;
  }
  return true;
}

bool NumberCondition::holdsQuietly(bool& holds) const {
  if (terms_.size() == 1) [[likely]] {
    // One comparison or one number, the commonest test: a loop asks it on
    // every pass.
    const Term& term = terms_[0];
    const NumberSteps* side = sides_.data() + term.side;
    double a = 0.0, b = 0.0;
    if (!side[0].value<true>(a)) return false;
    if (term.code == kValueTerm) {
      holds = a != 0.0;
      return true;
    }
    if (!side[1].value<true>(b)) return false;
    holds = relationHolds(term.code, a, b);
    return true;
  }
  // compareNumbers of numbers that are not NA: every term is 0 or 1.
  bool stack[kDeepestNumericTree + 2];
  int32_t top = 0;
  for (const Term& term : terms_) {
    if (term.side >= 0) {
      double a = 0.0, b = 0.0;
      if (!sides_[static_cast<size_t>(term.side)].value<true>(a)) return false;
      if (term.code == kValueTerm) {
        stack[top++] = a != 0.0;
        continue;
      }
      if (!sides_[static_cast<size_t>(term.side) + 1].value<true>(b)) return false;
      stack[top++] = relationHolds(term.code, a, b);
    } else if (term.code == kNotNode) {
      stack[top - 1] = !stack[top - 1];
    } else {
      --top;
      stack[top - 1] = term.code == keyword_token::kAnd ? stack[top - 1] && stack[top] : stack[top - 1] || stack[top];
    }
  }
  holds = stack[0];
  return true;
}

}  // namespace tamrix
