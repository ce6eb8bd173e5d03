#include "app/shell/file_associations.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "app/startup/program_startup.h"
#include "lang/command/command_processor.h"
#include "objects/status_message.h"
#include "platform/settings/ini_file.h"
#include "platform/sys/file_access.h"
#include "runtime/common/odbc_connection.h"
#include "runtime/settings/settings.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

extern char** environ;

namespace tamrix {
namespace {

namespace fs = std::filesystem;
using platform::IniFile;

constexpr std::string_view kEntryName = "tamrix.desktop";
constexpr std::string_view kForeignEntryName = "tamrix-foreign.desktop";
constexpr std::string_view kEntryGroup = "Desktop Entry";
constexpr std::string_view kDefaults = "Default Applications";
constexpr std::string_view kAdded = "Added Associations";
// Marks an entry the program wrote for the user, which it may take away again.
constexpr std::string_view kWrittenKey = "X-Tamrix-Written";
// The parent type of every text format: an entry that lists it is offered,
// and by some desktops chosen, for every text file.
constexpr std::string_view kEveryText = "text/plain";

bool changedFlag = false;

// What the last registration could not do, for the switches to say: the
// types the desktop does not know, and the files that could not be written
// (which make a switch fail).
std::vector<std::string> associationNotes;
bool associationWriteFailed = false;

void noteWriteFailure(std::string_view what, const fs::path& path) {
  associationNotes.push_back(std::string(what) + " " + path.string());
  associationWriteFailed = true;
}

// An XDG base folder: the variable when it holds an absolute path, else the
// folder under the home folder.
fs::path baseFolder(const char* variable, std::string_view underHome) {
  const char* value = std::getenv(variable);
  if (value != nullptr && *value == '/') return fs::path(value);
  const char* home = std::getenv("HOME");
  return fs::path(home != nullptr && *home != '\0' ? home : "/") / underHome;
}
fs::path dataHome() { return baseFolder("XDG_DATA_HOME", ".local/share"); }
fs::path configHome() { return baseFolder("XDG_CONFIG_HOME", ".config"); }

std::vector<fs::path> folderList(const char* variable, std::string_view fallback) {
  const char* value = std::getenv(variable);
  std::string text = value != nullptr && *value != '\0' ? value : std::string(fallback);
  std::vector<fs::path> folders;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ':')) {
    if (!part.empty() && part[0] == '/') folders.emplace_back(part);
  }
  return folders;
}

