#pragma once
// Installing an add-in package: its table of contents ("toc.ini", section
// "package": the install program and the folder it suggests) is read, the
// user chooses where it goes (the install dialog, under the location
// rules), the package is unpacked there and its install program, after a
// question, is run with EXEC. The package registers nothing itself: its
// install program does that with ADDIN.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix {

class AddinRegistry;

// The values of a "toc.ini": the install program and the suggested folder
// ("<addins>" reads as none). Without a table both are empty and the folder
// is the package name.
struct PackageContents {
  std::string installer;
  std::string folder;
};
PackageContents readPackageContents(std::string_view packagePath, std::string_view packageName);

// The location the user typed, checked by the rules of the install dialog:
// the accepted location, or none (after the message or the question that
// refused it).
std::optional<std::string> acceptInstallLocation(std::string_view typed, const AddinRegistry& registry,
                                                 std::string_view packagePath);

// The command that runs a package's install program at `program`: EXEC of
// the path in quotes, its own quotes doubled, so that no entry name of the
// package can end the path and add words to the command.
std::string installProgramCommand(std::string_view program);

// Installs the package at `path` (RUN of a ".aipz" file, a package dropped
// on the frame).
void installAddinPackage(std::string_view path);

}  // namespace tamrix
