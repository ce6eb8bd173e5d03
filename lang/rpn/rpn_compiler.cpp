#include "lang/rpn/rpn_compiler.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "data/matrix/matrix.h"
#include "data/matrix/vector.h"
#include "data/scalar/scalar.h"
#include "data/series/series.h"
#include "data/string/string_object.h"
#include "lang/rpn/arma_terms.h"
#include "lang/rpn/opcodes.h"
#include "lang/rpn/rpn_compiler_internal.h"
#include "objects/nobject.h"
#include "runtime/error_codes.h"
#include "runtime/member_value.h"
#include "runtime/missing_value.h"
#include "runtime/number_scan.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text_chars.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "workfile/active_page.h"
#include "workfile/structure/page_identifiers.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {

using rpn::functionOpcodeOfName, rpn::isRandomDraw, rpn::kCodeHeaderWords, rpn::opcodeName,
    rpn::operandWordCount, rpn::stackArgumentCount;
namespace op = rpn::op;
using textchars::isAsciiDigit;
using textchars::isBlank;

namespace {

constexpr int32_t kMaxLocals = 8;

constexpr int32_t kMaxDraws = 4;

// The local names of the compile under way, shared by the nested compiles of
// the locals themselves (compilation runs on one thread at a time).
struct LocalNames {
  std::array<vstring, kMaxLocals> names;
  int32_t count = 0;
};
LocalNames* activeLocals = nullptr;

}  // namespace

bool readsAsText(const nobject* o) { return o != nullptr && o->readsAsText(); }

namespace rpntext {

std::vector<std::string> splitTopLevel(std::string_view s, int32_t limit) {
  return splitList(s, {.separator = ',', .blanks = BlankSet::kTextBlank, .limit = limit});
}

// An integer written with an optional sign (blanks allowed after it).
bool readInteger(std::string_view s, int32_t& value) {
  std::string t = trimmedText(s, BlankSet::kTextBlank);
  size_t p = 0;
  bool negative = false;
  if (p < t.size() && (t[p] == '-' || t[p] == '+')) {
    negative = t[p] == '-';
    ++p;
    while (p < t.size() && isBlank(t[p])) ++p;
  }
  if (p >= t.size()) return false;
  int64_t v = 0;
  for (; p < t.size(); ++p) {
    if (!isAsciiDigit(t[p])) return false;
    v = v * 10 + (t[p] - '0');
    if (v > 100000000) return false;
  }
  value = static_cast<int32_t>(negative ? -v : v);
  return true;
}

}  // namespace rpntext

