/*
 * Checks a buddy allocator through its calls and through the bytes it leaves on disk. A small
 * subclass remembers the size of each block handed out, because the base class asks for it through
 * a virtual call. The free lists reach the disk when a file object is destroyed, so reading the
 * trailer, patching it and reopening all happen after a scope has ended. Positions are file
 * offsets, while free-list values count from the start of the area, 64 bytes into the file.
 */
#include "dbengine/store/buddy_allocated_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "dbengine/tests/index_test_support.h"
#include "platform/testing/test_support.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

using testing::fileBytes;

// Reads a little-endian word: the loop starts at the highest byte and shifts it up, so the hex
// bytes 28 00 00 00 give 40. The unsigned cast keeps bytes above 127 from being sign-extended.
uint32_t wordAt(const std::string& bytes, size_t offset) {
  uint32_t word = 0;
  for (int i = 3; i >= 0; --i)
    word = word << 8 | static_cast<uint8_t>(bytes[offset + static_cast<size_t>(i)]);
  return word;
}

using testing::patchWord;

using testing::codeOf;

// The subclass knows its allocated blocks' sizes, as the index list file does.
class TestBuddyFile : public buddy_allocated_file {
 public:
  TestBuddyFile(const fs::path& path, int32_t mode, int64_t base = 32)
      : buddy_allocated_file(base, counted_string(path.string()), mode, true, 0) {}
  int64_t allocated_block_size(int64_t position) override {
    const auto found = sizes.find(position);
    return found == sizes.end() ? 0 : found->second;
  }
  int64_t take(int64_t n) {
    const int64_t position = buddy_allocate(n);
    // Keeps the rounded block size, not the request: 100 bytes have order 7 and are kept as 128.
    sizes[position] = int64_t{1} << order_of(n);
    return position;
  }
  void give(int64_t position, int64_t n) {
    EXPECT_EQ(buddy_free(position, n), sizes[position]);
    sizes.erase(position);
  }
  // Area addresses of the free blocks of an order.
  std::vector<int64_t> freeAt(int32_t order) const {
    std::vector<int64_t> addresses;
    // The node whose index is the order serves as the head of that order's chain, and -1 ends the
    // chain.
    for (int32_t i = lists().nodes[static_cast<size_t>(order)].next; i != -1;
         i = lists().nodes[static_cast<size_t>(i)].next) {
      addresses.push_back(lists().nodes[static_cast<size_t>(i)].value);
    }
    return addresses;
  }
  std::map<int64_t, int64_t> sizes;
};

class BuddyAllocatedFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path folder = testing::testRunDirectory() / "buddy" /
                            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder);
    fs::create_directories(folder);
    path = folder / "index.dat";
  }
  fs::path path;
};

TEST_F(BuddyAllocatedFile, NewFilesAndWhatClosingAdds) {
  {
    TestBuddyFile file(path, kCreateNew);
    file.flush();
    const std::string bytes = fileBytes(path);
    // The last word of the header and the trailer are still absent here; they are added when the
    // object is destroyed.
    ASSERT_EQ(bytes.size(), 60u);
    EXPECT_EQ(bytes.substr(0, 32), std::string(32, '\0'));
    EXPECT_EQ(wordAt(bytes, 32), 0xAAAAAAAAu);
    EXPECT_EQ(bytes.substr(36), std::string(24, '\0'));
  }
  const std::string bytes = fileBytes(path);
  // 64 bytes up to the end of the empty area, 8 for marker and entry count, then 40 nodes of 8
  // bytes: 392 in all.
  ASSERT_EQ(bytes.size(), 64u + 8 + 40 * 8);
  EXPECT_EQ(wordAt(bytes, 60), 0u) << "the reserved word";
  EXPECT_EQ(wordAt(bytes, 64), 0xAAAAAAAAu);
  EXPECT_EQ(wordAt(bytes, 68), 40u);
  EXPECT_EQ(wordAt(bytes, 72), 25u) << "entry 0 heads the spare nodes";
  EXPECT_EQ(wordAt(bytes, 72 + 8), 0xFFFFFFFFu) << "the list of order 1 is empty";
}

