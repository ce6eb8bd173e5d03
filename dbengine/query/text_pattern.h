#pragma once
// Word patterns of the "matches" operator: a boolean query whose operands
// are wildcard words ("gdp*", "inflation and not forecast"), tested against
// the words of a text. Words are runs of ASCII letters, digits, "$", "'" and
// "_", compared in lower case; the common English stop words can be passed
// over, so that a pattern such as "the" finds nothing in texts searched that
// way.

#include <cstdint>
#include <string_view>

#include "dbengine/query/bool_expr.h"
#include "runtime/common/counted_string.h"

namespace tamrix {

// True for one of the 30 stop words (exact lower-case text).
[[nodiscard]] bool is_stop_word(std::string_view lower_word);

// Reads the words of a text in order, lower-cased.
struct word_scanner {
  counted_string text;
  int32_t skip_stop_words = 0;
  int32_t position = 0;
};

void word_scanner_init(word_scanner& scanner, const counted_string& text, bool skip_stop_words);
// The next word, or false at the end of the text.
[[nodiscard]] bool word_scanner_next(word_scanner& scanner, counted_string& word);

// A compiled word pattern of the "matches" operator.
struct text_pattern {
  counted_string compiled;
  int32_t skip_stop_words = 0;
  // The whole text (up to its first blank) against each operand, instead of
  // word by word.
  int32_t whole_text = 0;
  counted_string text;
  counted_string error;
  int32_t failed = 0;
};

// Compiles a pattern; one pair of enclosing double quotes is removed first
// (the closing one only when present). On failure the pattern keeps an empty
// compiled text, matches nothing, and says why in its error text.
void text_pattern_init(text_pattern& pattern, const counted_string& pattern_text, bool skip_stop_words,
                       bool whole_text);
// True when the compiled pattern holds for the text.
[[nodiscard]] bool text_pattern_match(text_pattern& pattern, const counted_string& text);

// Evaluates a compiled pattern over the text of a text_pattern: an operand
// holds when some word of the text matches it.
class string_content_expr_executer : public bool_expr_executer {
 public:
  explicit string_content_expr_executer(text_pattern& pattern);

 protected:
  [[nodiscard]] int32_t evaluate_operand() override;
  void skip_operand() override { next_token(); }

 private:
  text_pattern& pattern_;
};

}  // namespace tamrix
