#pragma once
// Byte order of workfiles written in big-endian order. The helpers take a
// flag that says whether the file's order differs from the program's; with
// the flag clear they do nothing. Records are swapped in place as the bytes
// stored in the file, field by field at their offsets.

#include <cstddef>
#include <cstdint>
#include <span>

namespace tamrix {

class IOSpecification;

// Reverses each of `count` elements of `elementSize` bytes (2, 4 or 8); does
// nothing while an error is pending.
void swapBytes(int32_t elementSize, void* data, int32_t count);
void swapBytesIfNeeded(int32_t elementSize, bool swap, void* data, int32_t count);
// Write the value with its bytes reversed.
void writeSwapped16(IOSpecification& spec, uint16_t value);
void writeSwapped32(IOSpecification& spec, uint32_t value);
// Swaps each time and moves it from the other system's clock to ours by
// adding 2082826800 seconds (32-bit arithmetic, wrapping).
void swapTimes(bool swap, int32_t* values, int32_t count);

inline constexpr size_t kObjRefRecordBytes = 18;
inline constexpr size_t kDirectoryEntryBytes = 70;
inline constexpr size_t kDateRangeBytes = 18;
inline constexpr size_t kDateDescriptorBytes = 32;
inline constexpr size_t kWorkfileHeaderBytes = 180;

// An object reference: an int16 and four int32.
void swapObjRefRecord(bool swap, std::span<uint8_t, kObjRefRecordBytes> record);
// A directory entry: its reference at 0, the int32 at 50, the time at 54 and
// the int16 at 58.
void swapDirectoryEntry(bool swap, std::span<uint8_t, kDirectoryEntryBytes> entry);
void swapFiveInt32(bool swap, std::span<uint8_t, 20> values);
// Three int16, then three int32.
void swapDateRange(bool swap, std::span<uint8_t, kDateRangeBytes> range);
// A double, two int16, then five int32.
void swapDateDescriptor(bool swap, std::span<uint8_t, kDateDescriptorBytes> descriptor);
// The int16 at 34, 36 and 46; the int32 at 38, 42, 114, 118 and 140; the
// reference at 70; the date range at 122; the date descriptor at 148.
void swapWorkfileHeader(bool swap, std::span<uint8_t, kWorkfileHeaderBytes> header);

}  // namespace tamrix
