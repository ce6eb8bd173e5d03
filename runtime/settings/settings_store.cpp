/*
 * Fills the settings record from the product settings and the user's settings file, and writes
 * single values back to that file. The folders come first, because the ini folder decides which
 * file is read; after them come the update settings, the message font and the remaining options.
 * Reads go through rawValue and writes through storeValue, which also raises the thread's error
 * when a write fails. During a start the reads share one held reading of the file, and a write
 * drops it so that later reads see the new text. Missing or unusable values give way to defaults,
 * and several numbers are held within limits.
 */
#include "runtime/settings/settings_store.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>

#include "platform/settings/ini_file.h"
#include "platform/sys/file_access.h"
#include "platform/sys/system_paths.h"
#include "platform/text/code_page.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/settings/product_policy.h"
#include "runtime/settings/program_key.h"
#include "runtime/settings/proxy_password.h"
#include "runtime/settings/registry_paths.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/settings_keys.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Sizes count a closing null as a C buffer does, so readValue gives at most 255 and 1023 bytes for
// these two.
constexpr int32_t kProgIdBufferSize = 256;
constexpr int32_t kPathBufferSize = 1024;
// Stands in for a last update or last component check that the file does not hold, so both fields
// have a date text in every case.
constexpr std::string_view kNeverDate = "1/1/2007";
// A stored limit outside these two is moved to the nearer one: 1000 becomes 2000000 and 20000000
// becomes 15000000.
constexpr int32_t kLeastObservationLimit = 2000000;
constexpr int32_t kGreatestObservationLimit = 15000000;
// The limits apply to a stored number, the default to a missing or unreadable one: 0.5 becomes
// 0.2, 0 becomes 1e-24, and "0.001x" gives 0.0001.
constexpr double kMinConvergence = 1e-24;
constexpr double kMaxConvergence = 0.2;
constexpr double kDefaultConvergence = 0.0001;

// One query for the whole process. While it is null, isRecentFileType accepts its four built-in
// extensions and no others.
WorkfileExtensionQuery installedWorkfileQuery = nullptr;

// kMissingText is the mark readValue returns when there is no value; it differs from an entry that
// is present but empty. Code that keeps a text read from the file must test for the mark first, or
// the mark itself would be taken as a path or name.
bool isMissing(std::string_view text) { return text == kMissingText; }
bool isSet(std::string_view text) { return !text.empty() && !isMissing(text); }

// The record keeps its paths in the program's code page, so they are converted here before
// std::filesystem sees them.
std::filesystem::path systemPath(std::string_view programPath) { return platform::utf8OfProgramText(programPath); }

// Adds a slash only where one is lacking: "/" and "x" give "/x". An empty folder gives the bare
// name, which is a relative path.
std::string joinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

// The root folder keeps its slash, as an empty text would mean no folder: "/tmp//" becomes "/tmp",
// but "//" becomes "/".
std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// With the error code the test does not throw for a folder that cannot be examined; it counts as
// no folder.
bool isFolder(std::string_view path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(systemPath(path), ec);
}

// A folder named by a product setting; empty unless it exists.
std::string folderSetting(std::string_view name) {
  // The empty result is the signal for initFolders to go on to its next choice, so a folder that
  // has since been deleted is treated like one never set.
  std::string folder;
  if (!readProductSetting(name, folder) || !isFolder(folder)) return {};
  return folder;
}

// GetPrivateProfileInt's reading: an optional sign and the digits that
// follow; no digits give 0, a value past the range is held at its end.
int32_t parseProfileInt(std::string_view text) {
  // Blanks are not skipped and reading stops at the first other character: "12abc" gives 12, "-7"
  // gives -7, and " 12" gives 0.
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Holding the value at 2^32 keeps the next multiplication by ten within 64 bits, however many
    // digits follow. 2^32 is still past both ends of the result, so the clamp below gives
    // INT32_MAX or INT32_MIN.
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{1} << 32);
  }
  if (negative) value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Stricter than parseProfileInt: apart from blanks at the ends, the whole text must be one number.
