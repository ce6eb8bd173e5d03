/*
 * Wraps the dataset library so that its status codes become the program's pending thread error and
 * its handles follow object lifetimes. The constructor of Dataset_r or Dataset_w opens the file
 * and counts its tables; a Datatable then opens one table through the owner's handle and registers
 * itself as openTable. Constructors report failure through ok() and the pending error, so callers
 * test both. When a write meets an existing table, handleTableExists settles what happens and may
 * reopen it for replacement.
 */
#include "import/transfer/dataset_wrappers.h"

#include <cctype>
#include <cstring>
#include <string>

#include "import/transfer/transfer_spec.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_names.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"
#include "runtime/text/wildcard_pattern.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int kTableExists = 1903;

// The password of the dataset being opened: a library text that echoes it
// (a connection string, say) never shows it.
std::string& openPassword() {
  static std::string password;
  return password;
}

std::string libraryMessage() {
  char text[DS_ERROR_MESSAGE_LIMIT + 1] = {};
  (void)DsGetErrMsg(text, DS_ERROR_MESSAGE_LIMIT, nullptr);
  text[DS_ERROR_MESSAGE_LIMIT] = 0;
  std::string message(text);
  const std::string& secret = openPassword();
  // The search resumes four characters on, behind the mask just written; otherwise a password of
  // asterisks would be found in its own mask without end. With password abc, PWD=abc; becomes
  // PWD=****; and the search goes on at position 8. An empty password would match everywhere, so
  // it skips the loop.
  for (size_t at = secret.empty() ? std::string::npos : message.find(secret); at != std::string::npos;
       at = message.find(secret, at + 4))
    message.replace(at, secret.size(), "****");
  if (!message.empty()) message[0] = textchars::asciiUpper(message[0]);
  return message;
}

bool promptsOff() {
  const CommandProcessorState& state = commandProcessorState();
  return state.programRunning || state.noPrompt || !ui::canAskUser();
}

}  // namespace

bool datasetCallOk(int status) {
  if (status == 0) return true;
  // The first error wins: a close that fails during cleanup cannot replace the text of the failure
  // that led to it.
  if (threadErrorPending()) return false;
  if (DsGetErrno() == DS_ERROR_USER_ABORT) {
    threadErrorSet(errorcode::kSilentStop);
    return false;
  }
  threadErrorSetWithTexts(kForeignDataError, vstring(), vstring(libraryMessage().c_str()));
  return false;
}

void foreignDataError(std::string_view text) {
  if (threadErrorPending()) return;
  threadErrorSetWithTexts(kForeignDataError, vstring(), vstring(std::string(text).c_str()));
}

bool selectByPatterns(bool previous, std::string_view keep, std::string_view drop, int32_t rule,
                      std::string_view name) {
  std::string_view word = name.substr(0, name.find(' '));
  if (word.size() > 128) word = word.substr(0, 128);
  // An empty pattern list matches nothing, so rule 0 with an empty keep list selects nothing,
  // while an empty drop list drops nothing. A caller that wants everything passes * as keep.
  const auto matchesAny = [word](std::string_view patterns) {
    size_t i = 0;
    while (i < patterns.size()) {
      while (i < patterns.size() && patterns[i] == ' ') ++i;
      size_t end = patterns.find(' ', i);
      if (end == std::string_view::npos) end = patterns.size();
      if (end > i && wildcardMatch(word, patterns.substr(i, end - i), true)) return true;
      i = end;
    }
    return false;
  };
  switch (rule) {
    case 0: return matchesAny(keep) && !matchesAny(drop);
    case 1: return previous || matchesAny(keep);
    default: return previous && !matchesAny(drop);
  }
}

Dataset::Dataset(TransferSpec& s, int32_t writing) : forWriting(writing), spec(s) {}

Dataset::~Dataset() {
  close();
  // Cleared after close(), whose error text may still need the password for masking.
  openPassword().clear();
}

void Dataset::close() {
  if (isOpen != 0) {
    // A failing close of a written dataset leaves the old file in place;
    // keep the first error when one is already pending.
    (void)datasetCallOk(DsCloseDataset(handle));
    // Reset whatever the close returned, so that a second close() does not hand the library a dead
    // handle.
    isOpen = 0;
    handle = nullptr;
  }
}

