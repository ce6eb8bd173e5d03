#include "runtime/common/file_handle.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"

namespace tamrix {
namespace {

// The same sequence of draws below a bound from a seed, at every run.
class Draws {
 public:
  explicit Draws(uint64_t seed) : state_(seed) {}
  int64_t operator()(uint64_t bound) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<int64_t>(state_ % bound);
  }

 private:
  uint64_t state_;
};

namespace fs = std::filesystem;

fs::path freshFolder() {
  const fs::path folder =
      testing::testRunDirectory() / "files" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

counted_string nameOf(const fs::path& path) { return counted_string(path.string()); }

using testing::readFileBytes;

using testing::writeFileBytes;

// The code of the db_exception that `action` raises; 0 when it raises none.
int32_t codeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const db_exception& error) {
    return error.code;
  }
  return 0;
}

TEST(FileHandle, OpenModesAndTheirFailures) {
  const fs::path folder = freshFolder();
  const fs::path existing = folder / "there.dat";
  writeFileBytes(existing, "abc");
  struct Case {
    fs::path path;
    int32_t mode;
    bool writable;
    int32_t code;
  };
  const Case cases[] = {
      {folder / "missing.dat", kOpenExisting, false, kErrorFileMissing},
      {existing, kCreateNew, true, kErrorFileExists},
      {folder / "no" / "such.dat", kCreateNew, true, kErrorPathMissing},
      {folder / "no" / "such.dat", kCreateOrTruncate, true, kErrorPathMissing},
      {folder, kOpenExisting, false, kErrorAccessDenied},
      {existing, kOpenExisting, true, 0},
      {folder / "made.dat", kOpenOrCreate, true, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(codeOf([&] { file_handle file(nameOf(c.path), c.mode, c.writable, 0); }), c.code) << c.path;
  }
  EXPECT_TRUE(fs::exists(folder / "made.dat"));
  // A missing folder is raised as the file error class.
  EXPECT_THROW(file_handle(nameOf(folder / "no" / "x"), kCreateNew, true, 0), file_exception);
  // A name that separates folders with '\' opens the same file.
  file_handle file(counted_string((folder.string() + "\\there.dat")), kOpenExisting, false, 0);
  char bytes[3];
  file.read_block(bytes, 3);
  EXPECT_EQ(std::string(bytes, 3), "abc");
}

TEST(FileHandle, ReadOnlyFilesRefuseWritesBeforeTouchingTheFile) {
  const fs::path path = freshFolder() / "r.dat";
  writeFileBytes(path, "keep");
  {
    file_handle file(nameOf(path), kOpenExisting, false, 0);
    EXPECT_EQ(codeOf([&] { file.write("x", 1); }), kErrorReadWriteMode);
    EXPECT_EQ(codeOf([&] { file.set_length(0); }), kErrorReadWriteMode);
    EXPECT_EQ(codeOf([&] { file.grow_to(100); }), kErrorReadWriteMode);
  }
  EXPECT_EQ(readFileBytes(path), "keep");
}

TEST(FileHandle, AWriterExcludesOthersUntilTheWaitTimeRunsOut) {
  const fs::path path = freshFolder() / "shared.dat";
  writeFileBytes(path, "data");
  {
    file_handle reader(nameOf(path), kOpenExisting, false, 0);
    file_handle second(nameOf(path), kOpenExisting, false, 0);  // readers share
    // A writer waiting for the readers does not empty the file meanwhile.
    EXPECT_EQ(codeOf([&] { file_handle writer(nameOf(path), kCreateOrTruncate, true, 0); }),
              kErrorSharingViolation);
  }
  EXPECT_EQ(readFileBytes(path), "data");

  file_handle writer(nameOf(path), kOpenExisting, true, 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(codeOf([&] { file_handle reader(nameOf(path), kOpenExisting, false, 0); }),
            kErrorSharingViolation);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200))
      << "a wait of 0 fails at once";

  const auto waitStart = std::chrono::steady_clock::now();
  EXPECT_EQ(codeOf([&] { file_handle reader(nameOf(path), kOpenExisting, false, 500); }),
            kErrorSharingViolation);
  const auto waited = std::chrono::steady_clock::now() - waitStart;
  EXPECT_GE(waited, std::chrono::milliseconds(500));
  EXPECT_LT(waited, std::chrono::milliseconds(1500));
}

