#pragma once
// The command numbers of the matrix objects (matrices, vectors, row
// vectors, symmetric matrices, coefficient vectors), of scalars and of
// strings and string vectors: the slot of each view and procedure word in
// their command tables (views below 200, procedures from 200) and the code
// their dispatchers receive; the views a menu reaches without a word have
// numbers of their own. Stored with views and typed through their words, so
// their values never change; the tables name the words by these and the
// objects' views and procedures tell a command by them. The graph words are
// graphview's.

#include <cstdint>

namespace tamrix::matrixcommand {

// Views.
inline constexpr int32_t kSpreadsheet = 0;              // TABLE, SHEET, MATRIX
inline constexpr int32_t kStats = 4;                    // STATS
inline constexpr int32_t kCovarianceView = 5;           // the menu's covariance analysis
inline constexpr int32_t kPrincipalComponents = 6;      // PCOMP
inline constexpr int32_t kMakePrincipalComponents = 7;  // MAKEPCOMP
inline constexpr int32_t kEigen = 8;                    // EIGEN
inline constexpr int32_t kReadView = 20;                // the menu's READ
inline constexpr int32_t kWriteView = 21;               // the menu's WRITE
inline constexpr int32_t kObjectGraph = 52;             // the matrix's graph
inline constexpr int32_t kGraphPrompt = 53;             // the graph type prompt of a new graph
inline constexpr int32_t kCorrelations = 91;            // CORRELATIONS, COR, CORR
inline constexpr int32_t kCovariances = 92;             // COV, COVARIANCE

// Procedures.
inline constexpr int32_t kRead = 201;              // READ
inline constexpr int32_t kWrite = 202;             // WRITE
inline constexpr int32_t kFill = 203;              // FILL
inline constexpr int32_t kSetJustification = 204;  // SETJUST, SETJUSTIFICATION
inline constexpr int32_t kSetIndent = 205;         // SETINDENT
inline constexpr int32_t kSetFormat = 206;         // SETFORMAT
inline constexpr int32_t kSetWidth = 207;          // SETWIDTH

}  // namespace tamrix::matrixcommand

namespace tamrix::scalarcommand {

inline constexpr int32_t kSpreadsheet = 0;  // TABLE, SHEET

}  // namespace tamrix::scalarcommand

// Strings and string vectors.
namespace tamrix::stringcommand {

inline constexpr int32_t kText = 0;  // STRING, TEXT
inline constexpr int32_t kList = 1;  // LIST

}  // namespace tamrix::stringcommand
