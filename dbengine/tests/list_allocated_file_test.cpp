#include "dbengine/store/list_allocated_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "dbengine/tests/index_test_support.h"
#include "platform/testing/test_support.h"
#include "runtime/common/host_channel.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

fs::path freshFolder() {
  const fs::path folder =
      testing::testRunDirectory() / "lists" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

using testing::fileBytes;

using testing::patchWord;

using testing::codeOf;

// Status texts are not printed, and a test may ask to stop at the first.
int quietStatus(const char*) { return 0; }
int stopAtOnce(const char*) { return 1; }

// The file of a test: it keeps what each block holds by its data position
// (moves follow block_moved), and can be made to fail at the n-th step of
// a kind.
class TestFile : public list_allocated_file {
 public:
  TestFile(const fs::path& path, int32_t mode, int64_t base = 0, bool writable = true)
      : list_allocated_file(base, counted_string(path.string()), mode, writable, 0) {}

  void block_moved(int64_t old_data, int64_t new_data) override {
    step("moved");
    ++moves;
    const auto found = blocks.find(old_data);
    if (found != blocks.end()) {
      blocks[new_data] = found->second;
      blocks.erase(old_data);
    }
  }
  void move_bytes(int64_t destination, int64_t source, int64_t count) override {
    step("move");
    list_allocated_file::move_bytes(destination, source, count);
  }

  // A block filled with `text` repeated.
  int64_t put(int64_t n, const std::string& text) {
    const int64_t data = allocate_block(n) - file_position(0);
    std::string bytes;
    while (static_cast<int64_t>(bytes.size()) < n) bytes += text;
    bytes.resize(static_cast<size_t>(n));
    seek(file_position(data));
    write(bytes.data(), static_cast<int32_t>(n));
    blocks[data] = bytes;
    return data;
  }
  void drop(int64_t data) {
    free_block(file_position(data));
    blocks.erase(data);
  }
  // Every kept block still holds its bytes.
  bool blocksIntact() {
    for (const auto& [data, bytes] : blocks) {
      std::string read(bytes.size(), '\0');
      seek(file_position(data));
      read_block(read.data(), static_cast<int32_t>(read.size()));
      if (read != bytes) return false;
    }
    return true;
  }

  std::map<int64_t, std::string> blocks;
  int32_t moves = 0;
  // Fails the failAt-th step (counting from 1) whose kind is failKind.
  std::string failKind;
  int32_t failAt = 0;

 private:
  void step(const std::string& kind) {
    if (kind == failKind && --failAt == 0) throw db_exception::with_text(kErrorFileIoFailed, "injected");
  }
};

int32_t tagAt(TestFile& file, int64_t area_position) {
  return static_cast<int32_t>(file.read_word(area_position));
}

class ListAllocatedFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = freshFolder();
    path = folder / "blocks.dat";
    set_status_handler(quietStatus);
  }
  void TearDown() override {
    set_status_handler(nullptr);
    clear_interrupt();
  }
  fs::path folder;
  fs::path path;
};

TEST_F(ListAllocatedFile, ANewFileHoldsTheEmptyHeaderBehindTheBase) {
  { TestFile file(path, kCreateNew, 1024); }
  const std::string bytes = fileBytes(path);
  ASSERT_EQ(bytes.size(), 1044u);
  EXPECT_EQ(bytes.substr(0, 1024), std::string(1024, '\0'));
  EXPECT_EQ(bytes.substr(1024), std::string("\xFF\xFF\xFF\xFF") + std::string(16, '\0'));
  TestFile reopened(path, kOpenOrCreate, 1024);
  EXPECT_EQ(reopened.area_end(), 0);
  EXPECT_TRUE(reopened.check_allocation());
}

