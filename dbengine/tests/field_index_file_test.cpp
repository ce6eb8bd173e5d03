/*
 * Checks that a field index stored on disk as sorted leaf pages gives back the right entries and
 * keeps its page layout through inserts, removals, packing, reordering and renumbering. Most tests
 * create an index in a per-test folder, drive it through the field_index functions and compare
 * leaf sizes, page counts and returned ids with values worked out by hand. The page counts rest on
 * one layout: a 48-byte header, then equal pages, directory first, with up to 96 entries to a leaf
 * and 96 leaves to a directory page. Tests that look at the bytes on disk close the index before
 * reading them, by a scope or by close().
 */
#include "dbengine/query/field_index_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "dbengine/query/bool_expr.h"
#include "dbengine/tests/index_test_support.h"
#include "platform/testing/test_data_dir.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;
using testing::codeOf;
using testing::idsOf;
using testing::intKey;
using testing::Key;

// Gives the tests one index path, which no file occupies until a test creates it, and a way to
// bring in prepared files. Damage or changes made by a test stay in the copy.
class FieldIndexFile : public testing::IndexFolderTest {
 protected:
  counted_string index = counted_string();
  void SetUp() override {
    IndexFolderTest::SetUp();
    index = pathOf("base.e0");
  }
  // A copy of a fixture of tests/data/index in the test's folder.
  counted_string fixture(const std::string& name) {
    // copy_file without options throws when the target exists, so a test can bring in a given
    // fixture once.
    fs::copy_file(std::string(TAMRIX_TEST_DATA_DIR) + "/index/" + name, folder / name);
    return pathOf(name);
  }
};

// The leaf sizes in directory order.
std::vector<int32_t> leafSizes(field_index_file& file) {
  std::vector<int32_t> sizes;
  for (int32_t i = 0; i < file.leaf_count(); ++i) sizes.push_back(file.read_leaf(i).count());
  return sizes;
}

// The value stored with a key is the key itself. Ids read back can therefore be compared directly
// with the key list, and an entry is removed with remove(k, k).
void insertInts(field_index_file& file, const std::vector<int32_t>& keys) {
  for (const int32_t k : keys) field_index_insert(file, intKey(k).value, k);
}

// The end is excluded and step must be positive: range(0, 1450, 10) gives the 145 keys 0 to 1440.
std::vector<int32_t> range(int32_t from, int32_t to, int32_t step = 1) {
  std::vector<int32_t> keys;
  for (int32_t k = from; k < to; k += step) keys.push_back(k);
  return keys;
}

// The scope closes the index before its bytes are read back.
TEST_F(FieldIndexFile, NewFileHoldsTheHeaderAndOneEmptyDirectoryPage) {
  {
    field_index_file file(fieldtype::kKey16, index, kCreateNew, true, 0);
    // A page is 4 bytes plus 96 entries of 20 bytes, 1924 in all. With the 48-byte header that
    // makes the 1972 bytes expected below.
    EXPECT_EQ(file.page_bytes(), 4 + 96 * 20);
  }
  const std::string bytes = testing::fileBytes(index.view());
  ASSERT_EQ(bytes.size(), 1972u);
  EXPECT_EQ(bytes.substr(0, 32), "Tamrix Database Index File      ");
  EXPECT_EQ(testing::wordAt(bytes, 32), 12);
  EXPECT_EQ(testing::wordAt(bytes, 36), 0);
  EXPECT_EQ(testing::wordAt(bytes, 40), 1);
  EXPECT_EQ(testing::wordAt(bytes, 44), 1);
  // Offset 48 is the first word after the header, so this one is read from the directory page.
  EXPECT_EQ(testing::wordAt(bytes, 48), 0);
}

