// Spools: memory growth and seeks, hexadecimal dumps, the backward search
// checked against a plain search of the same bytes, and the disk spool's
// replacement of a user's file, which survives a write that fails.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "output/sinks/spool.h"
#include "platform/testing/test_support.h"
#include "platform/ui/ui_port.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

// Exercises the two spool sinks: RamSpool, which collects output in a growing buffer, and
// DiskSpool, which keeps its output apart from the named file until it closes. Memory spools are
// judged by capacity, length and content, disk spools by the bytes of the file before and after
// closing. The thread's error code is shared state here: a failed write sets it, and a disk spool
// destroyed while an error is pending leaves the target as it was. A disk spool's file is
// therefore read only after close() or the end of its scope, except where a test shows that the
// old bytes are still there.
vstring pathText(const fs::path& path) { return vstring(path.c_str()); }

class SpoolTest : public testing::ThreadErrorFixture {};

// Capacity doubles until the content fits: byte 101 takes 100 to 200, and 601 bytes take 200
// through 400 to 800. A requested size of zero or less falls back to 100.
TEST_F(SpoolTest, MemorySpoolStartsAtHundredBytesAndDoubles) {
  RamSpool spool(0);
  EXPECT_EQ(spool.capacity(), 100);
  spool.writeBuffer(std::string(100, 'x'));
  EXPECT_EQ(spool.capacity(), 100) << "exactly full needs no growth";
  spool.writeChar('y');
  EXPECT_EQ(spool.capacity(), 200);
  spool.writeBuffer(std::string(500, 'z'));
  EXPECT_EQ(spool.capacity(), 800) << "doubled until 601 bytes fit";
  EXPECT_EQ(spool.length(), 601);
  // Byte 99 is the last x, 100 the y and 101 the first z, so the content came through both rounds
  // of growth in order.
  EXPECT_EQ(spool.content().substr(99, 3), "xyz");
  EXPECT_EQ(RamSpool(-5).capacity(), 100);
  EXPECT_EQ(RamSpool(2000).capacity(), 2000);
}

// A seek past the capacity doubles the buffer and then tests the offset against the new capacity.
// 150 lies below 200 and becomes the length; 200 does not lie below 200, so that seek fails with
// the length kept but the buffer already grown.
TEST_F(SpoolTest, MemorySpoolSeeksGrowTheBufferFirst) {
  RamSpool inside(100);
  inside.writeBuffer("abc");
  EXPECT_EQ(inside.seek(150), 1);
  EXPECT_EQ(inside.capacity(), 200);
  EXPECT_EQ(inside.length(), 150);

  RamSpool atEnd(100);
  atEnd.writeBuffer("abc");
  EXPECT_EQ(atEnd.seek(200), 0) << "an offset equal to the grown capacity lies outside";
  EXPECT_EQ(atEnd.capacity(), 200);
  EXPECT_EQ(atEnd.length(), 3);

  RamSpool back(100);
  back.writeBuffer("abcdef");
  // Seeking back also shortens the content: after the seek to 2, "cdef" is gone and the next write
  // follows "ab".
  EXPECT_EQ(back.seek(2), 1);
  back.writeBuffer("Z");
  EXPECT_EQ(back.content(), "abZ");
}

