#include "app/shell/database_extensions.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/startup/program_startup.h"
#include "dbengine/api/tx_dbase.h"
#include "lang/command/command_processor.h"
#include "platform/com/class_registry.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/settings_keys.h"
#include "runtime/settings/settings_store.h"
#include "runtime/text/command.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// A slot for each id the engine keeps for registered extensions.
static_assert(kExtensionSlots == TX_FORMAT_ID_LAST_EXTENSION - TX_FORMAT_ID_FIRST_EXTENSION + 1);

namespace fs = std::filesystem;

constexpr std::string_view kBetaSuffix = ".beta";
constexpr size_t kMaxAnnouncedProgId = 39;
constexpr size_t kSlotTextLength = 512;
// The kind of extension the engine takes: a database manager class.
constexpr int kExtensionKindManager = 0;

constexpr ShippedExtension kShippedExtensions[] = {
    {"TdxVantor.DatabaseManager",
     "name=Vantor,description=YRD Vantor Database,type=Vantor,server=https://vantor.example/api,nocreate,readonly,"
     "dbids,dbidlabel=Bank name,login=server|user|pass|dbid,dotnet=35",
     "TDX_35/libTdxVantor.so"},
};

std::string trimmed(std::string_view text) { return trimmedText(text, BlankSet::kUpToSpace); }

int32_t slotKey(int32_t slot) { return settingskey::kDatabaseExtension0 + slot; }

bool sameExtension(std::string_view a, std::string_view b) {
  return asciiEqualsNoCase(stripBetaSuffix(trimmed(a)), stripBetaSuffix(trimmed(b)));
}

// The last refusal of a registration, which a program's TDXADD raises as its
// error: a program shows no messages, and an extension it could not keep
// must not pass for one it registered.
thread_local std::string lastRefusal;

void showExtensionMessage(bool silent, const char* style, const std::string& text) {
  if (std::string_view(style) == "MSG_ERROR") lastRefusal = text;
  if (!silent) (void)ui::messageBox(style, text);
}

std::string engineError() {
  const char* text = get_errmsg();
  return text != nullptr ? std::string(text) : std::string();
}

std::string text(const char* value) { return value != nullptr ? std::string(value) : std::string(); }

// A format's name for the user: its name, its description, else the ProgID.
std::string displayText(const tx_format_entry* format, std::string_view progId) {
  if (format != nullptr && format->name != nullptr && *format->name != '\0') return format->name;
  if (format != nullptr && format->description != nullptr && *format->description != '\0') return format->description;
  return std::string(progId);
}

std::string formatTypeText(int32_t id) {
  const tx_format_entry* format = get_format_attributes(id);
  return format != nullptr ? text(format->type) : std::string();
}

// The warnings of a newly registered format whose file extension or type
// text another format has.
std::string registrationWarnings(int32_t id, const tx_format_entry* format) {
  if (format == nullptr) return {};
  std::string warnings;
  const std::string ext = text(format->ext);
  if (format->kind != TX_FORMAT_KIND_SERVER && !ext.empty()) {
    const std::string probe = "file." + ext;
    const int32_t owner = filename_to_format(probe.c_str());
    if (owner != 0 && owner != TX_FORMAT_ID_NATIVE && owner != id) {
      warnings += "\r\n\r\nWARNING: File extension '." + ext + "' is already in use by " +
                  displayText(get_format_attributes(owner), "") + ".";
    }
  }
  const std::string type = text(format->type);
  if (!type.empty()) {
    for (const int* ids = get_format_list(); ids != nullptr && *ids != 0; ++ids) {
      if (*ids == id) continue;
      const tx_format_entry* other = get_format_attributes(*ids);
      if (other != nullptr && asciiEqualsNoCase(text(other->type), type)) {
        warnings += "\r\n\r\nWARNING: Type name '" + type + "' is already in use by " + displayText(other, "") + ".";
        break;
      }
    }
  }
  if (!warnings.empty()) warnings += "\r\n\r\nDatabase formats may not be determined properly.";
  return warnings;
}

// Seconds since 1970 of a file time read as local calendar time.
std::time_t localSeconds(const struct statx_timestamp& stamp) {
  const std::time_t utc = static_cast<std::time_t>(stamp.tv_sec);
  std::tm local{};
  (void)localtime_r(&utc, &local);
  std::tm asUtc = local;
  return timegm(&asUtc);
}

bool isProgIdCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
}

}  // namespace

std::span<const ShippedExtension> shippedExtensionComponents() { return kShippedExtensions; }

