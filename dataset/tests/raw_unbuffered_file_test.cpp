/*
 * Checks block-wise file writing and reading through unbuffered_file, together with findLineEnd
 * and copyRange, on real files at fresh test paths. The tests build their bytes in memory, let the
 * code under test write or read them, and compare the result with the same bytes. Lengths near a
 * block edge are derived from buffer_size(), so the edge is hit whatever size the block has.
 * Refusals are compared as numbers, which codeOf takes from the thrown db_exception.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>

#include "dataset/raw/unbuffered_file.h"
#include "platform/testing/test_support.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/file_handle.h"
#include "runtime/common/stream_errors.h"

namespace tamrix::dataset {
namespace {

using testing::freshTestPath;
using testing::readFileBytes;
using testing::writeFileBytes;

counted_string nameOf(const std::filesystem::path& path) { return counted_string(path.string().c_str()); }

// Returns 0 when the action throws nothing, so an expected code also proves that something was
// thrown. Any exception not derived from db_exception passes through and fails the test.
int32_t codeOf(auto&& action) {
  try {
    action();
  } catch (const db_exception& e) {
    return e.code;
  }
  return 0;
}

TEST(UnbufferedFile, AWrittenFileIsCutToItsLength) {
  const auto path = freshTestPath("ten.bin");
  {
    unbuffered_file file(nameOf(path), kCreateNew, true, 0, 0);
    EXPECT_EQ(file.buffer_size() % file.cluster_size(), 0);
    file.write("0123456789", 10);
    // The position counts the caller's bytes, not the padded block.
    EXPECT_EQ(file.tell(), 10);
    file.close();
  }
  EXPECT_EQ(readFileBytes(path), "0123456789") << "the padded block is cut back to 10 bytes";

  // Several whole blocks and a part: the blocks go out as they fill.
  const auto big = freshTestPath("blocks.bin");
  std::string bytes;
  // A fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(7);
  {
    unbuffered_file file(nameOf(big), kCreateOrTruncate, true, 0, 1);
    // With a block of 4096 this is 12305 bytes: three full blocks and 17 bytes in a fourth.
    bytes.resize(static_cast<size_t>(file.buffer_size()) * 3 + 17);
    for (char& c : bytes) c = static_cast<char>(random());
    file.write(bytes.data(), static_cast<int32_t>(bytes.size()));
  }
  EXPECT_EQ(readFileBytes(big), bytes) << "closing by destruction finishes the file too";
  // The file written above is still there, and kCreateNew refuses an existing path with 106.
  EXPECT_EQ(codeOf([&] { unbuffered_file again(nameOf(big), kCreateNew, true, 0, 0); }), 106);
}

TEST(UnbufferedFile, ReadsAcrossBlocksToTheEnd) {
  const auto path = freshTestPath("exact.bin");
  // The probe exists only to tell the block size before the data file is made, so it gets a path
  // of its own.
  unbuffered_file probe(nameOf(freshTestPath("probe.bin")), kCreateNew, true, 0, 0);
  const int32_t block = probe.buffer_size();
  // Exactly two blocks: the data ends on a block edge, so no short block announces the end.
  std::string bytes(static_cast<size_t>(block) * 2, 'x');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
  writeFileBytes(path, bytes);

  unbuffered_file file(nameOf(path), kOpenExisting, false, 0, 0);
  // Asking for ten bytes too many is no error for read_chars, which returns the count it got.
  // read_block, further down, throws 103 instead.
  std::string read(bytes.size() + 10, '\0');
  EXPECT_EQ(file.read_chars(read.data(), static_cast<int32_t>(read.size())),
            static_cast<int32_t>(bytes.size()));
  read.resize(bytes.size());
  EXPECT_EQ(read, bytes);
  EXPECT_FALSE(file.has_more()) << "the block after the last reads nothing and ends the data";
  EXPECT_EQ(file.read_chars(read.data(), 1), 0);

  file.seek(block - 3);
  char three[3];
  file.read_block(three, 3);
  EXPECT_EQ(std::string(three, 3), bytes.substr(static_cast<size_t>(block) - 3, 3));
  // Four bytes remain from here; the first read of three leaves one, too few for the second.
  file.seek_from(-4, kSeekFromEnd);
  EXPECT_EQ(file.tell(), static_cast<int64_t>(bytes.size()) - 4) << "from the end is size + offset";
  file.read_block(three, 3);
  EXPECT_EQ(std::string(three, 3), bytes.substr(bytes.size() - 4, 3));
  EXPECT_EQ(codeOf([&] { file.read_block(three, 3); }), 103) << "one byte left";
  // A step of size + 1 back from anywhere in the file lands below 0, which is refused with 110.
  EXPECT_EQ(codeOf([&] { file.seek_from(-static_cast<int32_t>(bytes.size()) - 1, kSeekFromCurrent); }), 110);
  file.skip(-10);
  // Ten back from the size means the position stood at the size: the short read used up the last
  // byte, and the refused seek moved nothing.
  EXPECT_EQ(file.tell(), static_cast<int64_t>(bytes.size()) - 10);
}

TEST(UnbufferedFile, LinesAndLineEndsAcrossBlocks) {
  unbuffered_file probe(nameOf(freshTestPath("probe2.bin")), kCreateNew, true, 0, 0);
  const auto block = static_cast<size_t>(probe.buffer_size());
  // A CR LF whose LF opens the second block, then a lone CR and an LF.
  std::string bytes(block - 1, 'a');
  // The CR is the last byte of the first block, at block - 1, and the LF is at block, so the first
  // line is block + 1 bytes long. The reader has to look into the next block before it can end
  // that line.
  bytes += "\r\nb\rc\nlast";
  const auto path = freshTestPath("lines.txt");
  writeFileBytes(path, bytes);

  unbuffered_file file(nameOf(path), kOpenExisting, false, 0, 0);
  std::string line(block + 16, '\0');
  EXPECT_EQ(file.read_line(line.data(), static_cast<int32_t>(line.size())), static_cast<int32_t>(block + 1));
  EXPECT_EQ(line.substr(block - 1, 3), std::string("\r\n\0", 3)) << "both bytes of the split end, then a NUL";
  EXPECT_EQ(file.read_line(line.data(), 16), 2);
  EXPECT_STREQ(line.c_str(), "b\r");
  EXPECT_EQ(file.read_line(line.data(), 16), 2);
  EXPECT_STREQ(line.c_str(), "c\n");
  EXPECT_EQ(file.read_line(line.data(), 3), 2) << "capacity 3 holds two bytes and the NUL";
  EXPECT_STREQ(line.c_str(), "la");
  // The rest of "last", cut by the small capacity above, comes with the next call and ends with
  // the file instead of a line end.
  EXPECT_EQ(file.read_line(line.data(), 16), 2);
  EXPECT_FALSE(file.has_more());

  // Skipping has no capacity, so "last" counts as one line of 4 here, and 0 means the end of the
  // file.
  file.seek(0);
  EXPECT_EQ(file.skip_line(), static_cast<int32_t>(block + 1));
  EXPECT_EQ(file.skip_line(), 2);
  EXPECT_EQ(file.skip_line(), 2);
  EXPECT_EQ(file.skip_line(), 4);
  EXPECT_EQ(file.skip_line(), 0);
}

TEST(UnbufferedFile, SizesOpenErrorsAndSharing) {
  const auto path = freshTestPath("size.bin");
  writeFileBytes(path, "abcdef");
  {
    // A writing file writes from its start; sizes other than 0 change nothing.
    unbuffered_file writer(nameOf(path), kOpenExisting, true, 0, 0);
    writer.write("xyz", 3);
    writer.set_length(1);
    writer.grow_to(100);
    writer.close();
  }
  // The old six bytes are gone: the file ends where the writing ended, at 3.
  EXPECT_EQ(readFileBytes(path), "xyz");
  {
    unbuffered_file writer(nameOf(path), kOpenExisting, true, 0, 0);
    writer.write("abc", 3);
    // Length 0 drops the three bytes just written and puts the position back to the start, so only
    // "q" remains.
    writer.set_length(0);
    EXPECT_EQ(writer.tell(), 0);
    writer.write("q", 1);
  }
  EXPECT_EQ(readFileBytes(path), "q");

  const auto missing = freshTestPath("missing.bin");
  EXPECT_EQ(codeOf([&] { unbuffered_file f(nameOf(missing), kOpenExisting, false, 0, 0); }), 104);
  try {
    // Here the folder of the file is absent, which gives 105, while the absent file itself gave
    // 104.
    unbuffered_file f(nameOf(missing / "inner.bin"), kCreateNew, true, 0, 0);
    FAIL() << "105 expected";
  } catch (const file_exception& e) {
    EXPECT_EQ(e.code, 105);
    EXPECT_EQ(std::string(e.arguments.view()), (missing / "inner.bin").string())
        << "the error names the file";
  }

  // A writer holds the file alone: a reader waits, then gives up.
  unbuffered_file holder(nameOf(path), kOpenExisting, true, 0, 0);
  const auto started = std::chrono::steady_clock::now();
  // The fourth argument is the wait in milliseconds, as the elapsed time checked next shows.
  EXPECT_EQ(codeOf([&] { unbuffered_file f(nameOf(path), kOpenExisting, false, 500, 0); }), 102);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
  // The holder must let go first, or the file could not be rewritten and read below.
  holder.close();
  writeFileBytes(path, "shared");
  unbuffered_file reader(nameOf(path), kOpenExisting, false, 500, 0);
  unbuffered_file second(nameOf(path), kOpenExisting, false, 0, 0);
  EXPECT_TRUE(second.has_more()) << "readers share the file";
}

TEST(UnbufferedFile, LineEndSearchAgreesWithAPlainScan) {
  std::mt19937 random(11);
  std::string bytes(300, '\0');
  for (int round = 0; round < 2000; ++round) {
    for (char& c : bytes) {
      // About one byte in 32 is a line end, half of them CR. Other bytes that happen to be CR or
      // LF become 'x', so ends stay rare and many searches run far.
      const uint32_t r = random() % 64;
      c = r == 0 ? '\r' : r == 1 ? '\n' : static_cast<char>(random());
      if (c == '\r' || c == '\n') c = r < 2 ? c : 'x';
    }
    // Starts from 0 to 7 vary the alignment of the first byte. The length may be 0, and without a
    // line end the result is from + length.
    const size_t start = random() % 8;
    const size_t length = random() % (bytes.size() - start);
    const char* from = bytes.data() + start;
    const char* expected = from;
    while (expected < from + length && *expected != '\r' && *expected != '\n') ++expected;
    ASSERT_EQ(findLineEnd(from, static_cast<int64_t>(length)), expected) << "round " << round;
  }
}

TEST(UnbufferedFile, RangesCopiedWithinAFile) {
  std::string bytes(2000, '\0');
  // The pattern repeats every 23 bytes, and no case moves by a multiple of 23, so bytes copied
  // from the wrong place show.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('A' + i % 23);
  struct Case {
    int64_t source;
    int64_t destination;
    int64_t length;
  };
  // The first case has separate ranges, the others overlap in both directions. For 0 to 300, a
  // plain front-to-back copy would overwrite byte 300 before reading it.
  const Case cases[] = {{1500, 100, 500}, {700, 0, 1300}, {0, 300, 1200}, {10, 11, 1500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.source) + " to " + std::to_string(c.destination));
    const auto path = freshTestPath("copy.bin");
    writeFileBytes(path, bytes);
    {
      file_handle file(nameOf(path), kOpenExisting, true, 0);
      copyRange(file, c.source, c.destination, c.length);
    }
    std::string expected = bytes;
    // The source is taken from the untouched bytes, so an overlapping copy must act as if it had
    // read everything first.
    expected.replace(static_cast<size_t>(c.destination), static_cast<size_t>(c.length),
                     bytes.substr(static_cast<size_t>(c.source), static_cast<size_t>(c.length)));
    EXPECT_EQ(readFileBytes(path), expected);
    std::filesystem::remove(path);
  }
}

}  // namespace
}  // namespace tamrix::dataset
