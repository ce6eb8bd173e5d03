/*
 * Keeps the listing of an open database: query clauses go to the database engine, its
 * comma-separated records become entries, and those feed the database window. Each query command
 * stores its clauses with setQuery and then calls runQuery, which reads the records and refills or
 * extends the entry list. Stores, deletes and renames change that list in place, helped by two
 * lazily built indexes by upper-cased name. Failures travel through the thread's error record, so
 * callers test it rather than rely on return values alone. Open objects stand in a process-wide
 * list from constructor to destructor, while a second list owns those kept open.
 */
#include "database/tx_database.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <memory>
#include <sstream>
#include <string_view>
#include <utility>

#include "database/db_engine_host.h"
#include "dbengine/api/tx_dbase.h"
#include "objects/object_list.h"
#include "objects/object_names.h"
#include "objects/object_window.h"
#include "output/text/text_object.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/text/wildcard_pattern.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr size_t kRecordBuffer = 2056;
// The length given to read_record stays below kRecordBuffer, so the buffer has room to spare
// behind the longest record asked for.
constexpr int kRecordRead = 1856;
constexpr size_t kAttributeLimit = 2055;
// Stands between two attribute fields and is followed by one byte holding the width of the column
// just ended; attributeTextOf writes both.
constexpr char kWidthMarker = 1;

// Borrowed pointers in order of opening: the constructor adds the object and the destructor takes
// it out, so a pointer found here belongs to an object that still exists.
std::vector<txDatabase*>& openList() {
  static std::vector<txDatabase*> list;
  return list;
}

DatabaseWindowHooks& windowHooks() {
  static DatabaseWindowHooks hooks;
  return hooks;
}

// The owning list. Erasing an element destroys the database, whose destructor then removes it from
// openList as well.
std::vector<std::unique_ptr<txDatabase>>& keptDatabases() {
  static std::vector<std::unique_ptr<txDatabase>> kept;
  return kept;
}

// The next comma-separated field of a record; quotes keep commas.
std::string_view nextField(std::string_view& rest) {
  // The quotes stay in the returned field. A doubled quote flips the flag twice, so commas after
  // it are still protected: from "a,b",c the first call returns "a,b" with its quotes and leaves
  // c.
  bool quoted = false;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '"') quoted = !quoted;
    if (rest[i] == ',' && !quoted) {
      const std::string_view field = rest.substr(0, i);
      rest.remove_prefix(i + 1);
      return field;
    }
  }
  // The last field has no comma behind it; rest becomes empty, which is how the callers' loops
  // end.
  const std::string_view field = rest;
  rest = {};
  return field;
}

// Cuts a name at its first parenthesis, so GDP(US) gives GDP; a name without one comes back whole.
std::string withoutArguments(const std::string& name) {
  const size_t open = name.find('(');
  return open == std::string::npos ? name : name.substr(0, open);
}

}  // namespace

// Entries.

dbEntry::dbEntry(std::string name, int32_t type, std::string attributes, uint8_t status)
    : name_(asciiUpperCopy(name)), type_(type), status_(status), attributes_(std::move(attributes)) {}

// The line borrows name_ and so must not outlive this entry, whereas the attributes are copied
// into the caller's buffer, cut to capacity - 1 characters and terminated. Without a buffer only
// the name and type are filled in.
void dbEntry::describeForList(ObjectListLine& line) const {
  line.name = name_.c_str();
  line.typeCode = type_;
  if (line.buffer == nullptr || line.capacity <= 0) return;
  const size_t n = std::min(attributes_.size(), static_cast<size_t>(line.capacity - 1));
  std::memcpy(line.buffer, attributes_.data(), n);
  line.buffer[n] = '\0';
}

// The low byte of the value is red and the third byte blue, so 0x000000FF is red. The status is
// the one runQuery found while mapping the name.
uint32_t dbEntry::textColour() const {
  switch (status_) {
    case kBadName: return 0x000000FF;           // red
    case kMappedObjectName: return 0x0000C000;  // the link colour, green
    case kShowsObjectName: return 0x00FF0000;   // blue
    default: return kWindowTextColour;
  }
}

// Words are compared as given, in lower case. An unknown word yields 199 rather than an error, so
// a listing can still show the object.
int32_t objectTypeOfWord(std::string_view word, bool dated) {
  struct Word {
    const char* word;
    int32_t code;
  };
  static constexpr Word kWords[] = {
      {"alpha", 15},  {"logl", 14},    {"spool", 18},   {"coef", 43},       {"link", 45},  {"svector", 2},
      {"equation", 3}, {"model", 8},   {"string", 11},  {"factor", 17},     {"matrix", 41}, {"table", 5},
      {"graph", 4},   {"pool", 12},    {"text", 6},     {"series", 44},     {"vector", 42}, {"sample", 1},
      {"system", 9},  {"var", 10},     {"scalar", 35},  {"sym", 40},        {"valmap", 16}, {"sspace", 13},
      {"statespace", 13}};
  // Group is the one word whose code depends on the record's frequency: 30 when dated, 34 when
  // not. It therefore stays out of the table.
  if (word == "group") return dated ? 30 : 34;
  for (const Word& w : kWords) {
    if (word == w.word) return w.code;
  }
  return 199;
}

// Gives the widths of the leading fixed-width columns after name and type, at most 11. The first
// field without a width ends the list, since positions behind free text have no meaning: "name,
// type, freq, start, description" gives 6 and 10.
std::vector<int32_t> columnWidthsOf(std::string_view selectList) {
  std::vector<int32_t> widths;
  std::string_view rest = selectList;
  while (!rest.empty() && widths.size() < 11) {
    const std::string field = asciiLowerCopy(trimmedText(nextField(rest), BlankSet::kSpaceTabLine));
    if (field == "name" || field == "type") continue;
    int32_t width = 0;
    if (field == "start" || field == "end") width = 10;
    else if (field == "last_write" || field == "last_update") width = 16;
    else if (field == "freq") width = 6;
    else if (field == "is_generated") width = 4;
    else if (field == "obs") width = 9;
    if (width == 0) break;
    widths.push_back(width);
  }
  return widths;
}

