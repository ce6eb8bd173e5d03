#pragma once
// Searches, comparisons and builders over counted strings, as every driver
// of the side libraries uses them. Forward searches answer the length when
// nothing is found, backward searches -1. Letters compare and change case as
// the C library does in its "C" locale: ASCII letters only, whatever locale
// the process runs in. Builders return new strings and leave the source
// unchanged; where the result equals the source, it shares the source's body.

#include <cstdint>
#include <string_view>

#include "runtime/common/counted_string.h"

namespace tamrix {

// Searches. `pos` is where the search starts (forward) or the last position
// a match may start at (backward).
int32_t counted_string_find_char(const counted_string& s, char ch, int32_t pos);
int32_t counted_string_find(const counted_string& s, const char* text, int32_t n, int32_t pos);
// As counted_string_find, but each double quote toggles between outside and
// inside quotes (outside at pos), and no match starts inside quotes or at a quote.
int32_t counted_string_find_outside_quotes(const counted_string& s, const char* text, int32_t n, int32_t pos);
int32_t counted_string_find_last_char(const counted_string& s, char ch, int32_t pos);
int32_t counted_string_find_last(const counted_string& s, const char* text, int32_t n, int32_t pos);
// The first character that is one of the n characters of `set`.
int32_t counted_string_find_any(const counted_string& s, const char* set, int32_t n, int32_t pos);
int32_t counted_string_find_any_outside_quotes(const counted_string& s, const char* set, int32_t n,
                                               int32_t pos);
// The first character that is none of the n characters of `set`.
int32_t counted_string_find_not_any(const counted_string& s, const char* set, int32_t n, int32_t pos);
// A C string searched from `start`; the length when absent.
int32_t counted_string_find_text(const counted_string& s, const char* text, int32_t start);
// The last occurrence of a C string; -1 when absent.
int32_t counted_string_find_last_text(const counted_string& s, const char* text);

// Comparisons without case: -1, 0 or 1 over the common characters, then the
// shorter first.
[[nodiscard]] int32_t counted_string_compare_text_nocase(const counted_string& s, const char* data,
                                                         int32_t n);
[[nodiscard]] int32_t counted_string_compare_nocase(const counted_string& s, const counted_string& other);
[[nodiscard]] bool counted_string_equals_chars_nocase(const counted_string& s, const char* data, int32_t n);
[[nodiscard]] bool counted_string_equals_text_nocase(const counted_string& s, const char* text);
[[nodiscard]] bool counted_string_equals_nocase(const counted_string& s, const counted_string& other);
// True when every character is white space; true for the empty string.
[[nodiscard]] bool counted_string_is_blank(const counted_string& s);

// Builders.
counted_string counted_string_concat(const counted_string& a, const counted_string& b);
counted_string counted_string_concat_text(const counted_string& a, const char* text);
counted_string text_concat_counted_string(const char* text, const counted_string& b);
// Every occurrence of `from` replaced by `to`, left to right, the search
// going on behind each inserted text; the source shared when none occurs.
counted_string counted_string_replace_all(const counted_string& s, std::string_view from,
                                          std::string_view to);
// Each character found in `from` (its first occurrence) becomes the character
// of `to` at the same index; `to` is at least as long as `from`.
counted_string counted_string_translate(const counted_string& s, std::string_view from, std::string_view to);
// In place: n characters from pos set to ch.
void counted_string_fill(counted_string& s, char ch, int32_t pos, int32_t n);
// Cut to `width` characters, or extended to it with blanks.
counted_string counted_string_pad_to(const counted_string& s, int32_t width);
counted_string counted_string_trim_left_char(const counted_string& s, char ch);
counted_string counted_string_trim_right_char(const counted_string& s, char ch);
counted_string counted_string_trim_char(const counted_string& s, char ch);
counted_string counted_string_trim_left_set(const counted_string& s, const counted_string& set);
counted_string counted_string_trim_right_set(const counted_string& s, const counted_string& set);
counted_string counted_string_trim_set(const counted_string& s, const counted_string& set);
// Without leading and trailing blanks.
counted_string counted_string_trim(const counted_string& s);
counted_string counted_string_enclose_char(const counted_string& s, char ch);
counted_string counted_string_enclose(const counted_string& s, char open, char close);
// The n characters of `text`, the source, then those n characters reversed.
counted_string counted_string_enclose_mirrored(const counted_string& s, const char* text, int32_t n);
counted_string counted_string_surround(const counted_string& s, const char* prefix, int32_t prefix_length,
                                       const char* suffix, int32_t suffix_length);
// In place: when the string has at least two characters and begins and ends
// with ch, both are removed and the answer is true.
[[nodiscard]] bool counted_string_strip_enclosing(counted_string& s, char ch);
[[nodiscard]] bool counted_string_strip_enclosing_pair(counted_string& s, char open, char close);
counted_string counted_string_to_upper(const counted_string& s);
counted_string counted_string_to_lower(const counted_string& s);
// The first character and every character after white space upper-cased,
// all others lower-cased.
counted_string counted_string_capitalise_words(const counted_string& s);

}  // namespace tamrix
