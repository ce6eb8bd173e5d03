#pragma once
// Updates of an upper-triangular factor R without refactoring: a weighted
// observation row added with Givens rotations, one removed with hyperbolic
// rotations, and the QR factorisation of a matrix after a rank-one change.
// Recursive estimation over growing and shrinking samples adds and removes
// rows; the quasi-Newton step of the equation solvers keeps its Jacobian's
// factorisation current with the rank-one form.
//
// R of order n lives in SymmMatrix storage read row by row: row i holds
// R(i, i), ..., R(i, n-1) contiguously, so R(i, j) for j >= i is the packed
// element (j, i). The optional right-hand side z (n values, Q'y) and the
// scalar rho travel together: a routine takes both or neither. Every diagonal
// element a rotation produces is non-negative.

#include <cstdint>

namespace tamrix {

class DblMatrix;
class DblVector;
class SymmMatrix;

// R, z and rho become the factor of the data with the row w*[x', rho]
// appended; rho then holds the part of the new observation the factor does
// not explain (its recursive residual scaled by w). Scratch that cannot be
// had (error 2) leaves everything unchanged.
void givensAddRow(SymmMatrix& r, const DblVector& x, double w, DblVector* z, double* rho);

// Removes the row w*[x', rho]. Answers 0, or k >= 1 when row k-1 cannot be
// downdated (|R(k-1, k-1)| not above the remaining |w*x(k-1)|): the factor
// from row and column k-1 on, z(k-1..) and rho are then set to 0 while the
// rows before keep their downdated values. kNoWorkspaceInfo (lapack.h) with
// nothing changed when the scratch cannot be had.
[[nodiscard]] int32_t hyperbolicDeleteRow(SymmMatrix& r, const DblVector& x, double w, DblVector* z,
                                          double* rho);

// With QR the factorisation of A: R, z and the optional Q (its n columns
// rotated, any number of rows) become those of A + Q*u*v', so that
// Q+ R+ = Q (R + u v'), and z becomes the rotated z. Scratch that cannot be
// had (error 2) leaves everything unchanged.
void rankOneUpdateQr(SymmMatrix& r, const DblVector& u, const DblVector& v, DblVector* z, DblMatrix* q);

}  // namespace tamrix