// Turns the rest of a record, behind name and type, into display text. With widths 6 and 10 and
// the second column a date, "A,2001-01-01 00:00,Output" becomes A, marker, 6, 2001-01-01, marker,
// 10, Output. Columns beyond the widths are joined by a comma and a blank instead. The index of
// widths and dateColumns counts from the first field after type.
std::string attributeTextOf(std::string_view rest, std::span<const int32_t> widths,
                            std::span<const bool> dateColumns) {
  std::string out;
  size_t column = 0;
  size_t i = 0;
  while (i < rest.size() && out.size() < kAttributeLimit) {
    // One field.
    std::string field;
    bool quoted = false;
    bool skipping = false;
    // Only columns that have a width can be date columns; free text must keep what follows its
    // first blank.
    const bool isDate = column < widths.size() && column < dateColumns.size() && dateColumns[column];
    for (; i < rest.size(); ++i) {
      const char c = rest[i];
      if (c == '"') quoted = !quoted;
      if (c == ',' && !quoted) break;
      if (skipping) continue;
      // A date field ends at its first blank, which drops the time of day. The scan still runs on
      // to the comma so that the next field starts in the right place.
      if (isDate && c == ' ') {
        skipping = true;
        continue;
      }
      // A tab inside a field would upset the column layout, so it becomes a blank before an
      // opening bracket and a dash elsewhere.
      if (c == '\t') {
        field += (i + 1 < rest.size() && rest[i + 1] == '[') ? " " : " -- ";
        continue;
      }
      field.push_back(c);
    }
    // The outer quotes go and each doubled quote inside becomes one, so "a""b" ends as a"b. This
    // waits until the whole field is collected because the quotes were needed to recognise commas.
    if (field.size() > 1 && field.front() == '"' && field.back() == '"') {
      std::string inner;
      for (size_t k = 1; k + 1 < field.size(); ++k) {
        inner.push_back(field[k]);
        if (field[k] == '"' && k + 2 < field.size() && field[k + 1] == '"') ++k;
      }
      field = std::move(inner);
    }
    out += field;
    if (i >= rest.size()) break;
    ++i;  // the separating comma
    if (i >= rest.size()) break;
    if (column < widths.size()) {
      out.push_back(kWidthMarker);
      out.push_back(static_cast<char>(widths[column]));
    } else {
      out += ", ";
    }
    ++column;
  }
  // The loop tests the length only between fields, so the last field may have passed the limit.
  if (out.size() > kAttributeLimit) out.resize(kAttributeLimit);
  return out;
}

// The database object.

txDatabase::txDatabase(const DBRegistryEntry& entry, bool exclusive)
    : obHolder(false), DBIOSpecification(entry, -1) {
  // The engine has to run before any open below. The object is entered in the open list even when
  // the open fails, and the failure is left in the thread's error record for the creator to test.
  startDatabaseEngine();
  openList().push_back(this);
  openDatabaseEntries().entries.push_back(std::make_unique<DBRegistryEntry>(entry_));
  // An exclusive database, or one whose format keeps its handle, stays open for the life of the
  // object. Any other is opened and closed once, just to find out now whether it can be opened.
  if (exclusive || keepsHandleOpen()) {
    // Set before the call, because reopenKeptHandle returns at once while the flag is false.
    handleKept_ = true;
    (void)reopenKeptHandle();
    if (!isOpen() && !threadErrorPending()) threadErrorSet(errorcode::kDatabaseNotFound);
  } else if (openDatabase(0) >= 0) {
    (void)close();
  }
}

txDatabase::~txDatabase() {
  ThreadErrorScope keep;
  // Its window goes first, while the entries it shows still live.
  if (windowHooks().going) windowHooks().going(*this);
  clearEntries();
  handleKept_ = false;
  // The qualified call runs the base's close directly instead of one this class may supply.
  if (isOpen()) (void)DBIOSpecification::close();
  std::erase(openList(), this);
  removeOpenDatabaseEntry(entry_.alias);
}

// The text is one per thread and shared by all databases: the next call on the same thread
// overwrites it, so a caller that needs two names must copy the first.
vstring& txDatabase::nameTempString() const {
  static thread_local vstring text;
  text = vstring(entry_.alias.c_str());
  return text;
}

namespace {

// The button bars of the database window (caption resources).
constexpr int32_t kDatabaseBar = 871;
constexpr int32_t kLinkBar = 873;
constexpr int32_t kBrowserBar = 876;

}  // namespace

int32_t txDatabase::toolbarCaptionId() const {
  const int32_t format = entry().format;
  // The built-in formats whose rows carry TX_FORMAT_BROWSER_SEARCH (the format
  // table's tests pin the set); an extension's bar follows its flags.
  switch (format) {
    case TX_FORMAT_ID_ECOWIN:
    case TX_FORMAT_ID_FACTSET:
    case TX_FORMAT_ID_DATASTREAM_XML:
    case TX_FORMAT_ID_DATASTREAM: return kBrowserBar;
    default: break;
  }
  // For an extension two of the three flags are negative, so a format with no flags set offers
  // both searches. With only TX_FORMAT_NO_SEARCH_ALL set, all is false, query is true and browse
  // is false, which selects bar 894.
  if (format >= TX_FORMAT_ID_FIRST_EXTENSION && format <= TX_FORMAT_ID_LAST_EXTENSION) {
    const int32_t attributes = formatAttributes(format);
    const bool all = (attributes & TX_FORMAT_NO_SEARCH_ALL) == 0;
    const bool query = (attributes & TX_FORMAT_NO_ATTRIBUTE_SEARCH) == 0;
    const bool browse = (attributes & TX_FORMAT_BROWSER_SEARCH) != 0;
    // Each combination of what the format offers has a bar of its own; the
    // one offering the searches without a dialog is the database bar.
    if (browse) return all ? (query ? 888 : 890) : (query ? 889 : 892);
    return all ? (query ? kDatabaseBar : 893) : (query ? 894 : 895);
  }
  // The link mode is looked at last: a browser format or an extension keeps its own bar even when
  // it is linked.
  return linkMode_ == 1 || linkMode_ == 2 ? kLinkBar : kDatabaseBar;
}

// Mode 2 with alias SALES and file /data/Sales.tdb reads "Database Link: SALES -
// (/data/sales.tdb)". A format without a row in the table leaves the part before the colon empty.
std::string txDatabase::captionText() const {
  const int32_t format = linkMode_ == 1 ? TX_FORMAT_ID_LINK : entry_.format;
  std::string description;
  if (linkMode_ == 2) {
    description = "Database Link";
  } else if (const tx_format_entry* row = get_format_attributes(format); row != nullptr && row->description) {
    description = row->description;
  }
  return description + ": " + entry_.alias + " - (" + asciiLowerCopy(entry_.name) + ")";
}

// Opens again with mode 0 for a read-only format and 1 for the others. A failed open clears
// handleKept_, so later calls return handle_ without trying again. For a database that keeps no
// handle this changes nothing.
int32_t txDatabase::reopenKeptHandle() {
  if (!handleKept_) return handle_;
  ThreadErrorScope keep;
  const bool readOnly = (formatAttributes(entry_.format) & TX_FORMAT_READ_ONLY) != 0;
  const int32_t h = openDatabase(readOnly ? 0 : 1);
  handleKept_ = h >= 0;
  return h;
}

