#include "lang/keywords/statement_keywords.h"

namespace tamrix {
namespace {

// The numbers 1408, 1409, 1411, 1412 and 1417 belong to no word: the name
// classification gives 1408 to a valid undefined name and 1412 to an
// expanded one.
constexpr KeywordRecord kObjectTypeWords[] = {
    {"COEF", 1401},      {"COEFFICIENT", 1401}, {"EQUATION", 1403}, {"GRAPH", 1404},
    {"GROUP", 1405},     {"MATRIX", 1406},      {"MODEL", 1407},    {"POOL", 1410},
    {"ROWVECTOR", 1413}, {"SAMPLE", 1416},      {"SCALAR", 1414},   {"SERIES", 1415},
    {"STRING", 1428},    {"SVECTOR", 1429},     {"SYM", 1418},      {"SYMMETRICMATRIX", 1418},
    {"SYSTEM", 1419},    {"TABLE", 1420},       {"TEXT", 1421},     {"VAR", 1422},
    {"VECTOR", 1402},    {"ALPHA", 1423},       {"LOGL", 1424},     {"SSPACE", 1425},
    {"SPOOL", 1426},     {"FACTOR", 1427},      kKeywordTableEnd,
};

static_assert(sizeof(kObjectTypeWords) / sizeof(KeywordRecord) == kObjectTypeWordCount + 1);

}  // namespace

const KeywordRecord* statementKeywordTable() { return statement_keywords_detail::kStatementKeywords; }
const KeywordRecord* objectTypeWordTable() { return kObjectTypeWords; }

}  // namespace tamrix
