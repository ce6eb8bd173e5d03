/*
 * Exercises the operations that check or rewrite whole index files: pack, reorder and revise, on
 * field indexes, content indexes and registry rows. Tests build a small index, run an operation
 * and compare leaf sizes, record numbers, raw bytes or the folder's listing. The common rule is
 * that a rewrite either takes full effect or leaves the old file byte for byte, with no copy
 * beside it. A status handler plays the host; it shares the list of texts and the stop switch with
 * the tests, and SetUp resets both.
 */
#include "dbengine/query/index_maintenance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dbengine/query/bool_expr.h"
#include "dbengine/query/content_index.h"
#include "dbengine/query/field_index_file.h"
#include "dbengine/tests/index_test_support.h"
#include "dbengine/tests/small_file_system.h"
#include "platform/testing/test_data_dir.h"
#include "runtime/common/host_channel.h"
#include "runtime/common/stream_errors.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;
using testing::codeOf;
using testing::intKey;

// What the host was told, and whether it asks to stop at the last poll
// before a file is replaced.
std::vector<std::string> reported;
bool stopAtPoll = false;

int recordMaintenanceStatus(const char* text) {
  // Null text is a poll: nothing to record, only the question whether to stop. Real texts are
  // always answered with 0, so a stop can come only from a poll.
  if (text == nullptr) return stopAtPoll ? 1 : 0;
  reported.emplace_back(text);
  return 0;
}

class IndexMaintenance : public testing::IndexFolderTest {
 protected:
  void SetUp() override {
    IndexFolderTest::SetUp();
    reported.clear();
    stopAtPoll = false;
    set_status_handler(recordMaintenanceStatus);
    index = pathOf("base.e0");
  }
  void TearDown() override {
    set_status_handler(nullptr);
    clear_interrupt();
  }

  // Leaves of 48, 49 and 48 entries.
  void makeUnpackedIndex() {
    field_index_file file(fieldtype::kInteger, index, kCreateNew, true, 0);
    // Keys 0, 10, ... 1440 make 145 entries, each with its key as record number. Adding 485 and
    // removing 1440 keeps the total at 145, which is 48 + 49 + 48.
    for (int32_t k = 0; k < 1450; k += 10) field_index_insert(file, intKey(k).value, k);
    field_index_insert(file, intKey(485).value, 485);
    field_index_remove(file, intKey(1440).value, 1440);
  }

  std::vector<int32_t> leafSizes() {
    // Opened anew, so the sizes come from the file as the operation left it.
    field_index_file file(fieldtype::kInteger, index, kOpenExisting, false, 0);
    std::vector<int32_t> sizes;
    for (int32_t i = 0; i < file.leaf_count(); ++i) sizes.push_back(file.read_leaf(i).count());
    return sizes;
  }

  std::vector<std::string> folderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order; sorting makes the comparison with a fixed list
    // possible.
    std::sort(names.begin(), names.end());
    return names;
  }

  // The inode number identifies the file behind a name, so a change shows that another file has
  // taken the name over.
  static ino_t inodeOf(const counted_string& name) {
    struct stat info {};
    EXPECT_EQ(stat(std::string(name.view()).c_str(), &info), 0);
    return info.st_ino;
  }

  counted_string index = counted_string();
};

TEST_F(IndexMaintenance, PackWritesANewFileAndMovesItOverTheOld) {
  makeUnpackedIndex();
  const ino_t before = inodeOf(index);
  field_index_pack_file(fieldtype::kInteger, index, true);
  // The same 145 entries, now with the first leaf filled to 96 and the remaining 49 in the second.
  EXPECT_EQ(leafSizes(), (std::vector<int32_t>{96, 49}));
  // Old and new file exist side by side until the move, so they cannot share an inode number.
  EXPECT_NE(inodeOf(index), before);
  EXPECT_EQ(reported, std::vector<std::string>{"Packing index files..."});
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"base.e0"});
  EXPECT_TRUE(field_index_check_file(fieldtype::kInteger, index));
}

TEST_F(IndexMaintenance, APackStoppedBeforeTheMoveLeavesTheOldFileWhole) {
  makeUnpackedIndex();
  const std::string before = testing::fileBytes(index.view());
  // Raised only after the index is built, so that just the pack meets it.
  stopAtPoll = true;
  EXPECT_EQ(codeOf([&] { field_index_pack_file(fieldtype::kInteger, index, true); }), kErrorUserAbort);
  EXPECT_EQ(testing::fileBytes(index.view()), before);
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"base.e0"});
  // The abort reports its own text through the same handler before it throws.
  EXPECT_EQ(reported, (std::vector<std::string>{"Packing index files...", "Aborted by user"}));
}

