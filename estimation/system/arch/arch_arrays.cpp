/*
 * Provides column-major array views, bit sets and the per-observation sums behind a sandwich
 * covariance. A three-way array is kept as one matrix with a slice per column, and its slices,
 * columns and packed symmetric slices are views, so writing through them changes the array. The
 * two accumulators are meant to run once per observation on sums the caller starts, one for the
 * information matrix and one for the score products. Their totals then go to robustCovariance,
 * which inverts the first around the second. A pending thread error turns these numerical steps
 * into no-ops.
 */
#include "estimation/system/arch/arch_arrays.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "matrix/views/index_range.h"
#include "runtime/global_constants.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

bool isFullRank(int32_t n, int32_t r) { return r == n || r == -1; }

// H^-1 by the checked inverse at machine precision.
SymmMatrix checkedInverse(const SymmMatrix& h) { return h.inverseChecked(kMachineEpsilon); }

// M_k = Hi D_k as a dense n x n matrix.
DblMatrix inverseTimesSlice(const DblMatrix& hiDense, const DblMatrix& d, int32_t k, int32_t n) {
  DblMatrix dk;
  dk.initReshaped(d.column(k), n, n);
  DblMatrix out;
  out.allocate(n, n);
  DblMatrix::multiplyMatrix(out, hiDense, dk, 1.0, 0.0);
  return out;
}

}  // namespace

// Counts the free parameters of a coefficient matrix of order n and rank r, where r of -1 or n
// means full rank. Reduced rank counts the first r columns of a triangle: with n = 4 and r = 2,
// types 3 and 4 give 3 + 2 = 5, types 5 and 6 give 4 + 3 = 7, and type 7 gives 2 * (8 - 2) = 12.
int32_t vechTermParameterCount(int32_t type, int32_t n, int32_t r) {
  const bool full = isFullRank(n, r);
  switch (type) {
    case 0: return 0;
    case 1: return 1;
    case 2: return n;
    case 3:
    case 4: return full ? n * (n - 1) / 2 : r * (n - 1) - r * (r - 1) / 2;
    case 5:
    case 6: return full ? n * (n + 1) / 2 : n * r - r * (r - 1) / 2;
    case 7: return full ? n * n : r * (2 * n - r);
    default: return type;
  }
}

// The product is formed through a matrix laid over the vector, so the caller's values change
// although the argument is const. The vector must hold n * b.order values.
void sandwichInPlace(const DblVector& storage, int32_t n, const SymmMatrix& b, const SymmMatrix& a) {
  DblMatrix m;
  m.initReshaped(storage, n, b.order);
  m.leftMultiplyBySymmetric(a, 1.0);
  m.premultiplyBySymm(b, 1.0);
}

void MatrixArray3::resize(int32_t r, int32_t c, int32_t k) {
  storage.resize(r * c, k);
  rows = r;
  cols = c;
  slices = k;
}

DblMatrix MatrixArray3::slice(int32_t s) const {
  DblMatrix m;
  m.initReshaped(storage.column(s), rows, cols);
  return m;
}

DblVector MatrixArray3::column(int32_t j, int32_t s) const {
  // Element (i, j, s) lies at s * ld + j * rows + i; with 3 rows and ld 6, column 1 of slice 2
  // starts at 15.
  return DblVector::within(storage, storage.data + static_cast<ptrdiff_t>(s) * storage.ld + j * rows, 1,
                           rows);
}

SymmMatrix MatrixArray3::packedSlice(int32_t s, int32_t order) const {
  SymmMatrix m;
  m.initOverStorage(storage.column(s), order);
  return m;
}

void MatrixArray3::setColumn(const DblVector& v, int32_t j, int32_t s) { column(j, s).assign(v); }

void MatrixArray3::fillSlice(const DblVector& v, int32_t s) {
  for (int32_t j = 0; j < cols; ++j) setColumn(v, j, s);
}

void MatrixArray3::fillAll(const DblVector& v) {
  for (int32_t s = 0; s < slices; ++s) fillSlice(v, s);
}

