#pragma once
// The program's one rule for file paths on this system. Names given to the
// program may separate folders with '/' or '\'; paths the program composes
// or hands to the file system use '/'. A name that starts with a separator
// is absolute; there are no drives and no network roots. Case is always kept:
// no name is upper- or lower-cased to find, open or write a file (comparisons
// of extensions ignore case, but they never change a name).

#include <string>
#include <string_view>

namespace tamrix {

class vstring;

inline constexpr char kPathSeparator = '/';

inline bool isPathSeparator(char c) { return c == '/' || c == '\\'; }

// Starts with a folder separator.
bool isAbsolutePath(std::string_view name);
// A location such as "http://host/file", which names no local file.
bool isUrlPath(std::string_view name);
// The position of the last separator; npos when there is none.
size_t lastPathSeparator(std::string_view name);
// The last part of a name: what follows its last separator.
std::string_view lastPathPart(std::string_view name);

// The name with every separator written as '/'.
std::string writtenPath(std::string_view name);
// The folder and the name joined by one separator; the name alone when the
// folder is empty.
std::string joinPath(std::string_view folder, std::string_view name);
// Removes "." and ".." parts and repeated separators without looking at the
// disk: a ".." takes away the part before it, and above the root it is
// dropped; a relative name keeps the ".." parts it cannot take away.
std::string canonicalPath(std::string_view name);

// The long form of a path, which on this system is the path itself; a
// temporary.
vstring& longPathName(const vstring& path);

}  // namespace tamrix
