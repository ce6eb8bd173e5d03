// The exports that open, create, close and pin databases through the handle
// table, and those that remove, rename and copy whole databases by name.
#include <exception>
#include <string_view>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/core/library_state.h"
#include "dbengine/exports/database_operations.h"
#include "dbengine/exports/error_channel.h"
#include "dbengine/exports/format_servers.h"
#include "dbengine/exports/handle_table.h"
#include "dbengine/server/format_table.h"
#include "dbengine/server/object_server.h"
#include "runtime/common/host_channel.h"

namespace {

using tamrix::counted_string;

using tamrix::export_text;

}  // namespace

extern "C" {

int open_database_ex(int* handle, int format_id, const char* name, int create, int write, int wait_ms,
                     const char* server, const char* user, const char* password) {
  int32_t taken = -1;
  const int result = tamrix::run_export([&] {
    const counted_string nameText = export_text(name);
    const counted_string serverText = export_text(server);
    const counted_string userText = export_text(user);
    const counted_string passwordText = export_text(password);
    taken = tamrix::find_dormant_handle(format_id, nameText, write, serverText, userText, passwordText);
    if (handle != nullptr) *handle = taken;
    if (taken >= 0) {
      // The open server comes back as it was: no new server, no refresh.
      tamrix::database_handles()[static_cast<size_t>(taken)].flags &= ~tamrix::kHandleDormant;
      return;
    }
    tamrix::close_dormant_handles_of(format_id, nameText, serverText, userText, passwordText);
    try {
      taken = tamrix::take_free_handle();
      if (handle != nullptr) *handle = taken;
      std::unique_ptr<tamrix::ObjectServer> opened = tamrix::create_server(
          format_id, nameText, create, write, wait_ms, serverText, userText, passwordText);
      tamrix::database_handle_entry& entry = tamrix::database_handles()[static_cast<size_t>(taken)];
      entry.server = opened.release();
      entry.flags = tamrix::handle_table().pin_mode;
      if (tamrix::handle_table().memcache_value != 0) {
        entry.server->set_memcache_mode(-1, tamrix::handle_table().memcache_value);
      }
      tamrix::engine_library().date_style = tamrix::host_date_style();
    } catch (...) {
      // A failed open leaves the table as it was.
      if (taken >= 0 && tamrix::database_handles()[static_cast<size_t>(taken)].server != nullptr) {
        tamrix::release_handle_entry(taken);
      }
      taken = -1;
      if (handle != nullptr) *handle = -1;
      throw;
    }
  });
  if (result != 0 && handle != nullptr) *handle = -1;
  return result;
}

int open_database(const char* name, int write, int wait_ms, const char* user, const char* password) {
  int handle = -1;
  if (open_database_ex(&handle, tamrix::formatid::kNative, name, 0, write, wait_ms, "", user, password) !=
      0) {
    return -1;
  }
  return handle;
}

int create_database(int* handle, const char* name) {
  return open_database_ex(handle, tamrix::formatid::kNative, name, 1, 1, 0, "", "", "");
}

int close_database(int handle) {
  return tamrix::run_export([handle] {
    tamrix::check_handle(handle);
    tamrix::database_handle_entry& entry = tamrix::database_handles()[static_cast<size_t>(handle)];
    if ((entry.flags & tamrix::kHandlePinned) != 0) {
      entry.flags |= tamrix::kHandleDormant;
    } else {
      tamrix::close_handle_entry(handle);
    }
  });
}

int pin_database(int handle, unsigned char pin) {
  return tamrix::run_export([handle, pin] {
    if (handle >= 0) {
      tamrix::check_handle(handle);
      tamrix::database_handle_entry& entry = tamrix::database_handles()[static_cast<size_t>(handle)];
      if (pin != 0) {
        entry.flags |= tamrix::kHandlePinned;
      } else {
        entry.flags &= ~tamrix::kHandlePinned;
      }
    } else if (handle == -1 && pin != 0) {
      tamrix::handle_table().pin_mode |= tamrix::kHandlePinned;
    } else if (handle == -1) {
      // Every dormant entry closes even when one fails to; the first
      // failure is the call's.
      std::exception_ptr failure;
      for (int32_t i = 0; i < tamrix::kDatabaseHandleCount; ++i) {
        tamrix::database_handle_entry& entry = tamrix::database_handles()[static_cast<size_t>(i)];
        if ((entry.flags & tamrix::kHandlePinned) == 0) continue;
        entry.flags &= ~tamrix::kHandlePinned;
        if ((entry.flags & tamrix::kHandleDormant) == 0) continue;
        try {
          tamrix::close_handle_entry(i);
        } catch (...) {
          if (failure == nullptr) failure = std::current_exception();
        }
      }
      tamrix::handle_table().pin_mode &= ~tamrix::kHandlePinned;
      if (failure != nullptr) std::rethrow_exception(failure);
    }
  });
}

int hold_database_changes(int handle, int hold) {
  return tamrix::run_export([handle, hold] {
    // A hold may end on a handle already closed into dormancy, whose server
    // still holds the change.
    if (hold == 0 && handle >= 0 && handle < tamrix::kDatabaseHandleCount) {
      const tamrix::database_handle_entry& entry = tamrix::database_handles()[static_cast<size_t>(handle)];
      if (entry.server != nullptr && (entry.flags & tamrix::kHandleDormant) != 0) {
        entry.server->hold_changes(false);
        return;
      }
    }
    tamrix::checked_server(handle).hold_changes(hold != 0);
  });
}

int get_format_type(int handle, int* format_id) {
  return tamrix::run_export([handle, format_id] {
    const int32_t id = tamrix::checked_server(handle).get_format_id();
    if (format_id != nullptr) *format_id = id;
  });
}

int remove_database_ex(int format_id, const char* name, const char* server, const char* user,
                       const char* password) {
  return tamrix::run_export([&] {
    tamrix::remove_database_by_format(format_id, export_text(name), export_text(server), export_text(user),
                                      export_text(password));
  });
}

int remove_database(const char* name, const char* user, const char* password) {
  return remove_database_ex(tamrix::formatid::kNative, name, "", user, password);
}

int rename_database_ex(int format_id, const char* old_name, const char* new_name, const char* server,
                       const char* user, const char* password) {
  return tamrix::run_export([&] {
    tamrix::rename_database_by_format(format_id, export_text(old_name), export_text(new_name),
                                      export_text(server), export_text(user), export_text(password));
  });
}

int rename_database(const char* old_name, const char* user, const char* password, const char* new_name) {
  return rename_database_ex(tamrix::formatid::kNative, old_name, new_name, "", user, password);
}

int copy_database_ex(int source_format, const char* source_name, const char* source_server,
                     const char* source_user, const char* source_password, int destination_format,
                     const char* destination_name, const char* destination_server,
                     const char* destination_user, const char* destination_password, int overwrite) {
  return tamrix::run_export([&] {
    tamrix::copy_database_by_format(source_format, export_text(source_name), export_text(source_server),
                                    export_text(source_user), export_text(source_password),
                                    destination_format, export_text(destination_name),
                                    export_text(destination_server), export_text(destination_user),
                                    export_text(destination_password), overwrite);
  });
}

int copy_database(const char* source_name, const char* user, const char* password,
                  const char* destination_name) {
  return copy_database_ex(tamrix::formatid::kNative, source_name, "", user, password,
                          tamrix::formatid::kNative, destination_name, "", "", "", 1);
}

}  // extern "C"
