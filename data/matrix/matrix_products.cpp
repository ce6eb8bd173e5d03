// Products of matrix objects: the matrix product, products with transposed
// and symmetric operands, Kronecker, outer and dot products, and the cross
// products X'X of matrices, symmetric matrices and of series over a sample.
// Dense products accumulate in extended precision in increasing inner index
// and round once; shapes are checked before anything is written, and the
// result is worked apart from its destination, so a product into one of its
// own operands reads the operand as it was.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "data/matrix/matrix.h"
#include "data/matrix/matrix_work.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "kernels/blas/blas.h"
#include "matrix/products/threaded_products.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "objects/sample_range.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/sample_observations.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {

// Multiplies dense and packed symmetric operands by laying the rows of the left and the columns of
// the right side out contiguously, so that a result element is one dot product. Most methods first
// look for a pending thread error, then check shapes, build the result in a work buffer or object
// and only then store it. Symmetric operands are unpacked one row or column at a time, or expanded
// in full for the Kronecker product. Cross products fill only the packed lower triangle, and those
// over a sample or with weights hand column pointers and observation indexes to a threaded engine.
// Failures are reported through the thread error, so callers must test it.
void multiplyDense(const BaseMatrix& a, const BaseMatrix& b, BaseMatrix& c);

namespace {

bool isPackedSymmetric(const BaseMatrix& m) { return m.typeCode() == typecode::kSymmetricMatrix; }

// Element (i, j) of a dense object's column-major elements.
double denseAt(const BaseMatrix& m, int32_t i, int32_t j) { return m.elements()[i + int64_t{j} * m.rows()]; }

// The sum is returned unrounded, so that the caller rounds once when storing it. A length of zero
// gives 0.
long double dotContiguous(const double* x, const double* y, int32_t n) {
  long double sum = 0.0L;
  for (int32_t k = 0; k < n; ++k) sum += static_cast<long double>(x[k]) * y[k];
  return sum;
}

// op(M) as contiguous rows: row i of op(M) for i < rows of op(M), each of
// `inner` elements. Without transpose the rows of M are gathered; with it
// they are M's columns, copied as they are.
std::vector<double> rowsOf(const BaseMatrix& m, bool transpose) {
  const int32_t r = m.rows();
  const int32_t c = m.columns();
  std::vector<double> out(static_cast<size_t>(r) * static_cast<size_t>(c));
  if (transpose) {
    // M's stored columns are already the rows of its transpose, so one straight copy is enough.
    std::copy(m.elements(), m.elements() + out.size(), out.begin());
  } else {
    for (int32_t j = 0; j < c; ++j) {
      // Element (i, j) moves from i + j * r to i * c + j: in a 2 x 3 matrix, (1, 2) goes to 1 * 3
      // + 2 = 5.
      for (int32_t i = 0; i < r; ++i) out[static_cast<size_t>(i) * c + j] = denseAt(m, i, j);
    }
  }
  return out;
}

// The included observations of the set below `rows` (all rows without one).
std::vector<int32_t> observationsBelow(const vsample* set, int32_t rows) {
  std::vector<int32_t> obs;
  if (set == nullptr) {
    for (int32_t i = 0; i < rows; ++i) obs.push_back(i);
    return obs;
  }
  // Both ends are clipped to the rows that exist, and the list comes out ascending. A set from 2
  // to 9 that leaves out 4, over 6 rows, gives 2, 3, 5.
  const int32_t last = std::min(set->last(), rows - 1);
  for (int32_t t = std::max(set->first(), 0); t <= last; ++t) {
    if (set->isIncluded(t)) obs.push_back(t);
  }
  return obs;
}

// Copies the k(k+1)/2 packed elements of `work` into this symmetric target
// of sufficient capacity, which becomes k x k.
void storePacked(BaseMatrix& target, const TriangularMatrix& work);

}  // namespace

// Nothing is checked here: b must have as many rows as a has columns, and c must already be
// a.rows() x b.columns(). The left side is copied first, but b's columns are read in place while c
// is written, so c must not share b's elements. It also leaves touching c to the caller.
void multiplyDense(const BaseMatrix& a, const BaseMatrix& b, BaseMatrix& c) {
  const int32_t n = a.rows();
  const int32_t inner = a.columns();
  const int32_t m = b.columns();
  const std::vector<double> aRows = rowsOf(a, false);
  double* out = c.elements();
  for (int32_t j = 0; j < m; ++j) {
    const double* column = b.elements() + int64_t{j} * b.rows();
    for (int32_t k = 0; k < n; ++k) {
      const double* row = aRows.data() + static_cast<size_t>(k) * inner;
      out[k + int64_t{j} * n] = static_cast<double>(dotContiguous(row, column, inner));
    }
  }
}

