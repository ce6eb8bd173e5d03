// Scalar answers about matrix objects: norms, rank, singularity, condition
// number and trace; the comparisons of all elements with another matrix or a
// number; identity and symmetry tests; element counts, searches and the
// cross moments of the multivariate normality statistics.
//
// A symmetric object answers as its full expansion; vectors (and series)
// have forms of their own for the norm, the rank and the trace.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "data/matrix/base_matrix.h"
#include "data/matrix/matrix.h"
#include "data/matrix/matrix_work.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "matrix/decompositions/singular_values.h"
#include "matrix/views/dbl_matrix.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

using matrixwork::isSymmetricObject;
using matrixwork::valueOf;

// The condition number given for a matrix too near singular to invert: 2^52.
constexpr double kSingularConditionNumber = 4503599627370496.0;
// The absolute singular value tolerance of the singularity test: 2^-52.
constexpr double kSingularityTolerance = 2.220446049250313e-16;
constexpr double kLargestDouble = 1.7976931348623157e308;

bool isVectorObject(const BaseMatrix& m) { return dynamic_cast<const Vector*>(&m) != nullptr; }

// Objects that keep their elements densely, column by column.
bool isDenseObject(const nvMatrix& m) {
  const int32_t type = m.typeCode();
  // The cast is needed besides the code range, because callers go on to read the element span that
  // BaseMatrix provides.
  return type >= 41 && type <= 45 && dynamic_cast<const BaseMatrix*>(&m) != nullptr;
}

// The NA-aware "greater": false whenever either side is NA.
bool greater(double a, double b) { return !isNA(a) && !isNA(b) && a > b; }

// Whether the pair (this, other) breaks the relation.
bool pairFails(double a, double b, int32_t relation) {
  // Relations 0 to 4 ask for a == b, a > b, a >= b, a < b and a <= b, and each case tests the
  // opposite. For equality two NAs match and a single NA fails; the ordered relations let a pair
  // with an NA pass. So (NA, 3) fails relation 0 but not relation 1.
  const bool missing = isNA(a) || isNA(b);
  switch (relation) {
    case 0: return missing ? isNA(a) != isNA(b) : a != b;
    case 1: return !missing && a <= b;
    case 2: return !missing && a < b;
    case 3: return !missing && a >= b;
    case 4: return !missing && a > b;
    default: return true;
  }
}

// Turns an unknown relation into an error up front, so that it is not mistaken for a comparison
// that came out false.
bool validRelation(int32_t relation) {
  if (relation >= 0 && relation <= 4) return true;
  threadErrorSet(errorcode::kInternal);
  return false;
}

// Storage is column-major, and the widened product keeps large matrices from overflowing int32.
// With 3 rows, (1, 2) is at 1 + 2 * 3 = 7.
double dense(const BaseMatrix& m, int32_t i, int32_t j) { return m.elements()[i + int64_t{j} * m.rows()]; }

// Whatever isNA recognises leaves as the one NA value.
double finiteOrNA(double x) { return isNA(x) ? NA : x; }

// |x|^p by repeated squaring, p >= 1.
double integerPower(double x, int32_t p) {
  double result = 1.0;
  double base = x;
  // Each set bit of p multiplies in the matching square: for p = 5 (binary 101) the result takes
  // x, skips x^2 and takes x^4. The squaring after the top bit is left out because nothing would
  // use it.
  for (uint32_t e = static_cast<uint32_t>(p); e != 0; e >>= 1) {
    if ((e & 1U) != 0) result *= base;
    if (e > 1) base *= base;
  }
  return result;
}

// Type -1 is the largest absolute element, 0 and 2 are both the Euclidean length, and another
// positive p is the p-norm: type 3 of (1, 2) is the cube root of 1 + 8. Type 0 leaves before the
// final 1.0 / type, which would otherwise divide by zero.
double vectorNorm(const BaseMatrix& v, int32_t type) {
  if (type < -1) {
    threadErrorSetWithTexts(errorcode::kMatrixIterations, vstring(), vstring(" - Invalid vector norm type"));
    return 0.0;
  }
  const std::span<const double> x = v.elementSpan();
  if (type == -1) {
    double largest = 0.0;
    for (double e : x) {
      // An NA element fails the comparison and is skipped, so a vector of NAs alone gives 0, as an
      // empty one does.
      if (greater(std::fabs(e), largest)) largest = std::fabs(e);
    }
    return largest;
  }
  long double sum = 0.0L;
  if (type == 0 || type == 2) {
    for (double e : x) sum += static_cast<long double>(e) * e;
    return finiteOrNA(std::sqrt(static_cast<double>(sum)));
  }
  for (double e : x) sum += integerPower(std::fabs(e), type);
  return finiteOrNA(std::pow(static_cast<double>(sum), 1.0 / type));
}

