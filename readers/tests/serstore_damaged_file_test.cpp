// Files that are damaged or reach beyond the format's limits are refused with
// the library's results, never read past their bounds: -2 when opening finds
// the damage, the operation's failure later when a deeper structure shows it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "readers/serstore/block_file.h"
#include "serstore_test_support.h"

namespace tamrix::serstore {
namespace {

using testing::MemoryDisk;
using testing::State;

// Gives the value as four little-endian bytes, the form in which the tests patch words into a disk
// and rawNode builds its images.
std::string le32(uint32_t value) {
  std::string bytes(4, '\0');
  storeLe32(reinterpret_cast<uint8_t*>(bytes.data()), value);
  return bytes;
}

// A file committed twice through a remap tree, with its state.
struct Committed {
  std::shared_ptr<MemoryDisk> disk = std::make_shared<MemoryDisk>();
  // Keyed by the upper-case name, since that is how names come back when the file is read.
  State state;
};

// Built once, on the first call, and then shared by the tests. A test that patches the disk or
// opens it for writing must therefore work on a copy(), or it would change what later tests start
// from.
const Committed& committed() {
  static const Committed made = [] {
    Committed c;
    auto db = testing::openOn(c.disk, kModeUpdate, true);
    for (int session = 0; session < 2; ++session) {
      // The sessions interleave: the first stores name0, name2 and so on to name118, the second
      // name1 to name119, so the second commit puts its keys between those already committed.
      for (uint32_t i = 0; i < 60; ++i) {
        const std::string name = "name" + std::to_string(i * 2 + static_cast<uint32_t>(session));
        c.state[upperKey(name)] = testing::payloadOf(100 + i * 31, i);
        (void)testing::put(*db, name, c.state[upperKey(name)]);
      }
      (void)db->Save();
    }
    return c;
  }();
  return made;
}

// The result of reading a whole disk: the open's, else the scan's.
int readResult(const std::shared_ptr<MemoryDisk>& disk, State* state = nullptr) {
  auto db = std::make_unique<CFdbDb>();
  // Opening checks only part of the file; damage deeper down shows in the scan that follows. The
  // caller's state is assigned only when both succeed, and after a failure it is left as it was.
  const int opened = db->openOn(testing::pageFileOn(disk), kModeRead, false);
  if (opened != kResultOk) return opened;
  State read;
  if (!testing::readState(*db, read)) return db->lastFailure();
  if (state != nullptr) *state = read;
  return kResultOk;
}

TEST(SerstoreDamagedFile, TruncatedCopiesAreRefusedOrReadWhole) {
  const auto& good = committed();
  State state;
  ASSERT_EQ(readResult(good.disk, &state), kResultOk);
  ASSERT_EQ(state, good.state);
  const uint64_t size = good.disk->size();
  // The cuts go from an empty file to one that lacks just its last 513 bytes. One near the end may
  // lose nothing that a reader needs, which is why a good result is accepted as long as the whole
  // state comes back.
  for (uint64_t cut : {uint64_t{0}, uint64_t{3}, uint64_t{511}, uint64_t{512}, uint64_t{8192},
                       uint64_t{16383}, size / 4, size / 2, size - 8192, size - 513}) {
    SCOPED_TRACE(cut);
    State read;
    const int result = readResult(good.disk->truncated(cut), &read);
    if (result == kResultOk) {
      EXPECT_EQ(read, good.state) << "read whole, or refused";
    } else {
      EXPECT_EQ(result, kResultBadFile);
    }
  }
  EXPECT_EQ(readResult(good.disk->truncated(16383)), kResultBadFile) << "the committed header is gone";
}

TEST(SerstoreDamagedFile, HeadersThatAreNotTheValidHeaderAreRefused) {
  const auto& good = committed();
  // Bytes 16 to 19 of the file name the block of the valid header. It must not be 0 here, because
  // the damages below are aimed at blockPosition(pointer), away from block 0. The temporary string
  // lives until loadLe32 has read from it.
  const uint32_t pointer = loadLe32(reinterpret_cast<const uint8_t*>(good.disk->bytes(16, 4).data()));
  ASSERT_GT(pointer, 0u);
  // Each row overwrites one word and leaves the rest sound, so a refusal is due to that word
  // alone. A header holds its magics at offsets 0 and 4 and its own block number at 16. 4100 is no
  // multiple of 32, and 31 is odd while nodes start at even blocks.
  const struct {
    const char* what;
    uint64_t position;
    std::string bytes;
  } damages[] = {
      {"first magic of the valid header", blockPosition(pointer), le32(0xDBDBCFEE)},
      {"second magic of the valid header", blockPosition(pointer) + 4, le32(0x56544AA8)},
      {"a pointer to a block that is no header", 16, le32(33)},
      {"a pointer beyond the file", 16, le32(0x00FFFFFF)},
      {"a header copy that names another block", blockPosition(pointer) + 16, le32(pointer + 1)},
      {"a next free chunk off the chunk grid", blockPosition(pointer) + header::kNextFreeChunk, le32(4100)},
      {"a name-index root past the chunks", blockPosition(pointer) + header::kIndexRoot, le32(0x7FFFFFF0)},
      {"an odd name-index root", blockPosition(pointer) + header::kIndexRoot, le32(31)},
      {"a remap root past the next free block", blockPosition(pointer) + header::kRemapRoot,
       le32(0x7FFFFFF0)},
  };
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.what);
    auto disk = good.disk->copy();
    disk->patch(damage.position, damage.bytes);
    EXPECT_EQ(readResult(disk), kResultBadFile);
    // A writer is refused as well, and writes nothing.
    CFdbDb db;
    EXPECT_EQ(db.openOn(testing::pageFileOn(disk), kModeUpdate, false), kResultBadFile);
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(disk->writes(), 0);
  }
  // Block 0 of a file never committed through the remap tree is its header.
  auto fresh = std::make_shared<MemoryDisk>();
  // The database returned here is a temporary that ends with the statement, so the patch below
  // changes a file no writer still has open.
  ASSERT_NE(testing::openOn(fresh, kModeCreate, true), nullptr);
  fresh->patch(0, le32(0));
  EXPECT_EQ(readResult(fresh), kResultBadFile);
}

