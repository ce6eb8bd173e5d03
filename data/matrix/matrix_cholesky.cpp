// Cholesky factorisation of packed symmetric matrix objects in place with a
// relative pivot tolerance, the dropping of collinear columns, the solves of
// the regressions' augmented cross products, and the inverses built on the
// factor: from the factor, generalised, symmetric (closed forms for orders 1
// and 2) and Moore-Penrose through the singular value decomposition.
//
// Element (i, j), i >= j, of a packed matrix of order n sits at
// j n - j(j+1)/2 + i. Sums are accumulated in extended precision.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "matrix/views/dbl_matrix.h"
#include "runtime/break_check.h"
#include "runtime/buffer_object.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

// Indices above the diagonal are swapped to their mirror, so callers may name an element either
// way round. For n = 3, element (2, 1) sits at 1*3 - 1 + 2 = 4, and so does (1, 2).
inline int64_t packedIndex(int32_t n, int32_t i, int32_t j) {
  if (i < j) std::swap(i, j);
  return int64_t{j} * n - int64_t{j} * (j + 1) / 2 + i;
}

// The order of a packed object: its row count.
inline int32_t orderOf(const BaseMatrix& m) { return m.rows(); }

// Packed elements of order n as a plain copy.
std::vector<double> packedCopy(const BaseMatrix& m) {
  const int32_t n = orderOf(m);
  // A packed matrix of order n has n(n+1)/2 elements, 6 for order 3.
  const size_t count = static_cast<size_t>(n) * (n + 1) / 2;
  return std::vector<double>(m.elements(), m.elements() + count);
}

// The packed factorisation itself. With `flags` null a failing pivot ends
// it (the failing position in the full matrix is answered); otherwise the
// column is marked in flags (positions in the full matrix) and skipped.
// -1 when every pivot passed (or after a break), else the failing column.
int32_t factorPacked(double* a, int32_t n, bool skip, double tol, std::vector<int32_t>* flags) {
  // With skip the first column is neither factored nor subtracted from the others. It keeps its
  // original values, which packedBackSubstitute later reads as the right-hand side.
  const int32_t first = skip ? 1 : 0;
  // The original diagonal is saved because the updates below overwrite it, and the tolerance is
  // relative to these first values.
  std::vector<double> initial(static_cast<size_t>(n), 0.0);
  for (int32_t j = first; j < n; ++j) initial[static_cast<size_t>(j)] = a[packedIndex(n, j, j)];
  for (int32_t j = first; j < n; ++j) {
    double* col = a + packedIndex(n, j, j);
    const double d = col[0];
    const double d0 = initial[static_cast<size_t>(j)];
    // The negated comparisons also reject NaN. With an original diagonal of 4 and a tolerance of
    // 1e-9, a remaining pivot of 4e-9 or less counts as collinear with the columns before it.
    if (isNA(d) || std::isnan(d) || !(d > 0.0) || !(d > tol * d0)) {
      if (flags == nullptr) {
        threadErrorSet(errorcode::kNearSingular);
        return j;
      }
      (*flags)[static_cast<size_t>(j)] = 1;
      // A flagged column is left unscaled and is not subtracted from later columns, so those are
      // factored as if it did not exist.
      continue;
    }
    const double root = std::sqrt(d);
    const double scale = 1.0 / root;
    // Packed 4, 2, 5 of order 2 becomes 2, 1, 2: the root of 4, then 2/2, then the root of 5 -
    // 1*1.
    col[0] = root;
    const int32_t below = n - j - 1;
    for (int32_t r = 1; r <= below; ++r) col[r] *= scale;
    // Later columns lose l(k) l(i) for i >= k.
    for (int32_t k = j + 1; k < n; ++k) {
      if (flags != nullptr && (*flags)[static_cast<size_t>(k)] != 0) continue;
      const double lk = col[k - j];
      if (lk == 0.0) continue;
      // Both pointers start at row k, one in column k and one in column j, so the same index walks
      // down the same rows in both.
      double* target = a + packedIndex(n, k, k);
      const double* src = col + (k - j);
      const int32_t len = n - k;
      int32_t i = 0;
      // Four elements are updated per pass and the loop after it takes the rest; a length of 6 is
      // one pass of four and two single steps.
      for (; i + 4 <= len; i += 4) {
        target[i] -= lk * src[i];
        target[i + 1] -= lk * src[i + 1];
        target[i + 2] -= lk * src[i + 2];
        target[i + 3] -= lk * src[i + 3];
      }
      for (; i < len; ++i) target[i] -= lk * src[i];
    }
  }
  return -1;
}