TEST_F(IndexMaintenance, AFailedRewriteNamesTheIndexAndLeavesItAsItWas) {
  makeUnpackedIndex();
  const std::string before = testing::fileBytes(index.view());
  // The map covers records 0 to 2 only, while the index also holds 10, 20 and so on; record 10
  // already has no new number. The lambda runs twice, once for the code and once for the argument,
  // and the second run needs the index intact after the first.
  const auto revise = [&] {
    field_index_revise_file(fieldtype::kInteger, index, testing::listOf({0, 1, 2}));
  };
  EXPECT_EQ(codeOf(revise), kErrorIndexCorrupted);
  EXPECT_EQ(testing::argumentOf(revise), std::string(index.view()));
  EXPECT_EQ(testing::fileBytes(index.view()), before);
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"base.e0"});
}

// A rewrite whose copy finds no room says the disk is full, and the index
// stays as it was with no copy beside it.
TEST_F(IndexMaintenance, ARewriteOnAFullDiskSaysSoAndLeavesTheIndex) {
  // The body answers with a number instead of using expectations: 0 is success, and 3 to 6 tell
  // which step went wrong.
  nativetest::runOnSmallFileSystem(folder, "256k", [&] {
    try {
      makeUnpackedIndex();
    } catch (...) {
      return 3;
    }
    const std::string before = testing::fileBytes(index.view());
    std::FILE* filler = std::fopen((folder / "filler").c_str(), "wb");
    const std::string block(4096, 'x');
    // Writes blocks until one fails. The flush matters because fwrite alone may only fill a buffer
    // and not notice that the disk is full.
    while (filler != nullptr && std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
           std::fflush(filler) == 0) {
    }
    if (filler != nullptr) std::fclose(filler);
    if (codeOf([&] { field_index_pack_file(fieldtype::kInteger, index, true); }) != kErrorDiskFull) return 4;
    if (testing::fileBytes(index.view()) != before) return 5;
    if (folderEntries() != std::vector<std::string>{"base.e0", "filler"}) return 6;
    return 0;
  });
}

TEST_F(IndexMaintenance, ReorderAndReviseRewriteTheFile) {
  makeUnpackedIndex();
  field_index_reorder_file(fieldtype::kInteger, index);
  // The new number stands at the old one's index. Every record here is a multiple of 5, so 10
  // becomes 2 and 485 becomes 97; the -1 slots belong to numbers no entry uses.
  std::vector<int32_t> map(1450, -1);
  for (int32_t k = 0; k < 1450; k += 5) map[static_cast<size_t>(k)] = k / 5;
  field_index_revise_file(fieldtype::kInteger, index, testing::listOf(map));
  EXPECT_EQ(reported, (std::vector<std::string>{"Reordering index file...", "Revising index file xrefs..."}));
  field_index_file file(fieldtype::kInteger, index, kOpenExisting, false, 0);
  // After the reordering the leaves lie in the file in directory order, leaf 0 at position 1, and
  // the revision keeps them there.
  for (int32_t i = 0; i < file.leaf_count(); ++i) EXPECT_EQ(file.directory().value(i), 1 + i);
  // Keys stay as they were and only record numbers change: keys 0, 10 and 20 are below 30, and
  // their records are now 0, 2 and 4.
  EXPECT_EQ(testing::idsOf(field_index_lookup(file, relcode::kLess, intKey(30).value)),
            (std::vector<int32_t>{0, 2, 4}));
}

