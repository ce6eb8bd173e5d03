/*
 * Runs file specifications against real files in a folder of their own and checks the defaults
 * that a plain specification gives. The file tests set a name, open, move bytes and close, then
 * compare the bytes on disk with the calling thread's error record beside them. That record is
 * shared state: an open for reading fails while a code is pending, so a test that provokes an
 * error clears it before its next step. A replacing write gathers its bytes in a partial file
 * beside the target and puts them in place only at a successful close, which several tests check
 * by reading the target while the writer is still open.
 */
#include "runtime/text/io_specification.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::textOf;

using testing::readFileBytes;

// Starts every file test with the same empty folder, so that counts of directory entries see only
// what the test itself made.
class FileSpec : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing::testRunDirectory() / "files";
    // Emptying happens before a test, not after it, so the files of the last test stay on disk. A
    // folder that does not exist yet is no error for remove_all.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  // The name may contain a subfolder, as in "none/new.txt"; nothing here creates it.
  vstring pathOf(const char* name) const { return vstring((folder_ / name).c_str()); }

  std::filesystem::path folder_;
};

// A kind that keeps every default but its length.
class SizedSpecification : public IOSpecification {
 public:
  // A distinctive value: when currentLength() gives 42, it must have come through this override.
  int64_t length() override { return 42; }
};

