// Questions about compiled code that need no evaluation, the rewriting of
// model code with add-factor instructions, and the texts made from an
// expression: coefficient values filled in, aliases resolved, operators
// spaced.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "data/matrix/vector.h"
#include "lang/rpn/math_expr_handle.h"
#include "lang/rpn/opcodes.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/text/command.h"
#include "runtime/text/page_lookup.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {

namespace op = rpn::op;

namespace {

constexpr int32_t kNotAModelVariable = 1011;
constexpr int32_t kUnableToNormalize = 426;

bool isDateOpcode(int32_t code) {
  static const std::vector<int32_t> codes = [] {
    static constexpr std::string_view kNames[] = {"DATE",      "ENDDATE",    "NOW",       "DATEVAL",
                                                  "DATEVAL2",  "MAKEDATE",   "DATEFLOOR", "DATEADD",
                                                  "MAKEDATE3", "DATEFLOOR3", "MAKEDATE4"};
    std::vector<int32_t> found;
    for (int32_t c = 25000; c < op::kEnd; ++c) {
      const std::string_view name = rpn::opcodeName(c);
      if (std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames)) found.push_back(c);
    }
    return found;
  }();
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool sameWordIgnoringCase(const vstring& a, const char* b) {
  vstring upper(a);
  return upper.upperCaseAll().equalsChars(b);
}

}  // namespace

int32_t RPNequation::isNonlinearInCoefficients() {
  if (threadErrorPending()) return 1;
  if ((scalarRefs_ == nullptr || scalarRefs_->empty()) && paramCount_ == 0) return 0;
  const std::span<const int32_t> words = codeWords();
  if (words.empty()) return 0;
  // Index 0 is the floor: a zero count under the bottom of the stack.
  std::array<int32_t, kValueStackSlots + 2> counts{};
  int32_t top = 0;
  auto push = [&](int32_t count) {
    if (top > kValueStackSlots) return false;
    counts[static_cast<size_t>(++top)] = count;
    return true;
  };
  auto at = [&](int32_t depth) -> int32_t& { return counts[static_cast<size_t>(std::max(top - depth, 0))]; };
  auto popTo = [&](int32_t args, int32_t sum) {
    top = std::max(top - args + 1, 1);
    counts[static_cast<size_t>(top)] = sum;
  };
  const size_t end = static_cast<size_t>(words[0]);
  for (size_t i = rpn::kCodeHeaderWords; i < end && i < words.size();
       i += 1 + static_cast<size_t>(rpn::operandWordCount(words[i]))) {
    const int32_t code = words[i];
    switch (code) {
      case op::kCoef:
      case op::kParam:
        if (!push(1)) return 1;
        continue;
      case op::kSeriesAdd:
      case op::kSeriesMul:
      case op::kSeriesDiv:
      case op::kConstMul: continue;
      case op::kCoefSeriesMulAdd:
      case op::kParamSeriesMulAdd: at(0) = 1; continue;
      case op::kSeriesMulAdd: top = std::max(top - 1, 0); continue;
      default: break;
    }
    if (code >= 25000 && code <= op::kObsSmpl) {
      if (!push(0)) return 1;
      continue;
    }
    if (code >= op::kUnaryPlus && code <= op::kAddFactorBoth) {
      if (at(0) != 0 && code != op::kNeg && code != op::kUnaryPlus) return 1;
      continue;
    }
    if (code == op::kAdd || code == op::kSub) {
      popTo(2, at(0) + at(1));
      continue;
    }
    if (code == op::kMul) {
      if (at(0) != 0 && at(1) != 0) return 1;
      popTo(2, at(0) + at(1));
      continue;
    }
    if (code == op::kMulAdd) {
      if (at(0) != 0 && at(1) != 0) return 1;
      popTo(3, at(0) + at(1) + at(2));
      continue;
    }
    const int32_t args = rpn::stackArgumentCount(code);
    if (args == 2) {
      if (at(0) != 0 || (at(1) != 0 && code > op::kDiv)) return 1;
      popTo(2, at(0) + at(1));
      continue;
    }
    if (args >= 3) {
      int32_t sum = 0;
      for (int32_t a = 0; a < args; ++a) {
        if (at(a) != 0) return 1;
        sum += at(a);
      }
      popTo(args, sum);
      continue;
    }
    // Whole-series calls and other operands push a value of their own.
    if (args <= 0 && !push(0)) return 1;
  }
  return 0;
}

