// Blocks and sub-matrices of packed symmetric matrices, the two in-place
// moves of the partitioned layout, symmetric blocks placed into dense
// matrices, and the structured products of the diagonal-VECH ARCH terms.

#include <algorithm>
#include <cstring>

#include "kernels/blas/blas.h"
#include "kernels/kernel_checks.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"

namespace tamrix {
namespace {

// Only the lower triangle is stored, so indices above the diagonal are swapped. The result is a
// reference, and writing (i, j) or (j, i) changes the same element.
double& symmetricElement(const SymmMatrix& s, int32_t i, int32_t j) {
  return i >= j ? *s.elementAddress(i, j) : *s.elementAddress(j, i);
}

double* denseColumnAt(const DblMatrix& m, int32_t j) { return m.data + static_cast<ptrdiff_t>(j) * m.ld; }

ptrdiff_t triangleSize(int32_t n) { return static_cast<ptrdiff_t>(n) * (n + 1) / 2; }

// x*value, except that x = 1 keeps the bits of value (NA patterns included).
double scaled(double x, double value) { return x == 1.0 ? value : x * value; }

// The unscaled case is a plain copy, in line with scaled(); both runs must be contiguous, as parts
// of one packed or dense column are.
void scaleCopyRun(int32_t n, double x, const double* from, double* to) {
  if (x == 1.0) {
    blas::dcopy(n, from, 1, to, 1);
    return;
  }
  for (int32_t i = 0; i < n; ++i) to[i] = x * from[i];
}

}  // namespace

// Copies column by column because packed columns of different orders differ in length: column 0 of
// order 5 holds 5 elements, of which a b of order 3 fills the first 3.
void SymmMatrix::setLeadingFrom(const SymmMatrix& b) {
  for (int32_t j = 0; j < b.order; ++j)
    blas::dcopy(b.order - j, b.elementAddress(j, j), 1, elementAddress(j, j), 1);
}

void SymmMatrix::copyLeadingTo(SymmMatrix& b) const {
  for (int32_t j = 0; j < b.order; ++j)
    blas::dcopy(b.order - j, elementAddress(j, j), 1, b.elementAddress(j, j), 1);
}

// The width of m fixes the split: with order 5 and 2 columns, m supplies rows 2 to 4 of columns 0
// and 1 and needs 3 rows.
void SymmMatrix::setLowerRectangleFrom(const DblMatrix& m) {
  const int32_t a = m.cols;
  for (int32_t c = 0; c < a; ++c) blas::dcopy(order - a, denseColumnAt(m, c), 1, elementAddress(a, c), 1);
}

void SymmMatrix::copyLowerRectangleTo(DblMatrix& m) const {
  const int32_t a = m.cols;
  for (int32_t c = 0; c < a; ++c) blas::dcopy(order - a, elementAddress(a, c), 1, denseColumnAt(m, c), 1);
}

void SymmMatrix::setBlock(int32_t r, int32_t c, const DblMatrix& m, double x) {
  // The top right element is the critical one: 3 columns starting at c = 1 reach column 3, so r
  // must be at least 3.
  TAMRIX_KERNEL_CHECK(m.cols <= 0 || r >= c + m.cols - 1, "the block reaches above the diagonal");
  for (int32_t j = 0; j < m.cols; ++j) scaleCopyRun(m.rows, x, denseColumnAt(m, j), elementAddress(r, c + j));
}

void SymmMatrix::copyBlockTo(int32_t r, int32_t c, DblMatrix& m) const {
  // A block wholly in the lower triangle is contiguous down each column and can be copied in runs.
  if (r >= c + m.cols - 1) {
    for (int32_t j = 0; j < m.cols; ++j)
      blas::dcopy(m.rows, elementAddress(r, c + j), 1, denseColumnAt(m, j), 1);
    return;
  }
  // Above or across the diagonal: through the symmetric index.
  for (int32_t j = 0; j < m.cols; ++j) {
    for (int32_t i = 0; i < m.rows; ++i) m.at(i, j) = symmetricElement(*this, r + i, c + j);
  }
}

void SymmMatrix::setSymmetricBlock(int32_t r, int32_t c, const SymmMatrix& a, double x) {
  const int32_t m = a.order;
  // Off the diagonal the target is a full square, so both halves of a are written out; on the
  // diagonal, the lower half is enough.
  if (r >= c + m - 1) {
    for (int32_t j = 0; j < m; ++j) {
      for (int32_t i = 0; i < m; ++i) *elementAddress(r + i, c + j) = scaled(x, symmetricElement(a, i, j));
    }
    return;
  }
  TAMRIX_KERNEL_CHECK(r == c, "a symmetric block across the diagonal must sit on it");
  for (int32_t j = 0; j < m; ++j) {
    for (int32_t i = j; i < m; ++i)
      symmetricElement(*this, r + i, c + j) = scaled(x, *a.elementAddress(i, j));
  }
}

// Reading through the symmetric index lets the block lie below, across or above the diagonal; the
// lower triangle of the block at (r, c) is what b receives.
void SymmMatrix::copyPrincipalBlockTo(int32_t r, int32_t c, SymmMatrix& b) const {
  for (int32_t i = 0; i < b.order; ++i) {
    for (int32_t k = 0; i + k < b.order; ++k)
      *b.elementAddress(i + k, i) = symmetricElement(*this, r + i + k, c + i);
  }
}

// idx need not be sorted: for idx = (4, 1), out(1, 0) asks for s(1, 4) and gets the stored s(4,
// 1).
void SymmMatrix::extractSubmatrix(SymmMatrix& out, const SymmMatrix& s, const IntVector& idx) {
  for (int32_t j = 0; j < idx.length; ++j) {
    for (int32_t i = j; i < idx.length; ++i) *out.elementAddress(i, j) = symmetricElement(s, idx[i], idx[j]);
  }
}

void SymmMatrix::extractRectangleInPlace(DblMatrix& r) {
  // The rectangle is read through the packed layout, so it must be copied out before the triangle
  // is compacted.
  copyLowerRectangleTo(r);
  compactLeadingTriangle(r.cols);
}

void SymmMatrix::compactLeadingInPlace(SymmMatrix& b) {
  const int32_t a = b.order;
  const int32_t blockRows = order - a;
  // Must come before the moves below, which write over parts of the leading triangle.
  copyLeadingTo(b);
  if (blockRows <= 0) return;
  // Every column moves towards the end, so the last one goes first; column
  // a - 1 already lies at its partitioned place.
  for (int32_t c = a - 2; c >= 0; --c) {
    // For order 5 and a = 3 the triangle takes 6 slots. Column 1 of the rectangle moves from 7, 8
    // to 8, 9, an overlap that needs memmove; column 0 then goes from 3, 4 to 6, 7. In the
    // opposite order, slot 7 would be lost before it was read.
    std::memmove(data + triangleSize(a) + static_cast<ptrdiff_t>(c) * blockRows, elementAddress(a, c),
                 static_cast<size_t>(blockRows) * sizeof(double));
  }
}

void SymmMatrix::kroneckerProduct(SymmMatrix& out, const SymmMatrix& a, const SymmMatrix& b, double x) {
  const int32_t nb = b.order;
  for (int32_t q = 0; q < a.order; ++q) {
    for (int32_t p = q; p < a.order; ++p) {
      // Blocks with p > q lie entirely below the diagonal, so covering p >= q fills the stored
      // triangle of out.
      const double coefficient = x * *a.elementAddress(p, q);
      for (int32_t j = 0; j < nb; ++j) {
        // Diagonal blocks are packed triangles, the others full squares.
        for (int32_t i = p == q ? j : 0; i < nb; ++i) {
          *out.elementAddress(p * nb + i, q * nb + j) = coefficient * symmetricElement(b, i, j);
        }
      }
    }
  }
}

// dspmv counts the diagonal once and the loop adds it again: [[2, 1], [1, 3]] times (1, 1) gives
// (3, 4), then (5, 7). s must not overlap x, which is still read after s has been written.
void SymmMatrix::multiplyVectorDoubledDiagonal(DblVector& s, const SymmMatrix& m, const DblVector& x) {
  blas::dspmv(m.order, 1.0, m.data, x.data, x.stride, 0.0, s.data, 1);
  for (int32_t i = 0; i < m.order; ++i) s.data[i] += *m.elementAddress(i, i) * x[i];
}

void SymmMatrix::multiplyDoubledDiagonalPacked(SymmMatrix& out, const SymmMatrix& s, const SymmMatrix& o,
                                               int32_t count) {
  const int32_t n = s.order;
  // A negative count means all columns; otherwise just the leading count columns of out are set.
  const int32_t columns = count < 0 ? n : std::min(count, n);
  for (int32_t i = 0; i < columns; ++i) {
    for (int32_t j = i; j < n; ++j) {
      double sum = 0.0;
      // Starting at k = i takes o as lower triangular, with nothing above its diagonal. out must
      // not share storage with o, since o(i, i) is needed again after out(i, i) is stored.
      for (int32_t k = i; k < n; ++k) {
        const double t = k == j ? 2.0 * *s.elementAddress(j, j) : symmetricElement(s, j, k);
        sum += t * *o.elementAddress(k, i);
      }
      *out.elementAddress(j, i) = sum;
    }
  }
}

void SymmMatrix::scaledElementwiseRowSums(DblVector& y, const SymmMatrix& v, const SymmMatrix& s) {
  const int32_t n = s.order;
  for (int32_t j = 0; j < n; ++j) y[j] = 0.0;
  for (int32_t j = 0; j < n; ++j) {
    double sum = 0.0;
    for (int32_t i = 0; i < n; ++i) sum += symmetricElement(s, i, j) * symmetricElement(v, i, j);
    const double diagonal = *s.elementAddress(j, j);
    // The diagonal term enters twice, once in sum and once here. With s = [[2, 1], [1, 4]] and v =
    // [[3, 5], [5, 7]], y[0] = (11 + 6) / 4 = 4.25. A finite result needs a nonzero diagonal in s.
    y[j] = (sum + diagonal * *v.elementAddress(j, j)) / (2.0 * diagonal);
  }
}

void DblMatrix::setSymmetricBlock(int32_t r, int32_t c, const SymmMatrix& s, double x) {
  const int32_t n = s.order;
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t k = 0; i + k < n; ++k) at(r + i + k, c + i) = scaled(x, *s.elementAddress(i + k, i));
  }
  // A block on or across the diagonal gets its lower triangle only; one wholly below it is
  // completed to a square.
  if (r < c + n - 1) return;
  for (int32_t i = 0; i < n; ++i) {
    // Copies the values just stored, so x is applied once; k starts at 1 because the block's own
    // diagonal has no mirror.
    for (int32_t k = 1; i + k < n; ++k) at(r + i, c + i + k) = at(r + i + k, c + i);
  }
}

