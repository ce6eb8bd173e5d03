/*
 * Turns a text into an expression tree by recursive descent with one token of lookahead in token_.
 * parseText sets up the stream and scanner, parseExpression joins operands by operator priority,
 * and parsePrimary reads an operand, handing names, lists and placeholders to methods of their
 * own. Subtrees travel upwards as Parsed values that own their nodes, so an exception at any depth
 * frees what was built. Two limits apply: depth_ bounds the recursion, and the height in Parsed
 * bounds the finished tree.
 */
#include "formulon/parse/parser.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "formulon/functions/function_table.h"
#include "formulon/names/symbol_table.h"
#include "formulon/parse/parse_exception.h"
#include "formulon/text/text_helpers.h"
#include "formulon/tree/node_classes.h"
#include "formulon/tree/tree_ops.h"

namespace tamrix::formulon {
namespace {

struct TreeDeleter {
  void operator()(ExprNode* n) const { deleteTree(n); }
};
// A tree under construction: freed when a syntax error unwinds the parse.
using OwnedNode = std::unique_ptr<ExprNode, TreeDeleter>;

[[noreturn]] void fail(std::string_view message) { throw parse_exception(message); }

[[noreturn]] void failWithName(std::string_view before, std::string_view name, std::string_view after) {
  std::string message(before);
  message.append(name);
  message.append(after);
  fail(message);
}

// With equal priority, an operator that is not right-associative is refused, so a - b - c returns
// from the right operand after b and groups as (a - b) - c. A right-associative one is taken
// inside the right operand and groups as a ^ (b ^ c).
bool isAdmitted(const FunctionEntry* entry, int32_t minPriority) {
  return entry->priority > minPriority || (entry->priority == minPriority && entry->rightAssoc == 1);
}

// Type codes whose objects may stand in an expression.
bool isAllowedTypeCode(int32_t code) {
  switch (code) {
    case 1:
    case 15:
    case 35:
    case 40:
    case 41:
    case 42:
    case 43:
    case 44:
    case kUnknownTypeCode: return true;
    default: return false;
  }
}

// Whether `count` indices (0 to 2) with these values suit the type code.
bool indicesSuit(int32_t code, int32_t count, int32_t first, int32_t second) {
  switch (code) {
    case 35: return count == 0;
    // The index may have any value here, negative included, unlike the codes below.
    case 44: return count <= 1;
    case 42:
    case 43: return count == 1 && first >= 1;
    case 40:
    case 41: return count == 2 && first >= 1 && second >= 1;
    default: return true;
  }
}

// Holds the nesting depth of the current parse for one level.
class DepthGuard {
 public:
  explicit DepthGuard(int32_t& depth) : depth_(depth) {
    // When this throws, the destructor does not run and depth_ keeps the extra level; parseText
    // clears it by setting depth_ to 0 before the next parse.
    if (++depth_ > kMaxParseRecursion) fail("expression is nested too deeply");
  }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  ~DepthGuard() { --depth_; }

