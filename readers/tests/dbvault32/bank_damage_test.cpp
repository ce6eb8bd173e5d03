/*
 * Builds one sound bank, keeps its bytes and the block numbers of its records, and has the tests
 * work on changed copies. A change overwrites a word or cuts the file; the copy is then opened and
 * read through the directory, the record header and the chain. Damage to the bank's header is
 * refused at opening, other damage when a read reaches it. The block numbers must be collected
 * while the bank is open, and the bytes after it is closed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readers/dbvault32/bank_directory.h"
#include "readers/dbvault32/bank_status.h"
#include "readers/dbvault32/bank_storage.h"
#include "readers/dbvault32/byte_order.h"
#include "readers/dbvault32/object_record.h"
#include "readers/tests/dbvault32/bank_test_support.h"

namespace tamrix::bank {
namespace {

using testing::name15;
using testing::readFileBytes;
using testing::storeList;
using testing::storeSeries;
using testing::testFile;
using testing::TestStorage;
using testing::writeFileBytes;

// The values run from -7 to 116.75 in steps of 1.25, which doubles hold exactly, so the tests can
// compare them with plain equality.
std::vector<double> seriesValues() {
  std::vector<double> values;
  for (int32_t i = 0; i < 100; ++i) values.push_back(i * 1.25 - 7);
  return values;
}

// A block holds 248 data bytes, which is not a multiple of 26, so neighbouring blocks of text
// start at different letters and a lost or repeated block shows in the comparison.
std::string listText() {
  std::string text;
  for (int32_t i = 0; i < 500; ++i) text += static_cast<char>('A' + i % 26);
  return text;
}

// The first block of an object's record, or 0 with the lookup's status.
int32_t findRecord(BankStorage& storage, const char* version, const char* name, int32_t kind,
                   int32_t& status) {
  DirectoryCursor cursor;
  int32_t found = 0;
  status = lookupObject(storage, cursor, 0, name15(version).data(), name15(name).data(), kind, found);
  int32_t first = 0;
  // The lookup leaves its place in the cursor, and recordBlock works from there, so it is called
  // only after a lookup that succeeded.
  if (status == kStatusOk) status = recordBlock(storage, cursor, first);
  return first;
}

// Reads a series as the object reader will: the observation count read
// from the file is held against what the chain could hold before use.
int32_t readSeries(BankStorage& storage, const char* name, std::vector<double>& values) {
  values.clear();
  int32_t status = kStatusOk;
  const int32_t first = findRecord(storage, "V1", name, kKindSeries, status);
  if (status != kStatusOk) return status;
  ChainReader& r = storage.reader;
  r.start(0, first, false);
  RecordHeader header;
  status = readRecordHeader(r, header);
  if (status != kStatusOk) return status;
  // The fields are read in the order of the record and without a check after each one, because an
  // error stays in the reader and later reads then give 0.
  r.skipString();
  (void)r.readInt32();
  const int64_t firstPeriod = r.readInt32();
  const int64_t lastPeriod = r.readInt32();
  // Both periods come from the file and may be anything. In 64 bits the difference of two int32
  // values can't overflow.
  const int64_t count = lastPeriod - firstPeriod + 1;
  (void)r.readByte();
  if (count < 0 || count > r.chainCapacity() / 8) return kStatusChainBroken;
  // The loop ends at the first error, but the value of the failing read has already been added, so
  // the vector counts only when the status is ok.
  for (int64_t i = 0; i < count && r.error() == 0; ++i) values.push_back(r.readDouble());
  return r.takeError();
}

// The text is replaced even when reading the string fails; it stays as it was only if the lookup
// or the record header fails first.
int32_t readList(BankStorage& storage, const char* name, std::string& text) {
  int32_t status = kStatusOk;
  const int32_t first = findRecord(storage, "V1", name, kKindList, status);
  if (status != kStatusOk) return status;
  storage.reader.start(0, first, false);
  RecordHeader header;
  status = readRecordHeader(storage.reader, header);
  if (status != kStatusOk) return status;
  text = storage.reader.readStringValue();
  return storage.reader.takeError();
}

class DamagedBanks : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = testFile("sound.bnk");
    TestStorage storage;
    bool existed = false;
    ASSERT_EQ(openStorage(storage, 0, path_, StorageMode::readWrite, false, existed), kStatusOk);
    // The series is stored before the list, and a second version follows, so the directory has
    // more than one version to search.
    storeSeries(storage, 0, "V1", "S1", kKindSeries, seriesValues());
    storeList(storage, 0, "V1", "L1", kKindList, listText());
    storeSeries(storage, 0, "V2", "S2", kKindSeries, {1, 2, 3});
    int32_t status = kStatusOk;
    series_ = chainBlocks(storage, findRecord(storage, "V1", "S1", kKindSeries, status));
    ASSERT_EQ(status, kStatusOk);
    list_ = chainBlocks(storage, findRecord(storage, "V1", "L1", kKindList, status));
    ASSERT_EQ(status, kStatusOk);
    // The root belongs to the open slot and has to be taken before the storage is closed.
    versionRoot_ = storage.files.slot(0)->root;
    ASSERT_EQ(closeStorage(storage, 0), kStatusOk);
    sound_ = readFileBytes(path_);
  }

  // start() loads no block, so the first skip passes over nothing and the byte read after it
  // brings in the first block. Each further round moves one block on. The loop ends when the read
  // fails, and the check after it accepts only the regular end of the chain.
  static std::vector<int32_t> chainBlocks(BankStorage& storage, int32_t first) {
    std::vector<int32_t> blocks;
    storage.reader.start(0, first, false);
    while (storage.reader.error() == 0) {
      storage.reader.skipRestOfBlock();
      (void)storage.reader.readByte();
      if (storage.reader.error() == 0) blocks.push_back(storage.reader.currentBlock());
    }
    EXPECT_EQ(storage.reader.takeError(), kStatusChainEnd);
    return blocks;
  }

  // A copy of the sound bank with one change, opened read only.
  void openCopy(const std::vector<uint8_t>& bytes, TestStorage& storage, int32_t expectedOpen = kStatusOk) {
    const std::string copy = testFile("copy.bnk");
    writeFileBytes(copy, bytes);
    bool existed = false;
    ASSERT_EQ(openStorage(storage, 0, copy, StorageMode::readOnly, true, existed), expectedOpen);
  }

  // Blocks count from 1. The word at offset 0 of the result is the chain id, and the word at
  // offset 4 is the next block.
  uint8_t* blockAt(std::vector<uint8_t>& bytes, int32_t block) { return bytes.data() + (block - 1) * 256; }

  std::string path_;
  std::vector<uint8_t> sound_;
  std::vector<int32_t> series_;
  std::vector<int32_t> list_;
  int32_t versionRoot_ = 0;
};

TEST_F(DamagedBanks, ASoundBankReadsBackWhatWasWritten) {
  // A block takes at most 31 doubles, so 100 values need four blocks. The list takes 26 header
  // bytes, 4 for the length and 500 of text, 530 in all, and needs three. The damage below relies
  // on these indexes.
  ASSERT_EQ(series_.size(), 4u);
  ASSERT_EQ(list_.size(), 3u);
  TestStorage storage;
  openCopy(sound_, storage);
  std::vector<double> values;
  ASSERT_EQ(readSeries(storage, "S1", values), kStatusOk);
  EXPECT_EQ(values, seriesValues());
  std::string text;
  ASSERT_EQ(readList(storage, "L1", text), kStatusOk);
  EXPECT_EQ(text, listText());
}

TEST_F(DamagedBanks, EachDamageIsRefusedWithItsStatus) {
  // Cuts the file 100 bytes into the second series block. The list was stored later and lies
  // beyond the cut, so both reads meet a short block.
  std::vector<uint8_t> truncated(sound_.begin(), sound_.begin() + (series_[1] - 1) * 256 + 100);
  std::vector<uint8_t> flipped = sound_;
  storeInt32(blockAt(flipped, series_[2]), loadInt32(blockAt(flipped, series_[2])) + 1);
  std::vector<uint8_t> looping = sound_;
  // The first block has the right chain id, so comparing ids can't reveal the loop. Three blocks
  // hold at most 93 of the 100 values, so the read does follow the changed word.
  storeInt32(blockAt(looping, series_[2]) + 4, series_[0]);
  std::vector<uint8_t> outside = sound_;
  storeInt32(blockAt(outside, series_[1]) + 4, 5000);
  std::vector<uint8_t> hugeString = sound_;
  // The list text's length follows the 26 bytes of its record header.
  storeInt32(blockAt(hugeString, list_[0]) + 8 + 26, 0x7FFFFFF0);
  std::vector<uint8_t> negativeString = sound_;
  storeInt32(blockAt(negativeString, list_[0]) + 8 + 26, -2);
  std::vector<uint8_t> badNode = sound_;
  // Every lookup passes the version root, so damage there stops the series and the list alike.
  // Damage within one record leaves the other readable.
  storeInt32(blockAt(badNode, versionRoot_) + DirectoryNode::kCountOffset, 11);
  std::vector<uint8_t> rootIsChain = sound_;
  // The bank's header is block 1, whose data begins at byte 8; its root word is 40 bytes further.
  storeInt32(rootIsChain.data() + 8 + 40, series_[0]);

  struct Case {
    const char* what;
    // Points to the copies above, which must live until the loop is done.
    const std::vector<uint8_t>* bytes;
    int32_t series, list;
  } cases[] = {
      {"truncated in the series", &truncated, kStatusShortBlock, kStatusShortBlock},
      {"another chain id", &flipped, kStatusChainBroken, kStatusOk},
      {"a next word back to the first block", &looping, kStatusChainBroken, kStatusOk},
      {"a next word past the file", &outside, kStatusChainBroken, kStatusOk},
      {"a huge string length", &hugeString, kStatusOk, kStatusChainBroken},
      {"a negative string length", &negativeString, kStatusOk, kStatusChainBroken},
      {"a node of eleven keys", &badNode, kStatusTooManyKeys, kStatusTooManyKeys},
      {"a version root that is a record", &rootIsChain, kStatusNotANode, kStatusNotANode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestStorage storage;
    openCopy(*c.bytes, storage);
    std::vector<double> values;
    EXPECT_EQ(readSeries(storage, "S1", values), c.series);
    std::string text;
    // Reads from the same open storage as the series. An ok here after a failed series read also
    // shows that the earlier error doesn't linger in the reader.
    EXPECT_EQ(readList(storage, "L1", text), c.list);
  }
}

// Offsets count from the data of the header block, which starts at byte 8, so -8 is the chain id
// at byte 0 and -4 the next word. Each case starts from the sound bytes and changes one word, and
// opening alone must refuse it.
TEST_F(DamagedBanks, HeadersNoBankCouldHaveAreRefused) {
  struct Case {
    const char* what;
    int32_t offset, value;
  } cases[] = {
      {"a next word", -4, 2},
      {"a zero chain id", -8, 0},
      {"a block count of 0", 32, 0},
      {"a root outside the file", 40, 900},
      {"the header as root", 40, 1},
      {"a description outside the file", 20, 900},
      {"a chain counter below the header's id", 28, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = sound_;
    storeInt32(bytes.data() + 8 + c.offset, c.value);
    TestStorage storage;
    openCopy(bytes, storage, kStatusNotABank);
  }
}

TEST_F(DamagedBanks, ErasingALoopingChainFreesEachBlockOnce) {
  std::vector<uint8_t> looping = sound_;
  // The third block now leads back to the first, so the chain runs through three blocks in a
  // circle and the fourth can't be reached.
  storeInt32(blockAt(looping, series_[2]) + 4, series_[0]);
  const std::string copy = testFile("loop.bnk");
  writeFileBytes(copy, looping);
  TestStorage storage;
  bool existed = false;
  ASSERT_EQ(openStorage(storage, 0, copy, StorageMode::readWrite, false, existed), kStatusOk);
  DirectoryCursor cursor;
  int32_t kind = 0;
  ASSERT_EQ(lookupObject(storage, cursor, 0, name15("V1").data(), name15("S1").data(), kKindSeries, kind),
            kStatusOk);
  // Erasing succeeds in spite of the loop. Three blocks are freed, once each and in chain order; a
  // block listed twice could later be given to two chains.
  ASSERT_EQ(eraseObject(storage, cursor), kStatusOk);
  const StorageSlot& slot = *storage.files.slot(0);
  ASSERT_EQ(slot.freeCount, 3);
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_EQ(slot.freeBlocks[static_cast<size_t>(i)], series_[static_cast<size_t>(i)]);
  // The directory entry is gone as well, so the damaged record can't be found again.
  EXPECT_EQ(lookupObject(storage, cursor, 0, name15("V1").data(), name15("S1").data(), kKindSeries, kind),
            kStatusKeyNotFound);
}

}  // namespace
}  // namespace tamrix::bank
