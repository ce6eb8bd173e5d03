/*
 * Gives access to named entries of a database through the engine's C interface and keeps the rules
 * for the handles involved. Opening a blob first opens or borrows a database handle and maps the
 * display name to the stored one; reads, writes and seeks then work on that handle until close()
 * gives it up. Engine failures become the program's pending thread error, and the blob calls do
 * nothing while one is pending. Command scopes hold back the changes of databases opened for
 * writing until the outermost scope finishes.
 */
#include "database/db_io_specification.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <optional>
#include <vector>

#include "database/db_engine_host.h"
#include "database/object_store.h"
#include "database/tx_database.h"
#include "dbengine/api/tx_dbase.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/stream_errors.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_names.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/settings_keys.h"
#include "runtime/settings/settings_store.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Engine codes with a treatment of their own: 1400 asks for a cache prune instead of raising an
// error, 1528 becomes the refresh-list report, 1603 can lead to the offer to unregister an
// extension, and 1612 leads to configureFormatPreferences.
constexpr int32_t kEngineCacheFull = 1400;
constexpr int32_t kEngineRefreshList = 1528;
constexpr int32_t kEngineLibraryInit = 1603;
constexpr int32_t kEngineNeedsConfiguration = 1612;

// Login dialog controls.
constexpr int32_t kPasswordControl = 1300;
constexpr int32_t kUserControl = 1301;
constexpr int32_t kLabelControl = 1302;
// The prune dialog's choice.

bool prunePending = false;
// The depth counts nested command scopes. The flag below it records that the pin succeeded, so
// that finish() takes back just what was done.
int32_t commandScopeDepth = 0;
bool commandScopePinned = false;
// The handles a command scope opened for writing, held until it ends.
std::vector<int32_t>& heldHandles() {
  static std::vector<int32_t> handles;
  return handles;
}
int32_t fetchScopeDepth = 0;
int32_t storeScopeDepth = 0;

// The extensions shipped with the product, which are never offered for
// unregistering.
bool isBuiltInExtension(std::string_view progId) {
  // An empty identifier counts as built in, so a slot without a setting never leads to the
  // unregister question.
  return asciiEqualsNoCase(progId, "Tamrix.DBExtension") || progId.empty();
}

void setEngineFailure(int32_t code, std::string_view text) {
  threadErrorSetWithTexts(code, vstring(), vstring(std::string(text).c_str()));
}

std::string engineText() {
  const char* t = get_errmsg();
  return t == nullptr ? std::string() : std::string(t);
}

// The entry an alias map is kept under: the database's name in lower case,
// a native one without its extension, a FAME one with its dot. The open
// looks for the map under the key it files a new one under, so that a
// database opened again takes the map it has instead of reading it anew.
DBRegistryEntry aliasMapKeyOf(const DBRegistryEntry& entry) {
  // A native "Sales.tdb" is filed as "sales", and a FAME "Bank" as "bank.". The server is left as
  // it is and is part of the lookup too.
  DBRegistryEntry key = entry;
  if (entry.format == TX_FORMAT_ID_NATIVE) {
    key.name = std::string(stripExtension(vstring(entry.name.c_str())).view());
  } else if (entry.format == TX_FORMAT_ID_FAME && key.name.find('.') == std::string::npos) {
    key.name += '.';
  }
  key.name = asciiLowerCopy(key.name);
  return key;
}

}  // namespace

// Picks the name out of an engine message: "object 'GDP' is missing" gives GDP. With a single
// quote mark the rest of the text is taken, and with none the whole text.
std::string quotedNameOf(std::string_view text) {
  const size_t first = text.find('\'');
  if (first == std::string_view::npos) return std::string(text);
  const size_t second = text.find('\'', first + 1);
  if (second == std::string_view::npos) return std::string(text.substr(first + 1));
  return std::string(text.substr(first + 1, second - first - 1));
}

