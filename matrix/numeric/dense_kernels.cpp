// Element-level kernels on dense vectors and matrices: conversions and random
// fills, missing-value tests, column moves and reorderings, gathers, folded
// sums, the Kronecker product, traces, searches and a convergence measure.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "kernels/blas/blas.h"
#include "kernels/blas/lapack.h"
#include "kernels/dense_matrix_kernels.h"
#include "kernels/fill_search_kernels.h"
#include "kernels/kernel_checks.h"
#include "kernels/reduction_kernels.h"
#include "matrix/storage/engine_error.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"
#include "runtime/missing_value.h"
#include "runtime/random/random_generator.h"

namespace tamrix {
namespace {

// The offset is widened to ptrdiff_t before the product, since j = 50000 with ld = 50000 gives
// 2.5e9, beyond int32_t.
double* columnAt(const DblMatrix& m, int32_t j) { return m.data + static_cast<ptrdiff_t>(j) * m.ld; }

void swapColumns(DblMatrix& m, int32_t a, int32_t b) {
  blas::dswap(m.rows, columnAt(m, a), 1, columnAt(m, b), 1);
}

void copyColumn(DblMatrix& m, int32_t from, int32_t to) {
  blas::dcopy(m.rows, columnAt(m, from), 1, columnAt(m, to), 1);
}

}  // namespace

// v sets the count, so this vector must hold at least v.length elements.
void DblVector::setFromInts(const IntVector& v) {
  if (stride == 1 && v.stride == 1) {
    for (int32_t i = 0; i < v.length; ++i) data[i] = v.data[i];
    return;
  }
  for (int32_t i = 0; i < v.length; ++i) (*this)[i] = v[i];
}

void DblVector::divideByInts(const IntVector& c) {
  for (int32_t i = 0; i < c.length; ++i) (*this)[i] /= c[i];
}

void DblVector::fillFromGenerator(RndGen& g) {
  for (int32_t i = 0; i < length; ++i) (*this)[i] = g.nextUniform();
}

void DblVector::fillNormal(RndGen& g) {
  for (int32_t i = 0; i < length; ++i) (*this)[i] = g.nextNormal();
}

void DblMatrix::fillUniform(RndGen& g) {
  // The column-major order of the draws is part of the result: ld has no influence, but swapping
  // the loops would put other numbers at (i, j).
  for (int32_t j = 0; j < cols; ++j) {
    for (int32_t i = 0; i < rows; ++i) at(i, j) = g.nextUniform();
  }
}

void DblMatrix::fillNormal(RndGen& g) {
  for (int32_t j = 0; j < cols; ++j) {
    for (int32_t i = 0; i < rows; ++i) at(i, j) = g.nextNormal();
  }
}

bool DblMatrix::containsNA() const {
  for (int32_t j = 0; j < cols; ++j) {
    for (int32_t i = 0; i < rows; ++i) {
      if (isNA(at(i, j))) return true;
    }
  }
  return false;
}

void DblMatrix::copyToContiguous(double* buffer) const {
  for (int32_t j = 0; j < cols; ++j) {
    if (rows > 0) {
      // Closes the gap between rows and ld: with rows = 3 and ld = 5, column 2 goes from offset 10
      // to offset 6 of buffer.
      std::memcpy(buffer + static_cast<ptrdiff_t>(j) * rows, columnAt(*this, j),
                  static_cast<size_t>(rows) * sizeof(double));
    }
  }
}

// The sign of k picks the mode; 0 and -1 match no branch and change nothing.
void DblMatrix::reverseColumnBlocks(int32_t k) {
  if (k == 1) {
    for (int32_t j = 0; j < cols / 2; ++j) swapColumns(*this, j, cols - 1 - j);
  } else if (k > 1) {
    // Whole blocks trade places and keep their inner order: 6 columns with k = 2 end up as 4 5 2 3
    // 0 1.
    const int32_t blocks = cols / k;
    for (int32_t b = 0; b < blocks / 2; ++b) {
      for (int32_t t = 0; t < k; ++t) swapColumns(*this, b * k + t, (blocks - 1 - b) * k + t);
    }
  } else if (k < -1) {
    // A negative k reverses inside each block and leaves the blocks where they are: 6 columns with
    // k = -3 end up as 2 1 0 5 4 3.
    const int32_t size = -k;
    TAMRIX_KERNEL_CHECK(cols % size == 0, "column count is not a multiple of the block size");
    for (int32_t start = 0; start + size <= cols; start += size) {
      for (int32_t t = 0; t < size / 2; ++t) swapColumns(*this, start + t, start + size - 1 - t);
    }
  }
}

void DblMatrix::reverseRows(int32_t k) {
  for (int32_t j = 0; j < cols; ++j) reverseStridedDoubles(rows, columnAt(*this, j), 1, k);
}

// last is the rightmost target: with last = 4 and by = 2, columns 2, 1 and 0 go to 4, 3 and 2,
// while columns 0 and 1 keep their old contents.
void DblMatrix::shiftColumnsRight(int32_t last, int32_t by) {
  if (by < 1) return;
  // From the right, so that no column is overwritten before it has moved.
  for (int32_t j = last; j >= by; --j) copyColumn(*this, j - by, j);
}

void DblMatrix::shiftColumnsLeft(int32_t first, int32_t by) {
  if (by < 1) return;
  // Left to right, so that a column is read before it becomes a target. With 5 columns, first = 1
  // and by = 2, columns 3 and 4 go to 1 and 2 and also stay in place.
  for (int32_t j = first; j + by < cols; ++j) copyColumn(*this, j + by, j);
}

void DblMatrix::permuteColumns(IntVector& p) {
  if (cols <= 1 || rows <= 0) return;
  TAMRIX_KERNEL_CHECK(p.stride == 1, "the permutation must be contiguous");
  // dlapmt expects 1-based indices, so p is raised for the call and lowered again afterwards,
  // which is why p is not const. With p = (2, 0, 1) the forward form puts old column 2 into column
  // 0.
  p.addScalar(1);
  lapack::dlapmt(true, rows, cols, data, ld, p.data);
  p.addScalar(-1);
}

// The row count comes from this matrix, not from rowRange: first = 1, step = 2 and 3 rows take
// source rows 1, 3 and 5.
void DblMatrix::gatherColumns(const DblMatrix& src, const IndexRange& rowRange, const IntVector& columnList) {
  for (int32_t i = 0; i < columnList.length; ++i) {
    blas::dcopy(rows, columnAt(src, columnList[i]) + rowRange.first, rowRange.step, columnAt(*this, i), 1);
  }
}

void DblMatrix::gatherRowsAndColumns(const DblMatrix& src, const IntVector& rowIdx, const IntVector& colIdx) {
  // dgthr gets the bare index pointer and no stride, so the indices must be adjacent; a single one
  // is fine with any stride.
  TAMRIX_KERNEL_CHECK(rowIdx.stride == 1 || rowIdx.length <= 1, "the row list must be contiguous");
  for (int32_t i = 0; i < colIdx.length; ++i) {
    blas::dgthr(rowIdx.length, columnAt(src, colIdx[i]), columnAt(*this, i), rowIdx.data, 0);
  }
}

void DblMatrix::foldAddColumns(const DblMatrix& src, double a, double b) {
  for (int32_t j = 0; j < src.cols; ++j) {
    foldAddStrided(src.rows, rows, columnAt(*this, j), 1, columnAt(src, j), 1, a, b);
  }
}

void DblMatrix::kroneckerAccumulate(DblMatrix& out, const DblMatrix& a, const DblMatrix& b, double alpha,
                                    double beta) {
  if (beta != 0.0) scaleDoubleMatrix(&out.rows, &out.cols, &beta, out.data, &out.ld);
  for (int32_t i = 0; i < a.cols; ++i) {
    for (int32_t j = 0; j < a.rows; ++j) {
      // Element (j, i) of a scales one copy of b whose corner lies at row j*b.rows, column
      // i*b.cols: with a 2 x 3 b, a(1, 2) starts at (2, 6).
      const double c = alpha * a.at(j, i);
      double* block =
          out.data + static_cast<ptrdiff_t>(j) * b.rows + static_cast<ptrdiff_t>(i) * b.cols * out.ld;
      // With beta = 0 a block is written even for c = 0, because the old contents of out were not
      // scaled away; otherwise a zero c adds nothing and is skipped.
      if (beta == 0.0) {
        scaleCopyDoubleMatrix("N", &b.rows, &b.cols, &c, b.data, &b.ld, block, &out.ld);
      } else if (c != 0.0) {
        axpyDoubleMatrix("N", &b.rows, &b.cols, &c, b.data, &b.ld, block, &out.ld);
      }
    }
  }
}

// Answers (-1, -1) when there is no off-diagonal element, as in a 1 x 1 matrix. Ties keep the
// first in column order.
void DblMatrix::largestOffDiagonal(int32_t& row, int32_t& col) const {
  row = -1;
  col = -1;
  double largest = 0.0;
  for (int32_t i = 0; i < cols; ++i) {
    for (int32_t j = 0; j < rows; ++j) {
      if (j == i) continue;
      const double size = std::fabs(at(j, i));
      // The first off-diagonal element is the candidate whatever its size.
      if (row < 0 || size > largest) {
        row = j;
        col = i;
        largest = size;
      }
    }
  }
}

void DblMatrix::luDeterminant(double& mantissa, int32_t& exponent, const IntVector& p) const {
  const int32_t n = std::min(rows, cols);
  // Stepping by ld + 1 walks down the diagonal.
  const int32_t step = ld + 1;
  const int32_t noGrowth = 0;
  productWithExponentStrided(&n, data, &step, &noGrowth, &mantissa, &exponent);
  // p is read as 0-based row interchanges, each p[i] != i being one swap and one change of sign:
  // (2, 2, 2) flips twice. A final permutation would not do here, since the even (1, 2, 0) would
  // flip three times.
  for (int32_t i = 0; i < p.length; ++i) {
    if (p[i] != i) mantissa = -mantissa;
  }
}

DblMatrix kroneckerProduct(const DblMatrix& a, const DblMatrix& b) {
  DblMatrix out;
  // The sizes are formed in 64 bits so that overflow is seen: 50000 times 50000 is above INT32_MAX
  // and returns out unallocated.
  const int64_t rows = int64_t{a.rows} * b.rows;
  const int64_t cols = int64_t{a.cols} * b.cols;
  if (rows > INT32_MAX || cols > INT32_MAX) {
    matrixEngineError(kEngineSizeTooLarge);
    return out;
  }
  out.allocate(static_cast<int32_t>(rows), static_cast<int32_t>(cols));
  if (out.rows != rows || out.cols != cols) return out;  // the size check or allocation failed
  DblMatrix::kroneckerAccumulate(out, a, b, 1.0, 0.0);
  return out;
}

// Sums the diagonal without forming the product: row i of x, read with stride x.ld, meets column i
// of m. m needs at least x.cols rows and x.rows columns.
double traceOfProduct(const DblMatrix& x, const DblMatrix& m) {
  double trace = 0.0;
  for (int32_t i = 0; i < x.rows; ++i) {
    trace += blas::ddot(x.cols, x.data + i, x.ld, m.data + static_cast<ptrdiff_t>(i) * m.ld, 1);
  }
  return trace;
}

double relativeDifferenceNorm(const DblVector& x, const IntVector* xIdx, const DblVector& y,
                              const IntVector* yIdx, int32_t type, double floor) {
  const int32_t n = xIdx != nullptr ? xIdx->length : x.length;
  double sum = 0.0;
  double largest = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const double xi = x[xIdx != nullptr ? (*xIdx)[i] : i];
    const double yi = y[yIdx != nullptr ? (*yIdx)[i] : i];
    // x = 3, y = 4 and floor = 1 give 1/4 = 0.25. A positive floor keeps two zeros from dividing 0
    // by 0.
    const double d = std::fabs(xi - yi) / std::max({floor, std::fabs(xi), std::fabs(yi)});
    switch (type) {
      case 0: sum += d; break;
      case 1: sum += d * d; break;
      default:
        if (d > largest) largest = d;
        break;
    }
  }
  switch (type) {
    case 0: return sum;
    case 1: return std::sqrt(sum);
    case 2: return largest;
    // An unknown type runs through the maximum branch above and is turned into NA only here.
    default: return NA;
  }
}

}  // namespace tamrix
