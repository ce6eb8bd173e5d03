/*
 * Writes chains of blocks through the storage's writer, then checks them through its reader or
 * directly in the file's bytes. A block is 256 bytes: a chain id, the number of the next block and
 * 248 bytes of data. Numbers that don't fit in the rest of a block start the next one, while
 * strings run on across the boundary. The tests share a fixture with one open storage, in which a
 * chain must be started, filled and flushed before it is read back. Errors stay in the reader or
 * writer until they are taken, so a test can do many steps and check once.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "readers/dbvault32/bank_status.h"
#include "readers/dbvault32/bank_storage.h"
#include "readers/dbvault32/byte_order.h"
#include "readers/dbvault32/object_record.h"
#include "readers/tests/dbvault32/bank_test_support.h"

namespace tamrix::bank {
namespace {

using testing::name15;
using testing::readFileBytes;
using testing::testFile;
using testing::TestStorage;
using testing::writeFileBytes;

// Each test gets its own fixture object, with the storage opened for writing in slot 0. Tests that
// need it read only close the slot and open the same path again.
class BankChains : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = testFile("chains.bnk");
    bool existed = false;
    ASSERT_EQ(openStorage(storage_, 0, path_, StorageMode::readWrite, false, existed), kStatusOk);
  }

  // Returns the first block's number, which is all a reader needs to find the chain. The fixture
  // has one writer, so finish a chain with endChain before starting another.
  int32_t startChain() {
    const int32_t first = storage_.files.allocateBlock(0);
    storage_.writer.start(0, first);
    return first;
  }

  // The flush comes first because the last block is usually only partly filled and its write can
  // still fail; the error is taken after it. A failed ASSERT leaves only this helper, not the test
  // that called it.
  void endChain() {
    storage_.writer.flush(false);
    ASSERT_EQ(storage_.writer.takeError(), kStatusOk);
  }

  // The data bytes of block n as they are in the file.
  std::vector<uint8_t> fileBlock(int32_t n) {
    // Block numbers count from 1, so block 3 begins at byte 512. The 256 bytes returned include
    // the two leading words, chain id at 0 and next block at 4, and the chain's data begins at
    // offset 8.
    const std::vector<uint8_t> file = readFileBytes(path_);
    return std::vector<uint8_t>(file.begin() + (n - 1) * 256, file.begin() + n * 256);
  }

  std::string path_;
  TestStorage storage_;
};

TEST_F(BankChains, EveryItemTypeCrossesBlockBoundaries) {
  const std::string longText(600, 'q');
  const int32_t first = startChain();
  ChainWriter& w = storage_.writer;
  // Filler puts each item near a boundary: 245 bytes, then an int32 that
  // must start the next block.
  std::vector<uint8_t> filler(247, 0x11);
  w.writeBytes(filler.data(), 245);
  w.writeInt32(-123456789);
  // The int32 left the position at 4, so 243 bytes bring it to 247 and leave a single byte, too
  // little for the double that follows.
  w.writeBytes(filler.data(), 243);
  w.writeDouble(-2.5);
  w.writeBytes(filler.data(), 247);
  w.writeUint16(65535);
  w.writeByte(0xFE);
  w.writeString(longText);
  w.writeString("");
  w.writeShortNumber(7);
  // A short number keeps three decimal digits: 1234 reads back as 234, and -5 as 995.
  w.writeShortNumber(1234);
  w.writeShortNumber(-5);
  w.writeBytes(name15("SIXTEEN BYTES").data(), 15);
  w.writeBytes(filler.data(), 200);
  w.writeDouble(std::bit_cast<double>(0x7FF8000000000001ULL));
  // The sign bit is set, the exponent is all ones and the fraction is not zero, which makes this a
  // negative NaN; the one above is positive. Building them from bits fixes the sign that the
  // reader is expected to keep.
  w.writeDouble(std::bit_cast<double>(0xFFF0000000000ABCULL));
  w.writeDouble(1e15);
  endChain();

  ChainReader& r = storage_.reader;
  r.start(0, first, false);
  std::vector<uint8_t> skipped(247);
  r.readBytes(skipped.data(), 245);
  EXPECT_EQ(r.readInt32(), -123456789);
  EXPECT_EQ(r.position(), 4) << "the int32 starts the second block";
  r.readBytes(skipped.data(), 243);
  EXPECT_EQ(r.readDouble(), -2.5);
  r.readBytes(skipped.data(), 247);
  EXPECT_EQ(r.readUint16(), 65535);
  EXPECT_EQ(r.readByte(), 0xFE);
  EXPECT_EQ(r.readStringValue(), longText);
  char small[8];
  EXPECT_EQ(r.readString(small, sizeof small), 0);
  EXPECT_STREQ(small, "");
  EXPECT_EQ(r.readShortNumber(), 7);
  EXPECT_EQ(r.readShortNumber(), 234);
  EXPECT_EQ(r.readShortNumber(), 995);
  uint8_t name[15];
  r.readBytes(name, 15);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name), 15), "SIXTEEN BYTES  ");
  r.readBytes(skipped.data(), 200);
  // Stored NaNs read as infinities of their sign.
  EXPECT_EQ(r.readDouble(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(r.readDouble(), -std::numeric_limits<double>::infinity());
  // Compared as bits, so that a difference in the last place of 1e15 would show.
  EXPECT_EQ(std::bit_cast<uint64_t>(r.readDouble()), 0x430C6BF526340000ULL);
  EXPECT_EQ(r.takeError(), kStatusOk);
  // Reading the last item raises no error by itself. Skipping to the end of the block and asking
  // for one more byte makes the reader look for a next block, and only then does it report the
  // chain's end.
  r.skipRestOfBlock();
  (void)r.readByte();
  EXPECT_EQ(r.takeError(), kStatusChainEnd);
}

TEST_F(BankChains, AStringRunsOnAcrossBlocksWithoutGaps) {
  const int32_t first = startChain();
  std::vector<uint8_t> filler(240, 0);
  // 240 filler bytes and the 4-byte length leave 4 bytes of the first block for text. The 300
  // characters therefore split into 4, 248 and 48, which the checks on the three blocks follow.
  storage_.writer.writeBytes(filler.data(), 240);
  std::string text(300, ' ');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  storage_.writer.writeString(text);
  endChain();
  const std::vector<int32_t> blocks = storage_.writer.blocks();
  ASSERT_EQ(blocks.size(), 3u);

  const std::vector<uint8_t> b1 = fileBlock(blocks[0]);
  const std::vector<uint8_t> b2 = fileBlock(blocks[1]);
  const std::vector<uint8_t> b3 = fileBlock(blocks[2]);
  EXPECT_EQ(loadInt32(b1.data() + 8 + 240), 300);
  EXPECT_EQ(std::string(b1.begin() + 8 + 244, b1.end()), text.substr(0, 4));
  EXPECT_EQ(std::string(b2.begin() + 8, b2.end()), text.substr(4, 248));
  EXPECT_EQ(std::string(b3.begin() + 8, b3.begin() + 8 + 48), text.substr(252));
  // The next words link the blocks in writing order, and 0 marks the last. The first and last
  // block carry the same chain id.
  EXPECT_EQ(loadInt32(b1.data() + 4), blocks[1]);
  EXPECT_EQ(loadInt32(b2.data() + 4), blocks[2]);
  EXPECT_EQ(loadInt32(b3.data() + 4), 0);
  EXPECT_EQ(loadInt32(b1.data()), loadInt32(b3.data()));

  // Read into a small buffer: cut, terminated, and the rest skipped.
  storage_.reader.start(0, first, false);
  storage_.reader.skipItems(240, 1);
  char buffer[10];
  // The return value is the stored length, not the number of characters copied: 300 here, though
  // the buffer takes 9 and a terminator. Position 48 in the third block shows that the unread text
  // was passed over, so a following item could be read.
  EXPECT_EQ(storage_.reader.readString(buffer, sizeof buffer), 300);
  EXPECT_EQ(std::string(buffer), text.substr(0, 9));
  EXPECT_EQ(storage_.reader.currentBlock(), blocks[2]);
  EXPECT_EQ(storage_.reader.position(), 48);
}

TEST_F(BankChains, ASeriesFrequencyAfterARemarkEndingNearTheBoundary) {
  const auto name = name15("GDP");
  startChain();
  writeRecordHeader(storage_.writer, name.data(), kKindSeries, "description", 100);
  // The header takes 18 + 4 + 11 + 4 = 37 bytes; a remark of 204 bytes
  // (4 + 204) ends 3 bytes before the boundary.
  storage_.writer.writeString(std::string(204, 'r'));
  EXPECT_EQ(storage_.writer.position(), 245);
  storage_.writer.writeInt32(300);
  endChain();
  const std::vector<int32_t> blocks = storage_.writer.blocks();
  ASSERT_EQ(blocks.size(), 2u);
  // Only 3 bytes were left, so the frequency is the first data word of the second block, right
  // after its 8 leading bytes.
  EXPECT_EQ(loadInt32(fileBlock(blocks[1]).data() + 8), 300);
}

// A current record begins with a format byte and 0xFF ahead of the name; the older layout begins
// with the name itself. Both must be readable from the same bank. The one header object is filled
// twice, so the second round of checks also shows that nothing of the newer record stays behind.
TEST_F(BankChains, RecordsWithoutTheFormatBytesReadAsFormatZero) {
  const int32_t newer = startChain();
  writeRecordHeader(storage_.writer, name15("NEW").data(), 12, "about", 500);
  endChain();
  const int32_t older = startChain();
  storage_.writer.writeBytes(name15("OLD").data(), 15);
  storage_.writer.writeByte(12);
  storage_.writer.writeString("older");
  storage_.writer.writeInt32(400);
  endChain();

  RecordHeader header;
  storage_.reader.start(0, newer, false);
  ASSERT_EQ(readRecordHeader(storage_.reader, header), kStatusOk);
  EXPECT_EQ(header.format, 3);
  EXPECT_EQ(std::string(header.name.begin(), header.name.end()), "NEW            ");
  EXPECT_EQ(header.description, "about");
  EXPECT_EQ(header.stamp, 500);
  storage_.reader.start(0, older, false);
  ASSERT_EQ(readRecordHeader(storage_.reader, header), kStatusOk);
  EXPECT_EQ(header.format, 0);
  EXPECT_EQ(std::string(header.name.begin(), header.name.end()), "OLD            ");
  EXPECT_EQ(header.kind, 12);
  EXPECT_EQ(header.description, "older");
  EXPECT_EQ(header.stamp, 400);
  EXPECT_EQ(recordFormatStatus(4), kStatusFormatTooNew);
  EXPECT_EQ(recordFormatStatus(3), kStatusOk);
}

TEST_F(BankChains, ABlockOfAnotherChainBreaksTheChainWhereItIsReached) {
  const int32_t first = startChain();
  // 62 int32 values take 248 bytes and fill the first block exactly, so the next one has to open a
  // second block.
  for (int32_t i = 0; i < 62; ++i) storage_.writer.writeInt32(i);
  storage_.writer.writeInt32(62);
  endChain();
  const int32_t second = storage_.writer.blocks()[1];
  // The bank is closed before its bytes are edited, so that the file is complete and no open
  // storage works on it meanwhile. The number of the second block is taken from the writer
  // beforehand.
  ASSERT_EQ(closeStorage(storage_, 0), kStatusOk);
  std::vector<uint8_t> file = readFileBytes(path_);
  storeInt32(file.data() + (second - 1) * 256, 999);
  writeFileBytes(path_, file);
  bool existed = false;
  ASSERT_EQ(openStorage(storage_, 0, path_, StorageMode::readOnly, false, existed), kStatusOk);

  ChainReader& r = storage_.reader;
  r.start(0, first, false);
  for (int32_t i = 0; i < 62; ++i) ASSERT_EQ(r.readInt32(), i);
  EXPECT_EQ(r.takeError(), kStatusOk);
  EXPECT_EQ(r.readInt32(), 0);
  // error() only looks, while takeError() also clears. That is why the status can be seen here,
  // still stops the next read, and is gone after it has been taken once.
  EXPECT_EQ(r.error(), kStatusChainBroken);
  EXPECT_EQ(r.readDouble(), 0.0) << "reads after an error give 0";
  EXPECT_EQ(r.takeError(), kStatusChainBroken);
  EXPECT_EQ(r.takeError(), kStatusOk);
}

TEST_F(BankChains, FreeingAsReadReturnsBlocksInReadingOrder) {
  const int32_t first = startChain();
  storage_.writer.writeString(std::string(600, 'z'));
  endChain();
  const std::vector<int32_t> blocks = storage_.writer.blocks();
  ASSERT_EQ(blocks.size(), 3u);
  // The last argument makes the reader free the chain's blocks as it goes. The length word and 600
  // characters take 604 bytes, hence three blocks, and readToEnd reports success where a plain
  // read past the end would give the chain-end status.
  storage_.reader.start(0, first, true);
  ASSERT_EQ(storage_.reader.readToEnd(), kStatusOk);
  const StorageSlot& slot = *storage_.files.slot(0);
  ASSERT_EQ(slot.freeCount, 3);
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_EQ(slot.freeBlocks[static_cast<size_t>(i)], blocks[static_cast<size_t>(i)]);
  // The free list is used from its end, so the block freed last is handed out first.
  EXPECT_EQ(storage_.files.allocateBlock(0), blocks.back());
}

// A copy takes a new header and then the source's blocks as they are, so
// every item keeps its place.
TEST_F(BankChains, ACopyKeepsTheLayoutOfTheBlocksItCopies) {
  const int32_t source = startChain();
  writeRecordHeader(storage_.writer, name15("FROM").data(), kKindSeries, "shared text", 100);
  for (int32_t i = 0; i < 70; ++i) storage_.writer.writeDouble(i + 0.25);
  storage_.writer.writeString(std::string(300, 's'));
  endChain();
  const size_t sourceBlocks = storage_.writer.blocks().size();

  ChainReader& r = storage_.reader;
  r.start(0, source, false);
  uint8_t head[18];
  // Moves the reader past the source's format bytes, name and kind; the bytes themselves are not
  // used. The new header written below has the same length, 1 + 1 + 15 + 1 = 18, which puts the
  // rest of the block at its old offset. A header of another length would shift items against the
  // block boundaries.
  r.readBytes(head, 18);
  const int32_t copy = startChain();
  storage_.writer.writeByte(3);
  storage_.writer.writeByte(0xFF);
  storage_.writer.writeBytes(name15("TO").data(), 15);
  storage_.writer.writeByte(kKindMatrix);
  storage_.writer.copyRestOfBlock(r);
  while (r.moveToNextBlock()) storage_.writer.copyRestOfBlock(r);
  // The copying loop ends when there is no next block, which the reader records as an error.
  // Taking it here also tells a complete copy from one cut short by a broken chain.
  EXPECT_EQ(r.takeError(), kStatusChainEnd);
  endChain();
  EXPECT_EQ(storage_.writer.blocks().size(), sourceBlocks);

  r.start(0, copy, false);
  RecordHeader header;
  ASSERT_EQ(readRecordHeader(r, header), kStatusOk);
  EXPECT_EQ(std::string(header.name.begin(), header.name.end()), "TO             ");
  EXPECT_EQ(header.kind, kKindMatrix);
  EXPECT_EQ(header.description, "shared text");
  for (int32_t i = 0; i < 70; ++i) ASSERT_EQ(r.readDouble(), i + 0.25);
  EXPECT_EQ(r.readStringValue(), std::string(300, 's'));
  EXPECT_EQ(r.takeError(), kStatusOk);
}

// Reopening read only makes the block writes fail, while block numbers can still be allocated. The
// string needs 304 bytes, so the writer takes a second block before the first write fails; both
// must come back, or they would be lost to the bank.
TEST_F(BankChains, AFailedChainGivesItsBlocksBack) {
  ASSERT_EQ(closeStorage(storage_, 0), kStatusOk);
  bool existed = false;
  ASSERT_EQ(openStorage(storage_, 0, path_, StorageMode::readOnly, false, existed), kStatusOk);
  const int32_t first = storage_.files.allocateBlock(0);
  storage_.writer.start(0, first);
  storage_.writer.writeString(std::string(300, 'w'));
  storage_.writer.writeInt32(5);
  storage_.writer.flush(false);
  EXPECT_EQ(storage_.writer.error(), kStatusWriteFailed);
  // The list is copied before abandon, to compare the returned blocks with it afterwards.
  const std::vector<int32_t> taken = storage_.writer.blocks();
  ASSERT_EQ(taken.size(), 2u) << "the first block failed once its successor was taken";
  EXPECT_EQ(storage_.writer.abandon(), kStatusWriteFailed);
  const StorageSlot& slot = *storage_.files.slot(0);
  ASSERT_EQ(slot.freeCount, 2);
  // The blocks went back in chain order and are taken from the end of the free list, so the second
  // comes out first.
  EXPECT_EQ(storage_.files.allocateBlock(0), taken[1]);
  EXPECT_EQ(storage_.files.allocateBlock(0), taken[0]);
}

}  // namespace
}  // namespace tamrix::bank