// Asks for the missing login parts. The caller's strings change only on OK; a cancel or a running
// program gives false and leaves them alone. Both texts are cut to 47 characters on the way into
// the dialog and on the way out.
bool promptDatabaseLogin(std::string& user, std::string& password, std::string_view databaseName,
                         bool passwordOnly, bool userOnly, bool afterFailure) {
  if (commandProcessorState().programRunning) return false;
  ui::DialogRequest request;
  request.templateName = passwordOnly ? "DB_PasswordDlg" : (userOnly ? "DB_UsernameDlg" : "DB_UserIDDlg");
  if (afterFailure) request.templateName += "_Err";
  request.values.setText(kLabelControl, "Database: " + std::string(databaseName));
  if (!passwordOnly) request.values.setText(kUserControl, user.substr(0, 47));
  if (!userOnly) request.values.setText(kPasswordControl, password.substr(0, 47));
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (answer.button != ui::kAnswerOk) return false;
  if (!passwordOnly) user = answer.values.text(kUserControl).substr(0, 47);
  if (!userOnly) password = answer.values.text(kPasswordControl).substr(0, 47);
  return true;
}

// Construction.

DBIOSpecification::DBIOSpecification(const DBRegistryEntry& entry, int32_t sizeHint) : entry_(entry) {
  (void)entry_.validate(true);
  // The entry is this specification's own copy, so the temporary mark of the one it came from is
  // dropped.
  entry_.temporary = 0;
  sizeWord_ = sizeHint;
}

DBIOSpecification::DBIOSpecification(std::string_view text, std::span<const vstring> options, int32_t sizeHint) {
  // A text that cannot be parsed leaves the entry unfilled, and openDatabase refuses an entry that
  // has neither alias nor name.
  if (const DBRegistryEntry* e = parseDatabaseEntrySpec(text, options)) {
    entry_ = *e;
    (void)entry_.validate(true);
    entry_.temporary = 0;
  }
  sizeWord_ = sizeHint;
}

DBIOSpecification::~DBIOSpecification() { closeKeepingError(); }

void DBIOSpecification::closeKeepingError() {
  // The scope surrounds the close so that an error met earlier stays the one reported. The close
  // is called by its class name so that no override in a derived class is taken, as in
  // releaseKeptHandle.
  ThreadErrorScope keep;
  // A borrowed handle is only let go.
  if (blobOpen_ || handle_ >= 0) (void)DBIOSpecification::close();
}

// The engine's handle.

