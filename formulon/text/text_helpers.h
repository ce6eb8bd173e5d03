#pragma once
// The few text operations the parser and the printer need on top of the
// common module's counted strings: quoting, a growing output buffer, and
// integers and reals as text.
//
// An output buffer is a counted string used as a character buffer together
// with a length the caller keeps: its capacity is its count minus one, and
// the element after the capacity is always zero.

#include <cstdint>
#include <string_view>

#include "runtime/common/counted_string.h"

namespace tamrix::formulon {

// The prefix, the text, then the prefix's characters in reverse order
// ("abc" with the prefix " gives "abc" in double quotes).
[[nodiscard]] counted_string surroundMirrored(const counted_string& text, const char* prefix,
                                              int32_t prefixLength);
// The prefix, the text, the suffix.
[[nodiscard]] counted_string surround(const counted_string& text, std::string_view prefix,
                                      std::string_view suffix);

// The buffer's capacity: the characters it holds room for.
[[nodiscard]] int32_t bufferCapacity(const counted_string& buffer);
// Stores c at position length and counts it.
void appendChar(counted_string& buffer, int32_t& length, char c);
// Stores the n characters at position length onward and counts them; returns n.
int32_t appendChars(counted_string& buffer, int32_t& length, const char* characters, int32_t n);

// The decimal text of value, zero-padded so that sign and digits take at
// least `digits` characters, right-aligned with blanks in `width`
// characters. A text that would exceed 11 characters leaves only the blanks.
[[nodiscard]] counted_string integerText(int32_t value, int32_t digits, int32_t width);
// x in the general form with `precision` significant digits; empty when it
// cannot be written.
[[nodiscard]] counted_string realText(double x, int32_t precision);

}  // namespace tamrix::formulon
