#include "lang/keywords/statement_keywords.h"

namespace tamrix {
namespace {

using namespace keyword_token;

// "NRND" and "RNORM" are one procedure. "RND" and "NRND" mean something else
// in the expression table; this table is consulted only at a statement start.
constexpr KeywordRecord kStatementKeywords[] = {
    {"CALL", kCall, kCall},
    {"COEF", kDeclaration, 1401},
    {"COEFFICIENT", kDeclaration, 1401},
    {"COLPLACE", kProcedure, 603},
    {"ELSE", kFlowWord, kElseId},
    {"ENDIF", kFlowWord, kEndIfId},
    {"FOR", kFor, kFor},
    {"IF", kIf, kIf},
    {"MATPLACE", kProcedure, 624},
    {"MATRIX", kDeclaration, 1406},
    {"SVECTOR", kDeclaration, 1429},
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
    {"ROWVECTOR", kDeclaration, 1413},
    {"SCALAR", kDeclaration, 1414},
    {"SETCELL", kProcedure, 621},
    {"SETCOLWIDTH", kProcedure, 623},
    {"SETLINE", kProcedure, 622},
    {"SYM", kDeclaration, 1418},
    {"SYMMETRICMATRIX", kDeclaration, 1418},
    {"TABPLACE", kProcedure, 626},
    {"TABLE", kDeclaration, 1420},
    {"VECTOR", kDeclaration, 1402},
    {"STRING", kDeclaration, 1428},
    {"WHILE", kWhile, kWhile},
    kKeywordTableEnd,
};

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

static_assert(sizeof(kStatementKeywords) / sizeof(KeywordRecord) == kStatementKeywordCount + 1);
static_assert(sizeof(kObjectTypeWords) / sizeof(KeywordRecord) == kObjectTypeWordCount + 1);

}  // namespace

const KeywordRecord* statementKeywordTable() { return kStatementKeywords; }
const KeywordRecord* objectTypeWordTable() { return kObjectTypeWords; }

}  // namespace tamrix
