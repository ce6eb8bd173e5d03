// The kinds of I/O specification beside the stream file: the descriptor
// file, the size counter, and the stream file's update modes, formatted
// text and line endings.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/text/io_specification.h"
#include "runtime/text/win_file_specification.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::textOf;

using testing::readFileBytes;

// Gives each test an empty folder of its own and the thread error handling of the base fixture.
// The folder is emptied in SetUp, not afterwards, so files left by an earlier run cannot upset
// filesInFolder, which tests use to show that no extra file stays behind.
class SpecKinds : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    folder_ = testing::testRunDirectory() / "spec_kinds";
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  vstring pathOf(const char* name) const { return vstring((folder_ / name).c_str()); }
  size_t filesInFolder() const {
    return static_cast<size_t>(
        std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()));
  }

  std::filesystem::path folder_;
};

TEST(DummySpec, CountsWhatWouldBeStored) {
  DummySpec counter;
  EXPECT_EQ(textOf(counter.pathString()), "xxxx_Size_xxxx");
  EXPECT_FALSE(counter.openForRead(true)) << "nothing to open";
  // Null is fine as the source here: the counter uses only the byte count.
  counter.writeBytes(nullptr, 10);
  counter.writeBytes(nullptr, 20);
  // The counter goes to offset 5 from the start even with origin 2, so the 3 bytes written next
  // end at 8. They lie inside the 30 bytes already counted, and the size stays 30.
  counter.seekForWrite(5, 2);
  counter.writeBytes(nullptr, 3);
  EXPECT_EQ(counter.position(), 8u);
  EXPECT_EQ(counter.size(), 30u);
  EXPECT_EQ(counter.position(), 30u) << "asking for the size moves to the end";
}

// The memory target against a disk file given the same writes and seeks,
// holes and seeks from each origin among them: the bytes and the length
// agree, and past its limit it keeps nothing and counts what a file holds;
// a seek with no write after it counts as the counter counts it.
TEST_F(SpecKinds, MemoryKeepsWhatAFileGivenTheSameWritesHolds) {
  struct Step {
    int64_t seek;  // -1: none
    int32_t origin;
    const char* bytes;
  };
  // Origins are 0 for the start, 1 for the current position and 2 for the end. The first write
  // ends at 8 and the second runs from 20 to 32, leaving a hole from 8 to 20. HEAD overwrites 3 to
  // 7, tail 28 to 32, xy goes to 34 after a second hole, and back overwrites 27 to 31. Then end
  // brings the length to 39, far starts at 79, and the last byte makes it 83.
  const Step steps[] = {{-1, 0, "header.."}, {20, 0, "after a hole"}, {3, 0, "HEAD"}, {-4, 2, "tail"},
                        {2, 1, "xy"},        {-9, 1, "back"},         {0, 2, "end"},  {40, 2, "far"},
                        {-1, 0, "!"}};
  FileSpecification file;
  file.setName(pathOf("twin.bin"));
  ASSERT_TRUE(file.openForWrite(true, true, false));
  MemorySpec kept(1 << 20);
  // The second step already ends at 32, past this limit of 30, so the later seeks, those from the
  // end included, run on counted lengths alone.
  MemorySpec counted(30);
  for (MemorySpec* memory : {&kept, &counted}) ASSERT_TRUE(memory->openForWrite(true, true, true));
  for (const Step& step : steps) {
    IOSpecification* targets[] = {&file, &kept, &counted};
    for (IOSpecification* target : targets) {
      if (step.seek != -1) target->seekForWrite(step.seek, step.origin);
      target->writeBytes(step.bytes, static_cast<int32_t>(std::strlen(step.bytes)));
    }
  }
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // The length is taken while the file is still open, then compared with the bytes on disk after
  // the close.
  const int64_t size = file.length();
  EXPECT_EQ(file.close(), 0);
  const std::string written = readFileBytes(folder_ / "twin.bin");
  ASSERT_EQ(static_cast<int64_t>(written.size()), size);
  EXPECT_EQ(kept.length(), size);
  EXPECT_TRUE(kept.kept());
  const std::vector<uint8_t> bytes = kept.takeBytes();
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), written);
  EXPECT_EQ(counted.length(), size) << "past its limit it counts";
  EXPECT_FALSE(counted.kept());
  EXPECT_TRUE(counted.takeBytes().empty()) << "and lets go of what it kept";

  // The same object is opened again after it went past its limit, which must bring back both an
  // empty length and the keeping of bytes.
  ASSERT_TRUE(counted.openForWrite(true, true, true));
  EXPECT_TRUE(counted.kept()) << "an open starts again";
  EXPECT_EQ(counted.length(), 0);

  // A seek past the end with nothing written after it reaches as far as
  // the counter counts, the bytes up to there zero.
  DummySpec counter;
  counter.writeBytes(nullptr, 3);
  counter.seekForWrite(7, 0);
  counted.writeBytes("abc", 3);
  counted.seekForWrite(7, 0);
  EXPECT_EQ(counted.length(), counter.length());
  const std::vector<uint8_t> padded = counted.takeBytes();
  // The explicit length 7 is needed because the expected text holds zero bytes, at which a plain C
  // string would end.
  EXPECT_EQ(std::string(padded.begin(), padded.end()), std::string("abc\0\0\0\0", 7));
}