int32_t RPNequation::hasLaggedDependent() const {
  if (threadErrorPending()) return 0;
  if (refersToOwnTarget()) return 1;
  const RPNSeriesList& list = seriesList();
  if (list.count() < 2) return 0;
  const nobject* dependent = dependentObject();
  if (dependent == nullptr) return 0;
  const int32_t lag0 = list.memberAt(0).lag;
  for (int32_t i = 1; i < list.count(); ++i) {
    const RPNSeriesMember& m = list.memberAt(i);
    if (m.object == dependent && m.lag < lag0) return 1;
  }
  return 0;
}

int32_t RPNequation::maxDependentLag() const {
  if (threadErrorPending()) return 0;
  const RPNSeriesList& list = seriesList();
  if (list.count() == 0) return 0;
  const nobject* dependent = list.memberAt(0).object;
  bool found = false;
  int32_t largest = 0;
  for (int32_t i = 1; i < list.count(); ++i) {
    const RPNSeriesMember& m = list.memberAt(i);
    if (dependent == nullptr || m.object != dependent) continue;
    largest = found ? std::max(largest, -m.lag) : -m.lag;
    found = true;
  }
  return found ? largest : 0;
}

int32_t RPNequation::checkForecastable() {
  if (!threadErrorPending()) {
    if ((flags_ & kObsSpecificLag) != 0) {
      threadErrorSet(1784);
    } else if ((flags_ & kObsSpecificGroup) != 0) {
      threadErrorSet(1785);
    } else if ((flags_ & kMovingWindowM) != 0) {
      threadErrorSet(1786);
    }
  }
  const int32_t code = currentThreadErrorCode();
  return code == kUnableToNormalize ? 0 : code;
}

int32_t RPNequation::yieldsDateValue() const {
  if (threadErrorPending()) return 0;
  const std::span<const int32_t> words = codeWords();
  if (words.empty()) return 0;
  const int32_t e = words[0];
  if (e <= 2 || static_cast<size_t>(e) >= words.size() || words[static_cast<size_t>(e)] != op::kEnd) return 0;
  // The last instruction is found by walking the code: an operand word next
  // to END may look like an instruction number.
  int32_t last = -1;
  for (int32_t i = rpn::kCodeHeaderWords; i >= 0 && i < e; i = nextInstruction(i)) last = i;
  return last >= 0 && isDateOpcode(words[static_cast<size_t>(last)]) ? 1 : 0;
}

int32_t RPNequation::isPlainScalarReference() const {
  if (threadErrorPending()) return 0;
  const std::span<const int32_t> words = codeWords();
  return hasScalarRefs() && words.size() > 7 && words[5] == op::kCoef && words[7] == op::kEnd ? 1 : 0;
}

int32_t RPNequation::nextInstruction(int32_t index) const {
  const std::span<const int32_t> words = codeWords();
  if (index < 0 || static_cast<size_t>(index) >= words.size()) return -1;
  const int32_t code = words[static_cast<size_t>(index)];
  if (code == op::kEnd) return -1;
  const int32_t next = index + 1 + rpn::operandWordCount(code);
  return static_cast<size_t>(next) < words.size() ? next : -1;
}

