// The Stein equation on the real Schur form, solved column by column from the
// last diagonal block to the first, and its coupled two-column triangular
// solve.
//
// While the solve runs, the packed storage of S has a working meaning: for
// the columns already solved, element (k, j), k >= j, holds Y(k, j); for the
// others it holds the current right-hand side of column k at row j, an
// element on or above the diagonal of column k. The side vector e holds, for
// each column j, the right-hand side at row j + 1, the one element below the
// diagonal that a 2 x 2 block needs.

#include "matrix/decompositions/stein_equation.h"

#include <cmath>
#include <utility>

#include "kernels/blas/blas.h"
#include "kernels/blas/lapack.h"
#include "kernels/kernel_checks.h"
#include "matrix/factorisations/factorisation_support.h"
#include "matrix/factorisations/triangular_solves.h"

namespace tamrix {
namespace {

using factorisation::hasRoom;
using factorisation::scratchDoubles;

// Row `row` of T times v over the columns after `last`.
double sumAfter(const DblMatrix& t, int32_t row, int32_t last, const DblVector& v) {
  const int32_t count = t.cols - 1 - last;
  return count > 0 ? blas::ddot(count, &t.at(row, last + 1), t.ld, &v[last + 1], v.stride) : 0.0;
}

// [p0 p1; q0 q1] [u; v] = [pr; qr] by elimination with the larger first
// column element as pivot.
void solveTwoByTwo(double p0, double p1, double pr, double q0, double q1, double qr, double& u, double& v) {
  if (std::fabs(q0) > std::fabs(p0)) {
    std::swap(p0, q0);
    std::swap(p1, q1);
    std::swap(pr, qr);
  }
  const double f = q0 / p0;
  v = (qr - f * pr) / (q1 - f * p1);
  u = (pr - p1 * v) / p0;
}

// The 2 x 2 block of rows r-1, r: four unknowns x(r-1), x(r), y(r-1), y(r).
void solveCoupledBlock(DblVector& x, DblVector& y, const DblMatrix& t, double a, double b, double c, double d,
                       double e, int32_t r) {
  const int32_t h = r - 1;
  const double blk[2][2] = {{t.at(h, h), t.at(h, r)}, {t.at(r, h), t.at(r, r)}};
  // Equations in the order of the unknowns, column-major.
  double m[16];
  double rhs[4];
  for (int32_t i = 0; i < 2; ++i) {
    const int32_t row = h + i;
    const double g = sumAfter(t, row, r, x);
    const double gy = sumAfter(t, row, r, y);
    rhs[i] = x[row] - a * g - c * gy;
    rhs[2 + i] = y[row] - b * g - d * gy;
    for (int32_t j = 0; j < 2; ++j) {
      const double identity = i == j ? e : 0.0;
      m[i + 4 * j] = identity + a * blk[i][j];
      m[i + 4 * (2 + j)] = c * blk[i][j];
      m[2 + i + 4 * j] = b * blk[i][j];
      m[2 + i + 4 * (2 + j)] = identity + d * blk[i][j];
    }
  }
  int32_t pivots[4];
  bool solved = lapack::dgetrf(4, 4, m, 4, pivots) == 0;
  solved = solved && lapack::dgetrs('N', 4, 1, m, 4, pivots, rhs, 4) == 0;
  if (!solved) {
    // An exactly singular block has no solution to hand on.
    for (double& v : rhs) v = NA;
  }
  x[h] = rhs[0];
  x[r] = rhs[1];
  y[h] = rhs[2];
  y[r] = rhs[3];
}

}  // namespace

void solveCoupledQuasiTriangular(DblVector& x, DblVector& y, const DblMatrix& t, double a, double b, double c,
                                 double d, double e, int32_t m) {
  const int32_t n = t.cols;
  if (m < 0) m = n;
  TAMRIX_KERNEL_CHECK(m <= n && x.stride == 1 && y.stride == 1 && x.length >= n && y.length >= n,
                      "contiguous right-hand sides, one value per row of T");
  int32_t r = m - 1;
  while (r >= 0) {
    if (r > 0 && t.at(r, r - 1) != 0.0) {
      solveCoupledBlock(x, y, t, a, b, c, d, e, r);
      r -= 2;
      continue;
    }
    const double g = sumAfter(t, r, r, x);
    const double h = sumAfter(t, r, r, y);
    const double tr = t.at(r, r);
    solveTwoByTwo(e + a * tr, c * tr, x[r] - a * g - c * h, b * tr, e + d * tr, y[r] - b * g - d * h, x[r],
                  y[r]);
    r -= 1;
  }
}

void solveSteinSchur(SymmMatrix& s, const DblMatrix& t) {
  const int32_t n = t.cols;
  if (n <= 0) return;
  TAMRIX_KERNEL_CHECK(s.order == n && t.rows == n, "T square, of the order of S");
  const auto at = [&s](int32_t i, int32_t j) -> double& { return *s.elementAddress(i, j); };
  DblVector side = scratchDoubles(n - 1);
  DblVector u = scratchDoubles(n);
  DblVector v = scratchDoubles(n);
  DblVector p = scratchDoubles(n);
  DblVector w = scratchDoubles(n);
  if (!hasRoom(side, n - 1) || !hasRoom(u, n) || !hasRoom(v, n) || !hasRoom(p, n) || !hasRoom(w, n)) {
    s.fill(NA);
    return;
  }
  s.copySubdiagonal(-1, side);

  int32_t i = n - 1;
  while (i >= 0) {
    if (i == 0 || t.at(i, i - 1) == 0.0) {
      s.copyRowColTo(i, v);
      solveShiftedQuasiTriangular(v, t, -t.at(i, i), 1.0, i + 1);
      quasiTriangularMultiply(w, t, v);
      // Column i's share of T Y T' goes into the right-hand sides of the
      // columns still to be solved.
      for (int32_t j = 0; j < i; ++j) {
        if (j >= 1) side[j - 1] += w[j] * t.at(j - 1, i);
        for (int32_t k = j; k < i; ++k) at(k, j) += w[j] * t.at(k, i);
        at(i, j) = v[j];
      }
      if (i >= 1) side[i - 1] += w[i] * t.at(i - 1, i);
      at(i, i) = v[i];
      i -= 1;
      continue;
    }
    const int32_t h = i - 1;
    s.copyRowColTo(h, u);
    u[i] = side[h];
    s.copyRowColTo(i, v);
    solveCoupledQuasiTriangular(u, v, t, -t.at(h, h), -t.at(i, h), -t.at(h, i), -t.at(i, i), 1.0, i + 1);
    quasiTriangularMultiply(p, t, u);
    quasiTriangularMultiply(w, t, v);
    for (int32_t j = 0; j < h; ++j) {
      if (j >= 1) side[j - 1] += w[j] * t.at(j - 1, i) + p[j] * t.at(j - 1, h);
      for (int32_t k = j; k < h; ++k) at(k, j) += w[j] * t.at(k, i) + p[j] * t.at(k, h);
      at(h, j) = u[j];
      at(i, j) = v[j];
    }
    if (h >= 1) side[h - 1] += w[h] * t.at(h - 1, i) + p[h] * t.at(h - 1, h);
    at(h, h) = u[h];
    at(i, h) = v[h];
    at(i, i) = v[i];
    i -= 2;
  }
}

}  // namespace tamrix
