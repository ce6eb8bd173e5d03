// Extraction, placement and reshaping of matrix objects: rows, columns and
// blocks taken out as new objects and put back into dense ones, vec and
// vech, the main diagonal, diagonal matrices from a vector, scaling by a
// power of a vector, appended columns, the lower triangle copied into a
// dense target, running sums of blocks of rows, and the element value of the
// access interface.
//
// Every placement checks all its arguments before it writes, so an argument
// error leaves the object as it was.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "data/matrix/matrix.h"
#include "data/matrix/matrix_work.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

using matrixwork::isSymmetricObject;
using matrixwork::valueOf;

// Takes parts out of matrix objects and puts parts back, reading elements through valueOf or
// valueAt and writing dense ones by column-major position, where (i, j) is at i + j * rows.
// valueOf takes the row first, while valueAt and elementAddress take the column first, so
// arguments change order between the two. Operations stop at once on a pending thread error, and
// constructors report failure the same way, which is why creation is followed by a check of that
// state. Methods that change an existing object call touch() after their last write.
double& denseElementRef(BaseMatrix& m, int32_t i, int32_t j) {
  return m.elements()[i + int64_t{j} * m.rows()];
}

// Element k of a one-row or one-column source.
double vectorElement(const nvMatrix& s, int32_t k) {
  // valueAt takes the column first, so a one-column source is walked by its second argument. A 1
  // by 1 source goes the first way.
  return s.columnCount() == 1 ? s.valueAt(0, k) : s.valueAt(k, 0);
}

// The placements write into dense objects only.
bool checkDenseTarget(const BaseMatrix& m) {
  // The dense position formula does not fit packed storage: a symmetric matrix of order 3 stores
  // six elements, yet (2, 2) would be addressed as 2 + 2 * 3 = 8.
  if (!isSymmetricObject(m)) return true;
  threadErrorSet(kNotAvailableForType);
  return false;
}

// A placement source must be a dense matrix object.
bool checkPlacementSource(const nvMatrix* s) {
  // The null test has to come first, as it guards the call of typeCode().
  if (s != nullptr && s->typeCode() > 40) return true;
  threadErrorSet(kNotMatrixOrVector);
  return false;
}

bool checkIndex(int32_t index, int32_t count) {
  // Valid indices run from 0 to count - 1, so a count of 0 rejects every index.
  if (index >= 0 && index < count) return true;
  threadErrorSet(errorcode::kMatrixIndexOutOfRange);
  return false;
}

// s^p with the direct forms of the common powers; NA for NA.
double powerOf(double s, double p) {
  // NA is tested before the exponent because std::pow gives 1 for exponent 0 whatever the base,
  // which would turn a missing element into a number.
  if (isNA(s)) return NA;
  // The exponents compared here are exactly representable in binary, so plain equality finds them.
  if (p == 1.0) return s;
  if (p == 2.0) return s * s;
  if (p == -1.0) return 1.0 / s;
  if (p == 0.5) return std::sqrt(s);
  if (p == -2.0) return 1.0 / (s * s);
  if (p == -0.5) return 1.0 / std::sqrt(s);
  return std::pow(s, p);
}

double scaled(double x, double factor) { return isNA(factor) ? NA : x * factor; }

// A new object that could not be made completely leaves its error pending.
template <class T>
std::unique_ptr<T> madeOrNull(std::unique_ptr<T> made) {
  // The error is looked up after construction, and on failure the incomplete object is destroyed
  // with the pointer passed in.
  if (threadErrorPending()) return nullptr;
  return made;
}

}  // namespace

// Returns a new column vector that the caller owns; a bad index is refused before anything is
// allocated.
std::unique_ptr<Vector> BaseMatrix::columnExtract(int32_t j) const {
  if (threadErrorPending()) return nullptr;
  if (!checkIndex(j, columns())) return nullptr;
  const int32_t n = rows();
  auto out = madeOrNull(std::make_unique<Vector>(n, true, false));
  if (out == nullptr) return nullptr;
  for (int32_t i = 0; i < n; ++i) out->elements()[i] = valueOf(*this, i, j);
  return out;
}

