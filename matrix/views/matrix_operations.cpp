// Element operations on dense matrices: fills, copies, scaling, sums and
// norms, over the dense matrix kernels and LAPACK.

#include <utility>

#include "kernels/blas/lapack.h"
#include "kernels/dense_matrix_kernels.h"
#include "kernels/int_kernels.h"
#include "kernels/packed_matrix_kernels.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_matrix.h"
#include "matrix/views/symm_matrix.h"

namespace tamrix {

// Applies fills, copies, scaling, sums and norms to matrices in place, mostly by handing shape,
// data and leading dimension to a kernel. Nothing here allocates or resizes, so the target must
// already have its size, and other views of the same storage see the change.
void DblMatrix::fill(double value) { fillDoubleMatrix(&rows, &cols, &value, data, &ld); }

// The shape copied is this matrix's, so m must have at least as many rows and columns.
void DblMatrix::assign(const DblMatrix& m) { copyDoubleMatrix("N", &rows, &cols, m.data, &m.ld, data, &ld); }

// The order comes from s, so this matrix needs room for s.order rows and columns.
void DblMatrix::setFromSymm(const SymmMatrix& s) { unpackSymmetric(&s.order, s.data, data, &ld); }

void DblMatrix::scale(double x) { scaleDoubleMatrix(&rows, &cols, &x, data, &ld); }

void DblMatrix::scaleColumnsByPower(const DblVector& d, double p) {
  // The qualifier is needed because the member's name hides the kernel of the same name.
  tamrix::scaleColumnsByPower(&rows, &cols, &p, d.data, &d.stride, data, &ld);
}

void DblMatrix::symmetrize(double x) { symmetrizeSum(rows, x, data, ld); }

// Treats the matrix as a stack of cols x cols blocks and transposes each in place. With 5 rows and
// 2 columns the blocks start at rows 0 and 2, and row 4 stays as it is.
void DblMatrix::transposeSquareBlocks() {
  const int32_t k = cols;
  // With no columns, top would never advance.
  if (k <= 0) return;
  for (int32_t top = 0; top + k <= rows; top += k) {
    for (int32_t i = 0; i < k; ++i) {
      // Starting at i + 1 swaps each pair once; a full sweep would swap it back.
      for (int32_t j = i + 1; j < k; ++j) std::swap(at(top + i, j), at(top + j, i));
    }
  }
}

void DblMatrix::addScaled(const DblMatrix& b, double a) {
  axpyDoubleMatrix("N", &rows, &cols, &a, b.data, &b.ld, data, &ld);
}

void DblMatrix::add(const DblMatrix& b) { addScaled(b, 1.0); }

void DblMatrix::subtract(const DblMatrix& b) { addScaled(b, -1.0); }

// LAPACK uses the work array for the infinity norm only, so null will do here.
double DblMatrix::oneNorm() const { return lapack::dlange('1', rows, cols, data, ld, nullptr); }

double DblMatrix::frobeniusNorm() const { return lapack::dlange('F', rows, cols, data, ld, nullptr); }

void IntMatrix::fill(int32_t value) {
  const int32_t one = 1;
  if (ld == rows) {
    const int64_t total = int64_t{rows} * cols;
    if (total <= 0) return;
    const auto n = static_cast<int32_t>(total);
    fillStridedInts(&n, &value, data, &one);
    return;
  }
  // Going by column leaves the elements between rows and ld alone, which in a sub-view belong to
  // the parent matrix.
  for (int32_t j = 0; j < cols; ++j) fillStridedInts(&rows, &value, &at(0, j), &one);
}

}  // namespace tamrix