std::string Dataset::displayName() const { return spec.name.empty() ? "<blank>" : spec.name; }

void Dataset::open() {
  if (threadErrorPending()) return;
  const int32_t format =
      spec.formatId >= transferformat::kFirstDataset && spec.formatId <= transferformat::kLastDataset
          ? spec.formatId
          : DS_FORMAT_DETECT;
  const uint32_t attributes = datasetFormatAttributes(format);
  // Reading needs an existing file. A format with named tables opens the file that is there, or
  // makes one; other formats ask for a new file, so that an existing one comes back as
  // DS_ERROR_FILE_EXISTS and can be asked about.
  int32_t mode = forWriting == 0                              ? DS_DISPOSITION_OPEN
                 : (attributes & DS_FORMAT_NAMED_TABLES) != 0 ? DS_DISPOSITION_OPEN_OR_CREATE
                                                              : DS_DISPOSITION_CREATE_NEW;
  // Asked before the library call, because that call may itself create the file.
  const bool existed = forWriting != 0 && fileExists(vstring(spec.name.c_str()));
  const auto call = [&](int32_t disposition) {
    return DsOpenDataset(&handle, format, spec.name.c_str(), disposition,
                         forWriting != 0 ? DS_ACCESS_READ_WRITE : DS_ACCESS_READ_ONLY, spec.server.c_str(),
                         spec.user.c_str(), spec.password.c_str(), spec.timeoutA, spec.timeoutB, 0);
  };
  (void)DsClearError();
  openPassword() = spec.password;
  int status = call(mode);
  // With prompts off and overwriteAll not 1, neither branch runs: the failed status and the
  // library's error stay as they are and datasetCallOk reports them below.
  if (status != 0 && mode == DS_DISPOSITION_CREATE_NEW && DsGetErrno() == DS_ERROR_FILE_EXISTS) {
    if (!promptsOff()) {
      (void)DsClearError();
      if (!confirmOverwrite(vstring(spec.name.c_str()))) {
        threadErrorSet(errorcode::kSilentStop);
        return;
      }
      mode = DS_DISPOSITION_CREATE_OR_EMPTY;
      status = call(mode);
    } else if (spec.overwriteAll == 1) {
      (void)DsClearError();
      mode = DS_DISPOSITION_CREATE_OR_EMPTY;
      status = call(mode);
    }
  }
  if (!datasetCallOk(status)) return;
  isOpen = 1;
  // False for a file that was already there, even when it is being replaced;
  // deleteDatasetAfterFailure relies on this to spare it.
  created_ = forWriting != 0 && !existed;
  if (spec.name.empty()) spec.name = "<blank>";

  ui::setStatusText("Analyzing dataset: obtaining table count");
  int count = 0;
  ui::BusyCursor::push();
  const int counted = DsGetTableCount(handle, &count);
  ui::BusyCursor::pop();
  if (!datasetCallOk(counted)) return;
  tableCount = count;
  dataTableCount = mapTableCount = otherTableCount = 0;
  for (int32_t i = 0; i < tableCount; ++i) {
    TableInfo info;
    if (!tableInfo(i, info)) return;
    if (info.kind == 0) ++dataTableCount;
    else if (info.kind == 1) ++mapTableCount;
    else ++otherTableCount;
  }
}

bool Dataset::tableInfo(int32_t i, TableInfo& out) const {
  char name[64] = {};
  char description[256] = {};
  int kind = 0;
  if (!datasetCallOk(DsGetTableInfo(handle, name, 63, description, 255, &kind, i))) return false;
  out.name = name;
  out.description = description;
  out.kind = kind;
  return true;
}

std::vector<int32_t> Dataset::listTables(int32_t kinds) const {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < tableCount && !threadErrorPending(); ++i) {
    TableInfo info;
    if (!tableInfo(i, info)) break;
    // With kinds 5, which is bits 1 and 4, tables of kind 1 are passed over and all others are
    // listed.
    const int32_t bit = info.kind == 0 ? 1 : info.kind == 1 ? 2 : 4;
    if ((kinds & bit) != 0) out.push_back(i);
  }
  return out;
}

