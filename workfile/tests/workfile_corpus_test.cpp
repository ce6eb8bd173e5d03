// The seeds and finds of the workfile file fuzz target, replayed through its
// body under this build's sanitizers.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "workfile/fuzz/workfile_file_reading.h"

namespace tamrix {
namespace {

// The inputs share one scratch path and are replayed in sorted order, because directory iteration
// gives no fixed order and a failure should repeat the same way.
TEST(WorkfileFileCorpus, EveryInputIsReadWithinTheReadersContract) {
  const std::filesystem::path corpus =
      std::filesystem::path(TAMRIX_TEST_DATA_DIR) / ".." / ".." / "fuzz" / "corpus" / "workfile_file";
  std::vector<std::filesystem::path> inputs;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  // Without this an empty corpus directory would pass, since the loop below would have nothing to
  // run.
  ASSERT_FALSE(inputs.empty());
  const std::filesystem::path scratch = testing::testRunDirectory() / "fuzz-input.wf1";
  for (const std::filesystem::path& input : inputs) {
    SCOPED_TRACE(input.filename().string());
    std::ifstream in(input, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fuzzing::readWorkfileBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), scratch);
  }
}

}  // namespace
}  // namespace tamrix
