// CBOC: series requested from the FTP data request service and merged into
// the active page, with the service's settings, password and fetch dialogs.

#include <string>

#include "database/cboc_service.h"
#include "database/transfer_state.h"
#include "lang/command/command_chains.h"
#include "lang/command/command_processor.h"
#include "lang/command/outside_data_commands.h"
#include "objects/object_list.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_names.h"
#include "runtime/program_state.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// The password dialog.
constexpr int32_t kUserEdit = 1312;
constexpr int32_t kPasswordEdit = 1313;
constexpr int32_t kProjectEdit = 1314;
// The fetch dialog.
constexpr int32_t kKeepCheck = 1300;
constexpr int32_t kMergeCheck = 1301;
constexpr int32_t kNamesEdit = 1302;
constexpr int32_t kOutputEdit = 1303;
constexpr int32_t kFirstYearEdit = 1305;
constexpr int32_t kLastYearEdit = 1306;
constexpr int32_t kDatabaseCombo = 1315;
constexpr int32_t kLogCheck = 1319;
constexpr int32_t kPasswordButton = 998;
constexpr int32_t kConfigureButton = 999;
// The configuration dialog.
constexpr int32_t kHostEdit = 1310;
constexpr int32_t kFtpUserEdit = 1311;
constexpr int32_t kInputPathEdit = 1316;
constexpr int32_t kOutputPathEdit = 1317;
constexpr int32_t kStatusEdit = 1320;
constexpr int32_t kDelayEdit = 1321;

std::string flagText(bool on) { return on ? "TRUE" : "FALSE"; }

std::string tsdOutputName(const std::string& name) {
  vstring path(name.empty() ? "GETDATA.TSD" : name.c_str());
  if (getFileExtension(path).isEmpty()) path = vstring(applyDefaultExtension(path, vstring(".tsd")));
  return std::string(resolveFilePath(path, vstring()).view());
}

// False when cancelled.
bool runPasswordDialog(CbocRequest& request) {
  ui::DialogRequest dialog;
  dialog.templateName = "FtpPasswordDlg";
  dialog.caption = "CBOC User Identification";
  dialog.values.setText(kUserEdit, request.userName);
  dialog.values.setText(kProjectEdit, request.project);
  dialog.values.setText(kPasswordEdit, std::string(cbocPassword().size(), '*'));
  const ui::DialogAnswer answer = ui::runModalDialog(dialog);
  if (!answer.confirmed()) return false;
  request.userName = answer.values.text(kUserEdit).substr(0, 256);
  request.project = answer.values.text(kProjectEdit).substr(0, 256);
  (void)CbocRequest::saveSetting("CBUserName", request.userName);
  (void)CbocRequest::saveSetting("CBProject", request.project);
  // The asterisks shown stand for the stored password.
  const std::string entered = answer.values.text(kPasswordEdit).substr(0, 256);
  if (!entered.empty() && entered[0] != '*' && static_cast<unsigned char>(entered[0]) < 0x80)
    cbocPassword() = entered;
  return true;
}

