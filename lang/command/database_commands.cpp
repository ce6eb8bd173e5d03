/*
 * Carries out the commands that open, create, select, protect, repair, rebuild, copy, rename,
 * delete and pack databases, and answers database lookups by name pattern or condition. A typed
 * specification is parsed into a registry entry, which then drives either a txDatabase that stays
 * open or a short-lived DBIOSpecification that does one job. The parse can leave temporary entries
 * in a shared list, so what is needed is copied out before that list is dropped. Failures travel
 * as the pending thread error, and callers test it even when they get a database back.
 */
#include "lang/command/database_commands.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/db_io_specification.h"
#include "database/db_registry.h"
#include "database/db_spec_dialog.h"
#include "database/tx_database.h"
#include "dbengine/api/tx_dbase.h"
#include "lang/command/command_chains.h"
#include "lang/command/command_processor.h"
#include "lang/command/object_route.h"
#include "objects/databases/database_lookup.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/files/workfile_files.h"

namespace tamrix {
namespace {

constexpr int32_t kDatabaseExistsError = 483;
constexpr int32_t kWrongFormatError = 2137;
// openDatabaseWord tests the mode for kCreate alone. What separates DB from DBOPEN when the
// database is missing is the word passed beside the mode.
enum class OpenMode { kOpen, kOpenOnly, kCreate };

bool batchMode() { return commandProcessorState().programRunning; }

// Splits at the command tokenizer's boundaries and stops at the first empty token. The tokens are
// copied because the tokenizer is local: "sales as s" gives three strings that outlive it.
std::vector<std::string> tokensOf(const vstring& text) {
  std::vector<std::string> tokens;
  command c(text);
  c.rewind();
  while (!c.atEnd()) {
    const vstring& t = c.nextToken();
    if (t.isEmpty()) break;
    tokens.emplace_back(t.view());
  }
  return tokens;
}

std::string baseNameUpper(std::string_view name) {
  vstring v(std::string(name).c_str());
  v.toBaseFileName();
  return asciiUpperCopy(v.view());
}

// The specification dialog over the record; true on OK with a name.
bool runSpecificationDialog(DatabaseSpecRecord& record, bool createMode) {
  // No error is set here for a batch run; openDatabaseWord reports the missing name itself before
  // it would come this far.
  if (batchMode()) return false;
  const int32_t mode = createMode ? specmode::kNewDatabase : specmode::kSpecification;
  // OK with an empty name counts as a cancel, so the caller never goes on with a nameless record.
  return runDatabaseSpecDialog(record, mode) == 1 && record.name[0] != '\0';
}

// The open and create words. The result is the shown database, or null.
txDatabase* openDatabaseWord(CommandProcessor& p, OpenMode mode, std::string_view arguments,
                             bool interactiveFlag, std::string_view word) {
  // The record lives outside the loop below, so after a failed try the dialog opens again with
  // what was typed before.
  DatabaseSpecRecord record;
  const std::vector<std::string> tokens = tokensOf(vstring(std::string(arguments).c_str()));
  const std::string spec = tokens.empty() ? std::string() : tokens[0];
  bool viaList = false;
  if (!spec.empty()) {
    // A null entry has two meanings: with an error pending the specification was bad and the
    // command ends; without one the text is no known entry and is taken as a plain database name
    // with format 0.
    const DBRegistryEntry* e = parseDatabaseEntrySpec(spec, p.rawOptions, &viaList);
    if (e == nullptr && threadErrorPending()) {
      dropTemporaryDatabaseEntries();
      return nullptr;
    }
    if (e != nullptr) {
      e->toRecord(record);
    } else {
      copyRecordField(record.name, unquotedText(spec));
      record.format = 0;
    }
    dropTemporaryDatabaseEntries();
  }
  // The alias clause needs all three tokens: "sales as s" gives the alias S. An alias equal to the
  // record's, whatever its case, is left alone and not derived again.
  if (tokens.size() >= 3 && asciiUpperCopy(tokens[1]) == "AS") {
    const std::string alias = asciiUpperCopy(tokens[2]);
    if (!alias.empty() && !asciiEqualsNoCase(alias, record.alias)) {
      const std::string given = deriveDatabaseAlias(alias, true, 15);
      if (threadErrorPending()) return nullptr;
      copyRecordField(record.alias, given);
    }
  }
  bool interactive = p.hasOption("?"_option) || interactiveFlag;
  bool dialogUsed = false;
  const bool exclusive = p.hasOption("EXCLUSIVE"_option);
  // Each turn is one attempt. When it fails, a batch run returns null with the error pending,
  // while an interactive run shows the error and sets interactive so that the next turn starts
  // with the dialog. Cancelling the dialog ends the loop.
  for (;;) {
    if (record.name[0] == '\0' || interactive) {
      if (batchMode()) {
        threadErrorSet(kNoDatabaseSpecifiedError);
        return nullptr;
      }
      if (!runSpecificationDialog(record, mode == OpenMode::kCreate)) return nullptr;
      dialogUsed = true;
      // Cleared so that the answer gets its try; the failure branches below set it again.
      interactive = false;
    }
    DBRegistryEntry entry;
    entry.fromRecord(record);
    if (!entry.validate(true)) {
      // validate can refuse without leaving an error, and both the batch caller and
      // showThreadError need one to report.
      if (!threadErrorPending()) threadErrorSet(kNoDatabaseSpecifiedError);
      if (batchMode()) return nullptr;
      showThreadError();
      interactive = true;
      continue;
    }
    // An open database is handed back, not opened a second time. For a create word it comes back
    // together with the "exists" error, so a non-null result alone does not mean success;
    // makeDefault and dbRebuildWord both check the pending error as well.
    if (txDatabase* open = findOpenDatabase(entry)) {
      if (mode == OpenMode::kCreate)
        threadErrorSetWithTexts(kDatabaseExistsError, vstring(), vstring(entry.name.c_str()));
      return open;
    }
    auto db = std::make_unique<txDatabase>(entry, exclusive);
    // Not-found passes this test on purpose: it is how the code below learns that the name is free
    // to create.
    if (threadErrorPending() && currentThreadErrorCode() != errorcode::kDatabaseNotFound) {
      db.reset();
      if (batchMode()) return nullptr;
      showThreadError();
      interactive = true;
      continue;
    }
    if (currentThreadErrorCode() == errorcode::kDatabaseNotFound) {
      // This error reaches the user for DBOPEN only, since DB and the create words clear it in the
      // next branch.
      if (viaList)
        threadErrorSetWithTexts(kWrongFormatError, vstring(baseNameUpper(entry.name).c_str()), vstring());
      if (mode == OpenMode::kCreate || word == "DB") {
        threadErrorClear();
        if (!dialogUsed && !batchMode()) {
          // Typed in the command window: the dialog offers the name for creation.
          db.reset();
          std::string again = record.name;
          if (record.alias[0] != '\0') again += std::string(" AS ") + record.alias;
          // The second call parses the rebuilt text, for example "sales AS S", and shows the
          // dialog first because its flag is true. That sets dialogUsed there, so a name that is
          // still missing is then created and the call does not recurse again.
          return openDatabaseWord(p, mode, again, true, word);
        }
        DBRegistryEntry& made = db->entry();
        if (!txDatabase::create(made, record.linkMode, record.connection, record.password, record.databank)) {
          // A bare not-found from the creation would be misleading for a database that was to be
          // made, so it becomes "cannot create" with the name.
          if (currentThreadErrorCode() == errorcode::kNotFound)
            threadErrorSetWithTexts(errorcode::kCannotCreateDatabase, vstring(), vstring(made.name.c_str()));
          db.reset();
          return nullptr;
        }
        if (db->handleKept())
          (void)db->reopenKeptHandle();
        else if (db->openDatabase(0) >= 0)
          (void)db->close();
      } else {
        db.reset();
        if (batchMode()) return nullptr;
        showThreadError();
        interactive = true;
        continue;
      }
    } else if (mode == OpenMode::kCreate) {
      // The constructor found the database, so there is nothing to create; an interactive run gets
      // the dialog to choose another name.
      threadErrorSetWithTexts(kDatabaseExistsError, vstring(), vstring(entry.name.c_str()));
      db.reset();
      if (batchMode()) return nullptr;
      showThreadError();
      interactive = true;
      continue;
    }
    // The check needs a live engine handle, so a database that is not open skips it. The engine's
    // error must be translated before the reset destroys the object.
    if (db->isOpen() && check_format(db->handle()) != 0) {
      (void)db->translateEngineError();
      db.reset();
      if (batchMode()) return nullptr;
      showThreadError();
      interactive = true;
      continue;
    }
    ui::clearStatusText();
    const bool registered = databaseRegistry().findEntry(db->entry().alias, 0, nullptr) >= 0;
    if (registered || formatKind(db->entry().format) == 0)
      recordRecentFile(vstring(db->entry().name.c_str()));
    // Ownership moves to the list of open databases; callers get a plain pointer they must not
    // delete.
    return keepOpenDatabase(std::move(db));
  }
}

// The database a command opened becomes the default one, as its window makes
// it when it takes the focus: a run without windows stores and fetches
// there just as a windowed one does.
void makeDefault(txDatabase* db) {
  // With an error pending the default stays as it was, even if a database came back, as when
  // DBCREATE names one that is already open.
  if (db != nullptr && !threadErrorPending()) setDefaultDatabase(&db->entry());
}

void dbWord(CommandProcessor& p) { makeDefault(openDatabaseWord(p, OpenMode::kOpen, p.rawArguments.view(), false, "DB")); }
void dbOpenWord(CommandProcessor& p) {
  makeDefault(openDatabaseWord(p, OpenMode::kOpenOnly, p.rawArguments.view(), false, "DBOPEN"));
}
void dbCreateWord(CommandProcessor& p) {
  makeDefault(openDatabaseWord(p, OpenMode::kCreate, p.rawArguments.view(), false, "DBCREATE"));
}

void dbSelectWord(CommandProcessor& p) {
  const std::vector<std::string> tokens = tokensOf(p.rawArguments);
  if (tokens.empty()) {
    threadErrorSet(kNoDatabaseSpecifiedError);
    return;
  }
  const DBRegistryEntry* e = parseDatabaseEntrySpec(tokens[0], p.rawOptions);
  if (e != nullptr) {
    // An open database is selected directly. Otherwise it is opened once and closed again as a
    // test, and a name that cannot be opened leaves the default unchanged.
    if (txDatabase* open = findOpenDatabase(*e)) {
      setDefaultDatabase(&open->entry());
    } else {
      DBIOSpecification spec(*e, -1);
      if (spec.openDatabase(0) >= 0) {
        (void)spec.close();
        if (!threadErrorPending()) setDefaultDatabase(&spec.entry());
      }
    }
  }
  dropTemporaryDatabaseEntries();
}

void dbPasswordWord(CommandProcessor& p) {
  const std::vector<std::string> tokens = tokensOf(p.rawArguments);
  if (tokens.empty()) {
    threadErrorSet(kNoDatabaseSpecifiedError);
    return;
  }
  std::string readPassword;
  std::string writePassword;
  // N passes two empty passwords on. Without it, a password and at least one of W and R are
  // required, or the command returns without doing anything: "sales abc" with W sets only the
  // write password to "abc", and with both options the same text serves for both.
  if (!p.hasOption("N"_option)) {
    const std::string password = tokens.size() > 1 ? unquotedText(tokens[1]) : std::string();
    const bool write = p.hasOption("W"_option);
    const bool read = p.hasOption("R"_option);
    if (password.empty() || (!write && !read)) return;
    if (write) writePassword = password;
    if (read) readPassword = password;
  }
  const DBRegistryEntry* e = parseDatabaseEntrySpec(tokens[0], p.rawOptions);
  if (e != nullptr) {
    DBIOSpecification spec(*e, -1);
    (void)spec.setDatabasePasswords(readPassword, writePassword);
  }
  dropTemporaryDatabaseEntries();
}

void dbRepairWord(CommandProcessor& p) {
  const std::vector<std::string> tokens = tokensOf(p.rawArguments);
  if (tokens.empty()) {
    threadErrorSet(kNoDatabaseSpecifiedError);
    return;
  }
  DBIOSpecification spec(tokens[0], p.rawOptions, -1);
  if (!threadErrorPending()) (void)spec.repairDatabase();
  dropTemporaryDatabaseEntries();
}

void dbRebuildWord(CommandProcessor& p) {
  const std::vector<std::string> tokens = tokensOf(p.rawArguments);
  if (tokens.size() < 2) {
    threadErrorSet(kNoDatabaseSpecifiedError);
    return;
  }
  // The first token is the source and the second the destination, which is created before the
  // source is even parsed. The create mode refuses a destination that already exists, so its
  // records are not overwritten.
  txDatabase* destination = openDatabaseWord(p, OpenMode::kCreate, tokens[1], false, "DBREBUILD");
  if (destination == nullptr || threadErrorPending()) {
    dropTemporaryDatabaseEntries();
    return;
  }
  const std::string source = databaseNameFromSpec(tokens[0], p.rawOptions);
  DBRegistryEntry sourceEntry;
  // Copied by value because the parsed entry may belong to the temporary list dropped on the next
  // line.
  if (const DBRegistryEntry* e = parseDatabaseEntrySpec(tokens[0], p.rawOptions)) sourceEntry = *e;
  dropTemporaryDatabaseEntries();
  if (source.empty()) {
    if (!threadErrorPending()) threadErrorSet(kNoDatabaseSpecifiedError);
    return;
  }
  // The destination was just made empty; the source's records go into it.
  const DBRegistryEntry target = destination->entry();
  // The entry was copied beforehand because the destination pointer must not be used once the
  // database is closed. The rebuild then works on the closed database by name.
  closeOpenDatabase(target);
  DBIOSpecification spec(sourceEntry, -1);
  if (!spec.rebuildDatabase(target.name)) {
    // The destination made above holds nothing: it goes, with the error kept.
    const ThreadErrorScope failure;
    DBIOSpecification made(target, -1);
    (void)made.deleteDatabase(false);
    return;
  }
  // The rebuilt database is opened afresh and its contents shown. If opening fails, the object is
  // destroyed here and never joins the open list.
  auto shown = std::make_unique<txDatabase>(target, false);
  if (!threadErrorPending()) {
    txDatabase* db = keepOpenDatabase(std::move(shown));
    (void)db->showAll(false);
  }
}

// DBDELETE, DBCOPY, DBRENAME and DBPACK: the alias of the database named.
void wholeDatabaseWord(CommandProcessor& p, std::string_view word) {
  const std::vector<std::string> tokens = tokensOf(p.rawArguments);
  std::string alias = tokens.empty() ? std::string() : aliasOfDatabaseSpec(tokens[0], p.rawOptions);
  if (threadErrorPending()) {
    dropTemporaryDatabaseEntries();
    return;
  }
  // The entry must outlive the temporary list the alias came from.
  std::optional<DBRegistryEntry> entry;
  if (!alias.empty()) {
    if (const DBRegistryEntry* e = lookupDatabaseByAlias(alias, 0, true)) entry = *e;
  }
  dropTemporaryDatabaseEntries();
  if (!entry) {
    if (batchMode()) return;
    // Without a known alias, an interactive user goes through the DBOPEN path, dialog included,
    // and the command then works on the database that was opened. The tokens are not read again,
    // so the second argument is still the one first typed.
    txDatabase* db = openDatabaseWord(p, OpenMode::kOpenOnly, p.rawArguments.view(), false, "DBOPEN");
    if (db == nullptr) return;
    entry = db->entry();
  }
  DBIOSpecification spec(*entry, -1);
  if (threadErrorPending()) return;
  // The new name for DBCOPY and DBRENAME: "old new" gives "new". It is empty when left out, and
  // DBDELETE and DBPACK ignore it.
  const std::string second = tokens.size() > 1 ? unquotedText(tokens[1]) : std::string();
  if (word == "DBDELETE") {
    (void)spec.deleteDatabase(true);
  } else if (word == "DBCOPY") {
    int32_t format = 0;
    (void)spec.copyDatabase(second, &format, p.rawOptions);
  } else if (word == "DBRENAME") {
    (void)spec.renameDatabase(second);
  } else if (word == "DBPACK") {
    (void)spec.packDatabase();
  }
}

// NAME.PACK: the database object's word on the open database of the alias.
bool runOpenDatabaseWord(const vstring& alias, const vstring& word) {
  // False means nothing was done, either because the word is not PACK or because no open database
  // has the alias. True means packing was attempted, even if it left an error pending.
  if (!asciiEqualsNoCase(word.view(), "PACK")) return false;
  std::optional<DBRegistryEntry> entry;
  for (txDatabase* db : openDatabases()) {
    if (db != nullptr && asciiEqualsNoCase(db->entry().alias, alias.view())) entry = db->entry();
  }
  if (!entry) return false;
  DBIOSpecification spec(*entry, -1);
  if (!threadErrorPending()) (void)spec.packDatabase();
  return true;
}

// @WLOOKUP and @WQUERY over the databases.
class RegistryDatabaseLookup final : public DatabaseLookup {
 public:
  // The type words are joined with a blank after each, so SERIES and GROUP become "SERIES GROUP ".
  // Names are appended to what out already holds, and a failure leaves out untouched.
  bool objectNames(const vstring& database, const vstring& pattern, std::span<const vstring> typeWords,
                   vstring& out) override {
    std::string types;
    for (const vstring& w : typeWords) types += std::string(w.view()) + ' ';
    DBIOSpecification spec(database.view(), {}, -1);
    dropTemporaryDatabaseEntries();
    if (threadErrorPending()) return false;
    const std::string names = spec.objectNamesMatching(pattern.view(), types);
    if (threadErrorPending()) return false;
    out.appendChars(names.c_str());
    return true;
  }
  bool query(const vstring& database, const vstring& condition, const vstring& attributes,
             vstring& out) override {
    // The specification is built before the temporary entries are dropped, since building it
    // parses the name. Results are listed with blanks as separators and appended to out only on
    // success.
    DBIOSpecification spec(database.view(), {}, -1);
    dropTemporaryDatabaseEntries();
    if (threadErrorPending()) return false;
    std::string text;
    if (!spec.listObjects(text, condition.view(), attributes.view(), " ", " ")) return false;
    out.appendChars(text.c_str());
    return true;
  }
};

}  // namespace

void registerDatabaseCommands() {
  (void)registerCommandHandler("DB", dbWord);
  (void)registerCommandHandler("DBOPEN", dbOpenWord);
  (void)registerCommandHandler("DBCREATE", dbCreateWord);
  (void)registerCommandHandler("DBSELECT", dbSelectWord);
  (void)registerCommandHandler("DBPASSWORD", dbPasswordWord);
  (void)registerCommandHandler("DBREPAIR", dbRepairWord);
  (void)registerCommandHandler("DBREBUILD", dbRebuildWord);
  (void)registerCommandHandler("DBDELETE", [](CommandProcessor& p) { wholeDatabaseWord(p, "DBDELETE"); });
  (void)registerCommandHandler("DBCOPY", [](CommandProcessor& p) { wholeDatabaseWord(p, "DBCOPY"); });
  (void)registerCommandHandler("DBRENAME", [](CommandProcessor& p) { wholeDatabaseWord(p, "DBRENAME"); });
  (void)registerCommandHandler("DBPACK", [](CommandProcessor& p) { wholeDatabaseWord(p, "DBPACK"); });
  (void)installDatabaseLookup(std::make_unique<RegistryDatabaseLookup>());
  // NAME.PACK starts with a database's alias, not a command word, so it is reached through the
  // object route's hook and not the handler table.
  objectRouteServices().runOpenDatabaseWord = runOpenDatabaseWord;
}

}  // namespace tamrix
