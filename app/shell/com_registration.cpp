/*
 * Writes or removes the class registry entries through which automation clients find the program
 * and its manager library. Registration builds the complete list first and then writes it in
 * order; removal goes key by key and carries the last outcome from step to step. Both work on the
 * running program unless given another path, and the start-up switch chooses between them and
 * decides whether messages are shown.
 */
#include "app/shell/com_registration.h"

#include <filesystem>
#include <vector>

#include "app/automation/tamrix_type_library.h"
#include "app/startup/program_startup.h"
#include "platform/com/class_registry.h"
#include "platform/sys/system_paths.h"
#include "platform/ui/ui_port.h"

namespace tamrix {
namespace {

using platform::guidText;

// One value to write. Entries may share a key and differ in valueName, as the default value and
// AppID under a CLSID key do.
struct RegistryEntry {
  std::string key;
  std::string valueName;  // empty: the key's default value
  std::string data;
};

// Quotes keep a path with spaces in one piece where a server entry is read as a command line.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The entries in the order they are written.
std::vector<RegistryEntry> registrationEntries(const std::filesystem::path& program) {
  const std::string app = guidText(kApplicationClassId);
  const std::string mgr = guidText(kManagerClassId);
  const std::string lib = guidText(kTypeLibraryId);
  const std::string iapp = guidText(kIidApplication);
  const std::string imgr = guidText(kIidManager);
  const std::string marshaller = guidText(kDispatchMarshallerClassId);
  const std::string folder = program.parent_path().string();
  const std::string exe = program.filename().string();
  const std::string mgrpath = (program.parent_path() / kManagerLibraryName).string();
  const std::string typeLib = "TypeLib\\" + lib + "\\1.0";
  const std::string appClass = "CLSID\\" + app;
  const std::string mgrClass = "CLSID\\" + mgr;
  // Both classes follow the same chain: the versionless ProgID names its current version through
  // CurVer, both ProgIDs name the class id, and the class leads back to the ProgIDs, the
  // application id and the type library. The Application class runs as a program of its own
  // (LocalServer32); the Manager is a library (InprocServer32), and its empty DLLSurrogate value
  // stands for the system's default host process. unregisterComServer names its keys itself, so a
  // key added or renamed here has to be followed there.
  std::vector<RegistryEntry> entries = {
      {typeLib, "", "Tamrix 1.0 Type Library"},
      {typeLib + "\\0\\Win32", "", mgrpath},
      {typeLib + "\\FLAGS", "", "0"},
      {typeLib + "\\HELPDIR", "", folder},
      {"AppId\\" + app, "", "Tamrix.Application"},
      {"AppId\\" + app, "RunAs", "Interactive User"},
      {"AppId\\" + exe, "AppID", app},
      {"Tamrix.Application", "", "Tamrix Application Class"},
      {"Tamrix.Application\\CLSID", "", app},
      {"Tamrix.Application\\CurVer", "", "Tamrix.Application.1"},
      {"Tamrix.Application.1", "", "Tamrix Application Class"},
      {"Tamrix.Application.1\\CLSID", "", app},
      {appClass, "", "Tamrix Application Class"},
      {appClass, "AppID", app},
      {appClass + "\\ProgID", "", "Tamrix.Application.1"},
      {appClass + "\\LocalServer32", "", quoted(program.string())},
      {appClass + "\\LocalServer32", "ThreadingModel", "Apartment"},
      {appClass + "\\TypeLib", "", lib},
      {appClass + "\\VersionIndependentProgID", "", "Tamrix.Application"},
      {"AppId\\" + mgr, "", "Tamrix Manager"},
      {"AppId\\" + mgr, "DLLSurrogate", ""},
      {"AppId\\" + std::string(kManagerLibraryName), "AppID", mgr},
      {"Tamrix.Manager", "", "Tamrix Manager Class"},
      {"Tamrix.Manager\\CLSID", "", mgr},
      {"Tamrix.Manager\\CurVer", "", "Tamrix.Manager.1"},
      {"Tamrix.Manager.1", "", "Tamrix Manager Class"},
      {"Tamrix.Manager.1\\CLSID", "", mgr},
      {mgrClass, "", "Tamrix Manager Class"},
      {mgrClass, "AppID", mgr},
      {mgrClass + "\\ProgID", "", "Tamrix.Manager.1"},
      {mgrClass + "\\InprocServer32", "", quoted(mgrpath)},
      {mgrClass + "\\InprocServer32", "ThreadingModel", "Apartment"},
      {mgrClass + "\\TypeLib", "", lib},
      {mgrClass + "\\VersionIndependentProgID", "", "Tamrix.Manager"},
  };
  // Both interfaces get the same five entries. The two proxy entries name the dispatch marshaller,
  // so the interfaces are registered without a proxy library of their own.
  for (const auto& [iid, name] : {std::pair{iapp, "IApplication"}, std::pair{imgr, "IManager"}}) {
    const std::string key = "Interface\\" + iid;
    entries.push_back({key, "", name});
    entries.push_back({key + "\\ProxyStubClsid", "", marshaller});
    entries.push_back({key + "\\ProxyStubClsid32", "", marshaller});
    entries.push_back({key + "\\TypeLib", "", lib});
    entries.push_back({key + "\\TypeLib", "Version", "1.0"});
  }
  return entries;
}

std::filesystem::path programOrRunning(const std::string& programPath) {
  return programPath.empty() ? std::filesystem::path(platform::programFilePath()) : std::filesystem::path(programPath);
}

void report(bool silent, std::string_view text) {
  if (!silent) (void)ui::messageBox("MSG_EXCLAMATION", text);
}

using platform::KeyRemoval;

// The strict test: a missing key does not pass it unless missingIsRemoved has first turned that
// outcome into kRemoved.
bool removed(KeyRemoval r) { return r == KeyRemoval::kRemoved; }
// A key already missing is as good as a removed one.
KeyRemoval missingIsRemoved(KeyRemoval r) { return r == KeyRemoval::kNotFound ? KeyRemoval::kRemoved : r; }
bool removedOrMissing(KeyRemoval r) { return r != KeyRemoval::kFailed; }

}  // namespace

bool registerComServer(bool silent, const std::string& programPath) {
  const std::filesystem::path program = programOrRunning(programPath);
  // With an error_code, exists reports file system trouble through its result instead of throwing.
  std::error_code error;
  if (program.empty() || !std::filesystem::exists(program.parent_path() / kManagerLibraryName, error)) {
    report(silent, "Could not find libTamrixMgr.so in Tamrix program directory.");
    return false;
  }
  // Entries written before a failing one stay in the registry; a later run writes the list from
  // its start again.
  for (const RegistryEntry& entry : registrationEntries(program)) {
    if (!platform::writeClassKeyValue(entry.key, entry.valueName, entry.data)) {
      report(silent, "Tamrix COM registration failed.");
      return false;
    }
  }
  report(silent, "Tamrix COM was registered successfully.");
  return true;
}

bool unregisterComServer(bool silent, const std::string& programPath) {
  const std::string exe = programOrRunning(programPath).filename().string();
  const std::string app = guidText(kApplicationClassId);
  const std::string mgr = guidText(kManagerClassId);
  using platform::removeClassKey;
  // r carries the outcome of the last removal that ran. kFailed passes neither removed nor
  // removedOrMissing, so after a failure the later steps are skipped and the failure reaches the
  // final test.
  KeyRemoval r = removeClassKey("AppID\\" + app);
  if (removed(r)) r = removeClassKey("AppID\\" + exe);
  if (removed(r)) r = removeClassKey("Tamrix.Application");
  if (removedOrMissing(r)) r = missingIsRemoved(removeClassKey("Tamrix.Application.1"));
  if (removed(r)) r = missingIsRemoved(removeClassKey("CLSID\\" + app));
  if (removed(r)) r = missingIsRemoved(removeClassKey("Interface\\" + guidText(kIidApplication)));
  if (removedOrMissing(r)) r = removeClassKey("AppID\\" + mgr);
  if (removed(r)) r = removeClassKey("AppID\\" + std::string(kManagerLibraryName));
  if (removed(r)) r = removeClassKey("Tamrix.Manager");
  if (removedOrMissing(r)) r = missingIsRemoved(removeClassKey("Tamrix.Manager.1"));
  if (removed(r)) r = missingIsRemoved(removeClassKey("CLSID\\" + mgr));
  if (removed(r)) r = missingIsRemoved(removeClassKey("Interface\\" + guidText(kIidManager)));
  if (removed(r)) r = missingIsRemoved(removeClassKey("TypeLib\\" + guidText(kTypeLibraryId)));
  if (removedOrMissing(r)) {
    report(silent, "Tamrix was unregistered successfully.");
    return true;
  }
  report(silent, "Tamrix unregistration failed.");
  return false;
}

int runComRegistrationSwitch(std::string_view shellSwitch) {
  ProgramStartupScope started(StartupOptions{.startThreadPool = false, .loadSettings = true});
  // A leading slash means silent: /unregsilent removes without a message, unregister and
  // unregserver remove with one. Other texts register, so a new removal switch must be added to
  // the comparison below.
  const bool silent = shellSwitch.starts_with("/");
  const bool unregister = shellSwitch == "/unregsilent" || shellSwitch == "unregister" || shellSwitch == "unregserver";
  const bool ok = unregister ? unregisterComServer(silent) : registerComServer(silent);
  return ok ? 0 : 1;
}

}  // namespace tamrix
