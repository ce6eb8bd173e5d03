/*
 * Runs a table-driven shift-reduce parse of one statement and builds its tree bottom-up. parse
 * binds tables and scanner, then loops over steps: a push stores state_ with reduced_, act chooses
 * a shift or a reduction, and reduce runs the rule's action, pops the right side and leaves the
 * new value in reduced_ for the next push. Stack values own their nodes through raw pointers, so
 * they are moved with take, pass and holding and freed with releaseValue. Parser state outlives a
 * call, so restart() must come before a new statement.
 */
#include "lang/parser/parser_engine.h"

#include <algorithm>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "lang/parser/program_symbols.h"
#include "lang/parser/scanner.h"
#include "lang/parser/scanner_table_data.h"
#include "lang/program/program_run_context.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int kHeaderWords = 8;
constexpr int32_t kErrorToken = 256;
bool failNextAllocation = false;
std::span<const unsigned char> testTables;

using NodePtr = std::unique_ptr<ParseNode>;

// Hands the node a value owns to the caller and leaves the value empty.
NodePtr take(TokenValue& v) {
  // Symbols, numbers and null nodes yield null, which attach skips, so rule actions can take a
  // right-side value without checking its kind.
  if (v.kind != TokenValue::kNode || v.node == nullptr) return nullptr;
  NodePtr n(v.node);
  v = TokenValue();
  return n;
}

// Moves a value, with the node it may own.
TokenValue pass(TokenValue& v) {
  // TokenValue has no destructor and copies its pointer plainly; clearing the source keeps one
  // owner, or the node would be freed twice.
  TokenValue out = v;
  v = TokenValue();
  return out;
}

TokenValue holding(NodePtr n) {
  TokenValue v;
  v.kind = TokenValue::kNode;
  v.node = n.release();
  return v;
}

ProgramSymbol* symbolOf(const TokenValue& v) { return v.kind == TokenValue::kSymbol ? v.symbol : nullptr; }

int32_t codeOf(const TokenValue& v) { return static_cast<int32_t>(v.integer); }

void attach(ParseNode& n, NodePtr child) {
  // A child built while an error is pending is freed, not kept.
  if (child != nullptr && !threadErrorPending()) n.addChild(std::move(child));
}

// A node of the code with the given children in order (absent ones skipped).
template <typename... Children>
NodePtr node(int32_t code, Children&&... children) {
  // Skipped children leave no gap: children a, null and c end up as a at index 0 and c at index 1.
  auto n = std::make_unique<ParseNode>(code);
  (attach(*n, std::forward<Children>(children)), ...);
  return n;
}

// A node naming a symbol; createFlag and declaredType mark an assignment
// target (type 0 leaves the value type at the code).
NodePtr nameNode(int32_t code, ProgramSymbol* symbol, int32_t createFlag = 0, int32_t declaredType = 0) {
  auto n = std::make_unique<ParseNode>();
  n->initSymbolRef(code, symbol, createFlag, declaredType);
  return n;
}

// A member node: the member word's symbol, then the object's name node and
// the arguments.
template <typename... Arguments>
NodePtr memberNode(int32_t code, const TokenValue& member, const TokenValue& object,
                   Arguments&&... arguments) {
  NodePtr n = nameNode(code, symbolOf(member));
  attach(*n, nameNode(kNameNode, symbolOf(object)));
  (attach(*n, std::forward<Arguments>(arguments)), ...);
  return n;
}

// Takes the argument list (nested pair nodes, the last argument outermost)
// apart and gives its expressions to the node in source order. With an error
// pending the list is freed instead.
void absorbArguments(ParseNode& target, NodePtr list) {
  if (threadErrorPending()) return;
  std::vector<NodePtr> items;
  while (list != nullptr) {
    if (list->nodeKind != kArgumentPairNode) {
      items.push_back(std::move(list));
      break;
    }
    // For the arguments a, b, c the list is pair(pair(a, b), c): the loop collects c, then b, then
    // the bare a, and the reversal below restores a, b, c. The childCount tests keep takeArgument
    // from raising an error on a short pair.
    NodePtr item = list->childCount() > 1 ? list->children->takeArgument(1) : nullptr;
    NodePtr rest = list->childCount() > 0 ? list->children->takeArgument(0) : nullptr;
    if (item != nullptr) items.push_back(std::move(item));
    list = std::move(rest);
  }
  std::reverse(items.begin(), items.end());
  for (NodePtr& item : items) target.addChild(std::move(item));
}

}  // namespace