TEST_F(IndexMaintenance, ChecksSayFalseForFilesThatAreNotSoundIndexes) {
  for (const char* damaged : {"int_wrong_magic.e0", "int_leaf_count_97.e0", "int_leaf_out_of_order.e0"}) {
    SCOPED_TRACE(damaged);
    fs::copy_file(std::string(TAMRIX_TEST_DATA_DIR) + "/index/" + damaged, folder / damaged);
    // Damage is an answer here, not an exception, so a caller can go on to the next file.
    EXPECT_FALSE(field_index_check_file(fieldtype::kInteger, pathOf(damaged)));
  }
  for (const char* part : {"a", "b"}) {
    // A content index is a pair of files, ending in a and b, that is opened by their common name;
    // both must be copied.
    fs::copy_file(std::string(TAMRIX_TEST_DATA_DIR) + "/index/content_list_past_end.e1" + part,
                  folder / (std::string("damaged.e1") + part));
    fs::copy_file(std::string(TAMRIX_TEST_DATA_DIR) + "/index/content_sound.e1" + part,
                  folder / (std::string("sound.e1") + part));
  }
  EXPECT_FALSE(content_index_check_file(pathOf("damaged.e1")));
  EXPECT_TRUE(content_index_check_file(pathOf("sound.e1")));
  // Three field indexes and two content indexes, one report for each check, failed or not.
  EXPECT_EQ(reported, std::vector<std::string>(5, "Checking index files..."));
}

TEST_F(IndexMaintenance, ContentRevisionRenumbersTheListsOnly) {
  const counted_string name = pathOf("base.e1");
  {
    content_index created(name, kCreateNew, true, 0);
    content_index_add(created, counted_string("gdp cpi"), 0);
    content_index_add(created, counted_string("gdp"), 2);
  }
  const std::string words = testing::fileBytes((folder / "base.e1a").string());
  // Record 2 lies outside a map of two entries, so the revision is refused; the next one succeeds,
  // so the index was still usable.
  EXPECT_EQ(codeOf([&] { content_index_revise_file(name, testing::listOf({5, 6})); }), kErrorIndexCorrupted);
  content_index_revise_file(name, testing::listOf({5, 6, 7}));
  // The words live in the first file and the record lists in the second, so new numbers leave the
  // first unchanged.
  EXPECT_EQ(testing::fileBytes((folder / "base.e1a").string()), words);
  content_index revised(name, kOpenExisting, false, 0);
  // Records 0 and 2 take the map's entries 5 and 7; the 6 belongs to record 1, which was never
  // added.
  EXPECT_EQ(testing::idsOf(content_index_word(revised, counted_string("gdp"))), (std::vector<int32_t>{5, 7}));
  EXPECT_EQ(testing::idsOf(content_index_word(revised, counted_string("cpi"))), std::vector<int32_t>{5});
  EXPECT_TRUE(content_index_check(revised));
  EXPECT_EQ(folderEntries(), (std::vector<std::string>{"base.e1a", "base.e1b"}));
}

// Per row of a registry: the index must cover the expected number of
// records before anything is done to it.
TEST_F(IndexMaintenance, RegistryRowsAreCheckedAgainstTheRecordCount) {
  const field_layout& layout = *field_layout_for_version(400);
  index_registry registry;
  index_registry_init(registry, layout, pathOf("db"));
  const int32_t obs = layout.find(counted_string("obs"));
  const int32_t description = layout.find(counted_string("description"));
  (void)index_registry_assign(registry, obs);
  (void)index_registry_assign(registry, description);
  {
    field_index_file numbers(fieldtype::kInteger, index_registry_file_name(registry, obs), kCreateNew, true,
                             0);
    content_index words(index_registry_file_name(registry, description), kCreateNew, true, 0);
    // Both indexes get records 0 to 2, one by three different keys and the other by a single word
    // with a list of three. The block then closes the files before the registry calls open them.
    for (int32_t id = 0; id < 3; ++id) {
      field_index_insert(numbers, intKey(id).value, id);
      content_index_add(words, counted_string("word"), id);
    }
  }
  for (const int32_t row : {obs, description}) {
    EXPECT_TRUE(index_check(registry, row, 3));
    EXPECT_FALSE(index_check(registry, row, 4));
    EXPECT_EQ(codeOf([&] { index_pack(registry, row, 4, true); }), kErrorIndexWrongCount);
    // The map fits the three records, but the count of 2 does not, and that alone is enough to
    // refuse.
    EXPECT_EQ(codeOf([&] {
                index_revise(registry, row, 2, testing::listOf({0, 1, 2}));
              }),
              kErrorIndexWrongCount);
    index_pack(registry, row, 3, true);
    // Reversing the numbers keeps three distinct records, so the check below still holds.
    index_revise(registry, row, 3, testing::listOf({2, 1, 0}));
    EXPECT_TRUE(index_check(registry, row, 3));
  }
  // This row was never assigned an index; the check answers false and does not throw.
  EXPECT_FALSE(index_check(registry, layout.find(counted_string("freq")), 3));
}

}  // namespace
}  // namespace tamrix
