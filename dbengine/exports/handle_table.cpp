#include "dbengine/exports/handle_table.h"

#include "dbengine/core/library_state.h"
#include "dbengine/exports/database_operations.h"
#include "dbengine/server/object_server.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"

namespace tamrix {

database_handle_table& database_handles() {
  static database_handle_table table;
  return table;
}

handle_table_state& handle_table() {
  static handle_table_state state;
  return state;
}

void check_handle(int32_t handle) {
  // An abort answered during one call never stops the next one.
  clear_interrupt();
  if (handle < 0 || handle >= kDatabaseHandleCount) throw db_exception(kErrorInvalidHandle);
  const database_handle_entry& entry = database_handles()[static_cast<size_t>(handle)];
  if (entry.server == nullptr || (entry.flags & kHandleDormant) != 0) throw db_exception(kErrorInvalidHandle);
}

ObjectServer& checked_server(int32_t handle) {
  check_handle(handle);
  return *database_handles()[static_cast<size_t>(handle)].server;
}

int32_t find_dormant_handle(int32_t format_id, const counted_string& name, int32_t write,
                            const counted_string& server, const counted_string& user,
                            const counted_string& password) {
  if (handle_table().set_up == 0) return -1;
  database_handle_table& table = database_handles();
  for (int32_t i = 0; i < kDatabaseHandleCount; ++i) {
    database_handle_entry& entry = table[static_cast<size_t>(i)];
    if (entry.server == nullptr || (entry.flags & kHandleDormant) == 0) continue;
    if (match_dormant_server(*entry.server, format_id, name, write, server, user, password)) return i;
  }
  return -1;
}

void close_dormant_handles_of(int32_t format_id, const counted_string& name, const counted_string& server,
                              const counted_string& user, const counted_string& password) {
  if (handle_table().set_up == 0) return;
  database_handle_table& table = database_handles();
  for (int32_t i = 0; i < kDatabaseHandleCount; ++i) {
    database_handle_entry& entry = table[static_cast<size_t>(i)];
    if (entry.server == nullptr || (entry.flags & kHandleDormant) == 0) continue;
    if (match_dormant_server(*entry.server, format_id, name, 0, server, user, password)) close_handle_entry(i);
  }
}

int32_t take_free_handle() {
  if (engine_library().initialised == 0) throw db_exception(kErrorNotInitialised);
  database_handle_table& table = database_handles();
  if (handle_table().set_up == 0) {
    for (database_handle_entry& entry : table) entry = database_handle_entry{};
    handle_table().set_up = 1;
    return 0;
  }
  for (int32_t i = 0; i < kDatabaseHandleCount; ++i) {
    if (table[static_cast<size_t>(i)].server == nullptr) return i;
  }
  throw db_exception(kErrorTooManyDatabases);
}

void release_handle_entry(int32_t handle) noexcept {
  database_handle_entry& entry = database_handles()[static_cast<size_t>(handle)];
  ObjectServer* server = entry.server;
  entry = database_handle_entry{};
  delete server;
}

void close_handle_entry(int32_t handle) {
  ObjectServer* server = database_handles()[static_cast<size_t>(handle)].server;
  try {
    if (server != nullptr) server->close_server();
  } catch (...) {
    release_handle_entry(handle);
    throw;
  }
  release_handle_entry(handle);
}

void release_all_handles() noexcept {
  if (handle_table().set_up == 0) return;
  for (int32_t i = 0; i < kDatabaseHandleCount; ++i) release_handle_entry(i);
}

void idle_all_handles(int32_t idle) {
  if (handle_table().set_up == 0) return;
  for (database_handle_entry& entry : database_handles()) {
    if (entry.server == nullptr) continue;
    if (entry.server->on_idle(idle)) throw db_exception(kErrorStalledSearch);
  }
}

}  // namespace tamrix
