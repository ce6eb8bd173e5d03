#pragma once
// The words of the three small codes of an object record header: the object
// type, the high-to-low frequency conversion method and the low-to-high
// interpolation method. Writers copy a word into a caller's buffer (no NUL)
// and return its length; readers take the first word of a text. Both report
// a failure through a flag instead of raising: their callers turn it into the
// error of their context.
//
// Reading is case-sensitive and looks only at the start of the text: a word
// matches when the text begins with it, whatever follows.

#include <cstdint>

namespace tamrix {

// Object type codes that the record model names directly.
namespace dbtype {
inline constexpr int32_t kGroup = 38;
inline constexpr int32_t kSeries = 44;
inline constexpr int32_t kNoType = 199;
}  // namespace dbtype

// Bit 7 of a conversion value: the "_na" variant of the method.
inline constexpr int32_t kConversionNaBit = 128;

// The type's word; codes without one are written "type" and the code in
// decimal. Fails (0) when the capacity is below the word's length.
[[nodiscard]] int32_t type_code_to_word(int32_t& failed, char* buffer, int32_t capacity, int32_t code);
// The type code of the word at the start of the text ("?" is 199).
void type_word_to_code(int32_t& failed, const char* text, int32_t length, int32_t& code);

// The conversion word of bits 0-3 ("?" when bit 3 is set), with "_na" when
// bit 7 is set. Fails when the capacity is below the word's length + 2
// (+ 3 with "_na").
[[nodiscard]] int32_t conversion_code_to_word(int32_t& failed, char* buffer, int32_t capacity, int32_t value);
void conversion_word_to_code(int32_t& failed, const char* text, int32_t length, int32_t& value);

// The interpolation word of bits 8-11 ("?" for codes 8-15). Fails when the
// capacity is below the word's length + 2.
[[nodiscard]] int32_t interpolation_code_to_word(int32_t& failed, char* buffer, int32_t capacity,
                                                 int32_t value);
// The stored value (code x 256) of the word at the start of the text.
void interpolation_word_to_code(int32_t& failed, const char* text, int32_t length, int32_t& value);

}  // namespace tamrix
