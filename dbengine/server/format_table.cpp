/*
 * Keeps the table of database formats and answers lookups by index, id, type name and file name.
 * Built-in rows come from a constant table copied into a live one, whose web-service servers
 * follow the product settings; formats registered at run time come after them. Lookups go through
 * format_table_entry or find_format, so a row's server is refreshed on the way. A separate list of
 * ids, ended by 0 and built on first use, holds the order in which formats are offered.
 */
#include "dbengine/server/format_table.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbengine/server/extension_registry.h"
#include "platform/settings/registry.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/db_exception.h"

namespace tamrix {
namespace {

// The default servers of the web-service formats are configuration: each is
// the product setting "<type> Server" when set, else the vendor's service
// address, host first.
constexpr const char* kDatastreamXmlServer = "product.datastream.com/zappy";
constexpr const char* kFredServer = "api.stlouisfed.org/fred";
constexpr const char* kDatastreamServer =
    "dataworks.thomson.com/Dataworks/Enterprise/1.0/webServiceClient.asmx";

// A row's position is not its id: id 8 stands before id 7. Position matters, because searches by
// type or extension take the first match: "tdb" belongs to ids 1, 15 and 24 and resolves to 1, and
// the type "Fame" resolves to 2 rather than 11. builtInRow uses the same index here and in the
// live rows, so both must keep one order.
constexpr format_row kBuiltInDefaults[kBuiltInFormatCount] = {
    {1, 0, "Tamrix TDB", "tdb", "", "Tamrix Database", "Tamrix", "E",
     TX_FORMAT_NAMED_DATABASES | TX_FORMAT_CREATABLE | TX_FORMAT_SHORT_LOCKING, "", nullptr, 0, ""},
    {2, 0, "Fame", "db", "", "Fame Local Database", "Fame", "F",
     TX_FORMAT_NAMED_DATABASES | TX_FORMAT_CREATABLE | TX_FORMAT_SHORT_LOCKING, "", nullptr, 0, ""},
    {3, 0, "Haver", "dat", "dat,idx,lok", "Haver Database", "Haver", "H",
     TX_FORMAT_NAMED_DATABASES | TX_FORMAT_READ_ONLY, "", nullptr, 0, ""},
    {4, 0, "Tolven TSD", "tsd", "tsd", "Tolven TSD File", "TSD", "A",
     TX_FORMAT_NAMED_DATABASES | TX_FORMAT_CREATABLE, "", nullptr, 0, ""},
    {5, 0, "Rats 4.x", "rat", "rat", "Rats 4.x File", "Rats", "R",
     TX_FORMAT_NAMED_DATABASES | TX_FORMAT_CREATABLE | TX_FORMAT_SHORT_LOCKING, "", nullptr, 0, ""},
    {6, 0, "Rats Portable", "trl", "trl", "Rats Portable File", "Rats-P", "L",
     TX_FORMAT_NAMED_DATABASES | TX_FORMAT_CREATABLE, "", nullptr, 0, ""},
    {8, 0, "TSP Portable", "tsp", "tsp", "TSP Portable File", "TSP", "T",
     TX_FORMAT_NAMED_DATABASES | TX_FORMAT_CREATABLE, "", nullptr, 0, ""},
    {7, 0, "GiveWin/PcGive", "in7", "in7,bn7", "GiveWin/PcGive File", "Give", "G",
     TX_FORMAT_NAMED_DATABASES | TX_FORMAT_CREATABLE, "", nullptr, 0, ""},
    {9, 0, "Matlab 4.x", "mat", "mat", "Matlab 4.x File", "Matlab", "M",
     TX_FORMAT_NAMED_DATABASES | TX_FORMAT_CREATABLE | TX_FORMAT_SHORT_LOCKING, "", nullptr, 0, ""},
    {10, 1, "KVBBase", "", "", "KVBBase Database", "KVBBase", "B",
     TX_FORMAT_NEEDS_PASSWORD | TX_FORMAT_NEEDS_USER | TX_FORMAT_NAMED_DATABASES | TX_FORMAT_NEEDS_SERVER |
         TX_FORMAT_CREATABLE | TX_FORMAT_SHORT_LOCKING,
     "", nullptr, 0, ""},
    {11, 1, "Fame Server", "", "", "Fame Server Database", "Fame", "F",
     TX_FORMAT_NAMED_DATABASES | TX_FORMAT_NEEDS_SERVER | TX_FORMAT_CREATABLE | TX_FORMAT_TAKES_USER |
         TX_FORMAT_TAKES_PASSWORD | TX_FORMAT_SHORT_LOCKING,
     "", nullptr, 0, ""},
    {15, 2, "KVBPro Link", "tdb", "tdb", "KVBPro Link", "KVBPro", "D",
     TX_FORMAT_NAMED_DATABASES | TX_FORMAT_CREATABLE | TX_FORMAT_TAKES_PASSWORD, "", nullptr, 0, ""},
    {12, 0, "Dumpbank format", "dds", "dds", "KVB DDS Format File", "DDS", "Z",
     TX_FORMAT_NAMED_DATABASES | TX_FORMAT_CREATABLE, "", nullptr, 0, ""},
    {16, 0, "KVB Basic Economics", "dir", "", "KVB Basic Economics", "Basics", "C",
     TX_FORMAT_NAMED_DATABASES | TX_FORMAT_READ_ONLY, "", nullptr, 0, ""},
    {14, 0, "Tamrix Portable", "edp", "edp", "Tamrix Portable File", "Tamrix-P", "P",
     TX_FORMAT_NAMED_DATABASES | TX_FORMAT_CREATABLE, "", nullptr, 0, ""},
    {18, 0, "Tamrix WF", "wf1", "", "Tamrix Workfile", "", "W",
     TX_FORMAT_NAMED_DATABASES | TX_FORMAT_READ_ONLY, "", nullptr, 0, ""},
    {19, 1, "EcoWin", "", "", "EcoWin Database", "EcoWin", "O",
     TX_FORMAT_NAMED_DATABASES | TX_FORMAT_READ_ONLY | TX_FORMAT_BROWSER_SEARCH | TX_FORMAT_NO_SEARCH_ALL |
         TX_FORMAT_NO_ATTRIBUTE_SEARCH,
     "", nullptr, 0, ""},
    {20, 0, "Economy Series", "fdb", "fdb", "Economy Series Database", "Economy", "Y",
     TX_FORMAT_NAMED_DATABASES | TX_FORMAT_READ_ONLY | TX_FORMAT_SHORT_LOCKING, "", nullptr, 0, ""},
    {21, 1, "FactSet", "", "", "FactSet Database", "FactSet", "S",
     TX_FORMAT_NAMED_DATABASES | TX_FORMAT_READ_ONLY | TX_FORMAT_BROWSER_SEARCH | TX_FORMAT_NO_SEARCH_ALL |
         TX_FORMAT_NO_ATTRIBUTE_SEARCH,
     "", nullptr, 0, "Factset"},
    {22, 1, "DatastreamXML", "", "", "Datastream XML Database", "DatastreamXML", "K",
     TX_FORMAT_NEEDS_PASSWORD | TX_FORMAT_NEEDS_USER | TX_FORMAT_NEEDS_SERVER | TX_FORMAT_READ_ONLY |
         TX_FORMAT_BROWSER_SEARCH | TX_FORMAT_NO_SEARCH_ALL | TX_FORMAT_NO_ATTRIBUTE_SEARCH,
     kDatastreamXmlServer, nullptr, 0, ""},
    {23, 1, "FRED", "", "", "FRED Database", "FRED", "X", TX_FORMAT_NEEDS_SERVER | TX_FORMAT_READ_ONLY,
     kFredServer, nullptr, 0, ""},
    {24, 0, "Tamrix v6", "tdb", "", "Tamrix v6 Database", "Tamrix6", "6",
     TX_FORMAT_NAMED_DATABASES | TX_FORMAT_CREATE_ONLY | TX_FORMAT_SHORT_LOCKING, "", nullptr, 0, ""},
    {25, 0, "Tolven BNK", "bnk", "bnk", "Tolven Databank", "Tolven", "",
     TX_FORMAT_NAMED_DATABASES | TX_FORMAT_CREATABLE | TX_FORMAT_SHORT_LOCKING, "", nullptr, 0, ""},
    {26, 1, "Datastream", "", "", "Datastream Database", "Datastream", "N",
     TX_FORMAT_NEEDS_PASSWORD | TX_FORMAT_NEEDS_USER | TX_FORMAT_NEEDS_SERVER | TX_FORMAT_READ_ONLY |
         TX_FORMAT_BROWSER_SEARCH | TX_FORMAT_NO_SEARCH_ALL | TX_FORMAT_NO_ATTRIBUTE_SEARCH,
     kDatastreamServer, nullptr, 0, ""},
    {27, 0, "Callback", "", "", "Callback", "Callback", "", TX_FORMAT_NAMED_DATABASES | TX_FORMAT_READ_ONLY,
     "", "<callback>", 0, ""},
};

// Ties a built-in id to the name of the setting that can replace its server.
struct ServerSetting {
  int32_t id;
  std::string_view setting;
};
// A row not named here keeps the server of the constant table.
constexpr ServerSetting kServerSettings[] = {
    {22, "DatastreamXML Server"}, {23, "FRED Server"}, {26, "Datastream Server"}};

// The built-in rows with the servers of the settings as last read. Every
// server text read is kept, so a row handed out earlier still points at a
// live text after the setting changes.
struct BuiltInRows {
  // Guards texts and the server pointers of rows while a setting is applied.
  std::mutex mutex;
  format_row rows[kBuiltInFormatCount];
  // A deque, because appending to it never moves the strings already there. The rows hold c_str()
  // pointers into them, which a growing vector could invalidate.
  std::deque<std::string> texts;

