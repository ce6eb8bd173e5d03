#include "lang/eval/series_argument.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "lang/eval/evaluator.h"
#include "lang/eval/function_support.h"
#include "lang/eval/node_value.h"
#include "lang/parser/my_scan.h"
#include "lang/parser/parse_node.h"
#include "lang/rpn/opcodes.h"
#include "objects/keywords/keyword_record.h"
#include "objects/nobject.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "runtime/whole_number.h"
#include "sets/lists/auto_series.h"

namespace tamrix::evalfn {
namespace {

// What a subtree reads: nothing over the observations, a series, or a whole
// matrix-family object (which keeps the matrix meaning of the operators).
enum class Reads { kNothing, kSeries, kMatrix };

Reads either(Reads a, Reads b) {
  if (a == Reads::kMatrix || b == Reads::kMatrix) return Reads::kMatrix;
  return a == Reads::kSeries || b == Reads::kSeries ? Reads::kSeries : Reads::kNothing;
}

bool isSeriesKind(int32_t k) {
  return k == typecode::kSeries || k == typecode::kLink || k == typecode::kAlpha;
}

bool isWholeMatrixKind(int32_t k) {
  return k >= typecode::kCoefficientList && k <= typecode::kCoefficientVector;
}

// The kind of the object a name stands for, 0 when it stands for none (the
// evaluation as before reports that).
int32_t nameKind(ParseNode& n) {
  if (n.symbol == nullptr || n.intValue != 0) return 0;
  NodeValue v = n.evaluateName();
  if (threadErrorPending()) {
    // A user break stands; the evaluation as before reports anything else.
    clearThreadErrorUnlessBreak();
    return 0;
  }
  return v.kind();
}

Reads readsOf(ParseNode& n) {
  if (n.nodeKind == kNameNode) {
    const int32_t k = nameKind(n);
    if (isSeriesKind(k)) return Reads::kSeries;
    return isWholeMatrixKind(k) ? Reads::kMatrix : Reads::kNothing;
  }
  if (n.nodeKind == kIndexedNode && n.childCount() >= 1 && n.child(0) != nullptr &&
      n.child(0)->nodeKind == kNameNode) {
    // x(k) of a series is the series at a lag, g(i) a group's member; an
    // element of a matrix is a number.
    const int32_t k = nameKind(*n.child(0));
    Reads index = Reads::kNothing;
    for (int32_t i = 1; i < n.childCount(); ++i) {
      if (n.child(i) != nullptr) index = either(index, readsOf(*n.child(i)));
    }
    if (index != Reads::kNothing) return Reads::kMatrix;
    if (isSeriesKind(k) || (k == typecode::kGroup && n.childCount() == 2)) return Reads::kSeries;
    return Reads::kNothing;
  }
  Reads r = Reads::kNothing;
  for (int32_t i = 0; i < n.childCount(); ++i) {
    if (n.child(i) != nullptr) r = either(r, readsOf(*n.child(i)));
  }
  return r;
}

std::string numberText(double x) {
  if (isNA(x) || !std::isfinite(x)) return "NA";
  const std::string text = formatRoundTrip(x);
  return x < 0 ? "(" + text + ")" : text;
}

// A subtree that reads no series, as the value the command evaluator gives
// it: a number, a quoted text, or the name of the series it picks (a
// group's member). False for any other value.
bool writeValue(ParseNode& n, std::string& out) {
  NodeValue v = n.evaluate();
  if (threadErrorPending()) return false;
  if (v.isText()) {
    const std::string text = v.asText();
    if (threadErrorPending() || text.find('"') != std::string::npos) return false;
    out += "\"" + text + "\"";
    return true;
  }
  if (v.kind() == typecode::kScalar) {
    out += numberText(v.asNumber());
    return !threadErrorPending();
  }
  if (isSeriesKind(v.kind()) && !v.owned && !v.name().empty()) {
    out += v.name();
    return true;
  }
  return false;
}

const char* operatorText(int32_t code) {
  switch (code) {
    case '+': return "+";
    case '-': return "-";
    case '*': return "*";
    case '/': return "/";
    case '^': return "^";
    case scan_token::kGreaterEqual: return ">=";
    case scan_token::kLessEqual: return "<=";
    case scan_token::kEqualEqual:
    case 296: return "=";
    case scan_token::kNotEqual:
    case 297: return "<>";
    case scan_token::kGreater: return ">";
    case scan_token::kLess: return "<";
    case keyword_token::kOr: return " OR ";
    case keyword_token::kAnd: return " AND ";
    default: return nullptr;
  }
}

bool writeNode(ParseNode& n, std::string& out);

bool writeChild(ParseNode& n, int32_t i, std::string& out) {
  ParseNode* c = i < n.childCount() ? n.child(i) : nullptr;
  return c != nullptr && writeNode(*c, out);
}

// The lag of x(k), written as the whole number the lagged argument reads.
bool writeLagged(ParseNode& n, std::string& out) {
  if (n.childCount() != 2) return false;
  NodeValue object = n.argument(0, true);
  if (threadErrorPending() || !isSeriesKind(object.kind()) || object.name().empty()) return false;
  const double k = n.numberArgument(1, 0, true);
  if (threadErrorPending()) return false;
  if (isNA(k)) {
    fail(errorcode::kNaIndex);
    return false;
  }
  out += object.name() + "(" + std::to_string(truncatedInt32(k)) + ")";
  return true;
}

bool writeNode(ParseNode& n, std::string& out) {
  if (threadErrorPending()) return false;
  if (readsOf(n) != Reads::kSeries) return writeValue(n, out);
  const int32_t code = n.nodeKind;
  if (code == kNameNode) return writeValue(n, out);
  if (code == kIndexedNode) {
    NodeValue object = n.argument(0, true);
    if (threadErrorPending()) return false;
    return isSeriesKind(object.kind()) ? writeLagged(n, out) : writeValue(n, out);
  }
  if (const char* op = operatorText(code)) {
    if (n.childCount() != 2) return false;
    out += "(";
    if (!writeChild(n, 0, out)) return false;
    out += op;
    if (!writeChild(n, 1, out)) return false;
    out += ")";
    return true;
  }
  if (code == kNegateNode || code == kNotNode || code == evalcode::kIsNA || code == evalcode::kNotNA) {
    if (n.childCount() != 1) return false;
    out += code == kNegateNode ? "(-(" : code == evalcode::kIsNA ? "(@ISNA(" : "(NOT (";
    if (code == evalcode::kNotNA) out += "@ISNA(";
    if (!writeChild(n, 0, out)) return false;
    out += code == evalcode::kNotNA ? ")))" : "))";
    return true;
  }
  // A function series expressions lack (a matrix function) keeps the
  // evaluation as before.
  const char* word = functionWordOf(code);
  if (word == nullptr || word[0] != '@' || rpn::functionOpcodeOfName(word + 1) == 0) return false;
  out += word;
  out += "(";
  for (int32_t i = 0; i < n.childCount(); ++i) {
    if (i > 0) out += ",";
    if (!writeChild(n, i, out)) return false;
  }
  out += ")";
  return true;
}

}  // namespace

bool isSeriesExpression(ParseNode& node) {
  if (node.nodeKind == kNameNode) return false;
  // x(k) and g(i) are read as they stand: a series at a lag, a group's member.
  if (node.nodeKind == kIndexedNode && node.childCount() >= 1 && node.child(0) != nullptr &&
      node.child(0)->nodeKind == kNameNode)
    return false;
  return readsOf(node) == Reads::kSeries;
}

bool seriesOfExpression(ParseNode& node, NodeValue& out) {
  std::string text;
  if (!writeNode(node, text)) return threadErrorPending();
  nobject* made = pageAutoSeries(vstring(text.c_str()), 0);
  if (made == nullptr) return true;
  out = NodeValue(made, true);
  return true;
}

}  // namespace tamrix::evalfn