// The spectral norm: the square root of the largest eigenvalue of X'X.
double spectralNorm(const Matrix& m) {
  // The cast is needed because the cross product method is not const; Matrix's version only reads
  // its elements. With no target it returns a new object, which the pointer here owns.
  std::unique_ptr<TriangularMatrix> cross(const_cast<Matrix&>(m).crossProductToSymmetric(nullptr));
  if (cross == nullptr || threadErrorPending()) return 0.0;
  std::unique_ptr<Vector> values = cross->symmetricEigenvalues();
  if (values == nullptr || threadErrorPending()) return 0.0;
  const std::span<const double> e = values->elementSpan();
  if (e.empty()) return 0.0;
  // The whole list is scanned, so the result does not depend on the order of the eigenvalues.
  // Eigenvalues 4 and 9 give a norm of 3.
  double largest = e[0];
  for (double x : e.subspan(1)) {
    if (greater(x, largest)) largest = x;
  }
  return finiteOrNA(std::sqrt(largest));
}

// Here types 0 and 2 differ, unlike for vectors: 0 is the root of the sum of squares, 2 the
// spectral norm. For rows (1, -2) and (3, 4), type 0 gives the root of 30, type 1 the largest
// absolute column sum, 6, and type -1 the largest absolute row sum, 7.
double matrixNorm(const Matrix& m, int32_t type) {
  const int32_t rows = m.rows();
  const int32_t columns = m.columns();
  switch (type) {
    case 0: {
      long double sum = 0.0L;
      for (double e : m.elementSpan()) sum += static_cast<long double>(e) * e;
      return finiteOrNA(std::sqrt(static_cast<double>(sum)));
    }
    case 1:
    case -1: {
      const int32_t outer = type == 1 ? columns : rows;
      const int32_t inner = type == 1 ? rows : columns;
      double largest = 0.0;
      for (int32_t a = 0; a < outer; ++a) {
        long double sum = 0.0L;
        for (int32_t b = 0; b < inner; ++b) sum += std::fabs(type == 1 ? dense(m, b, a) : dense(m, a, b));
        if (greater(static_cast<double>(sum), largest)) largest = static_cast<double>(sum);
      }
      return largest;
    }
    case 2: return spectralNorm(m);
    default:
      threadErrorSetWithTexts(errorcode::kMatrixIterations, vstring(),
                              vstring(" - Matrix norms only defined to L2"));
      return 0.0;
  }
}

// The rank from the singular values of a dense object.
int32_t matrixRank(const BaseMatrix& m, double tolerance) {
  // An object without elements has rank 0 and is not passed to the decomposition.
  if (m.rows() == 0 || m.columns() == 0) return 0;
  Vector values;
  m.singularValues(values);
  if (threadErrorPending()) return 0;
  const std::span<const double> s = values.elementSpan();
  // A negative tolerance asks for one relative to the largest singular value; zero is taken as
  // given and counts each nonzero value. Singular values 5, 2 and 1e-13 with tolerance -1 give a
  // limit of 5e-12 and rank 2.
  if (greater(0.0, tolerance)) {
    double largest = 0.0;
    for (double x : s) {
      if (greater(x, largest)) largest = x;
    }
    tolerance = 1e-12 * largest;
  }
  int32_t rank = 0;
  for (double x : s) {
    if (greater(std::fabs(x), tolerance)) ++rank;
  }
  return rank;
}

