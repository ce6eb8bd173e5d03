/*
 * Stores a sparse Jacobian by rows, fills its entries from derivative equations, and solves or
 * reduces the linear systems built on it. A SparseJacobian takes the index arrays of a pattern, is
 * given expressions entry by entry, and has them bound and then evaluated into its values. A cut
 * to the active equations renumbers rows and columns together. The two routines at the end split
 * such a matrix into leading lower-triangular rows and a small trailing dense part. They rely on
 * ascending columns within each row, which the cut restores when the active list is not sorted.
 */
#include "lang/solve/sparse_jacobian.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numeric>

#include "lang/rpn/rpn_equation.h"
#include "lang/solve/model_blocks.h"
#include "matrix/factorisations/lu_factorisation.h"
#include "matrix/numeric/csr_kernels.h"
#include "matrix/ordering/int_key_sort.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Rows [first, first + count) of the matrix, each from `begin[r]` to
// `end[r]`.
CsrMatrixRef rowsRef(const CsrMatrix& j, int32_t first, int32_t count, const int32_t* begin,
                     const int32_t* end) {
  // The begin and end arrays are indexed by matrix row, so they are shifted by first, while values
  // and columns stay unshifted because the stored positions count from the start of the whole
  // matrix. The reference only borrows its pointers.
  CsrMatrixRef ref;
  ref.rows = count;
  ref.values = j.values();
  ref.columns = j.columnIndices();
  ref.rowBegin = begin + first;
  ref.rowEnd = end + first;
  return ref;
}

// dense(i, column - offset) += values for the entries of rows [first,
// first + count) between from[r] and to[r].
void scatterRows(const CsrMatrix& j, int32_t first, int32_t count, const int32_t* from, const int32_t* to,
                 int32_t offset, DblMatrix& dense, int32_t denseRow) {
  const int32_t* cols = j.columnIndices();
  const double* vals = j.values();
  for (int32_t r = 0; r < count; ++r) {
    // Entries are added, not assigned, so the target must already hold zeros or the partial sum
    // that these entries complete.
    for (int32_t k = from[first + r]; k < to[first + r]; ++k) dense.at(denseRow + r, cols[k] - offset) += vals[k];
  }
}

// Resizes only when the shape or leading dimension differs, so a work matrix is reused between
// calls of equal size. Old contents may remain, which is why callers fill it afterwards.
void ensureShape(DblMatrix& m, int32_t rows, int32_t cols) {
  if (m.rows != rows || m.cols != cols || m.ld != std::max(rows, 1)) m.setSize(rows, cols);
}

}  // namespace

// Copies the pattern's indices but creates no values; they have to be sized before an entry is
// read.
CsrMatrix::CsrMatrix(const IncidenceStructure& pattern)
    : rows_(pattern.rows),
      columns_(pattern.columns),
      nonzeros_(static_cast<int32_t>(pattern.columnIndices.size())),
      rowStarts_(std::make_shared<std::vector<int32_t>>(pattern.rowStarts)),
      columnIndices_(std::make_shared<std::vector<int32_t>>(pattern.columnIndices)) {}

CsrMatrix::CsrMatrix(int32_t rows, int32_t columns, std::vector<int32_t> rowStarts,
                     std::vector<int32_t> columnIndices, std::vector<double> values)
    : rows_(rows),
      columns_(columns),
      nonzeros_(static_cast<int32_t>(columnIndices.size())),
      rowStarts_(std::make_shared<std::vector<int32_t>>(std::move(rowStarts))),
      columnIndices_(std::make_shared<std::vector<int32_t>>(std::move(columnIndices))),
      values_(std::move(values)) {
  assert(static_cast<int32_t>(rowStarts_->size()) == rows + 1 && "row starts must have rows + 1 entries");
  assert(values_.size() == columnIndices_->size() && "one value per nonzero");
}

// The index arrays are shared, not copied, so a change to them would show in both matrices. The
// values are left alone and must be sized to the new nonzero count by the caller.
void CsrMatrix::shareIndicesOf(const CsrMatrix& pattern) {
  rows_ = pattern.rows_;
  columns_ = pattern.columns_;
  nonzeros_ = pattern.nonzeros_;
  rowStarts_ = pattern.rowStarts_;
  columnIndices_ = pattern.columnIndices_;
}

// Infinities count as missing here too, since the test is for finite values.
bool CsrMatrix::hasNA() const {
  return std::any_of(values_.begin(), values_.end(), [](double v) { return !std::isfinite(v); });
}

