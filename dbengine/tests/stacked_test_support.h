#pragma once
// Helpers of the stacked-file driver tests: fixtures copied into a folder of
// the test's own, drivers made through the engine's factory, selections as
// name lists, objects read by name, series to write, and the status texts
// the drivers report.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/drivers/stacked_file.h"
#include "dbengine/exports/format_servers.h"
#include "dbengine/model/data_record.h"
#include "dbengine/query/db_date.h"
#include "dbengine/server/foreign_client.h"
#include "dbengine/tests/index_test_support.h"
#include "platform/testing/test_support.h"
#include "runtime/common/host_channel.h"

namespace tamrix::stackedtest {

namespace fs = std::filesystem;

using testing::cs;

inline std::string fixture(const std::string& leaf) { return std::string(TAMRIX_TEST_DATA_DIR) + "/" + leaf; }

// A fresh folder; a fixture copied into it keeps its name.
inline fs::path freshFolder(const char* name) {
  static int count = 0;
  const std::string unique = std::string(name) + "_" + std::to_string(++count);
  const fs::path folder = testing::freshTestPath(unique.c_str());
  fs::create_directories(folder);
  return folder;
}

inline fs::path copyFixture(const std::string& leaf, const fs::path& folder) {
  const fs::path target = folder / leaf;
  fs::copy_file(fixture(leaf), target, fs::copy_options::overwrite_existing);
  return target;
}

// The database name of a file: its path without the extension.
inline counted_string databaseName(const fs::path& file) {
  fs::path base = file;
  base.replace_extension();
  return counted_string(base.string());
}

inline std::unique_ptr<foreign_client> openDatabase(int32_t format, const fs::path& file, int32_t mode = 0,
                                                    int32_t write = 1) {
  return make_foreign_client(format, databaseName(file), mode, write, 0, cs(""), cs(""), cs(""));
}

inline std::vector<std::string> listNames(foreign_client& client, const std::string& pattern = "*") {
  std::vector<std::string> names;
  client.begin_scan(cs(pattern), cs("name"));
  record_header record;
  while (client.next_record(record)) names.emplace_back(record.name.view());
  return names;
}

inline data_record readRecord(foreign_client& client, const std::string& name) {
  data_record record;
  client.read_object(cs(name), record, nullptr);
  return record;
}

using testing::valuesOf;

// A series of doubles from a start date, one period per value.
inline data_record seriesFrom(const std::string& name, db_date start, const std::vector<double>& values) {
  data_record r;
  r.name = cs(name);
  r.type = 44;
  r.frequency = start.frequency;
  r.start = start;
  r.end = db_date_add_periods(start, static_cast<int32_t>(values.size()) - 1);
  r.observations = static_cast<int32_t>(values.size());
  r.value_kind = valuekind::kDoubles;
  r.values = shared_buffer_create_from(8, static_cast<int32_t>(values.size()), values.data());
  r.rows = r.observations;
  r.columns = 1;
  r.last_update = 1000000000;
  return r;
}

inline data_record quarterly(const std::string& name, const std::vector<double>& values) {
  return seriesFrom(name, db_date_from_year_period(40, 1990, 1, 0), values);
}

inline std::string fileText(const fs::path& path) { return testing::readFileBytes(path); }

inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Collects the status texts the drivers report while it lives.
class StatusTexts {
 public:
  StatusTexts() : previous_(set_status_handler(&StatusTexts::collect)) { texts().clear(); }
  ~StatusTexts() { set_status_handler(previous_); }
  StatusTexts(const StatusTexts&) = delete;
  StatusTexts& operator=(const StatusTexts&) = delete;
  static std::vector<std::string>& texts() {
    static std::vector<std::string> all;
    return all;
  }
  [[nodiscard]] bool saw(const std::string& text) const {
    for (const std::string& t : texts()) {
      if (t == text) return true;
    }
    return false;
  }

 private:
  static int collect(const char* text) {
    if (text != nullptr) texts().emplace_back(text);
    return 0;
  }
  message_handler previous_;
};

}  // namespace tamrix::stackedtest
