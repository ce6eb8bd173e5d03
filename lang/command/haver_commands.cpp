// HFETCH, HLABEL and HCONVERT: series of Haver databases into the active
// page, onto the status line, and a whole Haver database into a database of
// the program.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "database/db_io_specification.h"
#include "database/db_registry.h"
#include "database/haver_session.h"
#include "database/object_store.h"
#include "database/transfer_state.h"
#include "lang/command/command_chains.h"
#include "lang/command/command_processor.h"
#include "lang/command/outside_data_commands.h"
#include "objects/keywords/option_table.h"
#include "objects/page.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "workfile/files/helper_workfile.h"

namespace tamrix {
namespace {

constexpr int32_t kHaverImportRadio = 975;
constexpr int32_t kHaverLabelRadio = 976;
constexpr int32_t kDatabaseEdit = 977;
constexpr int32_t kHaverNamesEdit = 978;
constexpr size_t kEditLength = 512;
constexpr int32_t kMaxDatabases = 10;
constexpr int32_t kMaxConvertedSeries = 100000;
constexpr int32_t kMaxConvertFailures = 100;

// Whether the option is a word of the frequency conversion (A, AVERAGE, S,
// SUM...), which names no database.
bool isConversionWord(std::string_view text) {
  for (const OptionRow& row : optionRowsOf(OptionSetId::fetch_conversion))
    if (row.form == OptionForm::kFlag && isSameOptionName(text, row.word)) return true;
  return false;
}

// The databases the options name (their case kept), else the lines of
// "HAVERDIR.ini" in the settings folder. A database is a word alone or the
// value of D=; another setting is the conversion (C=) or no option of the
// command, named before the command runs, and never a path.
std::vector<std::string> databaseList(const CommandProcessor& p) {
  std::vector<std::string> list;
  for (const vstring& option : p.rawOptions) {
    const std::string text = trimmedText(option.view(), BlankSet::kCSpace);
    const OptionParts parts = optionParts(text);
    std::string database;
    if (parts.isSetting) {
      if (isSameOptionName(parts.name, "D")) database = std::string(parts.value);
    } else if (text.size() > 1 && !isConversionWord(text)) {
      database = text;
    }
    if (!database.empty() && static_cast<int32_t>(list.size()) < kMaxDatabases) list.push_back(database);
  }
  if (!list.empty()) return list;
  std::ifstream in(std::filesystem::path(globalSettings().iniFolder) / "HAVERDIR.ini");
  std::string line;
  while (std::getline(in, line)) {
    line = trimmedText(line, BlankSet::kCSpace);
    if (!line.empty()) list.push_back(line);
  }
  return list;
}

void haverWord(CommandProcessor& p, bool fetch) {
  if (fetch && currentPage() == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return;
  }
  TransferState* state = startOutsideTransfer(p);
  if (state == nullptr) return;
  const int16_t conversion = state->conversionCode;
  std::vector<std::string> databases = databaseList(p);
  std::string argument = trimmedText(p.rawArguments.view(), BlankSet::kCSpace);
  for (;;) {
    if (!databases.empty() && !databases.front().empty() && !argument.empty()) {
      HaverSession session;
      if (!session.open(databases.front(), conversion)) return;
      for (const std::string& token : blankSeparatedWords(argument)) {
        if (!outsideTransferGoesOn(*state)) break;
        const std::string wanted = asciiUpperCopy(token);
        // From the first database that holds it.
        threadErrorSetWithTexts(kHaverNotFoundError, vstring(wanted.c_str()), vstring());
        for (const std::string& database : databases) {
          if (currentThreadErrorCode() != kHaverNotFoundError) break;
          threadErrorClear();
          session.setDatabase(database);
          if (!session.describe(wanted) || !fetch) continue;
          std::string name = wanted;
          auto helper = session.fetch(name);
          if (helper != nullptr) helper->transferToActivePage(0, vstring());
        }
        state->noteFailure();
      }
      finishOutsideTransfer(*state);
      return;
    }
    const CommandProcessorState& run = commandProcessorState();
    if (run.programRunning || run.noPrompt || !ui::canAskUser()) {
      // Nobody can be asked for what is missing: the command fails rather
      // than end as though it had fetched.
      threadErrorSet(databases.empty() || databases.front().empty() ? kNoDatabaseSpecifiedError
                                                                    : errorcode::kNoObjectSpecified);
      return;
    }
    ui::DialogRequest request;
    request.templateName = "IO_Haver";
    request.caption = "Haver Database";
    request.values.setNumber(kHaverImportRadio, fetch ? 1 : 0);
    request.values.setNumber(kHaverLabelRadio, fetch ? 0 : 1);
    request.values.setText(kDatabaseEdit, databases.empty() ? std::string() : databases.front());
    request.values.setText(kHaverNamesEdit, argument);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (!answer.confirmed()) return;
    fetch = answer.values.number(kHaverImportRadio) != 0;
    if (fetch && currentPage() == nullptr) {
      threadErrorSet(errorcode::kNoWorkfile);
      return;
    }
    databases = {trimmedText(answer.values.text(kDatabaseEdit).substr(0, kEditLength), BlankSet::kCSpace)};
    argument = asciiUpperCopy(
        trimmedText(answer.values.text(kHaverNamesEdit).substr(0, kEditLength), BlankSet::kCSpace));
  }
}

void haverConvertWord(CommandProcessor& p) {
  const std::vector<std::string> tokens = blankSeparatedWords(p.rawArguments.view());
  if (tokens.size() < 2) return;
  HaverSession session;
  if (!session.open(tokens[0], 0)) return;
  const std::string alias = aliasOfDatabaseSpec(tokens[1], p.rawOptions);
  int32_t failures = 0;
  std::string previous;
  for (int32_t i = 0; i < kMaxConvertedSeries && !threadErrorPending(); ++i) {
    if (pumpMessagesAndCheckBreak() != 0) break;
    std::string name;
    if (!session.nextName(previous, name)) break;
    previous = name;
    if (!session.describe(name)) break;
    std::string objectName = name;
    auto helper = session.fetch(objectName);
    if (helper == nullptr) {
      if (++failures > kMaxConvertFailures) break;
      threadErrorClear();
      continue;
    }
    auto* s = dynamic_cast<nobject*>(helper->objects().findByName(objectName.c_str(), 0, false));
    if (s == nullptr) break;
    ActivePageScope scope(helper.get());
    (void)storeToFile(*s, vstring((alias + "::" + objectName).c_str()), transfer::kReplaceAll);
  }
  dropTemporaryDatabaseEntries();
  session.close();
  if (!threadErrorPending() && failures > 0) {
    const std::string text = std::to_string(failures) +
                             " series could not be converted due to non-standard records in the Haver database.";
    threadErrorSetWithTexts(kHaverConvertFailuresError, vstring(text.c_str()), vstring());
  }
}

}  // namespace

void registerHaverCommands() {
  (void)registerCommandHandler("HFETCH", [](CommandProcessor& p) { haverWord(p, true); });
  (void)registerCommandHandler("HLABEL", [](CommandProcessor& p) { haverWord(p, false); });
  (void)registerCommandHandler("HCONVERT", haverConvertWord);
}

}  // namespace tamrix
