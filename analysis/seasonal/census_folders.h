#pragma once
// The folders handed to the outside Census programs: the temporary folder
// they work in and the program folder they lie in, with the one check both
// must pass. Folders are used as they are (there is no short form here).

#include <string>
#include <string_view>

#include "platform/sys/file_access.h"

namespace tamrix {

// True when the text holds a blank.
bool textHasBlank(std::string_view text);

// The check of a folder for the outside programs. One trailing separator is
// removed from `folder`. The folder must exist (error 998 "Specified
// directory ... does not exist."), must not begin with two separators (a
// network path) and may hold at most four separators (both error 1127).
// False with an error pending, or at once while one is pending or the
// folder is empty.
[[nodiscard]] bool isValidX12Folder(std::string& folder);

// The folder one run of an outside program works in: a private folder
// made in the temporary folder of the settings (which must pass the check;
// its error 1127 becomes 1129), held by `run`, which removes it when it goes
// unless the settings keep seasonal files; `folder` gets its path, without a
// trailing separator.
[[nodiscard]] bool censusWorkFolder(platform::PrivateFolder& run, std::string& folder);
// Makes the private folder of a run in `base`, kept when the settings say
// so; error 998 naming the base when it cannot be made.
[[nodiscard]] bool makeSeasonalRunFolder(platform::PrivateFolder& run, const std::string& base);
// The program folder of the settings, without a trailing separator: error
// 500 when it is not set, 1128 when it holds a blank.
[[nodiscard]] bool censusProgramFolder(std::string& folder);

// Reads a whole work file; false when it cannot be opened.
bool readCensusFile(const std::string& path, std::string& bytes);
// Writes a whole work file of an outside program (the Census programs' and
// TRAMO's and SEATS's input) as the file writers of the tree report it:
// error 46 "Unable to open file" naming the path when it cannot be made,
// error 48 "Error writing file" naming it when the bytes do not all reach
// it; false with the error pending.
[[nodiscard]] bool writeSeasonalWorkFile(const std::string& path, const std::string& bytes);

}  // namespace tamrix
