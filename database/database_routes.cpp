/*
 * Carries out the copy, delete and rename work that touches databases. A route settles which
 * database is meant, expands a name or pattern into a list, and works through it one entry at a
 * time, pumping messages in between so that a user break stops it with the earlier entries already
 * done. The pending thread error is the shared failure channel: a route refuses to start while one
 * is pending, and its result reflects whether one is pending at the end. Deleting and renaming go
 * through the open database object when there is one, and otherwise through a specification of
 * their own.
 */
#include "database/database_routes.h"

#include <string>
#include <vector>

#include "database/db_io_specification.h"
#include "database/db_registry.h"
#include "database/object_store.h"
#include "database/transfer_state.h"
#include "database/tx_database.h"
#include "dbengine/api/tx_dbase.h"
#include "objects/nobject.h"
#include "objects/object_list.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/wildcard_rename.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {

namespace {

// An open database object writes its directory back after this many deletions.
constexpr int32_t kDeletesPerFlush = 27;

bool hasWildcards(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

// Splits at blanks alone, and a run of blanks gives no empty word: "A  B " yields "A" and "B". A
// tab would stay inside its word.
std::vector<std::string> wordsOf(std::string_view text) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < text.size()) {
    const size_t start = text.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    words.emplace_back(text.substr(start, end - start));
    at = end;
  }
  return words;
}

// The first answer of the overwrite question a copy mode stands for.
int32_t firstAnswerOfMode(int32_t mode) {
  // Mode 0 and anything outside 1 to 3 start with a plain yes, which storeObjects does not treat
  // as an answer for all objects.
  switch (mode) {
    case 1: return transfer::kReplaceAll;
    case 2: return transfer::kMerge;
    case 3: return transfer::kProtect;
    default: return transfer::kYes;
  }
}

// The database text the engine is opened with: the registry's alias when
// it knows the text, the default database for an empty one.
std::string databaseTextOf(const vstring& database) {
  // The quotes go first, so that a quoted empty text also ends up as the default database. A text
  // without an alias is returned unquoted for the specification to parse.
  std::string text(database.view());
  text = unquotedText(text);
  if (text.empty()) text = kDefaultDatabaseAlias;
  if (std::string alias = aliasOfDatabaseText(text, true); !alias.empty()) return alias;
  return text;
}

// The names of the database that the pattern matches, upper-cased.
std::vector<std::string> matchingNames(DBIOSpecification& database, std::string_view pattern) {
  // The specification gives the names as one blank-separated text. An empty result can mean no
  // match or a failed lookup, so callers check the pending error to tell the two apart.
  return wordsOf(asciiUpperCopy(database.objectNamesMatching(pattern, "")));
}

// The database layer's reports that a copy has nothing to do are no failures.
void clearCopyReports() {
  // Any other code stays pending and ends the copy loop, unless the caller asked for no errors.
  const int32_t code = currentThreadErrorCode();
  if (code == kUpToDateError || code == kAddedToRefreshList) threadErrorClear();
}

}  // namespace

// An error already pending is kept, being nearer to the cause. The constant false lets a caller
// return this call directly.
bool DatabaseRoutes::notFound(const vstring& database) {
  if (!threadErrorPending()) threadErrorSetWithTexts(errorcode::kDatabaseNotFound, vstring(), database);
  return false;
}

bool DatabaseRoutes::storeObjects(const vstring& pattern, const vstring& database, const vstring& destination,
                                  int32_t mode, bool noErrors) {
  if (threadErrorPending()) return false;
  const bool onlyDatabase = destination.isEmpty();
  int32_t answer = firstAnswerOfMode(mode);
  objectList listed(0, false);
  listed.addMatchingObjects(pattern, 0, true, true);
  // The pointers are copied out before the list is emptied, and the vector does not own them, so
  // the objects have to stay in the page until the loop is done.
  std::vector<nobject*> objects;
  for (int32_t i = 0; i < listed.count(); ++i)
    if (object* o = listed.at(i); o != nullptr && o->isNamedObject()) objects.push_back(static_cast<nobject*>(o));
  listed.truncate(0);
  if (threadErrorPending()) return false;

  // Pattern "A*" with an empty destination does not map: each object keeps its name. "A*" with
  // "B*" maps, and so does "A*" with a plain "B". "X" with "Y" just takes the destination as the
  // new name.
  const bool mapping = destination.hasWildcards() || (pattern.hasWildcards() && !onlyDatabase);
  std::string databaseText(database.view());
  databaseText = unquotedText(databaseText);
  if (databaseText.empty()) databaseText = kDefaultDatabaseAlias;
  // A mapped store needs a database that has an alias, and is refused here before anything is
  // stored. Without mapping the text goes on as it was given.
  if (mapping) {
    const std::string alias = aliasOfDatabaseText(databaseText, true);
    if (alias.empty()) return notFound(database);
    databaseText = alias;
  }
  // One scope spans the loop, so the changes to databases opened for writing are held together. It
  // is finished by hand before the return, because finishing can raise an error that the result
  // must show.
  DatabaseCommandScope databases;
  for (nobject* o : objects) {
    vstring name(o->name());
    if (mapping) {
      vstring mapped;
      if (!renameByWildcards(name, mapped, pattern, destination, true)) break;
      name = mapped;
    } else if (!onlyDatabase) {
      name = destination;
    }
    const vstring target((databaseText + "::" + std::string(name.view())).c_str());
    const int32_t next = storeToFile(*o, target, answer);
    // An answer meant for all objects is carried to the next one; a single yes or no falls back to
    // yes, so the next object starts afresh.
    answer = next == transfer::kCancelAll || next == transfer::kReplaceAll || next == transfer::kMerge ||
                     next == transfer::kProtect
                 ? next
                 : transfer::kYes;
    // The error is cleared before the test below, so a failed object does not stop the ones after
    // it. A user break survives the clearing and still ends the loop.
    if (noErrors) clearThreadErrorUnlessBreak();
    if (threadErrorPending() || answer == transfer::kCancelAll) break;
    if (pumpMessagesAndCheckBreak() != 0) break;
  }
  (void)databases.finish();
  return !threadErrorPending();
}

