#include "app/shell/file_version.h"

#include <unistd.h>

#include <array>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/sys/system_paths.h"
#include "platform/text/code_page.h"

namespace tamrix {
namespace {

// The version numbers in a library file name; nothing with fewer than three.
std::optional<std::array<uint32_t, 3>> versionOfName(std::string_view name) {
  const size_t slash = name.rfind('/');
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  const size_t so = name.find(".so.");
  if (so == std::string_view::npos) return std::nullopt;
  std::string_view rest = name.substr(so + 4);
  std::array<uint32_t, 3> numbers{};
  for (uint32_t& number : numbers) {
    const char* first = rest.data();
    const char* last = first + rest.size();
    const auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc() || end == first) return std::nullopt;
    rest.remove_prefix(static_cast<size_t>(end - first));
    if (&number != &numbers.back()) {
      if (rest.empty() || rest.front() != '.') return std::nullopt;
      rest.remove_prefix(1);
    }
  }
  if (!rest.empty() && rest.front() != '.') return std::nullopt;
  return numbers;
}

std::optional<std::string> folderOf(VersionFolder kind) {
  switch (kind) {
    case VersionFolder::kSystemRoot: return std::string("/usr/lib");
    case VersionFolder::kSystem: return platform::systemLibraryFolder();
    case VersionFolder::kCurrent: {
      std::error_code ec;
      const std::filesystem::path current = std::filesystem::current_path(ec);
      if (ec) return std::nullopt;
      return platform::programTextOfUtf8(current.string());
    }
    case VersionFolder::kNone: return std::string();
  }
  return std::nullopt;
}

bool takeVersion(std::string_view file, uint32_t& major, uint32_t& minor, uint32_t& build) {
  const auto numbers = versionOfName(file);
  if (!numbers) return false;
  major = (*numbers)[0];
  minor = (*numbers)[1];
  build = (*numbers)[2];
  return true;
}

}  // namespace

bool fileVersion(std::string_view fileName, VersionFolder folderKind, uint32_t& major, uint32_t& minor,
                 uint32_t& build) {
  const std::optional<std::string> folder = folderOf(folderKind);
  if (!folder) return false;
  std::string path = *folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += fileName;
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::canonical(platform::utf8OfProgramText(path), ec);
  if (ec || !std::filesystem::is_regular_file(real, ec)) return false;
  return takeVersion(platform::programTextOfUtf8(real.string()), major, minor, build);
}

bool dllVersion(std::string_view dllName, uint32_t& major, uint32_t& minor, uint32_t& build) {
  const std::string library = platform::sharedLibraryFileName(dllName);
  if (const auto loaded = platform::loadedLibraryFile(library)) {
    if (takeVersion(*loaded, major, minor, build)) return true;
  }
  const size_t slash = library.rfind('/');
  const std::string_view base =
      slash == std::string::npos ? std::string_view(library) : std::string_view(library).substr(slash + 1);
  return fileVersion(base, VersionFolder::kSystem, major, minor, build);
}

}  // namespace tamrix
