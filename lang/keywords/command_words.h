#pragma once
// The command-word table: every word that the command processor runs as a
// built-in command, in the name order of compareNamesForSort, so that a word
// is found by binary search. The table only says that a word is a command;
// the processor keeps the handler of each entry beside it, by position.

#include <cstdint>
#include <string_view>

#include "objects/keywords/keyword_record.h"

namespace tamrix {

inline constexpr int32_t kCommandWordCount = 244;
// The length of "CHECKTXUPDATE" and "REGCOMPONENTS".
inline constexpr int32_t kLongestCommandWord = 13;

// The first of kCommandWordCount records, followed by kKeywordTableEnd.
const KeywordRecord* commandWordTable();

// The position of an upper-case word in the table by the binary search of the
// command lookup; -1 when the table does not have it.
int32_t commandWordIndex(std::string_view upperWord);

}  // namespace tamrix
