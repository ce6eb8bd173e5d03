/*
 * Grows text in a caller's buffer and formats numbers as counted strings. The append functions
 * share one growth step, reserveFor, and write at a length the caller keeps, so the buffer's own
 * count tells its room and not how much is filled. integerText formats into a stack array first
 * and copies the result into a blank field when it is shorter than the width.
 */
#include "formulon/text/text_helpers.h"

#include <algorithm>
#include <cstring>

#include "runtime/common/counted_string_numbers.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/number_format.h"

namespace tamrix::formulon {
namespace {

// The first capacity of an empty output buffer.
constexpr int32_t kFirstCapacity = 100;
// The scratch area an integer is formatted in.
constexpr int32_t kIntegerScratch = 11;

// Makes room for n more characters: an empty buffer starts at 100, and the
// capacity doubles until it holds them.
void reserveFor(counted_string& buffer, int32_t length, int32_t n) {
  int32_t capacity = bufferCapacity(buffer);
  if (length + n <= capacity) return;
  if (capacity == 0) capacity = kFirstCapacity;
  while (capacity < length + n) capacity *= 2;
  // The doubled size is kept, not the exact need: with 100 characters in a capacity of 100, adding
  // 150 needs 250, so the capacity goes to 200 and then 400.
  counted_string_resize(buffer, capacity);
}

counted_string blanks(int32_t width) {
  counted_string result = counted_string_of_length(std::max(width, 0));
  if (width > 0) std::memset(result.unique_text(), ' ', static_cast<size_t>(width));
  return result;
}

}  // namespace

counted_string surroundMirrored(const counted_string& text, const char* prefix, int32_t prefixLength) {
  return counted_string_enclose_mirrored(text, prefix, prefixLength);
}

counted_string surround(const counted_string& text, std::string_view prefix, std::string_view suffix) {
  return counted_string_surround(text, prefix.data(), static_cast<int32_t>(prefix.size()), suffix.data(),
                                 static_cast<int32_t>(suffix.size()));
}

int32_t bufferCapacity(const counted_string& buffer) { return buffer.count() - 1; }

void appendChar(counted_string& buffer, int32_t& length, char c) {
  reserveFor(buffer, length, 1);
  buffer.unique_text()[length] = c;
  ++length;
}

int32_t appendChars(counted_string& buffer, int32_t& length, const char* characters, int32_t n) {
  // A negative n must stop here, since memcpy would take it as a huge size.
  if (n <= 0) return 0;
  reserveFor(buffer, length, n);
  std::memcpy(buffer.unique_text() + length, characters, static_cast<size_t>(n));
  length += n;
  return n;
}

counted_string integerText(int32_t value, int32_t digits, int32_t width) {
  // The formatter counts the digits without the sign.
  const int32_t minDigits = std::max(value < 0 ? digits - 1 : digits, 0);
  char scratch[kIntegerScratch + 1];
  const int32_t n = minDigits > kIntegerScratch
                        ? 0
                        : formatSigned(scratch, kIntegerScratch, value, 10, minDigits, numflag::kZeroPad);
  // No text came out: the padding alone needs more than 11 digits, or the formatter wrote nothing.
  if (n == 0) return blanks(width);
  // width is a minimum, so a longer text is returned whole. Value -5 with digits 3 and width 5
  // gives minDigits 2 and the text -05, placed after two blanks.
  if (n >= width) return counted_string(scratch, n);
  counted_string result = blanks(width);
  std::memcpy(result.unique_text() + (width - n), scratch, static_cast<size_t>(n));
  return result;
}

counted_string realText(double x, int32_t precision) { return counted_string_from_double(x, precision); }

}  // namespace tamrix::formulon