// The flag that is true for a column vector is false here, so the result lies as a row.
std::unique_ptr<Vector> BaseMatrix::rowExtract(int32_t i) const {
  if (threadErrorPending()) return nullptr;
  if (!checkIndex(i, rows())) return nullptr;
  const int32_t n = columns();
  auto out = madeOrNull(std::make_unique<Vector>(n, false, false));
  if (out == nullptr) return nullptr;
  for (int32_t j = 0; j < n; ++j) out->elements()[j] = valueOf(*this, i, j);
  return out;
}

// Both ends of the range are inclusive, and -1 for c2 or r2 stands for the last column or row.
std::unique_ptr<BaseMatrix> BaseMatrix::subExtract(int32_t c1, int32_t r1, int32_t c2, int32_t r2) const {
  if (threadErrorPending()) return nullptr;
  if (c2 == -1) c2 = columns() - 1;
  if (r2 == -1) r2 = rows() - 1;
  // Since -1 has been replaced by now, an object without columns leaves c2 at -1, below any valid
  // c1, and is rejected here.
  if (c1 < 0 || r1 < 0 || c2 < c1 || r2 < r1 || c2 > columns() - 1 || r2 > rows() - 1) {
    threadErrorSet(errorcode::kMatrixIndexOutOfRange);
    return nullptr;
  }
  const int32_t width = c2 - c1 + 1;
  const int32_t height = r2 - r1 + 1;
  std::unique_ptr<BaseMatrix> out;
  // The shape decides the type: columns 1 to 3 of row 2 give width 3 and height 1, hence a row
  // vector. A single element becomes a 1 by 1 Matrix, not a Vector.
  if (width == 1 && height > 1) {
    out = std::make_unique<Vector>(height, true, false);
  } else if (width > 1 && height == 1) {
    out = std::make_unique<Vector>(width, false, false);
  } else {
    out = std::make_unique<Matrix>(width, height, false);
  }
  if (threadErrorPending()) return nullptr;
  double* e = out->elements();
  for (int32_t j = 0; j < width; ++j) {
    // The same formula serves the vectors too: with height 1 it reduces to j, with width 1 to i.
    for (int32_t i = 0; i < height; ++i) e[i + int64_t{j} * height] = valueOf(*this, r1 + i, c1 + j);
  }
  return out;
}

// v must have as many rows as this object, and its column 0 is the one read.
void BaseMatrix::columnPlace(const nvMatrix* v, int32_t j) {
  if (threadErrorPending()) return;
  if (!checkDenseTarget(*this) || !checkPlacementSource(v) || !checkIndex(j, columns())) return;
  if (v->rowCount() != rows()) {
    threadErrorSet(kMatrixSizeMismatch);
    return;
  }
  for (int32_t i = 0; i < rows(); ++i) denseElementRef(*this, i, j) = v->valueAt(0, i);
  touch();
}

// Mirrors columnPlace: the column counts must agree, and row 0 of v is read.
void BaseMatrix::rowPlace(const nvMatrix* v, int32_t i) {
  if (threadErrorPending()) return;
  if (!checkDenseTarget(*this) || !checkPlacementSource(v) || !checkIndex(i, rows())) return;
  if (v->columnCount() != columns()) {
    threadErrorSet(kMatrixSizeMismatch);
    return;
  }
  for (int32_t k = 0; k < columns(); ++k) denseElementRef(*this, i, k) = v->valueAt(k, 0);
  touch();
}

void BaseMatrix::matrixPlace(const nvMatrix* s, int32_t c, int32_t r) {
  if (threadErrorPending()) return;
  if (!checkDenseTarget(*this) || !checkPlacementSource(s) || !checkIndex(r, rows()) ||
      !checkIndex(c, columns())) {
    return;
  }
  const int32_t width = s->columnCount();
  const int32_t height = s->rowCount();
  // The sums are formed in 64 bits so that a large start plus a large size cannot wrap around and
  // pass. With 5 columns, a source of width 3 at c = 3 needs 6 and is refused.
  if (int64_t{c} + width > columns() || int64_t{r} + height > rows()) {
    threadErrorSet(kMatrixSizeMismatch);
    return;
  }
  for (int32_t k = 0; k < width; ++k) {
    for (int32_t i = 0; i < height; ++i) denseElementRef(*this, r + i, c + k) = s->valueAt(k, i);
  }
  touch();
}