 private:
  int32_t& depth_;
};

}  // namespace

// A parsed subtree and its height (0 for a leaf), by which the parser keeps
// long operator chains within the nesting limit too.
struct Parser::Parsed {
  OwnedNode node;
  int32_t height = 0;
};

namespace {

// The application of `entry` to the parsed operands, in order.
void checkHeight(int32_t height) {
  // The recursion count alone would not do: a chain of 1001 left-associative operators on plain
  // operands builds a tree 1001 high while parseExpression is never more than two calls deep.
  if (height > kMaxParseDepth) fail("expression is nested too deeply");
}

// The fold over the comma operator runs from left to right, so children are appended in operand
// order. Each release passes a subtree to the new application, which from then on frees it if
// checkHeight throws.
template <class... Operands>
Parser::Parsed applyTo(FunctionEntry* entry, Operands&&... operands) {
  OwnedNode application(new ApplyNode(entry));
  int32_t height = 0;
  ((height = std::max(height, operands.height), appendChild(application.get(), operands.node.release())),
   ...);
  checkHeight(height + 1);
  return {std::move(application), height + 1};
}

}  // namespace

// stream_ is declared before scanner_ in the class and so is already constructed when scanner_
// receives it. No token is read until parseText runs.
Parser::Parser(const FunctionTable& functions) : functions_(functions), scanner_(stream_) {}

// token_ is the first token not yet used. A parse method leaves it on the token after its own
// construct, and callers rely on that to test for commas and closing brackets.
void Parser::consume() { token_ = scanner_.next(); }

// One operator token can have entries in several forms, such as a minus before an operand and
// between two. The place in the parse decides which form is asked for.
FunctionEntry* Parser::operatorEntry(int32_t form) const {
  if (token_.type != TokenType::TokOperator) return nullptr;
  return functions_.operatorAt(form, token_.integer);
}

ExprNode* Parser::parseText(const counted_string& text, SymbolTable* symbols) {
  symbols_ = symbols;
  stream_.reset(text);
  scanner_.restart();
  depth_ = 0;
  ExprNode* result = nullptr;
  try {
    // This first read belongs inside the try, because the scanner also throws parse_exception when
    // a token is too long.
    consume();
    Parsed parsed = parseExpression(0, 0);
    // parseExpression simply stops at a token it cannot use, so "2 3" comes back as 2 with 3 still
    // waiting and is refused here.
    if (token_.type != TokenType::TokEnd) fail("missing operator between parts of expression");
    result = parsed.node.release();
  } catch (const parse_exception& e) {
    result = new ErrorNode(surround(e.message(), "syntax error: ", ""));
  }
  // Nothing of the text outlives the parse.
  symbols_ = nullptr;
  stream_.reset(counted_string());
  token_ = Token{};
  return result;
}

Parser::Parsed Parser::parseExpression(int32_t context, int32_t minPriority) {
  DepthGuard guard(depth_);
  Parsed result;
  FunctionEntry* prefix = operatorEntry(FormPrefix);
  // Context 1 admits a prefix operator whatever its priority, so a^-b parses even if the minus
  // binds more weakly than the power.
  if (prefix != nullptr && (context == 1 || isAdmitted(prefix, minPriority))) {
    consume();
    result = applyTo(prefix, parseExpression(2, prefix->priority));
  } else {
    result = parsePrimary();
  }
  // Postfix operators attach to the operand just read before an infix operator is looked for, and
  // several may follow one another.
  for (FunctionEntry* postfix = operatorEntry(FormPostfix);
       postfix != nullptr && isAdmitted(postfix, minPriority); postfix = operatorEntry(FormPostfix)) {
    consume();
    result = applyTo(postfix, std::move(result));
  }
  for (FunctionEntry* infix = operatorEntry(FormInfix); infix != nullptr && isAdmitted(infix, minPriority);
       infix = operatorEntry(FormInfix)) {
    consume();
    // Passing the operator's own priority makes the right operand stop at weaker operators. If *
    // outranks +, then in 2*x+1 the operand ends after x, and this loop goes on to build (2*x)+1.
    Parsed right = parseExpression(1, infix->priority);
    result = applyTo(infix, std::move(result), std::move(right));
  }
  return result;
}

Parser::Parsed Parser::parsePrimary() {
  Parsed result;
  switch (token_.type) {
    case TokenType::TokLogical: result.node.reset(new LogicalNode(token_.integer)); break;
    case TokenType::TokInteger: result.node.reset(new IntegerNode(token_.integer)); break;
    case TokenType::TokReal: result.node.reset(new RealNode(token_.real)); break;
    case TokenType::TokString: result.node.reset(new StringNode(token_.text)); break;
    case TokenType::TokDate:
      result.node.reset(new DateNode(token_.year, token_.period, token_.sub, token_.separator));
      break;
    case TokenType::TokName: return parseName();
    case TokenType::TokOperator: {
      // Parentheses leave no node: the inner tree is returned with its height unchanged, though
      // the nested call counts towards depth_.
      if (token_.integer == tok::OpenParen) {
        consume();
        result = parseExpression(0, 0);
        if (!token_.isOperator(tok::CloseParen)) fail("mismatched parentheses");
        break;
      }
      if (token_.integer == tok::Hash) return parsePlaceholder();
      if (FunctionEntry* bracket = operatorEntry(FormOutfix)) return parseList(bracket);
      fail("unexpected character");
    }
    case TokenType::TokInvalid: fail("unexpected character");
    case TokenType::TokEnd: fail("expression ends unexpectedly");
  }
  // Reached by the cases that break with token_ still on their last token; the methods returned
  // from directly have consumed theirs already.
  consume();
  return result;
}

Parser::Parsed Parser::parsePlaceholder() {
  consume();
  // The scanner reads all digits as one integer, so #12 is refused rather than read as #1 and 2. A
  // negative value is possible from a hexadecimal literal: 0xFFFFFFFF arrives as -1.
  if (token_.type != TokenType::TokInteger || token_.integer < 0 || token_.integer > 9) {
    fail("placeholder index is not an integer from 0 to 9");
  }
  Parsed result{OwnedNode(new PlaceholderNode(token_.integer)), 0};
  consume();
  return result;
}

Parser::Parsed Parser::parseList(FunctionEntry* entry) {
  consume();
  // An empty list is allowed and has height 1, like an application without operands.
  Parsed list{OwnedNode(new ApplyNode(entry)), 1};
  if (!token_.isOperator(entry->closeToken)) {
    for (;;) {
      Parsed element = parseExpression(0, 0);
      list.height = std::max(list.height, element.height + 1);
      appendChild(list.node.get(), element.node.release());
      if (token_.isOperator(tok::Comma)) {
        consume();
        continue;
      }
      if (token_.isOperator(entry->closeToken)) break;
      fail("missing punctuation");
    }
  }
  checkHeight(list.height);
  consume();
  return list;
}

Parser::Parsed Parser::parseName() {
  char field[kNameLength];
  // The name is copied because consume overwrites token_, while the view is still needed for the
  // lookups and messages below.
  std::memcpy(field, token_.name, sizeof field);
  const std::string_view name = storedName(field);
  consume();
  // Functions are tried first, so a symbol sharing a function's name cannot be reached.
  if (FunctionEntry* function = functions_.find(name)) return parseFunction(function);
  if (symbols_ != nullptr) {
    if (SymbolEntry* symbol = symbols_->lookup(name)) {
      if (!isAllowedTypeCode(symbol->typeCode)) {
        failWithName("object '", name, "' is of a type not allowed in expressions");
      }
      // These values stand when no index is written. m(2,3) sets them to 2 and 3 with a count of
      // 2.
      int32_t indices[2] = {0, -1};
      int32_t count = 0;
      if (token_.isOperator(tok::OpenParen)) {
        consume();
        indices[count++] = parseIndex(name);
        if (token_.isOperator(tok::Comma)) {
          consume();
          indices[count++] = parseIndex(name);
          if (indices[1] < 0) fail("matrix index is non-positive");
        }
        if (!token_.isOperator(tok::CloseParen)) fail("')' not found after index");
        consume();
      }
      if (!indicesSuit(symbol->typeCode, count, indices[0], indices[1])) {
        failWithName("'", name, "' has illegal indices for object type");
      }
      return {OwnedNode(new SymbolNode(symbol, indices[0], indices[1])), 0};
    }
  }
  failWithName("unrecognized identifier '", name, "'");
}

int32_t Parser::parseIndex(std::string_view name) {
  int64_t sign = 1;
  while (token_.isOperator(tok::Plus) || token_.isOperator(tok::Minus)) {
    // Signs accumulate, so m(--3) means m(3).
    if (token_.integer == tok::Minus) sign = -sign;
    consume();
  }
  if (token_.type != TokenType::TokInteger)
    failWithName("unrecognized function '", name, "' or non-integer index");
  // 64 bits hold the negation of -2147483648, which 0x80000000 scans to.
  const int64_t value = sign * token_.integer;
  consume();
  // Held within the range both signs reach, so that the index prints as a
  // text that reads back: -2147483648 would read as a sign and a real.
  constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp<int64_t>(value, -kLargest, kLargest));
}