TEST_F(SpoolTest, HexDumpsBreakLinesOnlyOnDisk) {
  std::string bytes;
  // The factor 37 is odd, so any 256 bytes in a row hold each byte value once, NUL and the values
  // above 127 included.
  for (int i = 0; i < 600; ++i) bytes.push_back(static_cast<char>((i * 37 + 11) % 256));
  const fs::path source = testing::freshTestPath("hex_source.bin");
  testing::writeFileBytes(source, bytes);
  // The expected digits by the C library's formatting.
  std::string digits;
  // As a signed char, a value above 127 would be sign-extended and print as eight digits instead
  // of two.
  for (unsigned char c : bytes) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X", c);
    digits += pair;
  }

  RamSpool memory(2000);
  memory.writeFileAsHex(pathText(source));
  EXPECT_EQ(memory.content(), digits);

  const fs::path out = testing::freshTestPath("hex_out.txt");
  {
    DiskSpool disk(pathText(out), kSpoolCreate);
    ASSERT_TRUE(disk.isOpen());
    disk.writeFileAsHex(pathText(source));
    EXPECT_TRUE(disk.close());
  }
  // 600 bytes give 1200 digits. The disk spool breaks after each 512 digits, that is 256 source
  // bytes, and puts no break after the last 176.
  EXPECT_EQ(testing::readFileBytes(out),
            digits.substr(0, 512) + "\r\n" + digits.substr(512, 512) + "\r\n" + digits.substr(1024));
  EXPECT_EQ(digits.size() - 1024, 176u);

  RamSpool none(100);
  none.writeFileAsHex(vstring((testing::testRunDirectory() / "no such file").c_str()));
  EXPECT_EQ(none.length(), 0);
  EXPECT_EQ(currentThreadErrorCode(), 0) << "a missing source writes nothing and is no error";
}

