/*
 * Holds the fixed part of one workfile record while its fields are written or read in sequence. A
 * writer declares the size, appends fields little-endian, and calls finish to hand the fixed and
 * trailing parts to the file. A reader opens a reference, after which each read moves a shared
 * position forward and converts from the file's byte order. Nested objects and strings are records
 * of their own, of which the owner keeps only references. An error pending on the thread stops
 * both directions, so a caller may run through many fields and test once at the end.
 */
#include "runtime/records/disk_buffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/object.h"
#include "runtime/process_heap.h"
#include "runtime/records/record_bytes.h"
#include "runtime/records/string_records.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int32_t kMatrixHeadBytes = 22;

// Takes 64 bits so that a size worked out from a reference is judged before it is narrowed to
// int32.
bool isValidRecordSize(int64_t size) { return size >= 0 && size <= diskBuffer::kMaxRecordSize; }

}  // namespace

// The type is kept for finish and for the overflow message.
diskBuffer::diskBuffer(workIOFile& file, int16_t recordType, int32_t declaredSize) : file_(file) {
  ref_.type = recordType;
  if (threadErrorPending()) return;
  if (!isValidRecordSize(declaredSize)) {
    threadErrorSet(errorcode::kDamagedFile);
    return;
  }
  if (declaredSize == 0) return;
  if (allocateBlockBuffer(objectAllocator(), declaredSize, *this) == nullptr) return;
  // Zeroed because finish sends the whole declared size, even when fewer bytes were written.
  std::memset(data(), 0, static_cast<size_t>(declaredSize));
  declaredSize_ = declaredSize;
}

diskBuffer::diskBuffer(workIOFile& file) : file_(file) {}

// The negative size tells loadRecord to take the size from the reference.
void diskBuffer::openRecord(const ObjRef& ref) { loadRecord(ref, -1); }

// Loads the fixed part by one of three ways: a view of bytes the file already holds, a copy in
// held_, or an allocated block for sizes above kHeldBytes. declaredSize_ stays 0 until the bytes
// are there, so after a failure no field lies within the record.
void diskBuffer::loadRecord(const ObjRef& ref, int32_t size) {
  if (threadErrorPending()) return;
  // The whole state is reset first, so a buffer can be opened on one record after another without
  // keeping the old position, view or block.
  ref_ = ref;
  bigEndian_ = file_.isBigEndian();
  position_ = 0;
  declaredSize_ = 0;
  inHeld_ = false;
  viewed_ = nullptr;
  releaseBlock();
  const int64_t fixedSize = size >= 0 ? int64_t{size} : ref.fixedSize();
  if (!isValidRecordSize(fixedSize)) {
    threadErrorSet(errorcode::kDamagedFile);
    return;
  }
  if (fixedSize == 0) return;
  if (fixedSize <= kHeldBytes) {
    // Where the file holds the bytes (all of them) they are read in place,
    // not copied.
    viewed_ = file_.heldAt(ref.position, fixedSize);
    if (viewed_ == nullptr) {
      if (!file_.holds(ref.position, fixedSize)) {
        threadErrorSet(errorcode::kReadPastEnd);
        return;
      }
      if (!file_.readAt(ref.position, static_cast<int32_t>(fixedSize), held_.data())) return;
    }
    // Set for a view too: bytesAt later copies the viewed bytes into held_, and this flag sends it
    // there.
    inHeld_ = true;
    declaredSize_ = static_cast<int32_t>(fixedSize);
    return;
  }
  // A damaged reference must cost no block: the bytes have to be in the file.
  if (!file_.holds(ref.position, fixedSize)) {
    threadErrorSet(errorcode::kReadPastEnd);
    return;
  }
  if (allocateBlockBuffer(objectAllocator(), fixedSize, *this) == nullptr) return;
  prefaultWholeWrite(data(), fixedSize);
  if (!file_.readAt(ref.position, static_cast<int32_t>(fixedSize), data())) {
    // Without this a failed read would leave a block of unread bytes behind.
    releaseBlock();
    return;
  }
  declaredSize_ = static_cast<int32_t>(fixedSize);
}

// Gives a place to write. A view points at the file's own bytes, so they are copied to held_ first
// and the view is dropped; from then on this buffer uses its own copy.
uint8_t* diskBuffer::bytesAt(int64_t offset) {
  if (viewed_ != nullptr) {
    std::memcpy(held_.data(), viewed_, static_cast<size_t>(declaredSize_));
    viewed_ = nullptr;
  }
  return (inHeld_ ? held_.data() : static_cast<uint8_t*>(data())) + offset;
}