bool DatabaseRoutes::copyBetweenDatabases(const vstring& sourceDatabase, const vstring& sourceName,
                                          const vstring& destinationDatabase, const vstring& destinationName,
                                          int32_t mode, bool noErrors) {
  if (threadErrorPending()) return false;
  const std::vector<vstring> noOptions;
  DBIOSpecification source(databaseTextOf(sourceDatabase), noOptions);
  DBIOSpecification target(databaseTextOf(destinationDatabase), noOptions);
  if (threadErrorPending()) return false;
  txDatabase* open = findOpenDatabase(target.entry());
  // The answer lives outside the loop, so a cancel for all given at one entry ends the copy before
  // the next.
  int32_t answer = firstAnswerOfMode(mode);
  int32_t nameAnswer = transfer::kYes;

  const std::string name = asciiUpperCopy(sourceName.view());
  bool mapping = false;
  std::vector<std::string> names;
  if (hasWildcards(name)) {
    names = matchingNames(source, name);
    mapping = !destinationName.isEmpty();
  } else if (source.entry().format == TX_FORMAT_ID_KVBBASE && name.find('(') == std::string::npos) {
    // Its entries are only ever found by the engine's name search, so a
    // plain name is looked up there before it is copied.
    names = matchingNames(source, name);
    if (names.empty() && !threadErrorPending()) {
      threadErrorSetWithTexts(errorcode::kNotFound, sourceName, vstring());
      return false;
    }
  } else {
    // The engine's report of a missing entry names the destination; the
    // source is looked up first so that the error names what is missing.
    if (name.find('(') == std::string::npos && matchingNames(source, name).empty() && !threadErrorPending()) {
      // With noErrors a missing source counts as done: the report is cleared and the result is
      // true.
      reportNotFound(sourceDatabase, sourceName);
      if (noErrors) clearThreadErrorUnlessBreak();
      return !threadErrorPending();
    }
    names.push_back(name);
  }
  if (threadErrorPending()) return false;
  // A plain source name is also mapped when the destination holds wildcards.
  if (destinationName.hasWildcards()) mapping = true;

  {
    // The inner block ends the store scope before the status line is cleared.
    DatabaseStoreScope progress(true);
    for (const std::string& one : names) {
      if (answer == transfer::kCancelAll) break;
      const vstring oneName(one.c_str());
      vstring newName(destinationName);
      if (destinationName.isEmpty()) {
        newName = oneName;
      } else if (mapping && !renameByWildcards(oneName, newName, sourceName, destinationName, true)) {
        break;
      }
      target.copyObjectInto(source, one, asciiUpperCopy(newName.view()), answer, nameAnswer, open);
      // The harmless reports go first, so an entry that is already up to date does not stop the
      // copy even when errors are wanted.
      clearCopyReports();
      if (noErrors) clearThreadErrorUnlessBreak();
      if (threadErrorPending() || pumpMessagesAndCheckBreak() != 0) break;
    }
  }
  ui::clearStatusText();
  return !threadErrorPending();
}

