#pragma once
// The kernel density estimate of one data column on an equal grid, by exact
// kernel sums or by linear binning and a discrete convolution, at one
// bandwidth or bracketed at 0.5, 1 and 1.5 times it; and the automatic
// density bandwidth (normal reference with the kernel's canonical factor).

#include <cstdint>
#include <span>
#include <vector>

namespace tamrix {

struct CurveTable;
struct KernelSetting;

// Error 74 with the second text of a bandwidth that cannot be computed.
void setBandwidthError();
// The canonical bandwidth ratio of a kernel to the normal one; 1 for a code
// outside 0 to 6 (its evaluation then fails with error 500).
double canonicalKernelFactor(int32_t kernelCode);
// The automatic bandwidth of sorted values: 0.9·min(σ, IQR/1.34)·n^(-1/5)
// (σ with divisor n, σ alone when the IQR is 0) times the kernel's factor.
// NA with error 74 when it is not positive.
double automaticDensityBandwidth(std::span<const double> sorted, int32_t kernelCode);

// Grid rows of (grid value, density per bandwidth) and the bandwidths used,
// over the observations where the column is not NA (observations is
// narrowed to them). Errors: 29 without observations, 74 when the
// automatic bandwidth fails, 603 for a given bandwidth that is not
// positive, 500 for an unknown kernel.
void computeKernelDensity(CurveTable& result, std::vector<double>& bandwidths, std::span<const double> column,
                          std::vector<int32_t>& observations, const KernelSetting& spec);
void kernelDensityExact(std::span<const double> x, CurveTable& result, double h, double lo, double hi,
                        const KernelSetting& spec);
void kernelDensityBinned(std::span<const double> x, CurveTable& result, double h, double lo, double hi,
                         const KernelSetting& spec);

}  // namespace tamrix
