#pragma once
// The counted string of the program. Its text block comes from the string pool
// and holds, in front of the characters, the pool's size word and a 32-bit
// length; a string without a block is the empty string. Functions that return a
// string by value hand back a slot of the thread's ring of temporaries, valid
// until 96 further temporaries have been taken on that thread.

#include <cstdint>
#include <string_view>

namespace tamrix {

class TextBuffer;

// Texts of this many characters or more set error 2121 "String too large".
inline constexpr int32_t kStringTooLarge = 1500000;

class vstring {
 public:
  vstring() = default;
  vstring(const char* text);  // NOLINT: C strings convert implicitly, as everywhere in the program
  vstring(const vstring& other);
  vstring(vstring&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }
  explicit vstring(TextBuffer& buffer);
  ~vstring();

  vstring& operator=(const vstring& other) { return assign(other); }
  vstring& operator=(vstring&& other) noexcept {
    swap(other);
    return *this;
  }
  vstring& operator=(const char* text) { return assignChars(text); }

  // Reading. A string without a block reads as the shared empty text.
  const char* text() const;
  const char* charPtrAt(int32_t offset) const { return text() + offset; }
  int32_t length() const;
  bool isEmpty() const { return length() == 0; }
  std::string_view view() const { return {text(), static_cast<size_t>(length())}; }
  char operator[](int32_t i) const { return text()[i]; }

  // A writable area for exactly n characters; the length becomes n and the first
  // character NUL. Reserving 0 releases the block and returns the shared empty
  // text. Null when the pool is exhausted (error 4 pending; the string is empty).
  char* reserve(int32_t n);
  // A fresh block for n characters, without releasing the current one.
  char* allocateBlock(int32_t n);
  vstring& clear();
  void swap(vstring& other) noexcept;

  // The characters the block can hold without a new block (0 without a block).
  int32_t capacity() const;
  // The pool's size word of the block (0 without a block).
  int32_t recordedSize() const;

  vstring& assign(const vstring& source);
  vstring& assignChars(const char* text);
  vstring& assignView(std::string_view text);
  vstring& assignChar(char c);
  vstring& assignBytes(const char* bytes, int32_t n);
  vstring& assignSubstring(const vstring& source, int32_t offset, int32_t n);
  vstring& assignUpper(const char* text);
  vstring& assignUpperOutsideQuotes(const char* text);
  vstring& assignFromBuffer(TextBuffer& buffer);
  // The number as formatNumber writes it for the format code and flags.
  vstring& assignNumber(double value, float spec, int32_t flags);
  // The number under a digits code: 0 and up decimals, -1 to -999 significant
  // digits, below -999 the exponent form.
  vstring& assignNumberDigits(double value, int32_t code);

  vstring& append(const vstring& other);
  vstring& appendChars(const char* text);
  vstring& appendChar(char c);
  vstring& appendParenthesizedNumber(int32_t n);
  vstring& appendParenthesizedPair(int32_t a, int32_t b);

  // Concatenations into the thread's temporaries; the operands are unchanged.
  vstring& concat(const vstring& other) const;
  vstring& concatChars(const char* text) const;
  vstring& concatChar(char c) const;

  int32_t toInt() const;
  int32_t toLong() const;
  double toDouble() const;
  // An amount as people write it ("$ 1,234.50", "-1,000", ".5"); NA when no
  // digit comes where the number must start.
  double parseNumberLenient() const;
  // NA in any case, or a number the scanner reads (see isNumericText).
  bool isNumericText() const;
  // Optional blanks, an optional sign and one or more digits up to the end.
  bool isDigitString() const;

  bool equals(const vstring& other) const;
  bool equalsChars(const char* text) const;
  bool differs(const char* text) const { return !equalsChars(text); }
  bool equalsIgnoreCase(const char* text) const;

  vstring& upperCaseAll();
  vstring& lowerCaseAll();
  vstring& capitalize();

  // Copies out; the caller's buffer holds the text and its NUL.
  char* copyTo(char* buffer) const;
  char* copyToRaw(char* buffer, bool noTerminator) const;
  char* copyToLower(char* buffer) const;
  char* copyToUpper(char* buffer) const;

 private:
  void release();
  void setLength(int32_t n);
  bool pointsIntoText(const char* p) const;
  vstring& appendBytes(const char* bytes, int32_t n);

  char* text_ = nullptr;
};

// A C string, or one character, followed by the string, as a temporary.
vstring& concatCharsWithString(const char* text, const vstring& s);
vstring& concatCharWithString(char c, const vstring& s);

}  // namespace tamrix
