#pragma once
// The I/O specification of one object stored in a database: it opens the
// database through the engine (with the login prompts, the extension and
// format-configuration questions), opens the object's record as a byte
// stream and reads or writes it; it turns the engine's errors into the
// program's, maps object names through the database's alias map, and runs
// the whole-database and object operations (delete, rename, copy, pack,
// check, repair, rebuild, object deletes, renames, copies and listings).
// The handle is closed between operations, except where a database object
// keeps it open; a specification that finds such a handle borrows it and
// never closes it.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "database/db_registry.h"
#include "runtime/error_codes.h"
#include "runtime/text/io_specification.h"

struct tx_alias_map;

namespace tamrix {

class nobject;

class txDatabase;
class vstring;

// Errors of database work.
inline constexpr int32_t kNoDatabaseSpecifiedError = 476;
inline constexpr int32_t kIllegalDatabaseName = 829;
inline constexpr int32_t kUpToDateError = 1664;
inline constexpr int32_t kAddedToRefreshList = 1665;
// The first of the four choices of "DB_Prune" (25%, 50%, all, not now).
inline constexpr int32_t kPruneChoiceControl = 1860;

// The login prompt: the template by what is needed, "_Err" after a failed
// login; true with the values copied back on OK. While a program runs, or
// without a user who can answer, it answers Cancel.
[[nodiscard]] bool promptDatabaseLogin(std::string& user, std::string& password, std::string_view databaseName,
                                       bool passwordOnly, bool userOnly, bool afterFailure);

// The values of the bank browse ("DB_BROWSEBANKS"): the server's list going
// in, one bank a line with tab-separated name, parent, description and tip;
// the bank's name in and out.
inline constexpr int32_t kBankListText = 11850;
inline constexpr int32_t kBankChosenName = 11851;

// The bank list of a server format under "Fetching bank list...", browsed as
// a tree: true with the chosen bank in `name` when the user confirmed it. The
// login the engine asked for stays in `user` and `password`; a cancelled login
// is error 999, another failure of the engine 477, shown.
[[nodiscard]] bool browseBanks(int32_t format, std::string& server, std::string& user, std::string& password,
                               std::string& name);

// The largest object image that a store into a database formats in memory
// and that a pass over a selection reads whole: a larger one is measured
// first and formatted into the record, or read as it is used, so that it
// never costs a second copy of itself.
inline constexpr int32_t kImageHeldInMemory = int32_t{4} << 20;

// The I/O specification of one object stored in a database.
class DBIOSpecification : public IOSpecification {
 public:
  explicit DBIOSpecification(const DBRegistryEntry& entry, int32_t sizeHint = -1);
  DBIOSpecification(std::string_view text, std::span<const vstring> options, int32_t sizeHint = -1);
  ~DBIOSpecification() override;

  // The I/O specification interface.
  [[nodiscard]] bool openForRead(bool binary) override;
  [[nodiscard]] bool openForUpdate(bool create, bool binary, bool overwriteAllowed) override;
  [[nodiscard]] bool openForWrite(bool truncate, bool binary, bool overwriteAllowed) override;
  void writeBytes(const void* data, int32_t n) override;
  int32_t readBytes(void* buffer, int32_t n) override;
  void seekForWrite(int64_t offset, int32_t origin) override;
  void seekForRead(int64_t offset, int32_t origin) override;
  int64_t length() override;
  int32_t close() override;
  void setName(const vstring& text) override;
  const vstring& pathString() const override;
  const vstring& displayString() const override { return displayName_; }
  bool isDatabase() const override { return true; }
  std::unique_ptr<IOSpecification> clone() const override;
  // A copy, as clone makes, that works on this specification's open handle
  // (borrowed: the copy never closes it), so that the objects of one
  // listing are read through the one open that listed them. This
  // specification stays open while the copy lives.
  std::unique_ptr<DBIOSpecification> cloneOnOpenHandle() const;

  // Closes what is open, as the end of the specification does, the pending
  // error kept.
  void closeKeepingError();
  // The bytes the next record opened for writing is to hold (-1 unknown).
  void setSizeHint(int32_t bytes) { sizeWord_ = bytes; }

  // The handle, or -1 with the error pending. Mode 0 read-only, 1 read-write.
  int32_t openDatabase(int32_t mode);
  // 1 when the engine reports no error (and for 1400, which asks for a
  // prune at close); else the engine's error becomes the program's and 0.
  int32_t translateEngineError();
  // Bit 0x80 for Haver records.
  int32_t adjustLoadedFlags(int32_t word) const;

  // The database object that keeps this database's handle, its handle
  // closed; null when none keeps it.
  txDatabase* releaseKeptHandle(txDatabase* database);
  bool keepsHandleOpen() const;
  [[nodiscard]] bool setDatabasePasswords(std::string_view first, std::string_view second);
  void pruneCache();
  [[nodiscard]] bool configureFormatPreferences(int32_t format, std::string server, std::string user,
                                                std::string password);

