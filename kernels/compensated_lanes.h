#pragma once
// Private to the compensated kernels: what the portable and the vector
// implementations share, so that all sum in the same order. Row i of a block
// goes to lane i % 8; a lane keeps a running sum s and the sum c of the
// rounding errors of its additions and products. At the end of a block the
// eight lanes are added in a fixed order.
//
// Every path is a table of the same kernels. A vector kernel does the rows
// of a block in whole groups of eight, one row per lane, and answers how many
// rows it did; the shared code does the remaining rows with the portable
// operations, each in its own lane, so that a path changes how many rows are
// done at once and never the order of the operations of a lane.

#include <cstdint>

#include "kernels/compensated_kernels.h"

namespace tamrix::compensated {

inline constexpr int32_t kLanes = 8;

// Not initialised by itself: a kernel adds to lanes that start at 0.
struct Lanes {
  double s[kLanes];
  double c[kLanes];
};
static_assert(sizeof(Lanes) == kCrossProductLaneDoubles * sizeof(double));

// The eight lanes as one double-double: their sums added with their errors
// kept, then the error sums.
DoubleDouble reduceLanes(const Lanes& lanes);

// The rounding error of a*b given p = fl(a*b), exactly.
double productError(double a, double b, double p);
// hi[i] = w[i]*x[i] rounded and lo[i] its rounding error, plus w[i]*xLow[i]
// when xLow is given: w times the double-double x + xLow.
void weightedValues(double* hi, double* lo, const double* w, const double* x, const double* xLow,
                    int32_t rows);

// The most columns a kernel of a table takes at once.
inline constexpr int32_t kMaxGroupColumns = 8;

// The kernels of one path. Each does rows 0 to full - 1 for a multiple of
// eight `full` of its choosing (0 on the portable path) and answers it.
struct KernelTable {
  // Columns of the product group: what the path's registers hold.
  int32_t productGroup = 1;
  // out[q] += the lanes of sum over the rows of a*x[q] in double-double,
  // with al*x[q] added into the errors when al is given, q < count.
  int32_t (*sumProducts)(Lanes* out, const double* a, const double* al, const double* const* x, int32_t count,
                         int32_t rows) = nullptr;
  // The cross products of a block of rows added to out[q], q < count, on
  // accumulators offset by sigma[q]: a power of two at least four times what
  // the products of a lane can add up to, so that every partial sum t of a lane
  // stays above every product in size. A product p = a*x then enters t by
  // the fast two-sum, and the part of it that t did not take, a*x - (t' - t),
  // comes exactly from one fused multiply-subtract (plus al*x when al is
  // given) into the lane's error sum c. The kernel does the whole groups of
  // eight rows; when that is every row it adds each lane's t - sigma and c
  // to out[q] (offsetFlush) and answers rows, else it leaves t and c in
  // block[q].s and block[q].c for the shared code to finish.
  int32_t (*offsetProducts)(Lanes* out, Lanes* block, const double* a, const double* al,
                            const double* const* x, const double* sigma, int32_t count,
                            int32_t rows) = nullptr;
  // The largest |x[i]| over the whole groups of eight rows, in *largest (0
  // for none); answers the rows it looked at.
  int32_t (*largestMagnitude)(double* largest, const double* x, int32_t rows) = nullptr;
  // r, rl = y - sum_j x[j]*b[j] in double-double, per row.
  int32_t (*residualRows)(double* r, double* rl, const double* const* x, int32_t cols, const double* y,
                          const double* b, int32_t rows) = nullptr;
};

// The vector paths (compensated_kernels_x86.cpp): the widest the processor
// runs, and the table of a path (null for the portable one, or one the
// program was not built with).
CompensatedKernelPath widestVectorPath();
const KernelTable* vectorKernels(CompensatedKernelPath path);

}  // namespace tamrix::compensated
