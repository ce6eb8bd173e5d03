// Element operations on vectors, bit sets and string vectors: fills, copies,
// scaling, arithmetic, reductions and in-place permutations. Each is a thin
// layer over a strided kernel or BLAS.

#include <cstring>

#include "kernels/blas/blas.h"
#include "kernels/elementwise_kernels.h"
#include "kernels/fill_search_kernels.h"
#include "kernels/int_kernels.h"
#include "kernels/kernel_checks.h"
#include "kernels/packed_matrix_kernels.h"
#include "kernels/reduction_kernels.h"
#include "matrix/views/bit_vector.h"
#include "matrix/views/byte_vector.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/strn_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

// Complemented entries mark the positions whose cycle has been walked; a
// valid entry is never negative, so its complement is.
void restoreMarks(IntVector& p) {
  for (int32_t i = 0; i < p.length; ++i) {
    if (p[i] < 0) p[i] = ~p[i];
  }
}

// An entry outside 0..n-1, or one already walked, means p is no permutation;
// the walk stops there rather than loop or leave the vector.
bool isUnwalkedEntry(int32_t entry, int32_t n) {
  TAMRIX_KERNEL_CHECK(entry >= 0 && entry < n, "p is not a permutation of 0..n-1");
  return entry >= 0 && entry < n;
}

// first + i*step, wrapping as the integer kernels do.
int32_t sequenceValue(const IndexRange& range, int32_t i) {
  // The casts to uint32_t make an overflow wrap modulo 2^32, where the same sum in int32_t would
  // be undefined behaviour.
  return static_cast<int32_t>(static_cast<uint32_t>(range.first) +
                              static_cast<uint32_t>(i) * static_cast<uint32_t>(range.step));
}

}  // namespace

void DblVector::fill(double value) { fillStridedDoubles(&length, &value, data, &stride); }

// This vector's length sets how many elements are copied, and add, subtract and addScaled count
// the same way, so x must have at least that many. Neither length is checked.
void DblVector::assign(const DblVector& x) { blas::dcopy(length, x.data, x.stride, data, stride); }

void DblVector::scale(double x) {
  // Zero is a fill and not a product, so NaN and infinite elements become 0 too, where 0 * NaN
  // would stay NaN. A factor of 1 leaves the data untouched.
  if (x == 0.0) {
    fill(0.0);
  } else if (x != 1.0) {
    blas::dscal(length, x, data, stride);
  }
}

// Multiplies by the reciprocal, so a result can differ from a true division in the last bit. An
// infinite x gives a factor of 0 and takes the fill path in scale.
void DblVector::divideByScalar(double x) { scale(1.0 / x); }

void DblVector::add(const DblVector& x) { blas::daxpy(length, 1.0, x.data, x.stride, data, stride); }

void DblVector::subtract(const DblVector& x) { blas::daxpy(length, -1.0, x.data, x.stride, data, stride); }

void DblVector::addScaled(const DblVector& x, double a) {
  blas::daxpy(length, a, x.data, x.stride, data, stride);
}

void DblVector::multiplyByPowerOf(const DblVector& x, double p) {
  multiplyByPowerStrided(&length, &p, x.data, &x.stride, data, &stride);
}

void DblVector::multiplyElementwise(const DblVector& x) { multiplyByPowerOf(x, 1.0); }

void DblVector::divideElementwise(const DblVector& x) { multiplyByPowerOf(x, -1.0); }

void DblVector::setSqrtOf(const DblVector& x) {
  sqrtStridedDoubles(&length, x.data, &x.stride, data, &stride);
}

void DblVector::subtractScalar(double c) {
  const double minusC = -c;
  addScalarStridedDoubles(&length, &minusC, data, &stride);
}

void DblVector::setSum(const DblVector& a, const DblVector& b) {
  addStridedDoublesTo(&length, a.data, &a.stride, b.data, &b.stride, data, &stride);
}

void DblVector::setDifference(const DblVector& a, const DblVector& b) {
  subtractStridedDoubles(&length, a.data, &a.stride, b.data, &b.stride, data, &stride);
}

void addVectors(DblVector& result, const DblVector& x, const DblVector& y) {
  // The sum is built in a separate vector, so result may be the same object as x or y. x sets the
  // length and y must reach it; when the allocation fails, result keeps its old contents.
  DblVector out;
  out.allocate(x.length);
  if (out.length != x.length) return;
  out.setSum(x, y);
  result = out;
}

void subtractVectors(DblVector& result, const DblVector& x, const DblVector& y) {
  DblVector out;
  out.allocate(x.length);
  if (out.length != x.length) return;
  out.setDifference(x, y);
  result = out;
}

double DblVector::sum() const { return sumStridedDoubles(&length, data, &stride); }