void MatrixArray3::addToSlice(const DblVector& v, int32_t s) { storage.column(s).add(v); }

// A negative last index means through the end. Block s goes to collector column s, not s -
// firstSlice, so the collector needs columns up to lastSlice.
void MatrixArray3::gatherBlocks(ColumnCollector& collector, int32_t firstRow, int32_t firstCol,
                                int32_t firstSlice, int32_t lastRow, int32_t lastCol,
                                int32_t lastSlice) const {
  if (lastRow < 0) lastRow = rows - 1;
  if (lastCol < 0) lastCol = cols - 1;
  if (lastSlice < 0) lastSlice = slices - 1;
  for (int32_t s = firstSlice; s <= lastSlice; ++s) {
    const DblMatrix whole = slice(s);
    const DblMatrix block = whole.submatrix(IndexRange(firstRow, lastRow), IndexRange(firstCol, lastCol));
    collector.setColumn(block, s);
  }
}

// Writes the matrix column by column in one run from the top of column j, which must have room for
// rows * cols values; nothing checks this.
void ColumnCollector::setColumn(const DblMatrix& m, int32_t j) {
  double* out = &matrix.at(0, j);
  for (int32_t c = 0; c < m.cols; ++c) {
    for (int32_t r = 0; r < m.rows; ++r) *out++ = m.at(r, c);
  }
}

// Hands out the next n values as a view and moves past them, so blocks must be taken in the order
// they were laid out.
DblVector CoefficientCursor::takeVector(int32_t n) {
  DblVector v = DblVector::within(values_, &values_[position_], values_.stride, n);
  position_ += n;
  return v;
}

SymmMatrix CoefficientCursor::takeSymmetric(int32_t n) {
  // A packed triangle takes n(n + 1)/2 values, so order 3 advances the cursor by 6.
  const int32_t m = n * (n + 1) / 2;
  SymmMatrix s;
  s.initOverStorage(takeVector(m), n);
  return s;
}

double diagonalElement(const SymmMatrix& s, int32_t i) { return *s.elementAddress(i, i); }

BitVector bitsAtMost(const DblVector& x, double c) {
  BitVector bits;
  bits.allocate(x.length);
  bits.fill(false);
  for (int32_t i = 0; i < x.length; ++i) {
    // Element 33 sets bit 1 of word 1. A NaN fails the comparison and leaves its bit clear.
    if (c >= x[i]) bits.words[i / 32] |= 1u << (i % 32);
  }
  return bits;
}

BitVector bitsEqual(const DblVector& x, double c) {
  BitVector bits;
  bits.allocate(x.length);
  bits.fill(false);
  for (int32_t i = 0; i < x.length; ++i) {
    if (x[i] == c) bits.words[i / 32] |= 1u << (i % 32);
  }
  return bits;
}

void resizeBits(BitVector& bits, int32_t n) {
  BitVector grown;
  grown.allocate(n);
  if (grown.bitCount != n) return;  // the allocation error is pending
  grown.fill(false);
  // Whole words are copied, so growing from 40 to 70 bits copies two words and the loop below
  // clears bits 40 to 63. Shrinking can leave old bits past the new count, which a later growth
  // clears.
  const int32_t keep = (std::min(bits.bitCount, n) + 31) / 32;
  if (keep > 0) std::memcpy(grown.words, bits.words, static_cast<size_t>(keep) * sizeof(uint32_t));
  // Bits of the last kept word beyond the old count were never meaningful.
  for (int32_t b = bits.bitCount; b < std::min(n, keep * 32); ++b) grown.words[b / 32] &= ~(1u << (b % 32));
  bits = std::move(grown);
}

void resizeIndices(IntVector& indices, int32_t n) { indices.setLength(n); }

