// A page of every kind of object, made and saved by the built program, has
// the bytes that the earlier writer gave it (workfile/tests/data): saving
// large records piece by piece changed no byte of the file.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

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

}  // namespace
}  // namespace tamrix
