#pragma once
// Helpers of the index file tests and the other database tests: a fresh
// folder per test, record-id lists as vectors, file bytes, a record's values,
// and the error code and message an action raises.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dbengine/model/data_record.h"
#include "dbengine/query/field_layout.h"
#include "dbengine/query/field_value.h"
#include "platform/testing/test_support.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/shared_buffer.h"

namespace tamrix::testing {

inline counted_string cs(std::string_view text) { return counted_string(text); }

// A status handler that shows nothing and never stops the work.
inline int quiet(const char*) { return 0; }

// The field layout of version 400 databases, and the row of a field in it.
inline const field_layout& layout400() { return *field_layout_for_version(400); }
inline int32_t rowOf(const char* name) { return layout400().find(counted_string(name)); }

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

// A buffer of doubles holding `values`.
inline shared_buffer doubleBuffer(const std::vector<double>& values) {
  return shared_buffer_create_from(8, static_cast<int32_t>(values.size()), values.data());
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

// Overwrites the 32-bit little-endian word at `offset` of a file.
inline void patchWord(const std::filesystem::path& path, int64_t offset, uint32_t word) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(offset);
  const char bytes[4] = {static_cast<char>(word), static_cast<char>(word >> 8), static_cast<char>(word >> 16),
                         static_cast<char>(word >> 24)};
  file.write(bytes, 4);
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

// The code and message of the db_exception the action raises; code 0 and no
// message when it raises none.
inline std::pair<int32_t, std::string> raised(const std::function<void()>& action) {
  try {
    action();
  } catch (const db_exception& error) {
    return {error.code, messageOf(error)};
  }
  return {0, ""};
}

// The message of the db_exception the action raises; "" when it raises none.
inline std::string messageRaised(const std::function<void()>& action) { return raised(action).second; }

// The values of a record's observations.
inline std::vector<double> valuesOf(const data_record& record) {
  std::vector<double> values(static_cast<size_t>(data_record_value_count(record)));
  if (!values.empty()) data_record_get_values(record, values.data(), static_cast<int32_t>(values.size()));
  return values;
}

// The code and argument text of the db_exception the action raises; code 0
// and no text when it raises none.
inline std::pair<int32_t, std::string> codeAndArgumentOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const db_exception& error) {
    return {error.code, std::string(error.arguments.view())};
  }
  return {0, ""};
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
