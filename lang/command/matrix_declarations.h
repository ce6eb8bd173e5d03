#pragma once
// The matrix declarations MATRIX, SYM, VECTOR, ROWVECTOR and COEF with the
// "New Matrix" dialog that asks for a missing size, and MTOS, STOM and
// STOMNA, which copy a matrix or vector into series or a group, or back.

#include <cstdint>

#include "runtime/text/vstring.h"

namespace tamrix {

class CommandProcessor;

// Kinds of the matrix declaration; also the order of the dialog's radio buttons.
namespace matrixkind {
inline constexpr int32_t kMatrix = 0, kSymmetric = 1, kVector = 2, kCoefficients = 3;
}

// The kind a type word declares: "SYM..." symmetric, VECTOR and ROWVECTOR
// vectors, "COEF..." coefficient vectors, anything else a matrix.
int32_t matrixKindOf(const vstring& typeWord);

// Creates the matrix-family object of the type word under the name in the
// active page. The size is the first two options, or the parenthesised list
// of the next argument token; a missing size asks in the dialog
// "OBJ_NEWMATRIX" (error 80 where nobody can answer).
void declareMatrix(CommandProcessor& p, const vstring& typeWord, const vstring& name);

// The direction of a transfer.
inline constexpr int32_t kMatrixToSeries = 0;
inline constexpr int32_t kSeriesToMatrix = 1;

// Copies between a matrix or vector and series or a group over the sample
// (the named sample object, or the page's current sample). A missing
// destination is created from the source's shape. With dropMissing the
// observations where a series has NA are left out of a matrix destination.
// Positions are 1-based: the first destination observation (MTOS) or source
// observation (STOM) the copy starts at; 0 starts at the sample's start.
void transferMatrixSeries(const vstring& source, const vstring& destination, const vstring& sampleName,
                          int32_t sourcePosition, int32_t destinationPosition, int32_t direction,
                          bool dropMissing);
void matrixToSeriesCommand(CommandProcessor& p);                    // MTOS
void seriesToMatrixCommand(CommandProcessor& p, bool dropMissing);  // STOM (true), STOMNA (false)

void registerMatrixDeclarationCommands();

}  // namespace tamrix
