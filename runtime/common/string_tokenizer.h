#pragma once
// The two ways the side libraries cut texts: the string tokenizer splits
// fields at a delimiter text found outside double-quoted stretches (the
// quotes stay in the field), and the token scanner cuts query and search
// texts into words, quoted texts, bracketed names and operators.

#include <cstdint>

#include "runtime/common/counted_string.h"

namespace tamrix {

// The splitter of a text into fields at a delimiter outside double quotes.
struct string_tokenizer {
  counted_string text;
  counted_string delimiter;
  int32_t position = 0;
  bool done = true;
};

// Sets the tokenizer up at `start`; it is done at once when the text is empty.
void string_tokenizer_init(string_tokenizer& tokenizer, const counted_string& text,
                           const counted_string& delimiter, int32_t start);
// The text from the position up to the next `delimiter` outside quotes; the
// position then moves past the tokenizer's own delimiter. With no delimiter
// ahead, the rest of the text, and the tokenizer is done. Raises 904 "text
// string incomplete" when the tokenizer is already done.
counted_string string_tokenizer_next_by(string_tokenizer& tokenizer, const counted_string& delimiter);
// string_tokenizer_next_by with the tokenizer's own delimiter.
counted_string string_tokenizer_next(string_tokenizer& tokenizer);
// True while the tokenizer has not reached its end.
[[nodiscard]] bool string_tokenizer_has_more(const string_tokenizer& tokenizer);
// Back to position 0; done when the text is empty.
void string_tokenizer_rewind(string_tokenizer& tokenizer);
// New text, delimiter and position, the old strings released; done when the
// new text is empty.
void string_tokenizer_reset(string_tokenizer& tokenizer, const counted_string& text,
                            const counted_string& delimiter, int32_t start);
// Empty text and delimiter, position 0, done.
void string_tokenizer_clear(string_tokenizer& tokenizer);
// Releases the text and the delimiter; the tokenizer is done.
void string_tokenizer_destroy(string_tokenizer& tokenizer);

// A scanner of query and search texts: words, double-quoted texts, bracketed
// names, the separators blank , < > = ( ) and the two-character comparison
// operators. The position always stands on a character that is not a blank,
// tab, CR or LF, or at the end of the text.
struct token_scanner {
  counted_string text;
  int32_t position = 0;
};

// Takes the text and stands on its first character that is not white space.
void token_scanner_init(token_scanner& scanner, const counted_string& text);
// Back to the first character that is not white space.
void token_scanner_rewind(token_scanner& scanner);
// True while a token remains.
[[nodiscard]] bool token_scanner_has_more(const token_scanner& scanner);
// The next token: a double-quoted text or a bracketed name with its quotes or
// brackets (to the end of the text when it is not closed), a separator or a
// character that is not printable, "<=", ">=", "<>", "==" and the other
// pairs of "<", ">" and "=", or a word of printable characters up to the
// next separator. Raises 904 "text string incomplete" at the end.
counted_string token_scanner_next(token_scanner& scanner);

}  // namespace tamrix
