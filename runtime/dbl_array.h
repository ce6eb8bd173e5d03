#pragma once
// A plain array of doubles kept in a buffer object's block: no name, no
// object header, no shape words. It is the scratch storage of the numeric
// code and answers the matrix access interface as one column. The block
// holds the doubles only; the one column pointer is a member.

#include <cstdint>
#include <memory>
#include <span>

#include "runtime/buffer_object.h"
#include "runtime/vmatrix.h"

namespace tamrix {

class diskBuffer;

// A plain array of doubles in a buffer object's block.
class dblArray : public bufferObject, public vmatrix {
 public:
  dblArray() = default;
  // An array of n zeros (an empty one with error 4 pending when no block
  // could be had).
  explicit dblArray(int32_t n);

  // Replaces the contents by n doubles, all 0. False with error 4 pending
  // when no block could be had; the array is then empty.
  [[nodiscard]] bool constructSized(int32_t n);
  // A fresh block of n zeros, the old contents not kept; the column pointer
  // is built again on request.
  [[nodiscard]] bool resize(int32_t n);

  int32_t elementCount() const { return payloadSize() / static_cast<int32_t>(sizeof(double)); }
  // The first element; null while the array is empty.
  double* values() const { return static_cast<double*>(data()); }
  std::span<double> elements() const { return {values(), static_cast<size_t>(elementCount())}; }

  // Sets every element; nothing while an error is pending or when empty.
  void fill(double value);
  // A new array holding a copy of the elements; null after an error.
  std::unique_ptr<dblArray> clone() const;
  // The elements as a record stores them (NA as 1e-37) into `out`, which
  // holds elementCount() doubles; the array itself is left as it is.
  void encodeNA(std::span<double> out) const;
  // After a record has been read: every element that is exactly 1e-37 is NA.
  void decodeNA();
  // The workfile record, type 16: no fixed part, the elements as doubles
  // (NA as 1e-37). The array itself is not changed.
  void write(workIOFile& file, ObjRef& ref) override;
  // The array of a type 16 record: total length / 8 elements, read in the
  // file's byte order, 1e-37 as NA. A length that is no multiple of 8 is
  // error 502 and a record beyond the file the short read 2101, both found
  // before the array is sized; null then.
  static dblArray* readRecord(diskBuffer& record);

  // vmatrix: one column of elementCount() rows; the row count is not
  // answered through the interface (error 200).
  double* const* columnPointers(int32_t rowOffset) override;
  double* const* buildColumnPointers(int32_t rowOffset) override;
  int32_t columnCount() const override { return 1; }
  // Like a vector: the column is the index when it is above 0, else the row.
  double* elementAddress(int32_t column, int32_t row) const override;

 private:
  double* columnPointer_ = nullptr;
  bool columnCached_ = false;
};

// The record form of NA in workfiles: the double 1e-37 stands for it.
inline constexpr double kRecordNA = 1e-37;
// Copies the values into `out` with NA written as kRecordNA and a genuine
// kRecordNA as the next double above it.
void encodeNAForRecord(std::span<const double> values, std::span<double> out);
// Turns every value that is exactly kRecordNA into NA.
void decodeNAFromRecord(std::span<double> values);
// The same for values copied in from `from` (the record's bytes in this
// machine's order, at any alignment): either values.data() itself or bytes
// that do not overlap the values.
void decodeNAFromRecord(const void* from, std::span<double> values);

}  // namespace tamrix