void runConfigureDialog(CbocRequest& request) {
  ui::DialogRequest dialog;
  dialog.templateName = "FtpConfigDlg";
  dialog.caption = "Configure CBOC options";
  dialog.values.setText(kHostEdit, request.hostName);
  dialog.values.setText(kFtpUserEdit, request.ftpUserName);
  dialog.values.setText(kInputPathEdit, request.remoteInputPath);
  dialog.values.setText(kOutputPathEdit, request.remoteOutputPath);
  dialog.values.setText(kStatusEdit, request.localStatusFile);
  dialog.values.setText(kDelayEdit, std::to_string(request.pollingDelay));
  const ui::DialogAnswer answer = ui::runModalDialog(dialog);
  if (!answer.confirmed()) return;
  request.hostName = answer.values.text(kHostEdit).substr(0, 256);
  request.ftpUserName = answer.values.text(kFtpUserEdit).substr(0, 256);
  request.remoteInputPath = answer.values.text(kInputPathEdit).substr(0, 256);
  request.remoteOutputPath = answer.values.text(kOutputPathEdit).substr(0, 256);
  request.localStatusFile =
      std::string(resolveFilePath(vstring(answer.values.text(kStatusEdit).substr(0, 256).c_str()), vstring()).view());
  const long delay = std::strtol(answer.values.text(kDelayEdit).substr(0, 4).c_str(), nullptr, 10);  // NOLINT
  request.pollingDelay = delay > 0 ? static_cast<int32_t>(delay) : 0;
  (void)CbocRequest::saveSetting("HostName", request.hostName);
  (void)CbocRequest::saveSetting("FTPUserName", request.ftpUserName);
  (void)CbocRequest::saveSetting("RemoteInputPath", request.remoteInputPath);
  (void)CbocRequest::saveSetting("RemoteOutputPath", request.remoteOutputPath);
  (void)CbocRequest::saveSetting("StatusFile", request.localStatusFile);
  (void)CbocRequest::saveSetting("PollingDelay", std::to_string(request.pollingDelay));
  (void)CbocRequest::saveSetting("NumberOfServers", std::to_string(request.numberOfServers));
}

// False when cancelled.
bool runFetchDialog(CbocRequest& request) {
  if (request.localOutputFile.empty()) request.localOutputFile = tsdOutputName("");
  if (request.seriesNames.empty() && currentPage() != nullptr) {
    objectList* selected = activePage()->selectionList(true);
    if (selected != nullptr) request.seriesNames = std::string(selected->seriesNamesText(16, false, false).view());
  }
  for (;;) {
    ui::DialogRequest dialog;
    dialog.templateName = "FtpFetchDlg";
    dialog.values.setNumber(kMergeCheck, request.mergeData ? 1 : 0);
    dialog.values.setNumber(kKeepCheck, request.keepFiles ? 1 : 0);
    dialog.values.setNumber(kLogCheck, request.logTransactions ? 1 : 0);
    dialog.values.setText(kNamesEdit, asciiLowerCopy(request.seriesNames));
    dialog.values.setText(kFirstYearEdit, asciiLowerCopy(request.firstYear));
    dialog.values.setText(kLastYearEdit, asciiLowerCopy(request.lastYear));
    dialog.values.setText(kOutputEdit, request.localOutputFile);
    std::string databases;
    for (const std::string& d : request.databases) databases += (databases.empty() ? "" : "\n") + d;
    dialog.values.setText(kDatabaseCombo, databases);
    dialog.values.setNumber(kDatabaseCombo, request.selectedDatabase);
    const ui::DialogAnswer answer = ui::runModalDialog(dialog);
    if (answer.button == kPasswordButton) {
      (void)runPasswordDialog(request);
      continue;
    }
    if (answer.button == kConfigureButton) {
      runConfigureDialog(request);
      continue;
    }
    if (!answer.confirmed()) return false;
    request.seriesNames = answer.values.text(kNamesEdit).substr(0, 256);
    request.firstYear = cbocYearText(answer.values.text(kFirstYearEdit).substr(0, 12));
    request.lastYear = cbocYearText(answer.values.text(kLastYearEdit).substr(0, 12));
    request.mergeData = answer.values.number(kMergeCheck) != 0;
    request.keepFiles = answer.values.number(kKeepCheck) != 0;
    request.logTransactions = answer.values.number(kLogCheck) != 0;
    request.localOutputFile = tsdOutputName(answer.values.text(kOutputEdit).substr(0, 256));
    const int32_t chosen = answer.values.number(kDatabaseCombo, request.selectedDatabase);
    if (chosen >= 0 && chosen < static_cast<int32_t>(request.databases.size())) request.selectedDatabase = chosen;
    (void)CbocRequest::saveSetting("OutputFile", request.localOutputFile);
    (void)CbocRequest::saveSetting("CBDatabase", request.selectedDatabaseName());
    (void)CbocRequest::saveSetting("LogTransactions", flagText(request.logTransactions));
    (void)CbocRequest::saveSetting("MergeData", flagText(request.mergeData));
    (void)CbocRequest::saveSetting("KeepFiles", flagText(request.keepFiles));
    return true;
  }
}

