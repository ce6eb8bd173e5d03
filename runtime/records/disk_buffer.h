#pragma once
// The buffer of one record of a workfile file: it holds the record's fixed
// part in a block of the object heap and offers typed writers and readers.
// Numbers are written little-endian; reading a big-endian file reverses each
// number, never single bytes or raw copies. A writer declares the exact size
// of the fixed part, writes its fields in order and finishes the record with
// its trailing data, handed over whole.
//
// Every operation does nothing while the calling thread has an error pending
// (readers then answer 0), and reports failure by setting it:
// 508 writing past the declared size, 502 reading past it, 512 a record size
// below 0 or above 200,000,000.

#include <cstdint>

#include "runtime/buffer_object.h"
#include "runtime/records/obj_ref.h"

namespace tamrix {

class workIOFile;

class diskBuffer : public bufferObject {
 public:
  static constexpr int32_t kMaxRecordSize = 200000000;

  // A buffer for writing one record of `recordType` whose fixed part is
  // declaredSize bytes (zero until written).
  diskBuffer(workIOFile& file, int16_t recordType, int32_t declaredSize);
  // A buffer for reading; openRecord or loadRecord fills it.
  explicit diskBuffer(workIOFile& file);

  // Loads the fixed part of the record `ref` names.
  void openRecord(const ObjRef& ref);
  // Loads `size` bytes of the record (size < 0: its fixed part; nothing for type 0).
  void loadRecord(const ObjRef& ref, int32_t size);

  void writeBytes(const void* source, int32_t n);
  void writeByte(uint8_t value);
  void writeInt16(int16_t value);
  void writeInt32(int32_t value);
  // Appends the record to the file: the whole declared fixed part, then the
  // trailing bytes. Fills `ref` and answers the record's total size.
  int32_t finish(ObjRef& ref, const void* trailing, int32_t trailingSize);

  // Copies n raw bytes; false (error 502) when the fixed part holds fewer.
  bool readBytes(void* destination, int32_t n);
  uint8_t readByte();
  int16_t readInt16();
  int32_t readInt32();

  // The record read, or the type being written.
  const ObjRef& reference() const { return ref_; }
  int32_t declaredSize() const { return declaredSize_; }
  int32_t position() const { return position_; }

 private:
  // Copies n bytes of a number, reversed for a big-endian file.
  bool readNumber(uint8_t* bytes, int32_t n);

  workIOFile& file_;
  int32_t declaredSize_ = 0;
  int32_t position_ = 0;
  ObjRef ref_;
};

}  // namespace tamrix
