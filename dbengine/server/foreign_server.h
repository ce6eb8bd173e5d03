#pragma once
// The server of every database whose format the engine does not serve
// itself: one driver (foreign_client) does the format's primitives, and
// this server builds selection by query, formatting of fields, attribute
// lists, record information, blobs through an in-memory stream, transfer
// into another server, and pages on top of them.

#include <cstdint>
#include <memory>

#include "dbengine/model/blob_field_expr.h"
#include "dbengine/model/record_header.h"
#include "dbengine/server/foreign_client.h"
#include "dbengine/server/object_server.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/counted_string.h"

namespace tamrix {

// Bits of the mode word.
namespace readmode {
inline constexpr uint32_t kReadSource = 0x1;
inline constexpr uint32_t kReadCache = 0x2;
inline constexpr uint32_t kPrefetch = 0x4;
inline constexpr uint32_t kWriteSource = 0x100;
inline constexpr uint32_t kWriteCache = 0x200;
inline constexpr uint32_t kScanDriver = 0x10000;
inline constexpr uint32_t kScanCache = 0x20000;
inline constexpr uint32_t kDefault = kReadSource | kWriteSource | kScanDriver;
}  // namespace readmode

// The server of every database in a foreign format.
class foreign_server : public ObjectServer {
 public:
  // Serves a format's driver (the format's server is made with its driver
  // by create_server, exports/format_servers.h), with the server, user and
  // password the database was opened with.
  foreign_server(std::unique_ptr<foreign_client> client, const counted_string& name, int32_t write,
                 const counted_string& server = counted_string(),
                 const counted_string& user = counted_string(),
                 const counted_string& password = counted_string());
  ~foreign_server() override;

  bool on_idle(int32_t idle) override;
  int32_t get_format_id() override;
  counted_string get_format_name() override;
  void check_format() override;
  void get_custom_gui(void** gui, int32_t flag) override;
  int32_t run_custom_gui(const counted_string& argument, counted_string& attributes, void** browser) override;
  counted_string get_summary_information() override;
  void get_stats(int32_t& first, int64_t& second, int32_t& third, int64_t& fourth, int32_t& fifth) override;
  void get_attribute_list(counted_string& list, const counted_string& scan_text, int32_t add_custom,
                          const counted_string& separator) override;
  void delete_record(const counted_string& name) override;
  void copy_record(const counted_string& source, const counted_string& destination, int32_t flag) override;
  void transfer_record(const counted_string& name, ObjectServer& destination,
                       const counted_string& destination_name, int32_t flag) override;
  void rename_record(const counted_string& old_name, const counted_string& new_name) override;
  TAMRIX_RECORD_SERVER_OVERRIDES
  int32_t get_page_count() override;
  void get_page_list(counted_string& list, const counted_string& separator, int32_t* default_index) override;
  void set_active_page(const counted_string& page) override;
  void get_id_series(counted_string& list, const counted_string& separator, int32_t* index) override;
  void set_memcache_mode(int32_t mask, int32_t value) override;
  // The driver's close.
  void close_server() override;
  void fetch_data_object(const counted_string& name, data_record& record,
                         const counted_string* options) override;

  int32_t refresh_memcache(int32_t purge_mask, const counted_string& names, const counted_string& options,
                           int32_t fetch_mask, int32_t limit, int32_t offset) override;
  int32_t flush_memcache(int32_t state_mask, int32_t write_mode, int32_t purge_mask, int32_t limit,
                         int32_t offset) override;
  // Purges, requests the comma-separated names with the options, and runs
  // the driver's fetch loop; the number of objects processed.
  int32_t refresh(int32_t purge_mask, const counted_string& names, const counted_string& options,
                  int32_t fetch_mask, int32_t limit, int32_t offset);
  // The driver's flush loop, then the purge.
  int32_t flush(int32_t state_mask, int32_t write_mode, int32_t purge_mask, int32_t limit, int32_t offset);

  // Every object read of the server.
  void fetch_object(const counted_string& name, data_record& record, const counted_string* options);
  // Every object write; the merge flag gives write mode 3, else 2.
  void write_record(data_record& record, bool merge);
  // The driver's own information text and maintenance.
  counted_string information_text();
  void maintenance();

  [[nodiscard]] uint32_t read_mode() const { return readMode_; }
  [[nodiscard]] foreign_client& client() { return *client_; }

 private:
  void formatRecord(char* buffer, int32_t capacity, int32_t* length, const counted_string& separator,
                    const counted_string& list);
  void dropSelection();
  counted_string customAttributeList(const counted_string& query, const counted_string& separator);

  std::unique_ptr<foreign_client> client_;
  uint32_t readMode_ = readmode::kDefault;
  counted_string blobName_;
  int32_t blobWriting_ = 0;
  int32_t blobMode_ = 0;
  std::unique_ptr<ram_file> blobStream_;
  counted_string lastWritten_;
  std::unique_ptr<blob_field_query> selection_;
  counted_string fieldList_;
  record_header record_;
  // Where a selection walks the cache; valid while the cache's generation
  // is the one noted.
  cache_entry* cacheCursor_ = nullptr;
  uint64_t cacheGeneration_ = 0;
};

}  // namespace tamrix
