#pragma once
// The table of database formats: one row per format the engine can open,
// 25 built into the library and, behind them, the rows of database
// extensions registered at run time (ids 50 to 59). The rows answer every
// question about formats (names, extensions, which format a file name
// belongs to, the login a format needs) and are handed to the host as they
// are, so the row's fields and their order are part of the library's
// interface. The format list is the order in which formats are offered to
// the user; registered formats are inserted into it.
// The server of an open database is made by its format above every
// server and driver (exports/format_servers.h).
//
// The registry is meant to be filled before databases are opened and is
// used from one thread at a time; nothing here takes a lock.

#include <cstdint>
#include <memory>

#include "dbengine/api/tx_dbase.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/stream_errors.h"

namespace tamrix {

// Error codes of the table and of server creation.
inline constexpr int32_t kErrorFormatInUse = 1522;         // "format % already in use"
inline constexpr int32_t kErrorNeedsNewerProgram = 2103;   // "% database extension requires ..."

// Format ids the engine treats by name; an id that hosts compare as well is
// named in the library's interface.
namespace formatid {
inline constexpr int32_t kGuess = 0;
inline constexpr int32_t kNative = TX_FORMAT_ID_NATIVE;
inline constexpr int32_t kFame = TX_FORMAT_ID_FAME;
inline constexpr int32_t kHaver = TX_FORMAT_ID_HAVER;
inline constexpr int32_t kKvbbase = TX_FORMAT_ID_KVBBASE;
inline constexpr int32_t kFameServer = TX_FORMAT_ID_FAME_SERVER;
inline constexpr int32_t kLink = TX_FORMAT_ID_LINK;
inline constexpr int32_t kWorkfile = TX_FORMAT_ID_WORKFILE;
inline constexpr int32_t kEcowin = TX_FORMAT_ID_ECOWIN;
inline constexpr int32_t kNative6 = TX_FORMAT_ID_NATIVE_V6;
inline constexpr int32_t kTolvenBank = 25;
inline constexpr int32_t kCallback = 27;
inline constexpr int32_t kFirstExtension = TX_FORMAT_ID_FIRST_EXTENSION;
inline constexpr int32_t kLastExtension = TX_FORMAT_ID_LAST_EXTENSION;
}  // namespace formatid

// Kinds of format.
namespace formatkind {
inline constexpr int32_t kFile = TX_FORMAT_KIND_FILE;
inline constexpr int32_t kServer = TX_FORMAT_KIND_SERVER;
inline constexpr int32_t kLink = TX_FORMAT_KIND_LINK;
}  // namespace formatkind

// The built-in rows and the extension rows.
inline constexpr int32_t kBuiltInFormatCount = 25;
// The required program version that registration accepts (ten times the version).
inline constexpr uint32_t kProgramVersion = 70;

// One format. The host reads the fields by position; texts are never null
// but for dbidlabel. The bits of the flags are named in the library's
// interface (TX_FORMAT_CREATABLE ...).
struct format_row {
  int32_t id;
  int32_t kind;
  const char* name;
  const char* ext;
  const char* extlist;
  const char* description;
  const char* type;
  const char* shorttype;
  int32_t flags;
  const char* server;
  const char* dbidlabel;
  int32_t reserved;
  const char* dbid;
};

// A registered extension's row with the texts it points into; a row handed
// out stays valid until the entry is changed or the library unloads.
struct extension_entry {
  format_row row{};
  counted_string name;
  counted_string ext;
  counted_string extlist;
  counted_string description;
  counted_string type;
  counted_string shorttype;
  counted_string server;
  counted_string dbidlabel;
  counted_string dbid;
};

// The values of a registered row, in the order of register_format.
struct format_row_values {
  int32_t id = 0;
  int32_t kind = formatkind::kFile;
  counted_string name;
  counted_string ext;
  counted_string extlist;
  counted_string description;
  counted_string type;
  counted_string shorttype;
  int32_t flags = 0;
  counted_string server;
  counted_string dbidlabel;
  counted_string dbid;
  uint32_t required_version = kProgramVersion;
  int32_t reserved = 0;
};

// Row i: the built-in rows first, then the extensions in registration
// order; null past the end.
const format_row* format_table_entry(int32_t i);
// The first row with the id in table order, or null.
const format_row* find_format(int32_t format_id);
// The row's texts, empty when the id has no row.
counted_string format_display_name(int32_t format_id);
counted_string format_extension(int32_t format_id);
counted_string format_extension_list(int32_t format_id);
// The id of the first row whose type (or, for the second, type or short
// type) equals the text without regard to case; 0 when none.
int32_t format_from_type_name(const char* text);
int32_t format_from_type_or_short_type(const char* text);
// The format a database name belongs to: "<...>" names are callback
// databases (or native ones when the text inside starts with a punctuation
// character), else the extension decides, compared without case; names
// without one are native. 0 when the extension is Haver's and the file is
// not a Haver file.
int32_t format_from_file_name(const counted_string& name);
// The ids in the order offered to the user, ended by 0.
const int32_t* format_list();
// The format's attributes as comma-separated key=value items; ids 50 to 59
// ask the extension registry (`create` lets it start the extension's
// manager). Empty for an id without a row.
counted_string format_attribute_text(int32_t format_id, int32_t create);
// The attribute text of a row as the table writes it.
counted_string format_row_attribute_text(const format_row& row);

// Adds a registered format's row and inserts it into the format list.
// 2103 naming the format when it needs a program newer than this one.
extension_entry& register_format(const format_row_values& values);
// Replaces the row of a registered format, the list left as it is; null
// when no extension has the id. 2103 as for register_format.
extension_entry* update_registered_format(const format_row_values& values);
// The number of registered formats and the slots the registry holds.
int32_t registered_format_count();
int32_t registered_format_capacity();
// Drops every registered format (the library's unloading, and tests).
void clear_registered_formats();

// The name without, or with, the format's extension ending; a format
// without an extension leaves names as they are.
counted_string strip_format_extension(int32_t format_id, const counted_string& name);
counted_string add_format_extension(int32_t format_id, const counted_string& name);

// Whether a file is a Haver database: the Haver driver installs its check
// of the file's contents. Until one is installed no ".dat" file is taken
// for a Haver database, since none could be opened.
using format_content_check = bool (*)(const counted_string& file_name);
format_content_check install_haver_file_check(format_content_check check);

}  // namespace tamrix
