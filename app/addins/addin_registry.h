#pragma once
// The add-in registry of the running program, kept in "ProgReg.ini" in the
// database settings folder: the add-ins folder on its first line
// ("PATH=..."), then one registration a line, seven blank-separated fields
// (program file, proc name and menu text in double quotes, object type and
// flags as numbers, documentation file and description in double quotes),
// every quote inside a text doubled. The registry also owns the add-ins
// folder that "<ADDINS>" in a file name stands for.
//
// Program files are kept as given: relative to the add-ins folder when they
// lie inside it, else absolute, case kept (file names on this system are
// case-sensitive); a registry another installation wrote in lower case
// still loads.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/modal_dialog.h"
#include "runtime/prog_registry.h"

namespace tamrix {

class vstring;

// The text of "ProgReg.ini" as read: the folder line's folder (none when
// the first line was no folder line) and the entries in file order.
struct ProgRegText {
  std::optional<std::string> folder;
  std::vector<AddinEntry> entries;
};
// Reads the file's text; CR LF and LF both end lines, a line is read to at
// most 1024 characters.
ProgRegText parseProgRegText(std::string_view text);
// The file's text, lines ended by CR LF.
std::string formatProgRegText(const std::string& folder, const std::vector<AddinEntry>& entries);

class AddinRegistry final : public ProgRegistry {
 public:
  // The registry of the file `iniPath`, loaded; without a folder line the
  // add-ins folder is `defaultFolder`, made when missing (one level).
  AddinRegistry(std::string iniPath, std::string defaultFolder);

  int32_t entryCount() const override { return static_cast<int32_t>(entries_.size()); }
  const AddinEntry* entry(int32_t index) const override;
  AddinEntry* mutableEntry(int32_t index);

  const std::string& folder() const { return folder_; }
  // A new add-ins folder; "<ADDINS>" follows it.
  void setFolder(std::string folder);
  const std::string& iniPath() const { return iniPath_; }

  // Replaces the entries with the file's; a missing or unreadable file
  // leaves none, without a message. The folder stays when the file has no
  // folder line.
  void load();
  // Writes the file in one step, under a lock that every writer of it
  // takes: registrations another program made or removed since this one
  // read the file are kept as it left them, beside this one's changes. A
  // failure is shown as the file error.
  bool save();
  void clear() { entries_.clear(); }

  // The first command entry of type 0 whose proc name is `word` exactly.
  const AddinEntry* findGlobalProc(std::string_view word) const { return findGlobalCommand(word); }

  // Adds the entry: an entry of the same type for the same program file
  // (compared with case kept) is replaced after a question, else the proc
  // name is checked and the entry appended. False when it was refused.
  bool addEntry(AddinEntry entry);
  void removeEntry(int32_t index);
  void swapEntries(int32_t a, int32_t b);

  // Upper-cases the entry's proc name; false, after the message, for a name
  // that may not be used.
  static bool validateProcName(AddinEntry& entry);
  // A path inside the add-ins folder, made relative to it.
  std::string makeAddinRelative(std::string_view path) const;
  // A name of the add-ins folder made a full path: relative names are taken
  // in the folder, `extension` added when the name has none.
  std::string fullAddinPath(std::string_view name, std::string_view extension) const;

  // The ADDIN command: the argument text and the option strings as typed.
  void registerFromCommand(std::string_view programText, const std::vector<std::string>& options);

 private:
  std::string iniPath_;
  std::string folder_;
  std::vector<AddinEntry> entries_;
  // The entries as the file held them when this program last read or
  // wrote it: what tells its own changes from another program's.
  std::vector<AddinEntry> read_;
};

// The registry the shell installed; null before.
AddinRegistry* installedAddinRegistry();
// Makes `registry` the program's add-in registry (runtime/prog_registry.h)
// and the add-ins folder the folder "<ADDINS>" stands for.
void installAddinRegistry(AddinRegistry* registry);

// Whether the path names a folder (or anything that is not a plain file).
bool folderExists(std::string_view path);
// The add-in type code a type name gives: "ALL" and "GLOBAL" 0, otherwise
// the code whose long or short type name it is, mapped onto the add-in
// types (a link 44, the second graph class 4, the matrices 36). None for a
// name no type has.
std::optional<int32_t> addinTypeOfName(std::string_view upperName);
// The type's name in the list of add-ins and in questions: the short type
// name, "global" for 0.
std::string addinTypeLabel(int32_t type);
// The add-in types, in the order of the entry dialog's type list (0 first).
const std::vector<int32_t>& addinTypeList();
// The entry dialog's label of a type ("Global Command", "Series Proc", ...).
std::string addinTypeListLabel(int32_t type);
// A base name as a default proc name: blanks and control characters
// removed, at most 8 characters, upper case.
std::string defaultProcName(std::string_view baseName);
// A base name as a default menu text: lower case, the first letter upper.
std::string defaultMenuText(std::string_view baseName);

// The registry's dialog template names and control ids, shared with the
// windows that answer them.
namespace addindialog {
inline constexpr const char* kEntryTemplate = "PROGALIASDLG2";
inline constexpr int32_t kProgramFile = 320;
inline constexpr int32_t kBrowseProgram = 314;
inline constexpr int32_t kDocFile = 326;
inline constexpr int32_t kBrowseDoc = 325;
inline constexpr int32_t kTypeList = 321;
inline constexpr int32_t kAssignCheck = 323;
inline constexpr int32_t kProcName = 317;
inline constexpr int32_t kMenuCheck = 319;
inline constexpr int32_t kMenuText = 318;
inline constexpr int32_t kDescription = 327;
inline constexpr const char* kInstallTemplate = "PROGINSTALLDIR";
inline constexpr int32_t kLocation = 361;
inline constexpr int32_t kBrowseLocation = 366;
}  // namespace addindialog

// The entry dialog's values for the entry (the type list's rows as its text).
ui::DialogValues addinEntryValues(const AddinEntry& entry);
// Shows the entry dialog on the entry; false when it was cancelled (the
// entry is then unchanged).
bool editAddinEntry(AddinEntry& entry);
// The menu text as the "More..." list shows it: every "&" that marks a
// mnemonic (one followed by a character from "!" up) removed, at most 255
// characters.
std::string menuTextWithoutMnemonics(std::string_view text);

}  // namespace tamrix
