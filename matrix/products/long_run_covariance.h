#pragma once
// Kernel-weighted sums of autocovariances for HAC covariances, long-run
// variances and GMM weighting matrices, and the VAR prewhitening that may
// come before them with the recolouring that comes after.
//
// The data are a column list of k series with an optional row index list;
// the rows in list order are the observations t = 0, 1, .... With
// Gamma_j = sum over t of u_t u_{t+j}' (the pairs that exist) the kernel
// weights K[0], K[1], ... weight the lags; trailing weights that are exactly
// 0 are dropped first. Optional positions P give each observation's place
// in the sample: then the lag of a pair s > t is P[s] - P[t] and only pairs
// at a lag below the kernel's length count (contiguous positions are
// ignored). Optional observation weights multiply both members of every
// product. Results are updated as alpha*sum + beta*result.

#include <cstdint>

namespace tamrix {

class ColumnList;
class DblMatrix;
class DblVector;
class IntVector;
class SymmMatrix;

// Bits of the prewhitening flags. The coefficient matrix A has one column
// per series: first the deterministic rows (constant, then trend), then one
// block of k rows per lag, block j holding the coefficients on lag j of all
// k series.
inline constexpr int32_t kPrewhitenConstant = 1;
// The lag blocks start at lag 0 instead of lag 1.
inline constexpr int32_t kPrewhitenFromLagZero = 2;
// Each series on its own lags only.
inline constexpr int32_t kPrewhitenDiagonal = 4;
// A linear trend: the observation's position, or its row number without positions.
inline constexpr int32_t kPrewhitenTrend = 8;
// The prewhitening regression's row index lists give the first row of a
// contiguous run: observation t is row list[0] + t, for t below the list's
// length.
inline constexpr int32_t kPrewhitenRunStart = 0x20000;

// S (order k) = alpha*Omega + beta*S, Omega = K[0]*Gamma_0 + sum over j >= 1
// of K[j]*(Gamma_j + Gamma_j').
void longRunCovarianceSymm(SymmMatrix& s, const ColumnList& u, const IntVector* idx, const DblVector& kernel,
                           const IntVector* positions, const DblVector* w, const IntVector* idxW,
                           double alpha, double beta);

// M (k x k) = alpha*sum + beta*M with the sum chosen by type: 0 the
// two-sided Omega; 3 sum over j >= 0 of K[j]*Gamma_j (leads); 4 the same
// without lag 0; 1 and 2 the transposes of 3 and 4 (lags); any other type as 3.
// With a prewhitening matrix A (rows > 0) the sums run over the residuals of
// the data filtered by A (flags as above); observations without all their
// lags, or whose lags cross a gap in the positions, count as zeros.
void longRunCovarianceMatrix(DblMatrix& m, const ColumnList& u, const IntVector* idx, const DblVector& kernel,
                             int32_t type, const DblMatrix* prewhitening, int32_t flags,
                             const IntVector* positions, const DblVector* w, const IntVector* idxW,
                             double alpha, double beta);

// C (kx x ky) = alpha*sum + beta*C over the cross autocovariances
// sum over t of x_t y_{t+j}' of two lists with the same observations, by the
// types of the matrix form: 3 leads of Y, 1 lags of Y (x_{t+j} y_t'), 0 both
// with lag 0 once; 2 and 4 leave lag 0 out. Each list has its own weights.
void longRunCrossCovariance(DblMatrix& c, const ColumnList& x, const IntVector* idxX, const ColumnList& y,
                            const IntVector* idxY, const DblVector& kernel, int32_t type,
                            const IntVector* positions, const DblVector* wX, const IntVector* idxWX,
                            const DblVector* wY, const IntVector* idxWY, double alpha, double beta);

// Fits the prewhitening VAR by weighted least squares over the observations
// that have all their lags (by position when positions are given), each
// series on the constant, trend and lags of all series, or of itself alone
// with kPrewhitenDiagonal; A must be sized by the caller, its row count
// giving the number of lags. A receives the coefficients, V (optional) the
// residual covariance (the plain residual cross product when `count` is
// asked for, which receives the number of observations used), and E's
// listed rows the residuals, `fill` where an observation lacks lags. A
// without rows copies U into E, times the weights when given. Answers 0, or
// the failing column of the regressors' Cholesky factor with A, V and E's
// rows all NA, or -1 when an error or a user break is pending (diagonal form).
[[nodiscard]] int32_t prewhiteningRegression(DblMatrix& a, SymmMatrix* v, int32_t* count, ColumnList& e,
                                             const IntVector* idxE, const ColumnList& u,
                                             const IntVector* idxU, int32_t flags, const DblVector* w,
                                             const IntVector* idxW, const IntVector* positions, double fill);

// S = M'*Omega*M with M = (I - sum of A's lag blocks)^-1: the long-run
// covariance of the data from Omega, that of the prewhitening residuals.
// Answers 0, or the LU failure code with S all NA and the singular-matrix
// error. S may be Omega itself.
[[nodiscard]] int32_t recolorLongRunCovariance(SymmMatrix& s, const SymmMatrix& omega, const DblMatrix& a,
                                               int32_t flags);

}  // namespace tamrix