  // Whether the alias map holds any pair of names.
  bool mapsNames() const;
  // Alias-map names; empty when the map has none.
  std::string mapToStoredName(std::string_view name) const;
  std::string mapToObjectName(std::string_view name) const;
  [[nodiscard]] bool addNameMapping(std::string_view left, std::string_view right);

  // Whole databases.
  [[nodiscard]] bool deleteDatabase(bool ask);
  [[nodiscard]] bool renameDatabase(std::string newName);
  [[nodiscard]] bool copyDatabase(std::string destination, int32_t* destinationFormat,
                                  std::span<const vstring> options);
  [[nodiscard]] bool packDatabase();
  [[nodiscard]] bool repairDatabase();
  void checkDatabase();
  [[nodiscard]] bool rebuildDatabase(std::string_view newName);

  // Objects.
  [[nodiscard]] bool deleteObjects(std::string_view pattern);
  [[nodiscard]] bool renameObject(std::string_view oldName, std::string_view newName);
  std::string objectInfo(std::string_view name, bool nameIsStored);
  // The named fields of the object joined by the separator; "Not available"
  // on error.
  std::string objectFields(std::string_view name, std::string_view fields, std::string_view separator,
                           bool nameIsStored);
  // Copies the object into this database under the destination name (else
  // its own, upper-cased), from the source database or, when that is null
  // or the same database, within this one. The destination name becomes the
  // name the engine wrote. 1 when that name is in use and nothing was
  // copied (the object-exists error then pending), else 0.
  int32_t copyObject(DBIOSpecification* source, std::string_view name, bool overwrite,
                     std::string& destinationName);
  // Copies with conflicts resolved: names the destination format refuses
  // get the engine's proposal (asked in "DB_BadObjName2" outside a
  // program), existing objects are asked about (answer 6 while a program
  // runs). `answer` and `nameAnswer` carry "All" answers across calls.
  void copyObjectInto(DBIOSpecification& source, std::string_view name, std::string_view destinationName,
                      int32_t& answer, int32_t& nameAnswer, txDatabase* destination);
  // The names (each followed by a blank) of the objects the pattern and the
  // blank-separated type words select; empty on error.
  std::string objectNamesMatching(std::string_view pattern, std::string_view types);
  // One record of a selection read whole: its stored name and its bytes,
  // or (held false) no bytes for a record of more than kImageHeldInMemory.
  struct SelectedRecord {
    std::string_view name;
    std::span<const uint8_t> bytes;
    bool held = true;
  };
  // Reads the records of the objects the pattern selects in one pass over
  // the database, in the selection's order, each handed to `take`, which
  // answers false to stop; false with the error pending when the engine
  // failed.
  [[nodiscard]] bool readObjectsMatching(std::string_view pattern,
                                         const std::function<bool(const SelectedRecord&)>& take);
  // Whether an object has the name (no pattern): looked up by name where
  // the format keeps a name index, else selected as objectNamesMatching
  // does; false on error, with the error pending.
  [[nodiscard]] bool holdsObjectNamed(std::string_view name);
  // The records the query selects, fields joined by the separator, each
  // followed by the record end; false with the error pending.
  [[nodiscard]] bool listObjects(std::string& target, std::string_view query, std::string_view fields,
                                 std::string_view separator, std::string_view recordEnd);

  DBRegistryEntry& entry() { return entry_; }
  const DBRegistryEntry& entry() const { return entry_; }
  int32_t handle() const { return handle_; }
  bool isOpen() const { return handle_ >= 0; }
  bool borrowed() const { return borrowed_; }
  int32_t lastEngineError() const { return lastEngineError_; }
  const std::string& lastEngineText() const { return lastEngineText_; }
  int32_t objectCount() const { return stats_[0]; }
  int32_t fileSize() const { return stats_[1]; }
  int32_t freeBytes() const { return stats_[2]; }
  int32_t linkType() const { return linkType_; }
  tx_alias_map* aliasMap() const { return aliasMap_; }
  const std::string& selectionQuery() const { return selection_; }
  // Whether a prune waits for the close.
  static bool pruneRequested();

  // Tells the open database objects of this database that the object was
  // stored: each adds or replaces its directory entry under the name the
  // engine last wrote. Nothing for a null object or with an error pending.
  void announceStored(const object* stored) override;

  // Refreshes a database window; nothing here.
  virtual void contentsChanged() {}

 protected:
  // Closes the handle when it is open and not borrowed, reading the
  // statistics first.
  void closeHandle();
  void readStatistics();
  int32_t translateCode(int32_t code, std::string engineMessage);
  void selectFromObject(const vstring* name);