// Stacks the columns into one column vector, so element (i, j) lands at i + j * m.
std::unique_ptr<Vector> BaseMatrix::vec() const {
  if (threadErrorPending()) return nullptr;
  const int32_t m = rows();
  const int32_t n = columns();
  const int64_t count = int64_t{m} * n;
  auto out = madeOrNull(
      std::make_unique<Vector>(static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX)), true, false));
  // A count above INT32_MAX was clamped for the constructor and is caught by this comparison:
  // 50000 by 50000 gives 2500000000, which no int32 length can equal, so null is returned.
  if (out == nullptr || out->elementCount() != count) return nullptr;
  double* e = out->elements();
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < m; ++i) e[i + int64_t{j} * m] = valueOf(*this, i, j);
  }
  return out;
}

std::unique_ptr<Vector> BaseMatrix::vech() const {
  if (threadErrorPending()) return nullptr;
  const int32_t m = rows();
  const int32_t n = columns();
  if (isSymmetricObject(*this)) {
    const int32_t count = static_cast<int32_t>(int64_t{m} * (m + 1) / 2);
    auto out = madeOrNull(std::make_unique<Vector>(count, true, false));
    if (out == nullptr) return nullptr;
    // Packed storage already holds the lower triangle column by column, which is the order of
    // vech, so the elements are copied as they lie.
    std::copy(elements(), elements() + count, out->elements());
    return out;
  }
  // Column j gives rows j .. m - 1; columns past the last row give nothing.
  int64_t count = 0;
  // For m = 3 and n = 2 the columns give 3 + 2 = 5 elements. The bound min(m, n) keeps m - j
  // positive when there are more columns than rows.
  for (int32_t j = 0; j < std::min(m, n); ++j) count += m - j;
  auto out = madeOrNull(std::make_unique<Vector>(static_cast<int32_t>(count), true, false));
  if (out == nullptr) return nullptr;
  double* e = out->elements();
  for (int32_t j = 0; j < std::min(m, n); ++j) {
    // The const_cast serves to reuse the writable helper; the element is read and not changed.
    for (int32_t i = j; i < m; ++i) *e++ = denseElementRef(const_cast<BaseMatrix&>(*this), i, j);
  }
  return out;
}

// With out null, the caller receives a new vector and owns it; otherwise out is reshaped to one
// column and returned. out must not be this object, because it is resized before the diagonal is
// read.
BaseMatrix* BaseMatrix::mainDiagonal(BaseMatrix* out) const {
  if (threadErrorPending()) return nullptr;
  const int32_t count = std::min(rows(), columns());
  std::unique_ptr<Vector> made;
  if (out == nullptr) {
    made = std::make_unique<Vector>(count, true, false);
    if (threadErrorPending()) {
      if (isSymmetricObject(*this)) appendThreadErrorDetailChars("- Alloc failure");
      return nullptr;
    }
    out = made.get();
  } else if (out->resizeFill(1, count, 0.0, false) == 0 || threadErrorPending()) {
    return nullptr;
  }
  for (int32_t i = 0; i < count; ++i) out->elements()[i] = valueOf(*this, i, i);
  out->touch();
  // Hands the new vector over to the caller. When out was given, made is empty and this does
  // nothing.
  made.release();
  return out;
}

