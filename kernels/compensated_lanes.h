#pragma once
// Private to the compensated kernels: what the portable and the vector
// implementations share, so that all sum in the same order. Row i of a block
// goes to lane i % 8; a lane keeps a running sum s and the sum c of the
// rounding errors of its additions and products. At the end of a block the
// eight lanes are added in a fixed order.

#include <cstdint>

#include "kernels/compensated_kernels.h"

namespace tamrix::compensated {

inline constexpr int32_t kLanes = 8;

struct Lanes {
  double s[kLanes] = {};
  double c[kLanes] = {};
};

// The eight lanes as one double-double: their sums added with their errors
// kept, then the error sums.
DoubleDouble reduceLanes(const Lanes& lanes);

// The rounding error of a*b given p = fl(a*b), exactly.
double productError(double a, double b, double p);
// hi[i] = w[i]*x[i] rounded and lo[i] its rounding error, plus w[i]*xLow[i]
// when xLow is given: w times the double-double x + xLow.
void weightedValues(double* hi, double* lo, const double* w, const double* x, const double* xLow,
                    int32_t rows);

// The vector implementations (compensated_kernels_x86.cpp). The widest path
// the processor runs: portable when it has no 256-bit vectors with the fused
// multiply-add.
CompensatedKernelPath widestVectorPath();
void accumulateCrossProducts256(DoubleDouble* acc, const double* block, int32_t ld, int32_t rows,
                                int32_t cols, const double* w);
void residuals256(double* r, const double* block, int32_t ld, int32_t rows, int32_t cols, const double* y,
                  const double* b, const double* w, DoubleDouble* g, DoubleDouble* ssr);

}  // namespace tamrix::compensated