// A header whose free data holds nodes: the next record stored would
// overwrite them, and the file a Save commits would not open again.
TEST(SerstoreDamagedFile, NodesInTheFreeDataAreRefusedBeforeARecordOverwritesThem) {
  // The leaves lie at different depths: A in block 34 is one level below the root, N in 38 and Z
  // in 40 are two, under the internal node 36. The third case needs this, as the open does not
  // notice damage that deep.
  const auto tree = [] {
    return testing::craftedFile(32, {{32, testing::internalOf({"M"}, {34, 36})},
                                     {34, testing::leafOf({"A"}, 38)},
                                     {36, testing::internalOf({"T"}, {38, 40})},
                                     {38, testing::leafOf({"N"}, 40)},
                                     {40, testing::leafOf({"Z"})}});
  };
  const struct {
    const char* what;
    uint32_t firstFreeBlock;  // the free data reaches to block 48
    // Free nodes start at this block. 64 lies beyond the free data, whereas 42 makes 44 and 46
    // free nodes although the free data starts at 44.
    uint32_t nextNode;
    // Whether a writer's open accepts the file. Where it does despite an overlap, the damage has
    // to show in a later lookup.
    bool opens;
  } cases[] = {
      {"free data past the nodes", 48, 64, true},
      {"the root in the free data", 32, 64, false},
      {"a leaf two levels down in the free data", 40, 64, true},
      {"the free nodes of the node chunk in the free data", 44, 42, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto disk = tree();
    // The header of a crafted file is block 0, so field offsets serve as file positions. The
    // pointer counts data units, the next field bytes: from block 40 on, the free data is 8 blocks
    // long and covers the leaf there.
    disk->patch(header::kDataPointer, le32(c.firstFreeBlock * (kBlockSize / kDataUnit)));
    disk->patch(header::kDataBytesLeft, le32((48 - c.firstFreeBlock) * kBlockSize));
    disk->patch(header::kNextNodeBlock, le32(c.nextNode));
    // A full read refuses each overlap, also the one that the open lets through, because the scan
    // goes down to the leaves.
    EXPECT_EQ(readResult(disk) == kResultBadFile, c.firstFreeBlock < 48);
    auto db = std::make_unique<CFdbDb>();
    EXPECT_EQ(db->openOn(testing::pageFileOn(disk), kModeUpdate, false),
              c.opens ? kResultOk : kResultBadFile);
    if (!db->isOpen()) {
      EXPECT_EQ(disk->writes(), 0);
      continue;
    }
    // What a writer stores and commits opens again with it; a lookup that
    // reaches a node in the free data fails before anything is stored.
    State expected = {{"A", ""}, {"N", ""}, {"Z", ""}};
    bool stored = true;
    for (uint32_t i = 0; stored && i < 12; ++i) {
      const std::string name = "N" + std::to_string(i);
      // N0 to N11 sort between N and T, so their lookups pass node 36, whose second child is block
      // 40, and lead to leaf 38, whose next node is 40 as well. In the sound case no free bytes
      // are left at first, so the records need new space.
      stored = testing::put(*db, name, testing::payloadOf(200 + 37 * i, i));
      if (stored) expected[upperKey(name)] = testing::payloadOf(200 + 37 * i, i);
    }
    EXPECT_EQ(stored, c.firstFreeBlock == 48 || !c.opens);
    if (!stored) {
      EXPECT_EQ(db->lastFailure(), kResultBadFile);
      continue;
    }
    ASSERT_EQ(db->Save(), kResultOk);
    db.reset();
    auto again = testing::openOn(disk->copy(), kModeRead, false);
    ASSERT_NE(again, nullptr);
    State read;
    ASSERT_TRUE(testing::readState(*again, read));
    EXPECT_EQ(read.size(), expected.size());
    for (const auto& [name, payload] : expected) {
      // The one-letter names came with the crafted tree and have no stored payload to compare; the
      // size check covers them. A lost N name would fail here, since read[name] would give an
      // empty string against a payload of at least 200 bytes.
      if (name.size() > 1) {
        EXPECT_EQ(read[name], payload) << name;
      }
    }
  }
}

// A raw node image: kind, next, count, used, entries, and the words from the end.
std::string rawNode(uint32_t kind, uint32_t next, uint32_t count, uint32_t used, const std::string& entries,
                    const std::vector<uint32_t>& tail = {}) {
  // The count and the bytes used are written as given, not worked out from the entries, so that an
  // image can contradict itself.
  std::string image(kNodeSize, '\0');
  image.replace(0, 4, le32(kind));
  image.replace(4, 4, le32(next));
  image.replace(8, 4, le32(count));
  image.replace(12, 4, le32(used));
  // Replacing exactly as many bytes as are put in keeps the image at kNodeSize, as long as the
  // entries fit behind the 16 bytes of header.
  image.replace(16, entries.size(), entries);
  // The words run backwards: tail[0] fills the last four bytes of the node and tail[1] the four
  // before them. For an internal node they are its children, first child last.
  for (size_t i = 0; i < tail.size(); ++i) image.replace(kNodeSize - 4 * (i + 1), 4, le32(tail[i]));
  return image;
}

// Codes a key as the number of bytes shared with the key before, the length of the rest, and the
// rest. entry(0, "AB") + entry(1, "C") holds AB and AC in 4 + 3 = 7 bytes.
std::string entry(int prefix, const std::string& suffix) {
  return std::string(1, static_cast<char>(prefix)) + static_cast<char>(suffix.size()) + suffix;
}

TEST(SerstoreDamagedFile, DamagedNodesAreRefusedAtTheRootAndFurtherDown) {
  const std::string key127(127, 'K');
  // Unless the bytes used are the damage themselves, they match the entries, so that only the
  // named fault is present: 129 + 3 = 132 for the key of 128 bytes. The literal with \xFF is split
  // because the A would otherwise count as a hex digit, and its length is given because it starts
  // with a zero byte.
  const struct {
    const char* what;
    std::string image;
  } damages[] = {
      {"a key of 128 bytes", rawNode(0, kNoBlock, 2, 132, entry(0, key127) + entry(127, "L"))},
      {"a suffix length below zero", rawNode(0, kNoBlock, 1, 3,
                                             std::string("\x00\xFF"
                                                         "A",
                                                         3))},
      {"a prefix longer than the key before", rawNode(0, kNoBlock, 2, 8, entry(0, "ABC") + entry(5, "D"))},
      {"a first key coded against nothing", rawNode(0, kNoBlock, 1, 4, entry(1, "AB"))},
      {"keys out of order", rawNode(0, kNoBlock, 2, 6, entry(0, "B") + entry(0, "A"))},
      {"entries past the bytes used", rawNode(0, kNoBlock, 2, 4, entry(0, "AB") + entry(1, "C"))},
      {"more keys than the node holds", rawNode(0, kNoBlock, 200, 3, entry(0, "A"))},
      {"bytes used past the values", rawNode(0, kNoBlock, 1, 1005, entry(0, "A"))},
      {"a next node outside the chunks", rawNode(0, 5000, 1, 3, entry(0, "A"))},
      {"the header as the next node", rawNode(0, 0, 0, 0, "")},
      {"an unknown kind", rawNode(2, kNoBlock, 0, 0, "")},
      {"an internal node without keys", rawNode(1, kNoBlock, 0, 0, "", {36})},
      {"a child outside the chunks", rawNode(1, kNoBlock, 1, 3, entry(0, "M"), {36, 7000})},
  };
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.what);
    // As the root: the open refuses the file.
    auto atRoot = testing::craftedFile(32, {});
    atRoot->patch(blockPosition(32), damage.image);
    EXPECT_EQ(readResult(atRoot), kResultBadFile);
    // As the second leaf under a sound root: the lookup that reaches it fails.
    auto below = testing::craftedFile(
        32, {{32, testing::internalOf({"M"}, {34, 36})}, {34, testing::leafOf({"A"}, 36)}});
    below->patch(blockPosition(36), damage.image);
    // The open succeeds because it does not look into the leaf at 36; the damage stays unseen
    // until a key from M on leads there.
    auto db = testing::openOn(below, kModeRead, false);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->objFind("A"), CFdbDb::Lookup::Found);
    EXPECT_EQ(db->objFind("Z"), CFdbDb::Lookup::Failed);
    EXPECT_EQ(db->lastFailure(), kResultBadFile);
    EXPECT_EQ(db->objFind("A"), CFdbDb::Lookup::Found) << "a reader goes on after a refused lookup";
    // The scan follows leaf 34 to its next node, 36, and ends there with the names it has so far.
    EXPECT_TRUE(testing::scanNames(*db) == std::vector<std::string>{"A"});
  }
}

