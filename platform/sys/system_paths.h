#pragma once
// Where the system keeps things for this process and its user: the program
// file, the home, documents and temporary folders, the C library's folder,
// and shared libraries found by the name the program knows them by. Paths
// are the program's Windows-1252 text, converted from the file system's
// UTF-8 here.

#include <optional>
#include <string>
#include <string_view>

#include "platform/sys/shared_library.h"

namespace tamrix::platform {

// The running program's file, symbolic links resolved; empty when the
// system does not say.
std::string programFilePath();
// $HOME when it is an absolute path, else the user's entry in the password
// database, else "/".
std::string homeFolder();
// $XDG_DOCUMENTS_DIR when it names a folder, else the documents folder of
// the desktop's user-dirs.dirs when it exists, else ~/Documents when it
// exists, else the home folder.
std::string documentsFolder();
// $TMPDIR when it is an absolute path, else "/tmp".
std::string systemTempFolder();
// The folder of the C library: where the system's shared libraries lie.
std::string systemLibraryFolder();

// The program's folder in the user's cache folder ($XDG_CACHE_HOME when it
// is an absolute path, else ~/.cache), "<cache>/tamrix/", with the
// subfolder `part` below it when one is named ("<cache>/tamrix/<part>/"):
// made when missing, each open to its owner alone, and given back with its
// slash; empty when it cannot be made or another user owns it. For what a
// run keeps for the next and may lose.
std::string programCacheFolder(std::string_view part = {});

// Makes a folder and every missing folder above it; true when the folder
// exists afterwards.
[[nodiscard]] bool makeFolders(std::string_view path);

}  // namespace tamrix::platform