// Gives, per row, the position of its first entry with column at or beyond split, or the row's end
// when there is none. Columns must ascend within the row. The scan starts from the end nearer to
// split: with 6 columns, split 3 and a row holding columns 0, 2, 5 at positions 10 to 12, it walks
// back from 13 and stops at 12.
std::vector<int32_t> CsrMatrix::splitPositions(int32_t split) const {
  std::vector<int32_t> out(static_cast<size_t>(rows_));
  const int32_t* starts = rowStarts();
  const int32_t* cols = columnIndices();
  const bool forward = split < columns_ / 2;
  for (int32_t r = 0; r < rows_; ++r) {
    int32_t k;
    if (forward) {
      k = starts[r];
      while (k < starts[r + 1] && cols[k] < split) ++k;
    } else {
      k = starts[r + 1];
      while (k > starts[r] && cols[k - 1] >= split) --k;
    }
    out[static_cast<size_t>(r)] = k;
  }
  return out;
}

// Values start as NA, so an entry not yet evaluated cannot pass for a zero derivative.
SparseJacobian::SparseJacobian(const CsrMatrix& pattern) {
  shareIndicesOf(pattern);
  values_.assign(static_cast<size_t>(nonzeros_), NA);
  expressions_.assign(static_cast<size_t>(nonzeros_), nullptr);
  flags_.assign(static_cast<size_t>(nonzeros_), 0);
}

SparseJacobian::~SparseJacobian() {
  for (int32_t k = 0; k < nonzeros_; ++k) clearEntry(k);
}

// Deletes the expression only if the entry owns it, so the flags must be read before they are
// reset. The count of kept expressions falls only when there was one, and the entry's last value
// stays.
void SparseJacobian::clearEntry(int32_t k) {
  RPNequation*& e = expressions_[static_cast<size_t>(k)];
  if (e != nullptr) {
    if ((flags_[static_cast<size_t>(k)] & kOwned) != 0) delete e;
    e = nullptr;
    --kept_;
  }
  flags_[static_cast<size_t>(k)] = 0;
}

// With kOwned among the flags the entry takes over deleting the expression. The previous one is
// released first, so an owned expression must not be set again on its own entry. A null expression
// just empties the entry.
void SparseJacobian::setEntry(int32_t k, RPNequation* expression, uint8_t flags) {
  clearEntry(k);
  if (expression == nullptr) return;
  expressions_[static_cast<size_t>(k)] = expression;
  flags_[static_cast<size_t>(k)] = flags;
  ++kept_;
}

void SparseJacobian::evaluateEntry(int32_t k, int32_t t, bool bind) {
  RPNequation* e = expressions_[static_cast<size_t>(k)];
  if (e == nullptr) return;
  // A pending error of the caller must not be lost by the clearing below.
  ThreadErrorScope keep;
  threadErrorClear();
  if (bind) e->bindData(false);
  values_[static_cast<size_t>(k)] = e->evaluateAt(t);
  // An error raised by the evaluation is dropped, so a failed derivative shows only through the
  // value stored.
  threadErrorClear();
}

// The row range is inclusive and clipped to the matrix. Entries are evaluated without binding, so
// their equations must have been bound beforehand.
template <typename Pick>
void SparseJacobian::evaluateRows(int32_t firstRow, int32_t lastRow, int32_t t, Pick pick) {
  const int32_t* starts = rowStarts();
  for (int32_t r = std::max(firstRow, 0); r <= lastRow && r < rows_; ++r) {
    for (int32_t k = starts[r]; k < starts[r + 1]; ++k) {
      if (pick(flags_[static_cast<size_t>(k)])) evaluateEntry(k, t, false);
    }
  }
}

namespace {
// Bit 0x08 is in every mask: choosing a and c gives 0x19. Entries carrying it are therefore always
// taken by evaluateEntriesWith and always passed over by evaluateEntriesWithout and
// evaluateEntriesWithButNot. For the same choices the first two split the entries between them
// with no overlap.
uint8_t entryMask(bool a, bool b, bool c) {
  return static_cast<uint8_t>(0x08 | (a ? 0x01 : 0) | (b ? 0x02 : 0) | (c ? 0x10 : 0));
}
}  // namespace

void SparseJacobian::evaluateEntriesWithout(int32_t firstRow, int32_t lastRow, int32_t t, bool a, bool b, bool c) {
  const uint8_t mask = entryMask(a, b, c);
  evaluateRows(firstRow, lastRow, t, [mask](uint8_t f) { return (f & mask) == 0; });
}