int32_t BaseMatrix::multiplyInto(const BaseMatrix& b, BaseMatrix& c, bool transposeA, bool transposeB) const {
  if (threadErrorPending()) return 0;
  // Shapes are those after transposing: a 3 x 2 left side with transposeA counts as 2 x 3, so its
  // inner length is 3.
  const int32_t opARows = transposeA ? columns() : rows();
  const int32_t inner = transposeA ? rows() : columns();
  const int32_t opBRows = transposeB ? b.columns() : b.rows();
  const int32_t opBColumns = transposeB ? b.rows() : b.columns();
  // The target is not resized; it must already have the shape of the result. Packed objects are
  // refused because the code below reads and writes full column-major storage.
  if (isPackedSymmetric(*this) || isPackedSymmetric(b) || isPackedSymmetric(c) || inner != opBRows ||
      c.rows() != opARows || c.columns() != opBColumns) {
    threadErrorSet(errorcode::kSizesDoNotMatch);
    return 0;
  }
  const std::vector<double> aRows = rowsOf(*this, transposeA);
  // The columns of op(B): B's own columns, or B's rows.
  const std::vector<double> bColumns = rowsOf(b, !transposeB);
  // Holds the whole product until the operands have been read, so c may be this object or b.
  std::vector<double> result(static_cast<size_t>(opARows) * static_cast<size_t>(opBColumns));
  for (int32_t j = 0; j < opBColumns; ++j) {
    const double* column = bColumns.data() + static_cast<size_t>(j) * inner;
    for (int32_t i = 0; i < opARows; ++i) {
      const double* row = aRows.data() + static_cast<size_t>(i) * inner;
      result[i + static_cast<size_t>(j) * opARows] = static_cast<double>(dotContiguous(row, column, inner));
    }
  }
  std::copy(result.begin(), result.end(), c.elements());
  c.touch();
  // The row count doubles as the success value; 0 goes with an error or with a result that has no
  // rows.
  return c.rows();
}

int32_t BaseMatrix::multiplyPlain(const BaseMatrix& b, BaseMatrix& c) const {
  return multiplyInto(b, c, false, false);
}

// Gives S * op(B), where transpose applies to b; this object is the symmetric factor and must be
// packed.
void BaseMatrix::symmetricTimesMatrix(const BaseMatrix& b, BaseMatrix& c, bool transpose) const {
  if (threadErrorPending()) return;
  const int32_t m = rows();
  const int32_t bInner = transpose ? b.columns() : b.rows();
  const int32_t resultColumns = transpose ? b.rows() : b.columns();
  if (!isPackedSymmetric(*this) || isPackedSymmetric(b) || isPackedSymmetric(c) || bInner != m ||
      c.rows() != m || c.columns() != resultColumns) {
    threadErrorSet(errorcode::kSizesDoNotMatch);
    return;
  }
  const std::vector<double> bColumns = rowsOf(b, !transpose);
  std::vector<double> sRow(static_cast<size_t>(m));
  std::vector<double> result(static_cast<size_t>(m) * static_cast<size_t>(resultColumns));
  for (int32_t i = 0; i < m; ++i) {
    // The packed row is gathered once per result row and then used for all its columns, which is
    // why i is the outer loop.
    for (int32_t k = 0; k < m; ++k) sRow[static_cast<size_t>(k)] = *packedElementAt(i, k);
    for (int32_t j = 0; j < resultColumns; ++j) {
      const double* column = bColumns.data() + static_cast<size_t>(j) * m;
      result[i + static_cast<size_t>(j) * m] = static_cast<double>(dotContiguous(sRow.data(), column, m));
    }
  }
  std::copy(result.begin(), result.end(), c.elements());
  c.touch();
}

