// Element utilities on packed symmetric storage: whole rows and columns,
// diagonals, reductions, and reordering by interchanges of rows and columns.

#include <algorithm>
#include <cmath>

#include "kernels/blas/blas.h"
#include "kernels/kernel_checks.h"
#include "kernels/reduction_kernels.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

// Element (i, j) of either triangle.
double& element(const SymmMatrix& s, int32_t i, int32_t j) {
  // Column storage holds only the lower triangle, so (2, 5) is found at (5, 2). A write through
  // the returned reference therefore changes both mirror positions at once.
  return i >= j ? *s.elementAddress(i, j) : *s.elementAddress(j, i);
}

// Element i of diagonal d (d <= 0).
double& diagonalElement(const SymmMatrix& s, int32_t d, int32_t i) { return *s.elementAddress(i - d, i); }

// With order 5, d = -2 gives length 3. A d beyond the last subdiagonal gives 0, so the loops over
// it do nothing.
int32_t diagonalLength(const SymmMatrix& s, int32_t d) { return std::max(s.order + d, 0); }

// Whether every entry of p names a position of order n, as the cycle walks need.
[[maybe_unused]] bool isPositionList(const IntVector& p, int32_t n) {
  // Only the range is tested here. The cycle walks also rely on the entries being distinct, which
  // callers must ensure.
  for (int32_t i = 0; i < p.length; ++i) {
    if (p[i] < 0 || p[i] >= n) return false;
  }
  return true;
}

// The complement of a position is negative even for 0, which becomes -1, and a second complement
// restores it. The sign can thus mark unvisited entries without a separate bit set.
void complementAll(IntVector& p) {
  for (int32_t i = 0; i < p.length; ++i) p[i] = ~p[i];
}

}  // namespace

// Left of the diagonal, row k crosses one column per element, so each address is computed anew;
// from the diagonal down, the elements lie next to each other in column k.
void SymmMatrix::fillRowCol(int32_t k, double value) {
  for (int32_t j = 0; j < k; ++j) *elementAddress(k, j) = value;
  double* column = elementAddress(k, k);
  for (int32_t i = 0; i < order - k; ++i) column[i] = value;
}

void SymmMatrix::copyRowColTo(int32_t k, DblVector& y) const {
  for (int32_t j = 0; j < order; ++j) y[j] = element(*this, k, j);
}

void SymmMatrix::setRowColFrom(int32_t k, const DblVector& v) {
  for (int32_t j = 0; j < order; ++j) element(*this, k, j) = v[j];
}

// This is the symmetric update that adds x * v to row k and to column k. The diagonal lies on both
// and takes the step twice: x = 3 and v[k] = 2 add 12 there.
void SymmMatrix::addScaledVectorToRowCol(int32_t k, const DblVector& v, double x) {
  for (int32_t j = 0; j < order; ++j) {
    if (j == k) {
      element(*this, k, k) += 2.0 * x * v[k];
    } else {
      element(*this, k, j) += x * v[j];
    }
  }
}

void SymmMatrix::rowSums(DblVector& y) const {
  // All sums are cleared before the walk, because column j already adds to the rows below it.
  for (int32_t i = 0; i < order; ++i) y[i] = 0.0;
  for (int32_t j = 0; j < order; ++j) {
    const double* column = elementAddress(j, j);
    y[j] += column[0];
    for (int32_t i = j + 1; i < order; ++i) {
      const double value = column[i - j];
      // A stored element below the diagonal stands for two, so it counts in its own row i and, as
      // its mirror image, in row j.
      y[i] += value;
      y[j] += value;
    }
  }
}

void SymmMatrix::fillDiagonal(int32_t d, double value) {
  const int32_t n = diagonalLength(*this, d);
  for (int32_t i = 0; i < n; ++i) diagonalElement(*this, d, i) = value;
}

void SymmMatrix::scaleDiagonal(int32_t d, double x) {
  // Zero is stored rather than multiplied in, so NaN and infinite elements become 0 as well.
  if (x == 0.0) {
    fillDiagonal(d, 0.0);
    return;
  }
  if (x == 1.0) return;
  const int32_t n = diagonalLength(*this, d);
  for (int32_t i = 0; i < n; ++i) diagonalElement(*this, d, i) *= x;
}

void SymmMatrix::copySubdiagonal(int32_t d, DblVector& v) const {
  const int32_t n = diagonalLength(*this, d);
  for (int32_t i = 0; i < n; ++i) v[i] = diagonalElement(*this, d, i);
}

void SymmMatrix::copyDiagonalTo(DblVector& v) const { copySubdiagonal(0, v); }

void SymmMatrix::setDiagonalFrom(int32_t d, const DblVector& v) {
  const int32_t n = diagonalLength(*this, d);
  for (int32_t i = 0; i < n; ++i) diagonalElement(*this, d, i) = v[i];
}

void SymmMatrix::addScalarToDiagonal(int32_t d, double x) {
  const int32_t n = diagonalLength(*this, d);
  for (int32_t i = 0; i < n; ++i) diagonalElement(*this, d, i) += x;
}

