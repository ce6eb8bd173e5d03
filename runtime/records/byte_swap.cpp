/*
 * Turns the fields of big-endian workfile structures into little-endian order in place, and writes
 * single values high byte first. Small helpers reverse fields at given offsets, and the structure
 * functions combine them, so a reference, date range or date descriptor nested in a larger
 * structure is swapped by the same code as one standing alone. Fields are reversed as bytes, so
 * their offsets need no alignment.
 */
#include "runtime/records/byte_swap.h"

#include <algorithm>
#include <initializer_list>

#include "runtime/text/io_specification.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr uint32_t kClockOffset = 2082826800u;

void reverseAt(uint8_t* bytes, size_t offset, size_t width) {
  std::reverse(bytes + offset, bytes + offset + width);
}

void swapInt16At(uint8_t* bytes, std::initializer_list<size_t> offsets) {
  for (const size_t offset : offsets) reverseAt(bytes, offset, 2);
}

void swapInt32At(uint8_t* bytes, std::initializer_list<size_t> offsets) {
  for (const size_t offset : offsets) reverseAt(bytes, offset, 4);
}

// At 70 this reverses the int16 at 70 and the int32 at 72, 76, 80 and 84, ending at 88.
void swapObjRefAt(uint8_t* bytes, size_t at) {
  swapInt16At(bytes, {at});
  swapInt32At(bytes, {at + 2, at + 6, at + 10, at + 14});
}

void swapDateRangeAt(uint8_t* bytes, size_t at) {
  swapInt16At(bytes, {at, at + 2, at + 4});
  swapInt32At(bytes, {at + 6, at + 10, at + 14});
}

void swapDateDescriptorAt(uint8_t* bytes, size_t at) {
  reverseAt(bytes, at, 8);
  swapInt16At(bytes, {at + 8, at + 10});
  swapInt32At(bytes, {at + 12, at + 16, at + 20, at + 24, at + 28});
}

}  // namespace

void swapBytes(int32_t elementSize, void* data, int32_t count) {
  if (threadErrorPending() || data == nullptr || count <= 0) return;
  // Other sizes, 1 among them, leave the data as it is and set no error.
  if (elementSize != 2 && elementSize != 4 && elementSize != 8) return;
  auto* bytes = static_cast<uint8_t*>(data);
  for (int32_t i = 0; i < count; ++i) {
    reverseAt(bytes, static_cast<size_t>(i) * static_cast<size_t>(elementSize),
              static_cast<size_t>(elementSize));
  }
}

void swapBytesIfNeeded(int32_t elementSize, bool swap, void* data, int32_t count) {
  if (swap) swapBytes(elementSize, data, count);
}

// The shifts work on the value and not on memory, so 0x1234 goes out as 12 34 on any machine.
void writeSwapped16(IOSpecification& spec, uint16_t value) {
  const uint8_t bytes[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  spec.writeBytes(bytes, 2);
}

void writeSwapped32(IOSpecification& spec, uint32_t value) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                            static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  spec.writeBytes(bytes, 4);
}

// Unlike the plain reversals this is not undone by a second call, as the clock offset would be
// added again; convert each time once.
void swapTimes(bool swap, int32_t* values, int32_t count) {
  if (!swap || values == nullptr) return;
  for (int32_t i = 0; i < count; ++i) {
    const auto u = static_cast<uint32_t>(values[i]);
    const uint32_t swapped = (u >> 24) | ((u >> 8) & 0xFF00u) | ((u << 8) & 0xFF0000u) | (u << 24);
    // Added as unsigned, where wrapping is defined. A stored 0x01000000 swaps to 1 and becomes
    // 2082826801.
    values[i] = static_cast<int32_t>(swapped + kClockOffset);
  }
}

// The span's fixed extent ties the caller's storage to the record size, so the offsets need no
// check at run time.
void swapObjRefRecord(bool swap, std::span<uint8_t, kObjRefRecordBytes> record) {
  if (swap) swapObjRefAt(record.data(), 0);
}

// Bytes 18 to 49 and 60 to 69 are left as they are.
void swapDirectoryEntry(bool swap, std::span<uint8_t, kDirectoryEntryBytes> entry) {
  if (!swap) return;
  uint8_t* bytes = entry.data();
  swapObjRefAt(bytes, 0);
  swapInt32At(bytes, {50});
  // The time is a 32-bit count kept at an offset that need not be aligned.
  const uint32_t stored = static_cast<uint32_t>(bytes[54]) | static_cast<uint32_t>(bytes[55]) << 8 |
                          static_cast<uint32_t>(bytes[56]) << 16 | static_cast<uint32_t>(bytes[57]) << 24;
  int32_t time = static_cast<int32_t>(stored);
  swapTimes(true, &time, 1);
  const auto converted = static_cast<uint32_t>(time);
  // Stored back low byte first, the order in which the other fields stand after their reversal.
  for (size_t k = 0; k < 4; ++k) bytes[54 + k] = static_cast<uint8_t>(converted >> (8 * k));
  swapInt16At(bytes, {58});
}

void swapFiveInt32(bool swap, std::span<uint8_t, 20> values) {
  if (swap) swapInt32At(values.data(), {0, 4, 8, 12, 16});
}

void swapDateRange(bool swap, std::span<uint8_t, kDateRangeBytes> range) {
  if (swap) swapDateRangeAt(range.data(), 0);
}

void swapDateDescriptor(bool swap, std::span<uint8_t, kDateDescriptorBytes> descriptor) {
  if (swap) swapDateDescriptorAt(descriptor.data(), 0);
}

// The parts must not overlap, or bytes would be reversed twice: the range at 122 ends at 140,
// where the next int32 starts, and the descriptor at 148 ends at 180, the header's end.
void swapWorkfileHeader(bool swap, std::span<uint8_t, kWorkfileHeaderBytes> header) {
  if (!swap) return;
  uint8_t* bytes = header.data();
  swapInt16At(bytes, {34, 36, 46});
  swapInt32At(bytes, {38, 42, 114, 118, 140});
  swapObjRefAt(bytes, 70);
  swapDateRangeAt(bytes, 122);
  swapDateDescriptorAt(bytes, 148);
}

}  // namespace tamrix