// Held bytes against the disk file that holds them, given the same seeks
// from each origin and reads: each read gives the same bytes, a seek
// before the start goes to it, and a positioned read leaves the position.
TEST_F(SpecKinds, HeldBytesReadAsTheFileThatHoldsThemReads) {
  const std::string bytes = "0123456789abcdefghij";
  std::ofstream(folder_ / "held.bin", std::ios::binary) << bytes;
  FileSpecification file;
  file.setName(pathOf("held.bin"));
  ASSERT_TRUE(file.openForRead(true));
  HeldBytesSpec held(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int64_t>(bytes.size()),
                     vstring("BANK::X"), true);
  ASSERT_TRUE(held.openForRead(true));
  EXPECT_TRUE(held.isDatabase());
  EXPECT_EQ(textOf(held.displayString()), "BANK::X");
  EXPECT_EQ(textOf(held.pathString()), "BANK::X");
  // The reads start at 0, 7, 15, 2, 6 and 7 of the 20 bytes. For example, the first read ends at
  // 4, so 3 from the current position gives 7, and -5 from the end gives 15. The last step reads
  // no bytes and leaves both at 7.
  const struct {
    int64_t seek;
    int32_t origin;
    int32_t n;
  } steps[] = {{0, 0, 4}, {3, 1, 2}, {-5, 2, 5}, {2, 0, 6}, {-2, 1, 3}, {7, 0, 0}};
  for (const auto& step : steps) {
    char fromFile[32] = {};
    char fromHeld[32] = {};
    file.seekForRead(step.seek, step.origin);
    held.seekForRead(step.seek, step.origin);
    ASSERT_EQ(held.readBytes(fromHeld, step.n), file.readBytes(fromFile, step.n)) << step.seek;
    EXPECT_EQ(std::string(fromHeld, static_cast<size_t>(step.n)), std::string(fromFile, static_cast<size_t>(step.n)))
        << step.seek << " from " << step.origin;
  }
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(held.length(), file.length());
  file.close();

  char part[8] = {};
  // The position is 7, so -30 from there would be -23; it becomes 0. The positioned read at 17
  // then finds only 3 of the 8 bytes asked for, and the plain read after it must still start at 0.
  held.seekForRead(-30, 1);
  EXPECT_EQ(held.readBytesAt(17, part, 8), 3) << "what is left";
  EXPECT_EQ(std::string(part, 3), "hij");
  EXPECT_EQ(held.readBytes(part, 2), 2);
  EXPECT_EQ(std::string(part, 2), "01") << "the seek before the start went to it; the read at 17 moved nothing";
  // An offset past the end reads 0 bytes.
  EXPECT_EQ(held.readBytesAt(25, part, 4), 0);
}

// A target whose size is given.
class SizedTarget final : public IOSpecification {
 public:
  explicit SizedTarget(int64_t n) : n_(n) {}
  int64_t length() override { return n_; }

 private:
  int64_t n_;
};

TEST(IOSpecificationSize, ThirtyTwoBitSizeRefusesFourGigabytes) {
  threadErrorClear();
  // 4294967295 is the largest value 32 bits hold, so it still passes without an error.
  SizedTarget below(4294967295LL);
  EXPECT_EQ(below.size(), 4294967295u);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  SizedTarget at(4294967296LL);
  EXPECT_EQ(at.size64(), 4294967296LL);
  // The low 32 bits of 4294967296 are 0 as well, so it is the pending error 1790 that tells a
  // refusal from a cut-off value.
  EXPECT_EQ(at.size(), 0u) << "not the low bits";
  EXPECT_THAT(0, HasPendingError(1790));
  threadErrorClear();
}