// Adds x' Hi x plus half the trace of Hi D_c Hi D_l to element (c, l), column k of d being D_k
// stacked by columns. If H cannot be inverted, a is left as it was.
void addObservationInformation(SymmMatrix& a, const DblMatrix& x, const SymmMatrix& h, const DblMatrix& d) {
  if (threadErrorPending()) return;
  const int32_t n = h.order;
  const int32_t k = a.order;
  const SymmMatrix hi = checkedInverse(h);
  if (threadErrorPending()) return;
  a.setCongruence(hi, x, 1.0, 1.0);
  DblMatrix hiDense;
  hiDense.initFromSymm(hi);
  std::vector<DblMatrix> products;
  products.reserve(static_cast<size_t>(k));
  // Each Hi D_c is formed once and reused for every pair.
  for (int32_t c = 0; c < k; ++c) products.push_back(inverseTimesSlice(hiDense, d, c, n));
  for (int32_t l = 0; l < k; ++l) {
    for (int32_t c = l; c < k; ++c) {
      double trace = 0.0;
      for (int32_t i = 0; i < n; ++i) {
        // The trace of a product needs just its diagonal, so the full n x n product is never
        // formed.
        for (int32_t j = 0; j < n; ++j) trace += products[c].at(i, j) * products[l].at(j, i);
      }
      *a.elementAddress(c, l) += 0.5 * trace;
    }
  }
}

// Adds g g' to b, where the score is g = x'z + 0.5 d' vec(W) and z = Hi e. With n = 1, H = 2 and e
// = 2, z is 1 and W is 1 - 0.5 = 0.5.
void addObservationScoreProduct(SymmMatrix& b, const DblMatrix& x, const SymmMatrix& h, const DblVector& e,
                                const DblMatrix& d) {
  if (threadErrorPending()) return;
  const int32_t n = h.order;
  const SymmMatrix hi = checkedInverse(h);
  if (threadErrorPending()) return;
  // W = Hi (e e' - H) Hi = (Hi e)(Hi e)' - Hi.
  DblVector z;
  z.allocate(n);
  SymmMatrix::multiplyVector(z, hi, e, 1.0, 0.0);
  DblMatrix w;
  w.allocate(n, n);
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < n; ++i)
      w.at(i, j) = z[i] * z[j] - *hi.elementAddress(std::max(i, j), std::min(i, j));
  }
  DblVector g;
  g.allocate(b.order);
  DblMatrix::transposeMultiplyVector(g, x, z, 1.0, 0.0);
  DblVector vecW;
  // Stretches the view of the first column over the whole matrix to read W as one vector, which
  // relies on its columns being contiguous.
  vecW.initShared(w.column(0));
  vecW.length = n * n;
  // The final factor 1.0 keeps the x'z part already in g.
  DblMatrix::transposeMultiplyVector(g, d, vecW, 0.5, 1.0);
  b.rankOneUpdate(g, 1.0);
}

void robustCovariance(SymmMatrix& v, const SymmMatrix& a, const SymmMatrix& b, int32_t observations,
                      bool divide) {
  if (threadErrorPending()) return;
  const SymmMatrix ai = checkedInverse(a);
  if (threadErrorPending()) return;
  // Overwrites v with the inverse of a on both sides of b; after a failed inversion v keeps its
  // old values.
  v.setSymmetricTripleProduct(b, ai, 1.0, 0.0);
  if (divide) v.divideByScalar(static_cast<double>(observations));
}

SymmMatrix congruence(const SymmMatrix& x, const SymmMatrix& s) {
  SymmMatrix out;
  out.allocate(x.order);
  // A failed allocation is returned as a matrix of another order, which the caller can test.
  if (out.order != x.order) return out;
  out.setSymmetricTripleProduct(x, s, 1.0, 0.0);
  return out;
}

void shiftLagColumns(DblMatrix& buffer) {
  // Runs from the last column down so each column is read before it is overwritten: a, b, c
  // becomes a, a, b. Column 0 keeps its old values until the caller stores the new ones.
  for (int32_t j = buffer.cols - 1; j > 0; --j) buffer.column(j).assign(buffer.column(j - 1));
}

}  // namespace tamrix
