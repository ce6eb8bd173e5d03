#pragma once
// Eigen decompositions of general square matrices: the real Schur form and
// the eigenvalues sorted by modulus. The symmetric forms and the spectral
// functions built on them are members of SymmMatrix (symm_matrix.h).

#include <cstdint>

namespace tamrix {

class DblMatrix;
class DblVector;
class SymmMatrix;

// Doubles of workspace of the Hessenberg and Schur steps: n below order
// 192, a blocked workspace of 32 columns from there on.
[[nodiscard]] int32_t schurWorkspaceLength(int32_t n);

// out (new storage, n) = the eigenvalues of s, descending, and vectors (n x n)
// their eigenvectors; s is unchanged. Out and vectors all NA with error 5
// when the decomposition fails.
void eigenDecomposeCopy(DblVector& out, const SymmMatrix& s, DblMatrix& vectors);

// The real Schur form A = Z T Z': a (n x n) becomes the quasi-upper-triangular
// T (a 2 x 2 diagonal block marked by a non-zero T(i, i-1)), z (n x n) the
// orthogonal Schur vectors, wr and wi (contiguous, n) the eigenvalues'
// real and imaginary parts in T's diagonal order. Answers LAPACK's info;
// when the iteration fails (info i > 0) the first i eigenvalues are NA.
[[nodiscard]] int32_t schurDecompose(DblVector& wr, DblVector& wi, DblMatrix& a, DblMatrix& z);

// re and im (n each) = the eigenvalues of the square a, which is destroyed,
// sorted by descending modulus; a complex pair occupies two entries with
// opposite imaginary parts. Answers LAPACK's info, or n without calling the
// library when a holds NA; the entries that did not converge (all when a
// holds NA) are NA.
[[nodiscard]] int32_t generalEigenvalues(DblVector& re, DblVector& im, DblMatrix& a);

}  // namespace tamrix