TEST(IOSpecificationBase, DefaultsOfEveryKind) {
  IOSpecification base;
  EXPECT_EQ(base.close(), 0);
  EXPECT_FALSE(base.openForRead(true));
  EXPECT_FALSE(base.isDatabase());
  EXPECT_EQ(base.mapRecordType(85), 85);
  // The base has no copy to offer and returns null, so code holding a plain IOSpecification must
  // check before using the result.
  EXPECT_EQ(base.clone(), nullptr);
  SizedSpecification sized;
  EXPECT_EQ(sized.currentLength(), 42) << "the current length is the length unless a kind says otherwise";
  FileSpecification file;
  EXPECT_EQ(file.mapRecordType(85), 85);
  EXPECT_EQ(file.close(), 0) << "nothing open, nothing reported";
  // None of the calls above leaves an error, not even the base's refused openForRead().
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(FileSpec, WritesReadsAndSeeks) {
  FileSpecification file;
  file.setName(vstring(("\"" + (folder_ / "data.bin").string() + "\"").c_str()));
  EXPECT_EQ(textOf(file.pathString()), (folder_ / "data.bin").string()) << "enclosing quotes are dropped";
  EXPECT_EQ(textOf(file.displayString()), "data") << "the display name is the bare file name";
  // A first argument of true starts a new file, while false writes in place, as further down. A
  // third argument of false refuses an existing target with error 802; here the folder is empty,
  // so the open succeeds.
  ASSERT_TRUE(file.openForWrite(true, true, false));
  file.writeBytes("hello world", 11);
  EXPECT_EQ(file.length(), 11);
  // Back to offset 0 from the start: one byte is overwritten and the ten behind it stay, which
  // turns "hello" into "Jello".
  file.seekForWrite(0, 0);
  file.writeBytes("J", 1);
  EXPECT_EQ(file.close(), 0);
  EXPECT_EQ(readFileBytes(folder_ / "data.bin"), "Jello world");

  ASSERT_TRUE(file.openForRead(true));
  char buffer[16] = {};
  file.seekForRead(6, 0);
  // Five of the 11 bytes lie behind offset 6, so a request for 16 returns 5. A short read is not
  // an error.
  EXPECT_EQ(file.readBytes(buffer, 16), 5);
  EXPECT_EQ(std::string(buffer, 5), "world");
  EXPECT_EQ(file.close(), 0);

  // In place: the file keeps what is not overwritten.
  ASSERT_TRUE(file.openForWrite(false, true, true));
  // Origin 2 counts from the end: 11 - 5 = 6, the "w" of "world".
  file.seekForWrite(-5, 2);
  file.writeBytes("W", 1);
  EXPECT_EQ(file.close(), 0);
  EXPECT_EQ(readFileBytes(folder_ / "data.bin"), "Jello World");
  EXPECT_EQ(currentThreadErrorCode(), 0);

  // The caller owns the clone, which carries the same path.
  const std::unique_ptr<IOSpecification> copy = file.clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(textOf(copy->pathString()), textOf(file.pathString()));
}

TEST_F(FileSpec, OpeningErrors) {
  FileSpecification missing;
  missing.setName(pathOf("missing.txt"));
  EXPECT_FALSE(missing.openForRead(false));
  // The 0 carries nothing from the code under test; what is checked is the error pending on this
  // thread.
  EXPECT_THAT(0, HasPendingError(9));
  EXPECT_EQ(textOf(threadErrorRecord().subject), (folder_ / "missing.txt").string());
  EXPECT_FALSE(missing.openForRead(false)) << "nothing while an error is pending";
  threadErrorClear();

  std::ofstream(folder_ / "old.txt") << "old";
  FileSpecification existing;
  existing.setName(pathOf("old.txt"));
  // The refusal must come before anything touches the target, hence the check below that "old" is
  // still there.
  EXPECT_FALSE(existing.openForWrite(true, false, false));
  EXPECT_THAT(0, HasPendingError(802));
  EXPECT_FALSE(existing.isOpen());
  EXPECT_EQ(readFileBytes(folder_ / "old.txt"), "old");
  threadErrorClear();

  FileSpecification noFolder;
  // Opening for write does not create folders. The missing one gives code 46, not the 9 of a
  // missing file, and the path is in the record's detail instead of its subject.
  noFolder.setName(pathOf("none/new.txt"));
  EXPECT_FALSE(noFolder.openForWrite(true, false, true));
  EXPECT_THAT(0, HasPendingError(46));
  EXPECT_EQ(textOf(threadErrorRecord().detail), (folder_ / "none/new.txt").string());
}

TEST_F(FileSpec, FailedWriteKeepsTheOldFile) {
  std::ofstream(folder_ / "kept.wf") << "the old workfile";
  {
    FileSpecification file;
    file.setName(pathOf("kept.wf"));
    ASSERT_TRUE(file.openForWrite(true, true, true));
    file.writeBytes("half of a new", 13);
    // With an error pending, close() discards the new contents instead of putting them in place,
    // so the error has to be set before the close and cleared after it.
    threadErrorSet(1);  // a user break ends the writing
    file.close();
  }
  threadErrorClear();
  EXPECT_EQ(readFileBytes(folder_ / "kept.wf"), "the old workfile");
  EXPECT_EQ(
      std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()), 1)
      << "no half-written file is left beside it";

  {
    // Here no error is pending and close() is never called: the destructor at the end of the block
    // must drop the partial file by itself.
    FileSpecification file;
    file.setName(pathOf("kept.wf"));
    ASSERT_TRUE(file.openForWrite(true, true, true));
    file.writeBytes("new", 3);
    EXPECT_EQ(readFileBytes(folder_ / "kept.wf"), "the old workfile") << "replaced only when closed";
  }
  EXPECT_EQ(readFileBytes(folder_ / "kept.wf"), "the old workfile")
      << "a writer dropped unfinished changes nothing";
  EXPECT_EQ(
      std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()), 1)
      << "and leaves nothing beside it";
  EXPECT_EQ(currentThreadErrorCode(), 0);

  // The same steps with a proper close do replace the file, which shows that the two cases above
  // fail for their own reasons.
  FileSpecification file;
  file.setName(pathOf("kept.wf"));
  ASSERT_TRUE(file.openForWrite(true, true, true));
  file.writeBytes("new", 3);
  EXPECT_EQ(file.close(), 0);
  EXPECT_EQ(readFileBytes(folder_ / "kept.wf"), "new");
}