TEST_F(SpoolTest, FindLastAgreesWithAPlainSearchOnBothSpools) {
  const std::string longNeedle(45, 'n');
  std::string big(1000, '.');
  // The needle fills bytes 380 to 424 of 1000, so a search that reads backwards in pieces has to
  // join them to see it whole.
  big.replace(380, longNeedle.size(), longNeedle);  // across the edge of a 45-byte window
  std::string braces(300, ' ');
  braces[3] = '}';
  braces[259] = '}';  // straddles no window, far from the end
  // The two-byte needle sits at 39 and 40 of 80 bytes, so blocks of 40 split it whether they are
  // counted from the front or from the back.
  const struct {
    const char* name;
    std::string content;
    std::string needle;
  } cases[] = {
      {"closing brace", "{a}{b}", "}"},
      {"absent", "{a}{b}", "x"},
      {"needle longer than the content", "ab", "abc"},
      {"two-byte needle across a 40-byte window", std::string(39, '-') + "XY" + std::string(39, '-'), "XY"},
      {"needle above 40 characters", big, longNeedle},
      {"last of several, far from the end", braces, "}"},
      {"empty content", "", "}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto expected = c.content.rfind(c.needle);
    // findLast reports a missing needle as -1 where rfind gives npos; for "{a}{b}" and "}" both
    // give 5.
    const int64_t want = expected == std::string::npos ? -1 : static_cast<int64_t>(expected);

    RamSpool memory(10);
    memory.writeBuffer(c.content);
    EXPECT_EQ(memory.findLast(c.needle), want);

    const fs::path out = testing::freshTestPath("find_last.txt");
    DiskSpool disk(pathText(out), kSpoolCreate);
    ASSERT_TRUE(disk.isOpen());
    disk.writeBuffer(c.content);
    EXPECT_EQ(disk.findLast(c.needle), want);
    // One more byte shows where the spool writes next: had the search left the position elsewhere,
    // the "!" would land inside the content.
    disk.writeBuffer("!");
    EXPECT_TRUE(disk.close());
    EXPECT_EQ(testing::readFileBytes(out), c.content + "!")
        << "the write position is restored after the search";
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
}

TEST_F(SpoolTest, NewOutputReplacesTheFileOnlyWhenClosed) {
  const fs::path target = testing::freshTestPath("replaced.txt");
  testing::writeFileBytes(target, "old content");
  DiskSpool spool(pathText(target), kSpoolCreate);
  ASSERT_TRUE(spool.isOpen());
  spool.writeBuffer("new");
  EXPECT_EQ(testing::readFileBytes(target), "old content")
      << "nothing is written into the user's file in place";
  EXPECT_TRUE(spool.close());
  EXPECT_EQ(testing::readFileBytes(target), "new");
}

TEST_F(SpoolTest, ExtendingWorksOnACopyThatReplacesTheFile) {
  const fs::path target = testing::freshTestPath("extended.txt");
  testing::writeFileBytes(target, "abc");
  {
    DiskSpool spool(pathText(target), kSpoolExtend);
    ASSERT_TRUE(spool.isOpen());
    EXPECT_EQ(spool.position(), 0) << "extension starts at the file's start, like the C library's rb+";
    // Moves to the end of the copy. From position 0, "def" would overwrite "abc" instead of
    // following it.
    spool.seekFrom(0, 2);
    spool.writeBuffer("def");
    EXPECT_EQ(testing::readFileBytes(target), "abc");
  }
  EXPECT_EQ(testing::readFileBytes(target), "abcdef") << "destroying the spool closes it";

  DiskSpool missing(pathText(testing::freshTestPath("never_made.txt")), kSpoolExtend);
  EXPECT_FALSE(missing.isOpen()) << "only an existing file can be extended";
  EXPECT_EQ(currentThreadErrorCode(), 0) << "the caller reports an unopened spool";
}

// The counterpart of a normal destruction, which replaces the file: with an error pending, the
// destructor drops the half-written output.
TEST_F(SpoolTest, SpoolAbandonedWithAnErrorLeavesTheFile) {
  const fs::path target = testing::freshTestPath("abandoned.txt");
  testing::writeFileBytes(target, "keep me");
  {
    DiskSpool spool(pathText(target), kSpoolCreate);
    spool.writeBuffer("half");
    threadErrorSet(2);
  }
  EXPECT_EQ(testing::readFileBytes(target), "keep me");
}

// A full disk, simulated by a file-size limit (which holds for every user):
// the write fails, the spool reports error 48 and the user's file survives.
TEST_F(SpoolTest, FailedWriteIsAnErrorAndTheReplacedFileSurvives) {
  const fs::path target = testing::freshTestPath("survivor.txt");
  const std::string original(3000, 'o');
  // Written before the limit is lowered, because these 3000 bytes would themselves exceed it.
  testing::writeFileBytes(target, original);

  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit return an error
  // that the spool can report.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit goes down. The hard limit stays, so the process may raise the soft one
  // again without privileges.
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

  // Starts as true, so the later check passes only if close() itself returned false.
  bool closed = true;
  {
    DiskSpool spool(pathText(target), kSpoolCreate);
    ASSERT_TRUE(spool.isOpen());
    spool.writeBuffer(std::string(20000, 'n'));
    closed = spool.close();
  }
  // The code is kept before the clean-up, and limit and handler are restored before the checks,
  // since both apply to the whole process, test output to a file included.
  const int32_t code = currentThreadErrorCode();
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(closed);
  EXPECT_EQ(code, 48);
  EXPECT_EQ(testing::readFileBytes(target), original);
  // Matches the start of the temporary name, so a leftover is found whatever follows that part.
  for (const auto& entry : fs::directory_iterator(target.parent_path())) {
    EXPECT_EQ(entry.path().filename().string().find("survivor.txt.~partial"), std::string::npos)
        << "no half-written file is left beside the target";
  }
}

TEST_F(SpoolTest, MemorySpoolReachesTheClipboardWithoutItsNul) {
  RamSpool spool(2000);
  spool.writeBuffer("a\tb");
  // The spool now holds four bytes; the clipboard text must come back as three.
  spool.writeChar('\0');
  const ui::ClipboardItem items[] = {spool.clipboardItem(ui::kPlainTextFormat)};
  ASSERT_TRUE(putSpoolsOnClipboard(items));
  std::string back;
  ASSERT_TRUE(ui::clipboard().data(ui::kPlainTextFormat, back));
  EXPECT_EQ(back, "a\tb");
}

}  // namespace
}  // namespace tamrix