// A writer in another process: the reader here waits for it, gives up with
// 102 after its wait time, and gets in once the writer has closed.
TEST(FileHandle, ReadersWaitForAWriterInAnotherProcess) {
  const fs::path path = freshFolder() / "two.dat";
  writeFileBytes(path, "x");
  int toChild[2];
  int toParent[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(toParent), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char signal = 'R';
    try {
      file_handle writer(nameOf(path), kOpenExisting, true, 0);
      (void)!::write(toParent[1], &signal, 1);
      (void)!::read(toChild[0], &signal, 1);
      usleep(300000);
    } catch (...) {
      _exit(1);
    }
    _exit(0);
  }
  char signal = 0;
  ASSERT_EQ(::read(toParent[0], &signal, 1), 1);
  EXPECT_EQ(codeOf([&] { file_handle reader(nameOf(path), kOpenExisting, false, 250); }),
            kErrorSharingViolation);
  (void)!::write(toChild[1], "G", 1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(codeOf([&] { file_handle reader(nameOf(path), kOpenExisting, false, 5000); }), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200)) << "it had to wait";
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (const int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
}

TEST(FileHandle, ReadsAndWritesKeepTheirContracts) {
  const fs::path path = freshFolder() / "rw.dat";
  {
    file_handle file(nameOf(path), kCreateNew, true, 0);
    file.write_line("abc");
    file.write_filler(3);
    file.write_line(counted_string(std::string(1000, 'q')));
    file.write_long(0x01020304);
    file.seek(0);
    char line[16];
    EXPECT_EQ(file.read_line(line, sizeof line), 5);
    EXPECT_STREQ(line, "abc\r\n") << "the line feed is kept";
    file.seek(0);
    EXPECT_EQ(file.read_line_text().view(), "abc");
    EXPECT_EQ(file.read_line_text().length(), 1003) << "XXX and the long line";
    EXPECT_EQ(file.read_long(), 0x01020304);
    EXPECT_EQ(file.read_chars(line, 4), 0) << "the end is no error";
    EXPECT_FALSE(file.has_more());
    EXPECT_THROW(file.read_block(line, 1), file_handle::io_failed);
    EXPECT_THROW(file.read_char(), file_handle::io_failed);
    file.write("Z", 1);  // switching back to writing at the end
  }
  const std::string bytes = readFileBytes(path);
  EXPECT_EQ(bytes.substr(0, 8), "abc\r\nXXX");
  EXPECT_EQ(bytes.substr(1010, 5), "\x04\x03\x02\x01Z");
}

// Positions inside the buffer the last read filled, at its edges and
// beyond it, backwards and forwards, after the end was read, after a write
// and after a byte pushed back: every read gives the file's bytes there, and
// a write after such a move lands where the file was moved to. The length,
// asked between reads or writes, counts what the buffer holds and leaves
// the position.
TEST(FileHandle, ReadsAfterAMoveGiveTheBytesThere) {
  const fs::path path = freshFolder() / "moves.dat";
  std::string bytes(20000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  writeFileBytes(path, bytes);
  file_handle file(nameOf(path), kOpenExisting, true, 0);
  const auto readAt = [&](int64_t at, int32_t n) {
    file.seek(at);
    std::string got(static_cast<size_t>(n), '\0');
    got.resize(static_cast<size_t>(std::max(file.read_chars(got.data(), n), 0)));
    EXPECT_EQ(file.tell(), at + static_cast<int64_t>(got.size())) << at;
    return got;
  };
  const int64_t moves[] = {100, 10, 0, 4095, 4096, 4097, 3000, 8191, 19990, 20000, 19000, 20005, 5, 12000, 11999};
  for (const int64_t at : moves) {
    const int64_t end = std::min<int64_t>(at + 16, static_cast<int64_t>(bytes.size()));
    const std::string wanted = at < static_cast<int64_t>(bytes.size()) ? bytes.substr(at, end - at) : "";
    EXPECT_EQ(readAt(at, 16), wanted) << "at " << at;
  }
  (void)readAt(200, 4);
  file.seek(210);
  file.write("#", 1);
  EXPECT_EQ(readAt(205, 10), bytes.substr(205, 5) + "#" + bytes.substr(211, 4)) << "a write after a move";
  (void)readAt(300, 4);
  EXPECT_TRUE(file.has_more());
  EXPECT_EQ(readAt(298, 8), bytes.substr(298, 8)) << "after a byte was looked at and pushed back";
  (void)readAt(500, 4);
  EXPECT_EQ(file.file_length(), 20000) << "the length, read between reads";
  EXPECT_EQ(file.tell(), 504);
  EXPECT_EQ(file.read_char(), bytes[504]) << "the read goes on where it was";
  file.seek(20000);
  file.write("END", 3);
  EXPECT_EQ(file.file_length(), 20003) << "bytes still in the buffer count";
  EXPECT_EQ(file.tell(), 20003);
  file.seek(400);
  file.write("$", 1);
  file.seek(401);
  file.write("%", 1);
  file.flush();
  const std::string stored = readFileBytes(path);
  EXPECT_EQ(stored.substr(399, 4), bytes.substr(399, 1) + "$%" + bytes.substr(402, 1));
  EXPECT_EQ(stored[210], '#');
  EXPECT_EQ(stored.substr(19998), bytes.substr(19998) + "END");
}

// Bytes written past the file's end, still in the buffer, leave a gap that
// reads as zeros before they are flushed: by a short read, by one longer
// than a block, and by one that runs from the file's bytes into the gap.
TEST(FileHandle, AGapBeforeBytesWrittenPastTheEndReadsAsZeros) {
  const fs::path path = freshFolder() / "gap.dat";
  const std::string bytes(9000, 'b');
  for (const int32_t n : {100, 8000, 3000}) {
    SCOPED_TRACE(n);
    writeFileBytes(path, bytes);
    file_handle file(nameOf(path), kOpenExisting, true, 0);
    file.seek(30000);
    file.write("X", 1);
    const int64_t at = n == 3000 ? 8000 : 12000;
    file.seek(at);
    std::string got(static_cast<size_t>(n), '?');
    file.read_block(got.data(), n);
    std::string wanted(static_cast<size_t>(n), '\0');
    if (at < 9000) std::fill_n(wanted.begin(), 9000 - at, 'b');
    EXPECT_EQ(got, wanted);
    EXPECT_EQ(file.tell(), at + n);
    EXPECT_EQ(file.file_length(), 30001);
  }
}

// Random moves, reads, writes (short, across the buffer's blocks, back over
// blocks it holds, and longer than a block), lengths, cuts, growths and
// flushes, each checked against the same operations on bytes in memory;
// after each flush, and at the end, the file on disk is the bytes in memory.
void mixedOperations(bool own) {
  const fs::path path = freshFolder() / (own ? "mixed_own.dat" : "mixed.dat");
  std::string model(30000, '\0');
  for (size_t i = 0; i < model.size(); ++i) model[i] = static_cast<char>(i * 13 + i / 97);
  writeFileBytes(path, model);
  Draws next(88172645463325252u);
  auto file = std::make_unique<file_handle>(nameOf(path), kOpenExisting, true, 0);
  file->hold_own_bytes(own);
  int64_t at = 0;
  for (int step = 0; step < 8000; ++step) {
    const std::string context = "step " + std::to_string(step);
    const auto size = static_cast<int64_t>(model.size());
    switch (next(10)) {
      case 0:
      case 1: {
        // Now and then near the pages in use, now and then anywhere.
        at = next(2) == 0 ? next(static_cast<uint64_t>(size + 50))
                          : std::min<int64_t>(next(10) * 4096 + next(300), size + 40);
        file->seek(at);
        break;
      }
      case 2:
      case 3: {
        const auto n = static_cast<int32_t>(next(4) == 0 ? 4096 + next(6000) : next(300));
        std::string got(static_cast<size_t>(n), '\0');
        // A read of bytes the file has goes now and then by read_block,
        // whose reads within the block in use take a way of their own.
        const bool whole = at + n <= size && next(2) == 0;
        if (whole) file->read_block(got.data(), n);
        const int32_t read = whole ? n : file->read_chars(got.data(), n);
        const std::string wanted = at < size ? model.substr(static_cast<size_t>(at), static_cast<size_t>(n)) : "";
        ASSERT_EQ(got.substr(0, static_cast<size_t>(std::max(read, 0))), wanted) << context;
        at += read;
        break;
      }
      case 4:
      case 5:
      case 6: {
        const auto n = static_cast<int32_t>(next(5) == 0 ? 4096 + next(6000) : next(200) + 1);
        std::string bytes(static_cast<size_t>(n), '\0');
        for (char& c : bytes) c = static_cast<char>('A' + next(26));
        file->write(bytes.data(), n);
        if (at > size) model.resize(static_cast<size_t>(at), '\0');
        if (at + n > static_cast<int64_t>(model.size())) model.resize(static_cast<size_t>(at + n), '\0');
        model.replace(static_cast<size_t>(at), static_cast<size_t>(n), bytes);
        at += n;
        break;
      }
      case 7: {
        ASSERT_EQ(file->file_length(), static_cast<int64_t>(model.size())) << context;
        ASSERT_EQ(file->tell(), at) << context;
        ASSERT_EQ(file->has_more(), at < static_cast<int64_t>(model.size())) << context;
        break;
      }
      case 8: {
        if (next(3) == 0) {
          const int64_t length = next(static_cast<uint64_t>(size + 3000));
          if (length < size) {
            file->set_length(length);
            model.resize(static_cast<size_t>(length));
          } else {
            file->grow_to(length);
            model.resize(static_cast<size_t>(length), '\0');
            at = length;
          }
        }
        break;
      }
      default: {
        file->flush();
        ASSERT_EQ(readFileBytes(path), model) << context;
        break;
      }
    }
  }
  file->flush();
  EXPECT_EQ(readFileBytes(path), model);
  if (own) return;
  // Read only, the blocks read before are held: moves back to them, reads
  // across them and past the end give the file's bytes.
  file.reset();
  file = std::make_unique<file_handle>(nameOf(path), kOpenExisting, false, 0);
  const auto size = static_cast<int64_t>(model.size());
  for (int step = 0; step < 4000; ++step) {
    const int64_t from = next(4) == 0 ? next(static_cast<uint64_t>(size + 50)) : next(5) * 4096 + next(64) - 32;
    const auto n = static_cast<int32_t>(next(4) == 0 ? next(9000) : next(200));
    file->seek(std::max<int64_t>(from, 0));
    std::string got(static_cast<size_t>(n), '\0');
    const int64_t at = std::max<int64_t>(from, 0);
    if (at + n <= size && next(2) == 0)
      file->read_block(got.data(), n);
    else
      got.resize(static_cast<size_t>(file->read_chars(got.data(), n)));
    ASSERT_EQ(got, at < size ? model.substr(static_cast<size_t>(at), static_cast<size_t>(n)) : "") << "read " << step;
    ASSERT_EQ(file->has_more(), at + static_cast<int64_t>(got.size()) < size) << "read " << step;
  }
}

// As a writer whose bytes may be put back beneath it, and as one that holds
// them as its own (its written blocks kept, its growth in memory, until a
// flush): the same operations give the same bytes.
TEST(FileHandle, MixedOperationsAgreeWithTheBytesInMemory) {
  for (const bool own : {false, true}) {
    SCOPED_TRACE(own ? "holding its own bytes" : "one block");
    mixedOperations(own);
  }
}

// A file open for reading that is longer than all its blocks hold: reads
// anywhere, across blocks and longer than one, and the words of the
// stream, give the file's bytes while its blocks are taken back in turn.
TEST(FileHandle, ReadersOfFilesLongerThanTheirBufferReadTheBytesThere) {
  const fs::path path = freshFolder() / "long.dat";
  std::string bytes(static_cast<size_t>(kFileBufferBlocks + 3) * kReadBufferBytes + 123, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + i / 4099);
  writeFileBytes(path, bytes);
  file_handle file(nameOf(path), kOpenExisting, false, 0);
  Draws next(2463534242u);
  const auto size = static_cast<int64_t>(bytes.size());
  for (int step = 0; step < 3000; ++step) {
    const int64_t at = next(3) == 0 ? next(static_cast<uint64_t>(size)) : next(12) * kReadBufferBytes - next(8);
    const auto n = static_cast<int32_t>(next(5) == 0 ? next(2 * kReadBufferBytes) : next(40) + 1);
    file.seek(std::max<int64_t>(at, 0));
    const int64_t from = file.tell();
    if (next(4) == 0 && from + 4 <= size) {
      const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + from);
      ASSERT_EQ(file.read_ulong(), uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 |
                                       uint32_t{b[3]} << 24)
          << "step " << step;
      continue;
    }
    std::string got(static_cast<size_t>(n), '\0');
    const int32_t read = file.read_chars(got.data(), n);
    const std::string wanted = from < size ? bytes.substr(static_cast<size_t>(from), static_cast<size_t>(n)) : "";
    ASSERT_EQ(got.substr(0, static_cast<size_t>(std::max(read, 0))), wanted) << "step " << step;
  }
}

// A reader that passes forward through a file of records, each read from
// its tail back to its head (as a record's data lies before its header)
// and each after a look at the file's first bytes (as its slot is looked up
// there): every read gives the file's bytes, the first block and the block
// just behind the pass stay held, and the blocks passed before those are
// taken again in turn rather than held until every block was used.
TEST(FileHandle, AForwardPassKeepsTheBlocksItGoesBackTo) {
  const fs::path path = freshFolder() / "pass.dat";
  constexpr int32_t kBlocks = 3 * kFileBufferBlocks;
  std::string bytes(static_cast<size_t>(kBlocks) * kReadBufferBytes, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 29 + i / 1021);
  writeFileBytes(path, bytes);
  auto file = std::make_unique<file_handle>(nameOf(path), kOpenExisting, false, 0);
  const auto readAt = [&](int64_t at, int32_t n) {
    file->seek(at);
    std::string got(static_cast<size_t>(n), '\0');
    file->read_block(got.data(), n);
    return got == bytes.substr(static_cast<size_t>(at), static_cast<size_t>(n));
  };
  constexpr int32_t kRecord = 820;
  for (int64_t at = 100; at + kRecord <= static_cast<int64_t>(bytes.size()); at += kRecord) {
    ASSERT_TRUE(readAt(40 + at % 64, 4)) << at;
    ASSERT_TRUE(readAt(at + 700, kRecord - 700)) << at;
    ASSERT_TRUE(readAt(at, 700)) << at;
  }
  const auto held = [&](int32_t block) {
    return file->held_bytes(int64_t{block} * kReadBufferBytes + 8, 8) != nullptr;
  };
  EXPECT_TRUE(held(0)) << "the first block, gone back to";
  EXPECT_TRUE(held(kBlocks - 1));
  EXPECT_TRUE(held(kBlocks - 2)) << "the block just behind";
  for (int32_t block = kBlocks - kFileBufferBlocks; block < kBlocks - 2; ++block)
    EXPECT_FALSE(held(block)) << "block " << block << " passed";
  // The first block, read before the pass: a pass that goes back to it
  // between the blocks (as to a record's slot) reads it once; one that
  // never goes back (as through an index) gives it up for its third block.
  for (const bool back : {true, false}) {
    SCOPED_TRACE(back ? "going back" : "never going back");
    file = std::make_unique<file_handle>(nameOf(path), kOpenExisting, false, 0);
    for (int32_t block = 0; block < 4; ++block) {
      ASSERT_TRUE(readAt(int64_t{block} * kReadBufferBytes + 100, 16)) << block;
      if (!back) continue;
      EXPECT_TRUE(held(0)) << "the first block, after block " << block;
      ASSERT_TRUE(readAt(40, 4));
    }
    // (Asking whether a block is held uses it: the pass that never went
    // back is asked once, at its end.)
    if (!back) {
      EXPECT_FALSE(held(0)) << "the first block, passed";
    }
  }
  // A writer holding its own bytes keeps the blocks used last, as before.
  file.reset();
  file_handle writer(nameOf(path), kOpenExisting, true, 0);
  writer.hold_own_bytes(true);
  std::string got(16, '\0');
  for (int32_t block = 0; block < kFileBufferBlocks + 4; ++block) {
    writer.seek(int64_t{block} * kFileBufferBytes + 8);
    writer.read_block(got.data(), 16);
  }
  for (int32_t block = 4; block < kFileBufferBlocks + 4; ++block)
    EXPECT_NE(writer.held_bytes(int64_t{block} * kFileBufferBytes + 8, 8), nullptr) << "written block " << block;
}

// The buffers of files closed after reading serve the next files opened to
// read, more of them open at once than are kept: each reads its own bytes,
// never those its buffer held for another file.
TEST(FileHandle, ReadersOpenedAfterOthersCloseReadTheirOwnBytes) {
  const fs::path folder = freshFolder();
  constexpr int32_t kFiles = kKeptReadBuffers + 2;
  std::vector<std::string> contents;
  for (int32_t k = 0; k < kFiles; ++k) {
    std::string bytes(static_cast<size_t>(kReadBufferBytes + 500 * k), static_cast<char>('a' + k));
    bytes[100] = static_cast<char>('A' + k);
    writeFileBytes(folder / std::to_string(k), bytes);
    contents.push_back(bytes);
  }
  for (int round = 0; round < 3; ++round) {
    std::vector<std::unique_ptr<file_handle>> open;
    for (int32_t k = 0; k < kFiles; ++k) {
      // Each round opens the files in another order, so that each takes
      // the buffer another one read into.
      const int32_t which = (k + round * 3) % kFiles;
      open.push_back(
          std::make_unique<file_handle>(nameOf(folder / std::to_string(which)), kOpenExisting, false, 0));
      const std::string& wanted = contents[static_cast<size_t>(which)];
      const auto length = static_cast<int32_t>(wanted.size());
      EXPECT_EQ(open.back()->held_bytes(0, 1), nullptr) << "nothing is held before a read";
      std::string got(wanted.size() + 10, '\0');
      open.back()->seek(0);
      EXPECT_EQ(open.back()->read_chars(got.data(), 120), 120);
      open.back()->seek(kReadBufferBytes - 20);
      EXPECT_EQ(open.back()->read_chars(got.data() + kReadBufferBytes - 20, length), length - kReadBufferBytes + 20);
      EXPECT_EQ(got.substr(0, 120), wanted.substr(0, 120)) << "file " << which << ", round " << round;
      EXPECT_EQ(got.substr(kReadBufferBytes - 20, wanted.size() - kReadBufferBytes + 20),
                wanted.substr(kReadBufferBytes - 20))
          << "file " << which << ", round " << round;
    }
    // Closed in another order than opened.
    while (!open.empty()) {
      open.erase(open.begin() + static_cast<std::ptrdiff_t>(open.size() / 2));
    }
  }
}

TEST(FileHandle, BigEndianFilesReverseEveryTypedValue) {
  const fs::path path = freshFolder() / "be.dat";
  {
    file_handle file(nameOf(path), kCreateNew, true, 0, kBigEndian);
    file.write_short(0x0102);
    const int32_t longs[2] = {0x01020304, -2};
    file.write_longs(longs, 2);
    file.write_double(1.0);
    file.seek(0);
    EXPECT_EQ(file.read_short(), 0x0102);
    int32_t back[2];
    file.read_longs(back, 2);
    EXPECT_EQ(back[1], -2);
    EXPECT_EQ(file.read_double(), 1.0);
  }
  EXPECT_EQ(readFileBytes(path),
            std::string("\x01\x02\x01\x02\x03\x04\xFF\xFF\xFF\xFE\x3F\xF0\0\0\0\0\0\0", 18));
}

TEST(FileHandle, VerifyingAndStoredPositions) {
  const fs::path path = freshFolder() / "v.dat";
  file_handle file(nameOf(path), kCreateNew, true, 0);
  file.write_position(-1, 16);
  file.write_position(int64_t{5} << 32, 16);
  file.write("abc", 3);
  file.seek(0);
  EXPECT_EQ(file.read_position(16), -1);
  EXPECT_EQ(file.read_position(16), int64_t{5} << 32) << "past 4 GiB through the unit";
  file.seek(0);
  file.verify_long(-1);
  EXPECT_THROW(file.verify_long(7), file_handle::verify_failed);
  file.seek(8);
  file.verify_bytes("abc", 3);
  file.seek(8);
  EXPECT_THROW(file.verify_bytes("abd", 3), file_handle::verify_failed);
  file.seek(8);
  EXPECT_THROW(file.verify_bytes("abcd", 4), file_handle::io_failed) << "short";
}

// The process may write no file longer than `bytes` while this lives.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST(FileHandle, GrowingAndCutting) {
  const fs::path path = freshFolder() / "g.dat";
  file_handle file(nameOf(path), kCreateNew, true, 0);
  file.write("abcdef", 6);
  file.grow_to(6);
  EXPECT_EQ(file.tell(), 6);
  file.grow_to(20);
  EXPECT_EQ(file.tell(), 20) << "standing at the new end";
  EXPECT_EQ(file.file_length(), 20);
  file.seek(6);
  char zeros[14];
  file.read_block(zeros, 14);
  EXPECT_EQ(std::string(zeros, 14), std::string(14, '\0'));
  {
    ScopedFileSizeLimit limit(1000);
    EXPECT_EQ(codeOf([&] { file.grow_to(5000); }), kErrorDiskFull);
  }
  EXPECT_EQ(file.file_length(), 20) << "a failed growth leaves the old length";
  file.set_length(3);
  EXPECT_EQ(file.file_length(), 3);
  // Gigabytes of growth stay sparse.
  file.grow_to(int64_t{5} << 30);
  file.flush();
  EXPECT_EQ(fs::file_size(path), uintmax_t{5} << 30);
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_LT(info.st_blocks * 512, 1 << 20);
}

