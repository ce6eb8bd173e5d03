/*
 * Tests a cache of directory nodes over bank files made of 256-byte blocks numbered from 1. A bank
 * image is built in memory, written to disk and opened in slot 0, and its nodes are then read
 * through the storage's cache. Editing the file behind the open cache tells hits from real reads.
 * The other tests check which blocks are refused as nodes and that written nodes reach the file at
 * once.
 */
#include "readers/dbvault32/node_cache.h"

#include <gtest/gtest.h>

#include "readers/dbvault32/bank_status.h"
#include "readers/dbvault32/bank_storage.h"
#include "readers/dbvault32/byte_order.h"
#include "readers/tests/dbvault32/bank_test_support.h"

namespace tamrix::bank {
namespace {

using testing::BankImage;
using testing::readFileBytes;
using testing::testFile;
using testing::TestStorage;
using testing::writeFileBytes;

// A bank of 14 blocks whose blocks 2 to 13 are one-key nodes named after
// their block; block 14 is a chain block.
std::vector<uint8_t> nodeBank() {
  BankImage image(14);
  for (int32_t block = 2; block <= 13; ++block)
    image.node(block, {{"N" + std::to_string(block), 2, block}}, {});
  image.chainBlock(14, 5, 0, {1, 2, 3});
  return image.bytes();
}

// Reads into a fresh node, so the result comes from this read; in nodeBank() it equals the block
// number.
int32_t firstValue(NodeCache& cache, int32_t block) {
  DirectoryNode node;
  EXPECT_EQ(cache.read(0, block, node), kStatusOk) << block;
  return node.value(0);
}

TEST(BankNodeCache, HitsAreServedWithoutReadingAndTheLeastRecentGoesFirst) {
  const std::string path = testFile("nodes.bnk");
  writeFileBytes(path, nodeBank());
  TestStorage storage;
  bool existed = false;
  ASSERT_EQ(openStorage(storage, 0, path, StorageMode::readOnly, true, existed), kStatusOk);
  NodeCache& cache = storage.nodes;
  // Ten blocks fill the cache, with block 2 the least recently used until it is read again below.
  for (int32_t block = 2; block <= 11; ++block) EXPECT_EQ(firstValue(cache, block), block);

  // Change block 2 behind the cache: a hit still serves the cached node.
  std::vector<uint8_t> file = readFileBytes(path);
  // Block 2 starts at (2 - 1) * 256 = 256.
  storeInt32(file.data() + 256 + DirectoryNode::kValuesOffset, 99);
  writeFileBytes(path, file);
  EXPECT_EQ(firstValue(cache, 2), 2);

  // Block 2 is now the most recent; block 12 takes the entry of block 3.
  EXPECT_EQ(firstValue(cache, 12), 12);
  EXPECT_TRUE(cache.holds(0, 2));
  EXPECT_FALSE(cache.holds(0, 3));
  // Block numbers count through their low 24 bits.
  EXPECT_EQ(firstValue(cache, 0x01000004), 4);
  // Dropping the entry forces a new read, which now sees the 99 in the file.
  cache.drop(0, 2);
  EXPECT_EQ(firstValue(cache, 2), 99);
  cache.dropSlot(0);
  for (int32_t block = 2; block <= 13; ++block) EXPECT_FALSE(cache.holds(0, block));
}

TEST(BankNodeCache, BlocksThatAreNoNodesAreRefused) {
  BankImage image(5);
  image.node(2, {{"A", 2, 1}}, {});
  image.node(3, {}, {});
  image.chainBlock(4, 3, 0, {});
  std::vector<uint8_t> bytes = image.bytes();
  // Block 3 starts at 2 * 256 = 512; a count of 11 is more than a node may hold.
  storeInt32(bytes.data() + 2 * 256 + DirectoryNode::kCountOffset, 11);
  // Block 5 is counted in the header but only half of it is in the file.
  bytes.resize(4 * 256 + 100);
  const std::string path = testFile("bad-nodes.bnk");
  writeFileBytes(path, bytes);
  TestStorage storage;
  bool existed = false;
  ASSERT_EQ(openStorage(storage, 0, path, StorageMode::readOnly, true, existed), kStatusOk);
  // Block 1 is the header, block 4 a chain block, and 0 and 6 lie outside the bank's 5 blocks.
  struct Case {
    int32_t block, status;
  } cases[] = {{2, kStatusOk},       {3, kStatusTooManyKeys}, {4, kStatusNotANode}, {5, kStatusShortNode},
               {1, kStatusNotANode}, {6, kStatusNotANode},    {0, kStatusNotANode}};
  for (const Case& c : cases) {
    DirectoryNode node;
    EXPECT_EQ(storage.nodes.read(0, c.block, node), c.status) << c.block;
    // A refused block must leave no entry, or a later read would hit on it.
    EXPECT_EQ(storage.nodes.holds(0, c.block), c.status == kStatusOk) << c.block;
  }
}

TEST(BankNodeCache, WrittenNodesGoStraightToTheFile) {
  const std::string path = testFile("written.bnk");
  TestStorage storage;
  bool existed = false;
  ASSERT_EQ(openStorage(storage, 0, path, StorageMode::readWrite, false, existed), kStatusOk);
  int32_t block = 0;
  ASSERT_EQ(storage.nodes.create(0, block), kStatusOk);
  EXPECT_EQ(block, 2);
  DirectoryNode node;
  // A junk first word, to show that write() stores 0 there whatever the node holds.
  storeInt32(node.bytes.data(), 77);
  node.setKeyCount(1);
  node.setValue(0, 1234);
  ASSERT_EQ(storage.nodes.write(0, block, node), kStatusOk);
  const std::vector<uint8_t> file = readFileBytes(path);
  ASSERT_EQ(file.size(), 512u);
  EXPECT_EQ(loadInt32(file.data() + 256), 0) << "a node's first word is always 0";
  EXPECT_EQ(loadInt32(file.data() + 256 + DirectoryNode::kValuesOffset), 1234);
  // freeNode() forgets the entry and also gives the block back, so the next allocation returns 2
  // again.
  storage.nodes.freeNode(0, block);
  EXPECT_FALSE(storage.nodes.holds(0, block));
  EXPECT_EQ(storage.files.allocateBlock(0), 2);
}

}  // namespace
}  // namespace tamrix::bank
