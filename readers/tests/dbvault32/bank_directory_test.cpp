/*
 * These tests drive the tree of name-and-kind keys that serves as a bank's directory, first as a
 * bare tree and then through the calls that store, look up and erase objects. The fixture opens a
 * new bank in slot 0, and each test holds the root block number itself, because an insertion or
 * removal may change it. A DirectoryPath carries the position from insert, seek or next to the
 * call that follows, which sets a value, reads one or removes the entry. Results are checked as
 * node shapes, status codes, free blocks and file bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "readers/dbvault32/bank_directory.h"
#include "readers/dbvault32/bank_status.h"
#include "readers/dbvault32/bank_storage.h"
#include "readers/dbvault32/directory_tree.h"
#include "readers/tests/dbvault32/bank_test_support.h"

namespace tamrix::bank {
namespace {

using testing::BankImage;
using testing::name15;
using testing::nameText;
using testing::objectNames;
using testing::readFileBytes;
using testing::storeList;
using testing::storeSeries;
using testing::testFile;
using testing::TestStorage;
using testing::versionNames;
using testing::writeFileBytes;

class BankDirectory : public ::testing::Test {
 protected:
  void SetUp() override { open(testFile("directory.bnk"), StorageMode::readWrite, false); }

  // Fatal assertions leave only the function they stand in, so after a failed open here the test
  // that called it runs on. From SetUp the failure does stop the test, since googletest then skips
  // the body.
  void open(const std::string& path, StorageMode mode, bool shared) {
    path_ = path;
    bool existed = false;
    ASSERT_EQ(openStorage(storage_, 0, path, mode, shared, existed), kStatusOk);
  }

  // Closing first frees slot 0 and puts the bank back to what the file holds. The path is the one
  // given to the last open, so a test that switched to another file reopens that one.
  void reopen(StorageMode mode, bool shared) {
    ASSERT_EQ(closeStorage(storage_, 0), kStatusOk);
    open(path_, mode, shared);
  }

  // The tree object does not hold the root; each call takes it. A tree made here can therefore
  // work next to one a test already has, on the same directory.
  DirectoryTree tree() { return DirectoryTree(storage_.files, storage_.nodes, 0); }

  // Adds a live entry to a bare tree.
  void add(int32_t& root, const std::string& name, int32_t kind, int32_t value) {
    DirectoryPath path;
    DirectoryTree t = tree();
    // A root of 0 is an empty tree, and insert stores the first node's block in it. It also leaves
    // the path at the new entry, which is where setValue then writes.
    ASSERT_EQ(t.insert(root, path, name15(name).data(), kind), kStatusOk) << name;
    ASSERT_EQ(t.setValue(root, path, value), kStatusOk) << name;
  }

  // The names of a node's keys and its children.
  std::vector<std::string> keysOf(int32_t block) {
    // This reads the node itself, so unlike scan it also returns dead entries that still occupy a
    // key. The kind is dropped: (X, 2) and (X, 4) both come back as X.
    DirectoryNode node;
    EXPECT_EQ(storage_.nodes.read(0, block, node), kStatusOk);
    std::vector<std::string> keys;
    for (int32_t i = 0; i < node.keyCount(); ++i) {
      DirectoryKey key{};
      std::copy_n(node.key(i), kKeySize, key.begin());
      keys.push_back(nameText(key));
    }
    return keys;
  }

  // Child i holds the keys that sort before key i, and the last child those after the last key. In
  // a root with the single key F, child 0 is the left half and child 1 the right.
  int32_t childOf(int32_t block, int32_t i) {
    DirectoryNode node;
    EXPECT_EQ(storage_.nodes.read(0, block, node), kStatusOk);
    return node.child(i);
  }

  std::vector<std::string> scan(int32_t root, int32_t kind = kAnyKind) {
    std::vector<std::string> names;
    DirectoryTree t = tree();
    // A fresh path makes next begin at the first entry; after that the path is the only record of
    // how far the walk has come, so it must outlive the loop.
    DirectoryPath path;
    DirectoryKey key{};
    int32_t found = 0;
    int32_t status = kStatusOk;
    while ((status = t.next(root, path, kind, key, found)) == kStatusOk) names.push_back(nameText(key));
    // The loop stops on every status but OK, so this check tells a finished walk from one cut
    // short by an error.
    EXPECT_EQ(status, kStatusDirectoryEnd);
    return names;
  }

  std::string path_;
  TestStorage storage_;
};

// Both ends are included: letters('A', 'E') gives five names.
std::vector<std::string> letters(char from, char to) {
  std::vector<std::string> out;
  for (char c = from; c <= to; ++c) out.emplace_back(1, c);
  return out;
}

TEST_F(BankDirectory, ElevenAscendingNamesSplitAroundF) {
  int32_t root = 0;
  // A to J fill the first leaf with its ten keys. K is the eleventh and forces the split, which
  // moves the sixth key, F, up into a new root and leaves five keys on each side.
  for (const std::string& name : letters('A', 'K')) add(root, name, 2, 100);
  EXPECT_EQ(keysOf(root), std::vector<std::string>{"F"});
  EXPECT_EQ(keysOf(childOf(root, 0)), letters('A', 'E'));
  EXPECT_EQ(keysOf(childOf(root, 1)), letters('G', 'K'));
  EXPECT_EQ(scan(root), letters('A', 'K'));
}

// A full leaf of ten keys B, D, ..., T takes an eleventh at each place t:
// the median is the old K5 when t is below 5 (six keys stay left), the new
// key at t = 5, and the old K5 again from t = 6 on (five keys each side).
TEST_F(BankDirectory, SplitsAtEveryInsertionPlace) {
  const std::vector<std::string> old = {"B", "D", "F", "H", "J", "L", "N", "P", "R", "T"};
  for (int32_t t = 0; t <= 10; ++t) {
    SCOPED_TRACE(t);
    int32_t root = 0;
    for (const std::string& name : old) add(root, name, 2, 1);
    // The new letter falls between old keys t - 1 and t: t = 0 gives A, t = 1 gives C between B
    // and D, and t = 10 gives U after T.
    const std::string inserted(1, static_cast<char>('A' + 2 * t));
    add(root, inserted, 2, 1);
    std::vector<std::string> all = old;
    all.insert(all.begin() + t, inserted);
    // The index m counts in the merged list of eleven. For t = 3 the list is B D F G H J L N P R T
    // and all[6] is L; for t = 5 all[5] is the new K; for t = 8, with Q added, all[5] is L again.
    const int32_t m = t <= 4 ? 6 : 5;
    EXPECT_EQ(keysOf(root), std::vector<std::string>{all[static_cast<size_t>(m)]});
    EXPECT_EQ(keysOf(childOf(root, 0)), std::vector<std::string>(all.begin(), all.begin() + m));
    EXPECT_EQ(keysOf(childOf(root, 1)), std::vector<std::string>(all.begin() + m + 1, all.end()));
  }
}

TEST_F(BankDirectory, ASeparatorWithTwoChildrenDiesInPlace) {
  int32_t root = 0;
  for (const std::string& name : letters('A', 'K')) add(root, name, 2, 100);
  DirectoryTree t = tree();
  DirectoryPath path;
  DirectoryKey key{};
  int32_t kind = 0;
  // The exact seek leaves the path on F in the root, and remove acts on whatever entry the path
  // names.
  ASSERT_EQ(t.seek(root, name15("F").data(), 2, SeekMode::exact, path, key, kind), kStatusOk);
  const int32_t oldRoot = root;
  // F divides its two children, so taking the key out of the node would leave them without a
  // separator. The entry is marked dead instead: the node still shows it, while scans and exact
  // lookups pass it by.
  ASSERT_EQ(t.remove(root, path), kStatusOk);
  EXPECT_EQ(root, oldRoot);
  EXPECT_EQ(keysOf(root), std::vector<std::string>{"F"}) << "the node keeps its key count";
  std::vector<std::string> expected = letters('A', 'K');
  expected.erase(expected.begin() + 5);
  EXPECT_EQ(scan(root), expected);
  EXPECT_EQ(t.seek(root, name15("F").data(), 2, SeekMode::exact, path, key, kind), kStatusKeyNotFound);
  // Written again, the dead entry is taken over: no second key.
  add(root, "F", 2, 200);
  EXPECT_EQ(keysOf(root), std::vector<std::string>{"F"});
  EXPECT_EQ(scan(root), letters('A', 'K'));
}

// With the kind byte cleared, a dead separator (X, 4) would sort before
// (X, 2) in its left child, and a lookup of (X, 2) would go right and miss.
TEST_F(BankDirectory, ADeadSeparatorStillLeadsToSameNamedEntriesOfOtherKinds) {
  int32_t root = 0;
  for (const char* name : {"A", "B", "C", "D"}) add(root, name, 2, 1);
  add(root, "X", 2, 1);
  add(root, "X", 4, 1);
  for (const char* name : {"Y1", "Y2", "Y3", "Y4", "Y5"}) add(root, name, 2, 1);
  // In order, the eleven keys are A, B, C, D, (X, 2), (X, 4), Y1 to Y5. The sixth moves up, so
  // this X is (X, 4), and (X, 2) is in the left leaf behind it.
  ASSERT_EQ(keysOf(root), std::vector<std::string>{"X"});
  DirectoryTree t = tree();
  DirectoryPath path;
  DirectoryKey key{};
  int32_t kind = 0;
  ASSERT_EQ(t.seek(root, name15("X").data(), 4, SeekMode::exact, path, key, kind), kStatusOk);
  ASSERT_EQ(t.remove(root, path), kStatusOk);
  EXPECT_EQ(t.seek(root, name15("X").data(), 2, SeekMode::exact, path, key, kind), kStatusOk);
  // With any kind allowed the search must not stop at the dead (X, 4) in the root; it has to go on
  // to the live (X, 2) below.
  EXPECT_EQ(t.seek(root, name15("X").data(), kAnyKind, SeekMode::exact, path, key, kind), kStatusOk);
  EXPECT_EQ(kind, 2);
}

// Removing each entry as the walk reaches it visits every entry once, in
// order, whichever way each removal reshapes the tree.
TEST_F(BankDirectory, RemovingWhileWalkingVisitsEveryEntryOnce) {
  int32_t root = 0;
  std::vector<std::string> names;
  for (char c = 'A'; c <= 'Z'; ++c) {
    names.emplace_back(1, c);
    names.push_back(std::string(1, c) + "2");
  }
  std::vector<std::string> order = names;
  // A fixed shuffle gives nodes with missing children after removals.
  for (size_t i = 0; i < order.size(); ++i) std::swap(order[i], order[(i * 17 + 5) % order.size()]);
  for (const std::string& name : order) add(root, name, 2, 1);
  std::sort(names.begin(), names.end());

  DirectoryTree t = tree();
  // The first pass keeps each third entry, 17 of the 52, and removes the other 35. The second pass
  // walks the thinned tree and removes all that is left.
  for (const int32_t keepEvery : {3, 1}) {
    SCOPED_TRACE(keepEvery);
    DirectoryPath path;
    DirectoryKey key{};
    int32_t kind = 0;
    std::vector<std::string> seen;
    std::vector<std::string> kept;
    int32_t status = kStatusOk;
    int32_t n = 0;
    // The same path goes to next and remove in turn, so remove must leave it where next can carry
    // on, even when nodes vanish or the root changes.
    while ((status = t.next(root, path, kAnyKind, key, kind)) == kStatusOk) {
      seen.push_back(nameText(key));
      if (++n % keepEvery == 0 && keepEvery != 1) {
        kept.push_back(nameText(key));
      } else {
        ASSERT_EQ(t.remove(root, path), kStatusOk) << nameText(key);
      }
    }
    EXPECT_EQ(status, kStatusDirectoryEnd);
    EXPECT_EQ(seen, names);
    EXPECT_EQ(scan(root), kept);
    // The survivors of this pass are what the next one must visit.
    names = kept;
  }
  EXPECT_TRUE(scan(root).empty());
}

TEST_F(BankDirectory, NamesAreComparedAsGiven) {
  int32_t root = 0;
  for (const char* name : {"abc", "ABC", " ABC", "ABC x"}) add(root, name, 2, 1);
  // The order is that of the character codes: a leading space sorts before letters, capitals
  // before small letters, and a name before its own extension. Nothing is folded or trimmed at the
  // front.
  EXPECT_EQ(scan(root), (std::vector<std::string>{" ABC", "ABC", "ABC x", "abc"}));
  DirectoryTree t = tree();
  DirectoryPath path;
  DirectoryKey key{};
  int32_t kind = 0;
  EXPECT_EQ(t.seek(root, name15("Abc").data(), 2, SeekMode::exact, path, key, kind), kStatusKeyNotFound);
}

TEST_F(BankDirectory, ScansAndLookupsByKind) {
  storeList(storage_, 0, "V1", "X", 12, "list");
  storeList(storage_, 0, "V1", "X", 4, "matrix");
  storeList(storage_, 0, "V1", "W", 2, "series");
  storeList(storage_, 0, "V1", "Z", 4, "matrix");
  DirectoryCursor cursor;
  int32_t kind = 0;
  // X is stored with kind 12 first and kind 4 second, so an answer of 4 shows that key order
  // decides, not the order of storing.
  ASSERT_EQ(lookupObject(storage_, cursor, 0, name15("V1").data(), name15("X").data(), kAnyKind, kind),
            kStatusOk);
  EXPECT_EQ(kind, 4) << "the first live entry of the name in kind order";
  EXPECT_EQ(nameText(cursor.lastKey), "X");
  EXPECT_EQ(lookupObject(storage_, cursor, 0, name15("V1").data(), name15("X").data(), 2, kind),
            kStatusKeyNotFound);
  EXPECT_EQ(lookupObject(storage_, cursor, 0, name15("V2").data(), name15("X").data(), 4, kind),
            kStatusKeyNotFound);
  // A missing version and a missing object give the same status; this flag is what tells them
  // apart.
  EXPECT_FALSE(cursor.versionExists);

  StorageSlot& slot = *storage_.files.slot(0);
  int32_t objectRoot = 0;
  DirectoryTree t = tree();
  DirectoryPath path;
  DirectoryKey key{};
  // The directory has two levels. The slot's root is a tree of version names, entered with kind 0,
  // and the value of each entry is the root block of that version's own tree of objects.
  ASSERT_EQ(t.seek(slot.root, name15("V1").data(), 0, SeekMode::exact, path, key, kind), kStatusOk);
  ASSERT_EQ(t.currentValue(path, objectRoot), kStatusOk);
  EXPECT_EQ(scan(objectRoot, 4), (std::vector<std::string>{"X", "Z"}));
  ASSERT_EQ(t.seek(objectRoot, name15("X").data(), 12, SeekMode::scan, path, key, kind), kStatusOk);
  EXPECT_EQ(nameText(key) + "/" + std::to_string(kind), "X/12");
  // The objects in order are W/2, X/4, X/12 and Z/4. From Y onwards only Z/4 remains, and its kind
  // is not 2, so the scan ends without a hit.
  EXPECT_EQ(t.seek(objectRoot, name15("Y").data(), 2, SeekMode::scan, path, key, kind), kStatusDirectoryEnd);
  // A null name starts at the first entry instead of at a given key.
  EXPECT_EQ(t.seek(objectRoot, nullptr, 2, SeekMode::scan, path, key, kind), kStatusOk);
  EXPECT_EQ(nameText(key), "W");
  EXPECT_EQ(t.seek(0, nullptr, 2, SeekMode::scan, path, key, kind), kStatusEmptyDirectory);
}

TEST_F(BankDirectory, ErasingTheLastObjectOfAVersionRemovesTheVersion) {
  storeSeries(storage_, 0, "KEEP", "A", 2, {1, 2});
  const int32_t first = storeSeries(storage_, 0, "GONE", "ONLY", 2, std::vector<double>(40, 1.5));
  EXPECT_EQ(versionNames(storage_, 0), (std::vector<std::string>{"GONE", "KEEP"}));
  DirectoryCursor cursor;
  int32_t kind = 0;
  ASSERT_EQ(lookupObject(storage_, cursor, 0, name15("GONE").data(), name15("ONLY").data(), 2, kind),
            kStatusOk);
  // Taken right before the erasure, so the difference below counts only the blocks that erasure
  // frees.
  const int32_t freeBefore = storage_.files.slot(0)->freeCount;
  ASSERT_EQ(eraseObject(storage_, cursor), kStatusOk);
  EXPECT_EQ(versionNames(storage_, 0), std::vector<std::string>{"KEEP"});
  // The version's object directory node and the record's two blocks: the
  // entry goes before the chain it named is freed.
  EXPECT_EQ(storage_.files.slot(0)->freeCount, freeBefore + 3);
  // The three new entries start at index freeBefore. The object directory node takes that place
  // and the record's first block the one after it, which shows the order of the two steps.
  EXPECT_EQ(storage_.files.slot(0)->freeBlocks[static_cast<size_t>(freeBefore + 1)], first);
  EXPECT_EQ(lookupObject(storage_, cursor, 0, name15("GONE").data(), name15("ONLY").data(), 2, kind),
            kStatusKeyNotFound);
  // Erasing the last version empties the bank.
  ASSERT_EQ(lookupObject(storage_, cursor, 0, name15("KEEP").data(), name15("A").data(), 2, kind), kStatusOk);
  ASSERT_EQ(eraseObject(storage_, cursor), kStatusOk);
  EXPECT_EQ(storage_.files.slot(0)->root, 0);
  EXPECT_TRUE(versionNames(storage_, 0).empty());
  // And it survives closing.
  reopen(StorageMode::readOnly, true);
  EXPECT_EQ(storage_.files.slot(0)->root, 0);
}

TEST_F(BankDirectory, SharedWriteCopiesTheNodesOthersMayBeReading) {
  storeSeries(storage_, 0, "V", "OLD", 2, {1, 2, 3});
  reopen(StorageMode::readWrite, true);
  // This is a reference, so slot.root and slot.blockCount follow each store. The old values have
  // to be copied out before the first write.
  const StorageSlot& slot = *storage_.files.slot(0);
  const int32_t oldVersionRoot = slot.root;
  const std::vector<uint8_t> before = readFileBytes(path_);
  const int32_t oldBlocks = slot.blockCount;

  storeSeries(storage_, 0, "V", "NEW", 2, {4});
  // Blocks are numbered from 1, so a number above the old count can only be a block added since
  // the bank was opened.
  EXPECT_GT(slot.root, oldBlocks) << "a new version root";
  DirectoryTree t = tree();
  DirectoryPath path;
  DirectoryKey key{};
  int32_t kind = 0;
  int32_t objectRoot = 0;
  ASSERT_EQ(t.seek(slot.root, name15("V").data(), 0, SeekMode::exact, path, key, kind), kStatusOk);
  ASSERT_EQ(t.currentValue(path, objectRoot), kStatusOk);
  EXPECT_GT(objectRoot, oldBlocks) << "a new object directory root";
  EXPECT_EQ(scan(objectRoot), (std::vector<std::string>{"NEW", "OLD"}));

  // The blocks that existed at open are unchanged in the file, and the old
  // roots still show the bank as it was.
  const std::vector<uint8_t> now = readFileBytes(path_);
  // The first 256 bytes are left out of the comparison. The file has grown, but std::equal looks
  // at no more bytes than the old copy holds.
  EXPECT_TRUE(std::equal(before.begin() + 256, before.end(), now.begin() + 256));
  // A reader that took the root before the store still walks a complete directory with OLD alone
  // in it.
  ASSERT_EQ(t.seek(oldVersionRoot, name15("V").data(), 0, SeekMode::exact, path, key, kind), kStatusOk);
  ASSERT_EQ(t.currentValue(path, objectRoot), kStatusOk);
  EXPECT_EQ(scan(objectRoot), std::vector<std::string>{"OLD"});

  // Erasing an old object leaves its chain and nodes alone too.
  DirectoryCursor cursor;
  ASSERT_EQ(lookupObject(storage_, cursor, 0, name15("V").data(), name15("OLD").data(), 2, kind), kStatusOk);
  ASSERT_EQ(eraseObject(storage_, cursor), kStatusOk);
  EXPECT_EQ(objectNames(storage_, 0, "V"), std::vector<std::string>{"NEW/2"});
  const std::vector<uint8_t> later = readFileBytes(path_);
  EXPECT_TRUE(std::equal(before.begin() + 256, before.end(), later.begin() + 256));

  reopen(StorageMode::readOnly, false);
  EXPECT_EQ(objectNames(storage_, 0, "V"), std::vector<std::string>{"NEW/2"});
}

// A chain of nodes, each the left child of the one above and holding
// smaller keys.
std::vector<uint8_t> deepBank(int32_t levels, int32_t keysPerNode) {
  // The nodes begin at block 2, so level n is in block n + 2 and one block more than the number of
  // levels is needed.
  BankImage image(levels + 1);
  for (int32_t level = 0; level < levels; ++level) {
    std::vector<std::tuple<std::string, int32_t, int32_t>> entries;
    // Levels are ten numbers apart, which leaves room for up to ten keys each: with ten keys,
    // level 2 holds K980 to K989 and level 3 holds K970 to K979.
    for (int32_t k = 0; k < keysPerNode; ++k)
      entries.emplace_back("K" + std::to_string(1000 - level * 10 + k), 0, 5);
    std::vector<int32_t> children;
    // Only the leftmost child is given, and the bottom level has none, so a search for a name
    // before all the keys passes through every node.
    if (level + 1 < levels) children.push_back(level + 3);
    image.node(level + 2, entries, children);
  }
  image.setRoot(2);
  return image.bytes();
}

TEST_F(BankDirectory, PathsStopShortOfFiftyLevels) {
  const std::string deep = testFile("deep.bnk");
  writeFileBytes(deep, deepBank(50, 1));
  ASSERT_EQ(closeStorage(storage_, 0), kStatusOk);
  open(deep, StorageMode::readOnly, true);
  DirectoryTree t = tree();
  DirectoryPath path;
  DirectoryKey key{};
  int32_t kind = 0;
  // A sorts before every K name, so the search goes left at each of the 50 nodes and runs into the
  // limit.
  EXPECT_EQ(t.seek(2, name15("A").data(), 0, SeekMode::exact, path, key, kind), kStatusTooDeep);
  // The path is cleared so that next starts from the top; it then has to go down to the leftmost
  // entry and meets the same limit.
  path = DirectoryPath();
  EXPECT_EQ(t.next(2, path, kAnyKind, key, kind), kStatusTooDeep);
  // 49 levels are still a tree.
  EXPECT_EQ(t.seek(3, name15("A").data(), kAnyKind, SeekMode::scan, path, key, kind), kStatusOk);
  EXPECT_EQ(path.depth, 49);
}

TEST_F(BankDirectory, AnInsertionThatWouldGrowAFiftiethLevelWritesNothing) {
  const std::string deep = testFile("full.bnk");
  writeFileBytes(deep, deepBank(49, 10));
  const std::vector<uint8_t> before = readFileBytes(deep);
  ASSERT_EQ(closeStorage(storage_, 0), kStatusOk);
  open(deep, StorageMode::readWrite, false);
  DirectoryTree t = tree();
  DirectoryPath path;
  int32_t root = 2;
  // All 49 nodes are full. A new key in the bottom leaf would split it, push a median into a full
  // parent, and so on up to a new root at level 50. This has to be found out before the first node
  // is written.
  EXPECT_EQ(t.insert(root, path, name15("A").data(), 0), kStatusWouldGrowTooDeep);
  EXPECT_EQ(root, 2);
  // The bank is closed before the comparison so that anything held back until closing would show
  // up in the file as well.
  ASSERT_EQ(closeStorage(storage_, 0), kStatusOk);
  EXPECT_EQ(readFileBytes(deep), before);
}

}  // namespace
}  // namespace tamrix::bank