// The kept positions: every unflagged column (the skipped first one always).
std::vector<int32_t> keptPositions(const std::vector<int32_t>& flags) {
  std::vector<int32_t> kept;
  for (size_t j = 0; j < flags.size(); ++j) {
    if (flags[j] == 0) kept.push_back(static_cast<int32_t>(j));
  }
  return kept;
}

// Solves L L' b = c for packed L of order m (block starting at `offset`
// rows and columns into the packed matrix of order n).
std::vector<double> solveFromPackedFactor(const double* a, int32_t n, int32_t offset,
                                          const std::vector<double>& c) {
  const int32_t m = static_cast<int32_t>(c.size());
  std::vector<double> z(static_cast<size_t>(m));
  // The forward pass solves L z = c from the top, each row using the entries already found. With L
  // packed as 2, 1, 2 and c = (4, 6), z is (2, 2).
  for (int32_t i = 0; i < m; ++i) {
    long double sum = c[static_cast<size_t>(i)];
    for (int32_t k = 0; k < i; ++k) {
      sum -= static_cast<long double>(a[packedIndex(n, offset + i, offset + k)]) * z[static_cast<size_t>(k)];
    }
    z[static_cast<size_t>(i)] = static_cast<double>(sum / a[packedIndex(n, offset + i, offset + i)]);
  }
  // The backward pass solves L' b = z from the bottom and overwrites z as it goes, which works
  // because row i needs solved entries below it and its own old value. Continuing the example, b
  // is (0.5, 1).
  for (int32_t i = m - 1; i >= 0; --i) {
    long double sum = z[static_cast<size_t>(i)];
    for (int32_t k = i + 1; k < m; ++k) {
      sum -= static_cast<long double>(a[packedIndex(n, offset + k, offset + i)]) * z[static_cast<size_t>(k)];
    }
    z[static_cast<size_t>(i)] = static_cast<double>(sum / a[packedIndex(n, offset + i, offset + i)]);
  }
  return z;
}

// (L L')^-1 of the factored block of order m starting at `offset`, packed
// in order m; false when an error became pending on the way.
bool inverseFromFactor(const double* a, int32_t n, int32_t offset, int32_t m, double* z) {
  // The inverse Z is built from the last column to the first, using that Z L equals the inverse of
  // L', which is zero below the diagonal. Column j then depends on columns to its right that are
  // already finished; reads above the diagonal reach their mirrored element through packedIndex.
  auto L = [&](int32_t i, int32_t j) { return a[packedIndex(n, offset + i, offset + j)]; };
  auto Z = [&](int32_t i, int32_t j) -> double& { return z[packedIndex(m, i, j)]; };
  if (m == 0) return true;
  const double last = L(m - 1, m - 1);
  // With L packed as 2, 1, 2 this gives 0.25. The loop then finds -(1*0.25)/2 = -0.125 and (0.5 +
  // 0.125)/2 = 0.3125, the inverse of the matrix packed as 4, 2, 5.
  Z(m - 1, m - 1) = 1.0 / (last * last);
  for (int32_t j = m - 2; j >= 0; --j) {
    if (threadErrorPending()) return false;
    const double ljj = L(j, j);
    for (int32_t i = m - 1; i > j; --i) {
      long double sum = 0.0L;
      for (int32_t k = j + 1; k < m; ++k) sum += static_cast<long double>(L(k, j)) * Z(i, k);
      Z(i, j) = static_cast<double>(-sum / ljj);
    }
    long double sum = 0.0L;
    for (int32_t k = j + 1; k < m; ++k) sum += static_cast<long double>(L(k, j)) * Z(k, j);
    // The diagonal element needs the off-diagonal elements of its own column, so it must come
    // after the loop over i.
    Z(j, j) = static_cast<double>((1.0L / ljj - sum) / ljj);
  }
  return !threadErrorPending();
}

