// Making, sharing, cloning and resizing dense matrices, and the sub-views
// that address their rows, columns and diagonals.

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "kernels/dense_matrix_kernels.h"
#include "kernels/packed_matrix_kernels.h"
#include "matrix/storage/storage_sizes.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_matrix.h"
#include "matrix/views/symm_matrix.h"

namespace tamrix {
namespace {

// Whether a size check refused rows x cols (it then answered 0 bytes).
bool isRefusedSize(int32_t bytes, int32_t rows, int32_t cols) {
  // Zero bytes are right for a 0 x 5 matrix but mean a refusal for 3 x 4, so the dimensions have
  // to be looked at too.
  return rows < 0 || cols < 0 || (bytes == 0 && rows != 0 && cols != 0);
}

// j is widened before the product: column 50000 with ld 50000 starts at 2500000000, beyond 32
// bits.
ptrdiff_t offsetOf(int32_t i, int32_t j, int32_t ld) { return i + static_cast<ptrdiff_t>(j) * ld; }

// A matrix over storage the engine does not own.
template <class Matrix>
Matrix matrixOver(decltype(Matrix::data) data, int32_t rows, int32_t cols, int32_t ld) {
  // The result takes no ownership, so the caller must keep the data alive as long as the view and
  // its copies are used.
  Matrix m;
  m.data = data;
  m.rows = rows;
  m.ld = ld;
  m.cols = cols;
  return m;
}

// Gives the matrix fresh storage of `bytes` for rows x cols, leading
// dimension rows; when the size check or the allocation failed it stays
// empty.
template <class Matrix>
void takeFreshStorage(Matrix& m, int32_t rows, int32_t cols, int32_t bytes, IAllocator& allocator) {
  using Element = std::remove_pointer_t<decltype(Matrix::data)>;
  const bool ok = StorageBlock::allocate(m, bytes, allocator);
  // A refused size asks for 0 bytes, so the success of the allocation alone does not show that the
  // shape was accepted.
  if (!ok || isRefusedSize(bytes, rows, cols)) {
    m.data = nullptr;
    m.rows = m.ld = m.cols = 0;
    return;
  }
  m.data = reinterpret_cast<Element*>(m.storageBlock()->data());
  m.rows = m.ld = rows;
  m.cols = cols;
}

// Copying the owner first makes the sub-view share its storage block, which keeps the storage
// alive after the owner is gone; only the address and shape are then replaced.
DblMatrix matrixOf(const DblMatrix& owner, double* data, int32_t rows, int32_t ld, int32_t cols) {
  DblMatrix m(owner);
  m.data = data;
  m.rows = rows;
  m.ld = ld;
  m.cols = cols;
  return m;
}

}  // namespace

DblMatrix DblMatrix::overData(double* data, int32_t rows, int32_t cols, int32_t ld) {
  return matrixOver<DblMatrix>(data, rows, cols, ld);
}

void DblMatrix::allocate(int32_t newRows, int32_t newCols, IAllocator& allocator) {
  takeFreshStorage(*this, newRows, newCols, matrixByteSize(newRows, newCols), allocator);
}

// Storage is kept when the new shape needs as many bytes as the present one, and the old values
// then remain under the new shape. Going from 2 x 6 to 3 x 4 keeps the 96 bytes and sets ld to 3.
void DblMatrix::setSize(int32_t newRows, int32_t newCols, IAllocator& allocator) {
  const int32_t bytes = matrixByteSize(newRows, newCols);
  // The refusal test is needed for an empty matrix, whose 0 bytes would otherwise match the 0 of a
  // refused size and let the refused shape through.
  if (isRefusedSize(bytes, newRows, newCols) || bytes != int64_t{rows} * cols * 8) {
    allocate(newRows, newCols, allocator);
    return;
  }
  rows = ld = newRows;
  cols = newCols;
}

void DblMatrix::initShared(const DblMatrix& source) { *this = source; }

// Lays a matrix over the vector's elements without copying, so writes through either show in both.
// The vector must be contiguous and hold newRows * newCols elements, as neither its stride nor its
// length is looked at.
void DblMatrix::initReshaped(const DblVector& vector, int32_t newRows, int32_t newCols) {
  shareBlockOf(vector);
  data = vector.data;
  rows = ld = newRows;
  cols = newCols;
}

DblMatrix DblMatrix::clone() const {
  DblMatrix copy;
  copy.allocate(rows, cols);
  // The copy has ld equal to rows even when this is a sub-view with a wider ld. A copy on the
  // shared empty block has nothing to fill, either because the size is zero or because allocation
  // failed.
  if (!copy.holdsSharedEmptyBlock()) copyDoubleMatrix("N", &rows, &cols, data, &ld, copy.data, &copy.ld);
  return copy;
}

void DblMatrix::initTranspose(const DblMatrix& m) {
  const DblMatrix source(m);  // m may be this matrix
  allocate(source.cols, source.rows);
  // rows and cols are already those of the result: a 2 x 5 source passes 5 and 2 here.
  if (!holdsSharedEmptyBlock()) copyDoubleMatrix("T", &rows, &cols, source.data, &source.ld, data, &ld);
}

void DblMatrix::initLowerFromPacked(const SymmMatrix& s) {
  const SymmMatrix source(s);
  allocate(source.order, source.order);
  if (holdsSharedEmptyBlock()) return;
  const double zero = 0.0;
  // The zeros are for the part above the diagonal and must come first, since the triangle is then
  // laid over them.
  fillDoubleMatrix(&rows, &cols, &zero, data, &ld);
  unpackTriangle(&source.order, source.data, "L", data, &ld);
}

void DblMatrix::initFromSymm(const SymmMatrix& s) {
  const SymmMatrix source(s);
  allocate(source.order, source.order);
  if (!holdsSharedEmptyBlock()) unpackSymmetric(&source.order, source.data, data, &ld);
}

// Only the part common to both shapes is copied; the rest is not set. Going from 4 x 3 to 2 x 5
// keeps the first 2 rows of 3 columns and leaves columns 3 and 4 for the caller to fill.
void DblMatrix::resize(int32_t newRows, int32_t newCols, IAllocator& allocator) {
  const DblMatrix old(*this);  // keeps the old storage alive while it is copied
  allocate(newRows, newCols, allocator);
  if (holdsSharedEmptyBlock()) return;
  const int32_t keptRows = std::min(old.rows, newRows);
  const int32_t keptCols = std::min(old.cols, newCols);
  copyDoubleMatrix("N", &keptRows, &keptCols, old.data, &old.ld, data, &ld);
}

DblVector DblMatrix::column(int32_t j) const {
  return DblVector::within(*this, data + offsetOf(0, j, ld), 1, rows);
}

// Neighbours in a row lie ld apart, so the view's stride is ld.
DblVector DblMatrix::row(int32_t i) const { return DblVector::within(*this, data + i, ld, cols); }

// k counts diagonals to the right of the main one, negative k those below it; a stride of ld + 1
// moves down one row and right one column. In a 4 x 3 matrix k = -2 gives (2,0), (3,1) and k = 1
// gives (0,1), (1,2).
DblVector DblMatrix::diagonal(int32_t k) const {
  if (k < 0) return DblVector::within(*this, data - k, ld + 1, std::min(cols, rows + k));
  return DblVector::within(*this, data + offsetOf(0, k, ld), ld + 1, std::min(rows, cols - k));
}

// Only the range's first and count are used, so the rows taken are consecutive whatever its step.
DblMatrix DblMatrix::rowRange(const IndexRange& range) const {
  return matrixOf(*this, data + range.first, range.count(), ld, cols);
}

DblVector DblMatrix::columnSegment(const IndexRange& range, int32_t j) const {
  return DblVector::within(*this, data + offsetOf(range.first, j, ld), range.step, range.count());
}

DblVector DblMatrix::rowView(int32_t i, const IndexRange& range) const {
  return DblVector::within(*this, data + offsetOf(i, range.first, ld), ld * range.step, range.count());
}

// The column step goes into the leading dimension: with ld 10, first column 1 and step 2, the view
// has ld 20 and its column 1 is column 3 here. The row range's step is not used, so the rows are
// consecutive.
DblMatrix DblMatrix::submatrix(const IndexRange& rowRange, const IndexRange& columnRange) const {
  return matrixOf(*this, data + offsetOf(rowRange.first, columnRange.first, ld), rowRange.count(),
                  columnRange.step * ld, columnRange.count());
}

DblMatrix DblMatrix::columnRange(const IndexRange& range) const {
  return matrixOf(*this, data + offsetOf(0, range.first, ld), rows, range.step * ld, range.count());
}

// Block a of a matrix that stacks cols x cols blocks, the layout transposeSquareBlocks works on.
// With 3 columns, block 2 is rows 6 to 8.
DblMatrix DblMatrix::rowBlock(int32_t a) const {
  return matrixOf(*this, data + static_cast<ptrdiff_t>(a) * cols, cols, ld, cols);
}

// The range counts blocks, not rows: with 3 columns, first 1 and count 2 give rows 3 to 8. Its
// step is not used.
DblMatrix DblMatrix::rowBlocks(const IndexRange& range) const {
  return matrixOf(*this, data + static_cast<ptrdiff_t>(range.first) * cols, range.count() * cols, ld, cols);
}

IntMatrix IntMatrix::overData(int32_t* data, int32_t rows, int32_t cols, int32_t ld) {
  return matrixOver<IntMatrix>(data, rows, cols, ld);
}

void IntMatrix::allocate(int32_t newRows, int32_t newCols, IAllocator& allocator) {
  takeFreshStorage(*this, newRows, newCols, intMatrixByteSize(newRows, newCols), allocator);
}

void IntMatrix::resize(int32_t newRows, int32_t newCols, IAllocator& allocator) {
  // The copy shares the old storage and so keeps it alive until the elements have been moved.
  const IntMatrix old(*this);
  allocate(newRows, newCols, allocator);
  if (holdsSharedEmptyBlock()) return;
  const int32_t keptRows = std::min(old.rows, newRows);
  const int32_t keptCols = std::min(old.cols, newCols);
  // Keeps a negative row count from becoming a huge size_t in the byte count below.
  if (keptRows <= 0) return;
  for (int32_t j = 0; j < keptCols; ++j) {
    // Copied column by column because the old and new leading dimensions can differ.
    std::memcpy(data + offsetOf(0, j, ld), old.data + offsetOf(0, j, old.ld),
                static_cast<size_t>(keptRows) * sizeof(int32_t));
  }
}

}  // namespace tamrix