// Appends at the position, all of the bytes or none. A write past the declared size sets an error
// and does not grow the record.
void diskBuffer::writeBytes(const void* source, int32_t n) {
  if (threadErrorPending() || n <= 0) return;
  // With 6 bytes declared and the position at 4, a 4-byte write gives 8 > 6, and the message
  // starts with (8-6-4). The sum is 64-bit so that it cannot wrap past the test.
  if (int64_t{position_} + n > declaredSize_) {
    const std::string text = "-  (" + std::to_string(int64_t{position_} + n) + "-" +
                             std::to_string(declaredSize_) + "-" + std::to_string(n) +
                             ")   obType: " + std::to_string(ref_.type) +
                             "\n\nPlease report this error message to KMA";
    threadErrorSetWithTexts(errorcode::kRecordOverflow, vstring(), vstring(text.c_str()));
    return;
  }
  std::memcpy(bytesAt(position_), source, static_cast<size_t>(n));
  position_ += n;
}

void diskBuffer::writeByte(uint8_t value) { writeBytes(&value, 1); }

// Stored through a byte array, so the file's order comes from the store helper and the position
// needs no alignment. The other number writers work the same way.
void diskBuffer::writeInt16(int16_t value) {
  uint8_t bytes[2];
  records::storeI16(bytes, value);
  writeBytes(bytes, 2);
}

void diskBuffer::writeInt32(int32_t value) {
  uint8_t bytes[4];
  records::storeI32(bytes, value);
  writeBytes(bytes, 4);
}

void diskBuffer::writeInt64(int64_t value) {
  uint8_t bytes[8];
  records::storeU64(bytes, static_cast<uint64_t>(value));
  writeBytes(bytes, 8);
}

void diskBuffer::writeFloat(float value) {
  uint32_t bits = 0;
  // Copies the bit pattern; a conversion would change the value, and a pointer cast would break
  // the aliasing rules.
  std::memcpy(&bits, &value, sizeof bits);
  uint8_t bytes[4];
  records::storeU32(bytes, bits);
  writeBytes(bytes, 4);
}

void diskBuffer::writeDouble(double value) {
  uint8_t bytes[8];
  records::storeDouble(bytes, value);
  writeBytes(bytes, 8);
}

void diskBuffer::writeObjectRef(const ObjRef& ref) {
  uint8_t bytes[ObjRef::kBytes];
  ref.toBytes(bytes);
  writeBytes(bytes, ObjRef::kBytes);
}

// Words go to 0, 2 and 4 and longs to 6, 10 and 14. The single writeBytes call means that an
// overflow leaves no part of a range behind.
void diskBuffer::writeRange(const RangeRecord& range) {
  uint8_t bytes[RangeRecord::kBytes];
  for (size_t k = 0; k < 3; ++k) records::storeI16(bytes + 2 * k, range.words[k]);
  for (size_t k = 0; k < 3; ++k) records::storeI32(bytes + 6 + 4 * k, range.longs[k]);
  writeBytes(bytes, RangeRecord::kBytes);
}

void diskBuffer::writeDateDescriptor(const DateDescriptorRecord& descriptor) {
  uint8_t bytes[DateDescriptorRecord::kBytes];
  records::storeDouble(bytes, descriptor.value);
  for (size_t k = 0; k < 2; ++k) records::storeI16(bytes + 8 + 2 * k, descriptor.words[k]);
  // The longs follow the double and the two words, at 12, 16, 20, 24 and 28, which makes 32 bytes.
  for (size_t k = 0; k < 5; ++k) records::storeI32(bytes + 12 + 4 * k, descriptor.longs[k]);
  writeBytes(bytes, DateDescriptorRecord::kBytes);
}

void diskBuffer::writeBlock16(int32_t w0, int32_t w1, int32_t w2, int32_t w3) {
  uint8_t bytes[16];
  const int32_t words[4] = {w0, w1, w2, w3};
  for (size_t k = 0; k < 4; ++k) records::storeI32(bytes + 4 * k, words[k]);
  writeBytes(bytes, 16);
}

// Writes the nested object's record first, since its reference exists only afterwards, then stores
// that reference here. A null object stores the cleared one, so the field always takes the same
// room.
void diskBuffer::writeNestedObject(ObjRef& ref, object* nested, bool withAttributes) {
  ref.clear();
  if (threadErrorPending()) return;
  if (nested != nullptr) {
    nested->write(file_, ref);
    // The link has to be in the reference before writeObjectRef turns it into bytes.
    if (withAttributes && !threadErrorPending()) ref.attributeLink = nested->writeAttributeBlock(file_);
  }
  writeObjectRef(ref);
}

void diskBuffer::writeNestedObjectWithOption(ObjRef& ref, object* nested, int32_t option) {
  ref.clear();
  if (threadErrorPending()) return;
  // If this write fails, the pending error makes writeObjectRef below store nothing.
  if (nested != nullptr) nested->writeWithOption(file_, ref, option);
  writeObjectRef(ref);
}