// Writes the solution along the output's first row (a row vector that is
// wide enough) or down its first column; 125 when neither fits.
bool writeSolution(BaseMatrix& output, const std::vector<double>& b) {
  const int32_t m = static_cast<int32_t>(b.size());
  // The row is preferred where it is wide enough, so a 3 x 3 output receives three values along
  // its first row. The test for more than one column sends a single value for a one-column output
  // down the column.
  if (output.columns() >= m && output.columns() > 1) {
    for (int32_t i = 0; i < m; ++i) *output.elementAddress(i, 0) = b[static_cast<size_t>(i)];
    return true;
  }
  if (output.rows() < m) {
    threadErrorSet(kMatrixSizeErrorCode);
    return false;
  }
  for (int32_t i = 0; i < m; ++i) *output.elementAddress(0, i) = b[static_cast<size_t>(i)];
  return true;
}

// Gives a symmetric target the order m; 16 when its capacity is smaller.
bool shapeSymmetricTarget(TriangularMatrix& target, int32_t m) {
  // Capacity counts packed elements, not rows: order 4 needs 10. The order may therefore change
  // within the room the target already has, and a larger one is refused before the target is
  // touched.
  if (target.capacity() < static_cast<int64_t>(m) * (m + 1) / 2) {
    threadErrorSet(kMatrixSizeMismatch);
    return false;
  }
  if (target.order() != m) return target.resize(m, 0.0, false) != 0 && !threadErrorPending();
  return true;
}

// The buffer given n zeroed ints; null when no block could be had.
int32_t* zeroedInts(bufferObject& buffer, int32_t n) {
  if (buffer.allocateIntsZeroed(n) == nullptr) return nullptr;
  return static_cast<int32_t*>(buffer.data());
}

void setKeptList(bufferObject* list, const std::vector<int32_t>& positions) {
  if (list == nullptr) return;
  const int32_t count = static_cast<int32_t>(positions.size());
  // Room for one int is requested even for an empty list, which then holds a single zero; the list
  // itself does not carry its count.
  int32_t* out = zeroedInts(*list, std::max(count, 1));
  if (out == nullptr) return;
  std::copy(positions.begin(), positions.end(), out);
}

// Room for k coefficients and a k x k covariance, both zero: false with the
// size error when the caller's objects cannot hold them.
bool clearSolveOutputs(BaseMatrix& coefficients, TriangularMatrix& covariance, int32_t k) {
  // Both sizes are checked before anything is resized or cleared, so a refusal for lack of room
  // leaves the outputs unchanged. The zeros written afterwards are what dropped columns end up
  // with.
  if (coefficients.elementCount() < k || covariance.capacity() < int64_t{k} * (k + 1) / 2) {
    threadErrorSet(kMatrixSizeErrorCode);
    return false;
  }
  if (covariance.order() != k && covariance.resize(k, 0.0, false) == 0) return false;
  coefficients.fill(0.0);
  covariance.fill(0.0);
  return true;
}
}  // namespace

// The answer -1 also stands for an error that was already pending or a break, so success has to be
// judged by the thread error as well. On a failing pivot the elements are left partly factored.
int32_t BaseMatrix::choleskyInPlace(bool skipFirst, double tolerance) {
  if (threadErrorPending()) return -1;
  if (pumpMessagesAndCheckBreak() != 0) return -1;
  return factorPacked(elements(), orderOf(*this), skipFirst, tolerance, nullptr);
}

