#pragma once
// Small dense linear algebra of the System's likelihood methods: orders of
// a few equations or covariance moments, matrices held by rows.

#include <cstdint>
#include <vector>

namespace tamrix::syslinear {

// The Cholesky factor of a in place (the upper part zeroed); false when a
// is not positive definite.
bool choleskyInPlace(std::vector<double>& a, int32_t n);
// The inverse and ln det of a positive definite a; false when it is not.
bool inverseAndLogDet(const std::vector<double>& a, int32_t n, std::vector<double>& inverse, double& logDet);
// The inverse of a general a by Gauss-Jordan with partial pivoting; false
// when it is singular.
bool generalInverse(std::vector<double> a, int32_t n, std::vector<double>& inverse);
// The eigenvalues and eigenvectors (the columns of v) of a symmetric a.
void jacobiEigen(std::vector<double> a, int32_t n, std::vector<double>& values, std::vector<double>& v);
// The Moore-Penrose inverse of a symmetric a.
std::vector<double> symmetricPseudoInverse(std::vector<double> a, int32_t n);
// a^power of a positive definite symmetric a by its eigen-decomposition;
// false when an eigenvalue is not above 0.
bool symmetricPower(const std::vector<double>& a, int32_t n, double power, std::vector<double>& out);

}  // namespace tamrix::syslinear
