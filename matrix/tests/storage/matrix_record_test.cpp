/*
 * Checks the byte layout of matrix records, that the view types read back what they wrote, and
 * that damaged records are refused. A view writes itself to a work file and fills an ObjRef with
 * position and sizes; a diskBuffer opened on that reference then feeds readRecord. RecordFile adds
 * a step in between, where the closed file can be turned big-endian or damaged. The layout tests
 * compare with bytes built by hand, so a mistake shared by writer and reader would still show. An
 * error stays pending on the thread and blocks later records, so it must be cleared once checked.
 */
#include "matrix/storage/matrix_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/obj_ref.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

std::filesystem::path recordFile(const char* name) { return testing::testRunDirectory() / name; }

// A file that cannot be opened gives an empty vector, just like an empty file.
std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian bytes built by hand, independently of the writer.
void put16(std::vector<uint8_t>& out, int v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
// Masking each shifted byte handles negative values as well: -1 gives four 0xFF bytes.
void put32(std::vector<uint8_t>& out, int64_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>((v >> (8 * k)) & 0xFF));
}
// Copying the bits into an integer and shifting that puts the low byte first whatever the byte
// order of the host.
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
  // The file is closed before fileBytes reads it through a separate stream, so that all written
  // bytes have reached it.
  file.close();
  ASSERT_EQ(currentThreadErrorCode(), 0);

  // Byte 0 is the number of dimensions and byte 1 the packed flag. The fixed part takes 16 bytes;
  // then come rows, columns and the elements.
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
  // The fixed 16 bytes and two 4-byte dimensions make 24, and six doubles make 48. The size covers
  // both parts, the trailing size just the elements.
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
  // The three records follow one another in one file, and each ObjRef keeps the place of its own.
  // The -1 slots between the integers must not reach the file.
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
  // The symmetric record writes its order twice, like a square matrix, but six packed elements
  // follow it, not nine.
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
  // A vector has one dimension, so its header takes 16 + 4 = 20 bytes. With three integers of 4
  // bytes the second record starts at 32.
  EXPECT_EQ(dblRef.position, 20 + 12);
  EXPECT_EQ(symmRef.size, 24 + 48) << "a 3 x 3 symmetric record carries 48 payload bytes";
}

TEST(MatrixRecord, HeaderReadsBackAndTellsTheViewTypesApart) {
  workIOFile file;
  ASSERT_TRUE(file.create(recordFile("symm63.bin")));
  double packed[6] = {1, 2, 3, 4, 5, 6};
  ObjRef ref;
  SymmMatrix::overData(packed, 3).writeRecord(file, ref);

  // The record is read through the file object that wrote it, with no close in between.
  diskBuffer buffer(file);
  buffer.openRecord(ref);
  MatrixRecordHeader header;
  // This takes the fixed 16 bytes and stops before the dimensions, which the two readInt32 calls
  // below then fetch in order. The 24 of recordSize includes them.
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
  // Raised after the file has been created, so the file exists and has to stay at length zero.
  threadErrorSet(15);
  double values[2] = {1, 2};
  ObjRef ref;
  DblVector::overData(values, 2).writeRecord(file, ref);
  file.close();
  threadErrorClear();
  // A written matrix record gives type 63, so 0 shows that the reference was not filled in.
  EXPECT_EQ(ref.type, 0);
  EXPECT_TRUE(fileBytes(recordFile("pending63.bin")).empty());
}

// Reading records back.

void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  // Truncating matters when the new bytes are fewer than the old ones, as in the case that cuts
  // the payload short.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void reverse(std::vector<uint8_t>& bytes, size_t at, size_t n) {
  std::reverse(bytes.begin() + static_cast<ptrdiff_t>(at), bytes.begin() + static_cast<ptrdiff_t>(at + n));
}