int32_t DBIOSpecification::openDatabase(int32_t mode) {
  if (entry_.alias.empty() && entry_.name.empty()) {
    threadErrorSet(kNoDatabaseSpecifiedError);
    return -1;
  }
  // The entry may already belong to an open database object. If that object is this one, its own
  // handle serves; if another object keeps its handle open, the handle is borrowed; in the
  // remaining cases a handle is opened below.
  if (txDatabase* db = findOpenDatabase(entry_)) {
    if (static_cast<DBIOSpecification*>(db) == this) {
      if (handle_ >= 0) return handle_;
    } else if (db->handleKept() && db->isOpen()) {
      // This mark keeps close() from closing a handle that belongs to the other object.
      borrowed_ = true;
      // A -1 in the first slot means that no statistics are held, as after a failed
      // readStatistics.
      stats_[0] = -1;
      handle_ = db->handle();
      linkType_ = db->linkType();
      aliasMap_ = db->aliasMap();
      return handle_;
    }
  }
  if (handle_ >= 0) return handle_;
  // The engine starts with the first real open, and the pin of a running command is taken before
  // the database is opened.
  startDatabaseEngine();
  DatabaseCommandScope::noteOpening();

  const DBRegistryEntry mapKey = aliasMapKeyOf(entry_);
  txDBRegistry::AliasMapNode* cached = databaseRegistry().findAliasMap(mapKey.name, mapKey.server);
  // A database opened before can supply the login. The stored password is used only for the stored
  // user: an entry naming someone else keeps its empty password and is asked for one.
  if (cached != nullptr) {
    if (entry_.user.empty()) entry_.user = cached->entry.user;
    if (entry_.password.empty() && asciiEqualsNoCase(entry_.user, cached->entry.user))
      entry_.password = cached->entry.password;
    aliasMap_ = cached->map;
  }

  // An entry without a format is judged by its file name, so that the login needs and the
  // extension range can be tested. The engine call itself gets the entry's own value.
  const int32_t format = entry_.format != 0 ? entry_.format : filename_to_format(entry_.name.c_str());
  const int32_t flags = formatAttributes(format);
  const bool needsPassword = (flags & TX_FORMAT_NEEDS_PASSWORD) != 0;
  const bool needsUser = (flags & TX_FORMAT_NEEDS_USER) != 0;
  // Repeats until each needed part is filled, since OK can be pressed on an empty field. A format
  // needing just a password gets the password dialog, and one needing both gets the full one.
  while ((needsPassword && entry_.password.empty()) || (needsUser && entry_.user.empty())) {
    if (!promptDatabaseLogin(entry_.user, entry_.password, entry_.name, !needsUser, !needsPassword, false)) {
      threadErrorSet(errorcode::kSilentStop);
      return -1;
    }
  }

  int handle = -1;
  // Goes round again only after a new login or a completed configuration; any other failure leaves
  // with -1 and no handle.
  for (;;) {
    int result;
    {
      // The busy scope covers the engine call alone. Input is swallowed while the depth is raised,
      // so it has to be lowered before a dialog below can be answered.
      DatabaseBusyScope busy;
      result = open_database_ex(&handle, entry_.format, entry_.name.c_str(), 0, mode, 3000, entry_.server.c_str(),
                                entry_.user.c_str(), entry_.password.c_str());
    }
    if (result == 0) break;
    handle = -1;
    const int32_t code = get_errno();
    // A missing password asks for the password alone, a refused login for both parts. The last
    // argument picks the dialog that tells of the failed attempt.
    if (code == kErrorPasswordRequired || code == kErrorLoginInvalid) {
      (void)clear_error();
      if (!promptDatabaseLogin(entry_.user, entry_.password, entry_.name, code == kErrorPasswordRequired,
                               false, true)) {
        threadErrorSet(errorcode::kSilentStop);
        return -1;
      }
      continue;
    }
    if (code == kEngineLibraryInit && format >= TX_FORMAT_ID_FIRST_EXTENSION &&
        format <= TX_FORMAT_ID_LAST_EXTENSION) {
      // The slots run parallel to the extension formats: the third format of the range, at offset
      // 2, has its identifier in the third slot.
      const int32_t slot = settingskey::kDatabaseExtension0 + (format - TX_FORMAT_ID_FIRST_EXTENSION);
      SettingsStore store(globalSettings());
      std::string progId = store.readText(settingssection::kDatabaseExtensions, slot);
      // The marker for a missing setting becomes an empty identifier, which takes the built-in
      // path and ends as an ordinary engine error.
      if (progId == kMissingText) progId.clear();
      if (isBuiltInExtension(progId)) {
        (void)translateEngineError();
        return -1;
      }
      // The message is copied first, because clearing the engine's error would lose it.
      const std::string text = engineText();
      (void)clear_error();
      const std::string question = "Could not load the '" + progId +
                                   "' database extension due to the following error:\n\n" + text +
                                   "\n\nUnregister with Tamrix?";
      if (ui::askYesNo(question)) {
        (void)store.writeText(settingssection::kDatabaseExtensions, slot, nullptr);
        (void)ui::messageBox("MSG_EXCLAMATION", "'" + progId +
                                                    "' has been unregistered.\n\nYou must restart Tamrix to remove "
                                                    "all references to this database extension.");
      }
      // The stop is silent after either answer, as the question has already shown the failure.
      threadErrorSet(errorcode::kSilentStop);
      return -1;
    }
    if (code == kEngineNeedsConfiguration) {
      (void)clear_error();
      if (configureFormatPreferences(format, entry_.server, entry_.user, entry_.password)) continue;
      return -1;
    }
    (void)translateEngineError();
    return -1;
  }
  handle_ = handle;
  // Databases opened for reading have no changes to hold, so the command scope is told of writing
  // opens alone.
  if (mode != 0) DatabaseCommandScope::noteOpenedForWriting(handle_);

  if (cached != nullptr) {
    const std::string user = entry_.user;
    const std::string password = entry_.password;
    entry_.user = cached->entry.user.empty() ? user : cached->entry.user;
    entry_.password = cached->entry.password.empty() ? password : cached->entry.password;
  } else {
    txDBRegistry::AliasMapNode* node = databaseRegistry().addAliasMap(mapKey);
    aliasMap_ = node->map;
  }

  int type = 0;
  // The engine's finding replaces the entry's format, which may have been 0 until now. An answer
  // of 0 changes nothing.
  if (get_format_type(handle_, &type) == 0 && type != 0) entry_.format = type;
  linkType_ = -1;
  if (entry_.format == TX_FORMAT_ID_NATIVE) {
    int link = -1;
    if (get_link_type(handle_, &link) == 0) linkType_ = link;
    else (void)clear_error();
  }
  return handle_;
}

