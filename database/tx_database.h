#pragma once
// An open database as an object: a holder whose members are the directory
// entries of the objects the last query found, and the database's I/O
// specification through which the engine is opened, queried and closed.
// Its window is the database window's; here it is the object, its queries
// and the list of open databases.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <utility>

#include "database/db_io_specification.h"
#include "objects/keywords/database_command_codes.h"
#include "objects/ob_holder.h"
#include "runtime/object.h"
#include "workfile/pages/object_filter.h"

namespace tamrix {

inline constexpr int32_t kDatabaseTypeCode = 50;
inline constexpr int32_t kDatabaseEntryTypeCode = 53;
inline constexpr int32_t kPackProcedure = databasecommand::kPack;
inline constexpr int32_t kShowAllView = databasecommand::kShowAll;

// One object of a database listing.
class dbEntry : public object {
 public:
  enum Status : uint8_t { kPlain = 0, kBadName = 1, kMappedObjectName = 2, kShowsObjectName = 3 };

  dbEntry(std::string name, int32_t type, std::string attributes = {}, uint8_t status = kPlain);

  int32_t typeCode() const override { return kDatabaseEntryTypeCode; }
  const char* name() const override { return name_.c_str(); }
  // The name without a call through the object or a count of its length.
  const std::string& nameText() const { return name_; }
  void describeForList(ObjectListLine& line) const override;
  uint32_t textColour() const override;

  int32_t objectType() const { return type_; }
  uint8_t status() const { return status_; }
  const std::string& attributes() const { return attributes_; }
  void setName(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
  int32_t type_;
  uint8_t status_;
  std::string attributes_;
};

// The object type code of an engine type word; 199 for an unknown word. A
// group is 30 when dated, 34 when not.
int32_t objectTypeOfWord(std::string_view word, bool dated);

// The column widths of a select list: "name" and "type" skipped, the first
// field without a width ends the list; at most 11.
std::vector<int32_t> columnWidthsOf(std::string_view selectList);
// The attribute text of the rest of a record (after frequency, name and
// type): the values, each followed by byte 1 and its width while widths
// remain, else by ", ". `dateColumns` marks the start and end columns.
std::string attributeTextOf(std::string_view rest, std::span<const int32_t> widths,
                            std::span<const bool> dateColumns);

// The query an advanced-query answer stands for: the select list starts
// with "name, type" and ends with description and label when given; the
// where clause is lower-cased outside double quotes.
struct AdvancedQueryClauses {
  std::string select;
  std::string where;
  std::string order;
  bool extraColumns = false;
};
AdvancedQueryClauses advancedQueryClauses(std::string_view selectText, std::string_view whereText,
                                          std::string_view orderWord, bool descending);
// The where clause of an easy-query answer: the name and description
// patterns ("*" left out) and, with types, the ticked type groups as
// "type=" conditions joined by " or " in parentheses, all joined by " and ".
std::string easyQueryCondition(const FilterDialogValues& values, bool withTypes);

// Controls of the advanced-query dialog.
inline constexpr int32_t kAdvancedSelectEdit = 1150;
inline constexpr int32_t kAdvancedWhereEdit = 1151;
inline constexpr int32_t kAdvancedOrderEdit = 1152;
inline constexpr int32_t kAdvancedDescendingCheck = 1153;  // Ascending 1153, Descending 1154: the index is 1 when descending

// Controls of the link-options dialog: days before refreshing, cache size in
// kilobytes, and the connect and conversation timeouts in seconds; the two
// reset buttons end the dialog with their ids.
inline constexpr int32_t kLinkDaysEdit = 1850;
inline constexpr int32_t kLinkKilobytesEdit = 1851;
inline constexpr int32_t kLinkResetCache = 1852;
inline constexpr int32_t kLinkResetAndClear = 1853;
inline constexpr int32_t kLinkConnectEdit = 1854;
inline constexpr int32_t kLinkConversationEdit = 1855;

// An open database as a named object: a holder of the entries the last query
// found.
class txDatabase : public obHolder, public DBIOSpecification {
 public:
  txDatabase(const DBRegistryEntry& entry, bool exclusive);
  ~txDatabase() override;

