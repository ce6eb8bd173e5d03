// Fuzz target of the parser and the evaluation driver: any text is parsed
// with a symbol table that declares every name (the resolver gives names
// type codes by their first letter, so that every index rule is reached),
// evaluated as the exports evaluate, shown in display form and printed.
// Nothing may crash or hang, every input must give back all the memory it
// took, and a text that parses prints back to a text that parses to the
// same tree, a chain of three or more operands read as applications of two.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "formulon/builtins/builtin_table.h"
#include "formulon/functions/function_table.h"
#include "formulon/names/symbol_table.h"
#include "formulon/parse/parser.h"
#include "formulon/print/printer.h"
#include "formulon/rewrite/rewrite_engine.h"
#include "formulon/tree/math_expr.h"
#include "formulon/tree/node_classes.h"
#include "formulon/tree/tree_ops.h"
#include "formulon/tree/tree_queries.h"
#include "formulon/tree/tree_walk.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/tracked_alloc.h"

namespace tamrix::formulon {
namespace {

struct Library {
  Library() : parser(functions) { (void)buildFunctionTable(functions, parser); }
  FunctionTable functions;
  Parser parser;
};

int typeCodeByFirstLetter(const char* name) {
  switch (name[0]) {
    case 's': return 44;
    case 'm': return 40;
    case 'v': return 42;
    case 'c': return 43;
    case 'k': return 1;
    case 'n': return 35;
    case 'o': return 17;
    default: return 199;
  }
}

// Trees whose printed text reads back exactly: no strings (printed without
// escapes), no reals (printed through a 17-digit formatter) and no negative
// integers (which read back as signs applied to numbers).
bool printsBackExactly(const ExprNode* root) {
  return walkSubtree(root, [](const ExprNode* n) {
    switch (n->kind()) {
      case KindString:
      case KindReal: return false;
      case KindInteger: return static_cast<const IntegerNode*>(n)->value >= 0;
      default: return true;
    }
  });
}

// The tree the printed text of `n` reads back as: a chain of three or more
// operands (printsAsChain) reads as applications of two, from the left.
ExprNode* asReadBack(const ExprNode* n) {
  const ApplyNode* a = asApply(n);
  auto* result = n->shallowCopy();
  if (a == nullptr) return result;
  const ExprNode* c = a->firstChild;
  if (a->childCount > 2 && a->derivOrders == 0 && printsAsChain(a)) {
    appendChild(result, asReadBack(c));
    for (c = c->next; c != nullptr; c = c->next) {
      if (result->childCount == 2) {
        ExprNode* outer = a->shallowCopy();
        appendChild(outer, result);
        result = outer;
      }
      appendChild(result, asReadBack(c));
    }
    return result;
  }
  for (; c != nullptr; c = c->next) appendChild(result, asReadBack(c));
  return result;
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

void exercise(Library& library, std::string_view text) {
  SymbolTable* symbols = SymbolTable::create(typeCodeByFirstLetter, 1);
  {
    MathExpr parsed(library.parser.parseText(text, symbols));
    const counted_string printed = printTree(parsed.node(), false);
    if (parsed.node()->kind() != KindError && printsBackExactly(parsed.node())) {
      MathExpr expected(asReadBack(parsed.node()));
      for (const bool spaced : {false, true}) {
        MathExpr again(library.parser.parseText(spaced ? printTree(parsed.node(), true) : printed, symbols));
        if (!equals(again.node(), expected.node())) fail("a printed tree does not parse back to an equal tree");
      }
    }
    MathExpr result = parsed.deepCopy();
    evaluate(result, ModeSimplify | ModePrimitive);
    (void)printTree(result.node(), true);
    evaluate(result, ModeDisplay);
    (void)printTree(result.node(), false);
    MathExpr numeric = parsed.deepCopy();
    evaluate(numeric, ModeSimplify | ModeNumeric);
  }
  SymbolTable::destroy(symbols);
}

}  // namespace
}  // namespace tamrix::formulon

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  // The library keeps its table for the life of the process, as it does in use.
  static auto* library = new formulon::Library();
  const int64_t blocks = tracked_allocated_blocks();
  formulon::exercise(*library, std::string_view(reinterpret_cast<const char*>(data), size));
  if (tracked_allocated_blocks() != blocks) formulon::fail("the input left memory behind");
  return 0;
}