TEST_F(SpecKinds, UpdateModesKeepOrTruncate) {
  std::ofstream(folder_ / "u.dat") << "0123456789";
  FileSpecification file;
  file.setName(pathOf("u.dat"));
  // The last argument decides whether an existing file may be opened for update. With false the
  // open fails with error 802 and the contents stay as they were; the same call with true succeeds
  // below.
  EXPECT_FALSE(file.openForUpdate(false, true, false));
  EXPECT_THAT(0, HasPendingError(802));
  EXPECT_EQ(readFileBytes(folder_ / "u.dat"), "0123456789");
  threadErrorClear();

  ASSERT_TRUE(file.openForUpdate(false, true, true));
  // Two bytes go over offsets 2 and 3, and they are read back through the same open file before it
  // is closed.
  file.seekForWrite(2, 0);
  file.writeBytes("ab", 2);
  char back[4] = {};
  file.seekForRead(0, 0);
  EXPECT_EQ(file.readBytes(back, 4), 4);
  EXPECT_EQ(std::string(back, 4), "01ab");
  file.close();
  EXPECT_EQ(readFileBytes(folder_ / "u.dat"), "01ab456789") << "r+ keeps the rest";

  // The first flag after the path is now true, which empties the file on opening, where false kept
  // its bytes.
  ASSERT_TRUE(file.openNamedForUpdate(pathOf("u.dat"), true, true, true));
  file.writeBytes("new", 3);
  EXPECT_EQ(file.tell(), 3);
  file.close();
  EXPECT_EQ(readFileBytes(folder_ / "u.dat"), "new") << "w+ starts empty";
  EXPECT_EQ(filesInFolder(), 1u);

  EXPECT_TRUE(file.removeFile());
  EXPECT_FALSE(std::filesystem::exists(folder_ / "u.dat"));
  // The file is already gone, so deleting it by name answers false.
  EXPECT_FALSE(deleteFileNamed(pathOf("u.dat")));
  std::ofstream(folder_ / "v.dat") << "v";
  EXPECT_TRUE(deleteFileNamed(pathOf("v.dat")));
}

TEST_F(SpecKinds, SizeLeavesThePositionAtTheEnd) {
  std::ofstream(folder_ / "s.txt") << "abcdef";
  FileSpecification file;
  ASSERT_TRUE(file.openNamed(pathOf("s.txt"), FileSpecification::kReadBinary));
  EXPECT_EQ(file.size(), 6u);
  EXPECT_EQ(file.tell(), 6);
  // Asking for the size has left the position at 6, the end, so there is nothing to peek at until
  // a seek goes back.
  EXPECT_EQ(file.peekChar(), -1);
  file.seekForRead(1, 0);
  EXPECT_EQ(file.peekChar(), 'b');
  EXPECT_EQ(file.tell(), 1) << "peeking takes nothing";
}

