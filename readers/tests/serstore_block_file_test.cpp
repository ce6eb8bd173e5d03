/*
 * Checks the block layer of the series store: how a file of 512-byte blocks is laid out, changed,
 * committed and reopened. Most tests run on a MemoryDisk, which counts writes and exposes the raw
 * bytes; the last two use files on disk. In update mode changed blocks go to newly allocated
 * physical blocks, found through a remap tree, and Save() makes them current through the commit
 * pointer at byte 16 of the file. Create mode writes blocks in place, and read mode refuses
 * changes.
 */
#include "readers/serstore/block_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/testing/test_support.h"
#include "serstore_test_support.h"

namespace tamrix::serstore {
namespace {

using testing::MemoryDisk;

uint32_t wordAt(const std::string& bytes, uint64_t position) {
  return loadLe32(reinterpret_cast<const uint8_t*>(bytes.data() + position));
}

uint32_t diskWord(const MemoryDisk& disk, uint64_t position) { return wordAt(disk.bytes(position, 4), 0); }

TEST(SerstoreBlockFile, ANewFileIsTheHeaderTheFirstDataChunkAndAnEmptyRootLeaf) {
  auto disk = std::make_shared<MemoryDisk>();
  auto db = testing::openOn(disk, kModeUpdate, true);
  ASSERT_NE(db, nullptr);
  // 16,384 bytes are 32 blocks of 512, so the next free physical block is 32.
  EXPECT_EQ(disk->size(), 16384u);
  EXPECT_EQ(disk->allBytes(), testing::hexFixtureBytes("new_file.hex"));

  EXPECT_EQ(db->objFind("GDP"), CFdbDb::Lookup::Missing);
  EXPECT_EQ(db->depth(), 0);
  EXPECT_EQ(db->pathBlock(0), kFirstRootBlock);
  // 0 means that nothing is shadowed yet, and a remap depth of -1 that there is no remap tree.
  EXPECT_EQ(db->shadowBase(), 0);
  EXPECT_EQ(db->remapDepth(), -1);
  EXPECT_TRUE(testing::scanNames(*db).empty());
}

TEST(SerstoreBlockFile, TheFirstChangeShadowsTheHeaderThroughANewRemapTree) {
  auto disk = std::make_shared<MemoryDisk>();
  auto db = testing::openOn(disk, kModeUpdate, true);
  ASSERT_NE(db, nullptr);
  const uint32_t f = db->headerWord(header::kNextFreePhysical);
  ASSERT_EQ(f, 32u);
  // assertRemap() takes three blocks from F = 32: the tree's leaf at 32, a table of block numbers
  // at 33 and the header copy at 34. The next free block becomes 35.
  ASSERT_TRUE(db->assertRemap());

  EXPECT_EQ(db->shadowBase(), f);
  EXPECT_EQ(db->headerWord(header::kRemapRoot), f);
  EXPECT_EQ(db->headerWord(header::kCurrentHeader), f + 2);
  EXPECT_EQ(db->headerWord(header::kPreviousHeader), 0u);
  EXPECT_EQ(db->headerWord(header::kHighestShadowed), 0u);
  EXPECT_EQ(db->headerWord(header::kNextFreePhysical), f + 3);
  uint8_t block[kBlockSize];
  ASSERT_TRUE(db->readPhysicalBlock(f, block));
  EXPECT_EQ(loadLe32(block), 0u) << "a leaf";
  EXPECT_EQ(loadLe32(block + 4), 1u);
  EXPECT_EQ(loadLe32(block + 8), 0u) << "group 0";
  // Keys start at byte 8 of the leaf, but the block number for the first key is in the last word,
  // at 508.
  EXPECT_EQ(loadLe32(block + 508), f + 1);
  EXPECT_EQ(loadLe32(block + 12), kNoBlock);
  ASSERT_TRUE(db->readPhysicalBlock(f + 1, block));
  EXPECT_EQ(loadLe32(block), f + 2) << "logical block 0 lives at F + 2";
  EXPECT_EQ(loadLe32(block + 4), kNoBlock);
  ASSERT_TRUE(db->readPhysicalBlock(f + 2, block));
  EXPECT_EQ(loadLe32(block + header::kMagic1), kMagic1);
  EXPECT_EQ(loadLe32(block + header::kCurrentHeader), f + 2);
  // The one write counted is the one that made the file.
  EXPECT_EQ(disk->writes(), 1) << "nothing reaches the file before the commit";

  ASSERT_EQ(db->Save(), kResultOk);
  // This word is read from physical block 0, which keeps its place, so that the next open can find
  // the header copy at F + 2.
  EXPECT_EQ(diskWord(*disk, 16), f + 2) << "the commit pointer";
  EXPECT_EQ(db->shadowBase(), 0) << "the next change shadows again";
  db.reset();

  auto again = testing::openOn(disk, kModeRead, false);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->headerWord(header::kCurrentHeader), f + 2);
  EXPECT_EQ(again->headerWord(header::kRemapRoot), f);
}

TEST(SerstoreBlockFile, ACommitWithoutChangesWritesNothing) {
  auto disk = std::make_shared<MemoryDisk>();
  {
    auto db = testing::openOn(disk, kModeUpdate, true);
    ASSERT_NE(db, nullptr);
    ASSERT_TRUE(testing::put(*db, "gdp", "1,2,3"));
    ASSERT_EQ(db->Save(), kResultOk);
    const int64_t writes = disk->writes();
    const std::string bytes = disk->allBytes();
    ASSERT_EQ(db->Save(), kResultOk) << "a second commit in a row";
    EXPECT_EQ(disk->writes(), writes);
    EXPECT_EQ(disk->allBytes(), bytes);
  }
  // The copy counts its own writes and syncs from 0.
  auto copy = disk->copy();
  auto db = testing::openOn(copy, kModeUpdate, false);
  ASSERT_NE(db, nullptr);
  std::string payload;
  ASSERT_TRUE(testing::get(*db, "GDP", payload)) << "lookups change nothing";
  ASSERT_EQ(db->Save(), kResultOk);
  EXPECT_EQ(copy->writes(), 0);
  EXPECT_EQ(copy->syncs(), 0);
}

TEST(SerstoreBlockFile, StoredRecordsSurviveACommitAndUnsavedOnesARestore) {
  auto disk = std::make_shared<MemoryDisk>();
  testing::State saved;
  {
    auto db = testing::openOn(disk, kModeUpdate, true);
    ASSERT_NE(db, nullptr);
    for (uint32_t i = 0; i < 300; ++i) {
      const std::string name = "series" + std::to_string(i);
      // The length is 40 + ((i * 7) % 900), from 40 to 939 bytes: for i = 130, 910 % 900 = 10
      // gives 50. The expected keys are in upper case because the store's names are.
      saved[upperKey(name)] = testing::payloadOf(40 + i * 7 % 900, i);
      ASSERT_TRUE(testing::put(*db, name, saved[upperKey(name)])) << name;
    }
    ASSERT_EQ(db->Save(), kResultOk);
    EXPECT_EQ(db->headerWord(header::kObjectCount), 300u);
    ASSERT_TRUE(testing::put(*db, "extra", "not saved"));
    ASSERT_TRUE(testing::remove(*db, "SERIES7"));
    // Restore() has to undo both the added and the removed name. It also ends the shadowing, so a
    // later change shadows afresh.
    ASSERT_EQ(db->Restore(), kResultOk);
    std::string payload;
    EXPECT_FALSE(testing::get(*db, "EXTRA", payload));
    EXPECT_TRUE(testing::get(*db, "SERIES7", payload));
    EXPECT_EQ(db->shadowBase(), 0);
  }
  auto db = testing::openOn(disk, kModeRead, false);
  ASSERT_NE(db, nullptr);
  testing::State state;
  ASSERT_TRUE(testing::readState(*db, state));
  EXPECT_EQ(state, saved);
  EXPECT_GT(db->depth(), 0) << "enough names to split the root";
}

// Addresses count units of 16 bytes, 32 to a block: pointer 32 is the start of block 1, and 14,848
// bytes are 29 blocks.
TEST(SerstoreBlockFile, DataIsAllocatedFromChunksThatGrowBySixteenBlocks) {
  // Worked by hand from a new file: pointer 32, 14,848 bytes left, next chunk 32.
  struct Case {
    uint32_t meta, data;
    uint32_t address, allocated, pointer, left, chunk;
  };
  // The sizes fit metadata rounded up to 16, plus data with a tenth added and then rounded up to
  // 16, plus 32. For 3,000 data bytes, 3,300 becomes 3,312.
  const Case cases[] = {
      // 0 + 112 + 32 bytes fit the first chunk.
      {0, 100, 32, 144, 41, 14704, 32},
      // 22,032 bytes do not: the first chunk ends at block 30, not at the next
      // chunk, so its rest is left and a new chunk grows to 48 blocks.
      {0, 20000, 1024, 22032, 2401, 2544, 80},
      // 3 + 10 = 16 + 16 + 32 bytes still fit.
      {3, 10, 2401, 64, 2405, 2480, 80},
      // 32 + 3,312 + 32 bytes do not, and the chunk ends where the next would
      // begin: it grows.
      {17, 3000, 2405, 3376, 2616, 7296, 96},
  };
  auto disk = std::make_shared<MemoryDisk>();
  auto db = testing::openOn(disk, kModeUpdate, true);
  ASSERT_NE(db, nullptr);
  // The rows share one file and depend on their order, as each starts from the header the one
  // before left. In the second, 48 * 512 - 22,032 = 2,544 bytes are left; in the last, 2,480 + 16
  // * 512 - 3,376 = 7,296.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    NodeHeader place;
    ASSERT_TRUE(db->allocateData(c.meta, c.data, place));
    EXPECT_EQ(place.dataAddress, c.address);
    EXPECT_EQ(place.allocated, c.allocated);
    EXPECT_EQ(db->headerWord(header::kDataPointer), c.pointer);
    EXPECT_EQ(db->headerWord(header::kDataBytesLeft), c.left);
    EXPECT_EQ(db->headerWord(header::kNextFreeChunk), c.chunk);
  }
}