namespace {

// The longest name of a file the file systems take (NAME_MAX).
constexpr size_t kLongestFileName = 255;
// The longest end a native database's files add to its name: the journal
// of its changes (dbengine/store/rollback_journal.cpp), written beside it
// while a command changes it.
constexpr std::string_view kLongestNativeFileEnd = ".tdb~journal";

// A native database whose journal's name would pass the longest file name is
// refused before anything is made: made, it could never be written to.
bool hasRoomForCompanionFiles(const DBRegistryEntry& entry) {
  if (entry.format != TX_FORMAT_ID_NATIVE && entry.format != TX_FORMAT_ID_NATIVE_V6) return true;
  std::string_view name(entry.name);
  if (const size_t slash = name.find_last_of('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  // The extension is counted once: it is taken off here because kLongestNativeFileEnd includes it.
  // That end has 12 characters, so a base name of 243 passes the test below and one of 244 is
  // refused. Only the part after the last slash counts.
  if (name.size() >= 4 && asciiEqualsNoCase(name.substr(name.size() - 4), ".tdb")) name.remove_suffix(4);
  if (name.size() + kLongestNativeFileEnd.size() <= kLongestFileName) return true;
  threadErrorSetWithTexts(errorcode::kCannotCreateDatabase, vstring(),
                          fileWithSystemReason(entry.name, ENAMETOOLONG));
  return false;
}

}  // namespace

// Makes the database, optionally writes its link settings, and closes it again; opening it for use
// is a separate step. The caller's entry is updated: the older native format becomes the native
// one, and a databank password replaces the entry's password.
bool txDatabase::create(DBRegistryEntry& entry, int32_t linkMode, std::string_view connection,
                        std::string_view password, std::string_view databank) {
  if (!hasRoomForCompanionFiles(entry)) return false;
  DatabaseBusyScope busy;
  startDatabaseEngine();
  DBIOSpecification spec(entry, -1);
  int handle = -1;
  if (open_database_ex(&handle, entry.format, entry.name.c_str(), 1, 1, 3000, entry.server.c_str(),
                       entry.user.c_str(), entry.password.c_str()) != 0) {
    (void)spec.translateEngineError();
    handle = -1;
  } else {
    if (entry.format == TX_FORMAT_ID_NATIVE_V6) entry.format = TX_FORMAT_ID_NATIVE;
    // A mode of -1 means an ordinary database, which gets no connection, timeout or cache
    // settings.
    if (linkMode != -1) {
      // Only the first failure is translated, so the error reported is the one that came first
      // even though the later calls still run.
      auto check = [&](int failed) {
        if (failed != 0 && !threadErrorPending()) (void)spec.translateEngineError();
      };
      check(set_connection_info(handle, linkMode, std::string(connection).c_str(), "", "",
                                std::string(databank).c_str()));
      check(set_timeout_info(handle, 60000, 30000));
      check(set_cache_control_info(handle, 1, 2000));
      if (!password.empty()) {
        check(set_database_passwords(handle, std::string(password).c_str(), std::string(password).c_str()));
        entry.password = password;
      }
    }
  }
  // The handle is closed before the error test, so that the removal below does not meet a database
  // still held open here.
  if (handle >= 0) (void)close_database(handle);
  if (threadErrorPending()) {
    // What was made is removed; its own failure does not replace the error.
    (void)remove_database_ex(entry.format, entry.name.c_str(), entry.server.c_str(), entry.user.c_str(),
                             entry.password.c_str());
    (void)clear_error();
    return false;
  }
  return true;
}

namespace {

// The alias map as an edited text: when the view closes after an edit, the
// database whose map it shows (while it is still open) takes the text back.
class AliasMapView final : public TextObject {
 public:
  explicit AliasMapView(txDatabase& database) : database_(&database) {}
  // The edit in the window is fetched first, since both the modified test and view() work on the
  // object's text.
  bool detachView() override {
    syncFromWindow();
    const std::vector<txDatabase*>& open = openDatabases();
    // The database may have been closed while the view was up. Its address is only compared with
    // the open list here and is used further on only if found.
    if (isModified() && std::find(open.begin(), open.end(), database_) != open.end()) {
      // Cleared before the update, so that one edit leads to one question even if the answer is no
      // or the save fails.
      clearModified();
      (void)database_->updateAliasMap(view());
    }
    return TextObject::detachView();
  }

 private:
  txDatabase* database_;
};

}  // namespace

// Runs one window command. The statistics and the alias map return a new view that passes to the
// caller; the other commands act on the database and return null. Errors left by a command are
// shown at the end.
viewObject* txDatabase::runView(int32_t code, int32_t /*flags*/) {
  switch (code) {
    case databasecommand::kShowAll: (void)showAll(false); break;
    case databasecommand::kEasyQuery: (void)easyQuery(false); break;
    case databasecommand::kAdvancedQuery: (void)advancedQuery(false); break;
    // Listing again follows in any case, but after a failed pack the pending error makes runQuery
    // return before it clears anything, so the old entries remain.
    case databasecommand::kPack:
      (void)packDatabase();
      (void)showAll(false);
      break;
    case databasecommand::kCheck: checkDatabase(); break;
    case databasecommand::kRename: (void)renameDatabase(std::string()); break;
    case databasecommand::kRepair:
      (void)repairDatabase();
      (void)showAll(false);
      break;
    case databasecommand::kStatistics: {
      // The engine's summary of the database as the object's text view.
      const std::string summary = statisticsText();
      if (threadErrorPending()) break;
      auto view = std::make_unique<TextObject>();
      view->appendBuffer(summary);
      return view.release();
    }
    case databasecommand::kAliasMap: {
      std::optional<std::string> text = aliasMapText();
      if (!text || threadErrorPending()) break;
      auto view = std::make_unique<AliasMapView>(*this);
      view->appendBuffer(*text);
      // Filling in the text may not count as an edit, or closing an untouched view would ask to
      // save the map.
      view->clearModified();
      return view.release();
    }
    case databasecommand::kLinkOptions: (void)editLinkOptions(); break;
    case databasecommand::kRegistryEntry: (void)databaseRegistry().editEntryFor(entry_); break;
    case databasecommand::kRegistry: (void)databaseRegistry().runRegistryDialog(); break;
    // The list is read again only when the preferences were changed, as they can alter what the
    // query returns.
    case databasecommand::kFormatPreferences:
      if (configureFormatPreferences(entry_.format, entry_.server, entry_.user, entry_.password))
        (void)showAll(false);
      break;
    default: break;
  }
  if (threadErrorPending()) showThreadError();
  return nullptr;
}

viewObject* txDatabase::runProc(int32_t code, std::span<const vstring> /*options*/, const vstring& /*arguments*/) {
  // Unlike runView, this shows no error; it stays pending for whoever issued the command.
  if (code == databasecommand::kPack) {
    if (packDatabase()) (void)showAll(false);
  }
  return nullptr;
}

const KeywordRecord* txDatabase::procTable() const { return nullptr; }

void txDatabase::contentsChanged() { repaintNeeded_ = true; }

// Queries.

std::string txDatabase::queryText() const {
  // For display, for instance "Select name, type Order By name". The engine is given the clauses
  // separately by runQuery, so this text never has to be parsed.
  std::string text = "Select " + select_;
  if (!where_.empty()) text += " Where " + where_;
  text += " Order By " + order_;
  return text;
}

// Only stores the clauses and marks them as due; nothing is read until runQuery. The header is
// built last because it is made from all three.
void txDatabase::setQuery(std::string select, std::string where, std::string order) {
  select_ = std::move(select);
  where_ = std::move(where);
  order_ = std::move(order);
  queryPending_ = true;
  queryHeader_ = queryText();
}

// Reads records of a selection already made on the handle: runQuery makes none when its second
// argument is true. The where and order clauses of the previous query stay in force, and
// queryHeader_ keeps its earlier text.
void txDatabase::runCustomSearch(std::string fieldList, bool clearFirst) {
  select_ = std::move(fieldList);
  extraColumns_ = true;
  queryPending_ = true;
  runQuery(clearFirst, true);
}

// Returns false whenever an error is pending afterwards, and shows it only if ask is set. For the
// EcoWin format nothing is listed and the call counts as done.
bool txDatabase::showAll(bool ask) {
  if (entry_.format == TX_FORMAT_ID_ECOWIN) return true;
  queryMode_ = 0;
  extraColumns_ = false;
  setQuery("name, type", "", "name");
  runQuery(true, false);
  const bool ok = !threadErrorPending();
  if (!ok && ask) showThreadError();
  return ok;
}

namespace {

// The database's type word of an object type code; empty for a type that
// has none.
std::string typeWordOfCode(int32_t code) {
  if (code == typecode::kGroup) return "group";
  static constexpr const char* kWords[] = {"alpha",  "logl",  "spool", "coef",  "link",   "equation", "model",
                                           "string", "factor", "matrix", "table", "graph",  "pool",     "text",
                                           "series", "vector", "sample", "system", "var",   "scalar",   "sym",
                                           "valmap", "sspace"};
  // The inverse is found by asking objectTypeOfWord about each word, so the codes stand in one
  // table only. A type added there needs its word here too, or the easy query cannot ask for it.
  // Code 13 gives sspace, the one of its two words listed here.
  for (const char* w : kWords) {
    if (objectTypeOfWord(w, true) == code) return w;
  }
  return {};
}

// Each blank-separated pattern is quoted and lower-cased by itself: GDP* cpi becomes "gdp*" "cpi".
std::string quotedPatterns(std::string_view text) {
  std::string out;
  std::istringstream in{std::string(text)};
  for (std::string w; in >> w;) {
    if (!out.empty()) out += ' ';
    out += '"' + asciiLowerCopy(w) + '"';
  }
  return out;
}

bool isAnyPattern(std::string_view text) {
  return trimmedText(text, BlankSet::kSpaceTabLine).empty() ||
         trimmedText(text, BlankSet::kSpaceTabLine) == "*";
}

}  // namespace

// Joins the conditions with "and", for example: name matches "gdp*" "cpi" and (type=series or
// type=link). The parentheses keep the "or" between types from taking in the other conditions.
// With no box ticked there is no type condition, so every type is listed; an empty result means no
// where clause.
std::string easyQueryCondition(const FilterDialogValues& values, bool withTypes) {
  std::vector<std::string> parts;
  if (!isAnyPattern(values.namePatterns)) parts.push_back("name matches " + quotedPatterns(values.namePatterns));
  if (!isAnyPattern(values.descriptionPattern))
    parts.push_back("description matches " + quotedPatterns(values.descriptionPattern));
  if (withTypes) {
    std::vector<std::string> types;
    const std::span<const FilterBox> boxes = filterBoxes();
    for (size_t b = 0; b < boxes.size() && b < values.boxes.size(); ++b) {
      if (!values.boxes[b]) continue;
      for (const int32_t code : boxes[b].typeCodes) {
        const std::string word = typeWordOfCode(code);
        if (!word.empty()) types.push_back("type=" + word);
      }
    }
    std::string joined;
    for (const std::string& t : types) joined += (joined.empty() ? "" : " or ") + t;
    if (!joined.empty()) parts.push_back("(" + joined + ")");
  }
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : " and ") + p;
  return out;
}

bool txDatabase::easyQuery(bool ask) {
  if (entry_.format == TX_FORMAT_ID_ECOWIN) return true;
  // A cancelled dialog returns false before the query, the mode or the list has been touched.
  if (!easyFilter_.edit("DB_EasyQuery")) return false;
  const FilterDialogValues values = easyFilter_.dialogValues();
  // The dialog's six option boxes add their columns, in this order.
  static constexpr const char* kColumns[kFilterOptionFlags] = {", freq", ", start", ", end",
                                                               ", last_update", ", description", ", label"};
  // Name and type must come first, because runQuery takes these two off the front of each record
  // before it treats the rest as attributes.
  std::string select = "name, type";
  extraColumns_ = false;
  // The columns with a fixed width are added before description and label. columnWidthsOf stops at
  // the first column without a width, so free text in front would cost the others their alignment.
  for (int32_t i = 0; i < kFilterOptionFlags; ++i) {
    if (values.options[static_cast<size_t>(i)] == 0) continue;
    select += kColumns[i];
    extraColumns_ = true;
  }
  queryMode_ = 1;
  // In link mode 1 the ticked types are left out of the condition.
  setQuery(select, easyQueryCondition(values, linkMode_ != 1), "name");
  runQuery(true, false);
  const bool ok = !threadErrorPending();
  if (!ok && ask) showThreadError();
  return ok;
}

// Brings typed clauses into the form runQuery needs. "Label, freq, name, start" becomes "name,
// type, freq, start, label": name and type move to the front, and the free-text columns go behind
// those that can have a width.
AdvancedQueryClauses advancedQueryClauses(std::string_view selectText, std::string_view whereText,
                                          std::string_view orderWord, bool descending) {
  AdvancedQueryClauses out;
  out.select = "name, type";
  bool description = false;
  bool label = false;
  const std::string lowered = asciiLowerCopy(selectText);
  std::string_view rest(lowered);
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string word = trimmedText(rest.substr(0, comma), BlankSet::kSpaceTabLine);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    // Name and type are already in the list, and a word starting with an asterisk asks for no
    // particular column.
    if (word.empty() || word == "name" || word == "type" || word.starts_with("*")) continue;
    out.extraColumns = true;
    // Description and label are only noted here and added after the loop, which also means that
    // naming one twice adds it once.
    if (word == "description") {
      description = true;
    } else if (word == "label") {
      label = true;
    } else {
      out.select += ", " + word;
    }
  }
  if (description) out.select += ", description";
  if (label) out.select += ", label";
  vstring where(std::string(whereText).c_str());
  where.lowerCaseOutsideQuotes();
  out.where = std::string(where.view());
  out.order = asciiLowerCopy(trimmedText(orderWord, BlankSet::kSpaceTabLine));
  if (descending) out.order += " desc";
  return out;
}

