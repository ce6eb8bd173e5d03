#pragma once
// Elementary operations between views that belong to no one view type:
// gathers and scatters through index lists, code tabulation and value
// classification. Lengths are not checked: callers size the views.

#include <cstdint>

namespace tamrix {

class ByteVector;
class DblVector;
class IntVector;

// y[i] = x[idx[i]] for i below idx's length.
void gatherIntVector(IntVector& y, const IntVector& x, const IntVector& idx);
void gatherDblVector(DblVector& y, const DblVector& x, const IntVector& idx);
// y[idx[i]] = x[i] for i below idx's length.
void scatterDblVector(DblVector& y, const IntVector& idx, const DblVector& x);

// counts is zeroed; then every code byte, masked, with no bit of exclude
// (exclude 0 admits all), counts one at counts[v - base].
void tabulateByteCodes(IntVector& counts, const ByteVector& codes, int32_t base, uint8_t mask,
                       uint8_t exclude);

// Bit set of what x[idx[k]] (or x[k]) share: 1 when every value is a whole
// number, 2 when every value lies in [0, 1); zeros count for both. An NA
// value gives 0; an empty vector 3.
[[nodiscard]] int32_t classifyValues(const DblVector& x, const IntVector* idx);

// n when it is not negative; else the engine's out-of-memory error and 0,
// so that a count gone negative never sizes storage.
[[nodiscard]] int32_t checkNonNegativeCount(int32_t n);
// The number of negative entries of x.
[[nodiscard]] int32_t countNegatives(const IntVector& x);

}  // namespace tamrix
