/*
 * Cuts texts in two independent ways, each a struct whose position the functions move forward. The
 * string tokenizer needs a separate done flag, because a position at the end of the text can still
 * owe one last, empty field. The token scanner needs none: it skips white space after each token,
 * so it stands at the end exactly when nothing is left. Asking for a token with none left raises
 * an error, so callers ask the has_more functions first.
 */
#include "runtime/common/string_tokenizer.h"

#include <algorithm>

#include "runtime/common/counted_string_text.h"
#include "runtime/common/db_exception.h"

namespace tamrix {
namespace {

// The seven characters that end a word and stand as tokens of their own.
bool isSeparator(char c) {
  return c == ' ' || c == ',' || c == '<' || c == '>' || c == '=' || c == '(' || c == ')';
}

// Two of these in a row make one operator token: <= >= <> == and the rest.
bool isComparison(char c) { return c == '<' || c == '>' || c == '='; }

// Printable as the C library's isprint sees it in its "C" locale.
bool isCPrint(char c) { return c >= 0x20 && c <= 0x7E; }

// Tab, CR and LF are not separators, yet they end a word too, as they are not printable. Blanks
// are skipped between tokens, so none comes out as a token.
bool isScannerSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void skipWhiteSpace(token_scanner& scanner) {
  const int32_t length = scanner.text.length();
  while (scanner.position < length && isScannerSpace(scanner.text.text()[scanner.position]))
    ++scanner.position;
}

}  // namespace

void string_tokenizer_init(string_tokenizer& tokenizer, const counted_string& text,
                           const counted_string& delimiter, int32_t start) {
  tokenizer.text = text;
  tokenizer.delimiter = delimiter;
  tokenizer.position = start;
  tokenizer.done = !text.is_set();
}

counted_string string_tokenizer_next_by(string_tokenizer& tokenizer, const counted_string& delimiter) {
  if (tokenizer.done) throw db_exception(kErrorTextIncomplete);
  const counted_string& text = tokenizer.text;
  // The position can lie past the end, through the start given to init or when the tokenizer's own
  // delimiter is longer than the one just found.
  const int32_t start = std::min(tokenizer.position, text.length());
  const int32_t end = counted_string_find_outside_quotes(text, delimiter.text(), delimiter.length(), start);
  // A result at or past the end means that no delimiter lies ahead. With delimiter "," the text
  // "a," gives "a" and position 2; the next call starts at the end, gives an empty field and sets
  // done.
  if (end >= text.length()) {
    tokenizer.done = true;
    tokenizer.position = text.length();
    return counted_string_substring(text, start, text.length() - start);
  }
  tokenizer.position = end + tokenizer.delimiter.length();
  return counted_string_substring(text, start, end - start);
}

counted_string string_tokenizer_next(string_tokenizer& tokenizer) {
  return string_tokenizer_next_by(tokenizer, tokenizer.delimiter);
}

bool string_tokenizer_has_more(const string_tokenizer& tokenizer) { return !tokenizer.done; }

void string_tokenizer_rewind(string_tokenizer& tokenizer) {
  tokenizer.position = 0;
  tokenizer.done = !tokenizer.text.is_set();
}

void string_tokenizer_reset(string_tokenizer& tokenizer, const counted_string& text,
                            const counted_string& delimiter, int32_t start) {
  string_tokenizer_init(tokenizer, text, delimiter, start);
}

void string_tokenizer_clear(string_tokenizer& tokenizer) { string_tokenizer_destroy(tokenizer); }

void string_tokenizer_destroy(string_tokenizer& tokenizer) {
  tokenizer.text = counted_string();
  tokenizer.delimiter = counted_string();
  tokenizer.position = 0;
  tokenizer.done = true;
}

void token_scanner_init(token_scanner& scanner, const counted_string& text) {
  scanner.text = text;
  token_scanner_rewind(scanner);
}

void token_scanner_rewind(token_scanner& scanner) {
  scanner.position = 0;
  skipWhiteSpace(scanner);
}

bool token_scanner_has_more(const token_scanner& scanner) { return scanner.position < scanner.text.length(); }

counted_string token_scanner_next(token_scanner& scanner) {
  const int32_t length = scanner.text.length();
  const int32_t start = scanner.position;
  if (start >= length) throw db_exception(kErrorTextIncomplete);
  const char* text = scanner.text.text();
  const char c = text[start];
  int32_t end = start + 1;
  if (c == '"' || c == '[') {
    const char close = c == '"' ? '"' : ']';
    while (end < length && text[end] != close) ++end;
    // Without a closing character end already equals length, and the step over that character must
    // not pass it.
    end = std::min(end + 1, length);
  } else if (!isCPrint(c) || isSeparator(c)) {
    // At most one more character joins, so "<=>" gives "<=" and then ">".
    if (isComparison(c) && end < length && isComparison(text[end])) ++end;
  } else {
    while (end < length && isCPrint(text[end]) && !isSeparator(text[end])) ++end;
  }
  scanner.position = end;
  skipWhiteSpace(scanner);
  return counted_string_substring(scanner.text, start, end - start);
}

}  // namespace tamrix
