// Inverses and factors of estimators' square buffers over the packed and LU
// factorisations, with the one near-singularity rule.

#include "matrix/factorisations/dense_inverses.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>
#include <vector>

#include "matrix/factorisations/factorisation_support.h"
#include "matrix/factorisations/lu_factorisation.h"
#include "matrix/storage/temp_stack_allocator.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

using factorisation::scaleBothSides;

// The widening comes before the multiply because j * n can pass the int32 range: with n = 50000
// and j = 49999 it is 2,499,950,000. For n = 3, element (1, 2) sits at 2 * 3 + 1 = 7.
double& element(double* a, int32_t n, int32_t i, int32_t j) { return a[static_cast<ptrdiff_t>(j) * n + i]; }
double element(const double* a, int32_t n, int32_t i, int32_t j) {
  return a[static_cast<ptrdiff_t>(j) * n + i];
}

// The lower triangle of the buffer in packed storage from the thread's stack
// allocator; order 0 when it could not be had.
SymmMatrix packedLower(const double* a, int32_t n) {
  SymmMatrix s;
  s.allocate(n, threadStackAllocator());
  // Callers compare the order with n before they use the result, since this early return is the
  // one sign that the storage failed.
  if (s.order != n) return s;
  // Reads nothing above the diagonal, so the upper triangle of a has no effect on the packed copy.
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = j; i < n; ++i) *s.elementAddress(i, j) = element(a, n, i, j);
  return s;
}

// Both triangles of the buffer from s, times sign (-1 leaves no -0).
void spreadSymmetric(double* a, int32_t n, const SymmMatrix& s, double sign = 1.0) {
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = j; i < n; ++i) {
      const double x = *s.elementAddress(i, j);
      element(a, n, i, j) = element(a, n, j, i) = x == 0.0 ? 0.0 : sign * x;
    }
}

bool allFinite(const double* a, int64_t count) {
  for (int64_t i = 0; i < count; ++i)
    if (!std::isfinite(a[i])) return false;
  return true;
}

// A NaN estimate compares false and so counts as a refusal.
bool accepted(double rcond) { return rcond >= kNearSingularReciprocalCondition; }

// s becomes its inverse, judged and factored scaled to a unit diagonal; s
// unchanged on a refusal.
bool invertScaled(SymmMatrix& s, bool allowIndefinite) {
  const int32_t n = s.order;
  if (n <= 0) return true;
  // A NaN or infinity is turned away here, before it can reach the scaling or the factorisation.
  if (!allFinite(s.data, s.elementCount())) return false;
  DblVector d;
  d.allocate(n, threadStackAllocator());
  SymmMatrix work;
  work.allocate(n, threadStackAllocator());
  if (d.length != n || work.order != n) return false;
  double smallest = 0.0;
  double largest = 0.0;
  s.diagonalScaling(smallest, largest, d);
  // The factorisation runs on a copy, which is what lets the refusals below return with s
  // untouched.
  work.assign(s);
  scaleBothSides(work, d);
  double rcond = 0.0;
  if (work.choleskyLapack(&rcond) == 0) {
    // A Cholesky that succeeds but is near singular is refused outright; the indefinite route is
    // tried just when Cholesky itself fails.
    if (!accepted(rcond)) return false;
    work.invertFromCholesky();
  } else {
    if (!allowIndefinite) return false;
    // The Cholesky attempt worked in place and spoiled the copy, so it is rebuilt from s with the
    // same d.
    work.assign(s);
    scaleBothSides(work, d);
    IntVector pivots;
    pivots.allocate(n, threadStackAllocator());
    // The order of the tests matters: the pivots must have their storage before the factorisation
    // fills them, and rcond is meaningful only once it has run.
    if (pivots.length != n || work.factorIndefinite(pivots, &rcond) != 0 || !accepted(rcond)) return false;
    work.invertFromIndefinite(pivots);
  }
  if (!allFinite(work.data, work.elementCount())) return false;
  // A^-1 = D (D A D)^-1 D, so the inverse is multiplied by d again, not divided. For the 1 x 1
  // matrix 4, d = 1/2: the scaled matrix is 1, its inverse 1, and 1 * 1/2 * 1/2 = 1/4.
  scaleBothSides(work, d);
  s.assign(work);
  return true;
}

// Only the lower triangle of a is read and checked, but both triangles are written, and not before
// the inversion has succeeded.
bool invertBuffer(double* a, int32_t n, bool allowIndefinite) {
  if (n <= 0) return true;
  SymmMatrix s = packedLower(a, n);
  if (s.order != n || !invertScaled(s, allowIndefinite)) return false;
  spreadSymmetric(a, n, s);
  return true;
}

}  // namespace

