/*
 * Finds out which of the program's components are registered, shows them in a dialog and registers
 * those that are missing or, when forced, all that can be. checkComponents fills a
 * ComponentStatus; componentRows turns it into the dialog's list and registerComponents works from
 * it, so the check has to run first. The status holds one component for each shipped extension, in
 * the same order, and the two lists are later paired by index. A command, a once-a-day check and
 * the start-up switches lead here, the switches without asking a question.
 */
#include "app/shell/component_registration.h"

#include <array>
#include <ctime>
#include <filesystem>
#include <optional>

#include "app/shell/com_registration.h"
#include "app/shell/database_extensions.h"
#include "app/startup/program_startup.h"
#include "lang/command/command_processor.h"
#include "platform/com/class_registry.h"
#include "platform/com/type_library.h"
#include "platform/sys/shared_library.h"
#include "platform/sys/system_paths.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/settings_keys.h"
#include "runtime/settings/settings_store.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kEngineLibrary = "libtx_dbase.so";
constexpr std::string_view kProviderLibrary = "libTamrixOleDbProvider.so";
constexpr std::string_view kProviderProgId = "TamrixOleDbProvider.TamrixProv";
constexpr int32_t kEngineTypeLibraryResource = 1;

using RegisterExport = int (*)();

// A ProgID counts as registered when it leads to a class id; the id itself is not used, and
// whether the server's file exists is not looked at.
bool resolves(std::string_view progId) {
  platform::Guid clsid{};
  return !platform::comFailed(platform::clsidFromProgId(progId, clsid));
}

// Something that exists and is not a directory passes. The error_code overloads keep file system
// trouble from throwing.
bool isPlainFile(const fs::path& path) {
  std::error_code error;
  return fs::exists(path, error) && !fs::is_directory(path, error);
}

std::string programFolder() { return fs::path(platform::programFilePath()).parent_path().string(); }

// The library the engine loaded, or the one of that name beside the program.
std::string libraryFile(std::string_view name) {
  if (const std::optional<std::string> loaded = platform::loadedLibraryFile(name)) return *loaded;
  return (fs::path(programFolder()) / name).string();
}

// The engine's extension interface is registered when its type library's
// record names a file that exists.
bool extensionInterfaceRegistered() {
  const platform::TypeLibraryDescription* library = nullptr;
  void* module = nullptr;
  if (platform::comFailed(platform::loadTypeLibraryFromModule(libraryFile(kEngineLibrary), kEngineTypeLibraryResource,
                                                              library, module))) {
    return false;
  }
  // The lookup uses the id, version and locale that the engine library itself states. The
  // description is read only before its module is released, and path is a string of its own that
  // outlives the module.
  const std::optional<std::string> path = platform::registeredTypeLibraryPath(
      library->libid, library->majorVersion, library->minorVersion, library->locale);
  platform::releaseTypeLibraryModule(module);
  return path.has_value() && isPlainFile(*path);
}

// A library's own registration (its register export); false when the
// library is missing or has none, or the export fails.
bool runRegisterExport(const std::string& path) {
  if (!isPlainFile(path)) return false;
  void* library = platform::loadSharedLibrary(path);
  if (library == nullptr) return false;
  const auto entry = reinterpret_cast<RegisterExport>(platform::sharedLibrarySymbol(library, "DllRegisterServer"));
  // The export returns an HRESULT, where negative values are failures, so 0 and positive results
  // both count as done. The call has to come before the library is freed, as the entry point lies
  // inside it.
  const bool done = entry != nullptr && entry() >= 0;
  (void)platform::freeSharedLibrary(library);
  return done;
}

std::string statusText(bool registered) { return registered ? "Registered" : "Not Registered"; }

void report(bool silent, const char* style, const std::string& text) {
  if (!silent) (void)ui::messageBox(style, text);
}

