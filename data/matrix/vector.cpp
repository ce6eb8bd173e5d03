/*
 * Gives a one-dimensional matrix its shape, orientation and indexing, and derives the coefficient
 * vector from it. Shapes are passed as columns first, then rows, so a column of n is (1, n). The
 * orientation word is kept beside the shape and has to follow it after a resize; only a 1 x 1
 * vector, whose shape fits both, keeps the word it had.
 */
#include "data/matrix/vector.h"

#include <string>

#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"

namespace tamrix {

Vector::Vector() : Matrix(MatrixShape{0, 0}) {}

Vector::Vector(int32_t n, bool column, bool /*fill*/)
    : Matrix(column ? checkedDenseShape(1, n) : checkedDenseShape(n, 1)) {
  setOrientationWord(column ? 0 : kRowVectorBit);
}

Vector::Vector(MatrixShape shape) : Matrix(shape) {}

Vector::Vector(MatrixShape shape, int32_t payloadBytes) : Matrix(shape, payloadBytes) {}

Vector* Vector::constructNamed(const vstring& name, int32_t n, bool validate, bool listed, bool column,
                               bool fill) {
  auto* made = new Vector(n, column, fill);
  if (!made->rename(name, validate, listed)) {
    delete made;
    return nullptr;
  }
  return made;
}

// The shape is copied but the orientation word is not, so a caller that needs a row to stay marked
// must set the word itself, as duplicate does.
std::unique_ptr<Vector> Vector::constructFrom(const nvMatrix& source) {
  auto made = std::unique_ptr<Vector>(new Vector(checkedDenseShape(source.columnCount(), source.rowCount())));
  made->copyElementsFrom(source);
  return made;
}

int32_t Vector::typeCode() const { return typecode::kVector; }

// Derived classes with another type code fall through to their ordinary type name; only a plain
// vector lying as a row is named differently.
vstring& Vector::detailedTypeName() const {
  return typeCode() != typecode::kVector || isColumn() ? typeName()
                                                       : nextTempString().assignChars("ROWVECTOR");
}

int32_t Vector::valueKind() const { return typecode::kVector; }

int16_t Vector::recordTypeCode() const { return recordtype::kVector; }

std::unique_ptr<BaseMatrix> Vector::duplicate() const {
  std::unique_ptr<Vector> made = constructFrom(*this);
  made->setOrientationWord(orientationWord());
  return made;
}

void Vector::setOrientation(bool column) {
  if (threadErrorPending()) return;
  // Setting a row adds the bit to the word, while setting a column clears the whole word.
  setOrientationWord(column ? 0 : static_cast<int16_t>(orientationWord() | kRowVectorBit));
}

// Either orientation reaches the same storage: (2, 0) in a row and (0, 2) in a column both give
// the third element. An index outside the elements gives null, which callers must test.
double* Vector::elementAddress(int32_t column, int32_t row) const {
  const int32_t index = column > 0 ? column : row;
  if (index < 0 || index >= static_cast<int32_t>(elementSpan().size())) return nullptr;
  return elements() + index;
}

int32_t Vector::linearIndex(int32_t column, int32_t /*row*/) const {
  if (threadErrorPending()) return 0;
  return column;
}

bool Vector::isValidCell(int32_t column, int32_t row, bool report) const {
  // One of the two indices is 0 for a cell of a vector, so the sum is the element index. With 5 x
  // 1 the limit is 5 + 1 - 2 = 4, and a 0 x 0 vector has limit -2, so no index passes.
  const int64_t index = int64_t{column} + row;
  if (index >= 0 && index <= int64_t{rows()} + columns() - 2) return true;
  if (report) {
    const vstring position(std::to_string(index + 1).c_str());
    threadErrorSetWithTexts(kInvalidIndexFor, position,
                            vstring("vector-series-coefficient ").concat(nameTempString()));
  }
  return false;
}

int32_t Vector::resizeFill(int32_t columns, int32_t rows, double value, bool preserve) {
  if (threadErrorPending()) return 0;
  // Checked before the base class resizes, so a refused shape costs no elements.
  if (columns != 1 && rows != 1) {
    threadErrorSet(kNotOneDimensional);
    return 0;
  }
  const int32_t done = Matrix::resizeFill(columns, rows, value, preserve);
  // The shape is read back from the object, not taken from the arguments, so the word matches
  // whatever the base class left.
  if (this->rows() != 1 || this->columns() != 1) {
    setOrientationWord(this->columns() == 1 ? 0 : static_cast<int16_t>(orientationWord() | kRowVectorBit));
  }
  return done;
}

void Vector::followNewShape() {
  if (rows() == 1 && columns() == 1) return;
  setOrientationWord(columns() == 1 ? 0 : static_cast<int16_t>(orientationWord() | kRowVectorBit));
}

void Vector::setUnitVector(int32_t n, int32_t k) {
  if (threadErrorPending()) return;
  // This also refuses n below 1, since no k can then lie in 1..n. For n = 3 and k = 2 the result
  // is 0, 1, 0.
  if (k < 1 || k > n) {
    threadErrorSet(errorcode::kMatrixIndexOutOfRange);
    return;
  }
  if (rows() != n && resizeFill(1, n, 0.0, false) == 0) return;
  setAllElements(0.0);
  if (double* unit = elementAddress(0, k - 1)) *unit = 1.0;
  touch();
}

coefficient::coefficient(int32_t n) : Vector(checkedDenseShape(1, n)) {}

coefficient::coefficient(MatrixShape shape) : Vector(shape) {}

coefficient* coefficient::constructNamed(const vstring& name, int32_t n, bool validate, bool listed) {
  auto* made = new coefficient(n);
  if (!made->rename(name, validate, listed)) {
    delete made;
    return nullptr;
  }
  return made;
}

std::unique_ptr<coefficient> coefficient::constructFrom(const nvMatrix& source) {
  auto made = std::unique_ptr<coefficient>(
      new coefficient(checkedDenseShape(source.columnCount(), source.rowCount())));
  made->copyElementsFrom(source);
  return made;
}

int32_t coefficient::typeCode() const { return typecode::kCoefficientVector; }

int16_t coefficient::recordTypeCode() const { return recordtype::kCoefficientVector; }

// No orientation is carried over, unlike in Vector::duplicate, because a coefficient vector is a
// column.
std::unique_ptr<BaseMatrix> coefficient::duplicate() const { return constructFrom(*this); }

}  // namespace tamrix
