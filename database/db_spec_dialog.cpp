/*
 * Runs the database specification dialog as a loop over one DatabaseSpecRecord: the record fills
 * the dialog's values, the answer is copied back into it, and the button pressed decides whether
 * to browse, register, reopen or finish. The record is what one turn hands to the next, so a
 * helper changes the next showing by changing the record. The registry browse and the add step
 * both work on the program-wide registry from databaseRegistry(), and adding also writes its file.
 */
#include "database/db_spec_dialog.h"

#include <string>

#include "database/db_io_specification.h"
#include "database/login_fields.h"
#include "dbengine/api/tx_dbase.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_filters.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The mode is tested before the format, so a registry entry gets "DB_RegEntry" even for a server
// or link format. formatKind answers file for an unknown format, which therefore ends at
// "DB_NewFile".
const char* templateFor(int32_t format, int32_t mode) {
  if (mode == specmode::kRegistryEntry) return "DB_RegEntry";
  const int32_t kind = formatKind(format);
  if (kind == TX_FORMAT_KIND_SERVER) return format == TX_FORMAT_ID_ECOWIN ? "DB_NEWDB" : "DB_NewServer";
  return kind == TX_FORMAT_KIND_LINK ? "DB_NewLink" : "DB_NewFile";
}

const char* captionFor(int32_t mode) {
  switch (mode) {
    case specmode::kRegistryEntry: return "Database Registry Entry";
    case specmode::kNewDatabase: return "New Database";
    case specmode::kCopyDestination: return "Copy Destination";
    default: return "Database Specification";
  }
}

// linkMode has no control in the dialog: it is not carried here, and runDatabaseSpecDialog derives
// it from the format once the loop ends.
void toValues(const DatabaseSpecRecord& record, ui::DialogValues& values) {
  values.setNumber(kSpecFormat, record.format);
  values.setText(kSpecName, record.name);
  values.setText(kSpecServer, record.server);
  values.setText(kSpecUser, record.user);
  values.setText(kSpecPassword, record.password);
  values.setText(kSpecAlias, record.alias);
  values.setNumber(kSpecSearch, record.search);
  values.setText(kSpecDatabank, record.databank);
  values.setText(kSpecConnection, record.connection);
}

void fromValues(const ui::DialogValues& values, DatabaseSpecRecord& record) {
  // A zero from the dialog means no format was given. The record then keeps its former one,
  // because the next template is chosen from it.
  if (const int32_t format = values.number(kSpecFormat); format != 0) record.format = format;
  copyRecordField(record.name, values.text(kSpecName));
  copyRecordField(record.server, values.text(kSpecServer));
  copyRecordField(record.user, values.text(kSpecUser));
  copyRecordField(record.password, values.text(kSpecPassword));
  // Aliases are held in upper case, so "gdp" typed here becomes "GDP". The field takes 15
  // characters and the terminating zero; anything longer is cut.
  copyRecordField(record.alias, asciiUpperCopy(values.text(kSpecAlias)));
  record.search = values.number(kSpecSearch);
  copyRecordField(record.databank, values.text(kSpecDatabank));
  copyRecordField(record.connection, values.text(kSpecConnection));
}

// The password asked a second time; 1 when both agree, 0 when they differ
// (error 803 shown), 2 when cancelled.
int32_t verifyPassword(const DatabaseSpecRecord& record) {
  vstring base(record.name);
  (void)base.toBaseFileName();
  ui::DialogRequest request;
  request.templateName = "DB_PasswordDlg";
  request.caption = "User Identification";
  request.values.setText(dblogin::kLabel, "Please verify the password for " + std::string(base.view()));
  request.values.setText(dblogin::kPassword, "");
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return 2;
  // The comparison is exact, so "Abc" and "abc" count as different passwords.
  if (answer.values.text(dblogin::kPassword) == record.password) return 1;
  threadErrorSet(kPasswordsDifferError);
  showThreadError();
  return 0;
}

