#include "app/shell/windowed_start.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/sys/shared_library.h"
#include "platform/sys/system_paths.h"

namespace tamrix {

int startWindowed(const StartCommandLine& line, int& argc, char** argv, const std::string& folder) {
  std::string where = folder;
  if (where.empty()) where = std::filesystem::path(platform::programFilePath()).parent_path().string();
  const std::string file = (std::filesystem::path(where) / kWindowModuleFileName).string();
  // Loaded for the rest of the process: the toolkit keeps its threads and
  // exit handlers, so the module is never unloaded.
  void* module = platform::loadSharedLibrary(file);
  void* entry = module != nullptr ? platform::sharedLibrarySymbol(module, kWindowModuleEntry) : nullptr;
  if (entry == nullptr) {
    std::fprintf(stderr, "tamrix: the windows cannot start: %s\n", platform::lastSharedLibraryError().c_str());
    return 1;
  }
  return reinterpret_cast<WindowModuleEntry>(entry)(&line, &argc, argv);
}

}  // namespace tamrix
