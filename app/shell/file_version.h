#pragma once
// Version numbers of files and libraries. A shared library carries its
// version in its file name ("libX.so.7.0.1"): major, minor and build are the
// first three numbers after ".so.", read from the file that the name leads
// to once symbolic links are followed.

#include <cstdint>
#include <string_view>

namespace tamrix {

// Where fileVersion looks for a file name without a folder.
enum class VersionFolder : int32_t { kSystemRoot = 0, kSystem = 1, kCurrent = 2, kNone = 3 };

// False when the file is missing or its name carries fewer than three
// version numbers.
[[nodiscard]] bool fileVersion(std::string_view fileName, VersionFolder folderKind, uint32_t& major,
                               uint32_t& minor, uint32_t& build);
// The version of a library the program names "X.dll": "libX.so" as the
// dynamic loader finds it, else the same name in the system folder.
[[nodiscard]] bool dllVersion(std::string_view dllName, uint32_t& major, uint32_t& minor, uint32_t& build);

}  // namespace tamrix
