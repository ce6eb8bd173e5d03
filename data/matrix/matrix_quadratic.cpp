// Quadratic forms, sandwich products and rank-one updates of matrix
// objects, blocks of packed symmetric matrices, the diagonal as variances,
// correlations from a covariance matrix, column means over a sample, and
// rows and columns set from vectors. Sums are accumulated in extended
// precision. Every operation that writes at caller-given places checks that
// they exist first (error 127) and then writes nothing.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "data/matrix/matrix.h"
#include "data/matrix/matrix_quadratic.h"
#include "data/matrix/triangular_matrix.h"
#include "objects/sample_range.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/vmatrix.h"

namespace tamrix {

namespace {

// Computes products, blocks and updates of symmetric matrices held packed, with the lower triangle
// stored column by column, and of dense column-major ones. The packed index helpers map (i, j) and
// (j, i) to the same cell, so the loops above them can ignore which triangle they are in. The
// public operations return at once when a thread error is already pending. The quadratic forms and
// the sandwich product go through a work vector and gather their output in a local buffer that is
// copied out last, so the result may share storage with an operand.
constexpr const char* kQuadraticContext = "in quadratic form";

void quadraticSizeError(int32_t code) {
  threadErrorSetWithTexts(code, vstring(), vstring(kQuadraticContext));
}

// Element (i, j) of packed storage of order n, either triangle.
inline double packedValueAt(const double* s, int32_t n, int32_t i, int32_t j) {
  // After the swap i >= j holds, which the index formula needs. For n = 4, element (3, 1) is at 4
  // - 1 + 3 = 6: column 0 fills places 0 to 3 and column 1 fills 4 to 6. The products are taken in
  // 64 bits because j * n can exceed the int32 range.
  if (i < j) std::swap(i, j);
  return s[int64_t{j} * n - int64_t{j} * (j + 1) / 2 + i];
}
inline double& packedRef(double* s, int32_t n, int32_t i, int32_t j) {
  // A write through this reference to (i, j) also changes what is read as (j, i).
  if (i < j) std::swap(i, j);
  return s[int64_t{j} * n - int64_t{j} * (j + 1) / 2 + i];
}

inline double denseValueAt(const BaseMatrix& m, int32_t i, int32_t j) {
  return m.elements()[i + int64_t{j} * m.rows()];
}
inline double& denseRef(BaseMatrix& m, int32_t i, int32_t j) {
  return m.elements()[i + int64_t{j} * m.rows()];
}

// A work vector of n rows: the caller's (checked) or one of its own.
bool workVector(BaseMatrix* given, int32_t n, std::vector<double>& own, double*& out) {
  // The quadratic forms and the sandwich product overwrite the first n elements while they still
  // read their operands, so a given work object must not share storage with those.
  if (given != nullptr) {
    if (given->rows() != n || given->elementCount() < n) {
      quadraticSizeError(errorcode::kSizesDoNotMatch);
      return false;
    }
    out = given->elements();
    return true;
  }
  // At least one element is allocated even for n = 0. The buffer belongs to the calling function's
  // vector, which has to outlive the pointer.
  own.assign(static_cast<size_t>(std::max(n, 1)), 0.0);
  out = own.data();
  return true;
}

}  // namespace

// Returns x'Sx. An off-diagonal element is stored once but counts twice in the form, hence the
// doubling at the end. With S packed as 2, 1, 3 and x = (1, 2), diag is 2 + 12 = 14, off is 2, and
// the result is 18.
double TriangularMatrix::quadraticValue(const BaseMatrix& x) const {
  if (threadErrorPending()) return NA;
  const int32_t n = order();
  if (x.rows() != n) {
    threadErrorSet(errorcode::kSizesDoNotMatch);
    return NA;
  }
  const double* s = elements();
  const double* v = x.elements();
  long double off = 0.0L;
  long double diag = 0.0L;
  // p follows the storage order, the diagonal element first and then the rest of its column, so
  // the loops cannot be reordered without computing the index.
  int64_t p = 0;
  for (int32_t j = 0; j < n; ++j) {
    diag += static_cast<long double>(v[j]) * v[j] * s[p++];
    for (int32_t i = j + 1; i < n; ++i) off += static_cast<long double>(v[i]) * v[j] * s[p++];
  }
  return static_cast<double>(2.0L * off + diag);
}

// Adds xx' to the packed triangle when sign is 1 and subtracts it for any other value, 0 included.
// Elements of x beyond the first n are ignored.
void BaseMatrix::rankOneUpdatePacked(const BaseMatrix& x, int32_t sign) {
  if (threadErrorPending()) return;
  const int32_t n = rows();
  if (x.elementCount() < n) {
    threadErrorSet(errorcode::kSizesDoNotMatch);
    return;
  }
  double* s = elements();
  const double* v = x.elements();
  int64_t p = 0;
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t m = j; m < n; ++m, ++p) {
      const double term = v[j] * v[m];
      s[p] = sign == 1 ? s[p] + term : s[p] - term;
    }
  }
}

