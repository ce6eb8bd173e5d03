#pragma once
// Kernel (local polynomial) regression of y on x on an equal grid over the
// x range: at each grid point a polynomial fitted by kernel-weighted least
// squares, by exact sums or binned moments, with one or three bandwidths;
// optionally the fits interpolated back at every observation.

#include <cstdint>
#include <span>
#include <vector>

namespace tamrix {

struct CurveTable;
struct KernelSetting;

// Grid rows of (grid value, fit per bandwidth), NA where a window holds no
// weight; the bandwidths used; and, when fitted is given, one column per
// bandwidth over the rows of x (NA at rows left out). observations is
// narrowed to the rows where x and y are both present. Errors: 29 without
// such a row, 74 for a bandwidth that is NA or not positive, 500 for an
// unknown kernel.
void computeKernelRegression(CurveTable& result, std::vector<double>& bandwidths, std::span<const double> x,
                             std::span<const double> y, std::vector<int32_t>& observations,
                             const KernelSetting& spec, int32_t degree, CurveTable* fitted);
// The fits on the grid from lo to hi over sorted pairs; error 16 when x and
// y differ in length.
void localPolynomialExact(std::span<const double> y, CurveTable& result, std::span<const double> x, double h,
                          double lo, double hi, const KernelSetting& spec, int32_t degree);
void localPolynomialBinned(std::span<const double> y, CurveTable& result, std::span<const double> x, double h,
                           double lo, double hi, const KernelSetting& spec, int32_t degree);
// out[t] is the linear binning of x^t (t < m) placed at the positions x,
// and with y the binning of y·x^t (error 16 for unequal lengths).
void binnedPowerSums(std::span<const double> x, std::vector<std::vector<double>>& out, int32_t m, int32_t gridPoints,
                     double lo, double delta);
[[nodiscard]] bool binnedResponsePowerSums(std::span<const double> x, std::vector<std::vector<double>>& out,
                                           std::span<const double> y, int32_t m, int32_t gridPoints, double lo,
                                           double delta);
// β from the moments s_0..s_2p and right-hand sides t_0..t_p of one window;
// a near-singular system lowers the degree until it solves. β_0 is NA when
// the window holds no weight. Returns the number of coefficients used.
int32_t solveLocalPolynomial(std::vector<double>& beta, std::span<const double> t, std::span<const double> s);
// β_0 + β_1 x + … by Horner's rule; NA when β_0 is.
double evaluatePolynomial(std::span<const double> beta, double x);

}  // namespace tamrix
