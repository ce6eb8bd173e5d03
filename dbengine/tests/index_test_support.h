#pragma once
// Helpers of the index file tests: a fresh folder per test, record-id lists
// as vectors, file bytes, and the error code an action raises.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "dbengine/query/field_value.h"
#include "platform/testing/test_support.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/shared_buffer.h"

namespace tamrix::testing {

inline counted_string cs(std::string_view text) { return counted_string(text); }

// A folder of its own for each test, emptied first.
class IndexFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testRunDirectory() / "index" / ::testing::UnitTest::GetInstance()->current_test_suite()->name() /
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  counted_string pathOf(const std::string& name) const { return counted_string((folder / name).string()); }
  std::filesystem::path folder;
};

inline std::vector<int32_t> idsOf(const shared_buffer& list) {
  std::vector<int32_t> ids(static_cast<size_t>(list.count()));
  if (!ids.empty()) std::memcpy(ids.data(), shared_buffer_element(list, 0), ids.size() * sizeof(int32_t));
  return ids;
}

inline shared_buffer listOf(const std::vector<int32_t>& ids) {
  if (ids.empty()) return shared_buffer(4, 0);
  return shared_buffer_create_from(4, static_cast<int32_t>(ids.size()), ids.data());
}

inline std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline int32_t wordAt(const std::string& bytes, size_t offset) {
  int32_t word = 0;
  std::memcpy(&word, bytes.data() + offset, sizeof word);
  return word;
}

// The code of the db_exception the action raises; 0 when it raises none.
inline int32_t codeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const db_exception& error) {
    return error.code;
  }
  return 0;
}

// The argument text of the db_exception the action raises.
inline std::string argumentOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const db_exception& error) {
    return std::string(error.arguments.view());
  }
  return {};
}

// A key of any field type parsed from text, with room for the widest type.
struct Key {
  Key(int32_t type, const std::string& text) : value{type, bytes} {
    int32_t error = 0;
    (void)field_value_parse(value, text.data(), static_cast<int32_t>(text.size()), field_context{}, error);
    EXPECT_EQ(error, 0) << text;
  }
  explicit Key(int32_t k) : value{fieldtype::kInteger, bytes} { std::memcpy(bytes, &k, sizeof k); }
  Key(const Key& other) : value{other.value.type, bytes} { std::memcpy(bytes, other.bytes, sizeof bytes); }
  Key& operator=(const Key&) = delete;
  uint8_t bytes[64] = {};
  field_value value;
};

inline Key intKey(int32_t k) { return Key(k); }

}  // namespace tamrix::testing
