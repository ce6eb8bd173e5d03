#pragma once
// The registry of database extensions: object-layer servers, each found by
// its ProgID, that add a database format. Each registered extension gets a
// row of the format table (ids 50 to 59 unless it asks for another free
// id), read from the attribute set its manager gives (or, until the manager
// is first needed, from an attribute text given with the registration).
// The registry creates the managers, reaches their whole-database
// operations, releases them at clean-up, and turns failed extension calls
// into engine errors.
//
// An extension is code that the engine loads and runs, and its name can
// come from the user's settings: a ProgID (or a class id in braces) is
// resolved only through the object layer's class registry file, to a
// library registered there by its full path, and only while that file and
// the library are regular files that no other user can write; otherwise
// nothing is loaded (1603). No path is ever taken from the registration
// text.
//
// What an extension hands back (attribute sets, variants, texts) is
// outside input: shapes and types are checked before use (1519).
//
// Used from one thread at a time, the one that registered the first
// extension; nothing here takes a lock.

#include <cstdint>
#include <initializer_list>

#include "dbengine/server/extension_interface.h"
#include "dbengine/server/format_table.h"
#include "platform/com/com_runtime.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/db_exception.h"

namespace tamrix {

// Error codes of the registry.
inline constexpr int32_t kErrorDotNetMissing = 1614;      // "database extension '%' requires ..."
inline constexpr int32_t kErrorSecurityPolicy = 1616;     // "% library failed to load due to ..."
inline constexpr int32_t kErrorNoPreferences = 1529;      // "% for % format databases"
inline constexpr int32_t kMaximumExtensions = 10;
// The runtime's refusal under a restrictive security policy.
inline constexpr uint32_t kRuntimeSecurityFailure = 0x8013150Au;

// One registered extension.
struct extension_registration {
  counted_string prog_id;
  extension_entry* row = nullptr;
  // The form in which object attributes are sent (attrform::).
  uint16_t attribute_form = 8;
  counted_string name_attribute;
  // Ten times the .NET version the extension needs; 0 for none.
  int32_t dotnet_version = 0;
  int32_t read_block_size = 0;
  int32_t write_block_size = 0;
};

// Registers the extension named by the text: a ProgID, optionally followed
// by an attribute text in parentheses ("My.Ext(NAME=Test,EXT=tst)"), which
// stands in for the manager's attribute set until the manager is first
// needed. `requested` 0 takes the first free id from 50. Returns the
// format id; the same ProgID registered again (in any case) returns its id
// unchanged.
int32_t register_extension(const counted_string& text, int32_t requested);
// The registry index of the extension with the format id; 1609 with the id
// when there is none.
int32_t find_extension_by_format(int32_t format_id);
int32_t registered_extension_count();
const extension_registration& registered_extension(int32_t index);
// The extension's live manager; with `create`, one is made when there is
// none (and the row read again from its attribute set), else null.
IDatabaseManager* extension_manager(int32_t index, bool create);

// Manager-level operations by format id.
void set_extension_preferences(int32_t format_id, const counted_string& preferences);
counted_string configure_extension_preferences(int32_t format_id, const counted_string& server,
                                               const counted_string& user, const counted_string& password);
// The database ids as a text table: tab between columns, newline after rows.
counted_string extension_database_list(int32_t format_id, const counted_string& server,
                                       const counted_string& user, const counted_string& password);
// Whole databases. True when the extension has done everything; false
// tells the caller to handle the files itself.
bool delete_extension_database(int32_t format_id, const counted_string& path, const counted_string& server,
                               const counted_string& user, const counted_string& password);
bool rename_extension_database(int32_t format_id, const counted_string& source,
                               const counted_string& destination, const counted_string& server,
                               const counted_string& user, const counted_string& password);
bool copy_extension_database(int32_t format_id, const counted_string& source,
                             const counted_string& destination, const counted_string& server,
                             const counted_string& user, const counted_string& password, int32_t overwrite);
// Asks the extension for a legal name; true when the user should confirm it.
bool propose_extension_name(int32_t format_id, counted_string& name, int32_t destination_format,
                            const counted_string* frequency);
// The attribute text of the extension's row when it has (or, with
// `create`, may start) a manager; else empty.
counted_string extension_format_attribute_string(int32_t format_id, int32_t create);
// Closes and releases every manager, drops every entry and its format row,
// and gives back the object layer's initialisation.
void release_all_extensions();

// The engine code of a failed extension call whose result is `result`; the
// description is the error information the extension left. An accepted
// code is returned (its description, unless it is the .NET runtime's own
// wrapper text, into `text` when given); anything else raises 1605 with
// the prefix and the description.
int32_t translate_extension_error(const counted_string& prefix, platform::ComResult result,
                                  std::initializer_list<int32_t> accepted, counted_string* text);
// The system's text for a result code; empty when it has none.
counted_string com_result_text(platform::ComResult result);

}  // namespace tamrix
