/*
 * Sets up a small world for the tree tests: a symbol table, a few function entries, short node
 * builders and a prefix printer. The constructor creates the names and functions before SetUp
 * records the block count, so TearDown sees only what the test itself left allocated. Builders
 * return raw nodes, which the test must attach, hold in a handle or delete.
 */
#include "tree_test_support.h"

#include "formulon/tree/placeholder_bindings.h"
#include "formulon/tree/tree_ops.h"
#include "runtime/common/tracked_alloc.h"

namespace tamrix::formulon::testing {

TreeTest::TreeTest() {
  symbols = SymbolTable::create(nullptr, 1);
  (void)symbols->addSymbol("x", 15, 0, false);
  (void)symbols->addSymbol("gdp", 44, 0, false);
  (void)symbols->addSymbol("c", 43, 0, false);
  (void)symbols->addSymbol("k", 1, 0, false);
  // Names the tests use are entered up front, so that no test grows the table.
  for (const char* name : {"a", "b", "d", "e", "u", "v", "w", "y", "z"}) (void)symbols->lookup(name);
  const uint32_t arithmetic =
      FnCommutative | FnAssociative | FnUnwrapSingle | FnCompareFromLast | FnOrderTransparent;
  plus = functions.add("@plus", arithmetic, 0, FormInfix, 1, 0, 10, 0);
  times = functions.add("@times", arithmetic, 0, FormInfix, 3, 0, 20, 0);
  power = functions.add("@pow", FnUnwrapSingle | FnOrderTransparent, 0, FormInfix, 5, 0, 30, 1);
  list = functions.add("@list", 0, 0, FormOutfix, 20, 21, kCallPriority, 0);
  f = functions.add("f", 0, 0, FormCall, 0, 0, kCallPriority, 0);
  g = functions.add("g", 0, 0, FormCall, 0, 0, kCallPriority, 0);
  mean = functions.add("@mean", FnSampleStatistic, 0, FormCall, 0, 0, kCallPriority, 0);
  rnd = functions.add("rnd", FnRandom, 0, FormCall, 0, 0, kCallPriority, 0);
}

TreeTest::~TreeTest() { SymbolTable::destroy(symbols); }

void TreeTest::SetUp() { blocksBefore_ = tracked_allocated_blocks(); }

void TreeTest::TearDown() {
  // Bindings hold references to nodes, so they must go before the count or they would look like
  // leaks.
  clearBindings();
  EXPECT_EQ(tracked_allocated_blocks(), blocksBefore_) << "the test left nodes or texts behind";
}

SymbolNode* TreeTest::sym(const char* name, int32_t index1, int32_t index2) {
  return new SymbolNode(symbols->lookup(name), index1, index2);
}

IntegerNode* TreeTest::num(int32_t value) { return new IntegerNode(value); }

RealNode* TreeTest::real(double value) { return new RealNode(value); }

// Operands are attached in the given order and belong to the new application from then on.
ExprNode* TreeTest::app(FunctionEntry* entry, std::initializer_list<ExprNode*> operands) {
  auto* n = new ApplyNode(entry);
  for (ExprNode* c : operands) appendChild(n, c);
  return n;
}

std::string prefixText(const ExprNode* n) {
  std::string text(n->toText().view());
  if (n->kind() != KindApply) return text;
  // The brackets appear even without operands, so the application f() cannot be mistaken for a
  // symbol f. Infix functions print in prefix form too, as in @plus(x,x), which shows the exact
  // grouping.
  text += '(';
  for (const ExprNode* c = n->firstChild; c != nullptr; c = c->next) {
    if (c != n->firstChild) text += ',';
    text += prefixText(c);
  }
  return text + ')';
}

}  // namespace tamrix::formulon::testing