TEST_F(FileSpec, NextWriteRemovesWhatAKilledWriterLeft) {
  std::ofstream(folder_ / "target.wf") << "the user's file";
  // Shares the prefix of a partial file but not the form of its ending, so the cleanup must pass
  // it over.
  std::ofstream(folder_ / "target.wf.~partial.notes") << "not one of ours";
  // Process 1 exists as long as the system runs, so a partial file in its name belongs to a live
  // process.
  std::ofstream(folder_ / "other.wf.~partial.1.0") << "a running process's";
  // A child is needed because the leftovers must belong to a process that is dead by the time the
  // parent opens the target.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A writer killed half-way: its new files stay beside their targets.
    FileSpecification file;
    file.setName(pathOf("target.wf"));
    if (file.openForWrite(true, true, true)) file.writeBytes("half of it", 10);
    FileSpecification other;
    other.setName(pathOf("other.wf"));
    if (other.openForWrite(true, true, true)) other.writeBytes("half of another", 15);
    // SIGKILL cannot be caught and runs no destructors, which would have removed both partial
    // files. It also keeps the child from running on into the parent's checks.
    kill(getpid(), SIGKILL);
  }
  int status = 0;
  // Waiting reaps the child. Until then its process id would still be taken and its files could
  // pass for those of a live process.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  // Sorted, because directory order is unspecified; rfind(prefix, 0) == 0 tests whether the name
  // starts with the prefix.
  auto partials = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("target.wf.~partial.", 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  auto otherPartials = [&] {
    int32_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      count += entry.path().filename().string().rfind("other.wf.~partial.", 0) == 0 ? 1 : 0;
    return count;
  };
  ASSERT_EQ(otherPartials(), 2);
  const std::vector<std::string> before = partials();
  ASSERT_EQ(before.size(), 2u) << "the killed writer's file and a name that only looks like one";
  // Which of the two names sorts first depends on the ending of the killed writer's file, so
  // either position is allowed for.
  const std::string stale = before.front() == "target.wf.~partial.notes" ? before.back() : before.front();
  EXPECT_EQ(readFileBytes(folder_ / "target.wf"), "the user's file");

  FileSpecification busy;
  busy.setName(pathOf("target.wf"));
  // This open does the cleaning, and for the whole folder: the dead child's file for other.wf goes
  // as well.
  ASSERT_TRUE(busy.openForWrite(true, true, true));
  const std::vector<std::string> during = partials();
  EXPECT_EQ(during.size(), 2u) << "the stale file went, the new writer's came";
  EXPECT_EQ(otherPartials(), 1) << "a dead writer's file of another target goes too";
  // The count of two was the same before the open, so only a search by name shows that the stale
  // file was exchanged for a new one.
  EXPECT_EQ(std::count(during.begin(), during.end(), stale), 0);
  EXPECT_EQ(std::count(during.begin(), during.end(), "target.wf.~partial.notes"), 1);
  // A second writer of the target leaves the first one's file alone.
  FileSpecification second;
  second.setName(pathOf("target.wf"));
  ASSERT_TRUE(second.openForWrite(true, true, true));
  // The notes file and one partial file for each of the two open writers.
  EXPECT_EQ(partials().size(), 3u);
  EXPECT_EQ(second.close(), 0);
  busy.writeBytes("new", 3);
  // The writer that closes last decides the contents, here "new".
  EXPECT_EQ(busy.close(), 0);
  EXPECT_EQ(readFileBytes(folder_ / "target.wf"), "new");
  EXPECT_EQ(partials(), std::vector<std::string>{"target.wf.~partial.notes"});
  EXPECT_TRUE(std::filesystem::exists(folder_ / "other.wf.~partial.1.0")) << "a live process's file stays";
}

