// Single-pivot operators: the Gauss-Jordan pivot on a dense tableau, the sweep
// of a packed cross-product matrix and its preview, the ordering and scaling
// of diagonals, and the inverse of the leading block of a Cholesky factor.

#include <algorithm>
#include <cmath>
#include <limits>

#include "kernels/blas/blas.h"
#include "kernels/kernel_checks.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"

namespace tamrix {
namespace {

// Element (i, j) of either triangle.
double& symmetricElement(const SymmMatrix& s, int32_t i, int32_t j) {
  return i >= j ? *s.elementAddress(i, j) : *s.elementAddress(j, i);
}

}  // namespace

// Each part of the matrix changes by its own rule: the pivot e becomes 1/e, the rest of column c
// is multiplied by g/e, the rest of row r by -g/e, and an element (i, j) elsewhere loses
// a(i,c)*a(r,j)/e. Pivoting [[2, 4], [6, 5]] forward at (0, 0) gives [[0.5, -2], [3, -7]].
// Repeating the call with the same reverse restores the matrix. A zero pivot answers false with
// nothing changed.
bool DblMatrix::pivot(int32_t r, int32_t c, bool reverse, DblVector* u, DblVector* v) {
  TAMRIX_KERNEL_CHECK((u == nullptr || u->stride == 1) && (v == nullptr || v->stride == 1),
                      "border vectors are contiguous");
  const double e = at(r, c);
  if (e == 0.0) return false;
  const double g = reverse ? -1.0 : 1.0;
  const double f = 1.0 / e;
  // The border vectors are updated from the matrix before it changes.
  if (u != nullptr) {
    double* uu = u->data;
    const double uc = uu[c];
    const double q = uc / e;
    for (int32_t j = 0; j < cols; ++j) uu[j] -= q * at(r, j);
    uu[c] = g * uc / e;
  }
  if (v != nullptr) {
    double* vv = v->data;
    const double vr = vv[r];
    const double q = vr / e;
    for (int32_t i = 0; i < rows; ++i) vv[i] -= q * at(i, c);
    vv[r] = -g * vr / e;
  }
  // The pivot column is scaled first (its pivot element becomes g), so that
  // each other column is one update from it; row r is then set apart.
  double* pc = &at(0, c);
  if (rows >= 20) {
    blas::dscal(rows, g / e, pc, 1);
  } else {
    for (int32_t i = 0; i < rows; ++i) pc[i] *= g / e;
  }
  for (int32_t j = 0; j < cols; ++j) {
    if (j == c) continue;
    double* pj = &at(0, j);
    // Row r is read before the update, which also runs over it and spoils pj[r]; the saved
    // coefficient then gives its final value, -g*a(r,j)/e.
    const double coefficient = -g * pj[r];
    if (rows >= 20) {
      blas::daxpy(rows, coefficient, pc, 1, pj, 1);
    } else if (coefficient != 0.0) {
      for (int32_t i = 0; i < rows; ++i) pj[i] += coefficient * pc[i];
    }
    pj[r] = coefficient * f;
  }
  pc[r] = f;
  return true;
}

bool SymmMatrix::sweep(int32_t k, DblVector& work, bool reverse, DblVector* y, double* scalar) {
  TAMRIX_KERNEL_CHECK(work.stride == 1 && work.length >= order, "the work vector holds a row");
  const double c = reverse ? -1.0 : 1.0;
  double* w = work.data;
  for (int32_t j = 0; j < order; ++j) {
    double& element = symmetricElement(*this, j, k);
    w[j] = j == k ? element : c * element;
    element = 0.0;
  }
  const double d = w[k];
  if (d == 0.0) return false;
  // With -1 in the pivot's place one rank-one update forms the whole result: -1/d at (k, k),
  // c*a(i,k)/d in the zeroed row k, and a(i,j) - a(i,k)*a(j,k)/d elsewhere. Sweeping [[4, 2], [2,
  // 3]] on 0 gives [[-0.25, 0.5], [0.5, 2]].
  w[k] = -1.0;
  blas::dspr(order, -1.0 / d, w, 1, data);
  if (y != nullptr) {
    const double h = (*y)[k];
    (*y)[k] = 0.0;
    blas::daxpy(order, -h / d, w, 1, y->data, y->stride);
    if (scalar != nullptr) *scalar += -h * h / d;
  }
  return true;
}

// Fills d with the diagonal and, for a other than 0, t with the column 0 that sweeping s on a
// would give, in time linear in the order and with s unchanged. A zero pivot leaves d and t as
// they were.
bool SymmMatrix::trialSweep(DblVector& d, DblVector& t, const SymmMatrix& s, int32_t a) {
  const double saa = *s.elementAddress(a, a);
  if (saa == 0.0) return false;
  const double b = 1.0 / saa;
  const double sa0 = symmetricElement(s, a, 0);
  for (int32_t i = 0; i < s.order; ++i) {
    if (i == a) continue;
    const double sia = symmetricElement(s, i, a);
    d[i] = *s.elementAddress(i, i) - b * sia * sia;
    t[i] = symmetricElement(s, i, 0) - b * sa0 * sia;
  }
  d[a] = -b;
  t[a] = b * sa0;
  return true;
}

int32_t SymmMatrix::orderZeroDiagonalFirst(IntVector& out) const {
  int32_t zeros = 0;
  for (int32_t j = 0; j < order; ++j) {
    if (*elementAddress(j, j) == 0.0) ++zeros;
  }
  int32_t front = 0;
  // Starting the second group at the count keeps both groups in index order: the diagonal 5, 0, 3,
  // 0 gives 1, 3, 0, 2.
  int32_t back = zeros;
  for (int32_t j = 0; j < order; ++j) {
    if (*elementAddress(j, j) == 0.0)
      out[front++] = j;
    else
      out[back++] = j;
  }
  return zeros;
}

void SymmMatrix::diagonalScaling(double& min, double& max, DblVector& s) const {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  min = kInfinity;
  max = 0.0;
  for (int32_t i = 0; i < s.length; ++i) {
    const double a = std::fabs(*elementAddress(i, i));
    s[i] = 1.0;
    // A NaN stays out of min and max. Zero and infinity do enter them, but keep the scale 1 as
    // well.
    if (std::isnan(a)) continue;
    min = std::min(min, a);
    max = std::max(max, a);
    if (a > 0.0 && a < kInfinity) s[i] = 1.0 / std::sqrt(a);
  }
}

void SymmMatrix::invertLeadingFromCholesky(int32_t k) {
  k = std::clamp(k, 0, order);
  compactLeadingTriangle(k);
  SymmMatrix leading = withOrder(k);
  leading.invertFromCholesky();
  // Has to precede the zero fills: with order 3 and k = 2 the compact triangle ends in slot 2,
  // which is element (2, 0) of the full layout.
  spreadLeadingTriangle(k);
  fillOffDiagonalBlock(k, 0.0);
  trailingSubmatrix(k).fill(0.0);
}

void SymmMatrix::invertLeadingFromPivotedCholesky(const IntVector& p, int32_t k) {
  invertLeadingFromCholesky(k);
  undoInterchanges(p);
}

}  // namespace tamrix
