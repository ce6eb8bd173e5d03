#pragma once
// Workfile records of the matrix family and of series: the 22-byte matrix
// header block that precedes the values, the single-precision form of
// values, and the readers' checks of a record's counts.
//
// NA is stored as 1e-37 (as the single 0x02081CEA in single precision). A
// genuine value that would be stored as that marker is written as the
// adjacent representable number instead, so saving never turns data into
// NA; the object in memory is never changed by a write.

#include <cstdint>
#include <vector>

namespace tamrix {

class BaseMatrix;
class diskBuffer;

// The most values a packed record of values may stand for: packed values may
// stand for many more values than their bytes, and no series has more
// observations than a page may hold.
inline constexpr int64_t kMaxPackedValueCount = 15000000;

// The stored form of a matrix object's storage header.
struct MatrixHeaderBlock {
  static constexpr int32_t kBytes = 22;
  int32_t rows = 0;
  int32_t columns = 0;
  int32_t reserved = 0;
  int32_t auxiliary = 0;
  int32_t count = 0;
  // The storage flags (bit 0: a vector lying as a row); for an alpha series
  // its cell width instead.
  int16_t flags = 0;

  static MatrixHeaderBlock fromMatrix(const BaseMatrix& m);
  // Reads the block at the record's position: the five 32-bit words in the
  // file's byte order, the 16-bit word at offset 20 always as stored
  // (little-endian, never reversed).
  static MatrixHeaderBlock read(diskBuffer& record);
  void write(diskBuffer& record) const;
};

// The single-precision bits that stand for NA in records of type 10.
inline constexpr uint32_t kRecordNASingleBits = 0x02081CEAu;

// The stored single of a value: NA becomes the marker; a value that rounds
// to the marker becomes the adjacent single; `overflow` is set when a finite
// value rounds to an infinity.
uint32_t singleForRecord(double value, bool& overflow);
// The value of a stored single: NA for the marker and for every single with
// all exponent bits set, else the widened value.
double valueOfRecordSingle(uint32_t bits);

// A packed block of a big-endian file put into this system's order: the
// header words and the fields reversed per 32-bit word; a dictionary table
// reversed per double for numbers and left as it is for texts.
void packedBlockToLittleEndian(std::vector<uint8_t>& block, bool texts);

}  // namespace tamrix