// Adds or subtracts xy' in a dense matrix, with x giving the row factor and y the column factor.
// For x = (1, 2) and y = (3, 4, 5), element (1, 2) changes by 2 * 5 = 10. Both vectors are read
// again for each element, so neither may share storage with this matrix.
void BaseMatrix::rankOneUpdate(const BaseMatrix& x, const BaseMatrix& y, int32_t sign) {
  if (threadErrorPending()) return;
  const int32_t r = rows();
  const int32_t c = columns();
  if (x.elementCount() < r || y.elementCount() < c) {
    threadErrorSet(errorcode::kSizesDoNotMatch);
    return;
  }
  for (int32_t i = 0; i < c; ++i) {
    for (int32_t k = 0; k < r; ++k) {
      const double term = y.elements()[i] * x.elements()[k];
      double& a = denseRef(*this, k, i);
      a = sign == 1 ? a + term : a - term;
    }
  }
}

// Computes X'MX, or XMX' with transpose. For each t, w becomes M times vector t of X, and element
// (i, t) is vector i times w. M need not be symmetric here, so the full s by s result is computed.
void Matrix::quadraticForm(const BaseMatrix& x, BaseMatrix& result, bool transpose, BaseMatrix* work) const {
  if (threadErrorPending()) return;
  const int32_t s = transpose ? x.rows() : x.columns();
  const int32_t inner = transpose ? x.columns() : x.rows();
  // Each failing check reports; the last one reported stands.
  bool ok = true;
  if (result.rows() != s || result.columns() != s) {
    quadraticSizeError(errorcode::kSizesDoNotMatch);
    ok = false;
  }
  if (rows() != columns()) {
    quadraticSizeError(622);
    return;
  }
  if (rows() != inner) {
    quadraticSizeError(errorcode::kSizesDoNotMatch);
    return;
  }
  std::vector<double> own;
  double* w = nullptr;
  // workVector stands first in the condition so that a wrong work size is reported even when ok is
  // already false.
  if (!workVector(work, rows(), own, w) || !ok) return;
  const int32_t n = rows();
  std::vector<double> out(static_cast<size_t>(s) * s, 0.0);
  for (int32_t t = 0; t < s; ++t) {
    for (int32_t r = 0; r < n; ++r) {
      long double sum = 0.0L;
      for (int32_t o = 0; o < n; ++o) {
        const double xv = transpose ? denseValueAt(x, t, o) : denseValueAt(x, o, t);
        sum += static_cast<long double>(denseValueAt(*this, r, o)) * xv;
      }
      w[r] = static_cast<double>(sum);
    }
    for (int32_t i = 0; i < s; ++i) {
      long double sum = 0.0L;
      for (int32_t j = 0; j < n; ++j) {
        const double xv = transpose ? denseValueAt(x, i, j) : denseValueAt(x, j, i);
        sum += static_cast<long double>(xv) * w[j];
      }
      out[static_cast<size_t>(i) + static_cast<size_t>(t) * s] = static_cast<double>(sum);
    }
  }
  std::copy(out.begin(), out.end(), result.elements());
}

// Does the same two-step product for packed symmetric storage, with a packed result of s * (s + 1)
// / 2 elements.
void BaseMatrix::quadraticForm(const BaseMatrix& x, BaseMatrix& result, bool transpose,
                               BaseMatrix* work) const {
  if (threadErrorPending()) return;
  const int32_t s = transpose ? x.rows() : x.columns();
  const int32_t inner = transpose ? x.columns() : x.rows();
  const int32_t n = rows();
  bool ok = true;
  if (result.rows() != s) {
    quadraticSizeError(errorcode::kSizesDoNotMatch);
    ok = false;
  }
  if (n != inner) {
    quadraticSizeError(errorcode::kSizesDoNotMatch);
    ok = false;
  }
  std::vector<double> own;
  double* w = nullptr;
  if (!workVector(work, n, own, w) || !ok) return;
  const double* m = elements();
  std::vector<double> out(static_cast<size_t>(s) * (s + 1) / 2, 0.0);
  for (int32_t t = 0; t < s; ++t) {
    for (int32_t r = 0; r < n; ++r) {
      long double sum = 0.0L;
      for (int32_t o = 0; o < n; ++o) {
        const double xv = transpose ? denseValueAt(x, t, o) : denseValueAt(x, o, t);
        sum += static_cast<long double>(packedValueAt(m, n, r, o)) * xv;
      }
      w[r] = static_cast<double>(sum);
    }
    // The product of a symmetric matrix is symmetric too, so i stops at t: for s = 3, six elements
    // are computed instead of nine. packedRef moves (i, t) into the lower triangle.
    for (int32_t i = 0; i <= t; ++i) {
      long double sum = 0.0L;
      for (int32_t j = 0; j < n; ++j) {
        const double xv = transpose ? denseValueAt(x, i, j) : denseValueAt(x, j, i);
        sum += static_cast<long double>(xv) * w[j];
      }
      packedRef(out.data(), s, i, t) = static_cast<double>(sum);
    }
  }
  std::copy(out.begin(), out.end(), result.elements());
}

