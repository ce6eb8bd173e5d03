#pragma once
// The settings file "Tamrix32.ini" and the start-up reading of the settings
// record. A store works on one record (the global one, or a working copy of
// the options sheet); the record's ini folder names the file. Every access
// opens the file anew, so another program's change is seen at the next
// read; nothing is cached but the record's fields. The one exception is a
// start-up reading (initialise, loadAtStart), which takes its hundred
// values from one reading of the file.
//
// Conventions of the file: a missing text reads as "none", and every reader
// treats "none" as not set; integers are signed decimal text, and a value
// that does not begin with a digit reads as 0; writing a null text removes
// the key. A write that fails sets error 48 with the file's path and leaves
// the file as it was.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tamrix::platform {
class IniFile;
}  // namespace tamrix::platform

namespace tamrix {

struct FontDescription;
struct Settings;

// The buffer of a text read that returns a string.
inline constexpr int32_t kSettingsTextReadSize = 512;
// What a missing text reads as.
inline constexpr std::string_view kMissingText = "none";

// Whether a file with a foreign extension (".XLS" ...) is one the program
// opens as a workfile; the foreign-data layer installs its answer. Without
// one, only the program's own extensions go into the recent-file list when
// the type is checked.
using WorkfileExtensionQuery = bool (*)(std::string_view upperCaseExtension);
WorkfileExtensionQuery installWorkfileExtensionQuery(WorkfileExtensionQuery query);

// The help folder when no "HelpPath" setting names one: the program
// folder's "Help Files" where it exists; else the first "share/doc/tamrix"
// one, two or three folders above the program's (a build tree's app/, an
// installed lib/tamrix/ or lib/<arch>/tamrix/) that holds the pages'
// contents, Tamrix7Help/index.html; else the program folder's "Help Files".
std::string defaultHelpFolder(const std::string& programFolder);

class SettingsStore {
 public:
  explicit SettingsStore(Settings& record) : record_(record) {}

  // The settings file in the record's ini folder; empty without one.
  std::filesystem::path filePath() const;

  // Access by section and key index (settings_keys.h). A text read returns
  // at most bufferSize - 1 bytes.
  std::string readText(int32_t section, int32_t key, int32_t bufferSize = kSettingsTextReadSize) const;
  // The same with a literal key name (the database preferences).
  std::string readTextNamed(int32_t section, std::string_view keyName,
                            int32_t bufferSize = kSettingsTextReadSize) const;
  std::string readString(int32_t section, int32_t key) const { return readText(section, key); }
  int32_t readInt(int32_t section, int32_t key, int32_t defaultValue) const;
  // A protected text opened (proxy_password.h); "none" when missing.
  std::string readScrambled(int32_t section, int32_t key) const;

  // Null removes the key.
  [[nodiscard]] bool writeText(int32_t section, int32_t key, const char* text);
  [[nodiscard]] bool writeTextNamed(int32_t section, std::string_view keyName, const char* text);
  [[nodiscard]] bool writeString(int32_t section, int32_t key, std::string_view text);
  [[nodiscard]] bool writeInt(int32_t section, int32_t key, int32_t value);
  // Writes the text sealed, never in clear.
  [[nodiscard]] bool writeScrambled(int32_t section, int32_t key, std::string_view text);
  // The key of encrypted programs: set for the session and written sealed
  // (an empty key removes the stored one).
  [[nodiscard]] bool saveProgramKey(std::string_view key);

  // What making a settings object does after the defaults: the folders, the
  // update keys and the message-box font.
  void initialise();
  void initFolders();
  void readUpdateSettings();
  void readMessageFont();

  // Reads everything else, once, while the main frame is made.
  void loadAtStart();
  // What a start reads: initialise() and loadAtStart(), the proxy with
  // them, from one reading of the settings file.
  void readAtStart();
  void readProxySettings();
  void readWindowFlags();
  [[nodiscard]] bool writeWindowFlags();

  // Makes `path` the current folder, case kept: a path that is not absolute
  // gives the home folder and is not stored; trailing blanks and slashes go
  // (the root keeps its slash). With `persist` the folder is written too.
  void setDefaultPath(std::string_view path, bool persist);

  // Puts a file at the head of the recent-file list and writes the list.
  // Nothing happens while an error is pending or a program runs; with
  // `checkType`, only files the program opens as workfiles, programs or
  // text are taken.
  void addRecentFile(std::string_view path, bool checkType);
  void loadRecentFiles();

 private:
  std::optional<std::string> rawValue(int32_t section, std::string_view keyName) const;
  // The file as the reading held gives it (read at the first ask, and again
  // for another path); null when none is held or the file cannot be read.
  const platform::IniFile* heldFile(const std::filesystem::path& path) const;
  std::string readValue(int32_t section, std::string_view keyName, int32_t bufferSize) const;
  bool storeValue(int32_t section, std::string_view keyName, const char* text);
  void readFont(int32_t section, int32_t heightKey, FontDescription& font) const;

  // The file as one reading gave it, while a start-up reading holds it.
  struct HeldFile;
  class OneReading;

  Settings& record_;
  HeldFile* held_ = nullptr;
};

}  // namespace tamrix
