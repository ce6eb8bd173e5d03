// Decompositions of matrix objects: the symmetric eigen decomposition by the
// program's own Householder tridiagonalisation and QL algorithm with
// implicit shifts (ascending results, equal values in the QL order), the
// scaled eigen factor and the symmetric generalised inverse through the
// engine's symmetric eigen decomposition, singular values, the in-place
// singular value decomposition and the pseudo-inverse of a copy.

#include "data/matrix/matrix_decompositions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "kernels/blas/lapack.h"
#include "matrix/decompositions/eigen_decompositions.h"
#include "matrix/numeric/numeric_helpers.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

// Counts the sweeps spent on one eigenvalue, not on the whole matrix; implicitQL starts again from
// 0 for each.
constexpr int32_t kQLIterationLimit = 30;

// Called once per outer step of the long loops. Those loops leave at once when it is true, with
// their arrays only partly transformed.
bool stopRequested() { return pumpMessagesAndCheckBreak() != 0 || threadErrorPending(); }

inline double packedAt(const double* s, int32_t n, int32_t i, int32_t j) {
  // The packed form holds the lower triangle column by column, so the indices are swapped until i
  // >= j. For n = 3, element (2, 1) is at 3 - 1 + 2 = 4, after the three elements of column 0 and
  // the diagonal of column 1.
  if (i < j) std::swap(i, j);
  return s[int64_t{j} * n - int64_t{j} * (j + 1) / 2 + i];
}

// The object as a full symmetric n x n array, column by column: a symmetric
// object from its packed storage, a dense one from its lower triangle.
std::vector<double> fullSymmetric(const BaseMatrix& m) {
  const int32_t n = m.rows();
  std::vector<double> a(static_cast<size_t>(n) * n);
  const bool packed = m.typeCode() == 40;
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < n; ++i) {
      // Both (i, j) and (j, i) read the same stored element, so values above the diagonal of a
      // dense object have no influence.
      const int32_t r = std::max(i, j);
      const int32_t c = std::min(i, j);
      a[static_cast<size_t>(i) + static_cast<size_t>(j) * n] =
          packed ? packedAt(m.elements(), n, r, c) : m.elements()[r + int64_t{c} * n];
    }
  }
  return a;
}

// Householder reduction of the full symmetric a (n x n, column by column)
// into d and e; with accumulate a ends as the orthogonal transformation.
void tridiagonalize(double* a, int32_t n, double* d, double* e, bool accumulate) {
  auto A = [a, n](int32_t i, int32_t k) -> double& { return a[i + static_cast<int64_t>(k) * n]; };
  // Works from the last row up: each step reflects away what lies left of the subdiagonal in row
  // i, then updates the leading block that the next steps reduce.
  for (int32_t i = n - 1; i >= 1; --i) {
    if (stopRequested()) return;
    const int32_t l = i - 1;
    double h = 0.0;
    if (l > 0) {
      double scale = 0.0;
      for (int32_t k = 0; k <= l; ++k) scale += std::fabs(A(i, k));
      // The row is already zero up to the subdiagonal, so no reflection is needed, and dividing by
      // scale would fail. h stays 0 to record that.
      if (scale == 0.0) {
        e[i] = A(i, l);
      } else {
        for (int32_t k = 0; k <= l; ++k) {
          A(i, k) /= scale;
          h += A(i, k) * A(i, k);
        }
        double f = A(i, l);
        // g takes the sign opposite to f so that f - g adds magnitudes and loses no digits. For a
        // row (3, 4) scale is 7, f is 4/7, h is 25/49 and g is -5/7, so e[i] becomes -5, the
        // length of the row with its sign turned.
        double g = f > 0.0 ? -std::sqrt(h) : std::sqrt(h);
        e[i] = scale * g;
        h -= f * g;
        A(i, l) = f - g;
        f = 0.0;
        for (int32_t j = 0; j <= l; ++j) {
          // The scaled reflection vector is parked above the diagonal for the accumulation loop.
          // The reduction itself reads only the lower triangle, so this does not disturb it.
          if (accumulate) A(j, i) = A(i, j) / h;
          g = 0.0;
          // Product of the symmetric leading block with the reflection vector. Only the lower
          // triangle is current, so the part past the diagonal is read from column j instead of
          // row j.
          for (int32_t k = 0; k <= j; ++k) g += A(j, k) * A(i, k);
          for (int32_t k = j + 1; k <= l; ++k) g += A(k, j) * A(i, k);
          e[j] = g / h;
          f += e[j] * A(i, j);
        }
        const double hh = f / (h + h);
        // Applies the reflection from both sides as a symmetric rank-two update of the lower
        // triangle. e[j] must be final before the inner loop, which uses e[k] up to k = j.
        for (int32_t j = 0; j <= l; ++j) {
          f = A(i, j);
          g = e[j] - hh * f;
          e[j] = g;
          for (int32_t k = 0; k <= j; ++k) A(j, k) -= (f * e[k] + g * A(i, k));
        }
      }
    } else {
      e[i] = A(i, l);
    }
    // Until the last loop d[i] only records whether step i made a reflection: nonzero if so, 0 if
    // not. The true diagonal replaces it there.
    d[i] = h;
  }
  if (n > 0) {
    if (accumulate) d[0] = 0.0;
    e[0] = 0.0;
  }
  for (int32_t i = 0; i < n; ++i) {
    if (stopRequested()) return;
    // The leading i x i block already holds the product of the earlier reflections; this applies
    // reflection i to it, using the vector in row i and its scaled copy in column i.
    if (accumulate && d[i] != 0.0) {
      for (int32_t j = 0; j < i; ++j) {
        double g = 0.0;
        for (int32_t k = 0; k < i; ++k) g += A(i, k) * A(k, j);
        for (int32_t k = 0; k < i; ++k) A(k, j) -= g * A(k, i);
      }
    }
    // The diagonal must be read before the next lines overwrite it with 1. Those lines turn row
    // and column i into unit ones, so that the block is ready to grow by one in the next pass.
    d[i] = A(i, i);
    if (accumulate) {
      A(i, i) = 1.0;
      for (int32_t j = 0; j < i; ++j) A(j, i) = A(i, j) = 0.0;
    }
  }
}

