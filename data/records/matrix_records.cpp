// Records of matrices, vectors, coefficient vectors, symmetric matrices and
// numeric series (types 10 to 15 and 60), and the matrix display record
// (type 55) (declared in matrix_records.h and base_matrix.h).

#include "data/records/matrix_records.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "runtime/dbl_array.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/packed_blocks.h"
#include "runtime/packed_values.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/record_bytes.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int32_t kSingleOverflow = 1797;
// Display blocks are read from records of files after this version.
constexpr int32_t kDisplayBlockAfter = 800466;
constexpr int32_t kDisplayBlockBytes = 16;

uint32_t exponentBitsOf(uint32_t bits) { return bits & 0x7F800000u; }

bool isVariableLengthFor(int16_t type, int64_t count, int64_t length) {
  switch (type) {
    case recordtype::kSeriesCompressed: return length >= 8 && count <= kMaxPackedValueCount;
    case recordtype::kSeriesSingle: return length == 4 * count;
    default: return length == 8 * count;
  }
}

void reverseEach(uint8_t* p, int64_t bytes, int32_t width) {
  for (int64_t at = 0; at + width <= bytes; at += width) std::reverse(p + at, p + at + width);
}

// A packed block of a big-endian file holds its words (and the doubles of
// its table) in that order: they are turned into the order the decoder reads.
}  // namespace

uint32_t singleForRecord(double value, bool& overflow) {
  if (isNA(value)) return kRecordNASingleBits;
  const auto single = static_cast<float>(value);
  uint32_t bits = std::bit_cast<uint32_t>(single);
  if (exponentBitsOf(bits) == 0x7F800000u) {
    overflow = true;
    return bits;
  }
  // A genuine value at the marker takes the next single away from zero.
  if (bits == kRecordNASingleBits) ++bits;
  return bits;
}

void packedBlockToLittleEndian(std::vector<uint8_t>& block, bool texts) {
  const auto length = static_cast<int64_t>(block.size());
  if (length < 8) return;
  reverseEach(block.data(), 8, 4);
  const uint32_t header =
      block[0] | uint32_t{block[1]} << 8 | uint32_t{block[2]} << 16 | uint32_t{block[3]} << 24;
  const uint32_t second =
      block[4] | uint32_t{block[5]} << 8 | uint32_t{block[6]} << 16 | uint32_t{block[7]} << 24;
  int64_t fieldBytes = length - 8;
  // Text blocks always count their field words; number blocks in the
  // dictionary form only.
  if (texts || (header & 0x40000000u) != 0) fieldBytes = std::min<int64_t>(4 * int64_t{second}, length - 8);
  reverseEach(block.data() + 8, fieldBytes, 4);
  if (!texts) reverseEach(block.data() + 8 + fieldBytes, length - 8 - fieldBytes, 8);
}

double valueOfRecordSingle(uint32_t bits) {
  if (bits == kRecordNASingleBits || exponentBitsOf(bits) == 0x7F800000u) return NA;
  return widenFloat(bits);
}

MatrixHeaderBlock MatrixHeaderBlock::fromMatrix(const BaseMatrix& m) {
  MatrixHeaderBlock block;
  block.rows = m.rows();
  block.columns = m.columns();
  block.count = m.elementCount();
  block.flags = m.orientationWord();
  return block;
}

MatrixHeaderBlock MatrixHeaderBlock::read(diskBuffer& record) {
  MatrixHeaderBlock block;
  // Taken whole; nothing of a block the record holds only part of is used.
  uint8_t bytes[kBytes] = {};
  if (!record.readBytes(bytes, kBytes)) return block;
  const bool big = record.isBigEndian();
  block.rows = records::loadI32(bytes, big);
  block.columns = records::loadI32(bytes + 4, big);
  block.reserved = records::loadI32(bytes + 8, big);
  block.auxiliary = records::loadI32(bytes + 12, big);
  block.count = records::loadI32(bytes + 16, big);
  block.flags = records::loadI16(bytes + 20);
  return block;
}

void MatrixHeaderBlock::write(diskBuffer& record) const {
  record.writeInt32(rows);
  record.writeInt32(columns);
  record.writeInt32(0);
  record.writeInt32(auxiliary);
  record.writeInt32(count);
  const uint8_t last[2] = {static_cast<uint8_t>(flags),
                           static_cast<uint8_t>(static_cast<uint16_t>(flags) >> 8)};
  record.writeBytes(last, 2);
}