void SymmMatrix::addScaledVectorToDiagonal(int32_t d, const DblVector& v, double x) {
  const int32_t n = diagonalLength(*this, d);
  for (int32_t i = 0; i < n; ++i) diagonalElement(*this, d, i) += x * v[i];
}

// Here k counts downwards as a nonnegative number and is negated for the diagonal helpers. For
// order 5, k = 2 gives the three elements (2, 0), (3, 1) and (4, 2); a k outside 0..order gives an
// unallocated vector.
DblVector SymmMatrix::subdiagonal(int32_t k) const {
  DblVector v;
  if (k < 0 || k > order) return v;
  v.allocate(order - k);
  if (!v.holdsSharedEmptyBlock()) copySubdiagonal(-k, v);
  return v;
}

double SymmMatrix::sumOfElements() const {
  double diagonal = 0.0;
  double below = 0.0;
  for (int32_t j = 0; j < order; ++j) {
    const double* column = elementAddress(j, j);
    diagonal += column[0];
    for (int32_t i = 1; i < order - j; ++i) below += column[i];
  }
  // Each element below the diagonal was added once but occurs twice in the full matrix. Diagonal
  // 1, 3 with 2 below it gives 4 + 2 * 2 = 8.
  return diagonal + 2.0 * below;
}

// Counts each stored element once, so diagonal 1, 3 with 2 below it gives 6, where sumOfElements
// gives 8.
double SymmMatrix::sumOfPackedElements() const {
  const auto n = static_cast<int32_t>(elementCount());
  const int32_t one = 1;
  return sumStridedDoubles(&n, data, &one);
}

// For symmetric matrices the trace of the product equals the sum of elementwise products, so the
// product is never formed. The loop follows a's order, and b must have the same one.
double SymmMatrix::traceOfProduct(const SymmMatrix& a, const SymmMatrix& b) {
  double trace = 0.0;
  for (int32_t j = 0; j < a.order; ++j) {
    const double* ca = a.elementAddress(j, j);
    const double* cb = b.elementAddress(j, j);
    trace += ca[0] * cb[0] + 2.0 * blas::ddot(a.order - j - 1, ca + 1, 1, cb + 1, 1);
  }
  return trace;
}

bool SymmMatrix::containsNA() const {
  const int64_t n = elementCount();
  for (int64_t e = 0; e < n; ++e) {
    if (isNA(data[e])) return true;
  }
  return false;
}

// The strict comparison keeps the first of equal minima. A NaN never replaces the best so far, but
// a NaN at position a stays the answer, as nothing compares less than it.
int32_t SymmMatrix::argMinDiagonalFrom(int32_t a) const {
  int32_t best = a;
  for (int32_t i = a + 1; i < order; ++i) {
    if (*elementAddress(i, i) < *elementAddress(best, best)) best = i;
  }
  return best;
}

void SymmMatrix::reverseRange(int32_t a, int32_t b) {
  for (int32_t lo = std::min(a, b), hi = std::max(a, b); lo < hi; ++lo, --hi) swapRowsCols(lo, hi);
}

// Reverses interchanges of i with p[i] that were made in ascending i. Each interchange is its own
// inverse, so running them backwards restores the arrangement.
void SymmMatrix::undoInterchanges(const IntVector& p) {
  for (int32_t i = p.length - 1; i >= 0; --i) swapRowsCols(i, p[i]);
}

// Position i ends up with the variable that was at p[i]: p = 1, 2, 0 turns A, B, C into B, C, A.
// The list serves as its own visited marks and is back to its input values on return.
void SymmMatrix::permute(IntVector& p) {
  TAMRIX_KERNEL_CHECK(isPositionList(p, order), "not a permutation of the matrix's positions");
  complementAll(p);
  for (int32_t start = 0; start < p.length; ++start) {
    if (p[start] >= 0) continue;
    // Each position of the cycle takes the variable its entry names.
    int32_t at = start;
    p[at] = ~p[at];
    // The variable from the cycle's start travels along with the swaps, so the last position
    // already holds it and needs no interchange.
    while (p[at] != start) {
      const int32_t next = p[at];
      swapRowsCols(at, next);
      p[next] = ~p[next];
      at = next;
    }
  }
}

// The opposite direction of permute: the variable at i goes to position p[i], so p = 1, 2, 0 turns
// A, B, C into C, A, B. The list is likewise restored.
void SymmMatrix::permuteInverse(IntVector& p) {
  TAMRIX_KERNEL_CHECK(isPositionList(p, order), "not a permutation of the matrix's positions");
  complementAll(p);
  for (int32_t start = 0; start < p.length; ++start) {
    if (p[start] >= 0) continue;
    // The variable at the cycle's start is carried to where its entry names.
    p[start] = ~p[start];
    for (int32_t target = p[start]; target != start; target = p[target]) {
      swapRowsCols(start, target);
      // The entry must be decoded before the loop step, which reads it as the next target.
      p[target] = ~p[target];
    }
  }
}

}  // namespace tamrix