// The QL algorithm with implicit shifts on d (in place) and e (work); z
// (n x n, column by column) or null. False after error 122, a break or an
// error.
bool implicitQL(double* d, double* e, int32_t n, double* z) {
  // On entry e[i] links rows i - 1 and i, with e[0] unused. After the shift e[i] links i and i +
  // 1, as all indexing below expects.
  for (int32_t i = 1; i < n; ++i) e[i - 1] = e[i];
  if (n > 0) e[n - 1] = 0.0;
  for (int32_t l = 0; l < n; ++l) {
    if (stopRequested()) return false;
    int32_t iter = 0;
    for (;;) {
      // Finds the first off-diagonal element from l on that is too small to change the sum of its
      // neighbours in double arithmetic, for example 1e-17 beside a sum of 1. The matrix splits
      // there; m == l means that d[l] has converged.
      int32_t m = l;
      for (; m < n - 1; ++m) {
        const double dd = std::fabs(d[m]) + std::fabs(d[m + 1]);
        if (std::fabs(e[m]) + dd == dd) break;
      }
      if (m == l) break;
      if (iter == kQLIterationLimit) {
        threadErrorSetWithTexts(errorcode::kMatrixIterations, vstring(),
                                vstring(" - Maximum iterations of QL algorithm exceeded"));
        return false;
      }
      ++iter;
      // The shift comes from the 2 x 2 block at l. Giving r the sign of g in the next step keeps
      // the denominator away from zero.
      double g = (d[l + 1] - d[l]) / (2.0 * e[l]);
      double r = safeHypotenuse(g, 1.0);
      g = d[m] - d[l] + e[l] / (g + (g > 0.0 ? std::fabs(r) : -std::fabs(r)));
      double s = 1.0;
      double c = 1.0;
      double p = 0.0;
      int32_t i = m - 1;
      bool stoppedEarly = false;
      for (; i >= l; --i) {
        double f = s * e[i];
        const double b = c * e[i];
        r = safeHypotenuse(f, g);
        e[i + 1] = r;
        // A zero r would be divided by just below. The pending shift p is taken off, the coupling
        // at m cleared, and the outer loop looks for a split again without the closing updates of
        // a full sweep.
        if (r == 0.0) {
          d[i + 1] -= p;
          e[m] = 0.0;
          stoppedEarly = true;
          break;
        }
        s = f / r;
        c = g / r;
        g = d[i + 1] - p;
        r = (d[i] - g) * s + 2.0 * c * b;
        p = s * r;
        d[i + 1] = g + p;
        g = c * r - b;
        // Applies the same rotation to columns i and i + 1 of z. Starting from the transformation
        // made by tridiagonalize, z ends with eigenvectors of the original matrix, column k
        // belonging to d[k].
        if (z != nullptr) {
          double* zi = z + static_cast<int64_t>(i) * n;
          double* zi1 = z + static_cast<int64_t>(i + 1) * n;
          for (int32_t k = 0; k < n; ++k) {
            f = zi1[k];
            zi1[k] = s * zi[k] + c * f;
            zi[k] = c * zi[k] - s * f;
          }
        }
      }
      if (!stoppedEarly) {
        d[l] -= p;
        e[l] = g;
        e[m] = 0.0;
      }
      if (stopRequested()) return false;
    }
  }
  return true;
}

