// Making, sharing and cloning the vector views and bit sets.

#include <cassert>
#include <cstring>
#include <type_traits>

#include "kernels/blas/blas.h"
#include "kernels/elementwise_kernels.h"
#include "kernels/int_kernels.h"
#include "matrix/views/index_lists.h"
#include "matrix/storage/buffer_sizes.h"
#include "matrix/storage/engine_error.h"
#include "matrix/storage/int_buffer_sizes.h"
#include "matrix/storage/storage_sizes.h"
#include "matrix/views/bit_vector.h"
#include "matrix/views/byte_vector.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/strn_vector.h"

namespace tamrix {
namespace {

int32_t checkedByteCount(int32_t n) {
  // A byte element makes the count its own size in bytes. A negative count becomes 0 bytes, which
  // the allocating code recognises as a failure because the requested count was not 0.
  if (n >= 0) return n;
  matrixEngineError(kEngineSizeTooLarge);
  return 0;
}

// A view of `length` elements at `data` over storage the engine does not own.
template <class View>
View viewOver(decltype(View::data) data, int32_t length, int32_t stride) {
  View v;
  v.data = data;
  v.length = length;
  v.stride = stride;
  return v;
}

// Gives the view `bytes` of fresh storage holding n elements, stride 1; when
// the size check or the allocation failed it stays empty.
template <class View>
void takeFreshVectorStorage(View& v, int32_t n, int32_t bytes, IAllocator& allocator) {
  using Element = std::remove_pointer_t<decltype(v.data)>;
  const bool ok = StorageBlock::allocate(v, bytes, allocator);
  // The view may have had another stride before; fresh storage is contiguous.
  v.stride = 1;
  // Zero bytes for a nonzero n means that the size check refused the count: n = -3 arrives as 0
  // bytes and leaves the view empty. With n = 0 the test passes and the view points at the shared
  // empty block.
  if (!ok || (bytes == 0 && n != 0)) {
    v.data = nullptr;
    v.length = 0;
    return;
  }
  v.data = reinterpret_cast<Element*>(v.storageBlock()->data());
  v.length = n;
}

}  // namespace

// A view takes fresh storage when the block is a new one, or the shared empty
// block for a request of no elements. Otherwise a size check or the allocation
// failed, and the view stays empty so that nothing can write through it.

DblVector DblVector::overData(double* data, int32_t length, int32_t stride) {
  return viewOver<DblVector>(data, length, stride);
}

void DblVector::initOverData(double* values, int32_t n) {
  // Drops the block held so far, since the view now borrows values. The caller has to keep that
  // memory alive for as long as the view is used.
  releaseBlock();
  data = values;
  stride = 1;
  length = n;
}

DblVector DblVector::within(const VecView& owner, double* data, int32_t stride, int32_t length) {
  DblVector v = viewOver<DblVector>(data, length, stride);
  // The assignment goes through the base class, so it touches just the VecView part of v and ties
  // the view to the owner's storage.
  static_cast<VecView&>(v) = owner;
  return v;
}

void DblVector::initEmpty() {
  releaseBlock();
  data = nullptr;
  stride = 1;
  length = 0;
}

void DblVector::allocate(int32_t n, IAllocator& allocator) {
  takeFreshVectorStorage(*this, n, doubleBufferBytes(n), allocator);
}

// An equal length keeps the storage and its contents. Another length brings fresh storage without
// carrying the old elements over; resize is the variant that keeps them.
void DblVector::setLength(int32_t n, IAllocator& allocator) {
  if (n != length) allocate(n, allocator);
}

// Element i moves to offset + i, and elements landing outside 0..n-1 are dropped. Going from
// length 5 to n = 4 with offset -2 puts elements 2, 3 and 4 at 0, 1 and 2; position 3 receives
// nothing from the old vector.
void DblVector::resize(int32_t n, int32_t offset, IAllocator& allocator) {
  DblVector fresh;
  fresh.allocate(n, allocator);
  // On a failed allocation the vector keeps its old storage and length.
  if (fresh.length != n) return;
  for (int32_t i = 0; i < length; ++i) {
    // The sum is taken in 64 bits so that a large offset cannot overflow before the range test.
    const int64_t to = int64_t{offset} + i;
    if (to >= 0 && to < n) fresh.data[to] = (*this)[i];
  }
  *this = fresh;
}

void DblVector::initShared(const DblVector& source) { *this = source; }

void DblVector::copyViewTo(DblVector& out) const { out = *this; }

DblVector DblVector::clone() const {
  DblVector copy;
  copy.allocate(length);
  // The copy has stride 1 whatever the stride here. The shared empty block has no room for
  // elements, so nothing is written to it.
  if (!copy.holdsSharedEmptyBlock()) blas::dcopy(length, data, stride, copy.data, 1);
  return copy;
}

DblVector makeSqrtVector(const DblVector& v) {
  DblVector roots;
  roots.allocate(v.length);
  if (roots.holdsSharedEmptyBlock()) return roots;
  const int32_t one = 1;
  sqrtStridedDoubles(&v.length, v.data, &v.stride, roots.data, &one);
  return roots;
}

IntVector IntVector::overData(int32_t* data, int32_t length, int32_t stride) {
  return viewOver<IntVector>(data, length, stride);
}

void IntVector::initEmpty() {
  releaseBlock();
  data = nullptr;
  stride = 1;
  length = 0;
}

void IntVector::allocate(int32_t n, IAllocator& allocator) {
  takeFreshVectorStorage(*this, n, computeIntBufferBytes(n), allocator);
}

void IntVector::copyFrom(const IntVector& source) {
  for (int32_t i = 0; i < length; ++i) (*this)[i] = source[i];
}

IntVector IntVector::clone() const {
  IntVector copy;
  copy.allocate(length);
  if (!copy.holdsSharedEmptyBlock()) copy.copyFrom(*this);
  return copy;
}

void IntVector::setLength(int32_t n, IAllocator& allocator) {
  if (n != length) allocate(n, allocator);
}

void IntVector::initFromRange(const IndexRange& range, IAllocator& allocator) {
  const int32_t n = range.count();
  // An empty range may count below zero; clamping it gives an empty vector instead of the size
  // error that a negative count raises.
  allocate(n > 0 ? n : 0, allocator);
  if (!holdsSharedEmptyBlock()) fillSequence(range);
}

ByteVector ByteVector::overData(uint8_t* data, int32_t length, int32_t stride) {
  return viewOver<ByteVector>(data, length, stride);
}

void ByteVector::copyFrom(const ByteVector& other) {
  // The destination's length drives the copy. The check disappears when NDEBUG is defined, so
  // callers must ensure it themselves.
  assert(other.length >= length && "source view shorter than the copy");
  if (length <= 0) return;
  copyStridedBytes(&length, other.data, &other.stride, data, &stride);
}

void ByteVector::allocate(int32_t n, IAllocator& allocator) {
  takeFreshVectorStorage(*this, n, checkedByteCount(n), allocator);
}

void BitVector::allocate(int32_t n, IAllocator& allocator) {
  // A negative n goes to checkedByteCount for the error and its 0 bytes, so bitWordCount does not
  // see it.
  const int32_t bytes = n >= 0 ? computeIntBufferBytes(bitWordCount(n)) : checkedByteCount(n);
  const bool ok = StorageBlock::allocate(*this, bytes, allocator);
  if (!ok || (bytes == 0 && n != 0)) {
    words = nullptr;
    bitCount = 0;
    return;
  }
  words = reinterpret_cast<uint32_t*>(blockData());
  bitCount = n;
}

StrnVector StrnVector::overData(char* data, int32_t width, int32_t count) {
  StrnVector v;
  v.data = data;
  v.width = width;
  v.count = count;
  return v;
}

void IntVector::initSelectByValue(const IntVector& index, const DblVector& data, int32_t kind, double value,
                                  int32_t offset, int32_t flag) {
  // Inside this method data means the parameter, not the view's own pointer.
  allocate(index.length);
  if (length != index.length) return;
  (void)maskIndicesByNA(*this, index, 1, data, kind, value, offset, flag);
}

void DblVector::initGather(const DblVector& source, const IntVector& index) {
  // An empty index gives a view without storage and skips the allocation.
  if (index.length == 0) {
    initEmpty();
    return;
  }
  // This replaces the vector's storage before source is read, so source must be another vector.
  // The entries of index are used unchecked as positions in source.
  allocate(index.length);
  if (length != index.length) return;
  for (int32_t i = 0; i < index.length; ++i) (*this)[i] = source[index[i]];
}

}  // namespace tamrix