void DblMatrix::addSymmetricBlock(int32_t r, int32_t c, const SymmMatrix& s, double x) {
  const int32_t n = s.order;
  const bool fullSquare = r >= c + n - 1;
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t k = 0; i + k < n; ++k) {
      // Both halves add this value rather than copy one from the other, because the two targets
      // may hold different sums beforehand.
      const double value = x * *s.elementAddress(i + k, i);
      at(r + i + k, c + i) += value;
      // A square below the diagonal gets the mirrored elements added too.
      if (fullSquare && k > 0) at(r + i, c + i + k) += value;
    }
  }
}

void addToPackedIntSubmatrix(IntVector& t, int32_t order, const IntVector& idx, int32_t a) {
  // Column j starts after the shorter columns before it: with order 4, (3, 1) maps to 4 + 3 - 1 =
  // 6. Needs i >= j; the products are formed in 64 bits.
  auto packedIndex = [order](int32_t i, int32_t j) {
    return static_cast<int32_t>(static_cast<int64_t>(j) * order + i - static_cast<int64_t>(j) * (j + 1) / 2);
  };
  // idx must be strictly ascending, since the test below looks only at its ends and the pair loop
  // passes the later index as the row.
  const int32_t n = idx.length;
  // Consecutive indices name one packed block: one sweep down its columns.
  if (n > 1 && idx[n - 1] - idx[0] + 1 == n) {
    const int32_t first = idx[0];
    for (int32_t j = first; j < first + n; ++j) {
      const int32_t start = packedIndex(j, j);
      // For order 4 and idx = (1, 2) this adds to slots 4 and 5 for column 1 and slot 7 for column
      // 2.
      for (int32_t i = 0; i < first + n - j; ++i) t[start + i] += a;
    }
    return;
  }
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t k = j; k < n; ++k) t[packedIndex(idx[k], idx[j])] += a;
  }
}

}  // namespace tamrix
