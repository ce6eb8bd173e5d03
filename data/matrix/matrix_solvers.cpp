// Inverses, linear solves and determinants of matrix objects: the LU inverse
// in place with its condition check, A x = b, determinants of dense and
// symmetric objects, the symmetric inverse of a dense object, the Cholesky
// solve, least squares through the singular value decomposition and the
// Gauss-Jordan solve with column pivoting.
//
// The LU work happens on a copy, so an object that turns out singular keeps
// its values.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "data/matrix/matrix.h"
#include "data/matrix/matrix_solvers.h"
#include "data/matrix/matrix_work.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "kernels/blas/lapack.h"
#include "matrix/factorisations/lu_factorisation.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

using matrixwork::isSymmetricObject;

// Reciprocal condition estimates below 2^-52 count as singular.
constexpr double kSmallestReciprocalCondition = 2.220446049250313e-16;
// The pivot tolerance of the Cholesky factors here.
constexpr double kCholeskyTolerance = 1e-11;

// Element (i, j) of a square object read as symmetric from its lower
// triangle: packed storage, or the dense element (max, min).
double lowerTriangleValue(const BaseMatrix& m, int32_t i, int32_t j) {
  if (i < j) std::swap(i, j);
  if (isSymmetricObject(m)) return *m.packedElementAt(i, j);
  return m.elements()[i + int64_t{j} * m.rows()];
}

// The LU factors of a copy of the square n x n data: false, with error 15
// (or the engine's own error), when the factorisation meets a singular
// matrix or the reciprocal condition estimate lies below 2^-52.
bool factorWellConditioned(const DblMatrix& source, DblMatrix& lu, IntVector& pivots) {
  const int32_t n = source.rows;
  if (n == 0) {
    threadErrorSet(errorcode::kNearSingular);
    return false;
  }
  lu = source.clone();
  pivots.allocate(n);
  if (threadErrorPending()) return false;
  double rcond = 0.0;
  const int32_t info = factorLuInPlace(lu, pivots, &rcond);
  if (threadErrorPending()) return false;
  if (info != 0 || !(rcond >= kSmallestReciprocalCondition)) {
    threadErrorSet(errorcode::kNearSingular);
    return false;
  }
  return true;
}

}  // namespace

void BaseMatrix::invertInPlaceLU() {
  if (threadErrorPending()) return;
  if (rows() != columns()) {
    threadErrorSet(errorcode::kNotSquare);
    return;
  }
  const int32_t n = rows();
  if (isSymmetricObject(*this)) {
    std::unique_ptr<Matrix> full(toFullMatrix(nullptr));
    if (full == nullptr || threadErrorPending()) return;
    full->invertInPlaceLU();
    if (threadErrorPending()) return;
    for (int32_t j = 0; j < n; ++j) {
      for (int32_t i = j; i < n; ++i) *packedElementAt(i, j) = *full->elementAt(i, j);
    }
    touch();
    return;
  }
  DblMatrix lu;
  IntVector pivots;
  if (!factorWellConditioned(matrixView(), lu, pivots)) return;
  DblMatrix::inverseFromLU(lu, pivots);
  if (threadErrorPending()) return;
  for (int32_t j = 0; j < n; ++j) std::memcpy(elements() + int64_t{j} * n, &lu.at(0, j), sizeof(double) * n);
  touch();
}

