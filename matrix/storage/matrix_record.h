#pragma once
// The matrix data record, workfile record type 63, in which estimators and
// statistics keep intermediate vectors and matrices. Its fixed part is a
// 16-byte header {byte rank, byte packed-symmetric flag, int16 element kind,
// int16 element bits, int16 0, int32 0, int32 0}, then one int32 per
// dimension; the elements follow as the record's trailing block:
//
//   view        rank  packed  kind  bits  dimensions   elements
//   IntVector   1     0       2     32    length       length int32
//   DblVector   1     0       5     64    length       length doubles
//   DblMatrix   2     0       5     64    rows, cols   by columns
//   SymmMatrix  2     1       5     64    n, n         packed lower triangle
//
// The views' writeRecord members write it.

#include <cstdint>

#include "runtime/type_codes.h"

namespace tamrix {

class diskBuffer;

inline constexpr int16_t kMatrixRecordType = recordtype::kEmbeddedArray;
inline constexpr int16_t kElementKindInt32 = 2;
inline constexpr int16_t kElementKindDouble = 5;

struct MatrixRecordHeader {
  static constexpr int32_t kBytes = 16;

  uint8_t rank = 0;
  uint8_t packedSymmetric = 0;
  int16_t elementKind = 0;
  int16_t elementBits = 0;
  int16_t reserved16 = 0;
  int32_t reserved32a = 0;
  int32_t reserved32b = 0;

  // The header each view type writes, and readers expect.
  static MatrixRecordHeader forIntVector();
  static MatrixRecordHeader forDblVector();
  static MatrixRecordHeader forDblMatrix();
  static MatrixRecordHeader forSymmMatrix();

  void clear() { *this = MatrixRecordHeader{}; }
  // The fixed part: the header and one int32 per dimension.
  int32_t recordSize() const { return kBytes + 4 * rank; }
  // The seven fields in order.
  void write(diskBuffer& buffer) const;
  void read(diskBuffer& buffer);

  bool operator==(const MatrixRecordHeader&) const = default;
};

}  // namespace tamrix