// Gives op(A) * S, where transpose applies to this object and s is the packed factor.
void BaseMatrix::matrixTimesSymmetric(const BaseMatrix& s, BaseMatrix& c, bool transpose) const {
  if (threadErrorPending()) return;
  const int32_t m = s.rows();
  const int32_t inner = transpose ? rows() : columns();
  const int32_t resultRows = transpose ? columns() : rows();
  if (isPackedSymmetric(*this) || !isPackedSymmetric(s) || isPackedSymmetric(c) || inner != m ||
      c.rows() != resultRows || c.columns() != m) {
    threadErrorSet(errorcode::kSizesDoNotMatch);
    return;
  }
  const std::vector<double> aRows = rowsOf(*this, transpose);
  std::vector<double> sColumn(static_cast<size_t>(m));
  std::vector<double> result(static_cast<size_t>(resultRows) * static_cast<size_t>(m));
  for (int32_t j = 0; j < m; ++j) {
    // Here the columns of s are gathered, so the loop over result columns is the outer one and
    // each is unpacked once.
    for (int32_t k = 0; k < m; ++k) sColumn[static_cast<size_t>(k)] = *s.packedElementAt(k, j);
    for (int32_t i = 0; i < resultRows; ++i) {
      const double* row = aRows.data() + static_cast<size_t>(i) * m;
      result[i + static_cast<size_t>(j) * resultRows] =
          static_cast<double>(dotContiguous(row, sColumn.data(), m));
    }
  }
  std::copy(result.begin(), result.end(), c.elements());
  c.touch();
}

BaseMatrix* BaseMatrix::kronecker(nobject* /*other*/, BaseMatrix* /*target*/) {
  // The answer for types without a version of their own; the error is what tells the caller that
  // the operand does not fit.
  threadErrorSet(kBadArgumentToFunction);
  return nullptr;
}

BaseMatrix* Matrix::kronecker(nobject* other, BaseMatrix* target) {
  if (threadErrorPending()) return nullptr;
  auto* b = dynamic_cast<BaseMatrix*>(other);
  // A null operand also ends here: the cast then gives null, and the test stops before other is
  // dereferenced.
  if (b == nullptr || matrixwork::kindOf(*other) < typecode::kSymmetricMatrix) {
    threadErrorSet(kInvalidKroneckerOperand);
    return nullptr;
  }
  // Keeps the expansion of a packed operand alive, since b points to it until the product is
  // finished.
  std::unique_ptr<Matrix> unpacked;
  if (isPackedSymmetric(*b)) {
    unpacked.reset(b->toFullMatrix(nullptr));
    if (unpacked == nullptr) return nullptr;
    b = unpacked.get();
  }
  const int32_t ar = rows();
  const int32_t ac = columns();
  const int32_t br = b->rows();
  const int32_t bc = b->columns();
  // The sizes are multiplied in 64 bits and capped before narrowing, so a product that is too
  // large reaches the shape check as a very large size and not as a wrapped one. Columns come
  // before rows.
  const MatrixShape shape =
      checkedDenseShape(static_cast<int32_t>(std::min<int64_t>(int64_t{ac} * bc, INT32_MAX)),
                        static_cast<int32_t>(std::min<int64_t>(int64_t{ar} * br, INT32_MAX)));
  if (threadErrorPending()) return nullptr;
  auto work = std::make_unique<Matrix>(shape.columns, shape.rows, true);
  if (threadErrorPending()) return nullptr;
  const int64_t resultRows = int64_t{ar} * br;
  for (int32_t g = 0; g < ac; ++g) {
    for (int32_t h = 0; h < ar; ++h) {
      const long double x = denseAt(*this, h, g);
      for (int32_t c = 0; c < bc; ++c) {
        // Block (h, g) is this element times b. With 2 x 2 and 3 x 2 operands, g = 1, h = 1, c = 0
        // starts at (1 * 2 + 0) * 6 + 1 * 3 = 15, which is row 3 of column 2.
        double* out = work->elements() + (int64_t{g} * bc + c) * resultRows + int64_t{h} * br;
        const double* column = b->elements() + int64_t{c} * br;
        for (int32_t r = 0; r < br; ++r) out[r] = static_cast<double>(x * column[r]);
      }
    }
  }
  work->touch();
  // Without a target the caller owns the new matrix; with one, the target itself is returned.
  if (target == nullptr) return work.release();
  const int32_t targetKind = matrixwork::kindOf(*target);
  // A dense target takes over the finished contents, while other kinds go through assignment,
  // whose error is tested afterwards. Either way the operands have been read by then, so the
  // target may be one of them.
  if (matrixwork::isDenseKind(targetKind)) {
    if (!target->adoptContents(*work)) return nullptr;
  } else {
    target->assignFrom(work.get(), true, nullptr, nullptr, nullptr, true);
    if (threadErrorPending()) return nullptr;
  }
  return target;
}