void SparseJacobian::evaluateEntriesWith(int32_t firstRow, int32_t lastRow, int32_t t, bool a, bool b, bool c) {
  const uint8_t mask = entryMask(a, b, c);
  evaluateRows(firstRow, lastRow, t, [mask](uint8_t f) { return (f & mask) != 0; });
}

void SparseJacobian::evaluateEntriesWithButNot(int32_t firstRow, int32_t lastRow, int32_t t, bool a, bool b,
                                               bool c, bool d, bool e, bool f) {
  const uint8_t with = entryMask(a, b, c);
  const uint8_t without = entryMask(d, e, f);
  evaluateRows(firstRow, lastRow, t,
               [with, without](uint8_t g) { return (g & with) != 0 && (g & without) == 0; });
}

void SparseJacobian::bindRows(int32_t firstRow, int32_t lastRow) {
  const int32_t* starts = rowStarts();
  for (int32_t r = std::max(firstRow, 0); r <= lastRow && r < rows_; ++r) {
    for (int32_t k = starts[r]; k < starts[r + 1]; ++k) {
      if (RPNequation* e = expressions_[static_cast<size_t>(k)]) e->bindData(false);
    }
  }
}

// Row and column i of the result belong to equation active[i], and entries in columns outside the
// list are dropped. The list must hold distinct valid indices. With active {4, 1}, old columns 1
// and 4 become 1 and 0, so a row that was in order no longer is.
CsrMatrix extractActiveJacobian(const CsrMatrix& jacobian, const std::vector<int32_t>& active) {
  const int32_t n = static_cast<int32_t>(active.size());
  // The position in the list of each column of the Jacobian, -1 when out.
  std::vector<int32_t> position(static_cast<size_t>(jacobian.columns()), -1);
  for (int32_t i = 0; i < n; ++i) position[static_cast<size_t>(active[static_cast<size_t>(i)])] = i;
  const bool ascending = std::is_sorted(active.begin(), active.end());
  const int32_t* starts = jacobian.rowStarts();
  const int32_t* cols = jacobian.columnIndices();
  const double* vals = jacobian.values();
  // Sized once: a solver extracts at every Jacobian of every observation.
  int32_t kept = 0;
  // This is an upper bound, as it also counts entries whose columns will be dropped.
  for (int32_t i = 0; i < n; ++i) {
    const int32_t r = active[static_cast<size_t>(i)];
    kept += starts[r + 1] - starts[r];
  }
  std::vector<int32_t> outStarts;
  outStarts.reserve(static_cast<size_t>(n) + 1);
  outStarts.push_back(0);
  std::vector<int32_t> outCols;
  outCols.reserve(static_cast<size_t>(kept));
  std::vector<double> outVals;
  outVals.reserve(static_cast<size_t>(kept));
  std::vector<int32_t> order;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t r = active[static_cast<size_t>(i)];
    const size_t rowStart = outCols.size();
    for (int32_t k = starts[r]; k < starts[r + 1]; ++k) {
      const int32_t p = position[static_cast<size_t>(cols[k])];
      if (p < 0) continue;
      outCols.push_back(p);
      outVals.push_back(vals[k]);
    }
    const int32_t len = static_cast<int32_t>(outCols.size() - rowStart);
    if (!ascending && len > 1) {
      order.resize(static_cast<size_t>(len));
      std::iota(order.begin(), order.end(), 0);
      // The sort yields a permutation of offsets within the row, applied to columns and values
      // alike so that each value stays with its column.
      sortIndicesByIntKey(len, order.data(), outCols.data() + rowStart, 0);
      std::vector<int32_t> c(static_cast<size_t>(len));
      std::vector<double> v(static_cast<size_t>(len));
      for (int32_t q = 0; q < len; ++q) {
        c[static_cast<size_t>(q)] = outCols[rowStart + static_cast<size_t>(order[static_cast<size_t>(q)])];
        v[static_cast<size_t>(q)] = outVals[rowStart + static_cast<size_t>(order[static_cast<size_t>(q)])];
      }
      std::copy(c.begin(), c.end(), outCols.begin() + static_cast<ptrdiff_t>(rowStart));
      std::copy(v.begin(), v.end(), outVals.begin() + static_cast<ptrdiff_t>(rowStart));
    }
    outStarts.push_back(static_cast<int32_t>(outCols.size()));
  }
  return CsrMatrix(n, n, std::move(outStarts), std::move(outCols), std::move(outVals));
}

