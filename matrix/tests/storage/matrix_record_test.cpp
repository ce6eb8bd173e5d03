#include "matrix/storage/matrix_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "platform/testing/test_support.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/obj_ref.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

std::filesystem::path recordFile(const char* name) { return testing::testRunDirectory() / name; }

std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian bytes built by hand, independently of the writer.
void put16(std::vector<uint8_t>& out, int v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void put32(std::vector<uint8_t>& out, int64_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>((v >> (8 * k)) & 0xFF));
}
void putDouble(std::vector<uint8_t>& out, double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  for (int k = 0; k < 8; ++k) out.push_back(static_cast<uint8_t>(bits >> (8 * k)));
}

TEST(MatrixRecord, SmallMatrixGivesTheRecordBytes) {
  // A 2 x 3 matrix seen through a view with ld 3: the record holds its
  // elements by columns, without the gaps.
  double storage[9] = {1.5, -2.0, 99, 0.25, 4.0, 99, -8.0, 1e10, 99};
  const DblMatrix m = DblMatrix::overData(storage, 2, 3, 3);
  workIOFile file;
  ASSERT_TRUE(file.create(recordFile("matrix63.bin")));
  ObjRef ref;
  m.writeRecord(file, ref);
  file.close();
  ASSERT_EQ(currentThreadErrorCode(), 0);

  std::vector<uint8_t> expected = {2, 0};
  put16(expected, 5);
  put16(expected, 64);
  put16(expected, 0);
  put32(expected, 0);
  put32(expected, 0);
  put32(expected, 2);
  put32(expected, 3);
  for (const double v : {1.5, -2.0, 0.25, 4.0, -8.0, 1e10}) putDouble(expected, v);
  EXPECT_EQ(fileBytes(recordFile("matrix63.bin")), expected);

  EXPECT_EQ(ref.type, 63);
  EXPECT_EQ(ref.size, 24 + 48);
  EXPECT_EQ(ref.trailingSize, 48);
  EXPECT_EQ(ref.position, 0);
  EXPECT_EQ(ref.trailingPosition(), 24);
}

TEST(MatrixRecord, EveryViewTypeWritesItsHeaderDimensionsAndPayload) {
  workIOFile file;
  ASSERT_TRUE(file.create(recordFile("views63.bin")));
  int32_t ints[6] = {7, -1, 8, -1, 9, -1};
  double values[4] = {1, 2, 3, 4};
  double packed[6] = {1, 2, 3, 4, 5, 6};
  ObjRef intRef;
  ObjRef dblRef;
  ObjRef symmRef;
  IntVector::overData(ints, 3, 2).writeRecord(file, intRef);
  DblVector::overData(values, 4).writeRecord(file, dblRef);
  SymmMatrix::overData(packed, 3).writeRecord(file, symmRef);
  file.close();
  ASSERT_EQ(currentThreadErrorCode(), 0);

  std::vector<uint8_t> expected = {1, 0};
  put16(expected, 2);
  put16(expected, 32);
  put16(expected, 0);
  put32(expected, 0);
  put32(expected, 0);
  put32(expected, 3);
  for (const int v : {7, 8, 9}) put32(expected, v);
  expected.insert(expected.end(), {1, 0});
  put16(expected, 5);
  put16(expected, 64);
  put16(expected, 0);
  put32(expected, 0);
  put32(expected, 0);
  put32(expected, 4);
  for (const double v : values) putDouble(expected, v);
  expected.insert(expected.end(), {2, 1});
  put16(expected, 5);
  put16(expected, 64);
  put16(expected, 0);
  put32(expected, 0);
  put32(expected, 0);
  put32(expected, 3);
  put32(expected, 3);
  for (const double v : packed) putDouble(expected, v);
  EXPECT_EQ(fileBytes(recordFile("views63.bin")), expected);

  EXPECT_EQ(intRef.trailingSize, 12);
  EXPECT_EQ(dblRef.position, 20 + 12);
  EXPECT_EQ(symmRef.size, 24 + 48) << "a 3 x 3 symmetric record carries 48 payload bytes";
}

TEST(MatrixRecord, HeaderReadsBackAndTellsTheViewTypesApart) {
  workIOFile file;
  ASSERT_TRUE(file.create(recordFile("symm63.bin")));
  double packed[6] = {1, 2, 3, 4, 5, 6};
  ObjRef ref;
  SymmMatrix::overData(packed, 3).writeRecord(file, ref);

  diskBuffer buffer(file);
  buffer.openRecord(ref);
  MatrixRecordHeader header;
  header.read(buffer);
  EXPECT_EQ(header, MatrixRecordHeader::forSymmMatrix());
  EXPECT_NE(header, MatrixRecordHeader::forDblMatrix()) << "a DblMatrix reader refuses it";
  EXPECT_EQ(buffer.readInt32(), 3);
  EXPECT_EQ(buffer.readInt32(), 3);
  EXPECT_EQ(header.recordSize(), 24);
  header.clear();
  EXPECT_EQ(header, MatrixRecordHeader{});
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST(MatrixRecord, NothingIsWrittenWhileAnErrorIsPending) {
  workIOFile file;
  ASSERT_TRUE(file.create(recordFile("pending63.bin")));
  threadErrorSet(15);
  double values[2] = {1, 2};
  ObjRef ref;
  DblVector::overData(values, 2).writeRecord(file, ref);
  file.close();
  threadErrorClear();
  EXPECT_EQ(ref.type, 0);
  EXPECT_TRUE(fileBytes(recordFile("pending63.bin")).empty());
}

}  // namespace
}  // namespace tamrix