BaseMatrix* TriangularMatrix::kronecker(nobject* other, BaseMatrix* target) {
  if (threadErrorPending()) return nullptr;
  // The expansion lives for the whole call below, which does the operand checks and the storing
  // for both kinds of left side.
  const std::unique_ptr<Matrix> full(toFullMatrix(nullptr));
  if (full == nullptr) return nullptr;
  return full->kronecker(other, target);
}

std::unique_ptr<Matrix> BaseMatrix::outerProduct(const BaseMatrix& y) const {
  if (threadErrorPending()) return nullptr;
  // The constructor takes columns before rows. outerProductInto then insists on equal lengths, so
  // with different ones the new matrix is dropped and the size error stays pending.
  auto made = std::make_unique<Matrix>(y.elementCount(), elementCount(), true);
  if (threadErrorPending()) return nullptr;
  outerProductInto(y, *made);
  if (threadErrorPending()) return nullptr;
  return made;
}

void BaseMatrix::outerProductInto(const BaseMatrix& y, BaseMatrix& c) const {
  if (threadErrorPending()) return;
  const std::span<double> x = elementSpan();
  const std::span<double> yv = y.elementSpan();
  const auto n = static_cast<int32_t>(x.size());
  // Both operands must have n elements and c must already be a dense n x n object.
  if (static_cast<int32_t>(yv.size()) != n || c.rows() != n || c.columns() != n || isPackedSymmetric(c)) {
    threadErrorSet(errorcode::kSizesDoNotMatch);
    return;
  }
  // Read both operands before writing, in case c is one of them.
  const std::vector<double> xs(x.begin(), x.end());
  const std::vector<double> ys(yv.begin(), yv.end());
  double* out = c.elements();
  // Element (k, j) is x[k] * y[j], stored by column: x = (1, 2) and y = (3, 4) give 3, 6, 4, 8.
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t k = 0; k < n; ++k)
      out[k + int64_t{j} * n] = xs[static_cast<size_t>(k)] * ys[static_cast<size_t>(j)];
  }
  c.touch();
}

long double Vector::dot(const BaseMatrix& other) const {
  if (threadErrorPending()) return 0.0L;
  const std::span<double> x = elementSpan();
  const std::span<double> y = other.elementSpan();
  // The 0 returned for different lengths looks like a true dot product of 0, so only the pending
  // error tells them apart.
  if (x.size() != y.size()) {
    threadErrorSet(errorcode::kSizesDoNotMatch);
    return 0.0L;
  }
  return dotContiguous(x.data(), y.data(), static_cast<int32_t>(x.size()));
}

TriangularMatrix* BaseMatrix::crossProductToSymmetric(TriangularMatrix* /*target*/) {
  threadErrorSet(kBadArgumentToFunction);
  return nullptr;
}

TriangularMatrix* Matrix::crossProductToSymmetric(TriangularMatrix* target) {
  if (threadErrorPending()) return nullptr;
  const int32_t n = rows();
  const int32_t k = columns();
  // A target must already have the order of the result, one row and column per column of this
  // matrix; otherwise it is left untouched.
  if (target != nullptr && target->order() != k) {
    threadErrorSet(kMatrixSizeErrorCode);
    return nullptr;
  }
  auto work = std::make_unique<TriangularMatrix>(k);
  if (threadErrorPending()) return nullptr;
  double* packed = work->elements();
  const double* x = elements();
  // BLAS requires a leading dimension of at least 1, even for a matrix without rows.
  const int32_t lda = std::max(n, 1);
  for (int32_t i = 0; i < k; ++i) {
    // A user break between columns abandons the work object, so the target keeps its old contents.
    if (pumpMessagesAndCheckBreak() != 0) return nullptr;
    // One call gives packed column i: X'X(j, i) for j = i .. k - 1.
    const double* column = x + int64_t{i} * n;
    // Multiplies the transpose of columns i to k - 1 by column i, which yields the diagonal
    // element and those below it. For k = 3 the calls write 3, 2 and 1 elements, and packed
    // advances by the same amounts to fill all 6.
    blas::dgemv('T', n, k - i, 1.0, column, lda, column, 1, 0.0, packed, 1);
    packed += k - i;
  }
  if (threadErrorPending()) return nullptr;
  // Without a target the caller takes ownership of the new object.
  if (target == nullptr) return work.release();
  if (!target->adoptContents(*work)) return nullptr;
  return target;
}