// Factors in place and, if columns fail the pivot test, shrinks this object to the order of the
// kept ones. Zero is returned both when nothing was dropped and on a pending error, a break or a
// failed allocation, so callers test the thread error before using it.
int32_t BaseMatrix::choleskyDropCollinear(bool skipFirst, bufferObject& flags, double tolerance) {
  if (threadErrorPending()) return 0;
  if (pumpMessagesAndCheckBreak() != 0) return 0;
  const int32_t n = orderOf(*this);
  // The flags are allocated and zeroed before the factorisation, so the caller has a valid list
  // even when no column is dropped. They refer to positions in the original order, not the reduced
  // one.
  int32_t* out = zeroedInts(flags, std::max(n, 1));
  if (out == nullptr) return 0;
  std::vector<int32_t> marks(static_cast<size_t>(n), 0);
  factorPacked(elements(), n, skipFirst, tolerance, &marks);
  const int32_t dropped = static_cast<int32_t>(std::count(marks.begin(), marks.end(), 1));
  if (dropped == 0) return 0;
  std::copy(marks.begin(), marks.end(), out);
  const std::vector<int32_t> kept = keptPositions(marks);
  const int32_t m = static_cast<int32_t>(kept.size());
  std::vector<double> compact(static_cast<size_t>(m) * (m + 1) / 2);
  const double* a = elements();
  // Kept rows and columns move together. With order 4 and column 2 dropped, the kept positions are
  // 0, 1, 3, and reduced element (2, 1) at index 4 comes from element (3, 1) at index 6.
  for (int32_t jj = 0; jj < m; ++jj) {
    for (int32_t ii = jj; ii < m; ++ii) {
      compact[static_cast<size_t>(packedIndex(m, ii, jj))] =
          a[packedIndex(n, kept[static_cast<size_t>(ii)], kept[static_cast<size_t>(jj)])];
    }
  }
  clearColumnCache();
  setShapeWords(m, m, static_cast<int32_t>(compact.size()));
  std::copy(compact.begin(), compact.end(), elements());
  return dropped;
}

// Expects an object that already holds a factor. Without rhs, the first column supplies the
// right-hand side and the factor starts at position 1, which matches a factorisation run with
// skipFirst; with rhs, the whole matrix is the factor.
void BaseMatrix::packedBackSubstitute(BaseMatrix& output, const BaseMatrix* rhs) const {
  if (threadErrorPending()) return;
  if (pumpMessagesAndCheckBreak() != 0) return;
  const int32_t n = orderOf(*this);
  const double* a = elements();
  std::vector<double> b;
  if (rhs == nullptr) {
    const int32_t m = n - 1;
    // The clamp keeps the size from going negative for an object of order zero.
    std::vector<double> c(static_cast<size_t>(std::max(m, 0)));
    for (int32_t i = 0; i < m; ++i) c[static_cast<size_t>(i)] = a[packedIndex(n, i + 1, 0)];
    b = solveFromPackedFactor(a, n, 1, c);
  } else {
    // A longer right-hand side is accepted, and its first n elements are used.
    if (rhs->elementCount() < n) {
      threadErrorSet(errorcode::kSizesDoNotMatch);
      return;
    }
    std::vector<double> c(rhs->elements(), rhs->elements() + n);
    b = solveFromPackedFactor(a, n, 0, c);
  }
  writeSolution(output, b);
}

// Expects the factor and the same skipFirst it was made with; the target then has order n - 1 or
// n. The result is the inverse of the matrix that was factored, not of the factor.
void BaseMatrix::symmetricInverseFromCholesky(TriangularMatrix& target, bool skipFirst) const {
  if (threadErrorPending()) return;
  if (pumpMessagesAndCheckBreak() != 0) return;
  const int32_t n = orderOf(*this);
  const int32_t m = skipFirst ? n - 1 : n;
  // The factor is read before the target is written: they may share nothing,
  // but the work copy keeps an aliasing caller safe.
  const std::vector<double> factor = packedCopy(*this);
  if (!shapeSymmetricTarget(target, m)) return;
  inverseFromFactor(factor.data(), n, skipFirst ? 1 : 0, m, target.elements());
}

