#pragma once
// The object-type numbers of the declaration words: the id the object-type
// words give each object type's declaration word, the id a statement's
// declaration of a matrix-language object carries, and the declared type a
// parse node and a subroutine's parameter hold. 1400, 1408, 1412 and 1417
// are the kinds of program symbols that no declaration word has
// (symbol_kind, lang/parser/program_symbols.h); 1409 and 1411 are unused.
// The tables name the words' ids by these, and the parser, the evaluator
// and the subroutine calls tell a declared type by them.

#include <cstdint>

namespace tamrix::declaredtype {

inline constexpr int32_t kCoefficient = 1401;      // COEF, COEFFICIENT
inline constexpr int32_t kVector = 1402;           // VECTOR
inline constexpr int32_t kEquation = 1403;         // EQUATION
inline constexpr int32_t kGraph = 1404;            // GRAPH
inline constexpr int32_t kGroup = 1405;            // GROUP
inline constexpr int32_t kMatrix = 1406;           // MATRIX
inline constexpr int32_t kModel = 1407;            // MODEL
inline constexpr int32_t kPool = 1410;             // POOL
inline constexpr int32_t kRowVector = 1413;        // ROWVECTOR
inline constexpr int32_t kScalar = 1414;           // SCALAR
inline constexpr int32_t kSeries = 1415;           // SERIES
inline constexpr int32_t kSample = 1416;           // SAMPLE
inline constexpr int32_t kSymmetricMatrix = 1418;  // SYM, SYMMETRICMATRIX
inline constexpr int32_t kSystem = 1419;           // SYSTEM
inline constexpr int32_t kTable = 1420;            // TABLE
inline constexpr int32_t kText = 1421;             // TEXT
inline constexpr int32_t kVar = 1422;              // VAR
inline constexpr int32_t kAlpha = 1423;            // ALPHA
inline constexpr int32_t kLikelihood = 1424;       // LOGL
inline constexpr int32_t kStateSpace = 1425;       // SSPACE
inline constexpr int32_t kSpool = 1426;            // SPOOL
inline constexpr int32_t kFactor = 1427;           // FACTOR
inline constexpr int32_t kString = 1428;           // STRING
inline constexpr int32_t kStringVector = 1429;     // SVECTOR

}  // namespace tamrix::declaredtype
