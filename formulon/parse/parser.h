#pragma once
// The parser of expression texts: precedence climbing over the operator
// slots of the function table, names resolved first against the function
// table and then against the caller's symbol table. The library has one
// parser for the whole process; it parses users' formulas and the pattern
// and replacement texts of the template rules.
//
// A syntax error ends the parse with a parse_exception, which never leaves
// parseText: its message becomes an error node, "syntax error: " followed by
// the message.

#include <cstdint>
#include <string_view>

#include "formulon/parse/scanner.h"
#include "formulon/parse/token.h"
#include "formulon/support/tracked_object.h"
#include "runtime/common/counted_string.h"

namespace tamrix::formulon {

class ExprNode;
class FunctionEntry;
class FunctionTable;
class SymbolTable;

// How deep a parsed tree may nest (its height): deeper texts are refused
// with the syntax error "expression is nested too deeply", so that no later
// walk over the tree (rewriting, printing, copying, comparing) runs out of
// stack.
inline constexpr int32_t kMaxParseDepth = 1000;
// How deep the parse itself may go, brackets included, refused with the same
// error. The printed text of a tree takes at most two levels for each level
// of the tree (an operand and the brackets the printer puts around it, as in
// a^(-b) for a text a^-b), so every tree the parser makes reads back from its
// printed text.
inline constexpr int32_t kMaxParseRecursion = 2 * kMaxParseDepth + 1;

class Parser : public TrackedObject {
 public:
  explicit Parser(const FunctionTable& functions);
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  // The tree of the whole text, detached and unheld; on a syntax error an
  // error node "syntax error: " + message. Names that are no function are
  // looked up in `symbols` (null: none), which must outlive the tree.
  [[nodiscard]] ExprNode* parseText(const counted_string& text, SymbolTable* symbols);
  [[nodiscard]] ExprNode* parseText(std::string_view text, SymbolTable* symbols) {
    return parseText(counted_string(text), symbols);
  }

  [[nodiscard]] const FunctionTable& functions() const { return functions_; }

  // A parsed subtree with its height; only the parser's own code uses it.
  struct Parsed;

 private:
  // context: 0 at the top and inside brackets, 1 for the right operand of an
  // infix operator, 2 for the operand of a prefix operator.
  Parsed parseExpression(int32_t context, int32_t minPriority);
  Parsed parsePrimary();
  Parsed parseName();
  Parsed parseFunction(FunctionEntry* entry);
  Parsed parseList(FunctionEntry* entry);
  Parsed parsePlaceholder();
  // A signed integer of a symbol's index list.
  int32_t parseIndex(std::string_view name);
  // The entry of the current token in the operator slots of `form`; null
  // when the token is no operator or has no entry of that form.
  [[nodiscard]] FunctionEntry* operatorEntry(int32_t form) const;
  void consume();

  const FunctionTable& functions_;
  SymbolTable* symbols_ = nullptr;
  TextStream stream_;
  Scanner scanner_;
  Token token_;
  int32_t depth_ = 0;
};

}  // namespace tamrix::formulon
