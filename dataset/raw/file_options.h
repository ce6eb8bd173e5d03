#pragma once
// File option settings of raw text and binary files: the text a table is
// opened with, such as
//
//   delim=comma, colhead=1, names=(gdp, cpi)
//
// its parser into a map from the lower-cased option word to its value, the
// splitter of list values, the vocabulary of the 41 option words with the
// values each takes, and the normalized text written back. Every refusal is
// a db_exception: 1921 "syntax error: %", 1923 "unrecognized file option
// '%'", 1924 "unrecognized or illegal file option value '%'" and 1925
// "illegal file option settings: %".

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/core/string_hash_map.h"
#include "runtime/common/counted_string.h"

namespace tamrix::dataset {

// Option word (lower case) to value text; empty for an item without one.
using option_map = string_hash_map<counted_string>;

// The option words in the order of the normalized text.
inline constexpr int32_t kFileOptionWordCount = 42;
extern const std::array<const char*, kFileOptionWordCount> file_option_words;

// Adds every item of the text to the map, which is not cleared first. A
// later item replaces an earlier value of the same word unless it has none.
// A syntax error raises 1921.
void parse_option_settings(option_map& map, std::string_view text);

// The items of a list value, "(a, b)" or "a b": with count -1 the list gets
// one entry per item; otherwise it is resized to count and filled from the
// front. Blanks end items unless `keep_blanks`; an item in double quotes
// is the text between them.
void split_option_list(std::vector<std::string>& list, std::string_view value, int32_t count,
                       bool keep_blanks);

// A value read as a decimal integer: leading blanks, a sign, digits up to
// the first other character; no digits read as 0, and values past the
// 32-bit range as its nearest end.
[[nodiscard]] int32_t option_integer_value(std::string_view text);

// The value of a word, or null when the map lacks it.
const counted_string* option_value(const option_map& map, std::string_view word);

// 1923 for the first word of the map that is not an option word, named
// with "=" and its value when it has one.
void check_option_words(const option_map& map);

// Moves the values of the words that stand for others (d, custom and
// skiprow, singlequote, label, names and nonames without a value) to the
// words they stand for when those are absent. A synonym whose word is
// present stays in the map without effect; custom's characters are then
// added to the delimiters by the layout compiler.
void resolve_option_synonyms(option_map& map);

// The value of a keyword option as the index of its keyword in the word's
// list (matched without case), -1 when the word is absent; a value that is
// none of them raises 1924. The words and their keywords: ftype (ascii,
// binary), rectype (crlf, fixed, streamed), endian (big, little), float
// (ieee, ibm, msb), decimal (point, comma), string (nullterm, nullpad, spacepad), emptylines (keep,
// drop), eolpad (on, off), quotes (single, double, both, none), fieldtype
// (delimited, fixed, streamed, undivided), mult (on, off), namepos (all,
// first, last, none, discard, raw), eoltype (error, warn, pad, flow) and
// badfield (error, warn, na, partial). An item of emptylines, eolpad or
// mult without a value is its first keyword.
[[nodiscard]] int32_t option_keyword(const option_map& map, std::string_view word);

// The value of an integer option, false when the word is absent; a value
// out of the word's range raises 1924: reclen, recfields, firstobs and
// lastobs at least 1; reclines 1 to 32767; tabwidth 1 to 99; skip and
// colhead starting with a digit (colhead at least 0); scan "all" (4000000)
// or at least 1, where 1 to 4 become 5.
[[nodiscard]] bool option_integer(const option_map& map, std::string_view word, int32_t& value);

// The date pictures of a datefmt value, blanks inside items kept; a picture
// that cannot write a date in 32 characters raises 1921 "'picture' is not a
// valid date format".
std::vector<std::string> option_date_formats(std::string_view value);

// 1925 with the text: "<word> option not allowed with binary files", and
// "<word> and format options cannot be used together".
[[noreturn]] void refuse_binary_option(std::string_view word);
[[noreturn]] void refuse_options_together(std::string_view word);
[[noreturn]] void refuse_option_settings(std::string_view text);

// The option words of the map in the order of file_option_words, joined
// by ", ": a word alone without a value; word=value for a value without a
// blank or comma, or starting with "("; word="value" otherwise.
std::string normalized_option_text(const option_map& map);

}  // namespace tamrix::dataset