// The mean over the rows of the product of the columns; NA with error 119
// for a column outside the matrix.
double crossMoment(const Matrix& m, std::initializer_list<int32_t> columns) {
  if (threadErrorPending()) return NA;
  // All columns are checked before any element is read, since dense() does no range check of its
  // own. A column may be named more than once to get its powers.
  for (int32_t j : columns) {
    if (j < 0 || j >= m.columns()) {
      threadErrorSet(errorcode::kMatrixIndexOutOfRange);
      return NA;
    }
  }
  const int32_t n = m.rows();
  long double sum = 0.0L;
  for (int32_t i = 0; i < n; ++i) {
    long double product = 1.0L;
    for (int32_t j : columns) product *= dense(m, i, j);
    sum += product;
  }
  return finiteOrNA(static_cast<double>(sum / n));
}

}  // namespace

double BaseMatrix::norm(int32_t type) const {
  if (threadErrorPending()) return NA;
  if (isSymmetricObject(*this)) {
    // The expansion is a plain Matrix, so the call below does not come back into this branch. An
    // error already pending at entry gives NA, but a failed expansion gives 0 with its error
    // pending.
    std::unique_ptr<Matrix> full(toFullMatrix(nullptr));
    if (full == nullptr || threadErrorPending()) return 0.0;
    return full->norm(type);
  }
  if (isVectorObject(*this)) return vectorNorm(*this, type);
  return matrixNorm(static_cast<const Matrix&>(*this), type);
}

int32_t BaseMatrix::rank(double tolerance) const {
  if (threadErrorPending()) return 0;
  if (isSymmetricObject(*this)) {
    std::unique_ptr<Matrix> full(toFullMatrix(nullptr));
    if (full == nullptr || threadErrorPending()) return 0;
    return full->rank(tolerance);
  }
  if (!isVectorObject(*this)) return matrixRank(*this, tolerance);
  const std::span<const double> x = elementSpan();
  // An empty vector is an error here, whereas an empty matrix simply has rank 0.
  if (x.empty()) {
    threadErrorSet(errorcode::kInvalidMatrix);
    return 0;
  }
  // The one singular value of a vector is its length; the vector has rank 1
  // when an element lies above the tolerance.
  if (greater(0.0, tolerance)) {
    long double sum = 0.0L;
    for (double e : x) sum += static_cast<long double>(e) * e;
    tolerance = 1e-12 * std::sqrt(static_cast<double>(sum));
  }
  return std::any_of(x.begin(), x.end(), [tolerance](double e) { return greater(std::fabs(e), tolerance); })
             ? 1
             : 0;
}

int32_t BaseMatrix::isSingular() const {
  if (threadErrorPending()) return 0;
  // A matrix that is not square is an error here, while isIdentity and isSymmetric just answer 0
  // for it.
  if (rows() != columns()) {
    threadErrorSet(errorcode::kNotSquare);
    return 0;
  }
  if (isSymmetricObject(*this)) {
    std::unique_ptr<Matrix> full(toFullMatrix(nullptr));
    if (full == nullptr || threadErrorPending()) return 0;
    return full->isSingular();
  }
  // The limit is absolute, so scale matters: diag(1, 1e-17) counts as singular and diag(1, 1e-10)
  // does not. Being positive, it does not trigger the relative limit of matrixRank.
  const int32_t rank = matrixRank(*this, kSingularityTolerance);
  // matrixRank returns 0 on failure, which the comparison below would report as singular without
  // this check.
  if (threadErrorPending()) return 0;
  return rank < rows() ? 1 : 0;
}

double BaseMatrix::conditionNumber(int32_t normType) const {
  if (threadErrorPending()) return NA;
  // Owns the expansion of a symmetric object for as long as m points to it.
  std::unique_ptr<Matrix> full;
  const Matrix* m = nullptr;
  if (isSymmetricObject(*this)) {
    full.reset(toFullMatrix(nullptr));
    if (full == nullptr || threadErrorPending()) return 0.0;
    m = full.get();
  } else {
    m = static_cast<const Matrix*>(this);
  }
  if (normType == 2) {
    const double ratio = conditionNumberSvd(m->matrixView());
    // The iteration error is raised again with a text that names the decomposition; it stays
    // pending, so the result is NA.
    if (currentThreadErrorCode() == errorcode::kMatrixIterations) {
      threadErrorSetWithTexts(errorcode::kMatrixIterations, vstring(),
                              vstring(" (Singular Value Decomposition)"));
    }
    if (threadErrorPending()) return NA;
    return finiteOrNA(ratio);
  }
  std::unique_ptr<Matrix> inverse = m->inverse();
  // This must come before the general error test below: near singularity is an answer here, not a
  // failure, so its error is cleared and the fixed large number returned.
  if (currentThreadErrorCode() == errorcode::kNearSingular) {
    threadErrorClear();
    return kSingularConditionNumber;
  }
  if (inverse == nullptr || threadErrorPending()) return NA;
  // The product of the two norms is the condition number: diag(2, 0.5) with type 1 has norm 2 and
  // its inverse norm 2, giving 4. A type that norm() refuses leaves an error and ends as NA.
  const double a = inverse->norm(normType);
  const double b = m->norm(normType);
  if (threadErrorPending()) return NA;
  return finiteOrNA(a * b);
}