TEST(SerstoreBlockFile, RewritingEqualBytesMovesNoBlock) {
  auto disk = std::make_shared<MemoryDisk>();
  auto db = testing::openOn(disk, kModeUpdate, true);
  ASSERT_NE(db, nullptr);
  ASSERT_TRUE(testing::put(*db, "a", std::string(2000, 'x')));
  ASSERT_EQ(db->Save(), kResultOk);
  ASSERT_EQ(db->objFind("A"), CFdbDb::Lookup::Found);
  NodeHeader place;
  ASSERT_TRUE(db->currentLeafValue(place));

  // Shadowing takes blocks itself, so it has to happen before the next free block is noted.
  ASSERT_TRUE(db->assertRemap());
  const uint32_t next = db->headerWord(header::kNextFreePhysical);
  // Four bytes precede the payload in a record; they are read back so that the whole record
  // compares equal.
  std::string record(4, '\0');
  ASSERT_TRUE(db->dataRead(place.dataAddress, record.data(), 4));
  record += std::string(2000, 'x');
  ASSERT_TRUE(db->dataWrite(place.dataAddress, record.data(), static_cast<uint32_t>(record.size())));
  EXPECT_EQ(db->headerWord(header::kNextFreePhysical), next);
  // One changed byte moves only the block that holds it.
  record[1000] = 'y';
  ASSERT_TRUE(db->dataWrite(place.dataAddress, record.data(), static_cast<uint32_t>(record.size())));
  EXPECT_EQ(db->headerWord(header::kNextFreePhysical), next + 1);
}