// The format of a file chosen in the database file dialog: an "all files"
// type (empty extension) is FAME's, whose type shows every file; a type of
// one extension names its format; otherwise the name's own format, else the
// native one.
int32_t formatOfChosenFile(const ui::FileDialogAnswer& chosen) {
  const std::string& extension = chosen.chosenExtension;
  if (extension.empty()) return TX_FORMAT_ID_FAME;
  // A text with ';', ',' or '*' covers several extensions and cannot name one format, so such a
  // choice is decided by the path further down.
  if (extension.find_first_of(";,*") == std::string::npos) {
    // The leading dot is dropped before comparing: ".abc" is looked up as "abc". front() is
    // allowed here because the empty extension has already returned.
    const std::string_view wanted = std::string_view(extension).substr(extension.front() == '.' ? 1 : 0);
    // The engine's list ends with a zero id. The first format whose extension matches, case aside,
    // wins.
    for (const int* id = get_format_list(); id != nullptr && *id != 0; ++id) {
      const tx_format_entry* row = get_format_attributes(*id);
      if (row != nullptr && row->ext != nullptr && asciiEqualsNoCase(row->ext, wanted)) return *id;
    }
  }
  const int32_t format = databaseFormatOfText(chosen.path);
  return format > 0 ? format : TX_FORMAT_ID_NATIVE;
}

// "Browse Files" ("Browse" for a server's banks). A bank chosen from the
// server's list fills the name and the login. A chosen file becomes the
// name, with its format and that format's extension, and empties the server
// and the login; without a choice the format stays the one the dialog was
// opened with.
void browseForDatabase(DatabaseSpecRecord& record, int32_t mode, int32_t openedFormat) {
  const tx_format_entry* row = get_format_attributes(record.format);
  if (row != nullptr && (row->flags & TX_FORMAT_LISTS_DATABASES) != 0) {
    std::string server(record.server), user(record.user), password(record.password), name(record.name);
    // The login and name go through local strings and are copied back only on success, so a
    // cancelled bank list leaves the record as the user typed it.
    if (browseBanks(record.format, server, user, password, name)) {
      copyRecordField(record.name, name);
      copyRecordField(record.server, server);
      copyRecordField(record.user, user);
      copyRecordField(record.password, password);
    }
    // A cancelled login goes back to the dialog.
    if (currentThreadErrorCode() == errorcode::kSilentStop) threadErrorClear();
    return;
  }
  ui::FileDialogRequest files;
  files.kind = kDatabaseFiles;
  // Only a plain specification asks for an existing file to open; the new, copy and registry modes
  // leave this flag off.
  files.open = mode == specmode::kSpecification;
  files.initialName = record.name;
  const ui::FileDialogAnswer chosen = ui::runFileDialog(files);
  if (chosen.path.empty()) {
    record.format = openedFormat;
    return;
  }
  // The format is passed on by reference, and defaultDatabaseExtension may change it. That is why
  // record.format is set only after the name has been completed.
  int32_t format = formatOfChosenFile(chosen);
  copyRecordField(record.name, defaultDatabaseExtension(chosen.path, format));
  record.format = format;
  record.server[0] = '\0';
  record.user[0] = '\0';
  record.password[0] = '\0';
}

}  // namespace

