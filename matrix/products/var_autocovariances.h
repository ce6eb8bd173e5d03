#pragma once
// Autocovariances and long-run sums of a fitted VAR, for recolouring a
// long-run covariance computed from VAR-prewhitened data. The model is
// c*y_t + b*(A_1 y_{t-1} + ... + A_p y_{t-p}) = e_t with innovation
// covariance S; the long-run variance tools pass b = -1 and c = 1, the VAR
// y_t = A_1 y_{t-1} + ... + A_p y_{t-p} + e_t.
//
// The coefficients come as least squares gives them: p*k rows and k
// columns, row block j (rows (j-1)*k .. j*k - 1) holding A_j'. Autocovariances
// are stacked the same way: row block j of Gamma holds
// Gamma(j) = E[y_t y_{t-j}'], and the caller picks their number by the rows
// it gives Gamma. The flags are reserved; callers pass 0.

#include <cstdint>

namespace tamrix {

class DblMatrix;
class DblVector;
class SymmMatrix;

// F (d x d, d = p*k) = the companion matrix: zeros, the first k rows
// -(b/c)*C' (all NA when c = 0), ones k places below the diagonal.
void varCompanionMatrix(DblMatrix& f, const DblMatrix& coefficients, int32_t flags, double b, double c);

// Q (order d) = the covariance of (y_t', ..., y_{t-p+1}')', the solution of
// Q = F*Q*F' + Q0 with Q0 holding S in its leading block, by
// SymmMatrix::solveStein. eigRe and eigIm (d entries each, contiguous,
// optional) receive F's eigenvalues. False with Q all NA when an eigenvalue
// has modulus above 1; also when the equation has no finite solution (a root
// on the unit circle), with the singular-matrix error, and when the
// eigenvalues cannot be found, with error 122.
[[nodiscard]] bool varStateCovariance(SymmMatrix& q, const SymmMatrix& s, const DblMatrix& coefficients,
                                      int32_t flags, double b, double c, DblVector* eigRe, DblVector* eigIm);

// Gamma (m*k x k) = Gamma(0), ..., Gamma(m-1): from the state covariance for
// the first p blocks, by the VAR recursion after them. Without lags Gamma(0)
// = S and the rest 0. False with Gamma all +infinity when the state
// covariance fails. The coefficients' row blocks are reversed during the
// call and restored before it returns.
[[nodiscard]] bool varAutocovariances(DblMatrix& gamma, const SymmMatrix& s, DblMatrix& coefficients,
                                      int32_t flags, double b, double c, DblVector* eigRe, DblVector* eigIm);

// E (k x k) = (c*I + b*(A_1 + ... + A_p))^-1, and D (k x k) the long-run sum
// of the given kind from the autocovariances: 0 two-sided
// Gamma(0) + sum over j >= 1 of (Gamma(j) + Gamma(j)'), 1 one-sided from lag
// 0, 2 one-sided from lag 1, 3 and 4 the transposes of 1 and 2 (other kinds
// as 1). Without autocovariance rows S stands for Gamma(0) of white noise.
// False, with D all +infinity and the singular-matrix error, when the matrix
// to invert is singular.
[[nodiscard]] bool varLongRunSum(DblMatrix& d, DblMatrix& e, const DblMatrix& gamma, const SymmMatrix& s,
                                 DblMatrix& coefficients, double b, double c, int32_t kind);

}  // namespace tamrix