void BaseMatrix::solve(nvMatrix* b, nvMatrix* x) const {
  if (threadErrorPending()) return;
  if (b == nullptr || x == nullptr || b->typeCode() != 42 || (x->typeCode() != 42 && x->typeCode() != 43)) {
    threadErrorSet(errorcode::kVectorArgumentRequired);
    return;
  }
  if (isSymmetricObject(*this)) {
    std::unique_ptr<Matrix> full(toFullMatrix(nullptr));
    if (full == nullptr || threadErrorPending()) return;
    full->solve(b, x);
    return;
  }
  if (rows() != columns()) {
    threadErrorSet(errorcode::kNotSquare);
    return;
  }
  auto* rhs = static_cast<BaseMatrix*>(b);
  auto* out = static_cast<BaseMatrix*>(x);
  if (rhs->elementCount() != rows() || out->elementCount() != columns()) {
    threadErrorSet(errorcode::kSizesDoNotMatch);
    return;
  }
  const int32_t n = rows();
  // x takes b's values first; it keeps them when A turns out singular.
  std::memmove(out->elements(), rhs->elements(), sizeof(double) * n);
  out->touch();
  DblMatrix lu;
  IntVector pivots;
  if (!factorWellConditioned(matrixView(), lu, pivots)) return;
  DblVector solution = DblVector::overData(out->elements(), n);
  DblMatrix::solveLUVector(solution, lu, pivots);
}

double BaseMatrix::determinant() const {
  if (threadErrorPending()) return NA;
  if (rows() != columns()) {
    threadErrorSet(errorcode::kNotSquare);
    return NA;
  }
  const int32_t n = rows();
  if (isSymmetricObject(*this)) {
    const double* s = elements();
    if (n == 1) return s[0];
    if (n == 2) return s[0] * s[2] - s[1] * s[1];
    if (std::any_of(s, s + int64_t{n} * (n + 1) / 2, isNA)) return NA;
    // Cholesky for a positive definite matrix, else the Bunch-Kaufman factor:
    // the true determinant of an indefinite matrix too.
    double mantissa = 0.0;
    int32_t exponent = 0;
    SymmMatrix::overData(elements(), n).determinant(mantissa, exponent);
    if (threadErrorPending()) return NA;
    const double value = std::ldexp(mantissa, exponent);
    return isNA(value) ? NA : value;
  }
  const DblMatrix view = matrixView();
  if (std::any_of(elements(), elements() + int64_t{n} * n, isNA)) return NA;
  double mantissa = 0.0;
  int32_t exponent = 0;
  view.determinantLU(mantissa, exponent);
  if (threadErrorPending()) return NA;
  if (mantissa == 0.0) return 0.0;
  const double value = std::ldexp(mantissa, exponent);
  return isNA(value) ? NA : value;
}

double BaseMatrix::symmetricDeterminant(TriangularMatrix& work) const {
  if (threadErrorPending()) return NA;
  if (rows() != columns()) {
    threadErrorSet(errorcode::kNotSquare);
    return NA;
  }
  const int32_t n = rows();
  if (n == 1) return lowerTriangleValue(*this, 0, 0);
  if (n == 2) {
    const double a = lowerTriangleValue(*this, 0, 0);
    const double b = lowerTriangleValue(*this, 1, 0);
    const double c = lowerTriangleValue(*this, 1, 1);
    return a * c - b * b;
  }
  if (work.order() != n && work.resize(n, 0.0, false) == 0) return 0.0;
  if (threadErrorPending()) return 0.0;
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = j; i < n; ++i) *work.packedElementAt(i, j) = lowerTriangleValue(*this, i, j);
  }
  work.choleskyInPlace(false, kCholeskyTolerance);
  if (currentThreadErrorCode() == errorcode::kNearSingular) {
    threadErrorClear();
    return 0.0;
  }
  if (threadErrorPending()) return 0.0;
  double product = 1.0;
  for (int32_t i = 0; i < n; ++i) {
    const double d = *work.packedElementAt(i, i);
    product *= d * d;
  }
  return product;
}

void invertSymmetricFull(BaseMatrix& m) {
  if (threadErrorPending()) return;
  std::unique_ptr<TriangularMatrix> packed(m.toTriangular(nullptr, false));
  if (packed == nullptr || threadErrorPending()) return;
  packed->invertInPlace();
  if (threadErrorPending()) return;
  const int32_t n = packed->order();
  double* out = m.elements();
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = j; i < n; ++i) {
      const double v = *packed->packedElementAt(i, j);
      out[i + int64_t{j} * n] = v;
      out[j + int64_t{i} * n] = v;
    }
  }
  m.touch();
}

