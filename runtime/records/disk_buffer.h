#pragma once
// The buffer of one record of a workfile file: it holds the record's fixed
// part in a block of the object heap (a small one read, in the buffer
// itself) and offers typed writers and readers.
// Numbers are written little-endian; reading a big-endian file reverses each
// number (each 16-, 32- and 64-bit integer, float and double, the words of a
// reference, range record and date descriptor), never bytes, raw copies or
// the 16-byte block, and moves time stamps onto this system's clock.
//
// A writer declares the exact size of the fixed part, writes its fields in
// order and finishes the record with its trailing data, handed over whole.
// Nested records are appended to the file when their references are written,
// so they lie before the record that refers to them.
//
// Every operation does nothing while the calling thread has an error pending
// (readers then answer 0, an empty text, null or a cleared reference), and
// reports failure by setting it: 508 writing past the declared size, 502
// reading past it, 512 a record size below 0 or above 200,000,000; a fixed
// part that lies beyond the end of the file is the file's short read 2101,
// found before any block is taken for it.

#include <array>
#include <cstdint>
#include <string>

#include "runtime/buffer_object.h"
#include "runtime/records/obj_ref.h"
#include "runtime/thread_error.h"

namespace tamrix {

struct DisplayFormat;
class TrailingBytes;
class object;
class vstring;
class workIOFile;

// The stored form of a sample range, 18 bytes: three 16-bit words, then
// three 32-bit words. The sample classes convert it.
struct RangeRecord {
  static constexpr int32_t kBytes = 18;
  std::array<int16_t, 3> words{};
  std::array<int32_t, 3> longs{};
  friend bool operator==(const RangeRecord&, const RangeRecord&) = default;
};

// The stored form of a date descriptor, 32 bytes: a double, two 16-bit
// words, five 32-bit words. The calendar classes convert it.
struct DateDescriptorRecord {
  static constexpr int32_t kBytes = 32;
  double value = 0;
  std::array<int16_t, 2> words{};
  std::array<int32_t, 5> longs{};
  friend bool operator==(const DateDescriptorRecord&, const DateDescriptorRecord&) = default;
};

// Four 32-bit words that travel exactly as stored, in either byte order.
using Block16 = std::array<int32_t, 4>;

// The buffer of one record of a workfile file.
class diskBuffer : public bufferObject {
 public:
  static constexpr int32_t kMaxRecordSize = 200000000;
  // A fixed part read of at most this many bytes is held in the buffer
  // itself, without a block of the object heap.
  static constexpr int32_t kHeldBytes = 256;
  // The type handed back by readNestedObjectTyped while an error is pending.
  static constexpr int32_t kTypeWhileFailed = 9999999;

  // A buffer for writing one record of `recordType` whose fixed part is
  // declaredSize bytes (zero until written).
  diskBuffer(workIOFile& file, int16_t recordType, int32_t declaredSize);
  // A buffer for reading; openRecord or loadRecord fills it.
  explicit diskBuffer(workIOFile& file);

  // Loads the fixed part of the record `ref` names.
  void openRecord(const ObjRef& ref);
  // Loads `size` bytes of the record (size < 0: its fixed part; nothing for type 0).
  void loadRecord(const ObjRef& ref, int32_t size);

  // Writers: each appends at the position and advances it.
  void writeBytes(const void* source, int32_t n);
  void writeByte(uint8_t value);
  void writeInt16(int16_t value);
  void writeInt32(int32_t value);
  void writeInt64(int64_t value);
  void writeFloat(float value);
  void writeDouble(double value);
  void writeObjectRef(const ObjRef& ref);
  void writeRange(const RangeRecord& range);
  void writeDateDescriptor(const DateDescriptorRecord& descriptor);
  void writeBlock16(int32_t w0, int32_t w1, int32_t w2, int32_t w3);

  // Nested records. Each clears `ref`, lets the object (when present) write
  // its own record, which fills the reference, and writes the reference into
  // this buffer (empty for an absent object); the reference goes back to the
  // caller as well. With attributes, the reference's attribute link takes
  // the position of the object's attribute block.
  void writeNestedObject(ObjRef& ref, object* nested, bool withAttributes);
  void writeNestedObjectWithOption(ObjRef& ref, object* nested, int32_t option);
  // A text as a string record (code 3, or 8 for a command); an empty text
  // writes an empty reference and nothing else.
  void writeNestedString(ObjRef& ref, const vstring& text, int16_t recordType);