// The fixture was written from the layout by a script of its own; its
// second leaf is stored on the page before the first.
TEST_F(FieldIndexFile, ReadsAFileWrittenFromTheLayout) {
  field_index_file file(fieldtype::kInteger, fixture("int_two_leaves.e0"), kOpenExisting, false, 0);
  EXPECT_EQ(file.entry_count(), 100);
  EXPECT_EQ(leafSizes(file), (std::vector<int32_t>{48, 52}));
  EXPECT_TRUE(field_index_check(file));
  std::vector<int32_t> all;
  // Keys are the even numbers 0 to 198 with value 1000 + key. Key 96 is thus the 49th entry, the
  // first of the second leaf, and 5 is a key that is absent, so kLess has to stop between two
  // entries.
  for (int32_t k = 0; k < 200; k += 2) all.push_back(1000 + k);
  EXPECT_EQ(idsOf(field_index_all(file)), all);
  EXPECT_EQ(idsOf(field_index_lookup(file, relcode::kEqual, intKey(96).value)), std::vector<int32_t>{1096});
  EXPECT_EQ(idsOf(field_index_lookup(file, relcode::kLess, intKey(5).value)),
            (std::vector<int32_t>{1000, 1002, 1004}));
}

// Every relational code against a scan of the same entries, over many
// leaves, a key repeated across several leaves, and removals between.
TEST_F(FieldIndexFile, LookupsAgreeWithAScanOfTheEntries) {
  field_index_file file(fieldtype::kInteger, index, kCreateNew, true, 0);
  // A fixed seed makes a failing sequence repeatable.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int32_t> keyOf(-300, 300);
  std::vector<std::pair<int32_t, int32_t>> entries;  // (key, value) in insertion order
  int32_t nextValue = 0;
  // Keeps the file and the plain list in step. Values rise by one per insertion, so an entry is
  // identified by its value even among equal keys.
  const auto insert = [&](int32_t k) {
    field_index_insert(file, intKey(k).value, nextValue);
    entries.emplace_back(k, nextValue++);
  };
  // Every tenth insertion uses key 7. These 250 copies exceed two full leaves of 96, so the run
  // must span at least three leaves before the removals begin.
  for (int32_t i = 0; i < 2500; ++i) insert(i % 10 == 0 ? 7 : keyOf(random));
  for (int32_t i = 0; i < 600; ++i) {
    const size_t victim = std::uniform_int_distribution<size_t>(0, entries.size() - 1)(random);
    // Key and value are both passed because many entries share a key; removing a different
    // duplicate would make the id lists disagree later.
    field_index_remove(file, intKey(entries[victim].first).value, entries[victim].second);
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(victim));
  }
  ASSERT_TRUE(field_index_check(file));
  ASSERT_EQ(file.entry_count(), static_cast<int32_t>(entries.size()));
  // The sort must be stable: equal keys stay in insertion order, which is the order the lookups
  // are expected to return.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // The reference answer, a linear filter over the sorted list. The last branch stands for
  // kNotEqual, so a further relational code would need a branch of its own.
  const auto scan = [&entries](int32_t code, int32_t k) {
    std::vector<int32_t> values;
    for (const auto& [key, value] : entries) {
      const bool take = code == relcode::kLess           ? key < k
                        : code == relcode::kLessEqual    ? key <= k
                        : code == relcode::kGreater      ? key > k
                        : code == relcode::kGreaterEqual ? key >= k
                        : code == relcode::kEqual        ? key == k
                                                         : key != k;
      if (take) values.push_back(value);
    }
    return values;
  };
  // Inserted keys lie in -300 to 300, so the probes cover a key below the range, both of its ends,
  // the long run at 7 with its neighbour 8, and keys above the range.
  for (const int32_t k : {-400, -300, -1, 0, 7, 8, 150, 300, 301}) {
    // The loop relies on the codes from kLess to kNotEqual being consecutive.
    for (int32_t code = relcode::kLess; code <= relcode::kNotEqual; ++code) {
      SCOPED_TRACE("key " + std::to_string(k) + " code " + std::to_string(code));
      EXPECT_EQ(idsOf(field_index_lookup(file, code, intKey(k).value)), scan(code, k));
    }
  }
  // No key is as low as -1000, so this scan returns the whole list.
  EXPECT_EQ(idsOf(field_index_all(file)), scan(relcode::kGreater, -1000));
}