TriangularMatrix* TriangularMatrix::crossProductToSymmetric(TriangularMatrix* target) {
  if (threadErrorPending()) return nullptr;
  // The break is looked for once, before the work starts, and not in the loops below.
  if (pumpMessagesAndCheckBreak() != 0) return nullptr;
  const int32_t n = order();
  auto work = std::make_unique<TriangularMatrix>(n);
  if (threadErrorPending()) return nullptr;
  std::vector<double> rowJ(static_cast<size_t>(n));
  std::vector<double> columnI(static_cast<size_t>(n));
  // For a symmetric S, S'S is the product of S with itself, so element (j, i) is row j times
  // column i. Starting j at i computes just the half that packed storage keeps.
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t k = 0; k < n; ++k) columnI[static_cast<size_t>(k)] = *packedElementAt(k, i);
    for (int32_t j = i; j < n; ++j) {
      for (int32_t k = 0; k < n; ++k) rowJ[static_cast<size_t>(k)] = *packedElementAt(j, k);
      *work->packedElementAt(j, i) = static_cast<double>(dotContiguous(rowJ.data(), columnI.data(), n));
    }
  }
  if (target == nullptr) return work.release();
  if (!target->adoptContents(*work)) return nullptr;
  return target;
}

namespace {

void storePacked(BaseMatrix& target, const TriangularMatrix& work) {
  // Writes as many elements as work holds without looking at the target's room;
  // weightedCrossProduct has checked the capacity and set the shape before calling it.
  const std::span<double> from = work.elementSpan();
  std::copy(from.begin(), from.end(), target.elements());
}

// The observations a product over a sample reads: a run from `first` when
// they have no gaps (the columns are then offset to it and no list is
// needed), else the list of observation indexes, the sample's own when it
// keeps one.
struct ProductRows {
  // Backing store for index when the list is built here. A move keeps index valid, but a copy
  // would leave it pointing into the buffer of the object copied from.
  std::vector<int32_t> owned;
  // Null for a run without gaps; otherwise points into owned or into the sample's own list, which
  // must outlive this object.
  int32_t* index = nullptr;
  int32_t count = 0;
  int32_t first = 0;
  bool contiguous = true;
};

ProductRows productRowsOf(const vsample* sample, int32_t rows) {
  ProductRows r;
  const vsample* set = matrixwork::observationSet(sample);
  if (set == nullptr || set->gapCount() == 0) {
    // The run is clipped to the rows that exist: a set from 5 to 20 over 12 rows gives first = 5
    // and count = 7. A set that lies wholly outside gives a count of 0.
    r.first = set == nullptr ? 0 : std::max(set->first(), 0);
    const int32_t last = set == nullptr ? rows - 1 : std::min(set->last(), rows - 1);
    r.count = std::max(last - r.first + 1, 0);
    return r;
  }
  r.contiguous = false;
  auto* observations = dynamic_cast<SampleObservations*>(const_cast<vsample*>(set));
  // The sample's own list is used as it stands, so the sample must lie entirely within the rows;
  // otherwise a clipped list is built below.
  if (observations != nullptr && set->last() < rows && set->first() >= 0) {
    if (const int32_t* index = observations->observationIndex()) {
      // The engine reads the list only; the view type is not const.
      r.index = const_cast<int32_t*>(index);
      r.count = observations->includedCount();
      return r;
    }
  }
  r.owned = observationsBelow(set, rows);
  r.index = r.owned.data();
  r.count = static_cast<int32_t>(r.owned.size());
  return r;
}

}  // namespace

void BaseMatrix::multiplyCrossProductThreaded(nvMatrix& x, const vsample* sample) {
  // No weights and no skipped columns: the plain case of the method below.
  weightedCrossProduct(&x, sample, nullptr, 0);
}

