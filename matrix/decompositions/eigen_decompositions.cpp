// Symmetric eigen decompositions and the spectral functions built on them,
// the real Schur form and the eigenvalues of general matrices, over LAPACK.

#include "matrix/decompositions/eigen_decompositions.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kernels/blas/blas.h"
#include "kernels/blas/lapack.h"
#include "kernels/dense_matrix_kernels.h"
#include "kernels/kernel_checks.h"
#include "matrix/factorisations/factorisation_support.h"
#include "matrix/numeric/numeric_helpers.h"
#include "matrix/ordering/permutations.h"
#include "matrix/ordering/value_sort.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using factorisation::failWithNA;
using factorisation::hasRoom;
using factorisation::scratchDoubles;
using factorisation::scratchInts;

// LAPACK's symmetric drivers return eigenvalues in ascending order, while the callers here promise
// descending. The swaps stop at n / 2, so an odd middle entry stays put: for n = 5, entries 0 and
// 4, then 1 and 3, trade places.
void reverseValues(DblVector& values, int32_t n) {
  for (int32_t i = 0; i < n / 2; ++i) std::swap(values[i], values[n - 1 - i]);
}

// S = the sum of f(lambda_i) z_i z_i' over the decomposition of S.
template <typename F>
int32_t rebuildFromEigen(SymmMatrix& s, DblMatrix& z, DblVector& values, F f) {
  // Any non-zero info is folded into -1, so a positive answer is left free to mean an eigenvalue
  // that f rejected. On success, values and z keep the decomposition for the caller.
  if (SymmMatrix::eigenDecompose(values, z, s, false) != 0) return -1;
  // The decomposition has overwritten the packed triangle, so the sum must start from zero.
  s.fill(0.0);
  for (int32_t i = 0; i < s.order; ++i) {
    const double v = f(values[i]);
    // The answer is the 1-based index of the rejected eigenvalue. At this point s holds only the
    // sum of the terms before it, neither the input nor the result, so a caller must check the
    // answer before using s.
    if (isNA(v)) return i + 1;
    blas::dspr(s.order, v, &z.at(0, i), 1, s.data);
  }
  return 0;
}

// out = f(s) in new storage, or all NA with the error the failure names.
template <typename F>
void initFromEigen(SymmMatrix& out, const SymmMatrix& s, F f) {
  // The decomposition destroys its input, so it works on a clone and s stays intact.
  out = s.clone();
  const int32_t n = s.order;
  if (out.order != n) return;  // the copy's error is pending
  DblVector values;
  values.allocate(n);
  DblMatrix z;
  z.allocate(n, n);
  if (values.length != n || z.rows != n) {
    out.fill(NA);
    return;
  }
  const int32_t rc = rebuildFromEigen(out, z, values, f);
  if (rc == 0) return;
  // A workspace that could not be had has reported its own error.
  if (rc < 0 && threadErrorPending()) {
    out.fill(NA);
    return;
  }
  // A negative rc is an iteration that did not converge; a positive one is an eigenvalue at which
  // f gave NA.
  failWithNA(rc < 0 ? kEngineEigenNoConvergence : kEngineCholeskyFailed, out);
}

}  // namespace

// Destroys s and leaves the eigenvalues descending, with column i of vectors belonging to
// values[i]. A failed iteration is told only through the returned info; callers such as
// eigenDecomposeCopy and setPseudoInverse turn it into an error.
int32_t SymmMatrix::eigenDecompose(DblVector& values, DblMatrix& vectors, SymmMatrix& s,
                                   bool divideAndConquer) {
  const int32_t n = s.order;
  if (n <= 0) return 0;
  TAMRIX_KERNEL_CHECK(values.stride == 1 && values.length >= n && vectors.rows >= n && vectors.cols >= n,
                      "n contiguous values and n x n vectors");
  // The view limits both the results and the NA fill to the leading n x n block, so a larger
  // matrix keeps its other entries.
  DblMatrix z = DblMatrix::overData(vectors.data, n, n, vectors.ld);
  const auto fail = [&](int32_t info) {
    values.fill(NA);
    z.fill(NA);
    return info;
  };
  int32_t info = 0;
  if (divideAndConquer) {
    // The smallest workspace dspevd accepts when vectors are wanted, quadratic in n: for n = 10,
    // 161 doubles and 53 integers, against the 30 doubles dspev takes below.
    const int32_t lwork = n * (n + 6) + 1;
    const int32_t liwork = 5 * n + 3;
    DblVector work = scratchDoubles(lwork);
    IntVector iwork = scratchInts(liwork);
    if (!hasRoom(work, lwork) || !hasRoom(iwork, liwork)) return fail(lapack::kNoWorkspaceInfo);
    info =
        lapack::dspevd('V', 'L', n, s.data, values.data, z.data, z.ld, work.data, lwork, iwork.data, liwork);
  } else {
    DblVector work = scratchDoubles(3 * n);
    if (!hasRoom(work, 3 * n)) return fail(lapack::kNoWorkspaceInfo);
    info = lapack::dspev('V', 'L', n, s.data, values.data, z.data, z.ld, work.data);
  }
  if (info > 0) return fail(info);
  reverseValues(values, n);
  // The columns must be reversed together with the values, or each vector would be paired with the
  // wrong eigenvalue.
  z.reverseColumnBlocks(1);
  return info;
}

