#include "runtime/common/string_tokenizer.h"

#include <algorithm>

#include "runtime/common/counted_string_text.h"
#include "runtime/common/db_exception.h"

namespace tamrix {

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
  const int32_t start = std::min(tokenizer.position, text.length());
  const int32_t end = counted_string_find_outside_quotes(text, delimiter.text(), delimiter.length(), start);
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

void string_tokenizer_destroy(string_tokenizer& tokenizer) {
  tokenizer.text = counted_string();
  tokenizer.delimiter = counted_string();
  tokenizer.position = 0;
  tokenizer.done = true;
}

}  // namespace tamrix