int32_t RPNequation::findSeriesLoad(int32_t slot, int32_t from) const {
  const std::span<const int32_t> words = codeWords();
  int32_t i = std::max(from, 0);
  int32_t reached = i;
  while (i >= 0 && static_cast<size_t>(i) < words.size()) {
    reached = i;
    const int32_t code = words[static_cast<size_t>(i)];
    if (code == op::kEnd) break;
    if (code == op::kSeries && static_cast<size_t>(i) + 1 < words.size() &&
        words[static_cast<size_t>(i) + 1] == slot) {
      return i;
    }
    i = nextInstruction(i);
  }
  return -reached;
}

void RPNequation::insertAddFactors(nobject* dependent, bool option) {
  if (threadErrorPending() || parent_ != nullptr) return;
  const bool flipOnly = linkedToItself_;
  nobject* object = dependent;
  if (object == nullptr && seriesList_.count() > 0) object = seriesList_.memberAt(0).object;
  if (object == nullptr) return;
  int32_t slot = -1;
  for (int32_t i = 0; i < seriesList_.count(); ++i) {
    if (seriesList_.memberAt(i).object == object && seriesList_.memberAt(i).lag == 0) {
      slot = i;
      break;
    }
  }
  if (slot < 0) {
    if (dependent == nullptr) {
      threadErrorSetWithTexts(kNotAModelVariable, vstring(object->name()), vstring());
      return;
    }
    if (option) return;
  }
  std::vector<int32_t> positions;
  const std::span<const int32_t> words = codeWords();
  if (words.empty()) return;
  for (int32_t i = rpn::kCodeHeaderWords; i >= 0 && words[static_cast<size_t>(i)] != op::kEnd;
       i = nextInstruction(i)) {
    if (words[static_cast<size_t>(i)] == op::kSeries && words[static_cast<size_t>(i) + 1] == slot &&
        slot >= 0) {
      positions.push_back(i + 2);
    }
  }
  if (flipOnly) {
    int32_t* code = codeBuffer();
    for (int32_t i = rpn::kCodeHeaderWords; i >= 0 && code[i] != op::kEnd; i = nextInstruction(i)) {
      if (code[i] == op::kAddFactor) {
        code[i] = op::kAddFactorInv;
      } else if (code[i] == op::kAddFactorInv) {
        code[i] = op::kAddFactor;
      }
    }
  } else if (!option) {
    positions.push_back(-words[0]);
  }
  insertAddFactorOps(flipOnly, positions);
}

void RPNequation::insertAddFactorOps(bool flipOnly, const std::vector<int32_t>& positions) {
  if (parent_ != nullptr) return;
  const std::span<const int32_t> old = codeWords();
  if (old.empty()) return;
  const std::vector<int32_t> words(old.begin(), old.end());
  const int32_t oldLength = static_cast<int32_t>(words.size());
  const int32_t newLength = oldLength + static_cast<int32_t>(positions.size()) + (flipOnly ? 0 : 1);
  std::vector<int32_t> fresh;
  fresh.reserve(static_cast<size_t>(newLength));
  int32_t copied = 0;
  int32_t end = words[0];
  for (const int32_t position : positions) {
    const int32_t at = std::min(std::abs(position), oldLength);
    while (copied < at) fresh.push_back(words[static_cast<size_t>(copied++)]);
    fresh.push_back(position >= 0 ? op::kAddFactor2Inv : op::kAddFactor2);
    if (at <= words[0]) ++end;
  }
  while (copied < oldLength) fresh.push_back(words[static_cast<size_t>(copied++)]);
  while (static_cast<int32_t>(fresh.size()) < newLength) fresh.push_back(0);
  const bool bound = code_ != nullptr;
  if (!resizeCode((newLength * 4 + 7) / 8 * 8)) return;
  fresh[0] = end;
  fresh[1] = newLength;
  std::copy(fresh.begin(), fresh.end(), codeBuffer());
  if (bound) code_ = codeBuffer() + rpn::kCodeHeaderWords;
  cost_ = -1;
}