bool solveSymmetric(const double* a, int32_t n, double* b, int32_t cols) {
  if (n <= 0 || cols <= 0) return true;
  // Unlike invertBuffer, this checks the whole buffer, so a NaN above the diagonal also refuses
  // the solve.
  if (!allFinite(a, int64_t{n} * n) || !allFinite(b, int64_t{n} * cols)) return false;
  SymmMatrix s = packedLower(a, n);
  DblVector d;
  d.allocate(n, threadStackAllocator());
  DblMatrix x;
  x.allocate(n, cols, threadStackAllocator());
  if (s.order != n || d.length != n || x.rows != n) return false;
  double smallest = 0.0;
  double largest = 0.0;
  s.diagonalScaling(smallest, largest, d);
  // A^-1 b = D (D A D)^-1 D b.
  scaleBothSides(s, d);
  // The scaled right-hand sides go to x, and b keeps its values until the solution has passed its
  // last check.
  for (int32_t j = 0; j < cols; ++j)
    for (int32_t i = 0; i < n; ++i) x.at(i, j) = d[i] * b[static_cast<ptrdiff_t>(j) * n + i];
  double rcond = 0.0;
  if (s.choleskyLapack(&rcond) == 0) {
    if (!accepted(rcond)) return false;
    SymmMatrix::solveCholeskyMatrix(x, s);
  } else {
    // The failed Cholesky overwrote s, so the matrix is packed again from a; d still fits because
    // the diagonal it came from is the same.
    s.assign(packedLower(a, n));
    scaleBothSides(s, d);
    IntVector pivots;
    pivots.allocate(n, threadStackAllocator());
    if (pivots.length != n || s.factorIndefinite(pivots, &rcond) != 0 || !accepted(rcond)) return false;
    for (int32_t j = 0; j < cols; ++j) {
      DblVector column = x.column(j);
      SymmMatrix::solveIndefiniteVector(column, s, pivots);
    }
  }
  if (!allFinite(x.data, int64_t{n} * cols)) return false;
  // The outer D of the identity above, applied as the solution is copied back.
  for (int32_t j = 0; j < cols; ++j)
    for (int32_t i = 0; i < n; ++i) b[static_cast<ptrdiff_t>(j) * n + i] = d[i] * x.at(i, j);
  return true;
}

bool invertPositiveDefinite(double* a, int32_t n) { return invertBuffer(a, n, false); }

bool invertSymmetric(double* a, int32_t n) { return invertBuffer(a, n, true); }

bool invertPositiveDefinite(SymmMatrix& s) { return invertScaled(s, false); }

// No scaling is done here, so the units of rows and columns do count: diag(1, 1e-20) has a
// reciprocal condition of 1e-20 and is refused, where the symmetric routines first bring it to a
// unit diagonal.
bool invertSquare(double* a, int32_t n) {
  if (n <= 0) return true;
  if (!allFinite(a, int64_t{n} * n)) return false;
  DblMatrix lu;
  lu.allocate(n, n, threadStackAllocator());
  IntVector pivots;
  pivots.allocate(n, threadStackAllocator());
  if (lu.rows != n || pivots.length != n) return false;
  // The flat copy relies on lu having leading dimension n, the same layout as the buffer.
  for (int64_t i = 0; i < int64_t{n} * n; ++i) lu.data[i] = a[i];
  double rcond = 0.0;
  if (factorLuInPlace(lu, pivots, &rcond) != 0 || !accepted(rcond)) return false;
  DblMatrix::inverseFromLU(lu, pivots);
  if (!allFinite(lu.data, int64_t{n} * n)) return false;
  for (int64_t i = 0; i < int64_t{n} * n; ++i) a[i] = lu.data[i];
  return true;
}

bool solveSquare(const double* a, int32_t n, double* b, int32_t cols, double pivotTolerance) {
  if (n <= 0 || cols <= 0) return true;
  if (!allFinite(a, int64_t{n} * n) || !allFinite(b, int64_t{n} * cols)) return false;
  DblMatrix lu;
  lu.allocate(n, n, threadStackAllocator());
  IntVector pivots;
  pivots.allocate(n, threadStackAllocator());
  DblMatrix x;
  x.allocate(n, cols, threadStackAllocator());
  if (lu.rows != n || pivots.length != n || x.rows != n) return false;
  double scale = 0.0;
  for (int64_t i = 0; i < int64_t{n} * n; ++i) {
    lu.data[i] = a[i];
    scale = std::max(scale, std::fabs(a[i]));
  }
  // No condition estimate is asked for, as the pivot test below decides instead.
  if (factorLuInPlace(lu, pivots, nullptr) != 0) return false;
  // After the factorisation the diagonal of lu holds the pivots. With a tolerance of 1e-12 and a
  // largest element of 500, each must exceed 5e-10. The negated comparison also refuses a NaN
  // pivot, and the strict one an all-zero matrix, where both sides are 0.
  for (int32_t k = 0; k < n; ++k)
    if (!(std::fabs(lu.at(k, k)) > pivotTolerance * scale)) return false;
  for (int32_t j = 0; j < cols; ++j)
    for (int32_t i = 0; i < n; ++i) x.at(i, j) = b[int64_t{j} * n + i];
  DblMatrix::solveLUMatrix(x, lu, pivots);
  for (int32_t j = 0; j < cols; ++j)
    for (int32_t i = 0; i < n; ++i)
      if (!std::isfinite(x.at(i, j))) return false;
  for (int32_t j = 0; j < cols; ++j)
    for (int32_t i = 0; i < n; ++i) b[int64_t{j} * n + i] = x.at(i, j);
  return true;
}

