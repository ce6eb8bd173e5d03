#pragma once
// Named databases: the record that describes one database, the registry of
// named databases kept in "txDB.ini" in the database settings folder, the
// entries of the open databases, the rules that turn a specification text
// (an alias, a name or path, "_DEF_DB_", with server, user, password and type
// options) into an entry, and the cache of per-database alias maps.
//
// Passwords never reach the file in readable form: they are sealed with the
// user's own key and written as lower-case hexadecimal. A field sealed on
// another machine does not open and reads as an empty password, so that the
// login prompt asks for it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dbengine/api/tx_dbase.h"

struct tx_alias_map;

namespace tamrix {

class vstring;

// Errors of the registry.
inline constexpr int32_t kAliasInUseError = 827;

inline constexpr const char* kRegistryFileName = "txDB.ini";
inline constexpr const char* kDefaultDatabaseAlias = "_DEF_DB_";

struct DatabaseSpecRecord;

// Controls of the registry dialog.
inline constexpr int32_t kRegistryAdd = 1812;
inline constexpr int32_t kRegistryEdit = 1813;
inline constexpr int32_t kRegistryRemove = 1814;
inline constexpr int32_t kRegistryList = 1815;  // its text: one entry label a line
inline constexpr int32_t kRegistryToggle = 1817;
inline constexpr int32_t kRegistryAutoSearch = 1818;
inline constexpr int32_t kRegistryMoveToTop = 1819;
inline constexpr int32_t kRegistryPosition = 1820;  // start 0, end 1, not included 2

// The record that describes one named database.
struct DBRegistryEntry {
  std::string alias;     // upper case
  std::string name;      // for file formats a full lower-case path
  std::string server;
  std::string user;
  std::string password;
  int32_t format = 0;     // the engine's format id; 0 unknown
  int32_t search = 0;     // 1: part of the automatic series search
  int32_t temporary = 0;  // 1: made from a specification text for one command

  // One line of the registry file; nothing for a line with no name field.
  static std::optional<DBRegistryEntry> fromText(std::string_view line);
  // The registry line: name, alias, T or F, format (24 written as 1),
  // server, user, sealed password.
  std::string toText() const;

  void toRecord(DatabaseSpecRecord& record) const;
  void fromRecord(const DatabaseSpecRecord& record);

  // Normalises the name and gives the entry an alias: with lookups a
  // registered or open entry of the same database is adopted. False for an
  // empty name (no error) or when the alias is taken (error 827).
  [[nodiscard]] bool validate(bool withLookups);
  // Takes alias, name, server, search flag and format of the registered
  // entry; user and password only when this entry has neither.
  void adoptRegistered(const DBRegistryEntry& registered);
};

// Whether two entries name one database: the same name and server, the case
// of ASCII letters aside.
bool sameDatabase(const DBRegistryEntry& a, const DBRegistryEntry& b);

// The fixed character record through which the specification dialogs edit an
// entry; sizes include the terminating zero. The name holds the longest path
// of this system (PATH_MAX), not the 260 characters of the Windows path: a
// longer file name, cut to fit, would name another database.
struct DatabaseSpecRecord {
  char name[4097] = {};
  char server[128] = {};
  char user[64] = {};
  char password[64] = {};
  char alias[16] = {};
  int32_t search = 0;
  char databank[128] = {};
  char connection[128] = "Default";
  int32_t format = TX_FORMAT_ID_NATIVE;
  int32_t linkMode = -1;
};

// Copies a text into a fixed field, cut to fit.
void copyRecordField(std::span<char> field, std::string_view text);

// Entries in order, owned; positions stay valid until the list changes.
using dbRegistryList = std::vector<std::unique_ptr<DBRegistryEntry>>;

// The sealed, printable form of a password: lower-case hexadecimal of the
// sealed bytes; empty for an empty password (or when no key can be had).
std::string sealPasswordField(std::string_view password);
// The password of a registry field: the sealed form, or the older quoted
// scramble when the product setting gives its factors and addends; empty
// when it does not open.
std::string openPasswordField(std::string_view field);
// The older scramble's factors (odd then even positions) and addends, as
// the product setting gives them ("3 5 7 11 13": two factors, then the
// addends); nothing when the text does not hold them.
struct LegacyScramble {
  int32_t factors[2] = {1, 1};
  std::vector<int32_t> addends;
};
std::optional<LegacyScramble> parseLegacyScramble(std::string_view text);
// Reverses the older scramble of the characters between the field's quotes.
std::string unscrambleLegacyPassword(std::string_view field, const LegacyScramble& scramble);
// The setting (section "Options", key "RegistryScramble") that gives them.
inline constexpr const char* kLegacyScrambleKey = "RegistryScramble";

// The registry of named databases kept in "txDB.ini".
class txDBRegistry {
 public:
  txDBRegistry() = default;
  ~txDBRegistry();
  txDBRegistry(const txDBRegistry&) = delete;
  txDBRegistry& operator=(const txDBRegistry&) = delete;

  // "txDB.ini" in the database settings folder.
  std::filesystem::path filePath() const;
  // Reads the file (a missing file gives an empty registry, no error).
  void load();
  // Reads registry text, as load does with the file's contents.
  void loadText(std::string_view text);
  // Writes the file anew, under the lock every writer of it takes: entries
  // another program added or removed since this one read the file are kept
  // as it left them, beside this one's changes (those stay in the file, and
  // come into the list at the next load). False with the file layer's
  // error pending.
  [[nodiscard]] bool save() const;
  std::string saveText() const;