// std::from_chars takes a point as the decimal sign in every locale, so the file reads the same
// whatever locale is set.
std::optional<double> numberOf(std::string_view text) {
  text = trimmedView(text, BlankSet::kUpToSpaceOrDelete);
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops without an error at the first character it cannot use, hence the test of the
  // end. It also accepts "inf" and "nan", which the finite test turns away.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// The extension of the file name, from its last dot, in capitals; empty
// when the name has none.
std::string upperExtension(std::string_view path) {
  // The folders are cut off first, so the dot in "/data.old/sales" is not taken for the start of
  // an extension.
  const size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  // A name that ends in its dot has no extension either. Otherwise the dot is part of the result:
  // "sales.wf1" gives ".WF1".
  if (dot == std::string_view::npos || dot + 1 == name.size()) return {};
  return asciiUpperCopy(name.substr(dot));
}

bool isRecentFileType(std::string_view path) {
  const std::string extension = upperExtension(path);
  if (extension.empty()) return false;
  if (extension == ".WF1" || extension == ".PRG" || extension == ".TXT" || extension == ".WF") return true;
  // Other extensions are left to the installed query, which receives them in capitals and with the
  // dot.
  return installedWorkfileQuery != nullptr && installedWorkfileQuery(extension);
}

// Quotes are removed only as a pair; a lone quote at one end, or a text that is one quote, stays
// as it is.
std::string_view withoutEnclosingQuotes(std::string_view path) {
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') return path.substr(1, path.size() - 2);
  return path;
}

// The first line of a file, without its line end; nothing when unreadable.
std::optional<std::string> firstLineOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string line;
  // An empty file yields nothing here, while a file whose first line is blank yields an empty
  // text.
  if (!std::getline(in, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

// Takes the folder beside the program if it exists, else looks for an installed help tree up to
// three levels above. For "/opt/t/bin" the first try is "/opt/t/share/doc/tamrix".
std::string defaultHelpFolder(const std::string& programFolder) {
  const std::string own = joinPath(programFolder, "Help Files");
  if (isFolder(own)) return own;
  std::error_code ec;
  std::string above = programFolder;
  for (int32_t level = 0; level < 3; ++level) {
    above = joinPath(above, "..");
    const std::string folder = joinPath(above, "share/doc/tamrix");
    // The index page itself must be there; a share folder without it does not end the search.
    if (std::filesystem::is_regular_file(systemPath(joinPath(folder, "Tamrix7Help/index.html")), ec)) {
      // Normalised as bytes: the path stays in the program's code page.
      return std::filesystem::path(folder).lexically_normal().string();
    }
  }
  // With no help found the result is still the folder beside the program, so callers get a path
  // that need not exist.
  return own;
}

// The swap leaves the former query in the parameter, so a caller gets it back and can install it
// again later. Null removes the query.
WorkfileExtensionQuery installWorkfileExtensionQuery(WorkfileExtensionQuery query) {
  std::swap(installedWorkfileQuery, query);
  return query;
}

// Empty until the ini folder is known. rawValue then finds nothing and storeValue fails, so no
// file is opened under a relative name.
std::filesystem::path SettingsStore::filePath() const {
  if (record_.iniFolder.empty()) return {};
  return systemPath(joinPath(record_.iniFolder, kSettingsFileName));
}

// Read when a value is first asked for, and again when the record's folder
// names another file or the store has written to it.
struct SettingsStore::HeldFile {
  platform::HeldIniReading reading;
};

// While it lives, the store's reads take their values from one reading of
// the file: a user's settings file holds a line for every option changed,
// and reading it anew for each value of a start-up took milliseconds.
class SettingsStore::OneReading {
 public:
  // Only the outermost object installs its reading. readAtStart, initialise and loadAtStart each
  // make one, and the inner two use the one already held.
  explicit OneReading(SettingsStore& store) : store_(store) {
    if (store_.held_ == nullptr) store_.held_ = &held_;
  }
  // An inner object that ends must leave the outer one's reading in place, so the pointer is
  // cleared only by the object that set it.
  ~OneReading() {
    if (store_.held_ == &held_) store_.held_ = nullptr;
  }
  // The store points at this object's member, and a copy would hold another one.
  OneReading(const OneReading&) = delete;
  OneReading& operator=(const OneReading&) = delete;

 private:
  SettingsStore& store_;
  HeldFile held_;
};

// Null has two meanings: no reading is held, or the held file could not be read. Callers look at
// held_ to tell them apart.
const platform::IniFile* SettingsStore::heldFile(const std::filesystem::path& path) const {
  return held_ == nullptr ? nullptr : held_->reading.of(path);
}

// All reads of single values end here. An index without a name, an unknown ini folder and an
// unreadable file all give no value, so callers need one test for a default.
std::optional<std::string> SettingsStore::rawValue(int32_t section, std::string_view keyName) const {
  const std::string_view sectionName = settingsSectionName(section);
  const std::filesystem::path path = filePath();
  if (sectionName.empty() || keyName.empty() || path.empty()) return std::nullopt;
  if (const platform::IniFile* held = heldFile(path)) return held->value(sectionName, keyName);
  // Going on to the load below would try the unreadable file again for each value of a start.
  if (held_ != nullptr) return std::nullopt;  // held, and could not be read
  platform::IniFile file(path);
  if (!file.load()) return std::nullopt;
  return file.value(sectionName, keyName);
}

// Turns no value into the missing mark and cuts a long one by bytes to one less than the buffer
// size: with a size of 256, a text of 300 bytes comes back with 255.
std::string SettingsStore::readValue(int32_t section, std::string_view keyName, int32_t bufferSize) const {
  std::optional<std::string> value = rawValue(section, keyName);
  if (!value || bufferSize <= 0) return std::string(kMissingText);
  if (value->size() >= static_cast<size_t>(bufferSize)) value->resize(static_cast<size_t>(bufferSize) - 1);
  return std::move(*value);
}

std::string SettingsStore::readText(int32_t section, int32_t key, int32_t bufferSize) const {
  return readValue(section, settingsKeyName(key), bufferSize);
}

// For keys that are not in the fixed table, such as the database format names; nothing checks the
// name except that it must not be empty.
std::string SettingsStore::readTextNamed(int32_t section, std::string_view keyName,
                                         int32_t bufferSize) const {
  return readValue(section, keyName, bufferSize);
}

// The default serves for a missing or empty entry, not for a bad one: "abc" has no digits and
// reads as 0, even where the default is 1.
int32_t SettingsStore::readInt(int32_t section, int32_t key, int32_t defaultValue) const {
  const std::optional<std::string> text = rawValue(section, settingsKeyName(key));
  // An empty value reads as missing, as with the profile functions.
  if (!text || text->empty()) return defaultValue;
  return parseProfileInt(*text);
}

std::string SettingsStore::readScrambled(int32_t section, int32_t key) const {
  const std::string stored = readText(section, key);
  // The mark is handed on as it is, so callers can still tell a missing entry from a stored one.
  if (isMissing(stored)) return stored;
  return unscrambleText(stored);
}

// A null text removes the key, while an empty text stores an empty value. On failure the thread's
// error is set here, so callers need not raise their own.
bool SettingsStore::storeValue(int32_t section, std::string_view keyName, const char* text) {
  // Dropped before the write and whatever its outcome, so the next read takes the file afresh.
  if (held_ != nullptr) held_->reading.drop();
  const std::string_view sectionName = settingsSectionName(section);
  const std::filesystem::path path = filePath();
  bool stored = false;
  // Cleared so that the message below cannot give a reason left by some earlier call, above all
  // when the write is not even tried.
  errno = 0;
  if (!sectionName.empty() && !keyName.empty() && !path.empty()) {
    // Only this key is written, into the file as it is now: another
    // program's changes since this one read it are kept.
    stored = platform::updateIniFile(path, [&](platform::IniFile& file) {
      // Removing a key that is not there counts as unchanged, not as refused.
      if (text == nullptr)
        return file.removeValue(sectionName, keyName) ? platform::IniChange::changed : platform::IniChange::unchanged;
      return file.setValue(sectionName, keyName, text) ? platform::IniChange::changed : platform::IniChange::refused;
    });
  }
  // The system's reason (a full disk among them) follows the file's name.
  if (!stored)
    threadErrorSetWithTexts(errorcode::kWritingFile, vstring(),
                            fileWithSystemReason(platform::programTextOfUtf8(path.string()), errno));
  return stored;
}

bool SettingsStore::writeText(int32_t section, int32_t key, const char* text) {
  return storeValue(section, settingsKeyName(key), text);
}

bool SettingsStore::writeTextNamed(int32_t section, std::string_view keyName, const char* text) {
  return storeValue(section, keyName, text);
}

// A view need not end in a null, which writeText expects, hence the copy. An empty view stores an
// empty value and does not remove the key.
bool SettingsStore::writeString(int32_t section, int32_t key, std::string_view text) {
  return writeText(section, key, std::string(text).c_str());
}

bool SettingsStore::writeInt(int32_t section, int32_t key, int32_t value) {
  return writeText(section, key, std::to_string(value).c_str());
}

// If the text cannot be sealed, nothing is written: the former entry stays, and the error is
// raised here because storeValue is not reached.
bool SettingsStore::writeScrambled(int32_t section, int32_t key, std::string_view text) {
  const std::optional<std::string> sealed = scrambleText(text);
  if (!sealed) {
    threadErrorSetWithTexts(errorcode::kWritingFile, vstring(),
                            vstring(platform::programTextOfUtf8(filePath().string()).c_str()));
    return false;
  }
  return writeText(section, key, sealed->c_str());
}

// The key is set for the running program before it is stored, so it is in use even when the write
// fails. An empty key removes the entry from the file.
bool SettingsStore::saveProgramKey(std::string_view key) {
  setProgramKey(key);
  if (key.empty()) return writeText(settingssection::kOptions, settingskey::kProgramKey, nullptr);
  return writeScrambled(settingssection::kOptions, settingskey::kProgramKey, key);
}

// The order matters: the update settings and the font are read from the file in the ini folder,
// which initFolders decides.
void SettingsStore::initialise() {
  // The reading can be set up before the ini folder is known, because the file is not opened until
  // a value is asked for.
  const OneReading reading(*this);
  initFolders();
  readUpdateSettings();
  readMessageFont();
}

// Each folder comes from its product setting if that folder exists, then from a standard place,
// and for the ini and temporary folders at last from the program folder.
void SettingsStore::initFolders() {
  Settings& s = record_;
  const std::string program = platform::programFilePath();
  const size_t slash = program.rfind('/');
  // For a program directly under the root, such as "/tamrix", the slash is at 0; keeping at least
  // one character gives "/" and not an empty folder.
  s.programFolder = slash == std::string::npos ? program : program.substr(0, std::max<size_t>(slash, 1));

  s.databaseIniFolder = folderSetting("DBIniPath");

  s.iniFolder = folderSetting("IniPath");
  if (s.iniFolder.empty()) {
    // Made with every missing folder above it, each the user's alone.
    const std::filesystem::path standard = platform::settingsFolder();
    // If the folders cannot be made, the ini folder stays empty and the fallback below gives it
    // the program folder.
    if (platform::makePrivateFolders(standard)) s.iniFolder = platform::programTextOfUtf8(standard.string());
  }

  s.helpFolder = folderSetting("HelpPath");
  if (s.helpFolder.empty()) s.helpFolder = defaultHelpFolder(s.programFolder);
  s.documentsFolder = joinPath(s.programFolder, "Docs");

  s.tempFolder = folderSetting("TempPath");
  if (s.tempFolder.empty()) s.tempFolder = withoutTrailingSlashes(platform::systemTempFolder());

  const std::string fallback = withoutTrailingSlashes(s.programFolder);
  if (s.iniFolder.empty()) s.iniFolder = fallback;
  if (s.tempFolder.empty()) s.tempFolder = fallback;
  // Has to follow the fallback for the ini folder, or an empty text could be copied.
  if (s.databaseIniFolder.empty()) s.databaseIniFolder = s.iniFolder;

  // A work folder named in the ini folder replaces the temporary folder; a
  // line that is not an absolute path would depend on the current folder
  // and is ignored.
  if (const auto line = firstLineOf(systemPath(joinPath(s.iniFolder, "WORKDIR.ini")))) {
    const std::string folder = withoutTrailingSlashes(*line);
    // The length test leaves out the root folder, which would otherwise pass as an absolute path.
    if (folder.size() > 1 && folder.front() == '/') s.tempFolder = folder;
  }

  s.objectAliasFile = joinPath(s.databaseIniFolder, "obalias.ini");
  // File values can be read from here on, as the ini folder is now final.
  s.threadCountSetting = readInt(settingssection::kOptions, settingskey::kPoolThreads, 0);
  s.singleInstance = readInt(settingssection::kOptions, settingskey::kSingleInstance, 0);
  s.keepSeasonalFiles = readInt(settingssection::kOptions, settingskey::kKeepSeasonalFiles, 0) != 0;
}

void SettingsStore::readUpdateSettings() {
  using namespace settingskey;
  constexpr int32_t options = settingssection::kOptions;
  Settings& s = record_;
  s.autoUpdate = readInt(options, kAutoUpdate, 1);
  // Where policy disables updates, the interval is 0 whatever the user's file says.
  s.updateDays = readProductPolicy().updatesDisabled ? 0 : readInt(options, kUpdateDays, 0);
  s.lastUpdate = readText(options, kLastUpdate);
  if (!isSet(s.lastUpdate)) s.lastUpdate = kNeverDate;
  s.lastUpdatePath = readText(options, kLastUpdatePath);
  // Here an empty path is the sign of none, so the missing mark must not remain in the record.
  if (isMissing(s.lastUpdatePath)) s.lastUpdatePath.clear();
  s.lastExtensionCheck = readInt(options, kLastExtensionCheck, 0);
}

// A font takes four keys in a row: from height key 68, the weight is 69, the italic flag 70 and
// the face 71. The caller fills in the defaults beforehand, since this changes only what it finds.
void SettingsStore::readFont(int32_t section, int32_t heightKey, FontDescription& font) const {
  const int32_t height = readInt(section, heightKey, 0);
  // A missing or zero height means no stored font, and the other three keys are then ignored. With
  // a height, a missing weight becomes 400, whatever the font held before.
  if (height == 0) return;
  font.heightPoints = height;
  font.weight = readInt(section, heightKey + 1, 400);
  font.italic = readInt(section, heightKey + 2, 0);
  const std::string face = readText(section, heightKey + 3);
  if (isSet(face)) font.face = face;
}

void SettingsStore::readMessageFont() {
  // Without a stored font the editor font's defaults serve; the system's
  // message font is the frame's to measure.
  record_.messageBoxFont = FontDescription();
  readFont(settingssection::kOptions, settingskey::kMessageFontHeight, record_.messageBoxFont);
}

void SettingsStore::readProxySettings() {
  // One reading for the program and the libraries: the user's file in the
  // ini folder, else the machine-wide file beside the program. The user's
  // file is the store's own: a reading held takes the file as it gave it.
  const std::filesystem::path path = filePath();
  platform::ProxySettings proxy;
  if (held_ != nullptr && !path.empty()) {
    // Passes on the held file, so a start does not read it once more for the proxy; the result is
    // null when the file could not be read.
    proxy = platform::readProxySettings(heldFile(path), record_.programFolder);
  } else {
    proxy = platform::readProxySettings(record_.iniFolder, record_.programFolder);
  }
  record_.proxyServer = std::move(proxy.server);
  record_.proxyUser = std::move(proxy.user);
  record_.proxyPassword = std::move(proxy.password);
}

void SettingsStore::readWindowFlags() {
  using namespace settingskey;
  constexpr int32_t options = settingssection::kOptions;
  // In the order of keys 16 to 21: workfile, matrix, list, graph, equation, edit.
  constexpr int32_t oneUntitledDefaults[kUntitledWindowKinds] = {1, 0, 1, 0, 1, 1};
  Settings& s = record_;
  for (int32_t kind = 0; kind < kUntitledWindowKinds; ++kind) {
    UntitledWindowRule& rule = s.untitledWindows[static_cast<size_t>(kind)];
    // The workfile warning is on at every start; its key is still written.
    rule.warnOnClose = kind == 0 ? 1 : readInt(options, kWarnWorkFile + kind, 1);
    rule.oneUntitled = readInt(options, kOneUntitledWorkfile + kind, oneUntitledDefaults[kind]);
  }
  s.workfileLowerCase = readInt(options, kWorkfileLowerCase, 1);
  s.commandFocus = readInt(options, kCommandFocus, 1);
  // Derived as the opposite of the command focus and not stored, so writeWindowFlags writes only
  // the command focus.
  s.editFocus = s.commandFocus == 0 ? 1 : 0;
}

// Stops at the first write that fails, so the thread's error tells of that one. Values written
// before it stay in the file.
bool SettingsStore::writeWindowFlags() {
  using namespace settingskey;
  constexpr int32_t options = settingssection::kOptions;
  const Settings& s = record_;
  bool written = true;
  for (int32_t kind = 0; kind < kUntitledWindowKinds && written; ++kind) {
    written =
        writeInt(options, kWarnWorkFile + kind, s.untitledWindows[static_cast<size_t>(kind)].warnOnClose);
  }
  for (int32_t kind = 0; kind < kUntitledWindowKinds && written; ++kind) {
    written = writeInt(options, kOneUntitledWorkfile + kind,
                       s.untitledWindows[static_cast<size_t>(kind)].oneUntitled);
  }
  return written && writeInt(options, kWorkfileLowerCase, s.workfileLowerCase) &&
         writeInt(options, kCommandFocus, s.commandFocus);
}

// Trailing blanks and slashes are dropped, so "/data/ " becomes "/data".
void SettingsStore::setDefaultPath(std::string_view path, bool persist) {
  std::string folder(path);
  while (!folder.empty() && (folder.back() == ' ' || folder.back() == '\t')) folder.pop_back();
  // A relative path would change its meaning with the current folder, so the home folder is used
  // instead. It is not stored, even when persist is set, and the entry in the file stays.
  if (folder.empty() || folder.front() != '/') {
    record_.defaultDataFolder = platform::homeFolder();
    return;
  }
  record_.defaultDataFolder = withoutTrailingSlashes(std::move(folder));
  // The folder is in use even if it could not be stored; storeValue has then already set the
  // thread's error.
  if (persist) (void)writeString(settingssection::kPosition, settingskey::kPath, record_.defaultDataFolder);
}

// Puts a path at the front of the list and writes the list out. It does nothing while an error is
// pending or a program runs, so files opened by a program do not push out the user's own.
void SettingsStore::addRecentFile(std::string_view path, bool checkType) {
  if (threadErrorPending() || commandProcessorState().programRunning) return;
  path = withoutEnclosingQuotes(path);
  if (path.empty()) return;
  if (checkType && !isRecentFileType(path)) return;

  auto& slots = record_.recentFiles;
  // Brings the last entry to the front and moves the others down by one. With three slots A, B, C
  // the result is C, A, B; C is then set aside and its slot taken by the new path.
  std::rotate(slots.rbegin(), slots.rbegin() + 1, slots.rend());
  const std::string setAside = std::move(slots[0]);
  slots[0] = std::string(path);
  // Paths keep their case, so only the same spelling is the same entry.
  const auto duplicate = std::find(slots.begin() + 1, slots.end(), slots[0]);
  // If the path was in the list already, its old place is closed up and the entry set aside comes
  // back at the end, so nothing is lost. Adding B to A, B, C gives B, A, B at first and B, A, C at
  // last.
  if (duplicate != slots.end()) {
    std::move(duplicate + 1, slots.end(), duplicate);
    // The entry set aside can be the same path if the list held it twice; the last slot is then
    // left empty.
    slots.back() = setAside == slots[0] ? std::string() : setAside;
  }
  // Any slot may have moved, so all are written, the empty ones as empty values. The first failure
  // ends the loop.
  for (int32_t i = 0; i < kRecentFileSlots; ++i) {
    if (!writeString(settingssection::kHistory, settingskey::kRecentFile0 + i, slots[static_cast<size_t>(i)]))
      return;
  }
}

void SettingsStore::loadRecentFiles() {
  auto& slots = record_.recentFiles;
  size_t filled = 0;
  for (int32_t i = 0; i < kRecentFileSlots; ++i) {
    std::string path = readText(settingssection::kHistory, settingskey::kRecentFile0 + i, kPathBufferSize);
    // Gaps are closed: if "F0" is empty and "F1" holds a path, that path goes into slot 0.
    if (isSet(path)) slots[filled++] = std::move(path);
  }
  // Clears what an earlier load left in the remaining slots.
  for (; filled < slots.size(); ++filled) slots[filled].clear();
}

void SettingsStore::readAtStart() {
  // Spans both steps, so the file is read once for the whole start unless something is written in
  // between.
  const OneReading reading(*this);
  initialise();
  loadAtStart();
}

// Needs the ini folder from initialise; without it every value would take its default.
void SettingsStore::loadAtStart() {
  const OneReading reading(*this);
  using namespace settingskey;
  constexpr int32_t options = settingssection::kOptions;
  Settings& s = record_;

  s.dayFirstDates = readInt(options, kDateFormat, 0);
  s.frequencyLetterDates = readInt(options, kFrequencyInDateFormat, 1);
  s.frequencyConversion = readInt(options, kFrequencyConversion, 257);
  // Bits 8 to 11 must not all be zero. A stored 1 becomes 257, which is also the default.
  if ((s.frequencyConversion & 0xF00) == 0) s.frequencyConversion |= 0x100;

  s.maxObservations = std::clamp(readInt(options, kMaxObservations, 4000000), kLeastObservationLimit,
                                 kGreatestObservationLimit);

  s.nativeCodeExpressions = readInt(options, kNativeCode, 1);
  s.threadCountSetting = readInt(options, kPoolThreads, 0);
  s.buttonBar = readInt(options, kButtonBar, 1);
  s.autoLabel = readInt(options, kAutoLabel, 1);
  s.autoSeriesReportErrors = readInt(options, kAutoSeriesReportErrors, 1);
  s.externalInterfaceCase = readInt(options, kExternalInterfaceCase, 0);

  // A missing or blank entry leaves the record's own value in place. The mark is tested before the
  // trimming, while the text is still as readText gave it.
  for (const auto& [key, field] :
       {std::pair{kMatlabProgId, &s.matlabProgId}, std::pair{kRProgId, &s.rProgId}}) {
    const std::string progId = readText(options, key, kProgIdBufferSize);
    if (isMissing(progId)) continue;
    if (std::string cut = trimmedText(progId, BlankSet::kUpToSpaceOrDelete); !cut.empty())
      *field = std::move(cut);
  }

  if (std::string program = trimmedText(readText(options, kRProgram), BlankSet::kUpToSpaceOrDelete);
      isSet(program) && !isMissing(program))
    s.rProgram = std::move(program);
  // A negative time is taken as 0.
  s.rTimeout = std::max(0, readInt(options, kRTimeout, 0));
  if (std::string program = trimmedText(readText(options, kMatlabProgram), BlankSet::kUpToSpaceOrDelete);
      isSet(program) && !isMissing(program))
    s.matlabProgram = std::move(program);

  s.componentCheck = readInt(options, kComponentCheck, 1);
  s.lastComponentCheck = readText(options, kLastComponentCheck);
  if (!isSet(s.lastComponentCheck)) s.lastComponentCheck = kNeverDate;

  readProxySettings();
  const std::string sealedKey = readText(options, kProgramKey);
  // Called with an empty text when no key is stored, so the key in use follows the file in either
  // case.
  setProgramKey(isSet(sealedKey) ? unscrambleText(sealedKey) : std::string());

  const std::string collation =
      trimmedText(readText(options, kCollationLocale), BlankSet::kUpToSpaceOrDelete);
  if (isSet(collation)) s.collationLocale = collation;
  // Called even without a stored locale, to put the record's own value into effect.
  platform::setCollationLocale(s.collationLocale);

  s.verbosePrograms = readInt(options, kVerbosePrograms, 1);
  s.version4Compatibility = readInt(options, kVersion4Compatibility, 0);
  s.errorsBeforeHalt = readInt(options, kErrorsBeforeHalt, 1);
  // At least 1, so a stored 0 or negative depth cannot rule out every call.
  s.maxCallDepth = std::max(readInt(options, kMaxCallDepth, 10000), 1);
  s.backupWorkfile = readInt(options, kBackupWorkfile, 1);
  s.backupDatabase = readInt(options, kBackupDatabase, 1);
  s.backupProgram = readInt(options, kBackupProgram, 1);
  s.graphFreezePrompt = readInt(options, kGraphFreezePrompt, 1);

  std::string path = readText(settingssection::kPosition, kPath, kPathBufferSize);
  // Only a missing entry leads here. One that is present but empty goes on to setDefaultPath,
  // which takes the home folder.
  if (isMissing(path)) {
    // Without a folder of the user's choosing, the folder the program was
    // started from: a start from a terminal in a project's folder opens
    // and saves there. A start from the desktop (the root folder) takes the
    // documents folder.
    const std::string started = platform::currentDirectory();
    path = started.empty() || started == "/" ? platform::documentsFolder() : started;
  }
  // Not stored: otherwise the folder of this start would become the user's choice, and later
  // starts would no longer look at the current folder.
  setDefaultPath(path, false);

  loadRecentFiles();
  s.defaultDatabaseText = readText(settingssection::kHistory, kDefaultDatabase);
  if (isMissing(s.defaultDatabaseText)) s.defaultDatabaseText.clear();

  s.maxIterations = readInt(options, kMaxIterations, 500);
  const std::optional<double> convergence = numberOf(readText(options, kConvergence));
  s.convergence =
      convergence ? std::clamp(*convergence, kMinConvergence, kMaxConvergence) : kDefaultConvergence;
  s.estimationOptions = readInt(options, kEstimationOptions, 0);
  s.alphaTruncation = readInt(options, kAlphaTruncate, 80);

  // Set to the defaults first, because readFont leaves a font alone when no height is stored.
  s.editorFont = s.workfileFont = s.tableFont = FontDescription();
  s.printerFont = FontDescription{"Arial", 10, 400, 0, 1, 1, 0x12};
  readFont(options, kEditorFontHeight, s.editorFont);
  readFont(options, kWorkfileFontHeight, s.workfileFont);
  readFont(options, kTableFontHeight, s.tableFont);
  // The printer font is the one font kept in the printers section.
  readFont(settingssection::kPrinters, kPrinterFontHeight, s.printerFont);

  s.seriesTableOptions = readInt(options, kSeriesTable, 0);
  s.groupTableOptions = readInt(options, kGroupTable, 1);
  s.denseTableOptions = readInt(options, kDenseTable, 0);
  s.spreadsheetSortOrder = readInt(options, kSpreadsheetSortOrder, 0);
  s.databaseStorageOptions = readInt(options, kDatabaseStorage, 238);
  s.workfileStorageOptions = readInt(options, kWorkfileStorage, 8);

  // The table defaults: the number format word, and the justification code
  // (low four bits) with the indent above it.
  DisplayFormat& table = s.defaultDisplayFormat;
  table.numberWord = static_cast<int16_t>(readInt(options, kTableNumberFormat, table.numberWord));
  const int32_t justification =
      readInt(options, kTableJustification, table.settings[0] * 16 + table.settings[1]);
  // Stored as the indent times 16 plus the code: 50 gives indent 3 and code 2. Codes above 4 and
  // indents above 199 are refused, and then neither part changes. The test also keeps both within
  // the eight bits they are stored in.
  if (justification >= 0 && (justification & 15) <= 4 && justification / 16 <= 199) {
    table.settings[1] = static_cast<uint8_t>(justification & 15);
    table.settings[0] = static_cast<uint8_t>(justification / 16);
  }

  s.graphSaveType = readInt(options, kGraphSaveType, 1);
  s.graphSaveKerning = readInt(options, kMetafileKern, 1);
  s.graphSaveColor = readInt(options, kGraphSaveColor, 1);
  s.graphSaveBoundingBox = readInt(options, kGraphSaveBoundingBox, 1);
  s.graphSaveDialog = readInt(options, kGraphSaveDialog, 1);
  s.graphSaveUnits = readInt(options, kGraphSaveUnits, 0);
  readWindowFlags();

  // From the position section, not from the options as its neighbours are; a missing entry counts
  // as maximised.
  s.mainWindowMaximised = readInt(settingssection::kPosition, kMaximised, 1);

  s.programColoring = readInt(options, kProgramColoring, 1);
  s.programWordWrap = readInt(options, kProgramWordWrap, 1);
  s.programAutoIndent = readInt(options, kProgramAutoIndent, 0);
  s.programTabSize = readInt(options, kProgramTabSize, 5);
  s.databaseBatchWrites = readInt(options, kBatchWrites, 0);
}

}  // namespace tamrix
