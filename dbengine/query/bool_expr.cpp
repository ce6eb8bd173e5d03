#include "dbengine/query/bool_expr.h"

#include <utility>
#include <vector>

#include "runtime/common/counted_string_text.h"

namespace tamrix {
namespace {

constexpr const char* kTooComplex = "expression too complex (stack depth exceeded)";

bool isWord(const counted_string& token, const char* word) { return counted_string_equals_text_nocase(token, word); }

}  // namespace

int32_t bool_expr_token_kind(const counted_string& token) {
  const std::string_view t = token.view();
  if (t == "(") return boolexpr::kOpen;
  if (t == ")") return boolexpr::kClose;
  if (isWord(token, "and")) return boolexpr::kAnd;
  if (isWord(token, "or")) return boolexpr::kOr;
  if (isWord(token, "not")) return boolexpr::kNot;
  if (t == "<") return boolexpr::kLess;
  if (t == ">") return boolexpr::kGreater;
  if (t == "<=") return boolexpr::kLessEqual;
  if (t == ">=") return boolexpr::kGreaterEqual;
  if (t == "=") return boolexpr::kEqual;
  if (t == "<>") return boolexpr::kNotEqual;
  if (isWord(token, "matches")) return boolexpr::kMatches;
  return boolexpr::kOperand;
}

bool bool_expr_is_relational(int32_t kind) { return kind >= boolexpr::kLess && kind <= boolexpr::kMatches; }

bool bool_expr_token_is_unclosed(const counted_string& token) {
  const std::string_view t = token.view();
  if (t.empty()) return false;
  if (t.front() == '"') return t.size() < 2 || t.back() != '"';
  if (t.front() == '[') return t.size() < 2 || t.back() != ']';
  return false;
}

// ---------------------------------------------------------------- parser

bool_expr_parser::bool_expr_parser(const counted_string& query) { token_scanner_init(scanner_, query); }

void bool_expr_parser::next_token() {
  if (!token_scanner_has_more(scanner_)) {
    tokenKind_ = boolexpr::kEnd;
    return;
  }
  tokenText_ = token_scanner_next(scanner_);
  tokenKind_ = bool_expr_token_kind(tokenText_);
}

void bool_expr_parser::set_error_quoting(const char* text, const counted_string& token) {
  error_ = counted_string_concat_text(text_concat_counted_string(text, token), "'");
}

bool bool_expr_parser::parse() {
  evaluate_ = 1;
  depth_ = 0;
  nesting_ = 0;
  error_ = counted_string();
  token_scanner_rewind(scanner_);
  next_token();
  if (tokenKind_ == boolexpr::kEnd) return true;
  bool ok = parseExpression();
  if (ok && tokenKind_ != boolexpr::kEnd) {
    set_error("missing 'and' or 'or' between parts of expression");
    ok = false;
  }
  if (!ok) {
    parse_failed();
    return false;
  }
  parse_succeeded();
  return true;
}

bool bool_expr_parser::parseExpression() {
  if (!parseAndTerm()) return false;
  while (tokenKind_ == boolexpr::kOr) {
    next_token();
    if (!parseAndTerm()) return false;
    if (evaluating() && !combine_or()) return false;
    --depth_;
  }
  return true;
}

bool bool_expr_parser::parseAndTerm() {
  if (!parseUnary()) return false;
  while (tokenKind_ == boolexpr::kAnd) {
    next_token();
    if (uses_and_not()) {
      int32_t nots = 0;
      for (; tokenKind_ == boolexpr::kNot; next_token()) ++nots;
      if (!parsePrimary()) return false;
      if (evaluating() && !((nots % 2 != 0) ? combine_and_not() : combine_and())) return false;
    } else {
      if (!parseUnary()) return false;
      if (evaluating() && !combine_and()) return false;
    }
    --depth_;
  }
  return true;
}

bool bool_expr_parser::parseUnary() {
  int32_t nots = 0;
  for (; tokenKind_ == boolexpr::kNot; next_token()) ++nots;
  if (!parsePrimary()) return false;
  if (nots % 2 != 0 && evaluating() && !combine_not()) return false;
  return true;
}

bool bool_expr_parser::parsePrimary() {
  switch (tokenKind_) {
    case boolexpr::kOperand: return parseOperandRun();
    case boolexpr::kOpen: {
      // Each open parenthesis costs machine stack; the limit keeps a long
      // run of them from exhausting it.
      if (nesting_ >= kBoolExprMaxNesting) {
        set_error(kTooComplex);
        return false;
      }
      ++nesting_;
      next_token();
      if (!parseExpression()) return false;
      --nesting_;
      if (tokenKind_ == boolexpr::kClose) {
        next_token();
        return true;
      }
      set_error_quoting("expected ')' before '", tokenText_);
      return false;
    }
    case boolexpr::kEnd: set_error("expression ends unexpectedly"); return false;
    default: set_error_quoting("unexpected token '", tokenText_); return false;
  }
}

bool bool_expr_parser::parseOperandRun() {
  bool first = true;
  while (tokenKind_ == boolexpr::kOperand) {
    if (depth_ >= kBoolExprMaxDepth) {
      set_error(kTooComplex);
      return false;
    }
    if (!parse_operand()) return false;
    ++depth_;
    if (!first) {
      if (evaluating() && !combine_and()) return false;
      --depth_;
    }
    first = false;
  }
  return true;
}

// -------------------------------------------------------------- compiler

bool_expr_compiler::bool_expr_compiler(const counted_string& query) : bool_expr_parser(query) {}

bool bool_expr_compiler::compile() {
  if (parse()) return true;
  stack_[0] = Entry{};
  return false;
}

counted_string bool_expr_compiler::result() const { return counted_string(whole(stack_[0])); }

bool bool_expr_compiler::parse_operand() {
  if (bool_expr_token_is_unclosed(token_text())) {
    set_error_quoting("unexpected token '", token_text());
    return false;
  }
  if (evaluating()) set_operand(token_text().view());
  next_token();
  return true;
}

void bool_expr_compiler::set_operand(std::string_view text) {
  Entry& entry = stack_[depth()];
  entry.opens = 0;
  entry.text.assign(text);
}

std::string bool_expr_compiler::whole(const Entry& entry) {
  std::string text(static_cast<size_t>(entry.opens), '(');
  text += entry.text;
  return text;
}

void bool_expr_compiler::combine(const char* word) {
  Entry& left = stack_[depth() - 2];
  Entry& right = stack_[depth() - 1];
  ++left.opens;
  left.text += ' ';
  left.text += word;
  left.text += ' ';
  left.text.append(static_cast<size_t>(right.opens), '(');
  left.text += right.text;
  left.text += ')';
  right = Entry{};
}

bool bool_expr_compiler::combine_or() {
  combine("or");
  return true;
}

bool bool_expr_compiler::combine_and() {
  combine("and");
  return true;
}

bool bool_expr_compiler::combine_and_not() {
  combine("and not");
  return true;
}

bool bool_expr_compiler::combine_not() {
  Entry& operand = stack_[depth() - 1];
  std::string text = "(not ";
  text += whole(operand);
  text += ')';
  operand.opens = 0;
  operand.text = std::move(text);
  return true;
}

// -------------------------------------------------------------- executer

bool_expr_executer::bool_expr_executer(const counted_string& compiled) { token_scanner_init(scanner_, compiled); }

void bool_expr_executer::next_token() {
  if (!token_scanner_has_more(scanner_)) {
    tokenKind_ = boolexpr::kEnd;
    return;
  }
  tokenText_ = token_scanner_next(scanner_);
  tokenKind_ = bool_expr_token_kind(tokenText_);
}

int32_t bool_expr_executer::execute() {
  token_scanner_rewind(scanner_);
  next_token();
  if (tokenKind_ == boolexpr::kEnd) return 0;

  // What waits for the value of the operand just evaluated: the first or
  // second side of a combination, or an open group (with its "not").
  enum class Wait : uint8_t { kFirst, kSecond, kGroup };
  struct Frame {
    Wait wait;
    bool negate;
  };
  std::vector<Frame> frames{{Wait::kFirst, false}};
  for (;;) {
    bool negate = false;
    if (tokenKind_ == boolexpr::kNot) {
      next_token();
      negate = true;
    }
    if (tokenKind_ == boolexpr::kOpen) {
      next_token();
      frames.push_back({Wait::kGroup, negate});
      frames.push_back({Wait::kFirst, false});
      continue;
    }
    int32_t value = evaluate_operand() != 0 ? 1 : 0;
    if (negate) value = 1 - value;

    bool another = false;
    while (!another) {
      if (frames.empty()) return value;
      Frame& frame = frames.back();
      switch (frame.wait) {
        case Wait::kFirst:
          if (tokenKind_ == boolexpr::kAnd || tokenKind_ == boolexpr::kOr) {
            const int32_t decides = tokenKind_ == boolexpr::kAnd ? 0 : 1;
            next_token();
            if (value != decides) {
              frame.wait = Wait::kSecond;
              another = true;
              break;
            }
            skipOneOperand();
          }
          frames.pop_back();
          break;
        case Wait::kSecond: frames.pop_back(); break;
        case Wait::kGroup:
          if (tokenKind_ == boolexpr::kClose) next_token();
          if (frame.negate) value = 1 - value;
          frames.pop_back();
          break;
      }
    }
  }
}

void bool_expr_executer::skipOneOperand() {
  // One entry per open group: whether its second side has begun.
  std::vector<bool> groups;
  for (;;) {
    if (tokenKind_ == boolexpr::kNot) next_token();
    if (tokenKind_ == boolexpr::kOpen) {
      next_token();
      groups.push_back(false);
      continue;
    }
    skip_operand();
    bool another = false;
    while (!another) {
      if (groups.empty()) return;
      if (!groups.back() && (tokenKind_ == boolexpr::kAnd || tokenKind_ == boolexpr::kOr)) {
        next_token();
        groups.back() = true;
        another = true;
        break;
      }
      if (tokenKind_ == boolexpr::kClose) next_token();
      groups.pop_back();
    }
  }
}

}  // namespace tamrix