bool txDatabase::advancedQuery(bool ask) {
  if (entry_.format == TX_FORMAT_ID_ECOWIN) return true;
  ui::DialogRequest request;
  request.templateName = "DB_AdvancedQuery";
  // The dialog opens with the clauses of the last query, whichever command set them, each cut to a
  // fixed length.
  request.values.setText(kAdvancedSelectEdit, select_.substr(0, 255));
  request.values.setText(kAdvancedWhereEdit, where_.substr(0, 2999));
  std::string_view order(order_);
  // The stored order holds the word and perhaps "desc" behind a blank, so "name desc" fills the
  // edit with name and ticks the box. Without a blank find returns npos, and the minimum with 63
  // then takes the whole word up to that length.
  const size_t blank = order.find(' ');
  request.values.setText(kAdvancedOrderEdit, std::string(order.substr(0, std::min<size_t>(blank, 63))));
  const bool descending = blank != std::string_view::npos &&
                          trimmedText(order.substr(blank + 1), BlankSet::kSpaceTabLine) == "desc";
  request.values.setNumber(kAdvancedDescendingCheck, descending ? 1 : 0);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return false;
  const AdvancedQueryClauses clauses =
      advancedQueryClauses(answer.values.text(kAdvancedSelectEdit), answer.values.text(kAdvancedWhereEdit),
                           answer.values.text(kAdvancedOrderEdit), answer.values.number(kAdvancedDescendingCheck) != 0);
  // Mode 0 is the full listing, 1 the easy query and 2 this one.
  queryMode_ = 2;
  extraColumns_ = clauses.extraColumns;
  setQuery(clauses.select, clauses.where, clauses.order.empty() ? "name" : clauses.order);
  runQuery(true, false);
  const bool ok = !threadErrorPending();
  if (!ok && ask) showThreadError();
  return ok;
}

