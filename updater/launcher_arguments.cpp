/*
 * Splits the launcher's command line in two passes, first cutting off the extra text behind a
 * marker, then cutting the rest into parts at blanks.
 */
#include "updater/launcher_arguments.h"

namespace tamrix::updater {

LauncherArguments splitLauncherArguments(std::string_view commandLine) {
  LauncherArguments result;
  if (commandLine.size() > kCommandLineLimit) commandLine = commandLine.substr(0, kCommandLineLimit);
  std::string_view split = commandLine;
  for (std::string_view marker : {"-d ", "-k "}) {
    const size_t at = commandLine.find(marker);
    if (at == std::string_view::npos) continue;
    result.extra = std::string(commandLine.substr(at + marker.size()));
    // Keeps the marker without its blank as the last part: "/u /p -k a b" gives the parts "/u",
    // "/p", "-k" and the extra text "a b".
    split = commandLine.substr(0, at + 2);
    break;
  }
  std::string part;
  char quote = 0;
  for (size_t i = 0; i < split.size(); ++i) {
    const char c = split[i];
    if (quote == 0 && c == ' ') {
      result.parts.push_back(std::move(part));
      // A moved-from string has no specified content, so it is cleared before reuse.
      part.clear();
      continue;
    }
    if (part.empty() && quote == 0 && (c == '"' || c == '\'')) {
      quote = c;
    } else if (quote != 0 && c == quote) {
      quote = 0;
    }
    part.push_back(c);
  }
  // Added even when empty, so there is at least one part.
  result.parts.push_back(std::move(part));
  for (std::string& p : result.parts) {
    if (p.size() >= 2 && (p.front() == '"' || p.front() == '\'') && (p.back() == '"' || p.back() == '\'')) {
      p = p.substr(1, p.size() - 2);
    }
  }
  return result;
}

std::string folderOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return std::string(path);
  return std::string(path.substr(0, slash + 1));
}

}  // namespace tamrix::updater
