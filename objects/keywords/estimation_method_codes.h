#pragma once
// The estimation method codes of an equation: the main codes that select
// handlers, menus and the command word, and the full codes that add the
// distribution variant (a binary logit, a negative binomial count with a
// fixed variance). Stored with equations and written into the word table's
// estimation procedures (kFirstProcedureCode + the main code, as LS is 201),
// so their values never change; every reader of a method code names it here.

#include <cstdint>

namespace tamrix::method {

// Main codes.
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kLeastSquares = 1;
inline constexpr int32_t kTsls = 2;
inline constexpr int32_t kArch = 5;
inline constexpr int32_t kGmm = 6;
inline constexpr int32_t kVarianceComponents = 7;   // GLS with variance components (pools)
inline constexpr int32_t kSur = 8;                  // seemingly unrelated regression (pools)
inline constexpr int32_t kCrossSectionWeights = 9;  // GLS with cross-section weights (pools)
inline constexpr int32_t kPooledLeastSquares = 10;
inline constexpr int32_t kCensored = 12;
inline constexpr int32_t kOrdered = 13;
inline constexpr int32_t kCount = 14;
inline constexpr int32_t kBinary = 15;
inline constexpr int32_t kQreg = 16;
inline constexpr int32_t kStepls = 17;
inline constexpr int32_t kGlm = 18;
inline constexpr int32_t kLiml = 19;
inline constexpr int32_t kCointreg = 20;

// Full codes of the variants, each beside its main code.
inline constexpr int32_t kBinaryLogit = 3;      // BINARY
inline constexpr int32_t kBinaryProbit = 4;     // BINARY
inline constexpr int32_t kBinaryExtreme = 26;   // BINARY
inline constexpr int32_t kCensoredNormal = 27;  // CENSORED (TOBIT)
inline constexpr int32_t kCensoredLogistic = 28;
inline constexpr int32_t kCensoredExtreme = 29;
inline constexpr int32_t kOrderedProbit = 30;  // ORDERED
inline constexpr int32_t kOrderedLogit = 31;
inline constexpr int32_t kOrderedExtreme = 32;
inline constexpr int32_t kPoissonCount = 33;  // COUNT
inline constexpr int32_t kNegativeBinomialCount = 34;
inline constexpr int32_t kExponentialCount = 35;
inline constexpr int32_t kNormalCount = 36;
inline constexpr int32_t kFixedVarianceNegativeBinomialCount = 37;  // QML with a given variance
inline constexpr int32_t kArchNormal = 38;                          // ARCH
inline constexpr int32_t kArchStudentT = 39;
inline constexpr int32_t kArchGed = 40;

// One past the largest code: the size of a table indexed by method code.
inline constexpr int32_t kCodeEnd = kArchGed + 1;

}  // namespace tamrix::method