void ParserEngine::failNextAllocationForTesting() { failNextAllocation = true; }

void ParserEngine::useTablesForTesting(std::span<const unsigned char> tables) { testTables = tables; }

ParserEngine::ParserEngine(int32_t depth) : depth_(depth) {
  // An engine without stacks stays usable as an object: parse reports the
  // failure instead of ending the process.
  if (failNextAllocation) {
    failNextAllocation = false;
  } else if (depth >= 0) {
    // One entry more than depth, because entry 0 holds the start state: the default depth of 150
    // gives indexes 0 to 150. A negative depth allocates nothing and ends in the error below.
    states_.reset(new (std::nothrow) int16_t[static_cast<size_t>(depth) + 1]);
    values_.reset(new (std::nothrow) TokenValue[static_cast<size_t>(depth) + 1]);
  }
  if (states_ == nullptr || values_ == nullptr) {
    states_.reset();
    values_.reset();
    threadErrorSet(errorcode::kOutOfMemory);
  }
}

ParserEngine::~ParserEngine() {
  clearStacks();
  // reduced_ can still own a node when a parse stopped before pushing it, as on a stack overflow.
  releaseValue(reduced_);
}

void ParserEngine::releaseValue(TokenValue& v) { take(v).reset(); }

void ParserEngine::clearStacks() {
  if (values_ != nullptr) {
    for (int32_t i = 0; i <= top_; ++i) releaseValue(values_[i]);
  }
  top_ = -1;
}

ParserEngine::Tables ParserEngine::locateTables() {
  Tables t;
  t.bytes = testTables.empty() ? findTableResource("UD_RES_mpYACC", "mpYACCTBL") : testTables;
  if (t.bytes.size() < 2 * kHeaderWords) {
    t.bytes = {};
    return t;
  }
  const auto header = [&t](int i) {
    return static_cast<int32_t>(resourceWord(t.bytes, static_cast<size_t>(i)));
  };
  t.defaultStates = header(0);
  t.shiftStates = header(1);
  t.reduceOnlyOffset = header(2);
  t.ruleSlots = header(6);
  t.stateNumbers = header(7);
  // Offsets count two-byte words from the start of the resource, and the sections lie back to
  // back. With 10 default states and header(3) equal to 4, defaults start at 8, exceptions at 18
  // and actions at 22.
  t.defaults = kHeaderWords;
  t.exceptions = t.defaults + static_cast<size_t>(t.defaultStates);
  t.actions = t.exceptions + static_cast<size_t>(header(3));
  t.actionIndex = t.actions + static_cast<size_t>(header(4));
  t.gotos = t.actionIndex + static_cast<size_t>(t.shiftStates);
  t.gotoIndex = t.gotos + static_cast<size_t>(header(5));
  t.ruleLengths = t.gotoIndex + static_cast<size_t>(t.ruleSlots);
  if (2 * (t.ruleLengths + static_cast<size_t>(t.ruleSlots)) > t.bytes.size()) t.bytes = {};
  return t;
}

int32_t ParserEngine::word(size_t offset, int32_t i) const {
  // A word outside the tables reads as a list end.
  const size_t at = offset + static_cast<size_t>(i);
  if (i < 0 || 2 * at + 1 >= t_.bytes.size()) return -1;
  return resourceWord(t_.bytes, at);
}

