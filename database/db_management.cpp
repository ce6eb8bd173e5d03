// The whole-database and object operations of the database I/O
// specification: each opens the database, calls one engine export inside
// the busy depth, turns a failure into the program's error and closes again.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "database/db_engine_host.h"
#include "database/db_io_specification.h"
#include "database/db_registry.h"
#include "database/db_spec_dialog.h"
#include "database/store_targets.h"
#include "database/tx_database.h"
#include "dbengine/api/tx_dbase.h"
#include "objects/nobject.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/text_prompt.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/common/db_exception.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_names.h"
#include "runtime/program_state.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Room for a stored name as a selection reads it.
constexpr size_t kStoredNameRoom = 256;

// Works on a local vstring because toBaseFileName changes its object in place. The returned string
// is a copy, as a view into the local would dangle.
std::string baseFileName(std::string_view name) {
  vstring v(std::string(name).c_str());
  v.toBaseFileName();
  return std::string(v.view());
}

// Drains the selection already open on the handle, one read_record call per row, until the engine
// answers that nothing more was found. The row end is added after the last row too, so rows `A`
// and `B` with a blank as row end give `A B ` with a trailing blank. Only a read error sets
// `failed`, and the rows gathered before it are still returned. Callers translate the engine's
// error themselves.
std::string readAll(int handle, std::string_view separator, size_t capacity, bool checkBreak,
                    std::string_view recordEnd, bool& failed) {
  std::string out;
  // One byte longer than the capacity the engine is told, and zero-filled, so a row that fills the
  // capacity is still followed by a zero.
  std::vector<char> buffer(capacity + 1);
  failed = false;
  for (;;) {
    int found = 0;
    int length = 0;
    if (read_record(handle, &found, buffer.data(), static_cast<int>(capacity), &length,
                    std::string(separator).c_str()) != 0) {
      failed = true;
      break;
    }
    if (found == 0) break;
    // The engine's length is clamped before use: a negative one counts as 0, and 300 with a
    // capacity of 100 reads 100. strnlen then stops at an earlier zero byte.
    const size_t n = std::min(static_cast<size_t>(std::max(length, 0)), capacity);
    out.append(buffer.data(), strnlen(buffer.data(), n));
    out.append(recordEnd);
    // Checked after the row is appended, so a break keeps the row just read. It ends the loop
    // without setting `failed`.
    if (checkBreak && pumpMessagesAndCheckBreak() != 0) break;
  }
  return out;
}

