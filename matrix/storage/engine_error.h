#pragma once
// The matrix engine's one error entry and its progress line. Engine routines
// never throw: a failure sets the calling thread's error record here and the
// routine returns its neutral value (0, NA, an empty view, a failure flag).

#include <cstdint>

namespace tamrix {

class vstring;

// Engine codes and what they stand for.
inline constexpr int32_t kEngineSizeTooLarge = 1;        // program error 1769
inline constexpr int32_t kEngineOutOfMemory = 2;         // 4
inline constexpr int32_t kEngineSingular = 3;            // 15
inline constexpr int32_t kEngineCholeskyFailed = 4;      // 15
inline constexpr int32_t kEngineEigenNoConvergence = 5;  // 122
inline constexpr int32_t kEngineSvdNoConvergence = 6;    // 122
// The numerical library refused an argument: a fault of ours, never of the
// user's data.
inline constexpr int32_t kEngineLibraryArgument = 7;  // 500
// Data that hold a missing value where a routine needs every value.
inline constexpr int32_t kEngineMissingData = 8;  // 52
// A weight below zero.
inline constexpr int32_t kEngineNegativeWeight = 9;  // 603

// The error the command layer never lets a later error replace.
inline constexpr int32_t kStickyErrorCode = 9191;

// Maps an engine code to its program error and sets the calling thread's
// record; 0 sets nothing, unknown codes give 500. Nothing changes while the
// sticky error 9191 is pending.
void matrixEngineError(int32_t code);

// A progress text of a long engine computation: to the status line when the
// main frame shows and display updates are wanted, and to the running
// program's message log when it keeps one.
void reportEngineProgress(const vstring& text);

}  // namespace tamrix
