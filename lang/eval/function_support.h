#pragma once
// What the @-function handlers of the command language share: the pending
// error, setting an error with its texts, the argument-count rule (216 for
// too many, 215 for too few), the page that "page" functions need (20), and
// the refusal of an argument of the wrong kind.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "lang/eval/node_value.h"
#include "lang/keywords/expression_keywords.h"
#include "lang/keywords/statement_keywords.h"
#include "lang/parser/parse_node.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_mismatch.h"

namespace tamrix {
class series;
}

namespace tamrix::evalfn {

inline bool pending() { return threadErrorPending(); }

// The code of an @-function, and of a statement keyword, by its word, fixed
// when the handler tables are compiled.
consteval int32_t fn(std::string_view word) { return expressionFunctionId(word); }
consteval int32_t st(std::string_view word) { return statementKeywordId(word); }

// The number as a node's value; nothing when an error is pending.
inline NodeValue numberResult(double x) {
  if (pending()) return {};
  return NodeValue::number(x);
}

inline void fail(int32_t code, const std::string& subject = std::string(),
                 const std::string& detail = std::string()) {
  threadErrorSetWithTexts(code, vstring(subject.c_str()), vstring(detail.c_str()));
}

// The node has least..most arguments; otherwise 216 (too many) or 215 (too
// few) with the detail given.
inline bool checkCount(const ParseNode& n, int32_t least, int32_t most,
                       const std::string& detail = std::string()) {
  if (n.childCount() > most) {
    fail(errorcode::kTooManyArguments, std::string(), detail);
    return false;
  }
  if (n.childCount() < least) {
    fail(errorcode::kMoreArguments, std::string(), detail);
    return false;
  }
  return true;
}

// A page is active; otherwise error 20.
inline bool needPage() {
  if (currentPage() != nullptr) return true;
  fail(errorcode::kNoWorkfile);
  return false;
}

inline bool inKinds(int32_t k, int32_t low, int32_t high) { return k >= low && k <= high; }

// The argument's kind refused: 247 ("sent to function which operates on a")
// or 601 ("sent to a function which is expecting a") naming the kind wanted.
inline void refuse(int32_t code, const NodeValue& v, int32_t wanted) {
  reportTypeMismatch(code == 247 ? mismatchop::kImplode : mismatchop::kMatrixArgument, v.kind(), wanted,
                     vstring(v.name().c_str()), vstring());
}

// The @-function word of the expression table with the code, as the
// statement wrote it when several words name the function (@PERMUTE and
// @SHUFFLE); else the table's first. Null when no word carries the code.
[[nodiscard]] const char* functionWordOf(int32_t code);

// An argument with the lag it is read at: x(k) of a series (or link) is x
// with the lag k; anything else is the argument's plain value with lag 0.
struct LaggedArgument {
  NodeValue value;
  int32_t lag = 0;
};

[[nodiscard]] LaggedArgument laggedArgument(ParseNode& n, int32_t index);

// A shifted copy of a series read with a lag (owned by `holder`), or the
// series itself; null after an error.
[[nodiscard]] series* atLag(series& s, int32_t lag, std::unique_ptr<series>& holder);

}  // namespace tamrix::evalfn