TEST_F(BuddyAllocatedFile, SplittingAndMergingBackWhole) {
  TestBuddyFile file(path, kCreateNew);
  const int64_t block = file.take(100);
  EXPECT_EQ(block, 32 + 32);
  EXPECT_EQ(file.page_count(), 1);
  for (int32_t order = 1; order <= 24; ++order) {
    // The 4096-byte page is halved five times to reach 128. The lower half is split on each time,
    // so the upper halves at 2048, 1024, 512, 256 and 128 stay free, one each in orders 11 to 7.
    const std::vector<int64_t> expected =
        order >= 7 && order <= 11 ? std::vector<int64_t>{int64_t{1} << order} : std::vector<int64_t>{};
    EXPECT_EQ(file.freeAt(order), expected) << "order " << order;
  }
  EXPECT_EQ(file.lists().requested, 100u);
  EXPECT_EQ(file.lists().allocated, 128u);
  EXPECT_EQ(file.lists().blocks, 1u);
  EXPECT_EQ(file.lists().area, 4096u);
  int32_t allocated = 0;
  int32_t free = 0;
  EXPECT_TRUE(file.walk_blocks(allocated, free));
  EXPECT_EQ(allocated, 1);
  EXPECT_EQ(free, 5);

  file.give(block, 100);
  // The freed 128 bytes merge with their buddy, the resulting 256 with theirs, and so on up to the
  // whole page at area address 0.
  EXPECT_EQ(file.freeAt(12), std::vector<int64_t>{0});
  EXPECT_EQ(file.lists().allocated, 0u);
  EXPECT_EQ(file.lists().blocks, 0u);
  EXPECT_EQ(file.lists().entries, 1u);

  const int64_t tiny = file.take(1);
  int64_t size = 0;
  EXPECT_TRUE(file.buddy_free_block_size(tiny + 2, size));
  EXPECT_EQ(size, 2) << "a 1-byte request takes 2 bytes; its buddy is free";
  EXPECT_EQ(codeOf([&] { file.buddy_free(tiny + 2, 1); }), kErrorBoundsViolation) << "freeing a free block";
  EXPECT_EQ(codeOf([&] { file.buddy_allocate(buddy_allocated_file::kLargestRequest + 1); }),
            kErrorFileSizeLimit);
}

TEST_F(BuddyAllocatedFile, RandomWorkTilesTheAreaAndSurvivesReopening) {
  std::map<int64_t, int64_t> requests;
  std::map<int64_t, int64_t> sizes;
  {
    TestBuddyFile file(path, kCreateNew);
    std::mt19937 random(5);
    for (int step = 0; step < 400; ++step) {
      if (requests.empty() || random() % 3 != 0) {
        // About one request in eight is drawn from up to 20000 bytes, so blocks larger than a
        // 4096-byte page occur too.
        const int64_t n = 1 + random() % (random() % 8 == 0 ? 20000 : 300);
        requests[file.take(n)] = n;
      } else {
        auto it = requests.begin();
        std::advance(it, static_cast<std::ptrdiff_t>(random() % requests.size()));
        file.give(it->first, it->second);
        requests.erase(it);
      }
      int32_t allocated = 0;
      int32_t free = 0;
      ASSERT_TRUE(file.walk_blocks(allocated, free)) << "step " << step;
      ASSERT_EQ(allocated, static_cast<int32_t>(requests.size()));
    }
    sizes = file.sizes;
  }
  TestBuddyFile file(path, kOpenExisting);
  // The reopened object starts with an empty map, so the sizes must be handed over before the walk
  // needs them.
  file.sizes = sizes;
  int32_t allocated = 0;
  int32_t free = 0;
  EXPECT_TRUE(file.walk_blocks(allocated, free));
  for (const auto& [position, n] : requests) file.give(position, n);
  EXPECT_EQ(file.lists().blocks, 0u);
  EXPECT_EQ(file.lists().requested, 0u);
  // The counters still hold the previous walk's results, so the 0 below also shows that
  // walk_blocks resets them.
  EXPECT_TRUE(file.walk_blocks(allocated, free));
  EXPECT_EQ(allocated, 0);
}

TEST_F(BuddyAllocatedFile, DamagedTrailersGive108) {
  // Each damage gets a fresh file, closed on return so that its trailer is on disk before it is
  // patched.
  const auto make = [&] {
    fs::remove(path);
    TestBuddyFile file(path, kCreateNew);
    file.take(100);
  };
  // Page count 1: the trailer begins at 32 + 32 + 4096; the table behind it.
  constexpr int64_t trailer = 32 + 32 + 4096;
  constexpr int64_t table = trailer + 8;
  struct Damage {
    const char* what;
    int64_t offset;
    uint32_t word;
  };
  // A node is its next index followed, 4 bytes on, by its value. Node 25 holds a 2048-byte block,
  // so 2048 + 64 is no multiple of its size, and 8192 lies beyond the 4096-byte area.
  const Damage damages[] = {
      {"trailer marker overwritten", trailer, 0x12345678},
      {"header marker overwritten", 32, 0},
      {"page count past the end", 36, 1000},
      {"entry count past the end", trailer + 4, 0x10000000},
      // Nodes 25 to 29 hold the free blocks of orders 11 down to 7.
      {"a chain that loops", table + 8 * 29, 29},
      {"a chain into the heads", table + 8 * 29, 3},
      {"a block outside the area", table + 8 * 25 + 4, 8192},
      {"a block off its alignment", table + 8 * 25 + 4, 2048 + 64},
  };
  for (const Damage& damage : damages) {
    make();
    patchWord(path, damage.offset, damage.word);
    EXPECT_EQ(codeOf([&] { TestBuddyFile file(path, kOpenExisting); }), kErrorVerifyFailed) << damage.what;
  }
  make();
  fs::resize_file(path, fs::file_size(path) + 8);
  EXPECT_EQ(codeOf([&] { TestBuddyFile file(path, kOpenExisting); }), kErrorVerifyFailed)
      << "bytes behind the table";
}

}  // namespace
}  // namespace tamrix