void splitRegistrationText(std::string_view text, std::string& progId, std::string& attributes) {
  const size_t open = text.find('(');
  if (open != std::string_view::npos && text.ends_with(")")) {
    progId = trimmedRightText(text.substr(0, open), BlankSet::kUpToSpace);
    attributes = std::string(text.substr(open + 1, text.size() - open - 2));
  } else {
    progId = std::string(text);
    attributes.clear();
  }
}

bool readExtensionSlot(int32_t slot, std::string& progId, std::string& attributes) {
  progId.clear();
  attributes.clear();
  if (slot < 0 || slot >= kExtensionSlots) return false;
  std::string stored =
      SettingsStore(globalSettings()).readText(settingssection::kDatabaseExtensions, slotKey(slot), kSlotTextLength + 1);
  if (stored == kMissingText) stored.clear();
  stored = trimmed(stored);
  if (stored.empty()) return false;
  splitRegistrationText(stored, progId, attributes);
  return !progId.empty();
}

std::string stripBetaSuffix(std::string_view progId) {
  if (asciiEndsWithNoCase(progId, kBetaSuffix)) progId.remove_suffix(kBetaSuffix.size());
  return std::string(progId);
}

bool resolveProgId(std::string_view progId, std::string& resolved) {
  const std::string plain = stripBetaSuffix(progId);
  const std::string beta = asciiEndsWithNoCase(progId, kBetaSuffix) ? std::string(progId) : plain + ".Beta";
  for (const std::string& form : {plain, beta}) {
    platform::Guid clsid{};
    if (!form.empty() && !platform::comFailed(platform::clsidFromProgId(form, clsid))) {
      resolved = form;
      return true;
    }
  }
  return false;
}

bool isShippedComponent(std::string_view progId) {
  const std::string plain = stripBetaSuffix(trimmed(progId));
  return std::any_of(std::begin(kShippedExtensions), std::end(kShippedExtensions),
                     [&](const ShippedExtension& e) { return asciiEqualsNoCase(e.progId, plain); });
}

int32_t findStoredExtension(std::string_view progId, std::string& attributes) {
  for (int32_t slot = 0; slot < kExtensionSlots; ++slot) {
    std::string stored;
    std::string storedAttributes;
    if (readExtensionSlot(slot, stored, storedAttributes) && sameExtension(stored, progId)) {
      attributes = storedAttributes;
      return slot;
    }
  }
  return -1;
}

bool addDatabaseExtension(std::string_view registration, std::string_view preferences, bool fixedId, bool silent,
                          bool quiet, bool registeredNow) {
  const std::string given = trimmed(registration);
  if (given.empty()) {
    showExtensionMessage(silent, "MSG_ERROR",
                         fixedId ? "Please specify the ProgID of the Database Extension to be added."
                                 : "You must specify a ProgID.");
    return false;
  }
  std::string progId;
  std::string attributes;
  splitRegistrationText(given, progId, attributes);
  std::string resolved;
  const bool known = resolveProgId(progId, resolved);
  if (!known && attributes.empty()) {
    showExtensionMessage(silent, "MSG_ERROR", progId + " could not be found on this machine.");
    return false;
  }
  if (known) progId = resolved;

  int32_t slot = -1;
  int32_t firstEmpty = -1;
  for (int32_t i = 0; i < kExtensionSlots && slot < 0; ++i) {
    std::string stored;
    std::string storedAttributes;
    if (!readExtensionSlot(i, stored, storedAttributes)) {
      if (firstEmpty < 0) firstEmpty = i;
    } else if (sameExtension(stored, progId)) {
      slot = i;
    }
  }
  // An extension stored already keeps its slot and the engine's identifier
  // of that slot, so that it is never stored twice.
  const bool stored = slot >= 0;
  if (slot < 0) slot = firstEmpty;
  if (slot < 0) {
    showExtensionMessage(
        silent, "MSG_ERROR",
        "A limit of " + std::to_string(kExtensionSlots) +
            " external databases have already been registered.\n\nOne must be unregistered before adding " +
            progId + ".");
    return false;
  }

  int id = fixedId || registeredNow || stored ? TX_FORMAT_ID_FIRST_EXTENSION + slot : 0;
  const std::string engineText = attributes.empty() ? progId : progId + "(" + attributes + ")";
  if (register_database_extension(kExtensionKindManager, engineText.c_str(), &id) != 0) {
    showExtensionMessage(silent, "MSG_ERROR", "Unable to register " + progId + ".\n\n" + engineError());
    return false;
  }
  if (!fixedId && !registeredNow && !stored) slot = id - TX_FORMAT_ID_FIRST_EXTENSION;
  if (slot < 0 || slot >= kExtensionSlots) slot = std::clamp(slot, 0, kExtensionSlots - 1);

  std::string storedAttributes;
  if (known) {
    char buffer[kSlotTextLength] = {};
    int length = 0;
    if (get_format_attribute_string(id, 0, buffer, static_cast<int>(sizeof buffer), &length) == 0) {
      storedAttributes.assign(buffer, static_cast<size_t>(std::clamp(length, 0, static_cast<int>(sizeof buffer))));
      while (!storedAttributes.empty() && storedAttributes.back() == '\0') storedAttributes.pop_back();
    }
  }
  if (storedAttributes.empty()) storedAttributes = attributes;
  std::string slotText = stripBetaSuffix(progId);
  if (!storedAttributes.empty()) slotText += "(" + storedAttributes + ")";
  SettingsStore store(globalSettings());
  if (!store.writeText(settingssection::kDatabaseExtensions, slotKey(slot), slotText.c_str())) {
    // The engine knows it for this run only: the settings would not keep it.
    lastRefusal = std::string(formatThreadErrorMessage(false).view());
    if (!silent) showThreadError();
    return false;
  }

  if (!preferences.empty()) {
    const std::string prefs(preferences);
    (void)set_database_format_preferences(id, prefs.c_str());
    const std::string type = formatTypeText(id);
    if (!type.empty()) (void)store.writeTextNamed(settingssection::kDatabasePreferences, type, prefs.c_str());
  }
  const tx_format_entry* format = get_format_attributes(id);
  const std::string warnings = registrationWarnings(id, format);
  showExtensionMessage(
      silent || quiet, "MSG_EXCLAMATION",
      progId + " was registered successfully as " + displayText(format, progId) + "." + warnings);
  return true;
}