  // Appends the record to the file: the whole declared fixed part, then the
  // trailing bytes. Fills `ref` and answers the record's total size.
  int32_t finish(ObjRef& ref, const void* trailing, int32_t trailingSize);
  // The same with trailing bytes made piece by piece.
  int32_t finish(ObjRef& ref, const TrailingBytes& trailing, int32_t trailingSize);

  // Readers: each advances the position by the bytes it takes.
  // Copies n raw bytes; false (error 502) when the fixed part holds fewer.
  bool readBytes(void* destination, int32_t n);
  // Copies n raw bytes from position + offset without moving.
  bool peekBytes(void* destination, int32_t n, int32_t offset);
  uint8_t readByte() {
    const uint8_t* b = take(1);
    return b == nullptr ? 0 : *b;
  }
  int16_t readInt16();
  int32_t readInt32();
  int64_t readInt64();
  float readFloat();
  double readDouble();
  // A time stamp in seconds; from a big-endian file reversed and moved by
  // 2,082,826,800 seconds (modulo 2^32).
  int32_t readTime();
  ObjRef readObjectRef();
  RangeRecord readRange();
  DateDescriptorRecord readDateDescriptor();
  Block16 readBlock16();
  // A display block of 16 bytes, taken whole: the number, alternate and text
  // words, the column width, the extra word, the three settings and three
  // bytes that carry nothing. False (the format untouched) when the fixed
  // part holds fewer.
  bool readDisplayFormat(DisplayFormat& format);
  // Reads a reference and answers the text of the string record it names
  // (empty for an empty reference, without touching the file).
  vstring readString();
  // Reads a reference and answers the object the factory builds from it
  // (null for type 0); the caller owns it.
  object* readNestedObject();
  // The same, handing back the reference's type (kTypeWhileFailed when an
  // error was already pending).
  object* readNestedObjectTyped(int32_t& type);
  // The text of `length` bytes that a NUL ends at the start of the
  // record's trailing part, cut at its first NUL. False with the format
  // error (51, unless an error is pending) when the bytes and the NUL do
  // not lie inside the trailing part and the file, or the trailing part
  // not inside the record, and false when they cannot be read.
  [[nodiscard]] bool readTrailingText(int32_t length, std::string& out);
  // The size a matrix object of this record is made with, from the 22-byte
  // head at the record's start: 8 x its fifth 32-bit word, plus 4 x its
  // second except for type 15 (a symmetric matrix has no column table).
  // The position goes back to 0.
  int32_t matrixDataSize();

  workIOFile& file() const { return file_; }
  // The byte order of the file as the record was loaded: every number read
  // from the record is reversed when it is big-endian.
  bool isBigEndian() const { return bigEndian_; }
  // The record read, or the type being written.
  const ObjRef& reference() const { return ref_; }
  int32_t declaredSize() const { return declaredSize_; }
  int32_t position() const { return position_; }

 private:
  // Copies n bytes of a number, reversed for a big-endian file.
  bool readNumber(uint8_t* bytes, int32_t n);
  // The n bytes at the position (null with error 502 when they are not
  // there); the position moves past them. Inline: every typed read takes
  // its bytes here.
  const uint8_t* take(int32_t n) {
    if (threadErrorPending() || n < 0 || int64_t{position_} + n > declaredSize_) return refuseTake();
    const uint8_t* bytes = readableAt(position_);
    position_ += n;
    return bytes;
  }
  // Null, with error 502 unless an error is already pending.
  const uint8_t* refuseTake();
  // The record's byte at the offset for a read: where the file holds it for
  // a small record viewed in place, else in the block or held here.
  const uint8_t* readableAt(int64_t offset) const {
    if (viewed_ != nullptr) return viewed_ + offset;
    return (inHeld_ ? held_.data() : static_cast<const uint8_t*>(data())) + offset;
  }
  // The record's byte at the offset for a write, in the block or held here;
  // a record viewed in place is copied in first.
  uint8_t* bytesAt(int64_t offset);

  workIOFile& file_;
  alignas(8) std::array<uint8_t, kHeldBytes> held_;
  // A small record of a file that holds all its bytes, read where they lie
  // (valid while the file stays open: a record is read before it closes).
  const uint8_t* viewed_ = nullptr;
  bool inHeld_ = false;
  bool bigEndian_ = false;
  int32_t declaredSize_ = 0;
  int32_t position_ = 0;
  ObjRef ref_;
};

}  // namespace tamrix
