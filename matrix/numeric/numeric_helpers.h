#pragma once
// Small numeric routines beside the views that single estimators and
// statistics share, so that every caller gets the same numbers: forward
// orthogonal deviations of the panel estimators, running sums, the
// kernel-weighted quadratic form of the long-run variances, a hyperbolic
// rotation for downdating triangular factors, an overflow-safe 2-vector length
// and the closed-form eigen decomposition of a 2 x 2 symmetric matrix.

#include <cstdint>

namespace tamrix {

class DblVector;
class IntVector;

// Replaces x[i] by sqrt(c/(c+1))*(x[i] - mean of the c later observations),
// or by weights[c]*(...) when weights are given. Without shift the result of
// observation i stays at i and the last position becomes NA; with shift it
// moves to i + 1 and the first position becomes NA. Trailing observations
// equal to the last one give exactly 0.
void forwardOrthogonalDeviations(DblVector& x, bool shift, const DblVector* weights);

// Inclusive: x[i] = s + x[0] + ... + x[i]; exclusive: x[i] = s + x[0] + ... + x[i-1].
void cumulativeSum(DblVector& x, double s, bool exclusive);

// Sum over t of x_t * sum over d of w[d]*x_(t+d), the lags d running over
// the nonzero weights; x_t is x[idx[t]] with an index list, else x[t] (x
// contiguous). With positions that have gaps the lag of a pair is the
// difference of their positions. halve multiplies w[0] by 0.5 in the
// caller's vector first, so that twice the result is the full quadratic form
// x'Tx of the symmetric Toeplitz matrix T(t, s) = w(|t - s|).
[[nodiscard]] double kernelQuadraticForm(const DblVector& x, const IntVector* idx, DblVector& w,
                                         const IntVector* positions, bool halve);

// The coefficients (c, s) of the hyperbolic rotation that zeroes q against p:
// c = 1/sqrt(1 - t^2), s = t*c with t = q/p, or roles exchanged when
// |q| > |p|; c = 1, s = 0 for q = 0; c = s = 0 when |q| = |p|, where no
// rotation exists.
void hyperbolicRotation(double& c, double& s, double p, double q);

// sqrt(a^2 + b^2) without overflow or underflow in the squares.
[[nodiscard]] double safeHypot(double a, double b);

// The eigenvalues of [[a, b], [b, c]], larger first, and when v1 and v2 are
// given the unit eigenvector of the larger one.
void symmetricEigen2x2(double& larger, double& smaller, double a, double b, double c, double* v1 = nullptr,
                       double* v2 = nullptr);

// 1/sqrt(x): the function applied to the eigenvalues to form S^(-1/2).
[[nodiscard]] double inverseSquareRoot(double x);

}  // namespace tamrix
