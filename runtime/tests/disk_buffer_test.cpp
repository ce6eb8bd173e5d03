#include "runtime/records/disk_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/records/obj_ref.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

std::filesystem::path pathOf(const char* name) { return testing::testRunDirectory() / name; }

std::vector<uint8_t> fileBytes(const char* name) {
  std::ifstream in(pathOf(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DiskBuffer, WritesLittleEndianFieldsThenTheTrailingPart) {
  workIOFile file;
  ASSERT_TRUE(file.create(pathOf("fields.bin")));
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
  EXPECT_EQ(record.finish(second, trailing, 3), 9);
  file.close();
  ASSERT_EQ(currentThreadErrorCode(), 0);

  const std::vector<uint8_t> expected = {9, 0xFE, 0xFF, 4, 3, 2, 1, 6, 5, 'a', 'b', 0};
  EXPECT_EQ(fileBytes("fields.bin"), expected);
  EXPECT_EQ(first.type, 12);
  EXPECT_EQ(first.size, 3);
  EXPECT_EQ(second.type, 40);
  EXPECT_EQ(second.position, 3);
  EXPECT_EQ(second.size, 9);
  EXPECT_EQ(second.trailingSize, 3);
  EXPECT_EQ(second.trailingPosition(), 9);
}

TEST(DiskBuffer, WritingPastTheDeclaredSizeIsRefused) {
  workIOFile file;
  ASSERT_TRUE(file.create(pathOf("past.bin")));
  diskBuffer record(file, 63, 6);
  record.writeInt32(1);
  record.writeInt16(2);
  EXPECT_EQ(currentThreadErrorCode(), 0) << "exactly the declared size fits";
  record.writeByte(3);
  EXPECT_THAT(nullptr, HasPendingError(508));
  EXPECT_EQ(threadErrorRecord().detail.view(),
            "-  (7-6-1)   obType: 63\n\nPlease report this error message to KMA");
  EXPECT_EQ(record.position(), 6);
  ObjRef ref;
  EXPECT_EQ(record.finish(ref, nullptr, 0), 0) << "nothing is written after the error";
  threadErrorClear();
}

TEST(DiskBuffer, EmptyRecordsWriteNothing) {
  workIOFile file;
  ASSERT_TRUE(file.create(pathOf("empty.bin")));
  diskBuffer record(file, 3, 0);
  ObjRef ref;
  ref.position = 77;
  EXPECT_EQ(record.finish(ref, nullptr, 0), 0);
  EXPECT_EQ(ref.type, 3);
  EXPECT_EQ(ref.size, 0);
  EXPECT_EQ(ref.position, 0);
  file.close();
  EXPECT_TRUE(fileBytes("empty.bin").empty());
}

TEST(DiskBuffer, ReadsTheFixedPartInTheFilesByteOrder) {
  workIOFile file;
  ASSERT_TRUE(file.create(pathOf("read.bin")));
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
  EXPECT_EQ(reader.readByte(), 0);
  EXPECT_THAT(nullptr, HasPendingError(502));
  threadErrorClear();
  uint8_t payload[4] = {};
  ASSERT_TRUE(file.readAt(ref.trailingPosition(), ref.trailingSize, payload));
  EXPECT_EQ(payload[3], 4);

  // The same bytes in a big-endian file: 01 02 read as 258.
  file.setBigEndian(true);
  diskBuffer swapped(file);
  swapped.openRecord(ref);
  EXPECT_EQ(swapped.readByte(), 0x7F) << "bytes are never reversed";
  EXPECT_EQ(swapped.readInt16(), 0x0201);
  EXPECT_EQ(swapped.readInt32(), static_cast<int32_t>(0xFBFFFFFF));
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST(DiskBuffer, ReferencesWithoutAFixedPartAndBadSizes) {
  workIOFile file;
  ASSERT_TRUE(file.create(pathOf("refs.bin")));
  ObjRef none;
  diskBuffer reader(file);
  reader.openRecord(none);
  EXPECT_EQ(reader.declaredSize(), 0);
  (void)reader.readInt16();
  EXPECT_THAT(nullptr, HasPendingError(502)) << "type 0 loads an empty buffer";
  threadErrorClear();

  ObjRef text;
  text.type = 3;
  text.size = 5;
  text.trailingSize = 5;
  reader.openRecord(text);
  EXPECT_EQ(reader.declaredSize(), 0);
  EXPECT_EQ(currentThreadErrorCode(), 0);

  ObjRef bad;
  bad.type = 63;
  bad.size = 2;
  bad.trailingSize = 5;
  reader.openRecord(bad);
  EXPECT_THAT(nullptr, HasPendingError(512));
  threadErrorClear();
  reader.loadRecord(text, 200000001);
  EXPECT_THAT(nullptr, HasPendingError(512));
  threadErrorClear();

  ObjRef beyond;
  beyond.type = 63;
  beyond.size = 8;
  beyond.position = 100;
  reader.openRecord(beyond);
  EXPECT_THAT(nullptr, HasPendingError(47)) << "the file ends before the record";
  threadErrorClear();
  // A damaged reference to the largest record a file may hold is refused
  // before a block is taken for it.
  beyond.size = diskBuffer::kMaxRecordSize;
  beyond.position = 0;
  reader.openRecord(beyond);
  EXPECT_THAT(nullptr, HasPendingError(47));
  EXPECT_EQ(reader.declaredSize(), 0);
  threadErrorClear();
}

TEST(WorkIOFile, OpeningAMissingFileFails) {
  workIOFile file;
  EXPECT_FALSE(file.open(pathOf("no-such-file.wf1")));
  EXPECT_THAT(nullptr, HasPendingError(46));
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
