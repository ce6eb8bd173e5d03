#pragma once
// A KVBPro link database: a native database file marked as the cache of
// one bank of the KVBPro service. Series read through it are downloaded
// over the process's KVBPro link when the cache has none or a stale copy;
// names and selections by query are answered from the service's directory
// listing; every operation that would change the service is refused
// (1109). One such database is open at a time (1102).

#include <cstdint>
#include <string>

#include "dbengine/model/data_record.h"
#include "dbengine/native/personal_cache.h"

namespace tamrix {

struct kvbpro_series;

class KVB_cache : public personal_cache {
 public:
  KVB_cache(const counted_string& database_name, int32_t open_type, int32_t requested_write,
            int32_t wait_milliseconds, const counted_string& user, const counted_string& password);
  ~KVB_cache() override;

  void test_link() override;
  void delete_record(const counted_string& name) override;
  void delete_record_by_query(int32_t& count, int32_t& refused, const counted_string& query) override;
  void copy_record(const counted_string& source, const counted_string& destination, int32_t flag) override;
  void copy_record_by_query(int32_t& count, int32_t& refused, const counted_string& query,
                            const counted_string& destination_pattern, int32_t flag) override;
  void rename_record(const counted_string& old_name, const counted_string& new_name) override;
  void rename_record_by_query(int32_t& count, int32_t& refused, const counted_string& query,
                              const counted_string& new_pattern) override;
  void update_record(const counted_string& assignments, const counted_string& name) override;
  void update_record_by_query(int32_t& count, int32_t& refused, const counted_string& assignments,
                              const counted_string& query) override;
  void select_record_by_name(char* buffer, int32_t capacity, int32_t* length, const counted_string& separator,
                             const counted_string& attributes, const counted_string& name,
                             const counted_string& options) override;
  void select_records_by_query(const counted_string& attributes, const counted_string& query,
                               const counted_string& order_by) override;
  int32_t read_record_information(char* buffer, int32_t capacity, int32_t* length,
                                  const counted_string& separator) override;
  int32_t reread_record_information(char* buffer, int32_t capacity, int32_t* length,
                                    const counted_string& separator) override;
  void abort_selection() override;
  void get_record_information(counted_string& information, const counted_string& separator,
                              const counted_string& name, const counted_string& options) override;
  // Wider than the native rule: 1 to 32 characters after trailing blanks,
  // a letter or "_" first, then any printable character but blank, "*"
  // and "?".
  [[nodiscard]] bool is_legal_name(const char* characters, int32_t length) const override;

  int32_t fetch_remote_object(const counted_string& name, int32_t& size, int32_t local_stamp) override;
  void read_remote_object(seekable_stream& stream) override;
  void begin_remote_write(const counted_string& name, int32_t size) override;
  void write_remote_object(seekable_stream& stream) override;

  // The open KVBPro link databases of the process (0 or 1).
  [[nodiscard]] static int32_t open_count();

 private:
  void ensureConnected();
  [[noreturn]] static void refuseChange(const char* words);
  void formatInto(const kvbpro_series& series, char* buffer, int32_t capacity, int32_t* length,
                  const counted_string& separator);

  std::string bank_;
  data_record fetched_;
  counted_string field_list_;
  // Selections by query search the cache file itself while set; until the
  // first one, reads, rereads and aborts are answered that way too.
  bool local_mode_ = true;
  bool counted_ = false;
};

}  // namespace tamrix