vstring& RPNequation::substitutedText() const {
  vstring& out = nextTempString();
  out.clear();
  if (threadErrorPending()) return out;
  if (paramCount_ == 0) return out.assign(text_);
  command reader;
  reader.setText(text_);
  reader.rewind();
  const double* values = paramVector_ != nullptr ? paramVector_->elements() : nullptr;
  std::string result;
  std::string pending;
  auto emit = [&](const std::string& token) {
    if (!pending.empty()) {
      result += " " + pending + " ";
      pending.clear();
    }
    result += token;
  };
  vstring token;
  for (;;) {
    reader.nextExpressionToken(token);
    if (token.isEmpty() || threadErrorPending()) break;
    const bool word = sameWordIgnoringCase(token, "AND") || sameWordIgnoringCase(token, "OR") ||
                      sameWordIgnoringCase(token, "NOT");
    if (word || token.equalsChars("+") || token.equalsChars("-") || token.equalsChars("=") ||
        token.equalsChars(">") || token.equalsChars("<")) {
      // An operator already waiting is written as it stands.
      if (!pending.empty()) result += " " + pending;
      pending = std::string(token.view());
      continue;
    }
    if (sameWordIgnoringCase(token, "@COEF")) {
      const int32_t mark = reader.readPosition();
      vstring open;
      vstring number;
      vstring close;
      reader.nextExpressionToken(open);
      reader.nextExpressionToken(number);
      reader.nextExpressionToken(close);
      if (open.equalsChars("(") && number.isNumericText() && close.equalsChars(")")) {
        const double n = number.toDouble();
        const double index = n - 1;
        std::string text;
        if (!(index >= 0 && index < paramCount_) || values == nullptr) {
          text = "0";
        } else {
          double v = values[static_cast<int32_t>(index)];
          if (isNA(v)) {
            text = "NA";
          } else {
            if (v < 0 && (pending == "+" || pending == "-")) {
              pending = pending == "+" ? "-" : "+";
              v = -v;
            }
            NumberSpec spec;
            spec.fromText("g.15");
            char buffer[64] = {};
            int32_t length = 0;
            (void)formatNumberBySpec(v, spec, buffer, static_cast<int32_t>(sizeof buffer), nullptr, &length);
            text.assign(buffer, static_cast<size_t>(std::max(length, 0)));
          }
        }
        emit(text);
        continue;
      }
      reader.setReadPosition(mark);
    }
    emit(std::string(token.view()));
  }
  if (!pending.empty()) result += " " + pending;
  return out.assignView(result);
}

void RPNequation::applyAliasList() {
  if (threadErrorPending() || aliasList_.isEmpty()) {
    aliasList_.clear();
    return;
  }
  const int32_t words = aliasList_.countWords();
  for (int32_t pair = 0; pair + 1 < words; pair += 2) {
    const vstring written(aliasList_.words(pair + 1, 1));
    const vstring resolved(aliasList_.words(pair + 2, 1));
    if (replacedText_.equalsIgnoreCase(written.text())) replacedText_.assign(resolved);
    command reader;
    reader.setText(text_);
    reader.rewind();
    std::string rebuilt;
    vstring token;
    for (;;) {
      reader.nextExpressionToken(token);
      if (token.isEmpty() || threadErrorPending()) break;
      if (token.length() == written.length() && token.equalsIgnoreCase(written.text())) {
        rebuilt += resolved.view();
      } else if (sameWordIgnoringCase(token, "AND") || sameWordIgnoringCase(token, "NOT") ||
                 sameWordIgnoringCase(token, "OR")) {
        vstring upper(token);
        rebuilt += " " + std::string(upper.upperCaseAll().view()) + " ";
      } else if (token.length() > 1 && token[0] == '"') {
        // A literal keeps its doubled quotes.
        const std::string_view inner = token.view().substr(1, static_cast<size_t>(token.length()) - 2);
        rebuilt += '"';
        for (const char c : inner) {
          rebuilt += c;
          if (c == '"') rebuilt += '"';
        }
        rebuilt += '"';
      } else {
        rebuilt += token.view();
      }
    }
    if (threadErrorPending()) break;
    text_.setText(vstring(rebuilt.c_str()));
  }
  aliasList_.clear();
}