// The path holds eight levels: a tree of nine is refused where it goes deeper.
TEST(SerstoreDamagedFile, ATreeDeeperThanEightLevelsIsRefused) {
  for (const auto& [levels, refused] : {std::pair<uint32_t, bool>{8, false}, {9, true}}) {
    SCOPED_TRACE(levels);
    std::vector<std::pair<uint32_t, NodeContents>> nodes;
    // Both children are the same block, so a lookup goes down the one chain however its key
    // compares. Eight levels are internal nodes at 32 to 44 and a leaf at 46; nine put the leaf at
    // 48.
    for (uint32_t level = 0; level + 1 < levels; ++level) {
      const uint32_t child = 32 + 2 * (level + 1);
      nodes.emplace_back(32 + 2 * level, testing::internalOf({"M"}, {child, child}));
    }
    nodes.emplace_back(32 + 2 * (levels - 1), testing::leafOf({"A", "Z"}));
    auto db = testing::openOn(testing::craftedFile(32, nodes), kModeRead, false);
    ASSERT_NE(db, nullptr);
    if (refused) {
      EXPECT_EQ(db->objFind("A"), CFdbDb::Lookup::Failed);
      EXPECT_EQ(db->lastFailure(), kResultBadFile);
    } else {
      EXPECT_EQ(db->objFind("A"), CFdbDb::Lookup::Found);
      // The depth counts steps below the root, so eight levels give 7.
      EXPECT_EQ(db->depth(), 7);
    }
  }
}