// Empty indexes are correct for an empty list, so both count as built. insertEntry then keeps them
// up to date as records arrive, and no later pass over the list is needed.
void txDatabase::clearEntries() {
  entries_.clear();
  entryGaps_ = 0;
  entryNameCounts_.clear();
  entryNameCountsBuilt_ = true;
  entryPlaces_.clear();
  entryPlacesBuilt_ = true;
}

// How many entries bear each upper-cased name, counted at the first request after the index was
// dropped. The reference stays usable while entries change, but the map is to be altered only in
// step with the list.
std::unordered_map<std::string, int32_t>& txDatabase::entryNameCounts() {
  if (!entryNameCountsBuilt_) {
    entryNameCounts_.clear();
    for (const std::unique_ptr<dbEntry>& e : entries_) {
      if (e != nullptr) ++entryNameCounts_[asciiUpperCopy(e->nameText())];
    }
    entryNameCountsBuilt_ = true;
  }
  // An unsorted list keeps its places from here on, so that the first store
  // over a listed object does not pass over the whole list.
  if (!sorted_) (void)entryPlaces();
  return entryNameCounts_;
}

// The positions of each name in ascending order, as the list is walked from the front; removeEntry
// relies on the first being the earliest entry. Gaps have no position.
std::unordered_map<std::string, std::vector<size_t>>& txDatabase::entryPlaces() {
  if (!entryPlacesBuilt_) {
    entryPlaces_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i] != nullptr) entryPlaces_[asciiUpperCopy(entries_[i]->nameText())].push_back(i);
    }
    entryPlacesBuilt_ = true;
  }
  return entryPlaces_;
}

// Moves the entries together over the null places left by removeEntry. For A, gap, B, gap, C the
// table moved holds 0, 1, 1, 2, 2, so C goes from place 4 to 2, and entryPlaces_ is corrected by
// lookup instead of being rebuilt.
void txDatabase::closeEntryGaps() {
  if (entryGaps_ == 0) return;
  // Each kept entry's new place is its old one less the gaps before it.
  std::vector<size_t> moved(entries_.size());
  size_t kept = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    moved[i] = kept;
    // Before the first gap source and target are the same element; a unique_ptr assigned to itself
    // this way keeps its object.
    if (entries_[i] != nullptr) entries_[kept++] = std::move(entries_[i]);
  }
  entries_.resize(kept);
  entryGaps_ = 0;
  if (!entryPlacesBuilt_) return;
  for (auto& [name, places] : entryPlaces_) {
    for (size_t& place : places) place = moved[place];
  }
}

// The pointers are borrowed: each is good until its entry is removed or the list cleared. Gaps are
// left out, so a position in this result need not be the position in entries_.
std::vector<dbEntry*> txDatabase::entries() const {
  std::vector<dbEntry*> out;
  out.reserve(entries_.size() - entryGaps_);
  for (const std::unique_ptr<dbEntry>& e : entries_) {
    if (e != nullptr) out.push_back(e.get());
  }
  return out;
}

// Takes out the first entry of the name in list order.
void txDatabase::removeEntry(std::string_view name) {
  auto& counts = entryNameCounts();
  const std::string upper = asciiUpperCopy(name);
  const auto counted = counts.find(upper);
  // A name that is not listed costs one lookup instead of a walk through the list, which matters
  // when runQuery calls this for every record it adds.
  if (counted == counts.end()) return;
  // A sorted list has its entry erased at once, since the binary search in insertEntry cannot cope
  // with gaps. Everything behind it shifts, so the places index is given up.
  if (sorted_) {
    closeEntryGaps();
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const std::unique_ptr<dbEntry>& e) { return asciiEqualsNoCase(e->nameText(), name); });
    if (it == entries_.end()) return;
    entries_.erase(it);
    entryPlacesBuilt_ = false;
  } else {
    auto& places = entryPlaces();
    const auto placed = places.find(upper);
    if (placed == places.end() || placed->second.empty()) return;
    // In an unsorted list the entry only leaves a null behind. No other entry moves, so the
    // remaining places stay valid without a pass over the list.
    entries_[placed->second.front()].reset();
    ++entryGaps_;
    placed->second.erase(placed->second.begin());
    if (placed->second.empty()) places.erase(placed);
  }
  if (--counted->second == 0) counts.erase(counted);
  // The gaps are closed once they are as many as the entries, so that
  // closing them costs a constant per entry taken out.
  if (entryGaps_ > 64 && 2 * entryGaps_ > entries_.size()) closeEntryGaps();
}

// Takes ownership of the entry in every case; a refused one is destroyed, so the caller must not
// use its pointer after false. A refusal leaves kAlreadyExists pending for the caller to clear or
// report.
bool txDatabase::insertEntry(dbEntry* raw) {
  std::unique_ptr<dbEntry> entry(raw);
  auto& list = entries_;
  if (!sorted_) {
    // Both indexes are updated before the push, while entry still holds the object and list.size()
    // is the place it is about to take. An index not built yet is left alone.
    if (entryNameCountsBuilt_) ++entryNameCounts_[asciiUpperCopy(entry->nameText())];
    if (entryPlacesBuilt_) entryPlaces_[asciiUpperCopy(entry->nameText())].push_back(list.size());
    list.push_back(std::move(entry));
    return true;
  }
  // In name order, refusing a second entry of one name.
  closeEntryGaps();
  // Halves the range until low is the first place whose name is greater. Putting BBB into AAA,
  // CCC, EEE compares CCC, then AAA, and ends with low = 1. The list must already be in the order
  // of compareNamesForSort.
  size_t low = 0;
  size_t high = list.size();
  while (low < high) {
    const size_t mid = (low + high) / 2;
    const int32_t c = compareNamesForSort(list[mid]->name(), entry->name());
    if (c == 0) {
      threadErrorSetWithTexts(errorcode::kAlreadyExists, vstring(entry->name()), vstring());
      return false;
    }
    if (c < 0) low = mid + 1;
    else high = mid;
  }
  if (entryNameCountsBuilt_) ++entryNameCounts_[asciiUpperCopy(entry->nameText())];
  // Entries behind the new one move up by one, so the stored places no longer hold.
  entryPlacesBuilt_ = false;
  list.insert(list.begin() + static_cast<ptrdiff_t>(low), std::move(entry));
  return true;
}

