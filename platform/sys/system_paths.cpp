/*
 * Finds folders by trying sources in turn: the environment, then the password database or a
 * settings file, then a fixed default. Helpers keep paths in the file system's UTF-8; programText
 * converts them on the way out and systemPath converts a caller's text on the way in. Nothing is
 * cached, so a changed environment variable shows at the next call.
 */
#include "platform/sys/system_paths.h"

#include <dlfcn.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/text/code_page.h"

namespace tamrix::platform {
namespace {

std::string programText(const std::filesystem::path& path) { return programTextOfUtf8(path.string()); }

std::filesystem::path systemPath(std::string_view path) { return std::filesystem::path(utf8OfProgramText(path)); }

bool isFolder(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

// A relative value counts as unset, since its meaning would shift with the working directory:
// "tmp" and "" both give an empty path, which sends callers to their next source.
std::filesystem::path absoluteEnvironmentPath(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value != '/') return {};
  return value;
}

std::filesystem::path homePath() {
  std::filesystem::path home = absoluteEnvironmentPath("HOME");
  if (!home.empty()) return home;
  std::vector<char> buffer(16384);
  struct passwd entry = {};
  struct passwd* found = nullptr;
  // A user without an entry gives a return of 0 with `found` null, so both are checked. The
  // entry's strings lie in `buffer`; the return copies pw_dir into a path before that goes.
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  return "/";
}

// The documents folder the user's desktop names in its folder file
// ("$XDG_CONFIG_HOME/user-dirs.dirs", else "~/.config/user-dirs.dirs"): the
// line XDG_DOCUMENTS_DIR="$HOME/..." or an absolute path. Empty when none.
std::filesystem::path desktopDocumentsFolder(const std::filesystem::path& home) {
  std::filesystem::path config = absoluteEnvironmentPath("XDG_CONFIG_HOME");
  if (config.empty()) config = home / ".config";
  std::ifstream in(config / "user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
    // The key must open the line, so a line commented out with "#" is passed over. The first match
    // decides, even when its value proves unusable.
    if (!line.starts_with(kKey)) continue;
    std::string value = line.substr(kKey.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // "$HOME/Papers" leaves "/Papers" after five characters. relative_path drops that slash,
    // because joining an absolute path would replace `home` instead of extending it.
    if (value.starts_with("$HOME")) return home / std::filesystem::path(value.substr(5)).relative_path();
    if (!value.empty() && value.front() == '/') return value;
    return {};
  }
  return {};
}

// A folder only its owner, this user, may enter: made so when missing, its
// other bits taken away when it exists.
bool makePrivateFolder(const std::filesystem::path& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  // EEXIST also covers a plain file or a link. lstat does not follow links, so a link at this path
  // fails the folder test even when it leads to a folder.
  if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) return false;
  // Mode 0755 leaves 055 under the mask and is narrowed to 0700; a folder already at 0700 needs no
  // chmod.
  return (info.st_mode & 077) == 0 || ::chmod(path.c_str(), 0700) == 0;
}

}  // namespace

std::string programFilePath() {
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return programText(path);
}

std::string homeFolder() { return programText(homePath()); }

std::string documentsFolder() {
  const std::filesystem::path configured = absoluteEnvironmentPath("XDG_DOCUMENTS_DIR");
  if (!configured.empty() && isFolder(configured)) return programText(configured);
  const std::filesystem::path home = homePath();
  const std::filesystem::path named = desktopDocumentsFolder(home);
  if (!named.empty() && isFolder(named)) return programText(named);
  if (isFolder(home / "Documents")) return programText(home / "Documents");
  return programText(home);
}

std::string systemTempFolder() {
  const std::filesystem::path configured = absoluteEnvironmentPath("TMPDIR");
  return configured.empty() ? std::string("/tmp") : programText(configured);
}

std::string systemLibraryFolder() {
  Dl_info info = {};
  // Asks the dynamic linker which loaded object holds the address of getpid; that object's
  // resolved path then gives the folder.
  if (dladdr(reinterpret_cast<void*>(&::getpid), &info) == 0 || info.dli_fname == nullptr) return "/usr/lib";
  std::error_code ec;
  const std::filesystem::path library = std::filesystem::canonical(info.dli_fname, ec);
  if (ec) return "/usr/lib";
  return programText(library.parent_path());
}

std::string programCacheFolder(std::string_view part) {
  std::filesystem::path cache = absoluteEnvironmentPath("XDG_CACHE_HOME");
  if (cache.empty()) cache = homePath() / ".cache";
  std::error_code ec;
  // mkdir makes one level only, so the levels above are made here. The error goes unread: without
  // the cache folder the next mkdir fails and the result is empty.
  std::filesystem::create_directories(cache, ec);
  std::filesystem::path folder = cache / "tamrix";
  if (!makePrivateFolder(folder)) return {};
  if (!part.empty()) {
    folder /= systemPath(part);
    if (!makePrivateFolder(folder)) return {};
  }
  return programText(folder) + "/";
}

bool makeFolders(std::string_view path) {
  if (path.empty()) return false;
  const std::filesystem::path folder = systemPath(path);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Judged by what exists afterwards, so a folder that was already there counts as success.
  return isFolder(folder);
}

}  // namespace tamrix::platform
