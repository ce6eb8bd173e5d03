#pragma once
// Sums and products carried in double-double precision, for the least-squares
// solver: a value is the unevaluated sum hi + lo of two doubles, good to about
// 106 bits. Products are split exactly (with the fused multiply-add where the
// processor has one, else by Dekker's splitting) and sums keep their rounding
// errors, so that the cancellation in X'X, X'y and y - Xb costs no digits.
//
// The block kernels read a column-major block of at most
// kCompensatedBlockRows rows (rows x cols, leading dimension ld) with an
// optional weight per row, as the solver gathers them.
// They sum eight rows at a time in separate lanes and add the lanes at the end
// of the block, so a result can differ from a sum in row order in the last
// bits of its low part. Products must not overflow: callers scale their
// columns by powers of two first when the data are extreme.

#include <cstdint>

namespace tamrix {

inline constexpr int32_t kCompensatedBlockRows = 512;

struct DoubleDouble {
  double hi = 0.0;
  double lo = 0.0;
};

// The exact sum and product: a + b == s.hi + s.lo, a*b == p.hi + p.lo (the
// product barring underflow).
[[nodiscard]] DoubleDouble twoSum(double a, double b);
[[nodiscard]] DoubleDouble twoProduct(double a, double b);
// Sums and products of double-double values, with relative errors of a few
// units in 2^-104; the results are normalised (|lo| at most half an ulp of hi).
[[nodiscard]] DoubleDouble addDoubleDouble(DoubleDouble a, DoubleDouble b);
[[nodiscard]] DoubleDouble addDoubleDouble(DoubleDouble a, double b);
[[nodiscard]] DoubleDouble multiplyDoubleDouble(DoubleDouble a, double b);
[[nodiscard]] DoubleDouble multiplyDoubleDouble(DoubleDouble a, DoubleDouble b);
// The nearest double.
[[nodiscard]] inline double roundDoubleDouble(DoubleDouble a) { return a.hi + a.lo; }

// acc += the cross products of the block's columns: acc holds the lower
// triangle of order cols packed by columns (element (i, j), i >= j, at
// j*cols - j*(j+1)/2 + i), and receives sum over the rows r of
// w[r]*x(r, i)*x(r, j), or x(r, i)*x(r, j) without weights.
void accumulateCrossProductsDD(DoubleDouble* acc, const double* block, int32_t ld, int32_t rows, int32_t cols,
                               const double* w);

// Residuals of one right-hand side on the first cols columns of the block:
// r[i] = y[i] - sum_j x(i, j)*b[j], formed in double-double and rounded.
// When given, g[j] += sum_i w[i]*x(i, j)*r[i] and ssr += sum_i w[i]*r[i]^2
// (without weights w = 1), in double-double from the residuals in
// double-double: g to about 106 bits, the sum of squares (which leaves out
// the product of the low parts with the rounded r) to a double's precision.
void residualsDD(double* r, const double* block, int32_t ld, int32_t rows, int32_t cols, const double* y,
                 const double* b, const double* w, DoubleDouble* g, DoubleDouble* ssr);

// The same two for a block given as one pointer per column: column j's rows
// are columns[j][0..rows-1]. Long passes read the data in place with these.
void accumulateColumnCrossProductsDD(DoubleDouble* acc, const double* const* columns, int32_t rows,
                                     int32_t cols, const double* w);
void columnResidualsDD(double* r, const double* const* columns, int32_t rows, int32_t cols, const double* y,
                       const double* b, const double* w, DoubleDouble* g, DoubleDouble* ssr);

// The cross products of several blocks summed before they are added up:
// lanes holds kCrossProductLaneDoubles doubles for every element of the lower
// triangle of order cols, packed as for accumulateCrossProductsDD, all 0 at
// first. accumulateCrossProductLanes adds a block's w[r]*x(r, i)*x(r, j) (or
// x(r, i)*x(r, j)) into them, and addCrossProductLanes adds the lanes to acc
// in double-double and sets them to 0 again; callers add them up every few
// thousand rows of a lane. About twice as fast as
// accumulateColumnCrossProductsDD and a little less exact: the products of
// every 128 rows are summed on accumulators offset by a power of two above
// their sum, five operations a product, and those sums enter the lanes by
// two-sums. Each 128 rows add an error of at most about 2^-90 times their
// largest product, where the two-sums of accumulateColumnCrossProductsDD err
// by about 2^-100 of the sum of the absolute products: enough to refine a
// solution on moments whose condition is up to about 10^10, not for the
// worst-conditioned covariances.
inline constexpr int32_t kCrossProductLaneDoubles = 16;
void accumulateCrossProductLanes(double* lanes, const double* const* columns, int32_t rows, int32_t cols,
                                 const double* w);
void addCrossProductLanes(DoubleDouble* acc, double* lanes, int32_t cols);

// Which implementation the block kernels use: the portable one, or one for
// processors with 256-bit or 512-bit vectors and the fused multiply-add. All
// do the same operations in the same order, so their results are identical.
enum class CompensatedKernelPath : int32_t { portable, vector256, vector512 };
// The path in use: the vector one where the processor runs it, unless the
// portable one was chosen.
[[nodiscard]] CompensatedKernelPath compensatedKernelPath();
// Limits the path for the whole process to `path` or narrower; answers the
// path now in use.
CompensatedKernelPath chooseCompensatedKernelPath(CompensatedKernelPath path);

}  // namespace tamrix