int32_t solveSparseBlockSystem(std::vector<double>& b, const CsrMatrix& j, int32_t denseCount, DblMatrix& work,
                               IntVector& pivots) {
  const int32_t n = j.rows();
  const int32_t a = denseCount;
  const int32_t m = n - a;
  assert(a >= 0 && m >= 0 && static_cast<int32_t>(b.size()) == n && "dense count and right-hand side");
  if (n == 0) return 0;
  const std::vector<int32_t> split = j.splitPositions(m);
  const int32_t* starts = j.rowStarts();
  // The first a columns carry the J12 and Schur parts, and the extra last column carries the
  // right-hand side through the same steps.
  ensureShape(work, n, a + 1);
  work.fill(0.0);

  // [J12 | b1] in the first m rows, then X = J11^-1 [J12 | b1].
  scatterRows(j, 0, m, split.data(), starts + 1, m, work, 0);
  for (int32_t i = 0; i < m; ++i) work.at(i, a) = b[static_cast<size_t>(i)];
  if (m > 0) {
    const int32_t failed = csrLowerSolve(a + 1, rowsRef(j, 0, m, starts, split.data()), work.data, work.ld);
    if (failed != 0) return failed;
  }
  if (a == 0) {
    for (int32_t i = 0; i < n; ++i) b[static_cast<size_t>(i)] = work.at(i, 0);
    return 0;
  }

  // Rows m..n-1: the Schur complement S = J22 - J21 X12 and the reduced
  // right-hand side b2 - J21 x1.
  if (m > 0) {
    // Input and output share work but not rows: it reads rows 0 to m-1 and writes from row m on.
    // The factor 0.0 discards what the target held, so J22 and b2 can be added only afterwards.
    csrMultiplyDense(false, a, a + 1, m, -1.0, rowsRef(j, m, a, starts, split.data()), work.data, work.ld, 0.0,
                     work.data + m, work.ld);
  }
  scatterRows(j, m, a, split.data(), starts + 1, m, work, m);
  for (int32_t i = 0; i < a; ++i) work.at(m + i, a) += b[static_cast<size_t>(m + i)];

  // The Schur matrix and x2 are views into work, so factoring and solving overwrite it there, and
  // the leading dimension has to remain that of work.
  DblMatrix schur = DblMatrix::overData(work.data + m, a, a, work.ld);
  if (pivots.length < a) pivots.setLength(a);
  IntVector piv = IntVector::overData(pivots.data, a);
  const int32_t zero = factorLuInPlace(schur, piv, nullptr);
  // Adding m turns a position within the Schur complement into one within the whole block.
  if (zero != 0) return m + zero;
  DblVector x2 = DblVector::overData(work.data + m + static_cast<ptrdiff_t>(a) * work.ld, a);
  DblMatrix::solveLUVector(x2, schur, piv);
  // The solve reports failure through the thread error, so an error already pending on entry also
  // ends the call here.
  if (threadErrorPending()) return m + 1;

  // x1 = X[:, a] - X[:, 0..a-1] x2.
  for (int32_t i = 0; i < m; ++i) {
    double s = work.at(i, a);
    for (int32_t c = 0; c < a; ++c) s -= work.at(i, c) * x2[c];
    b[static_cast<size_t>(i)] = s;
  }
  for (int32_t i = 0; i < a; ++i) b[static_cast<size_t>(m + i)] = x2[i];
  return 0;
}

// Computes J22 - J21 J11^-1 J12, the Jacobian of the trailing equations once the leading variables
// are solved out; for [2 1; 4 5] with denseCount 1 it is 3. If the lower solve fails, out holds
// only J22.
int32_t reducedJacobian(DblMatrix& out, const CsrMatrix& j, int32_t denseCount, DblMatrix& work) {
  const int32_t n = j.rows();
  const int32_t a = denseCount;
  const int32_t m = n - a;
  assert(a >= 0 && m >= 0 && "dense count");
  const std::vector<int32_t> split = j.splitPositions(m);
  const int32_t* starts = j.rowStarts();
  ensureShape(out, a, a);
  out.fill(0.0);
  scatterRows(j, m, a, split.data(), starts + 1, m, out, 0);
  if (m == 0 || a == 0) return 0;
  ensureShape(work, m, a);
  work.fill(0.0);
  scatterRows(j, 0, m, split.data(), starts + 1, m, work, 0);
  const int32_t failed = csrLowerSolve(a, rowsRef(j, 0, m, starts, split.data()), work.data, work.ld);
  if (failed != 0) return failed;
  // The factor 1.0 keeps the J22 already scattered into out and subtracts the product from it.
  csrMultiplyDense(false, a, a, m, -1.0, rowsRef(j, m, a, starts, split.data()), work.data, work.ld, 1.0, out.data,
                   out.ld);
  return 0;
}

}  // namespace tamrix