// Offset 0 yields a symmetric packed matrix, any other offset a dense square one, as the values
// then lie off the diagonal.
std::unique_ptr<BaseMatrix> BaseMatrix::makeDiagonal(int32_t offset) const {
  if (threadErrorPending()) return nullptr;
  const int32_t n = elementCount();
  const std::span<const double> x = elementSpan();
  if (offset == 0) {
    auto out = std::make_unique<TriangularMatrix>(n);
    if (threadErrorPending()) {
      appendThreadErrorDetailChars("when making diagonal matrix.");
      return nullptr;
    }
    for (int32_t i = 0; i < n; ++i) *out->packedElementAt(i, i) = x[static_cast<size_t>(i)];
    return out;
  }
  // The offset is widened before std::abs, since the smallest int32 has no positive counterpart in
  // 32 bits.
  const int64_t size = int64_t{n} + std::abs(int64_t{offset});
  if (size > INT32_MAX) {
    threadErrorSet(kMatrixDimensionsTooLarge);
    return nullptr;
  }
  const auto order = static_cast<int32_t>(size);
  auto out = std::make_unique<Matrix>(order, order, true);
  if (threadErrorPending()) {
    appendThreadErrorDetailChars("when making diagonal matrix.");
    return nullptr;
  }
  for (int32_t i = 0; i < n; ++i) {
    // A positive offset moves the values right, a negative one down. With n = 3 and offset = -2
    // the order is 5, and the values are at (2, 0), (3, 1) and (4, 2).
    const int32_t row = offset > 0 ? i : i - offset;
    const int32_t column = offset > 0 ? i + offset : i;
    denseElementRef(*out, row, column) = x[static_cast<size_t>(i)];
  }
  return out;
}

// The target selects where the result goes: this object means in place, null a new object that the
// caller must delete, and another object receives a copy of the result. Except in place, the work
// is done on a duplicate and this object stays unchanged.
BaseMatrix* BaseMatrix::scaleByVectorPower(const nvMatrix* s, double power, BaseMatrix* target) {
  if (threadErrorPending()) return nullptr;
  std::unique_ptr<BaseMatrix> copy;
  BaseMatrix* work = this;
  if (target != this) {
    copy = duplicate();
    if (copy == nullptr || threadErrorPending()) return nullptr;
    work = copy.get();
  }
  if (s == nullptr || (s->rowCount() != 1 && s->columnCount() != 1)) {
    threadErrorSet(kMatrixSizeMismatch);
    return nullptr;
  }
  const int32_t length = s->columnCount() == 1 ? s->rowCount() : s->columnCount();
  std::vector<double> factors(static_cast<size_t>(std::max(length, 0)));
  // The factors are computed before the first element changes, so s may be the very object being
  // scaled.
  for (int32_t k = 0; k < length; ++k) factors[static_cast<size_t>(k)] = powerOf(vectorElement(*s, k), power);
  const int32_t m = work->rows();
  const int32_t n = work->columns();
  if (isSymmetricObject(*work)) {
    if (length != m) {
      threadErrorSet(kMatrixSizeMismatch);
      return nullptr;
    }
    for (int32_t j = 0; j < m; ++j) {
      for (int32_t i = j; i < m; ++i) {
        double& e = *work->packedElementAt(i, j);
        // A symmetric matrix is scaled from both sides, which keeps it symmetric. With power -0.5
        // and s = (4, 9), an element (1, 0) of 3 becomes 3 / 3 / 2 = 0.5.
        e = scaled(scaled(e, factors[static_cast<size_t>(i)]), factors[static_cast<size_t>(j)]);
      }
    }
  } else if (s->columnCount() == 1) {
    // A column s scales the rows, one factor per row; a row s, in the branch below, scales the
    // columns.
    if (length != m) {
      threadErrorSet(kMatrixSizeMismatch);
      return nullptr;
    }
    for (int32_t j = 0; j < n; ++j) {
      for (int32_t i = 0; i < m; ++i)
        denseElementRef(*work, i, j) = scaled(denseElementRef(*work, i, j), factors[i]);
    }
  } else {
    if (length != n) {
      threadErrorSet(kMatrixSizeMismatch);
      return nullptr;
    }
    for (int32_t j = 0; j < n; ++j) {
      for (int32_t i = 0; i < m; ++i)
        denseElementRef(*work, i, j) = scaled(denseElementRef(*work, i, j), factors[j]);
    }
  }
  work->touch();
  if (target != nullptr && target != this) {
    target->assignFrom(work, true, nullptr, nullptr, nullptr, false);
    return threadErrorPending() ? nullptr : target;
  }
  // In place, copy is empty and the call has no effect; with a null target it passes ownership to
  // the caller. A separate target has returned above, where copy frees the duplicate.
  copy.release();
  return work;
}