// Local date as text, month first. It is compared with the stored date of the last check character
// by character, so a changed format would make the daily check run once more on the same day. The
// ten characters and the terminator fit in the 16 bytes.
std::string todayText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  (void)localtime_r(&now, &local);
  char text[16] = {};
  (void)std::strftime(text, sizeof text, "%m/%d/%Y", &local);
  return text;
}

}  // namespace

// A component that is not registered counts only when it could be registered here: it needs no
// .NET version, or the one it needs is present. Without that test a component that cannot be
// registered would bring up the daily question again and again.
bool ComponentStatus::needsComponentRegistration() const {
  for (const ExtensionComponentState& c : components) {
    if (!c.registered && (c.dotNetVersion.empty() || c.dotNetPresent)) return true;
  }
  return false;
}

void checkComponents(ComponentStatus& status) {
  status.comServerRegistered = resolves("Tamrix.Application") && resolves("Tamrix.Manager");
  status.extensionInterfaceRegistered = extensionInterfaceRegistered();
  // Cleared so that a second check of the same status does not append the components twice and
  // break the pairing by index with the shipped list.
  status.components.clear();
  for (const ShippedExtension& shipped : shippedExtensionComponents()) {
    ExtensionComponentState c;
    std::string resolved;
    c.registered = resolveProgId(shipped.progId, resolved);
    std::string attributes;
    // Registered and stored are separate states: the first is about the class registry, the second
    // about the program's own record of database extensions. registerExtensionComponents can
    // supply the second alone.
    c.stored = findStoredExtension(shipped.progId, attributes) >= 0;
    c.name = std::string(shipped.progId);
    std::string text = trimmedText(shipped.attributes, BlankSet::kUpToSpace);
    // The outer parentheses come off here and are put back when registerExtensionComponents builds
    // the text to store.
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') text = text.substr(1, text.size() - 2);
    c.attributes = text;
    bool description = false;
    bool dotnet = false;
    size_t start = 0;
    // Splits the attributes at commas until both keys are found, the text ends or 50 items are
    // read. For description=Foo,dotnet=40 the first comma is at 15, so the first entry names the
    // component Foo and start becomes 16; the second search finds no comma, is held to the length
    // 25 and yields dotnet=40.
    for (int32_t item = 0; item < 50 && start <= text.size() && !(description && dotnet); ++item) {
      const size_t comma = std::min(text.find(',', start), text.size());
      const std::string_view entry = std::string_view(text).substr(start, comma - start);
      start = comma + 1;
      const size_t equals = entry.find('=');
      // An entry without an equals sign is passed over, but it still uses up one of the 50 items.
      if (equals == std::string_view::npos) continue;
      const std::string key = trimmedText(entry.substr(0, equals), BlankSet::kUpToSpace);
      const std::string value = trimmedText(entry.substr(equals + 1), BlankSet::kUpToSpace);
      if (asciiEqualsNoCase(key, "description")) {
        c.name = value;
        description = true;
      } else if (asciiEqualsNoCase(key, "dotnet")) {
        c.dotNetVersion = value;
        // An empty dotnet value leaves dotNetVersion empty, which elsewhere means that no .NET
        // version is needed.
        if (!value.empty()) c.dotNetPresent = dotNetInstalled(value);
        dotnet = true;
      }
    }
    status.components.push_back(std::move(c));
  }
  status.oleDbRegistered = resolves(kProviderProgId);
  // Set when at least one part is missing; a component held back only by its .NET version does not
  // set it.
  status.adminNeeded = !status.comServerRegistered || !status.extensionInterfaceRegistered || !status.oleDbRegistered ||
                       status.needsComponentRegistration();
  // No Office add-in folder exists on this system: the add-in is never
  // missing from one.
  status.excelAddinShipped = isPlainFile(fs::path(programFolder()) / "Tamrix Add In.xla");
  status.officeFolderFound = false;
  status.excelAddinMissing = false;
}

