#pragma once
// A field splitter over a counted string: fields end at a delimiter text
// found outside double-quoted stretches (the quotes stay in the field).

#include <cstdint>

#include "runtime/common/counted_string.h"

namespace tamrix {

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
// Releases the text and the delimiter; the tokenizer is done.
void string_tokenizer_destroy(string_tokenizer& tokenizer);

}  // namespace tamrix
