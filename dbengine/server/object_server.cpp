#include "dbengine/server/object_server.h"

#include <algorithm>
#include <cstring>

#include "dbengine/model/data_object.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/stream_errors.h"

namespace tamrix {

ObjectServer::ObjectServer(const counted_string& database_name, const counted_string& server,
                           const counted_string& user, const counted_string& password, int32_t write_access)
    : database_name(database_name),
      server(server),
      user(user),
      password(password),
      write_access(write_access) {}

ObjectServer::~ObjectServer() = default;

void ObjectServer::refuse(const char* words) {
  throw db_exception(kErrorUnsupportedOperation, text_concat_counted_string(words, get_format_name()));
}

bool ObjectServer::on_idle(int32_t) { return false; }
counted_string ObjectServer::get_name_substitutes() { return counted_string(); }

void ObjectServer::get_custom_gui(void** gui, int32_t) {
  if (gui != nullptr) *gui = nullptr;
  refuse("get custom user interface for;");
}
int32_t ObjectServer::run_custom_gui(const counted_string&, counted_string&, void**) {
  refuse("run custom gui in;");
}
void ObjectServer::set_passwords(const counted_string&, const counted_string&) {
  refuse("set passwords for;");
}
void ObjectServer::set_description(const counted_string&) { refuse("set description for;"); }
counted_string ObjectServer::get_description() { refuse("get description for;"); }
counted_string ObjectServer::get_summary_information() { refuse("get summary information for;"); }
void ObjectServer::get_stats(int32_t&, int64_t&, int32_t&, int64_t&, int32_t&) { refuse("get stats for;"); }
void ObjectServer::set_link_information(int32_t, const counted_string&, const counted_string&,
                                        const counted_string&, const counted_string&) {
  refuse("set link information for;");
}
void ObjectServer::get_link_information(int32_t&, counted_string&, counted_string&, counted_string&,
                                        counted_string&) {
  refuse("get link information for;");
}
int32_t ObjectServer::get_link_type() { refuse("get link type for;"); }
void ObjectServer::set_timeout_info(int32_t, int32_t) { refuse("set timeout info for;"); }
void ObjectServer::get_timeout_info(int32_t&, int32_t&) { refuse("get timeout info for;"); }
void ObjectServer::test_link() { refuse("test link for;"); }
void ObjectServer::set_cache_control_info(int32_t, int32_t) { refuse("set cache control info for;"); }
void ObjectServer::get_cache_control_info(int32_t&, int32_t&) { refuse("get cache control info for;"); }
void ObjectServer::reset_cache() { refuse("reset cache for;"); }
void ObjectServer::prune(int32_t) { refuse("prune;"); }
void ObjectServer::clear() { refuse("clear;"); }
void ObjectServer::set_security_info(const counted_string&, const counted_string&, const counted_string&,
                                     const counted_string&, int32_t) {
  refuse("set security info for;");
}
void ObjectServer::add_user(const counted_string&, const counted_string&, const counted_string&) {
  refuse("add user for;");
}
void ObjectServer::add_group(const counted_string&, const counted_string&, const counted_string&,
                             const counted_string&) {
  refuse("add group for;");
}
void ObjectServer::get_indexed_field_list(counted_string&, const counted_string&) {
  refuse("get indexed field list for;");
}
int32_t ObjectServer::test_if_field_is_indexed(const counted_string&) {
  refuse("test if field is indexed for;");
}
void ObjectServer::attach_index(const counted_string&, int32_t) { refuse("attach index to;"); }
void ObjectServer::detach_index(const counted_string&) { refuse("detach index from;"); }
int32_t ObjectServer::check_index(const counted_string&) { refuse("check index for;"); }
void ObjectServer::detach_all_indexes() { refuse("detach all indexes from;"); }
int32_t ObjectServer::check_all_indexes() { refuse("check all indexes for;"); }
int32_t ObjectServer::repair_all_indexes() { refuse("repair all indexes for;"); }
int32_t ObjectServer::rebuild_all_indexes(int32_t) { refuse("rebuild all indexes for;"); }
int32_t ObjectServer::make_legal_name(counted_string&) { return 0; }

void ObjectServer::delete_record(const counted_string&) { refuse("delete record from;"); }
void ObjectServer::delete_record_by_pattern(int32_t&, int32_t&, const counted_string&) {
  refuse("delete record by pattern from;");
}
void ObjectServer::delete_record_by_query(int32_t&, int32_t&, const counted_string&) {
  refuse("delete record by query from;");
}
void ObjectServer::copy_record(const counted_string&, const counted_string&, int32_t) {
  refuse("copy record in;");
}
void ObjectServer::copy_record_by_pattern(int32_t&, int32_t&, const counted_string&, const counted_string&,
                                          int32_t) {
  refuse("copy record by pattern in;");
}
void ObjectServer::copy_record_by_query(int32_t&, int32_t&, const counted_string&, const counted_string&,
                                        int32_t) {
  refuse("copy record by query in;");
}
void ObjectServer::transfer_record(const counted_string&, ObjectServer&, const counted_string&, int32_t) {
  refuse("transfer record from;");
}
void ObjectServer::transfer_record_by_pattern(int32_t&, int32_t&, const counted_string&, ObjectServer&,
                                              const counted_string&, int32_t) {
  refuse("transfer record by pattern from;");
}
void ObjectServer::transfer_record_by_query(int32_t&, int32_t&, const counted_string&, ObjectServer&,
                                            const counted_string&, int32_t) {
  refuse("transfer record by query from;");
}
void ObjectServer::rename_record(const counted_string&, const counted_string&) {
  refuse("rename record in;");
}
void ObjectServer::rename_record_by_pattern(int32_t&, int32_t&, const counted_string&,
                                            const counted_string&) {
  refuse("rename record by pattern in;");
}
void ObjectServer::rename_record_by_query(int32_t&, int32_t&, const counted_string&, const counted_string&) {
  refuse("rename record by query in;");
}
void ObjectServer::update_record(const counted_string&, const counted_string&) {
  refuse("update record in;");
}
void ObjectServer::update_record_by_query(int32_t&, int32_t&, const counted_string&, const counted_string&) {
  refuse("update record by query in;");
}
counted_string ObjectServer::get_last_record_name() { refuse("get last record name in;"); }

void ObjectServer::open_record(const counted_string&, int32_t, int32_t, int32_t&, const counted_string*) {
  refuse("open record in;");
}
void ObjectServer::close_record() { refuse("close record in;"); }
seekable_stream& ObjectServer::get_record_handle() { refuse("get record handle in;"); }

void ObjectServer::select_record_by_name(char*, int32_t, int32_t*, const counted_string&,
                                         const counted_string&, const counted_string&,
                                         const counted_string&) {
  refuse("select record by name in;");
}
void ObjectServer::select_records_by_query(const counted_string&, const counted_string&,
                                           const counted_string&) {
  refuse("select records by query in;");
}
int32_t ObjectServer::read_record_information(char*, int32_t, int32_t*, const counted_string&) {
  refuse("read record information from;");
}
int32_t ObjectServer::reread_record_information(char*, int32_t, int32_t*, const counted_string&) {
  refuse("reread record information from;");
}
void ObjectServer::abort_selection() { refuse("abort selection in;"); }
int32_t ObjectServer::open_next_selected_record(char* buffer, int32_t capacity, int32_t* length,
                                                const counted_string& separator, int32_t& size,
                                                const counted_string* options) {
  if (read_record_information(buffer, capacity, length, separator) == 0) return 0;
  const int32_t n = std::min(*length, capacity);
  open_record(counted_string(buffer, n), recordmode::kExisting, 0, size, options);
  return 1;
}
int32_t ObjectServer::read_next_selected_record(char* buffer, int32_t capacity, int32_t* length,
                                                const counted_string& separator, int32_t& size,
                                                const counted_string* options, void* data, int32_t room) {
  if (open_next_selected_record(buffer, capacity, length, separator, size, options) == 0) return 0;
  if (size > room) return 1;
  try {
    get_record_handle().read_block(data, size);
  } catch (...) {
    close_record();
    throw;
  }
  close_record();
  return 1;
}
void ObjectServer::get_record_information(counted_string&, const counted_string&, const counted_string&,
                                          const counted_string&) {
  refuse("get record information from;");
}

int32_t ObjectServer::get_page_count() { return 1; }

void ObjectServer::get_page_list(counted_string& list, const counted_string&, int32_t*) {
  list = counted_string(kDefaultPageName);
}

void ObjectServer::set_active_page(const counted_string& page) {
  if (page.is_set() && counted_string_equals_text_nocase(page, kDefaultPageName)) return;
  throw db_exception::with_text(kErrorPageNotFound, page);
}

void ObjectServer::get_id_series(counted_string&, const counted_string&, int32_t*) {
  refuse("get id series from;");
}
void ObjectServer::pack() { refuse("pack;"); }
int32_t ObjectServer::check() { refuse("check;"); }
void ObjectServer::repair() { refuse("repair;"); }
void ObjectServer::rebuild_into(const counted_string&, const counted_string&) { refuse("rebuild into;"); }

void ObjectServer::set_memcache_mode(int32_t, int32_t) {}

void ObjectServer::fetch_data_object(const counted_string& name, data_record& record,
                                     const counted_string* options) {
  int32_t size = 0;
  open_record(name, recordmode::kExisting, 0, size, options);
  data_record_read_data_object(record, get_record_handle());
  close_record();
  // The stored form keeps a placeholder where the name would be.
  record.name = name;
}

int32_t ObjectServer::refresh_memcache(int32_t, const counted_string&, const counted_string&, int32_t,
                                       int32_t, int32_t) {
  return 0;
}

void ObjectServer::store_data_object(const counted_string& name, data_record& record, int32_t overwrite) {
  const int64_t stored = data_record_stored_size(record, record.value_kind);
  if (stored > INT32_MAX) throw db_exception(kErrorFileSizeLimit);
  int32_t size = static_cast<int32_t>(stored);
  open_record(name, overwrite != 0 ? recordmode::kNewOrReplace : recordmode::kNew, 1, size, nullptr);
  data_record_write_data_object(record, get_record_handle());
  close_record();
}

int32_t ObjectServer::flush_memcache(int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }

void ObjectServer::spare_operation() {}
void ObjectServer::hold_changes(bool /*hold*/) {}
void ObjectServer::close_server() {}

}  // namespace tamrix