vstring& RPNequation::textCopy() const { return nextTempString().assign(text_); }

namespace {

// A symbol's name: the text without the parenthesised group that ends it
// (a lag or an element index).
std::string_view bareSymbolName(std::string_view symbol) {
  if (symbol.empty() || symbol.back() != ')') return symbol;
  int32_t depth = 0;
  for (size_t i = symbol.size(); i-- > 0;) {
    if (symbol[i] == ')') ++depth;
    if (symbol[i] == '(' && --depth == 0) return trimmedView(symbol.substr(0, i), BlankSet::kSpace);
  }
  return symbol;
}

// The texts of a list's elements, in order.
std::vector<std::string> elementTexts(const MathExprHandle& list) {
  std::vector<std::string> texts;
  if (list.isNull() || list.isError()) return texts;
  for (MathExprHandle element = list.firstChild(); !element.isNull() && !element.isVoid();
       element.nextChild()) {
    texts.emplace_back(trimmedView(element.toText(false).view(), BlankSet::kSpace));
    if (threadErrorPending()) return {};
  }
  return texts;
}

}  // namespace

vstring& RPNequation::referencedObjectNames(int32_t filter, MathSymTable context, bool bareNames) const {
  vstring& out = nextTempString();
  out.clear();
  if (threadErrorPending()) return out;
  const MathExprHandle expression = MathExprHandle::create(context, text_.text());
  if (expression.isNull() || expression.isError()) return out;

  std::string kept;
  for (const std::string& symbol : elementTexts(expression.symbolList(63))) {
    const std::string_view name = bareSymbolName(symbol);
    vstring key;
    key.assignView(name);
    key.upperCaseAll();
    if (findObjectType(key, filter, false) == 0) continue;
    kept += kept.empty() ? "{" : ",";
    kept += bareNames ? name : std::string_view(symbol);
  }
  if (kept.empty()) return out;
  kept += "}";

  const MathExprHandle list = MathExprHandle::create(context, kept.c_str());
  std::string names;
  for (const std::string& element : elementTexts(list.distinctCopy().sortTerms())) {
    if (!names.empty()) names += ' ';
    names += element;
  }
  if (threadErrorPending()) return out;
  return out.assignView(names);
}

vstring& spaceOperators(const vstring& text) {
  const std::string_view in = text.view();
  std::string out;
  out.reserve(in.size() * 3 / 2 + 100);
  bool quoted = false;
  auto spaced = [&](char c) {
    if (out.empty() || static_cast<unsigned char>(out.back()) >= '!') out += ' ';
    out += c;
    out += ' ';
  };
  for (size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '"') {
      quoted = !quoted;
      out += c;
      continue;
    }
    if (quoted) {
      out += c;
      continue;
    }
    const char before = i > 0 ? in[i - 1] : '\0';
    const char after = i + 1 < in.size() ? in[i + 1] : '\0';
    if (c == '*' || c == ',' || c == '/' || (c == '=' && before != '<' && before != '>')) {
      spaced(c);
    } else if (c == '+' || c == '-') {
      const bool exponent = (before == 'E' || before == 'e') && after >= '0' && after <= '9';
      if (i == 0 || (before != '(' && !exponent)) {
        spaced(c);
      } else {
        out += c;
      }
    } else if (static_cast<unsigned char>(c) < '!') {
      if (!out.empty() && static_cast<unsigned char>(out.back()) >= '!') out += c;
    } else {
      out += c;
    }
  }
  return nextTempString().assignView(out);
}

}  // namespace tamrix