void diskBuffer::writeNestedString(ObjRef& ref, const vstring& text, int16_t recordType) {
  ref.clear();
  if (threadErrorPending()) return;
  // The text becomes a record of its own, and the reference stored next is the one this call fills
  // in.
  writeStringRecord(file_, ref, text, recordType);
  writeObjectRef(ref);
}

// Sends the fixed part from the allocated block, so it belongs to a buffer made by the writing
// constructor. With an error pending it writes nothing and returns 0.
int32_t diskBuffer::finish(ObjRef& ref, const void* trailing, int32_t trailingSize) {
  if (threadErrorPending()) return 0;
  return file_.writeRecord(ref, ref_.type, data(), declaredSize_, trailing, trailingSize);
}

int32_t diskBuffer::finish(ObjRef& ref, const TrailingBytes& trailing, int32_t trailingSize) {
  if (threadErrorPending()) return 0;
  return file_.writeRecord(ref, ref_.type, data(), declaredSize_, trailing, trailingSize);
}

// An error already pending is kept, so the first cause is the one reported.
const uint8_t* diskBuffer::refuseTake() {
  if (!threadErrorPending()) threadErrorSet(errorcode::kDamagedRecord);
  return nullptr;
}

bool diskBuffer::readBytes(void* destination, int32_t n) {
  // Nothing to read counts as success unless an error is pending.
  if (n <= 0) return !threadErrorPending();
  const uint8_t* bytes = take(n);
  if (bytes == nullptr) return false;
  std::memcpy(destination, bytes, static_cast<size_t>(n));
  return true;
}

// Copies bytes at an offset from the position without moving it. The offset may be negative: at
// position 10, an offset of -10 looks at the record's start.
bool diskBuffer::peekBytes(void* destination, int32_t n, int32_t offset) {
  if (threadErrorPending()) return false;
  if (n <= 0) return true;
  const int64_t start = int64_t{position_} + offset;
  // Both ends are checked in 64 bits; a range that ends exactly at the declared size is allowed.
  if (start < 0 || start + n > declaredSize_) {
    threadErrorSet(errorcode::kDamagedRecord);
    return false;
  }
  std::memcpy(destination, readableAt(start), static_cast<size_t>(n));
  return true;
}

// Delivers the number low byte first whatever the file's order, so callers load it one way.
// Big-endian 00 00 01 02 becomes 02 01 00 00, which is 258.
bool diskBuffer::readNumber(uint8_t* bytes, int32_t n) {
  const uint8_t* from = take(n);
  if (from == nullptr) return false;
  if (bigEndian_)
    std::reverse_copy(from, from + n, bytes);
  else
    std::copy_n(from, n, bytes);
  return true;
}

bool diskBuffer::readDisplayFormat(DisplayFormat& format) {
  // All 16 bytes are consumed, though only the first 13 are used; the next field starts after the
  // last three.
  const uint8_t* block = take(16);
  if (block == nullptr) return false;
  const bool big = bigEndian_;
  format.numberWord = records::loadI16(block, big);
  format.alternateWord = records::loadI16(block + 2, big);
  format.textWord = records::loadI16(block + 4, big);
  format.columnWidth = records::loadI16(block + 6, big);
  format.extra = records::loadI16(block + 8, big);
  // Three single bytes: a copy call would cost more than they do.
  format.settings[0] = block[10];
  format.settings[1] = block[11];
  format.settings[2] = block[12];
  return true;
}

// A failed read gives 0, as a stored 0 does; only the pending error tells them apart. The other
// number readers behave alike.
int16_t diskBuffer::readInt16() {
  uint8_t b[2] = {};
  return readNumber(b, 2) ? records::loadI16(b) : int16_t{0};
}

int32_t diskBuffer::readInt32() {
  uint8_t b[4] = {};
  return readNumber(b, 4) ? records::loadI32(b) : 0;
}

int64_t diskBuffer::readInt64() {
  uint8_t b[8] = {};
  return readNumber(b, 8) ? static_cast<int64_t>(records::loadU64(b)) : 0;
}

