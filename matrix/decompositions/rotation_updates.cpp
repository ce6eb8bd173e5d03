// Givens and hyperbolic row updates of a triangular factor, and the rank-one
// update of a QR factorisation.

#include "matrix/decompositions/rotation_updates.h"

#include <cmath>

#include "kernels/blas/blas.h"
#include "kernels/blas/lapack.h"
#include "kernels/kernel_checks.h"
#include "matrix/factorisations/factorisation_support.h"
#include "matrix/numeric/numeric_helpers.h"

namespace tamrix {
namespace {

using factorisation::hasRoom;
using factorisation::scratchDoubles;

// R(i, j), j >= i, of a factor held row by row.
double& rowFactorElement(const SymmMatrix& r, int32_t i, int32_t j) { return *r.elementAddress(j, i); }

struct Rotation {
  double r;
  double c;
  double s;
};

// The rotation with c*a + s*b = r and -s*a + c*b = 0, turned so that r is
// not negative.
Rotation rotationFor(double a, double b) {
  Rotation g{};
  blas::drotg(a, b, g.r, g.c, g.s);
  if (g.r < 0.0) {
    g.r = -g.r;
    g.c = -g.c;
    g.s = -g.s;
  }
  return g;
}

// (x, y) := (c*x + s*y, c*y - s*x).
void rotatePair(double& x, double& y, double c, double s) {
  const double xIn = x;
  x = c * xIn + s * y;
  y = c * y - s * xIn;
}

// Rotates row i of R (columns i..n-1) with t so that t(i) is annihilated
// against R(i, i), which becomes the rotation's non-negative r; t(i) itself
// is not written. Answers the rotation.
Rotation rotateIntoFactorRow(const SymmMatrix& r, int32_t i, DblVector& t) {
  const Rotation g = rotationFor(rowFactorElement(r, i, i), t[i]);
  rowFactorElement(r, i, i) = g.r;
  double* row = &rowFactorElement(r, i, i);
  for (int32_t j = i + 1; j < r.order; ++j) rotatePair(row[j - i], t[j], g.c, g.s);
  return g;
}

void checkOperands(const SymmMatrix& r, const DblVector& x, const DblVector* z) {
  TAMRIX_KERNEL_CHECK(x.length >= r.order && (z == nullptr || z->length >= r.order),
                      "one value per row of the factor");
  (void)r;
  (void)x;
  (void)z;
}

// t = w*x in new scratch; rho = w*rho.
DblVector scaledRow(const DblVector& x, int32_t n, double w, double* rho) {
  DblVector t = scratchDoubles(n);
  if (!hasRoom(t, n)) return t;
  for (int32_t j = 0; j < n; ++j) t[j] = w * x[j];
  if (rho != nullptr) *rho *= w;
  return t;
}

}  // namespace

void givensAddRow(SymmMatrix& r, const DblVector& x, double w, DblVector* z, double* rho) {
  const int32_t n = r.order;
  checkOperands(r, x, z);
  DblVector t = scaledRow(x, n, w, rho);
  if (!hasRoom(t, n)) return;
  for (int32_t i = 0; i < n; ++i) {
    if (t[i] == 0.0) continue;
    const Rotation g = rotateIntoFactorRow(r, i, t);
    if (z != nullptr && rho != nullptr) rotatePair((*z)[i], *rho, g.c, g.s);
  }
}

int32_t hyperbolicDeleteRow(SymmMatrix& r, const DblVector& x, double w, DblVector* z, double* rho) {
  const int32_t n = r.order;
  checkOperands(r, x, z);
  const double rhoIn = rho != nullptr ? *rho : 0.0;
  DblVector t = scaledRow(x, n, w, rho);
  if (!hasRoom(t, n)) {
    if (rho != nullptr) *rho = rhoIn;
    return lapack::kNoWorkspaceInfo;
  }
  int32_t i = 0;
  // The strict test stops at |R(i, i)| = |t(i)|, where no hyperbolic
  // rotation exists, and at NaN.
  for (; i < n && std::fabs(rowFactorElement(r, i, i)) > std::fabs(t[i]); ++i) {
    double ch = 1.0;
    double sh = 0.0;
    hyperbolicRotation(ch, sh, rowFactorElement(r, i, i), t[i]);
    double* row = &rowFactorElement(r, i, i);
    for (int32_t j = i; j < n; ++j) {
      const double rij = row[j - i];
      row[j - i] = ch * rij - sh * t[j];
      t[j] = ch * t[j] - sh * rij;
    }
    if (z != nullptr && rho != nullptr) {
      const double zi = (*z)[i];
      (*z)[i] = ch * zi - sh * *rho;
      *rho = ch * *rho - sh * zi;
    }
  }
  if (i == n) return 0;
  r.trailingSubmatrix(i).fill(0.0);
  if (z != nullptr && rho != nullptr) {
    for (int32_t j = i; j < n; ++j) (*z)[j] = 0.0;
    *rho = 0.0;
  }
  return i + 1;
}

void rankOneUpdateQr(SymmMatrix& r, const DblVector& u, const DblVector& v, DblVector* z, DblMatrix* q) {
  const int32_t n = r.order;
  if (n <= 0) return;
  TAMRIX_KERNEL_CHECK(
      u.length >= n && v.length >= n && (z == nullptr || z->length >= n) && (q == nullptr || q->cols >= n),
      "one value per row of the factor");
  DblVector g = scratchDoubles(n);
  if (!hasRoom(g, n)) return;
  const int32_t last = n - 1;
  // Q's columns i and n-1 (both when given) rotated together.
  const auto rotateQ = [q, last](int32_t i, double c, double s) {
    if (q == nullptr) return;
    for (int32_t k = 0; k < q->rows; ++k) rotatePair(q->at(k, i), q->at(k, last), c, s);
  };
  const auto rotateZ = [z, last](int32_t i, double c, double s) {
    if (z != nullptr) rotatePair((*z)[i], (*z)[last], c, s);
  };

  // u is rotated into a*e(n-1) from the bottom up; each rotation mixes row i
  // of R into the last row, which becomes the full spike row g.
  g.fill(0.0);
  g[last] = rowFactorElement(r, last, last);
  double a = u[last];
  for (int32_t i = last - 1; i >= 0; --i) {
    if (u[i] == 0.0) continue;
    const Rotation rot = rotationFor(a, u[i]);
    a = rot.r;
    double* row = &rowFactorElement(r, i, i);
    for (int32_t j = i; j < n; ++j) rotatePair(row[j - i], g[j], rot.c, -rot.s);
    rotateQ(i, rot.c, -rot.s);
    rotateZ(i, rot.c, -rot.s);
  }
  blas::daxpy(n, a, v.data, v.stride, g.data, 1);

  // The spike row is rotated back into the rows above, left to right.
  for (int32_t j = 0; j < last; ++j) {
    if (g[j] == 0.0) continue;
    const Rotation rot = rotateIntoFactorRow(r, j, g);
    rotateQ(j, rot.c, rot.s);
    rotateZ(j, rot.c, rot.s);
  }
  rowFactorElement(r, last, last) = g[last];
  if (g[last] < 0.0) {
    rowFactorElement(r, last, last) = -g[last];
    if (z != nullptr) (*z)[last] = -(*z)[last];
    if (q != nullptr) blas::dscal(q->rows, -1.0, &q->at(0, last), 1);
  }
}

}  // namespace tamrix
