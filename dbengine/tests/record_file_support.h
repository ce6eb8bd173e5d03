#pragma once
// Helpers of the record file tests: fresh file names, raw words of a closed
// file, and storing and reading records the way the server does.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "dbengine/native/record_file.h"
#include "dbengine/query/record_view.h"
#include "dbengine/tests/index_test_support.h"
#include "platform/testing/test_support.h"

namespace tamrix::recordtest {

// A path in the run's folder named after the running test, removed first.
inline std::string freshPath(std::string_view leaf) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name() + "." + std::string(leaf);
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  const std::filesystem::path path = tamrix::testing::testRunDirectory() / name;
  std::filesystem::remove(path);
  return path.string();
}

using testing::cs;

inline int64_t fileSize(const std::string& path) {
  return static_cast<int64_t>(std::filesystem::file_size(path));
}

inline uint32_t peekWord(const std::string& path, int64_t offset) {
  std::ifstream file(path, std::ios::binary);
  file.seekg(offset);
  unsigned char bytes[4] = {};
  file.read(reinterpret_cast<char*>(bytes), 4);
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

inline void pokeWord(const std::string& path, int64_t offset, uint32_t word) {
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(offset);
  const unsigned char bytes[4] = {static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8),
                                  static_cast<unsigned char>(word >> 16),
                                  static_cast<unsigned char>(word >> 24)};
  file.write(reinterpret_cast<const char*>(bytes), 4);
}

using testing::fileBytes;

inline void writeBytes(const std::string& path, int64_t offset, std::string_view bytes) {
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(offset);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A header whose every byte is `tag`.
inline record_view taggedHeader(const record_file& file, char tag) {
  record_view view(file.layout());
  std::memset(shared_buffer_element_at(view.bytes, 0), tag, static_cast<size_t>(view.bytes.count()));
  return view;
}

// A written, not yet committed, data record holding `data`.
inline int64_t writeData(record_file& file, std::string_view data) {
  auto window = file.create_data_record(static_cast<int64_t>(data.size()));
  window->write(data.data(), static_cast<int32_t>(data.size()));
  return file.close_data_stream(std::move(window));
}

// A new record with the data and a header of `tag` bytes; its id.
inline int32_t storeRecord(record_file& file, std::string_view data, char tag) {
  const int32_t id = file.allocate_record_id();
  const int64_t position = writeData(file, data);
  record_view view = taggedHeader(file, tag);
  file.commit_record(id, view, position);
  return id;
}

inline std::string readData(record_file& file, int32_t id) {
  int32_t n = 0;
  auto window = file.open_data_stream(id, n);
  std::string data(static_cast<size_t>(n), '\0');
  window->read_block(data.data(), n);
  return data;
}

// The byte every header byte holds, or '?' when they differ.
inline char headerTag(record_file& file, int32_t id) {
  record_view view(file.layout());
  file.read_record_header(id, view);
  const auto* bytes = static_cast<const char*>(shared_buffer_element(view.bytes, 0));
  for (int32_t i = 1; i < view.bytes.count(); ++i) {
    if (bytes[i] != bytes[0]) return '?';
  }
  return bytes[0];
}

inline int64_t positionAt(const shared_buffer& list, int32_t i) {
  return *static_cast<const int64_t*>(shared_buffer_element(list, i));
}

inline int32_t idAt(const shared_buffer& list, int32_t i) {
  return *static_cast<const int32_t*>(shared_buffer_element(list, i));
}

using testing::codeOf;

inline const counted_string kNoPassword;
inline constexpr int32_t kFormat = 1;
inline constexpr int32_t kOlderFormat = 24;

}  // namespace tamrix::recordtest