  DBRegistryEntry entry_;
  vstring displayName_;
  mutable vstring pathText_;
  int32_t handle_ = -1;
  bool blobOpen_ = false;
  int32_t sizeWord_ = -1;
  int32_t lastEngineError_ = 0;
  std::string lastEngineText_;
  bool borrowed_ = false;
  int32_t stats_[3] = {0, 0, 0};
  tx_alias_map* aliasMap_ = nullptr;
  std::string selection_;
  int32_t linkType_ = -1;
};

// A specification that hands every call to a database's specification its
// caller keeps, for the readers and writers that take theirs over: one
// specification then serves several steps of one store.
class BorrowedDBIOSpecification final : public IOSpecification {
 public:
  explicit BorrowedDBIOSpecification(DBIOSpecification& kept) : kept_(kept) {}
  // What the taker left open is closed, as the end of a specification of
  // its own would close it.
  ~BorrowedDBIOSpecification() override { kept_.closeKeepingError(); }
  BorrowedDBIOSpecification(const BorrowedDBIOSpecification&) = delete;
  BorrowedDBIOSpecification& operator=(const BorrowedDBIOSpecification&) = delete;

  int32_t close() override { return kept_.close(); }
  void announceStored(const object* stored) override { kept_.announceStored(stored); }
  [[nodiscard]] bool openForRead(bool binary) override { return kept_.openForRead(binary); }
  [[nodiscard]] bool openForWrite(bool truncate, bool binary, bool overwriteAllowed) override {
    return kept_.openForWrite(truncate, binary, overwriteAllowed);
  }
  [[nodiscard]] bool openForUpdate(bool create, bool binary, bool overwriteAllowed) override {
    return kept_.openForUpdate(create, binary, overwriteAllowed);
  }
  void writeBytes(const void* data, int32_t n) override { kept_.writeBytes(data, n); }
  int32_t readBytes(void* buffer, int32_t n) override { return kept_.readBytes(buffer, n); }
  void seekForWrite(int64_t offset, int32_t origin) override { kept_.seekForWrite(offset, origin); }
  void seekForRead(int64_t offset, int32_t origin) override { kept_.seekForRead(offset, origin); }
  int64_t readBytesAt(int64_t position, void* buffer, int64_t n) const override {
    return kept_.readBytesAt(position, buffer, n);
  }
  int64_t length() override { return kept_.length(); }
  int64_t currentLength() override { return kept_.currentLength(); }
  void setObjectName(const nobject* object) override { kept_.setObjectName(object); }
  void afterWrite(bool flag) override { kept_.afterWrite(flag); }
  const vstring& pathString() const override { return kept_.pathString(); }
  const vstring& displayString() const override { return kept_.displayString(); }
  bool isDatabase() const override { return kept_.isDatabase(); }
  void setName(const vstring& text) override { kept_.setName(text); }
  std::unique_ptr<IOSpecification> clone() const override { return kept_.clone(); }
  uint16_t mapRecordType(uint16_t type) const override { return kept_.mapRecordType(type); }

 private:
  DBIOSpecification& kept_;
};

// The text between the first two single quotes of an engine text: the rest
// after the first quote when no second follows, the whole text without one.
std::string quotedNameOf(std::string_view text);

// The databases one command works in, opened once for all its objects:
// while the outermost scope lasts, a database it opens stays open (and
// locked) when closed and the next open of it gets the same handle back,
// and what is written to a database opened for writing is one change,
// journaled and synced once when the scope ends, each object still whole
// after a failure of another. The end's failure becomes the thread error
// unless one is pending.
class DatabaseCommandScope {
 public:
  DatabaseCommandScope();
  ~DatabaseCommandScope();
  DatabaseCommandScope(const DatabaseCommandScope&) = delete;
  DatabaseCommandScope& operator=(const DatabaseCommandScope&) = delete;

  // Ends the scope's hold early (the outermost scope's end does it
  // otherwise); false with the error pending when the change fails.
  bool finish();

  // Whether a database command runs: what the steps of its objects share
  // (the page a merging store of series writes from) is kept until its
  // outermost scope ends.
  static bool running();

  // Called by the specifications before they open a database, and with a
  // handle of theirs opened for writing.
  static void noteOpening();
  static void noteOpenedForWriting(int32_t handle);

 private:
  bool outermost_ = false;
  bool finished_ = false;
};

// Scopes of a run of fetches or stores: each runs its block once.
class DatabaseFetchScope {
 public:
  explicit DatabaseFetchScope(bool enabled);
  ~DatabaseFetchScope();
  DatabaseFetchScope(const DatabaseFetchScope&) = delete;
  DatabaseFetchScope& operator=(const DatabaseFetchScope&) = delete;
  bool enabled() const { return enabled_; }

 private:
  bool enabled_;
};

class DatabaseStoreScope {
 public:
  explicit DatabaseStoreScope(bool enabled);
  ~DatabaseStoreScope();
  DatabaseStoreScope(const DatabaseStoreScope&) = delete;
  DatabaseStoreScope& operator=(const DatabaseStoreScope&) = delete;
  bool enabled() const { return enabled_; }

 private:
  bool enabled_;
};

}  // namespace tamrix