// Computes XSX with x, this matrix and the result all packed and of order n. X equals its
// transpose, so its column d serves as row d as well; w holds S times that column.
void TriangularMatrix::sandwichProduct(const BaseMatrix& x, BaseMatrix& result, BaseMatrix* work) const {
  if (threadErrorPending()) return;
  const int32_t n = x.rows();
  bool ok = true;
  if (result.rows() != n || order() != n) {
    quadraticSizeError(errorcode::kSizesDoNotMatch);
    ok = false;
  }
  std::vector<double> own;
  double* w = nullptr;
  if (!workVector(work, n, own, w) || !ok) return;
  const double* s = elements();
  const double* xs = x.elements();
  std::vector<double> out(static_cast<size_t>(n) * (n + 1) / 2, 0.0);
  for (int32_t d = 0; d < n; ++d) {
    for (int32_t i = 0; i < n; ++i) {
      long double sum = 0.0L;
      for (int32_t g = 0; g < n; ++g)
        sum += static_cast<long double>(packedValueAt(s, n, g, i)) * packedValueAt(xs, n, g, d);
      w[i] = static_cast<double>(sum);
    }
    for (int32_t i = 0; i <= d; ++i) {
      long double sum = 0.0L;
      for (int32_t j = 0; j < n; ++j) sum += static_cast<long double>(w[j]) * packedValueAt(xs, n, j, i);
      packedRef(out.data(), n, d, i) = static_cast<double>(sum);
    }
  }
  std::copy(out.begin(), out.end(), result.elements());
}

// A v shorter than the row or column is accepted, and the elements past its end keep their values.
void BaseMatrix::setColumnOrRow(const BaseMatrix& v, int32_t index, bool column) {
  if (threadErrorPending()) return;
  const int32_t length = v.elementCount();
  const bool fits = column ? (index >= 0 && index < columns() && length <= rows())
                           : (index >= 0 && index < rows() && length <= columns());
  if (!fits) {
    threadErrorSet(errorcode::kSizesDoNotMatch);
    return;
  }
  for (int32_t i = 0; i < length; ++i) {
    // elementAddress takes the column first, so index and i change places between the two cases.
    double* target = column ? elementAddress(index, i) : elementAddress(i, index);
    if (target != nullptr) *target = v.elements()[i];
  }
}

// The size of this dense object sets the size of the block. With flag, a is the first row and b
// the first column; without it they are exchanged. The block may cross the diagonal, since
// packedValueAt mirrors positions above it.
void BaseMatrix::extractBlock(const BaseMatrix& s, int32_t a, int32_t b, bool flag) {
  if (threadErrorPending()) return;
  const int32_t n = s.rows();
  const int32_t r0 = flag ? a : b;
  const int32_t c0 = flag ? b : a;
  if (r0 < 0 || c0 < 0 || r0 + rows() > n || c0 + columns() > n) {
    threadErrorSet(errorcode::kSizesDoNotMatch);
    return;
  }
  for (int32_t k = 0; k < columns(); ++k) {
    for (int32_t i = 0; i < rows(); ++i)
      denseRef(*this, i, k) = packedValueAt(s.elements(), n, r0 + i, c0 + k);
  }
}

// Writes a dense source, or its transpose, into this packed matrix. Where the block covers both
// (i, j) and (j, i), they are one cell and the later write stands: a 2 by 2 source placed at 0, 0
// leaves its element (0, 1) there, not (1, 0).
void BaseMatrix::setRectangularBlock(const BaseMatrix& source, int32_t startColumn, int32_t startRow,
                                     bool transpose) {
  if (threadErrorPending()) return;
  const int32_t n = rows();
  const int32_t placedRows = transpose ? source.columns() : source.rows();
  const int32_t placedColumns = transpose ? source.rows() : source.columns();
  if (startRow < 0 || startColumn < 0 || startRow + placedRows > n || startColumn + placedColumns > n) {
    threadErrorSet(errorcode::kSizesDoNotMatch);
    return;
  }
  double* s = elements();
  for (int32_t c = 0; c < source.columns(); ++c) {
    for (int32_t r = 0; r < source.rows(); ++r) {
      const double v = denseValueAt(source, r, c);
      if (transpose) {
        packedRef(s, n, startRow + c, startColumn + r) = v;
      } else {
        packedRef(s, n, startRow + r, startColumn + c) = v;
      }
    }
  }
}

