#include "runtime/records/disk_buffer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "runtime/process_heap.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kErrorReadingFile = 47;
constexpr int32_t kReadPastRecord = 502;
constexpr int32_t kWritePastRecord = 508;
constexpr int32_t kBadRecordSize = 512;

bool isValidRecordSize(int32_t size) { return size >= 0 && size <= diskBuffer::kMaxRecordSize; }

}  // namespace

diskBuffer::diskBuffer(workIOFile& file, int16_t recordType, int32_t declaredSize) : file_(file) {
  ref_.type = recordType;
  if (threadErrorPending()) return;
  if (!isValidRecordSize(declaredSize)) {
    threadErrorSet(kBadRecordSize);
    return;
  }
  if (declaredSize == 0) return;
  if (allocateBlockBuffer(objectAllocator(), declaredSize, *this) == nullptr) return;
  std::memset(data(), 0, static_cast<size_t>(declaredSize));
  declaredSize_ = declaredSize;
}

diskBuffer::diskBuffer(workIOFile& file) : file_(file) {}

void diskBuffer::openRecord(const ObjRef& ref) { loadRecord(ref, -1); }

void diskBuffer::loadRecord(const ObjRef& ref, int32_t size) {
  if (threadErrorPending()) return;
  ref_ = ref;
  position_ = 0;
  declaredSize_ = 0;
  releaseBlock();
  int64_t fixedSize = size;
  if (size < 0) fixedSize = ref.type == 0 ? 0 : int64_t{ref.size} - ref.trailingSize;
  if (fixedSize < 0 || fixedSize > kMaxRecordSize) {
    threadErrorSet(kBadRecordSize);
    return;
  }
  if (fixedSize == 0) return;
  // A reference past the end of the file (a damaged one) costs no block.
  if (!file_.holds(ref.position, fixedSize)) {
    threadErrorSet(kErrorReadingFile);
    return;
  }
  if (allocateBlockBuffer(objectAllocator(), fixedSize, *this) == nullptr) return;
  if (!file_.readAt(ref.position, static_cast<int32_t>(fixedSize), data())) {
    releaseBlock();
    return;
  }
  declaredSize_ = static_cast<int32_t>(fixedSize);
}

void diskBuffer::writeBytes(const void* source, int32_t n) {
  if (threadErrorPending() || n <= 0) return;
  if (int64_t{position_} + n > declaredSize_) {
    const std::string text = "-  (" + std::to_string(int64_t{position_} + n) + "-" +
                             std::to_string(declaredSize_) + "-" + std::to_string(n) +
                             ")   obType: " + std::to_string(ref_.type) +
                             "\n\nPlease report this error message to KMA";
    threadErrorSetWithTexts(kWritePastRecord, vstring(), vstring(text.c_str()));
    return;
  }
  std::memcpy(static_cast<char*>(data()) + position_, source, static_cast<size_t>(n));
  position_ += n;
}

void diskBuffer::writeByte(uint8_t value) { writeBytes(&value, 1); }

void diskBuffer::writeInt16(int16_t value) {
  const auto bits = static_cast<uint16_t>(value);
  const uint8_t bytes[2] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8)};
  writeBytes(bytes, 2);
}

void diskBuffer::writeInt32(int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                            static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
  writeBytes(bytes, 4);
}

int32_t diskBuffer::finish(ObjRef& ref, const void* trailing, int32_t trailingSize) {
  if (threadErrorPending()) return 0;
  return file_.writeRecord(ref, ref_.type, data(), declaredSize_, trailing, trailingSize);
}

bool diskBuffer::readBytes(void* destination, int32_t n) {
  if (threadErrorPending()) return false;
  if (n <= 0) return true;
  if (int64_t{position_} + n > declaredSize_) {
    threadErrorSet(kReadPastRecord);
    return false;
  }
  std::memcpy(destination, static_cast<const char*>(data()) + position_, static_cast<size_t>(n));
  position_ += n;
  return true;
}

bool diskBuffer::readNumber(uint8_t* bytes, int32_t n) {
  if (!readBytes(bytes, n)) return false;
  if (file_.isBigEndian()) std::reverse(bytes, bytes + n);
  return true;
}

uint8_t diskBuffer::readByte() {
  uint8_t value = 0;
  return readBytes(&value, 1) ? value : 0;
}

int16_t diskBuffer::readInt16() {
  uint8_t b[2] = {};
  if (!readNumber(b, 2)) return 0;
  return static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
}

int32_t diskBuffer::readInt32() {
  uint8_t b[4] = {};
  if (!readNumber(b, 4)) return 0;
  return static_cast<int32_t>(uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) |
                              (uint32_t{b[3]} << 24));
}

}  // namespace tamrix