TEST(SerstoreBlockFile, ModeTwoWritesInPlaceWithoutARemapTree) {
  auto disk = std::make_shared<MemoryDisk>();
  auto db = testing::openOn(disk, kModeCreate, true);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->shadowBase(), -1);
  // More pages than the cache holds: pages pushed out reach the file at once.
  const auto fill = [](uint32_t i) { return static_cast<char>('a' + i % 26); };
  // Each record repeats one letter: for the last, 59 % 26 = 7 gives 'h', which the raw read below
  // expects.
  for (uint32_t i = 0; i < 60; ++i)
    ASSERT_TRUE(testing::put(*db, "n" + std::to_string(i), std::string(4000, fill(i))));
  EXPECT_GT(disk->writes(), 1) << "pages pushed out before the commit";
  ASSERT_EQ(db->Save(), kResultOk);
  // With no tree and no header copy, block 0 remains the current header and the commit pointer
  // stays 0.
  EXPECT_EQ(db->headerWord(header::kRemapRoot), kNoBlock);
  EXPECT_EQ(diskWord(*disk, 16), 0u);

  ASSERT_EQ(db->objFind("N59"), CFdbDb::Lookup::Found);
  NodeHeader place;
  ASSERT_TRUE(db->currentLeafValue(place));
  // Logical and physical blocks are the same: the record is where its address says.
  const std::string raw = disk->bytes(static_cast<uint64_t>(place.dataAddress) * 16 + 4, 4000);
  EXPECT_EQ(raw, std::string(4000, fill(59)));
}