// Places the whole packed matrix s along the diagonal from start on. The index has to be
// recomputed for the other order: with n = 4, m = 2 and start = 1, element (1, 0) of s moves from
// place 1 to (2, 1), place 5.
void BaseMatrix::setSymmetricBlock(const BaseMatrix& s, int32_t start) {
  if (threadErrorPending()) return;
  const int32_t n = rows();
  const int32_t m = s.rows();
  if (start < 0 || start + m > n) {
    threadErrorSet(errorcode::kSizesDoNotMatch);
    return;
  }
  for (int32_t j = 0; j < m; ++j) {
    for (int32_t i = j; i < m; ++i)
      packedRef(elements(), n, start + i, start + j) = packedValueAt(s.elements(), m, i, j);
  }
}

// The inverse of setSymmetricBlock; the order of this object decides how much is taken.
void BaseMatrix::extractSymmetricBlock(const BaseMatrix& s, int32_t start) {
  if (threadErrorPending()) return;
  const int32_t n = s.rows();
  const int32_t m = rows();
  if (start < 0 || start + m > n) {
    threadErrorSet(errorcode::kSizesDoNotMatch);
    return;
  }
  for (int32_t j = 0; j < m; ++j) {
    for (int32_t i = j; i < m; ++i)
      packedRef(elements(), m, i, j) = packedValueAt(s.elements(), n, start + i, start + j);
  }
}

// Fills v with as many leading diagonal elements as it has room for. A variance of -0.3 becomes 0
// with zeroNegatives and NA without it, while an NA element stays NA in both cases.
void BaseMatrix::diagonalToVector(BaseMatrix& v, bool zeroNegatives) const {
  if (threadErrorPending()) return;
  const int32_t n = rows();
  const int32_t count = v.elementCount();
  if (count > n) {
    threadErrorSet(errorcode::kSizesDoNotMatch);
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    double d = packedValueAt(elements(), n, i, i);
    if (zeroNegatives && !isNA(d) && d < 0.0) d = 0.0;
    if (isNA(d) || d < 0.0) d = NA;
    v.elements()[i] = d;
  }
}

// Divides each covariance by the root of the product of its two variances. Variances 4 and 9 with
// covariance 3 give 3 / sqrt(36) = 0.5.
std::unique_ptr<TriangularMatrix> TriangularMatrix::correlationMatrix() const {
  if (threadErrorPending()) return nullptr;
  const int32_t n = order();
  auto out = std::make_unique<TriangularMatrix>(n);
  if (threadErrorPending()) return nullptr;
  const double* s = elements();
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = i; j < n; ++j) {
      const double si = packedValueAt(s, n, i, i);
      const double sj = packedValueAt(s, n, j, j);
      const long double p = static_cast<long double>(si) * sj;
      // A zero variance makes p zero, so its whole row and column become NA, the diagonal element
      // included, instead of dividing by zero.
      const bool valid = !isNA(si) && !isNA(sj) && !std::isnan(static_cast<double>(p)) && p > 0.0L;
      packedRef(out->elements(), n, j, i) =
          valid ? static_cast<double>(packedValueAt(s, n, j, i) / std::sqrt(p)) : NA;
    }
  }
  return out;
}

void columnMeansOverSample(const vmatrix& m, std::span<double> means, const vsample& sample) {
  if (threadErrorPending()) return;
  // Entries of means past the last column of m are left as they were.
  const int32_t columns = std::min(m.columnCount(), static_cast<int32_t>(means.size()));
  const int32_t rows = m.rowCount();
  // With no included observation the sum is 0 and the divisor 1, so the mean is 0.
  const int32_t divisor = std::max(sample.includedCount(), 1);
  for (int32_t i = 0; i < columns; ++i) {
    long double sum = 0.0L;
    // The sample may reach outside the matrix; observation numbers are limited to existing rows at
    // both ends.
    for (int32_t t = std::max(sample.first(), 0); t <= sample.last() && t < rows; ++t) {
      if (!sample.isIncluded(t)) continue;
      const double* e = m.elementAddress(i, t);
      if (e != nullptr) sum += *e;
    }
    means[static_cast<size_t>(i)] = static_cast<double>(sum / divisor);
  }
}

}  // namespace tamrix