TEST_F(FileSpec, ReplacementKeepsThePermissions) {
  std::ofstream(folder_ / "mode.txt") << "x";
  std::filesystem::permissions(folder_ / "mode.txt", std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_write |
                                                         std::filesystem::perms::group_read);
  FileSpecification file;
  file.setName(pathOf("mode.txt"));
  ASSERT_TRUE(file.openForWrite(true, false, true));
  file.writeBytes("y", 1);
  EXPECT_EQ(file.close(), 0);
  struct stat info {};
  ASSERT_EQ(stat((folder_ / "mode.txt").c_str(), &info), 0);
  // Read and write for the owner (0600) plus read for the group (0040) make 0640. The mask drops
  // the file type bits that st_mode also holds.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(FileSpec, WriterKeepsOthersOut) {
  std::ofstream(folder_ / "shared.txt") << "x";
  FileSpecification writer;
  writer.setName(pathOf("shared.txt"));
  ASSERT_TRUE(writer.openForWrite(false, false, true));
  FileSpecification reader;
  reader.setName(pathOf("shared.txt"));
  // Both objects live in one process, so the exclusion has to work between specifications and not
  // just between processes.
  EXPECT_FALSE(reader.openForRead(false));
  EXPECT_THAT(0, HasPendingError(46));
  threadErrorClear();
  writer.close();
  ASSERT_TRUE(reader.openForRead(false));
  FileSpecification second;
  second.setName(pathOf("shared.txt"));
  EXPECT_TRUE(second.openForRead(false)) << "readers share";
}

TEST_F(FileSpec, OverlongLineIsAnError) {
  // kStringTooLarge is the first length a string cannot hold, so the middle line is too long by
  // one character. The short line before it shows that reading works up to that point.
  std::ofstream(folder_ / "long.txt", std::ios::binary) << "short\n"
                                                        << std::string(kStringTooLarge, 'x') << "\nlast\n";
  FileSpecification file;
  ASSERT_TRUE(file.openNamed(pathOf("long.txt"), FileSpecification::kReadText));
  vstring line;
  ASSERT_TRUE(line.readLine(file, kReportReadError));
  EXPECT_EQ(textOf(line), "short");
  EXPECT_FALSE(line.readLine(file, kReportReadError));
  EXPECT_THAT(0, HasPendingError(2121));
  EXPECT_TRUE(line.isEmpty()) << "no part of the line";
  threadErrorClear();

  // The longest line a string holds, with its CR LF, still reads.
  FileSpecification longest;
  std::ofstream(folder_ / "longest.txt", std::ios::binary) << std::string(kStringTooLarge - 1, 'y') << "\r\n";
  ASSERT_TRUE(longest.openNamed(pathOf("longest.txt"), FileSpecification::kReadText));
  ASSERT_TRUE(line.readLine(longest, kReportReadError));
  EXPECT_EQ(line.length(), kStringTooLarge - 1);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(FileSpec, ReadsLines) {
  // Covers CR LF, a bare LF, an empty line and a last line without an end; binary mode keeps the
  // bytes as written.
  std::ofstream(folder_ / "lines.txt", std::ios::binary) << "one\r\ntwo\n\nlast";
  FileSpecification file;
  ASSERT_TRUE(file.openNamed(pathOf("lines.txt"), FileSpecification::kReadText));
  vstring line;
  std::vector<std::string> lines;
  while (line.readLine(file, kReportReadError)) lines.push_back(textOf(line));
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "last"}));
  EXPECT_TRUE(file.atEnd());
  EXPECT_EQ(currentThreadErrorCode(), 0);
  // The same end of input that ended the loop above silently becomes error 49 once
  // kReportEndOfFile is asked for.
  EXPECT_FALSE(line.readLine(file, kReportEndOfFile));
  EXPECT_THAT(0, HasPendingError(49));
  threadErrorClear();

  // The literal is split after \xFF because a hex escape takes every hex digit that follows, and
  // the "c" would become part of it.
  std::ofstream(folder_ / "stop.txt", std::ios::binary) << "a\nb\xFF"
                                                           "c\n";
  FileSpecification stopped;
  ASSERT_TRUE(stopped.openNamed(pathOf("stop.txt"), FileSpecification::kReadBinary));
  EXPECT_TRUE(line.readLine(stopped, 0));
  EXPECT_FALSE(stopped.atEnd());
  // "b" ends at the byte 255 without a line feed and is still delivered; the "c" behind it is
  // never read.
  EXPECT_TRUE(line.readLine(stopped, 0));
  EXPECT_EQ(textOf(line), "b");
  EXPECT_TRUE(stopped.atEnd()) << "the byte 255 ends the input";
  EXPECT_FALSE(line.readLine(stopped, 0));
}

}  // namespace
}  // namespace tamrix
