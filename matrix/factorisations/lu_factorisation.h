#pragma once
// LU factorisation with partial pivoting of dense matrices. The solves, the
// inverse and the condition estimates from the factors are members of
// DblMatrix (dbl_matrix.h).

#include <cstdint>

namespace tamrix {

class DblMatrix;
class IntVector;

// A (rows x cols) is overwritten by its LU factors: the unit lower triangle L
// below the diagonal, U on and above it. pivots (contiguous, at least
// min(rows, cols) entries) receive the 0-based row interchanges. rcond, when
// given, receives the reciprocal condition estimate in the one-norm, also for
// a singular U; 0 for an empty matrix. Answers 0, or k > 0 when U(k, k)
// (1-based) is exactly zero. A singular U is reported only here: the solves
// and the inverse refuse it.
[[nodiscard]] int32_t factorLuInPlace(DblMatrix& a, IntVector& pivots, double* rcond);

// Doubles of workspace the inverse from LU factors of order n uses: one
// column below order 96, a blocked workspace of 32 columns from there on.
[[nodiscard]] int32_t luInverseWorkspaceLength(int32_t n);

}  // namespace tamrix