  BuiltInRows() {
    for (int32_t i = 0; i < kBuiltInFormatCount; ++i) rows[i] = kBuiltInDefaults[i];
  }
};

BuiltInRows& builtInRows() {
  // Built on first use, so the table is ready even for callers that run during static
  // initialisation.
  static BuiltInRows r;
  return r;
}

// Row i of the built-in rows, a web-service row's server read anew from its
// setting; the row changes only when the setting's text does.
const format_row* builtInRow(int32_t i) {
  // i must lie between 0 and kBuiltInFormatCount - 1, as it indexes both tables unchecked;
  // format_table_entry and find_format ensure this.
  BuiltInRows& r = builtInRows();
  format_row& row = r.rows[i];
  for (const ServerSetting& s : kServerSettings) {
    if (row.id != s.id) continue;
    // The registry is read before the lock is taken, so a slow read does not hold up other
    // threads.
    const std::optional<std::string> set = platform::readRegistryValue(platform::kProductKeyPath, s.setting);
    std::lock_guard lock(r.mutex);
    // Starts from the default, so a setting that was removed or emptied brings the built-in server
    // back.
    const char* wanted = kBuiltInDefaults[i].server;
    if (set && !set->empty()) {
      // Each distinct text is kept once. A setting that goes from "a" to "b" and back to "a" finds
      // the first text again, so two strings are stored, not three, and the same text always has
      // the same address.
      auto known = std::find(r.texts.begin(), r.texts.end(), *set);
      if (known == r.texts.end()) known = r.texts.insert(r.texts.end(), *set);
      wanted = known->c_str();
    }
    // Comparing pointers is enough here, since equal texts share one address.
    if (row.server != wanted) row.server = wanted;
  }
  return &row;
}

// The order in which the built-in formats are offered.
constexpr int32_t kBuiltInOrder[] = {1, 24, 25, 26, 22, 15, 10, 19, 21, 2, 11, 23, 3, 20, 4, 12, 7, 5, 6, 8};
// The head of the list that registered formats never go before.
constexpr bool staysFirst(int32_t id) { return id == 1 || id == 24 || id == 25; }

// The formats registered at run time and the offering order of all formats.
struct Registry {
  // Held by pointer, so an entry keeps its address while the vector grows; register_format returns
  // references, and lookups return row pointers, that rely on this.
  std::vector<std::unique_ptr<extension_entry>> entries;
  // Counted by register_format in steps of 10 and reported as such, independent of what the vector
  // really allocates.
  int32_t capacity = 0;
  std::vector<int32_t> list;  // ended by 0 once built
};

Registry& registry() {
  static Registry r;
  return r;
}

// Returns a reference so that install_haver_file_check can assign through it; null means no check
// is installed.
format_content_check& haverCheck() {
  static format_content_check check = nullptr;
  return check;
}

counted_string textOf(const char* text) { return text == nullptr ? counted_string() : counted_string(text); }

// A null on either side matches nothing, not even another null.
bool equalsNoCase(const char* a, const char* b) {
  return a != nullptr && b != nullptr && counted_string_equals_text_nocase(counted_string(a), b);
}

bool endsWithNoCase(const counted_string& name, const counted_string& ending) {
  const int32_t n = ending.length();
  // The length is tested before the pointer is moved back, as a name shorter than the ending would
  // otherwise be read from before its start. An empty ending matches nothing.
  return n > 0 && name.length() >= n &&
         counted_string_equals_chars_nocase(counted_string(name.text() + name.length() - n, n), ending.text(),
                                            n);
}

// Decides the group by the description's last letters, ignoring case: "Rats 4.x File" is a file
// format, "Haver Database" is not. A registered description therefore influences its place in the
// list.
bool isFileFormatDescription(const char* description) {
  return endsWithNoCase(textOf(description), counted_string("file"));
}

void buildList(Registry& r) {
  // The closing 0 means a built list is never empty, so emptiness can stand for "not built yet".
  if (!r.list.empty()) return;
  r.list.assign(std::begin(kBuiltInOrder), std::end(kBuiltInOrder));
  r.list.push_back(0);
}

// Inserts a new format after the last entry that sorts before it: the
// natives first, then the formats that are not file formats, then the file
// formats, each group by description.
void insertIntoList(Registry& r, int32_t id, const char* description) {
  buildList(r);
  const bool newIsFile = isFileFormatDescription(description);
  const counted_string newDescription = textOf(description);
  size_t at = 0;
  // Starts at the last real entry, just before the closing 0, and walks towards the head. With the
  // built-in list, a new "Stata File" passes 8 (TSP Portable File) and stops after 6 (Rats
  // Portable File).
  for (size_t i = r.list.size() - 1; i-- > 0;) {
    const int32_t entry = r.list[i];
    // A new "Bank Database" sorts before every other non-file format, so it walks back to id 25
    // and lands right behind it.
    if (staysFirst(entry)) {
      at = i + 1;
      break;
    }
    const format_row* row = find_format(entry);
    const char* entryDescription = row != nullptr ? row->description : "";
    const bool entryIsFile = isFileFormatDescription(entryDescription);
    // A file format stops at the first non-file entry, while a non-file format walks past the file
    // entries. Within one group it stops at a description that is equal or sorts earlier, so
    // formats with equal descriptions stay in order of registration.
    if ((newIsFile && !entryIsFile) ||
        ((newIsFile || !entryIsFile) &&
         counted_string_compare_nocase(textOf(entryDescription), newDescription) <= 0)) {
      at = i + 1;
      break;
    }
  }
  r.list.insert(r.list.begin() + static_cast<std::ptrdiff_t>(at), id);
}

// Called before anything is stored, so a format that needs a newer program leaves the registry
// unchanged.
void checkVersion(const format_row_values& values) {
  if (values.required_version > kProgramVersion)
    throw db_exception::with_text(kErrorNeedsNewerProgram, values.name);
}

// Copies the texts into the entry first and then points the row at those copies. The row thus
// depends on its own entry and not on the caller's values, and it must be rebuilt whenever a text
// is assigned, because the assignment may replace the buffer behind the pointer.
void fill(extension_entry& e, const format_row_values& v) {
  e.name = v.name;
  e.ext = v.ext;
  e.extlist = v.extlist;
  e.description = v.description;
  e.type = v.type;
  e.shorttype = v.shorttype;
  e.server = v.server;
  e.dbidlabel = v.dbidlabel;
  e.dbid = v.dbid;
  e.row = format_row{v.id,
                     v.kind,
                     e.name.text(),
                     e.ext.text(),
                     e.extlist.text(),
                     e.description.text(),
                     e.type.text(),
                     e.shorttype.text(),
                     v.flags,
                     e.server.text(),
                     e.dbidlabel.text(),
                     v.reserved,
                     e.dbid.text()};
}

// One key=value item; a value holding a comma goes between double quotes.
void addItem(std::string& text, const char* key, const char* value) {
  // A null value writes the key alone, as in "readonly"; an empty value still writes the equals
  // sign, as in "server=".
  if (!text.empty()) text += ',';
  text += key;
  if (value == nullptr) return;
  text += '=';
  const std::string_view v(value);
  // Commas separate items, so a value holding one is quoted: extlist="dat,idx,lok".
  if (v.find(',') != std::string_view::npos) {
    text += '"';
    text += v;
    text += '"';
  } else {
    text += v;
  }
}

void addIfSet(std::string& text, const char* key, const char* value) {
  if (value != nullptr && *value != '\0') addItem(text, key, value);
}

}  // namespace

// One index runs over both tables: built-in rows first, then registered ones in order of
// registration. Past the end the result is null, which is what stops the search loops below.
const format_row* format_table_entry(int32_t i) {
  if (i < 0) return nullptr;
  if (i < kBuiltInFormatCount) return builtInRow(i);
  const Registry& r = registry();
  const auto e = static_cast<size_t>(i - kBuiltInFormatCount);
  return e < r.entries.size() ? &r.entries[e]->row : nullptr;
}

const format_row* find_format(int32_t format_id) {
  // Ids are compared in the constant table, so only the row that matches has its setting read.
  // Built-in rows are searched first and win over a registered format with the same id.
  for (int32_t i = 0; i < kBuiltInFormatCount; ++i) {
    if (kBuiltInDefaults[i].id == format_id) return builtInRow(i);
  }
  for (const auto& e : registry().entries) {
    if (e->row.id == format_id) return &e->row;
  }
  return nullptr;
}

counted_string format_display_name(int32_t format_id) {
  const format_row* row = find_format(format_id);
  return row != nullptr ? textOf(row->name) : counted_string();
}

counted_string format_extension(int32_t format_id) {
  const format_row* row = find_format(format_id);
  return row != nullptr ? textOf(row->ext) : counted_string();
}

counted_string format_extension_list(int32_t format_id) {
  const format_row* row = find_format(format_id);
  return row != nullptr ? textOf(row->extlist) : counted_string();
}

// Takes the first row whose type matches, ignoring case; 0 means none does.
int32_t format_from_type_name(const char* text) {
  for (int32_t i = 0; const format_row* row = format_table_entry(i); ++i) {
    if (equalsNoCase(row->type, text)) return row->id;
  }
  return 0;
}

int32_t format_from_type_or_short_type(const char* text) {
  for (int32_t i = 0; const format_row* row = format_table_entry(i); ++i) {
    // Both names are tested row by row, so an earlier row's short type wins over a later row's
    // full type.
    if (equalsNoCase(row->type, text) || equalsNoCase(row->shorttype, text)) return row->id;
  }
  return 0;
}

// Derives a format from a name alone, for example "bank.old.tdb" gives "tdb" and so id 1. A name
// without an extension, or with one that no row has, counts as native.
int32_t format_from_file_name(const counted_string& given) {
  const counted_string name = counted_string_trim(given);
  const std::string_view v = name.view();
  // Names in angle brackets are not file names: "<source>" means a callback, while one whose first
  // inner character is punctuation is native. The cast matters because ispunct is undefined for
  // negative char values.
  if (v.size() >= 2 && v.front() == '<' && v.back() == '>') {
    const std::string_view inside = v.substr(1, v.size() - 2);
    if (inside.empty() || std::ispunct(static_cast<unsigned char>(inside.front())) == 0)
      return formatid::kCallback;
    return formatid::kNative;
  }
  const size_t dot = v.rfind('.');
  if (dot == std::string_view::npos || dot + 1 == v.size()) return formatid::kNative;
  const counted_string ext(v.substr(dot + 1));
  for (int32_t i = 0; const format_row* row = format_table_entry(i); ++i) {
    // Formats without an extension are skipped; they can't be told from a file name.
    if (row->ext[0] == '\0' || !counted_string_equals_nocase(ext, counted_string(row->ext))) continue;
    // For Haver the extension is not enough, and the installed check must confirm the file. If
    // there is no check or it says no, the answer is kGuess at once, and later rows with the same
    // extension are not tried.
    if (row->id == formatid::kHaver) {
      const format_content_check check = haverCheck();
      if (check == nullptr || !check(name)) return formatid::kGuess;
    }
    return row->id;
  }
  return formatid::kNative;
}

// The ids end with 0. The pointer leads into the live vector, so it holds only until the next
// register_format or clear_registered_formats.
const int32_t* format_list() {
  Registry& r = registry();
  buildList(r);
  return r.list.data();
}

// Writes the row as comma-separated items and leaves out unset ones. For Haver the text starts
// name=Haver,description=Haver Database,type=Haver,shorttype=H,ext=dat.
counted_string format_row_attribute_text(const format_row& row) {
  std::string text;
  addIfSet(text, "name", row.name);
  addIfSet(text, "description", row.description);
  addIfSet(text, "type", row.type);
  addIfSet(text, "shorttype", row.shorttype);
  addIfSet(text, "ext", row.ext);
  addIfSet(text, "extlist", row.extlist);
  // A server format shows this key even when its server is empty, unlike the optional texts around
  // it.
  if (row.kind == formatkind::kServer) addItem(text, "server", row.server != nullptr ? row.server : "");
  if ((row.flags & TX_FORMAT_CREATABLE) == 0) addItem(text, "nocreate", nullptr);
  if ((row.flags & TX_FORMAT_READ_ONLY) != 0) addItem(text, "readonly", nullptr);
  if ((row.flags & TX_FORMAT_SHORT_LOCKING) != 0) addItem(text, "locking", "short");
  if ((row.flags & TX_FORMAT_LISTS_DATABASES) != 0) addItem(text, "dbids", nullptr);
  addIfSet(text, "dbidlabel", row.dbidlabel);
  addIfSet(text, "dbid", row.dbid);
  constexpr int32_t kLoginBits =
      TX_FORMAT_NAMED_DATABASES | TX_FORMAT_NEEDS_SERVER | TX_FORMAT_TAKES_USER | TX_FORMAT_TAKES_PASSWORD;
  if ((row.flags & kLoginBits) != 0) {
    std::string words;
    const auto word = [&words](const char* w) {
      if (!words.empty()) words += '|';
      words += w;
    };
    if ((row.flags & TX_FORMAT_NEEDS_SERVER) != 0) word("server");
    if ((row.flags & TX_FORMAT_TAKES_USER) != 0) word("user");
    if ((row.flags & TX_FORMAT_TAKES_PASSWORD) != 0) word("pass");
    if (row.kind == formatkind::kServer && (row.flags & TX_FORMAT_NAMED_DATABASES) != 0) word("dbid");
    // A server row with all four bits gives login=server|user|pass|dbid. A row of another kind
    // that has only TX_FORMAT_NAMED_DATABASES collects no words and gets the bare key "login".
    addItem(text, "login", words.empty() ? nullptr : words.c_str());
  }
  return counted_string(std::string_view(text));
}

counted_string format_attribute_text(int32_t format_id, int32_t create) {
  const format_row* row = find_format(format_id);
  if (row == nullptr) return counted_string();
  // Ids in the extension range are described by the extension itself, the one case where create
  // matters. The lookup above comes first, so an id that is not registered gives an empty text
  // without asking.
  if (format_id >= formatid::kFirstExtension && format_id <= formatid::kLastExtension)
    return extension_format_attribute_string(format_id, create);
  return format_row_attribute_text(*row);
}

// Adds a format and places it in the offering order. The id needs to be new, because find_format
// stops at its first match and would not reach a second entry under the same id.
extension_entry& register_format(const format_row_values& values) {
  checkVersion(values);
  Registry& r = registry();
  // Room grows by 10 whenever it is used up: the first registration sets 10, the eleventh 20.
  if (static_cast<int32_t>(r.entries.size()) == r.capacity) {
    r.entries.reserve(static_cast<size_t>(r.capacity) + 10);
    r.capacity += 10;
  }
  auto entry = std::make_unique<extension_entry>();
  fill(*entry, values);
  buildList(r);
  r.entries.push_back(std::move(entry));
  // Taken after the move, which left the local pointer empty; the entry itself has not moved.
  extension_entry& added = *r.entries.back();
  insertIntoList(r, values.id, added.row.description);
  return added;
}

// Refills a registered entry in place, so pointers to the entry and its row stay good, but texts
// read from the row earlier should be fetched again. The id keeps its place in the offering list
// even if the description changes. Built-in ids are not searched, and an unknown id gives null.
extension_entry* update_registered_format(const format_row_values& values) {
  checkVersion(values);
  for (auto& e : registry().entries) {
    if (e->row.id == values.id) {
      fill(*e, values);
      return e.get();
    }
  }
  return nullptr;
}

int32_t registered_format_count() { return static_cast<int32_t>(registry().entries.size()); }
int32_t registered_format_capacity() { return registry().capacity; }

// Destroys the entries, so references and rows obtained from them end here. The emptied list is
// rebuilt from the built-in order at its next use.
void clear_registered_formats() {
  Registry& r = registry();
  r.entries.clear();
  r.capacity = 0;
  r.list.clear();
}

counted_string strip_format_extension(int32_t format_id, const counted_string& name) {
  const counted_string ext = format_extension(format_id);
  if (ext.length() == 0) return name;
  // The dot is part of the ending, so "mytdb" keeps its name, while "bank.TDB" loses 4 of its 8
  // characters and becomes "bank". One ending is removed per call: "a.tdb.tdb" becomes "a.tdb".
  const counted_string ending = text_concat_counted_string(".", ext);
  if (!endsWithNoCase(name, ending)) return name;
  return counted_string_substring(name, 0, name.length() - ending.length());
}

counted_string add_format_extension(int32_t format_id, const counted_string& name) {
  const counted_string ext = format_extension(format_id);
  if (ext.length() == 0) return name;
  const counted_string ending = text_concat_counted_string(".", ext);
  // A name that already has the ending in any case is returned as it is. Another extension does
  // not count: for "tdb", "bank.old" becomes "bank.old.tdb".
  if (endsWithNoCase(name, ending)) return name;
  return counted_string_concat(name, ending);
}

// Replaces the check used by format_from_file_name and returns the former one, so a caller can put
// it back. Installing null makes names with Haver's extension resolve to kGuess.
format_content_check install_haver_file_check(format_content_check check) {
  const format_content_check old = haverCheck();
  haverCheck() = check;
  return old;
}

}  // namespace tamrix