void Dataset::deleteDatasetAfterFailure() {
  ui::clearStatusText();
  if (isOpen == 0 || !spec.isFileSource()) return;
  // The library writes a replacement beside its target and puts it in place
  // only on a good close, so a file being replaced is left as it was.
  if (!created_) return;
  bool remove = true;
  // A file with named tables is removed only when the library counts zero tables in it; a failed
  // count keeps the file. The count needs the open handle, so it comes before the close.
  if ((datasetFormatAttributes(spec.formatId) & DS_FORMAT_NAMED_TABLES) != 0) {
    int count = 0;
    remove = DsGetTableCount(handle, &count) == 0 && count == 0;
  }
  if (!remove) return;
  (void)DsCloseDataset(handle);
  isOpen = 0;
  handle = nullptr;
  (void)DsDeleteDataset(spec.formatId, spec.name.c_str(), spec.server.c_str(), spec.user.c_str(),
                        spec.password.c_str());
  (void)DsClearError();
}

Dataset_r::Dataset_r(TransferSpec& s) : Dataset(s, 0) {
  open();
  if (isOpen == 0) return;
  // The count is also 0 when open() failed while counting; foreignDataError then leaves that
  // earlier error in place.
  if (tableCount == 0) {
    foreignDataError("Dataset does not contains any tables");
    return;
  }
  mapTables = listTables(2);
  mapSelected.assign(mapTables.size(), 0);
  mapsListed = 1;
}

Dataset_w::Dataset_w(TransferSpec& s) : Dataset(s, 1) {
  const uint32_t bits = datasetFormatAttributes(s.formatId);
  mapsFirst = (bits & DS_FORMAT_MAPS_FIRST) != 0;
  textMapTables = (bits & DS_FORMAT_TEXT_MAPS) != 0;
  numericMapTables = (bits & DS_FORMAT_NUMBER_MAPS) != 0;
  // A dataset of named tables holds a map in the one table of both forms.
  combinedMapTables = (bits & DS_FORMAT_NAMED_TABLES) != 0;
  textMapsStorable = (bits & (DS_FORMAT_TEXT_MAPS | DS_FORMAT_NAMED_TABLES)) != 0;
  numericMapsStorable = (bits & (DS_FORMAT_NUMBER_MAPS | DS_FORMAT_NAMED_TABLES)) != 0;
  mapsStorable = (bits & (DS_FORMAT_NUMBER_MAPS | DS_FORMAT_TEXT_MAPS | DS_FORMAT_NAMED_TABLES)) != 0;
  if (s.formatId == DS_FORMAT_SAS_TRANSPORT) {
    // Other programs read a transport file's first member to the file's
    // end: a map member after the data would read as rows of it. The
    // series with maps are written as their labels (NOMAPVAL: their values).
    textMapsStorable = numericMapsStorable = mapsStorable = false;
  }
  seriesList.reserve(30);
  maps.reserve(100);
  mapForms.reserve(100);
  open();
}

int32_t Dataset_w::overwriteAnswer() const { return spec.overwriteAll; }

Datatable::Datatable(Dataset& owner, std::string tableName, int32_t kind, int32_t mode)
    : dataset(owner), name(std::move(tableName)), tableKind(kind) {
  numberElement.type = 20;
  textElement.type = 2;
  textElement.width = 128;
  dateElement.type = 30;
  if (threadErrorPending() || !owner.ok()) return;
  ui::setStatusText("Opening table...");
  // On refusal the library's error number must survive until handleTableExists has read it, so
  // nothing may call DsClearError in between.
  if (!datasetCallOk(DsOpenTable(owner.handle, name.c_str(), tableKind, mode))) return;
  isOpen = 1;
  owner.openTable = this;
  char report[2048] = {};
  int when = -1;
  if (DsGetOpenTableInfo(owner.handle, report, sizeof report - 1, &when) == 0) modified = when;
}

Datatable::~Datatable() { close(); }

// Uses the owner's handle, so a Datatable has to be destroyed before its Dataset.
void Datatable::close() {
  if (isOpen == 0) return;
  (void)datasetCallOk(DsCloseTable(dataset.handle));
  isOpen = 0;
  if (dataset.openTable == this) dataset.openTable = nullptr;
}