Parser::Parsed Parser::parseFunction(FunctionEntry* entry) {
  OwnedNode application(new ApplyNode(entry));
  auto* apply = static_cast<ApplyNode*>(application.get());
  int32_t orders = 0;
  if (token_.isOperator(tok::OpenBracket)) {
    consume();
    if (!token_.isOperator(tok::CloseBracket)) {
      for (;;) {
        if (token_.type != TokenType::TokInteger) fail("non-integer derivative");
        // Orders are held for the first eight operands; a later operand
        // takes order 0 only, which is how an application prints its orders.
        const auto order = static_cast<uint32_t>(token_.integer);
        // The sign test comes first because a hexadecimal literal may be negative and would turn
        // into a large unsigned order.
        const bool held =
            token_.integer >= 0 && (orders < kDerivPositions ? apply->setDerivOrder(orders, order) : order == 0);
        if (!held) fail("derivative order out of range");
        ++orders;
        consume();
        if (token_.isOperator(tok::Comma)) {
          consume();
          continue;
        }
        if (token_.isOperator(tok::CloseBracket)) break;
        fail("']' not found at end of derivative");
      }
    }
    consume();
  }
  int32_t height = 1;
  // The argument list is optional: a bare function name becomes an application without operands.
  if (token_.isOperator(tok::OpenParen)) {
    consume();
    if (!token_.isOperator(tok::CloseParen)) {
      for (;;) {
        Parsed argument = parseExpression(0, 0);
        height = std::max(height, argument.height + 1);
        appendChild(apply, argument.node.release());
        if (token_.isOperator(tok::Comma)) {
          consume();
          continue;
        }
        if (token_.isOperator(tok::CloseParen)) break;
        fail("')' not found after function arguments");
      }
    }
    consume();
  }
  checkHeight(height);
  // An order given for an operand position that has no operand could not
  // be printed, nor would it mean anything.
  const bool orderBeyondOperands =
      apply->childCount < kDerivPositions && (apply->derivOrders >> (4 * apply->childCount)) != 0;
  // A single order need not match the operand count, so f[2](x,y) passes, but f[1,0](x) fails with
  // two orders for one operand. Orders take four bits each, so the shift leaves those beyond the
  // last operand: f[1] without arguments shifts by 0, keeps the 1 and fails.
  if ((orders >= 2 && orders != apply->childCount) || orderBeyondOperands) {
    fail("function derivatives and arguments do not match");
  }
  return {std::move(application), height};
}

}  // namespace tamrix::formulon