void BaseMatrix::choleskySolve(const BaseMatrix& rhs, BaseMatrix& out) const {
  if (threadErrorPending()) return;
  std::unique_ptr<TriangularMatrix> factor(toTriangular(nullptr, false));
  if (factor == nullptr || threadErrorPending()) return;
  factor->choleskyInPlace(false, kCholeskyTolerance);
  if (threadErrorPending()) return;
  factor->packedBackSubstitute(out, &rhs);
  if (!threadErrorPending()) out.touch();
}

void Matrix::leastSquaresSVD(const BaseMatrix& b, BaseMatrix& x) {
  if (threadErrorPending()) return;
  const int32_t m = rows();
  const int32_t n = columns();
  if (m < 1 || n < 1 || b.rows() != m || x.rows() != n) {
    threadErrorSet(kMatrixSizeMismatch);
    return;
  }
  const int32_t k = std::min(m, n);
  const int32_t ldb = std::max(m, n);
  std::vector<double> rhs(static_cast<size_t>(ldb), 0.0);
  std::copy(b.elements(), b.elements() + m, rhs.begin());
  std::vector<double> singular(static_cast<size_t>(k));
  const int32_t lwork = 3 * k + std::max(2 * k, ldb);
  std::vector<double> work(static_cast<size_t>(lwork));
  double* a = elements();
  // The library is not handed NA: it would iterate on it for nothing.
  const bool missing = std::any_of(a, a + int64_t{m} * n, isNA) || std::any_of(rhs.begin(), rhs.end(), isNA);
  int32_t info = -1;
  int32_t rank = 0;
  if (!missing) {
    info = lapack::dgelss(m, n, 1, a, m, rhs.data(), ldb, singular.data(), -1.0, rank, work.data(), lwork);
  }
  touch();
  double* solution = x.elements();
  if (info != 0) {
    std::fill(solution, solution + n, NA);
    x.touch();
    threadErrorSet(errorcode::kMatrixIterations);
    return;
  }
  std::copy(rhs.begin(), rhs.begin() + n, solution);
  x.touch();
}

int32_t Matrix::solveGaussJordan(std::span<double> b, std::span<int32_t> perm) {
  if (threadErrorPending()) return 0;
  const int32_t r = rows();
  const int32_t n = columns();
  if (std::ssize(b) < r || std::ssize(perm) < n) {
    threadErrorSet(kMatrixSizeMismatch);
    return 0;
  }
  double* a = elements();
  auto at = [a, r](int32_t i, int32_t j) -> double& { return a[i + int64_t{j} * r]; };
  for (int32_t j = 0; j < n; ++j) perm[j] = j;
  touch();
  for (int32_t m = 0; m < r; ++m) {
    // A row past the last column has no pivot to offer.
    if (m >= n) return 0;
    int32_t c = m;
    double largest = std::fabs(at(m, m));
    for (int32_t j = m + 1; j < n; ++j) {
      if (std::fabs(at(m, j)) > largest) {
        largest = std::fabs(at(m, j));
        c = j;
      }
    }
    const double pivot = at(m, c);
    if (pivot == 0.0) return 0;
    if (c != m) {
      std::swap(perm[m], perm[c]);
      for (int32_t i = 0; i < r; ++i) std::swap(at(i, m), at(i, c));
    }
    const double inverse = 1.0 / pivot;
    for (int32_t k = m; k < n; ++k) at(m, k) *= inverse;
    b[m] *= inverse;
    for (int32_t g = m + 1; g < r; ++g) {
      const double h = at(g, m);
      for (int32_t k = m; k < n; ++k) at(g, k) -= h * at(m, k);
      b[g] -= h * b[m];
    }
  }
  for (int32_t p = r - 1; p >= 1; --p) {
    for (int32_t d = 0; d < p; ++d) {
      const double f = at(d, p);
      for (int32_t k = p; k < n; ++k) at(d, k) -= f * at(p, k);
      b[d] -= f * b[p];
    }
  }
  return 1;
}

}  // namespace tamrix