TEST(SubfileHandle, WindowsKeepToTheirBytes) {
  const fs::path path = freshFolder() / "s.dat";
  writeFileBytes(path, "0123456789abcdefghijklmnopqrstuvwxyz");
  file_handle file(nameOf(path), kOpenExisting, true, 0);
  {
    subfile_handle window(file, 5, 10, false);
    window.seek(8);
    char bytes[8] = {};
    try {
      window.read_block(bytes, 4);
      FAIL() << "read past the window";
    } catch (const subfile_handle::bounds_violation& error) {
      EXPECT_EQ(error.code, kErrorBoundsViolation);
      EXPECT_EQ(error.arguments.view(), path.string());
    }
    EXPECT_TRUE(window.failed());
    EXPECT_EQ(window.read_chars(bytes, 4), 2);
    EXPECT_EQ(std::string(bytes, 2), "de");
    window.seek_from(0, kSeekFromEnd);
    EXPECT_EQ(window.tell(), 10);
    EXPECT_THROW(window.seek_from(1, kSeekFromCurrent), subfile_handle::bounds_violation);

    // Two windows read alternately each see their own bytes.
    subfile_handle other(file, 20, 10, false);
    window.seek(0);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(window.read_char(), "567"[i]);
      EXPECT_EQ(other.read_char(), "klm"[i]);
    }
    char line[8];
    EXPECT_EQ(other.read_line(line, sizeof line), 7) << "cut at the window's end";
    EXPECT_STREQ(line, "nopqrst");

    // A failed window moved elsewhere stands as a new one made there, the
    // other window read between.
    window.move_to(25, 3);
    EXPECT_FALSE(window.failed());
    EXPECT_EQ(window.tell(), 0);
    EXPECT_EQ(window.read_chars(bytes, 8), 3);
    EXPECT_EQ(std::string(bytes, 3), "pqr");
    other.seek(0);
    EXPECT_EQ(other.read_char(), 'k');
    window.seek(1);
    EXPECT_EQ(window.read_char(), 'q');
    EXPECT_THROW(window.read_block(bytes, 2), subfile_handle::bounds_violation);
  }
  {
    subfile_handle window(file, 30, 6, true);
    window.write("ab", 2);
    window.write_filler(2);
    window.seek_from(0, kSeekFromEnd);
    EXPECT_EQ(window.tell(), 4) << "a writable window ends at its highest position";
    EXPECT_EQ(window.high_water_mark(), 4);
  }
  file.flush();
  EXPECT_EQ(readFileBytes(path).substr(28), std::string("stab\0\0yz", 8)) << "window bytes, then zero filler";
  const fs::path readOnly = path.parent_path() / "r.dat";
  writeFileBytes(readOnly, "abcd");
  file_handle reader(nameOf(readOnly), kOpenExisting, false, 0);
  EXPECT_EQ(codeOf([&] { subfile_handle window(reader, 0, 4, true); }), kErrorReadWriteMode);
}