// The record as a big-endian file holds it: every header field, dimension
// and element with its bytes reversed (the layout is that of the table in
// matrix_record.h, independent of the reader).
std::vector<uint8_t> toBigEndian(std::vector<uint8_t> bytes, int rank, size_t elementSize) {
  // Bytes 0 and 1 are single-byte fields and have nothing to reverse.
  reverse(bytes, 2, 2);
  reverse(bytes, 4, 2);
  reverse(bytes, 6, 2);
  reverse(bytes, 8, 4);
  reverse(bytes, 12, 4);
  // The payload starts at 20 for one dimension and at 24 for two. It must be a whole number of
  // elements, or the last reversal below would run past the end.
  const size_t payload = 16 + 4 * static_cast<size_t>(rank);
  for (int d = 0; d < rank; ++d) reverse(bytes, 16 + 4 * static_cast<size_t>(d), 4);
  for (size_t at = payload; at < bytes.size(); at += elementSize) reverse(bytes, at, elementSize);
  return bytes;
}

// Writes one record with the writer, optionally turns the file big-endian or
// damages its bytes, and opens it again for reading.
class RecordFile {
 public:
  // The steps depend on their order. The output file is closed before its bytes are read, damage
  // comes after the change of byte order and so meets the bytes as they will be stored, and the
  // reopened file is told its byte order before a record is read. EXPECT is used because gtest's
  // ASSERT macros cannot be used in a constructor.
  template <class View>
  RecordFile(const std::string& name, const View& view, bool bigEndian, int rank, size_t elementSize,
             void (*damage)(std::vector<uint8_t>&) = nullptr)
      : path_(recordFile(name.c_str())) {
    {
      workIOFile out;
      EXPECT_TRUE(out.create(path_));
      view.writeRecord(out, ref_);
      out.close();
    }
    std::vector<uint8_t> bytes = fileBytes(path_);
    if (bigEndian) bytes = toBigEndian(bytes, rank, elementSize);
    if (damage != nullptr) damage(bytes);
    writeBytes(path_, bytes);
    EXPECT_TRUE(file_.open(path_));
    file_.setBigEndian(bigEndian);
  }

  // Each call opens its own buffer on the record, so one file can be read several times and into
  // views of different types.
  template <class View>
  void readInto(View& view) {
    diskBuffer buffer(file_);
    buffer.openRecord(ref_);
    view.readRecord(buffer);
  }

 private:
  std::filesystem::path path_;
  // Filled by the writer and not touched by the damage, so it still announces the original sizes
  // after the file has been cut short.
  ObjRef ref_;
  workIOFile file_;
};

struct RecordCase {
  const char* name;
  int32_t rows;
  int32_t cols;  // 0 for vectors
};

class MatrixRecordReading : public ::testing::TestWithParam<bool> {
 protected:
  void TearDown() override { threadErrorClear(); }
  std::string fileName(const char* what) const {
    // Separate names keep the two byte-order runs from overwriting each other's files.
    return std::string(what) + (GetParam() ? "_be.bin" : "_le.bin");
  }
};