void BaseMatrix::write(workIOFile& file, ObjRef& ref) {
  if (threadErrorPending()) return;
  const int16_t type = recordTypeCode();
  if (threadErrorPending()) return;
  const MatrixHeaderBlock head = MatrixHeaderBlock::fromMatrix(*this);
  const std::span<const double> values = elementSpan();
  const auto n = static_cast<int32_t>(values.size());
  if (compressionWanted() && typeCode() == typecode::kSeries) {
    std::vector<uint8_t> packed(static_cast<size_t>(packedNumbersCapacity(n)));
    const int32_t length = packNumbers(values, packed);
    if (length != -1) {
      diskBuffer record(file, recordtype::kSeriesCompressed, MatrixHeaderBlock::kBytes);
      head.write(record);
      (void)record.finish(ref, packed.data(), length);
      return;
    }
  }
  if (type == recordtype::kSeriesSingle) {
    std::vector<uint8_t> bytes(static_cast<size_t>(n) * 4);
    bool overflow = false;
    for (int32_t i = 0; i < n; ++i) {
      const uint32_t bits = singleForRecord(values[static_cast<size_t>(i)], overflow);
      for (int k = 0; k < 4; ++k)
        bytes[4 * static_cast<size_t>(i) + k] = static_cast<uint8_t>(bits >> (8 * k));
    }
    if (overflow) {
      threadErrorSet(kSingleOverflow);
      return;
    }
    diskBuffer record(file, type, MatrixHeaderBlock::kBytes);
    head.write(record);
    (void)record.finish(ref, bytes.data(), static_cast<int32_t>(bytes.size()));
    return;
  }
  diskBuffer record(file, type, MatrixHeaderBlock::kBytes);
  head.write(record);
  (void)finishRecordWithElements(record, ref);
}

bool BaseMatrix::readMatrixRecord(diskBuffer& record) {
  if (threadErrorPending()) return false;
  const ObjRef& ref = record.reference();
  const MatrixHeaderBlock head = MatrixHeaderBlock::read(record);
  if (threadErrorPending()) return false;
  // Every count is checked before anything is sized by it.
  if (head.count < 0 || ref.trailingSize < 0 ||
      !isVariableLengthFor(ref.type, head.count, ref.trailingSize)) {
    threadErrorSet(errorcode::kDamagedRecord);
    return false;
  }
  workIOFile& file = record.file();
  if (!file.holds(ref.trailingPosition(), ref.trailingSize)) {
    threadErrorSet(errorcode::kReadPastEnd);
    return false;
  }
  // The elements are left unset for the read, which writes every one of
  // them; where it fails before it does, they are zeros, as a fresh
  // resize would have left them, never what the storage held before.
  if (!takeRecordShape(head.rows, head.columns, head.count, head.flags, true)) return false;
  const std::span<double> values = elementSpan();
  if (static_cast<int64_t>(values.size()) != head.count) {
    setAllElements(0.0);
    threadErrorSet(errorcode::kNotAWorkfile);
    return false;
  }
  if (ref.type != recordtype::kSeriesCompressed && ref.type != recordtype::kSeriesSingle) {
    if (readElementsFromRecord(record)) return true;
    setAllElements(0.0);
    return false;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(ref.trailingSize));
  if (!bytes.empty() && !file.readAt(ref.trailingPosition(), ref.trailingSize, bytes.data())) {
    setAllElements(0.0);
    return false;
  }
  const bool big = file.isBigEndian();
  if (ref.type == recordtype::kSeriesSingle) {
    for (size_t i = 0; i < values.size(); ++i) {
      const uint8_t* p = bytes.data() + 4 * i;
      const uint32_t bits =
          big ? uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]
              : uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
      values[i] = valueOfRecordSingle(bits);
    }
    return true;
  }
  if (big) packedBlockToLittleEndian(bytes, false);
  if (!decodePackedNumbers(bytes, values)) {
    threadErrorSet(errorcode::kReadingFile);
    return false;
  }
  return true;
}

void BaseMatrix::writeDataRecord(workIOFile& file, ObjRef& ref) {
  if (threadErrorPending()) return;
  diskBuffer record(file, recordtype::kDataAttributes, kDisplayBlockBytes);
  writeDisplayBlock(record);
  (void)record.finish(ref, nullptr, 0);
}

void BaseMatrix::readDataRecord(workIOFile& file, const ObjRef& ref) {
  if (threadErrorPending()) return;
  diskBuffer record(file);
  record.openRecord(ref);
  if (threadErrorPending() || file.version() <= kDisplayBlockAfter) return;
  readDisplayBlock(record);
}

void BaseMatrix::writeDisplayBlock(diskBuffer& record) const {
  const DisplayFormat& f = displayFormat();
  record.writeInt16(f.numberWord);
  record.writeInt16(f.alternateWord);
  record.writeInt16(f.textWord);
  record.writeInt16(f.columnWidth);
  record.writeInt16(f.extra);
  record.writeBytes(f.settings, 3);
  // The block's last three bytes carry nothing this version keeps.
  record.writeInt16(0);
  record.writeByte(0);
}

void BaseMatrix::readDisplayBlock(diskBuffer& record) {
  DisplayFormat f = displayFormat();
  if (record.readDisplayFormat(f)) *displayFormatRecord() = f;
}

}  // namespace tamrix