// The table may be closed, when its open was refused, or still open, when its header was refused.
// The close bypasses datasetCallOk so that its failure cannot become the new pending error.
bool Datatable::reopenForReplace() {
  threadErrorClear();
  (void)DsClearError();
  if (isOpen != 0) {
    (void)DsCloseTable(dataset.handle);
    isOpen = 0;
  }
  if (!datasetCallOk(DsOpenTable(dataset.handle, name.c_str(), tableKind, 3))) return false;
  isOpen = 1;
  dataset.openTable = this;
  return true;
}

bool Datatable::reopen() {
  close();
  if (!datasetCallOk(DsOpenTable(dataset.handle, name.c_str(), tableKind, 0))) return false;
  isOpen = 1;
  dataset.openTable = this;
  return true;
}

int32_t Datatable::handleTableExists() {
  if (DsGetErrno() != kTableExists) return -1;
  int32_t replace = 0;
  if (promptsOff()) {
    replace = dataset.overwriteAnswer();
  } else {
    const std::string question = libraryMessage() + " in '" + dataset.displayName() + "'. Overwrite table?";
    threadErrorClear();
    const int32_t answer = ui::messageBox("MSG_QUESTION_YANC", question);
    // Only Yes to all stores 1; a plain Yes replaces this table and stores 0.
    dataset.spec.overwriteAll = answer == ui::kAnswerYesToAll ? 1 : 0;
    if (answer == ui::kAnswerCancel) {
      threadErrorSet(errorcode::kSilentStop);
      return -1;
    }
    replace = answer == ui::kAnswerYes || answer == ui::kAnswerYesToAll ? 1 : 0;
  }
  if (replace == 0) {
    // The table is left alone: nothing is written to it.
    threadErrorClear();
    (void)DsClearError();
    return 0;
  }
  return reopenForReplace() ? 1 : -1;
}

int32_t Datatable::rowCount() {
  // Asked once and cached. A failure leaves -1 with the error pending, so a later call asks again.
  if (rowCount_ < 0 && isOpen != 0) {
    ui::setStatusText("Analyzing table: obtaining row count");
    int count = 0;
    if (datasetCallOk(DsGetRowCount(dataset.handle, &count))) rowCount_ = count;
  }
  return rowCount_;
}

int32_t Datatable::varCount() {
  if (varCount_ < 0 && isOpen != 0) {
    int count = 0;
    if (!datasetCallOk(DsGetVarCount(dataset.handle, &count))) return -1;
    // In the cache a negative count would look like one not yet asked for, so it becomes an
    // internal error.
    if (count < 0) {
      threadErrorSet(errorcode::kInternal);
      return -1;
    }
    varCount_ = count;
  }
  return varCount_;
}

// Fills the name, label, format and record members, which the next call overwrites. Zeroed buffers
// and a length one byte short keep the texts terminated and free of an earlier column's remains.
bool Datatable::getVar(int32_t i) {
  std::memset(varName, 0, sizeof varName);
  std::memset(varLabel, 0, sizeof varLabel);
  std::memset(varFormat, 0, sizeof varFormat);
  return datasetCallOk(DsGetVar(dataset.handle, i, varName, sizeof varName - 1, varLabel, sizeof varLabel - 1,
                                varFormat, sizeof varFormat - 1, &varRecord));
}

bool Datatable::readColumnInfo(std::vector<TXColumnInfo>& columns) {
  const int32_t n = varCount();
  if (n < 0) return false;
  columns.clear();
  columns.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    if (!getVar(i)) return false;
    TXColumnInfo info;
    info.column = i;
    int typeClass = 0, width = 0;
    (void)DsDecodeVarFormat(&typeClass, &width, &varRecord);
    // Classes outside 1 to 4 count as 4, other. That also covers a decode that leaves typeClass at
    // 0, since its status is ignored.
    info.kind = typeClass >= 1 && typeClass <= 4 ? typeClass : 4;
    info.name = varName;
    info.label = varLabel;
    info.formatText = varFormat;
    info.width = width;
    columns.push_back(std::move(info));
  }
  return true;
}

}  // namespace tamrix