TEST(RamFileStream, FixedFilesCannotGrow) {
  ram_file fixed(counted_string("mem"), 16, false);
  fixed.write(std::string(16, 'a').data(), 16);
  try {
    fixed.write("b", 1);
    FAIL() << "a fixed file grew";
  } catch (const db_exception& error) {
    EXPECT_EQ(error.code, kErrorBoundsViolation);
    EXPECT_EQ(error.arguments.view(), "internal RAM file");
  }
  EXPECT_EQ(codeOf([&] { fixed.set_length(4); }), kErrorFixedLength);
  EXPECT_EQ(codeOf([&] { fixed.grow_to(20); }), kErrorFixedLength);
  EXPECT_EQ(codeOf([&] { fixed.seek(17); }), kErrorSeekFailed);

  ram_file growing(counted_string("mem"), 0);
  EXPECT_EQ(codeOf([&] { growing.grow_to(int64_t{1} << 31); }), kErrorFileSizeLimit);
  growing.write("abcdef", 6);
  growing.set_length(2);
  EXPECT_EQ(growing.tell(), 2) << "the position stays within the data";
  growing.grow_to(5);
  growing.seek(0);
  char bytes[5];
  growing.read_block(bytes, 5);
  EXPECT_EQ(std::string(bytes, 5), std::string("ab\0\0\0", 5)) << "bytes taken in read as zero";
  growing.write_filler(3);
  EXPECT_EQ(growing.length(), 8);

  const std::string line(259, 'z');
  ram_file lines(counted_string("mem"), 0);
  lines.write_line((line + "\nnext").c_str());
  lines.seek(0);
  EXPECT_EQ(lines.read_line_text().view(), line);
  EXPECT_EQ(lines.read_line_text().view(), "next");
  EXPECT_EQ(lines.skip_line(), 0);
}

}  // namespace
}  // namespace tamrix
