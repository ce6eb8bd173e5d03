/*
 * Stores arrays of fixed-size elements as workfile records and reads them back, and offers helpers
 * that treat a plain buffer block as words or doubles. Writing sends a small head through a
 * diskBuffer and the elements straight from the array's block as the trailing part. Reading checks
 * the head against the reference, then loads the elements and puts them into this machine's byte
 * order. Owners hold only a reference, so an array's record is written before its owner's
 * reference to it. Failures travel as the thread's pending error, which the record paths test
 * before going on.
 */
#include "runtime/records/array_record.h"

#include <bit>
#include <cstring>

#include "runtime/error_codes.h"
#include "runtime/records/byte_swap.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/obj_ref.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The int16 element size and the int32 count, 2 + 4 bytes; writeRecord must write no more than
// this or the buffer reports an overflow.
constexpr int32_t kFixedBytes = 6;

// The writers put the fields little-endian; the elements travel as they lie
// in memory, so this machine's order must be the same.
static_assert(std::endian::native == std::endian::little);

}  // namespace

template <typename T>
RecordArray<T>::RecordArray(int32_t n) {
  // Multiplied in 64 bits: 300,000,000 doubles are 2,400,000,000 bytes, more than an int32 holds.
  if (n > 0) allocateZeroed(static_cast<int64_t>(n) * static_cast<int64_t>(sizeof(T)));
}

template <typename T>
std::unique_ptr<RecordArray<T>> RecordArray<T>::construct(int32_t n) {
  auto made = std::make_unique<RecordArray<T>>();
  if (n > 0 && made->allocateZeroed(static_cast<int64_t>(n) * static_cast<int64_t>(sizeof(T))) == nullptr)
    return nullptr;
  return made;
}

// Whatever check or read fails, the array ends with no block and an error pending, so callers test
// the error and not the count.
template <typename T>
RecordArray<T>::RecordArray(diskBuffer& buffer) {
  if (threadErrorPending()) return;
  const int16_t elementSize = buffer.readInt16();
  const int32_t n = buffer.readInt32();
  if (threadErrorPending()) return;
  // The size and the count come from the file: check them against this
  // array's type and the record's block before anything is sized by them.
  const ObjRef& ref = buffer.reference();
  // In 32 bits a count of 536,870,913 doubles would wrap to 8 bytes and could match a small
  // trailing block; in 64 bits it cannot.
  const int64_t bytes = static_cast<int64_t>(n) * static_cast<int64_t>(sizeof(T));
  if (elementSize != static_cast<int16_t>(sizeof(T)) || n < 0 || bytes != ref.trailingSize ||
      ref.trailingSize > ref.size) {
    threadErrorSet(errorcode::kDamagedRecord);
    return;
  }
  workIOFile& file = buffer.file();
  // Asked before allocating, so a reference past the file's end costs no memory.
  if (bytes > 0 && !file.holds(ref.trailingPosition(), static_cast<int32_t>(bytes))) {
    threadErrorSet(errorcode::kReadPastEnd);
    return;
  }
  if (bytes == 0) return;
  if (allocateZeroed(bytes) == nullptr) return;
  // A failed read drops the block, so count() is 0 rather than the size of a half-filled array.
  if (!file.readAt(ref.trailingPosition(), static_cast<int32_t>(bytes), data()) || threadErrorPending()) {
    releaseBlock();
    return;
  }
  // Single bytes have no order to reverse, so the call is not even compiled for them.
  if constexpr (sizeof(T) > 1) swapBytesIfNeeded(static_cast<int32_t>(sizeof(T)), file.isBigEndian(), data(), n);
}

template <typename T>
bool RecordArray<T>::resize(int32_t n) {
  return resizeZeroFill(static_cast<int64_t>(n < 0 ? 0 : n) * static_cast<int64_t>(sizeof(T)));
}