int32_t SymmMatrix::eigenvalues(DblVector& values, SymmMatrix& s) {
  const int32_t n = s.order;
  if (n <= 0) return 0;
  TAMRIX_KERNEL_CHECK(values.stride == 1 && values.length >= n, "n contiguous values");
  const int32_t lwork = std::max(2 * n, 1);
  DblVector work = scratchDoubles(lwork);
  IntVector iwork = scratchInts(1);
  if (!hasRoom(work, lwork) || !hasRoom(iwork, 1)) {
    values.fill(NA);
    return lapack::kNoWorkspaceInfo;
  }
  // With 'N' the library does not reference the vectors, so one double with leading dimension 1
  // stands in for them.
  double unused = 0.0;
  const int32_t info =
      lapack::dspevd('N', 'L', n, s.data, values.data, &unused, 1, work.data, lwork, iwork.data, 1);
  if (info > 0) {
    values.fill(NA);
    return info;
  }
  reverseValues(values, n);
  return info;
}

void eigenDecomposeCopy(DblVector& out, const SymmMatrix& s, DblMatrix& vectors) {
  const int32_t n = s.order;
  out.allocate(n);
  if (out.length != n) return;  // its error is pending
  SymmMatrix copy = s.clone();
  if (copy.order != n) {
    out.fill(NA);
    return;
  }
  const int32_t info = SymmMatrix::eigenDecompose(out, vectors, copy, false);
  if (info == 0) return;
  // Missing workspace is left out here because the scratch request has already reported its own
  // error.
  if (info != lapack::kNoWorkspaceInfo) matrixEngineError(kEngineEigenNoConvergence);
  out.fill(NA);
  if (n > 0) DblMatrix::overData(vectors.data, n, n, vectors.ld).fill(NA);
}

void SymmMatrix::setPseudoInverse(const SymmMatrix& s, DblMatrix& z, double tol) {
  const int32_t n = s.order;
  TAMRIX_KERNEL_CHECK(order == n, "the pseudo-inverse has the order of the matrix");
  DblVector values = scratchDoubles(n);
  if (!hasRoom(values, n)) {
    fill(NA);
    return;
  }
  // This object's own storage serves as the working copy that the decomposition destroys, which
  // keeps s unchanged. The scratch is obtained first.
  assign(s);
  const int32_t info = eigenDecompose(values, z, *this, false);
  if (info == lapack::kNoWorkspaceInfo) {
    fill(NA);
    return;
  }
  if (info != 0) {
    failWithNA(kEngineEigenNoConvergence, *this);
    return;
  }
  (void)setPseudoInverseFromEigen(values, z, tol);
}

void SymmMatrix::initPseudoInverse(const SymmMatrix& s, double tol) {
  const int32_t n = s.order;
  allocate(n, threadStackAllocator());
  if (order != n) return;
  DblMatrix z;
  z.allocate(n, n, threadStackAllocator());
  if (z.rows != n) {
    fill(NA);
    return;
  }
  setPseudoInverse(s, z, tol);
}

int32_t SymmMatrix::applyEigenFunction(DblMatrix& z, DblVector& values, double (*f)(double)) {
  return rebuildFromEigen(*this, z, values, f);
}

void SymmMatrix::initEigenFunction(const SymmMatrix& s, double (*f)(double)) { initFromEigen(*this, s, f); }

// Each eigenvalue is raised to x: with x = 0.5, an eigenvalue 4 contributes 2 z z', giving the
// symmetric square root. std::pow yields NaN for a negative eigenvalue and a non-integer x.
int32_t SymmMatrix::applyEigenPower(DblMatrix& z, DblVector& values, double x) {
  return rebuildFromEigen(*this, z, values, [x](double lambda) { return std::pow(lambda, x); });
}

void SymmMatrix::initEigenPower(const SymmMatrix& s, double x) {
  initFromEigen(*this, s, [x](double lambda) { return std::pow(lambda, x); });
}

