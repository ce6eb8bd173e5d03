#pragma once
// Permutations and pivot interchanges applied in place, and the in-place
// transposition of a matrix's storage. Every permutation and pivot array is
// 0-based and must be valid: a permutation holds each position once, and
// every pivot lies below n. Nothing allocates or reports an error.

#include <cstdint>

namespace tamrix {

class BitVector;
class DblMatrix;

// For i = 0 .. n-1, swaps x[i] and x[pivot[i]].
void applyPivotsForward(int32_t n, double* x, const int32_t* pivot);
// For i = n-1 down to 0, swaps x[i] and x[pivot[i]]: undoes the forward form.
void applyPivotsBackward(int32_t n, double* x, const int32_t* pivot);

// Gather form: element j becomes the old element perm[j]; elements lie
// `spacing` apart. The permutation is marked while its cycles are walked and
// is as it was on return.
void permuteRowsByCycle(int32_t n, double* data, int32_t spacing, int32_t* perm);
// Scatter form: the old element i moves to position perm[i].
void permuteStridedDoubles(int32_t n, double* data, int32_t stride, int32_t* perm);

// The matrix's storage becomes its transpose: rows and cols exchange. A
// matrix that is not square must be contiguous (ld = rows); it then moves
// along the cycles of the position permutation, with `visited` (at least
// (rows*cols + 1)/2 bits) as the only work space. A square matrix swaps
// across the diagonal and keeps its leading dimension.
void transposeStorageInPlace(DblMatrix& m, BitVector& visited);

}  // namespace tamrix
