#pragma once
// The program's file types in the desktop, the freedesktop way: its own
// types are MIME types of a shared-mime-info package of ours, and one
// desktop entry, tamrix.desktop, opens them. An install puts both in the
// desktop's data folders ($XDG_DATA_DIRS); that entry is then the one, and
// the program writes no entry of that name for the user (it takes away one
// it wrote earlier, which would hide the installed one). Without an
// installed entry the program writes the package and the entry under
// $XDG_DATA_HOME (~/.local/share); in single-instance mode that entry hands
// the file to the running instance (`tamrix --dde-open`).
// Foreign data files the program reads here join the entry's MimeType
// list, or beside an installed entry the list of an entry of their own,
// tamrix-foreign.desktop, which starts what the installed one starts and is
// listed in no menu: they are offered in the open-with list and never made
// defaults. text/plain, the parent of every text format, is never listed.
// Defaults go into $XDG_CONFIG_HOME/mimeapps.list only when the user asks
// for them (REASSOCIATE), and only for the program's own types.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix {

struct ProgramFileType {
  std::string_view extension;
  std::string_view mimeType;
  std::string_view description;
  bool opens;  // the entry opens it (index files are only described)
};
const std::vector<ProgramFileType>& programFileTypes();
struct ForeignFileType {
  std::string_view extension;
  std::string_view description;
  // Whether the program opens such files on this system (null: always).
  bool (*opensHere)() = nullptr;
};
const std::vector<ForeignFileType>& foreignFileTypes();

// $XDG_DATA_HOME/mime/packages/tamrix.xml and
// $XDG_DATA_HOME/applications/tamrix.desktop.
std::filesystem::path mimePackagePath();
std::filesystem::path desktopEntryPath();
// The package's text, and the entry's Exec value for the program at `program`.
std::string mimePackageText();
std::string desktopExecValue(std::string_view program, bool singleInstance);

// The MIME type the desktop's databases give files "*.ext" (the user's and
// the system's glob lists, the heaviest pattern first); empty when none.
std::string mimeTypeOfExtension(std::string_view extension);

// Unforced (at the frame's creation) only what is missing is written;
// forced (REASSOCIATE, Single Instance switched on) everything is written.
// Then the foreign types, with the same force. No default is written. True
// when everything could be written.
bool registerProgramAssociations(bool force);
// REASSOCIATE: everything written, forced, and the program made the user's
// default for its own types, which the user asks for by the command.
bool reassociateProgramFiles();
// True when every foreign type was known to the desktop (and entered,
// unless the program cannot open it here or it is text/plain).
bool registerForeignAssociations(bool force);
// The foreign types out of the user's entries (the foreign types' own entry
// goes once it has none) and out of the user's mimeapps.list lines that
// name one of this program's entries.
bool unregisterForeignAssociations();
// The "Single Instance" setting was switched: on writes everything with
// --dde-open; off takes --dde-open out of the entry.
void singleInstanceSwitched(bool on);

// Whether the last registration wrote anything.
bool associationsChanged();

// The switches "/associatef" and "/unassociatef": the settings are read,
// the switch's work is done, what it could not do is said on standard error
// (a type the desktop does not know, a file it could not write), and the
// status is returned (1 when something could not be written).
int runAssociationSwitch(std::string_view shellSwitch);

// ASSOCIATEF, UNASSOCIATEF and REASSOCIATE.
void registerAssociationCommands();

}  // namespace tamrix