// Gives 1 when there is nothing to fail on and 0 when an error was raised. readBytes relies on
// this to tell a real failure from a notice. Code and text are taken before the engine's record is
// cleared.
int32_t DBIOSpecification::translateEngineError() {
  const int32_t code = get_errno();
  if (code == 0) return 1;
  std::string text = engineText();
  (void)clear_error();
  return translateCode(code, std::move(text));
}

// Kept apart from translateEngineError so that a code and text saved before a close can still be
// reported after it, as openForUpdate does. Both are also stored as the last engine error.
int32_t DBIOSpecification::translateCode(int32_t code, std::string engineMessage) {
  lastEngineError_ = code;
  lastEngineText_ = std::move(engineMessage);
  // Refers to the stored text, since the parameter has just been moved from.
  const std::string& text = lastEngineText_;
  const std::string quoted = quotedNameOf(text);
  switch (code) {
    case kErrorFileMissing: {
      // A message that starts with "file 'X'" turns into " The DB file 'X'" with its remainder
      // unchanged; other wording is passed on as it is.
      const std::string detail = text.starts_with("file '") ? " The DB " + text : text;
      setEngineFailure(errorcode::kDatabaseNotFound, detail);
      break;
    }
    case kErrorFileExists:
      threadErrorSetWithTexts(errorcode::kAlreadyExists, vstring(asciiUpperCopy(quoted).c_str()), vstring());
      break;
    case kErrorIllegalObjectName:
      threadErrorSetWithTexts(kIllegalDatabaseName, vstring(quoted.c_str()), vstring());
      break;
    case kErrorObjectMissing:
      threadErrorSetWithTexts(errorcode::kNotFound,
                              vstring(asciiUpperCopy(entry_.alias + "::" + quoted).c_str()), vstring());
      break;
    case kErrorObjectNameInUse: setEngineFailure(errorcode::kObjectExists, "in " + entry_.name); break;
    case kErrorAlreadyUpToDate: setEngineFailure(kUpToDateError, asciiUpperCopy(quoted)); break;
    // A full cache is no failure of the call, so nothing becomes pending and the result is 1. The
    // flag is shared by all specifications, and the next one to close a handle of its own without
    // an error pending does the pruning.
    case kEngineCacheFull:
      prunePending = true;
      return 1;
    case kEngineRefreshList: setEngineFailure(kAddedToRefreshList, asciiUpperCopy(quoted)); break;
    default: setEngineFailure(errorcode::kDatabase, text); break;
  }
  return 0;
}

bool DBIOSpecification::pruneRequested() { return prunePending; }

void DBIOSpecification::pruneCache() {
  // The request is dropped before the question, so a cancel or "Don't clear now" is final until
  // the engine reports a full cache again.
  prunePending = false;
  // The percentage of the cache to keep: clearing 25% keeps 75, and the third choice keeps
  // nothing. A running program is not asked and keeps 67, as does an unexpected choice.
  int32_t kept = 67;
  if (!commandProcessorState().programRunning) {
    ui::DialogRequest request;
    request.templateName = "DB_Prune";
    request.caption = "Link Cache Size Exceeded";
    request.values.setNumber(kPruneChoiceControl, 0);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (answer.button != ui::kAnswerOk) return;
    switch (answer.values.number(kPruneChoiceControl, -1)) {
      case 0: kept = 75; break;  // "Clear 25% of cache"
      case 1: kept = 50; break;
      case 2: kept = 0; break;
      case 3: return;  // "Don't clear now"
      default: kept = 67; break;
    }
  }
  if (handle_ < 0) return;
  DatabaseBusyScope busy;
  if (prune_database(handle_, kept) != 0) (void)translateEngineError();
}