std::vector<std::pair<std::string, std::string>> componentRows(const ComponentStatus& status) {
  std::vector<std::pair<std::string, std::string>> rows;
  rows.emplace_back("COM Automation", statusText(status.comServerRegistered));
  rows.emplace_back("Database Extension Interface", statusText(status.extensionInterfaceRegistered));
  for (const ExtensionComponentState& c : status.components) {
    // A component whose .NET version this system cannot have is no
    // component here.
    if (!c.dotNetVersion.empty() && !c.dotNetPresent) continue;
    // This text stays only for a component that is both registered and stored; with either one
    // lacking, the row says it is not registered.
    std::string text = "Registered";
    if (!c.registered && !c.dotNetVersion.empty() && !c.dotNetPresent) {
      text = dotNetDisplayName(c.dotNetVersion) + " required";
    } else if (!c.registered || !c.stored) {
      text = "Not registered";
    }
    rows.emplace_back(c.name, text);
  }
  rows.emplace_back("OLEDB Provider", statusText(status.oleDbRegistered));
  // The Excel add-in only where it was shipped.
  if (status.excelAddinShipped)
    rows.emplace_back("Excel Add In", !status.officeFolderFound ? "Office AddIns folder not found"
                                      : status.excelAddinMissing ? "Not Installed"
                                                                 : "Installed");
  // Names can come from a description attribute of any length, so they are cut to 255 bytes for
  // the list.
  for (auto& [name, text] : rows) {
    if (name.size() > 255) name.resize(255);
  }
  return rows;
}

// Works through the shipped extensions in two steps: first the library's own registration, then
// the program's record of the extension. Each failure adds a line feed, a tab and the component's
// name to failures, which registerComponents shows as one list.
void registerExtensionComponents(ComponentStatus& status, std::string& failures, bool force, bool silent,
                                 bool fixedIds) {
  const std::span<const ShippedExtension> shipped = shippedExtensionComponents();
  // Index i means the same component in both lists because checkComponents filled one from the
  // other. The second bound keeps a status that was not filled from being read past its end.
  for (size_t i = 0; i < shipped.size() && i < status.components.size(); ++i) {
    ExtensionComponentState& c = status.components[i];
    const fs::path library = fs::path(programFolder()) / shipped[i].library;
    const std::string libraryText(shipped[i].library);
    // Becomes true only when the registration succeeded in this very run; it then forces the
    // storing step below and is passed on to addDatabaseExtension.
    bool now = false;
    // One that needs a .NET version this system cannot have is not tried.
    const bool possible = c.dotNetVersion.empty() || c.dotNetPresent;
    if ((force || !c.registered) && possible) {
      std::string message;
      if (!c.dotNetVersion.empty()) {
        const std::string dotNet = dotNetDisplayName(c.dotNetVersion);
        if (!isPlainFile(regAsmPath(c.dotNetVersion))) {
          message = "RegAsm.exe could not be found. You may need to repair or re-install " + dotNet + ".\n\n" + c.name +
                    " cannot be registered.";
        } else if (!isPlainFile(library)) {
          message = libraryText + " could not be found in the Tamrix directory.\n\n" + c.name + " cannot be registered.";
        } else {
          message = "RegAsm failed to register " + libraryText;
        }
      } else if (!isPlainFile(library)) {
        message = libraryText + " could not be found in the Tamrix directory.\n\n" + c.name + " cannot be registered.";
      } else if (runRegisterExport(library.string())) {
        now = true;
      } else {
        message = "RegSvr32 failed to register " + libraryText;
      }
      if (!now) {
        if (!message.empty()) report(silent, "MSG_EXCLAMATION", message);
        failures += "\n\t" + c.name;
      }
    }
    // A component registered just now is stored in any case. One that was registered earlier but
    // is not stored, such as a library registered by other means, is only stored; one that is both
    // is left alone unless force is set.
    if (now || ((c.registered || !c.attributes.empty()) && (force || !c.stored))) {
      // Rebuilds the form with parentheses: a ProgID P with the attributes a=1 becomes P(a=1), and
      // without attributes the ProgID stands alone.
      const std::string text =
          c.attributes.empty() ? std::string(shipped[i].progId) : std::string(shipped[i].progId) + "(" + c.attributes + ")";
      if (!addDatabaseExtension(text, "", fixedIds, silent, true, now)) failures += "\n\t" + c.name;
    }
  }
}

