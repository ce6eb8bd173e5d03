// The exports that look after an open database as a whole: description,
// summary and statistics, security and link settings, field indexes,
// maintenance, and the memory cache of every open database.
#include <limits>
#include <string_view>
#include <vector>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/exports/error_channel.h"
#include "dbengine/exports/handle_table.h"
#include "dbengine/server/object_server.h"
#include "runtime/common/host_channel.h"

namespace {

using tamrix::counted_string;

constexpr int32_t kErrorDatabaseDamaged = 901;  // "database has been damaged"
// The pair set_memcache_mode uses when both are 0.
constexpr int32_t kDefaultMemcacheMask = -1;
constexpr int32_t kDefaultMemcacheValue = 0x10101;

using tamrix::export_text;

// A server operation with a text result, copied out by the caller-buffer convention.
template <class Work>
int textExport(int handle, char* buffer, int capacity, int* length, Work&& work) {
  return tamrix::run_export([&] {
    const counted_string text = work(tamrix::checked_server(handle));
    tamrix::copy_to_caller_buffer(text.view(), buffer, capacity, length);
  });
}

template <class Work>
int serverExport(int handle, Work&& work) {
  return tamrix::run_export([&] { work(tamrix::checked_server(handle)); });
}

// A byte count as a caller's int: counts beyond its range read as its largest value.
int clampedBytes(int64_t bytes) {
  return bytes >= 0 && bytes <= std::numeric_limits<int32_t>::max() ? static_cast<int>(bytes)
                                                                    : std::numeric_limits<int32_t>::max();
}

// The servers a memory-cache loop visits: one checked handle, or every
// occupied entry (dormant ones included) for a negative handle.
std::vector<tamrix::ObjectServer*> cacheServers(int handle) {
  std::vector<tamrix::ObjectServer*> servers;
  if (handle >= 0) {
    servers.push_back(&tamrix::checked_server(handle));
  } else if (tamrix::handle_table().set_up != 0) {
    for (const tamrix::database_handle_entry& entry : tamrix::database_handles()) {
      if (entry.server != nullptr) servers.push_back(entry.server);
    }
  }
  return servers;
}

// Runs step(server, remaining, running total or -1) over the servers until
// the total reaches the maximum; the total is stored only at the end.
template <class Step>
void cacheLoop(int handle, int maximum, int* total, const char* closing, Step&& step) {
  if (total != nullptr) *total = 0;
  const std::vector<tamrix::ObjectServer*> servers = cacheServers(handle);
  int32_t running = 0;
  for (tamrix::ObjectServer* server : servers) {
    running += step(*server, maximum - running, servers.size() > 1 ? running : -1);
    if (running == maximum) break;
  }
  if (total != nullptr) *total = running;
  if (running > 0) (void)tamrix::report_status_text(closing);
}

}  // namespace