// The engine's query for the names the pattern matches, of the blank-separated
// type words when there are any.
std::string nameQuery(std::string_view pattern, std::string_view types) {
  // The pattern goes to the engine inside quotes, its own quotes doubled,
  // so that it can only ever be a name pattern.
  std::string quoted;
  // A pattern `Ab"C*` with the types `Data Model` gives `name matches "ab""c*" and (type=data or
  // type=model)`.
  for (const char c : asciiLowerCopy(pattern)) {
    quoted.push_back(c);
    if (c == '"') quoted.push_back('"');
  }
  std::string query = "name matches \"" + quoted + "\"";
  std::vector<std::string> words;
  // Runs of blanks are skipped at the start of each round, and `i` moves on to the end of the word
  // taken. Blanks at the end of the list find no further word and end the loop.
  for (size_t i = 0; i < types.size();) {
    const size_t start = types.find_first_not_of(' ', i);
    if (start == std::string_view::npos) break;
    size_t end = types.find(' ', start);
    if (end == std::string_view::npos) end = types.size();
    // A word with any other character is left out whole while its neighbours stay. When no word is
    // left, the query has no type condition.
    std::string word(types.substr(start, end - start));
    // A type word is a plain word: anything else cannot name a type.
    if (std::all_of(word.begin(), word.end(),
                    [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
      words.push_back(asciiLowerCopy(word));
    i = end;
  }
  if (!words.empty()) {
    std::string joined;
    for (size_t i = 0; i < words.size(); ++i)
      joined += (i > 0 ? " or " : "") + std::string("type=") + words[i];
    // Two or more alternatives are grouped so that the name condition applies to all of them,
    // however the engine ranks `and` against `or`. A single type needs no group.
    if (words.size() >= 2) joined = "(" + joined + ")";
    query += " and " + joined;
  }
  return query;
}

}  // namespace

// The question is asked only outside a running program, even when `ask` is true, and a refusal
// returns false with no error set. The default database and the open one are dealt with after the
// engine has succeeded, so a failed delete leaves both as they were.
bool DBIOSpecification::deleteDatabase(bool ask) {
  if (ask && !commandProcessorState().programRunning) {
    const std::string question = "Delete the entire database: " + asciiUpperCopy(entry_.name);
    if (!ui::askYesNo(question)) return false;
  }
  (void)releaseKeptHandle(nullptr);
  {
    // The scope covers the engine call and the translation of its error, and ends before the other
    // work. The translation's result is dropped on purpose: here and in the methods below, failure
    // is read from the pending thread error.
    DatabaseBusyScope busy;
    if (remove_database_ex(entry_.format, entry_.name.c_str(), entry_.server.c_str(), entry_.user.c_str(),
                           entry_.password.c_str()) != 0)
      (void)translateEngineError();
  }
  if (threadErrorPending()) return false;
  // Without this the settings would go on naming a database that has just been deleted.
  if (const DBRegistryEntry* def = defaultDatabase(); def != nullptr && asciiEqualsNoCase(def->name, entry_.name))
    setDefaultDatabase(nullptr);
  closeOpenDatabase(entry_);
  return true;
}

// Asks for a name only when none is given and no program runs, so a program that passes an empty
// name gets false and no error. The entry and the open list change only after the engine has
// renamed the database. The kept handle, let go before that, is reopened on success and on
// failure.
bool DBIOSpecification::renameDatabase(std::string newName) {
  if (newName.empty() && !commandProcessorState().programRunning) {
    ui::TextPromptRequest request;
    request.templateName = "DB_RenameDB";  // "Database Name": "Name for database"
    const std::optional<std::string> answer = ui::promptForText(request);
    if (!answer) return false;
    newName = *answer;
  }
  if (newName.empty()) return false;
  const vstring old(entry_.name.c_str());
  // The folder and the extension stay those of the old name.
  std::string renamed = std::string(getFileDirectory(old).view()) + baseFileName(newName) +
                        std::string(getFileExtension(old).view());
  txDatabase* keeper = releaseKeptHandle(nullptr);
  // Looked up while entry_ still has the old name, because the search goes by the entry and would
  // miss the open database once the name is changed.
  txDatabase* open = findOpenDatabase(entry_);
  {
    DatabaseBusyScope busy;
    if (rename_database_ex(entry_.format, entry_.name.c_str(), renamed.c_str(), entry_.server.c_str(),
                           entry_.user.c_str(), entry_.password.c_str()) != 0)
      (void)translateEngineError();
  }
  if (!threadErrorPending()) {
    entry_.name = renamed;
    // The open database may be a different object with its own copy of the entry, which then needs
    // the new name as well. When it is this object, the line above has already renamed it.
    if (open != nullptr && static_cast<DBIOSpecification*>(open) != this) {
      // The old alias is the key of the list entry, so the removal comes before the alias is
      // cleared. The empty alias lets validate adopt a registered one or derive one from the new
      // name.
      removeOpenDatabaseEntry(open->entry().alias);
      open->entry().name = renamed;
      open->entry().alias.clear();
      (void)open->entry().validate(true);
      // The list gets its own copy, so later changes to the database's entry do not reach it.
      openDatabaseEntries().entries.push_back(std::make_unique<DBRegistryEntry>(open->entry()));
    } else if (open != nullptr) {
      removeOpenDatabaseEntry(entry_.alias);
      entry_.alias.clear();
      (void)entry_.validate(true);
      openDatabaseEntries().entries.push_back(std::make_unique<DBRegistryEntry>(entry_));
    }
  }
  if (keeper != nullptr) (void)keeper->reopenKeptHandle();
  if (open != nullptr) open->contentsChanged();
  // An error left by the validation or by reopening the handle also gives false here, although the
  // engine's rename itself may have succeeded.
  return !threadErrorPending();
}

// `destinationFormat` works both ways: a nonzero value coming in is the format asked for, and
// going out it holds the format used, also when the engine's copy failed. The early returns leave
// it untouched. A running program has to name the destination and overwrites without a question,
// while otherwise a dialog collects it and an existing database is asked about.
bool DBIOSpecification::copyDatabase(std::string destination, int32_t* destinationFormat,
                                     std::span<const vstring> options) {
  if (!destination.empty())
    destination = std::string(makeFilePath(vstring(destination.c_str()), vstring(), vstring()).view());
  std::vector<vstring> destinationOptions;
  for (const vstring& option : options) {
    const std::string_view o = option.view();
    // The prefix is cut so that the parser sees its usual keys: `destServer=x` becomes `Server=x`.
    // A plain `dest=x` is left out by the test of the fifth character, which the length test makes
    // valid to read.
    if (o.size() > 4 && asciiEqualsNoCase(o.substr(0, 4), "dest") && o[4] != '=')
      destinationOptions.emplace_back(std::string(o.substr(4)).c_str());
  }
  DBRegistryEntry target;
  if (commandProcessorState().programRunning) {
    if (destination.empty()) {
      threadErrorSet(kNoDatabaseSpecifiedError);
      return false;
    }
    const DBRegistryEntry* parsed = parseDatabaseEntrySpec(destination, destinationOptions);
    if (parsed == nullptr) return false;
    // The parsed entry belongs to one of the registry's lists, so it is copied before later calls
    // can change that list.
    target = *parsed;
  } else {
    // The specification dialog collects the destination, from the one given
    // or from the source's name without its extension, until it has a name.
    DatabaseSpecRecord record;
    const DBRegistryEntry* parsed =
        destination.empty() ? nullptr : parseDatabaseEntrySpec(destination, destinationOptions);
    // A destination that does not parse is no failure here, for the dialog then starts from its
    // raw text.
    threadErrorClear();
    if (parsed != nullptr) {
      parsed->toRecord(record);
    } else {
      const std::string name = destination.empty() ? std::string(stripExtension(vstring(entry_.name.c_str())).view())
                                                   : destination;
      copyRecordField(record.name, name);
      record.format = destinationFormat != nullptr && *destinationFormat != 0 ? *destinationFormat
                                                                               : databaseFormatOfText(name);
    }
    // Set after both branches, because toRecord leaves the connection alone and may have filled in
    // an alias that belongs to the parsed entry.
    copyRecordField(record.connection, "Default");
    copyRecordField(record.alias, "");
    // The dialog comes back while the name is empty, and any answer other than 1 gives up the
    // copy.
    do {
      if (runDatabaseSpecDialog(record, specmode::kCopyDestination) != 1) return false;
    } while (record.name[0] == '\0');
    target.fromRecord(record);
  }
  // The format asked for only fills a gap, so one settled by the text or by the dialog stays.
  if (destinationFormat != nullptr && *destinationFormat != 0 && target.format == 0) target.format = *destinationFormat;
  // With the alias empty, validate derives one from the name instead of checking a typed one,
  // which would fail when it is in use.
  target.alias.clear();
  if (!target.validate(false)) return false;
  // From here on both exits reopen the kept handle, and a new return has to do the same.
  txDatabase* keeper = releaseKeptHandle(nullptr);
  const bool overwrite = commandProcessorState().programRunning;
  // Kept as a function because the copy may run twice. Its busy scope ends with each call, so the
  // question below is asked outside it.
  auto copyOnce = [&](bool overwriteFlag) {
    DatabaseBusyScope busy;
    if (copy_database_ex(entry_.format, entry_.name.c_str(), entry_.server.c_str(), entry_.user.c_str(),
                         entry_.password.c_str(), target.format, target.name.c_str(), target.server.c_str(),
                         target.user.c_str(), target.password.c_str(), overwriteFlag ? 1 : 0) != 0)
      (void)translateEngineError();
  };
  copyOnce(overwrite);
  // The first interactive try ran without overwriting, so an existing destination arrives here as
  // an error. It is cleared before the question, as otherwise it would still be pending after a
  // successful second copy.
  if (currentThreadErrorCode() == errorcode::kAlreadyExists && !commandProcessorState().programRunning) {
    threadErrorClear();
    const std::string question = target.name + " already exists.\r\n\r\nOverwrite?";
    if (!ui::askYesNo(question)) {
      if (keeper != nullptr) (void)keeper->reopenKeptHandle();
      return false;
    }
    // The destination may be open in this program, and it is closed before its contents are
    // replaced.
    closeOpenDatabase(target);
    copyOnce(true);
  }
  if (keeper != nullptr) (void)keeper->reopenKeptHandle();
  if (destinationFormat != nullptr) *destinationFormat = target.format;
  return !threadErrorPending();
}

// Operations here that change the database open it with 1, those that only read it with 0. close()
// follows a failed engine call too, so the handle is not left open, and the pending error decides
// the result.
bool DBIOSpecification::packDatabase() {
  if (openDatabase(1) < 0) return false;
  {
    DatabaseBusyScope busy;
    if (pack_all(handle_) != 0) (void)translateEngineError();
  }
  (void)close();
  return !threadErrorPending();
}

bool DBIOSpecification::repairDatabase() {
  if (openDatabase(1) < 0) return false;
  {
    DatabaseBusyScope busy;
    if (repair_all(handle_) != 0) (void)translateEngineError();
  }
  (void)close();
  return !threadErrorPending();
}

// Reports to the user directly and returns nothing, so a caller cannot learn the outcome. A failed
// open is shown as its own error instead of a report.
void DBIOSpecification::checkDatabase() {
  if (openDatabase(0) < 0) {
    showThreadError();
    return;
  }
  std::string report = "No errors were found in " + entry_.name;
  {
    DatabaseBusyScope busy;
    if (check_all(handle_) == 1) {
      // The engine's text is copied into the report before clear_error resets the error it
      // describes.
      const char* text = get_errmsg();
      report = text == nullptr ? std::string() : std::string(text);
      (void)clear_error();
      if (report.empty()) report = "Errors were found in " + entry_.name;
    }
  }
  (void)close();
  (void)ui::messageBox("MSG_EXCLAMATION", report);
}

bool DBIOSpecification::rebuildDatabase(std::string_view newName) {
  // The engine rebuilds into the database it has open, from the records it
  // scans in a damaged file: the destination is opened, and this database's
  // record file is read as it lies, for it may not open.
  const std::string damaged = std::string(
      makeFilePath(stripExtension(vstring(entry_.name.c_str())), vstring(".tdb"), vstring()).view());
  // Format, server, user and password carry over from this database, and only the name is
  // replaced. The alias is emptied because it stands for the damaged database.
  DBRegistryEntry targetEntry = entry_;
  targetEntry.name = std::string(newName);
  targetEntry.alias.clear();
  DBIOSpecification destination(targetEntry, -1);
  if (destination.openDatabase(1) < 0) return false;
  {
    DatabaseBusyScope busy;
    if (rebuild_from(destination.handle_, damaged.c_str(), "") != 0) (void)translateEngineError();
  }
  if (currentThreadErrorCode() == errorcode::kDatabaseNotFound) {
    // The detail is copied out first, since setting the error again rewrites the record it is read
    // from. The new error names the damaged file, as that is the one that was not found.
    const vstring detail(threadErrorRecord().detail);
    threadErrorSetWithTexts(errorcode::kDatabaseNotFound, vstring(damaged.c_str()), detail);
  }
  (void)destination.close();
  return !threadErrorPending();
}

bool DBIOSpecification::deleteObjects(std::string_view pattern) {
  displayName_ = vstring(std::string(pattern).c_str());
  if (openDatabase(1) < 0) return false;
  {
    DatabaseBusyScope busy;
    const std::string p(pattern);
    int failed;
    // A pattern with a wildcard, such as `REP*`, goes to the delete by search, and a plain name
    // such as `REPORT` to the delete of one record.
    if (p.find_first_of("*?") != std::string::npos) {
      int count = 0;
      int refused = 0;
      failed = delete_record_by_search(handle_, &count, &refused, ("name matches " + p).c_str());
    } else {
      failed = delete_record_by_name(handle_, p.c_str());
    }
    if (failed != 0) (void)translateEngineError();
  }
  (void)close();
  return !threadErrorPending();
}

// Only the new name is put in upper case. The old one goes to the engine as given, so it has to be
// the stored name.
bool DBIOSpecification::renameObject(std::string_view oldName, std::string_view newName) {
  if (openDatabase(1) < 0) return false;
  {
    DatabaseBusyScope busy;
    if (rename_record_by_name(handle_, std::string(oldName).c_str(), asciiUpperCopy(newName).c_str()) != 0)
      (void)translateEngineError();
  }
  (void)close();
  return !threadErrorPending();
}

// Every failure returns the same text, `Not available`, and the thread error stays pending for
// callers that need the reason. A name that is not stored as given is mapped first, and an empty
// mapping means the given name is used as it is.
std::string DBIOSpecification::objectInfo(std::string_view name, bool nameIsStored) {
  if (openDatabase(0) < 0) return "Not available";
  std::string stored(name);
  if (!nameIsStored) {
    if (std::string mapped = mapToStoredName(name); !mapped.empty()) stored = mapped;
  }
  std::vector<char> buffer(4097);
  int length = 0;
  {
    DatabaseBusyScope busy;
    if (get_record_info_by_name(handle_, buffer.data(), 4096, &length, "\r\n", stored.c_str()) != 0)
      (void)translateEngineError();
  }
  (void)close();
  if (threadErrorPending()) return "Not available";
  return std::string(buffer.data(), strnlen(buffer.data(), 4096));
}

// Returns the names each followed by a blank. Both no match and a failure give an empty string,
// and only the pending thread error tells them apart.
std::string DBIOSpecification::objectNamesMatching(std::string_view pattern, std::string_view types) {
  const std::string query = nameQuery(pattern, types);
  // A database the caller had open stays open, and only one opened here is closed again.
  const bool wasOpen = isOpen();
  if (!wasOpen && openDatabase(0) < 0) return {};
  std::string names;
  bool failed = false;
  {
    DatabaseBusyScope busy;
    if (select_record_by_search(handle_, "name", query.c_str(), "") != 0) {
      failed = true;
    } else {
      std::string all = readAll(handle_, ",", 100, false, " ", failed);
      names = std::move(all);
    }
    // Translated before close() makes further calls into the engine.
    if (failed) (void)translateEngineError();
  }
  if (!wasOpen) (void)close();
  if (failed || threadErrorPending()) return {};
  return names;
}

// Hands each match to `take` and stops when it returns false, which is not a failure: the result
// is then still true if no error is pending. The name and the bytes of a record are views into
// buffers of this method that the next round overwrites, so `take` has to copy what it wants to
// keep.
bool DBIOSpecification::readObjectsMatching(std::string_view pattern,
                                            const std::function<bool(const SelectedRecord&)>& take) {
  if (threadErrorPending()) return false;
  const std::string query = nameQuery(pattern, "");
  const bool wasOpen = isOpen();
  if (!wasOpen && openDatabase(0) < 0) return false;
  bool failed = false;
  {
    DatabaseBusyScope busy;
    failed = select_record_by_search(handle_, "name", query.c_str(), "") != 0;
  }
  std::vector<char> name(kStoredNameRoom + 1);
  // The engine reads each record that fits into this room as it passes it;
  // a larger one it leaves open, and the room grows to take it.
  std::vector<uint8_t> bytes(4096);
  bool selecting = !failed;
  while (selecting) {
    int found = 0;
    int length = 0;
    int size = 0;
    SelectedRecord record;
    {
      DatabaseBusyScope busy;
      // The buffer keeps the size it has grown to. If a record of 10000 bytes may be held, it
      // enlarges the first 4096 to 10000, and a later one of 9000 fits at once.
      const auto room = static_cast<int>(std::min<size_t>(bytes.size(), kImageHeldInMemory));
      failed = read_next_selected_blob(handle_, &found, name.data(), kStoredNameRoom, &length, ",", &size,
                                       bytes.data(), room) != 0;
      // A record too large to hold goes by itself, read as it is used.
      record.held = size >= 0 && size <= kImageHeldInMemory;
      // A record larger than the room was left open by the engine. It is read in a second call if
      // it may be held in memory, and closed in either case before the selection goes on.
      if (!failed && found != 0 && size > room) {
        if (record.held) bytes.resize(static_cast<size_t>(size));
        // The close clears the engine's record: a failed read is reported first.
        if (record.held && read_blob(handle_, bytes.data(), size) != 0) {
          failed = true;
          (void)translateEngineError();
        }
        if (close_blob(handle_) != 0) failed = true;
      }
    }
    if (failed || found == 0) break;
    const size_t n = std::min(static_cast<size_t>(std::max(length, 0)), kStoredNameRoom);
    record.name = std::string_view(name.data(), strnlen(name.data(), n));
    // A record that is not held comes with an empty span, so `take` has to look at `held` before
    // it treats the record as empty.
    record.bytes = std::span<const uint8_t>(bytes.data(), record.held ? static_cast<size_t>(size) : 0);
    // `take` runs outside the busy scopes, and an error it leaves pending ends the loop as well.
    selecting = take(record) && !threadErrorPending();
    // Stopping early leaves rows unread, so the selection has to be aborted. After a last row the
    // engine has ended it by itself.
    if (!selecting) {
      DatabaseBusyScope busy;
      (void)abort_selection(handle_);
    }
  }
  // A failed read_blob has been translated above, and the close after it cleared the engine's
  // record, so translating again would find nothing.
  if (failed && !threadErrorPending()) {
    DatabaseBusyScope busy;
    (void)translateEngineError();
  }
  if (!wasOpen) (void)close();
  return !failed && !threadErrorPending();
}

// A negative `found` is neither yes nor no, and the answer then comes from a search that takes the
// name as a pattern. That search opens the database again if it was closed here.
bool DBIOSpecification::holdsObjectNamed(std::string_view name) {
  const bool wasOpen = isOpen();
  if (!wasOpen && openDatabase(0) < 0) return false;
  int found = 0;
  {
    DatabaseBusyScope busy;
    if (find_record_by_name(handle_, std::string(name).c_str(), &found) != 0) (void)translateEngineError();
  }
  if (!wasOpen) (void)close();
  if (threadErrorPending()) return false;
  if (found < 0) return !objectNamesMatching(name, "").empty();
  return found == 1;
}

// Appends to `target` without clearing it, and the rows read before a failure stay in it. An empty
// query selects every name, empty fields select the name alone, and the user can break off the
// reading between rows.
bool DBIOSpecification::listObjects(std::string& target, std::string_view query, std::string_view fields,
                                    std::string_view separator, std::string_view recordEnd) {
  const std::string q = query.empty() ? std::string("name matches *") : std::string(query);
  const std::string f = fields.empty() ? std::string("name") : std::string(fields);
  const bool wasOpen = isOpen();
  if (!wasOpen && openDatabase(0) < 0) return false;
  bool failed = false;
  {
    DatabaseBusyScope busy;
    if (select_record_by_search(handle_, f.c_str(), q.c_str(), "") != 0) {
      failed = true;
    } else {
      target += readAll(handle_, separator, 2055, true, recordEnd, failed);
    }
    if (failed) (void)translateEngineError();
  }
  if (!wasOpen) (void)close();
  return !threadErrorPending();
}

}  // namespace tamrix

namespace tamrix {
namespace {

// Two answers that both keep an existing object: for either of them copyObjectInto neither asks
// nor copies a second time.
constexpr int32_t kSkipExisting = 161;
constexpr int32_t kProtectExisting = 164;
constexpr int32_t kProposalEdit = kBadObjectNameEdit;

// The name without a trailing parenthesised group ("X(1)" gives "X").
std::string withoutTrailingGroup(std::string name) {
  // Only the last group goes, so `A(1)(2)` gives `A(1)`. A name that is nothing but a group, such
  // as `(1)`, stays, because cutting it would leave an empty name.
  if (name.empty() || name.back() != ')') return name;
  const size_t open = name.rfind('(');
  if (open == std::string::npos || open == 0) return name;
  name.erase(open);
  return name;
}

// A failure gives an empty string and its engine error is cleared, so that it cannot be taken for
// the error of a later call. Callers then fall back on the name they asked for.
std::string lastRecordWritten(int handle) {
  char buffer[301] = {};
  int length = 0;
  if (get_last_record_written(handle, buffer, 300, &length) != 0) {
    (void)clear_error();
    return {};
  }
  return asciiUpperCopy(std::string_view(buffer, strnlen(buffer, 300)));
}

}  // namespace

// Like objectInfo, but the caller chooses the fields and the separator between them.
std::string DBIOSpecification::objectFields(std::string_view name, std::string_view fields,
                                            std::string_view separator, bool nameIsStored) {
  if (openDatabase(0) < 0) return "Not available";
  std::string stored(name);
  if (!nameIsStored) {
    if (std::string mapped = mapToStoredName(name); !mapped.empty()) stored = mapped;
  }
  std::vector<char> buffer(4097);
  int length = 0;
  {
    DatabaseBusyScope busy;
    if (select_record_by_name(handle_, buffer.data(), 4096, &length, std::string(separator).c_str(),
                              std::string(fields).c_str(), stored.c_str()) != 0)
      (void)translateEngineError();
  }
  (void)close();
  if (threadErrorPending()) return "Not available";
  return std::string(buffer.data(), strnlen(buffer.data(), 4096));
}

// Returns 1 only when the target name is taken, and 0 for success and for every other failure, so
// callers have to look at the thread error as well. An empty `destinationName` means the source's
// name. After a successful copy it holds the name the engine stored, which may differ from the one
// asked for.
int32_t DBIOSpecification::copyObject(DBIOSpecification* source, std::string_view name, bool overwrite,
                                      std::string& destinationName) {
  const std::string target =
      asciiUpperCopy(destinationName.empty() ? name : std::string_view(destinationName));
  if (openDatabase(1) < 0) return 0;
  int32_t inUse = 0;
  {
    DatabaseBusyScope busy;
    // Within one database a single handle does the copy. Otherwise the source is opened next to
    // the destination, and if that fails the destination is closed before returning.
    if (source == nullptr || sameDatabase(source->entry(), entry_)) {
      if (copy_record_by_name(handle_, std::string(name).c_str(), target.c_str(), overwrite ? 1 : 0) != 0) {
        // Read before the translation, which may reset the engine's error. On this branch the
        // thread error stays pending along with the result 1, and the caller clears it.
        const bool exists = get_errno() == kErrorObjectNameInUse;
        (void)translateEngineError();
        inUse = exists ? 1 : 0;
      }
    } else {
      if (source->openDatabase(0) < 0) {
        (void)close();
        return 0;
      }
      const int failed = transfer_record_by_name(source->handle(), std::string(name).c_str(), handle_,
                                                 target.c_str(), overwrite ? 1 : 0);
      // The code is fetched before the source is closed, since closing calls the engine again and
      // could replace it.
      const int32_t engineCode = failed != 0 ? get_errno() : 0;
      (void)source->close();
      if (engineCode == kErrorObjectNameInUse) {
        (void)clear_error();
        inUse = 1;
      } else if (engineCode != 0) {
        (void)translateEngineError();
      }
    }
    if (!threadErrorPending() && inUse == 0) {
      const std::string written = lastRecordWritten(handle_);
      destinationName = written.empty() ? target : written;
    }
  }
  (void)close();
  return inUse;
}

// Copies one object, looks for another name while the engine refuses the one it has, and settles
// what happens to an existing object. The two answers are references, so that a "yes to all" given
// for one object holds for the next ones of the same batch.
void DBIOSpecification::copyObjectInto(DBIOSpecification& source, std::string_view name,
                                       std::string_view destinationName, int32_t& answer, int32_t& nameAnswer,
                                       txDatabase* destination) {
  std::string target = withoutTrailingGroup(asciiUpperCopy(destinationName));
  int32_t inUse = copyObject(&source, name, answer == ui::kAnswerYesToAll, target);
  for (int32_t attempt = 1; currentThreadErrorCode() == kIllegalDatabaseName; ++attempt) {
    threadErrorClear();
    char buffer[301] = {};
    int length = 0;
    unsigned char changed = 0;
    if (propose_name(source.entry().format, std::string(destinationName).c_str(), entry_.format, nullptr, buffer,
                     300, &length, &changed) != 0) {
      (void)translateEngineError();
      return;
    }
    target = asciiUpperCopy(std::string_view(buffer, strnlen(buffer, 300)));
    // A first proposal the engine made without changes is tried without asking. From the second
    // round on the user is asked in any case, since the same proposal has just been refused.
    if (!commandProcessorState().programRunning && nameAnswer != ui::kAnswerYesToAll &&
        (changed != 0 || attempt > 1)) {
      ui::DialogRequest request;
      request.templateName = kProposedNameDialog;
      request.caption = "Invalid Object Name";
      request.values.setText(kProposalEdit, target);
      const ui::DialogAnswer reply = ui::runModalDialog(request);
      nameAnswer = reply.button;
      if (reply.button == ui::kAnswerCancel) {
        // Cancel is passed on as a pending error, so a caller that goes through several objects
        // can see that it should stop.
        threadErrorSet(errorcode::kSilentStop);
        return;
      }
      target = asciiUpperCopy(reply.values.text(kProposalEdit));
    }
    if (asciiLowerCopy(target) != asciiLowerCopy(destinationName))
      inUse = copyObject(&source, name, answer == ui::kAnswerYesToAll, target);
    // With nobody to ask, a further round would get the same proposal again, so one try has to do
    // and its error stays pending.
    if (commandProcessorState().programRunning || nameAnswer == ui::kAnswerYesToAll) break;
  }
  bool copied = inUse == 0;
  if (inUse == 1) {
    // A copy within one database leaves the name-in-use error pending, and it has to go before the
    // second try is judged.
    threadErrorClear();
    if (answer == kProtectExisting) return;
    if (answer != ui::kAnswerYesToAll && answer != kSkipExisting) {
      if (commandProcessorState().programRunning) {
        answer = ui::kAnswerYes;
      } else {
        const std::string question = asciiUpperCopy(baseFileName(entry_.name)) +
                                     " already contains an object named " + target + ". Overwrite?";
        answer = ui::messageBox("MSG_QUESTION_YANC", question);
      }
    }
    // Any other answer leaves `copied` false, so the destination's list is not touched below.
    if (answer == ui::kAnswerYes || answer == ui::kAnswerYesToAll)
      copied = copyObject(&source, name, true, target) == 0;
  }
  if (!threadErrorPending() && destination != nullptr && copied) destination->replaceEntry(target);
}

// Tells each open database object that stands for the same name and server about the stored
// object, so that its list and statistics follow.
void DBIOSpecification::announceStored(const object* stored) {
  if (stored == nullptr || threadErrorPending()) return;
  for (txDatabase* database : openDatabases()) {
    if (!sameDatabase(database->entry(), entry_)) continue;
    std::string name(displayName_.view());
    if (handle_ >= 0) {
      // The open record is closed before the engine is asked for the last one written. Clearing
      // the flag keeps a second matching database from closing it again.
      if (blobOpen_) {
        DatabaseBusyScope busy;
        if (close_blob(handle_) != 0) (void)translateEngineError();
        blobOpen_ = false;
      }
      if (const std::string written = lastRecordWritten(handle_); !written.empty()) name = written;
      if (threadErrorPending()) return;
      readStatistics();
      // The statistics are read through this object's handle, and the others get a copy.
      if (database != this) std::copy(std::begin(stats_), std::end(stats_), std::begin(database->stats_));
    }
    database->addEntryForObject(asciiUpperCopy(name), stored->typeCode(), true);
    database->contentsChanged();
  }
}

}  // namespace tamrix