int ParserEngine::parse(mp_scan* scanner) {
  if (scanner == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return 1;
  }
  if (!usable()) {
    threadErrorSet(errorcode::kOutOfMemory);
    return 1;
  }
  // The tables and the scanner are bound for this call; the previous
  // binding comes back when it returns.
  struct Binding {
    ParserEngine& engine;
    Tables previous;
    mp_scan* previousScanner;
    ~Binding() {
      engine.t_ = previous;
      engine.scanner_ = previousScanner;
    }
  } binding{*this, t_, scanner_};
  t_ = locateTables();
  scanner_ = scanner;
  if (t_.bytes.empty()) {
    threadErrorSet(errorcode::kInternal);
    return 1;
  }

  // Without restart() a call goes on with the stacks, state and look-ahead that the previous one
  // left.
  if (restart_) {
    clearStacks();
    releaseValue(reduced_);
    errorFlag_ = 0;
    errorCount_ = 0;
    state_ = 0;
    lookAhead_ = -1;
    restart_ = false;
  }
  Step step = Step::kPush;
  for (;;) {
    switch (step) {
      case Step::kPush:
        if (top_ >= depth_) {
          scanner_->reportError("Parser stack overflow");
          return 1;
        }
        ++top_;
        states_[static_cast<size_t>(top_)] = static_cast<int16_t>(state_);
        values_[static_cast<size_t>(top_)] = pass(reduced_);
        step = act();
        break;
      case Step::kAct: step = act(); break;
      case Step::kError: step = syntaxError(); break;
      case Step::kAccept: return 0;
      case Step::kFail: return 1;
    }
  }
}

bool ParserEngine::readLookAhead() {
  int token = scanner_->scan();
  // -2 is the scanner's failure and stops the parse; other negative results become 0, which
  // syntaxError treats as the end of input. That leaves -1 in lookAhead_ free to mean that no
  // token is held.
  if (token == -2) return false;
  if (token < 0) token = 0;
  lookAhead_ = token;
  lookAheadValue_ = scanner_->tokenValue();
  return true;
}

int32_t ParserEngine::shiftTarget(int32_t state, int32_t token) const {
  if (state < 0 || state >= t_.shiftStates) return -1;
  // p splits the two halves of a state's list: tokens run upward from p and their targets downward
  // from p - 1, stored complemented. A token found at p + 2 has its target at p - 3, and a stored
  // -6 there means state 5.
  const int32_t p = word(t_.actionIndex, state);
  for (int32_t j = 0;; ++j) {
    const int32_t listed = word(t_.actions, p + j);
    if (listed < 0 || listed < token) return -1;  // the list is in descending order
    if (listed == token) return ~word(t_.actions, p - (j + 1));
  }
}

int32_t ParserEngine::gotoTarget(int32_t rule, int32_t state) const {
  // Here p itself holds the default target, states start at p + 1 and their targets at p - 1: a
  // state found at p + 2 goes to the complement of the word at p - 2.
  const int32_t p = word(t_.gotoIndex, rule);
  for (int32_t j = 1;; ++j) {
    const int32_t listed = word(t_.gotos, p + j);
    if (listed < 0 || listed < state) break;
    if (listed == state) return ~word(t_.gotos, p - j);
  }
  return ~word(t_.gotos, p);
}

ParserEngine::Step ParserEngine::act() {
  if (state_ < 0 || state_ >= t_.stateNumbers) {
    threadErrorSet(errorcode::kInternal);
    return Step::kFail;
  }
  // States from shiftStates up have one possible reduction, so neither the action lists nor the
  // look-ahead are consulted: with an offset of 100, state 107 reduces by rule 7.
  if (state_ >= t_.shiftStates) return reduce(state_ - t_.reduceOnlyOffset);
  // A state with an empty shift list skips the scan, so a plain default reduction happens without
  // asking the scanner for another token.
  const bool hasShifts = word(t_.actions, word(t_.actionIndex, state_)) >= 0;
  if (hasShifts) {
    if (lookAhead_ < 0 && !readLookAhead()) return Step::kFail;
    if (const int32_t target = shiftTarget(state_, lookAhead_); target >= 0) {
      state_ = target;
      reduced_ = lookAheadValue_;
      lookAhead_ = -1;
      if (errorFlag_ > 0) --errorFlag_;
      return Step::kPush;
    }
  }
  if (state_ >= t_.defaultStates) return Step::kError;
  const int32_t entry = word(t_.defaults, state_);
  if (entry >= 0) return reduce(entry);
  if (lookAhead_ < 0 && !readLookAhead()) return Step::kFail;
  // A negative entry is the complement of an index into the exceptions: -5 leads to the pairs at
  // 4, 6, 8 and so on, each a token and its rule. The negative token closing the list carries the
  // rule for all other tokens.
  for (int32_t i = ~entry;; i += 2) {
    const int32_t token = word(t_.exceptions, i);
    if (token < 0 || token == lookAhead_) return reduce(word(t_.exceptions, i + 1));
  }
}