template <typename T>
void RecordArray<T>::writeRecord(workIOFile& file, ObjRef& ref) const {
  if (threadErrorPending()) return;
  const int32_t n = count();
  const int32_t bytes = n * static_cast<int32_t>(sizeof(T));
  // Three doubles give the head 08 00 03 00 00 00 and 24 trailing bytes, which finish takes from
  // the array's own block.
  diskBuffer buffer(file, kArrayRecordType, kFixedBytes);
  buffer.writeInt16(static_cast<int16_t>(sizeof(T)));
  buffer.writeInt32(n);
  buffer.finish(ref, n > 0 ? data() : nullptr, bytes);
}

// The member templates are defined only here, so another element type needs a line here and its
// extern twin in the header.
template class RecordArray<double>;
template class RecordArray<int>;
template class RecordArray<unsigned int>;
template class RecordArray<unsigned char>;

// A block of 10 bytes has two words set and its last two bytes left alone.
void fillWords(bufferObject& buffer, uint32_t value) {
  if (buffer.block() == nullptr) return;
  auto* words = reinterpret_cast<uint32_t*>(buffer.block());
  const int32_t n = buffer.payloadSize() / 4;
  for (int32_t i = 0; i < n; ++i) words[i] = value;
}

// Null means either that no elements were asked for or that the allocation failed.
double* allocateDoubles(bufferObject& buffer, int32_t n) {
  if (n <= 0) {
    buffer.releaseBlock();
    return nullptr;
  }
  if (buffer.allocateZeroed(static_cast<int64_t>(n) * 8) == nullptr) return nullptr;
  return static_cast<double*>(buffer.data());
}

bool resizeDoubles(bufferObject& buffer, int32_t n) {
  // The bytes past the last whole double of the old block are zeroed too.
  const int32_t keptDoubles = buffer.payloadSize() / 8;
  if (!buffer.resizeZeroFill(static_cast<int64_t>(n < 0 ? 0 : n) * 8)) return false;
  if (n > keptDoubles) {
    std::memset(buffer.block() + static_cast<size_t>(keptDoubles) * 8, 0,
                static_cast<size_t>(n - keptDoubles) * 8);
  }
  return true;
}

namespace {

template <typename T>
std::unique_ptr<RecordArray<T>> readArrayRecord(diskBuffer& owner) {
  if (threadErrorPending()) return nullptr;
  const ObjRef ref = owner.readObjectRef();
  if (threadErrorPending() || ref.type == 0) return nullptr;
  // A second buffer on the same file leaves the owner's position just after the reference, ready
  // for its next field.
  diskBuffer record(owner.file());
  record.openRecord(ref);
  if (threadErrorPending()) return nullptr;
  auto array = std::make_unique<RecordArray<T>>(record);
  if (threadErrorPending()) return nullptr;
  return array;
}

template <typename T>
void writeArrayRecord(diskBuffer& owner, const RecordArray<T>* array) {
  if (threadErrorPending()) return;
  ObjRef ref;
  // The array goes out first because its reference is known only once writeRecord has stamped it.
  // Without an array the default reference is stored, so the owner's layout keeps its length.
  if (array != nullptr) array->writeRecord(owner.file(), ref);
  if (threadErrorPending()) return;
  owner.writeObjectRef(ref);
}

}  // namespace

std::unique_ptr<RecordArray<unsigned char>> readByteArrayRecord(diskBuffer& owner) {
  return readArrayRecord<unsigned char>(owner);
}
std::unique_ptr<RecordArray<int>> readIntArrayRecord(diskBuffer& owner) { return readArrayRecord<int>(owner); }
std::unique_ptr<RecordArray<double>> readDoubleArrayRecord(diskBuffer& owner) { return readArrayRecord<double>(owner); }
void writeByteArrayRecord(diskBuffer& owner, const RecordArray<unsigned char>* array) { writeArrayRecord(owner, array); }
void writeIntArrayRecord(diskBuffer& owner, const RecordArray<int>* array) { writeArrayRecord(owner, array); }
void writeDoubleArrayRecord(diskBuffer& owner, const RecordArray<double>* array) { writeArrayRecord(owner, array); }

}  // namespace tamrix