// Runs the clauses stored last and fills the entry list. With clearFirst unset the records are
// added to the list, each replacing an entry of its name. It returns at once with an error pending
// or no query due; the outcome is read from the thread's error record.
void txDatabase::runQuery(bool clearFirst, bool noSearch) {
  DatabaseBusyScope busy;
  if (threadErrorPending() || !queryPending_) return;
  // Cleared before the work starts, so a query that fails is not repeated until new clauses are
  // set.
  queryPending_ = false;
  // A handle opened here is closed here; one that was open before stays open for its owner.
  const bool wasOpen = isOpen();
  if (!wasOpen) {
    int handle = -1;
    startDatabaseEngine();
    if (open_database_ex(&handle, entry_.format, entry_.name.c_str(), 0, 0, 3000, entry_.server.c_str(),
                         entry_.user.c_str(), entry_.password.c_str()) != 0) {
      (void)translateEngineError();
      return;
    }
    handle_ = handle;
  }
  repaintNeeded_ = true;
  if (clearFirst) clearEntries();
  // Formats other than the native one get their entries placed by binary search. Native records
  // are appended in the order the engine returns them, and such a list is marked sorted only after
  // the last record has been read.
  sorted_ = entry_.format != TX_FORMAT_ID_NATIVE && order_ == "name";

  const std::vector<int32_t> widths = columnWidthsOf(select_);
  // Name and type are skipped just as in columnWidthsOf, so that one index serves both lists.
  std::vector<bool> dateColumns;
  {
    std::string_view rest = select_;
    while (!rest.empty()) {
      const std::string f = asciiLowerCopy(trimmedText(nextField(rest), BlankSet::kSpaceTabLine));
      if (f == "name" || f == "type") continue;
      dateColumns.push_back(f == "start" || f == "end");
    }
  }
  const std::vector<char> dateFlags(dateColumns.begin(), dateColumns.end());
  // A vector of bool has no array of bools behind it that a span could refer to, so the flags are
  // copied into a plain array. Its 11 places match the limit on widths.
  bool dates[11] = {};
  for (size_t k = 0; k < std::min<size_t>(11, dateFlags.size()); ++k) dates[k] = dateFlags[k] != 0;

  // Has to run on each way out after the open, or a handle opened here would stay open. The error
  // is translated before this, as clear_error drops the engine's own record of it.
  auto finish = [&] {
    if (!wasOpen) {
      (void)close_database(handle_);
      (void)clear_error();
      handle_ = -1;
    }
  };
  if (!noSearch) {
    // The frequency is put in front of the chosen columns so that the type of a group can be told;
    // a custom search has no such extra field.
    const std::string fields = "freq, " + select_;
    if (select_record_by_search(handle_, fields.c_str(), where_.c_str(), order_.c_str()) != 0) {
      (void)translateEngineError();
      finish();
      return;
    }
  }
  auto last = std::chrono::steady_clock::now();
  std::vector<char> buffer(kRecordBuffer);
  int32_t count = 0;
  for (;;) {
    int found = 0;
    int length = 0;
    if (read_record(handle_, &found, buffer.data(), kRecordRead, &length, ",") != 0) {
      (void)translateEngineError();
      break;
    }
    if (found == 0) break;
    // The reported length is held between 0 and kRecordRead, and the text also ends at the first
    // null byte, whichever comes earlier.
    std::string_view rest(buffer.data(), strnlen(buffer.data(), std::min<size_t>(std::max(length, 0), kRecordRead)));
    bool dated = true;
    // A frequency beginning with a full stop marks an undated object. The field is taken off here
    // whether or not the type turns out to need it.
    if (!noSearch) dated = !trimmedText(nextField(rest), BlankSet::kSpaceTabLine).starts_with(".");
    std::string name = trimmedText(nextField(rest), BlankSet::kSpaceTabLine).substr(0, 255);
    // When records are added to an existing list the earlier entry goes first; otherwise a sorted
    // list would refuse the new one and keep the old attributes.
    if (!clearFirst) removeEntry(name);
    const std::string typeWord = trimmedText(nextField(rest), BlankSet::kSpaceTabLine);
    if (typeWord.empty()) break;
    const int32_t type = objectTypeOfWord(typeWord, dated);
    const std::string attributes =
        attributeTextOf(trimmedText(rest, BlankSet::kSpaceTabLine), widths, std::span<const bool>(dates, 11));
    uint8_t status = dbEntry::kPlain;
    // A stored name that maps to an object name is listed under the latter. Failing that, a name
    // which itself maps to a stored one is marked as such. Only the remaining names are checked
    // for validity.
    if (std::string objectName = mapToObjectName(name); !objectName.empty()) {
      status = dbEntry::kShowsObjectName;
      name = objectName;
    } else if (!mapToStoredName(name).empty()) {
      status = dbEntry::kMappedObjectName;
    } else {
      // The arguments are taken off because parentheses are no part of an object name: GDP(US) is
      // judged as GDP. C and RESID are marked although they may be well-formed names.
      const std::string bare = asciiUpperCopy(withoutArguments(name));
      if (isValidObjectName(vstring(bare.c_str()), false) != 0 || bare == "C" || bare == "RESID")
        status = dbEntry::kBadName;
    }
    if (!insertEntry(new dbEntry(name, type, attributes, status))) {
      // A second object of one name in a name-ordered listing is skipped,
      // so that one duplicate does not cost the whole list.
      if (currentThreadErrorCode() == errorcode::kAlreadyExists) threadErrorClear();
    } else {
      ++count;
    }
    const auto now = std::chrono::steady_clock::now();
    // At most twice a second the window gets its messages and the count is shown, which keeps a
    // long query responsive and lets the user break it off.
    if (now - last > std::chrono::milliseconds(500)) {
      (void)pumpMessagesAndCheckBreak();
      contentsChanged();
      ui::setStatusText(std::to_string(count) + " matches");
      last = now;
    }
    if (threadErrorPending()) break;
  }
  if (!threadErrorPending()) {
    if (order_ == "name") sorted_ = true;
    ui::setStatusText("Query complete");
  } else if (currentThreadErrorCode() == errorcode::kUserBreak) {
    (void)abort_selection(handle_);
    (void)clear_error();
    threadErrorClear();
    ui::setStatusText("Query aborted by user");
  } else {
    clearEntries();
    ui::clearStatusText();
  }
  finish();
}

// A changed list may no longer satisfy the where clause, so the header stops quoting the query.
// Without a where clause the header still holds and is left as it is.
void txDatabase::markOutOfDate() {
  if (!where_.empty() && queryHeader_.starts_with("Select")) queryHeader_ = "Out of date query";
}

// The old entry goes first, because a sorted list refuses a second one of the same name.
void txDatabase::replaceEntry(std::string_view name) {
  removeEntry(name);
  addEntryByName(name);
  contentsChanged();
}

