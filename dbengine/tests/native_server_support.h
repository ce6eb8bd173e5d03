#pragma once
// Helpers of the native server tests: a folder per test, small series
// objects, storing and fetching them the way the host does, selections as
// name lists, and a brute-force reading of every record for comparison.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/model/data_object.h"
#include "dbengine/model/data_record.h"
#include "dbengine/native/personal_server.h"
#include "dbengine/query/db_date.h"
#include "dbengine/tests/index_test_support.h"
#include "platform/testing/test_own_folder.h"
#include "platform/testing/test_support.h"
#include "runtime/common/host_channel.h"

namespace tamrix::nativetest {

using testing::cs;

using testing::argumentOf;
using testing::codeOf;

// A series of doubles; start 1990Q1 for quarterly (40), 1990 for annual (20).
inline data_record series(const std::string& name, int32_t frequency, const std::vector<double>& values,
                          const std::string& description = {}) {
  data_record r;
  r.name = cs(name);
  r.type = 44;
  r.frequency = frequency;
  r.start = frequency == dbfreq::kAnnual ? db_date{1990001, dbfreq::kAnnual} : db_date{1990001, frequency};
  r.end = db_date_add_periods(r.start, static_cast<int32_t>(values.size()) - 1);
  r.observations = static_cast<int32_t>(values.size());
  r.value_kind = valuekind::kDoubles;
  r.values = shared_buffer_create_from(8, static_cast<int32_t>(values.size()), values.data());
  r.rows = r.observations;
  r.columns = 1;
  r.last_update = 1000000000;
  if (!description.empty()) {
    r.description.text = cs(description);
    record_header_build_attribute_text(r, false);
  }
  return r;
}

using testing::valuesOf;

// The object form of a record as bytes.
inline std::string objectBytes(data_record r) {
  ram_file file(cs("object"), 64);
  data_record_write_data_object(r, file);
  return std::string(file.data(), static_cast<size_t>(file.length()));
}

// Stores an object through open_record, the record's stream and close_record.
inline void storeObject(ObjectServer& server, const std::string& name, data_record r,
                        int32_t mode = recordmode::kNewOrReplace) {
  const std::string bytes = objectBytes(r);
  int32_t size = static_cast<int32_t>(bytes.size());
  server.open_record(cs(name), mode, 1, size, nullptr);
  server.get_record_handle().write(bytes.data(), size);
  server.close_record();
}

inline data_record fetchObject(ObjectServer& server, const std::string& name) {
  data_record r;
  server.fetch_data_object(cs(name), r, nullptr);
  return r;
}

// A folder of its own for each test, emptied first, and a quiet host.
class NativeServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // On a memory file system where there is one: the databases sync every
    // change, which a kill or a full disk the tests make does not need.
    folder = tamrix::testing::memoryTestPath(
        (std::string("native/") + info->test_suite_name() + "/" + info->name()).c_str());
    std::filesystem::create_directories(folder);
    previousHandler = set_status_handler(&NativeServerTest::quiet);
  }
  void TearDown() override { set_status_handler(previousHandler); }

  static int quiet(const char*) { return 0; }

  std::string path(const std::string& leaf) const { return (folder / leaf).string(); }
  // The database base name (without extension).
  counted_string base(const std::string& leaf = "db") const { return cs(path(leaf)); }

  std::unique_ptr<personal_server> create(const std::string& leaf = "db", int32_t format = 1) {
    return std::make_unique<personal_server>(base(leaf), kCreateNew, 1, 0, cs(""), cs(""), format);
  }
  std::unique_ptr<personal_server> open(const std::string& leaf = "db", int32_t write = 1,
                                        const std::string& user = "", const std::string& password = "") {
    return std::make_unique<personal_server>(base(leaf), kOpenExisting, write, 0, cs(user), cs(password), 1);
  }

  std::filesystem::path folder;
  message_handler previousHandler = nullptr;
};

// The names of the records a selection delivers, in order.
inline std::vector<std::string> selectedNames(personal_server& server, const std::string& query,
                                              const std::string& order_by = "") {
  server.select_records_by_query(cs("name"), cs(query), cs(order_by));
  std::vector<std::string> names;
  char buffer[128];
  int32_t length = 0;
  while (server.read_record_information(buffer, sizeof buffer, &length, cs(",")) != 0) {
    names.emplace_back(buffer, static_cast<size_t>(length));
  }
  return names;
}

// One record's fields as the brute-force comparisons read them.
struct RecordFields {
  std::string name;
  int32_t frequency = 0;
  int32_t lastWrite = 0;
  int32_t id = -1;
};

// Every record of the server, read straight from its record file.
inline std::vector<RecordFields> everyRecord(personal_server& server) {
  std::vector<RecordFields> records;
  record_file& file = server.records();
  const field_layout& layout = file.layout();
  const shared_buffer ids = file.used_record_ids();
  for (int32_t i = 0; i < ids.count(); ++i) {
    const int32_t id = *static_cast<const int32_t*>(shared_buffer_element(ids, i));
    record_view view(layout);
    file.read_record_header(id, view);
    RecordFields fields;
    fields.name = std::string(record_view_name_text(view, field_context{}).view());
    std::memcpy(&fields.frequency, record_view_field(view, layout.find(cs("freq"))).data, 4);
    std::memcpy(&fields.lastWrite, record_view_field(view, layout.find(cs("last_write"))).data, 4);
    fields.id = id;
    records.push_back(fields);
  }
  return records;
}

}  // namespace tamrix::nativetest
