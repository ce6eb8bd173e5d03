// The command-language evaluator: parse-tree nodes to values, the operators
// and their NA rules, names of program variables and page objects, the
// display line and the assignment and sizing statements. The compiled fast
// path beside it is number_steps.cpp.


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
#include "data/string/string_object.h"
#include "lang/eval/evaluation_request.h"
#include "lang/eval/evaluator.h"
#include "lang/eval/evaluator_internal.h"
#include "lang/eval/function_support.h"
#include "lang/eval/math_functions.h"
#include "lang/eval/node_value.h"
#include "lang/eval/number_steps.h"
#include "lang/eval/scalar_function_dispatch.h"
#include "lang/eval/table_statements.h"
#include "lang/keywords/declared_types.h"
#include "lang/keywords/expression_keywords.h"
#include "lang/parser/my_scan.h"
#include "lang/parser/parse_node.h"
#include "lang/parser/program_symbols.h"
#include "lang/program/program_run_context.h"
#include "objects/dependency_spec.h"
#include "objects/keywords/keyword_record.h"
#include "objects/made_objects.h"
#include "objects/status_message.h"
#include "output/table/table.h"
#include "platform/text/ascii_case.h"
#include "platform/text/code_page.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/fast_paths.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/number_format.h"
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
#include "workfile/links/series_link.h"