TEST_F(FieldIndexFile, EqualKeysComeBackInTheOrderTheyWereInserted) {
  field_index_file file(fieldtype::kInteger, index, kCreateNew, true, 0);
  // The values 5, 7, 6 are neither rising nor falling, so an index that ordered equal keys by
  // value would fail here.
  for (const int32_t value : {5, 7, 6}) field_index_insert(file, intKey(3).value, value);
  field_index_insert(file, intKey(1).value, 1);
  EXPECT_EQ(idsOf(field_index_lookup(file, relcode::kEqual, intKey(3).value)),
            (std::vector<int32_t>{5, 7, 6}));
  EXPECT_EQ(idsOf(field_index_lookup(file, relcode::kNotEqual, intKey(1).value)),
            (std::vector<int32_t>{5, 7, 6}));
}

TEST_F(FieldIndexFile, TheNinetySeventhEntrySplitsALeafAndPackingJoinsItAgain) {
  field_index_file file(fieldtype::kInteger, index, kCreateNew, true, 0);
  insertInts(file, range(0, 96));
  EXPECT_EQ(leafSizes(file), std::vector<int32_t>{96});
  // One directory page and one leaf.
  EXPECT_EQ(file.page_count(), 2);
  insertInts(file, {96});
  EXPECT_EQ(leafSizes(file), (std::vector<int32_t>{48, 49}));
  EXPECT_EQ(file.page_count(), 3);
  EXPECT_EQ(file.leaf_count(), 2);
  // Key 10 is in the first leaf, which drops to 47. Together with the 49 of the second that is
  // exactly 96, the most one leaf can hold.
  field_index_remove(file, intKey(10).value, 10);
  field_index_pack(file, true);
  EXPECT_EQ(leafSizes(file), std::vector<int32_t>{96});
  EXPECT_EQ(file.page_count(), 2);
  EXPECT_TRUE(field_index_check(file));
}

TEST_F(FieldIndexFile, PackingLeavesOf48_49And48Gives96And49) {
  field_index_file file(fieldtype::kInteger, index, kCreateNew, true, 0);
  // Rising keys always land in the last leaf. Entry 97 splits it into 48 and 49, and 48 more bring
  // the second to 97, which splits again: 48, 48, 49 at 145 entries.
  insertInts(file, range(0, 1450, 10));
  ASSERT_EQ(leafSizes(file), (std::vector<int32_t>{48, 48, 49}));
  // The middle leaf holds 480 to 950, so 485 raises it to 49; removing 1440 then lowers the last
  // to 48.
  insertInts(file, {485});  // into the middle leaf
  field_index_remove(file, intKey(1440).value, 1440);
  ASSERT_EQ(leafSizes(file), (std::vector<int32_t>{48, 49, 48}));
  const std::vector<int32_t> before = idsOf(field_index_all(file));
  field_index_pack(file, false);
  // The first two leaves hold 97 together, one too many to join whole. Packing has to move entries
  // across leaf boundaries, filling the first to 96 and leaving 145 - 96 = 49.
  EXPECT_EQ(leafSizes(file), (std::vector<int32_t>{96, 49}));
  EXPECT_EQ(file.page_count(), 3);
  EXPECT_EQ(idsOf(field_index_all(file)), before);
  EXPECT_TRUE(field_index_check(file));
}

TEST_F(FieldIndexFile, RemovingTheLastEntryOfALeafGivesItsPageBack) {
  field_index_file file(fieldtype::kInteger, index, kCreateNew, true, 0);
  insertInts(file, range(0, 145));
  ASSERT_EQ(leafSizes(file), (std::vector<int32_t>{48, 48, 49}));
  // Leaves were added at the end as they split: pages 1, 2 and 3.
  ASSERT_EQ(file.directory().value(0), 1);
  ASSERT_EQ(file.directory().value(2), 3);
  // Keys 0 to 47 are the whole first leaf, so the last of these removals empties it and four pages
  // become three.
  for (int32_t k = 0; k < 48; ++k) field_index_remove(file, intKey(k).value, k);
  EXPECT_EQ(file.page_count(), 3);
  EXPECT_EQ(leafSizes(file), (std::vector<int32_t>{48, 49}));
  // The leaf of the last page moved into the freed page 1.
  EXPECT_EQ(file.directory().value(0), 2);
  EXPECT_EQ(file.directory().value(1), 1);
  EXPECT_EQ(idsOf(field_index_all(file)), range(48, 145));
  // Closed first so that the size on disk is final; page_bytes() is still asked afterwards.
  file.close();
  EXPECT_EQ(fs::file_size(index.view()), 48u + 3u * static_cast<uint64_t>(file.page_bytes()));
}