double BaseMatrix::trace() const {
  if (threadErrorPending()) return NA;
  if (isSymmetricObject(*this)) {
    long double sum = 0.0L;
    // The diagonal is read straight from packed storage, so no full expansion is made.
    for (int32_t i = 0; i < rows(); ++i) sum += *packedElementAt(i, i);
    return finiteOrNA(static_cast<double>(sum));
  }
  if (isVectorObject(*this)) {
    if (elementSpan().empty()) {
      threadErrorSet(errorcode::kInvalidMatrix);
      return 0.0;
    }
    // As a single column, a vector has just one diagonal element, its first.
    return elements()[0];
  }
  long double sum = 0.0L;
  // A rectangular matrix adds up to its shorter side: a 2 x 3 matrix has two diagonal elements.
  for (int32_t i = 0; i < std::min(rows(), columns()); ++i) sum += dense(*this, i, i);
  return finiteOrNA(static_cast<double>(sum));
}

int32_t BaseMatrix::compareElements(const nvMatrix& other, int32_t relation) const {
  if (threadErrorPending()) return 0;
  // Answers 1 only if every pair keeps the relation. A difference in size is an error, not a plain
  // 0, so callers need the pending error to tell the two apart.
  if (other.columnCount() != columns() || other.rowCount() != rows()) {
    threadErrorSet(errorcode::kSizesDoNotMatch);
    return 0;
  }
  if (!validRelation(relation)) return 0;
  const auto* otherMatrix = dynamic_cast<const BaseMatrix*>(&other);
  // Two dense or two packed objects of equal shape keep matching elements at the same place, so
  // their storage can be walked directly. Packed storage holds an off-diagonal pair once, which is
  // enough because its mirror would compare the same.
  const bool sameLayout =
      otherMatrix != nullptr && ((isDenseObject(*this) && isDenseObject(other)) ||
                                 (isSymmetricObject(*this) && isSymmetricObject(*otherMatrix)));
  if (sameLayout) {
    const std::span<const double> a = elementSpan();
    const std::span<const double> b = otherMatrix->elementSpan();
    const size_t count = std::min(a.size(), b.size());
    for (size_t k = 0; k < count; ++k) {
      if (pairFails(a[k], b[k], relation)) return 0;
    }
    return 1;
  }
  // Mixed layouts go element by element through valueAt, which takes the column before the row.
  for (int32_t j = 0; j < columns(); ++j) {
    for (int32_t i = 0; i < rows(); ++i) {
      if (pairFails(valueAt(j, i), other.valueAt(j, i), relation)) return 0;
    }
  }
  return 1;
}

int32_t BaseMatrix::compareWithScalar(double x, int32_t relation) const {
  if (threadErrorPending()) return 0;
  if (!validRelation(relation)) return 0;
  // For a symmetric object the packed elements suffice, since the other half repeats them. An
  // object without elements answers 1. With x as NA, relation 0 asks whether all elements are NA.
  for (double e : elementSpan()) {
    if (pairFails(e, x, relation)) return 0;
  }
  return 1;
}

int32_t BaseMatrix::isIdentity() const {
  if (threadErrorPending()) return 0;
  if (rows() != columns()) return 0;
  for (int32_t j = 0; j < columns(); ++j) {
    for (int32_t i = 0; i < rows(); ++i) {
      const double e = valueOf(*this, i, j);
      // The comparison is exact: 1 + 1e-15 on the diagonal is enough to answer 0, and so is an NA
      // anywhere.
      if (isNA(e) || e != (i == j ? 1.0 : 0.0)) return 0;
    }
  }
  return 1;
}