namespace tamrix {
namespace {

// Whether the statement holds the word, letters compared without case and
// not followed by another letter, digit or "_".
bool statementHoldsWord(std::string_view statement, std::string_view word) {
  // Only the statement's characters are raised to capitals, so the word has to be passed in
  // capitals already; a word with a small letter would never match.
  const auto upper = [](char c) { return textchars::asciiUpper(c); };
  for (size_t at = 0; at + word.size() <= statement.size(); ++at) {
    size_t i = 0;
    while (i < word.size() && upper(statement[at + i]) == word[i]) ++i;
    if (i < word.size()) continue;
    const size_t end = at + word.size();
    // The character after the match decides: "@DATE" is found in "@DATE(x)" but not in
    // "@DATEVAL(x)", where a V follows. A match refused here does not end the search, which goes
    // on from the next position.
    if (end == statement.size() ||
        !(std::isalnum(static_cast<unsigned char>(statement[end])) || statement[end] == '_'))
      return true;
  }
  return false;
}

}  // namespace

// Not finding the name is an ordinary answer, given as null, so the error record is cleared after
// the search. The clearing also drops an error that was pending before the call, so callers test
// pending() first.
nobject* evalfn::pageObjectNamed(const Page& page, std::string_view name) {
  // The key is the thread's own, kept between lookups.
  static thread_local vstring key;
  key.assignView(name);
  nobject* found = page.findObjectOfType(key, 0, false);
  threadErrorClear();
  return found;
}

nobject* evalfn::pageObjectNamed(const Page& page, const std::string& name, ObjectLookupMemo& memo) {
  // With the fast path off every lookup searches the lists, the result the
  // memo's must equal.
  nobject* found = nullptr;
  // The memo is used only when the fast path is on and findRemembered can answer; otherwise the
  // full search decides. Both ways clear the thread's error, so a caller sees the same state
  // whichever was taken.
  if (!numberFastPathOn() || !page.findRemembered(name.c_str(), memo, found)) {
    return pageObjectNamed(page, std::string_view(name));
  }
  noteFastPathTaken();
  threadErrorClear();
  return found;
}

// Several words can share one code, so the text of the running statement is searched to find which
// of them was written. If none is found there, the first "@" word listed for the code is given,
// and null when the code has none.
const char* evalfn::functionWordOf(int32_t code) {
  // The line being run when a program runs, else the command typed.
  std::string written(errorStatementText().view());
  if (commandProcessorState().programRunning) {
    ProgramRunContext& run = currentProgramRunContext();
    // Program lines count from 1 up to and including lineCount(). The joining space keeps the last
    // word of the statement text apart from the first word of the line, so that the whole-word
    // search stays right.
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
  // Consulted at the end of evaluateFunction, when no handler was installed and no built-in rule
  // applied: a code in these ranges that has a word is reported as not yet implemented, other
  // codes as an invalid node.
  return (code >= 263 && code <= 265) || (code >= 600 && code <= 630) || code == 803 || code == 804 ||
         (code >= 1321 && code <= 1409) || (code >= 1700 && code <= 1733) || (code >= 1500 && code <= 1605);
}

using evalfn::checkCount;
using evalfn::fail;
using evalfn::pending;

// The range takes in 44, which assignWhole and evaluateSizing refuse, so code that changes a
// target has to test for that kind separately.
bool isMatrixKind(int32_t k) { return k >= 40 && k <= 45; }

void mismatch(int32_t op, const NodeValue& left, const NodeValue& right) {
  reportTypeMismatch(op, left.kind(), right.kind(), vstring(left.name().c_str()),
                     vstring(right.name().c_str()));
}

using evalfn::formatNumber;
using evalfn::kComputed;
using evalfn::positionOf;
using evalfn::relationHolds;
using evalfn::reportDone;
using evalfn::scalarArithmetic;
using evalfn::statusWanted;

// The display line's text: the status line and the program log, and on a
// headless run (which has no status line) standard error.
void showDisplayText(const std::string& text) {
  showStatusMessage(vstring(text.c_str()));
  if (dynamic_cast<ui::HeadlessUiBackend*>(&ui::uiBackend()) != nullptr)
    std::fprintf(stderr, "%s\n", text.c_str());
}

// Null until an opener is installed; evaluateDisplay then passes over objects without an error.
ObjectWindowOpener& windowOpenerSlot() {
  static ObjectWindowOpener opener = nullptr;
  return opener;
}

constexpr int32_t kFunctionCodeLimit = 4096;

EvaluatorFamily* functionSlot(int32_t code) {
  static EvaluatorFamily table[kFunctionCodeLimit] = {};
  // Codes outside 0 to 4095 have no slot, so callers must test the pointer before reading it. The
  // static table starts zeroed, which makes a code without a handler read as null.
  if (code < 0 || code >= kFunctionCodeLimit) return nullptr;
  return &table[code];
}

double numberOrNA(double x) {
  // Only an infinite result counts as overflow, as 1e300 * 1e300 gives. The error is left in the
  // thread's record and NA is returned, so callers that need to tell this from an ordinary NA test
  // pending().
  if (std::isinf(x)) {
    fail(errorcode::kOverflow);
    return NA;
  }
  return x;
}

}  // namespace

std::string evalfn::formatNumber(double x) {
  if (isNA(x)) return "NA";
  char buffer[40];
  formatCNumber(buffer, sizeof buffer, cformat::kFifteenDigits, x);
  return buffer;
}

// ---- arithmetic ----------------------------------------------------------

double evalfn::scalarArithmetic(int32_t op, double a, double b) {
  switch (op) {
    case '*':
    case mismatchop::kKronecker: return isNA(a) || isNA(b) ? NA : numberOrNA(a * b);
    case '+': return isNA(a) || isNA(b) ? NA : numberOrNA(a + b);
    case '-': return isNA(a) || isNA(b) ? NA : numberOrNA(a - b);
    case '/':
      // The zero divisor is tested before NA, so NA / 0 is a division error while NA / 2 is NA.
      if (b == 0.0) {
        fail(errorcode::kDivisionByZero);
        return NA;
      }
      return isNA(a) || isNA(b) ? NA : numberOrNA(a / b);
    // Power is the default branch, so an operator code not listed above is computed as a power. 0
    // ^ -1 is infinite and ends as an overflow.
    default: return isNA(a) || isNA(b) ? NA : numberOrNA(std::pow(a, b));
  }
}

namespace {

NodeValue ownedMatrix(BaseMatrix* m) {
  // Takes over the matrix. One that was built although an error is pending is deleted here, so the
  // callers can pass on a result without looking at it; the value returned otherwise owns the
  // matrix.
  if (m == nullptr || pending()) {
    if (m != nullptr) delete m;
    return {};
  }
  return NodeValue(m, true);
}

NodeValue evaluateArithmetic(ParseNode& n) {
  // An expression of numbers alone is answered by the compiled path; when that declines, the
  // general evaluation below starts from the untouched operands.
  if (NodeValue alone; evalfn::evaluateNumbersAlone(n, alone)) return alone;
  if (!checkCount(n, 2, 2)) return {};
  const int32_t op = n.nodeKind;
  // The right operand is evaluated first and the first error ends the work, so when both sides
  // would fail it is the right side's error that is reported.
  NodeValue right = n.argument(1, true);
  if (pending()) return {};
  NodeValue left = n.argument(0, true);
  if (pending()) return {};
  const int32_t lk = left.kind(), rk = right.kind();
  // Tested before the numeric branch, so two texts are joined even when both read as numbers: "2"
  // + "3" is "23", not 5. Other operators on two texts are a type mismatch.
  if (left.isText() && right.isText()) {
    if (op == '+') return NodeValue::text(platform::joinProgramTexts(left.asText(), right.asText()));
    mismatch(op, left, right);
    return {};
  }
  const bool ln = left.isNumeric(), rn = right.isNumeric();
  // One side has to be a true scalar (kind 35); the other may be anything that reads as a number,
  // so the text "2" plus the scalar 3 gives 5.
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
    // The Kronecker product with a single number is plain scaling, so its code becomes '*'. That
    // code also need not fit in a char, which the cast for the other operators relies on.
    const char c = op == mismatchop::kKronecker ? '*' : static_cast<char>(op);
    return ownedMatrix(lm->scalarOperation(x, nullptr, c));
  }
  // With the number on the left only the operators that do not depend on order are taken, since
  // scalarOperation is called with the matrix as its subject. For a matrix M that is not itself
  // numeric, M - 2 works while 2 - M ends as a mismatch.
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
  // Text joined to a text vector keeps its side: on the right it is added behind the elements, on
  // the left before them.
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
    // A null result without an error means that the other operand was of no suitable kind, and
    // falls through to the mismatch below.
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
  // A string symbol's name carries nine characters before the text and one after it, as evaluate()
  // cuts them off, so a length of ten is the empty literal, which counts as NA here.
  return c->nodeKind == kStringNode && c->symbol != nullptr && c->symbol->name.size() == 10;
}

// "=" and "<>" with NA or the empty literal on one side become the NA tests
// of the other operand; otherwise the plain comparisons. The node keeps the
// rewrite.
bool isEmptyTextLiteral(const ParseNode* c) {
  return c != nullptr && c->nodeKind == kStringNode && c->symbol != nullptr && c->symbol->name.size() == 10;
}

void rewriteEquality(ParseNode& n) {
  const bool equal = n.nodeKind == kEqualNode;
  // NA on both sides is a plain comparison: NA = NA is NA. The empty text
  // literal is dropped whatever the other side is, so that "" = "" is the
  // emptiness test of "", as %e = "" is of %e.
  const bool onlyOne = n.childCount() == 2 && isNALiteral(n.child(0)) != isNALiteral(n.child(1));
  const bool emptyText = n.childCount() == 2 && (isEmptyTextLiteral(n.child(0)) || isEmptyTextLiteral(n.child(1)));
  if (onlyOne || emptyText) {
    // The right side is tried first. x = NA loses child 1 and becomes the NA test of x; NA = x
    // loses child 0 in the second pass; for "" = "" the right literal goes and the left one is
    // kept.
    for (int32_t drop = 1; drop >= 0; --drop) {
      if (onlyOne ? !isNALiteral(n.child(drop)) : !isEmptyTextLiteral(n.child(drop))) continue;
      // The operand that stays has to leave the list before freeChildren, which would otherwise
      // destroy it with the rest.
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
    // AND is NA as soon as one side is NA, even when the other is 0. OR differs: a known non-zero
    // side settles it, so NA or 3 is 1, while NA or 0 stays NA.
    case keyword_token::kAnd: return na || nb ? NA : (a == 0 || b == 0 ? 0 : 1);
    case keyword_token::kOr:
      if (na) return !nb && b != 0 ? 1 : NA;
      if (nb) return a != 0 ? 1 : NA;
      return a != 0 || b != 0 ? 1 : 0;
    case kNotNode: return na ? NA : (a == 0 ? 1 : 0);
    case evalcode::kIsNA: return na ? 1 : 0;
    case evalcode::kNotNA: return na ? 0 : 1;
    // These two treat NA as a value of its own and so never answer NA: two NAs are equal, and one
    // NA differs from any number.
    case evalcode::kEqualNA: return na ? (nb ? 1 : 0) : (nb ? 0 : (a == b ? 1 : 0));
    case evalcode::kNotEqualNA: return na ? (nb ? 0 : 1) : (nb ? 1 : (a == b ? 0 : 1));
    default: return 0;  // @ISEMPTY of a number
  }
}


// The texts are taken by value because the compatibility setting raises both to capitals, which
// makes the equality and order tests below ignore the case of ASCII letters.
double compareTexts(int32_t code, std::string a, std::string b) {
  if (globalSettings().version4Compatibility != 0) {
    a = asciiUpperCopy(std::move(a));
    b = asciiUpperCopy(std::move(b));
  }
  const bool ea = a.empty(), eb = b.empty();
  switch (code) {
    // An empty text plays the part of NA here, so %a = %b is NA when %a is empty. A comparison
    // with a written "" does not arrive here, as rewriteEquality has made it a one-operand test.
    case evalcode::kEqual: return ea || eb ? NA : (platform::programTextsEqual(a, b) ? 1 : 0);
    case evalcode::kNotEqual: return ea || eb ? NA : (platform::programTextsEqual(a, b) ? 0 : 1);
    // As a condition a text is true when it is not empty; its contents do not matter, so "0"
    // counts as true.
    case keyword_token::kOr: return !ea || !eb ? 1 : 0;
    case keyword_token::kAnd: return !ea && !eb ? 1 : 0;
    default: break;
  }
  // With an empty side the order relations are 0, not NA: "" < "a" is 0. The return also keeps
  // empty texts away from compareUserText.
  if (ea || eb) return 0;
  const int c = platform::compareUserText(a, b);
  switch (code) {
    case scan_token::kGreaterEqual: return c >= 0 ? 1 : 0;
    case scan_token::kLessEqual: return c <= 0 ? 1 : 0;
    case scan_token::kGreater: return c > 0 ? 1 : 0;
    case scan_token::kLess: return c < 0 ? 1 : 0;
    case evalcode::kEqualNA: return c == 0 ? 1 : 0;
    default: return c != 0 ? 1 : 0;  // @NEQNA
  }
}

}  // namespace

// Compares the bare values without any rule for NA, unlike compareNumbers. A code not listed is
// taken as "<", so callers have to pass relation codes only.
bool evalfn::relationHolds(int32_t code, double a, double b) {
  switch (code) {
    case evalcode::kEqual: return a == b;
    case evalcode::kNotEqual: return a != b;
    case scan_token::kGreaterEqual: return a >= b;
    case scan_token::kLessEqual: return a <= b;
    case scan_token::kGreater: return a > b;
    default: return a < b;
  }
}

namespace {

double compareMatrices(int32_t code, const BaseMatrix& m, const BaseMatrix* other, double x) {
  // A symmetric matrix (kind 40) is compared only with another symmetric one, and the dimensions
  // have to agree; otherwise the answer is 0 whatever the relation.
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
  // The relation has to hold for every element, and both loops stop at the first that fails. For a
  // vector holding 1 and 2, "< 2" is 0 because 2 < 2 fails, and "<> 2" is 1 because 1 = 2 fails.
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
  // The rewrite comes before the code is read and the operands are counted, because it can change
  // both: x = NA arrives with two children and leaves with one.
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
  // Two texts that both read as numbers are compared as numbers, so "10" > "9" is 1, where a
  // comparison of the characters would give 0. Any text on the left is also read as a number when
  // a scalar stands on the right.
  if (!twoTexts && (left.isNumeric() || (left.isText() && rk == 35))) {
    const double a = left.asNumber();
    // One-operand tests have no right value; the 0 is a filler that compareNumbers does not look
    // at for those codes.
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
      // For text all the one-operand tests ask about emptiness: NOT, the NA test and the empty
      // test give 1 for an empty text, and the not-NA test gives the opposite.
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

NodeValue evaluateElement(ParseNode& n) {
  // Child 0 is the target, children 1 and 2 are row and column, counted from 1 and taken as 1 when
  // left out. The target's kind then picks the rule; a target without an element rule is read as a
  // plain number at the end.
  if (!checkCount(n, 1, 3)) return {};
  NodeValue target = n.argument(0, true);
  if (pending()) return {};
  const int32_t k = target.kind();
  // Kind 48, which assignWhole reports for program string variables, has no elements to pick. The
  // value may carry no name, so the symbol's name serves the message.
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
    // The range is tested on the double before the cast, so a huge index cannot overflow the
    // integer. The cast drops the fraction: in a group of three, 2.7 picks the second member, at
    // position 1.
    nobject* member = i >= 1 && i <= g->count() ? g->memberAt(static_cast<int32_t>(i) - 1) : nullptr;
    if (member == nullptr) {
      fail(errorcode::kIndexOutOfRange, std::string(), formatNumber(i));
      return {};
    }
    // The group keeps its member: the value only refers to it and must not outlive the group.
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
      // isValidCell may already have left an error of its own, which is kept; the general one is
      // set only when nothing is pending.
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
    // Only the lower bounds are tested here; positions are handed on counted from 0.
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
      // isValidCell and elementAddress take the column before the row, the reverse of the order in
      // which the indexes are written. Swapping them would go unnoticed on square matrices.
      if (row < 0 || column < 0 || !m->isValidCell(column, row, true)) {
        if (!pending()) fail(errorcode::kIndexOutOfRange, std::string(), formatNumber(i));
        return {};
      }
      return NodeValue::number(*m->elementAddress(column, row));
    }
  }
  // The kinds left over have no elements, so an index on one of them is a syntax error; without an
  // index the value is read as a number.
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
  // The value is moved into the request, so v is spent and the function has to return before the
  // display code looks at it.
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
    // The request gets the text even when the status display is off, since an automation client
    // reads the result and not the status line.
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
  // Only the chosen branch is evaluated, so an error in the other never arises: with x = 0,
  // choosing 0 on the condition x = 0 and 1 / x otherwise gives 0 without a division error. The
  // condition has to be exactly 1; 2, 0 and NA all choose the last argument.
  const double x = n.numberArgument(condition == 1.0 ? 1 : 2, NA, true);
  if (pending()) return {};
  return NodeValue::number(x);
}

// The scalar @-functions on numbers; a matrix operand of unary minus is
// negated element by element. Any other operand that is not a number is
// error 150: the functions that take matrices install handlers of their own.
NodeValue evaluateScalarFunction(ParseNode& n) {
  const int32_t count = n.childCount();
  // The values go into an array of four, so this limit guards its bounds.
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
  // Places not filled hold 0; the count goes along so that an argument left out can be told from a
  // given 0.
  const double r = scalarFunctionOf(n.nodeKind, count, a);
  if (pending()) return {};
  return NodeValue::number(r);
}

// ---- assignment and sizing -----------------------------------------------

bool isBuiltInObject(const object& o) {
  const char* name = o.name();
  // The null test has to come first, because a std::string cannot be built from a null pointer.
  return name != nullptr && (std::string(name) == kCoefficientsName || std::string(name) == kResidualsName);
}

// Comparing the typeid addresses is only a shortcut: should they differ for the same type, the
// dynamic cast gives the same answer more slowly. Null, and objects that are not an nobject, are
// left alone.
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

}  // namespace

void evalfn::reportDone(const std::string& name, const char* what) {
  // A statement that failed must not be reported as done, so a pending error silences the report.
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
  // The phrase is compared by address, not by its characters, so callers should pass a constant
  // that stays in place with unchanged text. The name is compared by content.
  if (what == last.what && sameText(name, last.name)) {
    showStatusMessage(last.text, last.logged, true);
    return;
  }
  // Cleared before the text is rebuilt and set again only at the end. If reserve fails in between,
  // the null keeps the next call from taking the unfinished text for a finished report.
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

namespace {

// The number a scalar target takes: a scalar's value, or the one element of
// a 1 x 1 matrix or vector; a row vector of several elements is refused.
// The declaration word TABLE as a name node records it.
constexpr int32_t kDeclaredTable = declaredtype::kTable;

bool scalarFrom(const NodeValue& v, double& out) {
  if (v.kind() == 35) {
    out = v.asNumber();
    return true;
  }
  // A 1 x 1 matrix holding 7 sets the scalar to 7; a 2 x 1 vector is refused, and the caller
  // reports the mismatch. On false, out is left as it was.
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
    // The returned value only refers to the target, so the object lives on when the value is
    // dropped.
    return NodeValue(target.release(), false);
  }
  if (k == 2) {
    // A text vector has a single dimension: a second size has been checked to be positive but is
    // otherwise unused.
    static_cast<vecAlpha*>(target.obj)->resize(rows);
    if (pending()) return {};
    if (statusWanted()) showStatusMessage(vstring((target.name() + " successfully sized").c_str()));
    return NodeValue(target.release(), false);
  }
  auto* m = dynamic_cast<BaseMatrix*>(target.obj);
  // Series (kind 44) pass the matrix cast but take their length from elsewhere than a declaration,
  // so they are refused together with everything that is no matrix.
  if (m == nullptr || !isMatrixKind(k) || k == 44) {
    mismatch(mismatchop::kAssign, target, target);
    return {};
  }
  // resizeFill takes columns before rows. A column vector given 5 becomes 5 rows by 1 column, and
  // a row vector given 5 becomes 1 row by 5 columns.
  if (auto* v = dynamic_cast<Vector*>(m); v != nullptr && k != 43) {
    if (v->isColumn()) {
      m->resizeFill(1, rows, 0.0, false);
    } else {
      m->resizeFill(rows, 1, 0.0, false);
    }
  } else if (k == 43) {
    m->resizeFill(1, rows, 0.0, false);
  } else if (k == 40) {
    // A symmetric matrix is square, so the first size serves for both dimensions.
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
  // The children are target, value, row and column, in that order. The value is evaluated before
  // the target, so a failing right side ends the statement before anything is changed.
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
    // Dependents are told only after the new text is stored, so what they read on the notice is
    // already the changed observation.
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
  // The range stops at 44, so kind 45, which evaluateElement can read, cannot be assigned to by
  // element.
  auto* m = k >= 40 && k <= 44 ? dynamic_cast<BaseMatrix*>(target.obj) : nullptr;
  if (m == nullptr) {
    fail(138, name);
    return {};
  }
  if (i < 1 || j < 1 || !m->isValidCell(j - 1, i - 1, false)) {
    fail(errorcode::kInvalidIndex, "(" + std::to_string(i) + "," + std::to_string(j) + ")", "matrix " + name);
    return {};
  }
  // A scalar is used as it is. For another kind the right side is evaluated once more through
  // numberArgument, which converts it or leaves an error.
  const double x = value.kind() == 35 ? value.asNumber() : n.numberArgument(1, NA, true);
  // The test stands before the store, so a value that could not be converted leaves the element
  // unchanged.
  if (pending()) return {};
  *m->elementAddress(j - 1, i - 1) = x;
  // Of the kinds accepted here only a series (44) notifies its dependents; the matrices are just
  // marked as changed.
  if (auto* no = dynamic_cast<nobject*>(m); no != nullptr && k == 44) no->notifyDependents(kUpdateChanged, true);
  markChanged(m);
  return {};
}

NodeValue assignWhole(ParseNode& n) {
  // A true answer means that the compiled path dealt with the whole statement, so there is nothing
  // left to do here.
  if (evalfn::assignNumbersAlone(n)) return {};
  // The value comes first, so a right side that fails ends the statement before the target is
  // evaluated, declared or resized.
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
    // Only text is accepted, with no conversion from numbers: assigning the scalar 5 to a string
    // variable is a mismatch.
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
  // Assigning an object to itself ends here quietly, without a report or a change mark; below this
  // point source and target are different objects.
  if (target.obj == value.obj) return {};
  const std::string name =
      symbol != nullptr && symbol->kind == symbol_kind::kControlVariable ? symbol->name : target.name();
  // Tested before any branch stores something, so an object that may not be modified is refused
  // whatever the value is.
  if (!target.obj->isChangeable()) {
    fail(errorcode::kCannotModify, name);
    return {};
  }
  const int32_t tk = target.kind(), vk = value.kind();
  // Stays false for each pair of kinds without a rule below, which then ends in the mismatch
  // report after the branches.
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
  } else if (tk == 5 && vk == 5) {
    auto* to = dynamic_cast<Table*>(target.obj);
    auto* from = dynamic_cast<Table*>(value.obj);
    done = to != nullptr && from != nullptr && assignTable(*to, *from);
  } else if (tk == 11 && value.isText()) {
    static_cast<StringObj*>(target.obj)->setText(vstring(value.asText().c_str()));
    done = true;
  } else if (tk == 44) {
    // Kind 44 also satisfies isMatrixKind, so it has to be refused before the matrix branch, which
    // would otherwise assign to the series.
    fail(128);
    return {};
  } else if (isMatrixKind(tk)) {
    auto* m = dynamic_cast<BaseMatrix*>(target.obj);
    if (m != nullptr && vk == 35) {
      m->fill(value.asNumber());
      done = true;
    } else if (m != nullptr && (isMatrixKind(vk) || vk == 38)) {
      // A group (kind 38) is accepted as a source although it is not a matrix kind, which is why
      // the cast goes to nvMatrix and not to BaseMatrix.
      auto* source = dynamic_cast<nvMatrix*>(value.obj);
      if (source != nullptr) {
        // assignFrom works on a copy and takes it only on success, so a
        // failed statement leaves the target's shape and elements alone.
        m->assignFrom(source, !isBuiltInObject(*m), nullptr, nullptr, nullptr, false);
        done = true;
      }
    }
  }
  // The assigning calls leave their failures in the error record. Testing it before done keeps
  // their more exact error from being replaced by a mismatch, and keeps a failed target from being
  // marked and reported.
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
  // Declared outside the block on purpose: over points into the object this value may own, and it
  // is still needed when the result is filled at the end.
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
      // For other kinds the index picks an element or a member, as in g(2) for a group, so the
      // whole argument is evaluated instead and the lag stays 0.
      source = n.argument(0, true);
    }
  } else {
    source = n.argument(0, true);
  }
  if (pending()) return {};
  const int32_t k = source.kind();
  auto* nv = dynamic_cast<nvMatrix*>(source.obj);
  // Held by a unique_ptr, so a half-built result is deleted on each early return and released to
  // the caller only on success.
  std::unique_ptr<BaseMatrix> result;
  if (code == mismatchop::kExplode) {
    // The two conversions are strict about their source: exploding takes only kind 40 and gives a
    // full matrix, imploding takes only kind 41 and gives a triangular one.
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
    // A new object is built as the assignment builds one: a series' NA
    // observations are left out, a group's rows kept over the sample that
    // its members' leads and lags leave.
    result->assignFrom(nv, true, over, lag.offset != 0 ? &lag : nullptr, nullptr, true);
  }
  if (pending()) return {};
  return NodeValue(result.release(), true);
}

