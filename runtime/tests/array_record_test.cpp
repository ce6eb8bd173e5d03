/*
 * Writes arrays of numbers as records to a file in the test run's folder and reads them back, in
 * both byte orders, with damaged fields and as parts of an owner's record. A round trip goes from
 * the array through workIOFile to raw bytes, which may be reversed or damaged, and back through a
 * diskBuffer; the ObjRef filled by the write tells the reader which record to open. Failures
 * appear as the thread's error code.
 */
#include "runtime/records/array_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/obj_ref.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

std::filesystem::path recordFile(const std::string& name) { return testing::testRunDirectory() / name; }

std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  // Cuts the file to the new bytes; a case that shortens them would otherwise leave the old tail
  // in place.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The record as a big-endian file holds it, by the layout alone: the size
// and count fields and every element reversed.
std::vector<uint8_t> toBigEndian(std::vector<uint8_t> bytes, size_t elementSize) {
  // The element size takes 2 bytes and the count 4, so the elements begin at 6; a count of 2 turns
  // from 02 00 00 00 into 00 00 00 02. The bytes from 6 on must be a whole number of elements, or
  // the last reversal runs past the end.
  std::reverse(bytes.begin(), bytes.begin() + 2);
  std::reverse(bytes.begin() + 2, bytes.begin() + 6);
  for (size_t at = 6; at < bytes.size(); at += elementSize)
    std::reverse(bytes.begin() + static_cast<ptrdiff_t>(at), bytes.begin() + static_cast<ptrdiff_t>(at + elementSize));
  return bytes;
}

// Writes the array, optionally turns the file big-endian or damages it,
// and reads it back as an array of U.
template <typename T, typename U = T>
std::vector<U> roundTrip(const std::string& name, const std::vector<T>& values, bool bigEndian,
                         void (*damage)(std::vector<uint8_t>&, ObjRef&) = nullptr) {
  RecordArray<T> array(static_cast<int32_t>(values.size()));
  std::copy(values.begin(), values.end(), array.elements());
  const std::filesystem::path path = recordFile(name);
  ObjRef ref;
  {
    workIOFile out;
    EXPECT_TRUE(out.create(path));
    array.writeRecord(out, ref);
    out.close();
  }
  std::vector<uint8_t> bytes = fileBytes(path);
  EXPECT_EQ(bytes.size(), 6 + values.size() * sizeof(T));
  if (bigEndian) bytes = toBigEndian(bytes, sizeof(T));
  if (damage != nullptr) damage(bytes, ref);
  writeFileBytes(path, bytes);
  workIOFile in;
  EXPECT_TRUE(in.open(path));
  // Set before the buffer reads anything, since the size and count fields are reordered too.
  in.setBigEndian(bigEndian);
  diskBuffer buffer(in);
  buffer.openRecord(ref);
  RecordArray<U> back(buffer);
  // A refused record leaves a count of 0, so the caller sees an empty vector and the thread's
  // error.
  return std::vector<U>(back.elements(), back.elements() + back.count());
}

class ArrayRecord : public ::testing::TestWithParam<bool> {
 protected:
  void TearDown() override { threadErrorClear(); }
  // The two byte orders get files of their own, so one run cannot read what the other left.
  std::string name(const char* what) const { return std::string(what) + (GetParam() ? "_be.bin" : "_le.bin"); }
};

TEST_P(ArrayRecord, EveryElementTypeReadsBackEqual) {
  const bool big = GetParam();
  const std::vector<double> doubles = {1.5, -0.0, 1e300, -2.25e-10, 7.0};
  // The smallest int is written as a difference because 2147483648 alone does not fit an int.
  const std::vector<int> ints = {0, -1, 2147483647, -2147483647 - 1, 65536};
  const std::vector<unsigned char> bytes = {0, 1, 254, 255, 128, 7};
  EXPECT_EQ(roundTrip(name("doubles"), doubles, big), doubles);
  EXPECT_EQ(roundTrip(name("ints"), ints, big), ints);
  // Bytes are never reordered, whatever the file's order.
  EXPECT_EQ(roundTrip(name("bytes"), bytes, big), bytes);
  EXPECT_TRUE(roundTrip(name("empty"), std::vector<double>{}, big).empty());
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, ArrayRecord, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
  return info.param ? std::string("BigEndian") : std::string("LittleEndian");
});