// Indices 0..n-1 sorted ascending by value by insertion: an element moves
// left past every larger value, so equal values keep their order.
std::vector<int32_t> ascendingOrder(const double* values, int32_t n) {
  std::vector<int32_t> order(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
  for (int32_t i = 1; i < n; ++i) {
    // Stopping here still leaves a valid permutation, only not fully sorted.
    if (stopRequested()) break;
    const int32_t key = order[static_cast<size_t>(i)];
    int32_t j = i - 1;
    // Values {3, 1, 2} give the order {1, 2, 0}. The strict comparison is what keeps equal values
    // in place.
    while (j >= 0 && values[order[static_cast<size_t>(j)]] > values[key]) {
      order[static_cast<size_t>(j + 1)] = order[static_cast<size_t>(j)];
      --j;
    }
    order[static_cast<size_t>(j + 1)] = key;
  }
  return order;
}

// The engine's eigen decomposition of a copy of the symmetric object:
// values descending, vectors (n x n, column by column) in the same order.
// False on failure, the engine's own error (not a break) cleared for the
// caller's.
bool engineEigen(const TriangularMatrix& m, std::vector<double>& values, std::vector<double>& vectors) {
  const int32_t n = m.order();
  const double* packed = m.elements();
  // NA and infinite input is turned down before the engine runs. No error is set in this case, so
  // the callers raise their own.
  for (size_t p = 0; p < static_cast<size_t>(n) * (n + 1) / 2; ++p) {
    if (isNA(packed[p]) || !std::isfinite(packed[p])) return false;
  }
  DblVector out;
  DblMatrix z;
  z.allocate(n, n);
  if (!threadErrorPending()) eigenDecomposeCopy(out, m.symmetricView(), z);
  // Code 1 is left pending so that a break is still seen as one; the callers add their error only
  // when nothing is pending.
  if (threadErrorPending() || out.length != n) {
    if (currentThreadErrorCode() != 1) threadErrorClear();
    return false;
  }
  values.resize(static_cast<size_t>(n));
  vectors.resize(static_cast<size_t>(n) * n);
  for (int32_t i = 0; i < n; ++i)
    values[static_cast<size_t>(i)] = out.data[static_cast<int64_t>(i) * out.stride];
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < n; ++i) {
      // The engine's matrix steps by its own ld, which need not equal n, so the elements are
      // copied one by one into a tight array.
      vectors[static_cast<size_t>(i) + static_cast<size_t>(j) * n] =
          z.data[i + static_cast<int64_t>(j) * z.ld];
    }
  }
  return true;
}

bool holdsNA(const BaseMatrix& m) {
  const double* e = m.elements();
  for (int32_t i = 0; i < m.elementCount(); ++i) {
    // Tests for any NaN as well as for the NA value, so results of invalid arithmetic count as
    // missing too.
    if (isNA(e[i]) || std::isnan(e[i])) return true;
  }
  return false;
}

}  // namespace

// The gap between 1.0 and the next larger double, 2 to the power -52.
double machineEpsilon() { return 2.220446049250313e-16; }

double safeHypotenuse(double a, double b) { return safeHypot(a, b); }

