#pragma once
// The lookups of the keyword tables: a word in any table, the first word of a
// command line in the command-word table (and among the global add-in
// commands), and the test that tells an assignment from a command.

#include <cstdint>
#include <string_view>

#include "lang/keywords/keyword_record.h"

namespace tamrix {

// What the start-up measure of the command-word table records.
struct CommandTableMeasure {
  int32_t count = 0;    // records before the end record
  int32_t longest = 0;  // characters of the longest word
};

// Counts the command-word table and records its longest word, once; later
// calls answer the same record.
const CommandTableMeasure& measureCommandTable();

// The token of the word in the table, compared exactly after upper-casing,
// the first match winning; the end record's token (0, or -1 in a class's
// view and procedure table) when the table lacks it, and then `id` gets the
// end record's id. A word of more than 16 characters answers 0 and leaves
// `id` alone. `id` may be null.
int32_t lookupKeyword(const KeywordRecord* table, std::string_view word, int32_t* id);

// kCommandWord when the first word of the text (up to a byte from 1 to 32,
// upper-cased) is a command word or a global add-in command, else 0. A first
// word longer than the longest command word plus one, or one of exactly that
// length with text behind it, answers 0 without asking the add-in registry.
int32_t lookupCommandWord(std::string_view text);

// Whether a statement text assigns: a first word (a name, with an index or a
// parenthesised part after optional blanks) followed by "=" outside
// parentheses. "@" anywhere before that, or a control character, means no.
bool isAssignmentText(std::string_view text);

}  // namespace tamrix
