#pragma once
// The reference that names one record of a workfile file: its type code, its
// total and trailing byte counts and where it lies. The file holds the
// record's fixed part followed by its trailing part, with no prefix: the type
// and the lengths live only in the reference.

#include <cstdint>

namespace tamrix {

struct ObjRef {
  // Its size when stored: int16 type, then four int32.
  static constexpr int32_t kBytes = 18;

  int16_t type = 0;           // 0: no record
  int32_t size = 0;           // fixed part plus trailing part
  int32_t trailingSize = 0;
  int32_t position = 0;       // of the record's first byte
  int32_t attributeLink = 0;  // of the record's first attribute reference; 0 for none

  void clear() { *this = ObjRef{}; }
  // Where the trailing part starts in the file.
  int32_t trailingPosition() const { return position + (size - trailingSize); }
};

}  // namespace tamrix
