/*
 * Turns a boolean query text into a fully parenthesised normal form and evaluates that form. The
 * parser reads tokens, settles precedence and drives its subclass through parse_operand and the
 * combine calls, while it alone moves the depth that says which stack entries are live. The
 * compiler is such a subclass and builds text in its entries. The executer reads the finished text
 * and relies on its parentheses: it has no precedence rules and reports no syntax errors, so it
 * must be given compiled text. Both readers classify tokens with bool_expr_token_kind, so a new
 * kind affects both.
 */
#include "dbengine/query/bool_expr.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "runtime/common/counted_string_text.h"

namespace tamrix {
namespace {

constexpr const char* kTooComplex = "expression too complex (stack depth exceeded)";

bool isWord(const counted_string& token, const char* word) {
  return counted_string_equals_text_nocase(token, word);
}

}  // namespace

// Symbols and words are compared with the whole token, so a quoted "and" or a bracketed [and]
// still counts as an operand when its delimiters are part of the token.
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

// Works as a range test because the relational kinds are numbered without gaps from kLess to
// kMatches; a new operator has to be placed inside that range.
bool bool_expr_is_relational(int32_t kind) { return kind >= boolexpr::kLess && kind <= boolexpr::kMatches; }

bool bool_expr_token_is_unclosed(const counted_string& token) {
  const std::string_view t = token.view();
  if (t.empty()) return false;
  // A lone quote is both the first and the last character, so the length test is what marks it as
  // unclosed.
  if (t.front() == '"') return t.size() < 2 || t.back() != '"';
  if (t.front() == '[') return t.size() < 2 || t.back() != ']';
  return false;
}

// Works on a copy, so the caller's token keeps its brackets. The strip result is ignored because a
// name without brackets is equally valid.
counted_string bool_expr_field_name(const counted_string& token) {
  counted_string name = token;
  (void)counted_string_strip_enclosing_pair(name, '[', ']');
  return name;
}

// The name goes in as its token, brackets included, so that a bracketed name is still one token
// when read_comparison reads the text back.
std::string bool_expr_comparison_text(const counted_string& name_token, const counted_string& op,
                                      const counted_string& constant) {
  std::string text(name_token.view());
  text += ' ';
  text += op.view();
  text += ' ';
  text += constant.view();
  return text;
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

// The text must end with the opening quote, since just the closing one is added here.
void bool_expr_parser::set_error_quoting(const char* text, const counted_string& token) {
  error_ = counted_string_concat_text(text_concat_counted_string(text, token), "'");
}

bool bool_expr_parser::parse_comparison(const char* badOperator, counted_string& op,
                                        counted_string& constant) {
  if (!bool_expr_is_relational(tokenKind_)) {
    set_error(badOperator);
    return false;
  }
  // The operator and the constant are copied out before each advance, because next_token
  // overwrites tokenText_.
  op = tokenText_;
  next_token();
  // A query that stops after its operator has no constant to compare with.
  if (tokenKind_ == boolexpr::kEnd) {
    set_error("expression ends unexpectedly");
    return false;
  }
  // Any token kind but kEnd is taken as the constant, even a keyword or a symbol. That agrees with
  // read_comparison, which takes the third token without looking at its kind.
  constant = tokenText_;
  if (bool_expr_token_is_unclosed(constant)) {
    set_error_quoting("unexpected token '", constant);
    return false;
  }
  next_token();
  return true;
}

bool bool_expr_parser::read_field_name(counted_string& name_token, counted_string& name) {
  if (tokenKind_ != boolexpr::kOperand) {
    set_error("expecting field name");
    return false;
  }
  name_token = tokenText_;
  if (bool_expr_token_is_unclosed(name_token)) {
    set_error_quoting("unexpected token '", name_token);
    return false;
  }
  name = bool_expr_field_name(name_token);
  return true;
}

// Resets its own state and rewinds the scanner, so a parse starts from the first token. An empty
// query returns before either the parse_succeeded or the parse_failed hook is called.
bool bool_expr_parser::parse() {
  evaluate_ = 1;
  depth_ = 0;
  nesting_ = 0;
  error_ = counted_string();
  token_scanner_rewind(scanner_);
  next_token();
  if (tokenKind_ == boolexpr::kEnd) return true;
  bool ok = parseExpression();
  // parseExpression stops at the first token that cannot continue the expression. In "a (b)" that
  // is the "(", which ends up here as a missing connective.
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

// The grammar's rules run on a stack of frames kept on the heap rather than
// on the machine stack, so that nesting costs memory in proportion to the
// text and never the program's stack. Each frame is one rule in progress;
// its stage says where the rule resumes when the rule it started returns.
// Operands and combinations are produced in the order of a recursive-descent
// reading of the grammar.
bool bool_expr_parser::parseExpression() {
  enum class Rule : uint8_t { kExpression, kAndTerm, kUnary, kPrimary };
  struct Frame {
    Rule rule;
    int32_t stage;
    // Number of "not" words read before the primary; an even number cancels out.
    int32_t nots;
  };
  std::vector<Frame> frames{{Rule::kExpression, 0, 0}};
  // Adding a frame may move the vector's storage and leave the caller's frame reference dangling,
  // so stage and nots must be written before this is called.
  const auto start = [&frames](Rule rule) { frames.push_back({rule, 0, 0}); };
  const auto countNots = [this] {
    int32_t nots = 0;
    for (; tokenKind_ == boolexpr::kNot; next_token()) ++nots;
    return nots;
  };

  // Each pass resumes the top frame, which either starts another rule or pops itself and hands
  // control to the frame below. Returning false simply drops the frames.
  while (!frames.empty()) {
    const size_t top = frames.size() - 1;
    Frame& frame = frames[top];
    switch (frame.rule) {
      // expression := and-term { "or" and-term }
      case Rule::kExpression:
        if (frame.stage == 0) {
          frame.stage = 1;
          start(Rule::kAndTerm);
          break;
        }
        if (frame.stage == 2) {
          if (evaluating() && !combine_or()) return false;
          // The depth drops even when nothing was combined, because parseOperandRun raises it
          // whether or not the parse is evaluating.
          --depth_;
        }
        if (tokenKind_ == boolexpr::kOr) {
          next_token();
          frame.stage = 2;
          start(Rule::kAndTerm);
          break;
        }
        frames.pop_back();
        break;

      // and-term := unary { "and" unary }; "and not" in one step when the
      // subclass combines it so.
      case Rule::kAndTerm:
        if (frame.stage == 0) {
          frame.stage = 1;
          start(Rule::kUnary);
          break;
        }
        if (frame.stage == 2) {
          if (evaluating() && !((frame.nots % 2 != 0) ? combine_and_not() : combine_and())) return false;
          --depth_;
        } else if (frame.stage == 3) {
          if (evaluating() && !combine_and()) return false;
          --depth_;
        }
        if (tokenKind_ == boolexpr::kAnd) {
          next_token();
          // The "not" words are consumed here and kPrimary is started directly, so kUnary does not
          // negate the operand a second time. A leading "not" still goes through kUnary: "not a
          // and not b" compiles to "((not a) and not b)".
          if (uses_and_not()) {
            frame.nots = countNots();
            frame.stage = 2;
            start(Rule::kPrimary);
          } else {
            frame.stage = 3;
            start(Rule::kUnary);
          }
          break;
        }
        frames.pop_back();
        break;

      // unary := { "not" } primary
      case Rule::kUnary:
        if (frame.stage == 0) {
          frame.nots = countNots();
          frame.stage = 1;
          start(Rule::kPrimary);
          break;
        }
        if (frame.nots % 2 != 0 && evaluating() && !combine_not()) return false;
        frames.pop_back();
        break;

      // primary := operand { operand } | "(" expression ")"
      case Rule::kPrimary:
        // Back from the inner expression: its value occupies one stack entry, and the current
        // token must close the group.
        if (frame.stage == 1) {
          --nesting_;
          if (tokenKind_ != boolexpr::kClose) {
            set_error_quoting("expected ')' before '", tokenText_);
            return false;
          }
          next_token();
          frames.pop_back();
          break;
        }
        switch (tokenKind_) {
          case boolexpr::kOperand:
            if (!parseOperandRun()) return false;
            frames.pop_back();
            break;
          case boolexpr::kOpen:
            // Nesting is counted apart from the operand depth: "(((a)))" reaches nesting 3 but
            // uses a single stack entry.
            if (nesting_ >= kBoolExprMaxNesting) {
              set_error(kTooComplex);
              return false;
            }
            ++nesting_;
            next_token();
            frame.stage = 1;
            start(Rule::kExpression);
            break;
          case boolexpr::kEnd: set_error("expression ends unexpectedly"); return false;
          default: set_error_quoting("unexpected token '", tokenText_); return false;
        }
        break;
    }
  }
  return true;
}

bool bool_expr_parser::parseOperandRun() {
  bool first = true;
  while (tokenKind_ == boolexpr::kOperand) {
    // Tested before parse_operand because the operand is written at entry depth(), and the last
    // valid index is kBoolExprMaxDepth - 1. For "a b c" the depth goes 1, 2, 1, 2, 1, so a long
    // run needs just one spare entry.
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
  // A failed parse may leave a partly built text in entry 0; clearing it makes result() empty.
  stack_[0] = Entry{};
  return false;
}

counted_string bool_expr_compiler::result() const { return counted_string(whole(stack_[0])); }

bool bool_expr_compiler::parse_operand() {
  if (bool_expr_token_is_unclosed(token_text())) {
    set_error_quoting("unexpected token '", token_text());
    return false;
  }
  // The text must be stored before next_token replaces it. The check for an open quote or bracket
  // above applies even when not evaluating.
  if (evaluating()) set_operand(token_text().view());
  next_token();
  return true;
}

void bool_expr_compiler::set_operand(std::string_view text) {
  Entry& entry = stack_[depth()];
  entry.opens = 0;
  entry.nesting = 0;
  entry.text.assign(text);
}

// Writes out the owed opening parentheses; the closing ones are already in the text.
std::string bool_expr_compiler::whole(const Entry& entry) {
  std::string text(static_cast<size_t>(entry.opens), '(');
  text += entry.text;
  return text;
}

// Appends the right entry to the left and owes one more "(" in front. For "a and b and c" the left
// entry becomes "a and b)" with opens 1, then "a and b) and c)" with opens 2, which whole() gives
// as "((a and b) and c)".
bool bool_expr_compiler::combine(const char* word) {
  Entry& left = stack_[depth() - 2];
  Entry& right = stack_[depth() - 1];
  // Runs nest to the left, one level per combination, so 4097 joined operands reach the limit of
  // 4096 and one more fails. The test comes before either entry is changed.
  const int32_t nesting = std::max(left.nesting, right.nesting) + 1;
  if (nesting > kBoolExprMaxNesting) {
    set_error(kTooComplex);
    return false;
  }
  left.nesting = nesting;
  ++left.opens;
  left.text += ' ';
  left.text += word;
  left.text += ' ';
  left.text.append(static_cast<size_t>(right.opens), '(');
  left.text += right.text;
  left.text += ')';
  right = Entry{};
  return true;
}

bool bool_expr_compiler::combine_or() { return combine("or"); }

bool bool_expr_compiler::combine_and() { return combine("and"); }

bool bool_expr_compiler::combine_and_not() { return combine("and not"); }

// Unlike combine, this has to put text in front, so the owed parentheses are written out first and
// opens returns to zero.
bool bool_expr_compiler::combine_not() {
  Entry& operand = stack_[depth() - 1];
  if (operand.nesting >= kBoolExprMaxNesting) {
    set_error(kTooComplex);
    return false;
  }
  ++operand.nesting;
  std::string text = "(not ";
  text += whole(operand);
  text += ')';
  operand.opens = 0;
  operand.text = std::move(text);
  return true;
}

// -------------------------------------------------------------- executer

bool_expr_executer::bool_expr_executer(const counted_string& compiled) {
  token_scanner_init(scanner_, compiled);
}

void bool_expr_executer::next_token() {
  if (!token_scanner_has_more(scanner_)) {
    tokenKind_ = boolexpr::kEnd;
    return;
  }
  tokenText_ = token_scanner_next(scanner_);
  tokenKind_ = bool_expr_token_kind(tokenText_);
}

// Expects exactly the three tokens of bool_expr_comparison_text, with the name current. The code
// is the distance from kLess: ">=" is kind 8, giving 3, which is relcode::kGreaterEqual.
void bool_expr_executer::read_comparison(counted_string& name, int32_t& code, counted_string& constant) {
  name = bool_expr_field_name(tokenText_);
  next_token();
  code = tokenKind_ - boolexpr::kLess;
  next_token();
  constant = tokenText_;
  next_token();
}

// Must advance by as many tokens as read_comparison, or evaluation and skipping would end at
// different places.
void bool_expr_executer::skip_comparison() {
  next_token();
  next_token();
  next_token();
}

// Expects at most two sides per level, as the compiler writes them; a bare "a and b and c" would
// return after b.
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
    // One "not" is enough here, since the compiler puts parentheses around each negation it writes
    // and so never leaves two in a row.
    if (tokenKind_ == boolexpr::kNot) {
      next_token();
      negate = true;
    }
    if (tokenKind_ == boolexpr::kOpen) {
      next_token();
      // The group frame waits beneath a frame for the group's first side, so the inner value is
      // complete before the group's "not" is applied.
      frames.push_back({Wait::kGroup, negate});
      frames.push_back({Wait::kFirst, false});
      continue;
    }
    int32_t value = evaluate_operand() != 0 ? 1 : 0;
    if (negate) value = 1 - value;

    bool another = false;
    // Passes the value up through the waiting frames until one needs a second side or none is
    // left.
    while (!another) {
      if (frames.empty()) return value;
      Frame& frame = frames.back();
      switch (frame.wait) {
        case Wait::kFirst:
          if (tokenKind_ == boolexpr::kAnd || tokenKind_ == boolexpr::kOr) {
            // The value that settles the result alone: 0 for "and", 1 for "or". Otherwise the
            // result equals the second side, so kSecond passes its value on unchanged. In "(a and
            // not b)" with a = 1 and b = 0, the second side gives 1 and so does the group.
            const int32_t decides = tokenKind_ == boolexpr::kAnd ? 0 : 1;
            next_token();
            if (value != decides) {
              frame.wait = Wait::kSecond;
              another = true;
              break;
            }
            // The value stays as it is; the tokens of the second side, including its "not", still
            // have to be consumed to reach the closing parenthesis.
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

// Reads past one side: an optional "not" and then an operand or a whole group. A connective after
// that side is left current for the caller.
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
      // A group takes one connective at most; once its second side has been read, the next step is
      // to close it.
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