TEST(SerstoreDamagedFile, DamagedRemapStructuresAreRefused) {
  const auto& good = committed();
  auto probe = testing::openOn(good.disk, kModeRead, false);
  ASSERT_NE(probe, nullptr);
  const uint32_t root = probe->headerWord(header::kRemapRoot);
  const uint32_t nextFree = probe->headerWord(header::kNextFreePhysical);
  ASSERT_EQ(probe->objFind("NAME1"), CFdbDb::Lookup::Found);  // loads the page of group 0
  const uint32_t page = probe->remapPageBlock();
  probe.reset();
  // A remap node starts with its kind, followed by its key count. A remap page is a row of
  // four-byte block numbers, so 4 * 30 is the position of entry 30. nextFree itself is the lowest
  // number not yet given out, which tests the exact bound.
  const struct {
    const char* what;
    uint64_t position;
    std::string bytes;
  } damages[] = {
      {"a remap node of no kind", blockPosition(root), le32(7)},
      {"a remap node without keys", blockPosition(root) + 4, le32(0)},
      {"a remap leaf of 64 keys", blockPosition(root) + 4, le32(64)},
      {"a remap page naming block 0", blockPosition(page) + 4 * 30, le32(0)},
      {"a remap page naming a block not yet given out", blockPosition(page) + 4 * 30, le32(nextFree)},
  };
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.what);
    auto disk = good.disk->copy();
    disk->patch(damage.position, damage.bytes);
    EXPECT_EQ(readResult(disk), kResultBadFile);
  }
}

