/*
 * Reads a semicolon-separated allow list from the registry, looks for a folder in it by normal
 * form and appends the folder when no entry matches. The command-line switch goes through the same
 * registration and turns its result into an exit status.
 */
#include "app/shell/help_folder.h"

#include "app/startup/program_startup.h"
#include "platform/settings/registry_paths.h"
#include "platform/ui/ui_port.h"
#include "runtime/settings/settings.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {

bool helpShownThisSession = false;

namespace {

constexpr std::string_view kAllowListValue = "UrlAllowList";

void showHelpFolderMessage(bool silent, const std::string& text) {
  if (!silent) (void)ui::messageBox("MSG_EXCLAMATION", text);
}

}  // namespace

std::string helpFolderNormalForm(std::string_view folder) {
  // Needs two characters, so a lone quote stays; only one enclosing pair is removed.
  if (folder.size() >= 2 && folder.front() == '"' && folder.back() == '"') folder = folder.substr(1, folder.size() - 2);
  std::string out = asciiLowerCopy(folder);
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  // An empty folder becomes "\"; "C:/Help" becomes "c:\help\".
  if (out.empty() || out.back() != '\\') out.push_back('\\');
  return out;
}

bool registerHelpFolder(const char* folder, bool silent) {
  std::string list;
  (void)platform::regReadString(kHelpRestrictionsKey, kAllowListValue, list);
  const std::string given = folder != nullptr ? std::string(folder) : globalSettings().programFolder;
  const std::string wanted = helpFolderNormalForm(given);
  const std::string registered = "Help folder \"" + given + "\" registered successfully.";
  size_t start = 0;
  // Stepping past the last entry puts start at size + 1, which ends the loop. Empty entries
  // between semicolons are skipped.
  while (!list.empty() && start <= list.size()) {
    const size_t end = std::min(list.find(';', start), list.size());
    const std::string_view entry = std::string_view(list).substr(start, end - start);
    if (!entry.empty() && helpFolderNormalForm(entry) == wanted) {
      showHelpFolderMessage(silent, registered);
      // An entry already there shows the success text yet returns false, so the switch exits with
      // 1.
      return false;
    }
    start = end + 1;
  }
  const std::string added = given + ";file://" + given;
  const std::string updated = list.empty() ? added : list + ";" + added;
  if (!platform::regWriteString(kHelpRestrictionsKey, kAllowListValue, updated)) {
    showHelpFolderMessage(silent, "Could not register the help folder.");
    return false;
  }
  showHelpFolderMessage(silent, registered);
  return true;
}

bool ensureHelpFolderAllowed() { return true; }

int runHelpRegisterSwitch(std::string_view shellSwitch, const std::string& folder) {
  // Must come before the registration, which reads the program folder from the settings when no
  // folder follows the switch.
  ProgramStartupScope started(StartupOptions{.startThreadPool = false, .loadSettings = true});
  const bool silent = shellSwitch == "/helpregistersilent";
  return registerHelpFolder(folder.empty() ? nullptr : folder.c_str(), silent) ? 0 : 1;
}

}  // namespace tamrix
