#pragma once
// Private to the compensated kernels: what the portable and the vector
// implementations share, so that both sum in the same order. Row i of a block
// goes to lane i % 4; a lane keeps a running sum s and the sum c of the
// rounding errors of its additions and products. At the end of a block the
// four lanes are added in a fixed order.

#include <cstdint>

#include "kernels/compensated_kernels.h"

namespace tamrix::compensated {

inline constexpr int32_t kLanes = 4;

struct Lanes {
  double s[kLanes] = {0.0, 0.0, 0.0, 0.0};
  double c[kLanes] = {0.0, 0.0, 0.0, 0.0};
};

// The four lanes as one double-double: their sums added with their errors
// kept, then the error sums.
DoubleDouble reduceLanes(const Lanes& lanes);

// The vector implementations (compensated_kernels_x86.cpp); callable only
// when hasVectorPath() answers true.
bool hasVectorPath();
void accumulateCrossProductsVector(DoubleDouble* acc, const double* block, int32_t ld, int32_t rows,
                                   int32_t cols, const double* w);
void residualsVector(double* r, const double* block, int32_t ld, int32_t rows, int32_t cols, const double* y,
                     const double* b, const double* w, DoubleDouble* g, DoubleDouble* ssr);

}  // namespace tamrix::compensated
