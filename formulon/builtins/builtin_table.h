#pragma once
// The library's vocabulary: every built-in operator and function with its
// syntax, binding power, attributes, the mode bits it hands its arguments,
// the aliases, and the rules that give the entries their algebra, attached
// in their order of trial. The rules reach the entries they recognise and
// build through the references kept here, never by looking a name up.

#include <cstdint>

namespace tamrix::formulon {

class FunctionEntry;
class FunctionTable;
class Parser;

// The entries that the library's rules, its parser and its exports apply.
struct BuiltinEntries {
  FunctionEntry* list = nullptr;
  FunctionEntry* assign = nullptr;
  FunctionEntry* orOp = nullptr;
  FunctionEntry* andOp = nullptr;
  FunctionEntry* lt = nullptr;
  FunctionEntry* le = nullptr;
  FunctionEntry* gt = nullptr;
  FunctionEntry* ge = nullptr;
  FunctionEntry* eq = nullptr;
  FunctionEntry* neq = nullptr;
  FunctionEntry* notOp = nullptr;
  FunctionEntry* plus = nullptr;
  FunctionEntry* minus = nullptr;
  FunctionEntry* times = nullptr;
  FunctionEntry* divide = nullptr;
  FunctionEntry* unaryPlus = nullptr;
  FunctionEntry* unaryMinus = nullptr;
  FunctionEntry* pow = nullptr;
  FunctionEntry* sqrt = nullptr;
  FunctionEntry* inv = nullptr;
  FunctionEntry* log = nullptr;
  FunctionEntry* exp = nullptr;
  FunctionEntry* recode = nullptr;
  FunctionEntry* lag = nullptr;
  FunctionEntry* d = nullptr;
  FunctionEntry* dlog = nullptr;
  FunctionEntry* movav = nullptr;
  FunctionEntry* movsum = nullptr;
  FunctionEntry* pch = nullptr;
  FunctionEntry* pcha = nullptr;
  FunctionEntry* pchy = nullptr;
  FunctionEntry* deriv = nullptr;
  FunctionEntry* hasUnknownDerivs = nullptr;
  FunctionEntry* isNumeric = nullptr;
  FunctionEntry* isConstant = nullptr;
  FunctionEntry* isLinear = nullptr;
  FunctionEntry* isPolynomial = nullptr;
  FunctionEntry* linExpand = nullptr;
  FunctionEntry* linCollect = nullptr;
  FunctionEntry* symList = nullptr;
  FunctionEntry* iRange1D = nullptr;
  FunctionEntry* iRange2D = nullptr;
  FunctionEntry* linCoefs = nullptr;
  FunctionEntry* sort = nullptr;
  FunctionEntry* join = nullptr;
  FunctionEntry* unionOp = nullptr;
  FunctionEntry* intersection = nullptr;
  FunctionEntry* complement = nullptr;
  FunctionEntry* numeric = nullptr;
  FunctionEntry* expand = nullptr;
  FunctionEntry* factor = nullptr;
  FunctionEntry* expandTime = nullptr;
  FunctionEntry* sub = nullptr;
  FunctionEntry* test = nullptr;
  FunctionEntry* replaceExpr = nullptr;
  FunctionEntry* eqKeep = nullptr;
  FunctionEntry* normalize = nullptr;
  FunctionEntry* implicit = nullptr;
};

// Enters every built-in operator (first, so that they take their slots),
// function and alias into an empty table; no rules yet.
[[nodiscard]] BuiltinEntries addBuiltinEntries(FunctionTable& table);

// Attaches the rules to the entries in their order of trial: the code rules
// of arithmetic first, then the template rules, which the parser reads over
// the table (and normalises with the rules attached before them).
void attachBuiltinRules(const BuiltinEntries& entries, Parser& parser);

// Both, in that order: the table as the library uses it.
BuiltinEntries buildFunctionTable(FunctionTable& table, Parser& parser);

}  // namespace tamrix::formulon