TEST_F(SpecKinds, ReadsLinesEndedEitherWay) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  // LF CR and CR LF each count as one line end, and a final line end adds no empty line after it.
  // Blank lines are kept: two stand between a and b in the third case. The 1000-character line
  // must come back in one piece.
  const Case cases[] = {
      {"lf_cr.txt", "abc\n\rdef", {"abc", "def"}},
      {"cr_lf.txt", "abc\r\ndef\r\n", {"abc", "def"}},
      {"blank_lines.txt", "a\n\n\r\nb", {"a", "", "", "b"}},
      {"long_line.txt", std::string(1000, 'x') + "\ny", {std::string(1000, 'x'), "y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(folder_ / c.name, std::ios::binary) << c.bytes;
    FileSpecification file;
    ASSERT_TRUE(file.openNamed(pathOf(c.name), FileSpecification::kReadText));
    std::vector<std::string> lines;
    vstring line;
    while (line.readLine(file, kReportReadError)) lines.push_back(textOf(line));
    EXPECT_EQ(lines, c.lines);
    // Reaching the end of the file stops the loop without an error under kReportReadError;
    // kReportEndOfFile, used below, sets error 49 for it.
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }

  std::ofstream(folder_ / "empty.txt") << "";
  FileSpecification empty;
  ASSERT_TRUE(empty.openNamed(pathOf("empty.txt"), FileSpecification::kReadText));
  // The line starts with text in it to show that a failed read empties it.
  vstring line("left over");
  EXPECT_FALSE(line.readLine(empty, 0));
  EXPECT_EQ(textOf(line), "");
  EXPECT_EQ(currentThreadErrorCode(), 0) << "no error unless asked for";
  EXPECT_FALSE(line.readLine(empty, kReportEndOfFile));
  EXPECT_THAT(0, HasPendingError(49));
}

TEST_F(SpecKinds, FormattedTextRoundTrips) {
  FileSpecification out;
  ASSERT_TRUE(out.openNamedForWrite(pathOf("f.txt"), false, false));
  // Each write returns the target, so calls chain. writeDoubleFull gives 0.1 as it stands, while
  // writeDouble and writeFloat print six decimals; 2.5 and 0.25 fit in those exactly and so read
  // back equal.
  out.writeInt16(-7).writeChar(',').writeInt32(-2000000000).writeChar(',');
  out.writeDoubleFull(0.1).writeChar(',').writeDouble(2.5).writeChar(',').writeFloat(0.25f);
  out.writeChar(',').writeString("word");
  vstring("!").writeLine(out);
  EXPECT_EQ(out.close(), 0);
  EXPECT_EQ(readFileBytes(folder_ / "f.txt"), "-7,-2000000000,0.1,2.500000,0.250000,word!\n");

  FileSpecification in;
  ASSERT_TRUE(in.openNamed(pathOf("f.txt"), FileSpecification::kReadText));
  int16_t a = 0;
  int32_t b = 0;
  double c = 0;
  double d = 0;
  float e = 0;
  char comma = 0;
  in.readInt16(a).readChar(comma).readInt32(b).readChar(comma).readDouble(c).readChar(comma);
  in.readDouble(d).readChar(comma).readFloat(e);
  EXPECT_EQ(a, -7);
  EXPECT_EQ(b, -2000000000);
  EXPECT_EQ(c, 0.1);
  EXPECT_EQ(d, 2.5);
  EXPECT_EQ(e, 0.25f);
  // The first skip takes the comma right after 0.250000. No other comma follows, so the second
  // runs through the word to the end, answers the last character it passed and sets error 47.
  EXPECT_EQ(in.skipPastComma(), ',');
  EXPECT_EQ(in.skipPastComma(), '\n') << "the last character before the end";
  EXPECT_THAT(0, HasPendingError(47));
  threadErrorClear();

  // 4000000000 is above the signed 32-bit limit of 2147483647, so it shows that readUInt32 covers
  // the unsigned range.
  std::ofstream(folder_ / "n.txt") << "4000000000 x";
  FileSpecification numbers;
  ASSERT_TRUE(numbers.openNamed(pathOf("n.txt"), FileSpecification::kReadText));
  uint32_t big = 0;
  int32_t missing = 0;
  numbers.readUInt32(big).readInt32(missing);
  EXPECT_EQ(big, 4000000000u);
  EXPECT_THAT(0, HasPendingError(47)) << "a letter is no number";
  threadErrorClear();

  FileSpecification never;
  never.setName(pathOf("never.txt"));
  // Only the name was set, so the write fails with error 46 and must not create the file.
  never.writeInt32(1);
  EXPECT_THAT(0, HasPendingError(46));
  threadErrorClear();
  EXPECT_FALSE(std::filesystem::exists(folder_ / "never.txt"));
}

TEST(ParseNumberOrNA, NumbersThenNA) {
  threadErrorClear();
  struct Case {
    const char* text;
    bool parsed;
    double value;
  };
  // Leading blanks and text after a number are accepted. NA is found in lower case and after other
  // letters, as in xna, but not with a slash between its letters.
  const Case cases[] = {
      {"1.5", true, 1.5}, {"  -2e3 rest", true, -2000},
      {"NA", true, NA},   {"n/a", false, 0},
      {"xna", true, NA},  {"", false, 0},
      {"abc", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // 99 shows whether a failed parse leaves the output alone.
    double out = 99;
    EXPECT_EQ(parseNumberOrNA(c.text, &out), c.parsed);
    if (!c.parsed)
      EXPECT_EQ(out, 99);
    else if (isNA(c.value))
      EXPECT_TRUE(isNA(out));
    else
      EXPECT_EQ(out, c.value);
  }
  // With an error already pending on the thread, even a valid number is refused.
  threadErrorSet(1);
  double out = 0;
  EXPECT_FALSE(parseNumberOrNA("1", &out));
  threadErrorClear();
}

TEST_F(SpecKinds, DescriptorFileReadsAtPositions) {
  WinFileSpecification file(pathOf("w.bin"));
  EXPECT_EQ(textOf(file.displayString()), "w");
  ASSERT_TRUE(file.openForUpdate(true, true, false));
  file.writeBytes("0123456789", 10);
  // Three back from the end of 10 bytes is offset 7, so XY replaces 7 and 8 and the 9 stays last.
  file.seekForWrite(-3, 2);
  file.writeBytes("XY", 2);
  // Reads follow the position that seekForWrite sets, so the next read starts at 0.
  file.seekForWrite(0, 0);
  char back[4] = {};
  EXPECT_EQ(file.readBytes(back, 3), 3);
  EXPECT_EQ(std::string(back, 3), "012");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "w.bin")) << "written beside until closed";
  EXPECT_EQ(file.close(), 0);
  EXPECT_EQ(readFileBytes(folder_ / "w.bin"), "0123456XY9");

  ASSERT_TRUE(file.openForRead(true));
  EXPECT_EQ(file.size64(), 10);
  WinFileSpecification second(pathOf("w.bin"));
  EXPECT_TRUE(second.openForRead(true)) << "readers share";
  // Only 2 bytes are left from offset 8. They are delivered, but asking for 4 also sets error
  // 2101.
  file.seekForRead(8, 0);
  EXPECT_EQ(file.readBytes(back, 4), 2);
  EXPECT_EQ(std::string(back, 2), "Y9");
  EXPECT_THAT(0, HasPendingError(2101)) << "a short read means the file is cut short";
  threadErrorClear();

  // The file exists now, so the open that succeeded at the start of the test is refused.
  EXPECT_FALSE(file.openForUpdate(true, true, false));
  EXPECT_THAT(0, HasPendingError(802));
}

