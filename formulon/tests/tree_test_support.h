#pragma once
// A small world for tree tests: a function table with the entries the tests
// apply (flags as the library's own table gives them), a symbol table with
// names of each class, builders for nodes, and a plain prefix writer for
// comparing trees with text. Every test leaves the counted allocator as it
// found it, which the fixture checks.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "formulon/functions/function_table.h"
#include "formulon/names/symbol_table.h"
#include "formulon/tree/expr_node.h"
#include "formulon/tree/node_classes.h"

namespace tamrix::formulon::testing {

class TreeTest : public ::testing::Test {
 protected:
  TreeTest();
  ~TreeTest() override;
  void SetUp() override;
  void TearDown() override;

  // A symbol of the table: x and gdp are series (lags move), c is a
  // coefficient, k is a series-like object; a, b, d, e, u, v, w, y and z
  // are unknown names.
  SymbolNode* sym(const char* name, int32_t index1 = 0, int32_t index2 = -1);
  IntegerNode* num(int32_t value);
  RealNode* real(double value);
  ExprNode* app(FunctionEntry* entry, std::initializer_list<ExprNode*> operands);

  FunctionTable functions;
  SymbolTable* symbols = nullptr;
  FunctionEntry* plus = nullptr;   // commutative, compared from the last, transparent
  FunctionEntry* times = nullptr;  // the same, binding tighter
  FunctionEntry* power = nullptr;  // transparent, compared from the first
  FunctionEntry* list = nullptr;   // the outfix list
  FunctionEntry* f = nullptr;      // plain calls
  FunctionEntry* g = nullptr;
  FunctionEntry* mean = nullptr;  // a sample statistic
  FunctionEntry* rnd = nullptr;   // random draws

 private:
  int64_t blocksBefore_ = 0;
};

// The tree in prefix form: leaves by their own text, applications as
// name(operand,operand). Frozen and done marks are not shown.
std::string prefixText(const ExprNode* n);

}  // namespace tamrix::formulon::testing
