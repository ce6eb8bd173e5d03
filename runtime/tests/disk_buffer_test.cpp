/*
 * Checks the exact bytes and references that diskBuffer produces, and that readers get the same
 * values back. A writer is given a record type and a fixed size, takes its fields in order, and
 * finish() puts the record into the workIOFile and fills an ObjRef. A reader is then pointed at
 * that ObjRef with openRecord() and takes the fields in the same order, with numbers decoded in
 * the byte order set on the file. Failures are left as the thread's pending error, which stays
 * until threadErrorClear(), so a test clears it before its next step.
 */
#include "runtime/records/disk_buffer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/display_format.h"
#include "runtime/object.h"
#include "runtime/records/obj_ref.h"
#include "runtime/records/string_records.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// The tests share one run directory, so each needs file names of its own.
std::filesystem::path bufferFilePath(const char* name) { return testing::testRunDirectory() / name; }

TEST(DiskBuffer, WritesLittleEndianFieldsThenTheTrailingPart) {
  workIOFile file;
  ASSERT_TRUE(file.create(bufferFilePath("fields.bin")));
  ObjRef first;
  {
    diskBuffer record(file, 12, 3);
    record.writeByte(9);
    record.writeInt16(-2);
    record.finish(first, nullptr, 0);
  }
  ObjRef second;
  diskBuffer record(file, 40, 6);
  record.writeInt32(0x01020304);
  record.writeInt16(0x0506);
  const char trailing[3] = {'a', 'b', '\0'};
  // The result counts the whole record: 6 fixed bytes and 3 trailing ones.
  EXPECT_EQ(record.finish(second, trailing, 3), 9);
  // The file is closed before its bytes are read back through the path.
  file.close();
  ASSERT_EQ(currentThreadErrorCode(), 0);

  const std::vector<uint8_t> expected = {9, 0xFE, 0xFF, 4, 3, 2, 1, 6, 5, 'a', 'b', 0};
  EXPECT_EQ(testing::runFileBytes("fields.bin"), expected);
  EXPECT_EQ(first.type, 12);
  EXPECT_EQ(first.size, 3);
  EXPECT_EQ(second.type, 40);
  EXPECT_EQ(second.position, 3);
  EXPECT_EQ(second.size, 9);
  EXPECT_EQ(second.trailingSize, 3);
  // The trailing part is found from the record's end: position 3 plus size 9 minus trailing size 3
  // gives 9.
  EXPECT_EQ(second.trailingPosition(), 9);
}

TEST(DiskBuffer, WritingPastTheDeclaredSizeIsRefused) {
  workIOFile file;
  ASSERT_TRUE(file.create(bufferFilePath("past.bin")));
  diskBuffer record(file, 63, 6);
  record.writeInt32(1);
  record.writeInt16(2);
  EXPECT_EQ(currentThreadErrorCode(), 0) << "exactly the declared size fits";
  record.writeByte(3);
  // The null pointer carries nothing; what is tested is the thread's pending error against the
  // code given to the matcher.
  EXPECT_THAT(nullptr, HasPendingError(508));
  EXPECT_EQ(threadErrorRecord().detail.view(),
            "-  (7-6-1)   obType: 63\n\nPlease report this error message to KMA");
  // The refused byte does not move the position, which stays at the declared 6.
  EXPECT_EQ(record.position(), 6);
  ObjRef ref;
  EXPECT_EQ(record.finish(ref, nullptr, 0), 0) << "nothing is written after the error";
  threadErrorClear();
}

TEST(DiskBuffer, EmptyRecordsWriteNothing) {
  workIOFile file;
  ASSERT_TRUE(file.create(bufferFilePath("empty.bin")));
  diskBuffer record(file, 3, 0);
  ObjRef ref;
  // A value left over from earlier use, to show that finish() sets the position to 0 even when it
  // writes nothing.
  ref.position = 77;
  EXPECT_EQ(record.finish(ref, nullptr, 0), 0);
  EXPECT_EQ(ref.type, 3);
  EXPECT_EQ(ref.size, 0);
  EXPECT_EQ(ref.position, 0);
  file.close();
  EXPECT_TRUE(testing::runFileBytes("empty.bin").empty());
}

