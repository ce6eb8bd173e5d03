#pragma once
// The folders handed to the outside Census programs: the temporary folder
// they work in and the program folder they lie in, with the one check both
// must pass. Folders are used as they are (there is no short form here).

#include <string>
#include <string_view>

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

// The temporary folder of the settings, checked, without a trailing
// separator; error 1127 of the check becomes 1129.
[[nodiscard]] bool censusWorkFolder(std::string& folder);
// The program folder of the settings, without a trailing separator: error
// 500 when it is not set, 1128 when it holds a blank.
[[nodiscard]] bool censusProgramFolder(std::string& folder);

// Reads a whole work file; false when it cannot be opened.
bool readCensusFile(const std::string& path, std::string& bytes);

}  // namespace tamrix