bool DatabaseRoutes::fetchIntoPage(const vstring& database, const vstring& name, const vstring& destination,
                                   int32_t mode) {
  if (threadErrorPending()) return false;
  workfile* page = activePage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return false;
  }
  // The fetch runs with the copy mode as its first answer; a plain name
  // given as the destination is the name the object takes in the page.
  TransferState& state = transferState();
  // The transfer state is shared, so what an earlier transfer left is wiped before this one's
  // settings go in. The mode is put back to ordinary after the fetch.
  state.reset();
  state.quietNames = commandProcessorState().programRunning;
  state.mode = mode == 1 ? transfer::kReplaceAll
               : mode == 2 ? transfer::kMerge
               : mode == 3 ? transfer::kProtect
                           : transfer::kOrdinary;
  state.fromDatabase = true;
  // A destination that differs from the name in case alone is no renaming: "gdp" fetched as "GDP"
  // passes no new name on.
  const bool renamed = !destination.isEmpty() && !hasWildcards(name.view()) && !hasWildcards(destination.view()) &&
                       !asciiEqualsNoCase(destination.view(), name.view());
  const bool fetched = fetchNamed(*page, name, database, 0, renamed ? &destination : nullptr);
  state.noteFailure();
  state.mode = transfer::kOrdinary;
  if (!threadErrorPending()) state.reportFailures();
  return fetched && !threadErrorPending();
}

bool DatabaseRoutes::deleteEntries(const vstring& database, const vstring& names, int32_t& answer) {
  if (threadErrorPending()) return false;
  const std::vector<vstring> noOptions;
  DBIOSpecification spec(databaseTextOf(database), noOptions);
  if (threadErrorPending()) return false;
  txDatabase* open = findOpenDatabase(spec.entry());
  std::vector<std::string> list;
  if (names.hasWildcards()) {
    list = matchingNames(spec, names.view());
    if (threadErrorPending()) return false;
  } else {
    // Without wildcards the text may list several names: "x y" deletes X and Y.
    list = wordsOf(asciiUpperCopy(names.view()));
  }
  const std::string shownDatabase =
      database.isEmpty() ? std::string(kDefaultDatabaseAlias) : asciiUpperCopy(unquotedText(database.view()));
  int32_t deleted = 0;
  for (const std::string& name : list) {
    if (threadErrorPending() || answer == ui::kAnswerCancel) break;
    // Nothing is asked in a running program or after a yes to all. The answer passed in then
    // decides, so a program's deletions happen only when its caller passes a yes.
    if (!commandProcessorState().programRunning && answer != ui::kAnswerYesToAll)
      answer = ui::messageBox("MSG_QUESTION_YANC", "Delete " + name + " from " + shownDatabase + "?");
    if (answer != ui::kAnswerYes && answer != ui::kAnswerYesToAll) continue;
    if (open != nullptr) {
      // With 60 deletions the flag is set at the 27th and 54th, and contentsChanged() after the
      // loop covers the last 6. After exactly 54 that final call is not needed.
      ++deleted;
      (void)open->deleteEntries(name, deleted % kDeletesPerFlush == 0);
    } else {
      // Each entry gets a fresh specification, whose destructor gives up its handle before the
      // next question is asked.
      DBIOSpecification once(spec.entry());
      (void)once.deleteObjects(name);
    }
    if (pumpMessagesAndCheckBreak() != 0) break;
  }
  if (open != nullptr && deleted % kDeletesPerFlush != 0) open->contentsChanged();
  return !threadErrorPending();
}

bool DatabaseRoutes::renameEntries(const vstring& database, const vstring& oldName, const vstring& newName) {
  if (threadErrorPending()) return false;
  vstring newPart;
  vstring newDatabase;
  // Of a new name written as "DB::NAME" the name part alone is used; the entry stays in its
  // database.
  if (newName.view().find("::") != std::string_view::npos) {
    newName.splitAtDoubleColon(newPart, newDatabase);
  } else {
    newPart = newName;
  }
  newPart.upperCaseAll();
  // With no new name there is nothing to rename, which counts as success.
  if (newPart.isEmpty()) return true;
  const bool mapping = oldName.hasWildcards() || newPart.hasWildcards();
  const std::vector<vstring> noOptions;
  DBIOSpecification spec(databaseTextOf(database), noOptions);
  if (threadErrorPending()) return false;
  txDatabase* open = findOpenDatabase(spec.entry());
  std::vector<std::string> names;
  if (oldName.hasWildcards()) {
    names = matchingNames(spec, oldName.view());
    if (threadErrorPending()) return false;
  } else {
    names.push_back(asciiUpperCopy(oldName.view()));
  }
  for (const std::string& name : names) {
    if (threadErrorPending()) break;
    const vstring one(name.c_str());
    // The target starts as the new name, so a rename without wildcards needs no mapping step.
    vstring target(newPart);
    if (mapping && !renameByWildcards(one, target, oldName, newPart, true)) break;
    const std::string to = asciiUpperCopy(target.view());
    if (open != nullptr) {
      (void)open->renameEntries(name, to);
    } else {
      (void)spec.renameObject(name, to);
    }
    if (pumpMessagesAndCheckBreak() != 0) break;
  }
  return !threadErrorPending();
}

DatabaseRoutes& databaseRoutes() {
  static DatabaseRoutes routes;
  return routes;
}

}  // namespace tamrix
