// A page of every kind of object, made and saved by the built program, has
// the bytes that the earlier writer gave it (workfile/tests/data): saving
// large records piece by piece changed no byte of the file.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/testing/test_support.h"

const char* tamrixTestBuildRoot();
const char* tamrixTestSourceRoot();

namespace tamrix {
namespace {

// The bytes with their time stamps cleared: each section header's top
// object time and each directory entry's change time, the only fields that
// depend on when the objects were made.
std::string withoutTimeStamps(std::string bytes) {
  auto i32 = [&](size_t at) {
    if (at + 4 > bytes.size()) return int32_t{-1};
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k) v |= uint32_t{static_cast<uint8_t>(bytes[at + k])} << (8 * k);
    return static_cast<int32_t>(v);
  };
  auto clear = [&](size_t at) {
    for (size_t k = 0; k < 4 && at + k < bytes.size(); ++k) bytes[at + k] = 0;
  };
  size_t section = 0;
  for (int guard = 0; guard < 64 && section + 180 <= bytes.size(); ++guard) {
    clear(section + 118);
    // The directory's reference at 70: its position is the reference's
    // fourth field; the head holds the first and last entry index.
    const int32_t directory = i32(section + 80);
    if (directory > 0) {
      const int32_t first = i32(static_cast<size_t>(directory));
      const int32_t last = i32(static_cast<size_t>(directory) + 4);
      for (int32_t e = 0; e <= last - first && e < 100000; ++e)
        clear(static_cast<size_t>(directory) + 30 + 70 * static_cast<size_t>(e) + 54);
    }
    const int32_t next = i32(section + 144);
    if (next <= 0 || static_cast<size_t>(next) <= section) break;
    section = static_cast<size_t>(next);
  }
  return bytes;
}

TEST(SavedWorkfile, EveryObjectKindSavesAsTheEarlierWriterSavedIt) {
  const std::filesystem::path data = std::filesystem::path(tamrixTestSourceRoot()) / "workfile/tests/data";
  const std::filesystem::path dir = testing::testRunDirectory() / "every_object";
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(data / "every_object.prg", dir / "every_object.prg",
                             std::filesystem::copy_options::overwrite_existing);
  const std::string command = "cd '" + dir.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY '" +
                              std::string(tamrixTestBuildRoot()) + "/app/tamrix' -b every_object.prg";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string want = withoutTimeStamps(testing::readFileBytes(data / "every_object.wf1"));
  const std::string got = withoutTimeStamps(testing::readFileBytes(dir / "every_object.wf1"));
  ASSERT_FALSE(want.empty());
  ASSERT_EQ(got.size(), want.size());
  size_t firstDifference = 0;
  while (firstDifference < want.size() && want[firstDifference] == got[firstDifference]) ++firstDifference;
  EXPECT_EQ(firstDifference, want.size()) << "first differing byte at " << firstDifference;
}

// Runs the built program on a program file in `dir`; with a delay, kills it
// with SIGKILL that many milliseconds after it started. The exit status, or
// -1 when it was killed.
int runProgram(const std::filesystem::path& dir, const std::string& program, int killAfterMs) {
  std::string command = "cd '" + dir.string() + "' && exec env -u DISPLAY -u WAYLAND_DISPLAY '" +
                        std::string(tamrixTestBuildRoot()) + "/app/tamrix' -b " + program + " 2>/dev/null";
  if (killAfterMs < 0) {
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  const pid_t child = fork();
  if (child == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  usleep(static_cast<useconds_t>(killAfterMs) * 1000);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SavedWorkfile, ASaveKilledPartWayLeavesTheOldFileOrTheNewOne) {
  // The old file's first value is 1, the new one's 2; after each kill the
  // file opens and holds one or the other, never a broken mixture.
  const std::filesystem::path dir = testing::testRunDirectory() / "killed_save";
  std::filesystem::create_directories(dir);
  auto write = [&](const char* name, const std::string& text) { testing::writeFileBytes(dir / name, text); };
  const std::string page =
      "wfcreate(wf=big) u 200000\n"
      "for !k = 1 to 10\n"
      "  series x{!k} = VALUE + @trend / 1e6\n"
      "next\n"
      "wfsave big.wf1\n";
  auto withValue = [&](const char* value) {
    std::string text = page;
    text.replace(text.find("VALUE"), 5, value);
    return text;
  };
  write("old.prg", withValue("1"));
  write("new.prg", withValue("2"));
  write("check.prg",
        "wfopen big.wf1\n"
        "if x1(1) <> 1 and x1(1) <> 2 then\n"
        "  seterr \"neither file\"\n"
        "endif\n"
        "if @abs(x10(200000) - x10(1) - 0.199999) > 1e-9 then\n"
        "  seterr \"a broken last series\"\n"
        "endif\n");
  ASSERT_EQ(runProgram(dir, "old.prg", -1), 0);
  int killed = 0;
  for (const int delay : {40, 120, 250, 400, 700}) {
    SCOPED_TRACE(delay);
    if (runProgram(dir, "new.prg", delay) == -1) ++killed;
    EXPECT_EQ(runProgram(dir, "check.prg", -1), 0);
  }
  EXPECT_GT(killed, 0);
  // A save that finishes takes away what the killed ones left beside the file.
  ASSERT_EQ(runProgram(dir, "new.prg", -1), 0);
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".~partial."), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace tamrix