TEST(SerstoreBlockFile, AReaderChangesNothing) {
  auto disk = std::make_shared<MemoryDisk>();
  {
    auto db = testing::openOn(disk, kModeUpdate, true);
    // X has to be in the file, so that RemKey("X") below fails because of the mode and not for
    // want of the key.
    ASSERT_TRUE(db != nullptr && testing::put(*db, "x", "1") && db->Save() == kResultOk);
  }
  auto copy = disk->copy();
  auto db = testing::openOn(copy, kModeRead, false);
  ASSERT_NE(db, nullptr);
  NodeHeader place;
  EXPECT_FALSE(db->assertRemap());
  EXPECT_FALSE(db->allocateData(0, 10, place));
  EXPECT_FALSE(db->dataWrite(1024, "abc", 3));
  EXPECT_EQ(db->objFind("X"), CFdbDb::Lookup::Found);
  EXPECT_FALSE(db->AddKey("Y", db->depth(), place));
  EXPECT_FALSE(db->RemKey("X"));
  EXPECT_EQ(db->Save(), kResultNotOpen);
  EXPECT_EQ(db->Restore(), kResultNotOpen);
  EXPECT_EQ(copy->writes(), 0);
  EXPECT_EQ(db->Close(), kResultOk);
  EXPECT_EQ(db->Close(), kResultNotOpen);
  EXPECT_EQ(db->objFind("X"), CFdbDb::Lookup::Failed) << "closed";
}

// Physical blocks from 4,194,304 on lie at 2 GiB and beyond: the header
// copy, the remap tree and the data land there when the next free physical
// block says so.
void storeBeyondTwoGiB(const std::shared_ptr<MemoryDisk>& disk) {
  // The explicit length is needed because the last byte is a NUL. Patching physical block 0 works
  // while no commit has moved the header elsewhere, and it must be done before the file is opened,
  // since an open db works on the header it has read.
  disk->patch(header::kNextFreePhysical, std::string("\xFC\xFF\x3F\x00", 4));  // 4,194,300
  auto db = testing::openOn(disk, kModeUpdate, false);
  ASSERT_NE(db, nullptr);
  ASSERT_TRUE(testing::put(*db, "far", testing::payloadOf(3000, 9)));
  ASSERT_EQ(db->Save(), kResultOk);
  // F is 4,194,300, so the header copy at F + 2 still starts 1,024 bytes below 2 GiB, while later
  // blocks go past it.
  EXPECT_EQ(db->headerWord(header::kCurrentHeader), 4194302u);
  EXPECT_GT(db->headerWord(header::kNextFreePhysical), 4194304u);
}