void BaseMatrix::weightedCrossProduct(nvMatrix* x, const vsample* sample, nvMatrix* weights,
                                      int32_t firstColumn) {
  if (threadErrorPending()) return;
  if (x == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  if (!isPackedSymmetric(*this) || firstColumn < 0) {
    threadErrorSet(kBadArgumentToFunction);
    return;
  }
  // Groups and series have one row per observation, so the sample can pick their rows directly. A
  // matrix has no observations and needs the sample only to find its weights.
  const bool observationRows = x->isGroup() || x->isSeriesLike();
  if (!observationRows && weights == nullptr) {
    // A matrix is taken whole, without the sample.
    auto* m = dynamic_cast<BaseMatrix*>(x);
    if (m == nullptr) {
      threadErrorSet(kBadArgumentToFunction);
      return;
    }
    (void)m->crossProductToSymmetric(static_cast<TriangularMatrix*>(this));
    return;
  }
  // Columns before firstColumn are left out of the product. If none remain, the target stays
  // unchanged and no error is set.
  const int32_t k = x->columnCount() - firstColumn;
  if (k <= 0) return;
  // The packed size is worked out in 64 bits, as k * (k + 1) can pass the int32 range; k = 4 needs
  // 10 elements.
  const int64_t count = int64_t{k} * (k + 1) / 2;
  // The caller sizes the target; a short one is refused before anything changes.
  if (capacity() < count) {
    threadErrorSet(kMatrixSizeMismatch);
    return;
  }
  double* const* columns = x->columnPointers(0);
  if (threadErrorPending()) return;
  if (columns == nullptr) {
    threadErrorSet(errorcode::kInternalFault);
    return;
  }
  const double* weightColumn = nullptr;
  int32_t weightRows = 0;
  if (weights != nullptr) {
    double* const* w = weights->columnPointers(0);
    if (threadErrorPending()) return;
    if (w == nullptr || weights->columnCount() < 1) {
      threadErrorSet(kBadArgumentToFunction);
      return;
    }
    // Only the first column of the weights is used.
    weightColumn = w[0];
    weightRows = weights->rowCount();
  }
  // Rows of observation-indexed data are the observations themselves; a
  // matrix's rows go in order to the included observations.
  const int32_t limit = observationRows
                            ? (weights != nullptr ? std::min(x->rowCount(), weightRows) : x->rowCount())
                            : weightRows;
  // For groups and series the limit keeps the observations within both the data and any weights.
  // For a matrix the weights alone set it, as they alone are indexed by observation.
  ProductRows rows = productRowsOf(sample, limit);
  const int32_t n = rows.count;
  // A matrix needs a row for each included observation: with observations 2, 5 and 6 included, its
  // rows 0, 1 and 2 pair with the weights at 2, 5 and 6.
  if (!observationRows && x->rowCount() < n) {
    threadErrorSet(kMatrixSizeMismatch);
    return;
  }
  if (pumpMessagesAndCheckBreak() != 0) return;

  ColumnList list(n, k);
  if (list.count != k) return;
  // Only a run without gaps in observation data moves the column starts. With gaps the indexes
  // count from observation 0, and a matrix starts at its own row 0, so both need the unshifted
  // pointers.
  const int32_t offset = observationRows && rows.contiguous ? rows.first : 0;
  for (int32_t j = 0; j < k; ++j) list.columns[j] = columns[firstColumn + j] + offset;
  IntVector index;
  const IntVector* rowIndex = nullptr;
  const IntVector* weightIndex = nullptr;
  // Without an index both pointers stay null, and the offsets alone line up data and weights. The
  // list belongs to rows or to the sample, so both must last until the task has run.
  if (rows.index != nullptr) {
    index = IntVector::overData(rows.index, n);
    // A matrix's rows pair in order with the observations, which index the weights.
    if (observationRows) rowIndex = &index;
    weightIndex = &index;
  }
  DblVector w;
  if (weightColumn != nullptr) {
    // Without gaps the weights start at the first observation, also when the data is a matrix read
    // from row 0. With gaps the index already holds absolute positions, so a shift would count the
    // start twice.
    const int32_t weightOffset = weightIndex == nullptr ? rows.first : 0;
    w = DblVector::overData(const_cast<double*>(weightColumn) + weightOffset, weightRows - weightOffset);
  }

  // The engine writes into a separate object, so an error or break during the run leaves this
  // matrix as it was.
  auto work = std::make_unique<TriangularMatrix>(k);
  if (threadErrorPending()) return;
  SymmMatrix s = work->symmetricView();
  Threaded_inner task(s, list, rowIndex, weightColumn != nullptr ? &w : nullptr, weightIndex, 1.0, 0, 1.0,
                      0.0, nullptr);
  task.run();
  if (threadErrorPending()) return;
  // From here on the target changes, and nothing below tests for failure. The shape is set before
  // the elements are copied, the earlier capacity test having made sure that count elements fit,
  // and touch() comes last, when the new contents are complete.
  clearColumnCache();
  setShapeWords(k, k, static_cast<int32_t>(count));
  storePacked(*this, *work);
  touch();
}

}  // namespace tamrix