TEST_P(MatrixRecordReading, EveryViewTypeReadsBackEqual) {
  const bool big = GetParam();
  // Empty, 1 x 1 and a general shape of each view type; the values carry NA,
  // negative zero and numbers whose bytes all differ, so a missed or double
  // swap shows.
  const double pattern[] = {1.5,        -0.0,    1.0 / 3.0, -2.5e300, NA,  7.0,
                            123456.789, -1e-300, 42.0,      0.125,    3.0, 9.5};
  for (const RecordCase c :
       {RecordCase{"empty", 0, 0}, RecordCase{"single", 1, 1}, RecordCase{"general", 3, 4}}) {
    SCOPED_TRACE(c.name);
    // The counts are 0, 1 and 12. Since pattern has 12 values, a larger shape would need a longer
    // pattern.
    const int32_t n = c.rows * std::max(c.cols, 1);

    std::vector<int32_t> ints(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
      ints[static_cast<size_t>(i)] = (i % 2 == 0 ? 1 : -1) * (0x01020304 + i * 977);
    RecordFile intFile(fileName((std::string("ints_") + c.name).c_str()), IntVector::overData(ints.data(), n),
                       big, 1, 4);
    IntVector intsRead;
    intFile.readInto(intsRead);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    ASSERT_EQ(intsRead.length, n);
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(intsRead[i], ints[static_cast<size_t>(i)]);

    std::vector<double> values(pattern, pattern + n);
    RecordFile dblFile(fileName((std::string("dbl_") + c.name).c_str()),
                       DblVector::overData(values.data(), n), big, 1, 8);
    DblVector dblRead;
    dblFile.readInto(dblRead);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    ASSERT_EQ(dblRead.length, n);
    // The bits are compared, because with == a NaN would differ from itself and -0.0 would pass
    // for 0.0.
    for (int32_t i = 0; i < n; ++i)
      EXPECT_EQ(std::memcmp(&dblRead[i], &values[static_cast<size_t>(i)], 8), 0);

    // This gives 0, 1 and 4 columns. The leading dimension passed below is at least 1, even for
    // the empty matrix.
    const int32_t cols = std::max(c.cols, c.rows == 0 ? 0 : 1);
    RecordFile matFile(fileName((std::string("mat_") + c.name).c_str()),
                       DblMatrix::overData(values.data(), c.rows, cols, std::max(c.rows, 1)), big, 2, 8);
    DblMatrix matRead;
    matFile.readInto(matRead);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    ASSERT_EQ(matRead.rows, c.rows);
    ASSERT_EQ(matRead.cols, cols);
    for (int32_t j = 0; j < cols; ++j) {
      for (int32_t i = 0; i < c.rows; ++i) {
        // The source is packed with c.rows values to a column, while the matrix read back is
        // indexed by its own ld, which need not equal its row count.
        EXPECT_EQ(
            std::memcmp(&matRead.data[j * matRead.ld + i], &values[static_cast<size_t>(j * c.rows + i)], 8),
            0);
      }
    }

    // Order 3 packs 6 elements; the empty and single cases keep their order.
    const int32_t order = c.cols == 0 ? 0 : (c.rows == 1 ? 1 : 3);
    RecordFile symmFile(fileName((std::string("symm_") + c.name).c_str()),
                        SymmMatrix::overData(values.data(), order), big, 2, 8);
    SymmMatrix symmRead;
    symmFile.readInto(symmRead);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    ASSERT_EQ(symmRead.order, order);
    // A matrix of order n stores n(n + 1) / 2 elements, so order 3 checks the first six values of
    // pattern.
    for (int64_t k = 0; k < symmRead.elementCount(); ++k) {
      EXPECT_EQ(std::memcmp(&symmRead.data[k], &values[static_cast<size_t>(k)], 8), 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, MatrixRecordReading, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("BigEndian") : std::string("LittleEndian");
                         });

// A damaged record is refused and the view keeps what it held.
struct DamagedRecord {
  const char* name;
  // A plain function pointer, so the lambdas in the table must not capture anything.
  void (*damage)(std::vector<uint8_t>&);
  int32_t error;
};

// Writes the low byte first, which suits the damage cases because their files stay little-endian.
void setInt32(std::vector<uint8_t>& bytes, size_t at, int32_t v) {
  for (int k = 0; k < 4; ++k)
    bytes[at + static_cast<size_t>(k)] = static_cast<uint8_t>((uint32_t(v) >> (8 * k)) & 0xFF);
}

TEST(MatrixRecordDamage, DamagedRecordsAreRefusedAndLeaveTheViewAsItWas) {
  // The undamaged record is a 3 x 2 matrix with rows at byte 16, columns at 20 and 48 payload
  // bytes from 24 on. Five rows would need 80 bytes and a single column 24, so neither fits the
  // block.
  const DamagedRecord cases[] = {
      // The header's last zero field holds something.
      {"HeaderTrailingFieldSet", [](std::vector<uint8_t>& b) { b[12] = 1; }, 500},
      // A packed flag on a dense matrix record.
      {"PackedFlagOnDenseMatrix", [](std::vector<uint8_t>& b) { b[1] = 1; }, 500},
      // Doubles announced as 32-bit integers.
      {"ElementKindChanged", [](std::vector<uint8_t>& b) { b[2] = 2; }, 500},
      // More rows than the payload holds.
      {"DimensionsLargerThanBlock", [](std::vector<uint8_t>& b) { setInt32(b, 16, 5); }, 502},
      // Fewer: the rest of the payload would be left over unread.
      {"DimensionsSmallerThanBlock", [](std::vector<uint8_t>& b) { setInt32(b, 20, 1); }, 502},
      // The block reaches past the end of the file.
      {"PayloadCutShort", [](std::vector<uint8_t>& b) { b.erase(b.end() - 8, b.end()); }, 2101},
      // A negative row count is beyond the engine's size limits (engine error 1).
      {"NegativeRows", [](std::vector<uint8_t>& b) { setInt32(b, 16, -2); }, 1769},
      // So is a product of dimensions past them.
      {"DimensionsBeyondLimits",
       [](std::vector<uint8_t>& b) {
         // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits, so the limit has to hold for the
         // true product.
         setInt32(b, 16, 0x10000);
         setInt32(b, 20, 0x10000);
       },
       1769},
  };
  double values[6] = {1, 2, 3, 4, 5, 6};
  for (const DamagedRecord& c : cases) {
    SCOPED_TRACE(c.name);
    RecordFile file(std::string(c.name) + ".bin", DblMatrix::overData(values, 3, 2, 3), false, 2, 8,
                    c.damage);
    double kept[2] = {-1, -2};
    // The view starts on kept. A reader that changed the view before accepting the record would
    // show in data, rows or cols, and one that wrote into the old storage would show in kept.
    DblMatrix view = DblMatrix::overData(kept, 1, 2, 1);
    file.readInto(view);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    threadErrorClear();
    EXPECT_EQ(view.data, kept);
    EXPECT_EQ(view.rows, 1);
    EXPECT_EQ(view.cols, 2);
    EXPECT_EQ(kept[0], -1);
  }
}

TEST(MatrixRecordDamage, EachReaderRefusesTheOtherViewTypes) {
  double packed[6] = {1, 2, 3, 4, 5, 6};
  RecordFile symm("symm_as_others.bin", SymmMatrix::overData(packed, 3), false, 2, 8);
  DblMatrix asMatrix;
  // Both types have two dimensions and hold doubles, so the packed flag in the header is what
  // tells them apart.
  symm.readInto(asMatrix);
  EXPECT_EQ(currentThreadErrorCode(), 500) << "a 3 x 3 symmetric record is no dense matrix";
  threadErrorClear();
  EXPECT_EQ(asMatrix.rows, 0);
  DblVector asVector;
  symm.readInto(asVector);
  EXPECT_EQ(currentThreadErrorCode(), 500);
  threadErrorClear();

  int32_t ints[2] = {1, 2};
  RecordFile intFile("ints_as_doubles.bin", IntVector::overData(ints, 2), false, 1, 4);
  DblVector doubles;
  // The integer record has one dimension, as a DblVector expects, but its element kind differs.
  intFile.readInto(doubles);
  EXPECT_EQ(currentThreadErrorCode(), 500);
  threadErrorClear();
  EXPECT_EQ(doubles.length, 0);

  // A pending error stops the reader before it reads anything.
  IntVector pending;
  threadErrorSet(15);
  intFile.readInto(pending);
  EXPECT_EQ(currentThreadErrorCode(), 15);
  threadErrorClear();
  EXPECT_EQ(pending.length, 0);
}

TEST(MatrixRecordDamage, ASymmetricRecordMayHoldAnotherSecondDimension) {
  double packed[3] = {1, 2, 3};
  // Byte 20 is the second dimension. The order comes from the first, so it stays 2 with 2 * 3 / 2
  // = 3 elements, and the 7 has no effect.
  RecordFile file("symm_second_dim.bin", SymmMatrix::overData(packed, 2), false, 2, 8,
                  [](std::vector<uint8_t>& b) { setInt32(b, 20, 7); });
  SymmMatrix read;
  file.readInto(read);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_EQ(read.order, 2);
  EXPECT_EQ(read.data[2], 3.0);
}

}  // namespace
}  // namespace tamrix
