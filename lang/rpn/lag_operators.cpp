// The functions of compiled expressions that the compiler rewrites rather
// than calls: the lag operators (differences, percent changes, LAG and the
// moving sums and averages) become sums of lagged terms with coefficients,
// and the moving windows and row functions of groups get their arguments as
// reference pairs for the run-time statistics.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "lang/rpn/opcodes.h"
#include "lang/rpn/rpn_compiler_internal.h"
#include "lang/rpn/series_functions.h"
#include "objects/nobject.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "runtime/error_codes.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text_chars.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/auto_series.h"
#include "sets/lists/var_list.h"

namespace tamrix {

using rpn::stackArgumentCount;
namespace op = rpn::op;
using rpntext::readInteger, rpntext::splitTopLevel;

namespace {

// The largest degree of a lag polynomial: coefficients c0 ... c1199.
constexpr int32_t kMaxLagDegree = 1199;
// The members of a group written as @GRP(...).
constexpr int32_t kInlineGroupCapacity = 30;

bool isNameStart(char c) { return textchars::isAsciiAlpha(c) || c == '_' || c == '@' || c == '$'; }
bool isSeriesNameChar(char c) { return isNameStart(c) || textchars::isAsciiDigit(c) || c == ':' || c == '.'; }

// A plain series reference: a name, optionally followed by a bracketed
// integer lag ("X", "X(-2)"). Fills the upper-cased name and the lag.
bool plainSeriesText(const std::string& text, std::string& name, int32_t& lag) {
  size_t p = 0;
  if (text.empty() || !isNameStart(text[0])) return false;
  while (p < text.size() && isSeriesNameChar(text[p])) ++p;
  name = asciiUpperCopy(text.substr(0, p));
  lag = 0;
  std::string rest = trimmedText(text.substr(p), BlankSet::kTextBlank);
  if (rest.empty()) return true;
  // "X(-2)" leaves "(-2)", whose inside is read as the lag. "X(-1)+Y" fails here because it does
  // not end in a bracket, and "X(-1)*(2)" passes here but leaves "-1)*(2", which is no integer.
  if (rest.front() != '(' || rest.back() != ')') return false;
  return readInteger(rest.substr(1, rest.size() - 2), lag);
}

// This test and the next one compare ranges of operation codes, so they depend on the order of the
// codes in opcodes.h; a new code placed inside a range joins that family.
bool isPercentChange(int32_t code) { return code >= op::kPch && code <= op::kPcy; }

bool isMovingFamily(int32_t code) { return code >= op::kLag && code <= op::kMovSum; }

int32_t periodsPerYear() {
  Page* page = currentPage();
  return page == nullptr ? 0 : page->range().periodsPerYear();
}

// The yearly and annualised changes count periods per year, which only a
// regular annual, quarterly or monthly calendar has.
bool hasRegularYear() {
  Page* page = currentPage();
  if (page == nullptr) return false;
  const int32_t frequency = page->range().frequency();
  return frequency == 10 || frequency == 12 || frequency == 13;
}

bool needsRegularYear(int32_t code) {
  return code == op::kPcha || code == op::kPca || code == op::kPchy || code == op::kPcy;
}

}  // namespace

// Reads "(x, n, s)", turns the operator into coefficients c[i] of x at lag i, and then emits one
// term for each coefficient that is not zero. The terms are folded into a running result on the
// stack, so the whole call leaves a single value.
bool RPNCompiler::compileLagOperator(int32_t code) {
  const bool moving = isMovingFamily(code);
  const int32_t specError = moving ? 421 : 420;
  if (!marks_.operandExpected) {
    threadErrorSet(errorcode::kSyntax);
    return false;
  }
  std::string inside;
  if (!readBracketText(inside)) {
    if (!threadErrorPending()) threadErrorSet(errorcode::kSyntax);
    return false;
  }
  if (trimmedText(inside, BlankSet::kTextBlank).empty()) {
    threadErrorSet(errorcode::kTooComplex);
    return false;
  }
  if (needsRegularYear(code) && !hasRegularYear()) {
    threadErrorSet(807);
    return false;
  }
  const std::vector<std::string> items = splitTopLevel(inside);
  // A left-out or empty n or s stays 0, and each operator below decides what 0 means for it.
  int32_t n = 0;
  int32_t s = 0;
  if (items.size() > 3 || items[0].empty() ||
      (items.size() > 1 && !items[1].empty() && !readInteger(items[1], n)) ||
      (items.size() > 2 && !items[2].empty() && !readInteger(items[2], s)) || n < 0 || s < 0) {
    threadErrorSet(specError);
    return false;
  }
  const std::string& x = items[0];

  // The polynomial.
  int32_t degree = 0;
  std::vector<double> c;
  int32_t lagBase = 0;
  // Builds (1 - L)^n (1 - L^s), where L shifts by one period. For n = 1 and s = 4 the result is 1,
  // -1, 0, 0, -1, 1, that is x - x(-1) - x(-4) + x(-5).
  auto multiplyDifferences = [&]() {
    if (n + s > kMaxLagDegree) return false;
    degree = n + s;
    c.assign(static_cast<size_t>(degree) + 1, 0.0);
    c[0] = 1;
    for (int32_t k = 0; k < n; ++k) {
      // Multiplies by 1 - L in place. The index must run downwards so that c[i-1] still holds its
      // value from before this pass; two passes give 1, -1 and then 1, -2, 1.
      for (int32_t i = k + 1; i >= 1; --i) c[static_cast<size_t>(i)] -= c[static_cast<size_t>(i - 1)];
    }
    if (s > 0) {
      for (int32_t i = degree; i >= s; --i) c[static_cast<size_t>(i)] -= c[static_cast<size_t>(i - s)];
    }
    return true;
  };
  switch (code) {
    case op::kPch:
    case op::kPc:
      // A percent change over n periods compares x with x(-n) alone, so n moves to the seasonal
      // factor, which gives 1 - L^n. Left in place it would ask for the n-th difference.
      s = n > 0 ? n : 1;
      n = 0;
      break;
    case op::kPchy:
    case op::kPcy:
      n = 0;
      // The yearly change takes its distance from the page's calendar and ignores a written n: on
      // a quarterly page s is 4.
      s = periodsPerYear();
      if (s < 1) {
        threadErrorSet(specError);
        return false;
      }
      break;
    default: break;
  }
  if (code == op::kLag) {
    if (n > kMaxLagDegree) {
      threadErrorSet(463);
      return false;
    }
    degree = n;
    c.assign(static_cast<size_t>(degree) + 1, 0.0);
    // One coefficient stands at lag n and the zeros before it are skipped when the terms are
    // emitted. LAG without n yields x itself.
    c[static_cast<size_t>(n)] = 1;
  } else if (moving) {
    if (n < 1 || n - 1 > kMaxLagDegree) {
      threadErrorSet(463);
      return false;
    }
    degree = n - 1;
    c.assign(static_cast<size_t>(degree) + 1, 1.0);
    // An even window has no middle observation, so it gets one more term and half weights at both
    // ends. For n = 4 the weights are 0.5, 1, 1, 1, 0.5 at lags +2 to -2; for n = 3 they are 1, 1,
    // 1 at +1 to -1. Both sets sum to n, which the division at the end relies on.
    if (code == op::kMovAvc) {  // centred on t
      if (degree % 2 == 1) {
        ++degree;
        c.push_back(0.5);
        c[0] = 0.5;
      }
      lagBase = static_cast<int32_t>(c.size()) / 2;
    }
  } else {
    if (code == op::kD || code == op::kDLog || code == op::kPcha || code == op::kPca) {
      // A first difference is the default only when no seasonal one is asked for: n = 0 with s = 4
      // stays the pure seasonal difference x - x(-4).
      if (n < 1 && s == 0) n = 1;
    }
    if (!multiplyDifferences()) {
      threadErrorSet(errorcode::kIllegalDifference);
      return false;
    }
  }

  // The lag base: a plain numeric series, or the code of the expression.
  std::string name;
  int32_t baseLag = 0;
  nobject* object = nullptr;
  std::unique_ptr<RPNequation> inlined;
  bool plain = plainSeriesText(x, name, baseLag);
  if (plain) {
    Page* page = currentPage();
    object = page == nullptr ? nullptr : page->findObject(vstring(name.c_str()), 0, false);
    const int32_t type = object == nullptr ? 0 : object->typeCode();
    // A link to an alpha series is compiled as the expression it is, which
    // refuses its text as an alpha series' own is refused.
    plain = (type == typecode::kSeries || type == typecode::kLink) && !readsAsText(object);
  }
  if (plain) {
    // The lag written on the series adds to those of the operator: LAG(X(-1), 2) reads X at lag
    // -3.
    lagBase += baseLag;
  } else {
    // The argument is compiled once into an equation of its own, and the loop below copies that
    // code in at each lag. The difference of A+B thus holds the code of A+B twice, at lags 0 and
    // -1.
    inlined = std::make_unique<RPNequation>();
    // The argument is only an operand, so the flags that concern the target and form of the whole
    // equation must not reach its compilation.
    const int32_t partFlags =
        (flags_ & ~(rpncompile::kHasTarget | rpncompile::kImplicit | rpncompile::kNormalise |
                    rpncompile::kResidualForm | rpncompile::kAddFactors | rpncompile::kResultSetsTarget |
                    rpncompile::kCreateFirstSeries)) |
        rpncompile::kCheckOnly | rpncompile::kNoLocals;
    if (!compileExpression(*inlined, vstring(x.c_str()), partFlags, resolver_, options_)) {
      if (!threadErrorPending()) threadErrorSet(specError);
      return false;
    }
    mergeAliases(*inlined);
  }

  const bool percent = isPercentChange(code);
  const int32_t periods = code == op::kPcha || code == op::kPca ? periodsPerYear() : 0;
  bool first = true;
  for (int32_t i = 0; i <= degree && !threadErrorPending(); ++i) {
    const double ci = c[static_cast<size_t>(i)];
    // Leaving out zero coefficients keeps long seasonal differences short: with s = 12 two terms
    // are emitted, not thirteen.
    if (ci == 0) continue;
    const int32_t lag = lagBase - i;
    if (plain) {
      const int32_t slot = seriesSlot(vstring(name.c_str()), object, lag, false);
      if (slot < 0) return false;
      emitInstruction(op::kSeries, slot, 0);
    } else {
      inlineCode(*inlined, lag);
    }
    // LAG has a single term with coefficient 1, so nothing is left to scale or combine.
    if (code == op::kLag) break;
    // The logarithm is taken of each term before it is scaled and combined, which makes the result
    // a difference of logs and not the log of a difference.
    if (code == op::kDLog) emitInstruction(op::kLog, 0, 0);
    // Only the modulus is multiplied in; the sign chooses between adding and subtracting below.
    // The first term emitted is never negative, so it needs no sign.
    if (std::fabs(ci) != 1) {
      emitConst(std::fabs(ci));
      emitInstruction(op::kMul, 0, 0);
    }
    // The first term has nothing to combine with yet and stays on the stack as the running result.
    if (first) {
      first = false;
      continue;
    }
    if (ci > 0) {
      emitInstruction(op::kAdd, 0, 0);
    } else if (!percent) {
      emitInstruction(op::kSub, 0, 0);
    } else {
      // For a percent change the term with the negative coefficient is the divisor. With 110 now
      // and 100 before, the ratio is 1.1 and the result 0.1, or 10 for the codes that scale by
      // 100.
      emitInstruction(op::kDiv, 0, 0);
      if (code == op::kPcha || code == op::kPca) {
        // The annualised forms raise the ratio to the periods per year before taking off 1: on a
        // quarterly page 1.02 becomes 1.02^4, a change of about 0.0824.
        emitConst(periods);
        emitInstruction(op::kPow, 0, 0);
      }
      emitConst(1);
      emitInstruction(op::kSub, 0, 0);
      if (code == op::kPc || code == op::kPca || code == op::kPcy) {
        emitConst(100);
        emitInstruction(op::kMul, 0, 0);
      }
    }
  }
  // The moving sum skips this step and keeps the plain total.
  if (code == op::kMovAv || code == op::kMovAvc) {
    emitConst(n);
    emitInstruction(op::kDiv, 0, 0);
  }
  if (threadErrorPending()) return false;
  // However many terms were emitted, they leave one value, so the operand state is stepped once
  // for the whole call.
  marks_.operandExpected = false;
  --balance_;
  return true;
}

// Answers the index in the equation's series list for one window argument, or -1 on failure. A
// plain name with an optional lag is listed directly; any other text must first become an
// automatic series, since a window refers to a listed series and not to a computed value.
int32_t RPNCompiler::windowArgumentSlot(const std::string& text) {
  std::string name;
  int32_t lag = 0;
  Page* page = currentPage();
  if (plainSeriesText(text, name, lag)) {
    vstring vname(name.c_str());
    nobject* o = page == nullptr ? nullptr : page->findObject(vname, 0, false);
    const int32_t type = o == nullptr ? 0 : o->typeCode();
    // A string object would otherwise reach the automatic series below as
    // an expression, and a link to an alpha series the series slot, whose
    // text a numeric window reads as NA or zeros.
    if (readsAsText(o) || type == typecode::kString) {
      threadErrorSetWithTexts(errorcode::kNumericOnString, vstring(), vstring(text.c_str()));
      return -1;
    }
    // Inside a model a name may have no object on the page, and the resolver's presence is enough
    // to let it through to seriesSlot.
    if (type == typecode::kSeries || type == typecode::kLink || (o == nullptr && resolver_ != nullptr)) {
      if (o != nullptr && o->hasName()) e_.addAlias(vname, vstring(o->name()));
      const int32_t slot = seriesSlot(vname, o, lag, false);
      // Records that the window reads the very series being assigned. The probe further down does
      // the same for a target hidden inside an expression.
      if (slot >= 0 && o != nullptr && o == e_.leftSeries()) e_.addFlags(RPNequation::kWindowOnTarget);
      return slot;
    }
    if (o == nullptr && !createSeries_) {
      threadErrorSetWithTexts(errorcode::kNotDefined, vname, vstring());
      return -1;
    }
    if (o == nullptr) return seriesSlot(vname, o, lag, false);
  }
  // An expression: its values through an automatic series of the page.
  if (resolver_ != nullptr) {
    threadErrorSetWithTexts(2107, vstring(text.c_str()), vstring());
    return -1;
  }
  if (!options_.allowExpressionArguments) {
    threadErrorSetWithTexts(1773, vstring(), vstring(text.c_str()));
    return -1;
  }
  {
    // Whether the expression reads the assignment target.
    RPNequation probe;
    if (!compileExpression(probe, vstring(text.c_str()), rpncompile::kCheckOnly | rpncompile::kNoLocals,
                           nullptr, options_)) {
      return -1;
    }
    for (int32_t i = 0; i < probe.seriesList().count(); ++i) {
      nobject* m = probe.seriesList().memberAt(i).object;
      if (m != nullptr && m == e_.leftSeries()) e_.addFlags(RPNequation::kWindowOnTarget);
    }
  }
  nobject* made = pageAutoSeries(vstring(text.c_str()), 0);
  if (made == nullptr) return -1;
  // Ownership passes to the equation before the type test, so the error return below has nothing
  // to release.
  e_.adoptObject(made);
  if (made->readsAsText()) {
    threadErrorSetWithTexts(errorcode::kNumericOnString, vstring(), vstring(text.c_str()));
    return -1;
  }
  // Listed at lag 0 because any lags inside the expression are already part of the automatic
  // series' values.
  return e_.seriesList().add(made, vstring(asciiUpperCopy(text).c_str()), 0, false);
}

// Compiles "(x, n)", or "(x, y, n)" for the two-series functions. The window is not unrolled into
// terms as in compileLagOperator: the code holds references to the series, the length n and one
// instruction.
bool RPNCompiler::compileMovingWindow(int32_t code) {
  // The codes of this form lie in two separate ranges, one for functions of one series and one for
  // functions of two.
  const bool mForm = (code >= op::kMav && code <= op::kMNas) || (code >= op::kMCov && code <= op::kMInner);
  if (mForm) {
    if (!options_.allowMovingWindowM) {
      threadErrorSet(1783);
      return false;
    }
    e_.addFlags(RPNequation::kMovingWindowM);
  }
  if (!marks_.operandExpected) {
    threadErrorSet(errorcode::kSyntax);
    return false;
  }
  std::string inside;
  if (!readBracketText(inside)) {
    if (!threadErrorPending()) threadErrorSet(errorcode::kSyntax);
    return false;
  }
  const bool pair = code >= op::kMovCov;
  const size_t seriesCount = pair ? 2 : 1;
  std::vector<std::string> items = splitTopLevel(inside);
  if (items.size() > 4) {
    setFunctionError(errorcode::kArgumentCount, code);
    return false;
  }
  int32_t n = 0;
  // The length has no default here: a missing or empty one is an error, as is one below 1.
  if (items.size() <= seriesCount || items[seriesCount].empty()) {
    threadErrorSet(421);
    return false;
  }
  if (!readInteger(items[seriesCount], n) || n < 1) {
    threadErrorSet(421);
    return false;
  }
  for (size_t k = 0; k < seriesCount; ++k) {
    if (items[k].empty()) {
      threadErrorSet(errorcode::kSyntax);
      return false;
    }
  }
  std::vector<int32_t> slots;
  for (size_t k = 0; k < seriesCount; ++k) {
    const int32_t slot = windowArgumentSlot(items[k]);
    if (slot < 0 || threadErrorPending()) {
      if (!threadErrorPending()) threadErrorSet(errorcode::kSyntax);
      return false;
    }
    slots.push_back(slot);
  }
  // The series list learns every lag the window reads, so that the lag range
  // of the expression covers the window (a window longer than the page reads
  // nothing beyond it).
  Page* page = currentPage();
  const int32_t pageObs = page == nullptr ? n : std::max(1, page->range().obsCount());
  const bool centred = code == op::kMavc;
  // Caps the lags to list, so a window of 500 on a page of 100 observations adds at most 101 and
  // not 500. A centred window lists one more, because with n = 4 it reaches from +2 to -2, which
  // is five lags.
  const int32_t registered = std::min(centred ? n + 1 : n, pageObs + 1);
  for (const int32_t slot : slots) {
    // The member is copied because the add calls in the loop below extend the list it comes from.
    const RPNSeriesMember m = e_.seriesList().memberAt(slot);
    const int32_t top = centred ? m.lag + n / 2 : m.lag;
    for (int32_t j = 0; j < registered; ++j) {
      // The slot itself already stands for this lag, so it is not added again.
      if (j == 0 && top == m.lag) continue;
      (void)e_.seriesList().add(m.object, m.name, top - j, false);
    }
  }
  // The order on the stack is fixed: the series references as written, then the length, then the
  // function's instruction.
  for (const int32_t slot : slots) emitInstruction(op::kSeriesRef, slot, 0);
  emitConst(n);
  emitInstruction(code, 0, 0);
  if (threadErrorPending()) return false;
  marks_.operandExpected = false;
  --balance_;
  return true;
}

// Compiles the function's name, its opening bracket and its first argument, the group. Any further
// arguments are left in the reader for the caller's main loop, with the function waiting on the
// pending stack.
bool RPNCompiler::compileRowFunction(int32_t code) {
  // Two codes stand for the same function, and folding them here means that everything below deals
  // with one.
  if (code == op::kRIMin) code = op::kRMinI;
  if (code == op::kRIMax) code = op::kRMaxI;
  if (!marks_.operandExpected) {
    threadErrorSet(errorcode::kSyntax);
    return false;
  }
  if (resolver_ != nullptr) {
    threadErrorSet(errorcode::kGroupsInModel);
    return false;
  }
  if (!nextCharIs('(')) {
    threadErrorSet(errorcode::kSyntax);
    return false;
  }
  // The count is taken before anything is read or pushed, so a wrong number of arguments is
  // refused at once. Commas inside a nested bracket do not count: "(@GRP(A,B),2)" has two
  // arguments.
  const int32_t count = reader_.countCallArguments();
  if (threadErrorPending()) return false;
  const int32_t arity = stackArgumentCount(code);
  if (count != arity) {
    setFunctionError(errorcode::kArgumentCount, code);
    return false;
  }
  vstring& bracket = reader_.nextExpressionTokenTemp();
  if (!bracket.equalsChars("(")) {
    threadErrorSet(errorcode::kSyntax);
    return false;
  }
  commasExpected_ = arity - 1;
  // The function has to be pending before its bracket is opened and the group operand is emitted,
  // because its instruction must follow all its arguments.
  pushPending(code, 6);
  if (!openBracket()) return false;
  vstring token(reader_.nextExpressionTokenTemp());
  if (threadErrorPending()) return false;
  const std::string word = asciiUpperCopy(token.view());
  Page* page = currentPage();
  int32_t slot = -1;
  if (word == "@GRP") {
    std::string inside;
    if (!readBracketText(inside)) {
      if (!threadErrorPending()) threadErrorSet(errorcode::kSyntax);
      return false;
    }
    auto list = std::make_unique<series_list>(kInlineGroupCapacity);
    for (const std::string& item : splitTopLevel(inside)) {
      if (item.empty()) {
        threadErrorSet(errorcode::kSyntax);
        return false;
      }
      (void)list->addSpecItem(vstring(item.c_str()), false, true, -1, false, 1, false, false, false, false);
      if (threadErrorPending()) return false;
    }
    // The raw pointer is kept because release() empties the unique_ptr: the equation owns the list
    // from the next line on, and the reference slot still needs its address.
    series_list* raw = list.get();
    e_.adoptObject(list.release());
    slot = e_.addObjectRef(raw, vstring("@GRP"), 0);
  } else {
    const vstring name(word.c_str());
    nobject* o = page == nullptr || token.isEmpty() ? nullptr : page->findObject(name, 0, false);
    // The name must belong to a list object that also reports itself as a group; a missing object
    // and one of another type get the same error.
    if (o == nullptr || dynamic_cast<var_list*>(o) == nullptr || !o->isGroup()) {
      threadErrorSetWithTexts(1782, vstring(functionDisplayName(code).c_str()), vstring());
      return false;
    }
    // A named group belongs to the page, so it is only referenced and not adopted as the inline
    // list is.
    slot = e_.addObjectRef(o, name, 0);
  }
  return operand(op::kGroupRef, slot, 0);
}

bool RPNCompiler::compileSeriesFunction(int32_t code) {
  if (!marks_.operandExpected) {
    threadErrorSet(errorcode::kSyntax);
    return false;
  }
  const std::string_view written = reader_.view();
  const size_t nameEnd = static_cast<size_t>(reader_.readPosition());
  // Finds where the call began by searching back from the end of its name. In "Y+@F(X)" the reader
  // stands at 4 after the name and the search answers 2. The position has to be taken before the
  // bracket is read, which moves the reader on.
  const size_t at = written.rfind('@', nameEnd == 0 ? 0 : nameEnd - 1);
  std::string inside;
  if (!readBracketText(inside)) {
    if (!threadErrorPending()) setFunctionError(errorcode::kArgumentCount, code);
    return false;
  }
  std::unique_ptr<RPNSeriesFunction> item = RPNSeriesFunction::create(code, inside, 0);
  if (item == nullptr) return false;
  if (at != std::string_view::npos) {
    const std::string original(written.substr(at, static_cast<size_t>(reader_.readPosition()) - at));
    // The text as written, from the @ to the closing bracket, is paired with the function's own
    // call text, and only when the two differ.
    if (original != item->callText()) rewrites_.emplace_back(original, item->callText());
  }
  // Read before the move on the next line, which leaves item empty.
  const bool alpha = item->alphaResult();
  const int32_t slot = e_.addSeriesFunction(std::move(item));
  return operand(alpha ? op::kSeriesFuncAlpha : op::kSeriesFunc, slot, 0);
}

}  // namespace tamrix
