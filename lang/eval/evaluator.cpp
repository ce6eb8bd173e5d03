// The command-language evaluator: parse-tree nodes to values, the operators
// and their NA rules, names of program variables and page objects, the
// display line and the assignment and sizing statements.

#include <unicode/ucol.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "data/matrix/base_matrix.h"
#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vec_alpha.h"
#include "data/matrix/vector.h"
#include "data/scalar/scalar.h"
#include "data/series/series_alpha.h"
#include "objects/dependency_spec.h"
#include "runtime/error_codes.h"
#include "runtime/number_format.h"
#include "workfile/links/series_link.h"
#include "data/string/string_object.h"
#include "lang/eval/evaluation_request.h"
#include "lang/eval/evaluator.h"
#include "lang/eval/function_support.h"
#include "lang/eval/math_functions.h"
#include "lang/eval/node_value.h"
#include "lang/eval/scalar_function_dispatch.h"
#include "lang/eval/table_statements.h"
#include "lang/keywords/declared_types.h"
#include "lang/keywords/expression_keywords.h"
#include "lang/parser/my_scan.h"
#include "lang/parser/parse_node.h"
#include "lang/parser/program_symbols.h"
#include "lang/program_run_context.h"
#include "objects/keywords/keyword_record.h"
#include "objects/made_objects.h"
#include "objects/status_message.h"
#include "output/table/table.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/ui_port.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "runtime/type_mismatch.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// Whether the statement holds the word, letters compared without case and
// not followed by another letter, digit or "_".
bool statementHoldsWord(std::string_view statement, std::string_view word) {
  const auto upper = [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
  for (size_t at = 0; at + word.size() <= statement.size(); ++at) {
    size_t i = 0;
    while (i < word.size() && upper(statement[at + i]) == word[i]) ++i;
    if (i < word.size()) continue;
    const size_t end = at + word.size();
    if (end == statement.size() ||
        !(std::isalnum(static_cast<unsigned char>(statement[end])) || statement[end] == '_'))
      return true;
  }
  return false;
}

}  // namespace

nobject* evalfn::pageObjectNamed(const Page& page, std::string_view name) {
  // The key is the thread's own, kept between lookups.
  static thread_local vstring key;
  key.assignView(name);
  nobject* found = page.findObjectOfType(key, 0, false);
  threadErrorClear();
  return found;
}

const char* evalfn::functionWordOf(int32_t code) {
  // The line being run when a program runs, else the command typed.
  std::string written(errorStatementText().view());
  if (commandProcessorState().programRunning) {
    ProgramRunContext& run = currentProgramRunContext();
    if (run.currentLine() >= 1 && run.currentLine() <= run.lineCount()) {
      written += " " + run.displayLine(run.currentLine(), true);
    }
  }
  const char* first = nullptr;
  for (const KeywordRecord* r = expressionKeywordTable(); r->text != nullptr; ++r) {
    if (r->id != code || r->text[0] != '@') continue;
    if (first == nullptr) first = r->text;
    if (statementHoldsWord(written, r->text)) return r->text;
  }
  return first;
}