TEST(DiskBuffer, ReadsTheFixedPartInTheFilesByteOrder) {
  workIOFile file;
  ASSERT_TRUE(file.create(bufferFilePath("read.bin")));
  ObjRef ref;
  diskBuffer writer(file, 63, 7);
  writer.writeByte(0x7F);
  writer.writeInt16(0x0102);
  writer.writeInt32(-5);
  const uint8_t trailing[4] = {1, 2, 3, 4};
  writer.finish(ref, trailing, 4);

  diskBuffer reader(file);
  reader.openRecord(ref);
  EXPECT_EQ(reader.declaredSize(), 7) << "the trailing part stays in the file";
  EXPECT_EQ(reader.readByte(), 0x7F);
  EXPECT_EQ(reader.readInt16(), 0x0102);
  EXPECT_EQ(reader.readInt32(), -5);
  // All 7 fixed bytes are consumed, so this read yields 0 and leaves error 502; the result alone
  // cannot be told from a stored zero.
  EXPECT_EQ(reader.readByte(), 0);
  EXPECT_THAT(nullptr, HasPendingError(502));
  threadErrorClear();
  uint8_t payload[4] = {};
  // The trailing part is no part of the reader's buffer, so it is fetched straight from the file
  // at the position the reference gives.
  ASSERT_TRUE(file.readAt(ref.trailingPosition(), ref.trailingSize, payload));
  EXPECT_EQ(payload[3], 4);

  // The same bytes in a big-endian file: 01 02 read as 258.
  file.setBigEndian(true);
  diskBuffer swapped(file);
  swapped.openRecord(ref);
  EXPECT_EQ(swapped.readByte(), 0x7F) << "bytes are never reversed";
  EXPECT_EQ(swapped.readInt16(), 0x0201);
  // -5 lies in the file as FB FF FF FF; taken with the high byte first this is 0xFBFFFFFF.
  EXPECT_EQ(swapped.readInt32(), static_cast<int32_t>(0xFBFFFFFF));
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST(DiskBuffer, ReferencesWithoutAFixedPartAndBadSizes) {
  workIOFile file;
  ASSERT_TRUE(file.create(bufferFilePath("refs.bin")));
  ObjRef none;
  diskBuffer reader(file);
  reader.openRecord(none);
  EXPECT_EQ(reader.declaredSize(), 0);
  (void)reader.readInt16();
  EXPECT_THAT(nullptr, HasPendingError(502)) << "type 0 loads an empty buffer";
  threadErrorClear();

  // The fixed part is size minus trailing size, here 5 - 5 = 0, which is valid and loads nothing.
  ObjRef text;
  text.type = 3;
  text.size = 5;
  text.trailingSize = 5;
  reader.openRecord(text);
  EXPECT_EQ(reader.declaredSize(), 0);
  EXPECT_EQ(currentThreadErrorCode(), 0);

  // The trailing part claims more than the whole record: 2 - 5 would leave a fixed part of -3.
  ObjRef bad;
  bad.type = 63;
  bad.size = 2;
  bad.trailingSize = 5;
  reader.openRecord(bad);
  EXPECT_THAT(nullptr, HasPendingError(512));
  threadErrorClear();
  // loadRecord() takes the fixed size as an argument, so the reference accepted a moment ago still
  // fails when the size passed with it is too large.
  reader.loadRecord(text, 200000001);
  EXPECT_THAT(nullptr, HasPendingError(512));
  threadErrorClear();

  ObjRef beyond;
  beyond.type = 63;
  beyond.size = 8;
  beyond.position = 100;
  reader.openRecord(beyond);
  EXPECT_THAT(nullptr, HasPendingError(2101)) << "the file ends before the record";
  EXPECT_EQ(reader.block(), nullptr) << "no block is taken for a record the file does not hold";
  threadErrorClear();
  // A damaged reference to the largest record a file may hold is refused
  // before a block is taken for it.
  beyond.size = diskBuffer::kMaxRecordSize;
  // At position 0 the refusal can come only from the size, as nothing has been written to this
  // file.
  beyond.position = 0;
  reader.openRecord(beyond);
  EXPECT_THAT(nullptr, HasPendingError(2101));
  EXPECT_EQ(reader.block(), nullptr);
  threadErrorClear();
}

// A file of `size` bytes, all zero but `bytes` at `at`: sparse, so that
// one of more than 2 GiB costs no disk.
std::filesystem::path sparseFile(const char* name, int64_t size, int64_t at, const std::string& bytes) {
  const std::filesystem::path path = bufferFilePath(name);
  { std::ofstream out(path, std::ios::binary | std::ios::trunc); }
  std::filesystem::resize_file(path, static_cast<uintmax_t>(size));
  // Opening for both reading and writing keeps the length just set; opening for output alone would
  // cut the file back to nothing.
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(at);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// The trailing text of a record is read where the record puts it: behind a
// fixed part that ends past 2^31 - 1, and never before the record's start.
TEST(DiskBuffer, TrailingTextLiesInsideItsRecord) {
  // Two fixed bytes from 2^31 - 1 on, then "abc" and its NUL.
  const int64_t start = INT32_MAX;
  // The literal is split after the second \x07 because a hex escape takes in as many hex digits as
  // follow, and the letters a, b and c are hex digits. The six bytes are two fixed ones, the text
  // and its NUL.
  const std::filesystem::path across = sparseFile("across.bin", start + 16, start,
                                                  std::string("\x07\x07"
                                                              "abc\0",
                                                              6));
  {
    workIOFile file;
    ASSERT_TRUE(file.open(across));
    diskBuffer reader(file);
    // Size 6 less trailing size 4 leaves 2 fixed bytes. The text therefore starts at 2147483647 +
    // 2, which a 32-bit signed position cannot hold.
    reader.openRecord(ObjRef{63, 6, 4, INT32_MAX, 0});
    ASSERT_EQ(reader.declaredSize(), 2);
    std::string text;
    // The length asked for leaves out the NUL, although the trailing size of 4 counts it.
    ASSERT_TRUE(reader.readTrailingText(3, text));
    EXPECT_EQ(text, "abc") << "the trailing part starts at 2^31 + 1";
    file.close();
  }
  std::filesystem::remove(across);

  // "xyz" and its NUL, then a record of 4 bytes at 8 whose reference claims
  // an 8-byte trailing part: it would start at 4, before the record.
  const std::filesystem::path before = sparseFile("before.bin", 16, 4,
                                                  std::string("xyz\0"
                                                              "\x07\x07\x07\x07",
                                                              8));
  workIOFile file;
  ASSERT_TRUE(file.open(before));
  diskBuffer reader(file);
  // The fixed size is passed in because openRecord() would work it out as 4 - 8 and refuse the
  // reference at once. The load has to succeed so that the check in readTrailingText() is the one
  // reached: 8 + 4 - 8 = 4 lies before the record, exactly where "xyz" is stored.
  reader.loadRecord(ObjRef{63, 4, 8, 8, 0}, 4);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // Filled beforehand to show that a refused read empties the caller's string and does not leave
  // old text in it.
  std::string text = "kept";
  EXPECT_FALSE(reader.readTrailingText(3, text));
  EXPECT_THAT(nullptr, HasPendingError(51));
  EXPECT_EQ(text, "");
  threadErrorClear();
}

TEST(WorkIOFile, OpeningAMissingFileFails) {
  workIOFile file;
  EXPECT_FALSE(file.open(bufferFilePath("no-such-file.wf1")));
  EXPECT_THAT(nullptr, HasPendingError(9));
  threadErrorClear();
}

// Bytes appended to a fresh file as one record of the type, for the readers.
ObjRef recordOf(workIOFile& file, int16_t type, const std::vector<uint8_t>& fixed) {
  ObjRef ref;
  // The declared size is the length of the given bytes, and writeBytes() stores them unchanged. A
  // test can thus lay down a record in big-endian form, which the numeric writers do not produce
  // here.
  diskBuffer writer(file, type, static_cast<int32_t>(fixed.size()));
  writer.writeBytes(fixed.data(), static_cast<int32_t>(fixed.size()));
  writer.finish(ref, nullptr, 0);
  return ref;
}

TEST(DiskBuffer, TypedWritersLayOutLittleEndianFields) {
  workIOFile file;
  ASSERT_TRUE(file.create(bufferFilePath("typed.bin")));
  ObjRef nested{3, 7, 7, 0x01020304, -1};
  RangeRecord range{{1, -2, 3}, {4, -5, 0x7FFFFFFF}};
  DateDescriptorRecord descriptor{1.5, {7, -8}, {9, 10, 11, 12, -13}};
  ObjRef ref;
  // The terms follow the order of the writes below: int64, float, double, reference, range, date
  // descriptor and 16-byte block, 104 bytes in all. A new field needs its size added here, or its
  // write runs past the declared size and is refused.
  diskBuffer record(file, 63, 8 + 4 + 8 + 18 + 18 + 32 + 16);
  record.writeInt64(-2);
  record.writeFloat(0.5f);
  record.writeDouble(-2.0);
  record.writeObjectRef(nested);
  record.writeRange(range);
  record.writeDateDescriptor(descriptor);
  record.writeBlock16(1, 2, 3, -1);
  record.finish(ref, nullptr, 0);
  file.close();
  ASSERT_EQ(currentThreadErrorCode(), 0);

  // IEEE 754: 0.5f is 3F000000, -2.0 is C000000000000000, 1.5 is 3FF8000000000000.
  const std::vector<uint8_t>
      expected = {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // int64 -2
                  0x00, 0x00, 0x00, 0x3F,                          // float 0.5
                  0,    0,    0,    0,    0,    0,    0x00, 0xC0,  // double -2
                  3,    0,    7,    0,    0,    0,    7,    0,    0,    0,    4,
                  3,    2,    1,    0xFF, 0xFF, 0xFF, 0xFF,  // reference
                  1,    0,    0xFE, 0xFF, 3,    0,    4,    0,    0,    0,    0xFB,
                  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F,  // range
                  0,    0,    0,    0,    0,    0,    0xF8, 0x3F, 7,    0,    0xF8,
                  0xFF, 9,    0,    0,    0,    10,   0,    0,    0,    11,   0,
                  0,    0,    12,   0,    0,    0,    0xF3, 0xFF, 0xFF, 0xFF,  // date descriptor
                  1,    0,    0,    0,    2,    0,    0,    0,    3,    0,    0,
                  0,    0xFF, 0xFF, 0xFF, 0xFF};  // 16-byte block
  // Comparing raw bytes catches a wrong width or order that a writer and a reader sharing the same
  // mistake would hide.
  EXPECT_EQ(testing::runFileBytes("typed.bin"), expected);

  workIOFile in;
  ASSERT_TRUE(in.open(bufferFilePath("typed.bin")));
  diskBuffer reader(in);
  reader.openRecord(ref);
  EXPECT_EQ(reader.readInt64(), -2);
  EXPECT_EQ(reader.readFloat(), 0.5f);
  EXPECT_EQ(reader.readDouble(), -2.0);
  EXPECT_EQ(reader.readObjectRef(), nested);
  EXPECT_EQ(reader.readRange(), range);
  EXPECT_EQ(reader.readDateDescriptor(), descriptor);
  EXPECT_EQ(reader.readBlock16(), (Block16{1, 2, 3, -1}));
  // The reads must use up the fixed part exactly; a field read too narrow would leave bytes over.
  EXPECT_EQ(reader.position(), reader.declaredSize());
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST(DiskBuffer, BigEndianFilesHaveEveryNumberReversed) {
  workIOFile file;
  ASSERT_TRUE(file.create(bufferFilePath("big.bin")));
  // The fields as a big-endian file holds them.
  const std::vector<uint8_t>
      fixed = {0x01, 0x02,                                      // int16 258
               0xFF, 0xFF, 0xFF, 0xFE,                          // int32 -2
               0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02,  // int64 2^32 + 2
               0x3F, 0x00, 0x00, 0x00,                          // float 0.5
               0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // double -2
               0x00, 0x00, 0x00, 0x00,                          // time 0
               0x00, 0x4E, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00,
               0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,  // reference 78, 9, 0, 256, 0
               0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x00, 0x00, 0x04, 0x00,
               0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x06,  // range
               0x3F, 0xF8, 0,    0,    0,    0,    0,    0,    0x00, 0x07, 0xFF,
               0xF8, 0,    0,    0,    9,    0,    0,    0,    10,   0,    0,
               0,    11,   0,    0,    0,    12,   0xFF, 0xFF, 0xFF, 0xF3,  // date descriptor
               1,    0,    0,    0,    2,    0,    0,    0,    3,    0,    0,
               0,    4,    0,    0,    0,  // 16-byte block: as stored
               0xAB};                      // a byte
  // The bytes are already in big-endian order, so they are stored as they stand and the file is
  // switched over only for reading.
  const ObjRef ref = recordOf(file, 63, fixed);
  file.setBigEndian(true);
  diskBuffer reader(file);
  reader.openRecord(ref);
  EXPECT_EQ(reader.readInt16(), 258);
  EXPECT_EQ(reader.readInt32(), -2);
  // The eight bytes are reversed as one number. Reversing each half by itself would give 2^33 + 1.
  EXPECT_EQ(reader.readInt64(), (int64_t{1} << 32) + 2);
  EXPECT_EQ(reader.readFloat(), 0.5f);
  EXPECT_EQ(reader.readDouble(), -2.0);
  // The stored value is 0, so the number expected here is entirely what readTime() adds.
  EXPECT_EQ(reader.readTime(), 2082826800) << "time stamps move onto this system's clock";
  EXPECT_EQ(reader.readObjectRef(), (ObjRef{78, 9, 0, 256, 0}));
  EXPECT_EQ(reader.readRange(), (RangeRecord{{1, 2, 3}, {4, 5, 6}}));
  // The double, the two 16-bit and the five 32-bit fields are each reversed on their own;
  // reversing the 32 bytes as one run would also swap the fields.
  EXPECT_EQ(reader.readDateDescriptor(), (DateDescriptorRecord{1.5, {7, -8}, {9, 10, 11, 12, -13}}));
  EXPECT_EQ(reader.readBlock16(), (Block16{1, 2, 3, 4})) << "the block is never reversed";
  EXPECT_EQ(reader.readByte(), 0xAB);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// A display block is taken whole: its five words in the file's byte order,
// its three settings as stored, and three bytes that carry nothing.
TEST(DiskBuffer, DisplayBlocksAreReadWholeInTheFilesByteOrder) {
  workIOFile file;
  ASSERT_TRUE(file.create(bufferFilePath("display.bin")));
  // Ten bytes of words, three settings and three unused bytes make up the block. The 0x7E behind
  // it shows where the next read starts.
  const std::vector<uint8_t> fixed = {0x32, 0x00, 0x19, 0x80, 0x32, 0x80, 0x78, 0x00, 0xFF,
                                      0xFF, 5,    9,    3,    0xAA, 0xBB, 0xCC, 0x7E};
  const ObjRef ref = recordOf(file, 63, fixed);
  struct Case {
    bool bigEndian;
    int16_t number, alternate, text, width, extra;
  };
  // The second word is stored as 19 80: 0x8019 with the low byte first, 0x1980 with the high byte
  // first. The casts are there because 0x8019 and 0x8032 exceed the int16_t maximum.
  const Case cases[] = {
      {false, 0x0032, static_cast<int16_t>(0x8019), static_cast<int16_t>(0x8032), 120, -1},
      {true, 0x3200, 0x1980, 0x3280, 0x7800, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bigEndian ? "big-endian" : "little-endian");
    file.setBigEndian(c.bigEndian);
    diskBuffer reader(file);
    reader.openRecord(ref);
    DisplayFormat f;
    ASSERT_TRUE(reader.readDisplayFormat(f));
    EXPECT_EQ(f.numberWord, c.number);
    EXPECT_EQ(f.alternateWord, c.alternate);
    EXPECT_EQ(f.textWord, c.text);
    EXPECT_EQ(f.columnWidth, c.width);
    EXPECT_EQ(f.extra, c.extra);
    EXPECT_EQ(std::vector<uint8_t>(f.settings, f.settings + 3), (std::vector<uint8_t>{5, 9, 3}))
        << "as stored, not the defaults";
    EXPECT_EQ(reader.readByte(), 0x7E) << "the block is 16 bytes long";
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }

  // A record too short for the block: refused, the format as it was.
  file.setBigEndian(false);
  // Fifteen bytes, one short of the block, so that a read which filled the format field by field
  // would already have changed numberWord before it failed.
  const ObjRef shortRef = recordOf(file, 63, std::vector<uint8_t>(fixed.begin(), fixed.begin() + 15));
  diskBuffer reader(file);
  reader.openRecord(shortRef);
  DisplayFormat f;
  f.numberWord = 7;
  EXPECT_FALSE(reader.readDisplayFormat(f));
  EXPECT_THAT(nullptr, HasPendingError(502));
  threadErrorClear();
  EXPECT_EQ(f.numberWord, 7);
}

// A small fixed part is held in the buffer, a larger one in a block: one
// reader loading records on either side of the bound in turn reads each
// byte as written and stops at each record's end.
TEST(DiskBuffer, SmallAndLargeFixedPartsReadAlike) {
  workIOFile file;
  ASSERT_TRUE(file.create(bufferFilePath("bound.bin")));
  // Larger and smaller sizes alternate, so the one reader below has to switch between its held
  // bytes and a block in both directions.
  const int32_t sizes[] = {diskBuffer::kHeldBytes + 1,  1, diskBuffer::kHeldBytes, diskBuffer::kHeldBytes - 1,
                           diskBuffer::kHeldBytes + 40, 8};
  std::vector<ObjRef> refs;
  for (const int32_t size : sizes) {
    ObjRef ref;
    diskBuffer writer(file, 63, size);
    // The pattern depends on the record's size as well as on the index, which helps bytes left
    // over from the record before to show up.
    for (int32_t i = 0; i < size; ++i) writer.writeByte(static_cast<uint8_t>((i * 7 + size) & 0xFF));
    writer.finish(ref, nullptr, 0);
    refs.push_back(ref);
  }
  ASSERT_EQ(currentThreadErrorCode(), 0);
  diskBuffer reader(file);
  for (size_t k = 0; k < refs.size(); ++k) {
    const int32_t size = sizes[k];
    SCOPED_TRACE(size);
    reader.openRecord(refs[k]);
    EXPECT_EQ(reader.declaredSize(), size);
    // The bound itself still counts as small: a record of exactly kHeldBytes has no block.
    EXPECT_EQ(reader.block() == nullptr, size <= diskBuffer::kHeldBytes);
    uint8_t peeked = 0;
    // The position is still 0 after opening, so offset size - 1 is the last byte of the record.
    ASSERT_TRUE(reader.peekBytes(&peeked, 1, size - 1));
    EXPECT_EQ(peeked, static_cast<uint8_t>(((size - 1) * 7 + size) & 0xFF));
    std::vector<uint8_t> read(static_cast<size_t>(size));
    // For the record of one byte this reads 0 bytes and must still succeed; the byte itself comes
    // from readByte() on the next line.
    ASSERT_TRUE(reader.readBytes(read.data(), size - 1));
    read[static_cast<size_t>(size) - 1] = reader.readByte();
    for (int32_t i = 0; i < size; ++i)
      ASSERT_EQ(read[static_cast<size_t>(i)], static_cast<uint8_t>((i * 7 + size) & 0xFF)) << i;
    EXPECT_EQ(reader.readByte(), 0);
    EXPECT_THAT(nullptr, HasPendingError(502));
    threadErrorClear();
  }
}

TEST(DiskBuffer, PeekingLeavesThePositionAndStaysInTheRecord) {
  workIOFile file;
  ASSERT_TRUE(file.create(bufferFilePath("peek.bin")));
  const ObjRef ref = recordOf(file, 63, {1, 2, 3, 4});
  diskBuffer reader(file);
  reader.openRecord(ref);
  EXPECT_EQ(reader.readByte(), 1);
  uint8_t two[2] = {};
  // The offset counts from the current position, not from the start of the record: position 1 plus
  // offset 1 gives the bytes at index 2 and 3.
  ASSERT_TRUE(reader.peekBytes(two, 2, 1));
  EXPECT_EQ(two[0], 3);
  EXPECT_EQ(two[1], 4);
  EXPECT_EQ(reader.position(), 1);
  // Position 1 plus offset 2 starts inside the record at index 3, but the second byte would lie
  // past its end.
  EXPECT_FALSE(reader.peekBytes(two, 2, 2));
  EXPECT_THAT(nullptr, HasPendingError(502));
  threadErrorClear();
  EXPECT_FALSE(reader.peekBytes(two, 1, -2)) << "nothing before the record's start";
  EXPECT_THAT(nullptr, HasPendingError(502));
  threadErrorClear();
}

TEST(DiskBuffer, StringsAreStoredAsStringRecords) {
  workIOFile file;
  ASSERT_TRUE(file.create(bufferFilePath("strings.bin")));
  ObjRef text;
  ObjRef line;
  ObjRef empty;
  ObjRef holder;
  {
    // The fixed part is three references and nothing else. Each writeNestedString() stores the
    // text as a record of its own and adds only the reference to this one.
    diskBuffer record(file, 63, 3 * ObjRef::kBytes);
    record.writeNestedString(text, vstring("GDP growth"), recordtype::kString);
    record.writeNestedString(line, vstring("ls y c"), recordtype::kCommand);
    record.writeNestedString(empty, vstring(), recordtype::kString);
    record.finish(holder, nullptr, 0);
  }
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(text, (ObjRef{3, 11, 11, 0, 0})) << "no fixed part; the text and its NUL as trailing part";
  // Position 11 follows the 11 bytes of the first text; six characters and a NUL make 7.
  EXPECT_EQ(line, (ObjRef{8, 7, 7, 11, 0}));
  EXPECT_EQ(empty.size, 0) << "an empty text is an empty reference";
  EXPECT_EQ(empty.position, 0);
  // 11 + 7 = 18: the empty text took no room in the file.
  EXPECT_EQ(holder.position, 18) << "nested records lie before the record that refers to them";

  diskBuffer reader(file);
  reader.openRecord(holder);
  EXPECT_EQ(reader.readString().view(), "GDP growth");
  EXPECT_EQ(reader.readString().view(), "ls y c");
  EXPECT_TRUE(reader.readString().isEmpty());
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_TRUE(reader.readString().isEmpty()) << "no reference past the record's end";
  EXPECT_THAT(nullptr, HasPendingError(502));
  threadErrorClear();

  // Position and size still point at good text, so the refusal comes from the type alone.
  ObjRef notAString = text;
  notAString.type = 13;
  EXPECT_TRUE(readStringRecord(file, notAString).isEmpty());
  EXPECT_THAT(nullptr, HasPendingError(456));
  threadErrorClear();
  ObjRef pastTheEnd = text;
  pastTheEnd.position = 1000;
  EXPECT_TRUE(readStringRecord(file, pastTheEnd).isEmpty());
  EXPECT_THAT(nullptr, HasPendingError(2101));
  threadErrorClear();
}

TEST(DiskBuffer, MatrixDataSizeComesFromTheHead) {
  workIOFile file;
  ASSERT_TRUE(file.create(bufferFilePath("matrix.bin")));
  // rows 3, columns 2, reserved, auxiliary word, 6 elements, flags.
  const std::vector<uint8_t> head = {3, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0};
  // For type 13 the size is 8 bytes for each of the 6 elements and 4 for each of the 2 columns, 56
  // in all; type 15 has only the 48 bytes of elements.
  for (const auto& [type, size] : {std::pair<int16_t, int32_t>{13, 8 * 6 + 4 * 2}, {15, 8 * 6}}) {
    SCOPED_TRACE(type);
    const ObjRef ref = recordOf(file, type, head);
    diskBuffer reader(file);
    reader.openRecord(ref);
    (void)reader.readInt32();
    EXPECT_EQ(reader.matrixDataSize(), size);
    // The call sets the reader back to the start, although readInt32() had moved it to 4. Code
    // that asks for the size halfway through the head must expect to read from the beginning
    // again.
    EXPECT_EQ(reader.position(), 0);
  }
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// A named thing that writes one small record and an attribute block.
class RecordingObject : public object {
 public:
  // Keeps no note of earlier calls, so writing the same object twice gives two separate records.
  void write(workIOFile& file, ObjRef& ref) override {
    diskBuffer record(file, 32, 4);
    record.writeInt32(value);
    record.finish(ref, nullptr, 0);
  }
  // Returns what appendObjectRef() gives for the reference just added; the test below expects that
  // value as the last field of the object's own reference.
  int32_t writeAttributeBlock(workIOFile& file) override {
    ObjRef attributes{78, 0, 0, 0, 0};
    return file.appendObjectRef(attributes);
  }
  int32_t value = 7;
};

TEST(DiskBuffer, NestedObjectsWriteTheirRecordsFirst) {
  workIOFile file;
  ASSERT_TRUE(file.create(bufferFilePath("nested.bin")));
  RecordingObject inner;
  ObjRef first;
  ObjRef second;
  ObjRef absent;
  ObjRef outer;
  diskBuffer record(file, 63, 3 * ObjRef::kBytes);
  record.writeNestedObject(first, &inner, false);
  record.writeNestedObject(second, &inner, true);
  // A null object still adds an empty reference to the outer record, so the three slots stay
  // filled and the reader finds each reference at its place.
  record.writeNestedObject(absent, nullptr, true);
  record.finish(outer, nullptr, 0);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(first, (ObjRef{32, 4, 0, 0, 0}));
  // The second copy lies at 4, behind the first, and its attribute reference at 4 + 4 = 8. The
  // first was written with false and so has 0 in that field.
  EXPECT_EQ(second, (ObjRef{32, 4, 0, 4, 8})) << "the attribute reference follows the record";
  EXPECT_EQ(absent, ObjRef{});
  // Two records of 4 bytes and one attribute reference of 18 come before the outer record, which
  // therefore starts at 26.
  EXPECT_EQ(outer.position, 4 + 4 + 18);

  diskBuffer reader(file);
  reader.openRecord(outer);
  EXPECT_EQ(reader.readObjectRef(), first);
  EXPECT_EQ(reader.readObjectRef(), second);
  EXPECT_EQ(reader.readObjectRef(), ObjRef{});

  // With an error already pending no object is read. The caller gets null and the special type
  // kTypeWhileFailed, which replaces the 0 that type was set to.
  threadErrorSet(15);
  int32_t type = 0;
  EXPECT_EQ(reader.readNestedObjectTyped(type), nullptr);
  EXPECT_EQ(type, diskBuffer::kTypeWhileFailed);
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