void nvMatrix::householderTridiagonalize(BaseMatrix* d, BaseMatrix* e, Matrix* z) const {
  if (threadErrorPending()) return;
  if (d == nullptr || e == nullptr) {
    threadErrorSetWithTexts(errorcode::kInvalidMatrix, vstring(),
                            vstring(" - Householder; diagonal or offDiagonal null"));
    return;
  }
  const auto* self = dynamic_cast<const BaseMatrix*>(this);
  if (self == nullptr) {
    threadErrorSet(errorcode::kInvalidMatrix);
    return;
  }
  const int32_t n = self->rows();
  if (d->resizeFill(1, n, 0.0, false) == 0 || e->resizeFill(1, n, 0.0, false) == 0) return;
  if (threadErrorPending()) return;
  // The reduction overwrites its input, so it works on a copy and this object stays unchanged.
  std::vector<double> a = fullSymmetric(*self);
  tridiagonalize(a.data(), n, d->elements(), e->elements(), z != nullptr);
  if (z != nullptr && !threadErrorPending()) {
    // z is resized and filled only after a complete reduction; after an error during the reduction
    // it keeps its old contents.
    if (z->resizeFill(n, n, 0.0, false) == 0 || threadErrorPending()) return;
    std::copy(a.begin(), a.end(), z->elements());
  }
}

// Of this object only the column count is used; the matrix itself comes in through d and e. A
// given z must already be n x n and hold the starting transformation. The vector is returned even
// when the iteration fails, so callers must check the thread error as well as the pointer.
std::unique_ptr<Vector> BaseMatrix::tridiagonalQL(const BaseMatrix& d, const BaseMatrix& e, Matrix* z) const {
  if (threadErrorPending()) return nullptr;
  const int32_t n = columns();
  auto result = std::make_unique<Vector>(n, true, true);
  if (threadErrorPending()) return nullptr;
  std::copy(d.elements(), d.elements() + std::min(n, d.elementCount()), result->elements());
  // The iteration destroys its off-diagonal, so it gets a zero-padded copy and e is left alone.
  std::vector<double> work(static_cast<size_t>(n), 0.0);
  std::copy(e.elements(), e.elements() + std::min(n, e.elementCount()), work.begin());
  implicitQL(result->elements(), work.data(), n, z != nullptr ? z->elements() : nullptr);
  return result;
}

std::unique_ptr<Vector> BaseMatrix::symmetricEigenvalues() const {
  if (threadErrorPending()) return nullptr;
  const int32_t n = rows();
  Vector d(n, true, true);
  Vector e(n, true, true);
  householderTridiagonalize(&d, &e, nullptr);
  if (threadErrorPending()) return nullptr;
  std::unique_ptr<Vector> values = tridiagonalQL(d, e, nullptr);
  if (values == nullptr || threadErrorPending()) return nullptr;
  const std::vector<int32_t> order = ascendingOrder(values->elements(), n);
  // Reordering in place would overwrite values still to be read, hence the copy.
  const std::vector<double> copy(values->elements(), values->elements() + n);
  for (int32_t i = 0; i < n; ++i)
    values->elements()[i] = copy[static_cast<size_t>(order[static_cast<size_t>(i)])];
  if (threadErrorPending()) return nullptr;
  return values;
}

std::unique_ptr<Matrix> nvMatrix::symmetricEigenvectors() const {
  if (threadErrorPending()) return nullptr;
  const auto* self = dynamic_cast<const BaseMatrix*>(this);
  if (self == nullptr) {
    threadErrorSet(errorcode::kInvalidMatrix);
    return nullptr;
  }
  const int32_t n = self->rows();
  auto z = std::make_unique<Matrix>(n, n, true);
  Vector d(n, true, true);
  Vector e(n, true, true);
  householderTridiagonalize(&d, &e, z.get());
  if (threadErrorPending()) return nullptr;
  std::unique_ptr<Vector> values = self->tridiagonalQL(d, e, z.get());
  if (values == nullptr || threadErrorPending()) return nullptr;
  const std::vector<int32_t> order = ascendingOrder(values->elements(), n);
  if (threadErrorPending()) return nullptr;
  auto result = std::make_unique<Matrix>(n, n, true);
  for (int32_t j = 0; j < n; ++j) {
    // Result column j is the z column of the j-th smallest eigenvalue, so vectors stay matched to
    // the ascending values.
    const double* from = z->elements() + static_cast<int64_t>(order[static_cast<size_t>(j)]) * n;
    std::copy(from, from + n, result->elements() + static_cast<int64_t>(j) * n);
  }
  return result;
}