// More than 96 leaves need a second directory page; removing them again
// gives it back.
TEST_F(FieldIndexFile, TheDirectoryGrowsAndShrinksByWholePages) {
  // Each split on rising keys leaves 48 entries behind, so 4800 keys make 98 leaves of 48 and a
  // last one of 96. These 99 leaves exceed the 96 that one directory page can list.
  const std::vector<int32_t> keys = range(0, 48 * 100);
  {
    field_index_file file(fieldtype::kInteger, index, kCreateNew, true, 0);
    insertInts(file, keys);
    EXPECT_GT(file.leaf_count(), 96);
    EXPECT_EQ(file.directory_pages(), 2);
    EXPECT_EQ(file.page_count(), 2 + file.leaf_count());
  }
  // Opening the file again shows that the two-page directory was written out and can be read back.
  field_index_file file(fieldtype::kInteger, index, kOpenExisting, true, 0);
  EXPECT_TRUE(field_index_check(file));
  EXPECT_EQ(idsOf(field_index_all(file)), keys);
  EXPECT_EQ(idsOf(field_index_lookup(file, relcode::kGreaterEqual, intKey(4795).value)),
            (std::vector<int32_t>{4795, 4796, 4797, 4798, 4799}));
  for (const int32_t k : keys) field_index_remove(file, intKey(k).value, k);
  EXPECT_EQ(file.directory_pages(), 1);
  // An emptied index keeps its one directory page, the same state as a new file.
  EXPECT_EQ(file.page_count(), 1);
  EXPECT_EQ(file.entry_count(), 0);
  EXPECT_TRUE(field_index_check(file));
}

TEST_F(FieldIndexFile, RemovingAnEntryThatIsNotThereRaises800) {
  field_index_file file(fieldtype::kInteger, index, kCreateNew, true, 0);
  insertInts(file, {1, 2, 3});
  // Key 2 exists but with value 2, so a matching key alone is not enough to remove an entry. The
  // next call uses a key that is absent altogether.
  EXPECT_EQ(codeOf([&] { field_index_remove(file, intKey(2).value, 99); }), kErrorIndexEntryInvalid);
  EXPECT_EQ(codeOf([&] { field_index_remove(file, intKey(9).value, 9); }), kErrorIndexEntryInvalid);
  EXPECT_EQ(file.entry_count(), 3);
}