TEST(SerstoreBlockFile, BlocksBeyondTwoGiBAreReachedWithSixtyFourBitPositions) {
  auto disk = std::make_shared<MemoryDisk>();
  // The temporary db closes at the end of this statement, before the header is patched.
  ASSERT_NE(testing::openOn(disk, kModeUpdate, true), nullptr);
  storeBeyondTwoGiB(disk);
  EXPECT_GT(disk->size(), 1ull << 31);
  EXPECT_EQ(disk->bytes(4194302ull * 512, 4), std::string("\xED\xCF\xDB\xDB", 4));
  auto db = testing::openOn(disk, kModeRead, false);
  ASSERT_NE(db, nullptr);
  std::string payload;
  ASSERT_TRUE(testing::get(*db, "FAR", payload));
  EXPECT_EQ(payload, testing::payloadOf(3000, 9));
}

// Mode 1 makes only a file that is not there: what an earlier round left goes.
std::string testPath(const std::string& name) {
  return tamrix::testing::freshTestPath(("tmp/" + name).c_str()).string();
}

TEST(SerstoreBlockFile, FilesOnDiskOpenByModeAndKeepOneWriter) {
  const std::string path = testPath("modes.db");
  CFdbDb writer;
  ASSERT_EQ(writer.Open(path, kModeUpdate), kResultOk) << "mode 1 makes a file that is not there";
  EXPECT_EQ(std::filesystem::file_size(path), 16384u);
  ASSERT_TRUE(testing::put(writer, "gdp", "100"));
  ASSERT_EQ(writer.Save(), kResultOk);

  CFdbDb second;
  EXPECT_EQ(second.Open(path, kModeUpdate), kResultNotOpen) << "one writer at a time";
  EXPECT_EQ(second.Open(path, kModeCreate), kResultNotOpen) << "and never emptied under it";
  CFdbDb reader;
  ASSERT_EQ(reader.Open(path, kModeRead), kResultOk) << "readers may read";
  std::string payload;
  EXPECT_TRUE(testing::get(reader, "Gdp", payload));
  EXPECT_EQ(payload, "100");
  // An object that is already open refuses a second Open(), even in a mode that another object was
  // just granted.
  EXPECT_EQ(writer.Open(path, kModeRead), kResultNotOpen) << "already open";
  EXPECT_EQ(writer.Close(), kResultOk);

  // A file that is no series-store file is refused and left as it was.
  const std::string other = testPath("notes.txt");
  // The temporary stream closes at the end of the statement, so the 10 bytes are on disk before
  // Open() looks at them.
  std::ofstream(other) << "some notes";
  CFdbDb db;
  EXPECT_EQ(db.Open(other, kModeUpdate), kResultBadFile);
  EXPECT_FALSE(db.isOpen());
  EXPECT_EQ(std::filesystem::file_size(other), 10u);
  EXPECT_EQ(db.Open(testPath("absent.db"), kModeRead), kResultNotOpen);
  // The file exists and its writer is closed, so it is the mode that is refused.
  EXPECT_EQ(db.Open(path, 3), kResultNotOpen);
}

TEST(SerstoreBlockFile, AFileOnDiskReachesBeyondTwoGiB) {
  // A sparse file: the blocks far out take no room.
  const std::string path = testPath("far.db");
  {
    // The end of the scope closes the new file, so its header is on disk before the patch.
    CFdbDb db;
    ASSERT_EQ(db.Open(path, kModeUpdate), kResultOk);
  }
  {
    // in and out together keep the file's content; out alone would empty it.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(header::kNextFreePhysical);
    file.write("\xFC\xFF\x3F\x00", 4);
  }
  CFdbDb db;
  ASSERT_EQ(db.Open(path, kModeUpdate), kResultOk);
  ASSERT_TRUE(testing::put(db, "far", "beyond"));
  ASSERT_EQ(db.Save(), kResultOk);
  ASSERT_EQ(db.Close(), kResultOk);
  EXPECT_GT(std::filesystem::file_size(path), 1ull << 31);
  ASSERT_EQ(db.Open(path, kModeRead), kResultOk);
  std::string payload;
  ASSERT_TRUE(testing::get(db, "FAR", payload));
  EXPECT_EQ(payload, "beyond");
  ASSERT_EQ(db.Close(), kResultOk);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace tamrix::serstore