  // Index of the first alias match of the format (0: any), or -1; found
  // reports an alias match of any format.
  int32_t findEntry(std::string_view text, int32_t format, bool* found) const;
  int32_t findByName(std::string_view text, int32_t format, bool* found) const;
  int32_t findMatching(const DBRegistryEntry& entry) const;
  // 1 added, 0 not (827 for a registered alias; a failed validation).
  int32_t addFromRecord(DatabaseSpecRecord& record);
  int32_t updateFromRecord(int32_t index, const DatabaseSpecRecord& record, bool quiet);
  void propagateEntry(const DBRegistryEntry& entry);
  // The registry-entry dialog ("DB_RegEntry") on the entry; on OK the
  // answer is added when the entry's alias is not registered, else that
  // registry entry is updated, and the file is written. False when
  // cancelled or refused.
  [[nodiscard]] bool editEntryFor(const DBRegistryEntry& entry);
  // The registry-entry dialog over the record; an empty alias is proposed
  // from the name. True on OK.
  [[nodiscard]] bool askEntry(DatabaseSpecRecord& record) const;
  // The registry dialog: entries added, edited, removed, their search flags
  // and order changed; OK saves the file, Cancel discards every change. Both
  // read the registry again from the file. True on OK.
  bool runRegistryDialog();
  void removeAt(int32_t index);
  std::string entryLabel(int32_t index) const;

  dbRegistryList& entries() { return entries_; }
  const dbRegistryList& entries() const { return entries_; }
  int32_t autoSearch = 0;
  int32_t defaultPosition = 2;  // 0 start, 1 end, 2 not included
  std::string searchList;
  // The automatic search is on, no refresh of a formula or link is under way
  // and no workfile is being read.
  bool autoSearchActive() const;

  // The alias map of the database, most recently used first.
  struct AliasMapNode {
    DBRegistryEntry entry;
    tx_alias_map* map = nullptr;
  };
  AliasMapNode* findAliasMap(std::string_view name, std::string_view server);
  AliasMapNode* addAliasMap(const DBRegistryEntry& entry);

 private:
  dbRegistryList entries_;
  std::vector<std::unique_ptr<AliasMapNode>> aliasMaps_;
  // The entries' lines as this program last read or wrote the file: what
  // tells its own changes from another program's.
  mutable std::vector<std::string> readLines_;
};

// The registry of the program.
txDBRegistry& databaseRegistry();

// The entries of the open databases and the temporary entries of the
// command at hand.
struct OpenDatabaseEntryList {
  dbRegistryList entries;
  bool changed = false;
};
OpenDatabaseEntryList& openDatabaseEntries();
void dropTemporaryDatabaseEntries();
// Drops, when it goes and was asked to, the temporary entries added to the
// open-entries list while it lived; those of before stay.
class TemporaryEntriesScope {
 public:
  explicit TemporaryEntriesScope(bool drop = true);
  ~TemporaryEntriesScope();
  TemporaryEntriesScope(const TemporaryEntriesScope&) = delete;
  TemporaryEntriesScope& operator=(const TemporaryEntriesScope&) = delete;

 private:
  size_t before_;
  bool drop_;
};
// Takes the open database's entry (by alias) out of the list.
void removeOpenDatabaseEntry(std::string_view alias);

// The default database of the settings; null when none is set.
DBRegistryEntry* defaultDatabase();
// Makes the entry the default database and keeps it in the settings; null
// empties the setting.
void setDefaultDatabase(const DBRegistryEntry* entry);

// The lookups; each reports whether any list knew the text.
DBRegistryEntry* lookupDatabaseByAlias(std::string_view alias, int32_t format, bool includeDefault,
                                       bool* found = nullptr);
DBRegistryEntry* lookupDatabaseByName(std::string_view name, int32_t format, bool includeDefault,
                                      bool* found = nullptr);
DBRegistryEntry* lookupDatabaseByEntry(const DBRegistryEntry& entry);
DBRegistryEntry* lookupDatabaseByText(std::string_view text, int32_t format, bool* found = nullptr);

// The entry a specification text and the command's options give: a listed
// entry, or a new temporary one in the open-entries list. Nothing with error
// 1660 for an unknown TYPE option. `resolved` is set when a registry or
// open-list entry answered.
DBRegistryEntry* parseDatabaseEntrySpec(std::string_view text, std::span<const vstring> options,
                                        bool* resolved = nullptr);
std::string databaseNameFromSpec(std::string_view text, std::span<const vstring> options);
std::string aliasOfDatabaseSpec(std::string_view text, std::span<const vstring> options);
std::string aliasOfDatabaseText(std::string_view text, bool parse, std::string* name = nullptr);
// The format of the entry the text names, else the engine's format for it as a
// file name; 0 when unknown.
int32_t databaseFormatOfText(std::string_view text);

// A free alias from the text's base name: letters always, digits, '_' and
// '$' after the first; at most min(limit, 15). A taken typed alias is error
// 827; a taken derived one is numbered 1 to 100 after its first 13 characters.
std::string deriveDatabaseAlias(std::string_view text, bool typed, int32_t limit);
// The name with the format's default extension, made a full path and lower-cased.
std::string defaultDatabaseExtension(std::string_view name, int32_t& format);

// Whether the text names a server-based database that the registry does
// not hold (by alias or by name).
bool isUnregisteredServerDatabase(std::string_view text);

// Format table queries of the engine.
int32_t formatAttributes(int32_t format);  // 0 for a format the engine does not list
int32_t formatKind(int32_t format);        // TX_FORMAT_KIND_..., file for an unknown format

// The text without enclosing double quotes and with doubled quotes undoubled.
std::string unquotedText(std::string_view text);

}  // namespace tamrix
