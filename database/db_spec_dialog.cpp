#include "database/db_spec_dialog.h"

#include <string>

#include "dbengine/api/tx_dbase.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Format attribute bits the runner reads.
constexpr int32_t kHasDatabaseNameBit = 0x4;
constexpr int32_t kFormatNativeId = 1;
constexpr int32_t kLinkFormatId = 15;
constexpr int32_t kServerDatabaseFormatId = 19;
// The login templates' label and password.
constexpr int32_t kLoginLabel = 1302;
constexpr int32_t kLoginPassword = 1300;

const char* templateFor(int32_t format, int32_t mode) {
  if (mode == specmode::kRegistryEntry) return "DB_RegEntry";
  const int32_t kind = formatKind(format);
  if (kind == 1) return format == kServerDatabaseFormatId ? "DB_NEWDB" : "DB_NewServer";
  return kind == 2 ? "DB_NewLink" : "DB_NewFile";
}

const char* captionFor(int32_t mode) {
  switch (mode) {
    case specmode::kRegistryEntry: return "Database Registry Entry";
    case specmode::kNewDatabase: return "New Database";
    case specmode::kCopyDestination: return "Copy Destination";
    default: return "Database Specification";
  }
}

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
  if (const int32_t format = values.number(kSpecFormat); format != 0) record.format = format;
  copyRecordField(record.name, values.text(kSpecName));
  copyRecordField(record.server, values.text(kSpecServer));
  copyRecordField(record.user, values.text(kSpecUser));
  copyRecordField(record.password, values.text(kSpecPassword));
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
  request.values.setText(kLoginLabel, "Please verify the password for " + std::string(base.view()));
  request.values.setText(kLoginPassword, "");
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return 2;
  if (answer.values.text(kLoginPassword) == record.password) return 1;
  threadErrorSet(kPasswordsDifferError);
  showThreadError();
  return 0;
}

}  // namespace

int32_t runDatabaseSpecDialog(DatabaseSpecRecord& record, int32_t mode) {
  if (record.format == 0) {
    record.format = databaseFormatOfText(record.name);
    if (record.format == 0) record.format = kFormatNativeId;
  }
  if (mode == specmode::kRegistryEntry && record.alias[0] == '\0' && record.name[0] != '\0')
    copyRecordField(record.alias, deriveDatabaseAlias(record.name, false, 4));
  while (true) {
    const tx_format_entry* row = get_format_attributes(record.format);
    record.formatFlags = row != nullptr ? row->flags : 0;
    if (row != nullptr) {
      // A format without database names has its own, fixed one.
      if (record.name[0] == '\0' && (row->flags & kHasDatabaseNameBit) == 0 && row->name != nullptr)
        copyRecordField(record.name, row->name);
      if (record.server[0] == '\0' && row->server != nullptr) copyRecordField(record.server, row->server);
    }
    ui::DialogRequest request;
    request.templateName = templateFor(record.format, mode);
    request.caption = captionFor(mode);
    toValues(record, request.values);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (!answer.confirmed()) return 2;
    fromValues(answer.values, record);
    if (answer.button == kSpecFormat) continue;  // another format: its own template
    if (answer.button == kSpecBrowseRegistry) {
      if (std::optional<DBRegistryEntry> chosen = browseRegistry()) {
        chosen->toRecord(record);
        if (formatKind(record.format) != 1) copyRecordField(record.name, asciiLowerCopy(record.name));
      }
      continue;
    }
    if (answer.button == kSpecAddToRegistry) {
      if (!addSpecToRegistry(record) && threadErrorPending()) showThreadError();
      continue;
    }
    if (answer.button != ui::kAnswerOk) return answer.button;
    const bool secondAsking = record.password[0] != '\0' && mode >= specmode::kNewDatabase &&
                              mode <= specmode::kRegistryEntry && record.server[0] == '\0';
    if (secondAsking) {
      const int32_t verified = verifyPassword(record);
      if (verified == 2) return 2;
      if (verified == 0) continue;
    }
    break;
  }
  record.linkMode = record.format == kLinkFormatId ? 1 : -1;
  return 1;
}

std::optional<DBRegistryEntry> browseRegistry() {
  txDBRegistry& registry = databaseRegistry();
  int32_t selected = 0;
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
    if (selected < 0 || selected >= static_cast<int32_t>(registry.entries().size())) return std::nullopt;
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
  const int32_t at = registry.findEntry(alias, 0, nullptr);
  int32_t done = 0;
  if (at < 0) {
    done = registry.addFromRecord(record);
  } else {
    const std::string question = alias + " is the Alias for a registered database.\r\n\r\nDo you want to overwrite " +
                                 alias + " in the database registry?";
    if (ui::messageBox("MSG_QUESTION_YN", question) != ui::kAnswerYes) return false;
    done = registry.updateFromRecord(at, record, true);
    if (done == 1) registry.entries()[static_cast<size_t>(at)]->toRecord(record);
  }
  if (done != 1) return false;
  return registry.save();
}

}  // namespace tamrix
