#pragma once
// The statement parser of the command language: an LALR(1) automaton read
// from the "UD_RES_mpYACC" tables (generated from tables/statement_grammar.y)
// that pulls tokens from the statement scanner and builds the parse tree of
// the statement in the reductions of its rules. The accepted statement's tree
// goes to the running program's parse-result slot
// (ProgramRunContext::takeParseResult), not onto the stack.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "lang/parser/parse_node.h"

namespace tamrix {

class mp_scan;

// The stack depth a program run parses with.
inline constexpr int32_t kParserStackDepth = 150;

class ParserEngine {
 public:
  explicit ParserEngine(int32_t depth = kParserStackDepth);
  ~ParserEngine();
  ParserEngine(const ParserEngine&) = delete;
  ParserEngine& operator=(const ParserEngine&) = delete;

  // Whether the stacks could be had; without them parse fails with error 4.
  bool usable() const { return states_ != nullptr; }
  // The next parse starts afresh: empty stacks, no error state, state 0.
  void restart() { restart_ = true; }

  // Parses one statement: 0 when it was accepted, 1 after a syntax error, a
  // stack overflow or a failed scanner. Without stacks, error 4; without a
  // scanner, error 500.
  int parse(mp_scan* scanner);

  // Syntax errors met since the last restart.
  int32_t errorCount() const { return errorCount_; }

  // Makes the next allocation of parser stacks fail, once (tests of the
  // out-of-memory path).
  static void failNextAllocationForTesting();
  // Makes every engine read these table words instead of the resource's
  // (tests of driver paths that the statement grammar's tables do not
  // take); an empty span goes back to the resource.
  static void useTablesForTesting(std::span<const unsigned char> tables);

 private:
  enum class Step { kPush, kAct, kError, kAccept, kFail };

  Step act();
  Step reduce(int32_t rule);
  Step syntaxError();
  bool readLookAhead();
  int32_t shiftTarget(int32_t state, int32_t token) const;
  int32_t gotoTarget(int32_t rule, int32_t state) const;
  // Builds the value of rule `rule` from its right-side values ($1 at
  // values[0]), taking the nodes it keeps; nothing for a rule the grammar
  // never reduces.
  std::optional<TokenValue> ruleAction(int32_t rule, TokenValue* values, int32_t length);
  void releaseValue(TokenValue& v);
  void clearStacks();

  // The tables of the resource, located by its header.
  struct Tables {
    std::span<const unsigned char> bytes;
    int32_t defaultStates = 0, shiftStates = 0, reduceOnlyOffset = 0, ruleSlots = 0, stateNumbers = 0;
    size_t defaults = 0, exceptions = 0, actions = 0, actionIndex = 0, gotos = 0, gotoIndex = 0,
           ruleLengths = 0;
  };
  static Tables locateTables();
  int32_t word(size_t offset, int32_t i) const;

  int32_t depth_;
  std::unique_ptr<int16_t[]> states_;
  std::unique_ptr<TokenValue[]> values_;
  int32_t top_ = -1;
  bool restart_ = true;
  int32_t state_ = 0;
  int32_t lookAhead_ = -1;
  TokenValue lookAheadValue_;
  TokenValue reduced_;  // $$
  int32_t errorFlag_ = 0;
  int32_t errorCount_ = 0;
  mp_scan* scanner_ = nullptr;

  // The tables, bound for each parse.
  Tables t_;
};

}  // namespace tamrix
