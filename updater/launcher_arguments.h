#pragma once
// The update launcher's command line: its arguments joined by single
// blanks, split again here with the launcher's own quoting, and the paths
// derived from them.

#include <string>
#include <string_view>
#include <vector>

namespace tamrix::updater {

// The command line is handled in 1,000-byte buffers.
inline constexpr size_t kCommandLineLimit = 999;

struct LauncherArguments {
  std::vector<std::string> parts;
  // The text behind "-d " (searched first) or "-k ", passed to the installer.
  std::string extra;
};

// Cut at every single blank outside a part that began with a quote (double
// or single) not yet closed; two blanks give an empty part. A part that
// begins and ends with a quote loses both.
LauncherArguments splitLauncherArguments(std::string_view commandLine);

// The folder of a path: cut behind its last "/" (a path ending in "/" is
// taken whole; one without "/" too).
std::string folderOf(std::string_view path);

}  // namespace tamrix::updater
