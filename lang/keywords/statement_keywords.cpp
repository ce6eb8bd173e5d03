/*
 * Holds the object-type words and hands out both statement tables as pointers to their first
 * records. A pointer carries no length, so a search walks on until it meets the end record, and
 * both arrays must close with kKeywordTableEnd.
 */
#include "lang/keywords/statement_keywords.h"

#include "lang/keywords/declared_types.h"

namespace tamrix {
namespace {

// The numbers 1408, 1409, 1411, 1412 and 1417 belong to no word: the name
// classification gives 1408 to a valid undefined name and 1412 to an
// expanded one.
constexpr KeywordRecord kObjectTypeWords[] = {
    {"COEF", declaredtype::kCoefficient},
    {"COEFFICIENT", declaredtype::kCoefficient},
    {"EQUATION", declaredtype::kEquation},
    {"GRAPH", declaredtype::kGraph},
    {"GROUP", declaredtype::kGroup},
    {"MATRIX", declaredtype::kMatrix},
    {"MODEL", declaredtype::kModel},
    {"POOL", declaredtype::kPool},
    {"ROWVECTOR", declaredtype::kRowVector},
    {"SAMPLE", declaredtype::kSample},
    {"SCALAR", declaredtype::kScalar},
    {"SERIES", declaredtype::kSeries},
    {"STRING", declaredtype::kString},
    {"SVECTOR", declaredtype::kStringVector},
    {"SYM", declaredtype::kSymmetricMatrix},
    {"SYMMETRICMATRIX", declaredtype::kSymmetricMatrix},
    {"SYSTEM", declaredtype::kSystem},
    {"TABLE", declaredtype::kTable},
    {"TEXT", declaredtype::kText},
    {"VAR", declaredtype::kVar},
    {"VECTOR", declaredtype::kVector},
    {"ALPHA", declaredtype::kAlpha},
    {"LOGL", declaredtype::kLikelihood},
    {"SSPACE", declaredtype::kStateSpace},
    {"SPOOL", declaredtype::kSpool},
    {"FACTOR", declaredtype::kFactor},
    kKeywordTableEnd,
};

// The extra one is the end record: 26 words make 27 records. Adding or removing a word without
// changing kObjectTypeWordCount stops the build here.
static_assert(sizeof(kObjectTypeWords) / sizeof(KeywordRecord) == kObjectTypeWordCount + 1);

}  // namespace

// This array stands in the header because statementKeywordId searches it at compile time; the
// run-time lookups get the same records.
const KeywordRecord* statementKeywordTable() { return statement_keywords_detail::kStatementKeywords; }
const KeywordRecord* objectTypeWordTable() { return kObjectTypeWords; }

}  // namespace tamrix
