/*
 * Compiles a word pattern once and tests it against texts. text_pattern_init leaves the compiled
 * form in the text_pattern; text_pattern_match puts the text beside it and runs
 * string_content_expr_executer, whose operands read that text through a word_scanner or, in
 * whole-text mode, directly. Operands and text are both lower-cased before wildcard_match, so case
 * makes no difference.
 */
#include "dbengine/query/text_pattern.h"

#include "dbengine/core/hash_table.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/wildcards.h"

namespace tamrix {
namespace {

// The longest entry, "between", has seven letters, and is_stop_word rejects longer words without a
// lookup; a longer entry would need that limit raised.
constexpr const char* kStopWords[] = {"a",    "an",  "and",  "any",  "are",    "as",   "be",  "between",
                                      "by",   "for", "from", "if",   "in",     "is",   "it",  "not",
                                      "must", "of",  "on",   "or",   "should", "that", "the", "then",
                                      "this", "to",  "with", "when", "where",  "while"};

// Filled once on first use and only read afterwards.
const string_hash_table& stopWordTable() {
  // A local static is initialised once even when first calls coincide. The stored 1 is a filler:
  // is_stop_word only asks whether a slot exists.
  static const string_hash_table* table = [] {
    auto* t = new string_hash_table;
    hash_table_init(*t, 64);
    for (const char* word : kStopWords) *string_hash_table_value_slot_insert(*t, counted_string(word)) = 1;
    return t;
  }();
  return *table;
}

// The ranges are plain ASCII, so a byte from 0x80 up ends a word.
bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '$' ||
         c == '\'' || c == '_';
}

}  // namespace

bool is_stop_word(std::string_view lower_word) {
  if (lower_word.empty() || lower_word.size() > 7) return false;
  return string_hash_table_value_slot(stopWordTable(), counted_string(lower_word)) != nullptr;
}

void word_scanner_init(word_scanner& scanner, const counted_string& text, bool skip_stop_words) {
  scanner.text = text;
  scanner.skip_stop_words = skip_stop_words ? 1 : 0;
  scanner.position = 0;
}

bool word_scanner_next(word_scanner& scanner, counted_string& word) {
  const char* text = scanner.text.text();
  const int32_t length = scanner.text.length();
  for (;;) {
    // With stop words skipped, "The GDP-rate" passes over "the", then gives "gdp" and "rate" on
    // successive calls. The position is left just behind the word read, where the next search
    // resumes.
    int32_t start = scanner.position;
    while (start < length && !isWordChar(text[start])) ++start;
    if (start >= length) {
      scanner.position = length;
      return false;
    }
    int32_t end = start;
    while (end < length && isWordChar(text[end])) ++end;
    scanner.position = end;
    word = counted_string_to_lower(counted_string(text + start, end - start));
    if (scanner.skip_stop_words == 0 || !is_stop_word(word.view())) return true;
  }
}

void text_pattern_init(text_pattern& pattern, const counted_string& pattern_text, bool skip_stop_words,
                       bool whole_text) {
  pattern.skip_stop_words = skip_stop_words ? 1 : 0;
  pattern.whole_text = whole_text ? 1 : 0;
  pattern.text = counted_string();
  std::string_view body = pattern_text.view();
  if (!body.empty() && body.front() == '"') {
    body.remove_prefix(1);
    if (!body.empty() && body.back() == '"') body.remove_suffix(1);
  }
  bool_expr_compiler compiler{counted_string(body)};
  const bool ok = compiler.compile();
  pattern.compiled = compiler.result();
  pattern.error = compiler.error_text();
  pattern.failed = ok ? 0 : 1;
}

bool text_pattern_match(text_pattern& pattern, const counted_string& text) {
  // The text stays in the pattern for the executer to read, so one text_pattern cannot serve two
  // matches at the same time.
  pattern.text = text;
  if (!pattern.compiled.is_set()) return false;
  string_content_expr_executer executer(pattern);
  return executer.execute() != 0;
}

string_content_expr_executer::string_content_expr_executer(text_pattern& pattern)
    : bool_expr_executer(pattern.compiled), pattern_(pattern) {}

int32_t string_content_expr_executer::evaluate_operand() {
  const counted_string operand = counted_string_to_lower(token_text());
  next_token();
  if (pattern_.whole_text != 0) {
    const counted_string text = counted_string_to_lower(pattern_.text);
    return wildcard_match(text.text(), text.length(), operand.text(), operand.length(), true) ? 1 : 0;
  }
  // Each operand scans from the start of the text and stops at its first matching word, so "gdp*
  // and rate" may take two scans.
  word_scanner scanner;
  word_scanner_init(scanner, pattern_.text, pattern_.skip_stop_words != 0);
  counted_string word;
  while (word_scanner_next(scanner, word)) {
    if (wildcard_match(word.text(), word.length(), operand.text(), operand.length(), true)) return 1;
  }
  return 0;
}

}  // namespace tamrix
