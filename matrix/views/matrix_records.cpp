// Writing views as matrix data records.

#include <bit>

#include "kernels/blas/blas.h"
#include "kernels/dense_matrix_kernels.h"
#include "kernels/int_kernels.h"
#include "matrix/storage/buffer_sizes.h"
#include "matrix/storage/int_buffer_sizes.h"
#include "matrix/storage/matrix_record.h"
#include "matrix/storage/storage_sizes.h"
#include "matrix/storage/temp_stack_allocator.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/error_codes.h"
#include "runtime/records/byte_swap.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The elements travel as they lie in memory; the record format is little-endian.
static_assert(std::endian::native == std::endian::little);

MatrixRecordHeader headerOf(uint8_t rank, uint8_t packed, int16_t kind, int16_t bits) {
  MatrixRecordHeader header;
  header.rank = rank;
  header.packedSymmetric = packed;
  header.elementKind = kind;
  header.elementBits = bits;
  return header;
}

// Writes the header, the dimensions and the contiguous payload as one record.
void writeMatrixRecord(workIOFile& file, ObjRef& ref, const MatrixRecordHeader& header,
                       const int32_t* dimensions, const void* payload, int32_t payloadBytes) {
  diskBuffer buffer(file, kMatrixRecordType, header.recordSize());
  header.write(buffer);
  for (int32_t d = 0; d < header.rank; ++d) buffer.writeInt32(dimensions[d]);
  buffer.finish(ref, payload, payloadBytes);
}

// Reads and checks the header; false (error 500) when any field differs.
bool readExpectedHeader(diskBuffer& buffer, const MatrixRecordHeader& expected) {
  if (threadErrorPending()) return false;
  MatrixRecordHeader header;
  header.read(buffer);
  if (threadErrorPending()) return false;
  if (header != expected) {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  return true;
}

// Checks, before anything is allocated, that the record's trailing block is
// exactly `bytes` long (else the record buffer's read error 502) and that
// the file holds it (else the short read 2101), so that a damaged record
// never sizes a view beyond what the file holds.
bool payloadFits(diskBuffer& buffer, int32_t bytes) {
  if (threadErrorPending()) return false;
  const ObjRef& ref = buffer.reference();
  if (ref.trailingSize != bytes || ref.trailingSize > ref.size) {
    threadErrorSet(errorcode::kDamagedRecord);
    return false;
  }
  if (bytes > 0 && !buffer.file().holds(ref.trailingPosition(), bytes)) {
    threadErrorSet(errorcode::kReadPastEnd);
    return false;
  }
  return true;
}

// Reads the trailing block, whose size payloadFits checked, into the view's
// storage and puts the elements in this machine's byte order.
bool readPayload(diskBuffer& buffer, void* destination, int32_t bytes, int32_t elementSize) {
  if (threadErrorPending()) return false;
  workIOFile& file = buffer.file();
  if (bytes > 0 && !file.readAt(buffer.reference().trailingPosition(), bytes, destination)) return false;
  if (threadErrorPending()) return false;
  swapBytesIfNeeded(elementSize, file.isBigEndian(), destination, bytes / elementSize);
  return !threadErrorPending();
}

}  // namespace

MatrixRecordHeader MatrixRecordHeader::forIntVector() { return headerOf(1, 0, kElementKindInt32, 32); }
MatrixRecordHeader MatrixRecordHeader::forDblVector() { return headerOf(1, 0, kElementKindDouble, 64); }
MatrixRecordHeader MatrixRecordHeader::forDblMatrix() { return headerOf(2, 0, kElementKindDouble, 64); }
MatrixRecordHeader MatrixRecordHeader::forSymmMatrix() { return headerOf(2, 1, kElementKindDouble, 64); }

void MatrixRecordHeader::write(diskBuffer& buffer) const {
  buffer.writeByte(rank);
  buffer.writeByte(packedSymmetric);
  buffer.writeInt16(elementKind);
  buffer.writeInt16(elementBits);
  buffer.writeInt16(reserved16);
  buffer.writeInt32(reserved32a);
  buffer.writeInt32(reserved32b);
}

void MatrixRecordHeader::read(diskBuffer& buffer) {
  rank = buffer.readByte();
  packedSymmetric = buffer.readByte();
  elementKind = buffer.readInt16();
  elementBits = buffer.readInt16();
  reserved16 = buffer.readInt16();
  reserved32a = buffer.readInt32();
  reserved32b = buffer.readInt32();
}

// A strided view is first copied into contiguous scratch storage, so that the
// record holds the view's elements whatever their layout.