  int32_t typeCode() const override { return kDatabaseTypeCode; }
  vstring& nameTempString() const override;
  viewObject* runView(int32_t code, int32_t flags) override;
  viewObject* runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) override;
  const KeywordRecord* procTable() const override;
  void contentsChanged() override;

  // "Tamrix Database: MACRO - (c:\data\macro.tdb)".
  std::string captionText() const;
  // The caption resource of the window's button bar, by the format: the
  // browser bar for the formats whose browser shows their data, one bar
  // for each combination of the search bits of an extension's format, the
  // link bar for a database that links, else the database bar.
  int32_t toolbarCaptionId() const;
  // Creates the database of the entry (with the link settings for a link
  // mode other than -1); false with the error pending, the half-made
  // database removed.
  [[nodiscard]] static bool create(DBRegistryEntry& entry, int32_t linkMode, std::string_view connection,
                                   std::string_view password, std::string_view databank);

  // Queries.
  [[nodiscard]] bool showAll(bool ask);
  // The object-filter dialog "DB_EasyQuery" edits the query; false when
  // cancelled or when the query failed.
  [[nodiscard]] bool easyQuery(bool ask);
  // The "DB_AdvancedQuery" dialog edits the query; false when cancelled or
  // when the query failed.
  [[nodiscard]] bool advancedQuery(bool ask);
  // Runs the pending query into the entries.
  void runQuery(bool clearFirst, bool noSearch);
  // The selection a format's own dialog or browser made in the engine, read
  // into the entries with the field list it returned as the select list
  // and its columns shown.
  void runCustomSearch(std::string fieldList, bool clearFirst);
  void setQuery(std::string select, std::string where, std::string order);
  std::string queryText() const;
  const std::string& queryHeader() const { return queryHeader_; }
  void markOutOfDate();
  void addEntryByName(std::string_view name);
  void addEntryForObject(std::string_view name, int32_t type, bool check);
  // After a copy into the database: the name's entry read again.
  void replaceEntry(std::string_view name);
  [[nodiscard]] bool deleteEntries(std::string_view pattern, bool refresh);
  [[nodiscard]] bool renameEntries(std::string_view oldName, std::string_view newName);
  std::vector<dbEntry*> matchingEntries(std::string_view pattern) const;
  std::vector<dbEntry*> entries() const;

  // The first of base01, base02 ... from the start number that the
  // database does not hold; the number used is written back.
  std::string nextFreeName(std::string_view base, int32_t* startNumber);
  std::string selectedNames(std::span<dbEntry* const> names) const;
  // The statistics text of the engine.
  std::string statisticsText();
  // The alias map's pairs sorted, one "left=right" a line; nothing when the
  // database has no alias map (opened to find it).
  std::optional<std::string> aliasMapText();
  // The edited alias map text read back into the map, upper-cased, and saved
  // to the alias file, after "Changes have been made. Do you want to update
  // the Alias Map?" unless no question may be asked. False when the user said
  // No or it failed (shown).
  bool updateAliasMap(std::string_view text);
  // The link-options dialog over the database's cache and timeout settings;
  // true when OK stored them.
  [[nodiscard]] bool editLinkOptions();

