#pragma once
// The two tables that decide how the first word of a statement reads. The
// statement keywords open a statement of the expression grammar: flow words,
// declarations of matrix-language objects (token 258, id the object-type
// number) and the statement procedures that fill or place matrix and table
// elements (token 278, ids 600-630, shared with the matrix conversion
// functions of the expression table). The object-type words map the
// declaration word of every object type to its object-type number. Both are
// searched linearly with lookupKeyword.

#include <cstdint>

#include "lang/keywords/keyword_record.h"

namespace tamrix {

inline constexpr int32_t kStatementKeywordCount = 46;
inline constexpr int32_t kObjectTypeWordCount = 26;

// Ids of the flow words that share token 285.
inline constexpr int32_t kElseId = 1201;
inline constexpr int32_t kEndIfId = 1202;
inline constexpr int32_t kNextId = 1206;

// The first record of each table; the end record follows the last.
const KeywordRecord* statementKeywordTable();
const KeywordRecord* objectTypeWordTable();

}  // namespace tamrix
