#pragma once
// The command-language evaluator's codes, the table of @-function families
// that other parts of the language fill, and the port through which a
// display line opens an object's window. Its compiled fast path for numbers
// is number_steps.h.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lang/parser/parse_node.h"
#include "lang/parser/program_symbols.h"

namespace tamrix {

class BaseMatrix;
class nobject;
class object;
class Page;
class Scalar;
struct NodeValue;
struct ParseNode;

namespace evalcode {
inline constexpr int32_t kDisplay = 267;
inline constexpr int32_t kEqual = 296;
inline constexpr int32_t kNotEqual = 297;
inline constexpr int32_t kIsNA = 1204;
inline constexpr int32_t kNotNA = 1704;
inline constexpr int32_t kEqualNA = 1720;
inline constexpr int32_t kNotEqualNA = 1721;
inline constexpr int32_t kChoice = 1722;
inline constexpr int32_t kIsEmpty = 1723;
}  // namespace evalcode

// The @-functions evaluated outside the core evaluator, each served by the
// handler its subsystem installs for its code (a node kind of 0..4095),
// consulted before the core evaluator. A listed @-function of the families
// below without a handler is error 400 naming it: members of estimated
// objects (263-265), procedures (600-630), workfile queries (803, 804),
// texts, dates and program queries (1321-1409, 1700-1733), matrices
// (1500-1603) and resampling (1604, 1605). Returns the handler it replaces;
// a code outside the range installs nothing and returns null.
using EvaluatorFamily = NodeValue (*)(ParseNode& node);
EvaluatorFamily installEvaluatorFunction(int32_t code, EvaluatorFamily handler);
// The handler installed for the code; null for none.
EvaluatorFamily installedEvaluatorFunction(int32_t code);

namespace evalfn {
// Whether the name is one whose braces or program variables make it another
// on each evaluation.
inline bool isReplacementName(const ProgramSymbol& s) {
  return s.expandedKind != 0 || s.kind == symbol_kind::kReplacementName;
}
// The page's object of the name, aliases resolved, of any type; null for
// none, with no error left from the lookup. Every statement run line by
// line looks up its names so at every run.
nobject* pageObjectNamed(const Page& page, std::string_view name);
// The same, the name's last lookup remembered in `memo`.
nobject* pageObjectNamed(const Page& page, const std::string& name, ObjectLookupMemo& memo);
// Whether the node is a plain name of a control variable.
inline bool isControlVariableName(const ParseNode& n) {
  return n.nodeKind == kNameNode && (n.valueType == kNameNode || n.valueType == 0) && n.symbol != nullptr &&
         n.symbol->kind == symbol_kind::kControlVariable;
}
}  // namespace evalfn

// The scalar a control variable's name node stands for, as evaluating the
// node gives it; null for any other node and for a variable that holds no
// number yet (whose evaluation is error 6). Each pass of a numeric loop asks.
inline Scalar* controlVariableOf(ParseNode& node) {
  if (!evalfn::isControlVariableName(node)) return nullptr;
  ProgramSymbol* s = node.symbol;
  if (node.intValue != 0) s->symbolFlags |= kSymbolDefined;
  return (s->symbolFlags & kSymbolDefined) != 0 ? s->scalarValue : nullptr;
}

// Opens the window of an object a display line shows. Until the windows
// install one, the line shows nothing for such objects.
using ObjectWindowOpener = void (*)(object& o);
ObjectWindowOpener installObjectWindowOpener(ObjectWindowOpener opener);

// Whether an object fits a declared value type (declaredtype: a coefficient
// vector, a vector, a matrix, a row vector, a scalar, a symmetric matrix, a
// table, a string and a string vector each fit their own objects alone;
// others fit anything).
// A mismatch is error 72; no object with kNameNode (no declared type) is
// error 6.
bool valueFitsDeclaredType(int32_t declared, const object* o);

}  // namespace tamrix
