/*
 * Predicts which program xdg-open would choose for an HTML page and names it when it needs a
 * terminal. One half gathers facts from the environment, the MIME default and its desktop entry;
 * the other decides from those facts alone, so it can be run on made-up ones. The facts carry a
 * function for the PATH search, which runs only if the decision gets that far.
 */
#include "app/shell/html_viewer.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/settings/ini_file.h"
#include "platform/sys/spawned_process.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

// Browsers that draw in a terminal; "www-browser" is the name Debian gives
// the chosen one of them.
constexpr std::array<std::string_view, 7> kTextBrowsers = {"w3m", "lynx", "links", "links2", "elinks",
                                                            "www-browser", "browsh"};
// xdg-open's own list, in its order, for a machine without a desktop
// session and without $BROWSER.
constexpr std::array<std::string_view, 16> kGenericBrowsers = {
    "x-www-browser", "firefox", "iceweasel",   "seamonkey", "mozilla", "epiphany", "konqueror", "chromium",
    "chromium-browser", "google-chrome", "www-browser", "links2", "elinks", "links", "lynx", "w3m"};

bool isTextBrowser(std::string_view program) {
  for (const std::string_view name : kTextBrowsers) {
    if (program == name) return true;
  }
  return false;
}

// The program an Exec line or a $BROWSER entry starts, without its folder.
std::string programOf(std::string_view command) {
  // Trimming first keeps a leading blank from giving an empty program. "/usr/bin/w3m %u" gives
  // "w3m".
  const std::string trimmed = trimmedText(command, BlankSet::kSpaceTabLine);
  std::string first = trimmed.substr(0, trimmed.find(' '));
  if (!first.empty() && first.front() == '"') first = first.substr(1, first.find('"', 1) - 1);
  return fs::path(first).filename().string();
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// The folders searched for desktop entries, the user's own first, so that an entry there wins over
// a system one of the same name.
std::vector<fs::path> dataFolders() {
  std::vector<fs::path> folders;
  const std::string home = environment("XDG_DATA_HOME");
  // Only an absolute XDG_DATA_HOME is taken; an empty or relative one falls back to the folder
  // under HOME.
  if (!home.empty() && home.front() == '/') {
    folders.emplace_back(home);
  } else {
    folders.push_back(fs::path(environment("HOME")) / ".local/share");
  }
  std::string dirs = environment("XDG_DATA_DIRS");
  if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
  size_t at = 0;
  while (at <= dirs.size()) {
    const size_t end = std::min(dirs.find(':', at), dirs.size());
    // Empty pieces, as in "/a::/b", are skipped.
    if (end > at) folders.emplace_back(dirs.substr(at, end - at));
    at = end + 1;
  }
  return folders;
}

// The desktop entry xdg-mime names as HTML's default, read.
std::optional<HtmlViewerFacts::Entry> defaultHtmlEntry() {
  platform::SpawnRequest request;
  request.arguments = {"xdg-mime", "query", "default", "text/html"};
  request.streams = platform::SpawnStreams::kCapture;
  std::string failure;
  std::unique_ptr<platform::SpawnedProcess> child = platform::SpawnedProcess::start(request, failure);
  if (child == nullptr) return std::nullopt;
  // A child that does not exit within the wait, or exits with an error, counts as no default, and
  // the decision moves on to $BROWSER.
  if (child->wait(10000, {}) != platform::SpawnedProcess::WaitEnd::kExited || child->exitCode() != 0) {
    return std::nullopt;
  }
  const std::string name = trimmedText(child->output(), BlankSet::kSpaceTabLine);
  // The name is joined to a folder below, so one with a slash is refused: it could lead out of
  // "applications".
  if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
  for (const fs::path& folder : dataFolders()) {
    platform::IniFile entry(folder / "applications" / name);
    // The first folder whose entry loads decides; later ones are not read.
    if (!entry.load()) continue;
    HtmlViewerFacts::Entry found;
    found.exec = entry.value("Desktop Entry", "Exec").value_or("");
    // A missing Terminal key counts as false, that is, a viewer with a window.
    found.terminal = asciiEqualsNoCase(entry.value("Desktop Entry", "Terminal").value_or(""), "true");
    return found;
  }
  return std::nullopt;
}

// Looks through PATH from left to right and stops at the first match. The error_code forms make an
// unreadable folder a miss instead of an exception.
bool programOnPath(const std::string& program) {
  const std::string path = environment("PATH");
  size_t at = 0;
  while (at <= path.size()) {
    const size_t end = std::min(path.find(':', at), path.size());
    if (end > at) {
      std::error_code error;
      const fs::path candidate = fs::path(path.substr(at, end - at)) / program;
      if (fs::is_regular_file(candidate, error) || fs::is_symlink(candidate, error)) return true;
    }
    at = end + 1;
  }
  return false;
}

}  // namespace

// The sources are asked in a fixed order: session, default entry, $BROWSER, PATH. The first one
// present settles the answer, even when that answer is empty, so a default entry with a window
// hides a text browser in $BROWSER.
std::string terminalOnlyHtmlViewer(const HtmlViewerFacts& facts) {
  if (facts.desktopSession) return {};
  if (facts.defaultEntry) {
    return facts.defaultEntry->terminal ? programOf(facts.defaultEntry->exec) : std::string();
  }
  if (!facts.browserVariable.empty()) {
    // Only the first entry of the colon-separated list counts: "w3m:firefox" gives "w3m",
    // "firefox:w3m" gives empty.
    const std::string first = programOf(facts.browserVariable.substr(0, facts.browserVariable.find(':')));
    return isTextBrowser(first) ? first : std::string();
  }
  for (const std::string_view name : kGenericBrowsers) {
    const std::string program(name);
    if (facts.onPath == nullptr || !facts.onPath(program)) continue;
    // The first program found ends the search either way. With both firefox and w3m on PATH,
    // firefox comes first in the list and the result is empty.
    return isTextBrowser(program) ? program : std::string();
  }
  return {};
}

HtmlViewerFacts desktopHtmlViewerFacts() {
  HtmlViewerFacts facts;
  for (const char* variable : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"}) {
    if (!environment(variable).empty()) facts.desktopSession = true;
  }
  // With a session the decision ignores the other facts, so returning here saves starting
  // xdg-mime.
  if (facts.desktopSession) return facts;
  facts.defaultEntry = defaultHtmlEntry();
  facts.browserVariable = environment("BROWSER");
  facts.onPath = programOnPath;
  return facts;
}

}  // namespace tamrix
