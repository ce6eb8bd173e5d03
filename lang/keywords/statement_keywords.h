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
#include <string_view>

#include "lang/keywords/declared_types.h"
#include "objects/keywords/keyword_record.h"

namespace tamrix {

inline constexpr int32_t kStatementKeywordCount = 46;
inline constexpr int32_t kObjectTypeWordCount = 26;

// Ids of the flow words that share token 285.
inline constexpr int32_t kElseId = 1201;
inline constexpr int32_t kEndIfId = 1202;
inline constexpr int32_t kNextId = 1206;

namespace statement_keywords_detail {

using namespace keyword_token;

// "NRND" and "RNORM" are one procedure. "RND" and "NRND" mean something else
// in the expression table; this table is consulted only at a statement start.
inline constexpr KeywordRecord kStatementKeywords[] = {
    {"CALL", kCall, kCall},
    {"COEF", kDeclaration, declaredtype::kCoefficient},
    {"COEFFICIENT", kDeclaration, declaredtype::kCoefficient},
    {"COLPLACE", kProcedure, 603},
    {"ELSE", kFlowWord, kElseId},
    {"ENDIF", kFlowWord, kEndIfId},
    {"FOR", kFor, kFor},
    {"IF", kIf, kIf},
    {"MATPLACE", kProcedure, 624},
    {"MATRIX", kDeclaration, declaredtype::kMatrix},
    {"SVECTOR", kDeclaration, declaredtype::kStringVector},
    {"NRND", kProcedure, 616},
    {"NEXT", kFlowWord, kNextId},
    {"RBETA", kProcedure, 600},
    {"RBINOM", kProcedure, 601},
    {"RCHISQ", kProcedure, 602},
    {"REXP", kProcedure, 605},
    {"REXTREME", kProcedure, 607},
    {"RFDIST", kProcedure, 608},
    {"RGAMMA", kProcedure, 609},
    {"RGED", kProcedure, 610},
    {"RLAPLACE", kProcedure, 612},
    {"RLOGISTIC", kProcedure, 613},
    {"RLOGNORM", kProcedure, 614},
    {"RND", kProcedure, 629},
    {"RNDINT", kProcedure, 619},
    {"RNEGBIN", kProcedure, 615},
    {"RNORM", kProcedure, 616},
    {"RPARETO", kProcedure, 617},
    {"RPOISSON", kProcedure, 618},
    {"RTDIST", kProcedure, 627},
    {"RUNIF", kProcedure, 628},
    {"RWEIB", kProcedure, 630},
    {"ROWPLACE", kProcedure, 620},
    {"ROWVECTOR", kDeclaration, declaredtype::kRowVector},
    {"SCALAR", kDeclaration, declaredtype::kScalar},
    {"SETCELL", kProcedure, 621},
    {"SETCOLWIDTH", kProcedure, 623},
    {"SETLINE", kProcedure, 622},
    {"SYM", kDeclaration, declaredtype::kSymmetricMatrix},
    {"SYMMETRICMATRIX", kDeclaration, declaredtype::kSymmetricMatrix},
    {"TABPLACE", kProcedure, 626},
    {"TABLE", kDeclaration, declaredtype::kTable},
    {"VECTOR", kDeclaration, declaredtype::kVector},
    {"STRING", kDeclaration, declaredtype::kString},
    {"WHILE", kWhile, kWhile},
    kKeywordTableEnd,
};

constexpr bool sameText(const char* a, std::string_view b) {
  for (char c : b) {
    if (*a != c) return false;
    ++a;
  }
  return *a == '\0';
}

}  // namespace statement_keywords_detail

static_assert(sizeof(statement_keywords_detail::kStatementKeywords) / sizeof(KeywordRecord) ==
              kStatementKeywordCount + 1);

// The first record of each table; the end record follows the last.
const KeywordRecord* statementKeywordTable();
const KeywordRecord* objectTypeWordTable();

// The id of a statement keyword, at compile time: a word the table lacks does
// not compile. For switches over the procedure numbers.
consteval int32_t statementKeywordId(std::string_view word) {
  for (const KeywordRecord& r : statement_keywords_detail::kStatementKeywords) {
    if (r.text != nullptr && statement_keywords_detail::sameText(r.text, word)) return r.id;
  }
  throw "not a statement keyword";
}

}  // namespace tamrix