namespace {

using evalfn::functionWordOf;

// The codes of the @-function families served by installed handlers.
bool isFamilyCode(int32_t code) {
  return (code >= 263 && code <= 265) || (code >= 600 && code <= 630) || code == 803 || code == 804 ||
         (code >= 1321 && code <= 1409) || (code >= 1700 && code <= 1733) || (code >= 1500 && code <= 1605);
}

using evalfn::checkCount;
using evalfn::fail;
using evalfn::pending;

bool isMatrixKind(int32_t k) { return k >= 40 && k <= 45; }

void mismatch(int32_t op, const NodeValue& left, const NodeValue& right) {
  reportTypeMismatch(op, left.kind(), right.kind(), vstring(left.name().c_str()),
                     vstring(right.name().c_str()));
}

// Statement results are shown when no program runs, in verbose programs and
// while the program keeps a log.
inline bool statusWanted() {
  if (displayUpdatesWanted() && !pending()) return true;
  ProgramRun* run = activeProgramRun();
  return run != nullptr && run->hasMessageLog();
}

// The display line's text: the status line and the program log, and on a
// headless run (which has no status line) standard error.
void showDisplayText(const std::string& text) {
  showStatusMessage(vstring(text.c_str()));
  if (dynamic_cast<ui::HeadlessUiBackend*>(&ui::uiBackend()) != nullptr)
    std::fprintf(stderr, "%s\n", text.c_str());
}

ObjectWindowOpener& windowOpenerSlot() {
  static ObjectWindowOpener opener = nullptr;
  return opener;
}

constexpr int32_t kFunctionCodeLimit = 4096;

EvaluatorFamily* functionSlot(int32_t code) {
  static EvaluatorFamily table[kFunctionCodeLimit] = {};
  if (code < 0 || code >= kFunctionCodeLimit) return nullptr;
  return &table[code];
}

double numberOrNA(double x) {
  if (std::isinf(x)) {
    fail(errorcode::kOverflow);
    return NA;
  }
  return x;
}

std::string formatNumber(double x) {
  if (isNA(x)) return "NA";
  char buffer[40];
  formatCNumber(buffer, sizeof buffer, cformat::kFifteenDigits, x);
  return buffer;
}

// ---- arithmetic ----------------------------------------------------------

double scalarArithmetic(int32_t op, double a, double b) {
  switch (op) {
    case '*':
    case mismatchop::kKronecker: return isNA(a) || isNA(b) ? NA : numberOrNA(a * b);
    case '+': return isNA(a) || isNA(b) ? NA : numberOrNA(a + b);
    case '-': return isNA(a) || isNA(b) ? NA : numberOrNA(a - b);
    case '/':
      if (b == 0.0) {
        fail(errorcode::kDivisionByZero);
        return NA;
      }
      return isNA(a) || isNA(b) ? NA : numberOrNA(a / b);
    default: return isNA(a) || isNA(b) ? NA : numberOrNA(std::pow(a, b));
  }
}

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
  const Page* page = currentPage();
  return page != nullptr ? evalfn::pageObjectNamed(*page, name.name) : nullptr;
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

NodeValue ownedMatrix(BaseMatrix* m) {
  if (m == nullptr || pending()) {
    if (m != nullptr) delete m;
    return {};
  }
  return NodeValue(m, true);
}

NodeValue evaluateArithmetic(ParseNode& n) {
  if (isNumericTree(n, 0)) {
    double r = 0.0;
    if (!numericTreeValue(n, r)) return {};
    return NodeValue::number(r);
  }
  if (!checkCount(n, 2, 2)) return {};
  const int32_t op = n.nodeKind;
  NodeValue right = n.argument(1, true);
  if (pending()) return {};
  NodeValue left = n.argument(0, true);
  if (pending()) return {};
  const int32_t lk = left.kind(), rk = right.kind();
  if (left.isText() && right.isText()) {
    if (op == '+') return NodeValue::text(left.asText() + right.asText());
    mismatch(op, left, right);
    return {};
  }
  const bool ln = left.isNumeric(), rn = right.isNumeric();
  if (ln && rn && (lk == 35 || rk == 35)) {
    const double a = left.asNumber(), b = right.asNumber();
    if (pending()) return {};
    const double r = scalarArithmetic(op, a, b);
    if (pending()) return {};
    return NodeValue::number(r);
  }
  auto* lm = isMatrixKind(lk) ? dynamic_cast<BaseMatrix*>(left.obj) : nullptr;
  auto* rm = isMatrixKind(rk) ? dynamic_cast<BaseMatrix*>(right.obj) : nullptr;
  if (lm != nullptr && rn && op != '^') {
    const double x = right.asNumber();
    if (pending()) return {};
    const char c = op == mismatchop::kKronecker ? '*' : static_cast<char>(op);
    return ownedMatrix(lm->scalarOperation(x, nullptr, c));
  }
  if (ln && rm != nullptr && (op == '*' || op == '+' || op == mismatchop::kKronecker)) {
    const double x = left.asNumber();
    if (pending()) return {};
    return ownedMatrix(rm->scalarOperation(x, nullptr, op == '+' ? '+' : '*'));
  }
  if (lm != nullptr && rm != nullptr) {
    if (op == mismatchop::kKronecker) return ownedMatrix(lm->kronecker(rm, nullptr));
    if (op == '*' || op == '+' || op == '-')
      return ownedMatrix(lm->arithmetic(rm, nullptr, static_cast<char>(op)));
  }
  if (op == '+' && (lk == 2 || rk == 2)) {
    auto* lv = lk == 2 ? dynamic_cast<vecAlpha*>(left.obj) : nullptr;
    auto* rv = rk == 2 ? dynamic_cast<vecAlpha*>(right.obj) : nullptr;
    vecAlpha* made = nullptr;
    if (lv != nullptr && rv != nullptr) {
      made = lv->concatenate(*rv, nullptr);
    } else if (lv != nullptr && right.isText()) {
      made = lv->suffixAll(right.asText(), nullptr);
    } else if (rv != nullptr && left.isText()) {
      made = rv->prefixAll(left.asText(), nullptr);
    }
    if (made != nullptr || pending()) {
      if (pending()) {
        delete made;
        return {};
      }
      return NodeValue(made, true);
    }
  }
  mismatch(op, left, right);
  return {};
}

// ---- comparisons ---------------------------------------------------------

bool isNALiteral(const ParseNode* c) {
  if (c == nullptr) return false;
  if (c->nodeKind == kNumberNode) return isNA(c->number);
  if (c->nodeKind == kNameNode && c->symbol != nullptr) return c->symbol->name == "NA";
  return c->nodeKind == kStringNode && c->symbol != nullptr && c->symbol->name.size() == 10;
}

// "=" and "<>" with NA or the empty literal on one side become the NA tests
// of the other operand; otherwise the plain comparisons. The node keeps the
// rewrite.
void rewriteEquality(ParseNode& n) {
  const bool equal = n.nodeKind == kEqualNode;
  // Both sides NA (or empty) is a plain comparison: NA = NA is NA.
  if (n.childCount() == 2 && isNALiteral(n.child(0)) != isNALiteral(n.child(1))) {
    for (int32_t drop = 0; drop < 2; ++drop) {
      if (!isNALiteral(n.child(drop))) continue;
      std::unique_ptr<ParseNode> kept = n.children->takeArgument(1 - drop);
      n.freeChildren();
      n.addChild(std::move(kept));
      n.nodeKind = equal ? evalcode::kIsNA : evalcode::kNotNA;
      return;
    }
  }
  n.nodeKind = equal ? evalcode::kEqual : evalcode::kNotEqual;
}

double compareNumbers(int32_t code, double a, double b) {
  const bool na = isNA(a), nb = isNA(b);
  switch (code) {
    case evalcode::kEqual: return na || nb ? NA : (a == b ? 1 : 0);
    case evalcode::kNotEqual: return na || nb ? NA : (a != b ? 1 : 0);
    case scan_token::kGreaterEqual: return na || nb ? NA : (a >= b ? 1 : 0);
    case scan_token::kLessEqual: return na || nb ? NA : (a <= b ? 1 : 0);
    case scan_token::kGreater: return na || nb ? NA : (a > b ? 1 : 0);
    case scan_token::kLess: return na || nb ? NA : (a < b ? 1 : 0);
    case keyword_token::kAnd: return na || nb ? NA : (a == 0 || b == 0 ? 0 : 1);
    case keyword_token::kOr:
      if (na) return !nb && b != 0 ? 1 : NA;
      if (nb) return a != 0 ? 1 : NA;
      return a != 0 || b != 0 ? 1 : 0;
    case kNotNode: return na ? NA : (a == 0 ? 1 : 0);
    case evalcode::kIsNA: return na ? 1 : 0;
    case evalcode::kNotNA: return na ? 0 : 1;
    case evalcode::kEqualNA: return na ? (nb ? 1 : 0) : (nb ? 0 : (a == b ? 1 : 0));
    case evalcode::kNotEqualNA: return na ? (nb ? 0 : 1) : (nb ? 1 : (a == b ? 0 : 1));
    default: return 0;  // @ISEMPTY of a number
  }
}

// The user's collation, case-sensitive; null when none could be opened (then
// the byte order decides).
UCollator* collator() {
  static UCollator* c = [] {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* made = ucol_open("", &status);
    if (U_FAILURE(status)) return static_cast<UCollator*>(nullptr);
    ucol_setStrength(made, UCOL_TERTIARY);
    return made;
  }();
  return c;
}

int collate(const std::string& a, const std::string& b) {
  if (UCollator* c = collator()) {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = ucol_strcollUTF8(c, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                                static_cast<int32_t>(b.size()), &status);
    if (U_SUCCESS(status)) return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
  }
  return a < b ? -1 : (a > b ? 1 : 0);
}

double compareTexts(int32_t code, std::string a, std::string b) {
  if (globalSettings().version4Compatibility != 0) {
    a = asciiUpperCopy(std::move(a));
    b = asciiUpperCopy(std::move(b));
  }
  const bool ea = a.empty(), eb = b.empty();
  switch (code) {
    case evalcode::kEqual: return ea || eb ? NA : (a == b ? 1 : 0);
    case evalcode::kNotEqual: return ea || eb ? NA : (a != b ? 1 : 0);
    case keyword_token::kOr: return !ea || !eb ? 1 : 0;
    case keyword_token::kAnd: return !ea && !eb ? 1 : 0;
    default: break;
  }
  if (ea || eb) return 0;
  const int c = collate(a, b);
  switch (code) {
    case scan_token::kGreaterEqual: return c >= 0 ? 1 : 0;
    case scan_token::kLessEqual: return c <= 0 ? 1 : 0;
    case scan_token::kGreater: return c > 0 ? 1 : 0;
    case scan_token::kLess: return c < 0 ? 1 : 0;
    case evalcode::kEqualNA: return c == 0 ? 1 : 0;
    default: return c != 0 ? 1 : 0;  // @NEQNA
  }
}

bool relationHolds(int32_t code, double a, double b) {
  switch (code) {
    case evalcode::kEqual: return a == b;
    case evalcode::kNotEqual: return a != b;
    case scan_token::kGreaterEqual: return a >= b;
    case scan_token::kLessEqual: return a <= b;
    case scan_token::kGreater: return a > b;
    default: return a < b;
  }
}

double compareMatrices(int32_t code, const BaseMatrix& m, const BaseMatrix* other, double x) {
  if (other != nullptr) {
    const bool bothSymmetric = m.typeCode() == 40 && other->typeCode() == 40;
    const bool bothGeneral = m.typeCode() != 40 && other->typeCode() != 40;
    if (!(bothSymmetric || bothGeneral) || m.rowCount() != other->rowCount() ||
        m.columnCount() != other->columnCount()) {
      return 0;
    }
  }
  // "<>" of two matrices: not all elements equal.
  const bool notAllEqual = code == evalcode::kNotEqual;
  const int32_t relation = notAllEqual ? evalcode::kEqual : code;
  bool all = true;
  for (int32_t j = 0; j < m.columnCount() && all; ++j) {
    for (int32_t i = 0; i < m.rowCount() && all; ++i) {
      const double* a = m.elementAddress(j, i);
      const double b = other != nullptr ? *other->elementAddress(j, i) : x;
      all = a != nullptr && relationHolds(relation, *a, b);
    }
  }
  return notAllEqual ? (all ? 0 : 1) : (all ? 1 : 0);
}

bool isOneOperandTest(int32_t code) {
  return code == kNotNode || code == evalcode::kIsNA || code == evalcode::kNotNA || code == evalcode::kIsEmpty;
}

NodeValue evaluateComparison(ParseNode& n) {
  if (n.nodeKind == kEqualNode || n.nodeKind == kNotEqualNode) rewriteEquality(n);
  const int32_t code = n.nodeKind;
  const bool one = isOneOperandTest(code);
  if (!checkCount(n, one ? 1 : 2, one ? 1 : 2)) return {};
  NodeValue left = n.argument(0, true);
  if (pending()) return {};
  NodeValue right;
  if (!one) {
    right = n.argument(1, true);
    if (pending()) return {};
  }
  const int32_t lk = left.kind(), rk = right.kind();
  const int32_t mismatchOp = code == evalcode::kEqual || code == evalcode::kNotEqual ? 271 : 269;
  // A numeric string meets a string that is not a number: both are texts, so
  // that %a = "X" with %a holding "2" is 0 rather than a stop.
  const bool twoTexts = !one && left.isText() && right.isText() && !right.isNumeric();
  if (!twoTexts && (left.isNumeric() || (left.isText() && rk == 35))) {
    const double a = left.asNumber();
    const double b = one ? 0.0 : right.asNumber();
    if (pending()) return {};
    return NodeValue::number(compareNumbers(code, a, b));
  }
  if (left.isText()) {
    if (!one && !right.isText()) {
      mismatch(mismatchOp, left, right);
      return {};
    }
    const std::string a = left.asText();
    if (one) {
      const bool empty = a.empty();
      return NodeValue::number(code == evalcode::kNotNA ? (empty ? 0 : 1) : (empty ? 1 : 0));
    }
    return NodeValue::number(compareTexts(code, a, right.asText()));
  }
  if (auto* m = isMatrixKind(lk) ? dynamic_cast<BaseMatrix*>(left.obj) : nullptr) {
    if (one || code == keyword_token::kOr || code == keyword_token::kAnd) {
      fail(130);
      return {};
    }
    if (code == evalcode::kEqualNA || code == evalcode::kNotEqualNA) {
      mismatch(mismatchOp, left, right);
      return {};
    }
    if (right.isNumeric()) {
      const double x = right.asNumber();
      if (pending()) return {};
      return NodeValue::number(compareMatrices(code, *m, nullptr, x));
    }
    if (auto* o = isMatrixKind(rk) ? dynamic_cast<BaseMatrix*>(right.obj) : nullptr) {
      return NodeValue::number(compareMatrices(code, *m, o, 0.0));
    }
  }
  mismatch(mismatchOp, left, right);
  return {};
}

// ---- element references, display, selection ------------------------------

// The 0-based position of a 1-based index given as a number, truncated; -1
// for an index outside 1 .. INT32_MAX, which no object has.
int32_t positionOf(double i) { return i >= 1 && i <= INT32_MAX ? static_cast<int32_t>(i) - 1 : -1; }

NodeValue evaluateElement(ParseNode& n) {
  if (!checkCount(n, 1, 3)) return {};
  NodeValue target = n.argument(0, true);
  if (pending()) return {};
  const int32_t k = target.kind();
  if (k == 48) {
    fail(137,
         target.name().empty() && n.child(0)->symbol != nullptr ? n.child(0)->symbol->name : target.name());
    return {};
  }
  const bool indexed = n.childCount() > 1;
  if (k == 38 && n.childCount() <= 2) {
    // One index into a group: the member series itself.
    auto* g = dynamic_cast<var_list*>(target.obj);
    const double i = n.numberArgument(1, 1, false);
    if (pending() || g == nullptr) return {};
    if (isNA(i)) {
      fail(errorcode::kNaIndex);
      return {};
    }
    nobject* member = i >= 1 && i <= g->count() ? g->memberAt(static_cast<int32_t>(i) - 1) : nullptr;
    if (member == nullptr) {
      fail(errorcode::kIndexOutOfRange, std::string(), formatNumber(i));
      return {};
    }
    return NodeValue(member, false);
  }
  // A link of an alpha series reads its observations as text too.
  auto* textLink = k == typecode::kLink && target.obj->valueKind() == typecode::kAlpha
                       ? dynamic_cast<seriesLink*>(target.obj)
                       : nullptr;
  if (k == 15 || textLink != nullptr) {
    auto* a = dynamic_cast<seriesAlpha*>(target.obj);
    const double i = n.numberArgument(1, 1, false);
    if (pending() || a == nullptr) return {};
    if (isNA(i)) {
      fail(errorcode::kNaIndex);
      return {};
    }
    const int32_t obs = positionOf(i);
    if (textLink != nullptr) {
      if (obs < 0 || obs >= textLink->obsCount()) {
        fail(errorcode::kIndexOutOfRange, std::string(), formatNumber(i));
        return {};
      }
      return NodeValue::text(textLink->linkTextAt(obs));
    }
    if (obs < 0 || !a->isValidCell(0, obs, true)) {
      if (!pending()) fail(errorcode::kIndexOutOfRange, std::string(), formatNumber(i));
      return {};
    }
    return NodeValue::text(a->textAt(obs));
  }
  if (k == 5) {
    auto* t = dynamic_cast<Table*>(target.obj);
    const int32_t i = n.integerArgument(1, 1, false);
    const int32_t j = n.integerArgument(2, 1, false);
    if (pending() || t == nullptr) return {};
    if (i < 1 || j < 1) {
      fail(errorcode::kInvalidIndex, "(" + std::to_string(i) + "," + std::to_string(j) + ")",
           "table " + target.name());
      return {};
    }
    return tableCellValue(*t, i - 1, j - 1);
  }
  if (k == 2) {
    auto* v = dynamic_cast<vecAlpha*>(target.obj);
    const double i = n.numberArgument(1, 1, false);
    if (pending()) return {};
    if (isNA(i)) {
      fail(errorcode::kNaIndex);
      return {};
    }
    if (v == nullptr || positionOf(i) < 0 || !v->isValidCell(0, positionOf(i), true)) {
      if (!pending()) fail(errorcode::kIndexOutOfRange, std::string(), formatNumber(i));
      return {};
    }
    return NodeValue::text(v->elementText(positionOf(i)).view());
  }
  if (k >= 37 && k <= 45) {
    auto* m = dynamic_cast<BaseMatrix*>(target.obj);
    if (m != nullptr) {
      const double i = n.numberArgument(1, 1, false);
      const double j = n.numberArgument(2, 1, false);
      if (pending()) return {};
      if (isNA(i) || isNA(j)) {
        fail(errorcode::kNaIndex);
        return {};
      }
      const int32_t row = positionOf(i), column = positionOf(j);
      if (row < 0 || column < 0 || !m->isValidCell(column, row, true)) {
        if (!pending()) fail(errorcode::kIndexOutOfRange, std::string(), formatNumber(i));
        return {};
      }
      return NodeValue::number(*m->elementAddress(column, row));
    }
  }
  if (indexed) {
    fail(errorcode::kSyntax);
    return {};
  }
  const double x = target.asNumber();
  if (pending()) return {};
  return NodeValue::number(x);
}

NodeValue evaluateDisplay(ParseNode& n) {
  if (!checkCount(n, 0, 1)) return {};
  NodeValue v = n.argument(0, true);
  if (pending()) return {};
  // An automation client's request gets the value as well, or only it.
  EvaluationRequest* request = activeEvaluationRequest();
  if (request != nullptr && request->valueOnly()) {
    request->takeValue(std::move(v));
    return {};
  }
  const int32_t k = v.kind();
  if (k == 35) {
    const std::string name = v.name();
    const double x = v.asNumber();
    if (pending()) return {};
    showDisplayText("Scalar " + (name.empty() ? std::string() : name + " ") + "= " + formatNumber(x));
    if (request != nullptr) request->setNumber(x);
  } else if (v.isText()) {
    const std::string text = v.asText();
    if (pending()) return {};
    if (statusWanted()) showDisplayText(text.empty() ? "Empty string" : "String = " + text);
    if (request != nullptr) request->setText(text);
  } else if (v.obj != nullptr) {
    if (ObjectWindowOpener opener = windowOpenerSlot()) opener(*v.obj);
  }
  return {};
}

NodeValue evaluateChoice(ParseNode& n) {
  if (!checkCount(n, 3, 3)) return {};
  const double condition = n.numberArgument(0, NA, true);
  if (pending()) return {};
  const double x = n.numberArgument(condition == 1.0 ? 1 : 2, NA, true);
  if (pending()) return {};
  return NodeValue::number(x);
}

// The scalar @-functions on numbers; a matrix operand of unary minus is
// negated element by element. Any other operand that is not a number is
// error 150: the functions that take matrices install handlers of their own.
NodeValue evaluateScalarFunction(ParseNode& n) {
  const int32_t count = n.childCount();
  if (count > 4) {
    fail(errorcode::kTooManyArguments);
    return {};
  }
  double a[4] = {0, 0, 0, 0};
  for (int32_t i = 0; i < count; ++i) {
    NodeValue v = n.argument(i, true);
    if (pending()) return {};
    if (!v.isNumeric()) {
      if (n.nodeKind == kNegateNode && count == 1) {
        if (auto* m = isMatrixKind(v.kind()) ? dynamic_cast<BaseMatrix*>(v.obj) : nullptr) {
          return ownedMatrix(m->scalarOperation(-1.0, nullptr, '*'));
        }
      }
      fail(errorcode::kInvalidNode, "node type(" + std::to_string(n.nodeKind) + ")");
      return {};
    }
    a[i] = v.asNumber();
  }
  const double r = scalarFunctionOf(n.nodeKind, count, a);
  if (pending()) return {};
  return NodeValue::number(r);
}

// ---- assignment and sizing -----------------------------------------------

bool isBuiltInObject(const object& o) {
  const char* name = o.name();
  return name != nullptr && (std::string(name) == kCoefficientsName || std::string(name) == kResidualsName);
}

void markChanged(object* target) {
  // Assignments mostly change scalars: the exact type spares the cast.
  nobject* no = target != nullptr && &typeid(*target) == &typeid(Scalar) ? static_cast<Scalar*>(target)
                                                                         : dynamic_cast<nobject*>(target);
  if (no != nullptr) no->touch();
}

// Whether two short texts (names) are the same: compared in place, which
// for a few characters is quicker than a call of memcmp.
inline bool sameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

void reportDone(const std::string& name, const char* what) {
  if (pending() || name.empty() || !statusWanted()) return;
  // Reused, and filled whole so that a text of the same length keeps its
  // block: a loop reports once per statement, mostly the text of last time.
  // One record, so that a report looks up the thread's copy once.
  struct LastReport {
    vstring text;
    std::string name;
    const char* what = nullptr;
    uint64_t logged = 0;  // the program log's write of the report
  };
  static thread_local LastReport last;
  if (what == last.what && sameText(name, last.name)) {
    showStatusMessage(last.text, last.logged, true);
    return;
  }
  last.what = nullptr;
  const size_t whatLength = std::strlen(what);
  char* area = last.text.reserve(static_cast<int32_t>(name.size() + whatLength));
  if (area == nullptr) return;
  std::memcpy(area, name.data(), name.size());
  std::memcpy(area + name.size(), what, whatLength);
  area[name.size() + whatLength] = '\0';
  last.name = name;
  last.what = what;
  showStatusMessage(last.text, last.logged, false);
}

// The number a scalar target takes: a scalar's value, or the one element of
// a 1 x 1 matrix or vector; a row vector of several elements is refused.
// The declaration word TABLE as a name node records it.
constexpr int32_t kDeclaredTable = declaredtype::kTable;

bool scalarFrom(const NodeValue& v, double& out) {
  if (v.kind() == 35) {
    out = v.asNumber();
    return true;
  }
  if (v.kind() >= 40 && v.kind() <= 42) {
    auto* m = dynamic_cast<BaseMatrix*>(v.obj);
    if (m != nullptr && m->rowCount() == 1 && m->columnCount() == 1) {
      out = *m->elementAddress(0, 0);
      return true;
    }
  }
  return false;
}

NodeValue evaluateSizing(ParseNode& n) {
  if (!checkCount(n, 1, 3)) return {};
  // The target a declaration makes goes again when its sizing fails.
  const MadeObjectsScope made;
  // The sizes first: a declaration refused for its size makes no object.
  const int32_t rows = n.integerArgument(1, 1, false);
  const int32_t columns = n.integerArgument(2, 1, false);
  if (pending()) return {};
  if (rows < 1 || columns < 1) {
    // "Table given non positive dimension", else "Matrix or vector given
    // non positive dimension", as the objects' own resizing says.
    const ParseNode* declared = n.childCount() > 0 ? n.child(0) : nullptr;
    fail(declared != nullptr && declared->valueType == kDeclaredTable ? 136 : 113);
    return {};
  }
  NodeValue target = n.argument(0, true);
  if (pending()) return {};
  const int32_t k = target.kind();
  if (k == 5) {
    if (auto* t = dynamic_cast<Table*>(target.obj)) resizeTable(*t, rows, columns);
    if (pending()) return {};
    if (statusWanted()) showStatusMessage(vstring((target.name() + " successfully sized").c_str()));
    return NodeValue(target.release(), false);
  }
  if (k == 2) {
    static_cast<vecAlpha*>(target.obj)->resize(rows);
    if (pending()) return {};
    if (statusWanted()) showStatusMessage(vstring((target.name() + " successfully sized").c_str()));
    return NodeValue(target.release(), false);
  }
  auto* m = dynamic_cast<BaseMatrix*>(target.obj);
  if (m == nullptr || !isMatrixKind(k) || k == 44) {
    mismatch(mismatchop::kAssign, target, target);
    return {};
  }
  if (auto* v = dynamic_cast<Vector*>(m); v != nullptr && k != 43) {
    if (v->isColumn()) {
      m->resizeFill(1, rows, 0.0, false);
    } else {
      m->resizeFill(rows, 1, 0.0, false);
    }
  } else if (k == 43) {
    m->resizeFill(1, rows, 0.0, false);
  } else if (k == 40) {
    m->resizeFill(rows, rows, 0.0, false);
  } else {
    m->resizeFill(columns, rows, 0.0, false);
  }
  if (pending()) return {};
  markChanged(m);
  if (displayUpdatesWanted() || (activeProgramRun() != nullptr && activeProgramRun()->hasMessageLog())) {
    showStatusMessage(vstring((target.name() + " successfully sized").c_str()));
  }
  return NodeValue(target.release(), false);
}

NodeValue assignElement(ParseNode& n) {
  NodeValue value = n.argument(1, true);
  if (pending()) return {};
  NodeValue target = n.argument(0, true);
  if (pending()) return {};
  const int32_t i = n.integerArgument(2, 1, false);
  const int32_t j = n.integerArgument(3, 1, false);
  if (pending()) return {};
  const ProgramSymbol* symbol = n.child(0) != nullptr ? n.child(0)->symbol : nullptr;
  const std::string name = symbol != nullptr ? symbol->name : target.name();
  const int32_t k = target.kind();
  if (k == 48) {
    fail(137, name);
    return {};
  }
  if (k == 5) {
    if (i < 1 || j < 1) {
      fail(errorcode::kInvalidIndex, "(" + std::to_string(i) + "," + std::to_string(j) + ")",
           "table " + name);
      return {};
    }
    if (auto* t = dynamic_cast<Table*>(target.obj)) setTableCell(*t, i - 1, j - 1, value);
    return {};
  }
  if (k == 15) {
    auto* a = dynamic_cast<seriesAlpha*>(target.obj);
    if (a == nullptr || i < 1 || !a->isValidCell(0, i - 1, true)) {
      if (!pending()) fail(errorcode::kInvalidIndex, "(" + std::to_string(i) + ",1)", "series " + name);
      return {};
    }
    const std::string text = value.asText();
    if (pending()) return {};
    a->setTextAt(i - 1, text, true);
    if (pending()) return {};
    a->notifyDependents(kUpdateChanged, true);
    markChanged(a);
    return {};
  }
  if (k == 2) {
    auto* v = dynamic_cast<vecAlpha*>(target.obj);
    if (v == nullptr || i < 1 || !v->isValidCell(0, i - 1, true)) {
      if (!pending()) fail(errorcode::kInvalidIndex, "(" + std::to_string(i) + ",1)", "vecAlpha " + name);
      return {};
    }
    const std::string text = value.asText();
    if (pending()) return {};
    v->setElementText(i - 1, text);
    markChanged(v);
    return {};
  }
  auto* m = k >= 40 && k <= 44 ? dynamic_cast<BaseMatrix*>(target.obj) : nullptr;
  if (m == nullptr) {
    fail(138, name);
    return {};
  }
  if (i < 1 || j < 1 || !m->isValidCell(j - 1, i - 1, false)) {
    fail(errorcode::kInvalidIndex, "(" + std::to_string(i) + "," + std::to_string(j) + ")", "matrix " + name);
    return {};
  }
  const double x = value.kind() == 35 ? value.asNumber() : n.numberArgument(1, NA, true);
  if (pending()) return {};
  *m->elementAddress(j - 1, i - 1) = x;
  if (auto* no = dynamic_cast<nobject*>(m); no != nullptr && k == 44) no->notifyDependents(kUpdateChanged, true);
  markChanged(m);
  return {};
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

constexpr const char* kComputed = " successfully computed";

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

NodeValue assignWhole(ParseNode& n) {
  if (isNumberAssignment(n)) {
    assignNumber(n);
    return {};
  }
  NodeValue value = n.argument(1, true);
  if (pending()) return {};
  ParseNode* targetNode = n.child(0);
  if (targetNode == nullptr) {
    fail(errorcode::kMissing, "Required argument 1");
    return {};
  }
  const ProgramSymbol* symbol = targetNode->symbol;
  // A program string variable takes the text itself.
  if (symbol != nullptr && symbol->kind == symbol_kind::kStringVariable && symbol->textValue != nullptr) {
    if (!value.isText()) {
      reportTypeMismatch(mismatchop::kAssign, value.kind(), 48, vstring(value.name().c_str()),
                         vstring(symbol->name.c_str()));
      return {};
    }
    symbol->textValue->assignView(value.asText());
    return {};
  }
  NodeValue target =
      targetNode->nodeKind == kDimensionedNode ? evaluateSizing(*targetNode) : targetNode->evaluate();
  if (pending()) return {};
  if (target.obj == nullptr) {
    fail(errorcode::kInternalFault);
    return {};
  }
  if (target.obj == value.obj) return {};
  const std::string name =
      symbol != nullptr && symbol->kind == symbol_kind::kControlVariable ? symbol->name : target.name();
  if (!target.obj->isChangeable()) {
    fail(errorcode::kCannotModify, name);
    return {};
  }
  const int32_t tk = target.kind(), vk = value.kind();
  bool done = false;
  if (tk == 35) {
    double x = 0;
    if (scalarFrom(value, x)) {
      if (pending()) return {};
      static_cast<Scalar*>(target.obj)->setValue(x);
      done = true;
    }
  } else if (tk == 2) {
    auto* v = static_cast<vecAlpha*>(target.obj);
    if (vk == 2) {
      v->assignFrom(*static_cast<vecAlpha*>(value.obj));
      done = true;
    } else if (value.isText()) {
      v->fillWith(value.asText());
      done = true;
    }
  } else if (tk == 11 && value.isText()) {
    static_cast<StringObj*>(target.obj)->setText(vstring(value.asText().c_str()));
    done = true;
  } else if (tk == 44) {
    fail(128);
    return {};
  } else if (isMatrixKind(tk)) {
    auto* m = dynamic_cast<BaseMatrix*>(target.obj);
    if (m != nullptr && vk == 35) {
      m->fill(value.asNumber());
      done = true;
    } else if (m != nullptr && (isMatrixKind(vk) || vk == 38)) {
      auto* source = dynamic_cast<nvMatrix*>(value.obj);
      if (source != nullptr) {
        // assignFrom works on a copy and takes it only on success, so a
        // failed statement leaves the target's shape and elements alone.
        m->assignFrom(source, !isBuiltInObject(*m), nullptr, nullptr, nullptr, false);
        done = true;
      }
    }
  }
  if (pending()) return {};
  if (!done) {
    reportTypeMismatch(mismatchop::kAssign, vk, tk, vstring(value.name().c_str()), vstring(name.c_str()));
    return {};
  }
  markChanged(target.obj);
  reportDone(name, kComputed);
  return {};
}

// "@CONVERT", "@EXPLODE" and "@IMPLODE": a new matrix filled from the source
// by the matrix assignment over the sample argument, or the page's current
// sample without one.
NodeValue evaluateConversion(ParseNode& n) {
  if (!checkCount(n, 1, 2)) return {};
  const int32_t code = n.nodeKind;
  NodeValue sampleValue;
  const vsample* over = nullptr;
  if (n.childCount() > 1) {
    sampleValue = n.argument(1, true);
    if (pending()) return {};
    over = sampleValue.kind() == 1 ? dynamic_cast<sample*>(sampleValue.obj) : nullptr;
    if (over == nullptr) {
      fail(errorcode::kIllegalSample);
      return {};
    }
  }
  // A source written x(k) is x read with the lead or lag k.
  NodeValue source;
  LagSpecification lag;
  ParseNode* first = n.child(0);
  if (first != nullptr && first->nodeKind == kIndexedNode && first->childCount() == 2) {
    source = first->argument(0, true);
    if (pending()) return {};
    if (source.kind() == 44 || source.kind() == 45) {
      lag.offset = first->integerArgument(1, 0, true);
    } else {
      source = n.argument(0, true);
    }
  } else {
    source = n.argument(0, true);
  }
  if (pending()) return {};
  const int32_t k = source.kind();
  auto* nv = dynamic_cast<nvMatrix*>(source.obj);
  std::unique_ptr<BaseMatrix> result;
  if (code == mismatchop::kExplode) {
    if (k != 40) {
      mismatch(mismatchop::kExplode, source, source);
      return {};
    }
    result = std::make_unique<Matrix>(1, 1, true);
  } else if (code == mismatchop::kImplode) {
    if (k != 41) {
      mismatch(mismatchop::kImplode, source, source);
      return {};
    }
    result = std::make_unique<TriangularMatrix>(1);
  } else if (k == 38 || k == 30 || k == 34) {
    result = std::make_unique<Matrix>(1, 1, true);
  } else if (k == 44 || k == 45) {
    result = std::make_unique<Vector>(1, true, true);
  } else {
    fail(163, std::string(typecode::typeNameOf(k, false)));
    return {};
  }
  if (nv == nullptr) {
    fail(163, std::string(typecode::typeNameOf(k, false)));
    return {};
  }
  if (code == mismatchop::kImplode) {
    auto* full = dynamic_cast<BaseMatrix*>(source.obj);
    if (full == nullptr ||
        full->toTriangular(static_cast<TriangularMatrix*>(result.get()), true) == nullptr) {
      return {};
    }
  } else {
    result->assignFrom(nv, true, over, lag.offset != 0 ? &lag : nullptr, nullptr, false);
  }
  if (pending()) return {};
  return NodeValue(result.release(), true);
}

NodeValue evaluateAssignment(ParseNode& n) {
  if (!checkCount(n, 2, 4)) return {};
  return n.childCount() >= 3 ? assignElement(n) : assignWhole(n);
}

}  // namespace

EvaluatorFamily installedEvaluatorFunction(int32_t code) {
  const EvaluatorFamily* slot = functionSlot(code);
  return slot != nullptr ? *slot : nullptr;
}

EvaluatorFamily installEvaluatorFunction(int32_t code, EvaluatorFamily handler) {
  EvaluatorFamily* slot = functionSlot(code);
  if (slot == nullptr) return nullptr;
  EvaluatorFamily previous = *slot;
  *slot = handler;
  return previous;
}

ObjectWindowOpener installObjectWindowOpener(ObjectWindowOpener opener) {
  ObjectWindowOpener previous = windowOpenerSlot();
  windowOpenerSlot() = opener;
  return previous;
}

bool NumberSteps::compile(const ParseNode& tree) {
  clear();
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

// The integer of x as integerArgument takes it, truncated: false (error
// 2028 when `report`) for NA and for a number past the integers.
bool integerOfNumber(double x, int32_t& out, bool report) {
  if (isNA(x)) {
    if (report) fail(2028, "NA");
    return false;
  }
  if (x < -2147483648.0 || x > 2147483647.0) {
    if (report) {
      char buffer[40];
      formatCNumber(buffer, sizeof buffer, cformat::kTwelveDigits, x);
      fail(2028, buffer);
    }
    return false;
  }
  out = static_cast<int32_t>(x);
  return true;
}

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
    scalar_->setValue(x);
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
  if (!compileTerm(test, 0)) {
    clear();
    return false;
  }
  test_ = &test;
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

NodeValue ParseNode::evaluate() {
  if (pending()) return {};
  switch (nodeKind) {
    case '*':
    case '+':
    case '-':
    case '/':
    case '^': return evaluateArithmetic(*this);
    case '=': return evaluateAssignment(*this);
    case kNumberNode: return NodeValue::number(number);
    case kIndexedNode: return evaluateElement(*this);
    case kStringNode: {
      const std::string& s = symbol != nullptr ? symbol->name : std::string();
      return NodeValue::text(s.size() >= 10 ? std::string_view(s).substr(9, s.size() - 10)
                                            : std::string_view());
    }
    case kNameNode: return evaluateName();
    case kEmptyStatementNode: return {};
    default: return evaluateFunction();
  }
}

NodeValue ParseNode::evaluateFunction() {
  if (pending()) return {};
  const int32_t code = nodeKind;
  if (EvaluatorFamily* own = functionSlot(code); own != nullptr && *own != nullptr) return (*own)(*this);
  if (code == mismatchop::kKronecker) return evaluateArithmetic(*this);
  if (code == evalcode::kDisplay) return evaluateDisplay(*this);
  if (code == kDimensionedNode) return evaluateSizing(*this);
  if (code == evalcode::kChoice) return evaluateChoice(*this);
  if ((code >= tableproc::kSetCell && code <= tableproc::kSetColumnWidth) || code == tableproc::kTabPlace) {
    return evaluateTableProcedure(*this);
  }
  if (code == mismatchop::kConvert || code == mismatchop::kExplode || code == mismatchop::kImplode) {
    return evaluateConversion(*this);
  }
  if ((code >= 269 && code <= 277) || code == evalcode::kEqual || code == evalcode::kNotEqual ||
      code == evalcode::kIsNA || code == evalcode::kNotNA || (code >= 1720 && code <= 1723 && code != 1722)) {
    return evaluateComparison(*this);
  }
  if ((code >= 700 && code <= 802) || (code >= 1301 && code <= 1320) || code == kNegateNode) {
    return evaluateScalarFunction(*this);
  }
  if (isFamilyCode(code)) {
    // A listed function not built yet says so, naming it.
    if (const char* word = functionWordOf(code)) {
      fail(errorcode::kNotYetImplemented, word);
      return {};
    }
  }
  fail(errorcode::kInvalidNode, "node type(" + std::to_string(code) + ")");
  return {};
}

NodeValue ParseNode::argument(int32_t index, bool required) {
  if (pending()) return {};
  ParseNode* c = index < childCount() ? child(index) : nullptr;
  if (c == nullptr) {
    if (required) fail(errorcode::kMissing, "Required argument " + std::to_string(index + 1));
    return {};
  }
  return c->evaluate();
}

double ParseNode::numberArgument(int32_t index, double fallback, bool required) {
  if (pending()) return NA;
  if (index >= childCount() || child(index) == nullptr) {
    if (required) fail(errorcode::kMissing, "Required argument " + std::to_string(index + 1));
    return fallback;
  }
  NodeValue v = argument(index, required);
  if (pending()) return NA;
  return v.asNumber();
}

int32_t ParseNode::integerArgument(int32_t index, int32_t fallback, bool required) {
  const double x = numberArgument(index, fallback, required);
  if (pending()) return fallback;
  int32_t out = fallback;
  return integerOfNumber(x, out, true) ? out : fallback;
}

std::string ParseNode::textArgument(int32_t index, bool required) {
  if (pending()) return std::string();
  NodeValue v = argument(index, required);
  if (pending() || v.empty()) return std::string();
  return v.asText();
}

}  // namespace tamrix
