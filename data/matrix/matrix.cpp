/*
 * Implements a dense matrix stored column by column in one block, with the elements in front and a
 * table of column starts at the end. The constructors lead to the one that takes a shape and a
 * payload size, which sets the shape words. The column table is filled on request and cached for
 * row offset 0, so resizing clears that cache before it touches the block or the shape. Resizing
 * also saves the old elements first when they are to be preserved.
 */
#include "data/matrix/matrix.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "data/buffer_sizes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int32_t kPointerBytes = static_cast<int32_t>(sizeof(double*));

}  // namespace

Matrix::Matrix() : Matrix(MatrixShape{0, 0}) {}

Matrix::Matrix(int32_t columns, int32_t rows, bool /*fill*/) : Matrix(checkedDenseShape(columns, rows)) {}

Matrix::Matrix(MatrixShape shape) : Matrix(shape, denseMatrixPayload(shape)) {}

Matrix::Matrix(MatrixShape shape, int32_t payloadBytes) : BaseMatrix(payloadBytes) {
  setShapeWords(shape.rows, shape.columns, shape.rows * shape.columns);
  setOrientationWord(0);
  // The size passed is what one element and its column start need, 16 bytes with 8-byte pointers.
  fallBackToOneElement(static_cast<int32_t>(sizeof(double)) + kPointerBytes);
}

Matrix* Matrix::constructNamed(const vstring& name, int32_t columns, int32_t rows, bool validate, bool listed,
                               bool fill) {
  auto* made = new Matrix(columns, rows, fill);
  if (!made->rename(name, validate, listed)) {
    delete made;
    return nullptr;
  }
  return made;
}

std::unique_ptr<Matrix> Matrix::constructFrom(const nvMatrix& source) {
  const int32_t rows = source.rowCount();
  const int32_t columns = source.columnCount();
  auto made = std::unique_ptr<Matrix>(new Matrix(checkedDenseShape(columns, rows)));
  made->copyElementsFrom(source);
  return made;
}

int32_t Matrix::typeCode() const { return typecode::kMatrix; }

int16_t Matrix::recordTypeCode() const { return recordtype::kMatrix; }

std::unique_ptr<BaseMatrix> Matrix::duplicate() const { return constructFrom(*this); }

int32_t Matrix::capacity() const {
  // The column table's share is taken off first: with 8-byte pointers, a payload of 104 bytes and
  // 3 columns leaves 80 bytes, or 10 elements.
  const int64_t bytes = int64_t{ownPayloadBytes()} - int64_t{kPointerBytes} * std::max(columns(), 0);
  return bytes <= 0 ? 0 : static_cast<int32_t>(bytes / static_cast<int64_t>(sizeof(double)));
}

double** Matrix::columnTable() const {
  const int64_t tableBytes = int64_t{kPointerBytes} * columns();
  if (columns() <= 0 || tableBytes > ownPayloadBytes()) return nullptr;
  // Counted back from the end of the block, so the table's place moves when the column count or
  // the payload size changes.
  return reinterpret_cast<double**>(block() + payloadSize() - tableBytes);
}

double* const* Matrix::columnPointers(int32_t rowOffset) {
  if (rowOffset == 0 && cachedColumnPointers() != nullptr) return cachedColumnPointers();
  return buildColumnPointers(rowOffset);
}

double* const* Matrix::buildColumnPointers(int32_t rowOffset) {
  double** table = columnTable();
  if (table == nullptr || elements() == nullptr) {
    clearColumnCache();
    return nullptr;
  }
  const int64_t first = int64_t{rowOffset} - rowOrigin();
  // The offset is relative to the row origin. With 10 rows, origin 1 and offset 1, first is 0 and
  // the entry for column 2 points at element 20.
  for (int32_t j = 0; j < columns(); ++j) table[j] = elements() + (int64_t{j} * rows() + first);
  if (rowOffset == 0) {
    setColumnCache(table);
  } else {
    // The cache points at this same table, whose entries have just been overwritten for another
    // offset. Keeping it would hand shifted columns to the next caller asking for offset 0.
    clearColumnCache();
  }
  return table;
}

double* Matrix::elementAt(int32_t row, int32_t column) const {
  // Columns lie one after another, so with 4 rows the element at row 1, column 2 is number 9. The
  // product is formed in 64 bits to keep it from overflowing.
  return elements() + (int64_t{column} * rows() + row);
}

int32_t Matrix::resizeFill(int32_t columns, int32_t rows, double value, bool preserve) {
  if (threadErrorPending()) return 0;
  if (columns < 1 || rows < 1) {
    threadErrorSet(kNonPositiveDimension);
    return 0;
  }
  clearColumnCache();
  const int32_t oldRows = this->rows();
  const int32_t oldColumns = this->columns();
  const MatrixShape shape = checkedDenseShape(columns, rows);
  const bool sameShape = shape.rows == oldRows && shape.columns == oldColumns;
  std::vector<double> kept;
  if (preserve && oldRows > 0 && oldColumns > 0) {
    // With the shape unchanged and the contents kept there is nothing to fill, so value goes
    // unused.
    if (sameShape) return threadErrorPending() ? 0 : 1;
    const std::span<double> old = elementSpan();
    // A copy is needed because the fill below overwrites the whole block before the old elements
    // are put back.
    kept.assign(old.begin(), old.end());
  }
  if (!sameShape) {
    // A series' rows are the page's observations, and the page's own objects
    // keep the shape the page gave them.
    if (isSeriesLike() || isWorkfileOwnObject()) {
      threadErrorSetWithTexts(kCannotBeRenamedOrDeleted, nameTempString(), vstring());
      return 0;
    }
    useOwnElements();
    if (!resizeBuffer(denseMatrixPayload(shape))) {
      // The old block stays; the allocation error stays pending.
      const ThreadErrorScope keep;
      (void)resizeBuffer(static_cast<int32_t>(sizeof(double)) + kPointerBytes);
      // The shape words must match the small block. The old elements are given up here, even when
      // preserve was asked for.
      setShapeWords(1, 1, 1);
      setAllElements(value);
      return 0;
    }
  }
  setShapeWords(shape.rows, shape.columns, shape.rows * shape.columns);
  setAllElements(value);
  if (!kept.empty()) {
    const int32_t r = std::min(oldRows, shape.rows);
    const int32_t c = std::min(oldColumns, shape.columns);
    for (int32_t j = 0; j < c; ++j) {
      // Copied column by column because the starts move with the row count: from 2 to 3 rows,
      // column 1 moves from element 2 to element 3, and the new last row keeps the fill value.
      std::memcpy(elements() + int64_t{j} * shape.rows, kept.data() + int64_t{j} * oldRows,
                  static_cast<size_t>(r) * sizeof(double));
    }
  }
  touch();
  // A size past the limit arrives here as a finished 1 x 1 matrix with its error still pending, so
  // the answer is 0 although the resize was carried out.
  return threadErrorPending() ? 0 : 1;
}

}  // namespace tamrix