TEST_F(FieldIndexFile, MatchesTestsNameKeysWithoutCase) {
  field_index_file file(fieldtype::kKey24, index, kCreateNew, true, 0);
  const std::vector<std::string> names = {"cpi", "GDP", "gdpq", "gd", "x_gdp", "gdp_real", "ge"};
  for (size_t i = 0; i < names.size(); ++i) {
    // The id of a name is its position in the list, so the expected lists below are positions in
    // names.
    field_index_insert(file, Key(fieldtype::kKey24, names[i]).value, static_cast<int32_t>(i));
  }
  const auto matches = [&](const std::string& pattern) {
    std::vector<int32_t> ids =
        idsOf(field_index_lookup(file, relcode::kMatches, Key(fieldtype::kKey24, pattern).value));
    // Sorted because the test is about which names match, not the order they come back in.
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  // The star also matches nothing, so "gd" itself is included. In "g?" below the question mark
  // stands for exactly one character, which leaves "gd" and "ge".
  EXPECT_EQ(matches("gd*"), (std::vector<int32_t>{1, 2, 3, 5}));
  EXPECT_EQ(matches("GDP"), std::vector<int32_t>{1});
  EXPECT_EQ(matches("*gdp*"), (std::vector<int32_t>{1, 2, 4, 5}));
  EXPECT_EQ(matches("g?"), (std::vector<int32_t>{3, 6}));
  EXPECT_EQ(matches("z*"), std::vector<int32_t>{});

  field_index_file numbers(fieldtype::kInteger, pathOf("numbers.e1"), kCreateNew, true, 0);
  // Pattern matching applies to name keys; on an integer index the lookup raises 900.
  EXPECT_EQ(codeOf([&] { (void)field_index_lookup(numbers, relcode::kMatches, intKey(1).value); }), 900);
}

TEST_F(FieldIndexFile, UniqueKeysAreFoundSetAndRemoved) {
  field_index_file file(fieldtype::kText16, index, kCreateNew, true, 0);
  int32_t value = 11;
  // False means the key was absent and has been inserted with the value given. True means it was
  // found and value is overwritten with the stored one, which is why 99 turns back into 11 below.
  EXPECT_FALSE(field_index_find_or_insert(file, Key(fieldtype::kText16, "gdp").value, value));
  value = 99;
  EXPECT_TRUE(field_index_find_or_insert(file, Key(fieldtype::kText16, "gdp").value, value));
  EXPECT_EQ(value, 11);
  // Setting replaces the value of a key that exists and inserts one that does not, so the count
  // ends at 2, not 3.
  field_index_set(file, Key(fieldtype::kText16, "gdp").value, 12);
  field_index_set(file, Key(fieldtype::kText16, "cpi").value, 13);
  EXPECT_EQ(file.entry_count(), 2);
  ASSERT_TRUE(field_index_find(file, Key(fieldtype::kText16, "gdp").value, value));
  EXPECT_EQ(value, 12);
  field_index_remove_key(file, Key(fieldtype::kText16, "gdp").value);
  // Removing an absent key is silent here, unlike field_index_remove, which raises an error.
  field_index_remove_key(file, Key(fieldtype::kText16, "absent").value);
  EXPECT_FALSE(field_index_find(file, Key(fieldtype::kText16, "gdp").value, value));
  EXPECT_EQ(file.entry_count(), 1);
}

TEST_F(FieldIndexFile, OrdersIdsByTheirKeys) {
  field_index_file file(fieldtype::kInteger, index, kCreateNew, true, 0);
  // id = 100 + i with key (i * 7) % 10
  for (int32_t i = 0; i < 10; ++i) field_index_insert(file, intKey((i * 7) % 10).value, 100 + i);
  // Id 42 was not inserted, so it has no key and is left out of both results.
  const shared_buffer wanted = testing::listOf({109, 100, 103, 105, 42});
  // keys: 100 -> 0, 103 -> 1, 109 -> 3, 105 -> 5
  EXPECT_EQ(idsOf(field_index_order(file, wanted, false)), (std::vector<int32_t>{100, 103, 109, 105}));
  EXPECT_EQ(idsOf(field_index_order(file, wanted, true)), (std::vector<int32_t>{105, 109, 103, 100}));
}

TEST(EntryArraySortedValues, SortsStablyByKey) {
  index_entries entries(fieldtype::kInteger);
  const int32_t keys[] = {3, 1, 3, 2, 1, 3, 0};
  // Value i goes with keys[i]: key 1 has values 1 and 4, and key 3 has 0, 2 and 5. The descending
  // result is the exact reverse of the ascending one, ties included.
  for (int32_t i = 0; i < 7; ++i) entries.insert(i, i, intKey(keys[i]).value);
  EXPECT_EQ(idsOf(entry_array_sorted_values(entries, false)), (std::vector<int32_t>{6, 1, 4, 3, 0, 2, 5}));
  EXPECT_EQ(idsOf(entry_array_sorted_values(entries, true)), (std::vector<int32_t>{5, 2, 0, 3, 4, 1, 6}));
}

TEST_F(FieldIndexFile, ReorderPutsTheLeavesOnPagesInDirectoryOrder) {
  field_index_file file(fieldtype::kInteger, index, kCreateNew, true, 0);
  std::mt19937 random(7);
  std::vector<int32_t> keys = range(0, 1000);
  // Shuffled keys split leaves in the middle of the directory, so page order and key order drift
  // apart before the reorder.
  std::shuffle(keys.begin(), keys.end(), random);
  insertInts(file, keys);
  const std::vector<int32_t> before = idsOf(field_index_all(file));
  field_index_reorder(file);
  // 1000 entries need far fewer than 97 leaves, so the directory is page 0 alone and the leaves
  // start at page 1.
  for (int32_t i = 0; i < file.leaf_count(); ++i) EXPECT_EQ(file.directory().value(i), 1 + i);
  EXPECT_EQ(idsOf(field_index_all(file)), before);
  EXPECT_TRUE(field_index_check(file));
}

// In key order the bad ids come late: 199 has key 4 and is the 80th entry, 50 has key 11 and is
// the 174th. A revision that wrote as it went would already have changed entries before failing,
// which the byte comparison would show.
TEST_F(FieldIndexFile, ReviseRenumbersIdsOrChangesNothing) {
  {
    field_index_file file(fieldtype::kInteger, index, kCreateNew, true, 0);
    for (int32_t id = 0; id < 200; ++id) field_index_insert(file, intKey(id % 13).value, id);
  }
  const std::string before = testing::fileBytes(index.view());
  {
    field_index_file file(fieldtype::kInteger, index, kOpenExisting, true, 0);
    std::vector<int32_t> map(199);
    for (int32_t id = 0; id < 199; ++id) map[static_cast<size_t>(id)] = id;
    // Too short for id 199, then a deleted record's id.
    EXPECT_EQ(codeOf([&] { field_index_revise(file, testing::listOf(map)); }), kErrorIndexCorrupted);
    map.push_back(199);
    map[50] = -1;
    EXPECT_EQ(codeOf([&] { field_index_revise(file, testing::listOf(map)); }), kErrorIndexCorrupted);
  }
  EXPECT_EQ(testing::fileBytes(index.view()), before);
  field_index_file file(fieldtype::kInteger, index, kOpenExisting, true, 0);
  std::vector<int32_t> map(200);
  // Key 0 has ids 0, 13, ... 195, which become 1000, 987, ... 805. They come back falling, so
  // equal keys keep their places and are not sorted again by the new id.
  for (int32_t id = 0; id < 200; ++id) map[static_cast<size_t>(id)] = 1000 - id;
  field_index_revise(file, testing::listOf(map));
  EXPECT_EQ(idsOf(field_index_lookup(file, relcode::kEqual, intKey(0).value)),
            (std::vector<int32_t>{1000, 987, 974, 961, 948, 935, 922, 909, 896, 883, 870, 857, 844, 831, 818,
                                  805}));
}

// Each damaged fixture is refused with the corruption error naming the
// file, whether on opening or on the first use of the damaged part.
TEST_F(FieldIndexFile, DamagedFilesAreRefused) {
  // A code of 0 means that no error is expected at that stage.
  struct Case {
    const char* file;
    int32_t onOpen;
    int32_t onUse;  // field_index_all
  };
  const Case cases[] = {
      {"int_wrong_magic.e0", 108, 0},        {"int_one_byte_longer.e0", 802, 0},
      {"int_page_link_past_end.e0", 802, 0}, {"int_directory_out_of_order.e0", 802, 0},
      {"key24_header.e0", 802, 0},           {"int_leaf_count_97.e0", 0, 802},
      {"int_leaf_out_of_order.e0", 0, 802},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const counted_string name = fixture(c.file);
    // The index is built and destroyed within the call, so both checks below open the file afresh.
    const auto open = [&] { field_index_file file(fieldtype::kInteger, name, kOpenExisting, false, 0); };
    EXPECT_EQ(codeOf(open), c.onOpen);
    EXPECT_EQ(testing::argumentOf(open), c.onOpen == 0 ? "" : std::string(name.view()));
    // A file refused on opening leaves no index to use, so the remaining checks apply to damage
    // inside a leaf.
    if (c.onOpen != 0) continue;
    field_index_file file(fieldtype::kInteger, name, kOpenExisting, false, 0);
    // The check reports damage through its result, where reading and packing raise the error.
    EXPECT_FALSE(field_index_check(file));
    EXPECT_EQ(codeOf([&] { (void)field_index_all(file); }), c.onUse);
    EXPECT_EQ(codeOf([&] { (void)field_index_lookup(file, relcode::kGreaterEqual, intKey(0).value); }),
              c.onUse);
    EXPECT_EQ(codeOf([&] { field_index_pack(file, true); }), 802);
  }
}

}  // namespace
}  // namespace tamrix