// The value of an option slot after '=', in the case it was typed.
std::string rawValue(const CommandProcessor& p, size_t slot) {
  return std::string(optionParts(p.rawOptions[slot].view()).value);
}

bool applyOptions(const CommandProcessor& p, CbocRequest& request) {
  for (size_t i = 0; i < p.options.size(); ++i) {
    // Each option a letter alone or a letter's setting, read by the one
    // option rule (blanks and tabs around "=", either case).
    const OptionParts parts = optionParts(p.options[i].view());
    if (parts.name.size() != 1) continue;
    const std::string value = rawValue(p, i);
    const bool assigned = parts.isSetting;
    switch (textchars::asciiUpper(parts.name[0])) {
      case 'B': if (assigned) request.firstYear = cbocYearText(value); break;
      case 'E': if (assigned) request.lastYear = cbocYearText(value); break;
      case 'D':
        if (assigned) {
          const std::string wanted = asciiUpperCopy(value);
          int32_t found = -1;
          for (size_t k = 0; k < request.databases.size(); ++k) {
            if (request.databases[k] == wanted) found = static_cast<int32_t>(k);
          }
          if (found < 0) {
            threadErrorSetWithTexts(kFtpNoDatabasesError, vstring(), vstring(wanted.c_str()));
            return false;
          }
          request.selectedDatabase = found;
        }
        break;
      case 'O': if (assigned) request.localOutputFile = tsdOutputName(value); break;
      case 'R':
        if (assigned) request.localStatusFile = std::string(resolveFilePath(vstring(value.c_str()), vstring()).view());
        break;
      case 'G':
        if (assigned) request.pollingDelay = std::max(0, static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10)));
        break;
      case 'U': if (assigned) request.userName = value; break;
      case 'P': if (assigned) request.project = value; break;
      case 'W': if (assigned) cbocPassword() = value; break;
      case 'F': if (!assigned) request.mergeData = false; break;
      case 'K': if (!assigned) request.keepFiles = false; break;
      case 'X': if (!assigned) request.logTransactions = true; break;
      default: break;
    }
  }
  return true;
}

void cbocWord(CommandProcessor& p) {
  if (currentPage() == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return;
  }
  CbocRequest request;
  if (!request.load()) return;
  request.conversionCode = parseConversionOption(optionWordsOf(p));
  if (threadErrorPending()) return;
  const std::string argument = trimmedText(p.rawArguments.view(), BlankSet::kCSpace);
  if (!argument.empty()) {
    request.mergeData = true;
    request.keepFiles = true;
    request.logTransactions = false;
  }
  if (!applyOptions(p, request)) return;
  request.seriesNames = argument;
  if (request.hostName.empty() || request.ftpUserName.empty() || request.remoteInputPath.empty() ||
      request.remoteOutputPath.empty() || request.remoteResultFile.empty()) {
    threadErrorSet(kFtpConfigurationError);
    return;
  }
  while (cbocPassword().empty() || request.userName.empty()) {
    if (!runPasswordDialog(request)) return;
  }
  const CommandProcessorState& state = commandProcessorState();
  while (request.localStatusFile.empty() || request.localOutputFile.empty() || request.seriesNames.empty()) {
    if (state.programRunning || state.noPrompt || !ui::canAskUser()) return;
    if (!runFetchDialog(request)) return;
  }
  CbocFtpSession session(request);
  if (session.open(cbocPassword())) runCbocRequest(request, session);
  session.close();
}

}  // namespace

void registerCbocCommand() { (void)registerCommandHandler("CBOC", cbocWord); }

}  // namespace tamrix