void txDatabase::addEntryByName(std::string_view name) {
  // The native engine is asked for the stored name and type. For other formats the object is
  // listed as a series, code 44, without a lookup.
  if (entry_.format == TX_FORMAT_ID_NATIVE) {
    const bool wasOpen = isOpen();
    if (wasOpen || openDatabase(0) >= 0) {
      char buffer[301] = {};
      int length = 0;
      if (select_record_by_name(handle_, buffer, 300, &length, ",", "freq,name,type", std::string(name).c_str()) ==
          0) {
        // The fields come back as freq, name, type; the frequency is passed over, and an empty
        // type counts as a series.
        std::string_view rest(buffer, strnlen(buffer, 300));
        (void)nextField(rest);
        const std::string found = trimmedText(nextField(rest), BlankSet::kSpaceTabLine);
        const std::string word = trimmedText(nextField(rest), BlankSet::kSpaceTabLine);
        if (!found.empty()) (void)insertEntry(new dbEntry(found, word.empty() ? 44 : objectTypeOfWord(word, true)));
      } else {
        (void)translateEngineError();
      }
      if (!wasOpen) (void)close();
    }
  } else {
    (void)insertEntry(new dbEntry(std::string(name), 44));
  }
  markOutOfDate();
  contentsChanged();
}

// Lists an object whose type the caller already knows, without asking the engine. With check set
// the header of a filtered query is marked out of date.
void txDatabase::addEntryForObject(std::string_view name, int32_t type, bool check) {
  const std::string upper = asciiUpperCopy(name);
  removeEntry(upper);
  (void)insertEntry(new dbEntry(upper, type));
  if (check) markOutOfDate();
  contentsChanged();
}

std::vector<dbEntry*> txDatabase::matchingEntries(std::string_view patternIn) const {
  std::string pattern = asciiUpperCopy(patternIn);
  // In this format names carry arguments, so a bare GDP is widened to GDP(* to reach GDP(US); a
  // pattern with a closing parenthesis is taken as complete.
  if (entry_.format == TX_FORMAT_ID_KVBBASE && pattern.find(')') == std::string::npos) pattern += "(*";
  std::vector<dbEntry*> out;
  for (dbEntry* e : entries()) {
    if (firstWordMatchesNoCase(e->name(), pattern)) out.push_back(e);
  }
  return out;
}

// The objects are deleted in the database first; if that fails, the list is left as it was.
bool txDatabase::deleteEntries(std::string_view pattern, bool refresh) {
  if (!deleteObjects(asciiLowerCopy(pattern))) return false;
  // The loop takes entries out without adjusting the counts and places, so these are dropped
  // beforehand.
  forgetEntryNameCounts();
  // The matches are gathered into a vector of their own, so erasing from entries_ does not disturb
  // the loop. The pointers are only compared here.
  for (dbEntry* e : matchingEntries(pattern)) {
    std::erase_if(entries_, [e](const std::unique_ptr<dbEntry>& p) { return p.get() == e; });
  }
  if (refresh) contentsChanged();
  return true;
}

// Renames in the database first and then in the list. The part from the first parenthesis on is
// kept: GDP renamed to OUTPUT turns GDP(US) into OUTPUT(US).
bool txDatabase::renameEntries(std::string_view oldNameIn, std::string_view newNameIn) {
  const std::string oldName = asciiUpperCopy(oldNameIn);
  const std::string newName = asciiUpperCopy(newNameIn);
  if (!renameObject(oldName, newName)) return false;
  forgetEntryNameCounts();
  for (dbEntry* e : matchingEntries(oldName)) {
    const std::string current = e->name();
    const size_t open = current.find('(');
    std::string renamed = newName;
    if (open != std::string::npos) renamed += current.substr(open);
    // A new name can belong elsewhere in a sorted list, so the entry is taken out and inserted
    // again. If the name is already listed, insertEntry destroys the entry, the listed one stays
    // and the error is cleared.
    if (sorted_) {
      auto it = std::find_if(entries_.begin(), entries_.end(),
                             [e](const std::unique_ptr<dbEntry>& p) { return p.get() == e; });
      std::unique_ptr<dbEntry> taken = std::move(*it);
      entries_.erase(it);
      taken->setName(renamed);
      if (!insertEntry(taken.release())) threadErrorClear();
    } else {
      e->setName(renamed);
    }
    contentsChanged();
  }
  return true;
}

// Tries numbers upward from *startNumber, or from 1 when it is null or not positive. On return
// *startNumber holds the number used, so a caller wanting another name must go one further. An
// empty result means the database could not be opened.
std::string txDatabase::nextFreeName(std::string_view baseIn, int32_t* startNumber) {
  const std::string base = baseIn.empty() ? std::string("VAR") : asciiUpperCopy(baseIn);
  int32_t n = startNumber != nullptr && *startNumber > 0 ? *startNumber : 1;
  const bool wasOpen = isOpen();
  if (!wasOpen && openDatabase(0) < 0) return {};
  std::string name;
  for (;; ++n) {
    // Numbers below ten get a leading zero: VAR01, VAR09, VAR10, VAR100.
    name = base + (n < 10 ? "0" : "") + std::to_string(n);
    char buffer[301] = {};
    int length = 0;
    // A lookup that fails ends the search and its name is taken as free; the engine's error is
    // cleared since it is the expected outcome.
    if (select_record_by_name(handle_, buffer, 300, &length, ",", "name", name.c_str()) != 0) {
      (void)clear_error();
      break;
    }
  }
  if (!wasOpen) (void)close();
  if (startNumber != nullptr) *startNumber = n;
  return name;
}

// Two blanks go before each name and the first pair is cut off at the end. With nothing selected
// all entries are meant, but only if there are fewer than 50; a longer list gives an empty text.
std::string txDatabase::selectedNames(std::span<dbEntry* const> names) const {
  constexpr size_t kTextBuffer = 131040;
  std::string text;
  if (!names.empty()) {
    for (dbEntry* e : names) {
      // Stops 300 characters early, which leaves room for the name that is added next.
      if (text.size() >= kTextBuffer - 300) break;
      text += "  " + std::string(e->name());
    }
  } else {
    const std::vector<dbEntry*> all = entries();
    if (!all.empty() && all.size() < 50) {
      for (dbEntry* e : all) text += "  " + std::string(e->name());
    }
  }
  if (text.size() > 2) text = text.substr(2);
  else text.clear();
  if (text.size() > kTextBuffer) text.resize(kTextBuffer);
  return asciiLowerCopy(text);
}