int32_t BaseMatrix::isSymmetric() const {
  if (threadErrorPending()) return 0;
  if (rows() != columns()) return 0;
  for (int32_t j = 0; j < columns(); ++j) {
    for (int32_t i = 0; i <= j; ++i) {
      const double upper = valueOf(*this, i, j);
      const double lower = valueOf(*this, j, i);
      // The allowed gap grows with the upper element but does not fall below 1e-10: an upper
      // element of 100 accepts a lower one within about 1.01e-8.
      const double band = (std::fabs(upper) + 1.0) * 1e-10;
      if (greater(lower, upper + band) || greater(upper - band, lower)) return 0;
    }
  }
  return 1;
}

int32_t Matrix::countEqual(double x) const {
  if (threadErrorPending()) return 0;
  const std::span<const double> e = elementSpan();
  // NA is counted by its own test, so asking for NA gives the number of missing elements, and they
  // are kept out of the count for ordinary numbers.
  if (isNA(x)) return static_cast<int32_t>(std::count_if(e.begin(), e.end(), isNA));
  return static_cast<int32_t>(
      std::count_if(e.begin(), e.end(), [x](double v) { return !isNA(v) && v == x; }));
}

double Matrix::maxRelativeDifference(const Matrix& other) const {
  if (threadErrorPending()) return NA;
  if (other.rows() != rows() || other.columns() != columns()) {
    threadErrorSet(kMatrixSizeMismatch);
    return NA;
  }
  // Stays -1 when no pair can be compared; the differences themselves are not negative, so -1
  // cannot be confused with a result.
  double result = -1.0;
  for (int32_t i = 0; i < rows(); ++i) {
    for (int32_t j = 0; j < columns(); ++j) {
      const double a = dense(*this, i, j);
      const double c = dense(other, i, j);
      // A pair holding NA says nothing about the difference.
      if (isNA(a) || isNA(c)) continue;
      // Dividing by at least 1 makes the measure relative for large elements and absolute for
      // small ones: 200 against 100 gives 0.5, and 0.5 against 0.2 gives 0.3.
      const double f = std::max(std::fabs(c), std::fabs(a));
      const double g = std::fabs(a - c) / std::max(1.0, f);
      if (!(g < result)) result = g;
    }
  }
  return result;
}

void Matrix::extremeElement(bool findMin, double& value, int32_t& row, int32_t& column) const {
  // The outputs are set before the error test, so row and column are -1 both on a pending error
  // and when no element is taken.
  value = findMin ? kLargestDouble : -kLargestDouble;
  row = -1;
  column = -1;
  if (threadErrorPending()) return;
  for (int32_t i = 0; i < rows(); ++i) {
    for (int32_t j = 0; j < columns(); ++j) {
      const double e = dense(*this, i, j);
      // The strict comparison skips NA and keeps the first of equal elements, going row by row:
      // the minimum of rows (3, 1) and (1, 2) is reported at row 0, column 1.
      if (findMin ? greater(value, e) : greater(e, value)) {
        value = e;
        row = i;
        column = j;
      }
    }
  }
}

double Matrix::maxAbsElement() const {
  if (threadErrorPending()) return NA;
  // The result is -1 when the matrix is empty or holds only NA, which no absolute value can be.
  double largest = -1.0;
  for (int32_t i = 0; i < rows(); ++i) {
    for (int32_t j = 0; j < columns(); ++j) {
      const double e = std::fabs(dense(*this, i, j));
      if (greater(e, largest)) largest = e;
    }
  }
  return largest;
}

// The moment is taken about zero, as nothing here subtracts the column means. For a column (1, 2),
// thirdMoment(0, 0, 0) is (1 + 8) / 2 = 4.5.
double Matrix::thirdMoment(int32_t a, int32_t b, int32_t c) const { return crossMoment(*this, {a, b, c}); }

double Matrix::fourthMoment(int32_t a, int32_t b, int32_t c, int32_t d) const {
  return crossMoment(*this, {a, b, c, d});
}

}  // namespace tamrix
