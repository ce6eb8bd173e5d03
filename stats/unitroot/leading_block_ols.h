#pragma once
// Least squares on a leading block of a cross-product matrix: the lag
// searches form the cross products of their largest regression once and fit
// every shorter one from a leading block of it.

#include <cstdint>

namespace tamrix {

class ColumnList;
class DblVector;
class IntVector;
class SymmMatrix;

// The regression of column 0 on columns 1..m-1 from the leading m x m block
// of `full` (packed, dependent first). b (length >= m - 1) receives the
// coefficients and ssr their sum of squared residuals: y'y - b'X'y, or,
// when that keeps less than a thousandth of y'y, the residuals summed
// directly over the listed rows of the columns. 0, or -1 with the error set:
// 19 for a short b or too few columns, 15 when X'X is near singular (pivot
// tolerance 1e-6), 500 for an NA sum.
int32_t olsOnLeadingBlock(const SymmMatrix& full, int32_t m, const ColumnList& columns, const IntVector& rows,
                          DblVector& b, double& ssr);

}  // namespace tamrix
