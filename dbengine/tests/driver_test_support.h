#pragma once
// Helpers of the tests of the file drivers: a fresh folder per test, series
// records to store, the names a scan lists, an object read back, fixture
// files of the source tree, and the error an action raises.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dbengine/model/data_record.h"
#include "dbengine/query/db_date.h"
#include "dbengine/server/foreign_client.h"
#include "dbengine/tests/index_test_support.h"
#include "platform/testing/test_support.h"
#include "runtime/common/host_channel.h"

namespace tamrix::drivertest {

using testing::argumentOf;
using testing::codeOf;

using testing::cs;

inline std::string fixture(const std::string& leaf) { return std::string(TAMRIX_TEST_DATA_DIR) + "/" + leaf; }

// A folder of its own for each test, emptied first, and a quiet host.
class DriverFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = tamrix::testing::testRunDirectory() / "drivers" / info->test_suite_name() / info->name();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    previousHandler = set_status_handler(&DriverFolderTest::quiet);
  }
  void TearDown() override { set_status_handler(previousHandler); }
  static int quiet(const char*) { return 0; }
  std::string path(const std::string& leaf) const { return (folder / leaf).string(); }

  std::filesystem::path folder;
  message_handler previousHandler = nullptr;
};

// A series of doubles of a frequency from a start date.
inline data_record series(const std::string& name, int32_t frequency, db_date start,
                          const std::vector<double>& values) {
  data_record r;
  r.name = cs(name);
  r.type = 44;
  r.frequency = frequency;
  r.start = start;
  r.end = db_date_add_periods(start, static_cast<int32_t>(values.size()) - 1);
  r.observations = static_cast<int32_t>(values.size());
  r.value_kind = valuekind::kDoubles;
  r.values = values.empty()
                 ? shared_buffer(8, 0)
                 : shared_buffer_create_from(8, static_cast<int32_t>(values.size()), values.data());
  r.rows = r.observations;
  r.columns = 1;
  return r;
}

using testing::valuesOf;

inline std::vector<std::string> scanNames(foreign_client& client, const std::string& pattern) {
  std::vector<std::string> names;
  client.begin_scan(cs(pattern), cs("name"));
  record_header header;
  while (client.next_record(header)) names.emplace_back(header.name.view());
  return names;
}

inline data_record readBack(foreign_client& client, const std::string& name) {
  data_record r;
  client.read_object(cs(name), r, nullptr);
  return r;
}

inline record_header headerOf(foreign_client& client, const std::string& name,
                              const counted_string* options = nullptr) {
  record_header h;
  client.read_header(cs(name), h, options);
  return h;
}

// The first line that the library probe printed ("code message" or
// "opened"), run in a process of its own with the environment settings
// given (such as a loader path that lacks a vendor library).
inline std::string probeLine(const std::string& environment, const std::string& arguments) {
  const std::string command =
      "env " + environment + " '" + TAMRIX_DB_PROBE_DIR "/library_probe' " + arguments + " 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "no probe";
  char line[512] = {};
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  pclose(pipe);
  std::string text = read ? line : "";
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace tamrix::drivertest