// Position 0 of the cross products is the right-hand side and positions 1 to k are the regressors.
// Returned are the number of coefficients solved for, the solution and the inverse of the
// regressor block. With drop, collinear regressors get zeros in both outputs.
int32_t BaseMatrix::solveAugmented(BaseMatrix& coefficients, TriangularMatrix& covariance, bool drop,
                                   bufferObject* kept) {
  if (threadErrorPending()) return 0;
  const int32_t k = orderOf(*this) - 1;
  std::vector<int32_t> all(static_cast<size_t>(k + 1));
  for (int32_t i = 0; i <= k; ++i) all[static_cast<size_t>(i)] = i;
  setKeptList(kept, all);
  if (!drop) {
    // The later calls return at once when an error is pending, so a failed pivot needs no test in
    // between. The answer is k even then, and the caller must look at the thread error.
    choleskyInPlace(true, 1e-11);
    packedBackSubstitute(coefficients, nullptr);
    symmetricInverseFromCholesky(covariance, true);
    return k;
  }
  // The factorisation works on a copy because dropping columns shrinks the object, while this one
  // has to keep its order.
  std::unique_ptr<TriangularMatrix> copy = TriangularMatrix::constructFrom(*this);
  if (copy == nullptr || threadErrorPending()) return 0;
  bufferObject flags;
  const int32_t dropped = copy->choleskyDropCollinear(true, flags, 1e-9);
  if (threadErrorPending()) return 0;
  if (dropped == 0) {
    copy->packedBackSubstitute(coefficients, nullptr);
    copy->symmetricInverseFromCholesky(covariance, true);
    // The factor replaces this object's elements, as on the route without dropping. Order k + 1
    // has (k+1)(k+2)/2 packed elements, 10 for k = 3.
    std::memcpy(elements(), copy->elements(), sizeof(double) * static_cast<size_t>(k + 1) * (k + 2) / 2);
    return threadErrorPending() ? 0 : k;
  }
  const int32_t kk = k - dropped;
  const int32_t* marks = static_cast<const int32_t*>(flags.data());
  std::vector<int32_t> pos;
  for (int32_t j = 0; j <= k; ++j) {
    // Position 0 is skipped by the factorisation and so is never marked; it stays first in the
    // list, which therefore has kk + 1 entries.
    if (marks[j] == 0) pos.push_back(j);
  }
  // The work objects get at least one row even if all regressors were dropped. In that case the
  // solve is skipped and the outputs are just cleared.
  Matrix work(1, std::max(kk, 1), true);
  TriangularMatrix workCov(std::max(kk, 1));
  if (kk > 0) {
    copy->packedBackSubstitute(work, nullptr);
    copy->symmetricInverseFromCholesky(workCov, true);
  }
  if (threadErrorPending()) return 0;
  if (!clearSolveOutputs(coefficients, covariance, k)) return 0;
  const int32_t n = k + 1;
  const int32_t m = kk + 1;
  double* a = elements();
  const double* f = copy->elements();
  for (int32_t i = 1; i < m; ++i) {
    // Outputs have no place for the right-hand side, hence the minus 1. With k = 3 and regressor 2
    // dropped, the positions are 0, 1, 3: the second solved value goes to coefficient index 2, and
    // index 1 stays zero.
    const int32_t pi = pos[static_cast<size_t>(i)];
    coefficients.elements()[pi - 1] = work.elements()[i - 1];
    for (int32_t j = 1; j <= i; ++j) {
      const int32_t pj = pos[static_cast<size_t>(j)];
      *covariance.packedElementAt(pi - 1, pj - 1) = *workCov.packedElementAt(i - 1, j - 1);
    }
  }
  // The reduced factor returns to the original positions. Rows and columns of dropped regressors
  // are not written and keep their original cross products, so a reader of the factor needs the
  // kept list.
  for (int32_t i = 0; i < m; ++i) {
    for (int32_t j = 0; j <= i; ++j) {
      a[packedIndex(n, pos[static_cast<size_t>(i)], pos[static_cast<size_t>(j)])] = f[packedIndex(m, i, j)];
    }
  }
  setKeptList(kept, pos);
  return threadErrorPending() ? 0 : kk;
}

