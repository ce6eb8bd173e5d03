/*
 * Drives the remap tree to its first leaf split and its first internal split by writing one byte
 * into group after group of a wide record, then checks the words of the nodes. A node has its key
 * count in word 1 and its keys from word 2 on; an internal node's children run downward from word
 * 127. Both tests save and read the marks back through a second database on the same memory disk.
 * The second test also checks where the next update session places its copies.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readers/serstore/block_file.h"
#include "serstore_test_support.h"

namespace tamrix::serstore {
namespace {

using testing::MemoryDisk;

// A remap node as words: the path's image when the path holds it, for it
// may be newer than the block.
std::vector<uint32_t> remapNodeAt(CFdbDb& db, uint32_t block) {
  for (int level = 0; level <= db.remapDepth(); ++level) {
    if (db.remapPathBlock(level) == block) {
      return std::vector<uint32_t>(db.remapPathNode(level), db.remapPathNode(level) + kBlockWords);
    }
  }
  uint8_t data[kBlockSize];
  std::vector<uint32_t> words(kBlockWords, 0);
  // An unreadable block comes back as all zeros, so it shows no keys and the expectations on level
  // and count fail.
  if (!db.readPhysicalBlock(block, data)) return words;
  for (uint32_t i = 0; i < kBlockWords; ++i) words[i] = loadLe32(data + 4 * i);
  return words;
}

// Word 1 must be a count that fits the node; it is not checked against the end of the words.
std::vector<uint32_t> keysOf(const std::vector<uint32_t>& words) {
  return std::vector<uint32_t>(words.begin() + 2, words.begin() + 2 + words[1]);
}

// A database whose data area reaches over `groups` remap groups: one record
// of that many 128-block groups, from logical block 32 on.
struct WideFile {
  std::shared_ptr<MemoryDisk> disk = std::make_shared<MemoryDisk>();
  std::unique_ptr<CFdbDb> db;
  uint32_t firstUnit = 0;

  // On failure db stays null, so a test must assert it before any other use of the struct.
  explicit WideFile(uint32_t groups) {
    db = testing::openOn(disk, kModeUpdate, true);
    NodeHeader place;
    if (db == nullptr || !db->allocateData(0, groups * 128 * kBlockSize, place)) db.reset();
    if (db != nullptr) firstUnit = place.dataAddress;
  }
  // Changes one byte in the first block of group g: a block of a new group.
  bool touchGroup(uint32_t group) {
    // The mark is odd and so never zero, even where the group's low byte is: group 256 gives 1.
    // Neighbours can share one, as 62 and 63 both give 63.
    const uint8_t mark = static_cast<uint8_t>(group | 1);
    // A block has 32 units and a group 128 blocks, so group 1 starts at unit 4096. Group 0 would
    // give unit 5, before the record's start at unit 1024, which is why the tests begin at group
    // 1.
    return db->dataWrite(group * 128 * 32 + 5, &mark, 1);
  }
  // Reads through `reader` alone, so it still works after db has been reset.
  bool groupTouched(CFdbDb& reader, uint32_t group) {
    uint8_t mark = 0;
    return reader.dataRead(group * 128 * 32 + 5, &mark, 1) && mark == static_cast<uint8_t>(group | 1);
  }
};

TEST(SerstoreRemapTree, AFullLeafSplitsIntoThirtyTwoAndThirtyOneBeforeTheNextKey) {
  WideFile file(70);
  ASSERT_NE(file.db, nullptr);
  ASSERT_EQ(file.firstUnit, 32u * 32);
  CFdbDb& db = *file.db;
  for (uint32_t group = 1; group <= 62; ++group) ASSERT_TRUE(file.touchGroup(group)) << group;
  ASSERT_EQ(db.remapDepth(), 0);
  ASSERT_EQ(db.remapPathNode(0)[1], 63u) << "groups 0 to 62";
  const uint32_t oldRoot = db.headerWord(header::kRemapRoot);

  // The 64th key meets a leaf of 63: keys 0 to 31 stay, 32 to 62 move to a new block, 32 goes up
  // as the separator, and 63 then joins the right half.
  ASSERT_TRUE(file.touchGroup(63));
  ASSERT_EQ(db.remapDepth(), 1);
  const std::vector<uint32_t> root = remapNodeAt(db, db.headerWord(header::kRemapRoot));
  EXPECT_EQ(root[0], 1u);
  EXPECT_EQ(keysOf(root), std::vector<uint32_t>{32});
  EXPECT_EQ(root[127], oldRoot) << "the left half keeps the old block";
  const std::vector<uint32_t> left = remapNodeAt(db, root[127]);
  const std::vector<uint32_t> right = remapNodeAt(db, root[126]);
  EXPECT_EQ(left[1], 32u);
  EXPECT_EQ(keysOf(left).back(), 31u);
  ASSERT_EQ(right[1], 32u) << "31 keys, then group 63";
  EXPECT_EQ(right[2], 32u) << "the separator stays in the right half";
  EXPECT_EQ(right[2 + 31], 63u);

  ASSERT_EQ(db.Save(), kResultOk);
  auto reader = testing::openOn(file.disk, kModeRead, false);
  ASSERT_NE(reader, nullptr);
  for (uint32_t group = 1; group <= 63; ++group) EXPECT_TRUE(file.groupTouched(*reader, group)) << group;
}

TEST(SerstoreRemapTree, AFullInternalNodeSplitsAroundASeparatorThatMovesUp) {
  WideFile file(2400);
  ASSERT_NE(file.db, nullptr);
  CFdbDb& db = *file.db;
  uint32_t last = 0;
  // By the counts expected below, leaves split at groups 63, 95, 127 and so on, each sending up
  // the next multiple of 32. The 63rd split, at group 31 + 63 * 32 = 2047, meets a root of 62
  // keys: 32 to 992 stay left, 1024 moves up, and 1056 to 1984 go right, followed by 2016.
  for (uint32_t group = 1; group < 2400 && db.remapDepth() < 2; ++group) {
    ASSERT_TRUE(file.touchGroup(group)) << group;
    last = group;
  }
  ASSERT_EQ(db.remapDepth(), 2) << "after " << last << " groups";
  const std::vector<uint32_t> root = remapNodeAt(db, db.headerWord(header::kRemapRoot));
  ASSERT_EQ(root[0], 1u);
  ASSERT_EQ(root[1], 1u);
  const uint32_t separator = root[2];
  const std::vector<uint32_t> left = remapNodeAt(db, root[127]);
  const std::vector<uint32_t> right = remapNodeAt(db, root[126]);
  EXPECT_EQ(left[0], 1u);
  EXPECT_EQ(left[1], 31u);
  EXPECT_EQ(right[1], 31u) << "30 keys, then the separator of the leaf that split";
  const std::vector<uint32_t> leftKeys = keysOf(left);
  const std::vector<uint32_t> rightKeys = keysOf(right);
  EXPECT_LT(leftKeys.back(), separator);
  EXPECT_GT(rightKeys.front(), separator) << "the separator is in neither half";

  ASSERT_EQ(db.Save(), kResultOk);
  auto reader = testing::openOn(file.disk, kModeRead, false);
  ASSERT_NE(reader, nullptr);
  for (uint32_t group = 1; group <= last; ++group) ASSERT_TRUE(file.groupTouched(*reader, group)) << group;
  reader.reset();
  file.db.reset();

  // The next session copies the path to group 0, its page and the header to
  // F .. F + depth + 2 before its first change.
  auto next = testing::openOn(file.disk, kModeUpdate, false);
  ASSERT_NE(next, nullptr);
  const uint32_t f = next->headerWord(header::kNextFreePhysical);
  const uint32_t committedHeader = next->headerWord(header::kCurrentHeader);
  ASSERT_TRUE(next->assertRemap());
  EXPECT_EQ(next->shadowBase(), f);
  EXPECT_EQ(next->remapDepth(), 2);
  EXPECT_EQ(next->headerWord(header::kRemapRoot), f);
  EXPECT_EQ(next->remapPathBlock(1), f + 1);
  EXPECT_EQ(next->remapPathBlock(2), f + 2);
  EXPECT_EQ(next->remapPageBlock(), f + 3);
  EXPECT_EQ(next->headerWord(header::kCurrentHeader), f + 4);
  EXPECT_EQ(next->headerWord(header::kPreviousHeader), committedHeader);
  EXPECT_EQ(next->headerWord(header::kNextFreePhysical), f + 5);
  // Each copied node must point at the copy below it and not at the committed block: the root at
  // level 1, the leaf at the page.
  EXPECT_EQ(next->remapPathNode(0)[127], f + 1);
  EXPECT_EQ(next->remapPathNode(2)[127], f + 3);

  const uint8_t changed = 0xC3;
  ASSERT_TRUE(next->dataWrite(last * 128 * 32 + 5, &changed, 1));
  ASSERT_EQ(next->Save(), kResultOk);
  next.reset();
  reader = testing::openOn(file.disk, kModeRead, false);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->headerWord(header::kCurrentHeader), f + 4);
  uint8_t mark = 0;
  ASSERT_TRUE(reader->dataRead(last * 128 * 32 + 5, &mark, 1));
  EXPECT_EQ(mark, changed);
  // The last group is left out because its mark was just replaced.
  for (uint32_t group = 1; group < last; ++group) ASSERT_TRUE(file.groupTouched(*reader, group)) << group;
}

}  // namespace
}  // namespace tamrix::serstore