namespace {

using rpntext::readInteger, rpntext::splitTopLevel;

// The position of the "=" of an equation: the first one outside quotes and
// brackets that is not part of <=, >=, =<, =>, <>; -1 when none.
int32_t equalsPosition(std::string_view s) {
  int32_t depth = 0;
  bool quoted = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(' || c == '[') ++depth;
    if (c == ')' || c == ']') --depth;
    if (c != '=' || depth != 0) continue;
    size_t b = i;
    while (b > 0 && isBlank(s[b - 1])) --b;
    size_t a = i + 1;
    while (a < s.size() && isBlank(s[a])) ++a;
    const char before = b > 0 ? s[b - 1] : '\0';
    const char after = a < s.size() ? s[a] : '\0';
    if (before == '<' || before == '>' || after == '<' || after == '>' || after == '=') continue;
    return static_cast<int32_t>(i);
  }
  return -1;
}

bool isPlainFunctionName(int32_t code) {
  return code == op::kLog || code == op::kSqr || code == op::kAbs || code == op::kExp || code == op::kSin ||
         code == op::kCos;
}

}  // namespace

// The name shown in messages: the plain name of LOG, SQR, ABS, EXP, SIN and
// COS, "@" and the name for the others (arity variants by their base name).
std::string functionDisplayName(int32_t code) {
  std::string name(opcodeName(code));
  if (isPlainFunctionName(code)) return name;
  if (name != "LOG10") {
    while (!name.empty() && isAsciiDigit(name.back())) name.pop_back();
  }
  if (name == "RECODE_STR") name = "RECODE";
  return "@" + name;
}

void setFunctionError(int32_t code, int32_t opcode) {
  threadErrorSetWithTexts(code, vstring(), vstring((functionDisplayName(opcode) + " function").c_str()));
}

// ---------------------------------------------------------------------------
// Support routines.

bool ParseMarkBuffer::pushMarks() {
  auto newEntry = [&](uint8_t mark) {
    if (used_ + 2 * kEntryBytes > kBytes) {
      threadErrorSet(errorcode::kTooComplex);
      return false;
    }
    used_ += kEntryBytes;
    std::fill_n(bytes_.begin() + used_, kEntryBytes, uint8_t{0});
    bytes_[static_cast<size_t>(used_)] = mark;
    return true;
  };
  if (!newEntry(0)) return false;
  if (!operandExpected) {
    threadErrorSet(errorcode::kSyntax);
    return false;
  }
  operandExpected = true;
  for (; pending > 0; --pending) {
    if (!newEntry(1)) return false;
  }
  return true;
}

void ParseMarkBuffer::reset() {
  bytes_.fill(0);
  pending = 0;
  used_ = 0;
  operandExpected = true;
}

bool classifyNumberText(const char* text, bool& hasDigits) {
  bool digits = false;
  bool stop = false;
  bool inExponent = false;
  bool signSeen = false;
  for (const char* p = text; *p != '\0'; ++p) {
    const char c = *p;
    if (isAsciiDigit(c)) {
      digits = true;
    } else if (c == '.' && !stop && !inExponent) {
      stop = true;
    } else if ((c == 'D' || c == 'E' || c == 'd' || c == 'e') && !inExponent && digits) {
      inExponent = true;
      digits = false;
    } else if ((c == '+' || c == '-') && inExponent && !signSeen) {
      signSeen = true;
    } else {
      hasDigits = digits;
      return false;
    }
  }
  hasDigits = digits;
  return digits;
}

int32_t findNameInTable(const char* const* table, const char* name, int32_t base) {
  for (int32_t i = 0; table[i] != nullptr && table[i][0] != '@'; ++i) {
    if (table[i][0] == name[0] && std::strcmp(table[i] + 1, name + 1) == 0) return base + i;
  }
  return -1;
}

bool pageHasRegularSections() {
  workfile* page = activePage();
  if (page == nullptr) return false;
  const WFIrregular* ids = page->structure().irregular();
  return ids != nullptr && ids->regularSections();
}

// ---------------------------------------------------------------------------
// The compiler.

RPNCompiler::RPNCompiler(RPNequation& expression, int32_t flags, RPNNameResolver* resolver,
                         const RPNCompileOptions& options)
    : e_(expression), flags_(flags), resolver_(resolver), options_(options) {}

void RPNCompiler::emitWord(int32_t word) {
  if (threadErrorPending()) return;
  if (emit_ >= e_.codeCapacityWords()) {
    const int32_t oldBytes = e_.codeCapacityWords() * 4;
    const int32_t newBytes = (oldBytes + std::max(oldBytes, 256)) / 32 * 32;
    if (!e_.resizeCode(newBytes)) return;
  }
  e_.codeBuffer()[emit_++] = word;
}

void RPNCompiler::emitInstruction(int32_t code, int32_t a, int32_t b) {
  lastInstruction_ = emit_;
  emitWord(code);
  const int32_t n = operandWordCount(code);
  if (n >= 1) emitWord(a);
  if (n >= 2) emitWord(b);
}

void RPNCompiler::emitConst(double value) {
  const auto bits = std::bit_cast<uint64_t>(value);
  emitInstruction(op::kConst, static_cast<int32_t>(static_cast<uint32_t>(bits)),
                  static_cast<int32_t>(static_cast<uint32_t>(bits >> 32)));
}

double RPNCompiler::constAt(const int32_t* words) {
  const uint64_t bits = static_cast<uint64_t>(static_cast<uint32_t>(words[0])) |
                        (static_cast<uint64_t>(static_cast<uint32_t>(words[1])) << 32);
  return std::bit_cast<double>(bits);
}

bool RPNCompiler::operand(int32_t code, int32_t a, int32_t b) {
  if (!marks_.operandExpected) {
    threadErrorSet(errorcode::kSyntax);
    return false;
  }
  emitInstruction(code, a, b);
  marks_.operandExpected = false;
  --balance_;
  return !threadErrorPending();
}

bool RPNCompiler::operandConst(double value) {
  if (!marks_.operandExpected) {
    threadErrorSet(errorcode::kSyntax);
    return false;
  }
  emitConst(value);
  marks_.operandExpected = false;
  --balance_;
  return !threadErrorPending();
}

void RPNCompiler::emitOperator(int32_t code) {
  if (code == op::kEq || code == op::kNe) {
    // x = NA and x = "" test for missing values.
    const int32_t* words = e_.codeBuffer();
    if (lastInstruction_ >= kCodeHeaderWords) {
      const int32_t last = words[lastInstruction_];
      const bool naConst = last == op::kConst && isNA(constAt(words + lastInstruction_ + 1));
      const bool emptyString = last == op::kString && e_.stringAt(words[lastInstruction_ + 1]).isEmpty();
      if (naConst || emptyString) code = code == op::kEq ? op::kEqNA : op::kNeqNA;
    }
  }
  switch (code) {
    case op::kAnd:
    case op::kOr:
    case op::kIsNA:
    case op::kNan:
    case op::kRecode:
    case op::kInstr:
    case op::kInstr3:
    case op::kEqNA:
    case op::kNeqNA: e_.addFlags(RPNequation::kLooksAtNA); break;
    default: break;
  }
  emitInstruction(code, 0, 0);
}

void RPNCompiler::flush(int32_t priority) {
  const int32_t depth = marks_.depth();
  while (!stack_.empty() && stack_.back().depth == depth && stack_.back().priority >= priority) {
    const Pending top = stack_.back();
    stack_.pop_back();
    uint8_t& waiting = marks_.waiting(top.priority);
    if (waiting > 0) --waiting;
    if (top.code != op::kEnd) emitOperator(top.code);
  }
}

void RPNCompiler::pushPending(int32_t code, int32_t priority) {
  stack_.push_back({code, priority, marks_.depth()});
  ++marks_.waiting(priority);
}

bool RPNCompiler::pushInfix(int32_t code, int32_t priority) {
  if (marks_.operandExpected) {
    threadErrorSet(errorcode::kSyntax);
    return false;
  }
  ++balance_;
  marks_.operandExpected = true;
  flush(priority);
  pushPending(code, priority);
  return !threadErrorPending();
}

bool RPNCompiler::pushPrefix(int32_t code, int32_t priority) {
  if (!marks_.operandExpected) {
    threadErrorSet(errorcode::kSyntax);
    return false;
  }
  pushPending(code, priority);
  return true;
}

bool RPNCompiler::openBracket() {
  marks_.pending = commasExpected_;
  commasExpected_ = 0;
  return marks_.pushMarks();
}

bool RPNCompiler::comma() {
  flush(1);
  if (marks_.depth() == 0 || marks_.marker() != 1 || marks_.operandExpected) {
    threadErrorSet(errorcode::kSyntax);
    return false;
  }
  marks_.marker() = 0;
  marks_.pop();
  ++balance_;
  marks_.operandExpected = true;
  return true;
}

bool RPNCompiler::closeBracket() {
  flush(1);
  if (marks_.depth() == 0 || marks_.marker() != 0 || marks_.operandExpected) {
    threadErrorSet(errorcode::kSyntax);
    return false;
  }
  marks_.pop();
  return true;
}

void RPNCompiler::countDraw() {
  e_.addFlags(RPNequation::kRandomDraws);
  if (e_.drawCount() >= kMaxDraws) {
    threadErrorSet(errorcode::kTooManyInnovations);
    return;
  }
  e_.setDrawCount(e_.drawCount() + 1);
}

// Reads a bracketed text right after the last token: its inside, or false
// (nothing read) when no "(" follows.
bool RPNCompiler::readBracketText(std::string& inside) {
  const std::string_view t = reader_.view();
  size_t p = static_cast<size_t>(reader_.readPosition());
  while (p < t.size() && isBlank(t[p])) ++p;
  if (p >= t.size() || t[p] != '(') return false;
  int32_t depth = 0;
  bool quoted = false;
  const size_t start = p + 1;
  for (; p < t.size(); ++p) {
    const char c = t[p];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++depth;
    if (c == ')' && --depth == 0) {
      inside.assign(t.substr(start, p - start));
      reader_.setReadPosition(static_cast<int32_t>(p + 1));
      return true;
    }
  }
  threadErrorSet(quoted ? 102 : 23);
  return false;
}

bool RPNCompiler::nextCharIs(char c) const {
  const std::string_view t = reader_.view();
  size_t p = static_cast<size_t>(reader_.readPosition());
  while (p < t.size() && isBlank(t[p])) ++p;
  return p < t.size() && t[p] == c;
}

bool RPNCompiler::pushFunction(int32_t code) {
  if (!marks_.operandExpected) {
    threadErrorSet(errorcode::kSyntax);
    return false;
  }
  const int32_t count = reader_.countCallArguments();
  if (threadErrorPending()) return false;
  // Variants chosen by the argument count.
  auto variant = [&](int32_t base, int32_t n, int32_t alternative) {
    if (code == base && count == n) code = alternative;
  };
  variant(op::kStr, 2, 25244);
  variant(25115, 2, 25246);  // VAL
  variant(25126, 2, 25252);  // WSORT
  variant(25128, 2, 25247);  // DATEPART
  variant(25129, 2, 25248);  // DATEVAL
  variant(25130, 2, 25249);  // DATESTR
  variant(25231, 3, 25327);  // MID
  variant(25234, 3, 25328);  // WMID
  variant(op::kInstr, 3, op::kInstr3);
  variant(25251, 3, 25334);  // DATEFLOOR
  variant(25250, 3, 25333);  // MAKEDATE
  variant(25250, 4, 25356);
  variant(25337, 4, 25357);  // REPLACE
  for (int32_t i = 0; i < 5; ++i) {
    variant(25348 + i, 4, 25358 + i);  // PV ... NPER
    variant(25348 + i, 5, 25364 + i);
  }
  switch (code) {
    case op::kSqrt: code = op::kSqr; break;
    case op::kCLogLog: code = op::kQExtreme; break;
    case op::kRIMin: code = op::kRMinI; break;
    case op::kRIMax: code = op::kRMaxI; break;
    case op::kIif: code = op::kRecode; break;
    default: break;
  }
  const int32_t arity = stackArgumentCount(code);
  if (count != arity) {
    setFunctionError(errorcode::kArgumentCount, code);
    return false;
  }
  if (isRandomDraw(code)) {
    countDraw();
    if (threadErrorPending()) return false;
  }
  commasExpected_ = arity - 1;
  pushPending(code, 6);
  // The argument list must follow.
  vstring& bracket = reader_.nextExpressionTokenTemp();
  if (!bracket.equalsChars("(")) {
    threadErrorSet(errorcode::kSyntax);
    return false;
  }
  return openBracket();
}

bool RPNCompiler::compileNumber(const vstring& token) {
  bool hasDigits = false;
  if (!classifyNumberText(token.text(), hasDigits)) {
    threadErrorSet(errorcode::kSyntax);
    return false;
  }
  std::string t(token.view());
  for (char& c : t) {
    if (c == 'D' || c == 'd') c = 'E';
  }
  return operandConst(scanCNumber(t.c_str()));
}

bool RPNCompiler::compileDatePart(int32_t code) {
  int32_t lag = 0;
  std::string inside;
  if (readBracketText(inside) && !readInteger(inside, lag)) {
    threadErrorSetWithTexts(errorcode::kIllegalLag, vstring(),
                            vstring(("for @" + std::string(opcodeName(code))).c_str()));
    return false;
  }
  if (threadErrorPending()) return false;
  if (code != op::kDate && code != op::kEndDate && !pageIsDated()) {
    threadErrorSet(473);
    return false;
  }
  return operand(code, lag, 0);
}

bool RPNCompiler::pageIsDated() const {
  Page* page = currentPage();
  if (page == nullptr) return false;
  const int32_t frequency = page->range().frequency();
  return frequency != 39 && frequency != 150;
}

bool RPNCompiler::compileAtName(const std::string& name) {
  // The context's parameter vector.
  if (!options_.parameterName.isEmpty() && asciiUpperCopy(options_.parameterName.view()) == name) {
    std::string inside;
    if (!readBracketText(inside) || trimmedText(inside, BlankSet::kTextBlank).empty()) {
      if (!threadErrorPending()) threadErrorSet(errorcode::kIndexMissing);
      return false;
    }
    const std::vector<std::string> items = splitTopLevel(inside);
    int32_t index = 0;
    if (!readInteger(items[0], index) || index < 1) {
      threadErrorSetWithTexts(errorcode::kInvalidIndex, vstring(items[0].c_str()),
                              vstring(("for @" + name).c_str()));
      return false;
    }
    double start = NA;
    if (items.size() > 1) start = scanCNumber(items[1].c_str());
    e_.storeParameterValue(index - 1, start);
    return operand(op::kParam, index - 1, 0);
  }
  if (name == "RNORM" || name == "NRND") {
    countDraw();
    return !threadErrorPending() && operand(op::kNRnd, 0, 0);
  }
  if (name == "RND" || name == "REXTREME" || name == "RLOGISTIC" || name == "RLAPLACE") {
    countDraw();
    const int32_t code = name == "RND"         ? op::kRnd
                         : name == "REXTREME"  ? op::kRExtreme
                         : name == "RLOGISTIC" ? op::kRLogistic
                                               : op::kRLaplace;
    return !threadErrorPending() && operand(code, 0, 0);
  }
  if (name == "NOW") return operand(op::kNow, 0, 0);
  if (name == "OBSRANGE") return operand(op::kObsRange, 0, 0);
  if (name == "OBSSMPL") return operand(op::kObsSmpl, 0, 0);
  if (name == "CROSSID") return operand(op::kCrossId, 0, 0);
  for (int32_t code = op::kYear; code <= op::kHourF; ++code) {
    if (opcodeName(code) == name) return compileDatePart(code);
  }
  if (name == "OBSNUM" || name == "CELLID" || name == "OBSID") {
    const int32_t code = name == "OBSNUM" ? op::kObsNum : name == "CELLID" ? op::kCellId : op::kObsId;
    int32_t lag = 0;
    std::string inside;
    if (readBracketText(inside) && !readInteger(inside, lag)) {
      threadErrorSetWithTexts(errorcode::kIllegalLag, vstring(), vstring(("for @" + name).c_str()));
      return false;
    }
    return !threadErrorPending() && operand(code, 1 + lag, 0);
  }
  if (name == "TREND" || name == "TRENDC") return compileTrend(name == "TREND" ? op::kTrend : op::kTrendC);
  if (name == "SEAS") return compileSeas();
  const int32_t code = functionOpcodeOfName(name);
  if (code != 0) return compileFunctionCode(code);
  threadErrorSetWithTexts(errorcode::kNotASeriesFunction, vstring(("@" + name).c_str()), vstring());
  return false;
}

bool RPNCompiler::compileTrend(int32_t code) {
  std::string inside;
  const bool hasArgument = readBracketText(inside);
  if (threadErrorPending()) return false;
  Page* page = currentPage();
  if (!pageIsDated()) {
    if (code == op::kTrend && !hasArgument) return operand(op::kObsNum, 0, 0);
    threadErrorSet(473);
    return false;
  }
  int32_t base = 0;
  if (hasArgument && !trimmedText(inside, BlankSet::kTextBlank).empty()) {
    if (code == op::kTrendC) {
      // The calendar's period count of a date is not available to the
      // compiler yet: the dated form is refused rather than miscounted.
      threadErrorSetWithTexts(errorcode::kNotASeriesFunction, vstring("@TRENDC(date)"), vstring());
      return false;
    }
    const int32_t obs =
        page->range().obsOfDateText(vstring(trimmedText(inside, BlankSet::kTextBlank).c_str()), false);
    if (threadErrorPending()) return false;
    base = -obs;
  }
  return operand(code, base, 0);
}

bool RPNCompiler::compileSeas() {
  std::string inside;
  if (!readBracketText(inside)) {
    if (!threadErrorPending()) threadErrorSet(errorcode::kSyntax);
    return false;
  }
  Page* page = currentPage();
  const int32_t periods = page == nullptr ? 0 : page->range().periodsPerYear();
  if (!pageIsDated() || (periods != 4 && periods != 12)) {
    threadErrorSet(35);
    return false;
  }
  const std::vector<std::string> items = splitTopLevel(inside);
  int32_t season = 0;
  int32_t lag = 0;
  if (items.size() > 2 || !readInteger(items[0], season) ||
      (items.size() == 2 && !readInteger(items[1], lag))) {
    threadErrorSetWithTexts(errorcode::kIllegalLag, vstring(), vstring("for @SEAS"));
    return false;
  }
  return operand(op::kSeas, season, lag);
}

bool RPNCompiler::compileFunctionCode(int32_t code) {
  if ((code >= op::kPch && code <= op::kPcy) || (code >= op::kLag && code <= op::kMovSum)) {
    return compileLagOperator(code);
  }
  if ((code >= op::kMovStdev && code <= op::kMNas) || (code >= op::kMovCov && code <= op::kMInner)) {
    return compileMovingWindow(code);
  }
  if ((code >= op::kColumns && code <= op::kRSumSq) || code == op::kRValCount)
    return compileRowFunction(code);
  if (code == op::kWLookup || code == op::kWExpand) {
    threadErrorSetWithTexts(2117, vstring(), vstring(("- " + std::string(text_)).c_str()));
    return false;
  }
  if (code >= op::kFirstSeriesFunction && code <= op::kLastSeriesFunction) return compileSeriesFunction(code);
  return pushFunction(code);
}

bool RPNCompiler::compileMember(const std::string& token) {
  const size_t dot = token.find('.');
  vstring objectName(token.substr(0, dot).c_str());
  Page* page = currentPage();
  nobject* o = page == nullptr ? nullptr : page->findObject(objectName, 0, false);
  if (o == nullptr) {
    threadErrorSetWithTexts(errorcode::kNotDefined, objectName, vstring());
    return false;
  }
  std::string word = token.substr(dot + 1);
  std::string inside;
  if (readBracketText(inside)) word += "(" + inside + ")";
  if (threadErrorPending()) return false;
  MemberValue value;
  o->evaluateMemberByWord(value, vstring(word.c_str()));
  if (threadErrorPending()) return false;
  if (value.number.has_value()) return operandConst(*value.number);
  if (value.text != nullptr) return operand(op::kString, e_.addString(*value.text), 0);
  threadErrorSetWithTexts(errorcode::kNotAMember, vstring(word.c_str()), objectName);
  return false;
}

// A series-list member: through the resolver first, then the page's object,
// then a new series when allowed; an unresolved name is kept with flag 0x2.
int32_t RPNCompiler::seriesSlot(const vstring& name, nobject* object, int32_t lag, bool alpha) {
  if (object == nullptr && resolver_ != nullptr) {
    const int32_t slot = resolver_->resolve(e_, name, lag);
    if (slot >= 0 || threadErrorPending()) return slot;
  }
  if (object == nullptr && createSeries_) {
    object = series::constructNamed(name, true, true, 0);
    if (object == nullptr) return -1;
    created_ = created_ == nullptr ? object : created_;
  }
  if (object == nullptr) e_.addFlags(RPNequation::kUnresolvedName);
  return e_.seriesList().add(object, name, lag, alpha);
}

bool RPNCompiler::compileObjectName(const std::string& name) {
  vstring vname(name.c_str());
  Page* page = currentPage();
  nobject* o = page == nullptr ? nullptr : page->findObject(vname, 0, false);
  const int32_t type = o == nullptr ? 0 : o->typeCode();
  // A name that resolved to an object of another name (an alias of a
  // subroutine argument) is recorded for the text's rewriting.
  if (o != nullptr && o->hasName()) e_.addAlias(vname, vstring(o->name()));
  if (o != nullptr && type == typecode::kString && !nextCharIs('(')) {
    auto* s = dynamic_cast<StringObj*>(o);
    return operand(op::kString,
                   e_.addString(s != nullptr ? static_cast<const vstring&>(s->text()) : vstring()), 0);
  }
  std::string inside;
  const bool hasItems = readBracketText(inside);
  if (threadErrorPending()) return false;
  std::vector<std::string> items;
  if (hasItems) {
    items = splitTopLevel(inside);
    for (const std::string& item : items) {
      if (item.empty()) {
        threadErrorSetWithTexts(errorcode::kIllegalLag, vstring(), vname);
        return false;
      }
    }
  }
  auto badIndex = [&](const char* kind) {
    threadErrorSetWithTexts(errorcode::kIllegalLag, vstring(), vstring((std::string(kind) + name).c_str()));
    return false;
  };
  if (o != nullptr && (flags_ & rpncompile::kNamesAreSeries) == 0) {
    switch (type) {
      case typecode::kSample:
        if (items.size() > 1) return badIndex("for sample ");
        {
          int32_t lag = 0;
          if (!items.empty() && !readInteger(items[0], lag)) return badIndex("for sample ");
          return operand(op::kSample, e_.addObjectRef(o, vname, lag), 0);
        }
      case typecode::kString: return badIndex("for string ");
      case typecode::kScalar: {
        if (!items.empty()) return badIndex("for scalar ");
        auto* s = dynamic_cast<Scalar*>(o);
        return operandConst(s != nullptr ? s->value() : NA);
      }
      case typecode::kGroup:
      case typecode::kGroupWithData:
      case typecode::kGroupVariant: return compileGroup(vname, o, items, static_cast<int32_t>(inside.size()));
      case typecode::kMatrix:
      case typecode::kSymmetricMatrix:
      case typecode::kVector: {
        const bool isVector = type == typecode::kVector;
        const char* kind = isVector ? "for vector " : "for matrix ";
        if (items.size() != (isVector ? 1u : 2u)) return badIndex(kind);
        int32_t i = 0;
        int32_t j = 1;
        if (!readInteger(items[0], i) || (!isVector && !readInteger(items[1], j))) return badIndex(kind);
        auto* m = dynamic_cast<BaseMatrix*>(o);
        if (m == nullptr) return badIndex(kind);
        const int32_t column = isVector ? i - 1 : j - 1;
        const int32_t row = isVector ? 0 : i - 1;
        if (!m->isValidCell(column, row, true)) return false;
        return operandConst(*m->elementAddress(column, row));
      }
      case typecode::kCoefficientVector: {
        int32_t index = 0;
        if (items.size() != 1 || !readInteger(items[0], index)) return badIndex("for coefficient ");
        auto* v = dynamic_cast<Vector*>(o);
        if (index < 1 || v == nullptr || index > v->rows()) {
          threadErrorSetWithTexts(errorcode::kInvalidIndex, vstring(std::to_string(index).c_str()),
                                  vstring(("for coefficient " + name).c_str()));
          return false;
        }
        return operand(op::kCoef, e_.addScalarRef(o, vname, index - 1), 0);
      }
      case typecode::kSeries:
      case typecode::kLink:
      case typecode::kAlpha: break;
      default:
        // Objects that hold no value an expression can read.
        threadErrorSetWithTexts(errorcode::kSyntax, vname, vstring());
        return false;
    }
  }
  if (items.size() > 1) return badIndex("for series ");
  const bool alpha = readsAsText(o);
  int32_t lag = 0;
  if (!items.empty() && !readInteger(items[0], lag)) {
    // A lag that depends on the observation: read the series through its
    // reference at the observation the bracket computes.
    if (!options_.allowObsSpecificLags) {
      threadErrorSet(1771);
      return false;
    }
    const int32_t slot = seriesSlot(vname, o, 0, alpha);
    if (slot < 0 || threadErrorPending()) return false;
    e_.addFlags(RPNequation::kObsSpecificLag);
    reader_.setReadPosition(reader_.readPosition() - static_cast<int32_t>(inside.size()) - 1);
    // Back to just after "(": the argument list goes on with the index.
    if (!pushPrefix(alpha ? op::kAlphaAt : op::kSeriesAt, 6)) return false;
    commasExpected_ = 1;
    if (!openBracket()) return false;
    if (!operand(op::kSeriesRef, slot, 0)) return false;
    return comma();
  }
  const int32_t slot = seriesSlot(vname, o, lag, alpha);
  if (slot < 0 || threadErrorPending()) return false;
  return operand(alpha ? op::kAlpha : op::kSeries, slot, 0);
}

bool RPNCompiler::reportUnresolvedName() {
  const RPNSeriesList& list = e_.seriesList();
  for (int32_t i = 0; i < list.count(); ++i) {
    const RPNSeriesMember& m = list.memberAt(i);
    if (m.object != nullptr) continue;
    threadErrorSetWithTexts(errorcode::kNotDefined, m.name, vstring());
    return false;
  }
  return true;
}

bool RPNCompiler::compileGroup(const vstring& name, nobject* group, const std::vector<std::string>& items,
                               int32_t insideLength) {
  if (resolver_ != nullptr) {
    threadErrorSet(errorcode::kGroupsInModel);
    return false;
  }
  if (items.empty()) {
    threadErrorSetWithTexts(484, vstring(), name);
    return false;
  }
  int32_t index = 0;
  if (items.size() != 1 || !readInteger(items[0], index)) {
    if (!options_.allowObsSpecificGroupIndex) {
      threadErrorSet(1772);
      return false;
    }
    e_.addFlags(RPNequation::kObsSpecificGroup);
    const int32_t slot = e_.addObjectRef(group, name, 0);
    reader_.setReadPosition(reader_.readPosition() - insideLength - 1);
    if (!pushPrefix(op::kGroupAt, 6)) return false;
    commasExpected_ = 1;
    if (!openBracket()) return false;
    if (!operand(op::kGroupRef, slot, 0)) return false;
    return comma();
  }
  vstring members(currentPage()->groupMemberText(name));
  if (threadErrorPending()) return false;
  e_.addNamedList(group, name);
  if (index < 1 || index > members.countWords()) {
    threadErrorSetWithTexts(485, vstring(), name);
    return false;
  }
  vstring member(members.words(index, 1));
  // The member as the group holds it: an expression member (an @EXPAND
  // dummy, x(-1)) has no page object of its text's name.
  nobject* o = nullptr;
  int32_t lag = 0;
  if (auto* list = dynamic_cast<var_list*>(group); list != nullptr && index <= list->count()) {
    const ListMember& r = list->record(index - 1);
    if (r.object != nullptr && r.object->isSeriesLike()) {
      o = r.object;
      lag = r.selector;
      if (o->hasName()) member = vstring(o->name());
    }
  }
  if (o == nullptr) o = currentPage()->findObject(member, 0, false);
  const bool alpha = readsAsText(o);
  const int32_t slot = seriesSlot(member, o, lag, alpha);
  if (slot < 0 || threadErrorPending()) return false;
  return operand(alpha ? op::kAlpha : op::kSeries, slot, 0);
}

bool RPNCompiler::compileArma() {
  if (sawArma_) {
    threadErrorSet(errorcode::kSyntax);
    return false;
  }
  const std::string_view t = reader_.view();
  const size_t start = static_cast<size_t>(reader_.readPosition());
  const size_t close = t.find(']', start);
  if (close == std::string_view::npos) {
    threadErrorSet(errorcode::kUnmatchedBrackets);
    return false;
  }
  const bool backcast = asciiUpperCopy(t).find("BACKCAST") != std::string::npos;
  auto terms = std::make_unique<ARMAstruct>(backcast);
  if (!terms->parseTermText(vstring(std::string(t.substr(start, close - start)).c_str()))) return false;
  reader_.setReadPosition(static_cast<int32_t>(close + 1));
  e_.setArmaTerms(terms.release());
  sawArma_ = true;
  return operand(op::kArma, 0, 0);
}

bool RPNCompiler::compileToken(const vstring& token) {
  const char first = token[0];
  if (token.length() == 1) {
    switch (first) {
      case '(': return openBracket();
      case ')': return closeBracket();
      case ',': return comma();
      case '+':
        if (marks_.operandExpected) return true;  // unary plus
        return pushInfix(op::kAdd, 3);
      case '-':
        if (marks_.operandExpected) return pushPrefix(op::kNeg, 5);
        return pushInfix(op::kSub, 3);
      case '*': return pushInfix(op::kMul, 4);
      case '/': return pushInfix(op::kDiv, 4);
      case '^': return pushInfix(op::kPow, 6);
      case '[': return compileArma();
      case ']': threadErrorSet(errorcode::kUnmatchedBrackets); return false;
      case '=':
      case '<':
      case '>': {
        // Two-character comparisons, blanks allowed between the characters.
        char second = '\0';
        if (nextCharIs('=') || nextCharIs('<') || nextCharIs('>')) {
          const int32_t saved = reader_.readPosition();
          vstring& next = reader_.nextExpressionTokenTemp();
          second = next[0];
          const std::string pair{first, second};
          if (pair != "<=" && pair != ">=" && pair != "<>" && pair != "=<" && pair != "=>" && pair != "><") {
            reader_.setReadPosition(saved);
            second = '\0';
          }
        }
        int32_t code = op::kEq;
        if (second == '\0') {
          code = first == '=' ? op::kEq : first == '<' ? op::kLt : op::kGt;
        } else if (first == '<' && second == '>') {
          code = op::kNe;
        } else if (first == '>' && second == '<') {
          code = op::kNe;
        } else if (first == '<' || second == '<') {
          code = op::kLe;
        } else {
          code = op::kGe;
        }
        return pushInfix(code, 2);
      }
      default: break;
    }
  }
  if (first == '"') {
    vstring literal;
    literal.assignView(token.view().substr(1, static_cast<size_t>(token.length() - 2)));
    return operand(op::kString, e_.addString(literal), 0);
  }
  if (isAsciiDigit(first) || first == '.') return compileNumber(token);
  std::string name = asciiUpperCopy(token.view());
  const bool at = name[0] == '@';
  if (at) name.erase(0, 1);
  // Words that are the same with or without "@".
  if (name == "D" || name == "DLOG") return compileLagOperator(name == "D" ? op::kD : op::kDLog);
  if (name == "OR") return pushInfix(op::kOr, 1);
  if (name == "AND") return pushInfix(op::kAnd, 1);
  if (name == "NOT") return pushPrefix(op::kNot, 5);
  if (name == "NA") return operandConst(NA);
  if (name == "RND" || name == "NRND") return compileAtName(name);
  for (int32_t code : {op::kLog, op::kSqr, op::kAbs, op::kExp, op::kSin, op::kCos}) {
    if (opcodeName(code) == name) return pushFunction(code);
  }
  if (at) return compileAtName(name);
  if (activeLocals != nullptr) {
    for (int32_t i = 0; i < activeLocals->count; ++i) {
      if (asciiUpperCopy(activeLocals->names[static_cast<size_t>(i)].view()) == name) {
        return operand(op::kLocal, i, 0);
      }
    }
  }
  if (name.find('.') != std::string::npos) return compileMember(name);
  return compileObjectName(name);
}

bool RPNCompiler::compileTarget() {
  vstring& token = reader_.nextExpressionTokenTemp();
  if (token.isEmpty() || threadErrorPending()) {
    if (!threadErrorPending()) threadErrorSet(errorcode::kSyntax);
    return false;
  }
  const std::string name = asciiUpperCopy(token.view());
  vstring vname(name.c_str());
  Page* page = currentPage();
  nobject* o = page == nullptr ? nullptr : page->findObject(vname, 0, false);
  const int32_t type = o == nullptr ? 0 : o->typeCode();
  int32_t kind = 0;
  int32_t slot = -1;
  if (type == typecode::kSeries || type == typecode::kLink || type == typecode::kAlpha) {
    kind = readsAsText(o) ? op::kAlpha : op::kSeries;
    slot = seriesSlot(vname, o, 0, kind == op::kAlpha);
  } else if (o == nullptr && resolver_ != nullptr && !nextCharIs('(')) {
    // A name followed by a bracket is a function of the target, not one.
    slot = resolver_->resolve(e_, vname, 0);
    kind = op::kSeries;
  } else if (o == nullptr && (createSeries_ || (flags_ & rpncompile::kCreateFirstSeries) != 0) &&
             !nextCharIs('(')) {
    nobject* created = series::constructNamed(vname, true, true, 0);
    if (created == nullptr) return false;
    created_ = created;
    kind = op::kSeries;
    slot = e_.seriesList().add(created, vname, 0, false);
  } else if (type == typecode::kCoefficientVector && implicit_) {
    std::string inside;
    int32_t index = 0;
    if (!readBracketText(inside) || !readInteger(inside, index) || index < 1) {
      if (!threadErrorPending()) threadErrorSet(errorcode::kSyntax);
      return false;
    }
    kind = op::kCoef;
    slot = e_.addScalarRef(o, vname, index - 1);
  }
  if (kind == 0 || slot < 0 || threadErrorPending()) {
    if (!threadErrorPending()) threadErrorSet(errorcode::kSyntax);
    return false;
  }
  vstring& equals = reader_.nextExpressionTokenTemp();
  if (!equals.equalsChars("=") || nextCharIs('=') || nextCharIs('<') || nextCharIs('>')) {
    threadErrorSet(errorcode::kSyntax);
    return false;
  }
  e_.setTarget(kind);
  targetSlot_ = slot;
  if (kind != op::kCoef) e_.setLeftSeries(e_.seriesList().memberAt(slot).object, false);
  return true;
}

bool RPNCompiler::compileLocals(std::string& text) {
  LocalNames& locals = *activeLocals;
  for (;;) {
    const size_t arrow = text.find("->");
    if (arrow == std::string::npos) return true;
    const std::string local = text.substr(0, arrow);
    const int32_t eq = equalsPosition(local);
    if (eq < 0) return true;
    if (locals.count >= kMaxLocals) {
      threadErrorSet(467);
      return false;
    }
    const std::string name = asciiUpperCopy(
        trimmedText(std::string_view(local).substr(0, static_cast<size_t>(eq)), BlankSet::kTextBlank));
    RPNequation part;
    if (!compileExpression(part, vstring(local.substr(static_cast<size_t>(eq) + 1).c_str()),
                           rpncompile::kNoLocals | rpncompile::kCheckOnly, resolver_, options_)) {
      return false;
    }
    const int32_t index = locals.count;
    locals.names[static_cast<size_t>(index)].assignChars(name.c_str());
    ++locals.count;
    mergeAliases(part);
    inlineCode(part, 0);
    emitInstruction(op::kStoreLocal, index, 0);
    text.erase(0, arrow + 2);
    if (threadErrorPending()) return false;
  }
}

void RPNCompiler::mergeAliases(const RPNequation& source) {
  const vstring& list = source.aliasList();
  const int32_t words = list.countWords();
  for (int32_t i = 0; i + 1 < words; i += 2) {
    vstring written(list.words(i, 1));
    vstring resolved(list.words(i + 1, 1));
    e_.addAlias(written, resolved);
  }
}

bool RPNCompiler::runMainLoop() {
  for (;;) {
    vstring token(reader_.nextExpressionTokenTemp());
    if (threadErrorPending()) return false;
    if (token.isEmpty()) break;
    if (!compileToken(token)) {
      if (!threadErrorPending()) threadErrorSet(errorcode::kSyntax);
      return false;
    }
  }
  // The end of the text is pushed like an operator of priority 1.
  if (!pushInfix(op::kEnd, 1)) return false;
  if (marks_.depth() != 0) {
    threadErrorSet(errorcode::kUnmatchedParenthesis);
    return false;
  }
  if (balance_ != 0) {
    threadErrorSet(errorcode::kSyntax);
    return false;
  }
  return true;
}

bool RPNCompiler::compile(const vstring& source) {
  std::string text(source.view());
  // A trailing comment is cut; the part after a lone "@" outside quotes and
  // parentheses is the derivative specification. An "@" that ends the text
  // starts none: it stays, to be refused as a name.
  int32_t derivative = -1;
  {
    command cut(source);
    cut.stripComment(false);
    text = trimmedText(cut.view(), BlankSet::kTextBlank);
    derivative = command(vstringOf(text)).loneAtPosition();
  }
  if (derivative >= 0 && static_cast<size_t>(derivative) + 1 < text.size()) {
    const auto at = static_cast<size_t>(derivative);
    e_.setDerivativeSpec(
        vstring(trimmedText(std::string_view(text).substr(at + 1), BlankSet::kTextBlank).c_str()));
    text = trimmedText(std::string_view(text).substr(0, at), BlankSet::kTextBlank);
  }
  checkOnly_ = (flags_ & rpncompile::kCheckOnly) != 0;
  normalise_ = (flags_ & rpncompile::kNormalise) != 0;
  implicit_ = (flags_ & rpncompile::kImplicit) != 0;
  createSeries_ = (flags_ & rpncompile::kCreateSeries) != 0;
  e_.clear();
  e_.setText(vstring(text.c_str()));
  text_ = text;
  if (e_.codeCapacityWords() * 4 < 32 && !e_.resizeCode(256)) return false;
  emit_ = 0;
  for (int32_t i = 0; i < kCodeHeaderWords; ++i) emitWord(0);

  LocalNames locals;
  LocalNames* outerLocals = activeLocals;
  const bool ownLocals = (flags_ & rpncompile::kNoLocals) == 0;
  if (ownLocals) activeLocals = &locals;
  struct Restore {
    LocalNames*& slot;
    LocalNames* value;
    ~Restore() { slot = value; }
  } restore{activeLocals, outerLocals};
  if (ownLocals && !compileLocals(text)) return false;

  reader_.setText(vstring(text.c_str()));
  reader_.rewind();
  std::unique_ptr<RPNequation> leftSide;
  if ((flags_ & rpncompile::kHasTarget) != 0 || implicit_ || normalise_) {
    bool targetDone = false;
    if ((flags_ & rpncompile::kHasTarget) != 0) targetDone = compileTarget();
    const int32_t eq = equalsPosition(text);
    if (!targetDone && eq >= 0 && (implicit_ || normalise_)) {
      threadErrorClear();
      e_.setTarget(kTargetNone);
      targetSlot_ = 0;
      leftSide = std::make_unique<RPNequation>();
      const int32_t leftFlags =
          flags_ & ~(rpncompile::kHasTarget | rpncompile::kImplicit | rpncompile::kNormalise |
                     rpncompile::kResidualForm | rpncompile::kAddFactors | rpncompile::kResultSetsTarget);
      if (!compileExpression(*leftSide, vstring(text.substr(0, static_cast<size_t>(eq)).c_str()),
                             leftFlags | rpncompile::kCheckOnly | rpncompile::kNoLocals, resolver_,
                             options_)) {
        return false;
      }
      mergeAliases(*leftSide);
      const std::string right = text.substr(static_cast<size_t>(eq) + 1);
      if (normalise_) {
        if (!registerNormaliseTarget(*leftSide)) return false;
        reader_.setText(vstring(right.c_str()));
      } else {
        inlineCode(*leftSide, 0);
        marks_.operandExpected = false;
        --balance_;
        reader_.setText(vstring(("-(" + right + ")").c_str()));
      }
      reader_.rewind();
    } else if ((flags_ & rpncompile::kHasTarget) != 0 && !targetDone) {
      return false;
    }
  }
  if (threadErrorPending() || !runMainLoop()) return false;
  if ((flags_ & rpncompile::kNamesMustExist) != 0 && !reportUnresolvedName()) return false;
  if (!rewrites_.empty()) {
    // Each whole-series call keeps the sample it was bound with.
    std::string written(e_.text().view());
    for (const auto& [original, canonical] : rewrites_) {
      const size_t at = written.find(original);
      if (at != std::string::npos) written.replace(at, original.size(), canonical);
    }
    e_.setText(vstring(written.c_str()));
  }
  if (leftSide != nullptr && normalise_) normalise(*leftSide);
  if (leftSide != nullptr) e_.adoptOwnedObjects(*leftSide);
  if ((flags_ & rpncompile::kAddFactors) != 0) emitInstruction(op::kAddFactor, 0, 0);
  if (threadErrorPending()) return false;
  finish();
  if (threadErrorPending()) return false;
  if (!checkOnly_) {
    const int32_t kind = e_.checkTypes();
    if (threadErrorPending()) return false;
    if ((flags_ & rpncompile::kResultSetsTarget) != 0 && e_.targetKind() == kTargetNone) {
      setTrailer(kind == 1 ? op::kAlpha : op::kSeries, 0);
    } else if (kind == 0 && e_.targetKind() == op::kAlpha) {
      threadErrorSet(errorcode::kNumericToText);
      return false;
    } else if (kind == 1 && e_.targetKind() != op::kAlpha && e_.targetKind() != kTargetNone) {
      threadErrorSet(errorcode::kTextToNumeric);
      return false;
    }
  }
  // The interpreter's value stack has a fixed number of slots.
  if (maximumStackDepth(e_.codeWords()) > kValueStackSlots) {
    threadErrorSet(errorcode::kTooComplex);
    return false;
  }
  if ((flags_ & rpncompile::kResidualForm) != 0) buildResidualForm();
  return !threadErrorPending();
}

void RPNCompiler::finish() {
  const int32_t end = emit_;
  emitWord(op::kEnd);
  emitWord(e_.targetKind() == kTargetNone ? 0 : e_.targetKind());
  emitWord(e_.targetKind() == kTargetNone ? 0 : targetSlot_);
  if (threadErrorPending()) return;
  int32_t* words = e_.codeBuffer();
  words[0] = end;
  words[1] = emit_;
  const int32_t usedBytes = emit_ * 4;
  if (e_.codeCapacityWords() * 4 - usedBytes > 64) {
    // Shrink, keeping a whole number of doubles.
    if (!e_.resizeCode((usedBytes + 7) / 8 * 8)) return;
  }
}

void RPNCompiler::setTrailer(int32_t kind, int32_t slot) {
  e_.setTarget(kind);
  int32_t* words = e_.codeBuffer();
  words[words[0] + 1] = kind;
  words[words[0] + 2] = slot;
}

void RPNCompiler::buildResidualForm() {
  const int32_t eq = equalsPosition(text_);
  if (eq < 0) return;
  const std::string residual =
      text_.substr(0, static_cast<size_t>(eq)) + "-(" + text_.substr(static_cast<size_t>(eq) + 1) + ")";
  auto form = std::make_unique<RPNequation>();
  const int32_t formFlags =
      flags_ &
      ~(rpncompile::kHasTarget | rpncompile::kImplicit | rpncompile::kNormalise | rpncompile::kResidualForm |
        rpncompile::kCreateFirstSeries | rpncompile::kCreateSeries | rpncompile::kResultSetsTarget);
  if (!compileExpression(*form, vstring(residual.c_str()), formFlags, resolver_, options_)) return;
  form->setDerivativeSpec(e_.derivativeSpec());
  mergeAliases(*form);
  e_.setResidualForm(std::move(form));
}

bool compileExpression(RPNequation& expression, const vstring& text, int32_t flags, RPNNameResolver* resolver,
                       const RPNCompileOptions& options) {
  if (threadErrorPending() || text.isEmpty()) return false;
  const int32_t first = (flags & rpncompile::kNormalise) != 0 ? flags & ~rpncompile::kRootSearch : flags;
  {
    RPNCompiler compiler(expression, first, resolver, options);
    if (compiler.compile(text)) return true;
  }
  if (first == flags || currentThreadErrorCode() != errorcode::kCannotNormalize) return false;
  // No inverse: the residual form, when the left side reads a series.
  threadErrorClear();
  const int32_t eq = equalsPosition(text.view());
  if (eq <= 0) {
    threadErrorSet(errorcode::kCannotNormalize);
    return false;
  }
  RPNequation left;
  const int32_t leftFlags = rpncompile::kCheckOnly | rpncompile::kNoLocals;
  if (!compileExpression(left, vstring(std::string(text.view().substr(0, static_cast<size_t>(eq))).c_str()),
                         leftFlags, resolver, options)) {
    return false;
  }
  if (left.seriesList().count() == 0) {
    threadErrorSet(errorcode::kCannotNormalize);
    return false;
  }
  const int32_t implicit =
      (flags & ~(rpncompile::kNormalise | rpncompile::kRootSearch | rpncompile::kHasTarget)) | rpncompile::kImplicit;
  RPNCompiler compiler(expression, implicit, resolver, options);
  return compiler.compile(text);
}

bool RPNequation::compileText(const vstring& text, int32_t flags) { return compileExpression(*this, text, flags); }

void installExpressionFactory() {
  (void)installCompiledExpressionFactory(
      []() -> std::unique_ptr<CompiledExpression> { return std::make_unique<RPNequation>(); });
}

}  // namespace tamrix
