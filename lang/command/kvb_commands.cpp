// CFETCH, CLABEL, CCOPY and KVBCONVERT: the KVB Basic Economics databank
// into the active page, the status line, series text files and databases.

#include <string>
#include <vector>

#include "data/series/series.h"
#include "database/db_registry.h"
#include "database/kvb_bank.h"
#include "database/object_store.h"
#include "database/transfer_state.h"
#include "lang/command/command_chains.h"
#include "lang/command/command_processor.h"
#include "lang/command/outside_data_commands.h"
#include "objects/page.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_names.h"
#include "runtime/program_state.h"
#include "runtime/text/io_specification.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "workfile/files/helper_workfile.h"

namespace tamrix {
namespace {

enum class KvbMode { kLabel, kFetch, kCopy };

// The dialog's controls.
constexpr int32_t kKvbNamesEdit = 868;
constexpr int32_t kKvbImportRadio = 865;
constexpr int32_t kCopyRadio = 866;
constexpr int32_t kKvbLabelRadio = 867;
constexpr size_t kNamesLength = 24447;

void showStatus(const std::string& text) {
  if (displayUpdatesWanted()) ui::setStatusText(text);
  if (ProgramRun* run = activeProgramRun()) run->logMessage(vstring(text.c_str()));
}

// One token: described, fetched into the page or copied into a file.
void runToken(MarrowbyBankDirectory& directory, std::string token, KvbMode mode) {
  if (token.empty()) return;
  vstring base(token.c_str());
  (void)base.toBaseFileName();
  std::string name = asciiUpperCopy(base.view());
  if (!directory.describe(name)) return;
  showStatus(directory.statusText());
  if (mode == KvbMode::kLabel) return;
  auto helper = directory.readSeries(name, &token);
  if (helper == nullptr) return;
  if (mode == KvbMode::kCopy) {
    auto* s = dynamic_cast<series*>(helper->objects().findByName(name.c_str(), 0, false));
    if (s == nullptr) return;
    vstring path(token.c_str());
    if (getFileExtension(path).isEmpty()) path = vstring(applyDefaultExtension(path, vstring(".DB")));
    (void)s->writeSeriesTextFile(vstring(resolveFilePath(path, vstring())), nullptr, *helper, true);
    return;
  }
  helper->transferToActivePage(0, vstring());
}

void kvbWord(CommandProcessor& p, KvbMode mode) {
  MarrowbyBankDirectory directory;
  if (!directory.load()) return;
  std::string argument(p.rawArguments.view());
  if (trimmedText(argument, BlankSet::kCSpace).empty()) {
    const CommandProcessorState& state = commandProcessorState();
    if (state.programRunning || state.noPrompt || !ui::canAskUser()) return;
    ui::DialogRequest request;
    request.templateName = "IO_Marrowby";
    request.caption = "KVB Basic Economics Database";
    request.values.setText(kKvbNamesEdit, "");
    request.values.setNumber(kKvbImportRadio, 1);
    request.values.setNumber(kKvbLabelRadio, 0);
    request.values.setNumber(kCopyRadio, 0);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (!answer.confirmed()) return;
    mode = answer.values.number(kKvbImportRadio) != 0 ? KvbMode::kFetch
           : answer.values.number(kCopyRadio) != 0    ? KvbMode::kCopy
                                                      : KvbMode::kLabel;
    argument = answer.values.text(kKvbNamesEdit).substr(0, kNamesLength);
  }
  if (mode == KvbMode::kFetch && currentPage() == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return;
  }
  TransferState* state = startOutsideTransfer(p);
  if (state == nullptr) return;
  for (const std::string& token : blankSeparatedWords(argument)) {
    if (!outsideTransferGoesOn(*state)) break;
    runToken(directory, token, mode);
    state->noteFailure();
  }
  finishOutsideTransfer(*state);
}

void kvbConvertWord(CommandProcessor& p) {
  const std::vector<std::string> tokens = blankSeparatedWords(p.rawArguments.view());
  if (tokens.empty()) return;
  MarrowbyBankDirectory directory;
  if (!directory.load()) return;
  const std::string alias = aliasOfDatabaseSpec(tokens.front(), p.rawOptions);
  if (threadErrorPending()) return;
  for (int32_t k = 1; k < directory.lineCount && !threadErrorPending(); ++k) {
    directory.selectBank(k);
    FileSpecification keys;
    FileSpecification index;
    if (!keys.openNamed(vstring((directory.bankPath + ".KEY").c_str()), FileSpecification::kReadBinary) ||
        !index.openNamed(vstring((directory.bankPath + ".IND").c_str()), FileSpecification::kReadBinary))
      break;
    const int64_t count = keys.length() / static_cast<int64_t>(kKvbKeyRecordSize);
    keys.seekForRead(0, 0);
    for (int64_t j = 1; j <= count && !threadErrorPending(); ++j) {
      if (pumpMessagesAndCheckBreak() != 0) break;
      char key[kKvbKeyRecordSize];
      if (keys.readBytes(key, static_cast<int32_t>(kKvbKeyRecordSize)) != static_cast<int32_t>(kKvbKeyRecordSize))
        break;
      std::string name = asciiUpperCopy(trimmedText(std::string_view(key, 8), BlankSet::kCSpace));
      if (!directory.readIndexRecord(index, static_cast<int32_t>(j), name)) break;
      showStatus(name + "  " + directory.description);
      auto helper = directory.readSeries(name, nullptr);
      if (helper == nullptr) break;
      auto* s = dynamic_cast<nobject*>(helper->objects().findByName(name.c_str(), 0, false));
      if (s == nullptr) break;
      ActivePageScope scope(helper.get());
      (void)storeToFile(*s, vstring((alias + "::" + name).c_str()), transfer::kReplaceAll);
    }
    (void)keys.close();
    (void)index.close();
    dropTemporaryDatabaseEntries();
  }
  if (!threadErrorPending()) showStatus("KVB Basics has been copied to " + tokens.front());
}

}  // namespace

void registerKvbCommands() {
  (void)registerCommandHandler("CFETCH", [](CommandProcessor& p) { kvbWord(p, KvbMode::kFetch); });
  (void)registerCommandHandler("CLABEL", [](CommandProcessor& p) { kvbWord(p, KvbMode::kLabel); });
  (void)registerCommandHandler("CCOPY", [](CommandProcessor& p) { kvbWord(p, KvbMode::kCopy); });
  (void)registerCommandHandler("KVBCONVERT", kvbConvertWord);
}

}  // namespace tamrix