NodeValue evaluateAssignment(ParseNode& n) {
  if (!checkCount(n, 2, 4)) return {};
  // The number of children tells the two forms apart: x = 5 has two, target and value, while
  // m(2,3) = 5 has four, being m, 5, 2 and 3.
  return n.childCount() >= 3 ? assignElement(n) : assignWhole(n);
}

}  // namespace

EvaluatorFamily installedEvaluatorFunction(int32_t code) {
  const EvaluatorFamily* slot = functionSlot(code);
  return slot != nullptr ? *slot : nullptr;
}

// Gives back the handler it replaces, so that it can be put back later. Null means either that
// there was none or that the code is out of range, in which case nothing was installed.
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

NodeValue ParseNode::evaluate() {
  // This test is what stops a statement after an error: once one is pending, each further node
  // answers with an empty value, and the first error is kept.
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
      // The symbol's name wraps the text in nine characters before and one after, so a name of 13
      // characters gives the three from position 9. A shorter name than ten, or no symbol, gives
      // the empty text.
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
  // Installed handlers are asked first, so installing one for a code also replaces the built-in
  // rule below.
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
  // These include the codes that rewriteEquality leaves in a node, so a rewritten comparison finds
  // its way back here when the same tree is evaluated again.
  if ((code >= 269 && code <= 277) || code == evalcode::kEqual || code == evalcode::kNotEqual ||
      code == evalcode::kIsNA || code == evalcode::kNotNA || (code >= 1720 && code <= 1723 && code != 1722)) {
    return evaluateComparison(*this);
  }
  if ((code >= 700 && code <= 802) || (code >= 1301 && code <= 1320) || code == kNegateNode) {
    return evaluateScalarFunction(*this);
  }
  // This has to come after the rules above, because the family range 1700 to 1733 contains the
  // comparison codes 1720, 1721 and 1723.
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
  // The index counts from 0 but the message counts from 1, so a missing index 1 reads "Required
  // argument 2". A missing optional argument is an empty value without an error.
  if (c == nullptr) {
    if (required) fail(errorcode::kMissing, "Required argument " + std::to_string(index + 1));
    return {};
  }
  return c->evaluate();
}

