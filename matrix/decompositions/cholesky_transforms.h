#pragma once
// Right divisions of a dense matrix by a packed lower Cholesky factor L of
// Sigma = L*L' (SymmMatrix storage). The transforms of symmetric matrices
// with L, the range sweeps and the pivoted Cholesky are members of
// SymmMatrix (symm_matrix.h).

#include <cstdint>

namespace tamrix {

class DblMatrix;
class SymmMatrix;

// B = B*L^-T (solves X*L' = B) in row blocks of about 32000 elements. With
// skipZeroPivots a zero L(j, j) sets column j to 0 and is counted once per
// row block; without it the division by zero gives infinities or NA. Answers
// the count.
int32_t divideByPackedLowerTransposedRight(DblMatrix& b, const SymmMatrix& l, bool skipZeroPivots);

// B = B*Sigma^-1 = B*L^-T*L^-1. A zero on L's diagonal leaves B all NA with
// the singular-matrix error.
void divideByCholeskyRight(DblMatrix& b, const SymmMatrix& l);

}  // namespace tamrix