// Turns repeat until OK, Cancel or a button not handled here. The record is updated on each
// confirmed turn, so after a 2 it can still hold values from earlier turns, such as a browsed file
// name; a caller that needs the old values must keep its own copy.
int32_t runDatabaseSpecDialog(DatabaseSpecRecord& record, int32_t mode) {
  if (record.format == 0) {
    record.format = databaseFormatOfText(record.name);
    if (record.format == 0) record.format = TX_FORMAT_ID_NATIVE;
  }
  // Only an empty alias is proposed, so one the caller supplied stays. The limit of 4 keeps the
  // proposal short, and false marks it as derived, so that a taken alias is numbered instead of
  // refused.
  if (mode == specmode::kRegistryEntry && record.alias[0] == '\0' && record.name[0] != '\0')
    copyRecordField(record.alias, deriveDatabaseAlias(record.name, false, 4));
  while (true) {
    const tx_format_entry* row = get_format_attributes(record.format);
    if (row != nullptr) {
      // A format without database names has its own, fixed one.
      if (record.name[0] == '\0' && (row->flags & TX_FORMAT_NAMED_DATABASES) == 0 && row->name != nullptr)
        copyRecordField(record.name, row->name);
      // The format's own server is filled in only where none is set. This runs on every turn, so
      // emptying the field brings it back at the next showing.
      if (record.server[0] == '\0' && row->server != nullptr) copyRecordField(record.server, row->server);
    }
    ui::DialogRequest request;
    request.templateName = templateFor(record.format, mode);
    request.caption = captionFor(mode);
    toValues(record, request.values);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    // This test comes before fromValues, so what was typed in a cancelled showing is dropped.
    if (!answer.confirmed()) return 2;
    // Taken before fromValues overwrites it: if the user picks another format, presses Browse and
    // then cancels the file dialog, this value is put back.
    const int32_t openedFormat = record.format;
    fromValues(answer.values, record);
    if (answer.button == kSpecFormat) continue;  // another format: its own template
    if (answer.button == kSpecBrowseFiles) {
      browseForDatabase(record, mode, openedFormat);
      continue;
    }
    if (answer.button == kSpecBrowseRegistry) {
      if (std::optional<DBRegistryEntry> chosen = browseRegistry()) {
        chosen->toRecord(record);
        if (formatKind(record.format) != TX_FORMAT_KIND_SERVER)
          copyRecordField(record.name, asciiLowerCopy(record.name));
      }
      continue;
    }
    if (answer.button == kSpecAddToRegistry) {
      if (!addSpecToRegistry(record) && threadErrorPending()) showThreadError();
      continue;
    }
    // Any other button is returned as it is; the record already holds the answer, but linkMode is
    // not set on this way out.
    if (answer.button != ui::kAnswerOk) return answer.button;
    // The second asking is for modes 1 to 3 with a password and no server. With a server named, or
    // in plain specification mode, the password is taken as typed.
    const bool secondAsking = record.password[0] != '\0' && mode >= specmode::kNewDatabase &&
                              mode <= specmode::kRegistryEntry && record.server[0] == '\0';
    if (secondAsking) {
      const int32_t verified = verifyPassword(record);
      if (verified == 2) return 2;
      // After a mismatch the whole dialog opens again, still filled from the record, so the user
      // can correct the first password.
      if (verified == 0) continue;
    }
    break;
  }
  record.linkMode = record.format == TX_FORMAT_ID_LINK ? 1 : -1;
  return 1;
}

std::optional<DBRegistryEntry> browseRegistry() {
  txDBRegistry& registry = databaseRegistry();
  int32_t selected = 0;
  // The list is rebuilt on each turn because the registry dialog may add, remove or reorder
  // entries. Labels are added in entry order, so the selected line number is also the entry's
  // index.
  while (true) {
    ui::DialogRequest request;
    request.templateName = "DB_RegBrowse";
    request.caption = "Select Database from  Registry";
    std::string list;
    for (int32_t i = 0; i < static_cast<int32_t>(registry.entries().size()); ++i) {
      list += registry.entryLabel(i) + "\n";
    }
    request.values.setText(kRegBrowseList, list);
    request.values.setNumber(kRegBrowseList, selected);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    selected = answer.values.number(kRegBrowseList);
    if (answer.button == kRegBrowseEdit) {
      // The registry dialog, then the browse again over what it left.
      (void)registry.runRegistryDialog();
      continue;
    }
    if (answer.button != kRegBrowseSelect && answer.button != ui::kAnswerOk) return std::nullopt;
    // The selection is checked against the present size: it is -1 or too large when nothing is
    // chosen or the list is empty, and indexing with it would read outside the vector.
    if (selected < 0 || selected >= static_cast<int32_t>(registry.entries().size())) return std::nullopt;
    // A copy is returned, since the registry owns its entries and a later reload or removal would
    // leave a pointer dangling.
    return *registry.entries()[static_cast<size_t>(selected)];
  }
}

bool addSpecToRegistry(DatabaseSpecRecord& record) {
  if (threadErrorPending()) return false;
  if (record.alias[0] == '\0') {
    threadErrorSet(kAliasNeededError);
    return false;
  }
  txDBRegistry& registry = databaseRegistry();
  const std::string alias = asciiUpperCopy(record.alias);
  // Format 0 matches any format, so an alias already used by a database of another format also
  // leads to the overwrite question.
  const int32_t at = registry.findEntry(alias, 0, nullptr);
  int32_t done = 0;
  if (at < 0) {
    done = registry.addFromRecord(record);
  } else {
    const std::string question = alias + " is the Alias for a registered database.\r\n\r\nDo you want to overwrite " +
                                 alias + " in the database registry?";
    if (!ui::askYesNo(question)) return false;
    done = registry.updateFromRecord(at, record, true);
    // updateFromRecord takes the record as const, so the normalised values have to be copied back
    // here; addFromRecord can write to the record itself.
    if (done == 1) registry.entries()[static_cast<size_t>(at)]->toRecord(record);
  }
  if (done != 1) return false;
  return registry.save();
}

}  // namespace tamrix
