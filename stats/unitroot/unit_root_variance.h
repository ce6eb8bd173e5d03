#pragma once
// Long-run variances of the unit-root tests: the five kernel estimators in
// the tests' own kernel numbering, the Newey-West and Andrews bandwidths,
// and the multivariate forms the panel tests call.
//
// A residual series is a vector over the sample's range (row r is the r-th
// observation of the range) with the ascending rows of its included
// observations; pairs of observations count only when both are included.
// Every routine gives NA and does nothing while an error is pending.

#include <cstdint>

namespace tamrix {

class ColumnList;
class DblMatrix;
class DblVector;
class IntVector;
class SymmMatrix;

// The tests' kernel codes; 5..7 are the autoregressive spectral methods.
inline constexpr int32_t kUnitRootKernelTruncated = 0;
inline constexpr int32_t kUnitRootKernelTukeyHanning = 1;
inline constexpr int32_t kUnitRootKernelBartlett = 2;
inline constexpr int32_t kUnitRootKernelParzen = 3;
inline constexpr int32_t kUnitRootKernelQuadraticSpectral = 4;

// Bandwidth methods.
inline constexpr int32_t kUnitRootBandwidthUser = 0;
inline constexpr int32_t kUnitRootBandwidthNeweyWest = 1;
inline constexpr int32_t kUnitRootBandwidthAndrews = 2;
inline constexpr int32_t kUnitRootBandwidthNeweyWestFixed = 3;
inline constexpr int32_t kUnitRootBandwidthByLagCriterion = 5;

// The output name of a spectral method 0..7, "unknown" for other codes.
const char* kernelName(int32_t code);

// k(x) for x >= 0.
double kernelTruncated(double x);
double kernelBartlett(double x);
double kernelTukeyHanning(double x);
double kernelParzen(double x);
double kernelQuadraticSpectral(double x);

// The weight of autocovariance j >= 1 under bandwidth b: k(j/b) for the
// truncated and quadratic-spectral kernels, k(j/(b + 1)) for the others;
// NA for a code outside 0..4.
double unitRootKernelWeight(int32_t code, double bandwidth, int32_t lag);

// gamma_j = sum of u(t) u(t - |j|) / divisor over the included pairs.
double autocovariance(const DblVector& u, const IntVector& included, double divisor, int32_t lag);

// gamma_0 + 2 sum of w_j gamma_j: j up to trunc(b) for codes 0..3, up to
// T - 1 for the quadratic-spectral kernel when b > 0. Error 500 ("unknown
// kernel type") for another code.
double kernelLongRunVariance(const DblVector& u, const IntVector& included, int32_t divisor, double bandwidth,
                             int32_t code);

// The Newey-West automatic bandwidth (Bartlett, Parzen, quadratic spectral
// only; error 500 for the others), cut to T - 1.
double neweyWestBandwidth(const DblVector& u, const IntVector& included, int32_t t, int32_t code);
// The AR(1) coefficient and innovation variance of the Andrews rule; rho NA
// leaves sigma2 as it was.
void ar1ForAndrews(const DblVector& u, const IntVector& included, int32_t t, double& rho, double& sigma2);
double andrewsBandwidth(double rho, double sigma2, int32_t t, int32_t code);
// By bandwidth method 1 (Newey-West), 2 (Andrews) or 3 (Newey-West fixed);
// error 400 for another method.
double selectBandwidth(const DblVector& u, const IntVector& included, int32_t t, int32_t code, int32_t method);
// Whether a user bandwidth is at most the longest lag the included rows have
// (T - 1 for a sample without gaps); a longer one is error 7 saying what the
// largest is, since its weights would reach lags with no pair.
bool userBandwidthFitsSample(double bandwidth, const IntVector& included);
// The kernel estimate with divisor T; a negative bandwidth is first replaced
// by the selected one (stored back). A selected bandwidth that is NA is
// error 29 "for automatic bandwidth selection procedure."; a user bandwidth
// (method 0) must fit the sample as above.
double longRunVarianceAuto(const DblVector& u, const IntVector& included, int32_t t, double& bandwidth,
                           int32_t code, int32_t method);
// floor(4 (T/100)^(2/9)): the fixed Newey-West rule and the dialog's default bandwidth.
int32_t neweyWestFixedBandwidth(int32_t t);

// Multivariate forms over the listed rows of the columns (rows ascending, a
// pair counting only when both rows are listed). Results are n x n in
// packed symmetric storage, sized here; on failure filled with NA.
// Gamma_j = sum of x(t) x(t - |j|)' / divisor (n x n, not symmetric).
void autocovarianceMatrix(DblMatrix& out, const ColumnList& x, const IntVector& included, double divisor,
                          int32_t lag);
void bartlettLongRunCovariance(SymmMatrix& out, const ColumnList& x, const IntVector& included, double divisor,
                               int32_t truncationLag);
void kernelLongRunCovariance(SymmMatrix& out, const ColumnList& x, const IntVector& included, int32_t divisor,
                             double bandwidth, int32_t code);
// The Newey-West bandwidth of the row sums.
double neweyWestBandwidthMulti(const ColumnList& x, const IntVector& included, int32_t t, int32_t code);

}  // namespace tamrix
