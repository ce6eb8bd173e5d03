#pragma once
// Dense numerics of impulse responses: the moving-average coefficients of a
// VAR given its lag blocks, their derivatives with respect to the lag
// coefficients, the impulse factors and their derivatives with respect to
// the residual covariance, and the asymptotic covariance of vech(Sigma).
// Matrices are small (order n, n^2 or n^2 p) and column-major.

#include <cstdint>
#include <vector>

namespace tamrix::varnum {

struct Dense {
  int32_t rows = 0;
  int32_t cols = 0;
  std::vector<double> v;
  Dense() = default;
  Dense(int32_t r, int32_t c) : rows(r), cols(c), v(static_cast<size_t>(r) * c, 0.0) {}
  double& operator()(int32_t i, int32_t j) { return v[static_cast<size_t>(j) * rows + i]; }
  double operator()(int32_t i, int32_t j) const { return v[static_cast<size_t>(j) * rows + i]; }
  static Dense identity(int32_t n);
};

Dense multiply(const Dense& a, const Dense& b);
Dense transpose(const Dense& a);
Dense kronecker(const Dense& a, const Dense& b);
// Through the LU factorisation; false when a pivot is negligible.
[[nodiscard]] bool invert(const Dense& a, Dense& out);
// The lower-triangular factor L with L L' = a; false when a is not
// positive definite.
[[nodiscard]] bool choleskyLower(const Dense& a, Dense& out);
// Eigenvalues and orthonormal eigenvectors (columns) of a symmetric matrix
// (ascending).
void symmetricEigen(const Dense& a, std::vector<double>& values, Dense& vectors);
// The symmetric a^(-1/2); false when a is not positive definite.
[[nodiscard]] bool inverseSquareRoot(const Dense& a, Dense& out);
// log |det a| by elimination with partial pivoting; ok false (and 0) when
// a pivot vanishes.
double logAbsDeterminant(const Dense& a, bool& ok);
// Position of element (i, j), i >= j, of a symmetric n x n matrix in vech.
int32_t vechIndex(int32_t i, int32_t j, int32_t n);

// Impulse kinds as the impulse engine numbers them.
enum ImpulseKind : int32_t {
  kImpulseCholesky = 0,  // lower-triangular factor of the dof-adjusted covariance
  kImpulseOneSd = 1,     // diag(sqrt(s_ii)), no orthogonalisation
  kImpulseGeneralized = 2,
  kImpulseUser = 3,
  kImpulseCholeskyNoDof = 4,
  kImpulseStructural = 5,
  kImpulseOneUnit = 6,
};

// Phi_0 .. Phi_(H-1) stacked (n H x n) of the VAR whose lag blocks A_1 .. A_p
// (each n x n, zero where a lag is absent) are given; p = 0 leaves the
// identity and zero blocks.
Dense maCoefficients(const std::vector<Dense>& lagBlocks, int32_t n, int32_t H);
// For each horizon i the derivative of vec(Phi_i) with respect to
// vec([A_1 .. A_p]): n^2 x n^2 p blocks stacked (G_0 = 0),
// G_i = sum_(m < i) J (A')^(i-1-m) (x) Phi_m with A the companion matrix.
Dense maDerivatives(const std::vector<Dense>& lagBlocks, const Dense& phi, int32_t n, int32_t H);
// The asymptotic covariance of vech(Sigma): 2 D+ (Sigma (x) Sigma) D+'.
Dense vechCovariance(const Dense& sigma);
// The derivative of vec of the factor with respect to vech(Sigma) for the
// kinds that depend on Sigma (zero for a user matrix and one unit).
Dense factorDerivative(int32_t kind, const Dense& factor, const Dense& sigma);

// The structural VAR's objective log(det(M)^2) - trace(M Sigma M') with
// M = B^-1 A; false when B or M is singular.
[[nodiscard]] bool svarObjective(const Dense& a, const Dense& b, const Dense& sigma, double& value);
// Its score J' D_M' 2 vec(M'^-1 - M Sigma) and information
// J' D_M' [2 (M^-1 (x) I)(I + K)(M^-1 (x) I)'] D_M J, with D_M the
// derivative of vec M by (vec A, vec B) and J (2k^2 x n) that of
// (vec A, vec B) by the parameters; false when B or M is singular.
[[nodiscard]] bool svarScoreInformation(const Dense& a, const Dense& b, const Dense& sigma, const Dense& jacobian,
                                        std::vector<double>& score, Dense& information);

}  // namespace tamrix::varnum