// A null source is ignored without an error. With allowRowMismatch the larger row count is used: 3
// by 2 plus 5 by 1 asks for 5 by 3.
void BaseMatrix::appendColumns(const nvMatrix* other, bool allowRowMismatch, double fill) {
  if (threadErrorPending() || other == nullptr) return;
  const int32_t m = rows();
  // The old column count is kept because it is where the new columns start, and columns() changes
  // with the resize.
  const int32_t n = columns();
  const int32_t otherRows = other->rowCount();
  const int32_t otherColumns = other->columnCount();
  if (!allowRowMismatch && otherRows != m) {
    threadErrorSet(kMatrixSizeMismatch);
    return;
  }
  // An object appended to itself is read from a copy of its elements.
  std::vector<double> values(static_cast<size_t>(otherRows) * static_cast<size_t>(otherColumns));
  for (int32_t j = 0; j < otherColumns; ++j) {
    for (int32_t i = 0; i < otherRows; ++i) {
      values[static_cast<size_t>(i) + static_cast<size_t>(j) * otherRows] = other->valueAt(j, i);
    }
  }
  if (resizeFill(n + otherColumns, std::max(m, otherRows), fill, true) == 0 || threadErrorPending()) return;
  for (int32_t j = 0; j < otherColumns; ++j) {
    for (int32_t i = 0; i < otherRows; ++i) {
      denseElementRef(*this, i, n + j) = values[static_cast<size_t>(i) + static_cast<size_t>(j) * otherRows];
    }
  }
  touch();
}

void BaseMatrix::copyLowerTriangleInto(BaseMatrix& target) const {
  if (threadErrorPending()) return;
  const int32_t m = rows();
  const int32_t n = columns();
  if (target.rows() < m || target.columns() < n) {
    threadErrorSet(kMatrixSizeMismatch);
    return;
  }
  // Read first: the target may be this object.
  std::vector<double> lower;
  for (int32_t i = 0; i < m; ++i) {
    // Values are gathered row by row, and a row holds at most n of them: m = 3 and n = 2 give 1 +
    // 2 + 2 = 5.
    for (int32_t j = 0; j <= std::min(i, n - 1); ++j) lower.push_back(valueOf(*this, i, j));
  }
  target.fill(0.0);
  if (threadErrorPending()) return;
  size_t k = 0;
  for (int32_t i = 0; i < m; ++i) {
    for (int32_t j = 0; j <= std::min(i, n - 1); ++j) {
      double* e = target.elementAddress(j, i);
      if (e != nullptr) *e = lower[k];
      // k advances even when no address is found; otherwise the later values would shift. This
      // loop must keep the order in which lower was filled.
      ++k;
    }
  }
  target.touch();
}

// Turns blocks of b rows into running sums. For b = 2 and a column 1, 2, 3, 4, 5, 6 the result is
// 1, 2, 4, 6, 9, 12.
void Matrix::cumulateBlocks(int32_t b) {
  if (threadErrorPending()) return;
  const int32_t m = rows();
  // This test has to precede the remainder below, which would divide by zero for b = 0.
  if (b < 1) {
    threadErrorSetWithTexts(kMatrixSizeError, vstring(), vstring("Block argument must be 1 or more"));
    return;
  }
  if (m % b != 0) {
    threadErrorSetWithTexts(kMatrixSizeError, vstring(),
                            vstring("Number of rows must be an integer multiple of block argument"));
    return;
  }
  const int32_t blocks = m / b;
  if (blocks < 2) return;
  // Blocks are taken in ascending order because block k adds block k - 1 after that one has
  // received its own sum.
  for (int32_t k = 1; k < blocks; ++k) {
    for (int32_t i = 0; i < b; ++i) {
      for (int32_t j = 0; j < columns(); ++j) {
        denseElementRef(*this, k * b + i, j) += denseElementRef(*this, (k - 1) * b + i, j);
      }
    }
  }
  touch();
}

}  // namespace tamrix