TEST_F(ListAllocatedFile, BlocksAreRoundedAndFreeBlocksSplitOnlyForLargeRemainders) {
  TestFile file(path, kCreateNew);
  struct Size {
    int64_t data;
    int64_t block;
  };
  for (const Size size : {Size{1, 16}, Size{8, 16}, Size{9, 32}, Size{100, 112}}) {
    const int64_t data = file.allocate_block(size.data) - file.file_position(0);
    EXPECT_EQ(tagAt(file, data - 4), size.block) << size.data;
  }
  file.truncate_area(0);
  file.reset_allocator();

  // A 112-byte block from a free block of 160 takes it whole (48 < 64); from
  // one of 176 it splits, the free 64 staying in front.
  for (const int64_t freeSize : {160, 176}) {
    const int64_t start = file.area_end();
    const int64_t big = file.put(freeSize - 8, "a");
    file.put(8, "guard");
    file.drop(big);
    const int64_t used = file.bytes_in_use();
    const int64_t data = file.allocate_block(100) - file.file_position(0);
    if (freeSize == 160) {
      EXPECT_EQ(data, start + 4);
      EXPECT_EQ(tagAt(file, start), 160);
      EXPECT_EQ(file.bytes_in_use(), used + 160);
      EXPECT_EQ(file.free_count(), 0);
    } else {
      EXPECT_EQ(data, start + 64 + 4);
      EXPECT_EQ(tagAt(file, start), -64);
      EXPECT_EQ(tagAt(file, start + 60), -64);
      EXPECT_EQ(file.bytes_in_use(), used + 112);
      EXPECT_EQ(file.free_count(), 1);
    }
    EXPECT_TRUE(file.check_allocation());
  }
}

TEST_F(ListAllocatedFile, FreeingJoinsFreeNeighbours) {
  TestFile file(path, kCreateNew, 100);
  const int64_t a = file.put(40, "a");
  const int64_t b = file.put(40, "b");
  const int64_t c = file.put(40, "c");
  file.put(40, "d");
  file.drop(a);
  file.drop(c);
  EXPECT_EQ(file.free_count(), 2);
  EXPECT_TRUE(file.check_allocation());
  file.drop(b);
  EXPECT_EQ(file.free_count(), 1);
  EXPECT_EQ(tagAt(file, 0), -144) << "one free block over all three";
  EXPECT_EQ(tagAt(file, 140), -144);
  EXPECT_TRUE(file.check_allocation());
  EXPECT_TRUE(file.blocksIntact());
}

// A freed block is filled with 'X' from its data on, and only the words its
// release writes stand over the fill: its tags and its links when it
// begins a free block, the joined block's trailer when it is joined to a
// free block before it (its own leading tag then stays). Small blocks and
// one past the fill's chunk, each with no free neighbour, a free block
// after it, one before it, and one elsewhere in the list.
TEST_F(ListAllocatedFile, AFreedBlockHoldsTheFillAndOnlyTheWordsOfItsRelease) {
  enum class Freed { kNone, kNext, kPrevious, kElsewhere };
  for (const int64_t n : {int64_t{40}, int64_t{9000}}) {
    for (const Freed before : {Freed::kNone, Freed::kNext, Freed::kPrevious, Freed::kElsewhere}) {
      const std::string what = std::to_string(n) + " bytes, case " + std::to_string(static_cast<int>(before));
      fs::remove(path);
      TestFile file(path, kCreateNew);
      const int64_t size = list_allocator_64::block_size_for(n);
      const int64_t a = file.put(n, "a");
      const int64_t b = file.put(n, "b");
      const int64_t c = file.put(n, "c");
      file.put(n, "d");
      const int64_t e = file.put(n, "e");
      file.put(n, "f");
      if (before == Freed::kNext) file.drop(c);
      if (before == Freed::kPrevious) file.drop(a);
      if (before == Freed::kElsewhere) file.drop(e);
      file.drop(b);
      ASSERT_TRUE(file.check_allocation()) << what;
      EXPECT_TRUE(file.blocksIntact()) << what;

      const int64_t block = b - 4;
      std::map<int64_t, int32_t> words;  // by area position
      switch (before) {
        case Freed::kNone:
          words = {{block, static_cast<int32_t>(-size)}, {b, static_cast<int32_t>(block)},
                   {b + 4, static_cast<int32_t>(block)}, {block + size - 4, static_cast<int32_t>(-size)}};
          break;
        case Freed::kNext:
          words = {{block, static_cast<int32_t>(-2 * size)}, {b, static_cast<int32_t>(block)},
                   {b + 4, static_cast<int32_t>(block)}};
          EXPECT_EQ(tagAt(file, block + 2 * size - 4), -2 * size) << what;
          break;
        case Freed::kPrevious:
          words = {{block, static_cast<int32_t>(size)}, {block + size - 4, static_cast<int32_t>(-2 * size)}};
          EXPECT_EQ(tagAt(file, a - 4), -2 * size) << what;
          break;
        case Freed::kElsewhere:
          words = {{block, static_cast<int32_t>(-size)}, {b, static_cast<int32_t>(e - 4)},
                   {b + 4, static_cast<int32_t>(e - 4)}, {block + size - 4, static_cast<int32_t>(-size)}};
          break;
      }
      for (const auto& [at, word] : words) EXPECT_EQ(tagAt(file, at), word) << what << ", word at " << at;
      std::string bytes(static_cast<size_t>(size), '\0');
      file.seek(file.file_position(block));
      file.read_block(bytes.data(), static_cast<int32_t>(size));
      int64_t unfilled = 0;
      for (int64_t at = b; at < block + size; ++at) {
        if (words.count(at / 4 * 4) == 0 && bytes[static_cast<size_t>(at - block)] != 'X') ++unfilled;
      }
      EXPECT_EQ(unfilled, 0) << what;
    }
  }
}