namespace {

// The text an engine export of a format writes into a buffer, the login asked
// again while the engine refuses it (password only for 202). Nothing, with the
// error pending, when the prompt was cancelled or the user stopped the engine
// (999), or on another failure (477 with the engine's text, shown).
template <class Call>
std::optional<std::string> formatTextWithLogin(std::string_view databaseName, std::string& user,
                                               std::string& password, std::string_view status, Call call) {
  std::vector<char> buffer(131040);
  for (;;) {
    int length = 0;
    int result;
    {
      // Cursor and busy depth are released at the end of this block, before a login dialog may be
      // needed.
      ui::BusyCursorScope cursor;
      DatabaseBusyScope busy;
      if (!status.empty()) ui::setStatusText(status);
      result = call(buffer.data(), static_cast<int>(buffer.size()), &length);
      if (!status.empty()) ui::clearStatusText();
    }
    if (result == 0) {
      // The reported length is not taken on trust: 200000 would be cut to the buffer's 131040, a
      // negative one to 0, and the text ends at the first zero byte in any case.
      length = std::clamp(length, 0, static_cast<int>(buffer.size()));
      return std::string(buffer.data(), strnlen(buffer.data(), static_cast<size_t>(length)));
    }
    const int32_t code = get_errno();
    if (code == kErrorPasswordRequired || code == kErrorLoginInvalid) {
      (void)clear_error();
      if (!promptDatabaseLogin(user, password, databaseName, code == kErrorPasswordRequired, false, true)) {
        threadErrorSet(errorcode::kSilentStop);
        return std::nullopt;
      }
      continue;
    }
    if (code == kErrorUserAbort) {
      (void)clear_error();
      threadErrorSet(errorcode::kSilentStop);
      return std::nullopt;
    }
    const std::string text = engineText();
    (void)clear_error();
    setEngineFailure(errorcode::kDatabase, text);
    showThreadError();
    return std::nullopt;
  }
}

}  // namespace

bool DBIOSpecification::configureFormatPreferences(int32_t format, std::string server, std::string user,
                                                   std::string password) {
  // The call captures user and password by reference, so a login typed at the prompt reaches the
  // next attempt.
  const std::optional<std::string> text =
      formatTextWithLogin(entry_.name, user, password, "", [&](char* buffer, int capacity, int* length) {
        return configure_database_format_preferences(format, server.c_str(), user.c_str(), password.c_str(),
                                                     buffer, capacity, length);
      });
  if (!text) return false;
  const std::string trimmed = trimmedText(*text, BlankSet::kSpaceTabLine);
  const tx_format_entry* row = get_format_attributes(format);
  // Blank preferences, or a format without a name in the engine's table, store nothing. The result
  // is still true, and openDatabase tries again.
  if (!trimmed.empty() && row != nullptr && row->name != nullptr)
    (void)SettingsStore(globalSettings())
        .writeTextNamed(settingssection::kDatabasePreferences, row->name, trimmed.c_str());
  return true;
}

// Lets the user pick a database from the engine's list. A login entered on the way stays in user
// and password even if the list is then cancelled, while the name changes only on OK.
bool browseBanks(int32_t format, std::string& server, std::string& user, std::string& password,
                 std::string& name) {
  if (threadErrorPending()) return false;
  const std::optional<std::string> list =
      formatTextWithLogin(server, user, password, "Fetching bank list...", [&](char* buffer, int capacity, int* length) {
        return get_database_list(format, server.c_str(), user.c_str(), password.c_str(), buffer, capacity, length);
      });
  if (!list) return false;
  ui::DialogRequest request;
  request.templateName = "DB_BROWSEBANKS";
  request.caption = "Browse";
  request.values.setText(kBankListText, *list);
  request.values.setText(kBankChosenName, name);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (answer.button != ui::kAnswerOk) return false;
  name = answer.values.text(kBankChosenName);
  return true;
}

// Blobs.

bool DBIOSpecification::openForRead(bool /*binary*/) {
  if (threadErrorPending() || openDatabase(0) < 0) return false;
  // A mapped name replaces the display name for good, so later calls use the stored one. A name
  // without a mapping comes back empty and is left as it was.
  if (std::string stored = mapToStoredName(displayName_.view()); !stored.empty())
    displayName_ = vstring(stored.c_str());
  DatabaseBusyScope busy;
  if (open_blob_by_name(handle_, displayName_.text(), 0, 0, &sizeWord_) != 0) {
    (void)translateEngineError();
    return false;
  }
  blobOpen_ = true;
  return true;
}

bool DBIOSpecification::openForUpdate(bool /*create*/, bool /*binary*/, bool overwriteAllowed) {
  if (threadErrorPending() || openDatabase(1) < 0) return false;
  if (std::string stored = mapToStoredName(displayName_.view()); !stored.empty())
    displayName_ = vstring(stored.c_str());
  int failed;
  {
    // The block lowers the busy depth before the failure handling, which may close the database.
    DatabaseBusyScope busy;
    failed = open_blob_by_name(handle_, displayName_.text(), overwriteAllowed ? 2 : 1, 1, &sizeWord_);
  }
  if (failed != 0) {
    // When overwriting is allowed, the failure becomes pending only after the close, so
    // closeHandle can still read the statistics. In the other case it is pending first and that
    // step is skipped.
    if (overwriteAllowed) {
      // The close clears the engine's record, so the open's failure is kept aside.
      const int32_t code = get_errno();
      std::string text = engineText();
      (void)clear_error();
      (void)close();
      if (code != 0) (void)translateCode(code, std::move(text));
    } else {
      (void)translateEngineError();
      (void)close();
    }
    return false;
  }
  blobOpen_ = true;
  return true;
}