// Each part runs when forced or found missing, and a failure does not stop the parts after it. The
// status is not updated, so it still shows the state before the run; call checkComponents again to
// see the new one.
bool registerComponents(ComponentStatus& status, bool force, bool silent, bool fixedIds) {
  std::string failures;
  // The COM registration is told to be silent whatever this function's caller wants, because its
  // outcome is reported in the one message at the end.
  if ((force || !status.comServerRegistered) && !registerComServer(true)) failures += "\n\tTamrix COM";
  if ((force || !status.extensionInterfaceRegistered) && !runRegisterExport(libraryFile(kEngineLibrary))) {
    failures += "\n\tDatabase Extension Interface";
  }
  registerExtensionComponents(status, failures, force, silent, fixedIds);
  if ((force || !status.oleDbRegistered) && !runRegisterExport(libraryFile(kProviderLibrary))) {
    failures += "\n\tTamrix OLEDB Provider";
  }
  // The Excel add-in: no Office folder to copy it into.
  if (!failures.empty()) failures.erase(0, 1);  // the lines are separated, not led, by line feeds
  if (!failures.empty()) {
    report(silent, "MSG_ERROR", "The following items did not register successfully:\n\n" + failures);
  } else {
    report(silent, "MSG_EXCLAMATION", "All registrations completed successfully.");
  }
  return failures.empty();
}

void registerComponentsCommand(bool forced) {
  Settings& settings = globalSettings();
  ComponentStatus status;
  status.stopDailyCheck = settings.componentCheck == 0;
  checkComponents(status);
  const bool mainFlagClear =
      !status.comServerRegistered || !status.extensionInterfaceRegistered || !status.oleDbRegistered;
  // An unforced call with nothing missing ends here without a dialog, which keeps the daily check
  // unseen on a complete installation.
  if (!forced && !mainFlagClear && !status.needsComponentRegistration()) return;

  // Only a forced call comes this far with nothing missing. It then offers to register everything
  // again, and reregisterAll later becomes the force argument of registerComponents; otherwise
  // only the missing parts are registered.
  if (!status.adminNeeded && !mainFlagClear && !status.needsComponentRegistration() &&
      !(status.excelAddinShipped && status.excelAddinMissing)) {
    status.adminNeeded = true;
    status.reregisterAll = true;
  }
  ui::DialogRequest request;
  request.templateName = "REG_COMPONENTS";
  const bool offerMissing = mainFlagClear || status.needsComponentRegistration() ||
                            (status.excelAddinShipped && status.excelAddinMissing);
  request.values.setText(regcomponents::kIntroText,
                         offerMissing ? "Some Tamrix components require registration/installation."
                                      : "These Tamrix components have already been registered/installed.");
  std::string question = offerMissing ? "Register components?" : "Re-register all components?";
  // Registration writes the user's own class registry only: it never needs
  // administrator rights, so the question does not say it does.
  request.values.setText(regcomponents::kQuestionText, question);
  // Rows are separated by line feeds, and within a row a tab separates the name from its state.
  std::string list;
  for (const auto& [name, text] : componentRows(status)) list += (list.empty() ? "" : "\n") + name + "\t" + text;
  request.values.setText(regcomponents::kComponentList, list);
  request.values.setNumber(regcomponents::kStopDailyCheck, status.stopDailyCheck ? 1 : 0);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  // The check box counts whatever the answer; the setting is written only
  // when the user changed it, so a run that cannot show the dialog (which
  // answers with what it was given) changes no setting.
  status.stopDailyCheck =
      answer.values.number(regcomponents::kStopDailyCheck, status.stopDailyCheck ? 1 : 0) != 0;
  // The setting is the reverse of the check box: a ticked box stores 0, which dailyComponentCheck
  // reads as switched off, and a clear box stores 1.
  const int32_t componentCheck = status.stopDailyCheck ? 0 : 1;
  if (componentCheck != settings.componentCheck) {
    settings.componentCheck = componentCheck;
    (void)SettingsStore(settings).writeInt(settingssection::kOptions, settingskey::kComponentCheck,
                                           settings.componentCheck);
  }
  if (answer.button != ui::kAnswerOk) return;
  // Registration is the user's own: no rights beyond the user's are needed.
  (void)registerComponents(status, status.reregisterAll, false, false);
}