TEST(SerstoreDamagedFile, RecordsOutsideTheDataAreaAreNotRead) {
  const auto& good = committed();
  auto db = testing::openOn(good.disk->copy(), kModeUpdate, false);
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->objFind("NAME3"), CFdbDb::Lookup::Found);
  // Data addresses count units, 32 to a block, so this is the first address past the chunks in
  // use.
  const uint32_t end = db->headerWord(header::kNextFreeChunk) * 32;
  // This changes the entry at which the last objFind stopped, so it has to follow that lookup
  // directly.
  ASSERT_TRUE(db->setCurrentLeafValue(NodeHeader{end, 64}));
  std::string payload;
  EXPECT_FALSE(testing::get(*db, "NAME3", payload));
  EXPECT_EQ(db->lastFailure(), kResultBadFile);
  ASSERT_EQ(db->objFind("NAME4"), CFdbDb::Lookup::Found);
  ASSERT_TRUE(db->setCurrentLeafValue(NodeHeader{0, 64}));
  EXPECT_FALSE(testing::get(*db, "NAME4", payload)) << "the header block holds no record";
  uint8_t byte = 0;
  // The two addresses are the nearest ones outside the data area: the first past its end, and the
  // last unit of the header block.
  EXPECT_FALSE(db->dataWrite(end, &byte, 1));
  EXPECT_FALSE(db->dataWrite(31, &byte, 1));
  EXPECT_EQ(db->brokenBy(), 0) << "refused before anything changed";
  EXPECT_TRUE(testing::get(*db, "NAME5", payload));
}

TEST(SerstoreDamagedFile, FailedReadsFailTheOperationAndAWriterUntilItRestores) {
  const auto& good = committed();
  {
    auto disk = good.disk->copy();
    disk->failReadsAfter(0);
    CFdbDb db;
    EXPECT_EQ(db.openOn(testing::pageFileOn(disk), kModeRead, false), kResultIoFailed);
    EXPECT_FALSE(db.isOpen());
  }
  auto disk = good.disk->copy();
  auto db = testing::openOn(disk, kModeUpdate, false);
  ASSERT_NE(db, nullptr);
  // Set only after the open, which needs its own reads to succeed; the put is then the first
  // operation to meet the failure.
  disk->failReadsAfter(0);
  EXPECT_FALSE(testing::put(*db, "NAME77", "x"));
  EXPECT_EQ(db->lastFailure(), kResultIoFailed);
  EXPECT_EQ(db->brokenBy(), kResultIoFailed);
  EXPECT_EQ(db->Save(), kResultIoFailed) << "what is in memory may be half changed";
  EXPECT_EQ(disk->writes(), 0);
  // Reads have to work again before Restore, which fetches the committed state from the disk.
  disk->failReadsAfter(-1);
  ASSERT_EQ(db->Restore(), kResultOk);
  State state;
  ASSERT_TRUE(testing::readState(*db, state));
  EXPECT_EQ(state, good.state);
}

}  // namespace
}  // namespace tamrix::serstore
