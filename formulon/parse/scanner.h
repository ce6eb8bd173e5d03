#pragma once
// The scanner of expression texts: characters in, tokens out, with one
// character of look-ahead. Numbers, names and strings are collected in a
// fixed buffer of 256 characters; a longer one ends the parse with the
// syntax error "token too long" instead of running past it.

#include <cstdint>

#include "formulon/parse/token.h"
#include "formulon/support/tracked_object.h"
#include "runtime/common/counted_string.h"

namespace tamrix::formulon {

// Where the scanner's characters come from.
class CharSource {
 public:
  virtual ~CharSource() = default;
  // The next character; NUL at the end and for every request after it.
  virtual char nextChar() = 0;
};

// The characters of a counted string in order, then NUL for ever.
class TextStream final : public CharSource {
 public:
  void reset(const counted_string& text) {
    text_ = text;
    position_ = 0;
  }
  char nextChar() override;

 private:
  counted_string text_;
  int32_t position_ = 0;
};

// The characters a number, name or string may collect; the buffer keeps
// one more for its terminating zero.
inline constexpr int32_t kScanBufferSize = 256;
inline constexpr int32_t kMaxTokenLength = kScanBufferSize - 1;

class Scanner : public TrackedObject {
 public:
  explicit Scanner(CharSource& source) : source_(source) {}

  // Starts over at the source's current position (after the source was reset).
  void restart() { primed_ = false; }
  // The next token. A number, name or string longer than the buffer raises
  // parse_exception "token too long".
  Token next();

 private:
  void prime();
  void advance();
  void skipBlanksAndComments();
  Token scanNumber();
  Token scanHexadecimal();
  Token scanName();
  Token scanCharacter();
  Token scanString();
  Token scanPunctuation();
  // Collects c0 into the buffer and advances.
  void collect();
  // c0 after a caret escape, consumed: the character it stands for.
  char takeEscaped();
  // The digits at c0, collected on their own and read in radix 10.
  int32_t scanDecimalDigits();

  CharSource& source_;
  bool primed_ = false;
  char c0_ = 0;
  char c1_ = 0;
  char buffer_[kScanBufferSize] = {};
  int32_t length_ = 0;
};

}  // namespace tamrix::formulon
