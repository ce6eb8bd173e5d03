#pragma once
// The one boolean language of database queries: operands joined by "and",
// "or" and "not" and grouped by parentheses, where operands written side by
// side are joined by "and". Three classes read it:
//
// - bool_expr_parser: the recursive-descent reader of the boolean skeleton.
//   What an operand is, and what combining operands means, belongs to its
//   subclasses, which keep a stack of at most six pending operands.
// - bool_expr_compiler: rewrites a query into its fully parenthesised normal
//   form ("(a and b)", "(a or b)", "(not a)", "(a and not b)"), the text that
//   is stored and evaluated many times.
// - bool_expr_executer: evaluates a compiled text with short-circuit logic,
//   asking its subclass for the value of each operand.
//
// Grammar, from the top:
//   expression := and-term { "or" and-term }
//   and-term   := unary { "and" unary }
//   unary      := { "not" } primary
//   primary    := operand { operand } | "(" expression ")"
// A run of operands is one primary, so "not" applies to the whole run.
//
// Query texts are user input. A parse ends either in success or in one of
// the parser's messages. The parser keeps its rules in progress on the heap,
// not the machine stack; parentheses nest at most kBoolExprMaxNesting deep,
// and the compiler refuses a normal form that would nest deeper, so that
// every compiled text reads back as itself.

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/common/counted_string.h"
#include "runtime/common/string_tokenizer.h"

namespace tamrix {

// Token kinds; a comparison's relational code is its kind minus 5
// (0 <, 1 <=, 2 >, 3 >=, 4 =, 5 <>, 6 matches).
namespace boolexpr {
inline constexpr int32_t kAnd = 0;
inline constexpr int32_t kOr = 1;
inline constexpr int32_t kNot = 2;
inline constexpr int32_t kOpen = 3;
inline constexpr int32_t kClose = 4;
inline constexpr int32_t kLess = 5;
inline constexpr int32_t kLessEqual = 6;
inline constexpr int32_t kGreater = 7;
inline constexpr int32_t kGreaterEqual = 8;
inline constexpr int32_t kEqual = 9;
inline constexpr int32_t kNotEqual = 10;
inline constexpr int32_t kMatches = 11;
inline constexpr int32_t kOperand = 12;
inline constexpr int32_t kEnd = 13;
}  // namespace boolexpr

// Relational codes of comparison operands.
namespace relcode {
inline constexpr int32_t kLess = 0;
inline constexpr int32_t kLessEqual = 1;
inline constexpr int32_t kGreater = 2;
inline constexpr int32_t kGreaterEqual = 3;
inline constexpr int32_t kEqual = 4;
inline constexpr int32_t kNotEqual = 5;
inline constexpr int32_t kMatches = 6;
}  // namespace relcode

// Pending operands a parse may hold at once.
inline constexpr int32_t kBoolExprMaxDepth = 6;
// Parentheses a query, or its compiled form, may have open at once.
inline constexpr int32_t kBoolExprMaxNesting = 4096;

// The kind of a token: the keywords "and", "or", "not" and "matches" in any
// case and exact length, the symbols exactly, anything else an operand.
[[nodiscard]] int32_t bool_expr_token_kind(const counted_string& token);
// True for a relational operator (kinds 5 to 11).
[[nodiscard]] bool bool_expr_is_relational(int32_t kind);
// True for a double-quoted text or a bracketed name that the query ends
// before closing: such a token would swallow what a compiled text puts
// after it, so compilers refuse it.
[[nodiscard]] bool bool_expr_token_is_unclosed(const counted_string& token);
// A field name token without the brackets that may enclose it.
[[nodiscard]] counted_string bool_expr_field_name(const counted_string& token);
// The compiled form of a comparison: name token, operator and constant
// with single blanks between.
[[nodiscard]] std::string bool_expr_comparison_text(const counted_string& name_token,
                                                    const counted_string& op, const counted_string& constant);

// The boolean skeleton. Subclasses keep the operand stack: parse_operand
// puts an operand at entry depth(), and each combination replaces the
// entries it reads by one, after which the parser lowers the depth.
class bool_expr_parser {
 public:
  explicit bool_expr_parser(const counted_string& query);
  virtual ~bool_expr_parser() = default;
  bool_expr_parser(const bool_expr_parser&) = delete;
  bool_expr_parser& operator=(const bool_expr_parser&) = delete;

  // The whole parse; false with error_text() saying why. An empty or blank
  // query succeeds at once and leaves the stack as it was made.
  [[nodiscard]] bool parse();
  [[nodiscard]] const counted_string& error_text() const { return error_; }

 protected:
  // Reads one operand from the current token, puts its value at entry
  // depth() while evaluating, and leaves the token after it current. False
  // after set_error.
  [[nodiscard]] virtual bool parse_operand() = 0;
  // Entry depth-2 = entry depth-2 OR entry depth-1.
  [[nodiscard]] virtual bool combine_or() = 0;
  [[nodiscard]] virtual bool combine_and() = 0;
  // Entry depth-1 = NOT entry depth-1.
  [[nodiscard]] virtual bool combine_not() = 0;
  virtual void parse_succeeded() {}
  virtual void parse_failed() {}
  // Whether "and not" is combined by combine_and_not in one step.
  [[nodiscard]] virtual bool uses_and_not() const { return false; }
  // Entry depth-2 = entry depth-2 AND NOT entry depth-1.
  [[nodiscard]] virtual bool combine_and_not() { return false; }

