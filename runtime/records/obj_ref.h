#pragma once
// The reference that names one record of a workfile file: its type code, its
// total and trailing byte counts and where it lies. The file holds the
// record's fixed part followed by its trailing part, with no prefix: the type
// and the lengths live only in the reference.
//
// Stored form, 18 bytes: int16 type, int32 size, int32 trailing size, int32
// position, int32 attribute link; little-endian, or each number reversed in
// a big-endian file.

#include <cstdint>

#include "runtime/records/record_bytes.h"

namespace tamrix {

struct ObjRef {
  static constexpr int32_t kBytes = 18;

  int16_t type = 0;  // 0: no record
  int32_t size = 0;  // fixed part plus trailing part
  int32_t trailingSize = 0;
  int32_t position = 0;       // of the record's first byte
  int32_t attributeLink = 0;  // of the record's first attribute reference; 0 for none

  void clear() { *this = ObjRef{}; }
  // Where the trailing part starts in the file, in 64 bits: the numbers of
  // a damaged reference may add up past the 32-bit range.
  int64_t trailingPosition() const { return int64_t{position} + (int64_t{size} - trailingSize); }
  // Whether the trailing part lies inside the record (a size from 0 to the
  // record's); a reference read from a file may say otherwise.
  bool trailingInside() const { return trailingSize >= 0 && trailingSize <= size; }
  // The byte count of the fixed part; 0 for type 0 (no record).
  int64_t fixedSize() const { return type == 0 ? 0 : int64_t{size} - trailingSize; }

  // The stored form, always little-endian.
  void toBytes(uint8_t* out) const;
  // Inline: every record's references are read with it.
  [[gnu::always_inline]] static ObjRef fromBytes(const uint8_t* bytes, bool bigEndian) {
    ObjRef ref;
    ref.type = records::loadI16(bytes, bigEndian);
    ref.size = sizeFromBytes(bytes, bigEndian);
    ref.trailingSize = records::loadI32(bytes + 6, bigEndian);
    ref.position = records::loadI32(bytes + 10, bigEndian);
    ref.attributeLink = records::loadI32(bytes + 14, bigEndian);
    return ref;
  }

  // The size word of the stored form alone, by which an empty reference
  // (size 0) is told without the rest.
  static int32_t sizeFromBytes(const uint8_t* bytes, bool bigEndian) {
    return records::loadI32(bytes + 2, bigEndian);
  }

  friend bool operator==(const ObjRef&, const ObjRef&) = default;
};

}  // namespace tamrix