float diskBuffer::readFloat() {
  uint8_t b[4] = {};
  if (!readNumber(b, 4)) return 0;
  const uint32_t bits = records::loadU32(b);
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

double diskBuffer::readDouble() {
  uint8_t b[8] = {};
  return readNumber(b, 8) ? records::loadDouble(b) : 0.0;
}

int32_t diskBuffer::readTime() {
  const uint8_t* b = take(4);
  return b == nullptr ? 0 : records::loadTime(b, bigEndian_);
}

ObjRef diskBuffer::readObjectRef() {
  const uint8_t* b = take(ObjRef::kBytes);
  // The default reference after a failure looks like one that names nothing, so callers check for
  // an error before trusting the type.
  return b == nullptr ? ObjRef{} : ObjRef::fromBytes(b, bigEndian_);
}

RangeRecord diskBuffer::readRange() {
  RangeRecord range;
  const uint8_t* b = take(RangeRecord::kBytes);
  // A failed read returns the record as constructed, with no field partly filled.
  if (b == nullptr) return range;
  const bool big = bigEndian_;
  for (size_t k = 0; k < 3; ++k) range.words[k] = records::loadI16(b + 2 * k, big);
  for (size_t k = 0; k < 3; ++k) range.longs[k] = records::loadI32(b + 6 + 4 * k, big);
  return range;
}

DateDescriptorRecord diskBuffer::readDateDescriptor() {
  DateDescriptorRecord descriptor;
  const uint8_t* b = take(DateDescriptorRecord::kBytes);
  if (b == nullptr) return descriptor;
  const bool big = bigEndian_;
  descriptor.value = records::loadDouble(b, big);
  for (size_t k = 0; k < 2; ++k) descriptor.words[k] = records::loadI16(b + 8 + 2 * k, big);
  for (size_t k = 0; k < 5; ++k) descriptor.longs[k] = records::loadI32(b + 12 + 4 * k, big);
  return descriptor;
}

Block16 diskBuffer::readBlock16() {
  Block16 block{};
  const uint8_t* b = take(16);
  if (b == nullptr) return block;
  for (size_t k = 0; k < 4; ++k) block[k] = records::loadI32(b + 4 * k);
  return block;
}

vstring diskBuffer::readString() {
  // A text not set is an empty reference, told by its size word.
  const uint8_t* b = take(ObjRef::kBytes);
  // The size is looked at before the full reference is decoded, so an unset text costs no file
  // access. Its 18 bytes are consumed all the same.
  if (b == nullptr || ObjRef::sizeFromBytes(b, bigEndian_) <= 0) return vstring();
  return readStringRecord(file_, ObjRef::fromBytes(b, bigEndian_));
}

object* diskBuffer::readNestedObject() {
  int32_t type = 0;
  return readNestedObjectTyped(type);
}

// Reads a reference and has the file build the object it names. The type is handed out before
// building, so the caller knows it even when the result is null.
object* diskBuffer::readNestedObjectTyped(int32_t& type) {
  if (threadErrorPending()) {
    type = kTypeWhileFailed;
    return nullptr;
  }
  const ObjRef ref = readObjectRef();
  type = ref.type;
  if (threadErrorPending()) return nullptr;
  return file_.buildObject(ref, nullptr);
}

// Reads a text of the given length and its terminator from the trailing part. The result is
// cleared first, so it is empty after any failure.
bool diskBuffer::readTrailingText(int32_t length, std::string& out) {
  out.clear();
  // One byte more than the length is required: a length of 5 needs 6 trailing bytes. The sum is
  // 64-bit so that the largest length cannot wrap.
  if (length < 0 || int64_t{length} + 1 > ref_.trailingSize || !ref_.trailingInside() ||
      !file_.holds(ref_.trailingPosition(), int64_t{length} + 1)) {
    if (!threadErrorPending()) threadErrorSet(errorcode::kNotAWorkfile);
    return false;
  }
  std::string text(static_cast<size_t>(length) + 1, '\0');
  if (!file_.readAt(ref_.trailingPosition(), length + 1, reinterpret_cast<uint8_t*>(text.data()))) return false;
  // Stops at the first zero byte, so length 5 over "ab", a zero and more bytes gives "ab". When no
  // zero is found, the length decides.
  text.resize(std::min(static_cast<size_t>(length), text.find('\0')));
  out = std::move(text);
  return true;
}

// Works out the byte size of a matrix's data from the counts in its head, and returns 0 with an
// error pending when the head cannot be used.
int32_t diskBuffer::matrixDataSize() {
  uint8_t head[kMatrixHeadBytes] = {};
  // The negative position makes the peek start at byte 0 however far the record has been read.
  if (!peekBytes(head, kMatrixHeadBytes, -position_)) return 0;
  // Rewinds, so the caller can read the head again from its start.
  position_ = 0;
  const bool big = bigEndian_;
  const int64_t elements = records::loadI32(head + 16, big);
  const int64_t columns = records::loadI32(head + 4, big);
  // Eight bytes for each element, plus four for each column unless the matrix is symmetric. With 6
  // elements and 3 columns that is 48 + 12 = 60, or 48 when symmetric.
  int64_t size = 8 * elements;
  if (ref_.type != recordtype::kSymmetricMatrix) size += 4 * columns;
  // The matrix reader checks the size against the record's trailing part;
  // here a damaged head only must not wrap.
  if (elements < 0 || columns < 0 || size > INT32_MAX) {
    threadErrorSet(errorcode::kDamagedFile);
    return 0;
  }
  return static_cast<int32_t>(size);
}

}  // namespace tamrix