double DblVector::dot(const DblVector& x) const { return blas::ddot(length, data, stride, x.data, x.stride); }

double DblVector::sumOfSquares() const { return blas::ddot(length, data, stride, data, stride); }

// The kernel counts positions from 1; the subtraction gives the zero-based index that maxValue
// reads with.
int32_t DblVector::indexOfMax() const { return indexOfMaxStridedDoubles(&length, data, &stride) - 1; }

double DblVector::maxValue() const {
  if (length <= 0) return NA;
  return (*this)[indexOfMax()];
}

double DblVector::scaledNorm(const DblVector& d, double p) const {
  return normOfProductStrided(&length, data, &stride, d.data, &d.stride, &p);
}

double DblVector::quadraticForm(const SymmMatrix& s) const {
  // The order of s, not this vector's length, sets how many elements are read, so the vector must
  // hold at least that many.
  return quadraticFormPacked(&s.order, s.data, data, &stride);
}

// Rearranges in place so that new[i] = old[p[i]]: {10, 20, 30} with p = {2, 0, 1} becomes {30, 10,
// 20}. The marks live in p itself, which saves a scratch array, but p must not be read elsewhere
// until restoreMarks has run.
void DblVector::gatherPermutation(IntVector& p) {
  const int32_t n = p.length;
  for (int32_t start = 0; start < n; ++start) {
    if (p[start] < 0) continue;
    // Walk the cycle: each position takes the element its entry names.
    const double first = (*this)[start];
    int32_t at = start;
    for (;;) {
      const int32_t from = p[at];
      if (!isUnwalkedEntry(from, n)) break;
      p[at] = ~from;
      // An entry that names start closes the cycle. In a cycle longer than one, position start was
      // overwritten at the first step, so the last position takes the saved element instead.
      if (from == start) {
        (*this)[at] = first;
        break;
      }
      (*this)[at] = (*this)[from];
      at = from;
    }
  }
  restoreMarks(p);
}

// The inverse of gatherPermutation, new[p[i]] = old[i]: {10, 20, 30} with p = {2, 0, 1} becomes
// {20, 30, 10}. Running both with the same p restores the vector.
void DblVector::applyPermutation(IntVector& p) {
  const int32_t n = p.length;
  for (int32_t start = 0; start < n; ++start) {
    if (p[start] < 0) continue;
    // Carry each element to the position its entry names.
    double carried = (*this)[start];
    int32_t at = start;
    for (;;) {
      const int32_t to = p[at];
      if (!isUnwalkedEntry(to, n)) break;
      p[at] = ~to;
      // The element at the target is saved before it is overwritten, then carried to the next
      // position of the cycle.
      const double displaced = (*this)[to];
      (*this)[to] = carried;
      if (to == start) break;
      carried = displaced;
      at = to;
    }
  }
  restoreMarks(p);
}

void IntVector::fill(int32_t value) { fillStridedInts(&length, &value, data, &stride); }

void IntVector::fillSequence(const IndexRange& range) {
  for (int32_t i = 0; i < length; ++i) (*this)[i] = sequenceValue(range, i);
}

// With idx {3, 1} and a range starting at 5 with step 2, element 3 becomes 5 and element 1 becomes
// 7. Where idx repeats a position the later value stays; the positions are not checked against
// length.
void IntVector::scatterSequence(const IntVector& idx, const IndexRange& range) {
  for (int32_t i = 0; i < idx.length; ++i) (*this)[idx[i]] = sequenceValue(range, i);
}

void IntVector::addScalar(int32_t c) { addScalarStridedInts(&length, &c, data, &stride); }

void IntVector::reverse() { reverseStridedInts(&length, data, &stride); }

void ByteVector::fill(uint8_t value) { fillStridedBytes(&length, &value, data, &stride); }

void ByteVector::addToEach(uint8_t c) {
  for (int32_t i = 0; i < length; ++i) data[i] = static_cast<uint8_t>(data[i] + c);
}

int32_t ByteVector::extent() const { return length > 0 ? length : 0; }

void BitVector::fill(bool flag) {
  // Whole words are written, so spare bits past bitCount in the last word are set or cleared along
  // with the rest.
  const int32_t n = bitWordCount(bitCount);
  if (n > 0) std::memset(words, flag ? 0xFF : 0, static_cast<size_t>(n) * sizeof(uint32_t));
}

void StrnVector::clearAll() {
  // String k starts at byte k * width. One terminator there makes it empty and its other bytes
  // stay as they were; the offset is widened first because the product can exceed 32 bits.
  for (int32_t k = 0; k < count; ++k) data[static_cast<ptrdiff_t>(k) * width] = '\0';
}

}  // namespace tamrix