void dropDatabaseExtension(std::string_view given, bool all, bool fromCommandLine, bool silent) {
  const std::string progId = trimmed(given);
  if (progId.empty() && !all) {
    showExtensionMessage(
        silent, "MSG_ERROR",
        fromCommandLine ? "This command must be followed by a ProgID." : "You must specify a ProgID.");
    return;
  }
  SettingsStore store(globalSettings());
  for (int32_t slot = 0; slot < kExtensionSlots; ++slot) {
    std::string stored;
    std::string attributes;
    if (!readExtensionSlot(slot, stored, attributes)) continue;
    const bool match = all ? !isShippedComponent(stored) : asciiEqualsNoCase(stripBetaSuffix(stored), progId);
    if (!match) continue;
    const std::string type = formatTypeText(TX_FORMAT_ID_FIRST_EXTENSION + slot);
    if (!type.empty()) (void)store.writeTextNamed(settingssection::kDatabasePreferences, type, nullptr);
    (void)store.writeText(settingssection::kDatabaseExtensions, slotKey(slot), nullptr);
    if (!all) {
      showExtensionMessage(
          silent, "MSG_EXCLAMATION",
          fromCommandLine
              ? progId + " was unregistered successfully."
              : progId + " was unregistered successfully.\n\nPlease restart Tamrix to see the changes.");
      return;
    }
  }
  if (all) {
    showExtensionMessage(silent, "MSG_EXCLAMATION",
                         "All database extensions were unregistered successfully.");
  } else {
    showExtensionMessage(silent, "MSG_ERROR", progId + " was not previously registered.");
  }
}

fs::path extensionAnnouncementFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  fs::path base;
  if (data != nullptr && *data == '/') {
    base = data;
  } else {
    const char* home = std::getenv("HOME");
    base = fs::path(home != nullptr ? home : "") / ".local" / "share";
  }
  return base / "tamrix" / "TDX";
}

bool parseAnnouncementName(std::string_view fileName, std::string& progId, std::string& displayName) {
  const size_t dot = asciiLowerCopy(fileName).find(".txt");
  std::string_view name = fileName.substr(0, dot);
  const size_t open = name.find('(');
  if (open != std::string_view::npos) {
    progId = trimmed(name.substr(0, open));
    std::string rest(name.substr(open + 1));
    if (const size_t close = rest.find(')'); close != std::string::npos) rest.erase(close, 1);
    displayName = trimmed(rest);
    if (displayName.empty()) displayName = progId;
  } else {
    progId = displayName = std::string(name);
  }
  // The name becomes a registration: only a plain ProgID is taken.
  return !progId.empty() && progId.size() <= kMaxAnnouncedProgId &&
         std::all_of(progId.begin(), progId.end(), isProgIdCharacter);
}

