#pragma once
// Counted strings to numbers and back, over the runtime's one number text
// code, and the six-character word code of the native database's security
// files.

#include <cstdint>

#include "runtime/common/counted_string.h"

namespace tamrix {

// The signed decimal value of the text (blanks and a sign allowed in front),
// clamped to 32 bits; 0 when nothing converts.
[[nodiscard]] int32_t counted_string_to_int(const counted_string& s);
// The digits in `radix`; 0 when nothing converts, all bits set on overflow.
[[nodiscard]] uint32_t counted_string_to_unsigned(const counted_string& s, int32_t radix);
// The number at the start of the text in the general form; NA when the text
// does not start with a number. Text after the number is ignored.
[[nodiscard]] double counted_string_to_double(const counted_string& s);
// Decimal text with at least `digits` digits (zero-filled), right-aligned
// with blanks in a field of `width` characters or as long as it needs.
counted_string counted_string_from_int(int32_t value, int32_t digits, int32_t width);
counted_string counted_string_from_unsigned(uint32_t value, int32_t digits, int32_t width);
// Decimal text right-aligned in `width` characters (0: no fill).
counted_string counted_string_from_int64(int64_t value, int32_t width);
// x in the general form with `precision` significant digits (negative: as
// many as needed); empty when it cannot be written (not finite).
counted_string counted_string_from_double(double x, int32_t precision);

// Six characters for a 32-bit value, six bits each, lowest bits first, each
// the character of the word alphabet at that index.
counted_string counted_string_encode_word(uint32_t value);
// The inverse over the first six characters; 0 for a shorter text. A
// character outside the alphabet counts as 64.
[[nodiscard]] uint32_t counted_string_decode_word(const counted_string& s);

// Keyed scrambling of the security files' texts. Encoding returns a text one
// character longer than the source (a trailing check character); decoding
// takes it off again. The same key decodes what it encoded; an empty source
// gives an empty result.
counted_string counted_string_scramble(const counted_string& s, const counted_string& key, bool encode);

}  // namespace tamrix