void IntVector::writeRecord(workIOFile& file, ObjRef& ref) const {
  if (threadErrorPending()) return;
  const int32_t bytes = computeIntBufferBytes(length);
  if (threadErrorPending()) return;
  IntVector contiguous(*this);
  if (stride != 1 && length > 0) {
    contiguous.allocate(length, threadStackAllocator());
    if (threadErrorPending()) return;
    const int32_t one = 1;
    copyStridedInts(&length, data, &stride, contiguous.data, &one);
  }
  writeMatrixRecord(file, ref, MatrixRecordHeader::forIntVector(), &length, contiguous.data, bytes);
}

void DblVector::writeRecord(workIOFile& file, ObjRef& ref) const {
  if (threadErrorPending()) return;
  const int32_t bytes = doubleBufferBytes(length);
  if (threadErrorPending()) return;
  DblVector contiguous(*this);
  if (stride != 1 && length > 0) {
    contiguous.allocate(length, threadStackAllocator());
    if (threadErrorPending()) return;
    contiguous.assign(*this);
  }
  writeMatrixRecord(file, ref, MatrixRecordHeader::forDblVector(), &length, contiguous.data, bytes);
}

void DblMatrix::writeRecord(workIOFile& file, ObjRef& ref) const {
  if (threadErrorPending()) return;
  const int32_t bytes = matrixByteSize(rows, cols);
  if (threadErrorPending()) return;
  DblMatrix contiguous(*this);
  if (ld != rows && bytes > 0) {
    contiguous.allocate(rows, cols, threadStackAllocator());
    if (threadErrorPending()) return;
    contiguous.assign(*this);
  }
  const int32_t dimensions[2] = {rows, cols};
  writeMatrixRecord(file, ref, MatrixRecordHeader::forDblMatrix(), dimensions, contiguous.data, bytes);
}

void SymmMatrix::writeRecord(workIOFile& file, ObjRef& ref) const {
  if (threadErrorPending()) return;
  const int32_t bytes = symmMatrixByteSize(order);
  if (threadErrorPending()) return;
  const int32_t dimensions[2] = {order, order};
  writeMatrixRecord(file, ref, MatrixRecordHeader::forSymmMatrix(), dimensions, data, bytes);
}

// The readers build the view apart and take it only when the whole record
// was read, so a refused record leaves the view as it was. Each dimension
// passes the engine's size check (error 1) while the view is sized.

void IntVector::readRecord(diskBuffer& buffer) {
  if (!readExpectedHeader(buffer, MatrixRecordHeader::forIntVector())) return;
  const int32_t n = buffer.readInt32();
  if (threadErrorPending()) return;
  const int32_t bytes = computeIntBufferBytes(n);
  if (!payloadFits(buffer, bytes)) return;
  IntVector result;
  result.setLength(n);
  if (threadErrorPending() || result.length != n) return;
  if (!readPayload(buffer, result.data, bytes, 4)) return;
  *this = std::move(result);
}

void DblVector::readRecord(diskBuffer& buffer) {
  if (!readExpectedHeader(buffer, MatrixRecordHeader::forDblVector())) return;
  const int32_t n = buffer.readInt32();
  if (threadErrorPending()) return;
  const int32_t bytes = doubleBufferBytes(n);
  if (!payloadFits(buffer, bytes)) return;
  DblVector result;
  result.setLength(n);
  if (threadErrorPending() || result.length != n) return;
  if (!readPayload(buffer, result.data, bytes, 8)) return;
  *this = std::move(result);
}

void DblMatrix::readRecord(diskBuffer& buffer) {
  if (!readExpectedHeader(buffer, MatrixRecordHeader::forDblMatrix())) return;
  const int32_t newRows = buffer.readInt32();
  const int32_t newCols = buffer.readInt32();
  if (threadErrorPending()) return;
  const int32_t bytes = matrixByteSize(newRows, newCols);
  if (!payloadFits(buffer, bytes)) return;
  DblMatrix result;
  result.setSize(newRows, newCols);
  if (threadErrorPending() || result.rows != newRows || result.cols != newCols) return;
  if (!readPayload(buffer, result.data, bytes, 8)) return;
  *this = std::move(result);
}

void SymmMatrix::readRecord(diskBuffer& buffer) {
  if (!readExpectedHeader(buffer, MatrixRecordHeader::forSymmMatrix())) return;
  const int32_t n = buffer.readInt32();
  (void)buffer.readInt32();  // the order again, which files may hold otherwise
  if (threadErrorPending()) return;
  const int32_t bytes = symmMatrixByteSize(n);
  if (!payloadFits(buffer, bytes)) return;
  SymmMatrix result;
  result.setOrder(n);
  if (threadErrorPending() || result.order != n) return;
  if (!readPayload(buffer, result.data, bytes, 8)) return;
  *this = std::move(result);
}

}  // namespace tamrix
