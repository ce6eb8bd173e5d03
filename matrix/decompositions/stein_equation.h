#pragma once
// The discrete Lyapunov (Stein) equation Y = T Y T' + S for a symmetric Y,
// with T in real Schur form as schurDecompose leaves it (zero below the first
// subdiagonal; a 2 x 2 diagonal block on rows i-1, i exactly when
// T(i, i-1) != 0) and S symmetric. SymmMatrix::solveStein turns a general
// stable A into this form and back.

#include <cstdint>

namespace tamrix {

class DblMatrix;
class DblVector;
class SymmMatrix;

// s (order n) holds S on entry and Y on return; nothing when t has no
// columns. The equation is regular when no product of two eigenvalues of T
// is 1, which the stability test of the driver ensures; otherwise the
// result is not finite.
void solveSteinSchur(SymmMatrix& s, const DblMatrix& t);

// Solves [eI + aT, cT; bT, eI + dT] [x; y] = [x; y]_in for the rows 0..m-1
// (m = -1: all), x and y contiguous; their entries from m on are known
// values that enter the sums of the rows above. A singular 2 x 2 block of
// rows leaves NA in its four unknowns.
void solveCoupledQuasiTriangular(DblVector& x, DblVector& y, const DblMatrix& t, double a, double b, double c,
                                 double d, double e, int32_t m);

}  // namespace tamrix