std::vector<std::string> splitList(std::string_view value, char separator = ';') {
  std::vector<std::string> parts;
  std::string part;
  for (char c : value) {
    if (c == separator) {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}
std::string joinList(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) out += part + ";";
  return out;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Written beside the old file and then moved over it.
bool writeFile(const fs::path& path, std::string_view text) {
  std::error_code error;
  fs::create_directories(path.parent_path(), error);
  return platform::replaceSystemFileWithBytes(path, text);
}

std::string programPath() {
  std::error_code error;
  return fs::read_symlink("/proc/self/exe", error).string();
}

bool isEntryOfOurs(std::string_view name) {
  const std::string folded = asciiLowerCopy(name);
  return folded.starts_with("tamrix") && folded.ends_with(".desktop");
}

// Runs a desktop database tool on a folder when the tool is installed.
void runTool(const char* tool, const fs::path& folder) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string name = tool;
  std::string where = folder.string();
  char* argv[] = {name.data(), where.data(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, tool, &actions, nullptr, argv, environ) == 0) {
    int status = 0;
    (void)waitpid(child, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
}

// The desktop's shell notification: its databases are brought up to date.
void notifyDesktop(bool package, bool entry) {
  if (package) runTool("update-mime-database", dataHome() / "mime");
  if (entry) runTool("update-desktop-database", dataHome() / "applications");
}

// A program path in quotes, as an Exec argument with reserved characters
// must be written (and as older entries wrote every path): inside the quotes
// '"', '`', '$' and '\' take a backslash, '%' is doubled, and the entry's own
// escape doubles every backslash again.
std::string quotedExecProgram(std::string_view program) {
  std::string quoted = "\"";
  for (char c : program) {
    if (c == '"' || c == '`' || c == '$') {
      quoted += "\\\\";
      quoted.push_back(c);
    } else if (c == '\\') {
      quoted += "\\\\\\\\";
    } else if (c == '%') {
      quoted += "%%";
    } else {
      quoted.push_back(c);
    }
  }
  quoted += "\"";
  return quoted;
}

// The desktop entry, with the keys every entry needs written when missing
// (or always, forced).
class Entry {
 public:
  explicit Entry(const fs::path& path) : path_(path), file_(path) {
    loaded_ = file_.load();
    fresh_ = loaded_ && !hasEntry();
  }

  bool ensureBase(bool force, bool dde) {
    const std::string program = programPath();
    setWhenNeeded("Type", "Application", force);
    setWhenNeeded("Name", "Tamrix", force);
    const std::optional<std::string> exec = file_.value(kEntryGroup, "Exec");
    if (!exec || exec->empty() || force) {
      set("Exec", desktopExecValue(program, dde));
    } else {
      // An older entry named the program in quotes.
      for (const bool withDde : {false, true}) {
        const std::string old = quotedExecProgram(program) + (withDde ? " --dde-open" : "") + " %f";
        if (asciiLowerCopy(*exec) == asciiLowerCopy(old))
          set("Exec", desktopExecValue(program, withDde || dde));
      }
      const std::optional<std::string> now = file_.value(kEntryGroup, "Exec");
      // Single-instance mode fills an entry whose hand-over was taken out.
      if (dde && now && now->find(" --dde-open ") == std::string::npos && now->ends_with(" %f"))
        set("Exec", now->substr(0, now->size() - 3) + " --dde-open %f");
    }
    setWhenNeeded("Terminal", "false", force);
    return loaded_;
  }
  // The entry of the foreign types beside an installed entry: it starts
  // what the installed entry starts and is listed in no menu.
  bool ensureForeignBase(const IniFile& installed) {
    setWhenNeeded("Type", "Application", false);
    setWhenNeeded("Name", "Tamrix", false);
    if (const std::optional<std::string> exec = installed.value(kEntryGroup, "Exec")) set("Exec", *exec);
    if (const std::optional<std::string> icon = installed.value(kEntryGroup, "Icon")) set("Icon", *icon);
    setWhenNeeded("NoDisplay", "true", false);
    setWhenNeeded("Terminal", "false", false);
    return loaded_;
  }
  void setDde(bool on) {
    const std::optional<std::string> exec = file_.value(kEntryGroup, "Exec");
    if (!exec) return;
    std::string value = *exec;
    const size_t at = value.find(" --dde-open ");
    if (on && at == std::string::npos && value.ends_with(" %f"))
      value.insert(value.size() - 3, " --dde-open");
    if (!on && at != std::string::npos) value.erase(at, 11);
    if (value != *exec) set("Exec", value);
  }
  bool hasEntry() const { return file_.value(kEntryGroup, "Exec").has_value(); }
  bool writtenByProgram() const { return file_.value(kEntryGroup, kWrittenKey) == "true"; }
  bool hasTypes() const { return !splitList(file_.value(kEntryGroup, "MimeType").value_or("")).empty(); }
  void addType(std::string_view type) {
    std::vector<std::string> types = splitList(file_.value(kEntryGroup, "MimeType").value_or(""));
    if (std::find(types.begin(), types.end(), type) != types.end()) return;
    types.emplace_back(type);
    set("MimeType", joinList(types));
  }
  void removeType(std::string_view type) {
    std::vector<std::string> types = splitList(file_.value(kEntryGroup, "MimeType").value_or(""));
    if (std::erase(types, std::string(type)) == 0) return;
    set("MimeType", joinList(types));
  }
  bool save() {
    if (!changed_) return true;
    // An entry the user wrote or changed is the user's; only one the program
    // made from nothing carries the mark.
    if (fresh_) set(kWrittenKey, "true");
    changedFlag = true;
    if (loaded_ && file_.save()) return true;
    noteWriteFailure("could not write", path_);
    return false;
  }
  bool changed() const { return changed_; }

 private:
  void set(std::string_view key, std::string_view value) {
    if (file_.value(kEntryGroup, key) == std::string(value)) return;
    if (file_.setValue(kEntryGroup, key, value)) changed_ = true;
  }
  void setWhenNeeded(std::string_view key, std::string_view value, bool force) {
    if (force || !file_.value(kEntryGroup, key)) set(key, value);
  }
  fs::path path_;
  IniFile file_;
  bool loaded_ = false;
  bool fresh_ = false;
  bool changed_ = false;
};

// Whether any of the desktop's lists of defaults names an application for
// the type: the user's and the system's, and those of the desktops named in
// $XDG_CURRENT_DESKTOP.
bool hasDefault(std::string_view type) {
  std::vector<std::string> names;
  const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
  for (const std::string& desktop : splitList(desktops != nullptr ? desktops : "", ':'))
    names.push_back(asciiLowerCopy(desktop) + "-mimeapps.list");
  names.push_back("mimeapps.list");
  std::vector<fs::path> lists;
  std::vector<fs::path> configs{configHome()};
  for (const fs::path& folder : folderList("XDG_CONFIG_DIRS", "/etc/xdg")) configs.push_back(folder);
  std::vector<fs::path> datas{dataHome()};
  for (const fs::path& folder : folderList("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
    datas.push_back(folder);
  for (const fs::path& folder : configs) {
    for (const std::string& name : names) lists.push_back(folder / name);
  }
  for (const fs::path& folder : datas) {
    for (const std::string& name : names) lists.push_back(folder / "applications" / name);
    lists.push_back(folder / "applications" / "defaults.list");
  }
  for (const fs::path& path : lists) {
    IniFile list(path);
    if (!list.load()) continue;
    if (!splitList(list.value(kDefaults, type).value_or("")).empty()) return true;
  }
  return false;
}

// Whether another application than this program's entries is offered for
// the type by the desktop's lists or caches.
bool otherApplicationOffers(std::string_view type) {
  std::vector<fs::path> folders{dataHome()};
  for (const fs::path& folder : folderList("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) folders.push_back(folder);
  static constexpr std::pair<std::string_view, std::string_view> kLists[] = {{"defaults.list", kDefaults},
                                                                             {"mimeinfo.cache", "MIME Cache"}};
  for (const fs::path& folder : folders) {
    for (const auto& [file, section] : kLists) {
      IniFile list(folder / "applications" / std::string(file));
      if (!list.load()) continue;
      for (const std::string& name : splitList(list.value(section, type).value_or(""))) {
        if (!isEntryOfOurs(name)) return true;
      }
    }
  }
  return false;
}

// Whether entering a foreign type would make the program its default: where
// no list names a default, the desktop opens a type with the first entry
// that lists it, reading the user's entries first, so an entry that lists a
// type another application offers takes the type from it.
bool enteringTakesType(std::string_view type) { return !hasDefault(type) && otherApplicationOffers(type); }

bool singleInstanceOn() { return globalSettings().singleInstance != 0; }

// A file of the program's own desktop files as an install put it in one of
// the desktop's data folders ($XDG_DATA_DIRS), the first that has it.
std::optional<fs::path> installedDesktopFile(const fs::path& relative) {
  for (const fs::path& folder : folderList("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) {
    std::error_code error;
    if (fs::is_regular_file(folder / relative, error)) return folder / relative;
  }
  return std::nullopt;
}
std::optional<fs::path> installedEntry() {
  return installedDesktopFile(fs::path("applications") / kEntryName);
}

fs::path foreignEntryPath() { return dataHome() / "applications" / std::string(kForeignEntryName); }

// Takes away the user's entry at `path`, which the program wrote; true
// unless it could not be removed.
bool removeWrittenEntry(const fs::path& path, bool& removed) {
  std::error_code error;
  removed = fs::remove(path, error);
  if (removed) changedFlag = true;
  if (error) noteWriteFailure("could not remove", path);
  return !error;
}

// The user's entry that the program wrote, taken away when an installed
// entry is there: of the same name, it would hide the installed one, and
// the desktop would start the program that wrote it. True unless it could
// not be removed.
bool retireWrittenEntry(bool& removed) {
  removed = false;
  Entry entry(desktopEntryPath());
  if (!entry.hasEntry() || !entry.writtenByProgram()) return true;
  return removeWrittenEntry(desktopEntryPath(), removed);
}

// Whether the program can open files of the foreign type on this system.
bool opensHere(const ForeignFileType& type) { return type.opensHere == nullptr || type.opensHere(); }

bool accessDriverInstalled() {
  for (const char* driver : kAccessOdbcDrivers) {
    if (isOdbcDriverInstalled(driver)) return true;
  }
  return false;
}

}  // namespace

const std::vector<ProgramFileType>& programFileTypes() {
  static const std::vector<ProgramFileType> types{
      {".wf1", "application/x-tamrix-workfile", "Tamrix Workfile", true},
      {".prg", "application/x-tamrix-program", "Tamrix Program", true},
      {".aipz", "application/x-tamrix-addin-package", "Tamrix Add-In Package", true},
      {".tdb", "application/x-tamrix-database", "Tamrix Database", true},
      {".t0", "application/x-tamrix-index", "Tamrix Index File", false},
      {".t1a", "application/x-tamrix-index", "Tamrix Index File", false},
      {".t1b", "application/x-tamrix-index", "Tamrix Index File", false},
  };
  return types;
}

const std::vector<ForeignFileType>& foreignFileTypes() {
  static const std::vector<ForeignFileType> types{
      {".mdb", "Microsoft Access Application", accessDriverInstalled},
      {".tsd", "Tolven TSD File"},
      {".xls", "Microsoft Office Excel Worksheet"},
      {".xlsx", "Microsoft Office Excel Worksheet"},
      {".xlsm", "Microsoft Office Excel Worksheet"},
      {".wk1", "Lotus Spreadsheet"},
      {".wk3", "Lotus Spreadsheet"},
      {".wks", "Lotus Spreadsheet"},
      {".rat", "RATS Data File"},
      {".trl", "RATS Data File"},
      {".sas", "SAS File"},
      {".xpt", "SAS File"},
      {".stx", "SAS File"},
      {".dta", "Stata Dataset"},
      {".csv", "Comma Separated Values File"},
      {".txt", "Text Document"},
      {".tsp", "TSP File"},
  };
  return types;
}

fs::path mimePackagePath() { return dataHome() / "mime" / "packages" / "tamrix.xml"; }
fs::path desktopEntryPath() { return dataHome() / "applications" / std::string(kEntryName); }

std::string mimePackageText() {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  std::string_view open;
  for (const ProgramFileType& type : programFileTypes()) {
    if (type.mimeType != open) {
      if (!open.empty()) text += "  </mime-type>\n";
      open = type.mimeType;
      text += "  <mime-type type=\"" + std::string(type.mimeType) + "\">\n";
      text += "    <comment>" + std::string(type.description) + "</comment>\n";
    }
    text += "    <glob pattern=\"*" + std::string(type.extension) + "\"/>\n";
  }
  text += "  </mime-type>\n</mime-info>\n";
  return text;
}

std::string desktopExecValue(std::string_view program, bool singleInstance) {
  // Without the characters the entry format reserves, the path goes as it is
  // ('%' doubled): the desktop's generic launchers cannot run a quoted one.
  const bool plain = program.find_first_of(" \t\n\"'\\><~|&;$*?#()`") == std::string_view::npos;
  std::string word;
  if (plain) {
    for (char c : program) {
      if (c == '%') word += '%';
      word += c;
    }
  } else {
    word = quotedExecProgram(program);
  }
  return word + (singleInstance ? " --dde-open" : "") + " %f";
}

std::string mimeTypeOfExtension(std::string_view extension) {
  const std::string pattern = "*" + asciiLowerCopy(extension);
  std::vector<fs::path> lists{dataHome() / "mime" / "globs2"};
  for (const fs::path& folder : folderList("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
    lists.push_back(folder / "mime" / "globs2");
  std::string best;
  int bestWeight = -1;
  for (const fs::path& path : lists) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      const size_t first = line.find(':');
      const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
      if (second == std::string::npos) continue;
      const size_t third = line.find(':', second + 1);
      const std::string glob =
          line.substr(second + 1, third == std::string::npos ? third : third - second - 1);
      const bool caseSensitive = third != std::string::npos && line.find("cs", third) != std::string::npos;
      if (caseSensitive ? glob != "*" + std::string(extension) : asciiLowerCopy(glob) != pattern) continue;
      const int weight = std::atoi(line.substr(0, first).c_str());
      if (weight > bestWeight) {
        bestWeight = weight;
        best = line.substr(first + 1, second - first - 1);
      }
    }
  }
  return best;
}

bool registerProgramAssociations(bool force) {
  if (threadErrorPending()) return false;
  changedFlag = false;
  bool ok = true;
  bool packageChanged = false;
  // An installed package or entry is the desktop's: the user's folders get
  // no copy of it.
  if (!installedDesktopFile(fs::path("mime") / "packages" / "tamrix.xml")) {
    const std::string package = mimePackageText();
    const bool present = fs::exists(mimePackagePath());
    if ((!present || force) && (!present || readFile(mimePackagePath()) != package)) {
      ok = writeFile(mimePackagePath(), package) && ok;
      packageChanged = changedFlag = true;
    }
  }
  bool entryChanged = false;
  if (installedEntry()) {
    ok = retireWrittenEntry(entryChanged) && ok;
  } else {
    Entry entry(desktopEntryPath());
    ok = entry.ensureBase(force, force || singleInstanceOn()) && ok;
    for (const ProgramFileType& type : programFileTypes()) {
      if (type.opens) entry.addType(type.mimeType);
    }
    entryChanged = entry.changed();
    ok = entry.save() && ok;
  }
  const bool wrote = changedFlag;
  notifyDesktop(packageChanged, entryChanged);
  ok = registerForeignAssociations(force) && ok;
  changedFlag = changedFlag || wrote;
  return ok;
}

bool reassociateProgramFiles() {
  bool ok = registerProgramAssociations(true);
  const bool wrote = changedFlag;
  // Defaults are the user's choices: the command asks for these.
  IniFile choices(configHome() / "mimeapps.list");
  if (!choices.load()) return false;
  bool chosen = false;
  for (const ProgramFileType& type : programFileTypes()) {
    if (!type.opens || choices.value(kDefaults, type.mimeType) == std::string(kEntryName) + ";") continue;
    chosen = choices.setValue(kDefaults, type.mimeType, std::string(kEntryName) + ";") || chosen;
  }
  if (chosen) ok = choices.save() && ok;
  changedFlag = wrote || chosen;
  return ok;
}

bool registerForeignAssociations(bool force) {
  if (threadErrorPending()) return false;
  associationNotes.clear();
  associationWriteFailed = false;
  const bool before = changedFlag;
  changedFlag = false;
  bool all = true;
  // Beside an installed entry the foreign types get an entry of their own;
  // else they join the user's entry.
  const std::optional<fs::path> installed = installedEntry();
  Entry entry(installed ? foreignEntryPath() : desktopEntryPath());
  if (installed) {
    IniFile installedFile(*installed);
    (void)installedFile.load();
    all = entry.ensureForeignBase(installedFile) && all;
  } else {
    all = entry.ensureBase(false, singleInstanceOn()) && all;
  }
  entry.removeType(kEveryText);
  for (const ForeignFileType& type : foreignFileTypes()) {
    // A type the desktop does not know cannot be entered.
    const std::string mime = mimeTypeOfExtension(type.extension);
    if (mime.empty()) {
      associationNotes.push_back("the desktop knows no file type for " + std::string(type.extension) + " (" +
                                 std::string(type.description) + "): not entered");
      all = false;
    } else if (!opensHere(type) || enteringTakesType(mime)) {
      entry.removeType(mime);
    } else if (mime != kEveryText) {
      // Offered in the open-with list, never made a default.
      entry.addType(mime);
    }
  }
  bool entryChanged = entry.changed();
  if (installed && !entry.hasTypes()) {
    // No foreign type to offer: no entry of their own, or none any more.
    bool removed = false;
    if (entry.writtenByProgram()) all = removeWrittenEntry(foreignEntryPath(), removed) && all;
    entryChanged = removed;
  } else {
    all = entry.save() && all;
  }
  if (entryChanged || force) notifyDesktop(false, entryChanged);
  changedFlag = changedFlag || before;
  return all;
}

bool unregisterForeignAssociations() {
  changedFlag = false;
  associationNotes.clear();
  associationWriteFailed = false;
  bool ok = true;
  std::vector<std::string> types;
  for (const ForeignFileType& type : foreignFileTypes()) {
    const std::string mime = mimeTypeOfExtension(type.extension);
    if (!mime.empty() && std::find(types.begin(), types.end(), mime) == types.end()) types.push_back(mime);
  }
  bool entryChanged = false;
  for (const fs::path& path : {desktopEntryPath(), foreignEntryPath()}) {
    Entry entry(path);
    if (!entry.hasEntry()) continue;
    for (const std::string& mime : types) entry.removeType(mime);
    entryChanged = entry.changed() || entryChanged;
    if (path == foreignEntryPath() && !entry.hasTypes() && entry.writtenByProgram()) {
      // Left without a type, the foreign types' own entry goes.
      bool removed = false;
      ok = removeWrittenEntry(path, removed) && ok;
      entryChanged = removed || entryChanged;
    } else {
      ok = entry.save() && ok;
    }
  }
  IniFile choices(configHome() / "mimeapps.list");
  if (choices.load()) {
    bool changed = false;
    for (const std::string_view section : {kDefaults, kAdded}) {
      for (const std::string& mime : types) {
        const std::optional<std::string> value = choices.value(section, mime);
        if (!value) continue;
        std::vector<std::string> names = splitList(*value);
        if (std::erase_if(names, isEntryOfOurs) == 0) continue;
        changed = true;
        if (names.empty()) {
          (void)choices.removeValue(section, mime);
        } else {
          ok = choices.setValue(section, mime, joinList(names)) && ok;
        }
      }
    }
    if (changed) {
      changedFlag = true;
      ok = choices.save() && ok;
    }
  } else {
    ok = false;
  }
  showStatusMessage(
      vstring(ok ? "Foreign file associations removed." : "Foreign file associations could not be removed."));
  notifyDesktop(false, entryChanged);
  return ok;
}

void singleInstanceSwitched(bool on) {
  if (on) {
    (void)registerProgramAssociations(true);
    return;
  }
  Entry entry(desktopEntryPath());
  entry.setDde(false);
  const bool changed = entry.changed();
  (void)entry.save();
  notifyDesktop(false, changed);
}

bool associationsChanged() { return changedFlag; }

int runAssociationSwitch(std::string_view shellSwitch) {
  ProgramStartupScope started(StartupOptions{.startThreadPool = false, .loadSettings = true});
  const std::string word(shellSwitch);
  std::string done;
  if (shellSwitch == "/unassociatef") {
    done = unregisterForeignAssociations() ? "Foreign file associations removed."
                                           : "Foreign file associations could not be removed.";
  } else {
    (void)registerForeignAssociations(true);
    // The entry that now offers the foreign types (beside an installed
    // entry, one of their own), or none when no type could be entered.
    const fs::path entry = installedEntry() ? foreignEntryPath() : desktopEntryPath();
    std::error_code ec;
    if (!associationWriteFailed && fs::is_regular_file(entry, ec)) {
      done = "the foreign file types are offered by " + entry.string();
    } else if (!associationWriteFailed) {
      done = "no foreign file type is offered";
    }
  }
  for (const std::string& note : associationNotes) std::fprintf(stderr, "tamrix %s: %s\n", word.c_str(), note.c_str());
  if (!done.empty()) std::printf("tamrix %s: %s\n", word.c_str(), done.c_str());
  return associationWriteFailed ? 1 : 0;
}

void registerAssociationCommands() {
  (void)registerCommandHandler("REASSOCIATE", [](CommandProcessor&) { (void)reassociateProgramFiles(); });
  (void)registerCommandHandler("ASSOCIATEF",
                               [](CommandProcessor&) { (void)registerForeignAssociations(true); });
  (void)registerCommandHandler("UNASSOCIATEF",
                               [](CommandProcessor&) { (void)unregisterForeignAssociations(); });
}

}  // namespace tamrix
