#pragma once
// The lookups of the command line: its first word in the command-word table
// (and among the global add-in commands), and the test that tells an
// assignment from a command. A word in any table is lookupKeyword
// (keyword_record.h).

#include <cstdint>
#include <string_view>

#include "objects/keywords/keyword_record.h"

namespace tamrix {

// What the start-up measure of the command-word table records.
struct CommandTableMeasure {
  int32_t count = 0;    // records before the end record
  int32_t longest = 0;  // characters of the longest word
};

// Counts the command-word table and records its longest word, once; later
// calls answer the same record.
const CommandTableMeasure& measureCommandTable();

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
