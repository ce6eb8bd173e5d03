/*
 * Checks the name index, a tree of front-coded key nodes whose leaves are chained for scans. Most
 * cases look a name up with objFind, which leaves a path from root to leaf, and then call AddKey
 * or RemKey, which work on that path. The tests read the path through depth, pathNode and
 * pathBlock. Node sizes are worked out to the byte so that a split happens on one side of a limit
 * and not on the other. Several cases then Save and reopen the same in-memory disk to see that the
 * stored tree gives the same names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "readers/serstore/block_file.h"
#include "readers/serstore/name_node.h"
#include "readers/serstore/name_scan.h"
#include "serstore_test_support.h"

namespace tamrix::serstore {
namespace {

using testing::MemoryDisk;

// A node that does not decode marks the test as failed but lets it run on, so later comparisons
// still report what they found.
NodeContents decoded(const uint8_t* image) {
  NodeContents contents;
  EXPECT_TRUE(decodeNode(image, contents));
  return contents;
}

// If the block cannot be read, the caller gets default-constructed contents, and it is the
// caller's comparison of keys that shows the failure.
NodeContents nodeAt(CFdbDb& db, uint32_t block) {
  uint8_t image[kNodeSize];
  NodeContents contents;
  if (db.readLeaf(block, image)) return decoded(image);
  return contents;
}

std::string repeated(char c, size_t n) { return std::string(n, c); }

TEST(SerstoreNameIndex, NamesAreUpperCasedByAsciiRulesOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"gdp", "GDP"},
      {"Gdp_q1", "GDP_Q1"},
      {"x.y-z", "X.Y-Z"},
      {"caf\xe9", "CAF\xe9"},  // a Windows-1252 letter above 127 stays as it is
      {"\xff\xe0"
       "a",
       "\xff\xe0"
       "A"},
  };
  for (const auto& [name, key] : cases) EXPECT_EQ(upperKey(name), key) << name;
}

TEST(SerstoreNameIndex, KeysAreFrontCodedAgainstTheKeyBefore) {
  auto disk = std::make_shared<MemoryDisk>();
  auto db = testing::openOn(disk, kModeUpdate, true);
  ASSERT_NE(db, nullptr);
  for (const char* name : {"ABDX", "ABDY", "ABD"}) {
    // The lookup has to come first: it sets the path, and the depth handed to AddKey is the level
    // of the leaf it reached.
    ASSERT_EQ(db->objFind(name), CFdbDb::Lookup::Missing);
    ASSERT_TRUE(db->AddKey(name, db->depth(), NodeHeader{7, 16}));
  }
  // ABD went in before the first key: in full, and ABDX is coded against it.
  const uint8_t* leaf = db->pathNode(0);
  EXPECT_EQ(loadLe32(leaf + node::kCount), 3u);
  const std::string entries(reinterpret_cast<const char*>(leaf + node::kEntries),
                            loadLe32(leaf + node::kUsed));
  // An entry is the number of bytes shared with the key before, the number that follow, and those
  // bytes. ABD takes 5, ABDX and ABDY 3 each, 11 in all. The length is given because the text
  // starts with a zero byte, and the literal is cut into pieces because A, B and D would otherwise
  // be read as part of the hex escape.
  EXPECT_EQ(entries, std::string("\x00\x03"
                                 "ABD"
                                 "\x03\x01"
                                 "X"
                                 "\x03\x01"
                                 "Y",
                                 11));
  EXPECT_EQ(db->objFind("ABDY"), CFdbDb::Lookup::Found);
  NodeHeader value;
  // No key is passed here: the value comes from the entry on which the lookup just before it
  // stopped.
  ASSERT_TRUE(db->currentLeafValue(value));
  EXPECT_EQ(value, (NodeHeader{7, 16}));

  ASSERT_EQ(db->objFind("ABD"), CFdbDb::Lookup::Found);
  // Removing the first key takes away what ABDX was coded against, so its entry grows from 3 bytes
  // to 6 while the 5 bytes of ABD go: 11 - 5 + 3 = 9. ABDY still follows ABDX and keeps its
  // coding.
  ASSERT_TRUE(db->RemKey("ABD"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(leaf + node::kEntries), loadLe32(leaf + node::kUsed)),
            std::string("\x00\x04"
                        "ABDX"
                        "\x03\x01"
                        "Y",
                        9))
      << "the new first key is stored in full";
}

// The room test of a leaf: 1,008 - 8 x keys - used must be at least the key
// length + 10. Seven keys of 120 bytes, each in full, leave 1,008 - 56 - 854
// = 98 bytes: a key of 88 bytes fits, one of 89 does not.
TEST(SerstoreNameIndex, ALeafSplitsWhenTheNewEntryMightNotFit) {
  for (const auto& [length, splits] : {std::pair<size_t, bool>{88, false}, {89, true}}) {
    SCOPED_TRACE(length);
    auto disk = std::make_shared<MemoryDisk>();
    auto db = testing::openOn(disk, kModeUpdate, true);
    ASSERT_NE(db, nullptr);
    // The keys differ in their first letter, so no bytes are shared and each entry costs the full
    // 122 bytes on which the sum above relies.
    for (char c = 'A'; c < 'H'; ++c) {
      ASSERT_EQ(db->objFind(repeated(c, 120)), CFdbDb::Lookup::Missing);
      ASSERT_TRUE(db->AddKey(repeated(c, 120), db->depth(), NodeHeader{}));
    }
    ASSERT_EQ(db->depth(), 0);
    ASSERT_EQ(db->objFind(repeated('Z', length)), CFdbDb::Lookup::Missing);
    ASSERT_TRUE(db->AddKey(repeated('Z', length), db->depth(), NodeHeader{}));
    // Depth 0 is a root that is itself a leaf. Splitting it puts a new root above the two halves,
    // hence 1.
    EXPECT_EQ(db->depth(), splits ? 1 : 0);
    EXPECT_EQ(testing::scanNames(*db).size(), 8u);
  }
}

// ABC2 ends the left half and ABD9 starts the right one: the separator is ABD.
TEST(SerstoreNameIndex, ALeafSplitCutsTheSeparatorToItsShortestDistinguishingPrefix) {
  // Front coded, these nine keys use 122 + 3 x 120 + 5 + 4 + 122 + 2 x 121 = 855 bytes. That
  // leaves 1,008 - 72 - 855 = 81, and the key of 100 bytes added below needs 110, so the leaf must
  // split.
  std::vector<std::string> keys;
  for (char c : {'0', '1', '2', '3'}) keys.push_back("AA" + repeated(c, 118));
  keys.push_back("ABC2");
  keys.push_back("ABD9");
  for (char c : {'0', '1', '2'}) keys.push_back("Z" + repeated(c, 119));
  auto disk = testing::craftedFile(32, {{32, testing::leafOf(keys, kNoBlock)}});
  auto db = testing::openOn(disk, kModeUpdate, false);
  ASSERT_NE(db, nullptr);
  // Taken before the add, because the split writes a new root block into the header.
  const uint32_t oldRoot = db->headerWord(header::kIndexRoot);

  ASSERT_EQ(db->objFind(repeated('M', 100)), CFdbDb::Lookup::Missing);
  ASSERT_TRUE(db->AddKey(repeated('M', 100), db->depth(), NodeHeader{5, 48}));
  ASSERT_EQ(db->depth(), 1) << "the root split";
  const uint32_t newRoot = db->headerWord(header::kIndexRoot);
  EXPECT_NE(newRoot, oldRoot);
  EXPECT_EQ(newRoot % 16, 2u) << "the node after the new right half, in a fresh chunk";

  const NodeContents root = decoded(db->pathNode(0));
  EXPECT_EQ(root.kind, node::kInternal);
  EXPECT_EQ(root.next, kNoBlock);
  ASSERT_EQ(root.keys, std::vector<std::string>{"ABD"});
  ASSERT_EQ(root.children.size(), 2u);
  // The left half stays in the block of the old leaf and the right half gets a new one, so
  // whatever pointed to the old leaf still reaches the lower keys.
  EXPECT_EQ(root.children[0], oldRoot);
  EXPECT_EQ(loadLe32(db->pathNode(0) + node::kUsed), 5u) << "the key's length + 2";

  // Nine keys: five stay, four move (and the new key joins them).
  const NodeContents left = nodeAt(*db, root.children[0]);
  // Both halves are read before Save, so readLeaf has to show nodes that are changed but not yet
  // committed.
  const NodeContents right = nodeAt(*db, root.children[1]);
  EXPECT_EQ(left.keys, std::vector<std::string>(keys.begin(), keys.begin() + 5));
  EXPECT_EQ(left.next, root.children[1]);
  EXPECT_EQ(right.next, kNoBlock) << "the old leaf's next";
  ASSERT_EQ(right.keys.size(), 5u);
  EXPECT_EQ(right.keys[0], "ABD9");
  // M sorts after the separator ABD and before the Z keys, so it goes to the right half, directly
  // behind ABD9.
  EXPECT_EQ(right.keys[1], repeated('M', 100));

  ASSERT_EQ(db->Save(), kResultOk);
  auto again = testing::openOn(disk, kModeRead, false);
  ASSERT_NE(again, nullptr);
  std::vector<std::string> all = keys;
  all.push_back(repeated('M', 100));
  std::sort(all.begin(), all.end());
  EXPECT_EQ(testing::scanNames(*again), all);
}

// The room test of an internal node: 1,004 - 4 x keys - used must be at least
// the key length + 6. Eight separators of 110 bytes leave 1,004 - 32 - 896 =
// 76 bytes: a separator of 70 bytes fits, one of 71 does not. The leaf that
// splits under the last child makes a separator of exactly that length.
TEST(SerstoreNameIndex, AnInternalNodeSplitsWhenTheSeparatorMightNotFit) {
  // Both lengths build the same tree and differ by one byte in the separator pushed up: 70 + 6 =
  // 76 just fits, while 71 + 6 = 77 is one too many.
  for (const auto& [length, splits] : {std::pair<size_t, bool>{70, false}, {71, true}}) {
    SCOPED_TRACE(length);
    std::vector<std::string> separators;
    std::vector<uint32_t> children;
    std::vector<std::pair<uint32_t, NodeContents>> nodes;
    // Nodes lie two blocks apart: the root at 32 and its nine children at 34, 36 and so on up to
    // 50.
    for (int i = 0; i < 9; ++i) children.push_back(34 + 2 * static_cast<uint32_t>(i));
    for (int i = 0; i < 8; ++i) separators.push_back(repeated(static_cast<char>('B' + i), 110));
    nodes.emplace_back(32, testing::internalOf(separators, children));
    // Each leaf gets one short key that belongs under its separator: '~' sorts after the letters,
    // so "B~" comes after the separator of 110 B's and before the one of C's. The next links chain
    // the leaves in key order, which the scan at the end needs.
    for (int i = 0; i < 9; ++i) {
      const uint32_t next = i < 8 ? children[static_cast<size_t>(i) + 1] : kNoBlock;
      nodes.emplace_back(children[static_cast<size_t>(i)],
                         testing::leafOf({std::string(1, static_cast<char>('A' + i)) + "~"}, next));
    }
    // The last leaf, full: twelve keys of 127 bytes under 'J' that share
    // length - 1 bytes and then differ.
    std::vector<std::string> last;
    // This is length - 1 bytes long. With one distinguishing letter and 127 - length bytes of
    // filler, a key comes to 127 bytes for either length.
    const std::string common = "J" + repeated('0', length - 2);
    for (int i = 0; i < 12; ++i)
      last.push_back(common + static_cast<char>('a' + i) + repeated('x', 127 - length));
    // Replaces the placeholder leaf under the last child. For length 70 the keys use 129 + 11 x 60
    // = 789 bytes, leaving 1,008 - 96 - 789 = 123. The key added next needs 137, so this leaf
    // splits in both rounds and just the root's answer differs.
    nodes.back().second = testing::leafOf(last);
    auto disk = testing::craftedFile(32, nodes);
    auto db = testing::openOn(disk, kModeUpdate, false);
    ASSERT_NE(db, nullptr);

    const std::string added = common + "z" + repeated('x', 127 - length);
    ASSERT_EQ(db->objFind(added), CFdbDb::Lookup::Missing);
    ASSERT_EQ(db->depth(), 1);
    ASSERT_TRUE(db->AddKey(added, db->depth(), NodeHeader{}));
    EXPECT_EQ(db->depth(), splits ? 2 : 1);
    const NodeContents root = decoded(db->pathNode(0));
    // The twelve keys split 6 | 6: the separator is the shortest prefix of
    // the right half's first key.
    const std::string separator = common + 'g';
    if (splits) {
      // Eight separators split 4 | one moved up | 3, and the new one joins the right.
      EXPECT_EQ(root.keys, std::vector<std::string>{repeated('F', 110)});
      // The path now has a level between root and leaf. The added key sorts last, so that level
      // holds the right half of the old root.
      const NodeContents right = decoded(db->pathNode(1));
      EXPECT_EQ(right.keys, (std::vector<std::string>{repeated('G', 110), repeated('H', 110),
                                                      repeated('I', 110), separator}));
      EXPECT_EQ(decoded(db->pathNode(0)).children.size(), 2u);
    } else {
      ASSERT_EQ(root.keys.size(), 9u);
      EXPECT_EQ(root.keys.back(), separator);
    }
    ASSERT_EQ(db->Save(), kResultOk);
    auto again = testing::openOn(disk, kModeRead, false);
    ASSERT_NE(again, nullptr);
    // Eight leaves with one key each, the twelve crafted keys and the added one make 21.
    EXPECT_EQ(testing::scanNames(*again).size(), 21u);
    EXPECT_EQ(again->objFind(added), CFdbDb::Lookup::Found);
    // This key, with the letter 'e', stayed in the left half of the split leaf, while the added
    // one went to the right, so the two lookups go to both sides of the new separator.
    EXPECT_EQ(again->objFind(last[4]), CFdbDb::Lookup::Found);
  }
}

TEST(SerstoreNameIndex, AnEmptiedLeafStaysInTheTreeAndTheChain) {
  auto disk = std::make_shared<MemoryDisk>();
  auto db = testing::openOn(disk, kModeUpdate, true);
  ASSERT_NE(db, nullptr);
  std::vector<std::string> names;
  // Seven such keys leave 98 bytes in a leaf and another needs 130, so twelve names cannot share
  // one leaf and the tree gets at least two levels.
  for (char c = 'A'; c <= 'L'; ++c) names.push_back(repeated(c, 120));
  for (const std::string& name : names) ASSERT_TRUE(testing::put(*db, name, name.substr(0, 3)));
  ASSERT_GE(db->depth(), 1);
  ASSERT_EQ(db->objFind(names[0]), CFdbDb::Lookup::Found);
  const uint32_t firstLeaf = db->pathBlock(db->depth());
  // Empty the first leaf.
  std::vector<std::string> kept;
  for (const std::string& name : names) {
    // A lookup is made for its path here: the block it ends on tells whether the name lives in the
    // first leaf. The names removed are exactly those that do, and the others are kept in sorted
    // order for the scan.
    ASSERT_NE(db->objFind(name), CFdbDb::Lookup::Failed);
    if (db->pathBlock(db->depth()) == firstLeaf) {
      ASSERT_TRUE(db->RemKey(name));
    } else {
      kept.push_back(name);
    }
  }
  // The parent still points to the emptied leaf, so the search goes down to it and finds zero keys
  // there instead of moving to a neighbour.
  ASSERT_EQ(db->objFind(names[0]), CFdbDb::Lookup::Missing);
  EXPECT_EQ(loadLe32(db->pathNode(db->depth()) + node::kCount), 0u);
  EXPECT_EQ(db->pathBlock(db->depth()), firstLeaf);
  ASSERT_EQ(db->Save(), kResultOk);

  auto again = testing::openOn(disk, kModeUpdate, false);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(testing::scanNames(*again), kept) << "the scan passes through the empty leaf";
  ASSERT_TRUE(testing::put(*again, names[0], "back"));
  std::string payload;
  ASSERT_TRUE(testing::get(*again, names[0], payload));
  EXPECT_EQ(payload, "back");
  // The name stored again lands in the same block: the empty leaf is filled again and no new one
  // is made for it.
  EXPECT_EQ(again->pathBlock(again->depth()), firstLeaf);
}

TEST(SerstoreNameIndex, KeysOfNoValidLengthAreNeitherStoredNorFound) {
  auto disk = std::make_shared<MemoryDisk>();
  auto db = testing::openOn(disk, kModeUpdate, true);
  ASSERT_NE(db, nullptr);
  // 0 and 128 lie just outside the two ends of the accepted lengths and 300 lies far beyond; 127,
  // tried below, is the longest that is taken. The lookup answers Missing and not Failed, so a bad
  // length does not look like a read error.
  for (size_t length : {size_t{0}, size_t{128}, size_t{300}}) {
    const std::string key = repeated('K', length);
    ASSERT_EQ(db->objFind(key), CFdbDb::Lookup::Missing);
    EXPECT_FALSE(db->AddKey(key, db->depth(), NodeHeader{})) << length;
    EXPECT_EQ(db->brokenBy(), 0) << "a refused key leaves the database usable";
  }
  ASSERT_EQ(db->objFind(repeated('K', 127)), CFdbDb::Lookup::Missing);
  EXPECT_TRUE(db->AddKey(repeated('K', 127), db->depth(), NodeHeader{}));
  EXPECT_EQ(testing::scanNames(*db), std::vector<std::string>{repeated('K', 127)});
}

// Thousands of long random names in mixed case: leaves of a few keys, a root
// that splits in turn; stored, a third removed, checked against a plain set
// before and after a commit.
TEST(SerstoreNameIndex, ManyNamesAgreeWithASetThroughSplitsRemovalsAndACommit) {
  auto disk = std::make_shared<MemoryDisk>();
  auto db = testing::openOn(disk, kModeUpdate, true);
  ASSERT_NE(db, nullptr);
  std::mt19937 random(7);
  std::set<std::string> model;
  std::vector<std::string> order;
  while (model.size() < 1500) {
    std::string name;
    // Lengths run from 100 to 127, the longest key allowed, so a leaf holds few keys and the tree
    // grows deep with just 1,500 names.
    const size_t length = 100 + random() % 28;
    for (size_t i = 0; i < length; ++i) name.push_back("abcdXYZ_09"[random() % 10]);
    // A name whose upper-cased form is already in the model is drawn again, so order and model
    // both end at 1,500 entries. The payload is the upper-cased name, which lets the check after
    // reopening compare it with the key itself.
    if (!model.insert(upperKey(name)).second) continue;
    order.push_back(name);
    ASSERT_TRUE(testing::put(*db, name, upperKey(name))) << name;
  }
  EXPECT_GE(db->depth(), 2);
  // Indices 0, 3, 6 and so on remove 500 names and leave 1,000. The same step is used at the end
  // to look for the removed ones.
  for (size_t i = 0; i < order.size(); i += 3) {
    ASSERT_TRUE(testing::remove(*db, order[i]));
    model.erase(upperKey(order[i]));
  }
  const std::vector<std::string> expected(model.begin(), model.end());
  EXPECT_EQ(testing::scanNames(*db), expected);
  ASSERT_EQ(db->Save(), kResultOk);
  // The writing database is gone before the disk is opened again, so what follows rests on what
  // Save put there.
  db.reset();

  auto again = testing::openOn(disk, kModeRead, false);
  ASSERT_NE(again, nullptr);
  testing::State state;
  ASSERT_TRUE(testing::readState(*again, state));
  ASSERT_EQ(state.size(), model.size());
  for (const auto& [name, payload] : state) EXPECT_EQ(payload, name);
  for (size_t i = 0; i < order.size(); i += 3)
    EXPECT_EQ(again->objFind(upperKey(order[i])), CFdbDb::Lookup::Missing);

  // A scan from a prefix starts in the prefix's leaf and runs on in order.
  NameScan scan;
  const std::string prefix = "XA";
  ASSERT_TRUE(scan.start(*again, prefix));
  std::vector<std::string> fromPrefix;
  while (scan.next(*again) == NameScan::Step::Key) fromPrefix.emplace_back(scan.key());
  ASSERT_FALSE(fromPrefix.empty());
  EXPECT_TRUE(std::is_sorted(fromPrefix.begin(), fromPrefix.end()));
  // Fewer keys than the whole index shows that the scan did not start at the first leaf.
  EXPECT_LT(fromPrefix.size(), expected.size());
  const auto firstAtPrefix = std::lower_bound(expected.begin(), expected.end(), prefix);
  // The scan may begin with keys below the prefix that share its leaf, so the test asks that all
  // keys from the prefix on are included, not that the lists are equal. std::includes needs both
  // ranges sorted, which was checked above for the scanned one.
  EXPECT_TRUE(std::includes(fromPrefix.begin(), fromPrefix.end(), firstAtPrefix, expected.end()));
}

// Files packed by a second writer (serstore_format.py) from the format alone.
TEST(SerstoreNameIndex, FilesOfAnIndependentWriterReadBack) {
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back((i < 10 ? "SERIES0" : "SERIES") + std::to_string(i));
  for (const char* name : {"GDP", "GDPQ", "ABC2", "ABD9"}) names.emplace_back(name);
  // The names read back are compared in order, so the expected list, forty numbered names and four
  // others, has to be sorted too.
  std::sort(names.begin(), names.end());
  for (const char* fixture : {"index_two_levels.bin", "index_shadowed.bin"}) {
    SCOPED_TRACE(fixture);
    auto disk = MemoryDisk::withBytes(testing::fixtureBytes(fixture));
    auto db = testing::openOn(disk, kModeRead, false);
    ASSERT_NE(db, nullptr);
    testing::State state;
    ASSERT_TRUE(testing::readState(*db, state));
    std::vector<std::string> found;
    for (const auto& [name, payload] : state) {
      found.push_back(name);
      EXPECT_EQ(payload, "payload of " + name);
    }
    EXPECT_EQ(found, names);
    EXPECT_EQ(db->objFind("STALE"), CFdbDb::Lookup::Missing);
    EXPECT_EQ(db->depth(), 1);
  }
}

}  // namespace
}  // namespace tamrix::serstore
