#pragma once
// Builds a long text piece by piece in one block of the object heap that grows
// geometrically; the finished text goes to a string through
// vstring::assignFromBuffer. The characters are not terminated while the text
// is built, but the growth rule always leaves room for the terminating NUL.

#include <cstdint>
#include <string_view>

namespace tamrix {

class vstring;

class TextBuffer {
 public:
  explicit TextBuffer(int32_t initialSize = 0);
  ~TextBuffer();
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;

  // Room for n more characters and a terminator. False when the block could not
  // grow (an error is pending); the buffer is then as it was.
  [[nodiscard]] bool ensureRoom(int32_t n);

  void appendChars(const char* text);
  void appendBytes(const char* bytes, int32_t n);
  void appendChar(char c);
  void appendString(const vstring& s);
  void appendInt(int64_t n);
  // The number in the general form with 15 significant digits; "NA" for a
  // value that is not finite.
  void appendDouble(double x);

  // Writes the terminating NUL at the current length.
  void terminate();

  int32_t length() const { return length_; }
  int32_t capacity() const { return capacity_; }
  const char* characters() const { return characters_; }
  std::string_view view() const { return {characters_, static_cast<size_t>(length_)}; }

 private:
  int32_t length_ = 0;
  char* characters_ = nullptr;
  int32_t capacity_ = 0;
  char conversionArea_[30] = {};
};

}  // namespace tamrix