std::optional<std::string> txDatabase::aliasMapText() {
  // Opening the database is what can supply the map, so it is opened and closed once and the
  // pointer tested again.
  if (aliasMap_ == nullptr) {
    if (openDatabase(0) < 0) return std::nullopt;
    (void)close();
  }
  if (aliasMap_ == nullptr) return std::nullopt;
  (void)alias_map_sort(aliasMap_);
  std::vector<char> buffer(32000);
  int length = 0;
  int failed = alias_map_write_to_buffer(aliasMap_, buffer.data(), static_cast<int>(buffer.size()), &length);
  // The engine reports the length it needs. A map of 40000 characters does not fit the first
  // 32000, so the buffer grows to 45000 and the text is written again.
  if (failed == 0 && length > static_cast<int>(buffer.size())) {
    buffer.assign(static_cast<size_t>(length) + 5000, '\0');
    failed = alias_map_write_to_buffer(aliasMap_, buffer.data(), static_cast<int>(buffer.size()), &length);
  }
  (void)alias_map_unsort(aliasMap_);
  // Tested only after the map has been unsorted, so a failed write does not leave it in the order
  // used for the text.
  if (failed != 0) {
    (void)translateEngineError();
    return std::nullopt;
  }
  return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

bool txDatabase::updateAliasMap(std::string_view text) {
  if (aliasMap_ == nullptr) return false;
  const CommandProcessorState& state = commandProcessorState();
  // The question is put only to a user at work; under a running program or with prompts off the
  // map is updated without asking.
  if (!state.programRunning && !state.noPrompt) {
    const ObjectWindow* frame = window();
    if (!ui::askYesNo("Changes have been made. Do you want to update the Alias Map?",
                      frame != nullptr ? frame->nativeWindow() : nullptr)) {
      return false;
    }
  }
  // The map is read from upper-cased text, in line with the upper-cased names of the entries.
  const std::string upper = asciiUpperCopy(text);
  const std::string& file = globalSettings().objectAliasFile;
  if (alias_map_read_from_buffer(aliasMap_, upper.c_str(), static_cast<int>(upper.size())) != 0 ||
      alias_map_save(aliasMap_, file.c_str(), entry_.name.c_str(), entry_.name.c_str()) != 0) {
    (void)translateEngineError();
    showThreadError();
    return false;
  }
  return true;
}

// The text is meaningful only if no error is pending afterwards. The buffer starts as zeros and
// the engine is given one byte less than its size, so the result is terminated.
std::string txDatabase::statisticsText() {
  if (openDatabase(0) < 0) return {};
  std::vector<char> buffer(1024);
  int length = 0;
  if (get_summary_info(handle_, buffer.data(), 1023, &length) != 0) (void)translateEngineError();
  (void)close();
  return std::string(buffer.data(), strnlen(buffer.data(), 1023));
}

namespace {

// A field read as an integer: leading blanks and a sign, then digits; what
// follows is ignored and no digits give 0.
int32_t leadingInteger(std::string_view text) {
  size_t i = text.find_first_not_of(" \t");
  if (i == std::string_view::npos) return 0;
  bool negative = false;
  if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
  int64_t value = 0;
  // Accumulation stops once the value has nine digits, so it is at most 999999999 and fits 32
  // bits: 1234567890 is read as 123456789.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000000; ++i) value = value * 10 + (text[i] - '0');
  return static_cast<int32_t>(negative ? -value : value);
}

std::string fieldOf(int64_t value) { return std::to_string(value).substr(0, 7); }

// The product is formed in 64 bits and held to the 32-bit range: 3000000 seconds would be
// 3000000000 milliseconds and becomes 2147483647.
int32_t millisecondsOf(int32_t seconds) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{seconds} * 1000, INT32_MIN, INT32_MAX));
}

}  // namespace

bool txDatabase::editLinkOptions() {
  int days = 0, kilobytes = 0, connect = 0, conversation = 0;
  // The settings are read with the database open and it is closed before the dialog appears, so it
  // is not held while the user thinks.
  if (openDatabase(0) < 0) return false;
  if (get_cache_control_info(handle_, &days, &kilobytes) != 0 ||
      get_timeout_info(handle_, &connect, &conversation) != 0) {
    (void)translateEngineError();
  }
  (void)close();
  if (threadErrorPending()) return false;
  ui::DialogRequest request;
  request.templateName = "DB_LINK_OPTIONS";
  request.values.setText(kLinkDaysEdit, fieldOf(days));
  request.values.setText(kLinkKilobytesEdit, fieldOf(kilobytes));
  // The engine keeps timeouts in milliseconds and the dialog shows seconds: the 60000 set by
  // create appears as 60.
  request.values.setText(kLinkConnectEdit, fieldOf(connect / 1000));
  request.values.setText(kLinkConversationEdit, fieldOf(conversation / 1000));
  while (true) {
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    // A reset does not wait for OK, and cancelling afterwards does not undo it. The typed values
    // are carried into the next round but are not stored by the reset.
    if (answer.button == kLinkResetCache || answer.button == kLinkResetAndClear) {
      // The reset runs at once and the dialog comes back with what was typed.
      if (openDatabase(1) >= 0) {
        if ((answer.button == kLinkResetCache ? reset_cache(handle_) : clear_database(handle_)) != 0) {
          (void)translateEngineError();
        }
        (void)close();
      }
      if (threadErrorPending()) showThreadError();
      request.values = answer.values;
      continue;
    }
    if (answer.button != ui::kAnswerOk) return false;
    const int32_t newDays = leadingInteger(answer.values.text(kLinkDaysEdit));
    const int32_t newKilobytes = leadingInteger(answer.values.text(kLinkKilobytesEdit));
    const int32_t newConnect = millisecondsOf(leadingInteger(answer.values.text(kLinkConnectEdit)));
    const int32_t newConversation = millisecondsOf(leadingInteger(answer.values.text(kLinkConversationEdit)));
    if (openDatabase(1) < 0) return false;
    if (set_timeout_info(handle_, newConnect, newConversation) != 0 ||
        set_cache_control_info(handle_, newDays, newKilobytes) != 0) {
      (void)translateEngineError();
    }
    (void)close();
    return !threadErrorPending();
  }
}

// The open databases.

const std::vector<txDatabase*>& openDatabases() { return openList(); }

// Two entries mean the same database if name and server agree without regard to case; the alias
// plays no part. The pointer is borrowed, and the earliest opened match is returned.
txDatabase* findOpenDatabase(const DBRegistryEntry& entry) {
  for (txDatabase* db : openList()) {
    if (asciiEqualsNoCase(db->entry().name, entry.name) && asciiEqualsNoCase(db->entry().server, entry.server)) return db;
  }
  return nullptr;
}

// Closes only a database that keepOpenDatabase owns. One that is open but owned elsewhere is left
// alone.
void closeOpenDatabase(const DBRegistryEntry& entry) {
  txDatabase* db = findOpenDatabase(entry);
  if (db == nullptr) return;
  auto& kept = keptDatabases();
  auto it = std::find_if(kept.begin(), kept.end(), [db](const std::unique_ptr<txDatabase>& p) { return p.get() == db; });
  if (it != kept.end()) kept.erase(it);
}

// Takes ownership and returns a borrowed pointer, which stays good while the list grows since only
// the owning pointers move. The window hook runs after the database is stored.
txDatabase* keepOpenDatabase(std::unique_ptr<txDatabase> database) {
  keptDatabases().push_back(std::move(database));
  txDatabase* kept = keptDatabases().back().get();
  if (windowHooks().shown) windowHooks().shown(*kept);
  return kept;
}

// Hands back the hooks that were in force, so that a caller can install them again later.
DatabaseWindowHooks installDatabaseWindowHooks(DatabaseWindowHooks hooks) {
  return std::exchange(windowHooks(), std::move(hooks));
}

void closeAllOpenDatabases() { keptDatabases().clear(); }

}  // namespace tamrix
