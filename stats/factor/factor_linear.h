#pragma once
// Dense symmetric helpers of the factor estimation: full column-major
// matrices of order p (element (i, j) at i + j p), decomposed through the
// matrix engine's dense factorisations (dense_inverses.h).

#include <cstdint>
#include <vector>

namespace tamrix::factorlinear {

using Matrix = std::vector<double>;

inline double& at(Matrix& a, int32_t p, int32_t i, int32_t j) { return a[static_cast<size_t>(i) + static_cast<size_t>(j) * p]; }
inline double at(const Matrix& a, int32_t p, int32_t i, int32_t j) {
  return a[static_cast<size_t>(i) + static_cast<size_t>(j) * p];
}

// Eigenvalues and unit eigenvectors (columns) of the symmetric a, ascending
// or descending. False when the iteration failed.
[[nodiscard]] bool symmetricEigen(const Matrix& a, int32_t p, bool descending, std::vector<double>& values,
                                  Matrix& vectors);

// The inverse of the symmetric a through the matrix engine's symmetric
// inverse (dense_inverses.h); empty when its near-singularity rule refuses a.
[[nodiscard]] Matrix symmetricInverse(const Matrix& a, int32_t p);
// The generalised inverse through the eigen decomposition: eigenvalues at or
// below p eps max|l| count as zero.
[[nodiscard]] Matrix pseudoInverse(const Matrix& a, int32_t p);

// The lower Cholesky factor (full storage, upper part zero); false when a
// is not positive definite.
[[nodiscard]] bool choleskyLower(const Matrix& a, int32_t p, Matrix& r);

// a scaled to unit diagonal: a_ij / sqrt(a_ii a_jj).
[[nodiscard]] Matrix toCorrelation(const Matrix& a, int32_t p);

}  // namespace tamrix::factorlinear