void dailyComponentCheck() {
  Settings& settings = globalSettings();
  const std::string today = todayText();
  // Does nothing when the check is switched off or has already run on this local day.
  if (settings.componentCheck == 0 || settings.lastComponentCheck == today) return;
  // The date is saved before the check runs, so a dialog that is declined does not come back on
  // the next start of the same day.
  settings.lastComponentCheck = today;
  (void)SettingsStore(settings).writeString(settingssection::kOptions, settingskey::kLastComponentCheck, today);
  registerComponentsCommand(false);
}

// Registers without the dialog and gives the exit status. /regcom does everything again and shows
// messages, /regcomsilent2 registers only what is missing and stays silent, and other switches do
// everything again silently.
int runComponentRegistrationSwitch(std::string_view shellSwitch) {
  ProgramStartupScope started(StartupOptions{.startThreadPool = false, .loadSettings = true});
  ComponentStatus status;
  checkComponents(status);
  const bool force = shellSwitch != "/regcomsilent2";
  const bool silent = shellSwitch != "/regcom";
  return registerComponents(status, force, silent, true) ? 0 : 1;
}

// The command passes true, so the dialog appears even when nothing is missing.
void registerComponentCommands() {
  (void)registerCommandHandler("REGCOMPONENTS", [](CommandProcessor&) { registerComponentsCommand(true); });
}

namespace {

// One known version: code and also are the two spellings accepted for it, shown is the text for
// messages, and regAsm is the tool's path below the framework folder, with its leading slash.
struct DotNetVersion {
  std::string_view code;
  std::string_view also;
  std::string_view shown;
  std::string_view regAsm;
};
// Versions 3.0 and 3.5 run on the 2.0 runtime and so share its regasm path.
constexpr DotNetVersion kDotNetVersions[] = {
    {"10", "1.0", "1.0", "/v1.0.3705/regasm.exe"},   {"11", "1.1", "1.1", "/v1.1.4322/regasm.exe"},
    {"20", "2.0", "2.0", "/v2.0.50727/regasm.exe"},  {"30", "3.0", "3.0", "/v2.0.50727/regasm.exe"},
    {"35", "3.5", "3.5", "/v2.0.50727/regasm.exe"},  {"40", "4.0", "4.0", "/v4.0.30319/regasm.exe"},
};

// Either spelling finds the row, so 40 and 4.0 give the same one; an unknown code gives null,
// which both callers handle.
const DotNetVersion* findDotNetVersion(std::string_view code) {
  for (const DotNetVersion& v : kDotNetVersions) {
    if (v.code == code || v.also == code) return &v;
  }
  return nullptr;
}

}  // namespace

// No .NET version counts as present here. Components that name one are therefore left out of the
// list, not tried and not counted as missing.
bool dotNetInstalled(std::string_view /*code*/) { return false; }

std::string dotNetDisplayName(std::string_view code) {
  const DotNetVersion* v = findDotNetVersion(code);
  return ".NET Framework " + std::string(v != nullptr ? v->shown : code);
}

// Without a framework's own record the folder it would have.
std::string dotNetFrameworkFolder() { return "/usr/lib/Microsoft.NET/Framework"; }

// An unknown code falls back to the path of the 2.0 runtime. The result is only a path; the caller
// tests whether the file exists.
std::string regAsmPath(std::string_view code) {
  const DotNetVersion* v = findDotNetVersion(code);
  return dotNetFrameworkFolder() + std::string(v != nullptr ? v->regAsm : "/v2.0.50727/regasm.exe");
}

}  // namespace tamrix
