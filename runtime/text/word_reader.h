#pragma once
// Reading the words of a word list one by one, and writing a list of words
// joined by single blanks. Private to the word list operations.

#include <cstdint>
#include <string_view>

#include "runtime/error_codes.h"
#include "runtime/text/command.h"
#include "runtime/text/text_buffer.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix::wordlist {

struct Word {
  std::string_view text;
  bool quoted = false;  // enclosed in quotes in the list
};

// The words of a text through scanToken; with stripQuotes a quoted word
// comes without its enclosing quotes. Reading stops at the end or at an
// unbalanced quote or parenthesis (whose error is then pending).
class WordReader {
 public:
  WordReader(const vstring& text, bool stripQuotes) : cursor_(text.text()), stripQuotes_(stripQuotes) {}

  bool next(Word& word) {
    const char* start = nullptr;
    int32_t length = 0;
    bool quoted = false;
    if (!scanToken(cursor_, start, length, stripQuotes_, quoted)) return false;
    word.text = std::string_view(start, static_cast<size_t>(length));
    word.quoted = quoted;
    return true;
  }

 private:
  const char* cursor_;
  bool stripQuotes_;
};

// A list of words joined by single blanks.
class WordWriter {
 public:
  void add(std::string_view word) {
    if (!first_) buffer_.appendChar(' ');
    first_ = false;
    buffer_.appendBytes(word.data(), static_cast<int32_t>(word.size()));
  }
  // A word read without its quotes, written back with them when it had them.
  void addRead(const Word& word) {
    if (!word.quoted) {
      add(word.text);
      return;
    }
    if (!first_) buffer_.appendChar(' ');
    first_ = false;
    buffer_.appendChar('"');
    buffer_.appendBytes(word.text.data(), static_cast<int32_t>(word.text.size()));
    buffer_.appendChar('"');
  }
  // The list as a temporary.
  vstring& result() { return nextTempString().assignFromBuffer(buffer_); }
  // True once the list is too long for a string: error 2121 is then set.
  // Operations whose output grows with their arguments' product stop here.
  bool overflowed() {
    if (buffer_.length() < kStringTooLarge) return false;
    threadErrorSet(errorcode::kStringTooLarge);
    return true;
  }

 private:
  TextBuffer buffer_;
  bool first_ = true;
};

}  // namespace tamrix::wordlist