// The counterpart of solveAugmented for a right-hand side held in its own object: all k positions
// are regressors, so none is skipped in the factorisation and no index is shifted.
int32_t BaseMatrix::solveWithRightHandSide(const BaseMatrix& rhs, BaseMatrix& coefficients,
                                           TriangularMatrix& covariance, bool drop, bufferObject* kept) {
  if (threadErrorPending()) return 0;
  const int32_t k = orderOf(*this);
  std::vector<int32_t> all(static_cast<size_t>(k));
  for (int32_t i = 0; i < k; ++i) all[static_cast<size_t>(i)] = i;
  setKeptList(kept, all);
  if (rhs.elementCount() < k) {
    threadErrorSet(errorcode::kSizesDoNotMatch);
    return 0;
  }
  if (!drop) {
    choleskyInPlace(false, 1e-11);
    packedBackSubstitute(coefficients, &rhs);
    symmetricInverseFromCholesky(covariance, false);
    return k;
  }
  std::unique_ptr<TriangularMatrix> copy = TriangularMatrix::constructFrom(*this);
  if (copy == nullptr || threadErrorPending()) return 0;
  bufferObject flags;
  const int32_t dropped = copy->choleskyDropCollinear(false, flags, 1e-9);
  if (threadErrorPending()) return 0;
  if (dropped == 0) {
    copy->packedBackSubstitute(coefficients, &rhs);
    copy->symmetricInverseFromCholesky(covariance, false);
    std::memcpy(elements(), copy->elements(), sizeof(double) * static_cast<size_t>(k) * (k + 1) / 2);
    return threadErrorPending() ? 0 : k;
  }
  const int32_t kk = k - dropped;
  const int32_t* marks = static_cast<const int32_t*>(flags.data());
  std::vector<int32_t> pos;
  for (int32_t j = 0; j < k; ++j) {
    if (marks[j] == 0) pos.push_back(j);
  }
  Matrix workRhs(1, std::max(kk, 1), true);
  // The right-hand side is squeezed to the kept positions, in the same order as the rows of the
  // reduced factor. If positions 0 and 2 of three are kept, elements 0 and 2 are copied.
  for (int32_t i = 0; i < kk; ++i) workRhs.elements()[i] = rhs.elements()[pos[static_cast<size_t>(i)]];
  Matrix work(1, std::max(kk, 1), true);
  TriangularMatrix workCov(std::max(kk, 1));
  if (kk > 0) {
    copy->packedBackSubstitute(work, &workRhs);
    copy->symmetricInverseFromCholesky(workCov, false);
  }
  if (threadErrorPending()) return 0;
  if (!clearSolveOutputs(coefficients, covariance, k)) return 0;
  double* a = elements();
  const double* f = copy->elements();
  for (int32_t i = 0; i < kk; ++i) {
    // Here the positions apply directly to the coefficients, the covariance and the factor.
    // Entries of dropped columns stay zero in the two outputs and keep their former values in this
    // object.
    const int32_t pi = pos[static_cast<size_t>(i)];
    coefficients.elements()[pi] = work.elements()[i];
    for (int32_t j = 0; j <= i; ++j) {
      const int32_t pj = pos[static_cast<size_t>(j)];
      *covariance.packedElementAt(pi, pj) = *workCov.packedElementAt(i, j);
      a[packedIndex(k, pi, pj)] = f[packedIndex(kk, i, j)];
    }
  }
  setKeptList(kept, pos);
  return threadErrorPending() ? 0 : kk;
}

// Inverts the block of independent columns and puts zeros in the rows and columns of the others;
// the answer is the number of independent columns. Packed 1, 1, 1 of order 2 leaves a second pivot
// of zero, so the result is 1, 0, 0 with the answer 1.
int32_t BaseMatrix::generalizedInverse(double tolerance) {
  if (threadErrorPending()) return 0;
  const int32_t k = orderOf(*this);
  std::unique_ptr<TriangularMatrix> copy = TriangularMatrix::constructFrom(*this);
  if (copy == nullptr || threadErrorPending()) return 0;
  bufferObject flags;
  const int32_t dropped = copy->choleskyDropCollinear(false, flags, tolerance);
  if (threadErrorPending()) return 0;
  const int32_t m = k - dropped;
  TriangularMatrix inverse(std::max(m, 1));
  if (m > 0) copy->symmetricInverseFromCholesky(inverse, false);
  if (threadErrorPending()) return 0;
  double* a = elements();
  if (dropped == 0) {
    std::memcpy(a, inverse.elements(), sizeof(double) * static_cast<size_t>(k) * (k + 1) / 2);
    return k;
  }
  const int32_t* marks = static_cast<const int32_t*>(flags.data());
  std::vector<int32_t> pos;
  for (int32_t j = 0; j < k; ++j) {
    if (marks[j] == 0) pos.push_back(j);
  }
  // The clearing must come before the scatter, which writes just the kept positions; the old
  // elements of dropped columns would otherwise survive in the result.
  std::fill(a, a + static_cast<size_t>(k) * (k + 1) / 2, 0.0);
  for (int32_t i = 0; i < m; ++i) {
    for (int32_t j = 0; j <= i; ++j) {
      a[packedIndex(k, pos[static_cast<size_t>(i)], pos[static_cast<size_t>(j)])] =
          *inverse.packedElementAt(i, j);
    }
  }
  return m;
}

