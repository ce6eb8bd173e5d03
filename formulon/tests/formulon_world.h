#pragma once
// The library as the exports will use it, for tests above the tree: the
// built-in function table with its rules, the parser over it, and a symbol
// table with names of each type code. Built once per test binary; every
// test leaves the counted allocator as it found it, which the fixture checks.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "formulon/builtins/builtin_table.h"
#include "formulon/functions/rewrite_rule.h"
#include "formulon/tree/math_expr.h"

namespace tamrix::formulon {
class FunctionTable;
class Parser;
class SymbolTable;
}  // namespace tamrix::formulon

namespace tamrix::formulon::testing {

// Modes of the exports: a primitive pass, then simplification.
inline constexpr uint32_t kEvaluateMode = ModeSimplify | ModePrimitive;
// The same passes, with results written for display.
inline constexpr uint32_t kDisplayMode = kEvaluateMode | ModeDisplay;

// A text and what the rules make of it: a row of the rule tests' tables.
struct RewriteCase {
  const char* text;
  const char* result;
};

class FormulonWorld : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The world, made on first use and kept for the whole binary.
  static FunctionTable& table();
  static Parser& parser();
  static const BuiltinEntries& entries();
  // Series x, y, z, gdp (44); unknown names a, b, c, u, v, w (199); a
  // matrix m (40); a vector vec (42); a coefficient vector coefs (43); a
  // series-like k (1); a scalar sc (35); an alpha series al (45); and an
  // object of another type, tab (17); and a series that takes two indices,
  // gs (15).
  static SymbolTable* symbols();

  // The tree of the text, parsed with the world's symbol table.
  static MathExpr parse(std::string_view text);
  // The text parsed, evaluated in `mode` and printed (tight).
  static std::string evaluated(std::string_view text, uint32_t mode = kEvaluateMode);
  static std::string printed(const MathExpr& e, bool spaced = false);

 private:
  int64_t blocksBefore_ = 0;
};

}  // namespace tamrix::formulon::testing