  // The next token; at the end the kind becomes kEnd and the text is kept.
  void next_token();
  // Replaces any earlier message.
  void set_error(const counted_string& text) { error_ = text; }
  void set_error(const char* text) { error_ = counted_string(text); }
  // set_error with the text, the token and a closing quote.
  void set_error_quoting(const char* text, const counted_string& token);
  // After a field name: reads a relational operator (else set_error with
  // `badOperator`) and the constant after it, which must be there with its
  // quotes and brackets closed. Leaves the token after the constant current;
  // false after set_error.
  [[nodiscard]] bool parse_comparison(const char* badOperator, counted_string& op, counted_string& constant);
  // The current token as a field name: refuses a token that is no operand
  // ("expecting field name") and a quote or bracket left open ("unexpected
  // token '...'"), else gives the token and the name without its brackets.
  // Leaves the token current.
  [[nodiscard]] bool read_field_name(counted_string& name_token, counted_string& name);

  [[nodiscard]] int32_t depth() const { return depth_; }
  [[nodiscard]] int32_t token_kind() const { return tokenKind_; }
  [[nodiscard]] const counted_string& token_text() const { return tokenText_; }
  [[nodiscard]] bool evaluating() const { return evaluate_ != 0; }
  void set_evaluating(bool on) { evaluate_ = on ? 1 : 0; }

 private:
  [[nodiscard]] bool parseExpression();
  [[nodiscard]] bool parseOperandRun();

  int32_t depth_ = 0;
  counted_string error_;
  int32_t tokenKind_ = boolexpr::kEnd;
  counted_string tokenText_;
  int32_t evaluate_ = 1;
  token_scanner scanner_;
  int32_t nesting_ = 0;
};

// The normal form: every operand as its token text (subclasses write their
// own operand forms with set_operand) and every combination parenthesised
// with single blanks; a query of one operand compiles to the operand alone.
//
// Combinations grow the left entry in place, with its opening parentheses
// counted rather than written until the text is taken, so that a long run of
// operands compiles in time proportional to its length. A combination that
// would nest the compiled text deeper than kBoolExprMaxNesting fails with
// "expression too complex (stack depth exceeded)".
class bool_expr_compiler : public bool_expr_parser {
 public:
  explicit bool_expr_compiler(const counted_string& query);

  // parse; on failure the result is the empty text.
  [[nodiscard]] bool compile();
  // The compiled text (stack entry 0).
  [[nodiscard]] counted_string result() const;

 protected:
  // The token text, refusing a quote or bracket left open.
  [[nodiscard]] bool parse_operand() override;
  [[nodiscard]] bool combine_or() override;
  [[nodiscard]] bool combine_and() override;
  [[nodiscard]] bool combine_not() override;
  [[nodiscard]] bool uses_and_not() const override { return true; }
  [[nodiscard]] bool combine_and_not() override;

  // Entry depth() becomes the text.
  void set_operand(std::string_view text);

 private:
  struct Entry {
    int32_t opens = 0;    // "(" owed in front of the text
    int32_t nesting = 0;  // parentheses open at the deepest point of the whole text
    std::string text;
  };
  [[nodiscard]] bool combine(const char* word);
  [[nodiscard]] static std::string whole(const Entry& entry);

  Entry stack_[kBoolExprMaxDepth];
};

// Evaluates a compiled text. Subclasses answer the operands: evaluate_operand
// reads one operand from the current token and answers 0 or 1, skip_operand
// reads past one without evaluating it. In "a and b" with a false a, and in
// "a or b" with a true a, b is skipped: its evaluate_operand is not called.
//
// Evaluation keeps its pending groups on the heap, so compiled texts of any
// depth are safe; skipping follows the same structure rather than counting
// parentheses, so operands whose own tokens are parentheses skip whole.
class bool_expr_executer {
 public:
  explicit bool_expr_executer(const counted_string& compiled);
  virtual ~bool_expr_executer() = default;
  bool_expr_executer(const bool_expr_executer&) = delete;
  bool_expr_executer& operator=(const bool_expr_executer&) = delete;

  // 0 or 1, from the start of the text; 0 for an empty text (no operand is
  // asked for).
  [[nodiscard]] int32_t execute();

 protected:
  [[nodiscard]] virtual int32_t evaluate_operand() = 0;
  virtual void skip_operand() = 0;

  // The next token; at the end the kind becomes kEnd and the text is kept.
  void next_token();
  [[nodiscard]] int32_t token_kind() const { return tokenKind_; }
  [[nodiscard]] const counted_string& token_text() const { return tokenText_; }
  // A compiled comparison from the current token: the field name without
  // brackets, the relational code and the constant; leaves the token after
  // it current.
  void read_comparison(counted_string& name, int32_t& code, counted_string& constant);
  // Reads past a compiled comparison.
  void skip_comparison();

 private:
  void skipOneOperand();

  int32_t tokenKind_ = boolexpr::kEnd;
  counted_string tokenText_;
  token_scanner scanner_;
};

}  // namespace tamrix