// Orders 1 and 2 use closed forms and larger orders go through Cholesky, with an LU inverse as
// second attempt. The elements are overwritten only once a result is complete, so an error leaves
// the matrix as it was.
void TriangularMatrix::invertInPlace() {
  if (threadErrorPending()) return;
  const int32_t n = order();
  double* s = elements();
  if (n == 1) {
    if (isNA(s[0]) || s[0] == 0.0) {
      threadErrorSet(errorcode::kNearSingular);
      return;
    }
    s[0] = 1.0 / s[0];
    return;
  }
  if (n == 2) {
    const double a = s[0];
    const double b = s[1];
    const double c = s[2];
    // The products are taken in extended precision because they can nearly cancel. Packed 4, 2, 5
    // has determinant 16 and the inverse 0.3125, -0.125, 0.25.
    const double det = static_cast<double>(static_cast<long double>(a) * c - static_cast<long double>(b) * b);
    if (isNA(a) || isNA(b) || isNA(c) || std::isnan(det) || det == 0.0) {
      threadErrorSet(errorcode::kNearSingular);
      return;
    }
    s[0] = c / det;
    s[1] = -b / det;
    s[2] = a / det;
    return;
  }
  // Factoring a copy keeps the original elements available for the LU attempt below.
  std::unique_ptr<TriangularMatrix> work = constructFrom(*this);
  if (work == nullptr || threadErrorPending()) return;
  work->choleskyInPlace(false, 1e-11);
  // A failed pivot does not prove the matrix singular: a symmetric matrix with a negative pivot
  // has no Cholesky factor but may have an inverse. The error is cleared first because the
  // conversion returns null while one is pending.
  if (currentThreadErrorCode() == 15) {
    threadErrorClear();
    std::unique_ptr<Matrix> full(toFullMatrix(nullptr));
    if (full == nullptr || threadErrorPending()) return;
    full->invertInPlaceLU();
    if (threadErrorPending()) return;
    // Symmetry is not checked here, since rounding in the LU steps can make mirrored elements
    // differ slightly; the lower triangle is taken.
    std::unique_ptr<TriangularMatrix> packed(full->toTriangular(nullptr, false));
    if (packed == nullptr || threadErrorPending()) return;
    std::memcpy(elements(), packed->elements(), sizeof(double) * static_cast<size_t>(n) * (n + 1) / 2);
    return;
  }
  if (threadErrorPending()) return;
  TriangularMatrix inverse(n);
  work->symmetricInverseFromCholesky(inverse, false);
  if (threadErrorPending()) return;
  std::memcpy(elements(), inverse.elements(), sizeof(double) * static_cast<size_t>(n) * (n + 1) / 2);
}

// Uses the caller's work matrix for the factor and has no LU attempt, so a failing pivot is an
// error even if an inverse exists. This object keeps its elements in that case. For orders 1 and 2
// the work matrix is neither needed nor checked.
void TriangularMatrix::invertWithWork(TriangularMatrix& work) {
  if (threadErrorPending()) return;
  const int32_t n = order();
  if (n <= 2) {
    invertInPlace();
    return;
  }
  if (work.order() != n) {
    threadErrorSet(kMatrixSizeMismatch);
    return;
  }
  std::memcpy(work.elements(), elements(), sizeof(double) * static_cast<size_t>(n) * (n + 1) / 2);
  work.choleskyInPlace(false, 1e-11);
  if (threadErrorPending()) return;
  work.symmetricInverseFromCholesky(*this, false);
}

