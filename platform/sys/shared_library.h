#pragma once
// The one loader of shared libraries. The program names libraries as it did
// on its first platform ("X.dll"); such a name is looked up as "libX.so",
// in the folder it names or, without a folder, along the dynamic loader's
// search path. Paths are the program's Windows-1252 text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamrix::platform {

// The file name that a library the program names "X.dll" has here:
// "libX.so", in the same folder when a folder is given.
std::string sharedLibraryFileName(std::string_view dllName);

// Loads a library by the program's name for it: names ending in ".so" or
// holding ".so." are taken as they stand, any other through
// sharedLibraryFileName. Each successful load must be paired with a
// freeSharedLibrary. Null when it cannot be loaded.
void* loadSharedLibrary(std::string_view name);
// Loads a library file (a name as the loader looks it up, or a path) as a
// library the program links is loaded: for the rest of the process. Null
// when it cannot be loaded. Its calls into itself and its own libraries are
// bound as the load binds them (every one checked, so that a missing one
// fails the load), or at each one's first call: for a library of many
// thousand such calls, most never made, whose files come with the system as
// one set. Its symbols are found through its handle and by the libraries it
// links; a library loaded after it searches only the program's own
// libraries before its own, so that no load's binding grows with (or
// depends on the order of) what the run loaded before it. A module that
// takes the libraries' functions from the program (the window module) needs
// them seen by every library loaded after them: `kEveryLaterLibrary`.
enum class LibraryBinding : uint8_t { kAtLoad, kAtFirstCall };
enum class LibraryReach : uint8_t { kOwnHandle, kEveryLaterLibrary };
void* loadLinkedLibrary(std::string_view fileName, LibraryBinding binding = LibraryBinding::kAtLoad,
                        LibraryReach reach = LibraryReach::kOwnHandle);
// The address of an exported symbol; null when there is none.
void* sharedLibrarySymbol(void* library, std::string_view symbol);
// Drops one load of the library; false for a null handle or a failure.
bool freeSharedLibrary(void* library);
// The loader's text for the last failure of this thread, empty when none.
std::string lastSharedLibraryError();

// The file of the loaded library (or program) that holds `address`, as the
// loader names it; nothing when no loaded file holds it.
std::optional<std::string> sharedLibraryPathOf(const void* address);

// The file that the dynamic loader loads for a library file name (searched
// the loader's way unless a folder is given), symbolic links resolved.
// The library is loaded and unloaded again; nothing when it cannot be loaded.
std::optional<std::string> loadedLibraryFile(std::string_view libraryFileName);

}  // namespace tamrix::platform
