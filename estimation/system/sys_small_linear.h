#pragma once
// Small dense linear algebra of the System's likelihood methods: orders of
// a few equations or covariance moments, n x n and column-major. Since
// (A')^-1 = (A^-1)', a caller that keeps a general matrix by rows gets its
// inverse by rows from generalInverse as well.

#include <cstdint>
#include <vector>

namespace tamrix::syslinear {

// The inverse and ln det of a positive definite a; false when it is not, or
// is near singular.
bool inverseAndLogDet(const std::vector<double>& a, int32_t n, std::vector<double>& inverse, double& logDet);
// The inverse of a general a; false when it is singular or near singular.
bool generalInverse(std::vector<double> a, int32_t n, std::vector<double>& inverse);
// The eigenvalues (descending) and eigenvectors (the columns of v) of a
// symmetric a; false when the decomposition fails.
bool symmetricEigen(const std::vector<double>& a, int32_t n, std::vector<double>& values,
                    std::vector<double>& v);
// The Moore-Penrose inverse of a symmetric a (all NA when the decomposition
// fails).
std::vector<double> symmetricPseudoInverse(std::vector<double> a, int32_t n);
// a^power of a positive definite symmetric a by its eigen-decomposition;
// false when an eigenvalue is not above 0.
bool symmetricPower(const std::vector<double>& a, int32_t n, double power, std::vector<double>& out);

}  // namespace tamrix::syslinear