ParserEngine::Step ParserEngine::syntaxError() {
  switch (errorFlag_) {
    case 0: {
      ++errorCount_;
      const int32_t before = lookAhead_;
      scanner_->reportError("Syntax error");
      if (lookAhead_ != before) {
        errorFlag_ = 1;
        return Step::kAct;
      }
      [[fallthrough]];
    }
    case 1:
    case 2:
      // Each shifted token lowers the flag by one, so it takes three to reach 0 again; an error
      // before that is neither counted nor reported.
      errorFlag_ = 3;
      // Uncover a state that shifts the error token; this grammar has no
      // error rules, so a syntax error ends the parse.
      while (top_ >= 0) {
        if (const int32_t target = shiftTarget(states_[static_cast<size_t>(top_)], kErrorToken);
            target >= 0) {
          state_ = target;
          reduced_ = TokenValue();
          return Step::kPush;
        }
        if (top_ == 0) break;
        releaseValue(values_[static_cast<size_t>(top_)]);
        --top_;
      }
      return Step::kFail;
    default:
      // The flag is still 3, so no token has been shifted since recovery: the look-ahead is
      // dropped and the state tried again, except at the end of input, where nothing is left to
      // drop.
      if (lookAhead_ == 0) return Step::kFail;
      lookAhead_ = -1;
      return Step::kAct;
  }
}

ParserEngine::Step ParserEngine::reduce(int32_t rule) {
  // Rule numbers 0 and 1 are reserved: the tables use 1 for an error and 0 for acceptance.
  if (rule == 1) return Step::kError;
  if (rule < 0 || rule >= t_.ruleSlots) {
    threadErrorSet(errorcode::kInternal);
    return Step::kFail;
  }
  if (rule == 0) {
    clearStacks();
    return Step::kAccept;
  }
  const int32_t length = word(t_.ruleLengths, rule);
  // gotoTarget needs the state below the right side, so entry 0 must survive: with top_ at 3, a
  // length of 3 passes and 4 fails.
  if (length < 0 || length > top_) {
    // The tables would pop the bottom state: they do not fit this driver.
    threadErrorSet(errorcode::kInternal);
    return Step::kFail;
  }
  TokenValue* values = values_.get() + (top_ - length + 1);  // $1 .. $length
  std::optional<TokenValue> result = ruleAction(rule, values, length);
  // Must follow ruleAction: nodes the action took have already left their slots, and this frees
  // the ones it did not use.
  for (int32_t i = 0; i < length; ++i) releaseValue(values[i]);
  top_ -= length;
  if (!result.has_value()) {
    threadErrorSet(errorcode::kInternal);
    return Step::kFail;
  }
  reduced_ = *result;
  state_ = gotoTarget(rule, states_[static_cast<size_t>(top_)]);
  return Step::kPush;
}

