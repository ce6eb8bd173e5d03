#include "platform/sys/shared_library.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/text/code_page.h"

namespace tamrix::platform {
namespace {

// A text that lives as long as its thread, destructors at exit included:
// a library may be asked for a symbol after the thread's other objects are
// gone (a static destructor that reaches a library loaded on demand), and a
// thread_local string would be written after its destruction.
class LastError {
 public:
  LastError& operator=(std::string_view text) {
    const size_t n = std::min(text.size(), sizeof text_ - 1);
    text.copy(text_, n);
    text_[n] = '\0';
    return *this;
  }
  operator std::string() const { return text_; }  // NOLINT: read as a string

 private:
  char text_[512] = {};
};
thread_local LastError lastError;

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  text.remove_prefix(text.size() - suffix.size());
  for (size_t i = 0; i < suffix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

bool isSharedObjectName(std::string_view name) {
  return endsWithIgnoringCase(name, ".so") || name.find(".so.") != std::string_view::npos;
}

void* openLibrary(std::string_view fileName, int mode) {
  if (fileName.empty()) {
    lastError = "no library name";
    return nullptr;
  }
  void* handle = dlopen(utf8OfProgramText(fileName).c_str(), mode);
  if (handle == nullptr) {
    const char* text = dlerror();
    lastError = text != nullptr ? programTextOfUtf8(text) : std::string("cannot load library");
  }
  return handle;
}

}  // namespace

std::string sharedLibraryFileName(std::string_view dllName) {
  const size_t slash = dllName.rfind('/');
  const std::string_view folder =
      slash == std::string_view::npos ? std::string_view() : dllName.substr(0, slash + 1);
  std::string_view base = slash == std::string_view::npos ? dllName : dllName.substr(slash + 1);
  if (endsWithIgnoringCase(base, ".dll")) base.remove_suffix(4);
  std::string name(folder);
  name += "lib";
  name += base;
  name += ".so";
  return name;
}

void* loadSharedLibrary(std::string_view name) {
  return openLibrary(isSharedObjectName(name) ? std::string(name) : sharedLibraryFileName(name),
                     RTLD_NOW | RTLD_LOCAL);
}

void* loadLinkedLibrary(std::string_view fileName, LibraryBinding binding, LibraryReach reach) {
  // Seen by every later library, each of a later library's symbolic
  // relocations (OpenBLAS has some fourteen thousand) would search this one
  // and all it links before reaching its own.
  const int kLinked = (binding == LibraryBinding::kAtFirstCall ? RTLD_LAZY : RTLD_NOW) |
                      (reach == LibraryReach::kEveryLaterLibrary ? RTLD_GLOBAL : RTLD_LOCAL);
  if (fileName.find('/') != std::string_view::npos) return openLibrary(fileName, kLinked);
  // The folders the loader searched for the program's own libraries (its
  // run path among them), searched here rather than by the load itself: a
  // load searches the run path of its caller, which in a checked build is the
  // checker's library.
  std::string found;
  void* program = dlopen(nullptr, RTLD_NOW);
  Dl_serinfo size{};
  if (program != nullptr && dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0 && size.dls_size > 0) {
    std::vector<std::max_align_t> room(size.dls_size / sizeof(std::max_align_t) + 1);
    auto* folders = reinterpret_cast<Dl_serinfo*>(room.data());
    *folders = size;
    if (dlinfo(program, RTLD_DI_SERINFO, folders) == 0) {
      for (unsigned int k = 0; k < folders->dls_cnt && found.empty(); ++k) {
        const std::filesystem::path file = std::filesystem::path(folders->dls_serpath[k].dls_name) / fileName;
        std::error_code failed;
        if (std::filesystem::is_regular_file(file, failed)) found = programTextOfUtf8(file.string());
      }
    }
  }
  if (program != nullptr) dlclose(program);
  return openLibrary(found.empty() ? fileName : std::string_view(found), kLinked);
}

void* sharedLibrarySymbol(void* library, std::string_view symbol) {
  if (library == nullptr || symbol.empty()) return nullptr;
  dlerror();
  void* address = dlsym(library, std::string(symbol).c_str());
  if (address == nullptr) {
    const char* text = dlerror();
    lastError = text != nullptr ? programTextOfUtf8(text) : std::string("no such symbol");
  }
  return address;
}

bool freeSharedLibrary(void* library) {
  if (library == nullptr) return false;
  if (dlclose(library) != 0) {
    const char* text = dlerror();
    lastError = text != nullptr ? programTextOfUtf8(text) : std::string("cannot unload library");
    return false;
  }
  return true;
}

std::string lastSharedLibraryError() { return lastError; }

std::optional<std::string> sharedLibraryPathOf(const void* address) {
  Dl_info info{};
  if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr ||
      info.dli_fname[0] == '\0') {
    return std::nullopt;
  }
  return programTextOfUtf8(info.dli_fname);
}

std::optional<std::string> loadedLibraryFile(std::string_view libraryFileName) {
  void* handle = openLibrary(libraryFileName, RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) return std::nullopt;
  std::optional<std::string> file;
  struct link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr &&
      map->l_name[0] != '\0') {
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(map->l_name, ec);
    if (!ec) file = programTextOfUtf8(real.string());
  }
  dlclose(handle);
  return file;
}

}  // namespace tamrix::platform