// Length n is the minimum the three LAPACK steps accept. Order 191 gets 191 doubles, order 192
// gets 6144.
int32_t schurWorkspaceLength(int32_t n) { return n < 192 ? n : 32 * n; }

int32_t schurDecompose(DblVector& wr, DblVector& wi, DblMatrix& a, DblMatrix& z) {
  const int32_t n = a.cols;
  if (n <= 0) return 0;
  TAMRIX_KERNEL_CHECK(a.rows == n && z.rows >= n && z.cols >= n && wr.stride == 1 && wi.stride == 1 &&
                          wr.length >= n && wi.length >= n,
                      "a square matrix, n x n Schur vectors and n contiguous values");
  const int32_t lwork = schurWorkspaceLength(n);
  DblVector tau = scratchDoubles(n);
  DblVector work = scratchDoubles(lwork);
  if (!hasRoom(tau, n) || !hasRoom(work, lwork)) {
    wr.fill(NA);
    wi.fill(NA);
    return lapack::kNoWorkspaceInfo;
  }
  int32_t info = lapack::dgehrd(n, 1, n, a.data, a.ld, tau.data, work.data, lwork);
  if (info == 0) {
    // dgehrd leaves the Hessenberg form in a, with the reflectors stored below its subdiagonal.
    // dorghr expands them in place, so it needs a copy, and a goes on to the iteration.
    copyDoubleMatrix("N", &n, &n, a.data, &a.ld, z.data, &z.ld);
    info = lapack::dorghr(n, 1, n, z.data, z.ld, tau.data, work.data, lwork);
  }
  if (info == 0) {
    // 'V' multiplies the rotations onto what z already holds, so z must contain the Hessenberg
    // step's orthogonal factor by now; the product is then the Schur vectors of the original a.
    info = lapack::dhseqr('S', 'V', n, 1, n, a.data, a.ld, wr.data, wi.data, z.data, z.ld, work.data, lwork);
  }
  // A refused argument leaves no eigenvalue; a failed iteration those before
  // the ones that converged.
  const int32_t failed = info < 0 ? n : std::min(info, n);
  // For n = 5 and info = 2, entries 0 and 1 become NA and 2 to 4 keep their values; info = 0 skips
  // the loop.
  for (int32_t i = 0; i < failed; ++i) {
    wr[i] = NA;
    wi[i] = NA;
  }
  return info;
}

int32_t generalEigenvalues(DblVector& re, DblVector& im, DblMatrix& a) {
  const int32_t n = a.rows;
  if (n <= 0) return 0;
  TAMRIX_KERNEL_CHECK(a.cols == n && re.length >= n && im.length >= n, "a square matrix and n values");
  const auto failFirst = [&](int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      re[i] = NA;
      im[i] = NA;
    }
  };
  if (a.containsNA()) {
    failFirst(n);
    return n;
  }
  const int32_t lwork = 5 * n;
  DblVector work = scratchDoubles(lwork);
  DblVector parts = scratchDoubles(2 * n);
  IntVector order = scratchInts(n);
  if (!hasRoom(work, lwork) || !hasRoom(parts, 2 * n) || !hasRoom(order, n)) {
    failFirst(n);
    return lapack::kNoWorkspaceInfo;
  }
  // The library writes contiguous arrays, whereas re and im may have a stride, so the parts are
  // computed in scratch and copied over.
  double* wr = parts.data;
  double* wi = parts.data + n;
  double unused = 0.0;
  const int32_t info =
      lapack::dgeev('N', 'N', n, a.data, a.ld, wr, wi, &unused, 1, &unused, 1, work.data, lwork);
  for (int32_t i = 0; i < n; ++i) {
    re[i] = wr[i];
    im[i] = wi[i];
  }
  if (info != 0) {
    // The converged entries after the NA ones stay in the library's order, since sorting happens
    // only on full success.
    failFirst(info < 0 ? n : std::min(info, n));
    return info;
  }
  // The moduli go into the workspace, which the library no longer needs.
  for (int32_t i = 0; i < n; ++i) {
    // Both members of a complex pair get the same key: 3 + 4i and 3 - 4i each have modulus 5.
    work[i] = safeHypot(wr[i], wi[i]);
    order[i] = i;
  }
  sortIndicesByValue(n, order.data, work.data, 1);
  // One index order, sorted once, is applied to both parts, so each real part stays with its
  // imaginary part.
  permuteRowsByCycle(n, re.data, re.stride, order.data);
  permuteRowsByCycle(n, im.data, im.stride, order.data);
  return 0;
}

}  // namespace tamrix