std::optional<TokenValue> ParserEngine::ruleAction(int32_t rule, TokenValue* values, int32_t length) {
  TokenValue none;
  const auto at = [&](int32_t i) -> TokenValue& { return i >= 1 && i <= length ? values[i - 1] : none; };
  switch (rule) {
    case 3: return holding(node(kEmptyStatementNode));
    case 4: return holding(nameNode(codeOf(at(1)), symbolOf(at(2))));
    case 5:
    case 8:
    case 56: return holding(node(codeOf(at(1)), take(at(2))));
    case 6:
    case 24: return TokenValue();
    case 7:
    case 21:
    case 36:
    case 48: return pass(at(2));
    case 9:
    case 11:
    case 47:
    case 49:
    case 61:
    case 62: return pass(at(1));
    case 10: return holding(node(kArgumentPairNode, take(at(1)), take(at(3))));
    case 12: return holding(node(codeOf(at(2)), take(at(1)), take(at(3))));
    // The operand behind the operator goes in right after the left one, as in rule 12, and the
    // extra ones follow: $1, $6, $3 here and $1, $8, $3, $5 in rule 14.
    case 13: return holding(node(codeOf(at(5)), take(at(1)), take(at(6)), take(at(3))));
    case 14: return holding(node(codeOf(at(7)), take(at(1)), take(at(8)), take(at(3)), take(at(5))));
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 25:
    case 26:
    case 28:
    case 29:
    case 30:
    case 31:
    case 32:
    case 33: return holding(node(codeOf(at(2)), take(at(1)), take(at(3))));
    case 20: return holding(node(kNotNode, take(at(2))));
    case 22: return holding(node(kNegateNode, take(at(2))));
    case 23: return holding(nameNode(kNameNode, symbolOf(at(1))));
    case 27: return holding(node(kEqualNode, take(at(1)), take(at(3))));
    case 34:
    case 59: return holding(node(codeOf(at(1))));
    case 35:
    case 54: {
      NodePtr n = node(codeOf(at(1)));
      absorbArguments(*n, take(at(3)));
      return holding(std::move(n));
    }
    case 37: return holding(node(kIndexedNode, take(at(1)), take(at(3))));
    case 38: return holding(node(kIndexedNode, take(at(1)), take(at(3)), take(at(5))));
    case 39: return holding(nameNode(kMemberNode, symbolOf(at(1))));
    case 40: return holding(nameNode(kMemberArgNode, symbolOf(at(1))));
    case 41: return holding(memberNode(kMemberTwoNode, at(3), at(1), take(at(5)), take(at(7))));
    case 42: return holding(memberNode(kMemberNode, at(3), at(1)));
    case 43: return holding(memberNode(kMemberArgNode, at(3), at(1), take(at(5))));
    case 44: return holding(memberNode(kMemberArgNode, at(3), at(1), take(at(4))));
    case 45: return holding(nameNode(kStringNode, symbolOf(at(1))));
    case 46: {
      auto n = std::make_unique<ParseNode>();
      const TokenValue& x = at(1);
      n->initNumber(kNumberNode, x.kind == TokenValue::kDouble ? x.number : static_cast<double>(x.integer));
      return holding(std::move(n));
    }
    case 50:
      // For "matrix(2,3) m" the children are the name node for m, then 2, then 3; the name node
      // carries create flag 1 and the type code from $1.
      return holding(node(kDimensionedNode, nameNode(kNameNode, symbolOf(at(7)), 1, codeOf(at(1))),
                          take(at(3)), take(at(5))));
    case 51:
      return holding(
          node(kDimensionedNode, nameNode(kNameNode, symbolOf(at(5)), 1, codeOf(at(1))), take(at(3))));
    case 52: return holding(nameNode(kNameNode, symbolOf(at(2)), 1, codeOf(at(1))));
    case 53: return holding(nameNode(kNameNode, symbolOf(at(1)), 1, 0));
    case 55: {
      ProgramSymbol* s = symbolOf(at(1));
      if (s != nullptr && s->kind == symbol_kind::kControlVariable) s->symbolFlags |= kSymbolDefined;
      return holding(nameNode(kNameNode, s));
    }
    case 57: return holding(node(codeOf(at(1)), take(at(2)), take(at(4)), take(at(6)), take(at(7))));
    case 58:
      return holding(node(codeOf(at(1)), nameNode(kStringNode, symbolOf(at(2))),
                          nameNode(kStringNode, symbolOf(at(3)))));
    case 60: {
      NodePtr n = nameNode(codeOf(at(1)), symbolOf(at(2)));
      absorbArguments(*n, take(at(4)));
      return holding(std::move(n));
    }
    // The tree has to leave the stack here, since acceptance runs clearStacks, which would free
    // it.
    case 63: currentProgramRunContext().storeParseResult(take(at(1))); return TokenValue();
    default: return std::nullopt;  // a rule the tables never reduce
  }
}

}  // namespace tamrix