bool DBIOSpecification::openForWrite(bool /*truncate*/, bool binary, bool overwriteAllowed) {
  return openForUpdate(true, binary, overwriteAllowed);
}

void DBIOSpecification::writeBytes(const void* data, int32_t n) {
  // Writing after a failure does nothing, so a caller can write a whole sequence and check the
  // pending error once at the end.
  if (threadErrorPending() || !blobOpen_) return;
  if (write_blob(handle_, data, n) != 0) (void)translateEngineError();
}

int32_t DBIOSpecification::readBytes(void* buffer, int32_t n) {
  if (threadErrorPending() || !blobOpen_) return 0;
  // Reads are all or nothing: a raised error gives 0. When the engine only gave a notice, such as
  // a full cache, the read counts as complete and n is returned.
  if (read_blob(handle_, buffer, n) != 0) return translateEngineError() != 0 ? n : 0;
  return n;
}

void DBIOSpecification::seekForWrite(int64_t offset, int32_t origin) {
  if (threadErrorPending() || !blobOpen_) return;
  // An origin other than 1 or 2 counts as 0. The engine takes the offset as an int, so it has to
  // fit one.
  const int engineOrigin = origin == 1 ? 1 : (origin == 2 ? 2 : 0);
  if (seek_blob(handle_, static_cast<int>(offset), engineOrigin) != 0) (void)translateEngineError();
}

// The blob has a single position, so seeking for reading also moves the place of the next write.
void DBIOSpecification::seekForRead(int64_t offset, int32_t origin) { seekForWrite(offset, origin); }

int64_t DBIOSpecification::length() {
  if (threadErrorPending() || !blobOpen_) return 0;
  int position = 0;
  // The length is the position after a seek to the end, and the position stays there. A caller
  // that wants to go on reading has to seek back first.
  if (seek_blob(handle_, 0, 2) != 0 || tell_blob(handle_, &position) != 0) {
    (void)translateEngineError();
    return 0;
  }
  return position;
}

void DBIOSpecification::readStatistics() {
  int objects = 0;
  int size = 0;
  int blocks = 0;
  int freeBytes = 0;
  int freeBlocks = 0;
  if (get_record_file_stats(handle_, &objects, &size, &blocks, &freeBytes, &freeBlocks) != 0) {
    (void)translateEngineError();
  } else {
    stats_[0] = objects;
    stats_[1] = size;
    stats_[2] = freeBytes;
  }
  // Statistics are a by-product, so a failure to read them just marks them absent. Since this
  // clears the pending error, the method must be entered with none pending, which closeHandle
  // makes sure of.
  if (threadErrorPending()) {
    stats_[0] = -1;
    threadErrorClear();
  }
}

void DBIOSpecification::closeHandle() {
  if (handle_ < 0 || borrowed_) return;
  // Pruning and statistics need a live handle and so come before the close. Both are skipped when
  // an error is pending, and the statistics also when the pruning raised one.
  if (!threadErrorPending()) {
    if (prunePending) pruneCache();
    if (!threadErrorPending()) readStatistics();
  }
  {
    DatabaseBusyScope busy;
    (void)close_database(handle_);
  }
  (void)clear_error();
  handle_ = -1;
}

// Ends the blob before the handle it lives on. The result is 0 in every case; a failure shows as
// the pending thread error.
int32_t DBIOSpecification::close() {
  if (blobOpen_ && handle_ >= 0) {
    DatabaseBusyScope busy;
    if (close_blob(handle_) != 0) (void)translateEngineError();
  }
  if (borrowed_) {
    // A borrowed handle belongs to the database object that keeps it.
    handle_ = -1;
    borrowed_ = false;
  } else {
    closeHandle();
  }
  blobOpen_ = false;
  if (prunePending && handle_ >= 0) pruneCache();
  return 0;
}

void DBIOSpecification::setName(const vstring& text) {
  displayName_ = vstring(asciiUpperCopy(text.view()).c_str());
  selectFromObject(nullptr);
}