int32_t completePivotingRank(const double* a, int32_t n, double tolerance) {
  if (n <= 0) return 0;
  std::vector<double> w;
  std::vector<char> usedRow, usedColumn;
  try {
    w.assign(a, a + int64_t{n} * n);
    usedRow.assign(static_cast<size_t>(n), 0);
    usedColumn.assign(static_cast<size_t>(n), 0);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  auto at = [&w, n](int32_t i, int32_t j) -> double& { return w[static_cast<size_t>(j) * n + i]; };
  double largest = 0.0;
  for (const double x : w) largest = std::max(largest, std::fabs(x));
  // Fixed from the original elements, so growth or shrinkage during the elimination does not move
  // the cut-off.
  const double floor = tolerance * largest;
  for (int32_t step = 0; step < n; ++step) {
    int32_t pr = -1;
    int32_t pc = -1;
    double best = 0.0;
    // Rows and columns are marked as used rather than swapped. The strict comparison keeps the
    // first of equal candidates in column order and passes over NaN.
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = 0; i < n; ++i)
        if (!usedRow[static_cast<size_t>(i)] && !usedColumn[static_cast<size_t>(j)] && std::fabs(at(i, j)) > best) {
          best = std::fabs(at(i, j));
          pr = i;
          pc = j;
        }
    // step equals the pivots taken so far, hence the rank. For [[1, 2], [2, 4]] the first pivot is
    // 4, the multiplier 2/4 = 0.5 turns the 1 into 1 - 0.5 * 2 = 0, and the second search finds
    // nothing: rank 1.
    if (pr < 0 || !(best > floor) || !std::isfinite(best)) return step;
    usedRow[static_cast<size_t>(pr)] = 1;
    usedColumn[static_cast<size_t>(pc)] = 1;
    for (int32_t i = 0; i < n; ++i) {
      if (usedRow[static_cast<size_t>(i)]) continue;
      // Taken before the inner loop, which overwrites at(i, pc). Used columns are updated there
      // too, but the search no longer looks at them.
      const double f = at(i, pc) / at(pr, pc);
      for (int32_t j = 0; j < n; ++j) at(i, j) -= f * at(pr, j);
    }
  }
  return n;
}

bool choleskyLower(double* a, int32_t n) {
  if (n <= 0) return true;
  if (!allFinite(a, int64_t{n} * n)) return false;
  SymmMatrix s = packedLower(a, n);
  if (s.order != n || s.choleskyLapack(nullptr) != 0) return false;
  // The factor overwrites a only after success, and the zeros clear what the symmetric input held
  // above the diagonal.
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) element(a, n, i, j) = i >= j ? *s.elementAddress(i, j) : 0.0;
  return true;
}

void solveWithLowerFactor(const double* l, int32_t n, double* b, int32_t cols, bool transposed) {
  if (n <= 0 || cols <= 0) return;
  const SymmMatrix packed = packedLower(l, n);
  if (packed.order != n) return;
  // A view over the caller's b, so the solve happens in place and nothing is copied back.
  DblMatrix rhs = DblMatrix::overData(b, n, cols, n);
  if (transposed) {
    DblMatrix::solveLowerPackedTransposed(rhs, packed);
  } else {
    DblMatrix::solveLowerPacked(rhs, packed);
  }
}

bool symmetricEigen(const double* a, int32_t n, double* values, double* vectors) {
  if (n <= 0) return true;
  SymmMatrix s = packedLower(a, n);
  DblVector out = DblVector::overData(values, n);
  DblMatrix z = DblMatrix::overData(vectors, n, n, n);
  // The views are made before this test so that both outputs can be filled with NA when the packed
  // copy is lacking.
  if (s.order != n) {
    out.fill(NA);
    z.fill(NA);
    return false;
  }
  return SymmMatrix::eigenDecompose(out, z, s, false) == 0;
}

int32_t sweepGeneralizedInverse(double* a, int32_t n, double tolerance) {
  if (n <= 0) return 0;
  SymmMatrix s = packedLower(a, n);
  if (s.order != n) return -1;
  // Sweeps the packed copy over pivots 0 to n - 1 in order. A count outside 0..n is taken as
  // failure and returns before a is written; otherwise n = 4 with one pivot skipped gives rank 3.
  const int32_t skipped = s.sweepRangeWithTolerance(IndexRange{0, n - 1, 1}, true, tolerance);
  if (skipped < 0 || skipped > n) return -1;
  // A full sweep leaves -A^-1 on the swept pivots; skipped ones hold 0.
  spreadSymmetric(a, n, s, -1.0);
  return n - skipped;
}

}  // namespace tamrix