double ParseNode::numberArgument(int32_t index, double fallback, bool required) {
  if (pending()) return NA;
  // The fallback stands in only for an argument that is absent; one written as NA comes back as
  // NA. For a missing required argument the fallback is returned with the error pending, so
  // callers have to test pending().
  if (index >= childCount() || child(index) == nullptr) {
    if (required) fail(errorcode::kMissing, "Required argument " + std::to_string(index + 1));
    return fallback;
  }
  NodeValue v = argument(index, required);
  if (pending()) return NA;
  return v.asNumber();
}

// The integer of x as integerArgument takes it, truncated: false (error
// 2028 when `report`) for NA and for a number past the integers.
bool evalfn::integerOfNumber(double x, int32_t& out, bool report) {
  if (isNA(x)) {
    if (report) fail(2028, "NA");
    return false;
  }
  // Converting a double outside the int32 range is undefined in C++, so the bounds are tested
  // first; 2147483647.5 is refused too, although truncation would bring it back into range.
  if (x < -2147483648.0 || x > 2147483647.0) {
    if (report) {
      char buffer[40];
      formatCNumber(buffer, sizeof buffer, cformat::kTwelveDigits, x);
      fail(2028, buffer);
    }
    return false;
  }
  // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2. On the failing paths
  // out keeps its old value.
  out = static_cast<int32_t>(x);
  return true;
}

int32_t ParseNode::integerArgument(int32_t index, int32_t fallback, bool required) {
  // The fallback passes through a double and back unchanged, since a double holds every int32
  // exactly. An argument that is given but NA is error 2028 and does not quietly become the
  // fallback.
  const double x = numberArgument(index, fallback, required);
  if (pending()) return fallback;
  int32_t out = fallback;
  return evalfn::integerOfNumber(x, out, true) ? out : fallback;
}

std::string ParseNode::textArgument(int32_t index, bool required) {
  if (pending()) return std::string();
  NodeValue v = argument(index, required);
  // An empty text can mean a failure, a missing optional argument or a text that is really empty;
  // only pending() tells the first apart.
  if (pending() || v.empty()) return std::string();
  return v.asText();
}

}  // namespace tamrix