  bool handleKept() const { return handleKept_; }
  // Opens the kept handle again (a database that keeps none answers its
  // handle at once).
  int32_t reopenKeptHandle();
  void setHandleKeptFlag(bool kept) { handleKept_ = kept; }
  int32_t queryMode() const { return queryMode_; }
  const std::string& selectList() const { return select_; }
  const std::string& whereClause() const { return where_; }
  const std::string& orderClause() const { return order_; }
  bool sortedEntries() const { return sorted_; }
  bool queryPending() const { return queryPending_; }
  // What a browser of the format lists: the entries emptied, the header's
  // text, the attribute columns shown, and an entry taken in name order
  // (false, with error 8 pending, for a name already listed).
  void clearListing() { clearEntries(); }
  void setQueryHeader(std::string text) { queryHeader_ = std::move(text); }
  void setExtraColumns(bool shown) { extraColumns_ = shown; }
  bool extraColumns() const { return extraColumns_; }
  [[nodiscard]] bool addListedEntry(std::string name, int32_t type, std::string attributes) {
    return insertEntry(new dbEntry(std::move(name), type, std::move(attributes)));
  }
  bool repaintNeeded() const { return repaintNeeded_; }
  void clearRepaintNeeded() { repaintNeeded_ = false; }
  // -1 without a link; 1 and 2 for the two kinds of data link.
  int32_t linkMode() const { return linkMode_; }

 private:
  void clearEntries();
  // Takes the entry; a name-ordered list refuses a second entry of a name
  // (error 8) and drops it.
  bool insertEntry(dbEntry* entry);
  void removeEntry(std::string_view name);
  // How many entries hold each name, upper-cased: a name no entry holds is
  // known absent without a pass over the list (a STORE of many new objects
  // asks for each). Built at its first use and kept by insertEntry,
  // removeEntry and clearEntries; every other change of the list or of an
  // entry's name drops it.
  std::unordered_map<std::string, int32_t>& entryNameCounts();
  void forgetEntryNameCounts() {
    closeEntryGaps();
    entryNameCountsBuilt_ = false;
    entryPlacesBuilt_ = false;
  }
  // Where in the list each name's entries stand, upper-cased, in list
  // order: an unsorted list takes an entry out of its place and leaves the
  // place empty, so that a store over many listed objects costs the same
  // per object whatever the list holds. Built with the counts while the
  // list is unsorted; appending and closing the gaps keep it; a name-ordered
  // insert drops it.
  std::unordered_map<std::string, std::vector<size_t>>& entryPlaces();
  // Takes the empty places out of the list, keeping its order.
  void closeEntryGaps();

  // The list; an entry taken out of an unsorted list leaves an empty place
  // (null) until the gaps are closed.
  std::vector<std::unique_ptr<dbEntry>> entries_;
  size_t entryGaps_ = 0;
  std::unordered_map<std::string, int32_t> entryNameCounts_;
  bool entryNameCountsBuilt_ = false;
  std::unordered_map<std::string, std::vector<size_t>> entryPlaces_;
  bool entryPlacesBuilt_ = false;

  bool handleKept_ = false;
  bool sorted_ = false;
  bool queryPending_ = false;
  bool extraColumns_ = false;
  bool repaintNeeded_ = false;
  int32_t linkMode_ = -1;
  int32_t queryMode_ = 0;
  ObjectFilter easyFilter_;
  std::string queryHeader_ = "No Query";
  std::string select_ = "name, type";
  std::string where_;
  std::string order_ = "name";
};

// The open database objects.
const std::vector<txDatabase*>& openDatabases();
// The open database of the same database name and server, or null.
txDatabase* findOpenDatabase(const DBRegistryEntry& entry);
// The shown databases: without a window the program keeps each until its
// database is closed, deleted or the program ends.
txDatabase* keepOpenDatabase(std::unique_ptr<txDatabase> database);
// Closes (destroys) the shown database object of the entry, if any.
void closeOpenDatabase(const DBRegistryEntry& entry);
void closeAllOpenDatabases();

// What a program with windows does when a database is shown (kept open) and
// just before a database object goes; start-up installs the database
// windows' pair. Answers the pair it replaces.
struct DatabaseWindowHooks {
  std::function<void(txDatabase&)> shown;
  std::function<void(txDatabase&)> going;
};
DatabaseWindowHooks installDatabaseWindowHooks(DatabaseWindowHooks hooks);

}  // namespace tamrix