extern "C" {

int set_database_passwords(int handle, const char* first, const char* second) {
  return serverExport(
      handle, [&](tamrix::ObjectServer& s) { s.set_passwords(export_text(first), export_text(second)); });
}

int set_description(int handle, const char* description) {
  return serverExport(handle, [&](tamrix::ObjectServer& s) { s.set_description(export_text(description)); });
}

int get_description(int handle, char* buffer, int capacity, int* length) {
  return textExport(handle, buffer, capacity, length,
                    [](tamrix::ObjectServer& s) { return s.get_description(); });
}

int get_summary_info(int handle, char* buffer, int capacity, int* length) {
  return textExport(handle, buffer, capacity, length,
                    [](tamrix::ObjectServer& s) { return s.get_summary_information(); });
}

int get_attribute_list(int handle, char* buffer, int capacity, int* length, const char* scan_text,
                       int add_custom, const char* separator) {
  return textExport(handle, buffer, capacity, length, [&](tamrix::ObjectServer& s) {
    counted_string list;
    s.get_attribute_list(list, export_text(scan_text), add_custom, export_text(separator));
    return list;
  });
}

int set_security_info(int handle, const char* user_file, const char* group_file, const char* user,
                      const char* password, int force) {
  return serverExport(handle, [&](tamrix::ObjectServer& s) {
    s.set_security_info(export_text(user_file), export_text(group_file), export_text(user),
                        export_text(password), force);
  });
}

int set_connection_info(int handle, int link_type, const char* connection, const char* user,
                        const char* password, const char* bank) {
  return serverExport(handle, [&](tamrix::ObjectServer& s) {
    s.set_link_information(link_type, export_text(connection), export_text(user), export_text(password),
                           export_text(bank));
  });
}

int get_link_type(int handle, int* type) {
  return serverExport(handle, [&](tamrix::ObjectServer& s) {
    const int32_t link = s.get_link_type();
    if (type != nullptr) *type = link;
  });
}

int test_link(int handle) {
  return serverExport(handle, [](tamrix::ObjectServer& s) { s.test_link(); });
}

int set_timeout_info(int handle, int connection, int conversation) {
  return serverExport(handle, [=](tamrix::ObjectServer& s) { s.set_timeout_info(connection, conversation); });
}

int get_timeout_info(int handle, int* connection, int* conversation) {
  return serverExport(handle, [=](tamrix::ObjectServer& s) {
    int32_t first = 0;
    int32_t second = 0;
    s.get_timeout_info(first, second);
    if (connection != nullptr) *connection = first;
    if (conversation != nullptr) *conversation = second;
  });
}

int set_cache_control_info(int handle, int refresh, int size_limit) {
  return serverExport(handle,
                      [=](tamrix::ObjectServer& s) { s.set_cache_control_info(refresh, size_limit); });
}

int get_cache_control_info(int handle, int* refresh, int* size_limit) {
  return serverExport(handle, [=](tamrix::ObjectServer& s) {
    int32_t first = 0;
    int32_t second = 0;
    s.get_cache_control_info(first, second);
    if (refresh != nullptr) *refresh = first;
    if (size_limit != nullptr) *size_limit = second;
  });
}

int reset_cache(int handle) {
  return serverExport(handle, [](tamrix::ObjectServer& s) { s.reset_cache(); });
}

int prune_database(int handle, int percentage) {
  return serverExport(handle, [=](tamrix::ObjectServer& s) { s.prune(percentage); });
}

int clear_database(int handle) {
  return serverExport(handle, [](tamrix::ObjectServer& s) { s.clear(); });
}

int get_indexed_fields(int handle, char* buffer, int capacity, int* length, const char* separator) {
  return textExport(handle, buffer, capacity, length, [&](tamrix::ObjectServer& s) {
    counted_string list;
    s.get_indexed_field_list(list, export_text(separator));
    return list;
  });
}

int attach_index_ex(int handle, const char* field, int flag) {
  return serverExport(handle, [&](tamrix::ObjectServer& s) { s.attach_index(export_text(field), flag); });
}

int attach_index(int handle, const char* field) { return attach_index_ex(handle, field, 0); }

int detach_index(int handle, const char* field) {
  return serverExport(handle, [&](tamrix::ObjectServer& s) { s.detach_index(export_text(field)); });
}

int detach_all_indexes(int handle) {
  return serverExport(handle, [](tamrix::ObjectServer& s) { s.detach_all_indexes(); });
}

int check_index_files(int handle) {
  return serverExport(handle, [](tamrix::ObjectServer& s) { (void)s.check_all_indexes(); });
}

int rebuild_all_indexes(int handle) {
  return serverExport(handle, [](tamrix::ObjectServer& s) { (void)s.rebuild_all_indexes(1); });
}

int pack_all(int handle) {
  return serverExport(handle, [](tamrix::ObjectServer& s) { s.pack(); });
}

int repair_all(int handle) {
  return serverExport(handle, [](tamrix::ObjectServer& s) { s.repair(); });
}

int rebuild_from(int handle, const char* destination, const char* options) {
  return serverExport(handle, [&](tamrix::ObjectServer& s) {
    s.rebuild_into(export_text(destination), export_text(options));
  });
}

// Kept for callers of older releases: packing is done by pack_all.
int pack_index_files(int /*handle*/) { return 0; }
int pack_record_file(int /*handle*/) { return 0; }
int pack_rids(int /*handle*/) { return 0; }

int check_all(int handle) {
  const int result = tamrix::run_export([handle] {
    try {
      if (tamrix::checked_server(handle).check() == 0) throw tamrix::db_exception(kErrorDatabaseDamaged);
      (void)tamrix::report_status_text("No errors found");
    } catch (...) {
      (void)tamrix::report_status_text("Errors found");
      throw;
    }
  });
  return result;
}

int get_record_file_stats64(int handle, int* objects, long long* size, int* blocks, long long* free_bytes,
                            int* free_blocks) {
  return serverExport(handle, [=](tamrix::ObjectServer& s) {
    int32_t count = 0;
    int64_t total = 0;
    int32_t blockCount = 0;
    int64_t unused = 0;
    int32_t unusedBlocks = 0;
    s.get_stats(count, total, blockCount, unused, unusedBlocks);
    if (objects != nullptr) *objects = count;
    if (size != nullptr) *size = total;
    if (blocks != nullptr) *blocks = blockCount;
    if (free_bytes != nullptr) *free_bytes = unused;
    if (free_blocks != nullptr) *free_blocks = unusedBlocks;
  });
}

int get_record_file_stats(int handle, int* objects, int* size, int* blocks, int* free_bytes,
                          int* free_blocks) {
  long long total = 0;
  long long unused = 0;
  const int result = get_record_file_stats64(handle, objects, &total, blocks, &unused, free_blocks);
  if (result == 0) {
    if (size != nullptr) *size = clampedBytes(total);
    if (free_bytes != nullptr) *free_bytes = clampedBytes(unused);
  }
  return result;
}

int set_memcache_mode(int handle, int mask, int value) {
  return tamrix::run_export([=] {
    int32_t m = mask;
    int32_t v = value;
    if (m == 0 && v == 0) {
      m = kDefaultMemcacheMask;
      v = kDefaultMemcacheValue;
    }
    if (handle >= 0) {
      tamrix::checked_server(handle).set_memcache_mode(m, v);
      return;
    }
    tamrix::handle_table().memcache_value = v | (tamrix::handle_table().memcache_value & ~m);
    for (tamrix::ObjectServer* server : cacheServers(-1)) server->set_memcache_mode(m, v);
  });
}

// Every server gets the object names and the host's read options (the
// active page's frequency), asked once before the loop.
int refresh_memcache(int handle, int flags, const char* name, int fourth, int maximum, int* total) {
  return tamrix::run_export([&] {
    const tamrix::counted_string options = tamrix::host_page_frequency();
    const tamrix::counted_string names = export_text(name);
    cacheLoop(handle, maximum, total, "Caching complete",
              [&](tamrix::ObjectServer& server, int32_t remaining, int32_t running) {
                return server.refresh_memcache(flags, names, options, fourth, remaining, running);
              });
  });
}

int flush_memcache(int handle, int a, int b, int c, int maximum, int* total) {
  return tamrix::run_export([=] {
    cacheLoop(handle, maximum, total, "Flushing complete",
              [=](tamrix::ObjectServer& server, int32_t remaining, int32_t running) {
                return server.flush_memcache(a, b, c, remaining, running);
              });
  });
}

}  // extern "C"