void DBIOSpecification::selectFromObject(const vstring* name) {
  // The given name is only a fallback for an empty display name. With GDP the selection reads
  // name="GDP".
  if (displayName_.isEmpty() && name != nullptr) displayName_ = *name;
  selection_ = "name=\"" + std::string(displayName_.view()) + "\"";
}

const vstring& DBIOSpecification::pathString() const {
  // The text is kept in a member because a reference is returned; the next call overwrites it.
  pathText_ = vstring(entry_.name.c_str());
  return pathText_;
}

std::unique_ptr<IOSpecification> DBIOSpecification::clone() const {
  // The copy takes the description but no handle, so it opens or borrows its own when first used.
  // The alias map is shared with the original, not duplicated.
  auto copy = std::make_unique<DBIOSpecification>(DBRegistryEntry{}, -1);
  copy->entry_ = entry_;
  copy->displayName_ = displayName_;
  copy->selection_ = selection_;
  copy->linkType_ = linkType_;
  copy->aliasMap_ = aliasMap_;
  return copy;
}

std::unique_ptr<DBIOSpecification> DBIOSpecification::cloneOnOpenHandle() const {
  // The original has to be open and has to stay open while the copy is in use, because the copy
  // only borrows: its close lets go of the handle without closing it.
  assert(handle_ >= 0 && "a copy on the handle of a specification that is not open");
  std::unique_ptr<DBIOSpecification> copy(static_cast<DBIOSpecification*>(clone().release()));
  // As openDatabase borrows the handle a database object keeps.
  copy->handle_ = handle_;
  copy->borrowed_ = true;
  copy->stats_[0] = -1;
  return copy;
}

int32_t DBIOSpecification::adjustLoadedFlags(int32_t word) const {
  return entry_.format == TX_FORMAT_ID_HAVER ? word | 0x80 : word;
}

bool DBIOSpecification::keepsHandleOpen() const {
  // A format missing from the engine's table is treated like one with short locking: its handle is
  // not kept.
  const tx_format_entry* row = get_format_attributes(entry_.format);
  return row != nullptr && (row->flags & TX_FORMAT_SHORT_LOCKING) == 0;
}

txDatabase* DBIOSpecification::releaseKeptHandle(txDatabase* database) {
  if (database == nullptr) database = findOpenDatabase(entry_);
  if (database == nullptr) return nullptr;
  // The kept mark is removed before the close, so that openDatabase no longer lends this handle.
  // The database is returned even if it held none; null means that no open database matches.
  if (database->isOpen() && database->handleKept()) {
    database->setHandleKeptFlag(false);
    ui::BusyCursorScope cursor;
    (void)database->DBIOSpecification::close();
  }
  return database;
}

bool DBIOSpecification::setDatabasePasswords(std::string_view first, std::string_view second) {
  if (openDatabase(1) < 0) return false;
  {
    DatabaseBusyScope busy;
    // The views need not end in a zero byte, so temporary strings carry them; these live until the
    // engine call has returned.
    if (set_database_passwords(handle_, std::string(first).c_str(), std::string(second).c_str()) != 0)
      (void)translateEngineError();
  }
  (void)close();
  return !threadErrorPending();
}

// Alias-map names.

bool DBIOSpecification::mapsNames() const {
  return aliasMap_ != nullptr && alias_map_entry_count(aliasMap_) > 0;
}

// Looks a name up on the left side of the alias map and gives the right side. An empty result
// means no mapping, not a failure, so the engine's error is cleared and callers go on with the
// name they have.
std::string DBIOSpecification::mapToStoredName(std::string_view name) const {
  if (aliasMap_ == nullptr || name.empty()) return {};
  char buffer[256] = {};
  // The engine is told of 255 of the 256 zeroed bytes, which leaves a closing zero after the
  // longest name.
  int length = 0;
  if (alias_map_lookup_entry_by_lhs(aliasMap_, std::string(name).c_str(), buffer, 255, &length) != 0) {
    (void)clear_error();
    return {};
  }
  return std::string(buffer, strnlen(buffer, 255));
}

// The reverse of mapToStoredName: searched by the right side, with the same meaning of an empty
// result.
std::string DBIOSpecification::mapToObjectName(std::string_view name) const {
  if (aliasMap_ == nullptr || name.empty()) return {};
  char buffer[256] = {};
  int length = 0;
  if (alias_map_lookup_entry_by_rhs(aliasMap_, std::string(name).c_str(), buffer, 255, &length) != 0) {
    (void)clear_error();
    return {};
  }
  return std::string(buffer, strnlen(buffer, 255));
}