TEST_F(SpecKinds, DescriptorFileFailures) {
  WinFileSpecification missing(pathOf("none.bin"));
  EXPECT_FALSE(missing.openForRead(true));
  EXPECT_THAT(0, HasPendingError(9));
  EXPECT_EQ(textOf(threadErrorRecord().subject), textOf(pathOf("none.bin")));
  threadErrorClear();

  WinFileSpecification closed(pathOf("none.bin"));
  closed.writeBytes("x", 1);
  EXPECT_THAT(0, HasPendingError(46));
  threadErrorClear();

  // A missing folder on a write gives error 46, unlike the missing file on a read above, which
  // gives 9.
  WinFileSpecification noFolder(pathOf("no/such/dir.bin"));
  EXPECT_FALSE(noFolder.openForUpdate(true, true, true));
  EXPECT_THAT(0, HasPendingError(46));
  const std::string detail = textOf(threadErrorRecord().detail);
  EXPECT_THAT(detail, ::testing::StartsWith(textOf(pathOf("no/such/dir.bin")) + " - "))
      << "the path and the reason";
  threadErrorClear();

  std::ofstream(folder_ / "kept.bin") << "old";
  {
    WinFileSpecification file(pathOf("kept.bin"));
    ASSERT_TRUE(file.openForUpdate(true, true, true));
    file.writeBytes("half", 4);
    // The error is set before the block ends, so the destructor runs with it pending and drops the
    // new bytes instead of putting them in place of the old file. Clearing it inside the block
    // would defeat the test.
    threadErrorSet(1);
  }
  threadErrorClear();
  EXPECT_EQ(readFileBytes(folder_ / "kept.bin"), "old") << "a failed save keeps the old file";
  EXPECT_EQ(filesInFolder(), 1u);
}

TEST_F(SpecKinds, DescriptorFileRefusesFilesTooLargeForWorkfiles) {
  const std::filesystem::path big = folder_ / "big.wf1";
  std::ofstream(big) << "";
  std::error_code failed;
  // Growing an empty file gives it the wanted length without writing 4 GiB of data. Where the file
  // system refuses, the test is skipped rather than failed.
  std::filesystem::resize_file(big, 4294967295ULL, failed);
  if (failed) GTEST_SKIP() << "the file system has no room for a sparse file of 4 GiB: " << failed.message();
  WinFileSpecification file(pathOf("big.wf1"));
  EXPECT_FALSE(file.openForRead(true));
  EXPECT_THAT(0, HasPendingError(1790));
  EXPECT_FALSE(file.isOpen());
  threadErrorClear();
  // One byte less is accepted, so the limit lies exactly between 4294967294 and 4294967295. The
  // same object opens it, which shows that a refused open leaves it usable.
  std::filesystem::resize_file(big, 4294967294ULL);
  EXPECT_TRUE(file.openForRead(true));
  EXPECT_EQ(file.size64(), 4294967294LL);
  file.close();
  std::filesystem::remove(big);
}

}  // namespace
}  // namespace tamrix