std::unique_ptr<TriangularMatrix> TriangularMatrix::inverse() const {
  if (threadErrorPending()) return nullptr;
  std::unique_ptr<TriangularMatrix> copy = constructFrom(*this);
  if (copy == nullptr || threadErrorPending()) return nullptr;
  copy->invertInPlace();
  if (threadErrorPending()) return nullptr;
  return copy;
}

std::unique_ptr<Matrix> Matrix::inverse() const {
  if (threadErrorPending()) return nullptr;
  std::unique_ptr<Matrix> copy = constructFrom(*this);
  if (copy == nullptr || threadErrorPending()) return nullptr;
  copy->invertInPlaceLU();
  if (threadErrorPending()) return nullptr;
  return copy;
}

// Returns the lower triangular factor as a full matrix and leaves this object unchanged. Without a
// target the caller owns the result; a given target is resized to n x n and returned.
Matrix* BaseMatrix::choleskyFactor(Matrix* target) const {
  if (threadErrorPending()) return nullptr;
  const int32_t n = orderOf(*this);
  std::unique_ptr<Matrix> built;
  Matrix* out = target;
  if (out == nullptr) {
    built = std::make_unique<Matrix>(n, n, true);
    out = built.get();
  } else if (out->resizeFill(n, n, 0.0, false) == 0) {
    return nullptr;
  }
  if (threadErrorPending()) return nullptr;
  std::unique_ptr<TriangularMatrix> copy = TriangularMatrix::constructFrom(*this);
  if (copy == nullptr || threadErrorPending()) return nullptr;
  copy->choleskyInPlace(false, 1e-11);
  if (threadErrorPending()) return nullptr;
  // Only the lower triangle is copied below, so the zeros here form the upper one.
  out->fill(0.0);
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = j; i < n; ++i) *out->elementAt(i, j) = *copy->packedElementAt(i, j);
  }
  // Ownership passes to the caller here. If a target was given, the pointer is empty and the
  // release has no effect.
  built.release();
  return out;
}

// Forms V D U' from the singular value decomposition, where D holds the reciprocals of the
// singular values. This object is overwritten by the decomposition, so a caller who still needs
// the matrix must keep a copy.
void Matrix::pseudoInverseInPlace(Matrix& target, double tolerance, bool useDefault) {
  if (threadErrorPending()) return;
  // A tolerance of zero is accepted and drops just the singular values that are zero. The argument
  // is not looked at when the default is used.
  if (!useDefault && (isNA(tolerance) || std::isnan(tolerance) || tolerance < 0.0)) {
    threadErrorSet(errorcode::kPositiveArgument);
    return;
  }
  const int32_t m = rows();
  const int32_t n = columns();
  Matrix w;
  Matrix v;
  svdInPlace(w, v);
  if (threadErrorPending()) return;
  double largest = 0.0;
  for (int32_t i = 0; i < n; ++i) largest = std::max(largest, w.elements()[i]);
  // The default scales the double rounding unit by the longer dimension and the largest singular
  // value: a 100 x 5 matrix with largest value 10 gives 100 * 2.22e-16 * 10 = 2.22e-13. A caller's
  // tolerance is absolute.
  const double tol = useDefault ? std::max(m, n) * 2.22e-16 * largest : tolerance;
  // The inverse of an m x n matrix is n x m. The target is not resized and has to arrive in that
  // shape.
  if (target.rows() != n || target.columns() != m) {
    threadErrorSet(errorcode::kSizesDoNotMatch);
    return;
  }
  TriangularMatrix d(n);
  for (int32_t i = 0; i < n; ++i) {
    // Singular values at or below the tolerance get zero in place of a reciprocal, which would
    // otherwise be huge and let rounding noise dominate the result.
    const double s = w.elements()[i];
    *d.packedElementAt(i, i) = s > tol ? 1.0 / s : 0.0;
  }
  // The product D U' has n rows and m columns, and the constructor takes the columns first.
  // Multiplying it from the left by the n x n matrix V gives the shape required of the target.
  Matrix dut(m, n, true);
  d.symmetricTimesMatrix(*this, dut, true);
  if (threadErrorPending()) return;
  v.multiplyInto(dut, target, false, false);
}

}  // namespace tamrix