void scanForDatabaseExtensions(bool rescan, bool silent) {
  Settings& settings = globalSettings();
  if (rescan) settings.lastExtensionCheck = 0;
  const std::time_t seen = settings.lastExtensionCheck;
  std::time_t newest = seen;
  bool yesToAll = false;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(extensionAnnouncementFolder(), error)) {
    const std::string name = entry.path().filename().string();
    if (!asciiEndsWithNoCase(name, ".txt") || !entry.is_regular_file(error)) continue;
    struct statx times {};
    if (statx(AT_FDCWD, entry.path().c_str(), 0, STATX_BTIME | STATX_CTIME | STATX_MTIME, &times) != 0) continue;
    // The creation time where the file system keeps one, else the change time.
    const std::time_t created = localSeconds((times.stx_mask & STATX_BTIME) != 0 ? times.stx_btime : times.stx_ctime);
    const std::time_t written = localSeconds(times.stx_mtime);
    if (created <= seen && written <= seen) continue;
    newest = std::max({newest, created, written});
    std::string progId;
    std::string displayName;
    if (!parseAnnouncementName(name, progId, displayName)) continue;
    bool register_ = silent || yesToAll;
    if (!register_) {
      ui::DialogRequest request;
      request.templateName = "NEW_TDX";
      request.values.setText(newtdx::kQuestionText, "A new database extension was detected: " + displayName +
                                                        "\n\nRegister this extension with Tamrix?");
      const int32_t answer = ui::runModalDialog(request).button;
      yesToAll = answer == ui::kAnswerYesToAll;
      register_ = yesToAll || answer == ui::kAnswerYes;
    }
    if (register_) (void)addDatabaseExtension(progId, "", false, silent, true, false);
  }
  if (newest > settings.lastExtensionCheck) {
    settings.lastExtensionCheck = static_cast<int32_t>(newest);
    (void)SettingsStore(settings).writeInt(settingssection::kOptions, settingskey::kLastExtensionCheck,
                                           static_cast<int32_t>(newest));
  }
}

void registerDatabaseExtensionCommands() {
  (void)registerCommandHandler("TDXADD", [](CommandProcessor& p) {
    command words(vstring(p.rawArguments.remainder()));
    const std::string text(words.nextTokenUntil(' ', false).view());
    vstring given = words.nextToken();
    const std::string preferences(given.stripQuotes().view());
    lastRefusal.clear();
    threadErrorClear();
    if (!addDatabaseExtension(text, preferences, false, p.inProgram(), false, false) && p.inProgram() &&
        !threadErrorPending() && !lastRefusal.empty()) {
      threadErrorSetWithTexts(errorcode::kGivenMessage, vstring(lastRefusal.c_str()), vstring());
    }
  });
  (void)registerCommandHandler("TDXDROP", [](CommandProcessor& p) {
    command words(vstring(p.rawArguments.remainder()));
    const std::string progId(words.nextToken().view());
    dropDatabaseExtension(progId, p.hasOption("ALL"_option), false, p.inProgram());
  });
  (void)registerCommandHandler("TDXSCAN", [](CommandProcessor& p) { scanForDatabaseExtensions(true, p.inProgram()); });
}

int runDatabaseExtensionSwitch(std::string_view shellSwitch, std::string_view rest) {
  ProgramStartupScope started(StartupOptions{.startThreadPool = false, .loadSettings = true});
  const bool silent = shellSwitch.ends_with("silent");
  command words{vstring(std::string(rest).c_str())};
  vstring first = words.nextToken();
  first.stripQuotes();
  const std::string progId(first.view());
  if (shellSwitch.starts_with("/tdxadd")) {
    if (progId.empty()) {
      showExtensionMessage(silent, "MSG_EXCLAMATION",
                           std::string(shellSwitch) + " must be followed by a ProgID.");
      return 1;
    }
    const std::string preferences = trimmed(words.remainder().view());
    return addDatabaseExtension(progId, preferences, true, silent, false, false) ? 0 : 1;
  }
  if (progId.empty()) {
    showExtensionMessage(silent, "MSG_EXCLAMATION",
                         std::string(shellSwitch) + " must be followed by a ProgID.");
    return 1;
  }
  dropDatabaseExtension(progId, false, true, silent);
  return 0;
}

}  // namespace tamrix