// Random work on the file: 'steps' steps, each (two in three) a block of 1
// to `largest` bytes put or a live one dropped. The first step after which
// the file is not consistent, or -1.
int randomWork(TestFile& file, uint32_t seed, int steps, uint32_t largest) {
  std::mt19937 random(seed);
  std::vector<int64_t> live;
  for (int step = 0; step < steps; ++step) {
    if (live.empty() || random() % 3 != 0) {
      live.push_back(file.put(1 + random() % largest, std::to_string(step)));
    } else {
      const size_t i = random() % live.size();
      file.drop(live[i]);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (!file.check_allocation()) return step;
  }
  return -1;
}

TEST_F(ListAllocatedFile, RandomWorkStaysConsistentAcrossReopening) {
  {
    TestFile file(path, kCreateNew, 64);
    ASSERT_EQ(randomWork(file, 7, 300, 300), -1);
    EXPECT_TRUE(file.blocksIntact());
    int32_t walked = 0;
    for (int64_t p = file.first_block_position(); p >= 0; p = file.next_block_position(p)) ++walked;
    EXPECT_EQ(walked, file.allocated_count() + file.free_count());
  }
  {
    TestFile reopened(path, kOpenExisting, 64);
    EXPECT_TRUE(reopened.check_allocation());
  }
  fs::resize_file(path, fs::file_size(path) + 1);
  EXPECT_EQ(codeOf([&] { TestFile file(path, kOpenExisting, 64); }), kErrorLengthInconsistent);
}

// A search passes at most 30 free blocks. One that finds none leaves the
// head where it began, so that the next block freed is linked in beside it.
TEST_F(ListAllocatedFile, AFailedSearchLeavesTheHeadWhereItBegan) {
  TestFile file(path, kCreateNew);
  std::vector<int64_t> small;
  for (int i = 0; i < 40; ++i) {
    small.push_back(file.put(24, "s"));
    file.put(8, "guard");
  }
  const int64_t large = file.put(200, "l");
  file.put(8, "guard");
  file.drop(large);
  for (const int64_t data : small) file.drop(data);
  ASSERT_EQ(file.free_count(), 41);
  const int64_t head = file.free_head();
  ASSERT_EQ(head, small.back() - 4);

  // Past the 30 probes lies the large block: the search fails, the area grows.
  const int64_t end = file.area_end();
  const int64_t grown = file.allocate_block(150) - file.file_position(0);
  EXPECT_EQ(grown, end + 4);
  EXPECT_EQ(file.free_head(), head);
  EXPECT_EQ(file.free_count(), 41);

  // A block the small ones hold is found at the head; taken whole, it
  // leaves the list, the head passing to the block after it.
  const auto after = static_cast<int64_t>(file.read_word(head + 4));
  const int64_t taken = file.allocate_block(8) - file.file_position(0);
  EXPECT_EQ(taken, head + 4);
  EXPECT_EQ(file.free_head(), after);
  EXPECT_EQ(file.free_count(), 40);
  EXPECT_TRUE(file.check_allocation());
  file.drop(grown);
  file.drop(taken);
  EXPECT_EQ(file.free_head(), taken - 4);
  EXPECT_TRUE(file.check_allocation());
}

// A file that holds its own bytes keeps the words its allocator read: a
// write over any byte of a kept word (within a page, or one that straddles
// two) makes the next read of it find the bytes written, and a write beside
// it leaves it. The case writes n bytes from `from` bytes before the word.
TEST_F(ListAllocatedFile, AWriteOverAKeptWordIsReadBack) {
  struct Case {
    int64_t before;
    int32_t n;
    bool changes;
  };
  const Case cases[] = {{3, 3, false}, {3, 4, true}, {1, 2, true},    {0, 1, true},
                        {-3, 1, true}, {-4, 1, false}, {5000, 9000, true}, {2, 40, true}};
  for (const int64_t word : {int64_t{8192 - 20 - 2}, int64_t{8192 - 20 + 100}}) {
    for (const Case& c : cases) {
      const std::string what = "word at " + std::to_string(word) + ", " + std::to_string(c.before) + " before, " +
                               std::to_string(c.n) + " bytes";
      fs::remove(path);
      TestFile file(path, kCreateNew);
      file.hold_own_bytes(true);
      file.allocate_block(20000);
      file.write_word(word, 0x11223344u);
      ASSERT_EQ(file.read_word(word), 0x11223344u) << what;
      std::string bytes(static_cast<size_t>(c.n), '\x5A');
      file.seek(file.file_position(word - c.before));
      file.write(bytes.data(), c.n);
      uint32_t stored = 0;
      file.seek(file.file_position(word));
      file.read_block(&stored, 4);
      EXPECT_EQ(stored != 0x11223344u, c.changes) << what;
      EXPECT_EQ(file.read_word(word), stored) << what;
      file.hold_own_bytes(false);
    }
  }
}

// The same random work as a file that holds its own bytes, whose allocator
// then reads and writes its kept words: every step leaves a consistent
// file, and reopened, the file on disk is consistent and holds every block.
TEST_F(ListAllocatedFile, RandomWorkHoldingItsOwnBytesReachesTheDisk) {
  std::map<int64_t, std::string> kept;
  {
    TestFile file(path, kCreateNew, 64);
    file.hold_own_bytes(true);
    ASSERT_EQ(randomWork(file, 11, 400, 6000), -1);
    EXPECT_TRUE(file.blocksIntact());
    kept = file.blocks;
    file.write_header();
    file.hold_own_bytes(false);
  }
  TestFile reopened(path, kOpenExisting, 64);
  EXPECT_TRUE(reopened.check_allocation());
  reopened.blocks = kept;
  EXPECT_TRUE(reopened.blocksIntact());
}

TEST_F(ListAllocatedFile, TheUnitIsFoundFromTheLength) {
  // An area of 32 bytes: one free block linked to itself.
  const auto make = [&](uint32_t storedEnd) {
    fs::remove(path);
    { TestFile file(path, kCreateNew); }
    fs::resize_file(path, 20 + 32);
    patchWord(path, 0, 0);  // head at 0
    patchWord(path, 4, storedEnd);
    patchWord(path, 16, 1);
    patchWord(path, 20, static_cast<uint32_t>(-32));
    patchWord(path, 20 + 28, static_cast<uint32_t>(-32));
  };
  make(2);
  {
    TestFile file(path, kOpenExisting);
    EXPECT_EQ(file.unit(), 16);
    EXPECT_EQ(file.area_end(), 32);
    EXPECT_TRUE(file.check_allocation());
  }
  make(3);
  EXPECT_EQ(codeOf([&] { TestFile file(path, kOpenExisting); }), kErrorLengthInconsistent);
  make(32);
  TestFile file(path, kOpenExisting);
  EXPECT_EQ(file.unit(), 1);
  EXPECT_TRUE(file.check_allocation());
}

TEST_F(ListAllocatedFile, UnitOneStopsShortOfTwoGigabytes) {
  TestFile file(path, kCreateNew);
  file.put(8, "x");
  file.write_header();
  file.flush();
  const std::string before = fileBytes(path);
  EXPECT_EQ(codeOf([&] { file.allocate_block(0x7FFFFFE0); }), kErrorFileSizeLimit);
  file.write_header();
  EXPECT_EQ(fileBytes(path), before) << "nothing changed";
  EXPECT_TRUE(file.check_allocation());
}

TEST_F(ListAllocatedFile, UnitSixteenReachesPastFourGigabytesSparsely) {
  int64_t small = 0;
  {
    TestFile file(path, kCreateNew, 32);
    file.set_unit(16);
    for (int i = 0; i < 3; ++i) file.allocate_block(0x7FFFFF00);
    small = file.put(5, "hello");
    EXPECT_GT(file.file_position(small), int64_t{4} << 30);
  }
  TestFile file(path, kOpenExisting, 32);
  EXPECT_EQ(file.unit(), 16);
  EXPECT_TRUE(file.check_allocation());
  file.blocks[small] = "hello";
  EXPECT_TRUE(file.blocksIntact());
  file.drop(small);
  EXPECT_TRUE(file.check_allocation());
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_LT(info.st_blocks * 512, 1 << 20) << "the file stays sparse";
}

TEST_F(ListAllocatedFile, PackingSlidesBlocksDownAndCutsTheFile) {
  TestFile file(path, kCreateNew, 16);
  file.put(40, "a");
  const int64_t gap = file.put(40, "gap");
  const int64_t b = file.put(40, "b");
  file.drop(gap);
  const auto length = static_cast<int64_t>(fs::file_size(path));
  file.pack_file();
  EXPECT_EQ(file.moves, 1);
  EXPECT_EQ(file.blocks.count(gap), 1u) << "b now lives where the gap began";
  EXPECT_EQ(file.blocks.count(b), 0u);
  EXPECT_EQ(static_cast<int64_t>(fs::file_size(path)), length - 48);
  EXPECT_EQ(file.free_count(), 0);
  EXPECT_TRUE(file.check_allocation());
  EXPECT_TRUE(file.blocksIntact());
}

// A fragmented file packed with a failure at each step in turn: every time,
// the file checks out afterwards and every block holds its bytes where the
// references say.
TEST_F(ListAllocatedFile, PackingStopsConsistentAtEveryStep) {
  const fs::path original = folder / "original.dat";
  std::map<int64_t, std::string> blocks;
  {
    TestFile file(original, kCreateNew, 8);
    std::mt19937 random(11);
    std::vector<int64_t> live;
    for (int i = 0; i < 40; ++i) live.push_back(file.put(8 + random() % 200, "v" + std::to_string(i)));
    for (size_t i = 0; i < live.size(); i += 2 + random() % 3) file.drop(live[i]);
    blocks = file.blocks;
  }
  int32_t fullSteps = 0;
  {
    fs::copy_file(original, path, fs::copy_options::overwrite_existing);
    TestFile file(path, kOpenExisting, 8);
    file.blocks = blocks;
    file.pack_file();
    fullSteps = file.moves;
    EXPECT_TRUE(file.check_allocation());
    EXPECT_TRUE(file.blocksIntact());
    EXPECT_EQ(file.free_count(), 0);
  }
  ASSERT_GT(fullSteps, 3);
  for (const std::string kind : {"move", "moved"}) {
    for (int32_t at = 1; at <= fullSteps; ++at) {
      fs::copy_file(original, path, fs::copy_options::overwrite_existing);
      std::map<int64_t, std::string> after;
      {
        TestFile file(path, kOpenExisting, 8);
        file.blocks = blocks;
        file.failKind = kind;
        file.failAt = at;
        EXPECT_EQ(codeOf([&] { file.pack_file(); }), kErrorFileIoFailed) << kind << " " << at;
        after = file.blocks;
      }
      TestFile file(path, kOpenExisting, 8);
      file.blocks = after;
      EXPECT_TRUE(file.check_allocation()) << kind << " " << at;
      EXPECT_TRUE(file.blocksIntact()) << kind << " " << at;
    }
  }
  // The user stopping, and a disk too full to take a block that must move
  // to the end.
  fs::copy_file(original, path, fs::copy_options::overwrite_existing);
  {
    set_status_handler(stopAtOnce);
    TestFile file(path, kOpenExisting, 8);
    EXPECT_EQ(codeOf([&] { file.pack_file(); }), kErrorUserAbort);
    set_status_handler(quietStatus);
  }
  EXPECT_TRUE(TestFile(path, kOpenExisting, 8).check_allocation());
}

TEST_F(ListAllocatedFile, AFullDiskLeavesPackingConsistent) {
  TestFile file(path, kCreateNew);
  file.put(8, "a");
  const int64_t gap = file.put(8, "g");
  file.put(200, "big");  // too big for the gap: it moves to the end
  file.drop(gap);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = saved;
  limit.rlim_cur = fs::file_size(path);
  setrlimit(RLIMIT_FSIZE, &limit);
  const int32_t code = codeOf([&] { file.pack_file(); });
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(code, kErrorDiskFull);
  EXPECT_TRUE(file.check_allocation());
  EXPECT_TRUE(file.blocksIntact());
}

// Damaged files give 108, 115 or a false check, and never a hang.
TEST_F(ListAllocatedFile, DamagedFilesAreRefusedWithoutHanging) {
  const auto makeFile = [&] {
    fs::remove(path);
    TestFile file(path, kCreateNew);
    const int64_t a = file.put(24, "a");
    file.put(24, "b");
    const int64_t c = file.put(24, "c");
    file.put(24, "d");
    file.drop(a);
    file.drop(c);  // the list: c, a
  };
  struct Damage {
    const char* what;
    int64_t offset;  // in the file
    uint32_t word;
    int32_t openCode;
  };
  // Blocks of 32: a at 0 (free), b at 32, c at 64 (free, the head), d at 96.
  const Damage damages[] = {
      {"head past the end", 0, 0x1000, kErrorLengthInconsistent},
      {"link past the end", 20 + 64 + 4, 0x1000, 0},
      {"size tag 0x7FFFFFFF", 20 + 32, 0x7FFFFFFF, 0},
      {"free-list loop", 20 + 64 + 4, 64, 0},
      {"bytes in use past the end", 8, 0x10000, kErrorLengthInconsistent},
  };
  for (const Damage& damage : damages) {
    makeFile();
    patchWord(path, damage.offset, damage.word);
    if (damage.openCode != 0) {
      EXPECT_EQ(codeOf([&] { TestFile file(path, kOpenExisting); }), damage.openCode) << damage.what;
      continue;
    }
    TestFile file(path, kOpenExisting);
    EXPECT_FALSE(file.check_allocation()) << damage.what;
    // Work on the file ends in 108 or succeeds; it never runs away.
    for (const auto& work : std::vector<std::function<void()>>{
             [&] { file.allocate_block(200); }, [&] { file.allocate_block(8); }, [&] { file.pack_file(); },
             [&] { file.free_block(file.file_position(36)); }}) {
      const int32_t code = codeOf(work);
      EXPECT_TRUE(code == 0 || code == kErrorVerifyFailed) << damage.what << " gave " << code;
    }
  }
}

}  // namespace
}  // namespace tamrix
