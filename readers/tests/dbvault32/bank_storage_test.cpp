/*
 * Drives the storage layer directly, without the C interface, and checks both its statuses and the
 * bytes it leaves on disk. openStorage puts a file into one of ten slots; blocks then come from
 * allocateBlock, the writer fills them as a chain, and closeStorage brings the header up to date
 * and frees the slot. The writer holds back its errors until takeError is called after a flush.
 * Several tests open the same file twice, because what counts is what a second opener finds.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "readers/dbvault32/bank_status.h"
#include "readers/dbvault32/bank_storage.h"
#include "readers/dbvault32/byte_order.h"
#include "readers/tests/dbvault32/bank_test_support.h"

namespace tamrix::bank {
namespace {

using testing::fixedToday;
using testing::kFixedStamp;
using testing::readFileBytes;
using testing::testFile;
using testing::TestStorage;
using testing::writeFileBytes;

// Reads two hex digits for each byte, without separators. An odd character at the end of a line,
// such as a carriage return, is skipped. A file that cannot be opened gives an empty vector, which
// the caller notices by its size.
std::vector<uint8_t> hexFixture(const std::string& name) {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/" + name);
  std::vector<uint8_t> bytes;
  std::string line;
  while (std::getline(in, line)) {
    for (size_t i = 0; i + 1 < line.size(); i += 2)
      bytes.push_back(static_cast<uint8_t>(std::stoi(line.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

// Offsets count from the start of the block's data, behind the 8 bytes of block header: offset 24
// is byte 32 of the file.
int32_t headerWord(const std::vector<uint8_t>& file, int32_t dataOffset) {
  return loadInt32(file.data() + 8 + dataOffset);
}

TEST(BankStorage, ANewBankIsOneHeaderBlock) {
  const std::string path = testFile("new.bnk");
  TestStorage storage;
  // Starts with the opposite of the expected answer, so the check fails if the call leaves it
  // unset.
  bool existed = true;
  ASSERT_EQ(openStorage(storage, 0, path, StorageMode::readWrite, true, existed), kStatusOk);
  EXPECT_FALSE(existed);
  const std::vector<uint8_t> expected = hexFixture("new_bank.hex");
  ASSERT_EQ(expected.size(), 256u);
  // The bank is still open here, so the header must be on disk when openStorage returns and not
  // only after closing. The whole block can be compared because TestStorage supplies a fixed date
  // stamp.
  EXPECT_EQ(readFileBytes(path), expected);
  const StorageSlot& slot = *storage.files.slot(0);
  EXPECT_EQ(slot.chainCounter, 1);
  EXPECT_EQ(slot.blockCount, 1);
  EXPECT_EQ(slot.root, 0);
  ASSERT_EQ(closeStorage(storage, 0), kStatusOk);

  // Opened again, it existed.
  ASSERT_EQ(openStorage(storage, 3, path, StorageMode::readOnly, false, existed), kStatusOk);
  EXPECT_TRUE(existed);
  EXPECT_EQ(closeStorage(storage, 3), kStatusOk);
}

TEST(BankStorage, OpenStatuses) {
  const std::string missing = testFile("missing.bnk");
  const std::string empty = testFile("empty.bnk");
  const std::string shortFile = testFile("short.bnk");
  const std::string text = testFile("text.bnk");
  const std::string bank = testFile("bank.bnk");
  writeFileBytes(empty, {});
  writeFileBytes(shortFile, std::vector<uint8_t>(100, 7));
  // Longer than two blocks, so its size alone does not rule it out as a bank; it has to be refused
  // for its content.
  writeFileBytes(text, std::vector<uint8_t>(600, 'x'));
  {
    TestStorage storage;
    bool existed = false;
    ASSERT_EQ(openStorage(storage, 0, bank, StorageMode::createNew, false, existed), kStatusOk);
    ASSERT_EQ(closeStorage(storage, 0), kStatusOk);
  }
  // Sharing together with a creating mode is refused whether the file is there or not, as the
  // cases with the missing file and with the bank show.
  struct Case {
    const std::string* path;
    StorageMode mode;
    bool shared;
    int32_t status;
  } cases[] = {
      {&missing, StorageMode::readOnly, true, kStatusFileNotFound},
      {&bank, StorageMode::createNew, false, kStatusFileExists},
      {&missing, StorageMode::createNew, true, kStatusShareWithCreate},
      {&bank, StorageMode::createOrTruncate, true, kStatusShareWithCreate},
      {&empty, StorageMode::readOnly, true, kStatusNotABank},
      {&shortFile, StorageMode::readOnly, false, kStatusNotABank},
      {&text, StorageMode::readOnly, true, kStatusNotABank},
      // A file that is not a bank is never written into.
      {&text, StorageMode::readWrite, false, kStatusNotABank},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.path);
    TestStorage storage;
    bool existed = false;
    EXPECT_EQ(openStorage(storage, 0, *c.path, c.mode, c.shared, existed), c.status);
    // A refused open must leave its slot empty, or the slot would be lost to later opens.
    EXPECT_EQ(storage.files.slot(0), nullptr);
  }
  EXPECT_EQ(readFileBytes(text), std::vector<uint8_t>(600, 'x'));
  // Neither the read-only open nor the refused creation may leave a file behind.
  EXPECT_FALSE(std::ifstream(missing).good());
}

TEST(BankStorage, AnEmptyOrShortFileOpenedReadWriteBecomesANewBank) {
  // Both sizes are below one block, so there is no header to keep. The same files opened read-only
  // are refused as not being a bank.
  for (const size_t size : {size_t{0}, size_t{100}}) {
    const std::string path = testFile("fresh" + std::to_string(size) + ".bnk");
    writeFileBytes(path, std::vector<uint8_t>(size, 9));
    TestStorage storage;
    bool existed = true;
    ASSERT_EQ(openStorage(storage, 0, path, StorageMode::readWrite, false, existed), kStatusOk);
    // The file was there, but it held no bank, and that is what the answer is about.
    EXPECT_FALSE(existed);
    ASSERT_EQ(closeStorage(storage, 0), kStatusOk);
    EXPECT_EQ(readFileBytes(path).size(), 256u);
  }
}

TEST(BankStorage, SlotsRunOutAtTen) {
  TestStorage storage;
  bool existed = false;
  int32_t slot = -1;
  for (int32_t i = 0; i < kSlotCount; ++i) {
    ASSERT_EQ(openStorageInFreeSlot(storage, testFile("b" + std::to_string(i) + ".bnk"),
                                    StorageMode::readWrite, false, slot, existed),
              kStatusOk);
    // The lowest free slot is taken, so the slots fill in order from 0 to 9.
    EXPECT_EQ(slot, i);
  }
  EXPECT_EQ(openStorageInFreeSlot(storage, testFile("b10.bnk"), StorageMode::readWrite, false, slot, existed),
            kStatusNoFreeSlot);
  // Asking for a particular slot that is taken has its own status, different from having no slot
  // left.
  EXPECT_EQ(openStorage(storage, 4, testFile("b10.bnk"), StorageMode::readWrite, false, existed),
            kStatusSlotInUse);
  ASSERT_EQ(closeStorage(storage, 4), kStatusOk);
  // Slot 4 is the only free one after the close, so the search has to find the gap.
  ASSERT_EQ(openStorageInFreeSlot(storage, testFile("b10.bnk"), StorageMode::readWrite, false, slot, existed),
            kStatusOk);
  EXPECT_EQ(slot, 4);
}

TEST(BankStorage, SharingModesOfTwoOpeners) {
  const std::string path = testFile("shared.bnk");
  {
    TestStorage storage;
    bool existed = false;
    ASSERT_EQ(openStorage(storage, 0, path, StorageMode::readWrite, false, existed), kStatusOk);
    ASSERT_EQ(closeStorage(storage, 0), kStatusOk);
  }
  // Two openers get along only if both share and at most one of them writes. The status depends on
  // who comes second: a reader gets kStatusReadOnlyDenied and a writer kStatusAccessDenied.
  struct Opener {
    StorageMode mode;
    bool shared;
  };
  const Opener exclusiveWriter{StorageMode::readWrite, false};
  const Opener sharedWriter{StorageMode::readWrite, true};
  const Opener sharedReader{StorageMode::readOnly, true};
  const Opener exclusiveReader{StorageMode::readOnly, false};
  struct Case {
    const char* what;
    Opener first, second;
    int32_t status;
  } cases[] = {
      {"exclusive writer, shared reader", exclusiveWriter, sharedReader, kStatusReadOnlyDenied},
      {"exclusive reader, shared writer", exclusiveReader, sharedWriter, kStatusAccessDenied},
      {"shared writer, shared reader", sharedWriter, sharedReader, kStatusOk},
      {"shared writer, shared writer", sharedWriter, sharedWriter, kStatusAccessDenied},
      {"shared writer, exclusive reader", sharedWriter, exclusiveReader, kStatusReadOnlyDenied},
      {"shared reader, shared writer", sharedReader, sharedWriter, kStatusOk},
      {"shared reader, shared reader", sharedReader, sharedReader, kStatusOk},
      {"shared reader, exclusive writer", sharedReader, exclusiveWriter, kStatusAccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both openers live in one process, so the conflict must show between two opens and not just
    // between two processes. Record locks taken with fcntl belong to the process and would not
    // show it.
    TestStorage first;
    TestStorage second;
    bool existed = false;
    ASSERT_EQ(openStorage(first, 0, path, c.first.mode, c.first.shared, existed), kStatusOk);
    EXPECT_EQ(openStorage(second, 0, path, c.second.mode, c.second.shared, existed), c.status);
    (void)closeStorage(second, 0);
    ASSERT_EQ(closeStorage(first, 0), kStatusOk);
  }
  // Closing gives the file back.
  TestStorage storage;
  bool existed = false;
  EXPECT_EQ(openStorage(storage, 0, path, StorageMode::readWrite, false, existed), kStatusOk);
}

// Differs from the stamp of the first writing, so the test can tell a stamp that was kept from one
// that was renewed.
int32_t laterStamp() { return kFixedStamp + 40; }

TEST(BankStorage, ClosingRewritesTheHeaderKeepingWhatItDoesNotOwn) {
  const std::string path = testFile("rewrite.bnk");
  {
    TestStorage storage;
    bool existed = false;
    ASSERT_EQ(openStorage(storage, 0, path, StorageMode::readWrite, false, existed), kStatusOk);
    ASSERT_EQ(closeStorage(storage, 0), kStatusOk);
  }
  // A label, a description block and reserved bytes set by another writer.
  std::vector<uint8_t> file = readFileBytes(path);
  // The label lies at data offset 4 and fills 16 bytes, padded with blanks and without a closing
  // zero.
  std::memcpy(file.data() + 8 + 4, "MY LABEL        ", 16);
  // The word at offset 36 is carried in the slot as "reserved" while the bank is open, and must
  // come back unchanged on closing.
  storeInt32(file.data() + 8 + 36, 77);
  file[8 + 44] = 0xAB;
  file[8 + 47] = 0xCD;
  writeFileBytes(path, file);
  const std::vector<uint8_t> before = readFileBytes(path);

  TestStorage storage;
  // Set before the bank is opened, so whatever the session stamps gets the later date.
  storage.today = laterStamp;
  bool existed = false;
  ASSERT_EQ(openStorage(storage, 0, path, StorageMode::readWrite, false, existed), kStatusOk);
  EXPECT_EQ(storage.files.slot(0)->reserved, 77);
  // Nothing written: the file stays as it was.
  ASSERT_EQ(closeStorage(storage, 0), kStatusOk);
  EXPECT_EQ(readFileBytes(path), before);

  ASSERT_EQ(openStorage(storage, 0, path, StorageMode::readWrite, false, existed), kStatusOk);
  // Remembered before the write, because both the new chain and the header written on closing
  // raise the counter.
  const int32_t chainCounter = storage.files.slot(0)->chainCounter;
  const int32_t first = storage.files.allocateBlock(0);
  // One small chain is enough to make the bank count as changed, so that closing rewrites the
  // header. It is linked to no entry.
  storage.writer.start(0, first);
  storage.writer.writeString("text");
  storage.writer.flush(false);
  ASSERT_EQ(storage.writer.takeError(), kStatusOk);
  storage.files.slot(0)->root = 0;
  ASSERT_EQ(closeStorage(storage, 0), kStatusOk);

  const std::vector<uint8_t> after = readFileBytes(path);
  // The header and the one new block, 2 x 256 bytes.
  ASSERT_EQ(after.size(), 512u);
  EXPECT_EQ(loadInt32(after.data()), chainCounter + 2) << "the header is a chain of its own";
  EXPECT_EQ(loadInt32(after.data() + 4), 0);
  // The word at offset 0 keeps the old stamp, while the one at offset 24 takes the new one.
  EXPECT_EQ(headerWord(after, 0), kFixedStamp);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(after.data()) + 12, 16), "MY LABEL        ");
  EXPECT_EQ(headerWord(after, 20), 0);
  EXPECT_EQ(headerWord(after, 24), laterStamp());
  // The text chain used the first step of the counter and the header the second, so the stored
  // value equals the header's own chain number.
  EXPECT_EQ(headerWord(after, 28), chainCounter + 2);
  EXPECT_EQ(headerWord(after, 32), 2);
  EXPECT_EQ(headerWord(after, 36), 77);
  EXPECT_EQ(headerWord(after, 40), 0);
  EXPECT_EQ(after[8 + 44], 0xAB);
  EXPECT_EQ(after[8 + 47], 0xCD);
}

TEST(BankStorage, BanksLeftOpenAreClosedWithTheirStorage) {
  const std::string path = testFile("left-open.bnk");
  {
    TestStorage storage;
    bool existed = false;
    // Nothing closes this slot by hand: leaving the block destroys the storage, which has to write
    // the header and let go of the file.
    ASSERT_EQ(openStorage(storage, 2, path, StorageMode::readWrite, false, existed), kStatusOk);
    testing::storeSeries(storage, 2, "V", "X", 2, {1, 2});
  }
  TestStorage storage;
  bool existed = false;
  // An unshared reader would be turned away if the first storage still held the file.
  ASSERT_EQ(openStorage(storage, 0, path, StorageMode::readOnly, false, existed), kStatusOk);
  EXPECT_EQ(testing::objectNames(storage, 0, "V"), std::vector<std::string>{"X/2"});
}

TEST(BankStorage, FreedBlocksAreReusedLastFirstUpToAHundred) {
  TestStorage storage;
  bool existed = false;
  ASSERT_EQ(openStorage(storage, 0, testFile("free.bnk"), StorageMode::readWrite, false, existed), kStatusOk);
  std::vector<int32_t> blocks;
  // One block more than the free list can hold. Block 1 is the header, so these are 2 to 102.
  for (int32_t i = 0; i < 101; ++i) blocks.push_back(storage.files.allocateBlock(0));
  EXPECT_EQ(blocks.front(), 2);
  EXPECT_EQ(blocks.back(), 102);
  for (const int32_t block : blocks) storage.files.freeBlock(0, block);
  EXPECT_EQ(storage.files.slot(0)->freeCount, kFreeListCapacity);
  // The list works as a stack: 101 comes first and 2 last. Block 102 was freed when the list was
  // already full.
  for (int32_t i = 0; i < 100; ++i) EXPECT_EQ(storage.files.allocateBlock(0), 101 - i);
  // The 101st freed block was forgotten: the file grows instead.
  EXPECT_EQ(storage.files.allocateBlock(0), 103);
  // The header, blocks outside the file and blocks already listed are never listed.
  storage.files.freeBlock(0, 1);
  // The file has 103 blocks, so 500 lies outside it.
  storage.files.freeBlock(0, 500);
  storage.files.freeBlock(0, 7);
  // Listing a block twice would later hand it to two chains, each overwriting the other.
  storage.files.freeBlock(0, 7);
  EXPECT_EQ(storage.files.slot(0)->freeCount, 1);
}

TEST(BankStorage, SharedWriteProtectsTheBlocksThatExistedAtOpen) {
  const std::string path = testFile("protected.bnk");
  {
    TestStorage storage;
    bool existed = false;
    ASSERT_EQ(openStorage(storage, 0, path, StorageMode::readWrite, false, existed), kStatusOk);
    // Three chains of one block each take blocks 2 to 4, so the file has four blocks when it is
    // opened again.
    for (int32_t i = 0; i < 3; ++i) {
      const int32_t first = storage.files.allocateBlock(0);
      storage.writer.start(0, first);
      storage.writer.writeInt32(i);
      storage.writer.flush(false);
      ASSERT_EQ(storage.writer.takeError(), kStatusOk);
    }
    ASSERT_EQ(closeStorage(storage, 0), kStatusOk);
  }
  TestStorage storage;
  bool existed = false;
  ASSERT_EQ(openStorage(storage, 0, path, StorageMode::readWrite, true, existed), kStatusOk);
  // Block 4 is the last one that existed at open and so the upper end of the protected range.
  EXPECT_TRUE(storage.files.isProtected(0, 4));
  // Another reader may still be following a chain through this block, so freeing it must not offer
  // it for reuse.
  storage.files.freeBlock(0, 3);
  EXPECT_EQ(storage.files.slot(0)->freeCount, 0);
  std::array<uint8_t, 256> block{};
  // Even a direct write is refused, so a caller that forgets the rule cannot change a block in
  // use.
  EXPECT_EQ(storage.files.writeBlock(0, 3, block.data()), kStatusWriteFailed);
  // Block 3 was not listed, so the file grows. Block 5 was not there at open, and writing it is
  // allowed.
  EXPECT_EQ(storage.files.allocateBlock(0), 5);
  EXPECT_EQ(storage.files.writeBlock(0, 5, block.data()), kStatusOk);
}

}  // namespace
}  // namespace tamrix::bank