TEST(ArrayRecordLayout, RecordHoldsSizeCountAndElements) {
  RecordArray<int> array(2);
  array[0] = 7;
  array[1] = -2;
  workIOFile file;
  ASSERT_TRUE(file.create(recordFile("int_array.bin")));
  ObjRef ref;
  array.writeRecord(file, ref);
  file.close();
  // Element size 4, count 2, then 7 and -2, low byte first; together 2 + 4 + 2 * 4 = 14 bytes, of
  // which the elements are the trailing 8.
  const std::vector<uint8_t> expected = {4, 0, 2, 0, 0, 0, 7, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(fileBytes(recordFile("int_array.bin")), expected);
  EXPECT_EQ(ref.type, 63);
  EXPECT_EQ(ref.size, 14);
  EXPECT_EQ(ref.trailingSize, 8);
  RecordArray<double> none(0);
  EXPECT_EQ(none.block(), nullptr);
  EXPECT_EQ(none.count(), 0);
}

// A record whose fields disagree with the array or with its block is
// refused before anything is sized from them.
TEST(ArrayRecordLayout, MismatchedSizeOrCountIsAFormatError) {
  struct Case {
    const char* name;
    void (*damage)(std::vector<uint8_t>&, ObjRef&);
    int32_t error;
  };
  // Two doubles make 6 + 16 = 22 bytes. A count of 3 needs 24 bytes where 16 follow; byte 5 is the
  // count's highest, so 0x7F makes it 2130706434 and 0xFF makes it -16777214. Cutting 8 bytes
  // leaves the fields intact but the reference longer than the file, which gives a different
  // error.
  const Case cases[] = {
      {"element size of ints read as doubles", [](std::vector<uint8_t>& b, ObjRef&) { b[0] = 4; }, 502},
      {"count beyond the block", [](std::vector<uint8_t>& b, ObjRef&) { b[2] = 3; }, 502},
      {"huge count", [](std::vector<uint8_t>& b, ObjRef&) { b[5] = 0x7F; }, 502},
      {"negative count", [](std::vector<uint8_t>& b, ObjRef&) { b[5] = 0xFF; }, 502},
      {"block beyond the file", [](std::vector<uint8_t>& b, ObjRef&) { b.resize(b.size() - 8); }, 2101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    threadErrorClear();
    const std::vector<double> back = roundTrip<double>("damaged.bin", {1.0, 2.0}, false, c.damage);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    EXPECT_TRUE(back.empty());
  }
  threadErrorClear();
}

TEST(ArrayRecordLayout, DoublesResizeKeepingTheLeadingOnesAndZeroingTheRest) {
  RecordArray<double> a;
  ASSERT_NE(allocateDoubles(a, 4), nullptr);
  for (int32_t i = 0; i < 4; ++i) a[i] = i + 1.0;
  ASSERT_TRUE(resizeDoubles(a, 2));
  EXPECT_EQ(a.count(), 2);
  EXPECT_EQ(a[1], 2.0);
  // Growing back over the two dropped elements must not bring back 3.0 and 4.0.
  ASSERT_TRUE(resizeDoubles(a, 5));
  EXPECT_EQ(a[0], 1.0);
  EXPECT_EQ(a[1], 2.0);
  for (int32_t i = 2; i < 5; ++i) EXPECT_EQ(a[i], 0.0) << "element " << i << " shows an old value";
  ASSERT_NE(allocateDoubles(a, 3), nullptr);
  EXPECT_EQ(a[0], 0.0);
}

TEST(ArrayRecordLayout, OwnersStoreAReferenceOrAnEmptyOne) {
  workIOFile file;
  ASSERT_TRUE(file.create(recordFile("owner.bin")));
  RecordArray<int> ints(3);
  ints[2] = 9;
  ObjRef ownerRef;
  {
    diskBuffer owner(file, 99, 36);
    writeIntArrayRecord(owner, &ints);
    writeDoubleArrayRecord(owner, nullptr);
    owner.finish(ownerRef, nullptr, 0);
  }
  ASSERT_EQ(currentThreadErrorCode(), 0);
  diskBuffer owner(file);
  owner.openRecord(ownerRef);
  // Read in the order written: the int array first, then the double array, whose empty reference
  // comes back as null.
  std::unique_ptr<RecordArray<int>> back = readIntArrayRecord(owner);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->count(), 3);
  EXPECT_EQ((*back)[2], 9);
  EXPECT_EQ(readDoubleArrayRecord(owner), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST(ArrayRecordLayout, UnsignedArraysAreZeroedAndFilledWordByWord) {
  std::unique_ptr<RecordArray<unsigned int>> a = RecordArray<unsigned int>::construct(3);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->count(), 3);
  EXPECT_EQ((*a)[2], 0u);
  fillWords(*a, 0xFFFFFFFEu);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ((*a)[i], 0xFFFFFFFEu);
  std::unique_ptr<RecordArray<unsigned int>> none = RecordArray<unsigned int>::construct(0);
  // Zero elements still give an object, with a count of 0; filling it does nothing.
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->count(), 0);
  fillWords(*none, 7u);
  EXPECT_EQ(none->count(), 0);
  RecordArray<int> ints;
  ASSERT_NE(ints.allocateIntsZeroed(2), nullptr);
  // The word is stored bit for bit: 4294967291 reads back as the int -5.
  fillWords(ints, static_cast<uint32_t>(-5));
  EXPECT_EQ(ints[0], -5);
  EXPECT_EQ(ints[1], -5);
}

}  // namespace
}  // namespace tamrix
