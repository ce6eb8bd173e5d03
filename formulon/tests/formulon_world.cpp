/*
 * Builds one function table, parser and symbol table on first use and lends them to the tests that
 * derive from the fixture. A text goes through the parser into a tree, is rewritten in place by
 * evaluate, and is printed back to a string that the tests compare. SetUp and TearDown bracket
 * each test with a count of tracked blocks.
 */
#include "formulon_world.h"

#include "formulon/functions/function_table.h"
#include "formulon/names/symbol_table.h"
#include "formulon/parse/parser.h"
#include "formulon/print/printer.h"
#include "formulon/rewrite/rewrite_engine.h"
#include "formulon/tree/placeholder_bindings.h"
#include "runtime/common/tracked_alloc.h"

namespace tamrix::formulon::testing {
namespace {

struct World {
  World() : parser(functions) {
    entries = buildFunctionTable(functions, parser);
    symbols = SymbolTable::create(nullptr, 0);
    for (const char* name : {"x", "y", "z", "gdp"}) (void)symbols->addSymbol(name, 44, 0, false);
    for (const char* name : {"a", "b", "c", "u", "v", "w"}) (void)symbols->addSymbol(name, 199, 0, false);
    (void)symbols->addSymbol("m", 40, 0, false);
    (void)symbols->addSymbol("vec", 42, 0, false);
    (void)symbols->addSymbol("coefs", 43, 0, false);
    (void)symbols->addSymbol("k", 1, 0, false);
    (void)symbols->addSymbol("sc", 35, 0, false);
    (void)symbols->addSymbol("al", 45, 0, false);
    (void)symbols->addSymbol("tab", 17, 0, false);
    (void)symbols->addSymbol("gs", 15, 0, false);
  }
  // Must stay ahead of parser: members are constructed in declaration order, and the parser is
  // built over this table.
  FunctionTable functions;
  Parser parser;
  BuiltinEntries entries;
  SymbolTable* symbols = nullptr;
};

World& world() {
  // Kept for the life of the binary, like the library's own table.
  static World* w = new World();
  return *w;
}

}  // namespace

void FormulonWorld::SetUp() {
  (void)world();
  // Counted only after world() has run, or the shared tables built for the first test would look
  // like blocks it left behind.
  blocksBefore_ = tracked_allocated_blocks();
}

void FormulonWorld::TearDown() {
  // Comes before the comparison, so that blocks still held by bindings are not counted against the
  // test.
  clearBindings();
  EXPECT_EQ(tracked_allocated_blocks(), blocksBefore_) << "the test left nodes or texts behind";
}

FunctionTable& FormulonWorld::table() { return world().functions; }
Parser& FormulonWorld::parser() { return world().parser; }
const BuiltinEntries& FormulonWorld::entries() { return world().entries; }
SymbolTable* FormulonWorld::symbols() { return world().symbols; }

MathExpr FormulonWorld::parse(std::string_view text) { return MathExpr(parser().parseText(text, symbols())); }

std::string FormulonWorld::evaluated(std::string_view text, uint32_t mode) {
  MathExpr e = parse(text);
  evaluate(e, mode);
  return printed(e);
}

// The text is copied because the object returned by printTree is a temporary, and its view would
// dangle after the return.
std::string FormulonWorld::printed(const MathExpr& e, bool spaced) {
  return std::string(printTree(e.node(), spaced).view());
}

}  // namespace tamrix::formulon::testing