bool DBIOSpecification::addNameMapping(std::string_view left, std::string_view right) {
  if (aliasMap_ == nullptr) return false;
  const std::string& file = globalSettings().objectAliasFile;
  // The map is written to the alias file only after the insertion succeeded, with the database's
  // name as its key there. Specifications that share the map see the new pair at once.
  if (alias_map_insert_entry(aliasMap_, std::string(left).c_str(), std::string(right).c_str()) != 0 ||
      alias_map_save(aliasMap_, file.c_str(), entry_.name.c_str(), entry_.name.c_str()) != 0) {
    (void)translateEngineError();
    return false;
  }
  return true;
}

// The depth is tested before it is raised, so just the first of several nested scopes is the
// outermost.
DatabaseCommandScope::DatabaseCommandScope() : outermost_(commandScopeDepth == 0) { ++commandScopeDepth; }

// Finishes while the depth still counts this scope. An outermost scope that was finished by hand
// passes through here harmlessly, and a nested one only lowers the depth.
DatabaseCommandScope::~DatabaseCommandScope() {
  (void)finish();
  --commandScopeDepth;
  if (outermost_) releaseMergePage();
}

bool DatabaseCommandScope::running() { return commandScopeDepth > 0; }

void DatabaseCommandScope::noteOpening() {
  // The engine is started by the first open, not by a command that opens none.
  if (commandScopeDepth == 0 || commandScopePinned) return;
  // A refused pin does not stop the command. The flag stays false, so the next opening within the
  // command tries again.
  if (pin_database(-1, 1) != 0) {
    (void)clear_error();
    return;
  }
  commandScopePinned = true;
}

void DatabaseCommandScope::noteOpenedForWriting(int32_t handle) {
  if (commandScopeDepth == 0) return;
  std::vector<int32_t>& held = heldHandles();
  // A handle is listed once, so that finish() releases each hold a single time.
  if (std::find(held.begin(), held.end(), handle) != held.end()) return;
  DatabaseBusyScope busy;
  if (hold_database_changes(handle, 1) != 0) {
    // The format keeps no journal or refused: its changes stay its own.
    (void)clear_error();
    return;
  }
  held.push_back(handle);
}

bool DatabaseCommandScope::finish() {
  // A nested scope, or a second call, has nothing to do and reports success. The destructor can
  // therefore call this after a command already has.
  if (!outermost_ || finished_) return true;
  finished_ = true;
  int32_t code = 0;
  std::string text;
  // Keeps the first failure and clears later ones, so that one bad database does not keep the
  // others from being released.
  const auto keepFirst = [&code, &text] {
    if (code == 0 && get_errno() != 0) {
      code = get_errno();
      text = engineText();
    }
    (void)clear_error();
  };
  {
    DatabaseBusyScope busy;
    std::vector<int32_t> held;
    // The shared list is emptied by the swap before the work starts, so the next command begins
    // without old handles.
    held.swap(heldHandles());
    for (const int32_t handle : held) {
      if (hold_database_changes(handle, 0) != 0) keepFirst();
    }
    // The pin is given up only after the held changes of each database have been released.
    if (commandScopePinned && pin_database(-1, 0) != 0) keepFirst();
    commandScopePinned = false;
  }
  if (code == 0) return true;
  // An error raised by the command itself takes precedence; the false result still tells that the
  // release failed.
  if (!threadErrorPending()) setEngineFailure(errorcode::kDatabase, text);
  return false;
}

// Scopes: the depth is raised before the test, so the cache pass they hold
// never runs and each runs its block once.

DatabaseFetchScope::DatabaseFetchScope(bool enabled) : enabled_(enabled) { ++fetchScopeDepth; }
DatabaseFetchScope::~DatabaseFetchScope() { --fetchScopeDepth; }
// The global batch-write setting enables the scope even when the caller does not ask for it. The
// depth rises either way, and the destructor lowers it without a test.
DatabaseStoreScope::DatabaseStoreScope(bool enabled)
    : enabled_(enabled || globalSettings().databaseBatchWrites != 0) {
  ++storeScopeDepth;
}
DatabaseStoreScope::~DatabaseStoreScope() { --storeScopeDepth; }

}  // namespace tamrix