void BaseMatrix::symmetricEigenInto(BaseMatrix& values, BaseMatrix& vectors) const {
  if (threadErrorPending()) return;
  std::unique_ptr<TriangularMatrix> packed(toTriangular(nullptr, false));
  if (packed == nullptr || threadErrorPending()) return;
  // Both calls run the same reduction and iteration on the same packed matrix, and accumulating z
  // does not alter d or e, so column j of z belongs to element j of v. The outputs are assigned
  // only once both have succeeded.
  std::unique_ptr<Vector> v = packed->symmetricEigenvalues();
  std::unique_ptr<Matrix> z = packed->symmetricEigenvectors();
  if (v == nullptr || z == nullptr || threadErrorPending()) return;
  values.assignFrom(v.get(), true, nullptr, nullptr, nullptr, false);
  vectors.assignFrom(z.get(), true, nullptr, nullptr, nullptr, false);
}

// Column i of the result is eigenvector i times the square root of its eigenvalue, or divided by
// it for the inverse. Returns how many eigenvalues were kept, or -1 on failure.
int32_t TriangularMatrix::eigenScaledFactor(Matrix& result, bool inverse, double relTol) const {
  if (threadErrorPending()) return -1;
  const int32_t n = order();
  std::vector<double> values;
  std::vector<double> vectors;
  if (!engineEigen(*this, values, vectors)) {
    if (!threadErrorPending()) {
      threadErrorSetWithTexts(errorcode::kMatrixIterations, vstring(),
                              vstring(" (Eigenvalue Decomposition)"));
    }
    return -1;
  }
  if (result.resizeFill(n, n, 0.0, false) == 0 || threadErrorPending()) return -1;
  result.fill(0.0);
  // values[0] is the largest because the engine sorts descending. With n = 3, a largest value of 4
  // and relTol 0.001 the threshold is 0.012, so an eigenvalue of 0.01 is skipped and its column
  // stays zero; kept columns are not moved together.
  const double threshold = n > 0 ? n * values[0] * relTol : 0.0;
  int32_t count = 0;
  for (int32_t i = n - 1; i >= 0; --i) {
    const double lambda = values[static_cast<size_t>(i)];
    if (isNA(lambda) || !(threshold <= lambda)) continue;
    const double q = std::sqrt(lambda);
    const double factor = inverse ? 1.0 / q : q;
    for (int32_t r = 0; r < n; ++r) {
      *result.elementAt(r, i) = factor * vectors[static_cast<size_t>(r) + static_cast<size_t>(i) * n];
    }
    ++count;
  }
  return count;
}

void TriangularMatrix::eigenGeneralizedInverse(TriangularMatrix& result, double relTol,
                                               bool skipWhenNA) const {
  if (threadErrorPending()) return;
  const int32_t n = order();
  if (result.resize(n, NA, false) == 0 || threadErrorPending()) return;
  // The result must be a different object, since it is overwritten before this one is read. It
  // stays all NA when NA input is skipped or the decomposition fails.
  result.fill(NA);
  if (skipWhenNA && holdsNA(*this)) return;
  std::vector<double> values;
  std::vector<double> vectors;
  if (!engineEigen(*this, values, vectors)) {
    if (!threadErrorPending()) {
      threadErrorSetWithTexts(errorcode::kMatrixIterations, vstring(),
                              vstring(" (Eigenvalue Decomposition)"));
    }
    return;
  }
  std::vector<long double> sum(static_cast<size_t>(n) * (n + 1) / 2, 0.0L);
  const double bound = n > 0 ? n * values[0] * relTol : 0.0;
  for (int32_t k = 0; k < n; ++k) {
    const double lambda = values[static_cast<size_t>(k)];
    // The separate test for zero matters when the bound is itself 0, as with relTol 0; the
    // division below would otherwise fail.
    if (!(std::fabs(lambda) >= bound) || lambda == 0.0) continue;
    const double* v = vectors.data() + static_cast<int64_t>(k) * n;
    size_t p = 0;
    for (int32_t j = 0; j < n; ++j) {
      // Adds v v' / lambda for one eigenvalue. Running i from j downwards in each column visits
      // the elements in packed order, so p needs no index formula.
      for (int32_t i = j; i < n; ++i) sum[p++] += static_cast<long double>(v[i]) * v[j] / lambda;
    }
  }
  for (size_t p = 0; p < sum.size(); ++p) result.elements()[p] = static_cast<double>(sum[p]);
}

