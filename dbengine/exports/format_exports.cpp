// The exports of the format table and the extension registry: which formats
// the library offers and their attributes, formats recognised from file
// names and type words, extensions registered at run time with their
// preferences, and the format-specific parts of an open database.
#include <string_view>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/exports/database_operations.h"
#include "dbengine/exports/error_channel.h"
#include "dbengine/exports/handle_table.h"
#include "dbengine/server/extension_registry.h"
#include "dbengine/server/format_table.h"
#include "dbengine/server/object_server.h"

namespace {

using tamrix::counted_string;
using tamrix::kErrorLibraryMissing;

// The only kind of extension: a database manager of the object layer.
constexpr int kExtensionKindManager = 0;

using tamrix::export_text;

}  // namespace

extern "C" {

const int* get_format_list(void) {
  // The list stays null when format_list throws, so a null answer tells the caller to look at the
  // last error.
  const int* list = nullptr;
  (void)tamrix::run_export([&] { list = tamrix::format_list(); });
  return list;
}

const tx_format_entry* get_format_attributes(int format_id) {
  // The row is handed out in place through a cast, not copied field by field. The size check
  // catches a field added to one struct only, but not two fields of equal size swapped, so both
  // declarations must be changed together.
  static_assert(sizeof(tx_format_entry) == sizeof(tamrix::format_row), "the entry is the table's row");
  return reinterpret_cast<const tx_format_entry*>(tamrix::find_format(format_id));
}

int get_format_attribute_string(int format_id, int create, char* buffer, int capacity, int* length) {
  return tamrix::run_export([=] {
    // The text is complete before the copy starts, so a failure while composing it leaves the
    // caller's buffer and length untouched.
    const counted_string text = tamrix::format_attribute_text(format_id, create);
    tamrix::copy_to_caller_buffer(text.view(), buffer, capacity, length);
  });
}

int filename_to_format(const char* name) {
  // No error channel: a name that cannot be judged gives 0.
  return tamrix::guardExport<int>(0, [&] { return tamrix::format_from_file_name(export_text(name)); });
}

int type_to_format(const char* type, int server_flag) {
  if (type == nullptr) return 0;
  const int32_t id = tamrix::format_from_type_or_short_type(type);
  // Only the low byte of the flag counts: 1 turns kFame into kFameServer, while 0x100 masks to 0
  // and leaves kFame. Other formats ignore the flag.
  if (id == tamrix::formatid::kFame && (server_flag & 0xff) != 0) return tamrix::formatid::kFameServer;
  return id;
}

int lookup_format_by_reg_name(const char* type, int* format_id) {
  return tamrix::run_export([=] {
    // A null type is no error: the export answers 0 and writes format 0, so the caller must judge
    // by the id and not by the return value.
    const int32_t id = type == nullptr ? 0 : tamrix::format_from_type_name(type);
    if (format_id != nullptr) *format_id = id;
  });
}

int register_database_extension(int kind, const char* text, int* format_id) {
  return tamrix::run_export([=] {
    // format_id works both ways: its value on entry is the requested id, and the id actually
    // registered replaces it. With a null pointer the request is 0 and the new id is not reported;
    // after an error the caller's value stands unchanged.
    const int32_t requested = format_id != nullptr ? *format_id : 0;
    const counted_string registration = export_text(text);
    // The kind is tested before the registry is touched, so a refused kind registers nothing. The
    // error carries the registration text as its argument.
    if (kind != kExtensionKindManager) throw tamrix::db_exception(kErrorLibraryMissing, registration);
    const int32_t id = tamrix::register_extension(registration, requested);
    if (format_id != nullptr) *format_id = id;
  });
}

int set_database_format_preferences(int format_id, const char* preferences) {
  return tamrix::run_export([=] { tamrix::set_format_preferences(format_id, export_text(preferences)); });
}

int configure_database_format_preferences(int format_id, const char* server, const char* user,
                                          const char* password, char* buffer, int capacity, int* length) {
  return tamrix::run_export([=] {
    const counted_string text = tamrix::configure_format_preferences(
        format_id, export_text(server), export_text(user), export_text(password));
    tamrix::copy_to_caller_buffer(text.view(), buffer, capacity, length);
  });
}

int get_database_list(int format_id, const char* server, const char* user, const char* password, char* buffer,
                      int capacity, int* length) {
  return tamrix::run_export([=] {
    const counted_string text = tamrix::list_extension_databases(format_id, export_text(server),
                                                                 export_text(user), export_text(password));
    tamrix::copy_to_caller_buffer(text.view(), buffer, capacity, length);
  });
}

int get_format_name(int handle, char* buffer, int capacity, int* length) {
  return tamrix::run_export([=] {
    const counted_string name = tamrix::checked_server(handle).get_format_name();
    tamrix::copy_to_caller_buffer(name.view(), buffer, capacity, length);
  });
}

int check_format(int handle) {
  return tamrix::run_export([=] { tamrix::checked_server(handle).check_format(); });
}

int get_custom_gui(int handle, void** available, int flag) {
  return tamrix::run_export([=] {
    tamrix::ObjectServer& server = tamrix::checked_server(handle);
    void* gui = nullptr;
    // Cleared before the server is asked, so that a throw from the call leaves the caller with
    // null and not with an old pointer.
    if (available != nullptr) *available = nullptr;
    // The server is given a valid place to write in either case; the local gui takes the answer
    // when the caller passed null.
    server.get_custom_gui(available != nullptr ? available : &gui, flag);
  });
}

int run_custom_gui(int handle, int* changed, const char* command) {
  return tamrix::run_export([=] {
    tamrix::ObjectServer& server = tamrix::checked_server(handle);
    // The attributes and the browser are received here only because the server call needs
    // somewhere to put them; both are dropped on return. run_custom_gui_ex is the variant that
    // hands them out.
    counted_string attributes;
    void* browser = nullptr;
    const int32_t result = server.run_custom_gui(export_text(command), attributes, &browser);
    // Only the result 1 reports no change. A result of 0, 2 or -1 sets changed to 1.
    if (changed != nullptr) *changed = result != 1 ? 1 : 0;
  });
}

int run_custom_gui_ex(int handle, int* changed, const char* command, char* buffer, int capacity,
                      void** browser) {
  return tamrix::run_export([=] {
    tamrix::ObjectServer& server = tamrix::checked_server(handle);
    counted_string attributes;
    const int32_t result = server.run_custom_gui(export_text(command), attributes, browser);
    // No length is reported for the attributes, hence the null. The copy comes before changed is
    // written, so if it throws, changed keeps the caller's value.
    tamrix::copy_to_caller_buffer(attributes.view(), buffer, capacity, nullptr);
    if (changed != nullptr) *changed = result != 1 ? 1 : 0;
  });
}

}  // extern "C"
