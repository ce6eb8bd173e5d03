#pragma once
// Growable arrays of doubles, ints and bytes kept in a buffer object's block,
// one element after another (the count is the block's size over the element
// size; no block, no elements; new elements are zero), and their workfile
// record, type 63:
//
//   int16 element size (8, 4 or 1), int32 element count, then the elements
//   as the record's trailing block in the file's byte order (written
//   little-endian; a big-endian file's records read back reversed).
//
// A record that owns an array stores an 18-byte reference to it; a reference
// of type 0 stands for no array.

#include <cstdint>
#include <memory>

#include "runtime/buffer_object.h"
#include "runtime/type_codes.h"

namespace tamrix {

class diskBuffer;
class workIOFile;
struct ObjRef;

inline constexpr int16_t kArrayRecordType = recordtype::kEmbeddedArray;

// Named apart from the containers' Array (runtime/text/ptr_list.h): one
// class template name in one namespace is one definition in the program.
template <typename T>
class RecordArray : public bufferObject {
  static_assert(sizeof(T) == 8 || sizeof(T) == 4 || sizeof(T) == 1, "array elements of 8, 4 or 1 bytes");

 public:
  RecordArray() = default;
  // n zero elements.
  explicit RecordArray(int32_t n);
  // The array of the type-63 record the buffer is open on. A record whose
  // element size is not this array's, or whose count times size is not its
  // trailing block, is error 502 and leaves the array empty; so does a
  // record beyond the file's end (the reader's short read).
  explicit RecordArray(diskBuffer& buffer);
  // n zero elements; none, with the allocator's error pending, when the
  // block could not be had.
  static std::unique_ptr<RecordArray> construct(int32_t n);

  int32_t count() const { return payloadSize() / static_cast<int32_t>(sizeof(T)); }
  T* elements() const { return static_cast<T*>(data()); }
  T& operator[](int32_t i) const { return elements()[i]; }
  // Resizes to n elements keeping the leading ones; added ones are zero.
  [[nodiscard]] bool resize(int32_t n);

  // Writes the array as a type-63 record and stamps the reference; nothing
  // while an error is pending.
  void writeRecord(workIOFile& file, ObjRef& ref) const;
};

extern template class RecordArray<double>;
extern template class RecordArray<int>;
extern template class RecordArray<unsigned int>;
extern template class RecordArray<unsigned char>;

// Sets every 32-bit word of the buffer's block (its byte size over 4);
// nothing without a block.
void fillWords(bufferObject& buffer, uint32_t value);
// Replaces the block by n zero doubles (the old contents dropped).
double* allocateDoubles(bufferObject& buffer, int32_t n);
// Resizes the block to n doubles, keeping the leading ones: the elements from
// the old size over 8 (rounded down) to the new end are zero.
[[nodiscard]] bool resizeDoubles(bufferObject& buffer, int32_t n);

// The owner's side: read a reference from the owner's record and, when it
// names a record, the array (else none); or write the array when there is
// one and then its reference (an empty one when there is none).
std::unique_ptr<RecordArray<unsigned char>> readByteArrayRecord(diskBuffer& owner);
std::unique_ptr<RecordArray<int>> readIntArrayRecord(diskBuffer& owner);
std::unique_ptr<RecordArray<double>> readDoubleArrayRecord(diskBuffer& owner);
void writeByteArrayRecord(diskBuffer& owner, const RecordArray<unsigned char>* array);
void writeIntArrayRecord(diskBuffer& owner, const RecordArray<int>* array);
void writeDoubleArrayRecord(diskBuffer& owner, const RecordArray<double>* array);

}  // namespace tamrix
