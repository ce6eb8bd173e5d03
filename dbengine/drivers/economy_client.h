#pragma once
// The driver of format 20: a series-store database (".fdb") of the Economy
// Series vendor, read only, through the series-store data library
// SerstoreData: loaded by name at the first open ("SerstoreData.dll",
// beside this library or on the loader's path) with its seven entry points
// bound by name, and kept until the engine's clean-up. The values are read
// with the library's bounded copy, sized from the series' record.

#include <cstdint>
#include <string>

#include "dbengine/server/foreign_client.h"
#include "readers/serstoredata/serstore_data.h"

namespace tamrix {

inline constexpr int32_t kEconomyFormatId = 20;

// The driver of Economy Series series-store databases.
class economy_client : public foreign_client {
 public:
  // `name` without ".fdb". 1601 or 1602 before anything else when the
  // library cannot be had; then 1503 for a creating open, 1504 for a
  // read-write one, 104 with the name when there is no such file.
  economy_client(const counted_string& name, int32_t mode, int32_t write);
  ~economy_client() override;

  [[nodiscard]] int32_t format_id() const override { return kEconomyFormatId; }
  void begin_scan(const counted_string& pattern, const counted_string& field_list) override;
  bool next_record(record_header& record) override;
  void end_scan() override;
  void read_header(const counted_string& name, record_header& record, const counted_string* options) override;
  void read_object(const counted_string& name, data_record& record, const counted_string* options) override;

 private:
  std::string path_;
  void* search_ = nullptr;
};

// The header of a series-store record (for the driver and its tests).
void economy_fill_header(const SerstoreMeta& meta, record_header& header);

// Frees the library when it is loaded (the engine's clean-up).
void economy_free_library();

}  // namespace tamrix