void BaseMatrix::singularValues(BaseMatrix& out) const {
  if (threadErrorPending()) return;
  const int32_t m = rows();
  const int32_t n = columns();
  if (out.resizeFill(1, n, 0.0, false) == 0 || threadErrorPending()) return;
  // There are only min(m, n) singular values; for a wide matrix the elements beyond them keep this
  // zero.
  out.fill(0.0);
  const int32_t k = std::min(m, n);
  if (k == 0) return;
  // The library overwrites its input, so it is given a dense copy, column by column.
  std::vector<double> a(static_cast<size_t>(m) * n);
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < m; ++i) {
      const double* e = elementAddress(j, i);
      a[static_cast<size_t>(i) + static_cast<size_t>(j) * m] = e != nullptr ? *e : NA;
    }
  }
  std::vector<double> s(static_cast<size_t>(k));
  // The smallest work length that dgesvd accepts: for m = 10 and n = 3 it is max(9 + 10, 15) = 19.
  const int32_t lwork = std::max(3 * k + std::max(m, n), 5 * k);
  std::vector<double> work(static_cast<size_t>(lwork));
  // A matrix holding NA is refused before the library sees it; any non-zero
  // info is a failure, its outputs all NA.
  int32_t info = -1;
  if (std::none_of(a.begin(), a.end(), [](double v) { return std::isnan(v); })) {
    info = lapack::dgesvd('N', 'N', m, n, a.data(), m, s.data(), nullptr, 1, nullptr, 1, work.data(), lwork);
  }
  if (info != 0) {
    out.fill(NA);
    threadErrorSet(errorcode::kMatrixIterations);
    return;
  }
  std::copy(s.begin(), s.end(), out.elements());
}

// On success this matrix holds the left singular vectors, w the n singular values and v the right
// singular vectors as columns. On a decomposition failure all three are filled with NA, so the
// input is lost either way.
void Matrix::svdInPlace(Matrix& w, Matrix& v) {
  if (threadErrorPending()) return;
  const int32_t m = rows();
  const int32_t n = columns();
  // The left vectors replace the matrix in its own storage, and the n x n factor needs n singular
  // values, so there must be at least as many rows as columns.
  if (m < n) {
    threadErrorSet(kMatrixSizeMismatch);
    return;
  }
  if (w.resizeFill(1, n, 0.0, false) == 0 || v.resizeFill(n, n, 0.0, false) == 0 || threadErrorPending()) {
    return;
  }
  w.fill(0.0);
  v.fill(0.0);
  const int32_t k = n;
  // The lower limit of 1, here and for the leading dimensions, keeps the arguments valid for an
  // empty matrix.
  const int32_t lwork = std::max({3 * k + std::max(m, n), 5 * k, 1});
  std::vector<double> work(static_cast<size_t>(lwork));
  int32_t info = -1;
  if (!holdsNA(*this)) {
    // With the job 'O' the left vectors go into the matrix itself and the separate array for them
    // is not referenced, so one dummy element is enough.
    double unused = 0.0;
    info = lapack::dgesvd('O', 'S', m, n, elements(), std::max(m, 1), w.elements(), &unused, 1, v.elements(),
                          std::max(n, 1), work.data(), lwork);
  }
  if (info != 0) {
    w.fill(NA);
    fill(NA);
    v.fill(NA);
    threadErrorSet(errorcode::kMatrixIterations);
    return;
  }
  // V' to V.
  double* vt = v.elements();
  // Swaps each pair across the diagonal once; letting i start at 0 would swap every pair back.
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = j + 1; i < n; ++i) std::swap(vt[i + int64_t{j} * n], vt[j + int64_t{i} * n]);
  }
  touch();
}

void BaseMatrix::pseudoInverse(Matrix& target, double tolerance, bool useDefault) const {
  if (threadErrorPending()) return;
  // The inversion overwrites the matrix it runs on, so this const object hands it a dense copy.
  // The constructor takes columns first, and an element without an address is copied as NA.
  Matrix copy(columns(), rows(), true);
  if (threadErrorPending()) return;
  for (int32_t j = 0; j < columns(); ++j) {
    for (int32_t i = 0; i < rows(); ++i) {
      const double* e = elementAddress(j, i);
      *copy.elementAt(i, j) = e != nullptr ? *e : NA;
    }
  }
  copy.pseudoInverseInPlace(target, tolerance, useDefault);
}

}  // namespace tamrix
